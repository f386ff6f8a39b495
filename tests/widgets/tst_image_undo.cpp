// SPDX-License-Identifier: GPL-3.0-or-later
// Undo steps that keep only the changed rectangle of a picture.
#include <QtTest>

#include "widgets/image_undo.h"

Q_DECLARE_METATYPE(pictavo::Rect)

namespace pictavo {

namespace {

// A picture whose every byte differs from its neighbours', so a step put
// back at the wrong place or with the wrong stride shows.
Image Pattern(int w, int h, uint8_t seed = 0) {
  Image image(w, h);
  for (std::size_t i = 0; i < image.Pixels().size(); ++i)
    image.Pixels()[i] = static_cast<uint8_t>(i * 7 + seed);
  return image;
}

// Overwrites `area` with one value, as a change confined to it.
void Scribble(Image& image, const Rect& area, uint8_t value) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) std::fill_n(image.Pixel(x, y), 3, value);
}

}  // namespace

class TestImageUndo : public QObject {
  Q_OBJECT

 private slots:
  void undoPutsBackExactlyTheChangedArea_data() {
    QTest::addColumn<Rect>("area");
    QTest::newRow("inside") << Rect{3, 2, 7, 5};
    QTest::newRow("whole picture") << Rect{0, 0, 9, 6};
    QTest::newRow("reaching past the edges") << Rect{-4, -1, 20, 3};
    QTest::newRow("one pixel at the far corner") << Rect{8, 5, 9, 6};
  }
  void undoPutsBackExactlyTheChangedArea() {
    QFETCH(Rect, area);
    const Image original = Pattern(9, 6);
    Image image = original;
    ImageUndo undo;
    undo.Push(image, area);
    const Rect clipped{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, 9),
                       std::min(area.bottom, 6)};
    Scribble(image, clipped, 0xEE);
    QVERIFY(image != original);
    QVERIFY(undo.Undo(image));
    QVERIFY(image == original);
    QCOMPARE(undo.Count(), 0);
  }

  void stepsComeBackNewestFirst() {
    Image image = Pattern(6, 4);
    const Image before1 = image;
    ImageUndo undo;
    undo.Push(image, Rect{0, 0, 4, 3});
    Scribble(image, Rect{0, 0, 4, 3}, 1);
    const Image before2 = image;
    undo.Push(image, Rect{2, 1, 6, 4});  // overlaps the first step
    Scribble(image, Rect{2, 1, 6, 4}, 2);
    QVERIFY(undo.Undo(image));
    QVERIFY(image == before2);
    QVERIFY(undo.Undo(image));
    QVERIFY(image == before1);
    QVERIFY(!undo.Undo(image));
  }

  void theLimitDropsTheOldest_data() {
    QTest::addColumn<int>("pushes");
    QTest::addColumn<int>("undos");
    QTest::addColumn<int>("left");
    QTest::newRow("three changes, one undo") << 3 << 1 << 2;
    QTest::newRow("eleven changes keep ten") << 11 << 0 << 10;
    QTest::newRow("eleven changes, all undone") << 11 << 10 << 0;
  }
  void theLimitDropsTheOldest() {
    QFETCH(int, pushes);
    QFETCH(int, undos);
    QFETCH(int, left);
    Image image = Pattern(5, 5);
    std::vector<Image> states;
    ImageUndo undo;
    undo.SetLimit(10);
    for (int i = 0; i < pushes; ++i) {
      states.push_back(image);
      undo.Push(image, Rect{1, 1, 4, 4});
      Scribble(image, Rect{1, 1, 4, 4}, static_cast<uint8_t>(i + 1));
    }
    for (int i = 0; i < undos; ++i) QVERIFY(undo.Undo(image));
    QCOMPARE(undo.Count(), left);
    // After every possible undo the picture is the one before the oldest
    // step still kept, never the original when a step was dropped.
    while (undo.Undo(image)) {
    }
    QVERIFY(image == states[static_cast<std::size_t>(std::max(pushes - 10, 0))]);
  }

  void tinyPicturesAndEmptyAreasKeepNoStep_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<Rect>("area");
    QTest::newRow("1x1 picture") << 1 << 1 << Rect{0, 0, 1, 1};
    QTest::newRow("1x5 picture") << 1 << 5 << Rect{0, 0, 1, 5};
    QTest::newRow("area outside") << 4 << 4 << Rect{5, 5, 9, 9};
    QTest::newRow("empty area") << 4 << 4 << Rect{2, 2, 2, 3};
  }
  void tinyPicturesAndEmptyAreasKeepNoStep() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(Rect, area);
    ImageUndo undo;
    undo.Push(Pattern(w, h), area);
    QCOMPARE(undo.Count(), 0);
  }

  void alphaComesBackToo() {
    Image image = Pattern(4, 3);
    image.EnsureAlpha(200);
    image.AlphaRow(1)[2] = 17;
    const Image original = image;
    ImageUndo undo;
    undo.Push(image, Rect{1, 1, 3, 3});
    image.AlphaRow(1)[2] = 99;
    Scribble(image, Rect{1, 1, 3, 3}, 5);
    QVERIFY(undo.Undo(image));
    QVERIFY(image == original);
  }

  void aStepKeepsOnlyItsRectangle() {
    // 24 MP pictures: a pupil-sized step must not cost the whole picture.
    const Image image(600, 400);
    ImageUndo undo;
    undo.Push(image, Rect{100, 100, 140, 130});
    QCOMPARE(undo.Bytes(), std::size_t{40 * 30 * 3});
  }
};

}  // namespace pictavo

QTEST_GUILESS_MAIN(pictavo::TestImageUndo)
#include "tst_image_undo.moc"
