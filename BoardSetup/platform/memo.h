// TMemo: a multi-line text box that never shows a line cut through.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QPlainTextEdit>
#include <memory>

namespace BoardSetup {

/// A multi-line text box that never shows a line cut through at its bottom edge: the height
/// left over below the last whole line is kept empty. Read-only boxes of a fixed declared
/// height thus show whole lines in any font.
class BOARDSETUP_EXPORT TMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* parent = nullptr);
  ~TMemo() override;

  // The empty strip below the last whole line for a text area Height pixels high.
  static int SpareHeight(int Height, int LineSpacing, int TopMargin);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void KeepWholeLines();

  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
