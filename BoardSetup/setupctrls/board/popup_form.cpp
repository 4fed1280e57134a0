// TPopupForm: the circle's popup, its panel, memo and buttons, its place beside the board and
// the correction for the real window frame.

#include "BoardSetup/setupctrls/board/popup_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QWindow>

#include "BoardSetup/platform/anchors.h"
#include "BoardSetup/platform/font_substitute.h"
#include "BoardSetup/platform/memo.h"
#include "BoardSetup/platform/menu_mnemonic.h"
#include "BoardSetup/platform/window_frame.h"
#include "BoardSetup/setupctrls/board/popup_panel_p.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"

namespace BoardSetup {

namespace {

constexpr int kButtonRowOffset = 44;    // from the client bottom to the buttons' top
constexpr int kFrameLookInterval = 50;  // ms between looks for a late frame
constexpr int kFrameLooks = 40;
// The part of a title bar that a window manager keeps for other things than the caption's
// text, in quarters of the caption's height.
constexpr int kTitleBarReserve = 21;

// The frame of the last popup the window system showed: the best guess for the next
// one before it is on the screen.
QMargins& LastKnownFrame() {
  static QMargins frame;
  return frame;
}

// A sizeable tool window's frame and narrow caption as the style draws them.
QMargins EstimatedFrame(const QWidget* widget) {
  QStyleOptionTitleBar option;
  option.initFrom(widget);
  option.titleBarFlags = Qt::Tool;
  const int caption = widget->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, widget);
  const int border = widget->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, widget);
  return QMargins(border, border + caption, border, border);
}

// A popup with an owner's widget is a panel inside that widget's main window where popups are
// panels; a window of its own otherwise.
bool AsPanel(const QWidget* parent) { return parent != nullptr && PopupsArePanels(); }

QWidget* PopupParent(QWidget* parent) { return AsPanel(parent) ? new TPopupPanel(parent->window()) : parent; }

Qt::WindowFlags PopupFlags(const QWidget* parent) {
  return AsPanel(parent) ? Qt::WindowFlags() : TitleAndCloseBoxFlags(Qt::Tool) & ~Qt::WindowStaysOnTopHint;
}

// The popup became the active window or stopped being it (for a panel: the focus entered or
// left it). False when the popup is gone after the handlers.
bool AnnounceActivation(TPopupForm* popup, bool active) {
  if (popup->Highlight() != nullptr) popup->Highlight()->PopupActivated(active);
  // The popup's signal, then that of the option panel it holds, whose events it fires.
  const QPointer<TPopupForm> self(popup);
  const QPointer<TRadioPanel> panel = popup->findChild<TRadioPanel*>(QString(), Qt::FindDirectChildrenOnly);
  if (active) {
    emit popup->activated();
    if (self && panel) emit panel->activated();
  } else {
    emit popup->deactivated();
    if (self && panel) emit panel->deactivated();
  }
  if (!self) return false;
  Fire(active ? popup->OnActivate() : popup->OnDeactivate(), popup);
  return !self.isNull();
}

}  // namespace

struct TPopupForm::Private {
  TPopupOwner* FHighlight = nullptr;
  bool FEntered = false;
  int FTag = 0;
  TCloseEvent FOnClose;
  TNotifyEvent FOnActivate;
  TNotifyEvent FOnDeactivate;
  QPushButton* FPreviousButton = nullptr;
  QPushButton* FNextButton = nullptr;
  QPushButton* FDoneButton = nullptr;
  QPlainTextEdit* FStatusMemo = nullptr;
  // Sizing and placement made before the window system knew the frame, redone once
  // with the real frame when the window is first on the screen.
  bool FFrameCorrectionPending = true;
  bool FCorrectionQueued = false;
  // Looks again while the shown window has no frame yet or is not yet where its frame
  // puts it: a window manager may frame or move it later without an event telling.
  int FFrameLooksLeft = kFrameLooks;
  QMargins FFrameUsed;
  // The frame the window had when it was last on the screen.
  std::optional<QMargins> FShownFrame;
  QSize FFixedOuter;
  // Client width added to the sized width so that the caption fits its title bar.
  int FTitleGrowth = 0;
  QPoint FPlacement;
  // The frame inside the main window that holds a popup shown as a panel; none for a window.
  QPointer<TPopupPanel> FPanel;
};

TPopupForm::TPopupForm(QWidget* parent, TPopupOwner* owner)
    : QWidget(PopupParent(parent), PopupFlags(parent)), d(std::make_unique<Private>()) {
  d->FHighlight = owner;
  if (AsPanel(parent)) {
    d->FPanel = static_cast<TPopupPanel*>(parentWidget());
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(DefaultFormFont());
    // A window fills its background itself; a widget over the board must.
    setAutoFillBackground(true);
    d->FPanel->Hold(this, {[this](bool active) { AnnounceActivation(this, active); }, [this] { Done(); },
                           [this] { CMMouseLeave(); }});
    return;
  }
  // A tool window of the main window: above it, but below the program's dialogs, message boxes
  // and other windows, which the user must be able to read and answer.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // A popup that a window manager minimises all the same closes as with Done.
  CloseInsteadOfMinimise(this, [this] { Done(); });
  // A new form's font, so that its text box shows as many lines as it was sized for.
  setFont(DefaultFormFont());
  // The native window now, so that a window system that knows its frame before showing
  // tells it before the sizing.
  winId();
}

TPopupForm::~TPopupForm() {
  // The widget's own destruction hides it and hands the focus on, which the panel must not
  // take for a popup that is no longer one.
  if (d->FPanel != nullptr) d->FPanel->Release();
}

std::optional<QMargins> TPopupForm::ReportedFrame() const {
  if (d->FPanel != nullptr) return d->FPanel->Margins();
  if (QWindow* window = windowHandle()) {
    const QMargins frame = window->frameMargins();
    if (window->isExposed()) {
      if (!frame.isNull()) LastKnownFrame() = frame;
      d->FShownFrame = frame;
      return frame;
    }
    if (!frame.isNull()) return frame;
    // A window system that draws no frame at all: known once the window has been on the screen.
    if (d->FShownFrame) return *d->FShownFrame;
  }
  if (!LastKnownFrame().isNull()) return LastKnownFrame();
  return std::nullopt;
}

QMargins TPopupForm::FrameMargins() const { return ReportedFrame().value_or(EstimatedFrame(this)); }

int TPopupForm::TitleOuterWidth(const QMargins& frame) const {
  if (d->FPanel != nullptr) return d->FPanel->TitleOuterWidth(windowTitle());
  // A caption is drawn where the frame's top is deeper than its bottom edge. Window managers
  // draw it in the desktop's font, bold, centred between the window's icon on the left and
  // its buttons on the right (iconify, maximise, close, even where a button does nothing):
  // about five and a quarter caption heights of the bar that the text never takes.
  const int caption = frame.top();
  if (caption <= frame.bottom()) return 0;
  QFont font = QApplication::font();
  font.setBold(true);
  const int text = QFontMetrics(font).horizontalAdvance(windowTitle());
  return text + (caption * kTitleBarReserve + 3) / 4;
}

void TPopupForm::FitTitle() {
  if (const std::optional<QMargins> frame = ReportedFrame()) FitTitle(*frame);
}

void TPopupForm::FitTitle(const QMargins& frame) {
  const int sized = width() - d->FTitleGrowth;
  const int client = std::max(sized, TitleOuterWidth(frame) - frame.left() - frame.right());
  d->FTitleGrowth = client - sized;
  if (client == width()) return;
  // The window can grow from here but not shrink, as from its first sizing.
  setMinimumWidth(0);
  resize(client, height());
  setMinimumSize(size());
}

void TPopupForm::SetOuterSize(const QSize& outer) { resize(outer.shrunkBy(FrameMargins())); }

QRect TPopupForm::WindowRect() const {
  if (d->FPanel != nullptr) return QRect(d->FPanel->mapToGlobal(QPoint(0, 0)), d->FPanel->size());
  return geometry().marginsAdded(FrameMargins());
}

void TPopupForm::CreateControls(int MemoHeight, const QStringList& Lines) {
  const int cw = width();
  const int ch = height();
  const int buttonTop = ch - kButtonRowOffset;

  // A bare bar: nothing is ever written into it, it only closes the window visually.
  PopupStatus = new QStatusBar(this);
  PopupStatus->setObjectName(QStringLiteral("PopupStatus"));
  PopupStatus->setGeometry(0, ch - kStatusHeight, cw, kStatusHeight);
  SetAnchors(PopupStatus, akLeft | akRight | akBottom);

  const auto makeButton = [&](const char* name, const char* caption, int left, TAnchors anchors,
                              void (TPopupOwner::*handler)(QObject*)) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, buttonTop, kButtonWidth, kButtonHeight);
    SetAnchors(button, anchors);
    connect(button, &QPushButton::clicked, this, [this, button, handler] {
      if (d->FHighlight != nullptr) Guarded(button, [&] { (d->FHighlight->*handler)(button); });
    });
    return button;
  };
  d->FPreviousButton =
      makeButton("PreviousButton", "Previous", kMargin, akLeft | akBottom, &TPopupOwner::PreviousClick);
  d->FNextButton =
      makeButton("NextButton", "Next", (cw - kButtonWidth) / 2, akBottom, &TPopupOwner::NextClick);
  d->FDoneButton = makeButton("DoneButton", "Done", cw - kButtonWidth - kMargin, akRight | akBottom,
                              &TPopupOwner::DoneClick);

  d->FStatusMemo = new TMemo(this);
  d->FStatusMemo->setObjectName(QStringLiteral("StatusMemo"));
  d->FStatusMemo->setGeometry(kMargin, buttonTop - kMargin - MemoHeight, cw - 2 * kMargin, MemoHeight);
  SetAnchors(d->FStatusMemo, akLeft | akTop | akRight | akBottom);
  d->FStatusMemo->setReadOnly(true);
  d->FStatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  d->FStatusMemo->setPlainText(Lines.join(QLatin1Char('\n')));

  for (QObject* child : children()) {
    if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && !widget->isWindow()) {
      WatchLeaves(widget);
    }
  }
}

QPoint TPopupForm::KeptOnScreen(const QPoint& position) const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return position;
  // The whole primary screen counts, task bar included. One pass only: a window wider
  // than the screen ends up with a negative left edge.
  const QSize area = screen->geometry().size();
  const QSize outer = OuterSize();
  QPoint kept = position;
  if (kept.x() < 0) {
    kept.setX(0);
  } else if (kept.x() + outer.width() > area.width()) {
    kept.setX(area.width() - outer.width());
  }
  if (kept.y() < 0) {
    kept.setY(0);
  } else if (kept.y() + outer.height() > area.height()) {
    kept.setY(area.height() - outer.height());
  }
  return kept;
}

void TPopupForm::Place(const QPoint& Position) {
  d->FPlacement = Position;
  if (d->FPanel != nullptr) {
    d->FPanel->MoveInside(d->FPanel->parentWidget()->mapFromGlobal(Position));
    return;
  }
  d->FFrameUsed = FrameMargins();
  MoveOuterTo(KeptOnScreen(Position));
  // A place made before the window system told the frame is made again once it has.
  if (!isVisible() && d->FFrameUsed != d->FShownFrame.value_or(QMargins(-1, -1, -1, -1))) {
    d->FFrameCorrectionPending = true;
    d->FFrameLooksLeft = kFrameLooks;
  }
}

void TPopupForm::MoveOuterTo(const QPoint& outer) {
  // Once the window system has told the frame, the client position follows from it
  // directly. Qt's own frame-inclusive move converts with the frame it last heard of in a
  // move event, which can still be none while the window system already knows better.
  const QWindow* window = windowHandle();
  const QMargins frame = window != nullptr ? window->frameMargins() : QMargins();
  if (frame.isNull()) {
    // A window's position is its outer top-left; the window system places the frame.
    move(outer);
    return;
  }
  const QPoint client = outer + QPoint(frame.left(), frame.top());
  if (geometry().topLeft() != client) setGeometry(QRect(client, size()));
}

void TPopupForm::ShowAndActivate() {
  show();
  if (d->FPanel != nullptr) {
    d->FPanel->TakeFocus();
    return;
  }
  raise();
  activateWindow();
  // A window system that still names this window as focused from before it was hidden
  // takes the request as nothing to do; the widgets must hear of the activation anyway.
  if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this) {
    QApplication::setActiveWindow(this);
  }
}

void TPopupForm::CorrectForRealFrame() {
  d->FCorrectionQueued = false;
  if (!d->FFrameCorrectionPending) return;
  const QMargins frame = FrameMargins();
  if (frame != d->FFrameUsed) {
    QSize client =
        d->FFixedOuter.isValid() ? d->FFixedOuter.shrunkBy(frame) : size() - QSize(d->FTitleGrowth, 0);
    const QSize outer = client.grownBy(frame).expandedTo(QSize(kMinOuterWidth, kMinOuterHeight));
    client = outer.shrunkBy(frame);
    setMinimumSize(QSize(0, 0));
    resize(client);
    setMinimumSize(client);
    d->FTitleGrowth = 0;
    FitTitle(frame);
    d->FFrameUsed = frame;
    // A place beside the circle depends on the outer size, which has just changed.
    if (d->FHighlight != nullptr && d->FHighlight->Popup() == this)
      d->FPlacement = d->FHighlight->PopupPlace();
  } else if (ReportedFrame()) {
    // An estimate that came out as the real frame: the caption is fitted to it now.
    const int sized = width();
    FitTitle(frame);
    if (width() != sized && d->FHighlight != nullptr && d->FHighlight->Popup() == this)
      d->FPlacement = d->FHighlight->PopupPlace();
  }
  const QPoint outer = KeptOnScreen(d->FPlacement);
  // Done once the window is framed and its client area sits where that frame puts it.
  if (!frame.isNull() && geometry().topLeft() == outer + QPoint(frame.left(), frame.top())) {
    d->FFrameCorrectionPending = false;
    return;
  }
  MoveOuterTo(outer);
  // A window manager may frame the window, or carry out the move, a little later without
  // any event reaching the window; look again for a while.
  if (isVisible()) {
    LookAgainLater(this, d->FFrameLooksLeft, [this] {
      if (!d->FCorrectionQueued) CorrectForRealFrame();
    });
  }
}

void TPopupForm::Done() {
  if (d->FDoneButton != nullptr) {
    d->FDoneButton->click();
  } else {
    close();
  }
}

void TPopupForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Done();
    return;
  }
  if (OpenMainMenuByMnemonic(event)) return;
  QWidget::keyPressEvent(event);
}

void TPopupForm::CMMouseLeave() {
  if (!d->FEntered) return;
  if (PanelContainsCursor(this).value_or(WindowRect().contains(QCursor::pos()))) return;
  close();
}

bool TPopupForm::event(QEvent* event) {
  // A page's close handler may destroy the popup while the event is handled.
  const QPointer<TPopupForm> alive(this);
  const bool result = QWidget::event(event);
  if (alive == nullptr) return result;
  if (d->FFrameCorrectionPending) {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Paint:
        // Once the window is on the screen its frame is known. Corrected from the queue,
        // not from inside the window system's own notification or paint.
        if (!d->FCorrectionQueued && windowHandle() != nullptr && windowHandle()->isExposed()) {
          d->FCorrectionQueued = true;
          QMetaObject::invokeMethod(this, &TPopupForm::CorrectForRealFrame, Qt::QueuedConnection);
        }
        break;
      default: break;
    }
  }
  return result;
}

void TPopupForm::WatchLeaves(QWidget* widget) {
  widget->installEventFilter(this);
  for (QObject* child : widget->children()) {
    if (auto* inner = qobject_cast<QWidget*>(child); inner != nullptr && !inner->isWindow())
      WatchLeaves(inner);
  }
}

bool TPopupForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Leave:
      // Leaving any control inside the popup counts as leaving toward the popup; the
      // rectangle test tells whether the mouse is still over the window.
      CMMouseLeave();
      break;
    case QEvent::ChildPolished:
      if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
          child != nullptr && !child->isWindow()) {
        WatchLeaves(child);
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void TPopupForm::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  CMMouseLeave();
}

void TPopupForm::changeEvent(QEvent* event) {
  // A panel's activation follows the focus, not its main window's (TPopupPanel tells it).
  if (event->type() == QEvent::ActivationChange && d->FPanel == nullptr) {
    if (!AnnounceActivation(this, isActiveWindow())) return;
  }
  QWidget::changeEvent(event);
}

void TPopupForm::closeEvent(QCloseEvent* event) {
  TCloseAction action = caHide;
  // The page's handler and slots may destroy the popup (or its circle with it).
  const QPointer<TPopupForm> self(this);
  if (d->FOnClose) Guarded(this, [&] { d->FOnClose(this, action); });
  if (!self) return;
  emit closing(action);
  if (!self) return;
  switch (action) {
    case caNone: event->ignore(); return;
    case caMinimize:
      event->ignore();
      // A panel in the main window has nothing to be minimised to: it is put away.
      if (d->FPanel != nullptr) {
        hide();
      } else {
        showMinimized();
      }
      return;
    case caFree: deleteLater(); break;
    case caHide:
      // Hidden, not closed: a window that closes gives up its native window, which the next
      // showing would make again, and the window manager would frame anew, at every hover.
      event->ignore();
      d->FFrameCorrectionPending = false;
      hide();
      return;
  }
  event->accept();
  // From now on the window keeps whatever size and place it has, the user's included.
  d->FFrameCorrectionPending = false;
}

TPopupOwner* TPopupForm::Highlight() const { return d->FHighlight; }
bool TPopupForm::Entered() const { return d->FEntered; }
void TPopupForm::SetEntered(bool value) { d->FEntered = value; }
int TPopupForm::Tag() const { return d->FTag; }
void TPopupForm::SetTag(int value) { d->FTag = value; }
const TCloseEvent& TPopupForm::OnClose() const { return d->FOnClose; }
void TPopupForm::SetOnClose(TCloseEvent event) { d->FOnClose = std::move(event); }
const TNotifyEvent& TPopupForm::OnActivate() const { return d->FOnActivate; }
void TPopupForm::SetOnActivate(TNotifyEvent event) { d->FOnActivate = std::move(event); }
const TNotifyEvent& TPopupForm::OnDeactivate() const { return d->FOnDeactivate; }
void TPopupForm::SetOnDeactivate(TNotifyEvent event) { d->FOnDeactivate = std::move(event); }
void TPopupForm::SetFixedOuterSize(const QSize& outer) { d->FFixedOuter = outer; }
QPushButton* TPopupForm::PreviousButton() const { return d->FPreviousButton; }
QPushButton* TPopupForm::NextButton() const { return d->FNextButton; }
QPushButton* TPopupForm::DoneButton() const { return d->FDoneButton; }
QPlainTextEdit* TPopupForm::StatusMemo() const { return d->FStatusMemo; }

}  // namespace BoardSetup
