// Reading and writing plan files.

#include "app/ports/plan_file.h"

#include <QFileInfo>

#include "app/files/checked_file.h"
#include "app/files/settings_store.h"
#include "app/plan/plan_store.h"

using namespace BoardSetup;

namespace {

// The key whose presence marks a file as a plan file. Its value must parse as an integer from 1 up
// to kPlanFileVersion.
constexpr auto kVersionKey = "Plan/Version";

// Builds "group/letter" keys, so one helper addresses both the ChannelPlan and the ChannelPorts
// section.
QString Key(const char* group, int channel) {
  return QLatin1String(group) + QLatin1Char('/') + TChannelPlan::ChannelLetter(channel);
}

}  // namespace

// A fixed path. ApplyPorts compares a given --plan against it to decide whether to print the
// until-reboot note.
QString SystemPlanPath() { return QStringLiteral("/etc/nb-quadport-setup/plan.ini"); }

// The checks run in this order: the file exists, the store can read it, the version is valid,
// every channel has a mode line and a port line, and every port is a device path. *plan is written
// only when all pass. On false it keeps its old contents, and *error holds the reason.
bool ReadPlanFile(const QString& path, TPlanFile* plan, QString* error) {
  const auto fail = [&](const QString& why) {
    *error = QStringLiteral("Cannot read the plan %1: %2").arg(ShownName(path), why);
    return false;
  };
  // The settings store takes a missing file for an empty one; a plan must be there.
  if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) return fail(QStringLiteral("no such file"));
  // A dangling symbolic link is not refused as missing above; it reaches the store, which decides
  // whether it can be read.
  const TSettingsFile store(path);
  if (store.Unreadable()) {
    *error = store.Problem();
    return false;
  }
  const std::optional<QString> version = store.Value(QLatin1String(kVersionKey));
  // Only the key's presence is tested here; an empty value then fails the integer parse below.
  if (!version) return fail(QStringLiteral("it is no plan file (it has no [Plan] Version)"));
  bool ok = false;
  // toInt accepts "1" and refuses "1.0", "v1" and "". "0" and "-3" parse but fail the number < 1
  // test.
  const int number = version->toInt(&ok);
  if (!ok || number < 1) return fail(QStringLiteral("version \"%1\" is not a version").arg(*version));
  // A file with a higher version than this reader knows is refused whole, rather than read in
  // part.
  if (number > kPlanFileVersion) {
    return fail(
        QStringLiteral("it is of version %1, written by a later version of this program (this one reads %2)")
            .arg(number)
            .arg(kPlanFileVersion));
  }
  for (int channel = 0; channel < kChannelCount; ++channel) {
    // Only the mode line's presence is required. A mode value that is not known still passes, and
    // LoadChannelPlan leaves that channel not set.
    if (!store.Value(Key("ChannelPlan", channel)))
      return fail(QStringLiteral("it names no mode for %1").arg(TChannelPlan::ChannelName(channel)));
    const std::optional<QString> port = store.Value(Key("ChannelPorts", channel));
    if (!port) return fail(QStringLiteral("it names no port for %1").arg(TChannelPlan::ChannelName(channel)));
  }
  // Both halves are loaded through the same functions that read the settings file, so the same
  // rules apply to both.
  TPlanFile read{LoadChannelPlan(store), LoadChannelPorts(store)};
  for (int channel = 0; channel < kChannelCount; ++channel) {
    // LoadChannelPorts drops values that DevicePathProblem refuses, so a loaded port that differs
    // from the raw line means the line was refused. For example, "B=ttyS5" loads as empty,
    // differs, and the file is refused. "C=" loads as empty, matches, and is read as no port.
    const QString port = store.Value(Key("ChannelPorts", channel)).value_or(QString());
    // LoadChannelPorts leaves out what is no device path; a plan that the machine applies says
    // so instead of applying less than it names.
    if (read.Ports.Port(channel) != port) {
      return fail(QStringLiteral("the port of %1, \"%2\", is no device path (/dev/...)")
                      .arg(TChannelPlan::ChannelName(channel), port));
    }
  }
  *plan = read;
  return true;
}

// Produces the layout shown in the header. For a channel that is not set, the value that could not
// be read is written back, so an unknown mode survives a save and reload.
QByteArray PlanFileText(const TPlanFile& plan) {
  QString text = QStringLiteral("[Plan]\nVersion=%1\n\n[ChannelPlan]\n").arg(kPlanFileVersion);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    text += TChannelPlan::ChannelLetter(channel) + QLatin1Char('=') +
            (plan.Plan.IsSet(channel) ? plan.Plan.Mode(channel).Key() : plan.Plan.UnreadValue(channel)) +
            QLatin1Char('\n');
  }
  text += QStringLiteral("\n[ChannelPorts]\n");
  // Empty ports are written as "C=" lines, so the result always has the port line that
  // ReadPlanFile demands for each channel.
  for (int channel = 0; channel < kChannelCount; ++channel)
    text += TChannelPlan::ChannelLetter(channel) + QLatin1Char('=') + plan.Ports.Port(channel) +
            QLatin1Char('\n');
  // The text is encoded as UTF-8.
  return text.toUtf8();
}

// The whole text is built in memory first and handed to WriteFileChecked in one call.
bool WritePlanFile(const QString& path, const TPlanFile& plan, QString* error) {
  return WriteFileChecked(path, PlanFileText(plan), error);
}
