// The page's font: the installed face that stands in for the face the page was laid out in.

#include "app/view/page_font.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "BoardSetup/platform/font_substitute.h"
#include "app/plan/channel_mode_rules.h"

using namespace BoardSetup;

namespace {

constexpr int kPageFontPixels = 11;  // "MS Sans Serif", 8 point at 96 pixels per inch
constexpr int kPageTextHeight = 13;  // the line the page's boxes were laid out for
constexpr QSize kModeListSize(177, 21);
// An edit field keeps this much room on each side of its text.
constexpr int kEditTextMargin = 2;

// The room for an entry's text in the closed mode list at its declared size. The style reads
// the list's editability from the option; an editable probe would create and lay out an edit
// field in the default font, a font the page never shows, only to be thrown away.
int ModeListTextWidth() {
  QComboBox probe;
  probe.resize(kModeListSize);
  QStyleOptionComboBox option;
  option.initFrom(&probe);
  option.editable = true;
  option.rect = QRect(QPoint(0, 0), kModeListSize);
  const QRect field =
      probe.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &probe);
  return field.width() - 2 * kEditTextMargin;
}

}  // namespace

QFont PageFont() {
  TFontFit fit;
  fit.PixelSize = kPageFontPixels;
  fit.LineHeight = kPageTextHeight;
  for (int entry = 0; entry < kModeCount; ++entry) fit.Texts.append(TChannelMode::FromEntry(entry)->Name());
  fit.Width = ModeListTextWidth();
  return SubstituteFont(QStringLiteral("MS Sans Serif"), fit);
}
