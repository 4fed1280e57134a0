// A shown jumper drawing for the jumpers' tests: a scene that holds one two- or three-pin jumper,
// and the drawing's pixels read as the kinds of paint they are.

#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoardSetup/setupctrls/panels/jumper_frame.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"

namespace jumper_test {

constexpr BoardSetup::TColor kPanelColour = BoardSetup::RGBColor(0, 128, 255);
constexpr BoardSetup::TColor kBlack = BoardSetup::RGBColor(0, 0, 0);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  int Paints = 0;
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

// A shown option panel (or a plain parent) holding one jumper and a small sibling far from it,
// whose repaint serves as a barrier for "no repaint" checks.
template <typename Jumper>
struct Scene {
  std::unique_ptr<QWidget> host;
  Jumper* jumper = nullptr;
  QWidget* sibling = nullptr;
  PaintCounter* jumperPaints = nullptr;
  PaintCounter* siblingPaints = nullptr;

  // Processes events until the jumper has painted at its present size.
  void Settle() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return jumper->HasPainted() && jumper->OutputImage().size() == jumper->size(); }, 5000));
    QCoreApplication::processEvents();
  }

  // Lets every pending repaint of the window happen, by repainting the sibling.
  void Flush() {
    const int before = siblingPaints->Paints;
    sibling->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return siblingPaints->Paints > before; }, 5000));
  }
};

enum class Parent { Panel, Plain };

// Builds the scene; the jumper can be set up before the window first shows.
template <typename Jumper>
Scene<Jumper> MakeScene(Parent parent, const std::function<void(Jumper&)>& declare) {
  Scene<Jumper> s;
  if (parent == Parent::Panel) {
    auto* panel = new BoardSetup::TRadioPanel();
    panel->SetColor(kPanelColour);
    s.host.reset(panel);
  } else {
    s.host = std::make_unique<QWidget>();
    QPalette palette = s.host->palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 255));
    s.host->setPalette(palette);
    s.host->setAutoFillBackground(true);
  }
  s.host->resize(200, 100);
  s.jumper = new Jumper(s.host.get());
  s.jumper->move(10, 10);
  if (declare) declare(*s.jumper);
  s.sibling = new QWidget(s.host.get());
  s.sibling->setGeometry(150, 80, 10, 10);
  s.jumperPaints = new PaintCounter(s.jumper);
  s.siblingPaints = new PaintCounter(s.sibling);
  s.host->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(s.host.get()));
  s.Settle();
  return s;
}

inline BoardSetup::TColor At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return BoardSetup::RGBColor(qRed(p), qGreen(p), qBlue(p));
}

inline std::string OrientationName(BoardSetup::TOrientationType o) {
  static const char* const kNames[] = {"otUp", "otDown", "otLeft", "otRight"};
  return kNames[o];
}

// One character per pixel: 'b' background, 'k' black, 'g' base, 'r' cap, 'y' pin.
inline std::vector<std::string> Classify(const QImage& image, BoardSetup::TColor background = kPanelColour) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      const BoardSetup::TColor c = At(image, x, y);
      row += c == background                     ? 'b'
             : c == kBlack                       ? 'k'
             : c == BoardSetup::kJumperBaseColor ? 'g'
             : c == BoardSetup::kJumperCapColor  ? 'r'
             : c == BoardSetup::kJumperPinColor  ? 'y'
                                                 : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// The smallest rectangle holding every pixel of the given kind.
inline QRect Bounds(const std::vector<std::string>& picture, char kind,
                    QRect within = QRect(0, 0, 10000, 10000)) {
  QRect r;
  for (int y = 0; y < int(picture.size()); ++y) {
    for (int x = 0; x < int(picture[y].size()); ++x) {
      if (picture[y][x] == kind && within.contains(x, y)) r |= QRect(x, y, 1, 1);
    }
  }
  return r;
}

inline int Count(const std::vector<std::string>& picture, char kind) {
  int n = 0;
  for (const std::string& row : picture) n += static_cast<int>(std::count(row.begin(), row.end(), kind));
  return n;
}

// The round pins as drawn in their box: radius 3 (6 by 6) and radius 2 (4 by 4).
inline const std::vector<std::string> kPinRadius3 = {".####.", "######", "######",
                                                     "######", "######", ".####."};
inline const std::vector<std::string> kPinRadius2 = {".##.", "####", "####", ".##."};

// The pin pixels in BOX are exactly the mask's '#'.
inline void ExpectPin(const std::vector<std::string>& picture, QRect box,
                      const std::vector<std::string>& mask) {
  ASSERT_EQ(box.height(), int(mask.size()));
  for (int y = 0; y < box.height(); ++y) {
    for (int x = 0; x < box.width(); ++x) {
      const bool pin = picture[box.top() + y][box.left() + x] == 'y';
      EXPECT_EQ(pin, mask[y][x] == '#') << "pin pixel " << box.left() + x << "," << box.top() + y;
    }
  }
}

inline void ExpectPin(const std::vector<std::string>& picture, QPoint topLeft,
                      const std::vector<std::string>& mask) {
  ExpectPin(picture, QRect(topLeft, QSize(int(mask[0].size()), int(mask.size()))), mask);
}

}  // namespace jumper_test
