// The plan file: what it holds, written and read back, and every file that is refused with its
// reason instead of being taken for some plan.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/ports/plan_file.h"

using namespace BoardSetup;

namespace {

// Returns the path so that each file can be written inline where the case table names it.
QString Write(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
  const QString path = folder.filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes);
  return path;
}

// A valid plan: version 1, a mode for all four channels, and a port line for every channel, where
// an empty value means not assigned. The failure cases edit a single line of it, so each fails for
// one reason only.
const QByteArray kGood =
    "[Plan]\nVersion=1\n\n[ChannelPlan]\nA=rs485-2w\nB=rs232\nC=rs422\nD=off\n\n"
    "[ChannelPorts]\nA=/dev/ttyS4\nB=/dev/ttyS5\nC=\nD=\n";

TEST(PlanFile, AWrittenPlanReadsBackAsItWas) {
  QTemporaryDir folder;
  TPlanFile plan;
  // FromKey returns an optional; dereferencing it relies on these keys being known modes.
  plan.Plan.SetMode(0, *TChannelMode::FromKey(QStringLiteral("rs485-4w-term")));
  plan.Plan.SetMode(3, *TChannelMode::FromKey(QStringLiteral("off")));
  plan.Ports.SetPort(0, QStringLiteral("/dev/ttyS4"));
  // A by-path link counts as a device path too, not only a /dev/ttyS name.
  plan.Ports.SetPort(3, QStringLiteral("/dev/serial/by-path/pci-0000:03:00.0"));
  const QString path = folder.filePath(QStringLiteral("plan.ini"));
  QString error;
  ASSERT_TRUE(WritePlanFile(path, plan, &error)) << error.toStdString();
  TPlanFile read;
  ASSERT_TRUE(ReadPlanFile(path, &read, &error)) << error.toStdString();
  EXPECT_EQ(read.Plan, plan.Plan);
  EXPECT_EQ(read.Ports, plan.Ports);
  // The written text opens with the version group that the reader requires.
  EXPECT_TRUE(PlanFileText(plan).startsWith("[Plan]\nVersion=1\n"));
  // The documented example reads as it says.
  ASSERT_TRUE(ReadPlanFile(Write(folder, QStringLiteral("example.ini"), kGood), &read, &error));
  EXPECT_EQ(read.Plan.Mode(0).Key(), QStringLiteral("rs485-2w"));
  EXPECT_EQ(read.Ports.Port(1), QStringLiteral("/dev/ttyS5"));
  // An empty port value reads as not assigned rather than as an empty path.
  EXPECT_FALSE(read.Ports.Assigned(2));
}

TEST(PlanFile, FilesThatAreNoPlanAreRefusedWithTheReason) {
  QTemporaryDir folder;
  const QString fifo = folder.filePath(QStringLiteral("fifo.ini"));
  // A plain open of a FIFO would wait for a writer, so the reader must refuse it by its file type,
  // or this test would hang.
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString dir = folder.filePath(QStringLiteral("folder.ini"));
  QDir().mkpath(dir);
  QByteArray large = kGood;
  // One MiB of padding on top of a valid plan, so its size is the only thing wrong with it.
  large.append(QByteArray(1 << 20, '#'));
  QByteArray noPortOfD = kGood;
  // Dropping the whole D= line differs from leaving it empty: a missing port line is an error,
  // while an empty one means unassigned.
  noPortOfD.replace("D=\n", "");
  const struct {
    QString path;
    const char* says;
  } cases[] = {
      {folder.filePath(QStringLiteral("missing.ini")), "no such file"},
      {fifo, "not a regular file"},
      {dir, "folder"},
      {Write(folder, QStringLiteral("large.ini"), large), "large"},
      {Write(folder, QStringLiteral("latin1.ini"), "[Plan]\nVersion=1\n\xe9\n"), "does not hold settings"},
      {Write(folder, QStringLiteral("line.ini"), "[Plan]\nVersion=1\nnot a setting\n"),
       "does not hold settings (line 3: \"not a setting\")"},
      {Write(folder, QStringLiteral("settings.ini"), "[ChannelPlan]\nA=rs232\n"), "no [Plan] Version"},
      {Write(folder, QStringLiteral("later.ini"), QByteArray(kGood).replace("Version=1", "Version=2")),
       "version 2, written by a later version"},
      {Write(folder, QStringLiteral("word.ini"), QByteArray(kGood).replace("Version=1", "Version=one")),
       "is not a version"},
      {Write(folder, QStringLiteral("nomode.ini"), QByteArray(kGood).replace("C=rs422\n", "")),
       "no mode for Channel C"},
      {Write(folder, QStringLiteral("noport.ini"), noPortOfD), "no port for Channel D"},
      {Write(folder, QStringLiteral("relative.ini"), QByteArray(kGood).replace("A=/dev/ttyS4", "A=ttyS4")),
       "the port of Channel A, \"ttyS4\", is no device path"},
  };
  for (const auto& c : cases) {
    TPlanFile plan;
    QString error;
    EXPECT_FALSE(ReadPlanFile(c.path, &plan, &error)) << c.says;
    EXPECT_TRUE(error.contains(QLatin1String(c.says))) << c.says << ": " << error.toStdString();
    // Only the file's base name is required in the message, not its full path.
    EXPECT_TRUE(error.contains(QFileInfo(c.path).fileName())) << error.toStdString();
  }
}

}  // namespace
