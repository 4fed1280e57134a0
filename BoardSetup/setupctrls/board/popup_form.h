// TPopupForm: the popup window a highlight circle opens, and TPopupOwner, the face by which it
// knows that circle.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QStatusBar>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "BoardSetup/platform/events.h"

class QPushButton;
class QPlainTextEdit;

namespace BoardSetup {

class TPopupForm;

// What a form does once its close handler has run.
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

/// What a popup asks of the control that opened it (a highlight circle): what its buttons do,
/// where it goes, and that it became active. The popup knows its circle through this face
/// only; the circle outlives its popup.
class BOARDSETUP_EXPORT TPopupOwner {
 public:
  // The popup's Previous, Next and Done buttons; Sender is the button.
  virtual void PreviousClick(QObject* Sender) = 0;
  virtual void NextClick(QObject* Sender) = 0;
  virtual void DoneClick(QObject* Sender) = 0;
  // The owner's popup, if it has one now.
  virtual TPopupForm* Popup() const = 0;
  // The outer top-left the owner's popup belongs at now.
  virtual QPoint PopupPlace() const = 0;
  // The popup window became active or inactive.
  virtual void PopupActivated(bool Active) = 0;

 protected:
  ~TPopupOwner() = default;
};

/// A highlight circle's popup: a small sizeable tool window that stays on top, showing
/// the circle's option panel, its lines in a read-only memo, Previous, Next and Done, and
/// a status bar. Owned by its highlight but a window of its own; closing only hides it.
/// On Wayland, where the compositor alone places a program's windows, it is instead a panel
/// inside its circle's main window, in a frame that draws its caption and a close box; its
/// activation then follows the focus entering and leaving the panel.
class BOARDSETUP_EXPORT TPopupForm : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)

 public:
  static constexpr int kMinOuterWidth = 194;
  static constexpr int kMinOuterHeight = 122;
  static constexpr int kStatusHeight = 19;
  static constexpr int kButtonWidth = 58;
  static constexpr int kButtonHeight = 25;
  static constexpr int kMargin = 6;

  // A window of its own, yet a child of `parent` (the owner's widget), which deletes it; on
  // Wayland a panel in the main window of `parent`, which the owner deletes.
  TPopupForm(QWidget* parent, TPopupOwner* owner);
  ~TPopupForm() override;

  QStatusBar* PopupStatus = nullptr;

  // The circle that opened the popup.
  TPopupOwner* Highlight() const;

  // The mouse went from the circle into the popup; while set, leaving the popup closes it.
  bool Entered() const;
  void SetEntered(bool value);

  int Tag() const;
  void SetTag(int value);

  const TCloseEvent& OnClose() const;
  void SetOnClose(TCloseEvent event);
  const TNotifyEvent& OnActivate() const;
  void SetOnActivate(TNotifyEvent event);
  const TNotifyEvent& OnDeactivate() const;
  void SetOnDeactivate(TNotifyEvent event);

  // The frame and caption around the client area: the window system's once it knows
  // them, before that the last frame seen on a popup, or an estimate from the style.
  QMargins FrameMargins() const;
  // The outer width at which a window manager's title bar, drawn as the frame tells, shows the
  // whole caption: 0 where the window system draws no caption, or has not told its frame yet.
  int TitleOuterWidth(const QMargins& frame) const;
  // Widens the window, never below the width it was sized to, until the caption fits the title
  // bar of the frame it has; the width added for the caption is given back when it no longer
  // needs it.
  void FitTitle();
  // Outer sizes include frame and caption; client sizes are the widget's own.
  QSize OuterSize() const { return size().grownBy(FrameMargins()); }
  void SetOuterSize(const QSize& outer);
  // Outer size the window must keep once its real frame is known (a popup without a
  // panel is sized by its outer size); an invalid size keeps the client size instead.
  void SetFixedOuterSize(const QSize& outer);
  // The outer rectangle on the screen: left and top edges inside, right and bottom not.
  QRect WindowRect() const;

  // Builds the status bar, the three buttons and the memo from the present client size.
  void CreateControls(int MemoHeight, const QStringList& Lines);
  // Places the window's outer top-left at Position, kept on the primary screen (a panel: kept
  // in its main window between the menu bar and the status line).
  void Place(const QPoint& Position);
  // Shows the window and asks the window system to activate it.
  void ShowAndActivate();

  // The mouse left the popup or one of its controls.
  void CMMouseLeave();
  // What the Done button does; Esc and a window manager's minimise do the same.
  void Done();

  QPushButton* PreviousButton() const;
  QPushButton* NextButton() const;
  QPushButton* DoneButton() const;
  QPlainTextEdit* StatusMemo() const;

 signals:
  // Emitted just before OnActivate or OnDeactivate, when the popup became the active window or
  // stopped being it.
  void activated();
  void deactivated();
  // Emitted after OnClose, with the action the handler chose (caHide when none is assigned),
  // before the action is taken.
  void closing(TCloseAction action);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void WatchLeaves(QWidget* widget);
  // The frame as the window system told it (for this window or the last popup shown), or
  // nothing while it is only estimated from the style.
  std::optional<QMargins> ReportedFrame() const;
  void FitTitle(const QMargins& frame);
  QPoint KeptOnScreen(const QPoint& position) const;
  void CorrectForRealFrame();
  // Puts the outer top-left at outer, by the window system's frame once it is known.
  void MoveOuterTo(const QPoint& outer);

  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
