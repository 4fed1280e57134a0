// TBoardHighlight: the highlight circle over a place on the board photograph.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QImage>
#include <QList>
#include <QMenuBar>
#include <QString>
#include <QWidget>
#include <memory>

#include "BoardSetup/platform/colour.h"
#include "BoardSetup/platform/events.h"
#include "BoardSetup/platform/mouse_events.h"
#include "BoardSetup/setupctrls/board/board_overlay.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "BoardSetup/setupctrls/board/ring.h"
#include "BoardSetup/setupctrls/common/setup_types.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"

class QAction;
class QMenu;

namespace BoardSetup {

/// The highlight circle over a place on the board photograph. A soft ring in the colour
/// of its kind, blended into the photograph; hovering opens the circle's popup, clicking
/// pins it. Circles with equal Title and HighlightType on the same board act as one.
///
/// \code
/// auto* circle = new TBoardHighlight(board);
/// circle->setGeometry(40, 40, 65, 65);
/// circle->SetTitle(QStringLiteral("Termination"));
/// circle->SetRadioPanelName(QStringLiteral("TermPNL"));
/// \endcode
class BOARDSETUP_EXPORT TBoardHighlight : public TBoardOverlay, public TPopupOwner {
  Q_OBJECT
  Q_PROPERTY(bool CreatePopup READ CreatePopup WRITE SetCreatePopup NOTIFY createPopupChanged)
  Q_PROPERTY(BoardSetup::SetupCtrls::THighlightType HighlightType READ HighlightType WRITE SetHighlightType
                 NOTIFY highlightTypeChanged)
  // Given in code only: a designer has no editor for a reference and names the panel instead.
  Q_PROPERTY(
      TRadioPanel* RadioPanel READ RadioPanel WRITE SetRadioPanel NOTIFY radioPanelChanged DESIGNABLE false)
  Q_PROPERTY(QString Title READ Title WRITE SetTitle NOTIFY titleChanged)
  // The option panel by its component name, as a page drawn in a form designer gives it.
  Q_PROPERTY(QString RadioPanelName READ RadioPanelName WRITE SetRadioPanelName NOTIFY radioPanelChanged)

 public:
  static constexpr int kDefaultSize = 65;

  // Which of the three prepared images a paint copies.
  enum class TLook { Normal, Glint, Bright };

  explicit TBoardHighlight(QWidget* parent = nullptr);
  ~TBoardHighlight() override;

  bool CreatePopup() const;
  void SetCreatePopup(bool value);

  THighlightType HighlightType() const;
  void SetHighlightType(THighlightType value);

  // Refused silently when an unlinked circle already uses the panel.
  TRadioPanel* RadioPanel() const;
  void SetRadioPanel(TRadioPanel* value);
  // Sets the panel with no checks.
  void AssignRadioPanel(TRadioPanel* Panel);

  const QString& Title() const;
  void SetTitle(const QString& value);

  // Names the panel among the window's option panels; the panel is taken through the
  // RadioPanel setter as soon as it exists (a stored page may create it later than the
  // circle), at the latest when the circle first paints or opens its popup.
  QString RadioPanelName() const;
  void SetRadioPanelName(const QString& value);

  // The setter names the user-interface compiler writes for a page drawn in a designer.
  void setCreatePopup(bool value) { SetCreatePopup(value); }
  void setHighlightType(THighlightType value) { SetHighlightType(value); }
  void setTitle(const QString& value) { SetTitle(value); }
  void setRadioPanelName(const QString& value) { SetRadioPanelName(value); }

  const TNotifyEvent& OnClick() const;
  void SetOnClick(TNotifyEvent event);
  const TMouseEvent& OnMouseDown() const;
  void SetOnMouseDown(TMouseEvent event);
  const TMouseMoveEvent& OnMouseMove() const;
  // Moves are followed with no button held only while a handler is assigned.
  void SetOnMouseMove(TMouseMoveEvent event);
  const TMouseEvent& OnMouseUp() const;
  void SetOnMouseUp(TMouseEvent event);

  // Mouse enter and leave handling; WParam 0 forwards to the linked circles, 1 does not.
  void CMMouseEnter(int WParam);
  void CMMouseLeave(int WParam);
  // Fires OnClick, then pins the popup.
  virtual void Click();

  void PinPopup();
  void PinAndFocusPopup();
  void PopupClose(QObject* Sender, TCloseAction& Action);
  void ClearHot();
  void PopupActivated(bool Active) override;
  void UpdatePopupActive(bool Active, bool Propagate);

  // Creates the popup on first use, otherwise shows it again.
  void ShowPopup();
  // Puts the popup where it belongs now: at the board's actual size, where the option panel
  // was designed on the window, moved with the board; on a zoomed or scrolled board, beside
  // this circle on the side with room. Done at every showing and when the board moves.
  void PlacePopup();
  // The outer top-left PlacePopup gives the popup.
  QPoint PopupPlace() const override;

  // The board was zoomed: the looks are built again, at the new size, at the next paint.
  void LooksOutdated() override;
  // The board's guided tour starts at this circle: the mouse comes over it, clicks and leaves.
  void StartTourHere() override;

  // Board menus and the popup's buttons.
  void AddToMenu();
  // The board menu that lists this circle; null until the circle has added itself (at its
  // first paint) or without a menu bar.
  QMenu* EntryMenu() const;
  void SetMenuChecked(bool Value);
  void MenuItemClick(QObject* Sender);
  void PreviousClick(QObject* Sender) override;
  void NextClick(QObject* Sender) override;
  void DoneClick(QObject* Sender) override;

  // The circles that act as one with this one (this one included), in child order:
  // same board image parent, exact class, equal Title and HighlightType.
  bool IsLinkedWith(const TBoardHighlight* other) const;
  QList<TBoardHighlight*> LinkedHighlights() const;

  // State, read by the popup and by tests.
  bool Hot() const;
  bool Pinned() const;
  bool PopupActive() const;
  bool FirstPaintDone() const;
  TPopupForm* Popup() const override;
  QMenuBar* MainMenu() const;
  const QString& PopupCaption() const;
  const QString& MenuName() const;
  TColor RingColor() const;
  float NormalStrength() const;
  float GlintStrength() const;
  float BrightStrength() const;
  // The normal look is built at the first paint; the other two when first shown (or asked
  // for here), over the same pixels of the board as the normal one.
  const QImage& NormalImage() const;
  const QImage& GlintImage() const { return Look(TLook::Glint); }
  const QImage& BrightImage() const { return Look(TLook::Bright); }
  // Whether the look has been built since the looks were last made (for tests and benches).
  bool LookBuilt(TLook look) const;
  TLook ChosenLook() const;
  // The looks are built in device pixels: at a device pixel ratio other than 1 they cover the
  // circle's device pixels on the board's grid from this grid pixel on.
  QPoint LookGridPosition() const;

 signals:
  // Emitted after the setter has stored the new value; never by a value that stays.
  void createPopupChanged(bool createPopup);
  void highlightTypeChanged(SetupCtrls::THighlightType type);
  void titleChanged(const QString& title);
  // The option panel changed, given directly or found by its name.
  void radioPanelChanged();
  // Emitted with OnClick, before the click pins the popup.
  void clicked();
  // Emitted once the circle has listed itself in `menu`, the main menu's menu of its kind (made
  // by the first circle of that kind), so that a page can add commands of its own below. The
  // circle lists itself at its first paint, and tells it at the next turn of the event loop.
  void menuEntryAdded(QMenu* menu);
  // Emitted with the mouse events, before them: where and with which button and keys.
  void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& position);
  void mouseMoved(Qt::KeyboardModifiers modifiers, const QPoint& position);
  void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ResolveRadioPanel(bool quiet);
  // Takes the board's pixels under the circle and builds the normal look over them; the
  // glint and bright looks are built from the same pixels when first needed.
  void BuildImages();
  void BuildLook(TLook look) const;
  // Exported by earlier versions of the library; kept so that its symbols stay as they were.
  void BuildLook(TLook look);
  const QImage& Look(TLook look) const;
  static unsigned LookBit(TLook look) { return 1u << static_cast<unsigned>(look); }
  void RenderUnderneath(QImage& image, const QPoint& gridPosition);
  void FirstPaint();
  void CreatePopupWindow();
  void ReshowHiddenPopup();
  // Places a hidden popup afresh, then shows it.
  void ShowPlacedPopup();
  QPoint DesignedPopupPlace() const;
  QPoint PopupPlaceBesideCircle() const;
  static QString StripAmpersands(const QString& value);
  static QString MakeIdentifier(const QString& value);
  // The menu entry of this circle's title, and the menu that holds it.
  QAction* FindMenuEntry(QMenu** menu = nullptr) const;
  void Navigate(int step);

  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
