// TChannelPlanWindow: building the four rows, keeping lists and drawings in step, and the
// mark on the board.

#include "app/page/channel_plan_window.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "BoardSetup/platform/events.h"
#include "BoardSetup/platform/menu_mnemonic.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "app/plan/channel_blocks.h"
#include "app/plan/jumper_block.h"
#include "app/ports/channel_port_controls.h"
#include "app/view/board_mark.h"
#include "app/view/clear_place.h"
#include "app/view/page_font.h"
#include "app/view/readable_colour.h"

using namespace BoardSetup;

namespace {

// The block's names in the page's font, as in the mode popup, so they read alike.
QLabel* BlockLabel(QWidget* parent, QPoint topLeft, const char* text, const QFont& font) {
  auto* label = new QLabel(QLatin1String(text), parent);
  label->setFont(font);
  label->adjustSize();
  label->move(topLeft);
  return label;
}

// The four rows scroll when the screen is too small for them (a large screen scale on a small
// screen); otherwise the area asks for the rows' whole size, so the window looks as without it.
class TRowsArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override {
    const int frame = 2 * frameWidth();
    return widget() == nullptr ? QScrollArea::sizeHint() : widget()->sizeHint() + QSize(frame, frame);
  }
};

}  // namespace

TChannelPlanWindow::TChannelPlanWindow(QWidget* parent, TBoardImage* board, TPlanDocument* document)
    : QDialog(parent), FDocument(document) {
  setObjectName(QStringLiteral("ChannelPlanWindow"));
  setWindowTitle(QStringLiteral("Channel Plan"));
  setModal(false);

  FPorts = new TChannelPortControls(this, document);
  auto* layout = new QVBoxLayout(this);
  auto* rows = new QWidget;
  auto* grid = new QGridLayout(rows);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* rowsArea = new TRowsArea(this);
  rowsArea->setFrameShape(QFrame::NoFrame);
  rowsArea->setWidgetResizable(true);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    BuildRow(channel, this);
    grid->addWidget(FRows[channel].Frame, channel / 2, channel % 2);
  }
  rowsArea->setWidget(rows);
  layout->addWidget(rowsArea);

  auto* buttons = new QHBoxLayout;
  FSameAsA = new QPushButton(QStringLiteral("Same as &A for all"), this);
  FSameAsA->setObjectName(QStringLiteral("SameAsAButton"));
  FReset = new QPushButton(QStringLiteral("&Reset to factory"), this);
  FReset->setObjectName(QStringLiteral("ResetButton"));
  FClose = new QPushButton(QStringLiteral("&Close"), this);
  FClose->setObjectName(QStringLiteral("CloseButton"));
  // Enter in a list chooses there; no button takes it over.
  for (QPushButton* button : {FSameAsA, FReset, FClose}) button->setAutoDefault(false);
  buttons->addWidget(FSameAsA);
  buttons->addWidget(FReset);
  buttons->addWidget(FPorts->ApplyButton());
  buttons->addStretch();
  buttons->addWidget(FClose);
  layout->addLayout(buttons);

  connect(FSameAsA, &QPushButton::clicked, this, [this] { Guarded(FSameAsA, [this] { SameAsA(); }); });
  connect(FReset, &QPushButton::clicked, this, [this] { Guarded(FReset, [this] { ResetToFactory(); }); });
  connect(FClose, &QPushButton::clicked, this, &QDialog::reject);

  // Tab goes through the four lists in channel order, then the buttons.
  QWidget* previous = nullptr;
  for (QWidget* next :
       {static_cast<QWidget*>(FRows[0].List), static_cast<QWidget*>(FRows[1].List),
        static_cast<QWidget*>(FRows[2].List), static_cast<QWidget*>(FRows[3].List),
        static_cast<QWidget*>(FSameAsA), static_cast<QWidget*>(FReset), static_cast<QWidget*>(FClose)}) {
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  }

  if (board != nullptr) FMark = new TBoardMark(board);
  connect(document, &TPlanDocument::planChanged, this, &TChannelPlanWindow::ShowRows);
  connect(document, &TPlanDocument::selectedChannelChanged, this, &TChannelPlanWindow::ShowSelection);
  ShowRows();
  ShowSelection();
  FitToScreen();
}

void TChannelPlanWindow::BuildRow(int channel, QWidget* parent) {
  TRow& row = FRows[channel];
  row.Frame = new QFrame(parent);
  row.Frame->setObjectName(QStringLiteral("Row") + TChannelPlan::ChannelLetter(channel));
  auto* layout = new QGridLayout(row.Frame);

  row.Name = new QLabel(TChannelPlan::ChannelName(channel), row.Frame);
  QFont bold = row.Name->font();
  bold.setBold(true);
  row.Name->setFont(bold);
  row.Mark = new QLabel(row.Frame);
  row.Mark->setObjectName(QStringLiteral("FactoryMark") + TChannelPlan::ChannelLetter(channel));
  QPalette markPalette = row.Mark->palette();
  markPalette.setColor(QPalette::WindowText,
                       ReadableOn(QColor(176, 80, 0), markPalette.color(QPalette::Window)));
  row.Mark->setPalette(markPalette);

  row.List = new QComboBox(row.Frame);
  row.List->setObjectName(QStringLiteral("ModeList") + TChannelPlan::ChannelLetter(channel));
  for (int i = 0; i < kModeCount; ++i) row.List->addItem(TChannelMode::FromEntry(i)->Name());
  row.List->setAccessibleName(TChannelPlan::ChannelName(channel) + QStringLiteral(" mode"));
  row.Name->setBuddy(row.List);
  // activated fires on the user's choice only, never when code sets the index.
  connect(row.List, &QComboBox::activated, this,
          [this, channel] { Guarded(FRows[channel].List, [this, channel] { ListChosen(channel); }); });

  layout->addWidget(row.Name, 0, 0);
  layout->addWidget(row.Mark, 1, 0);
  layout->addWidget(row.List, 2, 0);
  layout->setRowStretch(3, 1);
  layout->addWidget(BuildBlock(channel, row.Frame), 0, 1, 4, 1);
  layout->addWidget(FPorts->RowWidget(channel, row.Frame), 4, 0, 1, 2);

  row.Frame->installEventFilter(this);
  for (QWidget* child : row.Frame->findChildren<QWidget*>()) child->installEventFilter(this);
}

QWidget* TChannelPlanWindow::BuildBlock(int channel, QWidget* parent) {
  auto* block = new QWidget(parent);
  block->setObjectName(QStringLiteral("Block") + TChannelPlan::ChannelLetter(channel));
  TModeJumpers& j = FRows[channel].Jumpers;
  for (const TBlockJumper& item : kBlockJumpers) {
    TJumperFrame* drawing = nullptr;
    if (item.Jumper == mjModeJMP) {
      j.modeJMP = new TThreeJumper(block);
      drawing = j.modeJMP;
    } else {
      auto* two = new TTwoJumper(block);
      switch (item.Jumper) {
        case mjModeTx: j.ModeTx = two; break;
        case mjModeRx: j.ModeRx = two; break;
        case mjTerm: j.Term = two; break;
        case mjTxRxPlus: j.TxRxPlus = two; break;
        default: j.TxRxMinus = two; break;
      }
      drawing = two;
      BlockLabel(block, QPoint(kBlockLabelLeft, item.Bounds.top()), item.Label, FPageFont)->setBuddy(two);
    }
    drawing->setGeometry(item.Bounds);
    drawing->setObjectName(QLatin1String(item.Label) + QStringLiteral(" ") +
                           TChannelPlan::ChannelLetter(channel));
    const TModeJumper jumper = item.Jumper;
    drawing->SetOnClick([this, channel, jumper](QObject*) { DrawingClicked(channel, jumper); });
  }
  for (const TBlockCaption& caption : kFamilyCaptions)
    BlockLabel(block, caption.TopLeft, caption.Text, FPageFont);
  // The names take the room the substituted font needs.
  const QRect used = block->childrenRect();
  block->setFixedSize(std::max(kBlockExtent.right(), used.right()) + 4,
                      std::max(kBlockExtent.bottom(), used.bottom()) + 1);
  return block;
}

void TChannelPlanWindow::ShowRows() {
  for (int channel = 0; channel < kChannelCount; ++channel) ShowRow(channel);
}

void TChannelPlanWindow::ShowRow(int channel) {
  const TChannelPlan& plan = Plan();
  const TChannelMode mode = plan.Mode(channel);
  TRow& row = FRows[channel];
  row.Jumpers.Show(plan.ShownPlacement(channel));
  if (channel == SelectedChannel() && FMark) FMark->SetNotSet(!plan.IsSet(channel));
  if (!plan.IsSet(channel)) {
    // The saved value could not be read: no entry is chosen, and the mark says so until the user
    // chooses one. The card cannot be printed meanwhile.
    row.List->setCurrentIndex(-1);
    row.Mark->setText(QStringLiteral("Not set: choose a mode"));
    const QColor notSet = ReadableOn(QColor(0xb0, 0, 0), row.Mark->palette().color(QPalette::Window));
    row.Mark->setStyleSheet(QStringLiteral("color: %1; font-weight: bold").arg(notSet.name()));
    row.Mark->setToolTip(
        QStringLiteral("The saved value \"%1\" could not be read as a mode").arg(plan.UnreadValue(channel)));
    return;
  }
  row.List->setCurrentIndex(mode.EntryIndex());
  row.Mark->setStyleSheet(QString());
  row.Mark->setText(plan.DiffersFromFactory(channel) ? QStringLiteral("Changed from factory") : QString());
  row.Mark->setToolTip(plan.DiffersFromFactory(channel)
                           ? QStringLiteral("The card leaves the factory in RS 232 Mode")
                           : QString());
}

void TChannelPlanWindow::ListChosen(int channel) {
  SelectChannel(channel);
  const auto mode = TChannelMode::FromEntry(FRows[channel].List->currentIndex());
  if (!mode || (Plan().IsSet(channel) && *mode == Plan().Mode(channel))) return;
  TChannelPlan plan = Plan();
  plan.SetMode(channel, *mode);
  FDocument->ChangePlan(plan);
}

void TChannelPlanWindow::DrawingClicked(int channel, TModeJumper jumper) {
  SelectChannel(channel);
  // The drawing has changed its own state already; the rules move the others.
  const int entry = JumperClicked(FRows[channel].Jumpers, jumper);
  TChannelPlan plan = Plan();
  plan.SetMode(channel, *TChannelMode::FromEntry(entry));
  FDocument->ChangePlan(plan);
  // A click that leaves the mode as it was is no change: the row shows the plan again.
  ShowRow(channel);
}

void TChannelPlanWindow::SameAsA() {
  TChannelPlan plan = Plan();
  plan.SameAsFirst();
  FDocument->ChangePlan(plan);
}

void TChannelPlanWindow::ResetToFactory() { FDocument->ChangePlan(TChannelPlan()); }

void TChannelPlanWindow::ShowSelection() {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    QFrame* frame = FRows[channel].Frame;
    const bool selected = channel == SelectedChannel();
    frame->setFrameStyle(selected ? QFrame::Box | QFrame::Plain : QFrame::StyledPanel | QFrame::Raised);
    // A heavier plain box: its colour would pass on to the row's texts.
    frame->setLineWidth(selected ? 2 : 1);
  }
  UpdateBoardMark();
}

void TChannelPlanWindow::UpdateBoardMark() {
  if (!FMark) return;
  FMark->SetNotSet(!Plan().IsSet(SelectedChannel()));
  FMark->SetPhotoRect(isVisible() ? ChannelBlockOnPhoto(SelectedChannel()) : QRect());
}

bool TChannelPlanWindow::eventFilter(QObject* watched, QEvent* event) {
  // A list would take Alt and a letter for a search among its entries; the letter opens the
  // main window's menu instead, as everywhere in the program.
  if (event->type() == QEvent::KeyPress && OpenMainMenuByMnemonic(static_cast<QKeyEvent*>(event)))
    return true;
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
      QFrame* frame = FRows[channel].Frame;
      if (watched == frame || frame->isAncestorOf(qobject_cast<QWidget*>(watched))) SelectChannel(channel);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TChannelPlanWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Placed at every opening: the board and the popups may have moved since.
  PlaceClearOfTheBlocks();
  // The window opens on the row it showed last, so the focus does not select another.
  FRows[SelectedChannel()].List->setFocus();
  UpdateBoardMark();
}

void TChannelPlanWindow::FitToScreen() {
  const QWidget* near = parentWidget() != nullptr ? parentWidget() : this;
  const QScreen* screen = near->screen();
  if (screen == nullptr) return;
  // Room for a title bar and borders the window manager adds later.
  constexpr int kFrameRoom = 40;
  const QSize room = screen->availableGeometry().size() - QSize(kFrameRoom / 2, kFrameRoom);
  // On a screen scaled by a fraction the window's size goes in steps of whole screen pixels
  // (2 at 150 %), and the window manager takes the step below the size asked for: a pixel more
  // keeps the rows whole, where they would scroll for the part of a pixel they lost.
  const qreal ratio = screen->devicePixelRatio();
  const int roundingRoom = ratio == std::floor(ratio) ? 0 : 1;
  resize((sizeHint() + QSize(roundingRoom, roundingRoom)).boundedTo(room));
}

void TChannelPlanWindow::PlaceClearOfTheBlocks() {
  if (!FMark || FMark->parentWidget() == nullptr) return;
  auto* board = FMark->parentWidget();
  const QScreen* screen = board->screen();
  if (screen == nullptr) return;
  // A window made smaller at an earlier opening, and not resized by the user since, asks for
  // its own size again.
  // (The window manager may have taken a screen pixel off the size asked for.)
  const QSize off = size() - FShrunkTo;
  if (FShrunkTo.isValid() && std::abs(off.width()) <= 1 && std::abs(off.height()) <= 1) resize(FUnshrunk);
  FShrunkTo = QSize();

  TClearPlaceRequest request;
  request.Area = screen->availableGeometry();
  const QRect shown = FMark->PhotoRect();
  for (int channel = 0; channel < kChannelCount; ++channel) {
    FMark->SetPhotoRect(ChannelBlockOnPhoto(channel));
    request.Blocks |= FMark->MarkedRect();
  }
  FMark->SetPhotoRect(shown);
  if (request.Blocks.isEmpty()) return;
  request.Blocks.moveTopLeft(board->mapToGlobal(request.Blocks.topLeft()));
  request.Outlined = FMark->MarkedRect();
  if (!request.Outlined.isEmpty())
    request.Outlined.moveTopLeft(board->mapToGlobal(request.Outlined.topLeft()));
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window != this && window->isVisible() && qobject_cast<const TPopupForm*>(window) != nullptr)
      request.Popups.append(window->frameGeometry());
  }
  // The frame the window manager gives the window. Before it has framed the window, a guess:
  // the main window's title bar (the same window manager draws both) and a few pixels more, with
  // borders; a usual title bar where the main window has no frame either.
  const auto frameOf = [](const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  };
  QMargins frame = frameOf(this);
  if (frameGeometry() == geometry()) {
    constexpr int kBorder = 4;
    constexpr int kTitleBar = 32;
    const QMargins mainFrame = frameOf(board->window());
    frame = QMargins(std::max(kBorder, mainFrame.left()),
                     mainFrame.top() > 0 ? mainFrame.top() + kBorder / 2 : kTitleBar,
                     std::max(kBorder, mainFrame.right()), std::max(kBorder, mainFrame.bottom()));
  }
  request.Wanted = size().grownBy(frame);
  // Smaller only in height: its rows side by side stay whole, and scroll up and down.
  request.Least = QSize(width(), height() / 2).expandedTo(minimumSizeHint()).grownBy(frame);
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  request.ScrollBars = QSize(bar, bar);

  const QRect place = ClearPlace(request);
  const QSize inner = place.size().shrunkBy(frame);
  if (inner != size()) {
    FUnshrunk = size();
    FShrunkTo = inner;
    resize(inner);
  }
  // The window's position counts the frame Qt knows of; where it knows none yet the window
  // manager puts the window's inside there and its frame around it.
  move(place.topLeft() + QPoint(frame.left(), frame.top()) - (geometry().topLeft() - pos()));
}

void TChannelPlanWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  UpdateBoardMark();
}

void TChannelPlanWindow::keyPressEvent(QKeyEvent* event) {
  if (OpenMainMenuByMnemonic(event)) return;
  QDialog::keyPressEvent(event);
}
