// TMemo: the text box that shows whole lines only.

#include "BoardSetup/platform/memo.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace BoardSetup {

// Empty for now: a later release keeps its new data here, and the class keeps its size.
struct TMemo::Private {};

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), d(std::make_unique<Private>()) {
  KeepWholeLines();
  // A text line's shaped glyphs are kept from one paint to the next: by default a block's text
  // is itemized and shaped anew at every paint (a popup's two paints at each showing), although
  // it changes only with the text or the font, which lay the block out again.
  connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
    const QTextBlock last = document()->findBlock(from + added);
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
      block.layout()->setCacheEnabled(true);
      if (block == last) break;
    }
  });
}

TMemo::~TMemo() = default;

int TMemo::SpareHeight(int Height, int LineSpacing, int TopMargin) {
  if (LineSpacing <= 0 || Height - TopMargin < LineSpacing) return 0;
  return (Height - TopMargin) % LineSpacing;
}

void TMemo::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  KeepWholeLines();
}

void TMemo::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) KeepWholeLines();
}

void TMemo::KeepWholeLines() {
  const int area = contentsRect().height();
  const int margin = static_cast<int>(std::ceil(document()->documentMargin()));
  const int spare = SpareHeight(area, QFontMetrics(font()).lineSpacing(), margin);
  if (viewportMargins().bottom() != spare) setViewportMargins(0, 0, 0, spare);
}

}  // namespace BoardSetup
