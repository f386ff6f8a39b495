// SPDX-License-Identifier: GPL-3.0-or-later
// The image view's mapping between the screen and the picture at several
// zooms and scroll positions, its centring and its navigator.
#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

#include "support/qt_runtime_dir.h"
#include "widgets/image_navigator.h"
#include "widgets/image_viewer.h"

namespace pictavo {

namespace {

// A view whose viewport is exactly 200 x 150: no frame, scroll bars never
// shown (they still scroll).
std::unique_ptr<ImageViewer> MakeViewer(int pictureW, int pictureH) {
  auto viewer = std::make_unique<ImageViewer>();
  viewer->setFrameShape(QFrame::NoFrame);
  viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With no frame and no bars the viewport takes up the whole widget, so the widget's size is the
  // 200 x 150 that the expected values below are worked out from.
  viewer->resize(200, 150);
  viewer->show();
  viewer->SetImage(Image(pictureW, pictureH));
  return viewer;
}

// Delivers the event straight to the widget and returns once it is handled, so a test can check
// the result on the next line. `button` is the one that caused the event and `buttons` those held
// down after it: a move has no button of its own, and a release no longer lists the left one.
void Mouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// Press, two moves and release with the left button.
void Drag(QWidget* target, QPoint from, QPoint to) {
  Mouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  Mouse(target, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  Mouse(target, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  Mouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Needs a selection, as the result of GetSelection() is dereferenced here. Built from position and
// size because QRect's own right() and bottom() lie one pixel inside the edge.
QRect BoundsOf(const ImageViewer& viewer) {
  const Rect& b = viewer.GetSelection()->bounds;
  return QRect(b.left, b.top, b.Width(), b.Height());
}

}  // namespace

// Each test makes its own viewer, so no zoom, scroll position or selection carries over from one
// to the next. Slots ending in _data supply the rows for the slot of the same name.
class TestImageViewer : public QObject {
  Q_OBJECT

 private slots:
  // Expected bounds worked out by hand: the pixel under a viewport point is
  // floor((point + scroll) / zoom), or (point - margin) / zoom when the
  // picture is smaller than the view and sits in its middle; the selection
  // runs from the pixel under the press to the one under the release.
  void dragSelectsThePicturePixelsUnderThePointer_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QRect>("bounds");
    // Press: (10 + 40, 20 + 30) / 0.5 = (100, 100). Release: (71 + 40, 45 + 30) / 0.5 = (222,
    // 150). Both end pixels belong to the selection, hence 123 x 51 and not 122 x 50.
    QTest::newRow("50%, scrolled") << QSize(600, 400) << 50.0 << QPoint(40, 30) << QPoint(10, 20)
                                   << QPoint(71, 45) << QRect(100, 100, 123, 51);
    QTest::newRow("100%, scrolled") << QSize(600, 400) << 100.0 << QPoint(250, 120) << QPoint(5, 7)
                                    << QPoint(30, 26) << QRect(255, 127, 26, 20);
    // 910 / 3 and 620 / 3 round down to (303, 206), 970 / 3 and 650 / 3 to (323, 216).
    QTest::newRow("300%, scrolled") << QSize(600, 400) << 300.0 << QPoint(900, 600)
                                    << QPoint(10, 20) << QPoint(70, 50) << QRect(303, 206, 21, 11);
    QTest::newRow("300%, dragged up and left")
        << QSize(600, 400) << 300.0 << QPoint(900, 600) << QPoint(70, 50) << QPoint(10, 20)
        << QRect(303, 206, 21, 11);
    // The picture shows as 50 x 40, leaving margins of 75 and 55: the press lands on (5, 5) / 0.5
    // = (10, 10), the release on (25, 35) / 0.5 = (50, 70).
    QTest::newRow("50%, small picture in the middle")
        << QSize(100, 80) << 50.0 << QPoint(0, 0) << QPoint(80, 60) << QPoint(100, 90)
        << QRect(10, 10, 41, 61);
    // The margins are 50 and 35, so the release would fall on (140, 105); it is held to the last
    // pixel (99, 79), which gives 90 x 70 from (10, 10).
    QTest::newRow("released beyond the picture: kept to its edge")
        << QSize(100, 80) << 100.0 << QPoint(0, 0) << QPoint(60, 45) << QPoint(190, 140)
        << QRect(10, 10, 90, 70);
  }
  void dragSelectsThePicturePixelsUnderThePointer() {
    QFETCH(QSize, picture);
    QFETCH(double, zoom);
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QRect, bounds);
    auto viewer = MakeViewer(picture.width(), picture.height());
    QCOMPARE(viewer->viewport()->size(), QSize(200, 150));
    viewer->SetZoom(zoom);
    // Scroll after zooming, because SetZoom moves the scroll position to keep the middle point in
    // place.
    viewer->SetScrollPos(scroll);
    // Proves that the position was within the scroll range and not cut short; otherwise the bounds
    // would be off for a reason unrelated to the drag.
    QCOMPARE(viewer->ScrollPos(), scroll);
    Drag(viewer->viewport(), press, release);
    QVERIFY(viewer->HasSelection());
    QVERIFY(viewer->GetSelection()->elliptical);
    QCOMPARE(BoundsOf(*viewer), bounds);
  }

  void aNewDragReplacesTheSelectionAndAClickRemovesIt() {
    auto viewer = MakeViewer(600, 400);
    Drag(viewer->viewport(), QPoint(10, 10), QPoint(40, 30));
    Drag(viewer->viewport(), QPoint(100, 100), QPoint(90, 80));
    QCOMPARE(BoundsOf(*viewer), QRect(90, 80, 11, 21));
    Mouse(viewer->viewport(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton,
          Qt::LeftButton);
    Mouse(viewer->viewport(), QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton,
          Qt::NoButton);
    QVERIFY(!viewer->HasSelection());
  }

  void mappingBothWaysAgrees() {
    auto viewer = MakeViewer(600, 400);
    viewer->SetZoom(300);
    viewer->SetScrollPos(QPoint(333, 222));
    const QPointF picture(123.5, 77.25);
    QCOMPARE(viewer->ViewToPicture(viewer->PictureToView(picture)), picture);
    // The scroll position (333, 222) at 300% puts picture point (111, 74) in the viewport's top
    // left corner.
    QCOMPARE(viewer->PictureToView(QPointF(111, 74)), QPointF(0, 0));
  }

  void centringScrollsToTheMiddle_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("scroll");
    // Half of what doesn't fit: (600 - 200) / 2 = 200 and (400 - 150) / 2 = 125. At 300% the same
    // sum starts from 1800 x 1200.
    QTest::newRow("100%") << 100.0 << QPoint(200, 125);
    QTest::newRow("300%") << 300.0 << QPoint(800, 525);
    QTest::newRow("25%: the picture is smaller than the view") << 25.0 << QPoint(0, 0);
  }
  void centringScrollsToTheMiddle() {
    QFETCH(double, zoom);
    QFETCH(QPoint, scroll);
    auto viewer = MakeViewer(600, 400);
    viewer->SetZoom(zoom);
    viewer->SetScrollPos(QPoint(0, 0));
    viewer->CenterImage();
    QCOMPARE(viewer->ScrollPos(), scroll);
    // Holds for the 25% row too: the picture shows as 150 x 100 with margins of 25, and (100 - 25)
    // / 0.25 = 300, (75 - 25) / 0.25 = 200.
    QCOMPARE(viewer->ViewToPicture(QPointF(100, 75)), QPointF(300, 200));
  }

  void zoomKeepsTheMiddlePointAndRefusesNonPositiveValues() {
    auto viewer = MakeViewer(600, 400);
    viewer->SetScrollPos(QPoint(100, 55));  // middle of the view on picture (200, 130)
    viewer->SetZoom(250);
    QCOMPARE(viewer->Zoom(), 250.0);
    // To keep (200, 130) in the middle at 250% the view has to scroll to (500 - 100, 325 - 75) =
    // (400, 250).
    QCOMPARE(viewer->ViewToPicture(QPointF(100, 75)), QPointF(200, 130));
    for (double refused : {0.0, -20.0}) {
      viewer->SetZoom(refused);
      QCOMPARE(viewer->Zoom(), 250.0);
    }
    viewer->SetZoom(0.5);  // any positive value
    QCOMPARE(viewer->Zoom(), 0.5);
  }

  void aNewPictureKeepsTheZoomAndDropsSelectionAndUndo() {
    auto viewer = MakeViewer(600, 400);
    viewer->SetZoom(300);
    viewer->SetSelection(Rect{1, 1, 5, 5});
    viewer->PushUndo();
    viewer->SetImage(Image(50, 40));
    QCOMPARE(viewer->Zoom(), 300.0);
    QVERIFY(!viewer->HasSelection());
    QCOMPARE(viewer->Undo().Count(), 0);
    viewer->SetMessage(QStringLiteral("cannot read"));
    QVERIFY(!viewer->HasImage());
    QCOMPARE(viewer->Message(), QStringLiteral("cannot read"));
    // Nothing to select on a message.
    Drag(viewer->viewport(), QPoint(10, 10), QPoint(40, 30));
    QVERIFY(!viewer->HasSelection());
  }

  void navigatorMarksTheVisiblePartAndScrollsTheView() {
    auto viewer = MakeViewer(600, 400);
    ImageNavigator navigator;
    navigator.resize(120, 100);  // the 600 x 400 picture fits as 120 x 80, 10 from the top
    // The navigator gets a plain pointer while the unique_ptr keeps ownership; being declared
    // later, the navigator is destroyed before the view.
    navigator.SetView(viewer.get());
    QCOMPARE(navigator.PictureRect(), QRectF(0, 10, 120, 80));
    viewer->SetZoom(200);
    Mouse(&navigator, QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton, Qt::LeftButton);
    // The navigator draws at a scale of 0.2, so (30, 30) less the 10 above the picture is (30, 20)
    // / 0.2 = (150, 100).
    QCOMPARE(viewer->VisiblePictureRect().center(), QPointF(150, 100));
    Mouse(&navigator, QEvent::MouseMove, QPoint(90, 70), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(viewer->VisiblePictureRect().center(), QPointF(450, 300));
    QCOMPARE(viewer->VisiblePictureRect().size(), QSizeF(100, 75));
    // Near an edge the view stops at the picture's border.
    Mouse(&navigator, QEvent::MouseMove, QPoint(0, 10), Qt::NoButton, Qt::LeftButton);
    // Centring on the picture's corner would need a scroll position of (-100, -75), which stops at
    // zero.
    QCOMPARE(viewer->ScrollPos(), QPoint(0, 0));
  }
};

}  // namespace pictavo

QTEST_MAIN(pictavo::TestImageViewer)
#include "tst_image_viewer.moc"
