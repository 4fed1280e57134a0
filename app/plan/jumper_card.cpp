// The jumper card's page: layout, the blocks drawn for paper, and writing it as PDF, PNG or text.

#include "app/plan/jumper_card.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QTextStream>

#include "BoardSetup/setupctrls/panels/jumper_drawing.h"
#include "app/files/checked_file.h"
#include "app/plan/jumper_block.h"

using namespace BoardSetup;

namespace {

// Card layout, in tenths of a millimetre.
constexpr qreal kMargin = 150;
// Row n's rule sits at 400 + n × 540, so with four channels the closing rule falls at 2560, just
// above the legend at 2620.
constexpr qreal kFirstRowTop = 400;
constexpr qreal kRowHeight = 540;
// Left edge of every row's jumper block, to the right of the channel name and mode text, which are
// at most 600 units wide from the margin.
constexpr qreal kBlockLeft = 780;
// The popup's pixels become card units at this factor: a 43-pixel jumper is 15.5 mm wide.
constexpr qreal kBlockScale = 3.6;
// Row-relative: PaintCardUnits shifts it down by the row's top, and 1760 + 90 stays inside the
// right margin at 2100 − 150 = 1950.
constexpr QRectF kTickBox(1760, 40, 90, 90);  // within a row
constexpr qreal kLegendTop = 2620;

// PNG exports are rendered at this resolution.
constexpr int kPngDotsPerInch = 150;
// Used with the factor 10 to turn the PNG's dots per inch into dots per tenth of a millimetre.
constexpr qreal kMillimetresPerInch = 25.4;

// Sizes are in card units (tenths of a millimetre) and rounded because the pixel size is an
// integer: 11 × 3.6 = 39.6 becomes 40, about 4 mm of text.
QFont CardFont(qreal pixelSize, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(qRound(pixelSize));
  font.setBold(bold);
  return font;
}

// Channel 1's row starts at 400 + 540 = 940.
qreal RowTop(int channel) { return kFirstRowTop + channel * kRowHeight; }

// Starts the block 20 units below the row's rule. The block's own top (popup y = 4) is subtracted
// after scaling, so the caption over the family jumper lands there rather than popup y = 0. For
// channel 0 this gives (780, 400 + 20 − 14.4 = 405.6).
QPointF BlockOrigin(int channel) {
  return {kBlockLeft, RowTop(channel) + 20 - kBlockExtent.top() * kBlockScale};
}

// Scales both position and size by 3.6 about the block's origin: the RS485 Mode TX rect {48, 56,
// 34, 18} becomes origin + (172.8, 201.6) with size 122.4 × 64.8.
QRectF ToCard(QPointF origin, const QRectF& popupRect) {
  return {origin + popupRect.topLeft() * kBlockScale, popupRect.size() * kBlockScale};
}

// The three-pin family jumper has no single closed state, so it reads false here; callers test for
// mjModeJMP before asking.
bool TwoPinClosed(const TModePlacement& p, TModeJumper jumper) {
  switch (jumper) {
    case mjModeTx: return p.ModeTx;
    case mjModeRx: return p.ModeRx;
    case mjTerm: return p.Term;
    case mjTxRxPlus: return p.TxRxPlus;
    case mjTxRxMinus: return p.TxRxMinus;
    case mjModeJMP: break;
  }
  return false;
}

// Each drawing's place comes from JumperCardDrawingRect, the same function other code uses to find
// a jumper on the card, so the painted pins and any lookup agree.
void PaintBlock(QPainter& painter, int channel, const TModePlacement& placement) {
  const QPointF origin = BlockOrigin(channel);
  painter.setPen(Qt::black);
  painter.setFont(CardFont(11 * kBlockScale));
  for (const TBlockCaption& caption : kFamilyCaptions) {
    // Each caption gets a 60 × 13 popup-pixel box; TextDontClip lets a longer word run past it
    // instead of being cut.
    const QRectF box = ToCard(origin, QRectF(caption.TopLeft, QSizeF(60, 13)));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, QLatin1String(caption.Text));
  }
  for (const TBlockJumper& item : kBlockJumpers) {
    const QRectF target = JumperCardDrawingRect(channel, item.Jumper);
    if (item.Jumper == mjModeJMP) {
      PaintThreeJumper(painter, target, placement.modeJMP);
      continue;
    }
    PaintTwoJumper(painter, target, TwoPinClosed(placement, item.Jumper));
    const QRectF label =
        ToCard(origin, QRectF(kBlockLabelLeft, item.Bounds.top(), 120, item.Bounds.height()));
    // The pen is set again for each label so the name is drawn in black whatever pen the drawing
    // call left on the painter.
    painter.setPen(Qt::black);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, QLatin1String(item.Label));
  }
}

// Draws `text` from `left` on the line centred at `middle` and returns where it ends.
qreal TextRun(QPainter& painter, qreal left, qreal middle, const QString& text) {
  // A 120-unit-high box centred on `middle`, wide enough for a whole sentence; the bounding rect
  // that drawText reports is what lets the next item follow the text's real end.
  const QRectF box(left, middle - 60, 1500, 120);
  QRectF used;
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text, &used);
  return used.right();
}

// Draws one line from left to right: caption, closed icon, its words, open icon, its words. Each x
// comes from the previous run's end plus a gap, so changing a text moves everything after it.
void PaintLegend(QPainter& painter) {
  painter.setFont(CardFont(38));
  painter.setPen(Qt::black);
  const qreal middle = kLegendTop + 40;
  const QSizeF icon = kTwoJumperWorkSize * 2.6;
  qreal x = TextRun(painter, kMargin, middle, QStringLiteral("Legend:")) + 30;
  PaintTwoJumper(painter, QRectF(QPointF(x, middle - icon.height() / 2), icon), true);
  x = TextRun(painter, x + icon.width() + 20, middle,
              QStringLiteral("a cap drawn over pins: fit a jumper there;")) +
      30;
  PaintTwoJumper(painter, QRectF(QPointF(x, middle - icon.height() / 2), icon), false);
  TextRun(painter, x + icon.width() + 20, middle, QStringLiteral("bare pins: leave them open."));
}

// Expects the painter already to map card units to the device, which PaintJumperCard arranges.
void PaintCardUnits(QPainter& painter, const TChannelPlan& plan, const QDate& date) {
  // The whole A4 area is painted white, so a PDF page gets the same background as the pre-filled
  // PNG.
  painter.fillRect(QRectF(QPointF(0, 0), kCardPageSize), Qt::white);
  painter.setPen(Qt::black);
  painter.setFont(CardFont(80, true));
  painter.drawText(QRectF(kMargin, kMargin, 1800, 110), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1 Jumper Card").arg(QLatin1String(kCardProductName)));
  painter.setFont(CardFont(42));
  painter.drawText(QRectF(kMargin, kMargin + 120, 1800, 60), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Date: %1").arg(date.toString(Qt::ISODate)));

  QPen rule(Qt::black, 4);
  // Per row, in order: rule, channel name, wrapped mode name, jumper block, and the Done box.
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const qreal top = RowTop(channel);
    painter.setPen(rule);
    painter.drawLine(QPointF(kMargin, top), QPointF(kCardPageSize.width() - kMargin, top));
    painter.setPen(Qt::black);
    painter.setFont(CardFont(60, true));
    painter.drawText(QRectF(kMargin, top + 40, 540, 80), Qt::AlignLeft | Qt::AlignVCenter,
                     TChannelPlan::ChannelName(channel));
    painter.setFont(CardFont(36));
    painter.drawText(QRectF(kMargin, top + 130, 600, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     plan.Mode(channel).Name());
    PaintBlock(painter, channel, plan.Mode(channel).Placement());

    painter.setPen(QPen(Qt::black, 6));
    painter.setBrush(Qt::NoBrush);
    const QRectF tick = kTickBox.translated(0, top);
    painter.drawRect(tick);
    painter.setFont(CardFont(40));
    painter.drawText(QRectF(tick.left() - 20, tick.bottom() + 10, 200, 60), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Done"));
  }
  // A closing rule below the last row, at RowTop(kChannelCount), so every row is boxed above and
  // below.
  painter.setPen(rule);
  const qreal end = RowTop(kChannelCount);
  painter.drawLine(QPointF(kMargin, end), QPointF(kCardPageSize.width() - kMargin, end));
  PaintLegend(painter);
}

// jsOpen, and any state the switch does not name, fall through to the "no cap" wording.
QString FamilyWords(TJumperState state) {
  switch (state) {
    case jsLeft: return QStringLiteral("cap on the left and middle pins (RS232)");
    case jsRight: return QStringLiteral("cap on the middle and right pins (RS422/RS485)");
    case jsOpen: break;
  }
  return QStringLiteral("no cap (channel off)");
}

// The writer and painter live in the inner scope so that their destruction finishes the PDF into
// `bytes` before it is returned. With zero margins, the painted rect is the whole A4 sheet at 300
// dpi.
QByteArray RenderPdf(const TChannelPlan& plan, const QDate& date) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setTitle(QStringLiteral("%1 Jumper Card").arg(QLatin1String(kCardProductName)));
    writer.setCreator(QStringLiteral("Setup"));
    QPainter painter(&writer);
    PaintJumperCard(painter, QRectF(0, 0, writer.width(), writer.height()), plan, date);
  }
  return bytes;
}

QByteArray RenderPng(const TChannelPlan& plan, const QDate& date) {
  // 150 / 25.4 / 10 ≈ 0.5906 dots per card unit, so the 2100 × 2970 page becomes a 1240 × 1754
  // image.
  const qreal dotsPerUnit = kPngDotsPerInch / kMillimetresPerInch / 10;
  QImage image((kCardPageSize * dotsPerUnit).toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // 150 / 0.0254 ≈ 5905.5, rounded to 5906 dots per metre, so viewers know the image's print size.
  const int dotsPerMetre = qRound(kPngDotsPerInch / 0.0254);
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  {
    QPainter painter(&image);
    PaintJumperCard(painter, QRectF(image.rect()), plan, date);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // An empty array stands for failure; ExportJumperCard reports it as a card that could not be
  // drawn.
  if (!image.save(&buffer, "PNG")) return {};
  return bytes;
}

}  // namespace

void PaintJumperCard(QPainter& painter, const QRectF& page, const TChannelPlan& plan, const QDate& date) {
  // The smaller of the two ratios keeps A4's aspect. The translation then centres the scaled page,
  // leaving bands on the longer side when `page` is not A4-shaped.
  const qreal scale = std::min(page.width() / kCardPageSize.width(), page.height() / kCardPageSize.height());
  // save/restore leaves the caller's painter transform as it was.
  painter.save();
  painter.translate(page.center() - QPointF(kCardPageSize.width(), kCardPageSize.height()) * scale / 2);
  painter.scale(scale, scale);
  PaintCardUnits(painter, plan, date);
  painter.restore();
}

// Looks the jumper up in kBlockJumpers; a jumper not listed there gives a null rect.
QRectF JumperCardDrawingRect(int channel, TModeJumper jumper) {
  for (const TBlockJumper& item : kBlockJumpers) {
    if (item.Jumper == jumper) return ToCard(BlockOrigin(channel), QRectF(item.Bounds));
  }
  return {};
}

// Lists the jumpers in kBlockJumpers order, the same order as the drawn block. The stream is
// flushed before the string is returned, so no buffered text is lost.
QString JumperCardText(const TChannelPlan& plan, const QDate& date) {
  QString text;
  QTextStream out(&text);
  out << kCardProductName << " jumper card\n";
  out << "Date: " << date.toString(Qt::ISODate) << "\n";
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const TChannelMode mode = plan.Mode(channel);
    const TModePlacement placement = mode.Placement();
    out << "\n" << TChannelPlan::ChannelName(channel) << ": " << mode.Name() << "\n";
    for (const TBlockJumper& item : kBlockJumpers) {
      out << "  " << item.Label;
      if (item.Jumper == mjModeJMP) {
        out << " (3 pins): " << FamilyWords(placement.modeJMP) << "\n";
      } else {
        out << ": " << (TwoPinClosed(placement, item.Jumper) ? "jumper fitted" : "open, no jumper") << "\n";
      }
    }
    out << "  [ ] done\n";
  }
  out << "\nLegend: \"jumper fitted\" means a cap over both pins; \"open\" means no cap.\n";
  out.flush();
  return text;
}

// QFileInfo takes the text after the last dot, so "Card.PDF" is Pdf and "card.tar.txt" is Text. A
// name without a dot, or with any other suffix, gives nullopt.
std::optional<TCardFormat> CardFormatOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("pdf")) return TCardFormat::Pdf;
  if (suffix == QLatin1String("png")) return TCardFormat::Png;
  if (suffix == QLatin1String("txt")) return TCardFormat::Text;
  return std::nullopt;
}

// "card" with the filter "PNG picture (*.png)" becomes "card.png". "card.pdf" stays as it is even
// under a PNG filter, and an unrecognised filter adds ".pdf".
QString WithCardExtension(const QString& fileName, const QString& chosenFilter) {
  // A name without a known extension takes the one of the chosen file type.
  if (CardFormatOf(fileName)) return fileName;
  if (chosenFilter.contains(QLatin1String("*.png"))) return fileName + QStringLiteral(".png");
  if (chosenFilter.contains(QLatin1String("*.txt"))) return fileName + QStringLiteral(".txt");
  return fileName + QStringLiteral(".pdf");
}

bool ExportJumperCard(const QString& fileName, const TChannelPlan& plan, const QDate& date, QString* error) {
  // `error` may be null; the message is then dropped and only false is returned.
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const auto format = CardFormatOf(fileName);
  if (!format) {
    return fail(QStringLiteral("%1: unknown file type; use a name ending in .pdf, .png or .txt")
                    .arg(ShownName(fileName)));
  }
  // A channel whose saved mode could not be read has no placement to print; the card would
  // show something the user never chose.
  if (const QString unset = plan.UnsetChannelsText(); !unset.isEmpty()) {
    return fail(QStringLiteral("Cannot write %1: %2").arg(ShownName(fileName), unset));
  }
  // The whole card is rendered before the file is touched, so a rendering failure
  // leaves no file at all.
  QByteArray bytes;
  switch (*format) {
    case TCardFormat::Pdf: bytes = RenderPdf(plan, date); break;
    case TCardFormat::Png: bytes = RenderPng(plan, date); break;
    case TCardFormat::Text: bytes = JumperCardText(plan, date).toUtf8(); break;
  }
  // The text card always has its heading line, so empty bytes can only come from a PDF or PNG that
  // failed to render.
  if (bytes.isEmpty())
    return fail(QStringLiteral("%1: the card could not be drawn").arg(ShownName(fileName)));
  return WriteFileChecked(fileName, bytes, error);
}
