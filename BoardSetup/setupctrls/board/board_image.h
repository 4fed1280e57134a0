// TBoardImage: the board photograph, parent of the highlight circles.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QImage>
#include <QMenuBar>
#include <QWidget>
#include <memory>

#include "BoardSetup/platform/events.h"
#include "BoardSetup/platform/mouse_events.h"
#include "BoardSetup/platform/picture.h"
#include "BoardSetup/setupctrls/board/board_overlay.h"
#include "BoardSetup/setupctrls/common/setup_types.h"

class QPainter;

namespace BoardSetup {

/// Shows the photograph of the board and is the parent of the highlight circles over it.
///
/// \code
/// auto* board = new TBoardImage(client);
/// board->SetAutoSize(false);
/// board->SetPictureFile(QStringLiteral(":/board.jpg"));
/// connect(board, &TBoardImage::clicked, page, &Page::onBoard);
/// \endcode
class BOARDSETUP_EXPORT TBoardImage : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool CenterOnForm READ CenterOnForm WRITE SetCenterOnForm NOTIFY centerOnFormChanged)
  Q_PROPERTY(bool Scale READ Scale WRITE SetScale NOTIFY scaleChanged)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize NOTIFY autoSizeChanged)
  Q_PROPERTY(bool Center READ Center WRITE SetCenter NOTIFY centerChanged)
  Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch NOTIFY stretchChanged)
  Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent NOTIFY transparentChanged)
  Q_PROPERTY(BoardSetup::SetupCtrls::TAlign Align READ Align WRITE SetAlign NOTIFY alignChanged)
  // References and the picture by name, as a page drawn in a form designer gives them.
  Q_PROPERTY(QString FirstName READ FirstName WRITE SetFirstName NOTIFY firstNameChanged)
  Q_PROPERTY(QString MenuBarName READ MenuBarName WRITE SetMenuBarName NOTIFY menuBarNameChanged)
  Q_PROPERTY(QString PictureFile READ PictureFile WRITE SetPictureFile NOTIFY pictureFileChanged)

 public:
  explicit TBoardImage(QWidget* parent = nullptr);
  ~TBoardImage() override;

  // The circle the guided tour starts at.
  TBoardOverlay* First() const;
  void SetFirst(TBoardOverlay* value);

  QMenuBar* Menu() const;
  // Assigning the menu bar directly replaces a menu bar named by MenuBarName.
  void SetMenu(QMenuBar* value);

  bool CenterOnForm() const;
  void SetCenterOnForm(bool value);

  bool Scale() const;
  void SetScale(bool value);

  bool AutoSize() const;
  void SetAutoSize(bool value);

  bool Center() const;
  void SetCenter(bool value);

  bool Stretch() const;
  void SetStretch(bool value);

  bool Transparent() const;
  void SetTransparent(bool value);

  TAlign Align() const;
  void SetAlign(TAlign value);

  // Assigning copies the given picture.
  const TPicture& Picture() const;
  void SetPicture(const TPicture& value);

  // The first circle and the menu bar named by their component names, found on the
  // board and on its window when they are first needed (a stored page creates them later
  // than the board). Assigning First or Menu directly takes precedence.
  const QString& FirstName() const;
  void SetFirstName(const QString& value);
  const QString& MenuBarName() const;
  void SetMenuBarName(const QString& value);
  // The picture read from a file or a resource path (":/..."); a file that does not decode
  // leaves the picture empty.
  const QString& PictureFile() const;
  void SetPictureFile(const QString& value);

  // The setter names the user-interface compiler writes for a page drawn in a designer.
  void setCenterOnForm(bool value) { SetCenterOnForm(value); }
  void setScale(bool value) { SetScale(value); }
  void setAutoSize(bool value) { SetAutoSize(value); }
  void setCenter(bool value) { SetCenter(value); }
  void setStretch(bool value) { SetStretch(value); }
  void setTransparent(bool value) { SetTransparent(value); }
  void setAlign(TAlign value) { SetAlign(value); }
  void setFirstName(const QString& value) { SetFirstName(value); }
  void setMenuBarName(const QString& value) { SetMenuBarName(value); }
  void setPictureFile(const QString& value) { SetPictureFile(value); }

  // Mouse events of the board itself (not of its circles). Page code runs guarded.
  const TNotifyEvent& OnClick() const;
  void SetOnClick(TNotifyEvent event);
  const TNotifyEvent& OnDblClick() const;
  void SetOnDblClick(TNotifyEvent event);
  const TMouseEvent& OnMouseDown() const;
  void SetOnMouseDown(TMouseEvent event);
  const TMouseMoveEvent& OnMouseMove() const;
  // Moves are followed with no button held only while a handler is assigned.
  void SetOnMouseMove(TMouseMoveEvent event);
  const TMouseEvent& OnMouseUp() const;
  void SetOnMouseUp(TMouseEvent event);

  // The position at the first paint, before any centring; 0 until then.
  int DesignLeft() const;
  int DesignTop() const;
  bool PositionSaved() const;

  double AspectRatio() const;
  bool Opaque() const;

  // Where the picture is drawn, in client coordinates.
  QRect DestinationRect() const;

  // Starts scaling the picture to the device size of its present destination on a worker
  // thread, so that the first paint (and the circles' looks) find it done while the window
  // goes on building. A paint that asks for another size, or comes after the picture changed,
  // scales for itself. For a window that knows its board's final size well before the paint.
  void PrepareDevicePicture();

  // The auto-size query: always true; may change the proposed size to the picture's.
  // With AutoSize on, every resize is put through it, so the control keeps the
  // picture's size.
  bool CanAutoSize(int& newWidth, int& newHeight) const;

  // Draws what the board shows under the client rectangle `area` (background and the
  // picture, scaled exactly as on screen) into `target`, whose (0, 0) is area's corner.
  // A target with a device pixel ratio other than 1 is filled in device pixels: its (0, 0)
  // is the device pixel of the board's grid that holds area's corner.
  void RenderBackground(QImage& target, const QRect& area);
  // The same for a target whose (0, 0) is the given device pixel of the board's grid at the
  // target's device pixel ratio.
  void RenderDeviceBackground(QImage& target, const QPoint& gridPosition);

  // The board's device pixel grid at a device pixel ratio. On a screen scaled by a fraction a
  // logical position can fall between device pixels; the picture and everything drawn from it
  // (the circles' looks) are placed on whole device pixels of one grid whose (0, 0) is the
  // device pixel that holds the board's corner, so their pixels meet without seams.
  // DeviceGridPosition gives the grid pixel that holds a client position of the board;
  // GridPointToLocal gives the client position, in fractions, at which a grid pixel starts.
  QPoint DeviceGridPosition(const QPoint& local, double ratio) const;
  QPointF GridPointToLocal(const QPoint& gridPosition, double ratio) const;

  // How much the board and its circles are enlarged (1 shows them at their declared size).
  // The board grows or shrinks about its centre, its circles' places and sizes with it, so
  // that each circle stays over its place on the picture; the circles build their looks
  // again at the new size. Values outside kMinZoom..kMaxZoom are brought into that range.
  static constexpr double kMinZoom = 0.25;
  static constexpr double kMaxZoom = 8.0;
  double Zoom() const;
  void SetZoom(double value);
  // The board's size and a child's bounds at zoom 1.
  QSize UnzoomedSize() const;
  QRect UnzoomedGeometry(const QWidget* child) const;

  // Palette handle of the picture; pictures here never carry a palette.
  quintptr GetPalette() const { return 0; }

 signals:
  // Emitted after the setter has stored the new value; never by a value that stays.
  void centerOnFormChanged(bool centerOnForm);
  void scaleChanged(bool scale);
  void autoSizeChanged(bool autoSize);
  void centerChanged(bool center);
  void stretchChanged(bool stretch);
  void transparentChanged(bool transparent);
  void alignChanged(SetupCtrls::TAlign align);
  void firstNameChanged(const QString& name);
  void menuBarNameChanged(const QString& name);
  void pictureFileChanged(const QString& file);
  // Emitted with OnClick and OnDblClick.
  void clicked();
  void doubleClicked();
  // Emitted with the mouse events, before them: where and with which button and keys.
  void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& position);
  void mouseMoved(Qt::KeyboardModifiers modifiers, const QPoint& position);
  void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& position);

 protected:
  bool event(QEvent* event) override;
  void childEvent(QChildEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ResolveNames();
  void PaintDesignFrame(QPainter& painter);
  void PictureChanged();
  bool NotifyPaletteChange();
  void StartTour();
  // The picture scaled once, from its decoded size, to a size in device pixels.
  const QImage& DevicePicture(const QSize& deviceSize);
  // On a picture enlarged on both axes: makes FScaled hold the part `wanted` (with `needed`)
  // of the picture at deviceSize, unless it holds `needed` already. False where only the
  // whole picture is made (other pictures, or a part near the whole's size).
  bool DevicePicturePart(const QSize& deviceSize, const QRect& needed, const QRect& wanted);
  // The device size of the picture drawn into a destination of the given logical size.
  static QSize DevicePictureSize(const QSize& logical, double ratio);
  static QRect ZoomedRect(const QRect& unzoomed, double zoom);
  // Where centring puts a board of the given size: the middle of the parent's outer size.
  QPoint CentredPosition(const QSize& size) const;
  // Keeps the position the page gave the board, once: before it is first centred or zoomed.
  void SavePosition();

  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
