// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's preview: the sample list and its buttons, the preview run
// against pictavo-cli, the sample kept whatever the output rules say, the
// preview file's life, drops, and the large preview window.
#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "editor/editor_support.h"
#include "editor/picture_view.h"
#include "editor/proc_preview.h"
#include "editor/processor_editor.h"
#include "effects/resize_params.h"
#include "effects/text_params.h"
#include "engine/processor.h"
#include "imaging/image_file.h"

using namespace pictavo;
using pictavo::test::ModalWatcher;

namespace {

// A w x h picture with a different colour at every pixel.
Image Gradient(int w, int h) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = uint8_t(x * 255 / std::max(1, w - 1));
      p[1] = uint8_t(y * 255 / std::max(1, h - 1));
      p[2] = uint8_t((x + y) * 7);
    }
  return image;
}

QString WritePicture(const QString& path, int w, int h) {
  SaveImageFile(path.toStdString(), Gradient(w, h));
  return path;
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Resize to 40 x 30 and a text in the middle, written as JPEG.
TProcessor ResizeAndText() {
  TProcessor p;
  p.SaveFormat = 1;
  p.SetResize(40, 30, false, false);
  TImageProc& text = *p.ImageProcs.Find("Text");
  text.Enabled = true;
  text.Params.SetStr(TextParams::Text.key, "Hi");
  text.Params.SetStr(TextParams::FontSize.key, "-12");
  text.Params.SetStr(TextParams::FontColor.key, "255");
  text.Params.SetStr(TextParams::Position.key, "Center");
  text.Params.SetStr(TextParams::Width.key, "30");
  text.Params.SetStr(TextParams::Height.key, "20");
  return p;
}

// The drop sequence of a file manager; returns whether both steps were taken
// as a copy.
bool Drop(QWidget* target, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const auto actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(QPoint(50, 50), actions, &data, Qt::LeftButton, Qt::NoModifier);
  enter.ignore();
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(50, 50), actions, &data, Qt::LeftButton, Qt::NoModifier);
  drop.ignore();
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

}  // namespace

class TestPreview : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    qputenv("PICTAVO_HOME", dir_->filePath(QStringLiteral("home")).toUtf8());
  }
  void cleanup() { dir_.reset(); }

  void droppedFilesFillTheListLastFirst();
  void resultIsWhatTheCliWrites();
  void jpegSampleDecodedAsLargeAsShown();
  void sampleUntouchedUnderRename();
  void resultIsJpegWhateverTheFormat();
  void brokenSampleKeepsThePreviousResult();
  void missingWatermarkFileGivesTheMessage();
  void previewFileGoneAfterClose();
  void previewButtonWidensAndNarrows();
  void dropHintIsOneWholeLine();
  void oneRunPreviewsTheDroppedFiles();
  void largePreviewWindow();
  void windowsStayInTheWorkArea();

 private:
  QString File(const char* name) const { return dir_->filePath(QLatin1String(name)); }
  std::unique_ptr<TfmProcessor> Open(const TProcessor& processor, int mode = kEditCustomBox) {
    auto editor = std::make_unique<TfmProcessor>();
    *editor->Processor = processor;
    editor->Tag = mode;
    editor->show();
    return editor;
  }

  std::unique_ptr<QTemporaryDir> dir_;
};

void TestPreview::droppedFilesFillTheListLastFirst() {
  const QString a = WritePicture(File("a.png"), 4, 2);
  const QString b = WritePicture(File("b.png"), 4, 2);
  const QString c = WritePicture(File("c.png"), 6, 3);
  auto editor = Open(TProcessor());
  QVERIFY(editor->acceptDrops());
  editor->tmrControlStatusTimer();
  QCOMPARE(editor->txtImgFilePos->text(), QStringLiteral("0/0"));
  QVERIFY(!editor->btnUpdatePreview->isEnabled());
  QVERIFY(Drop(editor.get(), {a, b, c}));
  QCOMPARE(editor->PreviewFiles, (QStringList{c, b, a}));
  QCOMPARE(editor->width(), kEditorWidthWithPreview);
  QCOMPARE(editor->imgResult->Picture().Width(), 6);  // the last dropped is previewed
  editor->tmrControlStatusTimer();
  QCOMPARE(editor->txtImgFilePos->text(), QStringLiteral("1/3"));
  QCOMPARE(editor->txtFileName->text(), QStringLiteral("c.png"));
  QVERIFY(!editor->btnPrev->isEnabled());
  QVERIFY(editor->btnNext->isEnabled());
  // Stepping through the list: the position and the arrows follow.
  struct Step {
    QPushButton* button;
    const char* position;
    const char* name;
    bool prev, next;
  };
  for (const Step& step : {Step{editor->btnNext, "2/3", "b.png", true, true},
                           Step{editor->btnNext, "3/3", "a.png", true, false},
                           Step{editor->btnPrev, "2/3", "b.png", true, true}}) {
    step.button->click();
    editor->tmrControlStatusTimer();
    QCOMPARE(editor->txtImgFilePos->text(), QLatin1String(step.position));
    QCOMPARE(editor->txtFileName->text(), QLatin1String(step.name));
    QCOMPARE(editor->btnPrev->isEnabled(), step.prev);
    QCOMPARE(editor->btnNext->isEnabled(), step.next);
  }
  QCOMPARE(editor->imgResult->Picture().Width(), 4);
}

void TestPreview::resultIsWhatTheCliWrites() {
  const QString sample = WritePicture(File("sample.png"), 80, 60);
  TProcessor processor = ResizeAndText();
  processor.OutFolder = File("out").toStdString();
  QDir().mkpath(File("out"));
  auto editor = Open(processor);
  editor->SetPreviewFiles({sample});
  const Image preview = editor->imgResult->Picture();
  QCOMPARE(preview.Width(), 40);
  QCOMPARE(editor->ImgSrc->Picture(), LoadImageFile(sample.toStdString()));

  // The same processor as the editor holds it, run by pictavo-cli.
  editor->Processor->SaveToFile(File("p.dat").toStdString());
  QProcess cli;
  cli.start(QStringLiteral(PICTAVO_CLI), {QStringLiteral("process"), File("p.dat"), sample});
  QVERIFY(cli.waitForFinished(60000));
  QCOMPARE(cli.exitCode(), 0);
  QCOMPARE(preview, LoadImageFile(File("out/sample.jpg").toStdString()));
}

void TestPreview::jpegSampleDecodedAsLargeAsShown() {
  // The source view takes the JPEG reduced in its DCT, never below what its
  // reduction needs; the large window takes it for the screen; the result
  // is the run's, whole.
  const QString sample = File("photo.jpg");
  SaveImageFile(sample.toStdString(), Gradient(1600, 1200));
  TProcessor processor;
  processor.SetResize(1000, 750, false, false);
  auto editor = Open(processor);
  editor->SetPreviewFiles({sample});
  const Image& shown = editor->ImgSrc->Picture();
  const QSize least = editor->ImgSrc->DetailSize();
  QVERIFY2(shown.Width() >= least.width() && shown.Height() >= least.height(),
           qPrintable(QStringLiteral("%1x%2").arg(shown.Width()).arg(shown.Height())));
  QCOMPARE(shown.Width(), 600);  // 3/8: 2/8 would be below three times the view
  QCOMPARE(editor->imgResult->Picture().Width(), 1000);
  editor->tmrControlStatusTimer();
  editor->btnLargePreview->click();
  const Image& large = editor->fmProcPreview->ImgSrc->Picture();
  const QSize screen = editor->fmProcPreview->screen()->availableSize();
  QVERIFY2(large.Width() >= std::min(1600, screen.width() / 2),
           qPrintable(QStringLiteral("%1 for %2x%3")
                          .arg(large.Width())
                          .arg(screen.width())
                          .arg(screen.height())));
  QVERIFY(large.Height() >= std::min(1200, screen.height()));
  QCOMPARE(editor->fmProcPreview->ImgResult->Picture().Width(), 1000);
}

void TestPreview::sampleUntouchedUnderRename() {
  // Rename deletes a source once its output is written; the preview never
  // does, and leaves the output rules as they were.
  const QString sample = WritePicture(File("keep.png"), 8, 6);
  const QByteArray before = Bytes(sample);
  TProcessor processor;
  processor.OutputAction = 1;
  processor.AskOverwrite = true;
  auto editor = Open(processor);
  editor->rbOutRename->setChecked(true);
  editor->SetPreviewFiles({sample});
  QCOMPARE(editor->imgResult->Picture().Width(), 8);
  QCOMPARE(Bytes(sample), before);
  QCOMPARE(editor->Processor->OutputAction, 1);
  QVERIFY(editor->Processor->AskOverwrite);
  // A second preview over the existing preview file asks nothing.
  ModalWatcher watcher;
  editor->tmrControlStatusTimer();
  QVERIFY(editor->btnUpdatePreview->isEnabled());
  QVERIFY(QFile::exists(TfmProcessor::PreviewFileName()));
  editor->btnUpdatePreview->click();
  QVERIFY(!watcher.Seen());
  QCOMPARE(Bytes(sample), before);
}

void TestPreview::resultIsJpegWhateverTheFormat() {
  const QString sample = WritePicture(File("s.png"), 8, 6);
  TProcessor processor;
  processor.SaveFormat = 5;  // PNG
  auto editor = Open(processor);
  editor->SetPreviewFiles({sample});
  QVERIFY(Bytes(TfmProcessor::PreviewFileName()).startsWith("\xFF\xD8\xFF"));
  // No procedure on: the sample itself, saved again as JPEG.
  QCOMPARE(editor->imgResult->Picture().Width(), 8);
  QCOMPARE(editor->imgResult->Picture().Height(), 6);
}

void TestPreview::brokenSampleKeepsThePreviousResult() {
  const QString good = WritePicture(File("good.png"), 8, 6);
  const QString broken = File("broken.jpg");
  {
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8\xFF\xE0 not a picture");
  }
  auto editor = Open(TProcessor());
  editor->SetPreviewFiles({good});
  const Image before = editor->imgResult->Picture();
  QVERIFY(!before.Empty());
  for (const QString& path : {broken, File("missing.png")}) {
    ModalWatcher watcher;
    editor->SetPreviewFiles({path});
    QVERIFY(watcher.Seen());
    QVERIFY2(watcher.Text().startsWith(QStringLiteral("Unable to generate the preview of ") + path +
                                       QStringLiteral("\r\n")),
             qPrintable(watcher.Text()));
    QVERIFY(watcher.Text().size() >
            QStringLiteral("Unable to generate the preview of ").size() + path.size() + 2);
    QCOMPARE(watcher.Icon(), QMessageBox::Critical);
    QCOMPARE(editor->imgResult->Picture(), before);
  }
}

void TestPreview::missingWatermarkFileGivesTheMessage() {
  // A good sample under a watermark whose picture is gone: the run's own
  // error, naming the file, and the previous result stays.
  const QString sample = WritePicture(File("good.png"), 8, 6);
  const QString mark = WritePicture(File("mark.png"), 2, 2);
  TProcessor processor;
  TImageProc& watermark = *processor.ImageProcs.Find("WaterMark");
  watermark.Enabled = true;
  watermark.Params.SetStr("ImageFile", mark.toStdString());
  auto editor = Open(processor);
  editor->SetPreviewFiles({sample});
  const Image before = editor->imgResult->Picture();
  QCOMPARE(before.Width(), 8);
  QVERIFY(QFile::remove(mark));
  editor->tmrControlStatusTimer();
  ModalWatcher watcher;
  editor->btnUpdatePreview->click();
  QVERIFY(watcher.Seen());
  QVERIFY2(
      watcher.Text().startsWith(QStringLiteral("Unable to generate the preview of ") + sample) &&
          watcher.Text().contains(mark),
      qPrintable(watcher.Text()));
  QCOMPARE(editor->imgResult->Picture(), before);
}

void TestPreview::previewFileGoneAfterClose() {
  const QString sample = WritePicture(File("s.png"), 4, 2);
  for (bool ok : {false, true}) {
    TProcessor processor;
    processor.Description =
        std::string(1, 'x');  // GCC 12 warns falsely (-Wrestrict) on assigning a short literal
    auto editor = Open(processor);
    editor->SetPreviewFiles({sample});
    QVERIFY(QFile::exists(TfmProcessor::PreviewFileName()));
    ok ? editor->btnOK->click() : editor->Button2->click();
    QVERIFY(!editor->isVisible());
    QVERIFY(!QFile::exists(TfmProcessor::PreviewFileName()));
  }
}

void TestPreview::previewButtonWidensAndNarrows() {
  auto editor = Open(TProcessor());
  QCOMPARE(editor->width(), kEditorWidth);
  QVERIFY(!editor->TabControl1->isVisible());
  editor->btnPreview->click();
  QCOMPARE(editor->width(), kEditorWidthWithPreview);
  QVERIFY(editor->TabControl1->isVisible());
  editor->btnPreview->click();
  QCOMPARE(editor->width(), kEditorWidth);
  QVERIFY(!editor->TabControl1->isVisible());
}

void TestPreview::dropHintIsOneWholeLine() {
  // Squeezed beside the buttons the hint wrapped into a column taller than
  // the buttons, which took its height from the pages above.
  auto editor = Open(TProcessor());
  QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
  QLabel* hint = editor->Label22;
  QVERIFY(hint->isVisible());
  QVERIFY2(hint->height() < 2 * hint->fontMetrics().height(),
           qPrintable(QString::number(hint->height())));
  QVERIFY(hint->width() >= hint->fontMetrics().horizontalAdvance(hint->text()));
  QVERIFY(editor->rect().contains(QRect(hint->mapTo(editor.get(), QPoint(0, 0)), hint->size())));
  QVERIFY(editor->PageControl1->height() >= editor->height() - 4 * editor->btnOK->height());
}

void TestPreview::oneRunPreviewsTheDroppedFiles() {
  // The quick box's way: samples given before the window shows, over a
  // processor put in the editor's place.
  const QString a = WritePicture(File("a.png"), 4, 2);
  const QString b = WritePicture(File("b.png"), 6, 3);
  TProcessor run;
  run.SetResize(2, 1, false, false);
  TfmProcessor editor;
  editor.Tag = kOneRun;
  TProcessor* own = editor.Processor;
  editor.Processor = &run;
  editor.SetPreviewFiles({a, b});
  editor.SetClientWidth(kEditorWidthWithPreview);
  QVERIFY(editor.imgResult->Picture().Empty());  // nothing runs before the controls hold `run`
  editor.show();
  QCOMPARE(editor.imgResult->Picture().Width(), 2);
  QCOMPARE(editor.ImgSrc->Picture().Width(), 4);
  QVERIFY(editor.TabControl1->isVisible());
  QVERIFY(!editor.acceptDrops());
  editor.tmrControlStatusTimer();
  QVERIFY(!editor.SpeedButton4->isEnabled());
  QVERIFY(!editor.Label22->isVisible());
  QCOMPARE(editor.txtImgFilePos->text(), QStringLiteral("1/2"));
  editor.Processor = own;
}

void TestPreview::largePreviewWindow() {
  const QString sample = WritePicture(File("s.png"), 8, 6);
  TProcessor processor;
  processor.SetResize(4, 3, false, false);
  auto editor = Open(processor);
  editor->SetPreviewFiles({sample});
  editor->tmrControlStatusTimer();
  editor->btnLargePreview->click();
  TfmProcPreview* large = editor->fmProcPreview;
  QVERIFY(large->isVisible());
  QVERIFY(large->windowFlags() & Qt::WindowStaysOnTopHint);
  QCOMPARE(large->ImgSrc->Picture().Width(), 8);
  QCOMPARE(large->ImgResult->Picture().Width(), 4);
  QCOMPARE(large->pnlSrc->width(), large->width() / 2);
  large->resize(701, 400);
  QCOMPARE(large->pnlSrc->width(), 350);

  // Closing the source pane releases btnDouble; pressing it shows the pane.
  QVERIFY(large->btnDouble->isChecked());
  large->pnlSrcCloseBtn->click();
  QVERIFY(!large->btnDouble->isChecked());
  QVERIFY(!large->pnlSrc->isVisible());
  large->btnDouble->click();
  QVERIFY(large->pnlSrc->isVisible());

  QCOMPARE(large->ImgResult->GetSmoothing(), PictureView::Smoothing::FastLinear);
  large->CheckBox1->click();
  QCOMPARE(large->ImgSrc->GetSmoothing(), PictureView::Smoothing::None);
  QCOMPARE(large->ImgResult->GetSmoothing(), PictureView::Smoothing::None);
  large->CheckBox1->click();
  QCOMPARE(large->ImgResult->GetSmoothing(), PictureView::Smoothing::FastLinear);

  // Hidden and shown again with its last pictures; a visible window
  // follows the next preview.
  large->Button1->click();
  QVERIFY(!large->isVisible());
  large->show();
  QCOMPARE(large->ImgResult->Picture().Width(), 4);
  editor->SetProcPageEnabled(QStringLiteral("Resize"), false);
  editor->btnUpdatePreview->click();
  QCOMPARE(large->ImgResult->Picture().Width(), 8);
}

void TestPreview::windowsStayInTheWorkArea() {
  // A strip at the right edge of the screen opens the editor: centred on
  // the screen, and the preview panel and the large preview stay on it.
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget strip;
  strip.setGeometry(work.right() - 140, work.top() + 40, 140, 400);
  strip.show();
  TfmProcessor editor(&strip);
  editor.SetPreviewFiles({WritePicture(File("a.png"), 64, 48)});
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QVERIFY2(qAbs(editor.frameGeometry().center().x() - work.center().x()) <= 1,
           qPrintable(QStringLiteral("editor at %1").arg(editor.frameGeometry().x())));
  QVERIFY(work.contains(editor.frameGeometry()));
  // Moved by the person to the right edge, then widened by the panel.
  editor.move(work.right() + 1 - editor.frameGeometry().width(), editor.y());
  editor.btnPreviewClick();
  QCOMPARE(editor.width(), kEditorWidthWithPreview);
  QVERIFY2(work.contains(editor.frameGeometry()),
           qPrintable(QStringLiteral("right edge %1").arg(editor.frameGeometry().right())));
  editor.btnLargePreviewClick();
  QVERIFY(editor.fmProcPreview->isVisible());
  QVERIFY2(work.contains(editor.fmProcPreview->frameGeometry()),
           qPrintable(QStringLiteral("large preview right edge %1")
                          .arg(editor.fmProcPreview->frameGeometry().right())));
  editor.fmProcPreview->hide();
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
