// TSupporterFace: the supporter's face in a designed page.

#include "setupctrls/supporter_face.h"

#include <QPainter>

#include "platform/colour.h"
#include "platform/design_mode.h"

TSupporterFace::TSupporterFace(QWidget* parent) : QWidget(parent), FSupporter(new TSetupSupporter(this)) {
  FSupporter->setObjectName(QStringLiteral("Supporter"));
  resize(kFaceSize, kFaceSize);
  setToolTip(QStringLiteral("TSetupSupporter"));
  // Nothing of it shows at run time: the supporter draws nothing of its own.
  setVisible(false);
}

void TSupporterFace::SetDesigning(bool designing) {
  ::SetDesigning(this, designing);
  ::SetDesigning(FSupporter, designing);
  setVisible(designing);
}

void TSupporterFace::paintEvent(QPaintEvent* /*event*/) {
  // A component tile: a raised square with the supporter's initials.
  QPainter painter(this);
  const QRect r = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(rect(), ToQColor(clBtnFace));
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
  painter.setPen(ToQColor(clBlack));
  painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("SS"));
}
