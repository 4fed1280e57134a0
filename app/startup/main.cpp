// The program (Settings in the build folder, installed as its command): command line, display choice, the
// card export without a window, and the main window's run.

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "app/files/checked_file.h"
#include "app/files/command_name.h"
#include "app/files/native_name.h"
#include "app/files/settings_store.h"
#include "app/files/shown_text.h"
#include "app/files/standard_streams.h"
#include "app/page/main_form.h"
#include "app/plan/card_export_options.h"
#include "app/plan/jumper_card.h"
#include "app/plan/option_names.h"
#include "app/plan/plan_store.h"
#include "app/ports/plan_file.h"
#include "app/ports/port_commands.h"
#include "app/startup/card_export_command.h"
#include "app/startup/command_line.h"
#include "app/startup/display_session.h"
#include "app/startup/single_instance.h"

using namespace BoardSetup;

namespace {

// How long a second start waits for the running window to answer.
constexpr int kHandOverMs = 5000;

// The file the card export is drawing for, named in the line that a fatal toolkit error ends
// the export with.
QString gExportTarget;

// The card export runs from scripts, often where there is no display: it draws on the
// offscreen platform and never opens a window.
// A script reads the one line the export prints; the toolkit's own notes about the session
// (no runtime folder, fonts) are not for it. Errors still go through. A fatal error (the
// platform plugin could not be started after all) ends the export with one line and exit code 1
// instead of an abort and a core dump.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
  if (type == QtFatalMsg && !gExportTarget.isEmpty()) {
    const QString reason = message.contains(QStringLiteral("platform plugin"))
                               ? QStringLiteral("the offscreen display platform could not be started")
                               : WithControlsEscaped(message.section(u'\n', 0, 0));
    std::fprintf(
        stderr, "%s\n",
        NameToBytes(QStringLiteral("Cannot write %1: %2").arg(ShownName(gExportTarget), reason)).constData());
    _exit(kExitWriteFailed);
  }
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int ExportCardAndExit(char** argv, const TCommandLineResult& commandLine) {
  qInstallMessageHandler(QuietMessages);
  // Only the drawn cards need the toolkit's drawing, and so a platform; the text needs neither.
  const QString file = commandLine.Values.value(QLatin1String(kExportCardOption)).value(0);
  const std::optional<TCardFormat> format = CardFormatOf(file);
  const bool draws = format && *format != TCardFormat::Text;
  int toolkitArgc = 1;
  std::unique_ptr<QCoreApplication> application;
  if (draws) {
    // The export draws offscreen whatever platform the environment or the command line names: it
    // needs no display, and one that cannot open would end the program. The toolkit's own
    // arguments (-platform, -display) are therefore not handed on to it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit ends the program with an abort when its platform cannot be loaded; the plugin
    // is loaded first, so that a missing or damaged one is said in one line.
    if (const QString problem = PlatformLoadProblem(QStringLiteral("offscreen")); !problem.isEmpty()) {
      QTextStream err(&TStandardStream::Error());
      err << QStringLiteral("Cannot write %1: %2").arg(ShownName(file), problem) << Qt::endl;
      return kExitWriteFailed;
    }
    gExportTarget = file;
    application = std::make_unique<QGuiApplication>(toolkitArgc, argv);
  } else {
    application = std::make_unique<QCoreApplication>(toolkitArgc, argv);
  }
  QCoreApplication::setApplicationName(QStringLiteral("Setup"));
  QTextStream out(&TStandardStream::Output());
  QTextStream err(&TStandardStream::Error());
  // A plan file given with --plan stands for the saved plan; one that cannot be read writes
  // nothing.
  const QStringList planFiles = commandLine.Values.value(QLatin1String(OptionName::kPlan));
  if (!planFiles.isEmpty()) {
    TPlanFile plan;
    QString error;
    if (planFiles.size() > 1 || planFiles.first().isEmpty()) {
      err << QStringLiteral("--plan needs one FILE") << Qt::endl;
      return kExitUsage;
    }
    if (!ReadPlanFile(planFiles.first(), &plan, &error)) {
      err << error << Qt::endl;
      return kExitWriteFailed;
    }
    return RunCardExport(commandLine.Values, plan.Plan, QDate::currentDate(), out, err);
  }
  const TSettingsFile store;
  return RunCardExport(commandLine.Values, LoadChannelPlan(store), QDate::currentDate(), out, err,
                       store.Unreadable() ? store.Problem() : QString());
}

// The arguments as text that gives their bytes back unchanged (native_name.h): a file name
// that is not UTF-8 reaches the file system as it was typed.
QStringList ArgumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(NameFromBytes(QByteArray(argv[i])));
  return arguments;
}

void Print(TStandardStream& stream, const QString& text) {
  if (text.isEmpty()) return;
  stream.write(NameToBytes(text));
}

// Finds out which platform the window can open on, before the toolkit would try (it ends the
// program with an abort when it cannot). Returns one line for the user when none can.
QString PreparePlatform(const QStringList& arguments) {
  TSessionFacts facts;
  facts.SessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
  facts.WaylandName = qEnvironmentVariable("WAYLAND_DISPLAY");
  facts.UserPlatform = PlatformArgument(arguments);
  if (facts.UserPlatform.isEmpty()) facts.UserPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
  const QString pluginPath = ToolkitArgument(arguments, QStringLiteral("platformpluginpath"));
  if (!facts.UserPlatform.isEmpty()) {
    if (QString problem = UnknownPlatformProblem(facts.UserPlatform, pluginPath); !problem.isEmpty())
      return problem;
  }
  facts.WaylandPlugin = UnknownPlatformProblem(QStringLiteral("wayland"), pluginPath).isEmpty();
  const bool mayUseWayland =
      facts.UserPlatform.isEmpty() || facts.UserPlatform.startsWith(QStringLiteral("wayland"));
  if (mayUseWayland && !facts.WaylandName.isEmpty()) facts.WaylandDisplay = WaylandAnswers(facts.WaylandName);
  const QString displayName = DisplayArgument(arguments);
  // Asking an X server is only worth it where the X platform may be used.
  if (facts.UserPlatform.isEmpty() || facts.UserPlatform.startsWith(QStringLiteral("xcb"))) {
    facts.XReachable = XServerAnswers(displayName);
  }
  const QString platform = ChoosePlatform(facts);
  if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform.toLatin1());
  return DisplayProblem(facts, platform, displayName);
}

int Run(int argc, char** argv) {
  // The command line is read before any window system is opened, so --help and --version
  // work anywhere. One parser reads it for the window and the export alike.
  const QStringList arguments = ArgumentsOf(argc, argv);
  const TCommandLineResult commandLine = ParseCommandLine(arguments);
  Print(TStandardStream::Output(), commandLine.Output);
  Print(TStandardStream::Error(), commandLine.Error);
  if (commandLine.Action == clExit) return commandLine.ExitCode;
  // The serial port commands need no window either.
  if (AsksForPortCommand(commandLine.Values)) return PortCommandMain(argc, argv, commandLine.Values);
  // The card export writes its file without a window, also where there is no display.
  if (commandLine.Values.contains(QLatin1String(OptionName::kExportCard)) ||
      commandLine.Values.contains(QLatin1String(OptionName::kChannel))) {
    return ExportCardAndExit(argv, commandLine);
  }

  // A window is open already for this user and settings: it comes to the front instead.
  const QString settingsFolder = QFileInfo(SettingsFilePath()).absolutePath();
  // Whatever stands in the way of the hand-over (a program that hangs, a socket nobody accepts
  // on, a folder someone else made) costs at most the time limit: this start then opens a
  // window of its own and says why.
  QString handOverProblem;
  switch (TSingleInstance::HandOver(settingsFolder, kHandOverMs, &handOverProblem)) {
    case TSingleInstance::THandOver::Raised: return 0;
    case TSingleInstance::THandOver::NoAnswer:
    case TSingleInstance::THandOver::Unsafe:
      Print(TStandardStream::Error(),
            CommandName() + QStringLiteral(": %1; opening a window of its own.\n").arg(handOverProblem));
      break;
    case TSingleInstance::THandOver::NoneRunning: break;
  }

  if (const QString problem = PreparePlatform(arguments); !problem.isEmpty()) {
    Print(TStandardStream::Error(), problem + QLatin1Char('\n'));
    return 1;
  }

  // The window class (X11's WM_CLASS, instance and class) is the command's name wherever the
  // program lies, as the desktop entry's StartupWMClass says; the user's own choice stays.
  if (!qEnvironmentVariableIsSet("RESOURCE_NAME")) qputenv("RESOURCE_NAME", CommandName().toLocal8Bit());
  QApplication qtApplication(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral(SETUP_VERSION));
  // Window managers and docks match the running window to the installed desktop entry
  // by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.NbQuadportSetup"));

  TSingleInstance instance(settingsFolder);
  instance.Listen();

  Application().Initialize();
  // The X11 platform names the window class after the application when it makes its first
  // window, which the main form does as it is declared maximised, and keeps that name for every
  // later window. The application's name is then the title its message boxes carry.
  QApplication::setApplicationName(CommandName());
  Application().CreateForm(MainForm);
  QApplication::setApplicationName(QStringLiteral("Setup"));
  QObject::connect(&instance, &TSingleInstance::activationRequested, MainForm, [] {
    if (MainForm == nullptr) return;
    MainForm->setWindowState(MainForm->windowState() & ~Qt::WindowMinimized);
    MainForm->show();
    MainForm->raise();
    MainForm->activateWindow();
  });
  const int exitCode = Application().Run();

  // The main form takes everything it owns with it; the channel plan was saved as it
  // changed.
  delete MainForm;
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) { return WithStandardStreamsChecked(Run(argc, argv)); }
