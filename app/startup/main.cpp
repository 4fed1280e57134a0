// The program Settings: command line, display choice, the card export without a window, and
// the main window's run.

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "BoardSetup/platform/application.h"
#include "app/files/native_name.h"
#include "app/files/settings_store.h"
#include "app/page/main_form.h"
#include "app/plan/option_names.h"
#include "app/plan/plan_store.h"
#include "app/ports/port_commands.h"
#include "app/startup/card_export_command.h"
#include "app/startup/command_line.h"
#include "app/startup/display_session.h"
#include "app/startup/single_instance.h"

using namespace BoardSetup;

namespace {

// How long a second start waits for the running window to answer.
constexpr int kHandOverMs = 5000;

// The card export runs from scripts, often where there is no display: it draws on the
// offscreen platform and never opens a window.
// A script reads the one line the export prints; the toolkit's own notes about the session
// (no runtime folder, fonts) are not for it. Errors still go through.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int ExportCardAndExit(char** argv, const TCommandLineResult& commandLine) {
  qInstallMessageHandler(QuietMessages);
  // The export draws offscreen whatever platform the environment or the command line names: it
  // needs no display, and one that cannot open would end the program. The toolkit's own
  // arguments (-platform, -display) are therefore not handed on to it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int toolkitArgc = 1;
  QGuiApplication application(toolkitArgc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Setup"));
  QTextStream out(stdout);
  QTextStream err(stderr);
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

void Print(FILE* stream, const QString& text) {
  if (text.isEmpty()) return;
  const QByteArray bytes = NameToBytes(text);
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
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

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before any window system is opened, so --help and --version
  // work anywhere. One parser reads it for the window and the export alike.
  const QStringList arguments = ArgumentsOf(argc, argv);
  const TCommandLineResult commandLine = ParseCommandLine(arguments);
  Print(stdout, commandLine.Output);
  Print(stderr, commandLine.Error);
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
  switch (TSingleInstance::HandOver(settingsFolder, kHandOverMs)) {
    case TSingleInstance::THandOver::Raised: return 0;
    case TSingleInstance::THandOver::NoAnswer:
      Print(stderr, QStringLiteral("Settings: the program is running already but does not answer.\n"));
      return 1;
    case TSingleInstance::THandOver::NoneRunning: break;
  }

  if (const QString problem = PreparePlatform(arguments); !problem.isEmpty()) {
    Print(stderr, problem + QLatin1Char('\n'));
    return 1;
  }

  QApplication qtApplication(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Setup"));
  QApplication::setApplicationVersion(QStringLiteral(SETUP_VERSION));
  // Window managers and docks match the running window to the installed desktop entry
  // by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.NbQuadportSetup"));

  TSingleInstance instance(settingsFolder);
  instance.Listen();

  Application().Initialize();
  Application().CreateForm(MainForm);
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
