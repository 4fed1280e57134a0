// File names as bytes: every byte string comes back unchanged from its text form, valid UTF-8
// reads as the text it is, and the bytes that are not UTF-8 stand out as escapes.

#include "app/files/native_name.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct TName {
  const char* name;
  QByteArray bytes;
  QString text;  // what the name reads as
};

class NativeName : public ::testing::TestWithParam<TName> {};

TEST_P(NativeName, ReadsAsTextAndGivesItsBytesBack) {
  const TName& c = GetParam();
  const QString text = NameFromBytes(c.bytes);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(NameToBytes(text), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NativeName,
    ::testing::Values(
        TName{"ascii", "card.txt", QStringLiteral("card.txt")},
        TName{"utf8", "Karte-\xc3\xbc\xe2\x82\xac.txt", QStringLiteral("Karte-\u00fc\u20ac.txt")},
        TName{"four_byte_utf8", "\xf0\x9f\x93\x84.pdf", QString::fromUtf8("\xf0\x9f\x93\x84.pdf")},
        TName{"latin1_bytes", "\xff\xfe.txt", QString::fromUtf16(u"\xdcff\xdcfe.txt")},
        TName{"cut_sequence_at_the_end", "a\xe2\x82", QString::fromUtf16(u"a\xdce2\xdc82")},
        TName{"overlong_slash", "\xc0\xaf", QString::fromUtf16(u"\xdcc0\xdcaf")},
        TName{"encoded_surrogate", "\xed\xa0\x80", QString::fromUtf16(u"\xdced\xdca0\xdc80")},
        TName{"empty", "", QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NativeNameAnyBytes, EveryByteStringComesBackUnchanged) {
  std::mt19937 random(20261213);
  for (int i = 0; i < 2000; ++i) {
    QByteArray bytes(1 + static_cast<int>(random() % 24), '\0');
    for (char& byte : bytes) byte = static_cast<char>(1 + random() % 255);
    ASSERT_EQ(NameToBytes(NameFromBytes(bytes)), bytes) << bytes.toHex().constData();
  }
}

TEST(NativeNameAnyBytes, TextOfTheProgramsOwnIsPlainUtf8) {
  const QString text = QStringLiteral("Plan \u00e9 \U0001F4C4");
  EXPECT_EQ(NameToBytes(text), text.toUtf8());
}

}  // namespace
