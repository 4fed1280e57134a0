// File names as bytes: bytes that are not UTF-8 to lone surrogates and back.

#include "app/files/native_name.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there does not start one.
qsizetype Utf8SequenceLength(const QByteArray& bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = byte(at);
  if (first < 0x80) return 1;
  qsizetype length = 0;
  char32_t code = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    code = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    code = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    code = first & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (qsizetype i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point are not valid UTF-8.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

QString NameFromBytes(const QByteArray& bytes) {
  QString name;
  name.reserve(bytes.size());
  for (qsizetype at = 0; at < bytes.size();) {
    const qsizetype length = Utf8SequenceLength(bytes, at);
    if (length == 0) {
      name += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at])));
      ++at;
      continue;
    }
    name += QString::fromUtf8(bytes.constData() + at, length);
    at += length;
  }
  return name;
}

QByteArray NameToBytes(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype runStart = 0;
  const auto flushRun = [&](qsizetype end) {
    if (end > runStart) bytes += QStringView(name).mid(runStart, end - runStart).toUtf8();
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name.at(i).unicode();
    const bool lowSurrogate = unit >= 0xDC00 && unit <= 0xDFFF;
    const bool paired = lowSurrogate && i > 0 && QChar::isHighSurrogate(name.at(i - 1).unicode());
    // Only the escapes of single bytes (0x80..0xFF) stand for raw bytes.
    if (lowSurrogate && !paired && unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
      flushRun(i);
      bytes += static_cast<char>(unit - kEscapeBase);
      runStart = i + 1;
    }
  }
  flushRun(name.size());
  return bytes;
}
