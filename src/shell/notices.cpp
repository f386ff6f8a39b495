// SPDX-License-Identifier: GPL-3.0-or-later
// The welcome window and the note before hiding to the notification area.
#include "shell/notices.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shell/box_icons.h"
#include "widgets/click_label.h"
#include "widgets/help.h"
#include "widgets/sharp_pixmap.h"

namespace pictavo {

namespace {

// Builds two fixed-size dialogs, a scrolling welcome page with a painted illustration and a short
// note about hiding to the notification area. Text makes their wrapped labels and CentreOnScreen
// places them at the end of each constructor. Both dialogs report their check box through the
// dialog result: Accepted asks not to be shown again, Rejected leaves things as they are. The
// caller has to store that choice, as btnMinClick does for the note.
QLabel* Text(const QString& text, QWidget* parent, bool bold = false, bool italic = false) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setBold(bold);
  font.setItalic(italic);
  label->setFont(font);
  return label;
}

void CentreOnScreen(QDialog& dialog) {
  // Needs the dialog's final size, so it comes after setFixedSize(). On a work area of 1920 x 1040
  // at the origin, the centre (959, 519) less the welcome window's own centre (260, 188) gives
  // (699, 331). Without a screen the dialog is not moved.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    dialog.move(screen->availableGeometry().center() - dialog.rect().center());
}

// Pictures dragged from a file manager onto a box of the strip: the
// welcome window's illustration, drawn so that it follows the theme.
QPixmap DragIllustration() {
  // The same size as the label Image3 that shows it; change both together.
  QPixmap picture = SharpPixmap(300, 226);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // The file manager.
  p.setPen(QColor(150, 150, 150));
  p.setBrush(QColor(246, 246, 246));
  p.drawRect(8, 30, 150, 150);
  // Starts one pixel inside the outline and ends before its right side at x 158, so the frame
  // stays visible around the title bar.
  p.fillRect(9, 31, 149, 16, QColor(210, 214, 220));
  const QColor photos[] = {QColor(220, 90, 70), QColor(90, 160, 80), QColor(70, 120, 200),
                           QColor(230, 180, 60)};
  for (int i = 0; i < 4; ++i) {
    // Two columns 64 apart and two rows 56 apart: i = 3 gives column 1 and row 1, so x 86 and y
    // 116.
    const int x = 22 + (i % 2) * 64, y = 60 + (i / 2) * 56;
    p.setPen(QColor(120, 120, 120));
    p.setBrush(photos[i]);
    p.drawRect(x, y, 44, 34);
  }
  // The strip with two boxes.
  p.setPen(QColor(60, 60, 60));
  p.setBrush(QColor(60, 60, 60));
  // A solid dark block; the caption and the light column painted over it leave three pixels of it
  // as the frame, for instance 225 + 64 = 289 against 292 on the right.
  p.drawRect(222, 10, 70, 206);
  p.fillRect(225, 13, 64, 14, QColor(37, 90, 160));
  p.fillRect(225, 30, 64, 183, QColor(238, 242, 248));
  p.setPen(QColor(150, 150, 150));
  p.setBrush(Qt::white);
  p.drawRect(229, 40, 56, 40);
  // The thicker blue outline marks the second box as the one the drag ends at.
  p.setPen(QPen(QColor(37, 111, 200), 2));
  p.drawRect(229, 96, 56, 40);
  p.drawPixmap(235, 106, PaintBoxIcon(BoxIcon::Width, 20, 20));
  // The drag: a picture on its way with an arrow.
  p.setPen(QPen(QColor(37, 111, 200), 3, Qt::DashLine));
  // Starts inside the fourth photo, whose corner is at (86, 116), and ends just left of the second
  // box at x 229.
  QPainterPath path(QPointF(88, 120));
  path.quadTo(QPointF(170, 60), QPointF(226, 112));
  // The white brush of the boxes is still set, and drawPath() would fill the area under the curve
  // with it.
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  // The dashed pen would otherwise outline the arrowhead too.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(37, 111, 200));
  p.drawPolygon(QPolygonF({QPointF(228, 116), QPointF(214, 112), QPointF(224, 102)}));
  p.setPen(QColor(120, 120, 120));
  p.setBrush(photos[0]);
  p.drawRect(178, 122, 30, 23);
  return picture;
}

}  // namespace

QPixmap TrayIconPicture(int size) { return PaintBoxIcon(BoxIcon::Program, size, size); }

TfmWelcome::TfmWelcome(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmWelcome"));
  setWindowTitle(tr("Welcome to Pictavo"));
  setFixedSize(522, 377);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 8, 10, 8);
  auto* heading = Text(tr("Getting started"), this, true);
  heading->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(heading);

  // The page is much taller than the window, whose size is fixed; the illustration alone takes 226
  // of its 377 pixels.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ScrollBox1"));
  // Lets the page take the width of the view, so the wrapped texts fit it without scrolling
  // sideways.
  scroll->setWidgetResizable(true);
  // Made without a parent: setWidget() below hands it to the scroll area, which then owns it.
  auto* page = new QWidget;
  // A plain child widget does not paint its own background, so the white set below would not show
  // without this.
  page->setAutoFillBackground(true);
  QPalette white = page->palette();
  white.setColor(QPalette::Window, Qt::white);
  // Set together with the white ground: under a dark theme the labels would otherwise be light
  // text on white.
  white.setColor(QPalette::WindowText, Qt::black);
  page->setPalette(white);
  auto* column = new QVBoxLayout(page);
  column->setSpacing(6);

  auto* autoHideRow = new QHBoxLayout;
  autoHideRow->addWidget(Text(tr("Auto hide"), page, true), 1);
  auto* edge = new QLabel(page);
  edge->setPixmap(TrayIconPicture(32));
  autoHideRow->addWidget(edge);
  column->addLayout(autoHideRow);
  column->addWidget(Text(
      tr("By default the Pictavo window hides itself 5 seconds after the mouse leaves it."), page));
  column->addWidget(Text(tr("To bring it back, move the mouse near where Pictavo is hidden, "
                            "or click its icon in the notification area."),
                         page));
  auto* trayRow = new QHBoxLayout;
  auto* tray = new QLabel(page);
  tray->setObjectName(QStringLiteral("imgTray"));
  tray->setPixmap(TrayIconPicture(22));
  trayRow->addWidget(tray);
  trayRow->addWidget(Text(tr("Pictavo tray icon"), page, false, true), 1);
  column->addLayout(trayRow);
  column->addWidget(Text(tr("You can switch auto hide off by unchecking it in the right-click "
                            "menu of the tray icon."),
                         page));
  column->addWidget(Text(tr("How to use Pictavo?"), page, true));
  column->addWidget(Text(
      tr("Using Pictavo is very simple: select pictures in the file manager or a photo browser "
         "and drag them onto a box of the Pictavo window. For example, to resize pictures, drag "
         "them onto the resize box."),
      page));
  // At the first start the column holds only the quick box.
  auto* newResizeBox = Text(tr("There is no resize box yet when Pictavo starts for the first "
                               "time: make one with File > New box > Resize box (Ctrl+R)."),
                            page);
  newResizeBox->setObjectName(QStringLiteral("lblNewResizeBox"));
  column->addWidget(newResizeBox);
  auto* illustration = new QLabel(page);
  illustration->setObjectName(QStringLiteral("Image3"));
  illustration->setFixedSize(300, 226);
  illustration->setPixmap(DragIllustration());
  column->addWidget(illustration, 0, Qt::AlignHCenter);
  Label9 = new ClickLabel(page);
  Label9->setObjectName(QStringLiteral("Label9"));
  Label9->setText(tr("Click here to learn more about using Pictavo"));
  QFont link = Label9->font();
  link.setBold(true);
  link.setUnderline(true);
  Label9->setFont(link);
  Label9->setStyleSheet(QStringLiteral("color: blue;"));
  Label9->setCursor(Qt::PointingHandCursor);
  connect(Label9, &ClickLabel::clicked, this, &TfmWelcome::Label9Click);
  column->addWidget(Label9);
  // Takes up spare height at the bottom, so the rows above are not spread apart.
  column->addStretch();
  scroll->setWidget(page);
  layout->addWidget(scroll, 1);

  auto* bottom = new QHBoxLayout;
  CheckBox1 = new QCheckBox(tr("Do not show this message again"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // Checked from the start, so a plain OK already means "do not show again".
  CheckBox1->setChecked(true);
  Button1 = new QPushButton(tr("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TfmWelcome::Button1Click);
  bottom->addWidget(CheckBox1, 1);
  bottom->addWidget(Button1);
  layout->addLayout(bottom);
  CentreOnScreen(*this);
}

// Closing the window by Escape or its frame also gives Rejected, so only OK with the box checked
// turns the message off.
void TfmWelcome::Button1Click() { done(CheckBox1->isChecked() ? Accepted : Rejected); }

// The help opens with this dialog as its parent, and the dialog is not ended by it.
void TfmWelcome::Label9Click() { OpenHelp(kHelpHowToUse, this); }

// btnMinClick runs this before it hides the strip, and only when the setting asks for it.
TfmMinimize::TfmMinimize(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmMinimize"));
  setWindowTitle(tr("Note: minimised to the notification area"));
  setFixedSize(347, 199);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* text = Text(tr("The Pictavo window will be minimised to the notification area. To "
                       "restore it, click the Pictavo icon in the notification area."),
                    this);
  text->setObjectName(QStringLiteral("Label1"));
  row->addWidget(text, 1);
  auto* tray = new QLabel(this);
  tray->setObjectName(QStringLiteral("imgTray"));
  tray->setPixmap(TrayIconPicture(32));
  // Keeps the icon level with the first line of the text instead of centred beside it.
  row->addWidget(tray, 0, Qt::AlignTop);
  layout->addLayout(row, 1);
  auto* bottom = new QHBoxLayout;
  CheckBox1 = new QCheckBox(tr("Do not show this note again"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  Button1 = new QPushButton(tr("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TfmMinimize::Button1Click);
  bottom->addWidget(CheckBox1, 1);
  bottom->addWidget(Button1);
  layout->addLayout(bottom);
  CentreOnScreen(*this);
}

// On Accepted, btnMinClick writes the setting that stops the note; on Rejected it comes again at
// the next hiding.
void TfmMinimize::Button1Click() { done(CheckBox1->isChecked() ? Accepted : Rejected); }

}  // namespace pictavo
