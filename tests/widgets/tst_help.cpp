// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages: a page for every topic the windows open, with its anchor,
// pictures of the program and links that lead somewhere.
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

#include "widgets/help.h"
#include "widgets/help_window.h"

namespace pictavo {

class TestHelp : public QObject {
  Q_OBJECT

 private slots:
  void everyTopicHasAPageWithPictures_data() {
    QTest::addColumn<int>("topic");
    for (int topic :
         {kHelpMainWindow, kHelpHowToUse, kHelpRedEye, kHelpBoxEditor, kHelpBoxSettings})
      QTest::addRow("topic %d", topic) << topic;
  }
  void everyTopicHasAPageWithPictures() {
    QFETCH(int, topic);
    const QUrl url = HelpUrl(topic);
    QVERIFY(url.isLocalFile());
    // The page opens at the topic's own anchor.
    QCOMPARE(url.fragment(), QStringLiteral("topic-%1").arg(topic));
    QFile page(url.toLocalFile());
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(url.toLocalFile()));
    const QString html = QString::fromUtf8(page.readAll());
    QVERIFY(html.contains(QStringLiteral("id=\"topic-%1\"").arg(topic)));
    const QString folder = QFileInfo(page).absolutePath() + QLatin1Char('/');
    int pictures = 0;
    // Every picture and every link to another page names a file that is there.
    const QRegularExpression reference(QStringLiteral("(src|href)=\"([^\"#:]+)[^\"]*\""));
    for (const auto& match : reference.globalMatch(html)) {
      const QString target = match.captured(2);
      QVERIFY2(QFileInfo::exists(folder + target), qPrintable(target));
      if (match.captured(1) == QLatin1String("src")) ++pictures;
    }
    QVERIFY2(pictures > 0, "a topic's page shows the program");
  }

  void theOwnWindowShowsThePageAndNamesItsFile() {
    // Where no browser can be started the program shows the page itself.
    HelpWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.ShowPage(HelpUrl(kHelpRedEye));
    window.show();
    QCOMPARE(QFileInfo(window.txtHelp->source().toLocalFile()).fileName(),
             QStringLiteral("red-eye.html"));
    QVERIFY(window.txtHelp->toPlainText().size() > 100);
    QVERIFY2(window.lblHelpPath->text().contains(HelpUrl(kHelpRedEye).toLocalFile()),
             qPrintable(window.lblHelpPath->text()));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
  }

  void theHomePageIsTheIndexUntilThereIsAnAddress() {
    QCOMPARE(QFileInfo(HomePageUrl().toLocalFile()).fileName(), QStringLiteral("index.html"));
    QVERIFY(QFileInfo::exists(HomePageUrl().toLocalFile()));
  }
};

}  // namespace pictavo

QTEST_MAIN(pictavo::TestHelp)
#include "tst_help.moc"
