// The print module (card-print.so): the printer dialog and the print job of the jumper card.
// Built on its own and loaded by the program when the card is first printed (card_printer.h).

#include <QPrintDialog>
#include <QPrinter>
#include <type_traits>

#include "app/printing/card_print_module.h"

extern "C" Q_DECL_EXPORT CardPrint::TOutcome SetupPrintCard(QWidget* parent,
                                                            const CardPrint::TRequest& request) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(request.DocName);
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(request.Title);
  if (dialog.exec() != QDialog::Accepted) return CardPrint::TOutcome::Cancelled;
  QPainter painter;
  if (!painter.begin(&printer)) return CardPrint::TOutcome::NotStarted;
  request.Paint(painter, QRectF(0, 0, printer.width(), printer.height()));
  return CardPrint::TOutcome::Printed;
}

// The program calls it through TPrintFunction: the two must agree.
static_assert(std::is_same_v<decltype(&SetupPrintCard), CardPrint::TPrintFunction>);
