// THelpForm: the help text, its size for the screen, its place over the main window, and the
// tour's start.

#include "BoardSetup/setupctrls/supporter/help_form.h"

#include <QAbstractTextDocumentLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>

#include "BoardSetup/platform/anchors.h"
#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/auto_size.h"
#include "BoardSetup/platform/click_event.h"
#include "BoardSetup/platform/client_area.h"
#include "BoardSetup/platform/colour.h"
#include "BoardSetup/platform/menu_mnemonic.h"
#include "BoardSetup/platform/rounding.h"
#include "BoardSetup/platform/window_frame.h"
#include "BoardSetup/setupctrls/board/board_image.h"

namespace BoardSetup {

namespace {

// Screens up to this size show the window at its fitted size.
constexpr double kBaseScreenWidth = 800.0;
constexpr double kBaseScreenHeight = 450.0;

constexpr char kCrLf[] = "\r\n";

// Non-ASCII characters go in as Unicode escapes, so that no code page is involved.
QByteArray RtfBytes(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      bytes.append(static_cast<char>(c.unicode()));
    } else {
      bytes.append("\\u").append(QByteArray::number(static_cast<qint16>(c.unicode()))).append('?');
    }
  }
  return bytes;
}

// Coloured words stand out on the light grey as bold text on a marker of their own colour;
// plain colour on grey (yellow above all) could not be read.
void MarkColouredWords(QTextDocument* document) {
  QTextCursor cursor(document);
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      QTextCharFormat format = fragment.charFormat();
      if (!format.hasProperty(QTextFormat::ForegroundBrush)) continue;
      const QColor colour = format.foreground().color();
      // Greys (the title's dark grey) read well as they are.
      if (colour.red() == colour.green() && colour.green() == colour.blue()) continue;
      const QColor dark(Qt::black);
      const QColor light(Qt::white);
      format.setBackground(colour);
      format.setForeground(ContrastRatio(dark, colour) >= ContrastRatio(light, colour) ? dark : light);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(format);
    }
  }
}

// Looks for a window frame that the window manager adds after the window is shown.
constexpr int kFrameLooks = 40;
constexpr int kSteadyLooks = 3;

}  // namespace

struct THelpForm::Private {
  int FFrameLooksLeft = 0;
  int FSteadyLooks = 0;
};

THelpForm::THelpForm(QWidget* owner, const QString& helpText, const QSize& screenSize)
    : QDialog(owner, TitleAndCloseBoxFlags(Qt::Dialog)), d(std::make_unique<Private>()) {
  // Minimised by a window manager all the same, it only hides, as its close box does.
  CloseInsteadOfMinimise(this, [this] { hide(); });
  setObjectName(QStringLiteral("HelpForm"));
  setWindowTitle(QStringLiteral("Instructions for Settings utility"));
  setModal(false);

  // The heading is aligned to the top: full client width, following the width.
  HelpLabel = new QLabel(this);
  HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
  HelpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  HelpLabel->setText(QStringLiteral("How to use this program"));
  QFont headingFont(QStringLiteral("Verdana"), 12);
  headingFont.setBold(true);
  HelpLabel->setFont(headingFont);
  HelpLabel->setGeometry(0, 0, width(), HelpLabel->sizeHint().height());
  SetAnchors(HelpLabel, akLeft | akTop | akRight);

  HelpRich = new TRichEdit(this);
  HelpRich->setObjectName(QStringLiteral("HelpRich"));
  HelpRich->setGeometry(0, kRichTop, kRichWidth, kRichHeight);
  HelpRich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  HelpRich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  HelpRich->SetColor(kRichColor);
  HelpRich->LoadFromRtf(RtfBytes(helpText));
  MarkColouredWords(HelpRich->document());

  StartButton = new QPushButton(this);
  StartButton->setObjectName(QStringLiteral("StartButton"));
  StartButton->setDefault(true);
  StartButton->setGeometry(0, kStartTop, kStartWidth, kStartHeight);
  StartButton->setText(QStringLiteral("Start"));
  // First in the tab order, so it has the focus when the window opens.
  setTabOrder(StartButton, HelpRich);
  StartButton->setFocus();
  SetOnClick(StartButton, [this](QObject* sender) { StartButtonClick(sender); });

  resize(HelpRich->width(), height());
  // The heading follows the client width through its anchors, but a window that has not
  // been shown hears of no resize yet: without this its width would stay the one the
  // window was created with (Qt gives a window without an owner 640), and the fitting
  // below would size the window to it and centre Start in it.
  HelpLabel->resize(width(), HelpLabel->height());
  AutoSizeClient(this);
  resize(width(), height() + kExtraHeight);
  SetAnchors(HelpRich, akLeft | akTop | akRight | akBottom);
  StartButton->move((width() - StartButton->width()) / 2, StartButton->y());
  SetAnchors(StartButton, akBottom);
  const double factor = ScaleFactor(screenSize);
  resize(nearest(width() * factor), height());
  resize(width(), nearest(height() * factor));
  GrowToShowLines(screenSize);
}

THelpForm::~THelpForm() = default;

int THelpForm::TextHeightOfLines(int lines) const {
  const int frame = HelpRich->frameWidth();
  const int textWidth = HelpRich->width() - 2 * frame - HelpRich->verticalScrollBar()->sizeHint().width();
  std::unique_ptr<QTextDocument> document(HelpRich->document()->clone());
  document->setTextWidth(textWidth);
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  int counted = 0;
  qreal bottom = 0;
  for (QTextBlock block = document->begin(); block.isValid() && counted < lines; block = block.next()) {
    const QRectF box = layout->blockBoundingRect(block);
    const QTextLayout* lineLayout = block.layout();
    for (int i = 0; i < lineLayout->lineCount() && counted < lines; ++i, ++counted) {
      const QTextLine line = lineLayout->lineAt(i);
      bottom = box.top() + line.y() + line.height();
    }
  }
  return static_cast<int>(std::ceil(bottom + document->documentMargin())) + 2 * frame;
}

void THelpForm::GrowToShowLines(const QSize& screenSize) {
  // Screens up to the base size keep the fitted window: it is the size the text was laid out for.
  if (screenSize.isEmpty() || ScaleFactor(screenSize) <= 1.0) return;
  // Room for the window manager's frame and a panel at the screen's edge.
  constexpr QSize kScreenRoom(16, 64);
  const QSize most = screenSize - kScreenRoom;
  ArrangeAnchored(this);
  for (int step = 0; step < 20; ++step) {
    const int missing = TextHeightOfLines(kMinVisibleLines) - HelpRich->height();
    if (missing <= 0 || (width() >= most.width() && height() >= most.height())) return;
    const double grow = static_cast<double>(height() + missing) / height();
    const QSize before = size();
    resize(std::min(most.width(), std::max(width(), nearest(width() * grow))),
           std::min(most.height(), height() + missing));
    ArrangeAnchored(this);
    if (size() == before) return;
  }
}

QString THelpForm::HelpText(const QString& companyName, const QString& cardName, bool bSeries, bool multiPort,
                            bool listsCards) {
  QString text;
  text += QStringLiteral(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
      "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;"
      "\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0");
  text += kCrLf;
  text += QStringLiteral("{\\b ");
  text += companyName;
  text += QStringLiteral(" ");
  text += cardName;
  if (bSeries) text += QStringLiteral(" Series");
  text += QStringLiteral(" Settings Program}\\par\\par\\fs24");
  text += kCrLf;
  text += QStringLiteral(
      "This program will help you configure the option jumpers and settings associated with this product. "
      "You should have the product in-hand when first using this program.\\par\\par");
  text += kCrLf;
  text += QStringLiteral(
      "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par");
  text += kCrLf;
  text += QStringLiteral(
      "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and "
      "optional features of the product family.\\par\\par");
  text += kCrLf;
  text += QStringLiteral(
      "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually "
      "controlling the hardware device. Run this settings program again once the card is installed. ");
  text += QStringLiteral(
      "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, then perform "
      "the {\\cf3 calibration circles}.\\par\\par");
  text += kCrLf;
  text += QStringLiteral(
      "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, "
      "{\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain "
      "on-screen. ");
  text += QStringLiteral(
      "You can have all or as many of these popups onscreen at the same time as you desire.\\par\\par");
  text += kCrLf;
  if (multiPort) {
    text += QStringLiteral(
        "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration "
        "options for each port are handled identically; ");
    text += QStringLiteral(
        "this program only shows the setup once, but you need to perform this setup for each group of "
        "options on your device.\\par\\par");
    text += kCrLf;
  }
  if (listsCards) {
    text += QStringLiteral("To see a list of ");
    text += cardName;
    text += QStringLiteral(" cards installed, click ");
    text += QLatin1Char('"');
    text += QStringLiteral("Display ");
    text += cardName;
    text += QStringLiteral(" Cards Installed");
    text += QLatin1Char('"');
    text += QStringLiteral(" under the File menu.\\par\\par");
    text += kCrLf;
  }
  text += QStringLiteral("}");
  return text;
}

double THelpForm::ScaleFactor(const QSize& screenSize) {
  const double factor = std::min(static_cast<double>(screenSize.height()) / kBaseScreenHeight,
                                 static_cast<double>(screenSize.width()) / kBaseScreenWidth);
  return factor < 1.0 ? 1.0 : factor;
}

void THelpForm::StartButtonClick(QObject* /*Sender*/) {
  hide();
  QWidget* mainForm = Application().MainForm();
  if (mainForm == nullptr) return;
  // The help window alone finds the board by kind, so a derived board image serves as well.
  for (QObject* child : ClientAreaOf(mainForm)->children()) {
    if (auto* board = qobject_cast<TBoardImage*>(child)) {
      QEvent tour(WM_STARTTOUR);
      QCoreApplication::sendEvent(board, &tour);
      return;
    }
  }
}

void THelpForm::ShowFromStart() {
  HelpRich->moveCursor(QTextCursor::Start);
  HelpRich->verticalScrollBar()->setValue(0);
}

QRect THelpForm::CentredOver(const QRect& mainFrame, const QSize& outer) {
  return QRect(mainFrame.left() + (mainFrame.width() - outer.width()) / 2,
               mainFrame.top() + (mainFrame.height() - outer.height()) / 2, outer.width(), outer.height());
}

void THelpForm::CentreOverMainForm() {
  QWidget* mainForm = Application().MainForm();
  if (mainForm == nullptr || mainForm == this) return;
  QMargins frame;
  if (const QWindow* window = windowHandle()) frame = window->frameMargins();
  // Before the window manager has framed this window, the main window's frame is the best
  // guess of its own.
  const QWindow* mainWindow = mainForm->windowHandle();
  if (frame.isNull() && mainWindow != nullptr) frame = mainWindow->frameMargins();
  // The window system's own frame of the main window: the widget's may still be the one
  // from before the window was maximised.
  const QRect mainFrame = mainWindow != nullptr ? mainWindow->frameGeometry() : mainForm->frameGeometry();
  const QRect outer = CentredOver(mainFrame, size().grownBy(frame));
  const QPoint client = outer.topLeft() + QPoint(frame.left(), frame.top());
  if (geometry().topLeft() != client) setGeometry(QRect(client, size()));
}

void THelpForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowFromStart();
  CentreOverMainForm();
  // The window manager frames the window a little after it is shown, with no event that
  // says so here; centre again by the real frame once it is known.
  d->FFrameLooksLeft = kFrameLooks;
  d->FSteadyLooks = 0;
  LookForFrame();
}

void THelpForm::LookForFrame() {
  if (!isVisible()) return;
  LookAgainLater(this, d->FFrameLooksLeft, [this] {
    if (!isVisible()) return;
    const QWindow* window = windowHandle();
    const bool framed = window != nullptr && window->isExposed() && !window->frameMargins().isNull();
    const QPoint before = geometry().topLeft();
    CentreOverMainForm();
    // Done once the framed window has stayed where it belongs for a few looks.
    d->FSteadyLooks = framed && geometry().topLeft() == before ? d->FSteadyLooks + 1 : 0;
    if (d->FSteadyLooks >= kSteadyLooks) return;
    LookForFrame();
  });
}

void THelpForm::keyPressEvent(QKeyEvent* event) {
  if (OpenMainMenuByMnemonic(event)) return;
  QDialog::keyPressEvent(event);
}

void THelpForm::reject() {
  if (StartButton != nullptr) StartButton->click();
}

void THelpForm::closeEvent(QCloseEvent* event) { event->accept(); }

}  // namespace BoardSetup
