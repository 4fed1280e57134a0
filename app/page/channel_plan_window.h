// TChannelPlanWindow: the window that sets all four channels side by side.

#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "app/plan/channel_mode_jumpers.h"
#include "app/plan/channel_plan.h"
#include "app/ports/plan_document.h"
#include "app/view/board_mark.h"
#include "app/view/page_font.h"

namespace BoardSetup {
class TBoardImage;
}  // namespace BoardSetup
class TChannelPortControls;

// The channel plan: one row per channel with its mode list and its jumper block, kept in
// step by the same rules as the mode popup, and a mark on rows set otherwise than the
// factory. The selected row's block is marked on the board photograph while the window is
// open. The window shows the program's one plan document and follows it: every change made
// here is a change of the document (one undo step), and every change of the document, made
// here or elsewhere, shows here.
class TChannelPlanWindow : public QDialog {
  Q_OBJECT

 public:
  // `board` may be null: then nothing is marked.
  TChannelPlanWindow(QWidget* parent, BoardSetup::TBoardImage* board, TPlanDocument* document);

  TPlanDocument* Document() const { return FDocument; }
  const TChannelPlan& Plan() const { return FDocument->Plan(); }
  int SelectedChannel() const { return FDocument->SelectedChannel(); }
  void SelectChannel(int channel) { FDocument->SelectChannel(channel); }

  // The parts of a row, for the window's users and tests.
  QComboBox* ModeList(int channel) const { return FRows.at(channel).List; }
  const TModeJumpers& Jumpers(int channel) const { return FRows.at(channel).Jumpers; }
  QLabel* FactoryMark(int channel) const { return FRows.at(channel).Mark; }
  QFrame* Row(int channel) const { return FRows.at(channel).Frame; }
  QPushButton* SameAsAButton() const { return FSameAsA; }
  QPushButton* ResetButton() const { return FReset; }
  QPushButton* CloseButton() const { return FClose; }
  // Each channel's serial port, its test and Apply to Ports.
  TChannelPortControls* PortControls() const { return FPorts; }
  // The outline on the board photograph, or null without a board.
  TBoardMark* BoardMark() const { return FMark; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Alt and a letter that no control here takes opens the main window's menu.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct TRow {
    QFrame* Frame = nullptr;
    QLabel* Name = nullptr;
    QLabel* Mark = nullptr;
    QComboBox* List = nullptr;
    TModeJumpers Jumpers;
  };

  void BuildRow(int channel, QWidget* parent);
  QWidget* BuildBlock(int channel, QWidget* parent);
  void ListChosen(int channel);
  void DrawingClicked(int channel, TModeJumper jumper);
  // Shows the plan's mode in the row's list, drawings and mark.
  void ShowRow(int channel);
  void ShowRows();
  void SameAsA();
  void ResetToFactory();
  void ShowSelection();
  void UpdateBoardMark();
  // The window's first size: the rows' whole size, or the screen's room when that is smaller,
  // where the rows scroll and the buttons stay in sight.
  void FitToScreen();
  // Every showing puts the window next to the board's jumper blocks, not over them, smaller
  // (its rows scrolling) where the screen has no room for its whole size there.
  void PlaceClearOfTheBlocks();

  TPlanDocument* FDocument;
  // The main window's font, found once for all the blocks' names.
  QFont FPageFont = PageFont();
  std::array<TRow, kChannelCount> FRows{};
  QPushButton* FSameAsA = nullptr;
  QPushButton* FReset = nullptr;
  QPushButton* FClose = nullptr;
  QPointer<TBoardMark> FMark;
  TChannelPortControls* FPorts = nullptr;
  // The size the window had before the placing made it smaller to keep the blocks in sight,
  // and the smaller size (invalid when it has its own).
  QSize FUnshrunk;
  QSize FShrunkTo;
};
