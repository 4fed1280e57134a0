// Text from outside shown in a message: escaped and cut.

#include "app/files/shown_text.h"

QString WithControlsEscaped(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (const QChar c : text) {
    // U+2028 and U+2029 are separators, not Other_Control, so they are named here; each also ends
    // a line in many viewers.
    const bool control =
        c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    if (!control) {
      shown += c;
    } else if (c == u'\n') {
      shown += QStringLiteral("\\n");
    } else if (c == u'\t') {
      shown += QStringLiteral("\\t");
    } else if (c == u'\r') {
      shown += QStringLiteral("\\r");
    } else if (c.unicode() < 0x100) {
      shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
  }
  return shown;
}

// The cut is made before escaping and counts the original characters. With 80 characters or fewer
// the value comes back whole; 81 newlines give 80 "\n" escapes (160 characters) plus "... (81
// characters)".
QString ShownValue(const QString& value) {
  if (value.size() <= kShownValueLength) return WithControlsEscaped(value);
  return WithControlsEscaped(value.left(kShownValueLength)) +
         QStringLiteral("... (%1 characters)").arg(value.size());
}
