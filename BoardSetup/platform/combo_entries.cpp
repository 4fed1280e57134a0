// Drop-down lists whose edit field always names an entry, and their item height.

#include "BoardSetup/platform/combo_entries.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace BoardSetup {

namespace {

class TEntryKeeper : public QObject {
 public:
  explicit TEntryKeeper(QComboBox* comboBox) : QObject(comboBox), FComboBox(comboBox) {
    comboBox->installEventFilter(this);
    if (QLineEdit* edit = comboBox->lineEdit()) {
      edit->installEventFilter(this);
      // After the list's own handling of Enter, which already selects an equal entry.
      connect(edit, &QLineEdit::returnPressed, this, &TEntryKeeper::Settle);
    }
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

}  // namespace

void KeepEditFieldOnEntries(QComboBox* comboBox) {
  if (comboBox != nullptr && comboBox->isEditable()) new TEntryKeeper(comboBox);
}

void SetItemHeight(QComboBox* comboBox, int ItemHeight) {
  if (comboBox == nullptr || ItemHeight <= 0) return;
  comboBox->setItemDelegate(new TItemHeightDelegate(ItemHeight, comboBox));
}

}  // namespace BoardSetup
