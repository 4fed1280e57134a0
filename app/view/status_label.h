// A status line label that keeps its measured size for the texts it last showed.

#pragma once

#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>
#include <array>

// A label of the status line whose text alternates between two values (the channel while a popup
// is open and while none is): the layout asks its size at every change, and a label measures its
// text anew each time. This one remembers the sizes of its last two texts until its font, style
// or contents margins change; its margin, indent and word wrap stay as they were made.
class TStatusLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TStatusLabel(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct TMeasured {
    QString Text;
    QSize Hint;
    QSize Minimum;
  };
  const TMeasured& Measured() const;

  // The most recent first.
  mutable std::array<TMeasured, 2> FMeasured;
  mutable QMargins FMeasuredMargins;
};
