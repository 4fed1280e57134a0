// The card export from the command line: a table of argument lists and what each does
// (file written or not, the one line printed, the exit code), and the real program run
// with no display at all.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>

#include "app/files/command_name.h"
#include "app/startup/card_export_command.h"
#include "app/startup/single_instance.h"
#include "support/card_reading.h"
#include "support/real_files.h"

using namespace BoardSetup;

namespace {

const QDate kDate(2026, 3, 14);

// The saved plan the command starts from: channel D already off.
TChannelPlan SavedPlan() {
  TChannelPlan plan;
  // Index 3 is channel D, with A at 0. Later tests expect this saved state to print "Channel D:
  // Channel Disabled", while channels left unset keep their defaults.
  plan.SetMode(3, TChannelMode(TChannelMode::cmDisabled));
  return plan;
}

// Which output the row expects its one line on; the other output must stay empty.
enum Stream { kOut, kErr };

struct Case {
  // Row label, also used as the generated test's name by the lambda given to
  // INSTANTIATE_TEST_SUITE_P.
  const char* name;
  QStringList arguments;  // after the program name; "@" stands for the temporary folder
  const char* file;       // the file that is written, or nullptr when none may be
  // In the rows, 0 means written, 2 a mistake on the command line, and 1 a folder that cannot be
  // written to.
  int exitCode;
  Stream stream;
  const char* says;  // part of the one line printed
};

// Each Case in the Arguments instantiation runs WritesPrintsAndExitsAsListed once.
class CardExportCommandTable : public ::testing::TestWithParam<Case> {};

TEST_P(CardExportCommandTable, WritesPrintsAndExitsAsListed) {
  const Case& c = GetParam();
  QTemporaryDir dir;
  // Stands in for the program name in front of the row's arguments.
  QStringList arguments{QStringLiteral("Settings")};
  // QString(a) makes a copy because replace works in place. Each '@' becomes the folder path, so
  // "@/card.pdf" turns into something like "/tmp/abc/card.pdf".
  for (const QString& a : c.arguments) arguments << QString(a).replace(u'@', dir.path());
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  // Both streams write into in-memory strings, so the test can count lines and read the text
  // without a terminal.
  EXPECT_EQ(CardExportCommand(arguments, SavedPlan(), kDate, outStream, errStream), c.exitCode);

  // A kOut row expects its line on standard output and silence on standard error; a kErr row
  // expects the reverse.
  const QString& printed = c.stream == kOut ? out : err;
  const QString& silent = c.stream == kOut ? err : out;
  // Exactly one newline: the command must print one whole line, never none and never several.
  EXPECT_EQ(printed.count(u'\n'), 1) << "one line: " << printed.toStdString();
  EXPECT_TRUE(printed.contains(QLatin1String(c.says))) << printed.toStdString();
  EXPECT_TRUE(silent.isEmpty()) << silent.toStdString();

  // Hidden entries are listed too, so a temporary file left over from a write would also fail the
  // row.
  const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  // A null file means the folder must stay empty.
  if (c.file == nullptr) {
    EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
  } else {
    // The named file must be the only entry, with nothing written beside it.
    EXPECT_EQ(files, QStringList{QLatin1String(c.file)});
  }
}

// The "--option=value" form pointing at card.pdf in the row's folder; the channel error rows reuse
// it so that only their channel part is wrong.
const QString kPdf = QStringLiteral("--export-card=@/card.pdf");

// The rows cover the three file types, the separate-value, "=" and single-dash spellings, and
// toolkit arguments such as -display and -platform, which must not disturb the export. Every usage
// mistake gives 2 and no file; only the unwritable folder gives 1. Channel letters may be lower
// case ("c=off"), but mode keys in capitals ("RS232") are refused.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CardExportCommandTable,
    ::testing::Values(
        Case{"pdf", {kPdf}, "card.pdf", 0, kOut, "Wrote the jumper card to"},
        Case{"txt_with_channels",
             {"--export-card", "@/card.txt", "--channel", "A=rs485-2w", "--channel", "c=off"},
             "card.txt",
             0,
             kOut,
             "card.txt"},
        Case{"png",
             {"--export-card", "@/card.png", "--channel", "B=rs485-4w-term"},
             "card.png",
             0,
             kOut,
             "card.png"},
        Case{"unknown_channel", {kPdf, "--channel", "E=rs232"}, nullptr, 2, kErr, "unknown channel \"E\""},
        Case{"unknown_mode", {kPdf, "--channel", "A=rs485"}, nullptr, 2, kErr, "unknown mode \"rs485\""},
        Case{"mode_in_capitals", {kPdf, "--channel", "A=RS232"}, nullptr, 2, kErr, "unknown mode"},
        Case{"channel_without_mode", {kPdf, "--channel", "A"}, nullptr, 2, kErr, "LETTER=MODE"},
        Case{"unknown_extension", {"--export-card", "@/card.doc"}, nullptr, 2, kErr, "unknown file type"},
        Case{"missing_file_name", {"--export-card"}, nullptr, 2, kErr, "Missing value after '--export-card'"},
        Case{"single_dash_export", {"-export-card", "@/card.txt"}, "card.txt", 0, kOut, "card.txt"},
        Case{"toolkit_arguments_beside_the_export",
             {"--export-card", "@/card.txt", "-display", ":0", "--platform=xcb", "-platform", "xcb"},
             "card.txt",
             0,
             kOut,
             "card.txt"},
        Case{"same_channel_twice",
             {kPdf, "--channel", "A=rs232", "--channel", "a=rs422"},
             nullptr,
             2,
             kErr,
             "channel A given twice"},
        Case{"empty_file_name", {"--export-card="}, nullptr, 2, kErr, "needs a FILE"},
        Case{"unknown_option", {kPdf, "--chanel", "A=off"}, nullptr, 2, kErr, "unknown option '--chanel'"},
        Case{"stray_argument", {kPdf, "extra"}, nullptr, 2, kErr, "unexpected argument 'extra'"},
        Case{"two_files", {kPdf, "--export-card", "@/other.pdf"}, nullptr, 2, kErr, "more than once"},
        Case{"channel_without_export", {"--channel", "A=off"}, nullptr, 2, kErr, "needs --export-card"},
        Case{"unwritable_folder", {"--export-card", "@/missing/card.pdf"}, nullptr, 1, kErr, "Cannot write"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardExportCommand, ChangesApplyOnTopOfTheSavedPlan) {
  QTemporaryDir dir;
  const QString txt = dir.filePath(QStringLiteral("card.txt"));
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  // Only A is given, so B must keep its default and D must stay as SavedPlan left it.
  ASSERT_EQ(CardExportCommand({QStringLiteral("Settings"), QStringLiteral("--export-card"), txt,
                               QStringLiteral("--channel"), QStringLiteral("A=rs485-2w-term")},
                              SavedPlan(), kDate, outStream, errStream),
            0);
  // The text card is read back as UTF-8 so its lines can be matched.
  QFile file(txt);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  // The given channel changes; untouched channels keep the saved plan.
  EXPECT_TRUE(text.contains(QStringLiteral("Channel A: RS 485 Two Wire Mode-TERM\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Channel B: RS 232 Mode\n")));
  // D is off only because SavedPlan says so; the command line never mentions it.
  EXPECT_TRUE(text.contains(QStringLiteral("Channel D: Channel Disabled\n")));
}

TEST(CardExportCommand, OptionsListEveryModeForHelp) {
  QCommandLineParser parser;
  // Registers the export options on a bare parser so that Qt's generated help text can be
  // inspected.
  AddCardExportOptions(parser);
  const QString help = parser.helpText();
  // The seven mode keys that --channel takes; each must appear in the help.
  for (const char* key :
       {"rs232", "rs422", "rs485-4w", "rs485-4w-term", "rs485-2w", "rs485-2w-term", "off"}) {
    EXPECT_TRUE(help.contains(QLatin1String(key))) << key;
  }
  // "<FILE>" is the value name that Qt's help shows after an option taking a value.
  EXPECT_TRUE(help.contains(QStringLiteral("--export-card <FILE>")));
  // The full mode name must be listed beside its key.
  EXPECT_TRUE(help.contains(QStringLiteral("RS 485 Four Wire Mode-TERM")));
}

TEST(CardExportCommand, HelpListsTheExportAndWritesNothing) {
  QTemporaryDir dir;
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  // --help comes first, so the run must print help, exit with 0 and ignore the export given after
  // it.
  EXPECT_EQ(CardExportCommand({QStringLiteral("Settings"), QStringLiteral("--help"),
                               QStringLiteral("--export-card=") + dir.filePath(QStringLiteral("card.pdf"))},
                              SavedPlan(), kDate, outStream, errStream),
            0);
  EXPECT_TRUE(out.contains(QStringLiteral("--export-card <FILE>"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("rs485-2w-term"))) << out.toStdString();
  EXPECT_TRUE(err.isEmpty());
  // The folder must stay empty: no card and no partial file.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A saved channel that cannot be read is never printed as some mode: the export names the channel
// and the saved value and writes nothing, unless the command line gives that channel.
TEST(CardExportCommand, AChannelNotSetMustBeGiven) {
  TChannelPlan saved = SavedPlan();
  // Index 2 is channel C. It is marked as holding a saved value that could not be read, and the
  // raw text is kept for the message.
  saved.SetUnread(2, QStringLiteral("rs485-4wterm"));
  // Three runs: no channel given, only another channel given, and C given anew. Only the last may
  // write the card.
  const struct {
    QStringList extra;
    int exitCode;
    const char* says;
  } cases[] = {{{}, 1, "Channel C (saved value \"rs485-4wterm\")"},
               {{QStringLiteral("--channel"), QStringLiteral("B=off")}, 1, "Channel C"},
               {{QStringLiteral("--channel"), QStringLiteral("C=rs422")}, 0, "Wrote the jumper card"}};
  for (const auto& c : cases) {
    // A fresh folder for each case, so a file left by one case cannot satisfy the next.
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("card.txt"));
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    EXPECT_EQ(CardExportCommand(
                  QStringList{QStringLiteral("Settings"), QStringLiteral("--export-card"), txt} + c.extra,
                  saved, kDate, outStream, errStream),
              c.exitCode);
    // The line may be on either stream, so both are searched.
    EXPECT_TRUE((out + err).contains(QString::fromUtf8(c.says))) << (out + err).toStdString();
    // The card must exist exactly when the exit code is 0.
    EXPECT_EQ(QFile::exists(txt), c.exitCode == 0);
  }
}

// The real program, with no display, no platform chosen and a settings folder of its own
// holding a saved plan.
TEST(CardExportCommand, TheProgramExportsWithoutADisplay) {
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("config"));
  // This folder layout sits under the config folder that XDG_CONFIG_HOME names below, so the
  // program reads this plan and not the user's.
  ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/NbQuadportSetup")));
  QFile settings(config + QStringLiteral("/NbQuadportSetup/Settings.ini"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  // The saved plan in INI form sets only channel B, to four-wire RS 485.
  settings.write("[ChannelPlan]\nB=rs485-4w\n");
  settings.close();

  // Starts from the test's own environment and removes every display hint, so no display server or
  // Qt platform is available to the export.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  QProcess program;
  program.setProcessEnvironment(env);
  const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
  // SETTINGS_PROGRAM is a string literal macro naming the program to run.
  program.start(QStringLiteral(SETTINGS_PROGRAM),
                {QStringLiteral("--export-card"), pdf, QStringLiteral("--channel"), QStringLiteral("C=off")});
  // Waits at most 60 seconds, so a hang fails this assertion instead of stalling the suite.
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
  // PdfText pulls the text out of the PDF so that the channel lines can be found in order.
  const QString text = card_reading::PdfText(pdf);
  const qsizetype b = text.indexOf(QStringLiteral("Channel B"));
  const qsizetype c = text.indexOf(QStringLiteral("Channel C"));
  ASSERT_GE(b, 0);
  // C must follow B; the slice from b to c is then B's part of the card, and its mode is checked
  // only there.
  ASSERT_GT(c, b);
  EXPECT_TRUE(text.mid(b, c - b).contains(QStringLiteral("RS 485 Four Wire Mode"))) << text.toStdString();
  // Everything from "Channel C" on must show C switched off by the command line.
  EXPECT_TRUE(text.mid(c).contains(QStringLiteral("Channel Disabled"))) << text.toStdString();

  // A mistake gives one line on the error stream, nothing else, and no file.
  const QString other = dir.filePath(QStringLiteral("other.pdf"));
  // The same QProcess is started again after it finished. "rs485" without a wire suffix is not a
  // mode key.
  program.start(QStringLiteral(SETTINGS_PROGRAM), {QStringLiteral("--export-card"), other,
                                                   QStringLiteral("--channel"), QStringLiteral("B=rs485")});
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitCode(), 2);
  const QByteArray said = program.readAllStandardError();
  EXPECT_EQ(said.count('\n'), 1) << said.constData();
  EXPECT_TRUE(said.contains("unknown mode")) << said.constData();
  EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
  EXPECT_FALSE(QFile::exists(other));
}

// A socket that takes connections and never says a word, as a display server that hangs does.
class TSilentServer {
 public:
  // Listens at `path`; a path starting with '@' is in the abstract namespace, as X servers use.
  explicit TSilentServer(const QByteArray& path) {
    // SOCK_CLOEXEC keeps this socket from being inherited by the programs the tests start.
    FFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name is copied without a terminating zero; the length passed to bind marks where it
    // ends.
    std::memcpy(address.sun_path, path.constData(), path.size());
    // A leading zero byte in place of '@' puts the name in Linux's abstract namespace, which has
    // no file on disk.
    if (path.startsWith('@')) address.sun_path[0] = '\0';
    // Family field plus name bytes. For example, "@/tmp/.X11-unix/X4345" is 21 bytes, so the
    // length is 2 + 21 = 23 on Linux.
    const socklen_t length = offsetof(sockaddr_un, sun_path) + path.size();
    // True only if socket, bind and listen all succeeded. Nothing ever calls accept, so clients
    // can connect up to the backlog of 8 but never receive a byte.
    FListening =
        FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(FFd, 8) == 0;
  }
  ~TSilentServer() {
    // Closes the socket only if socket() returned one.
    if (FFd >= 0) close(FFd);
  }
  bool Listening() const { return FListening; }

 private:
  // -1 until socket() succeeds; the destructor closes only a valid descriptor.
  int FFd = -1;
  bool FListening = false;
};

// An X display number nobody uses on this machine, with a silent server in the abstract
// namespace where the X library looks first.
struct TSilentX {
  QByteArray display;
  std::unique_ptr<TSilentServer> server;
  TSilentX() {
    // The start depends on the process id, so runs side by side tend to try different numbers; it
    // then steps by 7 below 6000. For example, pid 12345 starts at 4000 + 345 = 4345.
    for (int number = 4000 + getpid() % 1000; number < 6000; number += 7) {
      const QByteArray name = "@/tmp/.X11-unix/X" + QByteArray::number(number);
      // A socket file for this number means a real X server may use it, so the number is skipped.
      if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) continue;
      auto candidate = std::make_unique<TSilentServer>(name);
      // Bind fails when another process already holds the abstract name, so the next number is
      // tried.
      if (!candidate->Listening()) continue;
      // Display ":4345" is the one whose socket name ends in X4345. If no number is free, display
      // stays empty and server stays null.
      display = ":" + QByteArray::number(number);
      server = std::move(candidate);
      return;
    }
  }
};

// A run of the real program in a scene of its own: a settings folder, an environment without
// any display, and a folder for the card.
struct TProgramRun {
  QTemporaryDir dir;
  // Members are initialised in declaration order: config and settings depend on dir, and env
  // depends on config, so this order must be kept.
  QString config = dir.filePath(QStringLiteral("config"));
  QString settings = config + QStringLiteral("/NbQuadportSetup/Settings.ini");
  // An immediately called lambda builds the environment. It removes DISPLAY, WAYLAND_DISPLAY,
  // QT_QPA_PLATFORM and XDG_SESSION_TYPE, and points the config and runtime folders into dir.
  QProcessEnvironment env = [this] {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
      e.remove(QLatin1String(name));
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    // Wayland clients look for the socket named in WAYLAND_DISPLAY inside XDG_RUNTIME_DIR, so a
    // socket made in dir is found by its bare name.
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    return e;
  }();
  // Set only by rows that need a compositor that never answers; it must live as long as the run.
  std::unique_ptr<TSilentServer> silentWayland;
  // Built for every run, so a silent X server listens during each row, even a row that does not
  // point DISPLAY at it.
  TSilentX silentX;
  // Non-empty when a prepare step finds that the row cannot run here; the test then skips.
  QString skip;

  // Builds a path inside dir as bytes, so names that are not UTF-8 keep their exact bytes.
  QByteArray In(const char* name) const { return QFile::encodeName(dir.path()) + '/' + name; }
  void Settings(const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(settings).absolutePath());
    // An ASSERT in a void function only returns from that function, which is why the test checks
    // HasFatalFailure after prepare.
    ASSERT_TRUE(real_files::WriteAll(QFile::encodeName(settings), bytes));
  }
};

struct TProgramRow {
  const char* name;
  // Optional setup run before the program starts; it may change env, write settings, start a
  // silent server or set skip.
  std::function<void(TProgramRun&)> prepare;
  QList<QByteArray> arguments;  // "@" stands for the run's folder; bytes as the shell passes them
  int exitCode;
  const char* says;  // part of the one line printed
  const char* file;  // the card that must exist afterwards, or nullptr for none
};

class TheProgram : public ::testing::TestWithParam<TProgramRow> {};

TEST_P(TheProgram, PrintsOneLineAndEndsWithTheRightCode) {
  const TProgramRow& row = GetParam();
  TProgramRun run;
  ASSERT_TRUE(run.dir.isValid());
  if (row.prepare) row.prepare(run);
  if (!run.skip.isEmpty()) GTEST_SKIP() << run.skip.toStdString();
  // A failed ASSERT inside prepare only returned from prepare, so the failure is caught here
  // before the program runs.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  // Through a shell script, so that bytes that are not UTF-8 reach the program unchanged.
  QByteArray script = "exec \"$1\"";
  for (const QByteArray& a : row.arguments) {
    QByteArray value = a;
    // The folder path is spliced in as bytes, the same way the file check below does it.
    value.replace('@', QFile::encodeName(run.dir.path()));
    script += " '" + value + "'";
  }
  QProcess program;
  program.setProcessEnvironment(run.env);
  const QByteArray scriptPath = run.In("run.sh");
  ASSERT_TRUE(real_files::WriteAll(scriptPath, script + '\n'));
  // sh runs the script with the program path as its first argument, "$1".
  program.start(QStringLiteral("/bin/sh"), {QFile::decodeName(scriptPath), QStringLiteral(SETTINGS_PROGRAM)});
  // Rows that need a display must fail by themselves instead of waiting forever.
  ASSERT_TRUE(program.waitForFinished(60000)) << "the program must end by itself";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), row.exitCode);
  const QByteArray out = program.readAllStandardOutput();
  const QByteArray err = program.readAllStandardError();
  // A successful row's line goes to standard output; a failing row's goes to standard error.
  const QByteArray& said = row.exitCode == 0 ? out : err;
  EXPECT_EQ(said.count('\n'), 1) << "one line: " << said.constData() << "|" << (out + err).constData();
  // The row with a 100000-byte channel value must quote it in a short line rather than echo it
  // whole.
  EXPECT_LT(said.size(), 1000) << "a short line";
  EXPECT_TRUE(said.contains(row.says)) << said.constData();
  if (row.file != nullptr) {
    QByteArray name = row.file;
    name.replace('@', QFile::encodeName(run.dir.path()));
    // By its bytes: a name that is not UTF-8 does not survive a trip through QString.
    EXPECT_EQ(access(name.constData(), F_OK), 0) << name.constData();
    // Removed here by its bytes, because the folder's own clean-up takes names as text.
    unlink(name.constData());
  } else {
    // For failing rows only card.txt is checked, the name most rows export to.
    EXPECT_FALSE(QFile::exists(run.dir.filePath(QStringLiteral("card.txt"))));
  }
}

// Each row runs the real program. Exports must succeed whatever display platform is named. A saved
// typo or a FIFO for settings gives 1. Mistakes are quoted in one short line, with a newline shown
// as \n and a long value cut off. Starting the window must end with 1 and a reason, not a hang, on
// a bogus platform, with a stale or silent Wayland socket, with a silent X server or with no
// display.
const TProgramRow kProgramRows[] = {
    {"export_ignores_a_display_platform",
     nullptr,
     {"--export-card", "@/card.txt", "-platform", "xcb"},
     0,
     "Wrote the jumper card",
     "@/card.txt"},
    {"export_ignores_a_bogus_platform",
     [](TProgramRun& r) { r.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("bogus")); },
     {"--export-card", "@/card.txt", "-display", ":0"},
     0,
     "Wrote the jumper card",
     "@/card.txt"},
    {"export_of_a_name_that_is_not_utf8",
     nullptr,
     {"--export-card", "@/\xff\xfe.txt"},
     0,
     "Wrote the jumper card",
     "@/\xff\xfe.txt"},
    {"export_with_a_channel_given_twice",
     nullptr,
     {"--export-card", "@/card.txt", "--channel", "A=rs232", "--channel", "A=rs422"},
     2,
     "given twice",
     nullptr},
    {"export_of_a_saved_typo",
     [](TProgramRun& r) { r.Settings("[ChannelPlan]\nC=rs485-4wterm\n"); },
     {"--export-card", "@/card.txt"},
     1,
     "Channel C (saved value \"rs485-4wterm\")",
     nullptr},
    {"export_of_a_saved_typo_given_anew",
     [](TProgramRun& r) { r.Settings("[ChannelPlan]\nC=rs485-4wterm\n"); },
     {"--export-card", "@/card.txt", "--channel", "C=rs485-4w-term"},
     0,
     "Wrote the jumper card",
     "@/card.txt"},
    {"export_with_a_fifo_for_settings",
     [](TProgramRun& r) {
       QDir().mkpath(QFileInfo(r.settings).absolutePath());
       // A FIFO stands where Settings.ini belongs; the row expects the program to name it as not a
       // regular file and end.
       ASSERT_EQ(mkfifo(QFile::encodeName(r.settings).constData(), 0600), 0);
     },
     {"--export-card", "@/card.txt"},
     1,
     "not a regular file",
     nullptr},
    {"export_names_a_file_with_a_newline_in_one_line",
     nullptr,
     {"--export-card", "@/missing/two\nlines.txt"},
     1,
     "missing/two\\nlines.txt: No such file or directory",
     nullptr},
    {"export_quotes_a_long_value_shortly",
     nullptr,
     {"--export-card", "@/card.txt", "--channel", "A=" + QByteArray(100000, 'x')},
     2,
     "--channel A=xxxxxxxxxx",
     nullptr},
    {"apply_ports_with_a_port_given_twice",
     nullptr,
     {"--apply-ports", "--port", "A=/dev/null", "--port", "A=/dev/zero"},
     2,
     "--port A=/dev/null and --port A=/dev/zero: channel A given twice",
     nullptr},
    {"window_on_a_bogus_platform",
     [](TProgramRun& r) { r.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("bogus")); },
     {},
     1,
     "no display platform named \"bogus\"",
     nullptr},
    {"window_on_a_platform_argument_that_does_not_exist",
     nullptr,
     {"-platform", "foo"},
     1,
     "no display platform named \"foo\"",
     nullptr},
    {"window_with_a_stale_wayland_display",
     [](TProgramRun& r) { r.env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-gone")); },
     {},
     1,
     "graphical session",
     nullptr},
    {"window_with_a_wayland_compositor_that_never_answers",
     [](TProgramRun& r) {
       // The socket is made in dir, which XDG_RUNTIME_DIR points at, under the name
       // WAYLAND_DISPLAY is given next.
       r.silentWayland = std::make_unique<TSilentServer>(r.In("wayland-silent"));
       ASSERT_TRUE(r.silentWayland->Listening());
       r.env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-silent"));
     },
     {},
     1,
     "graphical session",
     nullptr},
    {"window_with_an_x_server_that_never_answers",
     [](TProgramRun& r) {
       // No free display number was found, so the row is skipped rather than failed.
       if (r.silentX.server == nullptr) {
         r.skip = QStringLiteral("no free X display number for a silent server");
         return;
       }
       // Points the program at the silent X server made when the run was constructed.
       r.env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(r.silentX.display));
     },
     {},
     1,
     "cannot open the X display",
     nullptr},
    {"window_with_x_chosen_and_no_display", nullptr, {"-platform", "xcb"}, 1, "graphical session", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Rows, TheProgram, ::testing::ValuesIn(kProgramRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Output that never reached standard output is no success, as for the system's own tools: the
// program says so on standard error and ends with 1.
TEST(TheProgramOnce, OutputThatCannotBeWrittenEndsWithExitCode1) {
  // Each command writes to standard output on success, and that output is sent to /dev/full below.
  const QStringList commands[] = {
      {QStringLiteral("--help")},
      {QStringLiteral("--version")},
      {QStringLiteral("--list-ports")},
      {QStringLiteral("--export-card"), QStringLiteral("@/card.txt")},
  };
  for (const QStringList& command : commands) {
    // A fresh TProgramRun per command gives each run its own folders and environment.
    TProgramRun run;
    QStringList arguments;
    for (const QString& a : command) arguments << QString(a).replace(u'@', run.dir.path());
    QProcess program;
    program.setProcessEnvironment(run.env);
    // /dev/full opens normally but fails every write with "No space left on device".
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(QStringLiteral(SETTINGS_PROGRAM), arguments);
    ASSERT_TRUE(program.waitForFinished(60000)) << "the program must end by itself";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1) << command.join(u' ').toStdString();
    // The whole of standard error must be the command name, "write error" and the system's text
    // for that error, in one line.
    EXPECT_EQ(program.readAllStandardError(),
              CommandName().toUtf8() + ": write error: No space left on device\n")
        << command.join(u' ').toStdString();
  }
}

// One window per user and settings folder: a second start brings the first to the front and
// ends with 0; a start with another settings folder opens its own; an export runs alongside.
TEST(TheProgramOnce, ASecondStartHandsOverToTheRunningWindow) {
  TProgramRun run;
  // The offscreen platform lets the window run with no display.
  run.env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess first;
  first.setProcessEnvironment(run.env);
  first.start(QStringLiteral(SETTINGS_PROGRAM), QStringList{});
  ASSERT_TRUE(first.waitForStarted(30000));
  // The socket's place as the program sees it, with the runtime folder of its environment.
  const auto socketOf = [&](const QString& settingsFolder) {
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run.dir.path()));
    const QString path = TSingleInstance::SocketPath(settingsFolder);
    qputenv("XDG_RUNTIME_DIR", previous);
    return path;
  };
  // The settings folder is the one holding Settings.ini, namely config/NbQuadportSetup.
  const QString socket = socketOf(QFileInfo(run.settings).absolutePath());
  // Waits until the first window's socket appears, or stops early if the program has already
  // ended.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return QFile::exists(socket) || first.state() == QProcess::NotRunning; }, 60000))
      << "the first window never listened";
  // If the first window ended, its standard error says why.
  ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().constData();

  QProcess second;
  second.setProcessEnvironment(run.env);
  second.start(QStringLiteral(SETTINGS_PROGRAM), QStringList{});
  // A second start with the same settings folder must end by itself with 0, and the first window
  // must keep running.
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();
  EXPECT_EQ(first.state(), QProcess::Running);

  // An export runs beside the window.
  QProcess exporter;
  exporter.setProcessEnvironment(run.env);
  // An export in the same environment must succeed while the window runs.
  exporter.start(QStringLiteral(SETTINGS_PROGRAM),
                 {QStringLiteral("--export-card"), run.dir.filePath(QStringLiteral("card.txt"))});
  ASSERT_TRUE(exporter.waitForFinished(60000));
  EXPECT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().constData();

  // Another settings folder is another program: it stays.
  QTemporaryDir otherConfig;
  QProcessEnvironment otherEnv = run.env;
  // Another XDG_CONFIG_HOME means another settings folder, hence another socket path and its own
  // window.
  otherEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), otherConfig.path());
  QProcess other;
  other.setProcessEnvironment(otherEnv);
  other.start(QStringLiteral(SETTINGS_PROGRAM), QStringList{});
  const QString otherSocket = socketOf(otherConfig.path() + QStringLiteral("/NbQuadportSetup"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return QFile::exists(otherSocket) || other.state() == QProcess::NotRunning; }, 60000));
  // Still running means this start did not hand over to the first window.
  EXPECT_EQ(other.state(), QProcess::Running);

  // Both windows are asked to end; one still running after 30 seconds is killed and waited for
  // again.
  for (QProcess* program : {&first, &other}) {
    program->terminate();
    if (!program->waitForFinished(30000)) {
      program->kill();
      program->waitForFinished(30000);
    }
  }
}

}  // namespace
