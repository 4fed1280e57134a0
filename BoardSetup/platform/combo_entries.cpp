// Drop-down lists whose edit field always names an entry, and their item height.

#include "BoardSetup/platform/combo_entries.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "BoardSetup/platform/combo_edit_field.h"

namespace BoardSetup {

namespace {

class TEntryKeeper : public QObject {
 public:
  explicit TEntryKeeper(QComboBox* comboBox) : QObject(comboBox), FComboBox(comboBox) {
    comboBox->installEventFilter(this);
    WithEditField(comboBox, this, [this](QLineEdit* edit) {
      edit->installEventFilter(this);
      // After the list's own handling of Enter, which already selects an equal entry.
      connect(edit, &QLineEdit::returnPressed, this, &TEntryKeeper::Settle);
    });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      // Opening the list's own drop-down moves the focus there: not a departure.
      if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) Settle();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Settle() {
    const QString text = FComboBox->currentText();
    const int current = FComboBox->currentIndex();
    if (current >= 0 && text == FComboBox->itemText(current)) return;
    for (int i = 0; i < FComboBox->count(); ++i) {
      if (FComboBox->itemText(i).compare(text, Qt::CaseInsensitive) != 0) continue;
      FComboBox->setCurrentIndex(i);
      FComboBox->setEditText(FComboBox->itemText(i));
      // The user chose it: the list reports the choice as if picked from the drop-down.
      emit FComboBox->activated(i);
      return;
    }
    FComboBox->setEditText(current >= 0 ? FComboBox->itemText(current) : QString());
  }

  QComboBox* FComboBox;
};

class TItemHeightDelegate : public QStyledItemDelegate {
 public:
  TItemHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), FHeight(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), FHeight);
  }

 private:
  int FHeight;
};

constexpr char kItemHeightName[] = "_setup_item_height";

// Gives a hidden list its item height when it is first shown. Setting a delegate makes the
// list's drop-down (its view, frame and scrollers), which a list in a popup nobody has opened
// yet does not need; the drop-down opens only from a shown list.
class TItemHeightAtShow : public QObject {
 public:
  explicit TItemHeightAtShow(QComboBox* comboBox) : QObject(comboBox), FComboBox(comboBox) {
    setObjectName(QLatin1String(kItemHeightName));
    comboBox->installEventFilter(this);
  }

  int FHeight = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FComboBox && event->type() == QEvent::Show) {
      FComboBox->removeEventFilter(this);
      FComboBox->setItemDelegate(new TItemHeightDelegate(FHeight, FComboBox));
      // Qt allows a filter to go from its own call: the list forgets it.
      delete this;
      return false;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QComboBox* FComboBox;
};

}  // namespace

void KeepEditFieldOnEntries(QComboBox* comboBox) {
  if (comboBox != nullptr && EditableWhenShown(comboBox)) new TEntryKeeper(comboBox);
}

void SetItemHeight(QComboBox* comboBox, int ItemHeight) {
  if (comboBox == nullptr || ItemHeight <= 0) return;
  auto* waiting =
      comboBox->findChild<TItemHeightAtShow*>(QLatin1String(kItemHeightName), Qt::FindDirectChildrenOnly);
  if (comboBox->isVisible()) {
    delete waiting;
    comboBox->setItemDelegate(new TItemHeightDelegate(ItemHeight, comboBox));
    return;
  }
  if (waiting == nullptr) waiting = new TItemHeightAtShow(comboBox);
  waiting->FHeight = ItemHeight;
}

}  // namespace BoardSetup
