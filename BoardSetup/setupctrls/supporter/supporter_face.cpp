// TSupporterFace: the supporter's face in a designed page.

#include "BoardSetup/setupctrls/supporter/supporter_face.h"

#include <QPainter>

#include "BoardSetup/platform/colour.h"
#include "BoardSetup/platform/design_mode.h"

namespace BoardSetup {

TSupporterFace::TSupporterFace(QWidget* parent) : QWidget(parent), FSupporter(new TSetupSupporter(this)) {
  FSupporter->setObjectName(QStringLiteral("Supporter"));
  resize(kFaceSize, kFaceSize);
  setToolTip(QStringLiteral("TSetupSupporter"));
  // Nothing of it shows at run time: the supporter draws nothing of its own.
  setVisible(false);
  connect(FSupporter, &TSetupSupporter::companyNameChanged, this, &TSupporterFace::companyNameChanged);
  connect(FSupporter, &TSetupSupporter::cardNameAChanged, this, &TSupporterFace::cardNameAChanged);
  connect(FSupporter, &TSetupSupporter::cardNameBChanged, this, &TSupporterFace::cardNameBChanged);
  connect(FSupporter, &TSetupSupporter::useCardNameBChanged, this, &TSupporterFace::useCardNameBChanged);
  connect(FSupporter, &TSetupSupporter::callHowChanged, this, &TSupporterFace::callHowChanged);
  connect(FSupporter, &TSetupSupporter::multiPortChanged, this, &TSupporterFace::multiPortChanged);
  connect(FSupporter, &TSetupSupporter::channelsChanged, this, &TSupporterFace::channelsChanged);
  connect(FSupporter, &TSetupSupporter::changeButtonsChanged, this, &TSupporterFace::changeButtonsChanged);
  connect(FSupporter, &TSetupSupporter::bSeriesChanged, this, &TSupporterFace::bSeriesChanged);
}

void TSupporterFace::SetDesigning(bool designing) {
  BoardSetup::SetDesigning(this, designing);
  BoardSetup::SetDesigning(FSupporter, designing);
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

}  // namespace BoardSetup
