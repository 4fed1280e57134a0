#pragma once

// Reading exported jumper cards back: text through pdftotext, pixels through pdftoppm,
// and the colour the card shows at a spot of a channel's jumper drawing.

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "app/plan/jumper_card.h"

namespace card_reading {

// Runs a poppler tool with a time limit; empty on failure.
inline QByteArray RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    return {};
  }
  return process.readAllStandardOutput();
}

inline QString PdfText(const QString& pdf) {
  return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
}

// The first page rendered at `dpi` as a picture.
inline QImage PdfPicture(const QString& pdf, int dpi) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath(QStringLiteral("page"));
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                       QStringLiteral("-singlefile"), pdf, prefix});
  return QImage(prefix + QStringLiteral(".png"));
}

// The colour at a spot of a channel's drawing of `jumper`, given in the drawing's own
// work units (x along the row from its left end, y across it), on a picture of the
// whole card.
inline QColor CardColourAt(const QImage& card, int channel, TModeJumper jumper, QPointF work) {
  const QRectF rect = JumperCardDrawingRect(channel, jumper);
  const qreal L = jumper == mjModeJMP ? 43 : 34;
  const qreal T = 18;
  const QPointF unit(rect.left() + work.x() / L * rect.width(), rect.top() + work.y() / T * rect.height());
  const qreal scale = card.width() / kCardPageSize.width();
  return card.pixelColor((unit * scale).toPoint());
}

// Whether two colours are the same within what anti-aliasing and JPEG-free rendering
// leave.
inline bool Near(const QColor& a, const QColor& b, int tolerance = 24) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

inline const QColor kCap(128, 0, 0);
inline const QColor kBase(128, 128, 128);
inline const QColor kPin(255, 255, 0);

}  // namespace card_reading
