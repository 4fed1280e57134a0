// TSetupCtrlsCollection: each component's default look in a new form and how it is made.

#include "designer/setupctrls_collection.h"

#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"
#include "BoardSetup/setupctrls/supporter/supporter_face.h"
#include "designer/component_plugin.h"

using namespace BoardSetup;

namespace {

// What a new component looks like when it is dropped on a form: its default object name and
// size. Every component but the face is declared as a custom widget with its header, so the
// compiled page includes the right file.
// Properties that name another component or a file are not texts for translators: the page
// stores them without a translation mark and the editor offers a one-line field.
QString DomXml(const QString& className, const QString& objectName, QSize size,
               const QStringList& untranslated = {}) {
  // Each untranslated property name becomes one stringpropertyspecification line with notr="true"
  // and type singleline. With an empty list the string stays empty.
  QString propertySpecifications;
  for (const QString& property : untranslated) {
    propertySpecifications +=
        QStringLiteral("    <stringpropertyspecification name=\"%1\" notr=\"true\" type=\"singleline\"/>\n")
            .arg(property);
  }
  // The customwidgets block is written only when at least one specification exists. The option
  // panel, the two jumpers and the face pass none, so their XML holds just the widget element.
  QString customWidget;
  if (!propertySpecifications.isEmpty()) {
    customWidget = QStringLiteral(
                       " <customwidgets>\n"
                       "  <customwidget>\n"
                       "   <class>%1</class>\n"
                       "   <propertyspecifications>\n%2"
                       "   </propertyspecifications>\n"
                       "  </customwidget>\n"
                       " </customwidgets>\n")
                       .arg(className, propertySpecifications);
  }
  // The first arg call fills %1 and %2 in one pass, and each later single arg fills the lowest
  // marker still left: width goes to %3, height to %4 and the customwidgets block to %5. For
  // BoardImage1 the geometry reads 0, 0, 105, 105.
  return QStringLiteral(
             "<ui language=\"c++\">\n"
             " <widget class=\"%1\" name=\"%2\">\n"
             "  <property name=\"geometry\"><rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>"
             "</property>\n"
             " </widget>\n"
             "%5"
             "</ui>\n")
      .arg(className, objectName)
      .arg(size.width())
      .arg(size.height())
      .arg(customWidget);
}

// A factory for TDescription::Create: each call makes one new Component with the parent the
// designer hands in.
template <class Component>
std::function<QWidget*(QWidget*)> Make() {
  return [](QWidget* parent) -> QWidget* { return new Component(parent); };
}

}  // namespace

// Components are added in a fixed order, and customWidgets returns them in that same order.
TSetupCtrlsCollection::TSetupCtrlsCollection(QObject* parent) : QObject(parent) {
  // Each plugin gets the collection as its Qt parent, so the collection deletes them when it goes.
  // FWidgets holds only the raw pointers.
  const auto add = [this](TComponentPlugin::TDescription description) {
    FWidgets.append(new TComponentPlugin(std::move(description), this));
  };
  // The board image is the one container besides the option panel, so circles can be dropped into
  // it. Its two component names and its picture file are single-line, untranslated fields.
  add({QStringLiteral("BoardSetup::TBoardImage"), QStringLiteral("BoardSetup/setupctrls/board/board_image.h"),
       QStringLiteral("The board photograph; the parent of the highlight circles"),
       QStringLiteral("Shows the picture of the board. Put highlight circles on it; name the first circle of "
                      "the tour and the menu bar the circles list themselves in."),
       true,
       DomXml(QStringLiteral("BoardSetup::TBoardImage"), QStringLiteral("BoardImage1"), QSize(105, 105),
              {QStringLiteral("FirstName"), QStringLiteral("MenuBarName"), QStringLiteral("PictureFile")}),
       Make<TBoardImage>()});
  // The highlight's only untranslated field names the option panel its popup shows.
  add({QStringLiteral("BoardSetup::TBoardHighlight"),
       QStringLiteral("BoardSetup/setupctrls/board/board_highlight.h"),
       QStringLiteral("A highlight circle over a place on the board"),
       QStringLiteral(
           "Place it on a board image. Hovering opens a popup that shows the option panel named by "
           "RadioPanelName."),
       false,
       DomXml(QStringLiteral("BoardSetup::TBoardHighlight"), QStringLiteral("BoardHighlight1"), QSize(65, 65),
              {QStringLiteral("RadioPanelName")}),
       Make<TBoardHighlight>()});
  // A container, so jumpers, labels and lists can be placed on it in the form.
  add({QStringLiteral("BoardSetup::TRadioPanel"),
       QStringLiteral("BoardSetup/setupctrls/panels/radio_panel.h"),
       QStringLiteral("An option panel: the content of a circle's popup"),
       QStringLiteral(
           "Holds the jumper drawings, labels and lists that a circle's popup shows, and the lines "
           "of text shown below them. Hidden at run time until its popup takes it in."),
       true,
       DomXml(QStringLiteral("BoardSetup::TRadioPanel"), QStringLiteral("RadioPanel1"), QSize(194, 100)),
       Make<TRadioPanel>()});
  // The default size comes from the jumper's own constants, so a new form and the class agree on
  // it.
  add({QStringLiteral("BoardSetup::TTwoJumper"), QStringLiteral("BoardSetup/setupctrls/panels/two_jumper.h"),
       QStringLiteral("A clickable two-pin jumper"), QStringLiteral("Open or closed; a click toggles it."),
       false,
       DomXml(QStringLiteral("BoardSetup::TTwoJumper"), QStringLiteral("TwoJumper1"),
              QSize(TTwoJumper::kDefaultWidth, TTwoJumper::kDefaultHeight)),
       Make<TTwoJumper>()});
  // Sized from its own constants for the same reason as the two-pin jumper.
  add({QStringLiteral("BoardSetup::TThreeJumper"),
       QStringLiteral("BoardSetup/setupctrls/panels/three_jumper.h"),
       QStringLiteral("A clickable three-pin jumper"),
       QStringLiteral("The cap sits left, right or nowhere; a click moves it on."), false,
       DomXml(QStringLiteral("BoardSetup::TThreeJumper"), QStringLiteral("ThreeJumper1"),
              QSize(TThreeJumper::kDefaultWidth, TThreeJumper::kDefaultHeight)),
       Make<TThreeJumper>()});
  // The face is the only description with a Design function. The cast holds because createWidget
  // passes Design only what this description's Create made, and that is a TSupporterFace.
  add({QStringLiteral("BoardSetup::TSupporterFace"),
       QStringLiteral("BoardSetup/setupctrls/supporter/supporter_face.h"),
       QStringLiteral("The setup supporter: the card's identity, the help and support windows"),
       QStringLiteral("A non-visual component: it shows only while the page is designed."), false,
       DomXml(QStringLiteral("BoardSetup::TSupporterFace"), QStringLiteral("SetSup"),
              QSize(TSupporterFace::kFaceSize, TSupporterFace::kFaceSize)),
       Make<TSupporterFace>(),
       [](QWidget* face) { static_cast<TSupporterFace*>(face)->SetDesigning(true); }});
}
