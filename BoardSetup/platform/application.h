// TApplication, the application object.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

namespace BoardSetup {

/// The application object: main form, message loop, idle event, exception handler and
/// message boxes, over the QApplication that main() (or a test) has created.
class BOARDSETUP_EXPORT TApplication : public QObject {
  Q_OBJECT

 public:
  using TIdleEvent = std::function<void(QObject* Sender, bool& Done)>;
  using TMessageBoxHook = std::function<int(const QString& Text, const QString& Caption, unsigned Flags)>;

  static TApplication& Instance();
  ~TApplication() override;

  // Hooks the idle event into the event dispatcher; safe to call more than once.
  void Initialize();

  // Creates a form; the first one created becomes the main form.
  template <class TFormClass>
  void CreateForm(TFormClass*& reference) {
    reference = new TFormClass();
    if (MainForm() == nullptr) SetMainForm(reference);
  }

  // Shows the main form in its declared state and runs the message loop until it closes.
  int Run();

  QWidget* MainForm() const;
  void SetMainForm(QWidget* form);

  // Called once each time the message queue runs empty. A handler may clear it from
  // inside its own call. A handler given an owner goes when the owner is destroyed, as a
  // connection with a context object does: a handler that reaches into a form's component
  // never outlives the form.
  const TIdleEvent& OnIdle() const;
  void SetOnIdle(TIdleEvent event);
  void SetOnIdle(TIdleEvent event, QObject* owner);

  // Runs work once, at the first idle moment after the main form's first paint, right after the
  // idle handler: for what the first paint does not show but the user may soon reach. Work
  // whose owner has gone by then is dropped.
  void AfterFirstPaint(QObject* owner, std::function<void()> work);

  // Reports an exception in a message box and returns; the program goes on.
  void HandleException(QObject* Sender, std::exception_ptr error);

  // A modal message box built from Win32 flags; returns the Win32 answer code.
  int MessageBox(const QString& Text, const QString& Caption, unsigned Flags);

  // Lets tests answer message boxes without opening them. An empty hook restores the
  // real boxes.
  void SetMessageBoxHook(TMessageBoxHook hook);

 private:
  TApplication();
  void ScheduleIdle();
  void RunIdle();

  struct Private;
  const std::unique_ptr<Private> d;
};

inline TApplication& Application() { return TApplication::Instance(); }

}  // namespace BoardSetup
