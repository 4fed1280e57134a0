// The main window's commands for the plan as a file: Open Plan..., Save Plan As... and Apply at
// Every Start..., which makes the plan the system plan through pkexec (or says the command to
// run as root where there is none).

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/declare.h"
#include "BoardSetup/platform/win32_message_box.h"
#include "app/files/checked_file.h"
#include "app/files/settings_store.h"
#include "app/page/main_form.h"
#include "app/ports/channel_ports.h"
#include "app/ports/plan_file.h"
#include "serial/serial_port_list.h"

using namespace BoardSetup;

namespace {

const QString kPlanFilter = QStringLiteral("Channel plans (*.ini);;All files (*)");

// A word for a shell, quoted when it needs to be.
QString ShellWord(const QString& word) {
  static const QString kPlain = QStringLiteral("/._-+=:,@%");
  bool plain = !word.isEmpty();
  for (const QChar c : word) plain = plain && (c.isLetterOrNumber() || kPlain.contains(c));
  if (plain) return word;
  QString quoted = word;
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Shows the command a user runs as root, selectable for copying.
void ShowRootCommand(QWidget* parent, const QString& why, const QString& command) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("RootCommandDialog"));
  dialog->setWindowTitle(QStringLiteral("Apply at Every Start"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QLabel(why + QStringLiteral(" Run this command as root (in a terminal):"), dialog);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* line = new QPlainTextEdit(command, dialog);
  line->setObjectName(QStringLiteral("RootCommand"));
  line->setReadOnly(true);
  line->setMaximumHeight(line->fontMetrics().lineSpacing() * 4);
  layout->addWidget(line);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog->resize(dialog->fontMetrics().horizontalAdvance(command) + 60, dialog->sizeHint().height());
  dialog->open();
}

}  // namespace

void TMainForm::DeclarePlanFileCommands() {
  OpenPlan1 = new QAction(QStringLiteral("&Open Plan..."), this);
  OpenPlan1->setObjectName(QStringLiteral("OpenPlan1"));
  SavePlanAs1 = new QAction(QStringLiteral("Save Plan &As..."), this);
  SavePlanAs1->setObjectName(QStringLiteral("SavePlanAs1"));
  ApplyAtEveryStart1 = new QAction(QStringLiteral("Apply at Every &Start..."), this);
  ApplyAtEveryStart1->setObjectName(QStringLiteral("ApplyAtEveryStart1"));
  QAction* before = File1->actions().value(0);
  File1->insertAction(before, OpenPlan1);
  File1->insertAction(before, SavePlanAs1);
  File1->insertAction(before, ApplyAtEveryStart1);
  File1->insertSeparator(before);
  WireCommand(OpenPlan1, this, &TMainForm::OpenPlan1Click);
  WireCommand(SavePlanAs1, this, &TMainForm::SavePlanAs1Click);
  WireCommand(ApplyAtEveryStart1, this, &TMainForm::ApplyAtEveryStart1Click);
}

namespace {

// The plan as every window shows it: its modes, and its ports once the ports found on this
// machine have been looked at, as the plan window does when it opens.
TPlanFile CurrentPlanFile(TPlanDocument& document) {
  if (!document.PortsListed()) document.TakeAvailablePorts(ListSerialPorts());
  return document.State();
}

QString PlanFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

}  // namespace

void TMainForm::OpenPlan1Click(QObject* /*Sender*/) {
  const QString file =
      QFileDialog::getOpenFileName(this, QStringLiteral("Open Plan"), PlanFolder(), kPlanFilter);
  if (!file.isEmpty()) OpenPlanFrom(file);
}

bool TMainForm::OpenPlanFrom(const QString& fileName) {
  TPlanFile plan;
  QString error;
  if (!ReadPlanFile(fileName, &plan, &error)) {
    Application().MessageBox(error, QStringLiteral("Open Plan"), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!plan.Plan.AllSet()) {
    Application().MessageBox(QStringLiteral("The plan %1 names modes this program does not know. %2")
                                 .arg(ShownName(fileName), plan.Plan.UnsetChannelsText()),
                             QStringLiteral("Open Plan"), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // One step: Undo puts back the modes and the ports as they were before the file.
  const QString before = FLastDone;
  FDocument->ChangeAll(plan, QStringLiteral("Open Plan %1").arg(QFileInfo(fileName).fileName()));
  // A save that failed on the way stays on the status line.
  if (FLastDone == before || FLastDone.startsWith(QLatin1String("Plan saved")))
    FLastDone = QStringLiteral("Plan opened from %1").arg(ShownName(fileName));
  UpdateStatusLine();
  return true;
}

void TMainForm::SavePlanAs1Click(QObject* /*Sender*/) {
  QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save Plan As"),
                                              PlanFolder() + QStringLiteral("/plan.ini"), kPlanFilter);
  if (file.isEmpty()) return;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".ini");
  SavePlanTo(file);
}

bool TMainForm::SavePlanTo(const QString& fileName) {
  const TPlanFile plan = CurrentPlanFile(*FDocument);
  QString error;
  if (!plan.Plan.AllSet()) {
    error = QStringLiteral("The plan is not complete. %1").arg(plan.Plan.UnsetChannelsText());
  } else if (WritePlanFile(fileName, plan, &error)) {
    FLastDone = QStringLiteral("Plan saved as %1").arg(ShownName(fileName));
    UpdateStatusLine();
    return true;
  }
  Application().MessageBox(error, QStringLiteral("Save Plan As"), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void TMainForm::ApplyAtEveryStart1Click(QObject* /*Sender*/) {
  const QString title = QStringLiteral("Apply at Every Start");
  const TPlanFile plan = CurrentPlanFile(*FDocument);
  if (!plan.Plan.AllSet()) {
    Application().MessageBox(
        QStringLiteral("The plan is not complete. %1").arg(plan.Plan.UnsetChannelsText()), title,
        MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The plan goes to a file of this user's own, which root then reads and checks.
  const QString file = QFileInfo(SettingsFilePath()).path() + QStringLiteral("/SystemPlan.ini");
  QString error;
  QDir().mkpath(QFileInfo(file).path());
  if (!WritePlanFile(file, plan, &error)) {
    Application().MessageBox(error, title, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const QString program = QCoreApplication::applicationFilePath();
  const QString command =
      QStringLiteral("sudo %1 --install-plan %2").arg(ShellWord(program), ShellWord(file));
  const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
  if (pkexec.isEmpty()) {
    ShowRootCommand(this,
                    QStringLiteral("Only root may change the system plan %1, and pkexec is not installed.")
                        .arg(SystemPlanPath()),
                    command);
    return;
  }
  // pkexec asks for the password in a window of its own; the window goes on meanwhile.
  auto* process = new QProcess(this);
  process->setObjectName(QStringLiteral("InstallPlanProcess"));
  connect(process, &QProcess::finished, this,
          [this, process, command, title](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            const QString said =
                QString::fromLocal8Bit(process->readAllStandardOutput() + process->readAllStandardError())
                    .trimmed();
            if (status == QProcess::NormalExit && code == 0) {
              FLastDone = QStringLiteral("System plan set");
              UpdateStatusLine();
              Application().MessageBox(said, title, MB_OK | MB_ICONASTERISK);
              return;
            }
            // pkexec: 126, the user dismissed the password window; 127, not authorised.
            if (status == QProcess::NormalExit && code == 126) return;
            ShowRootCommand(this,
                            QStringLiteral("The system plan was not changed: %1.")
                                .arg(said.isEmpty() ? QStringLiteral("pkexec failed") : said),
                            command);
          });
  process->start(pkexec, {program, QStringLiteral("--install-plan"), file});
}
