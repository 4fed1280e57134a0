// TSetupCtrlsCollection: each component's default look in a new form and how it is made.

#include "designer/setupctrls_collection.h"

#include "designer/component_plugin.h"
#include "platform/design_mode.h"
#include "setupctrls/board_highlight.h"
#include "setupctrls/board_image.h"
#include "setupctrls/radio_panel.h"
#include "setupctrls/supporter_face.h"
#include "setupctrls/three_jumper.h"
#include "setupctrls/two_jumper.h"

namespace {

// What a new component looks like when it is dropped on a form: its default object name and
// size. Every component but the face is declared as a custom widget with its header, so the
// compiled page includes the right file.
QString DomXml(const QString& className, const QString& objectName, QSize size) {
  return QStringLiteral(
             "<ui language=\"c++\">\n"
             " <widget class=\"%1\" name=\"%2\">\n"
             "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>"
             "</property>\n"
             " </widget>\n"
             "</ui>\n")
      .arg(className, objectName)
      .arg(size.width())
      .arg(size.height());
}

template <class Component>
std::function<QWidget*(QWidget*)> Designing() {
  return [](QWidget* parent) -> QWidget* {
    auto* component = new Component(parent);
    SetDesigning(component, true);
    return component;
  };
}

}  // namespace

TSetupCtrlsCollection::TSetupCtrlsCollection(QObject* parent) : QObject(parent) {
  const auto add = [this](TComponentPlugin::TDescription description) {
    FWidgets.append(new TComponentPlugin(std::move(description), this));
  };
  add({QStringLiteral("TBoardImage"), QStringLiteral("setupctrls/board_image.h"),
       QStringLiteral("The board photograph; the parent of the highlight circles"),
       QStringLiteral("Shows the picture of the board. Put highlight circles on it; name the first circle of "
                      "the tour and the menu bar the circles list themselves in."),
       true, DomXml(QStringLiteral("TBoardImage"), QStringLiteral("BoardImage1"), QSize(105, 105)),
       Designing<TBoardImage>()});
  add({QStringLiteral("TBoardHighlight"), QStringLiteral("setupctrls/board_highlight.h"),
       QStringLiteral("A highlight circle over a place on the board"),
       QStringLiteral(
           "Place it on a board image. Hovering opens a popup that shows the option panel named by "
           "RadioPanelName."),
       false, DomXml(QStringLiteral("TBoardHighlight"), QStringLiteral("BoardHighlight1"), QSize(65, 65)),
       Designing<TBoardHighlight>()});
  add({QStringLiteral("TRadioPanel"), QStringLiteral("setupctrls/radio_panel.h"),
       QStringLiteral("An option panel: the content of a circle's popup"),
       QStringLiteral(
           "Holds the jumper drawings, labels and lists that a circle's popup shows, and the lines "
           "of text shown below them. Hidden at run time until its popup takes it in."),
       true, DomXml(QStringLiteral("TRadioPanel"), QStringLiteral("RadioPanel1"), QSize(194, 100)),
       Designing<TRadioPanel>()});
  add({QStringLiteral("TTwoJumper"), QStringLiteral("setupctrls/two_jumper.h"),
       QStringLiteral("A clickable two-pin jumper"), QStringLiteral("Open or closed; a click toggles it."),
       false,
       DomXml(QStringLiteral("TTwoJumper"), QStringLiteral("TwoJumper1"),
              QSize(TTwoJumper::kDefaultWidth, TTwoJumper::kDefaultHeight)),
       Designing<TTwoJumper>()});
  add({QStringLiteral("TThreeJumper"), QStringLiteral("setupctrls/three_jumper.h"),
       QStringLiteral("A clickable three-pin jumper"),
       QStringLiteral("The cap sits left, right or nowhere; a click moves it on."), false,
       DomXml(QStringLiteral("TThreeJumper"), QStringLiteral("ThreeJumper1"),
              QSize(TThreeJumper::kDefaultWidth, TThreeJumper::kDefaultHeight)),
       Designing<TThreeJumper>()});
  add({QStringLiteral("TSupporterFace"), QStringLiteral("setupctrls/supporter_face.h"),
       QStringLiteral("The setup supporter: the card's identity, the help and support windows"),
       QStringLiteral("A non-visual component: it shows only while the page is designed."), false,
       DomXml(QStringLiteral("TSupporterFace"), QStringLiteral("SetSup"),
              QSize(TSupporterFace::kFaceSize, TSupporterFace::kFaceSize)),
       [](QWidget* parent) -> QWidget* {
         auto* face = new TSupporterFace(parent);
         face->SetDesigning(true);
         return face;
       }});
}
