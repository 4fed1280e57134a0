// TBoardHighlight: its properties, the link to its option panel, and the circles linked with
// it. Its looks, the mouse, the popup and the board menus are in the other board_highlight_*
// files.

#include "BoardSetup/setupctrls/board/board_highlight.h"

#include <QCoreApplication>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/design_mode.h"

namespace BoardSetup {

namespace {

bool IsAsciiLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsIdentifierChar(QChar c) {
  return IsAsciiLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

}  // namespace

TBoardHighlight::TBoardHighlight(QWidget* parent) : TBoardOverlay(parent) {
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
      if (child == this || !IsExactClass(child, "BoardSetup::TBoardHighlight")) continue;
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
    if (child == this || !IsExactClass(child, "BoardSetup::TBoardHighlight")) continue;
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
    if (!IsExactClass(panel, "BoardSetup::TRadioPanel")) continue;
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
  if (board == nullptr || other->parentWidget() != board || !IsExactClass(board, "BoardSetup::TBoardImage"))
    return false;
  if (!IsExactClass(this, "BoardSetup::TBoardHighlight") ||
      !IsExactClass(other, "BoardSetup::TBoardHighlight"))
    return false;
  return other->FTitle == FTitle && other->FHighlightType == FHighlightType;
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

}  // namespace BoardSetup
