#pragma once

#include <QMainWindow>

#include "ui_minimal_form.h"

// The smallest complete board page: a photograph with one settings circle and one
// information circle, the settings popup's jumper and list kept in step, and the
// supporter that names the card and opens the help window. The page is drawn in a form
// designer (minimal_form.ui); this class adds only its event handlers.
class TMinimalForm : public QMainWindow, public Ui::MinimalForm {
  Q_OBJECT

 public:
  // Entries of the termination list, in list order.
  static constexpr int kTerminated = 0;
  static constexpr int kNotTerminated = 1;

  explicit TMinimalForm(QWidget* parent = nullptr);

  // Published handlers.
  void FormCreate(QObject* Sender);
  void Exit1Click(QObject* Sender);
  void Howtousethisprogram1Click(QObject* Sender);
  void TermJMPClick(QObject* Sender);
  void termCOMBOChange(QObject* Sender);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void WireEvents();
};
