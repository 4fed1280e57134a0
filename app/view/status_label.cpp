// TStatusLabel: the status line's label that remembers the size of its last texts.

#include "app/view/status_label.h"

#include <QEvent>
#include <utility>

TStatusLabel::TStatusLabel(QWidget* parent) : QLabel(parent) {}

// Looks the shown text up among the two remembered entries and measures it only when neither holds
// it, so a text that alternates with one other is measured once each.
const TStatusLabel::TMeasured& TStatusLabel::Measured() const {
  const QString shown = text();
  if (contentsMargins() != FMeasuredMargins) {
    FMeasured = {};
    FMeasuredMargins = contentsMargins();
  }
  for (const TMeasured& measured : FMeasured) {
    // An entry with an empty Hint never matches, so cleared entries are measured anew.
    if (!measured.Hint.isEmpty() && measured.Text == shown) return measured;
  }
  // The older entry is dropped: the last one moves second and the new measure goes first.
  std::swap(FMeasured[0], FMeasured[1]);
  FMeasured[0] = {shown, QLabel::sizeHint(), QLabel::minimumSizeHint()};
  return FMeasured[0];
}

QSize TStatusLabel::sizeHint() const { return Measured().Hint; }

QSize TStatusLabel::minimumSizeHint() const { return Measured().Minimum; }

void TStatusLabel::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    // Each of these changes how text measures, so both entries are forgotten.
    case QEvent::ContentsRectChange: FMeasured = {}; break;
    default: break;
  }
  QLabel::changeEvent(event);
}
