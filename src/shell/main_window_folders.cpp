// SPDX-License-Identifier: GPL-3.0-or-later
// Dropped folders: their pictures are listed off the user-interface thread
// while a bar on the box shows the search, then the drop's run takes them.
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/folder_listing.h"
#include "shell/main_window.h"
#include "shell/pic_box_window.h"
#include "widgets/thin_progress_bar.h"

namespace pictavo {

namespace {

// What the listing thread and the window share; the thread touches nothing
// else, so it may outlive the window.
struct ListingJob {
  std::atomic<bool> cancel{false};
  std::atomic<std::size_t> found{0};
  std::atomic<bool> done{false};
  FolderListing result;  // written by the thread before `done`
};

// How often the window looks at the search.
constexpr int kPollMs = 50;

}  // namespace

void TfmMain::TakeDrop(TPicBoxWindow* box, QWidget* bar, const QStringList& files,
                       std::function<void(const QStringList&)> run) {
  const bool search = actSearchFolders && actSearchFolders->isChecked();
  if (!search || std::none_of(files.begin(), files.end(), [](const QString& f) {
        return IsFolder(QFile::encodeName(f).toStdString());
      }))
    return run(files);

  std::vector<std::string> paths;
  for (const QString& file : files) paths.push_back(QFile::encodeName(file).toStdString());
  auto job = std::make_shared<ListingJob>();
  std::thread([job, paths = std::move(paths)] {
    job->result = ListFolderPictures(paths, [&job](std::size_t found) {
      job->found = found;
      return !job->cancel;
    });
    job->done = true;
  }).detach();

  // The search's own bar over the box's: the box's bar may belong to a run.
  auto* searching = new ThinProgressBar(box);
  searching->setObjectName(QStringLiteral("ProgListing"));
  searching->setGeometry(
      bar ? bar->geometry()
          : QRect(TPicBoxWindow::kBorder, box->height() - 6, TPicBoxWindow::kClientWidth, 4));
  searching->SetMax(100);
  searching->SetVisible(true);
  searching->raise();
  connect(searching, &ThinProgressBar::clicked, searching, [job] { job->cancel = true; });
  auto* poll = new QTimer(searching);
  poll->setInterval(kPollMs);
  connect(poll, &QTimer::timeout, searching, [this, job, searching, poll, run = std::move(run)] {
    const std::size_t found = job->found;
    // A search has no end known in advance: the bar runs round as pictures turn up.
    searching->SetPosition(static_cast<int>(found / 64 % 100) + 1);
    searching->setToolTip(tr("Searching the dropped folders: %1 pictures found").arg(found));
    if (!job->done) return;
    // Once: the message below and the run may open dialogs of their own.
    poll->stop();
    searching->deleteLater();
    if (job->result.cancelled) return;
    QStringList pictures;
    pictures.reserve(static_cast<qsizetype>(job->result.files.size()));
    for (const std::string& file : job->result.files) pictures << QFile::decodeName(file.c_str());
    if (!job->result.errors.empty()) {
      QStringList lines;
      for (const std::string& line : job->result.errors) lines << QFile::decodeName(line.c_str());
      ReportError(lines.join(QLatin1Char('\n')));
    }
    if (!pictures.isEmpty()) run(pictures);
  });
  // A window that goes away ends the search.
  connect(searching, &QObject::destroyed, [job] { job->cancel = true; });
  poll->start();
}

}  // namespace pictavo
