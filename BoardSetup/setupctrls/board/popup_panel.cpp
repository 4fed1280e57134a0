// TPopupPanel: the caption, close box and border drawn around a popup held inside the main
// window, its drag by the caption, its room and the focus that stands for its activation.

#include "BoardSetup/setupctrls/board/popup_panel_p.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

#include "BoardSetup/platform/tab_order.h"

namespace BoardSetup {

namespace {

constexpr int kBorder = 3;
// Above and below the caption's text, and before and after it.
constexpr int kCaptionPadding = 4;
constexpr int kTextIndent = 6;
// Between the close box and the caption bar's edges.
constexpr int kCloseInset = 3;

}  // namespace

bool PopupsArePanels() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

std::optional<bool> PanelContainsCursor(const QWidget* Popup) {
  if (const auto* panel = dynamic_cast<const TPopupPanel*>(Popup->parentWidget()))
    return panel->ContainsCursor();
  return std::nullopt;
}

TPopupPanel::TPopupPanel(QWidget* window) : QWidget(window, Qt::SubWindow) {
  setObjectName(QStringLiteral("PopupPanel"));
  // A caption in the desktop's font, as a window manager draws it, not in the page's.
  setFont(QApplication::font());
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget* old, QWidget* now) { FollowFocus(old, now); });
  // A main window that shrinks keeps the panel inside.
  window->installEventFilter(this);
}

// A panel that goes with its main window takes its popup first, while the popup can still
// let go of it.
TPopupPanel::~TPopupPanel() { delete FPopup.data(); }

void TPopupPanel::Hold(QWidget* popup, TPanelHooks Hooks) {
  FPopup = popup;
  FHooks = std::move(Hooks);
  popup->installEventFilter(this);
  FitToPopup();
}

void TPopupPanel::Release() {
  if (FPopup != nullptr) FPopup->removeEventFilter(this);
  FPopup = nullptr;
  FHooks = {};
  deleteLater();
}

int TPopupPanel::CaptionHeight() const {
  QFont bold = font();
  bold.setBold(true);
  return QFontMetrics(bold).height() + 2 * kCaptionPadding;
}

QMargins TPopupPanel::Margins() const {
  return QMargins(kBorder, kBorder + CaptionHeight(), kBorder, kBorder);
}

QRect TPopupPanel::CloseBox() const {
  const int side = CaptionHeight() - 2 * kCloseInset;
  return QRect(width() - kBorder - kCloseInset - side, kBorder + kCloseInset, side, side);
}

int TPopupPanel::TitleOuterWidth(const QString& Title) const {
  QFont bold = font();
  bold.setBold(true);
  const int side = CaptionHeight() - 2 * kCloseInset;
  // Rounded up: the text is drawn at fractional advances.
  return kBorder + kTextIndent + QFontMetrics(bold).horizontalAdvance(Title) + 1 + kTextIndent + side +
         kCloseInset + kBorder;
}

QRect TPopupPanel::Room() const {
  const QWidget* window = parentWidget();
  if (const auto* main = qobject_cast<const QMainWindow*>(window)) {
    const QWidget* central = main->centralWidget();
    if (central != nullptr && central->isVisible()) return central->geometry();
  }
  return window->rect();
}

void TPopupPanel::MoveInside(const QPoint& TopLeft) {
  // A panel larger than the room keeps its caption in it: the top and left edges win.
  const QRect room = Room();
  const int x = std::max(room.left(), std::min(TopLeft.x(), room.right() + 1 - width()));
  const int y = std::max(room.top(), std::min(TopLeft.y(), room.bottom() + 1 - height()));
  move(x, y);
}

bool TPopupPanel::ContainsCursor() const {
  return isVisible() && FPointerInWindow && geometry().contains(FPointer);
}

void TPopupPanel::FitToPopup() {
  if (FPopup == nullptr) return;
  const QMargins margins = Margins();
  FPopup->move(margins.left(), margins.top());
  resize(FPopup->size().grownBy(margins));
  if (isVisible()) MoveInside(pos());
}

void TPopupPanel::TakeFocus() {
  raise();
  if (FPopup == nullptr || FFocusInside) return;
  QWidget* target = FPopup->focusWidget();
  if (target == nullptr || !target->isVisibleTo(this) || !target->isEnabled()) target = FirstTabStop(FPopup);
  if (target != nullptr) target->setFocus(Qt::ActiveWindowFocusReason);
}

void TPopupPanel::FollowFocus(QWidget* Old, QWidget* Now) {
  const bool inside = Now != nullptr && isAncestorOf(Now);
  if (inside && !FFocusInside && Old != nullptr && !isAncestorOf(Old)) FFocusBefore = Old;
  if (inside == FFocusInside) return;
  FFocusInside = inside;
  if (inside) raise();
  update();
  if (FHooks.Activation) FHooks.Activation(inside);
}

void TPopupPanel::GiveFocusBack() {
  const QWidget* focus = window()->focusWidget();
  if (focus == nullptr || !isAncestorOf(focus)) return;
  if (FFocusBefore != nullptr && !isAncestorOf(FFocusBefore) && FFocusBefore->isVisible() &&
      FFocusBefore->isEnabled()) {
    FFocusBefore->setFocus(Qt::OtherFocusReason);
  } else {
    window()->focusWidget()->clearFocus();
  }
  // Without an active main window no focus change is announced; the panel lets go all the same.
  const QPointer<TPopupPanel> self(this);
  FollowFocus(nullptr, QApplication::focusWidget());
  if (self && FFocusInside) FollowFocus(nullptr, nullptr);
}

void TPopupPanel::WatchPointer() {
  QWindow* handle = window()->windowHandle();
  if (handle == FPointerWindow) return;
  if (FPointerWindow != nullptr) FPointerWindow->removeEventFilter(this);
  FPointerWindow = handle;
  if (handle != nullptr) handle->installEventFilter(this);
}

bool TPopupPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FPopup) {
    switch (event->type()) {
      case QEvent::Resize: FitToPopup(); break;
      case QEvent::ShowToParent:
        WatchPointer();
        show();
        MoveInside(pos());
        raise();
        break;
      case QEvent::Hide:
      case QEvent::HideToParent:
        // The focus leaves a popup that hides, before the toolkit would look for it a place
        // inside the panel that it can no longer find.
        if (FPopup->isHidden()) GiveFocusBack();
        if (event->type() == QEvent::HideToParent) hide();
        break;
      case QEvent::WindowTitleChange: update(); break;
      default: break;
    }
  } else if (watched == FPointerWindow) {
    // The main window's own window hears the mouse before any of its widgets: where it is
    // when a circle or the popup hears that the mouse left it.
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        FPointer = static_cast<QMouseEvent*>(event)->position().toPoint();
        FPointerInWindow = true;
        break;
      case QEvent::Enter:
        FPointer = static_cast<QEnterEvent*>(event)->position().toPoint();
        FPointerInWindow = true;
        break;
      case QEvent::Leave: FPointerInWindow = false; break;
      default: break;
    }
  } else if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
    MoveInside(pos());
  }
  return QWidget::eventFilter(watched, event);
}

void TPopupPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QPalette& colours = palette();
  // The caption of the panel that has the focus stands out, as an active window's does.
  const QColor bar = FFocusInside ? colours.color(QPalette::Active, QPalette::Highlight)
                                  : colours.color(QPalette::Active, QPalette::Button).darker(112);
  const QColor text = FFocusInside ? colours.color(QPalette::Active, QPalette::HighlightedText)
                                   : colours.color(QPalette::Active, QPalette::ButtonText);
  painter.fillRect(rect(), bar);
  painter.setPen(colours.color(QPalette::Active, QPalette::Shadow));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  const QRect box = CloseBox();
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(text);
  const QRect title(kBorder + kTextIndent, kBorder, box.left() - kTextIndent - kBorder - kTextIndent,
                    CaptionHeight());
  const QString caption = FPopup != nullptr ? FPopup->windowTitle() : QString();
  painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(bold).elidedText(caption, Qt::ElideRight, title.width()));

  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(box, FClosePressed ? bar.darker(130) : bar.lighter(115));
  painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
  const QRectF cross = QRectF(box).adjusted(4.5, 4.5, -4.5, -4.5);
  painter.setPen(QPen(text, 1.5));
  painter.drawLine(cross.topLeft(), cross.bottomRight());
  painter.drawLine(cross.topRight(), cross.bottomLeft());
}

void TPopupPanel::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  // A click anywhere on the panel activates it, as one on a window does.
  TakeFocus();
  const QPoint at = event->position().toPoint();
  if (CloseBox().contains(at)) {
    FClosePressed = true;
    update(CloseBox());
  } else if (at.y() < Margins().top()) {
    FDragging = true;
    FDragFrom = at;
  }
}

void TPopupPanel::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (FDragging) MoveInside(mapToParent(event->position().toPoint()) - FDragFrom);
}

void TPopupPanel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  FDragging = false;
  const bool close = FClosePressed && CloseBox().contains(event->position().toPoint());
  FClosePressed = false;
  update(CloseBox());
  // The close box does what the popup's Done button does.
  if (close && FHooks.Close) FHooks.Close();
}

void TPopupPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The popup's size grip resizes the panel it is in (the nearest window or sub-window): the
  // popup follows, and the panel stays inside the room.
  if (FPopup == nullptr) return;
  const QSize inner = size().shrunkBy(Margins());
  if (FPopup->size() != inner) FPopup->resize(inner);
  if (isVisible()) MoveInside(pos());
}

void TPopupPanel::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Out through the caption or the border: as out of the popup itself.
  if (FHooks.Left) FHooks.Left();
}

}  // namespace BoardSetup
