// The program Settings: command line, display choice, the card export without a window, and
// the main window's run.

#include <QApplication>
#include <QDate>
#include <QTextStream>
#include <cstdio>

#include "app/card_export_command.h"
#include "app/command_line.h"
#include "app/display_session.h"
#include "app/main_form.h"
#include "app/plan_store.h"
#include "app/settings_store.h"
#include "platform/application.h"

namespace {

// The card export runs from scripts, often where there is no display: it draws on the
// offscreen platform and never opens a window.
// A script reads the one line the export prints; the toolkit's own notes about the session
// (no runtime folder, fonts) are not for it. Errors still go through.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int ExportCardAndExit(int argc, char** argv) {
  qInstallMessageHandler(QuietMessages);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Setup"));
  QTextStream out(stdout);
  QTextStream err(stderr);
  const auto store = OpenSettingsStore();
  return CardExportCommand(QGuiApplication::arguments(), LoadChannelPlan(*store), QDate::currentDate(), out,
                           err);
}

QStringList ArgumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

void Print(FILE* stream, const QString& text) {
  if (text.isEmpty()) return;
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before any window system is opened, so --help and --version
  // work anywhere.
  const QStringList arguments = ArgumentsOf(argc, argv);
  const TCommandLineResult commandLine = ParseCommandLine(arguments);
  Print(stdout, commandLine.Output);
  Print(stderr, commandLine.Error);
  if (commandLine.Action == clExit) return commandLine.ExitCode;
  // The card export writes its file without a window, also where there is no display.
  if (commandLine.Values.contains(QStringLiteral("export-card")) ||
      commandLine.Values.contains(QStringLiteral("channel"))) {
    return ExportCardAndExit(argc, argv);
  }

  TSessionFacts facts;
  facts.SessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
  facts.WaylandDisplay = !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
  facts.UserPlatform = PlatformArgument(arguments);
  if (facts.UserPlatform.isEmpty()) facts.UserPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
  const QString displayName = DisplayArgument(arguments);
  // Asking an X server is only worth it where the X platform may be used.
  if (facts.UserPlatform.isEmpty() || facts.UserPlatform.startsWith(QStringLiteral("xcb"))) {
    facts.XReachable = XServerAnswers(displayName);
  }
  const QString platform = ChoosePlatform(facts);
  if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform.toLatin1());
  // The toolkit would abort with a message about plugins; the user learns more from this.
  if (const QString problem = DisplayProblem(facts, platform, displayName); !problem.isEmpty()) {
    Print(stderr, problem + QLatin1Char('\n'));
    return 1;
  }

  QApplication qtApplication(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Setup"));
  QApplication::setApplicationVersion(QStringLiteral(SETUP_VERSION));
  // Window managers and docks match the running window to the installed desktop entry
  // by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.NbQuadportSetup"));

  Application().Initialize();
  Application().CreateForm(MainForm);
  const int exitCode = Application().Run();

  // The main form takes everything it owns with it; the channel plan was saved as it
  // changed.
  delete MainForm;
  return exitCode;
}
