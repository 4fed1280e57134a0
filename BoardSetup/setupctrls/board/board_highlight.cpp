// TBoardHighlight: its properties, the link to its option panel, and the circles linked with
// it. Its looks, the mouse, the popup and the board menus are in the other board_highlight_*
// files.

#include "BoardSetup/setupctrls/board/board_highlight.h"

#include <QCoreApplication>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/platform/win32_message_box.h"
#include "BoardSetup/setupctrls/board/board_highlight_p.h"

namespace BoardSetup {

namespace {

bool IsAsciiLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsIdentifierChar(QChar c) {
  return IsAsciiLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

}  // namespace

TBoardHighlight::TBoardHighlight(QWidget* parent) : TBoardOverlay(parent), d(std::make_unique<Private>()) {
  resize(kDefaultSize, kDefaultSize);
  SetHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight() {
  // The popup goes first, while this object is still whole: hiding it on the way out
  // must not call back into a half-destroyed highlight.
  delete d->FPopup.data();
}

// --- Properties ------------------------------------------------------------------------

void TBoardHighlight::SetHighlightType(THighlightType value) {
  if (value == d->FHighlightType) return;
  d->FHighlightType = value;
  const TRingLook look = RingLookFor(static_cast<int>(value));
  d->FRingColor = look.RingColor;
  d->FNormalStrength = look.Normal;
  d->FGlintStrength = look.Glint;
  d->FBrightStrength = look.Bright;
  // The images stay as built: at run time they are made once, at the first paint.
  update();
  emit highlightTypeChanged(d->FHighlightType);
}

void TBoardHighlight::SetTitle(const QString& value) {
  if (value == d->FTitle) return;
  d->FTitle = value;
  d->FPopupCaption = StripAmpersands(value);
  d->FMenuName = MakeIdentifier(value);
  emit titleChanged(d->FTitle);
}

void TBoardHighlight::SetRadioPanel(TRadioPanel* value) {
  // A panel given directly replaces one named by RadioPanelName.
  if (!d->FLinkingByName) d->FRadioPanelName.clear();
  if (value == d->FRadioPanel) return;
  if (value == nullptr) {
    d->FRadioPanel = nullptr;
    emit radioPanelChanged();
    return;
  }
  // One panel serves one group of linked circles. Without a parent there is nobody to
  // share it with.
  QWidget* board = parentWidget();
  if (board != nullptr) {
    for (QObject* child : board->children()) {
      if (child == this || !IsExactClass(child, "BoardSetup::TBoardHighlight")) continue;
      const auto* other = static_cast<const TBoardHighlight*>(child);
      if (other->d->FRadioPanel == value &&
          (other->d->FTitle != d->FTitle || other->d->FHighlightType != d->FHighlightType)) {
        // Whoever draws the page must hear why the link did not take; at run time the
        // refusal is silent.
        if ((IsDesigning(board) || IsDesigning(this)) && !d->FQuietLink) {
          Application().MessageBox(value->objectName() + QStringLiteral(" has already been assigned to ") +
                                       other->objectName() + QStringLiteral("."),
                                   QCoreApplication::applicationName(), MB_OK);
        }
        return;
      }
    }
  }
  d->FRadioPanel = value;
  emit radioPanelChanged();
  if (board == nullptr || !IsDesigning(this) || IsLoading(this) || d->FQuietLink) return;
  // Linked circles share their panel: offer to give the others the same one.
  for (QObject* child : board->children()) {
    if (child == this || !IsExactClass(child, "BoardSetup::TBoardHighlight")) continue;
    auto* other = static_cast<TBoardHighlight*>(child);
    if (other->d->FTitle != d->FTitle || other->d->FHighlightType != d->FHighlightType ||
        other->d->FRadioPanel == value) {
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
  return d->FRadioPanel != nullptr ? d->FRadioPanel->objectName() : d->FRadioPanelName;
}

void TBoardHighlight::SetRadioPanelName(const QString& value) {
  if (value == RadioPanelName() && (value.isEmpty() || d->FRadioPanel != nullptr)) return;
  if (value.isEmpty()) {
    SetRadioPanel(nullptr);
    return;
  }
  const QString before = RadioPanelName();
  TRadioPanel* const panel = d->FRadioPanel;
  d->FRadioPanelName = value;
  ResolveRadioPanel(false);
  // A name that waits for its panel is a change too; a found panel has told already.
  if (d->FRadioPanel == panel && RadioPanelName() != before) emit radioPanelChanged();
}

void TBoardHighlight::ResolveRadioPanel(bool quiet) {
  if (d->FRadioPanelName.isEmpty() ||
      (d->FRadioPanel != nullptr && d->FRadioPanel->objectName() == d->FRadioPanelName)) {
    return;
  }
  // Panels live on the window's client area, or already inside a popup of this window.
  const QList<TRadioPanel*> panels = window()->findChildren<TRadioPanel*>(d->FRadioPanelName);
  for (TRadioPanel* panel : panels) {
    if (!IsExactClass(panel, "BoardSetup::TRadioPanel")) continue;
    // A late link, made while painting or opening the popup, asks nothing: a message box
    // there would run a nested event loop in the middle of a paint.
    const bool wasQuiet = d->FQuietLink;
    d->FQuietLink = quiet;
    d->FLinkingByName = true;
    SetRadioPanel(panel);
    d->FLinkingByName = false;
    d->FQuietLink = wasQuiet;
    // A refused name is not kept: it would be saved with the page and, at run time, give the
    // panel to whichever circle happened to be made first.
    if (d->FRadioPanel != panel) d->FRadioPanelName.clear();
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
  if (board == nullptr || other->parentWidget() != board || !IsExactClass(board, "BoardSetup::TBoardImage"))
    return false;
  if (!IsExactClass(this, "BoardSetup::TBoardHighlight") ||
      !IsExactClass(other, "BoardSetup::TBoardHighlight"))
    return false;
  return other->d->FTitle == d->FTitle && other->d->FHighlightType == d->FHighlightType;
}

QList<TBoardHighlight*> TBoardHighlight::LinkedHighlights() const {
  QList<TBoardHighlight*> linked;
  const QWidget* board = parentWidget();
  if (board == nullptr || !IsExactClass(board, "BoardSetup::TBoardImage")) return linked;
  // A snapshot in child order: the calls made on the list may reorder the children.
  for (QObject* child : board->children()) {
    if (!IsExactClass(child, "BoardSetup::TBoardHighlight")) continue;
    auto* other = static_cast<TBoardHighlight*>(child);
    if (IsLinkedWith(other)) linked.append(other);
  }
  return linked;
}

// The accessors of the properties, the events and the state.

bool TBoardHighlight::CreatePopup() const { return d->FCreatePopup; }
void TBoardHighlight::SetCreatePopup(bool value) {
  if (value == d->FCreatePopup) return;
  d->FCreatePopup = value;
  emit createPopupChanged(value);
}
THighlightType TBoardHighlight::HighlightType() const { return d->FHighlightType; }
TRadioPanel* TBoardHighlight::RadioPanel() const { return d->FRadioPanel; }
void TBoardHighlight::AssignRadioPanel(TRadioPanel* Panel) {
  if (Panel == d->FRadioPanel) return;
  d->FRadioPanel = Panel;
  emit radioPanelChanged();
}
const QString& TBoardHighlight::Title() const { return d->FTitle; }
const TNotifyEvent& TBoardHighlight::OnClick() const { return d->FOnClick; }
void TBoardHighlight::SetOnClick(TNotifyEvent event) { d->FOnClick = std::move(event); }
const TMouseEvent& TBoardHighlight::OnMouseDown() const { return d->FOnMouseDown; }
void TBoardHighlight::SetOnMouseDown(TMouseEvent event) { d->FOnMouseDown = std::move(event); }
const TMouseMoveEvent& TBoardHighlight::OnMouseMove() const { return d->FOnMouseMove; }
const TMouseEvent& TBoardHighlight::OnMouseUp() const { return d->FOnMouseUp; }
void TBoardHighlight::SetOnMouseUp(TMouseEvent event) { d->FOnMouseUp = std::move(event); }
bool TBoardHighlight::Hot() const { return d->FHot; }
bool TBoardHighlight::Pinned() const { return d->FPinned; }
bool TBoardHighlight::PopupActive() const { return d->FPopupActive; }
bool TBoardHighlight::FirstPaintDone() const { return d->FFirstPaintDone; }
TPopupForm* TBoardHighlight::Popup() const { return d->FPopup; }
QMenuBar* TBoardHighlight::MainMenu() const { return d->FMainMenu; }
const QString& TBoardHighlight::PopupCaption() const { return d->FPopupCaption; }
const QString& TBoardHighlight::MenuName() const { return d->FMenuName; }
TColor TBoardHighlight::RingColor() const { return d->FRingColor; }
float TBoardHighlight::NormalStrength() const { return d->FNormalStrength; }
float TBoardHighlight::GlintStrength() const { return d->FGlintStrength; }
float TBoardHighlight::BrightStrength() const { return d->FBrightStrength; }
const QImage& TBoardHighlight::NormalImage() const { return d->FNormalImage; }
bool TBoardHighlight::LookBuilt(TLook look) const { return (d->FLooksBuilt & LookBit(look)) != 0; }
QPoint TBoardHighlight::LookGridPosition() const { return d->FLookGridPosition; }

}  // namespace BoardSetup
