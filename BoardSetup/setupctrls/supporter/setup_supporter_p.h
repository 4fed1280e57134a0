// What a TSetupSupporter holds: its properties, the page's events, the windows it built and the
// calibration displays. Shared by the supporter's source files only; not installed.

#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "BoardSetup/platform/message_timer.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"

namespace BoardSetup {

struct TSetupSupporter::Private {
  QString FCompanyName;
  QString FCardNameA;
  QString FCardNameB;
  bool FUseCardNameB = false;
  QString FCallHow;
  bool FMultiPort = false;
  std::uint8_t FChannels = 8;
  bool FChangeButtons = true;
  bool FbSeries = true;

  TNotifyEvent FOnBeginCalib;
  TPCIEvent FOnGetCardString;
  TCalibEvent FOnGetCalibString;
  TNotifyEvent FOnStopButtonClick;
  TNotifyEvent FOnStartButtonClick;

  QPointer<QLabel> FHeaderLabel;
  QPointer<THelpForm> FHelpForm;
  QPointer<TTechForm> FTechForm;
  QPointer<TPCIForm> FPCIForm;

  bool FShowHelpPending = false;
  bool FCalibrating = false;
  bool FBuilt = false;
  TMessageTimer* FMessageWindow = nullptr;
  QList<TCalibDisplay> FCalibDisplays;
};

}  // namespace BoardSetup
