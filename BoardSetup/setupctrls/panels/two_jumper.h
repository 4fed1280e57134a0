// TTwoJumper: a clickable two-pin jumper.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include "BoardSetup/setupctrls/panels/jumper_frame.h"

namespace BoardSetup {

/// A clickable two-pin header: two bare pins on a grey base, or a cap over both. A click
/// toggles the cap; in an option panel with its radio group on, the panel then leaves
/// this jumper as the only closed one. OnClick fires last, so it sees the new state.
///
/// \code
/// auto* jp = new TTwoJumper(panel);
/// connect(jp, &TTwoJumper::closedChanged, page, &Page::onJumper);
/// jp->SetClosed(true);  // no OnClick, but closedChanged
/// \endcode
class BOARDSETUP_EXPORT TTwoJumper : public TJumperFrame {
  Q_OBJECT
  Q_PROPERTY(bool Closed READ Closed WRITE SetClosed NOTIFY closedChanged)

 public:
  static constexpr int kDefaultWidth = 34;
  static constexpr int kDefaultHeight = 18;

  // Where the pins sit in a work image L long and T thick: pins of radius r centred px
  // from each end on the centre line cy.
  struct TMeasures {
    int a = 0;
    int px = 0;
    int r = 0;
    int cy = 0;
  };
  static TMeasures Measures(int L, int T);

  explicit TTwoJumper(QWidget* parent = nullptr);
  ~TTwoJumper() override;

  bool Closed() const;
  void SetClosed(bool value);
  void setClosed(bool value) { SetClosed(value); }

  void Click() override;

 signals:
  void closedChanged(bool closed);

 protected:
  void ComposeWork(TCanvas& canvas, int L, int T) const override;

 private:
  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
