// TRichEdit: the read-only view loaded from RTF.

#include "BoardSetup/platform/rich_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "BoardSetup/platform/rtf_reader.h"

namespace BoardSetup {

// FKeeping stops KeepWholeLines from running inside itself. FColor is the value Color() reports;
// only SetColor changes it and the palette's Base colour together.
struct TRichEdit::Private {
  bool FKeeping = false;
  TColor FColor = RGBColor(255, 255, 255);
};

// Scrolling and any relayout of the text can both change which line meets the bottom edge, so each
// of them works the strip out again.
TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent), d(std::make_unique<Private>()) {
  setReadOnly(true);
  setAcceptRichText(true);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { KeepWholeLines(); });
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
          [this] { KeepWholeLines(); });
}

TRichEdit::~TRichEdit() = default;

int TRichEdit::SpareHeight(int AreaHeight, int Offset) const {
  const QAbstractTextDocumentLayout* layout = document()->documentLayout();
  int lastWhole = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    const QRectF box = layout->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    if (lines == nullptr) continue;
    for (int i = 0; i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      const double top = box.top() + line.y() - Offset;
      const double bottom = top + line.height();
      // Lines scrolled above the view also pass here, with negative bottoms; the max with 0 below
      // covers the case where no visible line is whole.
      if (bottom <= AreaHeight) {
        lastWhole = static_cast<int>(bottom);
      } else if (top < AreaHeight) {
        // This line would be cut: end the view above it.
        return std::max(0, AreaHeight - std::max(lastWhole, 0));
      } else {
        // The line starts at or below the edge, so no line is cut and no strip is needed.
        return 0;
      }
    }
  }
  // The text ends inside the area.
  return 0;
}

void TRichEdit::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  KeepWholeLines();
}

void TRichEdit::KeepWholeLines() {
  // Changing the margins resizes the view, which comes back here.
  if (d->FKeeping) return;
  d->FKeeping = true;
  // The margin is not part of contentsRect, so the area is measured without the strip.
  const int area = contentsRect().height();
  const int spare = SpareHeight(area, verticalScrollBar()->value());
  // A view too small for one whole line shows what it can.
  const int kept = spare < area ? spare : 0;
  // Setting an unchanged margin would only trigger another resize.
  if (viewportMargins().bottom() != kept) setViewportMargins(0, 0, 0, kept);
  d->FKeeping = false;
}

void TRichEdit::LoadFromRtf(const QByteArray& rtf) {
  QTextDocument* text = document();
  // Loading is not an edit the user could undo.
  const bool undo = text->isUndoRedoEnabled();
  text->setUndoRedoEnabled(false);
  ReadRtf(rtf, text);
  text->setUndoRedoEnabled(undo);
}

void TRichEdit::SetColor(TColor value) {
  if (d->FColor == value) return;
  d->FColor = value;
  QPalette colours = palette();
  colours.setColor(QPalette::Base, ToQColor(value));
  setPalette(colours);
}

TColor TRichEdit::Color() const { return d->FColor; }

}  // namespace BoardSetup
