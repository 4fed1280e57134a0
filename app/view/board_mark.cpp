// TBoardMark: the outline's place on the scaled photograph, following the board, and its paint.

#include "app/view/board_mark.h"

#include <QEvent>
#include <QPainter>

#include "BoardSetup/setupctrls/board/board_image.h"

using namespace BoardSetup;

namespace {

constexpr int kPenWidth = 3;
// Room around the marked place for the outline, so it does not cover what it marks.
constexpr int kClearance = 3;
const QColor kMarkColour(0, 160, 255);
// The colour of the "Not set" texts of the plan window.
const QColor kNotSetColour(176, 0, 0);

}  // namespace

TBoardMark::TBoardMark(TBoardImage* board) : QWidget(board), FBoard(board) {
  setObjectName(QStringLiteral("BoardMark"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  board->installEventFilter(this);
  // A circle that lights up moves to the front; the mark goes back over it.
  for (QWidget* child : board->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child != this) child->installEventFilter(this);
  }
  hide();
}

void TBoardMark::SetPhotoRect(const QRect& value) {
  if (value == FPhotoRect) return;
  FPhotoRect = value;
  Follow();
}

void TBoardMark::SetNotSet(bool value) {
  if (value == FNotSet) return;
  FNotSet = value;
  setAccessibleDescription(FNotSet ? QStringLiteral("Not set") : QString());
  update();
}

QRect TBoardMark::MarkedRect() const {
  if (!FBoard || FPhotoRect.isEmpty()) return {};
  const QRect dest = FBoard->DestinationRect();
  const QSize picture(FBoard->Picture().Width(), FBoard->Picture().Height());
  if (dest.isEmpty() || picture.isEmpty()) return {};
  const double sx = double(dest.width()) / picture.width();
  const double sy = double(dest.height()) / picture.height();
  const QPoint topLeft(dest.left() + qRound(FPhotoRect.left() * sx),
                       dest.top() + qRound(FPhotoRect.top() * sy));
  const QPoint bottomRight(dest.left() + qRound((FPhotoRect.right() + 1) * sx) - 1,
                           dest.top() + qRound((FPhotoRect.bottom() + 1) * sy) - 1);
  return QRect(topLeft, bottomRight);
}

void TBoardMark::Follow() {
  const QRect marked = MarkedRect();
  if (marked.isEmpty()) {
    hide();
    return;
  }
  const int grow = kPenWidth + kClearance;
  setGeometry(marked.adjusted(-grow, -grow, grow, grow));
  // Over the circles, which draw themselves from the picture under them.
  raise();
  show();
  update();
}

bool TBoardMark::eventFilter(QObject* watched, QEvent* event) {
  // The board is this mark's parent; compared as an object, so that no event of its last
  // moments (its children going) reads it as a board.
  if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
    Follow();
  if (watched != parent() && event->type() == QEvent::ZOrderChange && isVisible()) raise();
  return QWidget::eventFilter(watched, event);
}

void TBoardMark::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(FNotSet ? kNotSetColour : kMarkColour, kPenWidth);
  if (FNotSet) pen.setStyle(Qt::DashLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const qreal inset = kPenWidth / 2.0;
  painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 6, 6);
}
