// TSetupCtrlsCollection: each component's default look in a new form and how it is made.

#include "designer/setupctrls_collection.h"

#include "designer/component_plugin.h"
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
// Properties that name another component or a file are not texts for translators: the page
// stores them without a translation mark and the editor offers a one-line field.
QString DomXml(const QString& className, const QString& objectName, QSize size,
               const QStringList& untranslated = {}) {
  QString specifications;
  for (const QString& property : untranslated) {
    specifications +=
        QStringLiteral("    <stringpropertyspecification name=\"%1\" notr=\"true\" type=\"singleline\"/>\n")
            .arg(property);
  }
  QString customWidget;
  if (!specifications.isEmpty()) {
    customWidget = QStringLiteral(
                       " <customwidgets>\n"
                       "  <customwidget>\n"
                       "   <class>%1</class>\n"
                       "   <propertyspecifications>\n%2"
                       "   </propertyspecifications>\n"
                       "  </customwidget>\n"
                       " </customwidgets>\n")
                       .arg(className, specifications);
  }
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

template <class Component>
std::function<QWidget*(QWidget*)> Make() {
  return [](QWidget* parent) -> QWidget* { return new Component(parent); };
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
       true,
       DomXml(QStringLiteral("TBoardImage"), QStringLiteral("BoardImage1"), QSize(105, 105),
              {QStringLiteral("FirstName"), QStringLiteral("MenuBarName"), QStringLiteral("PictureFile")}),
       Make<TBoardImage>()});
  add({QStringLiteral("TBoardHighlight"), QStringLiteral("setupctrls/board_highlight.h"),
       QStringLiteral("A highlight circle over a place on the board"),
       QStringLiteral(
           "Place it on a board image. Hovering opens a popup that shows the option panel named by "
           "RadioPanelName."),
       false,
       DomXml(QStringLiteral("TBoardHighlight"), QStringLiteral("BoardHighlight1"), QSize(65, 65),
              {QStringLiteral("RadioPanelName")}),
       Make<TBoardHighlight>()});
  add({QStringLiteral("TRadioPanel"), QStringLiteral("setupctrls/radio_panel.h"),
       QStringLiteral("An option panel: the content of a circle's popup"),
       QStringLiteral(
           "Holds the jumper drawings, labels and lists that a circle's popup shows, and the lines "
           "of text shown below them. Hidden at run time until its popup takes it in."),
       true, DomXml(QStringLiteral("TRadioPanel"), QStringLiteral("RadioPanel1"), QSize(194, 100)),
       Make<TRadioPanel>()});
  add({QStringLiteral("TTwoJumper"), QStringLiteral("setupctrls/two_jumper.h"),
       QStringLiteral("A clickable two-pin jumper"), QStringLiteral("Open or closed; a click toggles it."),
       false,
       DomXml(QStringLiteral("TTwoJumper"), QStringLiteral("TwoJumper1"),
              QSize(TTwoJumper::kDefaultWidth, TTwoJumper::kDefaultHeight)),
       Make<TTwoJumper>()});
  add({QStringLiteral("TThreeJumper"), QStringLiteral("setupctrls/three_jumper.h"),
       QStringLiteral("A clickable three-pin jumper"),
       QStringLiteral("The cap sits left, right or nowhere; a click moves it on."), false,
       DomXml(QStringLiteral("TThreeJumper"), QStringLiteral("ThreeJumper1"),
              QSize(TThreeJumper::kDefaultWidth, TThreeJumper::kDefaultHeight)),
       Make<TThreeJumper>()});
  add({QStringLiteral("TSupporterFace"), QStringLiteral("setupctrls/supporter_face.h"),
       QStringLiteral("The setup supporter: the card's identity, the help and support windows"),
       QStringLiteral("A non-visual component: it shows only while the page is designed."), false,
       DomXml(QStringLiteral("TSupporterFace"), QStringLiteral("SetSup"),
              QSize(TSupporterFace::kFaceSize, TSupporterFace::kFaceSize)),
       Make<TSupporterFace>(),
       [](QWidget* face) { static_cast<TSupporterFace*>(face)->SetDesigning(true); }});
}
