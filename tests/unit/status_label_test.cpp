// The status line's label gives the layout the sizes a plain label gives, for texts it showed
// before as well, also after its font or margins changed.

#include "app/view/status_label.h"

#include <gtest/gtest.h>

#include <QFont>
#include <functional>

namespace {

struct LabelChange {
  const char* name;
  std::function<void(QLabel&)> change;
};

class StatusLabelSize : public testing::TestWithParam<LabelChange> {};

void ExpectSizesOfPlainLabel(const TStatusLabel& label) {
  QLabel plain(label.text());
  plain.setFont(label.font());
  plain.setContentsMargins(label.contentsMargins());
  EXPECT_EQ(label.sizeHint(), plain.sizeHint()) << label.text().toStdString();
  EXPECT_EQ(label.minimumSizeHint(), plain.minimumSizeHint()) << label.text().toStdString();
}

TEST_P(StatusLabelSize, MatchesAPlainLabel) {
  // The channel's two texts, with no popup open and with one.
  const QStringList texts{QStringLiteral("Channel A: RS-232"),
                          QStringLiteral("Mode Settings: channel A, RS 485 Two Wire Mode")};
  TStatusLabel label;
  // Each text twice, the second time from what the label remembers.
  for (int round = 0; round < 2; ++round) {
    for (const QString& text : texts) {
      label.setText(text);
      ExpectSizesOfPlainLabel(label);
    }
  }
  const QSize before = label.sizeHint();
  GetParam().change(label);
  ASSERT_NE(QLabel(label.text()).sizeHint(), QSize()) << "nothing to measure";
  for (const QString& text : {texts[0], texts[1], texts[0]}) {
    label.setText(text);
    ExpectSizesOfPlainLabel(label);
  }
  label.setText(texts[1]);
  EXPECT_NE(label.sizeHint(), before) << "the change makes no difference to the size";
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatusLabelSize,
    testing::Values(LabelChange{"LargerFont",
                                [](QLabel& label) {
                                  QFont font = label.font();
                                  font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() * 2 : 24);
                                  label.setFont(font);
                                }},
                    LabelChange{"ContentsMargins",
                                [](QLabel& label) { label.setContentsMargins(3, 2, 7, 4); }}),
    [](const testing::TestParamInfo<LabelChange>& info) { return std::string(info.param.name); });

}  // namespace
