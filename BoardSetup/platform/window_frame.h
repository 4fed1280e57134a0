// How the program's small windows meet the window manager: their flags, no minimising, and
// looking again for work the window manager does late.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QRect>
#include <QSize>
#include <Qt>
#include <functional>

class QObject;
class QWidget;

namespace BoardSetup {

/// The window flags of a small window that shows a title and a close box and nothing else:
/// no minimise or maximise buttons, whatever window manager frames it.
BOARDSETUP_EXPORT Qt::WindowFlags TitleAndCloseBoxFlags(Qt::WindowType type);

/// Where a window manager still minimises such a window (some offer it from the title bar's
/// menu, and iconify the main window with it, as one group), the window is shown again and
/// Close runs as its own close would; the main window is brought back as it was. The window
/// thus never takes the main window off the screen.
BOARDSETUP_EXPORT void CloseInsteadOfMinimise(QWidget* window, std::function<void()> Close);

/// A window's size with the window manager's frame, from its client geometry and the frame
/// geometry Qt gives. Qt measures the frame once and keeps what it found; under KWin drawing no
/// decoration it at times finds a frame of 1x1, less than the window it holds. A side on which
/// the frame lies inside the window has no frame.
BOARDSETUP_EXPORT QSize OuterSize(const QRect& Geometry, const QRect& FrameGeometry);
/// The same for a shown or hidden top-level window.
BOARDSETUP_EXPORT QSize OuterSize(const QWidget* window);

/// Window managers carry out some requests (framing a shown window, restoring a maximised one)
/// a little later, with no event that reaches the window. A window that corrects for that looks
/// again: while `looksLeft` lasts, this counts it down and calls `look` one interval later (as
/// long as `context` lives). Every such look goes through here, at one pace.
constexpr int kWindowManagerLookInterval = 50;  // ms
void LookAgainLater(QObject* context, int& looksLeft, std::function<void()> look);

}  // namespace BoardSetup
