// TBoardHighlight: links and properties, looks, the mouse, pinning, and the popup's creation
// and placement. The board menus are in board_highlight_menus.cpp.

#include "setupctrls/board_highlight.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/application.h"
#include "platform/class_name.h"
#include "platform/client_area.h"
#include "platform/design_mode.h"
#include "platform/tab_order.h"
#include "setupctrls/board_image.h"
#include "setupctrls/ring.h"

namespace {

constexpr int kNoPanelMemoHeight = 58;
// Client height of a popup besides its panel and memo: the gaps, the buttons and the status bar.
constexpr int kPopupHeightBelowPanel = 32 + TPopupForm::kStatusHeight;
constexpr QSize kNoPanelOuterSize(194, 141);
// A popup without a panel opens this far below the board image.
constexpr int kNoPanelGap = 38;
// Between a circle and a popup placed beside it.
constexpr int kPopupGap = 6;

bool IsAsciiLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsIdentifierChar(QChar c) {
  return IsAsciiLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

// The ring leaves 0 in the fourth byte where it paints pure white; Qt draws a 32-bit RGB
// image only when that byte is 0xFF, so the looks are marked opaque before they are shown.
void MakeOpaque(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) pixel[x] |= 0xFF000000u;
  }
}

}  // namespace

TBoardHighlight::TBoardHighlight(QWidget* parent) : QWidget(parent) {
  resize(kDefaultSize, kDefaultSize);
  SetHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight() {
  // The popup goes first, while this object is still whole: hiding it on the way out
  // must not call back into a half-destroyed highlight.
  delete FPopup.data();
}

// --- Properties ------------------------------------------------------------------------

void TBoardHighlight::SetHighlightType(THighlightType value) {
  if (value == FHighlightType) return;
  FHighlightType = value;
  const TRingLook look = RingLookFor(static_cast<int>(value));
  FRingColor = look.RingColor;
  FNormalStrength = look.Normal;
  FGlintStrength = look.Glint;
  FBrightStrength = look.Bright;
  // The images stay as built: at run time they are made once, at the first paint.
  update();
  emit highlightTypeChanged(FHighlightType);
}

void TBoardHighlight::SetTitle(const QString& value) {
  if (value == FTitle) return;
  FTitle = value;
  FPopupCaption = StripAmpersands(value);
  FMenuName = MakeIdentifier(value);
  emit titleChanged(FTitle);
}

void TBoardHighlight::SetRadioPanel(TRadioPanel* value) {
  // A panel given directly replaces one named by RadioPanelName.
  if (!FLinkingByName) FRadioPanelName.clear();
  if (value == FRadioPanel) return;
  if (value == nullptr) {
    FRadioPanel = nullptr;
    emit radioPanelChanged();
    return;
  }
  // One panel serves one group of linked circles. Without a parent there is nobody to
  // share it with.
  QWidget* board = parentWidget();
  if (board != nullptr) {
    for (QObject* child : board->children()) {
      if (child == this || !IsExactClass(child, "TBoardHighlight")) continue;
      const auto* other = static_cast<const TBoardHighlight*>(child);
      if (other->FRadioPanel == value &&
          (other->FTitle != FTitle || other->FHighlightType != FHighlightType)) {
        // Whoever draws the page must hear why the link did not take; at run time the
        // refusal is silent.
        if ((IsDesigning(board) || IsDesigning(this)) && !FQuietLink) {
          Application().MessageBox(value->objectName() + QStringLiteral(" has already been assigned to ") +
                                       other->objectName() + QStringLiteral("."),
                                   QCoreApplication::applicationName(), MB_OK);
        }
        return;
      }
    }
  }
  FRadioPanel = value;
  emit radioPanelChanged();
  if (board == nullptr || !IsDesigning(this) || IsLoading(this) || FQuietLink) return;
  // Linked circles share their panel: offer to give the others the same one.
  for (QObject* child : board->children()) {
    if (child == this || !IsExactClass(child, "TBoardHighlight")) continue;
    auto* other = static_cast<TBoardHighlight*>(child);
    if (other->FTitle != FTitle || other->FHighlightType != FHighlightType || other->FRadioPanel == value) {
      continue;
    }
    const int answer = Application().MessageBox(
        objectName() + QStringLiteral("'s RadioPanel property changed. Synchronize linked component ") +
            other->objectName() + QStringLiteral("?"),
        QCoreApplication::applicationName(), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) other->AssignRadioPanel(value);
  }
}

QString TBoardHighlight::RadioPanelName() const {
  return FRadioPanel != nullptr ? FRadioPanel->objectName() : FRadioPanelName;
}

void TBoardHighlight::SetRadioPanelName(const QString& value) {
  if (value == RadioPanelName() && (value.isEmpty() || FRadioPanel != nullptr)) return;
  if (value.isEmpty()) {
    SetRadioPanel(nullptr);
    return;
  }
  const QString before = RadioPanelName();
  TRadioPanel* const panel = FRadioPanel;
  FRadioPanelName = value;
  ResolveRadioPanel(false);
  // A name that waits for its panel is a change too; a found panel has told already.
  if (FRadioPanel == panel && RadioPanelName() != before) emit radioPanelChanged();
}

void TBoardHighlight::ResolveRadioPanel(bool quiet) {
  if (FRadioPanelName.isEmpty() || (FRadioPanel != nullptr && FRadioPanel->objectName() == FRadioPanelName)) {
    return;
  }
  // Panels live on the window's client area, or already inside a popup of this window.
  const QList<TRadioPanel*> panels = window()->findChildren<TRadioPanel*>(FRadioPanelName);
  for (TRadioPanel* panel : panels) {
    if (!IsExactClass(panel, "TRadioPanel")) continue;
    // A late link, made while painting or opening the popup, asks nothing: a message box
    // there would run a nested event loop in the middle of a paint.
    const bool wasQuiet = FQuietLink;
    FQuietLink = quiet;
    FLinkingByName = true;
    SetRadioPanel(panel);
    FLinkingByName = false;
    FQuietLink = wasQuiet;
    // A refused name is not kept: it would be saved with the page and, at run time, give the
    // panel to whichever circle happened to be made first.
    if (FRadioPanel != panel) FRadioPanelName.clear();
    return;
  }
}

QString TBoardHighlight::StripAmpersands(const QString& value) {
  QString result = value;
  result.remove(QLatin1Char('&'));
  return result;
}

QString TBoardHighlight::MakeIdentifier(const QString& value) {
  qsizetype start = 0;
  while (start < value.size() && !IsAsciiLetter(value[start]) && value[start] != QLatin1Char('_')) ++start;
  if (start == value.size()) return QString();
  QString result(value[start]);
  for (qsizetype i = start + 1; i < value.size(); ++i) {
    if (IsIdentifierChar(value[i])) result += value[i];
  }
  return result;
}

// --- Linked highlights -------------------------------------------------------------------

bool TBoardHighlight::IsLinkedWith(const TBoardHighlight* other) const {
  if (other == nullptr) return false;
  const QWidget* board = parentWidget();
  if (board == nullptr || other->parentWidget() != board || !IsExactClass(board, "TBoardImage")) return false;
  if (!IsExactClass(this, "TBoardHighlight") || !IsExactClass(other, "TBoardHighlight")) return false;
  return other->FTitle == FTitle && other->FHighlightType == FHighlightType;
}

QList<TBoardHighlight*> TBoardHighlight::LinkedHighlights() const {
  QList<TBoardHighlight*> linked;
  const QWidget* board = parentWidget();
  if (board == nullptr || !IsExactClass(board, "TBoardImage")) return linked;
  // A snapshot in child order: the calls made on the list may reorder the children.
  for (QObject* child : board->children()) {
    if (!IsExactClass(child, "TBoardHighlight")) continue;
    auto* other = static_cast<TBoardHighlight*>(child);
    if (IsLinkedWith(other)) linked.append(other);
  }
  return linked;
}

// --- Rendering ---------------------------------------------------------------------------

void TBoardHighlight::RenderUnderneath(QImage& image, const QPoint& gridPosition) {
  QWidget* board = parentWidget();
  if (auto* boardImage = qobject_cast<TBoardImage*>(board)) {
    if (image.devicePixelRatio() == 1.0) {
      boardImage->RenderBackground(image, geometry());
    } else {
      boardImage->RenderDeviceBackground(image, gridPosition);
    }
    return;
  }
  image.fill(ToQColor(clBtnFace));
  // Any other parent draws its own face (without its children) under the circle.
  if (board != nullptr) board->render(&image, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
}

void TBoardHighlight::BuildImages() {
  const double ratio = devicePixelRatioF();
  FLooksRatio = ratio;
  FLooksOutdated = false;
  FLooksBuilt = 0;
  FLookRing = {FRingColor, FNormalStrength, FGlintStrength, FBrightStrength};
  FGlintImage = QImage();
  FBrightImage = QImage();
  // In device pixels the ring is the ellipse inscribed in the circle's device size. On a
  // board at a fractional ratio the look also covers a pixel more on every side than the
  // circle can touch, so that it still meets the board's pixels after the board has moved by
  // a fraction of a pixel.
  FRingSize = size();
  QSize lookSize = size();
  FLookMargin = 0;
  FLookGridPosition = pos();
  auto* board = qobject_cast<TBoardImage*>(parentWidget());
  if (ratio != 1.0) {
    FRingSize = QSize(static_cast<int>(std::floor(width() * ratio + 0.5)),
                      static_cast<int>(std::floor(height() * ratio + 0.5)));
    lookSize = FRingSize;
    if (board != nullptr && ratio != std::floor(ratio)) {
      FLookMargin = 1;
      lookSize = QSize(static_cast<int>(std::ceil(width() * ratio)) + 1 + 2 * FLookMargin,
                       static_cast<int>(std::ceil(height() * ratio)) + 1 + 2 * FLookMargin);
    }
    FLookGridPosition = board != nullptr
                            ? board->DeviceGridPosition(pos(), ratio) - QPoint(FLookMargin, FLookMargin)
                            : QPoint(0, 0);
  }
  FUnderneath = QImage(lookSize, QImage::Format_RGB32);
  if (!FUnderneath.isNull()) {
    FUnderneath.setDevicePixelRatio(ratio);
    RenderUnderneath(FUnderneath, FLookGridPosition);
  }
  BuildLook(TLook::Normal);
}

void TBoardHighlight::BuildLook(TLook look) { std::as_const(*this).BuildLook(look); }

void TBoardHighlight::BuildLook(TLook look) const {
  QImage& image = look == TLook::Glint ? FGlintImage : look == TLook::Bright ? FBrightImage : FNormalImage;
  // In the colour and strengths the circle had when the looks were made, as if all three had
  // been built then.
  const float strength = look == TLook::Glint    ? FLookRing.Glint
                         : look == TLook::Bright ? FLookRing.Bright
                                                 : FLookRing.Normal;
  const bool glint = look == TLook::Glint;
  FLooksBuilt |= LookBit(look);
  // An empty circle shows nothing.
  image = FUnderneath.isNull() ? QImage() : FUnderneath.copy();
  if (image.isNull()) return;
  image.setDevicePixelRatio(FUnderneath.devicePixelRatio());
  // The ring is drawn into the part of the look that the circle's device pixels fill.
  QImage ring(image.scanLine(FLookMargin) + 4 * FLookMargin, FRingSize.width(), FRingSize.height(),
              image.bytesPerLine(), QImage::Format_RGB32);
  // A circle one pixel wide or high gets the ring's centre line on that axis.
  DrawRing(ring, FRingSize.width() - 1, FRingSize.height() - 1, strength, FLookRing.RingColor, glint);
  // Only the glint's white clears the fourth byte; the background under the other looks is
  // opaque already.
  if (glint) MakeOpaque(image);
}

const QImage& TBoardHighlight::Look(TLook look) const {
  const QImage& image = look == TLook::Glint    ? FGlintImage
                        : look == TLook::Bright ? FBrightImage
                                                : FNormalImage;
  // Before the first paint there is nothing to build from: the look stays empty, as the
  // normal one does.
  if (look != TLook::Normal && (FLooksBuilt & LookBit(TLook::Normal)) != 0 && !LookBuilt(look)) {
    BuildLook(look);
  }
  return image;
}

void TBoardHighlight::LooksOutdated() {
  FLooksOutdated = true;
  update();
}

void TBoardHighlight::FirstPaint() {
  BuildImages();
  if (auto* board = qobject_cast<TBoardImage*>(parentWidget());
      board != nullptr && IsExactClass(board, "TBoardImage")) {
    FMainMenu = board->Menu();
    AddToMenu();
  } else {
    FMainMenu = nullptr;
  }
}

TBoardHighlight::TLook TBoardHighlight::ChosenLook() const {
  if (FPopupActive && FHot) return TLook::Glint;
  if (FPopupActive || FHot) return TLook::Bright;
  return TLook::Normal;
}

void TBoardHighlight::paintEvent(QPaintEvent* /*event*/) {
  ResolveRadioPanel(true);
  if (IsDesigning(this)) {
    // While the page is drawn, the looks follow every change of kind, size and picture;
    // the circle joins no menu.
    BuildImages();
  } else if (!FFirstPaintDone) {
    FirstPaint();
    FFirstPaintDone = true;
  } else if (FLooksOutdated || FLooksRatio != devicePixelRatioF()) {
    BuildImages();
  }
  const QImage& image = Look(ChosenLook());
  if (image.isNull()) return;
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (FLooksRatio == 1.0) {
    painter.drawImage(QPoint(0, 0), image);
    return;
  }
  // On the board's device grid, so that every pixel outside the ring is the board's own.
  const auto* board = qobject_cast<const TBoardImage*>(parentWidget());
  const QPointF at = board != nullptr
                         ? board->GridPointToLocal(FLookGridPosition, FLooksRatio) - QPointF(pos())
                         : QPointF(0, 0);
  painter.drawImage(at, image);
}

// --- Mouse and popup state ---------------------------------------------------------------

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
  FOnMouseMove = std::move(event);
  setMouseTracking(static_cast<bool>(FOnMouseMove));
}

void TBoardHighlight::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FMousePressed = true;
  emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
  FireMouseButton(FOnMouseDown, this, event);
  QWidget::mousePressEvent(event);
}

void TBoardHighlight::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(event->modifiers(), event->position().toPoint());
  FireMouseMove(FOnMouseMove, this, event);
  QWidget::mouseMoveEvent(event);
}

void TBoardHighlight::mouseReleaseEvent(QMouseEvent* event) {
  const bool clicked =
      event->button() == Qt::LeftButton && FMousePressed && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) FMousePressed = false;
  QWidget::mouseReleaseEvent(event);
  // The click first, as it pins the popup; the release event then reports the state after it.
  if (clicked) Click();
  emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
  FireMouseButton(FOnMouseUp, this, event);
}

void TBoardHighlight::CMMouseEnter(int WParam) {
  if (FHot) return;
  FHot = true;
  update();
  if (FCreatePopup) ShowPopup();
  if (WParam == 1) return;
  for (TBoardHighlight* linked : LinkedHighlights()) linked->CMMouseEnter(1);
}

void TBoardHighlight::CMMouseLeave(int WParam) {
  if (!FHot) return;
  if (FPopup != nullptr && !FPinned) {
    if (FPopup->WindowRect().contains(QCursor::pos())) {
      FPopup->SetEntered(true);
      PinPopup();
    } else {
      FPopup->close();
    }
  }
  if (WParam == 1) return;
  for (TBoardHighlight* linked : LinkedHighlights()) linked->CMMouseLeave(1);
}

void TBoardHighlight::Click() {
  QPointer<TBoardHighlight> self(this);
  emit clicked();
  if (!self) return;
  Fire(FOnClick, this);
  PinPopup();
}

void TBoardHighlight::PinPopup() {
  if (FPopup != nullptr) {
    FPinned = true;
    SetMenuChecked(true);
  }
  for (TBoardHighlight* linked : LinkedHighlights()) linked->PinAndFocusPopup();
}

void TBoardHighlight::PinAndFocusPopup() {
  if (FPopup == nullptr) return;
  FPinned = true;
  SetMenuChecked(true);
  if (FPopup->isVisible()) {
    FPopup->ShowAndActivate();
  } else {
    ReshowHiddenPopup();
  }
}

// Pinning a popup that was closed while the mouse stayed on its circle (say from the
// keyboard): the user asked for it, so it comes back, pinned, and its circles light up.
void TBoardHighlight::ReshowHiddenPopup() {
  ShowPlacedPopup();
  for (TBoardHighlight* linked : LinkedHighlights()) {
    if (!linked->FHot) {
      linked->FHot = true;
      linked->update();
    }
  }
  if (!FHot) {
    FHot = true;
    update();
  }
}

void TBoardHighlight::PopupClose(QObject* /*Sender*/, TCloseAction& /*Action*/) {
  SetMenuChecked(false);
  if (FPopup != nullptr) FPopup->SetEntered(false);
  ClearHot();
  for (TBoardHighlight* linked : LinkedHighlights()) linked->ClearHot();
}

void TBoardHighlight::ClearHot() {
  FHot = false;
  update();
}

void TBoardHighlight::PopupActivated(bool Active) { UpdatePopupActive(Active, true); }

void TBoardHighlight::UpdatePopupActive(bool Active, bool Propagate) {
  FPopupActive = Active;
  raise();
  update();
  if (!Propagate) return;
  QWidget* board = parentWidget();
  if (board == nullptr || !IsExactClass(board, "TBoardImage")) return;
  // Each linked circle moves to the end of the child list when updated, so the next
  // child slides into place i and the count still to look at shrinks by one.
  qsizetype i = 0;
  qsizetype n = board->children().size();
  while (i < n) {
    QObject* child = board->children().at(i);
    auto* other = IsExactClass(child, "TBoardHighlight") ? static_cast<TBoardHighlight*>(child) : nullptr;
    if (other != nullptr && other != this && IsLinkedWith(other)) {
      other->UpdatePopupActive(Active, false);
      --n;
    } else {
      ++i;
    }
  }
}

// --- The popup ---------------------------------------------------------------------------

void TBoardHighlight::ShowPopup() {
  if (FPopup != nullptr) {
    if (!FPopup->isVisible()) FPinned = false;
    ShowPlacedPopup();
    return;
  }
  ResolveRadioPanel(true);
  // A form of this caption and kind means the group's popup exists already (or some other
  // form claims the place). Only forms that carry a Tag count: menus' drop-downs, tool tips
  // and other windows without one have an empty caption, and reading their missing Tag as
  // 0 would make them claim the place of every untitled information circle.
  const int tag = static_cast<int>(FHighlightType);
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) continue;
    const QVariant windowTag = window->property("Tag");
    if (!windowTag.isValid()) continue;
    if (window->windowTitle() == FPopupCaption && windowTag.toInt() == tag) return;
  }
  CreatePopupWindow();
}

void TBoardHighlight::CreatePopupWindow() {
  FPopup = new TPopupForm(this);
  TPopupForm* popup = FPopup;
  FPinned = false;

  int memoHeight = kNoPanelMemoHeight;
  TRadioPanel* panel = FRadioPanel;
  if (panel != nullptr) {
    memoHeight = panel->MemoHeight();
    popup->SetOnActivate(panel->OnActivate());
    popup->SetOnDeactivate(panel->OnDeactivate());
    FPanelDesign = panel->pos();
    FPopupHasPanel = true;
    popup->resize(panel->width(), panel->height() + memoHeight + kPopupHeightBelowPanel);
    // The panel moves in for good; it is never handed back.
    panel->setParent(popup);
    // Moving to another window rebuilds the keyboard's focus order in creation order; the
    // controls' declared order holds in the popup as it did on the page.
    ApplyTabOrder(panel);
    panel->move(0, 0);
    panel->setVisible(true);
    SetAnchors(panel, panel->FinalAnchors());
    panel->MarkInPopup();
  } else {
    popup->SetOuterSize(kNoPanelOuterSize);
    popup->SetFixedOuterSize(kNoPanelOuterSize);
  }

  popup->setWindowTitle(FPopupCaption);
  popup->SetOuterSize(
      popup->OuterSize().expandedTo(QSize(TPopupForm::kMinOuterWidth, TPopupForm::kMinOuterHeight)));
  popup->FitTitle();
  popup->setMinimumSize(popup->size());
  popup->SetTag(static_cast<int>(FHighlightType));

  popup->SetOnClose([this](QObject* Sender, TCloseAction& Action) { PopupClose(Sender, Action); });
  popup->CreateControls(memoHeight, panel != nullptr ? panel->Lines() : QStringList());
  PlacePopup();
  popup->ShowAndActivate();
  // The panel hands the focus to its first control that takes it; a panel with none (text
  // only) leaves it to the popup's own first control, so the focus never rests on a
  // control the user cannot see.
  QWidget* focus = panel != nullptr ? FirstTabStop(panel) : nullptr;
  if (focus == nullptr && panel != nullptr) focus = FirstTabStop(popup);
  if (focus == nullptr) focus = popup->DoneButton();
  focus->setFocus(Qt::OtherFocusReason);
}

void TBoardHighlight::ShowPlacedPopup() {
  if (FPopup == nullptr) return;
  // A place is never kept from an earlier showing: the board may have moved or grown since.
  if (!FPopup->isVisible()) PlacePopup();
  FPopup->ShowAndActivate();
}

void TBoardHighlight::PlacePopup() {
  if (FPopup != nullptr) FPopup->Place(PopupPlace());
}

QPoint TBoardHighlight::PopupPlace() const {
  const QWidget* board = parentWidget();
  const bool actualSize =
      board == nullptr || !IsExactClass(board, "TBoardImage") ||
      (static_cast<const TBoardImage*>(board)->Zoom() == 1.0 && !IsScrolled(board->parentWidget()));
  return actualSize ? DesignedPopupPlace() : PopupPlaceBesideCircle();
}

QPoint TBoardHighlight::DesignedPopupPlace() const {
  // Where the panel was designed on the main window, moved by as much as the board has
  // moved since; without a panel, just below the board. Client positions of the main
  // window serve as screen positions unchanged.
  QPoint offset(0, 0);
  QPoint boardPos(0, 0);
  int boardHeight = 0;
  if (const QWidget* board = parentWidget()) {
    boardPos = board->pos();
    boardHeight = board->height();
    if (IsExactClass(board, "TBoardImage")) {
      const auto* boardImage = static_cast<const TBoardImage*>(board);
      offset = QPoint(boardImage->DesignLeft(), boardImage->DesignTop()) - FPanelDesign;
      // On a zoomed board the panel's designed place is zoomed with the board, about its
      // centre: the distance from the board's corner grows by the zoom.
      if (boardImage->Zoom() != 1.0) offset = (QPointF(offset) * boardImage->Zoom()).toPoint();
    }
  }
  if (!FPopupHasPanel) offset = QPoint(0, -(boardHeight + kNoPanelGap));
  return boardPos - offset;
}

QPoint TBoardHighlight::PopupPlaceBesideCircle() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (FPopup == nullptr || screen == nullptr) return DesignedPopupPlace();
  const QRect area = screen->geometry();
  const QRect circle(mapToGlobal(QPoint(0, 0)), size());
  const QSize outer = FPopup->OuterSize();
  struct TSide {
    int Room;   // beside the circle, in the direction of this side
    int Need;   // what the popup takes in that direction
    QPoint At;  // the popup's outer top-left there
  };
  const auto alongY = [&](int y) {
    return std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  };
  const auto alongX = [&](int x) {
    return std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
  };
  const int middleY = alongY(circle.center().y() - outer.height() / 2);
  const int middleX = alongX(circle.center().x() - outer.width() / 2);
  const TSide sides[] = {
      {area.right() - circle.right(), outer.width() + kPopupGap, {circle.right() + 1 + kPopupGap, middleY}},
      {circle.left() - area.left(),
       outer.width() + kPopupGap,
       {circle.left() - kPopupGap - outer.width(), middleY}},
      {area.bottom() - circle.bottom(),
       outer.height() + kPopupGap,
       {middleX, circle.bottom() + 1 + kPopupGap}},
      {circle.top() - area.top(),
       outer.height() + kPopupGap,
       {middleX, circle.top() - kPopupGap - outer.height()}},
  };
  // The side with the most room among those the popup fits on; where it fits on none, the one
  // it lacks least on, kept on the screen.
  const TSide* best = nullptr;
  for (const TSide& side : sides) {
    if (side.Room >= side.Need && (best == nullptr || best->Room < best->Need || side.Room > best->Room))
      best = &side;
  }
  if (best == nullptr) {
    for (const TSide& side : sides) {
      if (best == nullptr || side.Room - side.Need > best->Room - best->Need) best = &side;
    }
  }
  return QPoint(alongX(best->At.x()), alongY(best->At.y()));
}
