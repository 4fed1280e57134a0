// Writing the jumper card to real files: a table of what may be found at the card's name (or
// around it) and what the writer must do there. Whatever goes wrong is reported in one line
// naming the file and the reason, and the earlier file stays whole; nothing is written through
// a link that another user planted in a shared folder; nothing blocks on a FIFO.

#include <gtest/gtest.h>
#include <sys/file.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "app/files/native_name.h"
#include "app/plan/jumper_card.h"
#include "support/mode_table.h"
#include "support/real_files.h"

using namespace BoardSetup;

namespace {

using namespace real_files;

const QDate kDate(2026, 3, 14);
const QByteArray kOldCard = "an earlier card, which must survive a failed write\n";

// What a row finds on the disk before the write, and where the card goes.
struct TScene {
  QTemporaryDir Dir;
  QByteArray Target;        // the name handed to the writer, as bytes
  QByteArray Watched;       // a file whose content must not change (empty: none)
  QByteArray WatchedBytes;  // its content before the write
  std::unique_ptr<TSmallDisk> Disk;
  int HeldFd = -1;  // a file another save is still writing (held locked)
  QString Skip;     // why this row cannot run here

  QByteArray In(const char* name) const { return Bytes(Dir.path()) + '/' + name; }
  void Watch(const QByteArray& path) {
    Watched = path;
    WatchedBytes = ReadAll(path);
  }
  ~TScene() {
    if (HeldFd >= 0) close(HeldFd);
  }
};

enum TOutcome { kWritten, kRefused };

struct TRow {
  const char* name;
  std::function<void(TScene&)> prepare;
  TOutcome outcome;
  const char* says;  // part of the error line (for kRefused)
  std::function<void(const TScene&)> check = nullptr;
  TChannelPlan plan = mode_table::MixedPlan();
};

bool HoldsTheCard(const QByteArray& path) {
  const QByteArray text = ReadAll(path);
  return text.startsWith("NB-QUADPORT jumper card\n") && text.contains("Channel D: Channel Disabled");
}

// The folder holds nothing but the listed names: no new file was left behind.
void ExpectOnly(const TScene& scene, QStringList names) {
  QStringList found =
      QDir(scene.Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  found.sort();
  names.sort();
  EXPECT_EQ(found, names);
}

mode_t ModeOf(const QByteArray& path) {
  struct stat status {};
  if (stat(path.constData(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

TChannelPlan WithUnreadChannel() {
  TChannelPlan plan = mode_table::MixedPlan();
  plan.SetUnread(2, QStringLiteral("rs485-4wterm"));
  return plan;
}

class CardWriter : public ::testing::TestWithParam<TRow> {};

TEST_P(CardWriter, WritesWhollyOrRefusesAndSaysWhy) {
  const TRow& row = GetParam();
  TScene scene;
  ASSERT_TRUE(scene.Dir.isValid());
  row.prepare(scene);
  if (!scene.Skip.isEmpty()) GTEST_SKIP() << scene.Skip.toStdString();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  QString error;
  const bool written = ExportJumperCard(NameFromBytes(scene.Target), row.plan, kDate, &error);
  if (row.outcome == kWritten) {
    EXPECT_TRUE(written) << error.toStdString();
  } else {
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains(QString::fromUtf8(row.says))) << error.toStdString();
    EXPECT_FALSE(error.contains(u'\n')) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("Unknown error"))) << error.toStdString();
  }
  if (!scene.Watched.isEmpty()) {
    EXPECT_EQ(ReadAll(scene.Watched), scene.WatchedBytes) << "this file must stay as it was";
  }
  if (row.check) row.check(scene);
}

const TRow kRows[] = {
    {"new_file", [](TScene& s) { s.Target = s.In("card.txt"); }, kWritten, "",
     [](const TScene& s) {
       EXPECT_TRUE(HoldsTheCard(s.Target));
       ExpectOnly(s, {"card.txt"});
     }},
    {"replaces_a_card_and_keeps_its_permissions",
     [](TScene& s) {
       s.Target = s.In("card.txt");
       ASSERT_TRUE(WriteAll(s.Target, kOldCard));
       ASSERT_EQ(chmod(s.Target.constData(), 0640), 0);
     },
     kWritten, "",
     [](const TScene& s) {
       EXPECT_TRUE(HoldsTheCard(s.Target));
       struct stat status {};
       ASSERT_EQ(stat(s.Target.constData(), &status), 0);
       EXPECT_EQ(status.st_mode & 07777, 0640u);
       ExpectOnly(s, {"card.txt"});
     }},
    {"full_disk_keeps_the_earlier_card",
     [](TScene& s) {
       s.Disk = std::make_unique<TSmallDisk>();
       if (!s.Disk->Mounted()) {
         s.Skip = s.Disk->Problem();
         return;
       }
       s.Target = Bytes(s.Disk->Path()) + "/old.txt";
       ASSERT_TRUE(WriteAll(s.Target, kOldCard));
       s.Disk->Fill();
       s.Watch(s.Target);
     },
     kRefused, "No space left on device",
     [](const TScene& s) {
       if (s.Disk == nullptr) return;
       EXPECT_EQ(QDir(s.Disk->Path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"filler", "old.txt"}));
     }},
    {"full_disk_pdf",
     [](TScene& s) {
       s.Disk = std::make_unique<TSmallDisk>();
       if (!s.Disk->Mounted()) {
         s.Skip = s.Disk->Problem();
         return;
       }
       s.Target = Bytes(s.Disk->Path()) + "/card.pdf";
       ASSERT_TRUE(WriteAll(s.Target, kOldCard));
       s.Disk->Fill();
       s.Watch(s.Target);
     },
     kRefused, "No space left on device"},
    {"fifo_is_refused_without_blocking",
     [](TScene& s) {
       s.Target = s.In("card.txt");
       ASSERT_EQ(mkfifo(s.Target.constData(), 0600), 0);
     },
     kRefused, "not a regular file",
     [](const TScene& s) {
       EXPECT_TRUE(IsFifo(s.Target));
       ExpectOnly(s, {"card.txt"});
     }},
    {"folder_at_the_name",
     [](TScene& s) {
       s.Target = s.In("card.txt");
       ASSERT_TRUE(QDir().mkdir(QFile::decodeName(s.Target)));
     },
     kRefused, "folder"},
    {"missing_folder", [](TScene& s) { s.Target = s.In("missing/card.txt"); }, kRefused,
     "No such file or directory"},
    {"link_planted_by_another_user_in_a_shared_folder",
     [](TScene& s) {
       if (!IsRoot()) {
         s.Skip = QStringLiteral("needs root to make a link owned by another user");
         return;
       }
       const QByteArray mine = s.In("mine.txt");
       ASSERT_TRUE(WriteAll(mine, "my own file\n"));
       ASSERT_TRUE(MakeSharedFolder(QFile::decodeName(s.In("shared"))));
       s.Target = s.In("shared/card.txt");
       ASSERT_EQ(symlink(mine.constData(), s.Target.constData()), 0);
       ASSERT_TRUE(GiveLinkToOtherUser(s.Target));
       s.Watch(mine);
     },
     kRefused, "another user",
     [](const TScene& s) { EXPECT_TRUE(IsLink(s.Target)) << "the link itself is not replaced either"; }},
    {"own_link_in_a_shared_folder_is_followed",
     [](TScene& s) {
       const QByteArray mine = s.In("mine.txt");
       ASSERT_TRUE(WriteAll(mine, kOldCard));
       ASSERT_TRUE(MakeSharedFolder(QFile::decodeName(s.In("shared"))));
       s.Target = s.In("shared/card.txt");
       ASSERT_EQ(symlink("../mine.txt", s.Target.constData()), 0);
     },
     kWritten, "",
     [](const TScene& s) {
       EXPECT_TRUE(IsLink(s.Target)) << "the link stays a link";
       EXPECT_TRUE(HoldsTheCard(s.In("mine.txt")));
     }},
    {"another_users_link_in_a_private_folder_is_followed",
     [](TScene& s) {
       if (!IsRoot()) {
         s.Skip = QStringLiteral("needs root to make a link owned by another user");
         return;
       }
       ASSERT_TRUE(WriteAll(s.In("mine.txt"), kOldCard));
       s.Target = s.In("card.txt");
       ASSERT_EQ(symlink("mine.txt", s.Target.constData()), 0);
       ASSERT_TRUE(GiveLinkToOtherUser(s.Target));
     },
     kWritten, "", [](const TScene& s) { EXPECT_TRUE(HoldsTheCard(s.In("mine.txt"))); }},
    {"name_that_is_not_utf8", [](TScene& s) { s.Target = s.In("\xff\xfe.txt"); }, kWritten, "",
     [](const TScene& s) {
       EXPECT_TRUE(HoldsTheCard(s.Target)) << "written under exactly the bytes given";
       EXPECT_EQ(NamesIn(Bytes(s.Dir.path())), QList<QByteArray>{"\xff\xfe.txt"});
       // The folder's own clean-up takes names as text and cannot remove this one.
       unlink(s.Target.constData());
     }},
    {"long_name_replaces_an_earlier_card",
     [](TScene& s) {
       s.Target = Bytes(s.Dir.path()) + '/' + QByteArray(250, 'c') + ".txt";
       ASSERT_TRUE(WriteAll(s.Target, kOldCard));
     },
     kWritten, "", [](const TScene& s) { EXPECT_TRUE(HoldsTheCard(s.Target)); }},
    {"leftovers_older_than_a_minute_are_removed_from_the_folder",
     [](TScene& s) {
       s.Target = s.In("card.txt");
       // Left by a killed save of this name and by one of another card in the same folder.
       ASSERT_TRUE(WriteAll(s.In(".card.txt.new-Ab12Cd"), "half a card"));
       ASSERT_TRUE(WriteAll(s.In(".other.pdf.new-Xy34Zw"), "half of another card"));
       ASSERT_TRUE(MakeOld(s.In(".card.txt.new-Ab12Cd")));
       ASSERT_TRUE(MakeOld(s.In(".other.pdf.new-Xy34Zw")));
       // A save still at work holds its file locked; that one stays however old it is.
       const QByteArray busy = s.In(".card.txt.new-Busy01");
       ASSERT_TRUE(WriteAll(busy, "being written"));
       ASSERT_TRUE(MakeOld(busy));
       s.HeldFd = open(busy.constData(), O_RDONLY | O_CLOEXEC);
       ASSERT_EQ(flock(s.HeldFd, LOCK_EX), 0);
       // One just made may belong to a save that has not locked it yet.
       ASSERT_TRUE(WriteAll(s.In(".card.png.new-Young1"), "just begun"));
       // Files of the user's own that only look alike are not touched.
       ASSERT_TRUE(WriteAll(s.In("card.txt.backup"), "kept"));
       ASSERT_TRUE(WriteAll(s.In(".notes.new-short"), "kept"));
       ASSERT_TRUE(MakeOld(s.In(".notes.new-short")));
     },
     kWritten, "",
     [](const TScene& s) {
       ExpectOnly(s, {"card.txt", ".card.txt.new-Busy01", ".card.png.new-Young1", "card.txt.backup",
                      ".notes.new-short"});
     }},
    {"another_users_leftover_stays",
     [](TScene& s) {
       if (!IsRoot()) {
         s.Skip = QStringLiteral("needs root to leave a file as another user");
         return;
       }
       s.Target = s.In("card.txt");
       const QByteArray theirs = s.In(".card.txt.new-Their5");
       ASSERT_TRUE(WriteAll(theirs, "another user's"));
       ASSERT_TRUE(MakeOld(theirs));
       ASSERT_EQ(chown(theirs.constData(), kOtherUser, kOtherUser), 0);
     },
     kWritten, "",
     [](const TScene& s) {
       ExpectOnly(s, {"card.txt", ".card.txt.new-Their5"});
     }},
    {"set_id_bits_do_not_pass_to_a_new_owner",
     [](TScene& s) {
       if (!IsRoot()) {
         s.Skip = QStringLiteral("needs root to write over another user's file");
         return;
       }
       s.Target = s.In("card.txt");
       ASSERT_TRUE(WriteAll(s.Target, kOldCard));
       ASSERT_EQ(chown(s.Target.constData(), kOtherUser, kOtherUser), 0);
       ASSERT_EQ(chmod(s.Target.constData(), 06755), 0);
     },
     kWritten, "", [](const TScene& s) { EXPECT_EQ(ModeOf(s.Target), 0755u); }},
    {"set_id_bits_stay_with_the_same_owner",
     [](TScene& s) {
       s.Target = s.In("card.txt");
       ASSERT_TRUE(WriteAll(s.Target, kOldCard));
       ASSERT_EQ(chmod(s.Target.constData(), 06750), 0);
     },
     kWritten, "", [](const TScene& s) { EXPECT_EQ(ModeOf(s.Target), 06750u); }},
    {"channel_not_set_is_not_printed", [](TScene& s) { s.Target = s.In("card.txt"); }, kRefused,
     "Channel C (saved value \"rs485-4wterm\")", [](const TScene& s) { ExpectOnly(s, {}); },
     WithUnreadChannel()},
};

INSTANTIATE_TEST_SUITE_P(Rows, CardWriter, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<TRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
