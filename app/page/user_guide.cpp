// TUserGuideWindow: the guide's text, its size and place, and its keys.

#include "app/page/user_guide.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "BoardSetup/platform/menu_mnemonic.h"
#include "app/files/command_name.h"

using namespace BoardSetup;

namespace {

// Wide enough for a line of about seventy characters, high enough for a section or two.
constexpr QSize kPreferredSize(560, 480);

}  // namespace

// Builds a non-modal window: a text browser filled with GuideText's HTML, above a button box with
// one Close button. Because it is not modal, the main window stays usable while the guide is open.
// The constructor sets no size or position; showEvent sets both each time the window is shown.
TUserGuideWindow::TUserGuideWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UserGuideWindow"));
  setWindowTitle(QStringLiteral("User Guide"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  FBrowser = new QTextBrowser(this);
  FBrowser->setObjectName(QStringLiteral("GuideText"));
  // Links in the text are not passed to the desktop's browser.
  FBrowser->setOpenExternalLinks(false);
  FBrowser->setHtml(GuideText());
  layout->addWidget(FBrowser);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The Close button has the reject role, so clicking it reaches QDialog::reject, which hides the
  // window. Esc takes the same path through QDialog's own key handling.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Returns the whole guide as one HTML string. QString::replace changes every "{command}" to
// CommandName(), so "{command} --help" becomes the installed command name followed by " --help".
QString TUserGuideWindow::GuideText() {
  QString text = QStringLiteral(
      "<h3>Channel plan</h3>"
      "<p>The card has four channels, A to D. <b>Settings, Channel Plan...</b> shows all four side by side: "
      "choose a mode in a channel's list or click its drawn jumpers. The selected channel's block is "
      "outlined "
      "on the photograph. The <b>Mode Settings</b> popup (the yellow circle) shows and edits the same "
      "selected "
      "channel; the status line at the bottom of the main window names it. The plan is saved at once and "
      "found "
      "again at the next start.</p>"
      "<p><b>Edit, Undo</b> (Ctrl+Z) takes back the last change of the plan, also <b>Same as A for all</b> "
      "and "
      "<b>Reset to factory</b>; <b>Edit, Redo</b> (Ctrl+Shift+Z) makes it again.</p>"
      "<h3>Jumper card</h3>"
      "<p><b>File, Print Jumper Card...</b> prints one page with the placement of all four channels; "
      "<b>File, "
      "Export Jumper Card...</b> writes it as PDF, PNG or plain text. Copy the placements onto the card in "
      "your hand.</p>"
      "<h3>Zoom and scrolling</h3>"
      "<p><b>View, Zoom In</b> (Ctrl++), <b>Zoom Out</b> (Ctrl+-) and <b>Actual Size</b> (Ctrl+0) enlarge "
      "the "
      "board; Ctrl with the mouse wheel zooms about the pointer. <b>Fit to Window</b> makes the board as "
      "large "
      "as the window allows. A board larger than the window scrolls: use the scroll bars, the wheel (Shift "
      "with the wheel scrolls sideways), or drag with the middle mouse button, or with the left button while "
      "Space is held.</p>"
      "<h3>Keyboard</h3>"
      "<p>Alt with the underlined letter opens a menu from every window: File, Edit, View, Settings, "
      "Options, "
      "Help. Ctrl+Z, Ctrl+Shift+Z and the zoom keys work from every window. Esc closes a popup; F1 opens "
      "this "
      "guide.</p>"
      "<h3>Command line</h3>"
      "<p><code>{command} --export-card card.pdf --channel A=rs485-2w --channel D=off</code> writes a card "
      "without a window. Modes: <code>rs232</code>, <code>rs422</code>, <code>rs485-4w</code>, "
      "<code>rs485-4w-term</code>, <code>rs485-2w</code>, <code>rs485-2w-term</code>, <code>off</code>. "
      "<code>{command} --help</code> lists every option.</p>"
      "<h3>Serial ports</h3>"
      "<p>With the card in the computer, each channel is a serial port of Linux, such as "
      "<code>/dev/ttyS4</code>. In <b>Channel Plan</b>, each channel's <b>Port</b> list shows its port; the "
      "first time, the channels get the ports of the first card with four ports (A the first, B the "
      "second ...), saved at once and named on the status line. Choose another port or <b>Not "
      "assigned</b> if that is wrong; the choice is saved with the plan, and Edit, Undo takes it back.</p>"
      "<p><b>Apply to Ports</b> tells each port's driver the RS-485 state of its channel's mode and lists "
      "what "
      "every driver now does, or why a port could not be set: the driver has no RS-485 control or refused "
      "the flags, another program uses the port (it is named), the port is the computer's console, or you "
      "may not open it (then ask for membership of the <code>dialout</code> group and log in again). A port "
      "that could not be set keeps its earlier state; RS-232, RS-422 and a disabled channel need no RS-485 "
      "control. The setting lasts until the computer restarts or the port goes away.</p>"
      "<p><b>File, Save Plan As...</b> writes the plan and its ports to a file, <b>File, Open Plan...</b> "
      "takes one back (Edit, Undo takes it back again). <b>File, Apply at Every Start...</b> makes the plan "
      "the computer's system plan (<code>/etc/nb-quadport-setup/plan.ini</code>; you are asked for the "
      "administrator's password, or shown the command to run as root): from then on each port is set when "
      "it appears, at every start and when an adapter is plugged in.</p>"
      "<p><b>Test...</b> on a row tests the channel: put a loopback plug on the port (RS-232, RS-422, "
      "four-wire RS-485), or wire it to another channel's port and choose that port under "
      "<b>Connection</b> (two-wire RS-485 is tested only this way). The window counts bytes and the frames "
      "lost, damaged or out of order; <b>Stop</b> ends the test at any moment, and the port gets its "
      "earlier settings back. No other program can open the port during the test. A test that received "
      "nothing says what to check; a line that goes away (an adapter pulled out) ends the test at once. "
      "From a terminal: <code>{command} --list-ports</code>, "
      "<code>{command} --apply-ports [--plan plan.ini]</code>, "
      "<code>{command} --test-port /dev/ttyS4 [--peer /dev/ttyS5]</code>."
      "</p>");
  // The command as the package installs it.
  return text.replace(QStringLiteral("{command}"), CommandName());
}

void TUserGuideWindow::showEvent(QShowEvent* event) {
  // The base handling runs first. The fitting below then overrides whatever size and position the
  // window would otherwise get.
  QDialog::showEvent(event);
  // The preferred size where the screen has room for it, and wholly on the screen.
  const QScreen* where = screen();
  // With no screen there is no available area to fit into, so the window keeps the size and place
  // it already has.
  if (where == nullptr) return;
  const QRect area = where->availableGeometry();
  // Before the window manager has framed the window, frameGeometry() equals the client size. In
  // that case a frame of 4 px on the sides and bottom and 24 px on top is assumed. Otherwise the
  // real margins are measured as the gap between the frame rectangle and the client rectangle.
  const QMargins frame =
      frameGeometry().size() == size()
          ? QMargins(4, 24, 4, 4)
          : QMargins(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                     frameGeometry().right() - geometry().right(),
                     frameGeometry().bottom() - geometry().bottom());
  // The client may not exceed the available area less the frame, and each dimension is bounded
  // separately. For example, a 1366x720 area with the assumed frame leaves 1358x692 of room, so
  // the client stays 560x480. An 800x480 area leaves 792x452, so the client becomes 560x452.
  const QSize room = area.size().shrunkBy(frame);
  const QSize client = kPreferredSize.boundedTo(room);
  resize(client);
  // The whole window's size, frame included. move() places this outer rectangle, so centring and
  // clamping are done on it.
  const QRect outer(QPoint(), client.grownBy(frame));
  // Centres the window horizontally, then clamps it so the whole window lies on the screen. The
  // upper bound is never below the lower one, which std::clamp requires. A window wider than the
  // area therefore lands at its left edge. For example, area x from 0 to 1365 with an outer width
  // of 568 gives 682 - 284 = 398, which lies within [0, 798].
  const int left = std::clamp(area.center().x() - outer.width() / 2, area.left(),
                              std::max(area.left(), area.right() + 1 - outer.width()));
  // The same rule vertically: centred, kept within the area, and pinned to the top when the window
  // is taller than the area.
  const int top = std::clamp(area.center().y() - outer.height() / 2, area.top(),
                             std::max(area.top(), area.bottom() + 1 - outer.height()));
  move(left, top);
}

void TUserGuideWindow::keyPressEvent(QKeyEvent* event) {
  // When OpenMainMenuByMnemonic reports the key as taken, the dialog's own handling is skipped.
  // Otherwise QDialog handles the key, where Esc rejects and so hides the window.
  if (OpenMainMenuByMnemonic(event)) return;
  QDialog::keyPressEvent(event);
}
