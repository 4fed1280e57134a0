// TBoardHighlight and the mouse: hover opens the popup, a click pins it, and the circles
// linked with this one light up, pin and close together.

#include "BoardSetup/setupctrls/board/board_highlight.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPointer>

#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/setupctrls/board/board_highlight_p.h"
#include "BoardSetup/setupctrls/board/popup_panel_p.h"

namespace BoardSetup {

// While the page is designed the mouse edits it: passing over a circle opens nothing.
void TBoardHighlight::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (!IsDesigning(this)) CMMouseEnter(0);
}

void TBoardHighlight::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (!IsDesigning(this)) CMMouseLeave(0);
}

// A page built from a stored form names the panel before the panel exists; by the time the
// circle first shows, the whole page does.
void TBoardHighlight::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ResolveRadioPanel(true);
}

void TBoardHighlight::SetOnMouseMove(TMouseMoveEvent event) {
  d->FOnMouseMove = std::move(event);
  setMouseTracking(static_cast<bool>(d->FOnMouseMove));
}

// The page's slots and handlers may destroy the circle: each is followed by a look whether it
// still lives.
void TBoardHighlight::mousePressEvent(QMouseEvent* event) {
  const QPointer<TBoardHighlight> self(this);
  if (event->button() == Qt::LeftButton) d->FMousePressed = true;
  emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
  if (!self) return;
  FireMouseButton(d->FOnMouseDown, this, event);
  if (!self) return;
  QWidget::mousePressEvent(event);
}

void TBoardHighlight::mouseMoveEvent(QMouseEvent* event) {
  const QPointer<TBoardHighlight> self(this);
  emit mouseMoved(event->modifiers(), event->position().toPoint());
  if (!self) return;
  FireMouseMove(d->FOnMouseMove, this, event);
  if (!self) return;
  QWidget::mouseMoveEvent(event);
}

void TBoardHighlight::mouseReleaseEvent(QMouseEvent* event) {
  const bool clicked =
      event->button() == Qt::LeftButton && d->FMousePressed && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) d->FMousePressed = false;
  QWidget::mouseReleaseEvent(event);
  // The click first, as it pins the popup; the release event then reports the state after it.
  const QPointer<TBoardHighlight> self(this);
  if (clicked) Click();
  // The base class has ignored the release, so the application would hand it on through a
  // destroyed circle: once the circle is gone the release is taken as handled.
  if (!self) return event->accept();
  emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
  if (!self) return event->accept();
  FireMouseButton(d->FOnMouseUp, this, event);
  if (!self) return event->accept();
}

void TBoardHighlight::CMMouseEnter(int WParam) {
  if (d->FHot) return;
  d->FHot = true;
  update();
  // The popup's own events reach the page, which may destroy the circle there.
  const QPointer<TBoardHighlight> self(this);
  if (d->FCreatePopup) ShowPopup();
  if (!self || WParam == 1) return;
  for (TBoardHighlight* linked : LinkedHighlights()) linked->CMMouseEnter(1);
}

void TBoardHighlight::CMMouseLeave(int WParam) {
  if (!d->FHot) return;
  // Closing the popup runs the page's close handler, which may destroy the circle.
  const QPointer<TBoardHighlight> self(this);
  if (d->FPopup != nullptr && !d->FPinned) {
    if (PanelContainsCursor(d->FPopup).value_or(d->FPopup->WindowRect().contains(QCursor::pos()))) {
      d->FPopup->SetEntered(true);
      PinPopup();
    } else {
      d->FPopup->close();
    }
  }
  if (!self || WParam == 1) return;
  for (TBoardHighlight* linked : LinkedHighlights()) linked->CMMouseLeave(1);
}

void TBoardHighlight::StartTourHere() {
  QPointer<TBoardHighlight> self(this);
  CMMouseEnter(0);
  if (self) Click();
  if (self) CMMouseLeave(0);
}

void TBoardHighlight::Click() {
  QPointer<TBoardHighlight> self(this);
  emit clicked();
  if (!self) return;
  Fire(d->FOnClick, this);
  if (!self) return;
  PinPopup();
}

void TBoardHighlight::PinPopup() {
  if (d->FPopup != nullptr) {
    d->FPinned = true;
    SetMenuChecked(true);
  }
  for (TBoardHighlight* linked : LinkedHighlights()) linked->PinAndFocusPopup();
}

void TBoardHighlight::PinAndFocusPopup() {
  if (d->FPopup == nullptr) return;
  d->FPinned = true;
  SetMenuChecked(true);
  if (d->FPopup->isVisible()) {
    d->FPopup->ShowAndActivate();
  } else {
    ReshowHiddenPopup();
  }
}

// Pinning a popup that was closed while the mouse stayed on its circle (say from the
// keyboard): the user asked for it, so it comes back, pinned, and its circles light up.
void TBoardHighlight::ReshowHiddenPopup() {
  ShowPlacedPopup();
  for (TBoardHighlight* linked : LinkedHighlights()) {
    if (!linked->d->FHot) {
      linked->d->FHot = true;
      linked->update();
    }
  }
  if (!d->FHot) {
    d->FHot = true;
    update();
  }
}

void TBoardHighlight::PopupClose(QObject* /*Sender*/, TCloseAction& /*Action*/) {
  SetMenuChecked(false);
  if (d->FPopup != nullptr) d->FPopup->SetEntered(false);
  ClearHot();
  for (TBoardHighlight* linked : LinkedHighlights()) linked->ClearHot();
}

void TBoardHighlight::ClearHot() {
  d->FHot = false;
  update();
}

void TBoardHighlight::PopupActivated(bool Active) { UpdatePopupActive(Active, true); }

void TBoardHighlight::UpdatePopupActive(bool Active, bool Propagate) {
  d->FPopupActive = Active;
  raise();
  update();
  if (!Propagate) return;
  QWidget* board = parentWidget();
  if (board == nullptr || !IsExactClass(board, "BoardSetup::TBoardImage")) return;
  // Each linked circle moves to the end of the child list when updated, so the next
  // child slides into place i and the count still to look at shrinks by one.
  qsizetype i = 0;
  qsizetype n = board->children().size();
  while (i < n) {
    QObject* child = board->children().at(i);
    auto* other =
        IsExactClass(child, "BoardSetup::TBoardHighlight") ? static_cast<TBoardHighlight*>(child) : nullptr;
    if (other != nullptr && other != this && IsLinkedWith(other)) {
      other->UpdatePopupActive(Active, false);
      --n;
    } else {
      ++i;
    }
  }
}

}  // namespace BoardSetup
