// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of runs in the state folder ("RunJournal.txt"): for each run
// that wrote something, the box it ran on, when, each output written and each
// original put in the trash, so that the run can be taken back. The journal
// keeps the last kJournalRuns runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/trash.h"

namespace pictavo {

inline constexpr int kJournalRuns = 20;

// The journal's folder, with a trailing "/": the one SetJournalFolder
// chose, else StateFolder() (a journal in the settings' folder, where older
// versions kept it, is moved there first).
std::string JournalFolder();
// Keeps the journal of this process in `folder` (created when first
// written); "" goes back to the state folder.
void SetJournalFolder(const std::string& folder);
// The journal file: JournalFolder() + "RunJournal.txt".
std::string JournalPath();

// What the journal holds of one output: its path and what it was like when
// written, to tell whether it was changed since.
struct JournalOutput {
  std::string path;
  std::string stamp;  // FileStamp() of the output right after the run wrote it
};

struct JournalRun {
  std::string id;
  std::string box;   // the box's name ("box3", "BoxQuickProcessor", "pictavo-cli")
  std::string time;  // local start time, "YYYY-MM-DD hh:mm:ss"
  std::vector<JournalOutput> outputs;
  std::vector<TrashedFile> trashed;
};

// Device, inode, size and modification time of a file as text; "" when it
// does not exist.
std::string FileStamp(const std::string& path);

// The runs of the journal, oldest first. A journal that cannot be read is
// empty; lines that cannot be read are skipped.
std::vector<JournalRun> ReadJournal();
// The newest run on `box`, or nullptr when it has none.
std::unique_ptr<JournalRun> LastRunOf(const std::string& box);
// Takes a run out of the journal (once it has been undone).
void ForgetRun(const std::string& id);

// The journal of one run, written as the run goes so that a run that ends
// early is still in it; copies (one per file treated at once) write into
// the same run. A journal that is not started records nothing. Each record
// is appended under a lock, so runs of several processes share the file.
class RunJournal {
 public:
  RunJournal() = default;
  RunJournal(const RunJournal&) = default;
  RunJournal& operator=(const RunJournal&) = default;
  // Bookkeeping of a run, not part of what a processor does.
  bool operator==(const RunJournal&) const { return true; }

  // From here on the run's outputs and trashed originals go into the
  // journal under `box`; the run itself is entered with its first record.
  void Start(const std::string& box);
  bool Started() const { return state_ != nullptr; }

  // An output written (after its dates were set).
  void Output(const std::string& path);
  // An original put in the trash.
  void Trashed(const TrashedFile& trashed);

 private:
  struct State;
  void Append(const std::string& line);
  std::shared_ptr<State> state_;
};

}  // namespace pictavo
