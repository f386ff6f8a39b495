// SPDX-License-Identifier: GPL-3.0-or-later
// The placement previews: the watermark layer and the text box placed by the
// effects' placement rules, their offsets computed back after a drag, the
// text drawn by the Text effect's code, and the shadow sample.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/editor_support.h"
#include "editor/picture_view.h"
#include "editor/placement_view.h"
#include "editor/processor_editor.h"
#include "effects/effect_table.h"
#include "effects/overlay_params.h"
#include "effects/text_params.h"
#include "engine/processor.h"
#include "imaging/image_file.h"
#include "imaging/image_view.h"

using namespace pictavo;
using pictavo::test::Child;

namespace {

// Delivers the event through sendEvent, so the view's handler has finished when this returns and a
// test can check the result on its next line. `at` is in the view's own coordinates. `buttons` are
// those held once the event has happened, which is why a release passes Qt::NoButton.
void Mouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}

// Drags with the left button from `from` to `to`.
void Drag(QWidget* view, QPoint from, QPoint to) {
  Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
  // The only move goes halfway, so the view has to take the end point from the release. A drag
  // from W - 50 to W - 60 moves to W - 55 and must still end as an offset of -10.
  Mouse(view, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
  Mouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Shows the effect page of `caption`, so that the mouse reaches its view.
void ShowPage(TfmProcessor& editor, const char* caption) {
  // The effect pages sit in a page control inside a tab of the outer one, so both levels must be
  // switched before the view is on screen.
  editor.PageControl1->setCurrentWidget(editor.tabProcessor);
  editor.PageProcessor->setCurrentWidget(editor.FindProcPage(QLatin1String(caption)));
}

}  // namespace

// Each test starts with a folder of its own, puts settings into an editor, works its controls or
// views, and then checks the controls, the overlay rectangle or the values written by
// SaveToProcessor. QtTest runs the private slots as tests, with init before and cleanup after
// each.
class TestPlacement : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    // Set before a test creates its editor, so the editor's data folder lies in the temporary
    // folder and one test's settings do not reach the next.
    qputenv("PICTAVO_HOME", dir_->filePath(QStringLiteral("home")).toUtf8());
  }
  // Destroying the QTemporaryDir also deletes the pictures written into it. The editors belong to
  // the test functions and are gone by now.
  void cleanup() { dir_.reset(); }

  void watermarkDragSetsOffsets();
  void positionPickZeroesOffsets();
  void newPictureCentresAndKeepsOffsets();
  void missingPictureChangesNothing();
  void emptyPositionDragResetsOffsets();
  void opacityAndShadow();
  void textBoxMoveAndResize();
  void textIsTheTextEffectsDrawing();
  void textThatDoesNotFitIsShownAndFitted();
  void shadowSampleFollowsThePage();
  void viewsLieWhollyOnTheirPages();

 private:
  // Writes a picture of one colour. The previews show it at its own size, so w and h are also the
  // width and height expected of the overlay rectangle.
  QString Picture(const char* name, int w, int h) {
    const QString path = dir_->filePath(QLatin1String(name));
    Image image(w, h);
    image.Fill(MakeColor(200, 30, 30));
    SaveImageFile(path.toStdString(), image);
    return path;
  }
  std::unique_ptr<TfmProcessor> OpenWatermark(const QString& file, const char* position, int dx = 0,
                                              int dy = 0) {
    TProcessor p;
    // The effect is looked up as "WaterMark" while its page is captioned "Watermark": the two
    // spellings belong to different lookups. The result is dereferenced at once, so the name must
    // exist.
    TImageProc& w = *p.ImageProcs.Find("WaterMark");
    w.Enabled = true;
    w.Params.SetStr("ImageFile", file.toStdString());
    w.Params.SetStr("Position", position);
    w.Params.SetFloat("XOffset", dx);
    w.Params.SetFloat("YOffset", dy);
    // The settings are copied in before show(), so the page is first displayed with them. The
    // caller owns the editor, and view pointers taken from it last only as long as it does.
    auto editor = std::make_unique<TfmProcessor>();
    *editor->Processor = p;
    editor->show();
    ShowPage(*editor, "Watermark");
    return editor;
  }
  std::unique_ptr<QTemporaryDir> dir_;
};

void TestPlacement::watermarkDragSetsOffsets() {
  auto editor = OpenWatermark(Picture("w.png", 100, 50), "Bottom Right");
  PlacementView* view = editor->ImgEnImage;
  const int W = view->width(), H = view->height();
  // Other tests here write 193 into their expected positions, so a change of the view's height has
  // to be carried over to them. The width is read from the view each time.
  QCOMPARE(H, 193);
  QVERIFY(view->OverlayVisible());
  QCOMPARE(view->OverlayRect(), QRect(W - 100, H - 50, 100, 50));
  // Grabs the picture at its middle and pulls it 10 pixels left. Offsets count from the place the
  // position gives and grow to the right and down, so X becomes -10 and the left edge goes from W
  // - 100 to W - 110.
  Drag(view, QPoint(W - 50, H - 25), QPoint(W - 60, H - 25));
  QCOMPARE(Child<QSpinBox>(editor.get(), "seImgXOff")->value(), -10);
  QCOMPARE(Child<QSpinBox>(editor.get(), "seImgYOff")->value(), 0);
  QCOMPARE(view->OverlayRect().topLeft(), QPoint(W - 110, H - 50));
  editor->SaveToProcessor();
  // The offset comes back as whole-number text, without a decimal part.
  QCOMPARE(editor->Processor->ImageProcs.GetStr("WaterMark", "XOffset", ""), std::string("-10"));
}

void TestPlacement::positionPickZeroesOffsets() {
  auto editor = OpenWatermark(Picture("w.png", 100, 50), "Center", 5, 7);
  auto* position = Child<QComboBox>(editor.get(), "cbbImgPos");
  QCOMPARE(editor->ImgEnImage->OverlayRect().topLeft(),
           QPoint((editor->ImgEnImage->width() - 100) / 2 + 5, (193 - 50) / 2 + 7));
  position->setCurrentIndex(1);  // "Top Left", picked by the user
  // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so the
  // test sends it itself. The zeroing of the offsets is expected from this signal.
  emit position->activated(1);
  QCOMPARE(Child<QSpinBox>(editor.get(), "seImgXOff")->value(), 0);
  QCOMPARE(Child<QSpinBox>(editor.get(), "seImgYOff")->value(), 0);
  QCOMPARE(editor->ImgEnImage->OverlayRect().topLeft(), QPoint(0, 0));
}

void TestPlacement::newPictureCentresAndKeepsOffsets() {
  auto editor = OpenWatermark(Picture("w.png", 100, 50), "Top Left", 3, 4);
  const QString wide = Picture("wide.png", 101, 50);
  // The new picture is one pixel wider than the old, so the rectangle below can match only if the
  // new one was really loaded. Its top is (193 - 50) / 2 + 4 = 71 + 4 = 75.
  Child<QLineEdit>(editor.get(), "txtImageFile")->setText(wide);
  QCOMPARE(Child<QComboBox>(editor.get(), "cbbImgPos")->currentIndex(), 0);  // "Center"
  QCOMPARE(Child<QSpinBox>(editor.get(), "seImgXOff")->value(), 3);
  const int W = editor->ImgEnImage->width();
  QCOMPARE(editor->ImgEnImage->OverlayRect(),
           QRect((W - 101) / 2 + 3, (193 - 50) / 2 + 4, 101, 50));
}

void TestPlacement::missingPictureChangesNothing() {
  auto editor = OpenWatermark(Picture("w.png", 100, 50), "Center");
  const QRect before = editor->ImgEnImage->OverlayRect();
  const QImage picture = editor->ImgEnImage->OverlayImage();
  const QString missing = dir_->filePath(QStringLiteral("none.png"));
  // The field now names a file that does not exist. The preview must go on showing the last
  // picture that loaded, at the same place, instead of going blank.
  Child<QLineEdit>(editor.get(), "txtImageFile")->setText(missing);
  QCOMPARE(editor->ImgEnImage->OverlayRect(), before);
  QCOMPARE(editor->ImgEnImage->OverlayImage(), picture);
  editor->SaveToProcessor();  // the name is still stored
  QCOMPARE(editor->Processor->ImageProcs.GetStr("WaterMark", "ImageFile", ""),
           missing.toStdString());
}

void TestPlacement::emptyPositionDragResetsOffsets() {
  auto editor = OpenWatermark(Picture("w.png", 100, 50), "Center", 6, 6);
  PlacementView* view = editor->ImgEnImage;
  // Leaves no position chosen. No activated signal is sent, so this is not a user's pick.
  Child<QComboBox>(editor.get(), "cbbImgPos")->setCurrentIndex(-1);
  const QPoint at = view->OverlayRect().center();
  const QPoint from = view->OverlayRect().topLeft();
  Drag(view, at, at + QPoint(-20, 9));
  // With no position there is no place to measure offsets from, so the drag puts both to 0 instead
  // of adding to the 6 and 6 set at the start. The box still stays where it was dropped.
  QCOMPARE(Child<QSpinBox>(editor.get(), "seImgXOff")->value(), 0);
  QCOMPARE(Child<QSpinBox>(editor.get(), "seImgYOff")->value(), 0);
  QCOMPARE(view->OverlayRect().topLeft(), from + QPoint(-20, 9));
}

void TestPlacement::opacityAndShadow() {
  auto editor = OpenWatermark(Picture("w.png", 100, 50), "Bottom Right");
  Child<QSlider>(editor.get(), "tbImgOpacity")->setValue(50);
  // The percentage passes through a whole step of 0 to 255: 127.5 becomes 128, so the view's
  // opacity is about 0.502 and not 0.5.
  QCOMPARE(editor->ImgEnImage->Opacity(), 128 / 255.0);  // round(50 * 255 / 100)
  auto* shadow = Child<QCheckBox>(editor.get(), "cbImgShadow");
  shadow->setChecked(true);
  const QRect grown = editor->ImgEnImage->OverlayRect();
  // The shadow adds room around the picture, so the overlay has to be placed again with the larger
  // size. QRect::bottomRight() is the last pixel inside, hence the - 1 in the expected corner.
  QVERIFY(grown.width() > 100 && grown.height() > 50);
  // Still at the bottom right, with its new size.
  QCOMPARE(grown.bottomRight(),
           QPoint(editor->ImgEnImage->width() - 1, editor->ImgEnImage->height() - 1));
  shadow->setChecked(false);
  // The size must come back exactly, so the shadow has to be worked out from the plain picture and
  // not from one already grown.
  QCOMPARE(editor->ImgEnImage->OverlayRect().size(), QSize(100, 50));
}

void TestPlacement::textBoxMoveAndResize() {
  TProcessor p;
  p.ImageProcs.Find("Text")->Enabled = true;
  p.ImageProcs.SetStr("Text", "Text", "Hello");
  p.ImageProcs.SetStr("Text", "Position", "Center");
  auto editor = std::make_unique<TfmProcessor>();
  *editor->Processor = p;
  editor->show();
  ShowPage(*editor, "Text");
  PlacementView* view = editor->ImgEnText;
  const int W = view->width(), H = view->height();
  // No Width or Height was set, so this is the default box of 300 x 30.
  QCOMPARE(view->OverlayRect(), QRect((W - 300) / 2, (H - 30) / 2, 300, 30));
  // A move adds to the offsets; the box lands where they put it.
  const QPoint inside = view->OverlayRect().topLeft() + QPoint(40, 10);
  // The press is 40 and 10 pixels in from the top left, well away from the corner grip, so it
  // moves the box and does not resize it.
  Drag(view, inside, inside + QPoint(12, -5));
  QCOMPARE(Child<QSpinBox>(editor.get(), "seTextXOff")->value(), 12);
  QCOMPARE(Child<QSpinBox>(editor.get(), "seTextYOff")->value(), -5);
  QCOMPARE(view->OverlayRect().topLeft(), QPoint((W - 300) / 2 + 12, (H - 30) / 2 - 5));
  // A resize by the corner grip keeps the offsets and stores the new size.
  const QPoint corner = view->OverlayRect().bottomRight() - QPoint(1, 1);
  Drag(view, corner, corner + QPoint(-100, 10));
  QCOMPARE(Child<QSpinBox>(editor.get(), "seTextXOff")->value(), 12);
  QCOMPARE(view->OverlayRect().size(), QSize(200, 40));
  // The new size is centred again before the offsets are added, so the top left corner does not
  // stay put: 100 pixels less width moves the left edge 50 to the right, and 10 more height moves
  // the top 5 up.
  QCOMPARE(view->OverlayRect().topLeft(), QPoint((W - 200) / 2 + 12, (H - 40) / 2 - 5));
  editor->SaveToProcessor();
  QCOMPARE(editor->Processor->ImageProcs.GetStr("Text", "Width", ""), std::string("200"));
  QCOMPARE(editor->Processor->ImageProcs.GetStr("Text", "Height", ""), std::string("40"));
  // Picking a position puts the offsets to 0.
  auto* position = Child<QComboBox>(editor.get(), "cbbTextPos");
  position->setCurrentIndex(8);
  emit position->activated(8);
  QCOMPARE(Child<QSpinBox>(editor.get(), "seTextXOff")->value(), 0);
  // Index 8 is the bottom right. The box touches that corner with its new size of 200 x 40.
  QCOMPARE(view->OverlayRect().bottomRight(), QPoint(W - 1, H - 1));
}

void TestPlacement::textIsTheTextEffectsDrawing() {
  // The preview's text laid over white is the Text effect's drawing on a
  // white picture of the view's size, within the rounding of reading the
  // coverage back and of Qt's blending (2 levels).
  TProcessor p;
  TEffParams& text = p.ImageProcs.Find("Text")->Params;
  text.SetStr("Text", "Ab 12");
  text.SetStr("Position", "Bottom Left");
  text.SetFloat("XOffset", 9);
  text.SetFloat("YOffset", -4);
  text.SetFloat("FontColor", 0x0000C0);
  // A negative size is a height in pixels, here 20.
  text.SetFloat("FontSize", -20);
  text.SetFloat("Opacity", 80);
  text.SetBool("Shadow", true);
  auto editor = std::make_unique<TfmProcessor>();
  *editor->Processor = p;
  editor->show();
  // Writes the page's values back, so the effect run below works from the same settings as the
  // preview, including those this test did not set.
  editor->SaveToProcessor();
  PlacementView* view = editor->ImgEnText;
  QImage shown(view->size(), QImage::Format_ARGB32);
  shown.fill(Qt::white);
  {
    QPainter painter(&shown);
    // Drawn at 0, 0 because the overlay image is expected to cover the view from its top left
    // corner, with the text already at its place in it.
    painter.drawImage(0, 0, view->OverlayImage());
  }
  ImageView run;
  run.image = Image(view->width(), view->height());
  run.image.Fill(MakeColor(255, 255, 255));
  GetEffectProc("Text")(run, editor->Processor->ImageProcs.Find("Text")->Params);
  int worst = 0, inked = 0;
  for (int y = 0; y < run.image.Height(); ++y)
    for (int x = 0; x < run.image.Width(); ++x) {
      const uint8_t* e = run.image.Pixel(x, y);
      const QRgb s = shown.pixel(x, y);
      // Image pixels are stored blue, green, red, so e[2] is compared with red and e[0] with blue.
      // The largest difference in a single channel counts, not an average that could hide a few
      // bad pixels.
      worst = std::max(
          {worst, std::abs(e[2] - qRed(s)), std::abs(e[1] - qGreen(s)), std::abs(e[0] - qBlue(s))});
      inked += e[2] < 200;
    }
  // Two blank pictures would agree perfectly, so the effect must also have drawn something.
  QVERIFY(inked > 50);
  QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
}

void TestPlacement::textThatDoesNotFitIsShownAndFitted() {
  // The page's default box of 300 x 30 and a font of 28 points (37 pixels):
  // the run would draw nothing; the page says so and fits the box.
  TProcessor p;
  p.ImageProcs.Find("Text")->Enabled = true;
  TEffParams& text = p.ImageProcs.Find("Text")->Params;
  text.SetStr("Text", "Holiday");
  text.SetStr("Position", "Bottom Right");
  text.SetFloat("XOffset", -6);
  text.SetFloat("YOffset", -4);
  text.SetFloat("FontSize", -37);
  auto editor = std::make_unique<TfmProcessor>();
  *editor->Processor = p;
  editor->show();
  ShowPage(*editor, "Text");
  PlacementView* view = editor->ImgEnText;
  auto* note = Child<QLabel>(editor.get(), "lblTextFit");
  auto* fit = Child<QPushButton>(editor.get(), "btnFitTextBox");
  QVERIFY(view->OverlayWarning());
  QVERIFY(note->isVisible());
  QVERIFY2(note->text().contains(QStringLiteral("1 of 1")), qPrintable(note->text()));
  QVERIFY(fit->isVisible());
  // The note stands within the view, clear of the box it speaks of.
  const QRect bar(note->parentWidget()->geometry());
  // The bar's geometry is relative to its parent, so comparing it with the view's own rectangle
  // relies on the bar being a child of the view.
  QVERIFY(view->rect().contains(bar));
  QVERIFY(!bar.intersects(view->OverlayRect()));
  // Runs the event loop until the button has a width. mouseClick aims at the button's centre,
  // which means little before the layout has given it a size.
  QTRY_VERIFY(fit->width() > 0);  // laid out in its bar
  QTest::mouseClick(fit, Qt::LeftButton);
  QVERIFY(!view->OverlayWarning());
  QVERIFY(!note->isVisible());
  QVERIFY(!fit->isVisible());
  const QSize fitted = view->OverlayRect().size();
  // Fitting works both ways: the box grows taller than the 37 pixel font and gives up the width
  // the word does not need.
  QVERIFY(fitted.height() > 37 && fitted.width() < 300);
  // The offsets the person typed stay; the box sits by them.
  QCOMPARE(Child<QSpinBox>(editor.get(), "seTextXOff")->value(), -6);
  // The inclusive corner, moved by the offsets of -6 and -4.
  QCOMPARE(view->OverlayRect().bottomRight(),
           QPoint(view->width() - 1 - 6, view->height() - 1 - 4));
  editor->SaveToProcessor();
  QCOMPARE(editor->Processor->ImageProcs.GetStr("Text", "Height", ""),
           std::to_string(fitted.height()));
  // What the run draws with the fitted box is ink, not nothing.
  ImageView run;
  run.image = Image(view->width(), view->height());
  run.image.Fill(MakeColor(255, 255, 255));
  // Uses the values saved above, so it is the fitted box that is drawn and not the 300 x 30 one.
  GetEffectProc("Text")(run, editor->Processor->ImageProcs.Find("Text")->Params);
  int inked = 0;
  for (int y = 0; y < run.image.Height(); ++y)
    for (int x = 0; x < run.image.Width(); ++x) inked += run.image.Pixel(x, y)[0] < 128;
  QVERIFY(inked > 100);
}

void TestPlacement::shadowSampleFollowsThePage() {
  auto editor = std::make_unique<TfmProcessor>();
  editor->show();
  editor->SetProcPageEnabled(QStringLiteral("Shadow"), true);
  // The sample is kept as an Image, so it can be compared after the controls change the view's
  // picture.
  const Image first = editor->ImgEnShadow->Picture();
  QVERIFY(first.HasAlpha());
  Child<QSpinBox>(editor.get(), "seShadowRadius")->setValue(8);
  const Image wider = editor->ImgEnShadow->Picture();
  // A larger radius spreads the shadow further, so the sample needs more room around it.
  QVERIFY(wider.Width() > first.Width());
  Child<QSpinBox>(editor.get(), "seShadowXOff")->setValue(10);
  QVERIFY(!(editor->ImgEnShadow->Picture() == wider));
  // Switched off: the plain sample.
  editor->SetProcPageEnabled(QStringLiteral("Shadow"), false);
  QVERIFY(!editor->ImgEnShadow->Picture().HasAlpha());
}

void TestPlacement::viewsLieWhollyOnTheirPages() {
  // A view taller than the room its page leaves is cut at the page's edge.
  auto editor = std::make_unique<TfmProcessor>();
  editor->show();
  // Positions mean something only once the window is shown and laid out.
  QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
  const std::pair<const char*, QWidget*> views[] = {{"Watermark", editor->ImgEnImage},
                                                    {"Text", editor->ImgEnText},
                                                    {"Shadow", editor->ImgEnShadow}};
  for (const auto& [caption, view] : views) {
    ShowPage(*editor, caption);
    // Lets pending layout work for the page just shown finish before its widgets are measured.
    QCoreApplication::processEvents();
    // Climbs from the view to the editor, since a parent at any level could cut it. geometry() is
    // in the parent's coordinates and so can be held against the parent's rect(). The loop stops
    // at the editor, the top window, before asking for its parent.
    for (QWidget* w = view; w != editor.get(); w = w->parentWidget())
      QVERIFY2(w->parentWidget()->rect().contains(w->geometry()),
               qPrintable(QStringLiteral("%1: %2 cut by %3")
                              .arg(QLatin1String(caption), w->objectName(),
                                   w->parentWidget()->objectName())));
  }
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
