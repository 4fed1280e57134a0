// The names of the program's own command-line options, each typed once.

#pragma once

// The program's own options by their long names: the parser, --help, the commands that read the
// values and main() all take the names from here, so that a name is typed in one place.
namespace OptionName {
inline constexpr char kHelp[] = "help";
inline constexpr char kVersion[] = "version";
// The card export.
inline constexpr char kExportCard[] = "export-card";
inline constexpr char kChannel[] = "channel";
// The port commands.
inline constexpr char kListPorts[] = "list-ports";
inline constexpr char kApplyPorts[] = "apply-ports";
inline constexpr char kPort[] = "port";
inline constexpr char kTestPort[] = "test-port";
inline constexpr char kPeer[] = "peer";
inline constexpr char kBaud[] = "baud";
inline constexpr char kSeconds[] = "seconds";
inline constexpr char kForce[] = "force";
// A plan file in place of the saved plan, the port that appeared, the system plan.
inline constexpr char kPlan[] = "plan";
inline constexpr char kAppeared[] = "appeared";
inline constexpr char kInstallPlan[] = "install-plan";
}  // namespace OptionName
