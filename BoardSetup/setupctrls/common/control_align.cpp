// Aligning a control to an edge of its parent and keeping it there.

#include "BoardSetup/setupctrls/common/control_align.h"

#include "BoardSetup/platform/anchors.h"

namespace BoardSetup {

// Keeps the control's own height for top and bottom or its own width for left and right, and
// stretches the other side to the parent's client size. For example, in a 200x100 client area, a
// 50x20 control set to alBottom becomes (0, 80, 200, 20).
void ApplyAlign(QWidget* control, TAlign align) {
  QWidget* parent = control->parentWidget();
  // Without a parent there is no area to measure, and alNone leaves the geometry and anchors
  // untouched.
  if (parent == nullptr || align == alNone) return;
  const QSize area = ClientSize(parent);
  const QRect r = control->geometry();
  switch (align) {
    case alTop:
      control->setGeometry(0, 0, area.width(), r.height());
      // Anchoring to the aligned edge and both sides along it keeps the control there when the
      // parent resizes.
      SetAnchors(control, akLeft | akTop | akRight);
      break;
    case alBottom:
      control->setGeometry(0, area.height() - r.height(), area.width(), r.height());
      SetAnchors(control, akLeft | akRight | akBottom);
      break;
    case alLeft:
      control->setGeometry(0, 0, r.width(), area.height());
      SetAnchors(control, akLeft | akTop | akBottom);
      break;
    case alRight:
      control->setGeometry(area.width() - r.width(), 0, r.width(), area.height());
      SetAnchors(control, akTop | akRight | akBottom);
      break;
    case alClient:
      control->setGeometry(QRect(QPoint(0, 0), area));
      SetAnchors(control, akLeft | akTop | akRight | akBottom);
      break;
    case alNone: break;
  }
}

}  // namespace BoardSetup
