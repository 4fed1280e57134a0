// The jumper card: PDF read back with poppler (text in order, caps in cap colour where the
// drawing places them), PNG pixels, the plain-text card, and files that cannot be written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/plan/jumper_card.h"
#include "support/card_reading.h"
#include "support/mode_table.h"

using namespace BoardSetup;

namespace {

using namespace card_reading;
using mode_table::MixedPlan;

const QDate kDate(2026, 3, 14);

struct CardFolder {
  QTemporaryDir dir;
  QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

// Checks the bench plan's caps on a picture of the whole card.
void ExpectMixedPlanCaps(const QImage& card) {
  ASSERT_FALSE(card.isNull());
  // Middle of a two-pin drawing, between its pins: cap colour when fitted, base when open.
  const QPointF middle(17, 9);
  EXPECT_TRUE(Near(CardColourAt(card, 1, mjModeTx, middle), kCap)) << "B's ModeTx is fitted";
  EXPECT_TRUE(Near(CardColourAt(card, 1, mjTxRxMinus, middle), kCap)) << "B's TxRx- is fitted";
  EXPECT_TRUE(Near(CardColourAt(card, 1, mjTerm, middle), kBase)) << "B's termination is open";
  EXPECT_TRUE(Near(CardColourAt(card, 2, mjTerm, middle), kCap)) << "C's termination is fitted";
  EXPECT_TRUE(Near(CardColourAt(card, 2, mjModeRx, middle), kBase)) << "C's ModeRx is open";
  EXPECT_TRUE(Near(CardColourAt(card, 0, mjModeTx, middle), kBase)) << "A has no RS-485 cap";
  // The family jumper: near its left end the cap covers it on A (left), not on B (right)
  // nor on D (no cap); near its right end the other way round.
  const QPointF leftEnd(4, 9), rightEnd(39, 9);
  EXPECT_TRUE(Near(CardColourAt(card, 0, mjModeJMP, leftEnd), kCap));
  EXPECT_TRUE(Near(CardColourAt(card, 0, mjModeJMP, rightEnd), kBase));
  EXPECT_TRUE(Near(CardColourAt(card, 1, mjModeJMP, leftEnd), kBase));
  EXPECT_TRUE(Near(CardColourAt(card, 1, mjModeJMP, rightEnd), kCap));
  EXPECT_TRUE(Near(CardColourAt(card, 3, mjModeJMP, leftEnd), kBase));
  EXPECT_TRUE(Near(CardColourAt(card, 3, mjModeJMP, rightEnd), kBase));
  // A pin centre shows the pin colour on a cap and off it.
  EXPECT_TRUE(Near(CardColourAt(card, 1, mjModeTx, QPointF(11, 9)), kPin));
  EXPECT_TRUE(Near(CardColourAt(card, 0, mjModeTx, QPointF(23, 9)), kPin));
}

TEST(JumperCard, PdfNamesEveryChannelAndItsModeInOrder) {
  CardFolder folder;
  const QString pdf = folder.Path("card.pdf");
  QString error;
  ASSERT_TRUE(ExportJumperCard(pdf, MixedPlan(), kDate, &error)) << error.toStdString();
  const QString text = PdfText(pdf);
  ASSERT_FALSE(text.isEmpty()) << "pdftotext read nothing";
  EXPECT_TRUE(text.contains(QStringLiteral("NB-QUADPORT Jumper Card")));
  EXPECT_TRUE(text.contains(QStringLiteral("2026-03-14")));
  qsizetype at = 0;
  const char* expected[] = {"Channel A", "RS 232 Mode",
                            "Channel B", "RS 485 Two Wire Mode",
                            "Channel C", "RS 485 Four Wire Mode-TERM",
                            "Channel D", "Channel Disabled"};
  for (const char* word : expected) {
    const qsizetype found = text.indexOf(QLatin1String(word), at);
    ASSERT_GE(found, 0) << word << " missing after position " << at << " in:\n" << text.toStdString();
    at = found + qsizetype(std::strlen(word));
  }
  EXPECT_TRUE(text.contains(QStringLiteral("Legend:")));
  EXPECT_EQ(text.count(QStringLiteral("Done")), kChannelCount);
}

TEST(JumperCard, PdfDrawsFittedCapsInCapColourWhereTheDrawingPlacesThem) {
  CardFolder folder;
  const QString pdf = folder.Path("card.pdf");
  ASSERT_TRUE(ExportJumperCard(pdf, MixedPlan(), kDate, nullptr));
  ExpectMixedPlanCaps(PdfPicture(pdf, 100));
}

TEST(JumperCard, PngIsOneA4PageWithTheSameCaps) {
  CardFolder folder;
  const QString png = folder.Path("card.PNG");
  ASSERT_TRUE(ExportJumperCard(png, MixedPlan(), kDate, nullptr));
  const QImage card(png, "PNG");
  ASSERT_FALSE(card.isNull());
  EXPECT_NEAR(double(card.height()) / card.width(), 297.0 / 210.0, 0.01);
  ExpectMixedPlanCaps(card);
}

TEST(JumperCard, TextListsEachJumperInPlainWords) {
  CardFolder folder;
  const QString txt = folder.Path("card.txt");
  ASSERT_TRUE(ExportJumperCard(txt, MixedPlan(), kDate, nullptr));
  QFile file(txt);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith(QStringLiteral("NB-QUADPORT jumper card\nDate: 2026-03-14\n")));
  EXPECT_TRUE(text.contains(
      QStringLiteral("Channel B: RS 485 Two Wire Mode\n"
                     "  Mode selector (3 pins): cap on the middle and right pins (RS422/RS485)\n"
                     "  RS485 Mode TX: jumper fitted\n"
                     "  RS485 Mode RX: jumper fitted\n"
                     "  RS485 TERM: open, no jumper\n"
                     "  RS 485 TxRx+: jumper fitted\n"
                     "  RS 485 TxRx-: jumper fitted\n"
                     "  [ ] done\n")))
      << text.toStdString();
  EXPECT_TRUE(
      text.contains(QStringLiteral("Channel A: RS 232 Mode\n"
                                   "  Mode selector (3 pins): cap on the left and middle pins (RS232)\n")));
  EXPECT_TRUE(
      text.contains(QStringLiteral("Channel D: Channel Disabled\n"
                                   "  Mode selector (3 pins): no cap (channel off)\n")));
}

struct BadTarget {
  const char* name;
  const char* file;  // relative to a fresh folder
  const char* says;
};

class JumperCardRefuses : public ::testing::TestWithParam<BadTarget> {};

TEST_P(JumperCardRefuses, WithOneLineAndNoFile) {
  CardFolder folder;
  const QString path = folder.Path(GetParam().file);
  QString error;
  EXPECT_FALSE(ExportJumperCard(path, MixedPlan(), kDate, &error));
  EXPECT_TRUE(error.contains(QLatin1String(GetParam().says))) << error.toStdString();
  EXPECT_FALSE(error.contains(u'\n'));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
      << "left a file behind";
}

INSTANTIATE_TEST_SUITE_P(Targets, JumperCardRefuses,
                         ::testing::Values(BadTarget{"unknown_extension", "card.docx", "unknown file type"},
                                           BadTarget{"no_extension", "card", "unknown file type"},
                                           BadTarget{"missing_folder", "no/such/folder/card.pdf",
                                                     "Cannot write"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JumperCard, AFailedExportLeavesAnExistingFileAsItWas) {
  CardFolder folder;
  // A folder where the file should go cannot be replaced by the card.
  const QString path = folder.Path("card.txt");
  ASSERT_TRUE(QDir(folder.dir.path()).mkdir(QStringLiteral("card.txt")));
  QString error;
  EXPECT_FALSE(ExportJumperCard(path, MixedPlan(), kDate, &error));
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(JumperCard, FormatsComeFromTheExtensionInAnyCase) {
  EXPECT_EQ(CardFormatOf(QStringLiteral("a.pdf")), TCardFormat::Pdf);
  EXPECT_EQ(CardFormatOf(QStringLiteral("/x/b.Png")), TCardFormat::Png);
  EXPECT_EQ(CardFormatOf(QStringLiteral("c.TXT")), TCardFormat::Text);
  EXPECT_FALSE(CardFormatOf(QStringLiteral("d.pdf.gz")).has_value());
  EXPECT_FALSE(CardFormatOf(QStringLiteral("pdf")).has_value());
}

// The Export dialog's name gets the chosen type's extension before anything asks whether to
// replace a file, so the question is about the name that is really written.
TEST(JumperCard, TheChosenTypeGivesTheExtensionOfANameWithoutOne) {
  const QString pdf = QStringLiteral("PDF document (*.pdf)");
  const QString png = QStringLiteral("PNG picture (*.png)");
  const QString txt = QStringLiteral("Plain text (*.txt)");
  const struct {
    QString typed, filter, written;
  } cases[] = {{QStringLiteral("/x/card"), pdf, QStringLiteral("/x/card.pdf")},
               {QStringLiteral("/x/card"), png, QStringLiteral("/x/card.png")},
               {QStringLiteral("/x/card"), txt, QStringLiteral("/x/card.txt")},
               {QStringLiteral("/x/card.TXT"), pdf, QStringLiteral("/x/card.TXT")},
               {QStringLiteral("/x/card.v2"), png, QStringLiteral("/x/card.v2.png")},
               {QStringLiteral("/x/card"), QString(), QStringLiteral("/x/card.pdf")}};
  for (const auto& c : cases) {
    EXPECT_EQ(WithCardExtension(c.typed, c.filter), c.written) << c.typed.toStdString();
  }
}

}  // namespace
