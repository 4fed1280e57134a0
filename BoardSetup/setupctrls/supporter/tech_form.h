// TTechForm: the technical support window of the setup supporter.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <memory>

#include "BoardSetup/platform/events.h"

namespace BoardSetup {

/// The technical support window: how to reach the maker. Built once by the setup supporter,
/// then only shown and hidden; its text is fixed at building.
class BOARDSETUP_EXPORT TTechForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMemoLeft = 8;
  static constexpr int kMemoTop = 8;
  static constexpr int kMemoWidth = 305;
  static constexpr int kMemoHeight = 89;
  static constexpr int kCloseLeft = 165;
  static constexpr int kCloseTop = 105;
  static constexpr int kCloseWidth = 73;
  static constexpr int kCloseHeight = 25;

  // Builds the window on the owner with the given text; CloseClick is the Close button's
  // click handler (the supporter's, which hides the window).
  TTechForm(QWidget* owner, const QString& supportText, TNotifyEvent CloseClick);
  ~TTechForm() override;

  // The support text, with CR LF line breaks. CallHow is expected to read naturally after
  // "You can call us ".
  static QString SupportText(const QString& companyName, const QString& callHow);

  // Controls, in declaration order.
  QPlainTextEdit* TechMemo = nullptr;
  QPushButton* CloseButton = nullptr;

 public slots:
  // Esc presses Close, the cancel button.
  void reject() override;

 protected:
  // The close box only hides the window.
  void closeEvent(QCloseEvent* event) override;
  // Alt and a menu's letter open the main window's menus from here too.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
