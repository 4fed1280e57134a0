// TPopupPanel: a circle's popup held inside the main window, for a window system that does not
// let a program place its windows. Used by the popup's source files only; not installed.

#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

class QWindow;

namespace BoardSetup {

/// Whether popups are panels inside their main window rather than windows of their own: on
/// Wayland, where the compositor alone places a program's windows, a popup window would open
/// wherever the compositor likes, far from its circle.
bool PopupsArePanels();

/// Whether the mouse is over the panel that holds Popup, its caption and border included;
/// nothing when Popup is no panel's (it is a window of its own).
std::optional<bool> PanelContainsCursor(const QWidget* Popup);

/// What a panel tells its popup.
struct TPanelHooks {
  std::function<void(bool)> Activation;  // the focus entered (true) or left (false) the panel
  std::function<void()> Close;           // the close box was clicked
  std::function<void()> Left;            // the mouse left the panel by its caption or border
};

/// The frame of a popup shown as a panel: a child of the main window that draws the popup's
/// caption and a close box around it, moves with its caption dragged, stays between the menu bar
/// and the status line, keeps Tab inside and tells when the focus enters or leaves it (a
/// child widget has no window activation of its own). It shows and hides with its popup and
/// goes when the popup goes.
class TPopupPanel final : public QWidget {
 public:
  explicit TPopupPanel(QWidget* window);
  ~TPopupPanel() override;

  // The popup it frames, and what the panel tells it.
  void Hold(QWidget* popup, TPanelHooks Hooks);
  // The popup is going: the panel hears no more of it, and goes too.
  void Release();
  // The frame and caption around the popup.
  QMargins Margins() const;
  // The outer width at which the caption shows Title whole beside the close box.
  int TitleOuterWidth(const QString& Title) const;
  // Where in the main window the panel may be: the band between the menu bar and the status line.
  QRect Room() const;
  // Puts the outer top-left at TopLeft (in the main window), kept inside the room.
  void MoveInside(const QPoint& TopLeft);
  // The last place the mouse was seen at in the main window lies on the panel.
  bool ContainsCursor() const;
  bool FocusInside() const { return FFocusInside; }
  // Gives the focus to the control in the popup that had it last, or to its first one.
  void TakeFocus();
  // The caption's close box, in the panel's coordinates.
  QRect CloseBox() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int CaptionHeight() const;
  void FitToPopup();
  void FollowFocus(QWidget* Old, QWidget* Now);
  void GiveFocusBack();
  void WatchPointer();

  QPointer<QWidget> FPopup;
  TPanelHooks FHooks;
  bool FFocusInside = false;
  // Where the focus was before it entered the panel: it goes back there when the panel hides.
  QPointer<QWidget> FFocusBefore;
  // The main window's own window, whose mouse events tell where the mouse is.
  QPointer<QWindow> FPointerWindow;
  QPoint FPointer;
  bool FPointerInWindow = false;
  // A drag by the caption: where in the panel it was taken.
  bool FDragging = false;
  QPoint FDragFrom;
  bool FClosePressed = false;
};

}  // namespace BoardSetup
