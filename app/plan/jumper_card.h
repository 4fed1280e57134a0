// The jumper card: painting the one page of all four placements, and exporting it to a file.

#pragma once

#include <QDate>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <optional>

#include "app/plan/channel_plan.h"

// The jumper card: one page that a technician takes to the bench, with the product, the
// date and, per channel, its name, its mode and its jumper block drawn as on screen, a
// legend for the drawn cap and a box to tick when the channel is done.

constexpr auto kCardProductName = "NB-QUADPORT";

// The page is laid out in tenths of a millimetre on A4 portrait.
constexpr QSizeF kCardPageSize(2100, 2970);

// Paints the card to fill `page` (any device, any resolution; the aspect of A4 is kept
// and the card centred).
void PaintJumperCard(QPainter& painter, const QRectF& page, const TChannelPlan& plan, const QDate& date);

// Where a channel's drawing of `jumper` sits on the card, in card units.
QRectF JumperCardDrawingRect(int channel, TModeJumper jumper);

// The same card in plain words, to paste into a ticket.
QString JumperCardText(const TChannelPlan& plan, const QDate& date);

enum class TCardFormat { Pdf, Png, Text };

// The format a file name asks for by its extension (".pdf", ".png", ".txt", any case).
std::optional<TCardFormat> CardFormatOf(const QString& fileName);

// The name the Export dialog's choice is written to: with the extension of the chosen file type
// (a filter such as "PNG picture (*.png)") when the name has no known one.
QString WithCardExtension(const QString& fileName, const QString& chosenFilter);

// Writes the card to `fileName` in the format its extension names, through the checked write
// (checked_file.h): a failure leaves no partial file and an existing file unchanged, and a
// planted link or a FIFO at the name is refused. A plan with a channel that is not set is
// refused as well. On failure returns false and puts one line saying why into `error`.
bool ExportJumperCard(const QString& fileName, const TChannelPlan& plan, const QDate& date, QString* error);
