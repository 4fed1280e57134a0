// TSupporterFace: the supporter's face in a designed page.

#include "BoardSetup/setupctrls/supporter/supporter_face.h"

#include <QPainter>

#include "BoardSetup/platform/colour.h"
#include "BoardSetup/platform/design_mode.h"

namespace BoardSetup {

// Private holds only the supporter pointer. The supporter is created as the face's QObject child,
// so Qt deletes it with the face, and Supporter() stays valid as long as the face lives.
struct TSupporterFace::Private {
  TSetupSupporter* FSupporter = nullptr;
};

// Builds the supporter first, because every accessor below reaches through d->FSupporter. The face
// starts as a kFaceSize square (28 by 28) and stays hidden until SetDesigning(true).
TSupporterFace::TSupporterFace(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>()) {
  d->FSupporter = new TSetupSupporter(this);
  d->FSupporter->setObjectName(QStringLiteral("Supporter"));
  resize(kFaceSize, kFaceSize);
  setToolTip(QStringLiteral("TSetupSupporter"));
  // Nothing of it shows at run time: the supporter draws nothing of its own.
  setVisible(false);
  // Each of the supporter's nine change signals is passed on to the face's signal of the same
  // name. The face's NOTIFY signals therefore fire even when a value is changed on the supporter
  // directly rather than through the face's setters.
  connect(d->FSupporter, &TSetupSupporter::companyNameChanged, this, &TSupporterFace::companyNameChanged);
  connect(d->FSupporter, &TSetupSupporter::cardNameAChanged, this, &TSupporterFace::cardNameAChanged);
  connect(d->FSupporter, &TSetupSupporter::cardNameBChanged, this, &TSupporterFace::cardNameBChanged);
  connect(d->FSupporter, &TSetupSupporter::useCardNameBChanged, this, &TSupporterFace::useCardNameBChanged);
  connect(d->FSupporter, &TSetupSupporter::callHowChanged, this, &TSupporterFace::callHowChanged);
  connect(d->FSupporter, &TSetupSupporter::multiPortChanged, this, &TSupporterFace::multiPortChanged);
  connect(d->FSupporter, &TSetupSupporter::channelsChanged, this, &TSupporterFace::channelsChanged);
  connect(d->FSupporter, &TSetupSupporter::changeButtonsChanged, this, &TSupporterFace::changeButtonsChanged);
  connect(d->FSupporter, &TSetupSupporter::bSeriesChanged, this, &TSupporterFace::bSeriesChanged);
}

TSupporterFace::~TSupporterFace() = default;

// Marks both objects, then shows the face only while designing. SetDesigning(false) hides it
// again, which is the state the constructor leaves it in.
void TSupporterFace::SetDesigning(bool designing) {
  BoardSetup::SetDesigning(this, designing);
  BoardSetup::SetDesigning(d->FSupporter, designing);
  setVisible(designing);
}

void TSupporterFace::paintEvent(QPaintEvent* /*event*/) {
  // A component tile: a raised square with the supporter's initials.
  QPainter painter(this);
  // For the 28-pixel face, r runs from (0,0) to (26,26). Its light top and left edges and dark
  // bottom and right edges give the raised look.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  // The whole face is filled before any edge is drawn, so the edges end up on top of the fill.
  painter.fillRect(rect(), ToQColor(clBtnFace));
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(r.topLeft(), r.topRight());
  painter.drawLine(r.topLeft(), r.bottomLeft());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(r.bottomLeft(), r.bottomRight());
  painter.drawLine(r.topRight(), r.bottomRight());
  painter.setPen(ToQColor(clBlack));
  // The initials are centred in the full rect, not in r.
  painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("SS"));
}

TSetupSupporter* TSupporterFace::Supporter() const { return d->FSupporter; }
// Each accessor passes straight through to the supporter and keeps no copy, so the face and the
// supporter cannot disagree.
QString TSupporterFace::CompanyName() const { return d->FSupporter->CompanyName(); }
void TSupporterFace::SetCompanyName(const QString& value) { d->FSupporter->SetCompanyName(value); }
QString TSupporterFace::CardNameA() const { return d->FSupporter->CardNameA(); }
void TSupporterFace::SetCardNameA(const QString& value) { d->FSupporter->SetCardNameA(value); }
QString TSupporterFace::CardNameB() const { return d->FSupporter->CardNameB(); }
void TSupporterFace::SetCardNameB(const QString& value) { d->FSupporter->SetCardNameB(value); }
bool TSupporterFace::UseCardNameB() const { return d->FSupporter->UseCardNameB(); }
void TSupporterFace::SetUseCardNameB(bool value) { d->FSupporter->SetUseCardNameB(value); }
QString TSupporterFace::CallHow() const { return d->FSupporter->CallHow(); }
void TSupporterFace::SetCallHow(const QString& value) { d->FSupporter->SetCallHow(value); }
bool TSupporterFace::MultiPort() const { return d->FSupporter->MultiPort(); }
void TSupporterFace::SetMultiPort(bool value) { d->FSupporter->SetMultiPort(value); }
int TSupporterFace::Channels() const { return d->FSupporter->Channels(); }
void TSupporterFace::SetChannels(int value) {
  // Clamping happens before the cast so that out-of-range ints do not wrap. 300 becomes 255 and -5
  // becomes 0, whereas a bare cast of 300 would give 44.
  d->FSupporter->SetChannels(static_cast<std::uint8_t>(qBound(0, value, 255)));
}
bool TSupporterFace::ChangeButtons() const { return d->FSupporter->ChangeButtons(); }
void TSupporterFace::SetChangeButtons(bool value) { d->FSupporter->SetChangeButtons(value); }
bool TSupporterFace::bSeries() const { return d->FSupporter->bSeries(); }
void TSupporterFace::SetbSeries(bool value) { d->FSupporter->SetbSeries(value); }

}  // namespace BoardSetup
