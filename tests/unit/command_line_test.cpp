/*
 * Tests how the program reads its command line and picks a display platform before any window
 * opens. A table of argument lists fixes, for each, whether the program opens its window or exits,
 * with which code, and which text it prints on the output or error stream. Further tests check the
 * usage text, the values handed on to the card export, and how display and platform are read from
 * toolkit arguments. The last part gives ChoosePlatform and DisplayProblem session facts and
 * checks the platform requested and the one-line message shown when no display can open.
 */
#include "app/startup/command_line.h"

#include <gtest/gtest.h>

#include "app/startup/display_session.h"

namespace {

// One row of the argument table; exitCode is compared only when the action is clExit.
struct CommandLineCase {
  const char* name;
  QStringList arguments;
  TCommandLineAction action;
  int exitCode;
  const char* output;  // a text the output must contain; empty: no output at all
  const char* error;   // likewise for the error stream
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

// The Action is always compared. Output and error are matched as substrings, so a case names only
// a telling fragment. A non-empty error must contain exactly one newline.
TEST_P(CommandLineTest, PrintsAndEndsAsTheUserExpects) {
  const CommandLineCase& c = GetParam();
  const TCommandLineResult result = ParseCommandLine(c.arguments);
  EXPECT_EQ(result.Action, c.action);
  if (c.action == clExit) {
    EXPECT_EQ(result.ExitCode, c.exitCode);
  }
  // An empty C string here means the stream must stay empty, not merely lack some text.
  if (*c.output == '\0') {
    EXPECT_TRUE(result.Output.isEmpty()) << result.Output.toStdString();
  } else {
    EXPECT_TRUE(result.Output.contains(QString::fromUtf8(c.output))) << result.Output.toStdString();
  }
  if (*c.error == '\0') {
    EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
  } else {
    EXPECT_TRUE(result.Error.contains(QString::fromUtf8(c.error))) << result.Error.toStdString();
    // One line, so a script or a user reads it at a glance.
    EXPECT_EQ(result.Error.count(QLatin1Char('\n')), 1) << result.Error.toStdString();
  }
}

// The first argument is the program's own path and is never read as an option. An entirely empty
// list still opens the window.
const QString kProgram = QStringLiteral("/usr/bin/nb-quadport-setup");

// Usage errors exit with 2, while help and version exit with 0. Toolkit pairs such as "-platform
// xcb" are accepted and skipped, but "-platform" with no value is an error naming it. A good
// toolkit pair before "--nope=1" does not hide the unknown option, which is named without its
// "=1". Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    testing::Values(
        CommandLineCase{"Nothing", {kProgram}, clOpenWindow, 0, "", ""},
        CommandLineCase{"Help", {kProgram, "--help"}, clExit, 0, "Usage: nb-quadport-setup [options]", ""},
        CommandLineCase{"ShortHelp", {kProgram, "-h"}, clExit, 0, "--version", ""},
        CommandLineCase{
            "Version", {kProgram, "--version"}, clExit, 0, "nb-quadport-setup " SETUP_VERSION "\n", ""},
        CommandLineCase{"ShortVersion", {kProgram, "-v"}, clExit, 0, SETUP_VERSION, ""},
        CommandLineCase{
            "Unknown", {kProgram, "--frobnicate"}, clExit, 2, "", "unknown option '--frobnicate'"},
        CommandLineCase{
            "UnknownAfterGood", {kProgram, "-platform", "xcb", "--nope=1"}, clExit, 2, "", "'--nope'"},
        CommandLineCase{
            "Positional", {kProgram, "board.jpg"}, clExit, 2, "", "unexpected argument 'board.jpg'"},
        CommandLineCase{"MissingValue", {kProgram, "-platform"}, clExit, 2, "", "platform"},
        CommandLineCase{"ToolkitArguments",
                        {kProgram, "-platform", "offscreen", "-style", "fusion", "-reverse"},
                        clOpenWindow,
                        0,
                        "",
                        ""},
        CommandLineCase{
            "HelpWinsOverToolkit", {kProgram, "-display", ":3", "--help"}, clExit, 0, "-h, --help", ""},
        CommandLineCase{"NoArgumentsAtAll", {}, clOpenWindow, 0, "", ""},
        // The card export is read here and carried out by its own command.
        CommandLineCase{"CardExport",
                        {kProgram, "--export-card", "card.pdf", "--channel", "A=rs232"},
                        clOpenWindow,
                        0,
                        "",
                        ""}),
    [](const testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// For every program option, its last name with "--" and its description must appear in the usage
// text. The toolkit's own options, such as --qwindowgeometry, must not.
TEST(CommandLine, UsageListsEveryProgramOptionAndHidesTheToolkits) {
  const QString usage = UsageText();
  for (const QCommandLineOption& option : ProgramOptions()) {
    EXPECT_TRUE(usage.contains(QStringLiteral("--") + option.names().last()))
        << option.names().last().toStdString();
    EXPECT_TRUE(usage.contains(option.description()));
  }
  EXPECT_FALSE(usage.contains(QStringLiteral("--qwindowgeometry")));
  // The card export's options are the program's too.
  EXPECT_TRUE(usage.contains(QStringLiteral("--export-card <FILE>")));
  EXPECT_TRUE(usage.contains(QStringLiteral("--channel <LETTER=MODE>")));
}

// Values maps each option name to its values in order, so a repeated --channel gives two entries,
// and "--export-card=card.txt" counts like the separated form. A flag such as -v is present under
// its long name but carries no values.
TEST(CommandLine, TheCardExportsValuesAreHandedOn) {
  const TCommandLineResult result =
      ParseCommandLine({kProgram, "--export-card=card.txt", "--channel", "A=rs232", "--channel", "B=off"});
  EXPECT_EQ(result.Values.value(QStringLiteral("export-card")), QStringList{"card.txt"});
  EXPECT_EQ(result.Values.value(QStringLiteral("channel")), (QStringList{"A=rs232", "B=off"}));
  EXPECT_FALSE(ParseCommandLine({kProgram, "-v"}).Values.value(QStringLiteral("version")).size() > 0);
  EXPECT_TRUE(ParseCommandLine({kProgram, "-v"}).Values.contains(QStringLiteral("version")));
}

// Both the separated form "-display :7" and the joined form "--platform=offscreen" are read. With
// no platform given, the result is a null string.
TEST(CommandLine, ToolkitArgumentsNameDisplayAndPlatform) {
  const QStringList arguments{kProgram, "-display", ":7", "--platform=offscreen"};
  EXPECT_EQ(DisplayArgument(arguments), QStringLiteral(":7"));
  EXPECT_EQ(PlatformArgument(arguments), QStringLiteral("offscreen"));
  EXPECT_EQ(PlatformArgument({kProgram}), QString());
}

struct PlatformCase {
  const char* name;
  TSessionFacts facts;
  const char* platform;  // what the program asks the toolkit for
  bool problem;          // the program stops with a message before opening a window
};

class PlatformChoiceTest : public testing::TestWithParam<PlatformCase> {};

// An empty platform means the program requests none. A non-empty problem means it stops, and the
// message must quote the display name passed in, here ":0", and mention a graphical session.
TEST_P(PlatformChoiceTest, ChoosesThePlatformAndTellsWhenNoneCanOpen) {
  const PlatformCase& c = GetParam();
  const QString platform = ChoosePlatform(c.facts);
  EXPECT_EQ(platform, QString::fromLatin1(c.platform));
  const QString problem = DisplayProblem(c.facts, platform, QStringLiteral(":0"));
  EXPECT_EQ(!problem.isEmpty(), c.problem) << problem.toStdString();
  if (c.problem) {
    EXPECT_TRUE(problem.contains(QStringLiteral("\":0\""))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("graphical session"))) << problem.toStdString();
  }
}

// Traced through the table, a Wayland session whose X server answers gets "xcb", while without X
// it requests nothing and has no problem. When the user has already chosen a platform, nothing
// more is requested, but choosing xcb with no server is a problem. A Wayland display name where
// nothing answers falls back to xcb if X answers and is otherwise a problem.
INSTANTIATE_TEST_SUITE_P(
    Table, PlatformChoiceTest,
    testing::Values(
        PlatformCase{"WaylandWithX", {"wayland", true, true, "", ""}, "xcb", false},
        PlatformCase{"WaylandWithoutX", {"wayland", true, false, "", ""}, "", false},
        PlatformCase{"WaylandDisplayOnlyWithX", {"", true, true, "", ""}, "xcb", false},
        PlatformCase{"WaylandUserChoseWayland", {"wayland", true, true, "wayland", ""}, "", false},
        PlatformCase{"WaylandUserChoseX", {"wayland", true, true, "xcb", ""}, "", false},
        PlatformCase{"X11Session", {"x11", false, true, "", ""}, "", false},
        PlatformCase{"X11SessionServerGone", {"x11", false, false, "", ""}, "", true},
        PlatformCase{"NoSessionNoX", {"", false, false, "", ""}, "", true},
        PlatformCase{"UserChoseXWithoutServer", {"wayland", true, false, "xcb", ""}, "", true},
        PlatformCase{"UserChoseOffscreen", {"", false, false, "offscreen", ""}, "", false},
        // WAYLAND_DISPLAY left over from an earlier session: nothing answers there.
        PlatformCase{"StaleWaylandWithX", {"", false, true, "", "wayland-0"}, "xcb", false},
        PlatformCase{"StaleWaylandWithoutX", {"wayland", false, false, "", "wayland-0"}, "", true},
        // A compositor, but the toolkit has no Wayland platform installed.
        PlatformCase{"WaylandWithoutPluginOrX", {"wayland", true, false, "", "wayland-0", false}, "", true}),
    [](const testing::TestParamInfo<PlatformCase>& info) { return std::string(info.param.name); });

// With no display name at all, the message says DISPLAY is not set, and an empty name never counts
// as an answering X server.
TEST(DisplaySession, NoDisplayNameSaysSoInOneLine) {
  const QString problem = DisplayProblem({"", false, false, "", ""}, QString(), QString());
  EXPECT_TRUE(problem.contains(QStringLiteral("DISPLAY is not set")));
  EXPECT_FALSE(problem.contains(QLatin1Char('\n')));
  EXPECT_FALSE(XServerAnswers(QString()));
}

// The message quotes the Wayland display name "wayland-9". Once WaylandDisplay is set to true, the
// same choice raises no problem.
TEST(DisplaySession, ChosenWaylandWithoutACompositorSaysSoInOneLine) {
  TSessionFacts facts{"wayland", false, false, "wayland", "wayland-9"};
  const QString problem = DisplayProblem(facts, ChoosePlatform(facts), QString());
  EXPECT_TRUE(problem.contains(QStringLiteral("\"wayland-9\""))) << problem.toStdString();
  EXPECT_FALSE(problem.contains(QLatin1Char('\n')));
  facts.WaylandDisplay = true;
  EXPECT_TRUE(DisplayProblem(facts, ChoosePlatform(facts), QString()).isEmpty());
}

// Only the part of a platform string before ':' is checked, alternatives split at ';' pass if any
// one is installed, and letter case is ignored. A rejected name gets a one-line message listing
// what is installed, including offscreen.
TEST(DisplaySession, OnlyInstalledPlatformNamesAreAccepted) {
  const struct {
    const char* platform;
    bool known;
  } cases[] = {{"offscreen", true}, {"xcb:dpi=96", true}, {"bogus;offscreen", true},
               {"OFFSCREEN", true}, {"bogus", false},     {"foo;bar", false}};
  for (const auto& c : cases) {
    const QString problem = UnknownPlatformProblem(QString::fromLatin1(c.platform));
    EXPECT_EQ(problem.isEmpty(), c.known) << c.platform << ": " << problem.toStdString();
    if (!c.known) {
      EXPECT_TRUE(problem.contains(QStringLiteral("offscreen"))) << "lists what is installed";
      EXPECT_FALSE(problem.contains(QLatin1Char('\n')));
    }
  }
}

// An empty Wayland path never answers, whatever bound is given as the second argument.
TEST(DisplaySession, AnAbsentServerDoesNotAnswer) {
  // A display number far beyond any that a test machine runs.
  EXPECT_FALSE(XServerAnswers(QStringLiteral(":5999")));
  EXPECT_FALSE(WaylandAnswers(QStringLiteral("/nonexistent/wayland-0"), 1000));
  EXPECT_FALSE(WaylandAnswers(QString(), 1000));
}

}  // namespace
