// What the print module offers the program. Printing needs Qt Print Support, which only the
// Print Jumper Card command uses; the module links it, the program does not, so the library is
// loaded when the card is first printed instead of at every start.

#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>

class QWidget;

namespace CardPrint {

enum class TOutcome : int { Printed, Cancelled, NotStarted };

struct TRequest {
  QString Title;    // the print dialog's title
  QString DocName;  // the job's name in the printer's queue
  // Paints the card into the printable area (device pixels, the painter at its corner).
  std::function<void(QPainter&, const QRectF&)> Paint;
};

// The one function of the module, resolved by kEntryName: asks for the printer and prints.
using TPrintFunction = TOutcome (*)(QWidget* parent, const TRequest& request);

constexpr const char* kEntryName = "SetupPrintCard";
constexpr const char* kModuleFileName = "card-print.so";

}  // namespace CardPrint
