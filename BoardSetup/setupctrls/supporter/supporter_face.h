// TSupporterFace: the setup supporter as a page drawn in a form designer places it.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QWidget>
#include <memory>

#include "BoardSetup/setupctrls/supporter/setup_supporter.h"

namespace BoardSetup {

/// The supporter as a page drawn in a form designer places it: a small face that shows the
/// non-visual supporter's name while the page is designed, and at run time stays hidden and
/// only carries the supporter. Its published settings are the supporter's own.
///
/// \code
/// auto* face = new TSupporterFace(client);  // hidden at run time
/// face->SetCardNameA(QStringLiteral("RELAY-1"));
/// TSetupSupporter* supporter = face->Supporter();
/// \endcode
class BOARDSETUP_EXPORT TSupporterFace : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString CompanyName READ CompanyName WRITE SetCompanyName NOTIFY companyNameChanged)
  Q_PROPERTY(QString CardNameA READ CardNameA WRITE SetCardNameA NOTIFY cardNameAChanged)
  Q_PROPERTY(QString CardNameB READ CardNameB WRITE SetCardNameB NOTIFY cardNameBChanged)
  Q_PROPERTY(bool UseCardNameB READ UseCardNameB WRITE SetUseCardNameB NOTIFY useCardNameBChanged)
  Q_PROPERTY(QString CallHow READ CallHow WRITE SetCallHow NOTIFY callHowChanged)
  Q_PROPERTY(bool MultiPort READ MultiPort WRITE SetMultiPort NOTIFY multiPortChanged)
  Q_PROPERTY(int Channels READ Channels WRITE SetChannels NOTIFY channelsChanged)
  Q_PROPERTY(bool ChangeButtons READ ChangeButtons WRITE SetChangeButtons NOTIFY changeButtonsChanged)
  Q_PROPERTY(bool bSeries READ bSeries WRITE SetbSeries NOTIFY bSeriesChanged)

 public:
  static constexpr int kFaceSize = 28;

  explicit TSupporterFace(QWidget* parent = nullptr);
  ~TSupporterFace() override;

  // The supporter that the face carries; it lives as long as the face.
  TSetupSupporter* Supporter() const;

  // A face that a designer created shows itself and puts its supporter in design mode.
  void SetDesigning(bool designing);

  QString CompanyName() const;
  void SetCompanyName(const QString& value);
  QString CardNameA() const;
  void SetCardNameA(const QString& value);
  QString CardNameB() const;
  void SetCardNameB(const QString& value);
  bool UseCardNameB() const;
  void SetUseCardNameB(bool value);
  QString CallHow() const;
  void SetCallHow(const QString& value);
  bool MultiPort() const;
  void SetMultiPort(bool value);
  int Channels() const;
  // The supporter counts channels in one byte; values outside 0 to 255 are clamped.
  void SetChannels(int value);
  bool ChangeButtons() const;
  void SetChangeButtons(bool value);
  bool bSeries() const;
  void SetbSeries(bool value);

  // The setter names the user-interface compiler writes for a page drawn in a designer.
  void setCompanyName(const QString& value) { SetCompanyName(value); }
  void setCardNameA(const QString& value) { SetCardNameA(value); }
  void setCardNameB(const QString& value) { SetCardNameB(value); }
  void setUseCardNameB(bool value) { SetUseCardNameB(value); }
  void setCallHow(const QString& value) { SetCallHow(value); }
  void setMultiPort(bool value) { SetMultiPort(value); }
  void setChannels(int value) { SetChannels(value); }
  void setChangeButtons(bool value) { SetChangeButtons(value); }
  void setbSeries(bool value) { SetbSeries(value); }

  QSize sizeHint() const override { return QSize(kFaceSize, kFaceSize); }

 signals:
  // The supporter's own change signals, passed on.
  void companyNameChanged(const QString& value);
  void cardNameAChanged(const QString& value);
  void cardNameBChanged(const QString& value);
  void useCardNameBChanged(bool value);
  void callHowChanged(const QString& value);
  void multiPortChanged(bool value);
  void channelsChanged(int value);
  void changeButtonsChanged(bool value);
  void bSeriesChanged(bool value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
