// The card export from the command line: a table of argument lists and what each does
// (file written or not, the one line printed, the exit code), and the real program run
// with no display at all.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "app/card_export_command.h"
#include "support/card_reading.h"

namespace {

const QDate kDate(2026, 3, 14);

// The saved plan the command starts from: channel D already off.
TChannelPlan SavedPlan() {
  TChannelPlan plan;
  plan.SetMode(3, TChannelMode(TChannelMode::cmDisabled));
  return plan;
}

enum Stream { kOut, kErr };

struct Case {
  const char* name;
  QStringList arguments;  // after the program name; "@" stands for the temporary folder
  const char* file;       // the file that is written, or nullptr when none may be
  int exitCode;
  Stream stream;
  const char* says;  // part of the one line printed
};

class CardExportCommandTable : public ::testing::TestWithParam<Case> {};

TEST_P(CardExportCommandTable, WritesPrintsAndExitsAsListed) {
  const Case& c = GetParam();
  QTemporaryDir dir;
  QStringList arguments{QStringLiteral("Settings")};
  for (const QString& a : c.arguments) arguments << QString(a).replace(u'@', dir.path());
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  EXPECT_EQ(CardExportCommand(arguments, SavedPlan(), kDate, outStream, errStream), c.exitCode);

  const QString& printed = c.stream == kOut ? out : err;
  const QString& silent = c.stream == kOut ? err : out;
  EXPECT_EQ(printed.count(u'\n'), 1) << "one line: " << printed.toStdString();
  EXPECT_TRUE(printed.contains(QLatin1String(c.says))) << printed.toStdString();
  EXPECT_TRUE(silent.isEmpty()) << silent.toStdString();

  const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  if (c.file == nullptr) {
    EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
  } else {
    EXPECT_EQ(files, QStringList{QLatin1String(c.file)});
  }
}

const QString kPdf = QStringLiteral("--export-card=@/card.pdf");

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
        Case{"empty_file_name", {"--export-card="}, nullptr, 2, kErr, "needs a FILE"},
        Case{"unknown_option", {kPdf, "--chanel", "A=off"}, nullptr, 2, kErr, "Unknown option 'chanel'"},
        Case{"stray_argument", {kPdf, "extra"}, nullptr, 2, kErr, "Unexpected argument \"extra\""},
        Case{"two_files", {kPdf, "--export-card", "@/other.pdf"}, nullptr, 2, kErr, "more than once"},
        Case{"channel_without_export", {"--channel", "A=off"}, nullptr, 2, kErr, "needs --export-card"},
        Case{"unwritable_folder", {"--export-card", "@/missing/card.pdf"}, nullptr, 1, kErr, "Cannot write"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardExportCommand, ChangesApplyOnTopOfTheSavedPlan) {
  QTemporaryDir dir;
  const QString txt = dir.filePath(QStringLiteral("card.txt"));
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  ASSERT_EQ(CardExportCommand({QStringLiteral("Settings"), QStringLiteral("--export-card"), txt,
                               QStringLiteral("--channel"), QStringLiteral("A=rs422"),
                               QStringLiteral("--channel"), QStringLiteral("A=rs485-2w-term")},
                              SavedPlan(), kDate, outStream, errStream),
            0);
  QFile file(txt);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  // The last word on a channel counts; untouched channels keep the saved plan.
  EXPECT_TRUE(text.contains(QStringLiteral("Channel A: RS 485 Two Wire Mode-TERM\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Channel B: RS 232 Mode\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Channel D: Channel Disabled\n")));
}

TEST(CardExportCommand, OptionsListEveryModeForHelp) {
  QCommandLineParser parser;
  AddCardExportOptions(parser);
  const QString help = parser.helpText();
  for (const char* key :
       {"rs232", "rs422", "rs485-4w", "rs485-4w-term", "rs485-2w", "rs485-2w-term", "off"}) {
    EXPECT_TRUE(help.contains(QLatin1String(key))) << key;
  }
  EXPECT_TRUE(help.contains(QStringLiteral("--export-card <FILE>")));
  EXPECT_TRUE(help.contains(QStringLiteral("RS 485 Four Wire Mode-TERM")));
}

TEST(CardExportCommand, HelpListsTheExportAndWritesNothing) {
  QTemporaryDir dir;
  QString out, err;
  QTextStream outStream(&out), errStream(&err);
  EXPECT_EQ(CardExportCommand({QStringLiteral("Settings"), QStringLiteral("--help"),
                               QStringLiteral("--export-card=") + dir.filePath(QStringLiteral("card.pdf"))},
                              SavedPlan(), kDate, outStream, errStream),
            0);
  EXPECT_TRUE(out.contains(QStringLiteral("--export-card <FILE>"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("rs485-2w-term"))) << out.toStdString();
  EXPECT_TRUE(err.isEmpty());
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(CardExportCommand, OnlyTheExportOptionBeforeTheEndOfOptionsAsksForIt) {
  const char* plain[] = {"Settings"};
  const char* asks[] = {"Settings", "--channel", "A=off", "--export-card", "x.pdf"};
  const char* joined[] = {"Settings", "--export-card=x.pdf"};
  const char* afterEnd[] = {"Settings", "--", "--export-card"};
  const char* help[] = {"Settings", "--help"};
  EXPECT_TRUE(AsksForCardExport(2, help));
  EXPECT_FALSE(AsksForCardExport(1, plain));
  EXPECT_TRUE(AsksForCardExport(5, asks));
  EXPECT_TRUE(AsksForCardExport(2, joined));
  EXPECT_FALSE(AsksForCardExport(3, afterEnd));
}

// The real program, with no display, no platform chosen and a settings folder of its own
// holding a saved plan.
TEST(CardExportCommand, TheProgramExportsWithoutADisplay) {
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("config"));
  ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/NbQuadportSetup")));
  QFile settings(config + QStringLiteral("/NbQuadportSetup/Settings.ini"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[ChannelPlan]\nB=rs485-4w\n");
  settings.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  QProcess program;
  program.setProcessEnvironment(env);
  const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
  program.start(QStringLiteral(SETTINGS_PROGRAM),
                {QStringLiteral("--export-card"), pdf, QStringLiteral("--channel"), QStringLiteral("C=off")});
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
  const QString text = card_reading::PdfText(pdf);
  const qsizetype b = text.indexOf(QStringLiteral("Channel B"));
  const qsizetype c = text.indexOf(QStringLiteral("Channel C"));
  ASSERT_GE(b, 0);
  ASSERT_GT(c, b);
  EXPECT_TRUE(text.mid(b, c - b).contains(QStringLiteral("RS 485 Four Wire Mode"))) << text.toStdString();
  EXPECT_TRUE(text.mid(c).contains(QStringLiteral("Channel Disabled"))) << text.toStdString();

  // A mistake gives one line on the error stream, nothing else, and no file.
  const QString other = dir.filePath(QStringLiteral("other.pdf"));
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

}  // namespace
