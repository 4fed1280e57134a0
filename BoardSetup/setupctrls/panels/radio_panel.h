// TRadioPanel: the option panel that a circle's popup shows.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "BoardSetup/platform/anchors.h"
#include "BoardSetup/platform/colour.h"
#include "BoardSetup/platform/events.h"
#include "BoardSetup/setupctrls/common/setup_types.h"
#include "BoardSetup/setupctrls/panels/jumper_frame.h"

namespace BoardSetup {

// Event of the panel's radio group; Sender is the jumper that was clicked.
using TRadioPanelChangeEvent = std::function<void(QObject* Sender)>;

/// The content of a highlight's popup: explanatory lines plus controls (jumper drawings,
/// labels, a list). Declared hidden on the page; the popup takes it in for good.
///
/// \code
/// auto* panel = new TRadioPanel(client);
/// panel->SetLines({QStringLiteral("Close the jumper to terminate the line.")});
/// auto* jumper = new TTwoJumper(panel);
/// connect(panel, &TRadioPanel::radioChanged, page, &Page::onChoice);
/// \endcode
class BOARDSETUP_EXPORT TRadioPanel : public TJumperHost {
  Q_OBJECT
  Q_PROPERTY(bool RadioEnabled READ RadioEnabled WRITE SetRadioEnabled NOTIFY radioEnabledChanged)
  Q_PROPERTY(int MemoHeight READ MemoHeight WRITE SetMemoHeight NOTIFY memoHeightChanged)
  Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines NOTIFY linesChanged)
  Q_PROPERTY(BoardSetup::SetupPlatform::TAnchors FinalAnchors READ FinalAnchors WRITE SetFinalAnchors NOTIFY
                 finalAnchorsChanged)
  Q_PROPERTY(BoardSetup::SetupCtrls::TAlign Align READ Align WRITE SetAlign NOTIFY alignChanged)
  Q_PROPERTY(BoardSetup::SetupCtrls::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner NOTIFY
                 bevelInnerChanged)
  Q_PROPERTY(BoardSetup::SetupCtrls::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter NOTIFY
                 bevelOuterChanged)
  Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth NOTIFY bevelWidthChanged)
  Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth NOTIFY borderWidthChanged)
  Q_PROPERTY(BoardSetup::SetupCtrls::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle NOTIFY
                 borderStyleChanged)

 public:
  static constexpr int kDefaultMemoHeight = 58;

  explicit TRadioPanel(QWidget* parent = nullptr);
  ~TRadioPanel() override;

  bool RadioEnabled() const;
  void SetRadioEnabled(bool value);

  // Assigning copies the given strings.
  const QStringList& Lines() const;
  void SetLines(const QStringList& lines);

  int MemoHeight() const;
  void SetMemoHeight(int value);

  // The anchors the panel takes inside its popup; acts at once once the panel is there.
  TAnchors FinalAnchors() const;
  void SetFinalAnchors(TAnchors value);

  TColor Color() const;
  void SetColor(TColor value);

  TBevelCut BevelOuter() const;
  void SetBevelOuter(TBevelCut value);
  TBevelCut BevelInner() const;
  void SetBevelInner(TBevelCut value);
  // Width of each bevel in pixels, at least 1.
  int BevelWidth() const;
  void SetBevelWidth(int value);
  // Face-coloured space between the outer and the inner bevel, in pixels, 0 or more.
  int BorderWidth() const;
  void SetBorderWidth(int value);
  // bsSingle draws a one-pixel line around the whole panel.
  TBorderStyle BorderStyle() const;
  void SetBorderStyle(TBorderStyle value);
  TAlign Align() const;
  void SetAlign(TAlign value);

  // Where the face starts inside the border and the bevels.
  QRect FaceRect() const;

  // The one-time step of the first paint in a designer has been done.
  bool DesignHidden() const;

  // The setter names the user-interface compiler writes for a page drawn in a designer.
  void setRadioEnabled(bool value) { SetRadioEnabled(value); }
  void setMemoHeight(int value) { SetMemoHeight(value); }
  void setLines(const QStringList& value) { SetLines(value); }
  void setFinalAnchors(TAnchors value) { SetFinalAnchors(value); }
  void setAlign(TAlign value) { SetAlign(value); }
  void setBevelInner(TBevelCut value) { SetBevelInner(value); }
  void setBevelOuter(TBevelCut value) { SetBevelOuter(value); }
  void setBevelWidth(int value) { SetBevelWidth(value); }
  void setBorderWidth(int value) { SetBorderWidth(value); }
  void setBorderStyle(TBorderStyle value) { SetBorderStyle(value); }

  const TRadioPanelChangeEvent& OnRadioChange() const;
  void SetOnRadioChange(TRadioPanelChangeEvent event);
  const TNotifyEvent& OnActivate() const;
  void SetOnActivate(TNotifyEvent event);
  const TNotifyEvent& OnDeactivate() const;
  void SetOnDeactivate(TNotifyEvent event);

  // Set by the popup when it takes the panel in; never cleared.
  bool InPopup() const;
  void MarkInPopup();

  // Closes Jumper and opens every other two-pin jumper child of the panel.
  void SelectJumper(TTwoJumper* jumper);

  // The panel's colour behind its jumpers; a click of one of its two-pin jumpers selects
  // that jumper while RadioEnabled is on.
  TColor JumperBackground() const override;
  void TwoJumperClicked(TTwoJumper* jumper) override;

 signals:
  // Emitted after the setter has stored the new value; never by a value that stays.
  void radioEnabledChanged(bool enabled);
  void memoHeightChanged(int height);
  void linesChanged(const QStringList& lines);
  void finalAnchorsChanged(SetupPlatform::TAnchors anchors);
  void alignChanged(SetupCtrls::TAlign align);
  void bevelInnerChanged(SetupCtrls::TBevelCut cut);
  void bevelOuterChanged(SetupCtrls::TBevelCut cut);
  void bevelWidthChanged(int width);
  void borderWidthChanged(int width);
  void borderStyleChanged(SetupCtrls::TBorderStyle style);
  // Emitted with OnRadioChange: a jumper of the radio group was chosen and the others opened.
  void radioChanged(QObject* jumper);
  // Emitted with OnActivate and OnDeactivate, just before them: the popup that holds the panel
  // became the active window or stopped being it.
  void activated();
  void deactivated();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
