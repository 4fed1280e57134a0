// THelpForm: the help window of the setup supporter.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <memory>

#include "BoardSetup/platform/rich_edit.h"

namespace BoardSetup {

/// The help window: what the program is for, what the colours of the circles mean, and a
/// Start button that closes the window and starts the guided tour of the board. Built once
/// by the setup supporter, then only shown and hidden.
class BOARDSETUP_EXPORT THelpForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kRichWidth = 305;
  static constexpr int kRichHeight = 73;
  static constexpr int kRichTop = 24;
  static constexpr int kStartTop = 105;
  static constexpr int kStartWidth = 173;
  static constexpr int kStartHeight = 25;
  static constexpr int kExtraHeight = 8;
  static constexpr TColor kRichColor = RGBColor(0xDD, 0xDD, 0xDD);

  // Builds the window on the owner with the given RTF text, sized for a screen of the given
  // size in pixels.
  THelpForm(QWidget* owner, const QString& helpText, const QSize& screenSize);
  ~THelpForm() override;

  // The help text as an RTF document. ListsCards: the page describes installed cards, so the
  // File menu has the command that shows them.
  static QString HelpText(const QString& companyName, const QString& cardName, bool bSeries, bool multiPort,
                          bool listsCards);

  // How much the window grows on a screen of this size: never below 1.
  static double ScaleFactor(const QSize& screenSize);

  // The fewest lines of text the window shows; it grows beyond its scaled size for them.
  static constexpr int kMinVisibleLines = 6;
  // The height the text box needs to show its first `lines` lines at its present width.
  int TextHeightOfLines(int lines) const;

  // The outer rectangle of a window of outer size Outer centred over MainFrame.
  static QRect CentredOver(const QRect& MainFrame, const QSize& Outer);

  // Hides the window and starts the tour at the first board image on the main form.
  void StartButtonClick(QObject* Sender);

  // Controls, in declaration order. The window has no Close button.
  TRichEdit* HelpRich = nullptr;
  QLabel* HelpLabel = nullptr;
  QPushButton* CloseButton = nullptr;
  QPushButton* StartButton = nullptr;

 public slots:
  // Esc presses the Start button, which is also the cancel button.
  void reject() override;

 private:
  // On a small or scaled screen the scaled window can show only a line or two of its text:
  // it grows, width and height in proportion as the scaling does, until it shows
  // kMinVisibleLines lines, as far as the screen has room.
  void GrowToShowLines(const QSize& screenSize);

 public:
 protected:
  // The close box only hides the window.
  void closeEvent(QCloseEvent* event) override;
  // Every opening shows the text from its start, centred over the main window.
  void showEvent(QShowEvent* event) override;
  // Alt and a menu's letter open the main window's menus from here too.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowFromStart();
  // Puts the window, frame included, in the middle of the main window.
  void CentreOverMainForm();
  void LookForFrame();

  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
