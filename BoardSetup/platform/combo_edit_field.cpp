// Drop-down lists whose edit field is made when it is first needed.

#include "BoardSetup/platform/combo_edit_field.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <utility>
#include <vector>

#include "BoardSetup/platform/application.h"

namespace BoardSetup {

namespace {

constexpr char kWaitName[] = "_setup_edit_field_later";

// Lives on a list that has no edit field yet: holds what waits for the field and makes it when
// the list is first shown.
class TEditFieldWait : public QObject {
 public:
  explicit TEditFieldWait(QComboBox* comboBox) : QObject(comboBox), FComboBox(comboBox) {
    setObjectName(QLatin1String(kWaitName));
  }

  void WatchShow() {
    if (FMakesField) return;
    FMakesField = true;
    FComboBox->installEventFilter(this);
  }

  // Whether the list is to be made editable; else the wait only holds what waits for a field.
  bool MakesField() const { return FMakesField; }

  void Add(QObject* context, std::function<void(QLineEdit*)> use) {
    FWaiting.emplace_back(context, std::move(use));
  }

  // Makes the field, hands it to what waited for it and goes.
  QLineEdit* Make() {
    QComboBox* comboBox = FComboBox;
    if (!comboBox->isEditable()) comboBox->setEditable(true);
    QLineEdit* field = comboBox->lineEdit();
    if (!FPlaceholder.isNull()) field->setPlaceholderText(FPlaceholder);
    comboBox->removeEventFilter(this);
    // Out of the list's children first, so that a use that asks again finds the field there.
    // Deleted at once, also from its own filter, which Qt allows: the list forgets the filter.
    setParent(nullptr);
    const auto waiting = std::move(FWaiting);
    for (const auto& [context, use] : waiting) {
      if (context != nullptr) use(field);
    }
    delete this;
    return field;
  }

  QString FPlaceholder;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FComboBox && event->type() == QEvent::Show) {
      Make();
      return false;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QComboBox* FComboBox;
  bool FMakesField = false;
  std::vector<std::pair<QPointer<QObject>, std::function<void(QLineEdit*)>>> FWaiting;
};

TEditFieldWait* WaitOf(const QComboBox* comboBox) {
  return comboBox->findChild<TEditFieldWait*>(QLatin1String(kWaitName), Qt::FindDirectChildrenOnly);
}

TEditFieldWait* WaitFor(QComboBox* comboBox) {
  if (TEditFieldWait* wait = WaitOf(comboBox)) return wait;
  return new TEditFieldWait(comboBox);
}

}  // namespace

void MakeEditableWhenShown(QComboBox* comboBox) {
  if (comboBox == nullptr || comboBox->isEditable()) return;
  WaitFor(comboBox)->WatchShow();
  if (comboBox->isVisible()) {
    EditField(comboBox);
    return;
  }
  const QPointer<QComboBox> list = comboBox;
  Application().AfterFirstPaint(comboBox, [list] {
    if (list != nullptr) EditField(list);
  });
}

QLineEdit* EditField(QComboBox* comboBox) {
  if (comboBox == nullptr) return nullptr;
  TEditFieldWait* wait = WaitOf(comboBox);
  if (wait != nullptr && wait->MakesField()) return wait->Make();
  return comboBox->lineEdit();
}

bool EditableWhenShown(const QComboBox* comboBox) {
  if (comboBox == nullptr) return false;
  if (comboBox->isEditable()) return true;
  const TEditFieldWait* wait = WaitOf(comboBox);
  return wait != nullptr && wait->MakesField();
}

void WithEditField(QComboBox* comboBox, QObject* context, std::function<void(QLineEdit*)> use) {
  if (comboBox == nullptr || !use) return;
  if (QLineEdit* field = comboBox->lineEdit()) {
    use(field);
    return;
  }
  WaitFor(comboBox)->Add(context, std::move(use));
}

void SetEditPlaceholder(QComboBox* comboBox, const QString& text) {
  if (comboBox == nullptr) return;
  if (QLineEdit* field = comboBox->lineEdit()) {
    field->setPlaceholderText(text);
    return;
  }
  // An empty text is kept too, so that it replaces one given earlier.
  WaitFor(comboBox)->FPlaceholder = text.isNull() ? QStringLiteral("") : text;
}

}  // namespace BoardSetup
