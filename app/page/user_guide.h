// TUserGuideWindow: the user guide that the Help menu opens.

#pragma once

#include <QDialog>

class QTextBrowser;

// Help, User Guide: a short guide in the program to the channel plan, the jumper card, zoom
// and scrolling, the keyboard and the command line. A window of its own that stays open
// beside the board while the user tries what it says.
class TUserGuideWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TUserGuideWindow(QWidget* parent);

  // The guide's text, as HTML.
  static QString GuideText();
  QTextBrowser* Browser() const { return FBrowser; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTextBrowser* FBrowser = nullptr;
};
