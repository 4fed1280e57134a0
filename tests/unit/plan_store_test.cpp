// The settings store on real files: a table of what may be found at the settings file's name
// (or its lock's) and what loading and saving the channel plan do there. Nothing the program
// cannot read is taken for a mode, nothing blocks, every save is checked to the end, and a save
// writes only the channels that changed.

#include <gtest/gtest.h>
#include <sys/file.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "app/plan/plan_store.h"
#include "support/mode_table.h"
#include "support/real_files.h"

using namespace BoardSetup;

namespace {

using namespace real_files;
using TSaved = TSettingsFile::TSaved;

TChannelMode Mode(TChannelMode::TEntry entry) { return TChannelMode(entry); }

using mode_table::MixedPlan;

struct TScene {
  QTemporaryDir Dir;
  QString Path = Dir.filePath(QStringLiteral("Settings.ini"));
  std::unique_ptr<TSmallDisk> Disk;
  int HeldFd = -1;
  QString Skip;

  QByteArray File() const { return Bytes(Path); }
  void Write(const QByteArray& bytes) const { ASSERT_TRUE(WriteAll(File(), bytes)); }
  ~TScene() {
    if (HeldFd >= 0) close(HeldFd);
  }
};

// One channel's state after loading: a mode's list index, or "not set" with its saved value.
struct TChannel {
  int entry = -1;          // -1: not set
  const char* saved = "";  // the saved value a channel that is not set shows
};
constexpr TChannel kRS232{0}, kRS422{1}, kTwoWire{2}, kFourWireTerm{5}, kOff{6};
constexpr TChannel NotSet(const char* saved) { return {-1, saved}; }

struct TRow {
  const char* name;
  std::function<void(TScene&)> prepare;
  std::array<TChannel, kChannelCount> loads;  // the plan as loaded
  bool unreadable;                            // the file as a whole could not be read
  // The save of a new plan (channel B set to RS 422 on the loaded plan, or the whole mixed plan
  // when `saveWholePlan`), and what it gives.
  bool saveWholePlan;
  TSaved saved;
  const char* says;  // part of the error line, if any
  std::function<void(const TScene&, const QByteArray& before)> check = nullptr;  // after the save
};

void ExpectPlan(const TChannelPlan& plan, const std::array<TChannel, kChannelCount>& expected) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const TChannel& want = expected[channel];
    if (want.entry < 0) {
      EXPECT_FALSE(plan.IsSet(channel)) << "channel " << channel;
      EXPECT_EQ(plan.UnreadValue(channel), QString::fromUtf8(want.saved)) << "channel " << channel;
    } else {
      EXPECT_TRUE(plan.IsSet(channel)) << "channel " << channel;
      EXPECT_EQ(plan.Mode(channel).EntryIndex(), want.entry) << "channel " << channel;
    }
  }
}

class SettingsStore : public ::testing::TestWithParam<TRow> {};

TEST_P(SettingsStore, LoadsWhatItCanReadAndSavesOnlyWhatChanged) {
  const TRow& row = GetParam();
  TScene scene;
  ASSERT_TRUE(scene.Dir.isValid());
  row.prepare(scene);
  if (!scene.Skip.isEmpty()) GTEST_SKIP() << scene.Skip.toStdString();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const QByteArray before = ReadAll(scene.File());

  const TSettingsFile store(scene.Path);
  EXPECT_EQ(store.Unreadable(), row.unreadable) << store.Problem().toStdString();
  if (row.unreadable) {
    EXPECT_TRUE(store.Problem().contains(scene.Path)) << store.Problem().toStdString();
  }
  const TChannelPlan loaded = LoadChannelPlan(store);
  ExpectPlan(loaded, row.loads);
  EXPECT_EQ(ReadAll(scene.File()), before) << "loading never writes";

  TChannelPlan plan = loaded;
  if (row.saveWholePlan) {
    plan = MixedPlan();
  } else {
    plan.SetMode(1, Mode(TChannelMode::cmRS422));
  }
  QString error;
  EXPECT_EQ(SaveChannelPlan(scene.Path, loaded, plan, &error), row.saved) << error.toStdString();
  if (*row.says != '\0') {
    EXPECT_TRUE(error.contains(QString::fromUtf8(row.says))) << error.toStdString();
    EXPECT_FALSE(error.contains(u'\n')) << error.toStdString();
  }
  if (row.saved != TSaved::Saved) {
    EXPECT_EQ(ReadAll(scene.File()), before) << "a save that did not happen leaves the file as it was";
  } else {
    // What was saved is read back; the rest of the loaded plan is unchanged on the disk.
    const TChannelPlan reread = LoadChannelPlan(TSettingsFile(scene.Path));
    EXPECT_EQ(reread.Mode(1), plan.Mode(1));
    EXPECT_TRUE(reread.IsSet(1));
  }
  if (row.check) row.check(scene, before);
}

QStringList Names(const TScene& s) {
  QStringList names =
      QDir(s.Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  names.sort();
  return names;
}

// Bytes no settings writer makes: a zero byte, bytes that are not UTF-8, brackets and equals
// signs out of place. The literal is split so that no hex escape swallows the letters after it.
constexpr char kGarbage[] =
    "\x00\xff[[[=\n\x01\x02"
    "ChannelPlan]]\nA==off\n\xfe";

const TRow kRows[] = {
    {"no_file_is_the_factory_plan",
     [](TScene&) {},
     {kRS232, kRS232, kRS232, kRS232},
     false,
     false,
     TSaved::Saved,
     "",
     [](const TScene& s, const QByteArray&) {
       // Only the changed channel is written; the lock file stays for the next save.
       EXPECT_EQ(ReadAll(s.File()), "[ChannelPlan]\nB=rs422\n");
       EXPECT_EQ(Names(s), (QStringList{"Settings.ini", "Settings.ini.lock"}));
     }},
    {"complete_plan",
     [](TScene& s) { s.Write("[ChannelPlan]\nA=rs422\nB=rs485-2w\nC=rs485-4w-term\nD=off\n"); },
     {kRS422, kTwoWire, kFourWireTerm, kOff},
     false,
     false,
     TSaved::Saved,
     "",
     [](const TScene& s, const QByteArray&) {
       EXPECT_EQ(ReadAll(s.File()), "[ChannelPlan]\nA=rs422\nB=rs422\nC=rs485-4w-term\nD=off\n");
     }},
    {"a_typo_is_not_set_and_kept_on_the_disk",
     [](TScene& s) { s.Write("[ChannelPlan]\nA=rs485-3w\nB=RS232\nC=rs485-4wterm\nD=\n"); },
     {NotSet("rs485-3w"), NotSet("RS232"), NotSet("rs485-4wterm"), NotSet("")},
     false,
     false,
     TSaved::Saved,
     "",
     [](const TScene& s, const QByteArray&) {
       // The channels the user has not chosen keep what the file says, to be seen and fixed.
       EXPECT_EQ(ReadAll(s.File()), "[ChannelPlan]\nA=rs485-3w\nB=rs422\nC=rs485-4wterm\nD=\n");
     }},
    {"list_and_variant_values_are_not_set",
     [](TScene& s) {
       s.Write("[ChannelPlan]\nA=rs422, off\nB=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nC=off\n");
     },
     {NotSet("rs422, off"), NotSet("@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)"), kOff, kRS232},
     false,
     false,
     TSaved::Saved,
     ""},
    {"other_groups_and_comments_are_kept",
     [](TScene& s) {
       s.Write("; written by hand\n[View]\nZoom=1.5\n\n[ChannelPlan]\nA=off\n\n[Ports]\nA=/dev/ttyS4\n");
     },
     {kOff, kRS232, kRS232, kRS232},
     false,
     false,
     TSaved::Saved,
     "",
     [](const TScene& s, const QByteArray&) {
       EXPECT_EQ(
           ReadAll(s.File()),
           "; written by hand\n[View]\nZoom=1.5\n\n[ChannelPlan]\nA=off\nB=rs422\n\n[Ports]\nA=/dev/ttyS4\n");
     }},
    {"garbage_is_unreadable_and_left_alone",
     [](TScene& s) { s.Write(QByteArray(kGarbage, sizeof kGarbage - 1)); },
     {NotSet("file not readable"), NotSet("file not readable"), NotSet("file not readable"),
      NotSet("file not readable")},
     true,
     false,
     TSaved::Kept,
     "does not hold settings (line 1: \"\\x00"},
    {"unreadable_file_is_kept_also_when_every_channel_is_chosen",
     [](TScene& s) { s.Write("this is not\nan INI file\n"); },
     {NotSet("file not readable"), NotSet("file not readable"), NotSet("file not readable"),
      NotSet("file not readable")},
     true,
     true,
     TSaved::Kept,
     "does not hold settings (line 1: \"this is not\", and one more line)"},
    {"file_without_read_permission",
     [](TScene& s) {
       if (IsRoot()) {
         s.Skip = QStringLiteral("root reads a file of mode 000; run as another user to cover it");
         return;
       }
       s.Write("[ChannelPlan]\nA=off\n");
       ASSERT_EQ(chmod(s.File().constData(), 0), 0);
     },
     {NotSet("file not readable"), NotSet("file not readable"), NotSet("file not readable"),
      NotSet("file not readable")},
     true,
     false,
     TSaved::Kept,
     "Permission denied"},
    {"fifo_is_refused_at_once_and_never_replaced",
     [](TScene& s) { ASSERT_EQ(mkfifo(s.File().constData(), 0600), 0); },
     {NotSet("file not readable"), NotSet("file not readable"), NotSet("file not readable"),
      NotSet("file not readable")},
     true,
     true,
     TSaved::Kept,
     "not a regular file",
     [](const TScene& s, const QByteArray&) { EXPECT_TRUE(IsFifo(s.File())); }},
    {"lock_that_is_a_folder_fails_with_a_message",
     [](TScene& s) {
       s.Write("[ChannelPlan]\nA=off\n");
       ASSERT_TRUE(QDir().mkdir(s.Path + QStringLiteral(".lock")));
     },
     {kOff, kRS232, kRS232, kRS232},
     false,
     false,
     TSaved::Failed,
     "Settings.ini.lock"},
    {"lock_held_by_a_hung_program_fails_after_a_time_limit",
     [](TScene& s) {
       s.Write("[ChannelPlan]\nA=off\n");
       s.HeldFd = open((s.File() + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
       ASSERT_GE(s.HeldFd, 0);
       // A lock taken through another open file, as another program's would be.
       ASSERT_EQ(flock(s.HeldFd, LOCK_EX), 0);
     },
     {kOff, kRS232, kRS232, kRS232},
     false,
     false,
     TSaved::Failed,
     "another program holds it"},
    {"full_disk_keeps_the_earlier_file",
     [](TScene& s) {
       s.Disk = std::make_unique<TSmallDisk>();
       if (!s.Disk->Mounted()) {
         s.Skip = s.Disk->Problem();
         return;
       }
       s.Path = s.Disk->Path() + QStringLiteral("/Settings.ini");
       s.Write("[ChannelPlan]\nA=off\n");
       // The lock file takes no block; the new settings file would need one.
       ASSERT_TRUE(WriteAll(s.File() + ".lock", ""));
       s.Disk->Fill();
     },
     {kOff, kRS232, kRS232, kRS232},
     false,
     false,
     TSaved::Failed,
     "No space left on device",
     [](const TScene& s, const QByteArray&) {
       QStringList names = QDir(s.Disk->Path()).entryList(QDir::Files | QDir::Hidden);
       names.sort();
       EXPECT_EQ(names, (QStringList{"Settings.ini", "Settings.ini.lock", "filler"}));
     }},
    {"leftovers_of_killed_saves_are_removed",
     [](TScene& s) {
       s.Write("[ChannelPlan]\nA=off\n");
       ASSERT_TRUE(WriteAll(s.File() + ".Xy12Zw", "[ChannelPlan]\nA=rs"));
       ASSERT_TRUE(WriteAll(Bytes(s.Dir.path()) + "/.Settings.ini.new-Ab12Cd", "[ChannelPlan]\n"));
       ASSERT_TRUE(MakeOld(s.File() + ".Xy12Zw"));
       ASSERT_TRUE(MakeOld(Bytes(s.Dir.path()) + "/.Settings.ini.new-Ab12Cd"));
     },
     {kOff, kRS232, kRS232, kRS232},
     false,
     false,
     TSaved::Saved,
     "",
     [](const TScene& s, const QByteArray&) {
       EXPECT_EQ(Names(s), (QStringList{"Settings.ini", "Settings.ini.lock"}));
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, SettingsStore, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<TRow>& info) {
                           return std::string(info.param.name);
                         });

// Two programs on one file: each save writes only its own change, so neither puts back the
// other's old value.
TEST(SettingsStoreTwoPrograms, ASaveKeepsWhatTheOtherProgramSavedMeanwhile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  const TChannelPlan start = LoadChannelPlan(TSettingsFile(path));
  TChannelPlan first = start;
  TChannelPlan second = start;
  first.SetMode(0, Mode(TChannelMode::cmRS422));
  ASSERT_EQ(SaveChannelPlan(path, start, first, nullptr), TSaved::Saved);
  second.SetMode(1, Mode(TChannelMode::cmDisabled));
  ASSERT_EQ(SaveChannelPlan(path, start, second, nullptr), TSaved::Saved);
  const TChannelPlan now = LoadChannelPlan(TSettingsFile(path));
  EXPECT_EQ(now.Mode(0), Mode(TChannelMode::cmRS422)) << "the first program's change is kept";
  EXPECT_EQ(now.Mode(1), Mode(TChannelMode::cmDisabled));

  // The zoom, saved by the window's view, leaves the plan alone too.
  ASSERT_EQ(TSettingsFile::Save(path, {{QStringLiteral("View/Zoom"), QStringLiteral("1.5")}},
                                TSettingsFile::TUnreadable::Keep, nullptr),
            TSaved::Saved);
  EXPECT_EQ(LoadChannelPlan(TSettingsFile(path)), now);
  EXPECT_EQ(TSettingsFile(path).Value(QStringLiteral("View/Zoom")), QStringLiteral("1.5"));
}

// A whole settings file as a person keeps it: comments, the view, all four channels, the ports.
constexpr char kWholeFile[] =
    "; kept by hand\n"
    "[View]\n"
    "FitToWindow=false\n"
    "Zoom=1.5\n"
    "\n"
    "# the card in the second slot\n"
    "[ChannelPlan]\n"
    "A=rs422\n"
    "B=rs485-2w\n"
    "C=rs485-4w-term\n"
    "D=off\n"
    "\n"
    "[ChannelPorts]\n"
    "A=/dev/ttyS4\n"
    "B=\n";

// A save merges: the channel that changed is written into the file as it is now and every other
// line stays. A line that is no setting keeps the file from being written at all until the user
// chooses to replace it, and replacing it loses that line alone.
TEST(SettingsStoreMerge, ASaveKeepsEveryOtherLineAndABadLineStopsItUntilTheUserReplaces) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  ASSERT_TRUE(WriteAll(Bytes(path), kWholeFile));
  const TChannelPlan start = LoadChannelPlan(TSettingsFile(path));
  ASSERT_TRUE(start.AllSet());
  TChannelPlan changed = start;
  changed.SetMode(0, Mode(TChannelMode::cmRS232));
  QString error;
  ASSERT_EQ(SaveChannelPlan(path, start, changed, &error), TSaved::Saved) << error.toStdString();
  QByteArray expected(kWholeFile);
  expected.replace("A=rs422", "A=rs232");
  EXPECT_EQ(ReadAll(Bytes(path)), expected);

  // A hand-typed line that is no setting, then another change.
  QByteArray withBadLine = expected;
  withBadLine.replace("Zoom=1.5\n", "Zoom=1.5\nZoom 2\n");
  ASSERT_TRUE(WriteAll(Bytes(path), withBadLine));
  TChannelPlan again = changed;
  again.SetMode(0, Mode(TChannelMode::cmDisabled));
  EXPECT_EQ(SaveChannelPlan(path, changed, again, &error), TSaved::Kept);
  EXPECT_TRUE(error.contains(path)) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("line 5: \"Zoom 2\""))) << error.toStdString();
  EXPECT_EQ(ReadAll(Bytes(path)), withBadLine) << "nothing is written while a line cannot be read";
  const TSettingsFile bad(path);
  EXPECT_EQ(bad.LostByReplacing(), QStringLiteral("line 5: \"Zoom 2\""));

  // The user chose to replace it: the bad line goes, everything else stays, the change is in.
  ASSERT_EQ(SaveChannelPlan(path, changed, again, &error, TSettingsFile::TUnreadable::Replace), TSaved::Saved)
      << error.toStdString();
  QByteArray replaced = expected;
  replaced.replace("A=rs232", "A=off");
  EXPECT_EQ(ReadAll(Bytes(path)), replaced);
}

// A file that cannot be read at all (here: too large to be settings) is never written over by a
// save; replacing it, once the user chose to, writes every channel the program holds.
TEST(SettingsStoreMerge, AFileThatCannotBeReadIsReplacedOnlyOnTheUsersWord) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  const QByteArray huge(2 << 20, 'x');
  ASSERT_TRUE(WriteAll(Bytes(path), huge));
  const TSettingsFile store(path);
  ASSERT_TRUE(store.Unreadable());
  EXPECT_TRUE(store.LostByReplacing().startsWith(QStringLiteral("everything ")))
      << store.LostByReplacing().toStdString();
  const TChannelPlan loaded = LoadChannelPlan(store);
  const TChannelPlan plan = MixedPlan();
  QString error;
  EXPECT_EQ(SaveChannelPlan(path, loaded, plan, &error), TSaved::Kept);
  EXPECT_EQ(ReadAll(Bytes(path)), huge);
  ASSERT_EQ(SaveChannelPlan(path, loaded, plan, &error, TSettingsFile::TUnreadable::Replace), TSaved::Saved);
  EXPECT_EQ(LoadChannelPlan(TSettingsFile(path)), plan);
}

// Undoing a change of a channel whose saved value could not be read puts that value back in the
// file, so the file says what the program shows: not set.
TEST(SettingsStoreMerge, UndoBackToAValueThatCouldNotBeReadWritesItBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  ASSERT_TRUE(WriteAll(Bytes(path), "[ChannelPlan]\nA=rs999\nB=off\n"));
  const TChannelPlan typo = LoadChannelPlan(TSettingsFile(path));
  ASSERT_FALSE(typo.IsSet(0));
  TChannelPlan chosen = typo;
  chosen.SetMode(0, Mode(TChannelMode::cmRS422));
  ASSERT_EQ(SaveChannelPlan(path, typo, chosen, nullptr), TSaved::Saved);
  EXPECT_EQ(ReadAll(Bytes(path)), "[ChannelPlan]\nA=rs422\nB=off\n");
  ASSERT_EQ(SaveChannelPlan(path, chosen, typo, nullptr), TSaved::Saved);
  EXPECT_EQ(ReadAll(Bytes(path)), "[ChannelPlan]\nA=rs999\nB=off\n");
}

// What the writer writes reads back as it was: blanks at a value's ends, quotes; what it cannot
// write as one line (a control character, an empty name) it refuses, writing nothing.
TEST(SettingsStoreWriter, ValuesRoundTripAndWhatCannotBeOneLineIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  const QString values[] = {
      QStringLiteral(" leading"),   QStringLiteral("trailing "), QStringLiteral("  both  "),
      QStringLiteral("\"quoted\""), QStringLiteral("\" half"),   QStringLiteral("a = b"),
      QStringLiteral(""),           QStringLiteral(" "),         QStringLiteral("; not a comment")};
  QMap<QString, QString> changes;
  for (int i = 0; i < int(std::size(values)); ++i)
    changes.insert(QStringLiteral("Round/K%1").arg(i), values[i]);
  QString error;
  ASSERT_EQ(TSettingsFile::Save(path, changes, TSettingsFile::TUnreadable::Keep, &error), TSaved::Saved)
      << error.toStdString();
  const TSettingsFile read(path);
  ASSERT_FALSE(read.Unreadable()) << read.Problem().toStdString();
  for (int i = 0; i < int(std::size(values)); ++i) {
    EXPECT_EQ(read.Value(QStringLiteral("Round/K%1").arg(i)), values[i]) << i;
  }

  const QByteArray before = ReadAll(Bytes(path));
  const struct {
    const char* key;
    QString value;
    const char* says;
  } refused[] = {
      {"ChannelPorts/A", QStringLiteral("/dev/ttyS4\n[ChannelPlan]\nA=off"), "holds a control character"},
      {"ChannelPorts/A", QStringLiteral("/dev/tty\rS4"), "holds a control character"},
      {"ChannelPorts/A", QStringLiteral("tab\there"), "holds a control character"},
      {" /A", QStringLiteral("x"), "group name"},
      {"Gr]oup/A", QStringLiteral("x"), "group name"},
      {"Group/", QStringLiteral("x"), "key"},
      {"Group/A=B", QStringLiteral("x"), "key"},
      {"Group/A\nB", QStringLiteral("x"), "key"},
  };
  for (const auto& r : refused) {
    error.clear();
    EXPECT_EQ(TSettingsFile::Save(path, {{QString::fromUtf8(r.key), r.value}},
                                  TSettingsFile::TUnreadable::Keep, &error),
              TSaved::Failed)
        << r.key;
    EXPECT_TRUE(error.contains(QString::fromUtf8(r.says))) << error.toStdString();
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(error.contains(u'\n')) << error.toStdString();
  }
  EXPECT_EQ(ReadAll(Bytes(path)), before) << "a refused change writes nothing";
}

// A group without a name has no place for its keys: the line is no setting, named with its line.
TEST(SettingsStoreReader, AGroupWithoutANameIsNoSetting) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Settings.ini"));
  for (const char* group : {"[ ]", "[]", "[\t]"}) {
    ASSERT_TRUE(WriteAll(Bytes(path), QByteArray("[ChannelPlan]\nA=off\n") + group + "\nB=rs422\n"));
    const TSettingsFile store(path);
    EXPECT_TRUE(store.Unreadable()) << group;
    EXPECT_TRUE(store.Problem().contains(QStringLiteral("line 3"))) << store.Problem().toStdString();
    EXPECT_FALSE(store.Value(QStringLiteral("ChannelPlan/B")).has_value()) << group;
  }
}

}  // namespace
