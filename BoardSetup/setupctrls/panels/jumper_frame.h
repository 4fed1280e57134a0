// TJumperFrame: what the two- and three-pin jumper drawings share, and TJumperHost, the face by
// which they know the panel that holds them.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <utility>

#include "BoardSetup/platform/canvas.h"
#include "BoardSetup/platform/colour.h"
#include "BoardSetup/platform/events.h"
#include "BoardSetup/setupctrls/common/setup_types.h"

namespace BoardSetup {

constexpr TColor kJumperBaseColor = RGBColor(128, 128, 128);
constexpr TColor kJumperCapColor = RGBColor(128, 0, 0);
constexpr TColor kJumperPinColor = RGBColor(255, 255, 0);

class TTwoJumper;

/// What a jumper knows of the panel that holds it (the option panel): the colour behind
/// its drawing, and that a two-pin jumper of the panel was clicked. The jumpers reach their
/// panel through this face only.
class BOARDSETUP_EXPORT TJumperHost : public QWidget {
  Q_OBJECT

 public:
  explicit TJumperHost(QWidget* parent = nullptr) : QWidget(parent) {}

  // The colour behind the jumpers' drawings.
  virtual TColor JumperBackground() const = 0;
  // A two-pin jumper of this panel was clicked and has already changed its state; its click
  // event comes after this.
  virtual void TwoJumperClicked(TTwoJumper* jumper) = 0;
};

// What both jumper drawings share: their colours, border and orientation, and the paint
// frame around the drawing. A jumper composes its header lying in a row in the work
// image (L along the row, T across it); the frame turns that into the output image and
// copies it to the screen in one block, so that repaints never flicker. Moving between
// the row and the column layouts after the first paint exchanges Width and Height at the
// next paint, so a page can declare a vertical jumper at its vertical size.
//
/// The control is windowless in spirit: a plain child without background fill that
/// paints its image over its parent.
///
/// \code
/// jumper->SetJumperQColor(Qt::darkBlue);  // the same value as SetJumperColor(RGBColor(0, 0, 128))
/// connect(jumper, &TJumperFrame::clicked, page, &Page::onJumperClick);
/// \endcode
class BOARDSETUP_EXPORT TJumperFrame : public QWidget {
  Q_OBJECT
  // The colours as 0x00BBGGRR numbers, for code and for pages stored that way; a designer
  // edits them as colours through the QColor properties beside them, which set the same value.
  Q_PROPERTY(TColor BaseColor READ BaseColor WRITE SetBaseColor NOTIFY baseColorChanged DESIGNABLE false)
  Q_PROPERTY(TColor PinColor READ PinColor WRITE SetPinColor NOTIFY pinColorChanged DESIGNABLE false)
  Q_PROPERTY(
      TColor JumperColor READ JumperColor WRITE SetJumperColor NOTIFY jumperColorChanged DESIGNABLE false)
  Q_PROPERTY(QColor BaseQColor READ BaseQColor WRITE SetBaseQColor NOTIFY baseColorChanged)
  Q_PROPERTY(QColor PinQColor READ PinQColor WRITE SetPinQColor NOTIFY pinColorChanged)
  Q_PROPERTY(QColor JumperQColor READ JumperQColor WRITE SetJumperQColor NOTIFY jumperColorChanged)
  Q_PROPERTY(BoardSetup::SetupCtrls::TOrientationType Orientation READ Orientation WRITE SetOrientation NOTIFY
                 orientationChanged)
  Q_PROPERTY(BoardSetup::SetupCtrls::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle NOTIFY
                 borderStyleChanged)

 public:
  ~TJumperFrame() override;

  TOrientationType Orientation() const;
  void SetOrientation(TOrientationType value);

  TColor BaseColor() const;
  void SetBaseColor(TColor value);
  TColor PinColor() const;
  void SetPinColor(TColor value);
  TColor JumperColor() const;
  void SetJumperColor(TColor value);

  // The same colours as QColor (opaque; the alpha of a value given is ignored).
  QColor BaseQColor() const;
  void SetBaseQColor(const QColor& value) { SetBaseColor(FromQColor(value)); }
  QColor PinQColor() const;
  void SetPinQColor(const QColor& value) { SetPinColor(FromQColor(value)); }
  QColor JumperQColor() const;
  void SetJumperQColor(const QColor& value) { SetJumperColor(FromQColor(value)); }

  TBorderStyle BorderStyle() const;
  void SetBorderStyle(TBorderStyle value);

  // The setter names the user-interface compiler writes for a page drawn in a designer.
  void setOrientation(TOrientationType value) { SetOrientation(value); }
  void setBaseColor(TColor value) { SetBaseColor(value); }
  void setPinColor(TColor value) { SetPinColor(value); }
  void setJumperColor(TColor value) { SetJumperColor(value); }
  void setBorderStyle(TBorderStyle value) { SetBorderStyle(value); }
  void setBaseQColor(const QColor& value) { SetBaseQColor(value); }
  void setPinQColor(const QColor& value) { SetPinQColor(value); }
  void setJumperQColor(const QColor& value) { SetJumperQColor(value); }

  const TNotifyEvent& OnClick() const;
  void SetOnClick(TNotifyEvent event);

  // The control's click: a left press and release over it, or a call from code.
  virtual void Click() = 0;

 signals:
  // Emitted after the setter has stored the new value; never by a value that stays.
  void orientationChanged(SetupCtrls::TOrientationType orientation);
  void baseColorChanged(const QColor& color);
  void pinColorChanged(const QColor& color);
  void jumperColorChanged(const QColor& color);
  void borderStyleChanged(SetupCtrls::TBorderStyle style);
  // Emitted with OnClick, after the click has changed the state.
  void clicked();

 public:
  // The turned image as last painted, in device pixels: the size of the control at that
  // paint times the screen's device pixel ratio, which the image carries.
  const QImage& OutputImage() const;
  // The turned image the control shows at the given device pixel ratio, drawn afresh for the
  // control's current size and state without painting it.
  QImage Drawing(double ratio) const;
  bool HasPainted() const;

  // The row and column layouts: crossing between them exchanges the control's size.
  static bool IsVertical(TOrientationType value) { return value == otLeft || value == otRight; }

  // The colour behind the drawing: the panel face when the parent is an option panel,
  // otherwise the button face.
  TColor BackgroundColor() const;

 protected:
  TJumperFrame(QWidget* parent, int width, int height);

  // Draws the header into the work canvas, L long and T thick, over the background. The
  // canvas maps these units to device pixels.
  virtual void ComposeWork(TCanvas& canvas, int L, int T) const = 0;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Repaints after a change of state and tells assistive technology.
  void NotifyStateChanged();

  // Emits clicked and fires OnClick, both after the state has changed; page code runs
  // guarded. A slot that deletes the control ends it there.
  void FireClick();

 private:
  // Composes the work image for a header L long and T thick at the device pixel ratio and
  // turns it into out.
  void ComposeOutput(int L, int T, double ratio, TCanvas& canvas, QImage& out) const;

  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
