// The channel plan in the settings file: a round trip, a table of damaged files and what
// each loads as, and saving over a damaged file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/plan_store.h"
#include "support/mode_table.h"

namespace {

TChannelMode Mode(TChannelMode::TEntry entry) { return TChannelMode(entry); }

using mode_table::MixedPlan;

struct StoreFile {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("Settings.ini"));

  void Write(const QByteArray& bytes) const {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  TChannelPlan Load() const {
    QSettings store(path, QSettings::IniFormat);
    return LoadChannelPlan(store);
  }
  bool Save(const TChannelPlan& plan) const {
    QSettings store(path, QSettings::IniFormat);
    return SaveChannelPlan(store, plan);
  }
};

TEST(PlanStore, ARoundTripGivesThePlanBack) {
  StoreFile file;
  ASSERT_TRUE(file.Save(MixedPlan()));
  EXPECT_EQ(file.Load(), MixedPlan());
  // The file is readable text with the modes' keys.
  QFile written(file.path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray text = written.readAll();
  EXPECT_TRUE(text.contains("[ChannelPlan]")) << text.constData();
  EXPECT_TRUE(text.contains("C=rs485-4w-term")) << text.constData();
}

TEST(PlanStore, AMissingFileGivesTheFactoryPlan) {
  StoreFile file;
  EXPECT_TRUE(file.Load().IsFactory());
  EXPECT_FALSE(QFile::exists(file.path)) << "loading must not create the file";
}

TEST(PlanStore, SavingReplacesTheFileAndLeavesNoTemporaryFileBehind) {
  StoreFile file;
  ASSERT_TRUE(file.Save(MixedPlan()));
  TChannelPlan changed = MixedPlan();
  changed.SetMode(3, Mode(TChannelMode::cmRS422));
  ASSERT_TRUE(file.Save(changed));
  EXPECT_EQ(file.Load(), changed);
  EXPECT_EQ(QDir(file.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Settings.ini"});
}

TEST(PlanStore, AnUnwritableFolderReportsFailure) {
  QSettings store(QStringLiteral("/proc/no-such-folder/Settings.ini"), QSettings::IniFormat);
  EXPECT_FALSE(SaveChannelPlan(store, MixedPlan()));
}

struct Damaged {
  const char* name;
  QByteArray bytes;
  // Expected modes of A to D by list index.
  std::array<int, kChannelCount> modes;
};

// Bytes no settings writer makes: a zero byte, bytes that are not UTF-8, brackets and equals
// signs out of place. The literal is split so that no hex escape swallows the letters after it.
constexpr char kGarbage[] =
    "\x00\xff[[[=\n\x01\x02"
    "ChannelPlan]]\nA==off\n\xfe";

class PlanStoreDamaged : public ::testing::TestWithParam<Damaged> {};

TEST_P(PlanStoreDamaged, LoadsWhatItCanReadAndTheFactoryModeForTheRest) {
  StoreFile file;
  file.Write(GetParam().bytes);
  const TChannelPlan plan = file.Load();
  for (int channel = 0; channel < kChannelCount; ++channel) {
    EXPECT_EQ(plan.Mode(channel).EntryIndex(), GetParam().modes[channel]) << "channel " << channel;
  }
  // Saving over the damaged file works and gives a clean file back.
  ASSERT_TRUE(file.Save(MixedPlan()));
  EXPECT_EQ(file.Load(), MixedPlan());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlanStoreDamaged,
    ::testing::Values(
        Damaged{"complete", "[ChannelPlan]\nA=rs422\nB=rs485-2w\nC=rs485-2w-term\nD=off\n", {1, 2, 3, 6}},
        Damaged{"unknown_mode", "[ChannelPlan]\nA=rs485-3w\nB=RS232\nC=rs485-4w\nD=\n", {0, 0, 4, 0}},
        Damaged{"missing_channel", "[ChannelPlan]\nA=off\nD=rs422\n", {6, 0, 0, 1}},
        Damaged{"list_and_number",
                "[ChannelPlan]\nA=rs422, off\nB=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nC=off\n",
                {0, 0, 6, 0}},
        Damaged{"other_group_only", "[General]\nA=off\n", {0, 0, 0, 0}},
        Damaged{"garbage", QByteArray(kGarbage, sizeof kGarbage - 1), {0, 0, 0, 0}},
        Damaged{"empty", "", {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
