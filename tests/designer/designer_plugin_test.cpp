// The form designer plugin: it loads and offers the component set. What it creates outside a
// designer's form window (the designer's preview, a page loaded at run time) is an ordinary
// run-time component; a component marked as the form editor marks it behaves as it does while
// a page is designed. Each design-mode behaviour is checked both ways.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QTest>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>
#include <memory>
#include <type_traits>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/platform/win32_message_box.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"
#include "BoardSetup/setupctrls/supporter/supporter_face.h"
#include "support/pictures.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// Loads the plugin once per process through function-local statics, so every later call returns
// the same instance. The null check runs on each call, so each call made while the plugin failed
// to load adds a non-fatal failure carrying the loader's error text, and then returns null.
QDesignerCustomWidgetCollectionInterface* Collection() {
  static QPluginLoader loader(QStringLiteral(SETUP_DESIGNER_PLUGIN_FILE));
  static QObject* instance = loader.instance();
  if (instance == nullptr) ADD_FAILURE() << loader.errorString().toStdString();
  return qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance);
}

// Finds the plugin entry by a linear search over the collection, comparing with name(), which
// carries the namespace, as in "BoardSetup::TTwoJumper". Returns null when the plugin did not load
// or no entry matches.
QDesignerCustomWidgetInterface* PluginFor(const QString& className) {
  QDesignerCustomWidgetCollectionInterface* collection = Collection();
  if (collection == nullptr) return nullptr;
  for (QDesignerCustomWidgetInterface* widget : collection->customWidgets()) {
    if (widget->name() == className) return widget;
  }
  return nullptr;
}

// Checks every entry the collection offers, then the whole set at once, so an extra, missing or
// reordered component fails.
TEST(DesignerPlugin, LoadsAndOffersTheComponentSetInOneGroup) {
  QDesignerCustomWidgetCollectionInterface* collection = Collection();
  ASSERT_NE(collection, nullptr);
  QStringList names;
  for (QDesignerCustomWidgetInterface* widget : collection->customWidgets()) {
    names << widget->name();
    EXPECT_EQ(widget->group(), QStringLiteral("Board Setup Components"));
    // The widget's XML must name its own class, for example class="BoardSetup::TRadioPanel", so
    // the designer writes that class into the saved page.
    EXPECT_TRUE(widget->domXml().contains(QStringLiteral("class=\"%1\"").arg(widget->name())));
    EXPECT_FALSE(widget->icon().isNull());
    // The compiled page includes the header that declares the class.
    const QString header = QStringLiteral(SETUP_SOURCE_DIR "/") + widget->includeFile();
    EXPECT_TRUE(QFile::exists(header)) << header.toStdString();
  }
  // QStringList equality is ordered, so this fixes both the six names and the order in which
  // customWidgets() returns them.
  EXPECT_EQ(names, QStringList({"BoardSetup::TBoardImage", "BoardSetup::TBoardHighlight",
                                "BoardSetup::TRadioPanel", "BoardSetup::TTwoJumper",
                                "BoardSetup::TThreeJumper", "BoardSetup::TSupporterFace"}));
}

// A page loaded at run time and the designer's preview create the components through the
// plugin too, outside any form window: they get run-time components.
TEST(DesignerPlugin, CreatesEachComponentOutsideAFormWindowInRunTimeMode) {
  // Every widget made in the loop is a child of this form and is deleted with it at the end of the
  // test.
  QWidget form;
  for (QDesignerCustomWidgetInterface* widget : Collection()->customWidgets()) {
    QWidget* made = widget->createWidget(&form);
    ASSERT_NE(made, nullptr) << widget->name().toStdString();
    // Exact class-name equality, so the plugin must create the named class itself, not some other
    // class that merely casts to it.
    EXPECT_STREQ(made->metaObject()->className(), widget->name().toLatin1().constData());
    EXPECT_FALSE(IsDesigning(made)) << widget->name().toStdString();
    EXPECT_EQ(made->parentWidget(), &form);
    // Containers take the controls the user drops on them.
    const bool container =
        widget->name() == "BoardSetup::TBoardImage" || widget->name() == "BoardSetup::TRadioPanel";
    // Exactly two entries may report themselves as containers; any other value in either direction
    // fails.
    EXPECT_EQ(widget->isContainer(), container) << widget->name().toStdString();
  }
  // findChild searches recursively and returns the face made in the loop above; at run time it
  // stays hidden and its supporter is not designing.
  const auto* face = form.findChild<TSupporterFace*>();
  ASSERT_NE(face, nullptr);
  EXPECT_FALSE(IsDesigning(face->Supporter()));
  EXPECT_TRUE(face->isHidden());
}

// The design-mode mark is kept beside the component: no property, dynamic or declared, that a
// designer would list in its property editor and save with the page.
TEST(DesignerPlugin, DesignModeLeavesNoPropertyBehind) {
  // The same form pattern as above: the widgets are created, toggled, and then deleted with the
  // form.
  QWidget form;
  for (QDesignerCustomWidgetInterface* widget : Collection()->customWidgets()) {
    QWidget* made = widget->createWidget(&form);
    // The list is compared in order, so the mark may neither add nor rename nor reorder a dynamic
    // property.
    const QList<QByteArray> before = made->dynamicPropertyNames();
    SetDesigning(made, true);
    EXPECT_TRUE(IsDesigning(made)) << widget->name().toStdString();
    EXPECT_EQ(made->dynamicPropertyNames(), before) << widget->name().toStdString();
    // Scans the names again, so a "_setup_" property that creation had already added also fails,
    // not only one that SetDesigning adds.
    for (const QByteArray& name : made->dynamicPropertyNames()) {
      EXPECT_FALSE(name.startsWith("_setup_")) << widget->name().toStdString() << " " << name.toStdString();
    }
    // Switching back must clear the mark, so the toggle works in both directions on the same
    // widget.
    SetDesigning(made, false);
    EXPECT_FALSE(IsDesigning(made));
  }
  // A face made designing shows itself and its supporter designs with it.
  TSupporterFace face;
  face.SetDesigning(true);
  EXPECT_TRUE(IsDesigning(face.Supporter()));
  EXPECT_FALSE(face.isHidden());
}

// The property editor offers enumerated properties by the names of their values.
struct EnumProperty {
  // The class whose meta-object the property is looked up in.
  const QMetaObject* meta;
  const char* property;
  // The enumerator's own name, which can be shared by several classes: TBorderStyle, TBevelCut and
  // TAlign each appear more than once below.
  const char* enumName;
  // The key at index 0, that is, the first declared value of the enumeration.
  const char* firstKey;
};

class DesignerEnumProperty : public ::testing::TestWithParam<EnumProperty> {};

TEST_P(DesignerEnumProperty, IsAnEnumerationTheEditorCanName) {
  const EnumProperty& c = GetParam();
  // indexOfProperty returns -1 for an unknown name; the assertion stops the test before
  // property(-1) is used.
  const int index = c.meta->indexOfProperty(c.property);
  ASSERT_GE(index, 0) << c.property;
  const QMetaProperty property = c.meta->property(index);
  EXPECT_TRUE(property.isEnumType()) << c.property;
  EXPECT_STREQ(property.enumerator().name(), c.enumName);
  // Each enumeration checked here must be declared in the BoardSetup::SetupCtrls scope, which is
  // the scope the editor names it by.
  EXPECT_STREQ(property.enumerator().scope(), "BoardSetup::SetupCtrls");
  EXPECT_STREQ(property.enumerator().key(0), c.firstKey);
}

// Nine cases: TRadioPanel has four enumerated properties, TThreeJumper two, and the others one
// each.
INSTANTIATE_TEST_SUITE_P(
    Components, DesignerEnumProperty,
    ::testing::Values(EnumProperty{&TBoardHighlight::staticMetaObject, "HighlightType", "THighlightType",
                                   "htOptions"},
                      EnumProperty{&TTwoJumper::staticMetaObject, "Orientation", "TOrientationType", "otUp"},
                      EnumProperty{&TThreeJumper::staticMetaObject, "BorderStyle", "TBorderStyle", "bsNone"},
                      EnumProperty{&TThreeJumper::staticMetaObject, "JumperState", "TJumperState", "jsOpen"},
                      EnumProperty{&TRadioPanel::staticMetaObject, "BevelOuter", "TBevelCut", "bvNone"},
                      EnumProperty{&TRadioPanel::staticMetaObject, "BevelInner", "TBevelCut", "bvNone"},
                      EnumProperty{&TRadioPanel::staticMetaObject, "BorderStyle", "TBorderStyle", "bsNone"},
                      EnumProperty{&TRadioPanel::staticMetaObject, "Align", "TAlign", "alNone"},
                      EnumProperty{&TBoardImage::staticMetaObject, "Align", "TAlign", "alNone"}));

// FinalAnchors is a flag set, not a single value, and unlike the enumerations above it lives in
// the BoardSetup::SetupPlatform scope.
TEST(DesignerPlugin, FinalAnchorsAreFlagsTheEditorCanName) {
  const QMetaProperty property =
      TRadioPanel::staticMetaObject.property(TRadioPanel::staticMetaObject.indexOfProperty("FinalAnchors"));
  // A missing property yields an invalid QMetaProperty, because indexOfProperty gives -1.
  ASSERT_TRUE(property.isValid());
  EXPECT_TRUE(property.isFlagType());
  EXPECT_STREQ(property.enumerator().scope(), "BoardSetup::SetupPlatform");
  TRadioPanel panel;
  // A string of keys joined by '|' is turned into the combined flag value through the meta-object,
  // which is how a saved page writes the property.
  ASSERT_TRUE(panel.setProperty("FinalAnchors", QStringLiteral("akLeft|akRight|akBottom")));
  EXPECT_EQ(panel.FinalAnchors(), akLeft | akRight | akBottom);
}

// The editor may write an enumerated value either as a number or as a key name; both forms are
// checked.
TEST(DesignerPlugin, AnEnumeratedPropertyTakesTheValueTheEditorWrites) {
  QWidget form;
  QWidget* made = PluginFor(QStringLiteral("BoardSetup::TThreeJumper"))->createWidget(&form);
  ASSERT_TRUE(made->setProperty("JumperState", static_cast<int>(jsRight)));
  EXPECT_EQ(static_cast<TThreeJumper*>(made)->JumperState(), jsRight);
  ASSERT_TRUE(made->setProperty("Orientation", QStringLiteral("otLeft")));
  EXPECT_EQ(static_cast<TThreeJumper*>(made)->Orientation(), otLeft);
}

// References by name and given directly: the later one counts.
TEST(DesignerPlugin, ReferencesGivenDirectlyReplaceTheNamedOnes) {
  QWidget form;
  auto* board = new TBoardImage(&form);
  auto* circle = new TBoardHighlight(board);
  circle->setObjectName(QStringLiteral("TermHLT"));
  auto* named = new TRadioPanel(&form);
  named->setObjectName(QStringLiteral("NamedPNL"));
  auto* direct = new TRadioPanel(&form);
  direct->setObjectName(QStringLiteral("DirectPNL"));

  // The name resolves at once here, because a panel named NamedPNL already exists on the form.
  circle->SetRadioPanelName(QStringLiteral("NamedPNL"));
  EXPECT_EQ(circle->RadioPanel(), named);
  circle->SetRadioPanel(direct);
  form.show();
  // This paint would have to re-resolve the old name NamedPNL to undo the direct assignment; the
  // checks that follow show it does not.
  circle->repaint();
  EXPECT_EQ(circle->RadioPanel(), direct);
  EXPECT_EQ(circle->RadioPanelName(), QStringLiteral("DirectPNL"));

  // Sets the name and then clears the reference directly, so the later nullptr must also discard
  // the pending name.
  board->SetFirstName(QStringLiteral("TermHLT"));
  board->SetFirst(nullptr);
  QEvent tour(WM_STARTTOUR);
  // sendEvent delivers the start-tour event synchronously; with First cleared, no circle is picked
  // and none becomes hot.
  QCoreApplication::sendEvent(board, &tour);
  EXPECT_EQ(board->First(), nullptr);
  EXPECT_FALSE(circle->Hot());
  // Setting the name again binds at once, so the clearing above did not block later naming.
  board->SetFirstName(QStringLiteral("TermHLT"));
  EXPECT_EQ(board->First(), circle);
}

// ---- Design mode, both ways ---------------------------------------------------------------

// Makes components through the plugin, marked as the designer's form editor marks what it
// holds (design mode) or left as made (run time), on a main window whose client area holds
// the page.
struct Page {
  // Chooses whether Make marks each component as designing; the page's window and recorder do not
  // depend on it.
  bool designing;
  // Records the message boxes the components raise during the behaviour; behaviours can also
  // preset its answer.
  MessageBoxRecorder boxes;
  std::unique_ptr<QMainWindow> form = std::make_unique<QMainWindow>();
  // setCentralWidget in the constructor hands this widget to the main window, which deletes it
  // together with everything placed on it.
  QWidget* client = new QWidget;

  explicit Page(bool designing_) : designing(designing_) {
    form->setCentralWidget(client);
    form->resize(800, 600);
    // The destructor body clears the main form before the members are destroyed, so the window is
    // never deleted while it is still registered.
    Application().SetMainForm(form.get());
  }
  ~Page() { Application().SetMainForm(nullptr); }

  // Looks the plugin up by the component's own class name, for example
  // "BoardSetup::TBoardHighlight", and returns null if there is no entry or the cast fails.
  template <class Component>
  Component* Make(QWidget* parent, const char* name) {
    QWidget* made = nullptr;
    QDesignerCustomWidgetInterface* plugin =
        PluginFor(QString::fromLatin1(Component::staticMetaObject.className()));
    if (plugin != nullptr) made = plugin->createWidget(parent);
    auto* component = qobject_cast<Component*>(made);
    if (component == nullptr) return nullptr;
    // The name is set before any reference by name is made, so the components' name lookups can
    // find it.
    component->setObjectName(QLatin1String(name));
    if (designing) {
      if constexpr (std::is_same_v<Component, TSupporterFace>) {
        component->SetDesigning(true);
      } else {
        SetDesigning(component, true);
      }
    }
    return component;
  }

  void Show() {
    // Puts the pointer at the screen origin before the window appears, then waits for exposure so
    // that later paints and grabs act on a shown window.
    QCursor::setPos(0, 0);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
};

struct DesignBehaviour {
  const char* name;
  // Sets the behaviour up on the page and checks it; `designing` says which outcome to expect.
  std::function<void(Page& page)> check;
};

// gtest calls this to print a parameter, so a failing case shows the behaviour's name instead of
// raw bytes.
void PrintTo(const DesignBehaviour& behaviour, std::ostream* os) { *os << behaviour.name; }

void PaintNow(QWidget* widget) {
  // repaint paints synchronously, unlike update, which only schedules a paint.
  widget->repaint();
  Settle();
}

const DesignBehaviour kBehaviours[] = {
    {"BoardImageKeepsThePictureProportionsWithScale",
     [](Page& page) {
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       // AutoSize and centring are off, so only Scale can change the geometry.
       board->SetAutoSize(false);
       board->SetCenterOnForm(false);
       board->setGeometry(10, 10, 600, 300);
       // The picture is 793 wide and 508 high; the height expected below is derived from these
       // numbers.
       board->SetPicture(MakePicture(793, 508));
       page.Show();
       PaintNow(board);
       // 600 x 508 / 793 = 384.36; at run time Scale has no effect.
       EXPECT_EQ(board->height(), page.designing ? 384 : 300);
       EXPECT_EQ(board->width(), 600);
     }},
    {"BoardImageWithoutItsPictureKeepsItsStoredSize",
     [](Page& page) {
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       board->SetAutoSize(false);
       board->SetCenterOnForm(false);
       board->setGeometry(10, 10, 300, 200);
       // The path names no existing file, so no picture ever loads.
       board->SetPictureFile(QStringLiteral("/nonexistent/board.jpg"));
       page.Show();
       PaintNow(board);
       // Painting twice means that a resize caused by the first paint would show in the geometry
       // checked after the second.
       PaintNow(board);
       EXPECT_EQ(board->geometry(), QRect(10, 10, 300, 200));
     }},
    {"BoardImageDrawsADashedFrame",
     [](Page& page) {
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       board->SetCenterOnForm(false);
       // Scale is off and the geometry is fixed, so only the frame can darken the edges.
       board->SetScale(false);
       board->setGeometry(0, 0, 120, 80);
       page.Show();
       const QImage shown = board->grab().toImage();
       int dark = 0;
       // Counts the dark pixels (grey below 64) along the top row; the next loop does the same
       // down the left column.
       for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, 0)) < 64 ? 1 : 0;
       int left = 0;
       for (int y = 0; y < shown.height(); ++y) left += qGray(shown.pixel(0, y)) < 64 ? 1 : 0;
       if (page.designing) {
         // Dashes: dark along the edges, with gaps.
         EXPECT_GT(dark, shown.width() / 4);
         EXPECT_LT(dark, shown.width());
         EXPECT_GT(left, 0);
         EXPECT_LT(left, shown.height());
       } else {
         EXPECT_EQ(dark, 0);
         EXPECT_EQ(left, 0);
       }
     }},
    {"BoardImageCentresOnlyAtRunTime",
     [](Page& page) {
       // Unlike the other board cases, centring stays on here.
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       board->SetAutoSize(false);
       board->SetScale(false);
       board->setGeometry(10, 20, 200, 100);
       page.Show();
       PaintNow(board);
       PaintNow(board);
       // The stored design position stays 10, 20 in both modes; only the shown position moves, and
       // only at run time.
       EXPECT_EQ(board->DesignLeft(), 10);
       EXPECT_EQ(board->DesignTop(), 20);
       if (page.designing) {
         EXPECT_EQ(board->pos(), QPoint(10, 20));
       } else {
         EXPECT_NE(board->pos(), QPoint(10, 20));
       }
     }},
    {"BoardImageSizeFollowsThePictureAndSnapsBack",
     [](Page& page) {
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       board->SetCenterOnForm(false);
       page.Show();
       board->SetPicture(MakePicture(90, 60));
       EXPECT_EQ(board->size(), QSize(90, 60));
       // With AutoSize on, dragging a handle or setting a size ends at the picture's size.
       board->resize(300, 200);
       EXPECT_EQ(board->size(), QSize(90, 60));
       board->SetAutoSize(false);
       board->resize(300, 200);
       PaintNow(board);
       // Designing, Scale keeps the proportions of the picture: 300 x 60 / 90 = 200.
       EXPECT_EQ(board->size(), QSize(300, 200));
     }},
    {"HighlightRebuildsItsLooksAtEveryPaintAndJoinsNoMenu",
     [](Page& page) {
       auto* menu = new QMenuBar(page.form.get());
       menu->setObjectName(QStringLiteral("MainMenu1"));
       page.form->setMenuBar(menu);
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       board->SetAutoSize(false);
       board->SetCenterOnForm(false);
       board->SetScale(false);
       board->setGeometry(0, 0, 200, 150);
       board->SetMenuBarName(QStringLiteral("MainMenu1"));
       TBoardHighlight* circle = page.Make<TBoardHighlight>(board, "TermHLT");
       circle->setGeometry(20, 20, 65, 65);
       circle->SetTitle(QStringLiteral("Termination"));
       page.Show();
       PaintNow(circle);
       // Samples the pixel at (60, 32) of the normal image before and after the kind changes.
       const TColor before = FromQColor(circle->NormalImage().pixelColor(60, 32));
       circle->SetHighlightType(htCalibration);
       PaintNow(circle);
       const TColor after = FromQColor(circle->NormalImage().pixelColor(60, 32));
       // The first paint is recorded only at run time.
       EXPECT_EQ(circle->FirstPaintDone(), !page.designing);
       // The ring's colour follows the kind while designing; at run time the looks stay as
       // first built.
       EXPECT_EQ(after != before, page.designing);
       // The menu gains actions only at run time; while designing it stays empty.
       EXPECT_EQ(!menu->actions().isEmpty(), !page.designing);
     }},
    {"HighlightOpensNoPopupWhenTheMouseEntersWhileDesigned",
     [](Page& page) {
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       board->SetAutoSize(false);
       board->SetCenterOnForm(false);
       board->setGeometry(0, 0, 200, 150);
       TBoardHighlight* circle = page.Make<TBoardHighlight>(board, "TermHLT");
       circle->setGeometry(20, 20, 65, 65);
       page.Show();
       // Moves the mouse to the circle's centre, mapped into the form's coordinates.
       QTest::mouseMove(page.form.get(), circle->mapTo(page.form.get(), circle->rect().center()));
       Settle();
       EXPECT_EQ(circle->Popup() != nullptr, !page.designing);
     }},
    {"PanelUsedByAnUnlinkedHighlightIsRefusedWithAMessageOnlyWhileDesigned",
     [](Page& page) {
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       TBoardHighlight* first = page.Make<TBoardHighlight>(board, "ModeHLT");
       first->SetTitle(QStringLiteral("Mode"));
       // The two titles differ, so the circles are not linked and the second may not share the
       // panel.
       TBoardHighlight* second = page.Make<TBoardHighlight>(board, "ledHLT");
       second->SetTitle(QStringLiteral("LED"));
       TRadioPanel* panel = page.Make<TRadioPanel>(page.client, "ModePNL");
       first->SetRadioPanel(panel);
       second->SetRadioPanel(panel);
       // The second circle is refused the panel in both modes; only the message box depends on the
       // mode.
       EXPECT_EQ(second->RadioPanel(), nullptr);
       if (page.designing) {
         ASSERT_EQ(page.boxes.Boxes().size(), 1u);
         EXPECT_EQ(page.boxes.Boxes()[0].text,
                   QStringLiteral("ModePNL has already been assigned to ModeHLT."));
         // The mask 0xF keeps the button-type bits of the box flags.
         EXPECT_EQ(page.boxes.Boxes()[0].flags & 0xF, MB_OK);
       } else {
         EXPECT_TRUE(page.boxes.Boxes().empty());
       }
     }},
    {"PanelNameRefusedForAnUnlinkedHighlightIsNotKept",
     [](Page& page) {
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       TBoardHighlight* first = page.Make<TBoardHighlight>(board, "ModeHLT");
       first->SetTitle(QStringLiteral("Mode"));
       TBoardHighlight* second = page.Make<TBoardHighlight>(board, "ledHLT");
       second->SetTitle(QStringLiteral("LED"));
       page.Make<TRadioPanel>(page.client, "ModePNL");
       first->SetRadioPanelName(QStringLiteral("ModePNL"));
       second->SetRadioPanelName(QStringLiteral("ModePNL"));
       EXPECT_EQ(second->RadioPanel(), nullptr);
       // A refused name is not kept: the stored name becomes empty, while the first circle keeps
       // its own.
       EXPECT_EQ(second->RadioPanelName(), QString());
       EXPECT_EQ(first->RadioPanelName(), QStringLiteral("ModePNL"));
       EXPECT_EQ(page.boxes.Boxes().size(), page.designing ? 1u : 0u);
       // Still refused once the page shows; the first circle keeps its panel.
       page.Show();
       // After the page shows and paints, the refused circle still has no panel, so nothing was
       // left pending to resolve later.
       PaintNow(second);
       EXPECT_EQ(second->RadioPanel(), nullptr);
       EXPECT_NE(first->RadioPanel(), nullptr);
     }},
    {"LinkedHighlightIsOfferedThePanelAndTakesItOnYes",
     [](Page& page) {
       // The recorder answers Yes to the question that will be raised.
       page.boxes.SetAnswer(IDYES);
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       TBoardHighlight* first = page.Make<TBoardHighlight>(board, "ModeHLT");
       first->SetTitle(QStringLiteral("Mode"));
       TBoardHighlight* linked = page.Make<TBoardHighlight>(board, "ModeHLT2");
       // The same title as the first circle, "Mode", which makes the two linked.
       linked->SetTitle(QStringLiteral("Mode"));
       TRadioPanel* panel = page.Make<TRadioPanel>(page.client, "ModePNL");
       // Settings that a stored page brings while it loads ask nothing.
       first->SetRadioPanel(panel);
       first->SetRadioPanel(nullptr);
       EXPECT_TRUE(page.boxes.Boxes().empty());
       page.Show();
       first->SetRadioPanel(panel);
       EXPECT_EQ(first->RadioPanel(), panel);
       if (page.designing) {
         ASSERT_EQ(page.boxes.Boxes().size(), 1u);
         EXPECT_EQ(
             page.boxes.Boxes()[0].text,
             QStringLiteral("ModeHLT's RadioPanel property changed. Synchronize linked component ModeHLT2?"));
         EXPECT_EQ(page.boxes.Boxes()[0].flags & 0xF, MB_YESNO);
         // After the Yes answer, both linked circles hold the same panel without any refusal.
         EXPECT_EQ(linked->RadioPanel(), panel);
       } else {
         EXPECT_TRUE(page.boxes.Boxes().empty());
         EXPECT_EQ(linked->RadioPanel(), nullptr);
       }
     }},
    {"LinkedHighlightKeepsItsPanelOnNo",
     [](Page& page) {
       // Neither circle's title is set, so both keep the same one and count as linked; the one box
       // raised while designing is the question, and No leaves the linked circle without the
       // panel.
       page.boxes.SetAnswer(IDNO);
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       TBoardHighlight* first = page.Make<TBoardHighlight>(board, "ModeHLT");
       TBoardHighlight* linked = page.Make<TBoardHighlight>(board, "ModeHLT2");
       TRadioPanel* panel = page.Make<TRadioPanel>(page.client, "ModePNL");
       page.Show();
       first->SetRadioPanel(panel);
       EXPECT_EQ(page.boxes.Boxes().size(), page.designing ? 1u : 0u);
       EXPECT_EQ(linked->RadioPanel(), nullptr);
     }},
    {"PanelLinkByNameWaitsForAPanelMadeLater",
     [](Page& page) {
       TBoardImage* board = page.Make<TBoardImage>(page.client, "BoardImage1");
       TBoardHighlight* circle = page.Make<TBoardHighlight>(board, "ModeHLT");
       circle->SetRadioPanelName(QStringLiteral("ModePNL"));
       EXPECT_EQ(circle->RadioPanel(), nullptr);
       TRadioPanel* panel = page.Make<TRadioPanel>(page.client, "ModePNL");
       page.Show();
       PaintNow(circle);
       EXPECT_EQ(circle->RadioPanel(), panel);
       EXPECT_EQ(circle->RadioPanelName(), QStringLiteral("ModePNL"));
       EXPECT_TRUE(page.boxes.Boxes().empty());
     }},
    {"PanelDoesItsOneTimeStepButStaysSelectable",
     [](Page& page) {
       TRadioPanel* panel = page.Make<TRadioPanel>(page.client, "ModePNL");
       // A designer shows what it creates; at run time the panel waits hidden for its popup.
       if (page.designing) panel->show();
       page.Show();
       PaintNow(panel);
       // Both DesignHidden and visibility are expected to follow the mode: true and shown while
       // designing, false and hidden at run time.
       EXPECT_EQ(panel->DesignHidden(), page.designing);
       EXPECT_EQ(panel->isVisible(), page.designing);
     }},
    {"SupporterBuildsNothingWhileDesigned",
     [](Page& page) {
       auto* face = page.Make<TSupporterFace>(page.client, "SetSup");
       face->SetCardNameA(QStringLiteral("MINI-1"));
       page.Show();
       bool done = false;
       // Calls the supporter's first-idle step directly, passing a completion flag.
       face->Supporter()->FirstIdle(&Application(), done);
       EXPECT_EQ(face->Supporter()->HeaderLabel() != nullptr, !page.designing);
       EXPECT_EQ(face->Supporter()->HelpForm() != nullptr, !page.designing);
       // Looked up by object name among the client's descendants, so the header label exists only
       // at run time.
       EXPECT_EQ(page.client->findChild<QLabel*>(QStringLiteral("HeaderLabel")) != nullptr, !page.designing);
     }},
};

class DesignModeBehaviour : public ::testing::TestWithParam<std::tuple<DesignBehaviour, bool>> {};

TEST_P(DesignModeBehaviour, HoldsForTheMode) {
  const auto& [behaviour, designing] = GetParam();
  // A fresh Page for each case, so no window, recorder or main form carries over from one case to
  // the next.
  Page page(designing);
  behaviour.check(page);
}

// Names each case after its behaviour plus the mode, for example
// "PanelLinkByNameWaitsForAPanelMadeLater_RunTime".
INSTANTIATE_TEST_SUITE_P(Components, DesignModeBehaviour,
                         ::testing::Combine(::testing::ValuesIn(kBehaviours), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<DesignBehaviour, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_Designing" : "_RunTime");
                         });

}  // namespace
