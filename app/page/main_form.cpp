// TMainForm: the window, its menus and board, the Help commands, and the restored frame kept
// on the screen. The page, the mode handlers and the card commands are in their own files.

#include "app/page/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QWindow>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/colour.h"
#include "BoardSetup/platform/declare.h"
#include "BoardSetup/platform/events.h"
#include "BoardSetup/platform/picture_prefetch.h"
#include "BoardSetup/platform/window_frame.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "app/page/channel_plan_window.h"
#include "app/plan/channel_mode_rules.h"
#include "app/view/board_scroller.h"
#include "app/view/page_font.h"
#include "app/view/view_zoom.h"

using namespace BoardSetup;

TMainForm* MainForm = nullptr;

namespace {

constexpr QRect kRestoredBounds(272, 212, 873, 598);
constexpr QRect kBoardImageBounds(142, 74, 600, 384);
constexpr auto kBoardPhotograph = ":/assets/board.jpg";
constexpr int kRestoreLooks = 10;
}  // namespace

// The photograph is compiled into the app library; a static library's resources are
// registered only when asked for.
static void RegisterAssets() { Q_INIT_RESOURCE(assets); }

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  // The photograph decodes on a worker thread while the window, its fonts and menus are
  // built; the board takes it when it is declared.
  RegisterAssets();
  PrefetchPicture(QString::fromLatin1(kBoardPhotograph));
  DeclareWindow();
  DeclareMenu();
  DeclareBoardImage();
  // The photograph is scaled for the board on a worker thread as soon as the board's size is
  // known: in the declared view now, while the page is built and the window shown; at another
  // remembered zoom once the zoom is set. A fitted board waits for the window's size and is
  // scaled at its first paint.
  const TRememberedView view = RememberedView();
  if (!view.Fit && view.Zoom == 1.0) BoardImage1->PrepareDevicePicture();
  DeclarePage();
  DeclareCardCommands();
  ViewZoom = new TViewZoom(MainMenu1, Client(), BoardImage1, this, view);
  connect(ViewZoom, &TViewZoom::rememberFailed, this, &TMainForm::ShowSettingsSaveFailure);
  Scroller = new TBoardScroller(static_cast<QScrollArea*>(centralWidget()), BoardImage1, this);
  ViewZoom->SetScroller(Scroller);
  DeclareEditMenu();
  DeclareStatusLine();
  MakeShortcutsGlobal();
  ViewZoom->SetSupporter(SetSup);
  if (!view.Fit && view.Zoom != 1.0) BoardImage1->PrepareDevicePicture();
  WireCommand(Howtousethisprogram1, this, &TMainForm::Howtousethisprogram1Click);
  WireCommand(TechnicalSupport1, this, &TMainForm::TechnicalSupport1Click);
  Guarded(this, [this] { FormCreate(this); });
}

TMainForm::~TMainForm() {
  if (MainForm == this) MainForm = nullptr;
  // The plan window and its Test windows show the plan document, which was made before them and
  // so would go first with the window's children.
  delete FPlanWindow;
  FPlanWindow = nullptr;
}

void TMainForm::DeclareWindow() {
  setWindowTitle(QStringLiteral("Setup"));
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("Client"));
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, ToQColor(clWhite));
  client->setPalette(palette);
  client->setAutoFillBackground(true);
  // The page scrolls when the zoomed board is larger than the window; at its declared size the
  // client area fills the scroll area exactly and no scroll bar shows.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("BoardScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(client);
  FClient = client;
  setCentralWidget(scroll);

  setFont(PageFont());
  setGeometry(kRestoredBounds);
  setWindowState(Qt::WindowMaximized);
}

void TMainForm::DeclareMenu() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

  File1 = MainMenu1->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  Exit2 = File1->addAction(QStringLiteral("&Exit"));
  Exit2->setObjectName(QStringLiteral("Exit2"));
  WireCommand(Exit2, this, &TMainForm::Exit2Click);

  Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  Howtousethisprogram1 = Help1->addAction(QStringLiteral("H&ow to use this program"));
  Howtousethisprogram1->setObjectName(QStringLiteral("Howtousethisprogram1"));
  TechnicalSupport1 = Help1->addAction(QStringLiteral("&Technical Support"));
  TechnicalSupport1->setObjectName(QStringLiteral("TechnicalSupport1"));
}

void TMainForm::DeclareBoardImage() {
  BoardImage1 = Declare<TBoardImage>(Client(), "BoardImage1", kBoardImageBounds);
  // AutoSize off arrives before the picture, so the photograph is stretched into the
  // declared 600 x 384 instead of resizing the control.
  BoardImage1->SetAutoSize(false);
  TPicture photograph;
  photograph.LoadFromFile(QString::fromLatin1(kBoardPhotograph));
  BoardImage1->SetPicture(photograph);
  BoardImage1->SetStretch(true);
  BoardImage1->SetMenu(MainMenu1);
}

void TMainForm::Exit2Click(QObject* /*Sender*/) { close(); }

void TMainForm::FormCreate(QObject* /*Sender*/) {
  // The supporter builds its label and windows at the first idle moment, after the
  // main window has been shown.
  TSetupSupporter* supporter = SetSup;
  Application().SetOnIdle([supporter](QObject* sender, bool& done) { supporter->FirstIdle(sender, done); },
                          supporter);
  modeCOMBO->setCurrentIndex(0);
  // The popup shows the plan's channel A, which a remembered plan may have set otherwise.
  ShowSelectedChannelInPopup();
  ModeJumpers().ShowTips();
}

// The Help commands only show and hide the supporter's windows. Before the first idle
// moment those windows do not exist yet, and the commands then do nothing.
void TMainForm::Howtousethisprogram1Click(QObject* /*Sender*/) {
  if (QWidget* form = SetSup->HelpForm()) form->setVisible(true);
}

void TMainForm::TechnicalSupport1Click(QObject* /*Sender*/) {
  if (QWidget* form = SetSup->TechForm()) form->setVisible(true);
}

void TMainForm::Closehelpdialog1Click(QObject* /*Sender*/) {
  if (QWidget* form = SetSup->HelpForm()) form->setVisible(false);
}

void TMainForm::DisplayClick(QObject* /*Sender*/) {
  if (QWidget* form = SetSup->PCIForm()) form->setVisible(true);
}

QRect TMainForm::RestoredFrame(const QRect& Declared, const QRect& WorkArea) {
  // The declared size where the work area has room for it, else the whole work area; then
  // the declared place, moved only as far as it takes to bring the frame inside.
  const QSize size = Declared.size().boundedTo(WorkArea.size());
  QRect frame(Declared.topLeft(), size);
  if (frame.right() > WorkArea.right()) frame.moveRight(WorkArea.right());
  if (frame.bottom() > WorkArea.bottom()) frame.moveBottom(WorkArea.bottom());
  if (frame.left() < WorkArea.left()) frame.moveLeft(WorkArea.left());
  if (frame.top() < WorkArea.top()) frame.moveTop(WorkArea.top());
  return frame;
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
  if ((change->oldState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !(windowState() & sized)) {
    // Only a restore the user made counts, and the user can only restore a window on the
    // screen. Some window managers take the maximised state back and give it again while they
    // map the window, before it is first exposed; resizing then would keep the restored size
    // inside the maximised frame for good.
    const QWindow* window = windowHandle();
    if (window == nullptr || !window->isExposed()) return;
    // The window manager restores a window that opened maximised to the maximised size,
    // with the title bar above the screen's edge; the declared restored bounds serve better.
    // The first look comes as soon as the loop is free, the others at the window manager's pace.
    FRestoreLooksLeft = kRestoreLooks - 1;
    QTimer::singleShot(0, this, [this] { KeepRestoredFrameInWorkArea(); });
  }
}

void TMainForm::KeepRestoredFrameInWorkArea() {
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  const QScreen* where = screen();
  const QWindow* window = windowHandle();
  if (where == nullptr || window == nullptr) return;
  const QRect workArea = where->availableGeometry();
  const QMargins frame = window->frameMargins();
  const QRect outer = window->frameGeometry();
  if (!workArea.contains(outer) || outer.size() == workArea.size()) {
    const QRect wanted = RestoredFrame(kRestoredBounds, workArea);
    setGeometry(wanted.marginsRemoved(frame));
  }
  // The window manager may still be carrying out its own restore; look again shortly.
  LookAgainLater(this, FRestoreLooksLeft, [this] { KeepRestoredFrameInWorkArea(); });
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Closing the main form ends the message loop and so the program.
  event->accept();
  QCoreApplication::quit();
}
