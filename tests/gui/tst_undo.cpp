// SPDX-License-Identifier: GPL-3.0-or-later
// "Undo last run" of the quick box and of a box: a real quick-box rotate of
// two JPEGs, the question listing what the undo will do, and the originals
// back byte for byte; without "KeepOriginals" there is nothing to undo.
#include <QMenu>
#include <QtTest>

#include "gui_support.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "shell/quick_box.h"
#include "shell/settings.h"
#include "shell/startup.h"

using namespace pictavo;
using namespace pictavo::test;

class TstUndo : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    home_ = std::make_unique<TempHome>();
    ChooseLanguage(*home_, "en");
    QDir(home_->Path()).mkpath(QStringLiteral("pics"));
    for (const char* name : {"a.jpg", "b.jpg"}) {
      const QString path = Pic(QString::fromLatin1(name));
      QVERIFY(QFile::copy(QStringLiteral(PICTAVO_SOURCE_DIR "/tests/data/imaging/jpeg/Reagan.jpg"),
                          path));
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    original_ = ReadText(Pic(QStringLiteral("a.jpg")));
  }
  void cleanup() {
    QVERIFY(WaitForRuns());
    home_.reset();
  }

  void quickBoxRotateIsUndoneAfterTheQuestion() {
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    RotateBoth(main);
    QVERIFY(ReadText(Pic(QStringLiteral("a.jpg"))) != original_);

    MessageBoxAnswer answer(QMessageBox::Yes);
    Undo(main);
    QTRY_VERIFY(answer.Seen());  // planned off the user-interface thread
    QCOMPARE(answer.Caption(), QStringLiteral("Undo last run"));
    QVERIFY2(answer.Text().startsWith(QStringLiteral("Undo the run of ")),
             qPrintable(answer.Text()));
    // The box takes the dropped paths in the reverse of the drop's order.
    const QString a = Pic(QStringLiteral("a.jpg")), b = Pic(QStringLiteral("b.jpg"));
    const QStringList listed{QStringLiteral("Remove ") + b, QStringLiteral("Remove ") + a,
                             QStringLiteral("Put back %1 from the trash").arg(b),
                             QStringLiteral("Put back %1 from the trash").arg(a)};
    QCOMPARE(answer.InformativeText(), listed.join(QLatin1Char('\n')));
    QTRY_COMPARE(ReadText(Pic(QStringLiteral("a.jpg"))), original_);
    QTRY_COMPARE(ReadText(Pic(QStringLiteral("b.jpg"))), original_);

    // Done once: the next undo finds nothing.
    QTest::qWait(100);  // the undo's thread has ended
    MessageBoxAnswer none(QMessageBox::Ok);
    Undo(main);
    QTRY_COMPARE(none.Text(), QStringLiteral("There is no run of this box to undo."));
  }

  void answeringNoChangesNothing() {
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    RotateBoth(main);
    const QByteArray rotated = ReadText(Pic(QStringLiteral("a.jpg")));
    MessageBoxAnswer answer(QMessageBox::No);
    Undo(main);
    QTRY_VERIFY(answer.Seen());
    QCOMPARE(ReadText(Pic(QStringLiteral("a.jpg"))), rotated);
  }

  void withoutKeepOriginalsThereIsNothingToUndo() {
    AppState state = PrepareStart();
    state.settings->WriteKeepOriginals(false);
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    RotateBoth(main);
    QVERIFY(!QDir(home_->Path(QStringLiteral("share/Trash/files"))).exists() ||
            QDir(home_->Path(QStringLiteral("share/Trash/files"))).isEmpty());
    MessageBoxAnswer none(QMessageBox::Ok);
    Undo(main);
    QTRY_COMPARE(none.Text(), QStringLiteral("There is no run of this box to undo."));
  }

  // After the trash was emptied the rotated pictures are the only copies:
  // the question says first, before any other step, that they stay.
  void anEmptiedTrashIsSaidFirstAndTheOutputsStay() {
    AppState state = PrepareStart();
    TfmMain main(*state.settings, *state.confirmations);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    RotateBoth(main);
    const QByteArray rotated = ReadText(Pic(QStringLiteral("a.jpg")));
    QVERIFY(QDir(home_->Path(QStringLiteral("share/Trash"))).removeRecursively());
    // The report after the undo comes while the test still waits for the
    // question's answer: a warning is closed as soon as it shows.
    QString report;
    QTimer reportWatch;
    connect(&reportWatch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->icon() != QMessageBox::Warning) return;
      report = box->text();
      box->accept();
    });
    reportWatch.start(10);
    MessageBoxAnswer answer(QMessageBox::Yes);
    Undo(main);
    QTRY_VERIFY(answer.Seen());
    const QStringList lines = answer.InformativeText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    for (int i = 0; i < 2; ++i)
      QVERIFY2(lines[i].startsWith(QStringLiteral("Keep ")), qPrintable(lines[i]));
    QTRY_VERIFY(!report.isEmpty());
    QVERIFY2(report.contains(QStringLiteral("no longer in the trash")), qPrintable(report));
    QCOMPARE(ReadText(Pic(QStringLiteral("a.jpg"))), rotated);
  }

 private:
  QString Pic(const QString& name) const { return home_->Path(QStringLiteral("pics/") + name); }

  // A drop of both pictures on the quick box's rotate-right button, its
  // question answered Yes, and the run waited for.
  void RotateBoth(TfmMain& main) {
    MessageBoxAnswer yes(QMessageBox::Yes);
    QPoint at;
    for (const QuickButton& b : kQuickButtons)
      if (QByteArray(b.name) == "imgRotateRight")
        at = b.rect.center() + QPoint(TPicBoxWindow::kBorder, TPicBoxWindow::kBorder);
    DropFiles(main.BoxQuickProcessor, {Pic(QStringLiteral("a.jpg")), Pic(QStringLiteral("b.jpg"))},
              at);
    QTRY_VERIFY(yes.Seen());
    QVERIFY(WaitForRuns());
  }

  // The quick box's pop-up menu and its one item.
  static void Undo(TfmMain& main) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            main.BoxQuickProcessor->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(main.BoxQuickProcessor, &event);
    QVERIFY(main.QuickPopup->isVisible());
    QAction* undo = main.QuickPopup->findChild<QAction*>(QStringLiteral("UndoLastRunQuick"));
    QVERIFY(undo);
    main.QuickPopup->hide();
    undo->trigger();
  }

  std::unique_ptr<TempHome> home_;
  QByteArray original_;
};

QTEST_MAIN(TstUndo)
#include "tst_undo.moc"
