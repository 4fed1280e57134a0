// TThreeJumper: a clickable three-pin jumper.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include "BoardSetup/setupctrls/panels/jumper_frame.h"

namespace BoardSetup {

/// A clickable three-pin header whose cap joins the left and middle pins, the middle and
/// right pins, or is absent. A click moves the cap on (open, left, right, and round
/// again); with AllowOpen off the open place is skipped and refused. OnClick fires after
/// the move, so it sees the new state.
///
/// \code
/// auto* jp = new TThreeJumper(panel);
/// jp->SetAllowOpen(false);
/// connect(jp, &TThreeJumper::jumperStateChanged, page, &Page::onCap);
/// \endcode
class BOARDSETUP_EXPORT TThreeJumper : public TJumperFrame {
  Q_OBJECT
  Q_PROPERTY(BoardSetup::SetupCtrls::TJumperState JumperState READ JumperState WRITE SetJumperState NOTIFY
                 jumperStateChanged)
  Q_PROPERTY(bool AllowOpen READ AllowOpen WRITE SetAllowOpen NOTIFY allowOpenChanged)

 public:
  static constexpr int kDefaultWidth = 43;
  static constexpr int kDefaultHeight = 18;

  // Where the pins and the cap sit in a work image L long and T thick: outer pins px from
  // each end, the middle pin at cx, all of radius r on the centre line cy; a cap reaches
  // h past the middle.
  struct TMeasures {
    int a = 0;
    int px = 0;
    int r = 0;
    int cy = 0;
    int cx = 0;
    int h = 0;
  };
  static TMeasures Measures(int L, int T);

  explicit TThreeJumper(QWidget* parent = nullptr);
  ~TThreeJumper() override;

  TJumperState JumperState() const;
  // jsOpen is refused, silently, while AllowOpen is off.
  void SetJumperState(TJumperState value);

  bool AllowOpen() const;
  void SetAllowOpen(bool value);

  // The setter names the user-interface compiler writes for a page drawn in a designer.
  void setJumperState(TJumperState value) { SetJumperState(value); }
  void setAllowOpen(bool value) { SetAllowOpen(value); }

  void Click() override;

 signals:
  void jumperStateChanged(SetupCtrls::TJumperState state);
  void allowOpenChanged(bool allowOpen);

 protected:
  void ComposeWork(TCanvas& canvas, int L, int T) const override;

 private:
  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
