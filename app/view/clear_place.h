// Where a window goes on the screen so that it leaves the board's jumper blocks (and the open
// popups) in sight: plain geometry, so that a test can try every screen without a window.

#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// What the placing knows. Every rectangle and size is in screen coordinates and counts the
// window's frame (title bar and borders).
struct TClearPlaceRequest {
  QRect Area;           // the screen's room for windows
  QRect Blocks;         // the four jumper blocks together
  QRect Outlined;       // the block the window outlines (one of them), or empty
  QList<QRect> Popups;  // popups that are open and stay in sight where possible
  QSize Wanted;         // the window's own size
  QSize Least;          // the smallest size worth working in (its contents scroll there)
  QSize ScrollBars;     // the width of a vertical and the height of a horizontal scroll bar
};

// The distance kept between the window and the blocks where the screen has room for it, and the
// least one: room for the outline the board draws around a block (6 pixels) and a little more.
constexpr int kClearOfBlocks = 20;
constexpr int kLeastClearOfBlocks = 8;

// The window's frame rectangle. In this order: its whole size below, above, left or right of the
// blocks (further from them where it can), where it covers neither them nor a popup (below and
// above it may slide sideways, away from a popup, beside them up and down); else on the side
// that keeps the most of it, smaller where it must be, down to Least (a scroll bar's room added
// across where it lost height or width), clear of the popups where it can be there and over them
// otherwise; else its whole size clear of the outlined block alone; else below or above the
// blocks, as far as the screen allows. It never leaves Area where Area has room for it.
QRect ClearPlace(const TClearPlaceRequest& request);
