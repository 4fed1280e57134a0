// Labels sized to their caption when they are first seen.

#include "BoardSetup/platform/caption_size.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>

#include "BoardSetup/platform/application.h"

namespace BoardSetup {

namespace {

constexpr char kWaitName[] = "_setup_caption_size";

// Lives on a hidden label until it has been sized.
class TCaptionSizeWait : public QObject {
 public:
  explicit TCaptionSizeWait(QLabel* label) : QObject(label), FLabel(label) {
    setObjectName(QLatin1String(kWaitName));
    label->installEventFilter(this);
  }

  // Sizes the label and goes.
  void Size() {
    FLabel->removeEventFilter(this);
    FLabel->adjustSize();
    // Qt allows a filter to go from its own call: the label forgets it.
    delete this;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FLabel && event->type() == QEvent::Show) Size();
    return false;
  }

 private:
  QLabel* FLabel;
};

}  // namespace

void SizeToCaptionWhenShown(QLabel* label) {
  if (label == nullptr) return;
  if (label->isVisible()) {
    label->adjustSize();
    return;
  }
  if (label->findChild<TCaptionSizeWait*>(QLatin1String(kWaitName), Qt::FindDirectChildrenOnly) != nullptr)
    return;
  new TCaptionSizeWait(label);
  const QPointer<QLabel> shown = label;
  Application().AfterFirstPaint(label, [shown] {
    if (shown == nullptr) return;
    if (auto* wait =
            shown->findChild<TCaptionSizeWait*>(QLatin1String(kWaitName), Qt::FindDirectChildrenOnly))
      wait->Size();
  });
}

}  // namespace BoardSetup
