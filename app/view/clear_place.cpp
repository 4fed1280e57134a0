// ClearPlace: the sides of the blocks tried in turn, at the window's whole size and then smaller.

#include "app/view/clear_place.h"

#include <algorithm>
#include <array>

namespace {

enum TSide { sBelow, sAbove, sLeft, sRight };
constexpr std::array<TSide, 4> kSides{sBelow, sAbove, sLeft, sRight};

// AT moved as little as it takes for SIZE to lie inside BOUNDS (at its top left where it is
// larger than BOUNDS).
QPoint Kept(QPoint at, QSize size, const QRect& bounds) {
  return QPoint(
      std::clamp(at.x(), bounds.left(), std::max(bounds.left(), bounds.right() + 1 - size.width())),
      std::clamp(at.y(), bounds.top(), std::max(bounds.top(), bounds.bottom() + 1 - size.height())));
}

// The part of AREA on one side of KEEP_OUT.
QRect Room(const QRect& area, const QRect& keepOut, TSide side) {
  switch (side) {
    case sBelow:
      return QRect(QPoint(area.left(), keepOut.bottom() + 1), area.bottomRight()).intersected(area);
    case sAbove: return QRect(area.topLeft(), QPoint(area.right(), keepOut.top() - 1)).intersected(area);
    case sLeft: return QRect(area.topLeft(), QPoint(keepOut.left() - 1, area.bottom())).intersected(area);
    case sRight: break;
  }
  return QRect(QPoint(keepOut.right() + 1, area.top()), area.bottomRight()).intersected(area);
}

// Where SIZE goes in ROOM on SIDE of BLOCKS, next to them and centred on them, before it is kept
// inside the room.
QPoint Centred(const QRect& blocks, const QRect& room, TSide side, QSize size) {
  if (side == sBelow || side == sAbove) {
    return QPoint(blocks.center().x() - size.width() / 2,
                  side == sBelow ? room.top() : room.bottom() + 1 - size.height());
  }
  return QPoint(side == sLeft ? room.right() + 1 - size.width() : room.left(),
                blocks.center().y() - size.height() / 2);
}

bool ClearOfPopups(const QRect& where, const QList<QRect>& popups) {
  return std::none_of(popups.begin(), popups.end(),
                      [&](const QRect& popup) { return where.intersects(popup); });
}

// A place for SIZE in ROOM, on SIDE of the blocks, that covers no popup: centred on the blocks
// where it can, else pushed along the blocks just past a popup. Empty where there is none.
QRect PlaceIn(const QRect& room, TSide side, QSize size, const TClearPlaceRequest& request) {
  if (room.width() < size.width() || room.height() < size.height()) return {};
  const QRect& blocks = request.Blocks;
  const bool across = side == sBelow || side == sAbove;
  const QPoint centred = across ? QPoint(blocks.center().x() - size.width() / 2,
                                         side == sBelow ? room.top() : room.bottom() + 1 - size.height())
                                : QPoint(side == sLeft ? room.right() + 1 - size.width() : room.left(),
                                         blocks.center().y() - size.height() / 2);
  QList<QPoint> tries{centred};
  constexpr int kPopupGap = kClearOfBlocks / 2;
  for (const QRect& popup : request.Popups) {
    if (across) {
      tries << QPoint(popup.left() - kPopupGap - size.width(), centred.y())
            << QPoint(popup.right() + 1 + kPopupGap, centred.y());
    } else {
      tries << QPoint(centred.x(), popup.top() - kPopupGap - size.height())
            << QPoint(centred.x(), popup.bottom() + 1 + kPopupGap);
    }
  }
  for (const QPoint& at : tries) {
    const QRect where(Kept(at, size, room), size);
    if (ClearOfPopups(where, request.Popups)) return where;
  }
  return {};
}

// The window's size in ROOM: as much of WANTED as fits, with a scroll bar's room added across
// wherever its contents lose height or width and the room allows it.
QSize Shrunk(QSize wanted, const QRect& room, QSize bars) {
  bool shortOfHeight = room.height() < wanted.height();
  bool shortOfWidth = false;
  QSize size;
  // Twice: a scroll bar added for the one way may make the other way short as well.
  for (int pass = 0; pass < 2; ++pass) {
    const QSize needed(wanted.width() + (shortOfHeight ? bars.width() : 0),
                       wanted.height() + (shortOfWidth ? bars.height() : 0));
    size = needed.boundedTo(room.size());
    shortOfHeight = size.height() < needed.height();
    shortOfWidth = size.width() < needed.width();
  }
  return size;
}

}  // namespace

QRect ClearPlace(const TClearPlaceRequest& request) {
  const QRect& area = request.Area;
  const QRect& blocks = request.Blocks;
  const QSize wanted = request.Wanted;
  const auto keptOut = [&](int gap) { return blocks.adjusted(-gap, -gap, gap, gap); };

  for (const int gap : {kClearOfBlocks, kLeastClearOfBlocks}) {
    for (const TSide side : kSides) {
      const QRect where = PlaceIn(Room(area, keptOut(gap), side), side, wanted, request);
      if (!where.isEmpty()) return where;
    }
  }
  const QRect keepOut = keptOut(kLeastClearOfBlocks);

  // Where the whole window covers a popup wherever it is clear of the blocks, or has no room at
  // all: on the side that keeps the most of it (its whole size first), clear of the popups where
  // it can be there, else over them rather than over the blocks.
  QRect best;
  bool bestClear = false;
  for (const TSide side : kSides) {
    const QRect room = Room(area, keepOut, side);
    const QSize size = Shrunk(wanted, room, request.ScrollBars);
    if (size.width() < request.Least.width() || size.height() < request.Least.height()) continue;
    QRect where = PlaceIn(room, side, size, request);
    const bool clear = !where.isEmpty();
    if (!clear) where = QRect(Kept(Centred(blocks, room, side, size), size, room), size);
    const int kept = where.width() * where.height();
    const int bestKept = best.width() * best.height();
    if (best.isEmpty() || kept > bestKept || (kept == bestKept && clear && !bestClear)) {
      best = where;
      bestClear = clear;
    }
  }
  if (!best.isEmpty()) return best;

  // Clear of the outlined block alone, at the whole size, on the screen.
  if (!request.Outlined.isEmpty()) {
    const QRect& outlined = request.Outlined;
    const QRect keepFree = outlined.adjusted(-kLeastClearOfBlocks, -kLeastClearOfBlocks, kLeastClearOfBlocks,
                                             kLeastClearOfBlocks);
    const int centredLeft = outlined.center().x() - wanted.width() / 2;
    const int middleTop = outlined.center().y() - wanted.height() / 2;
    const QPoint candidates[] = {
        {centredLeft, keepFree.bottom() + 1},
        {centredLeft, keepFree.top() - wanted.height()},
        {keepFree.right() + 1, middleTop},
        {keepFree.left() - wanted.width(), middleTop},
    };
    for (const QPoint& at : candidates) {
      const QRect where(Kept(at, wanted, area), wanted);
      if (area.contains(where) && !where.intersects(keepFree)) return where;
    }
  }

  int top = blocks.bottom() + 1 + kClearOfBlocks;
  if (top + wanted.height() > area.bottom() + 1 &&
      blocks.top() - kClearOfBlocks - wanted.height() >= area.top())
    top = blocks.top() - kClearOfBlocks - wanted.height();
  return QRect(Kept(QPoint(blocks.center().x() - wanted.width() / 2, top), wanted, area), wanted);
}
