// TRichEdit: a read-only rich text view loaded from RTF bytes.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QByteArray>
#include <QTextEdit>
#include <memory>

#include "BoardSetup/platform/colour.h"

namespace BoardSetup {

/// A read-only rich text view whose content is loaded from RTF bytes.
class BOARDSETUP_EXPORT TRichEdit : public QTextEdit {
  Q_OBJECT

 public:
  explicit TRichEdit(QWidget* parent = nullptr);
  ~TRichEdit() override;

  // Replaces the whole text with the document that the RTF describes.
  void LoadFromRtf(const QByteArray& rtf);

  // The empty strip at the bottom that keeps the view from showing a line cut through,
  // for a view AreaHeight pixels high scrolled to Offset.
  int SpareHeight(int AreaHeight, int Offset) const;

  // The background colour.
  TColor Color() const;
  void SetColor(TColor value);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Lines differ in height here, so the strip is worked out again at each scroll and size.
  void KeepWholeLines();

  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
