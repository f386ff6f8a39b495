// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of runs: one file a run in the journal folder, with the box
// it ran on, when, each output written and each original put in the trash,
// so that the run can be taken back. The file is made before the run
// touches anything; a run whose file cannot be made does not start. The
// folder keeps the last kJournalRuns runs, within kJournalBytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/trash.h"

namespace pictavo {

inline constexpr int kJournalRuns = 20;
// The run files together; the oldest go first beyond it (the newest stays
// whatever its size).
inline constexpr uint64_t kJournalBytes = uint64_t{256} << 20;

// The folder of the run files, with a trailing "/": the one SetJournalFolder
// chose, else StateFolder() + "RunJournal/". Every function
// below takes the folder, so that a caller may keep its journal elsewhere.
// (The single "RunJournal.txt" of older versions is not read: its records
// cannot tell the file a run trashed from another under the same name.)
std::string JournalFolder();
// Keeps the journal of this process in `folder` (created when first
// written); "" goes back to the state folder.
void SetJournalFolder(const std::string& folder);

// What the journal holds of one output: its path, what it was like when
// written (to tell whether it was changed since), and the source it was
// made from.
struct JournalOutput {
  std::string path;
  std::string stamp;  // FileStamp() of the output right after the run wrote it
  std::string source;
};

// An original the run put in the trash, and the source whose treatment
// put it there.
struct JournalTrashed {
  TrashedFile file;
  std::string source;
};

struct JournalRun {
  std::string id;
  std::string file;  // the run's journal file
  std::string box;   // the box's name ("box3", "BoxQuickProcessor", "pictavo-cli")
  std::string time;  // local start time, "YYYY-MM-DD hh:mm:ss"
  std::vector<JournalOutput> outputs;
  std::vector<JournalTrashed> trashed;
  bool ended = false;    // the run recorded its end (else it is going on, or was killed)
  bool running = false;  // the run is still going on
  // What is wrong with the file beyond its whole records ("" when
  // nothing): those records are all that is known of the run.
  std::string damage;
};

// Device, inode, size and modification time of a file as text; "" when it
// does not exist.
std::string FileStamp(const std::string& path);

// The runs of the journal, oldest first, with their records. A folder that
// cannot be read gives none; a run file is read as far as it is whole.
std::vector<JournalRun> ReadJournal(const std::string& folder = JournalFolder());
// The newest run on `box`, or nullptr when it has none; only its file is
// read whole.
std::unique_ptr<JournalRun> LastRunOf(const std::string& box,
                                      const std::string& folder = JournalFolder());
// Takes a run out of the journal (once it has been undone).
void ForgetRun(const std::string& id, const std::string& folder = JournalFolder());
// True while the run of `file` is going on: its process holds the file.
bool RunIsGoingOn(const std::string& file);

// The journal of one run, written as the run goes so that a run that ends
// early is still in it; copies (one per file treated at once) write into
// the same run. A journal that is not started records nothing. The run
// holds its file (a lock) until Finish or its process ends, so that no undo
// takes it back meanwhile.
class RunJournal {
 public:
  RunJournal() = default;
  RunJournal(const RunJournal&) = default;
  RunJournal& operator=(const RunJournal&) = default;
  // Bookkeeping of a run, not part of what a processor does.
  bool operator==(const RunJournal&) const { return true; }

  // Makes the run's file in `folder` (created when missing), with the run
  // under `box`, before anything is touched; the oldest runs beyond the
  // limits go. Throws pictavo::Error ("Unable to write the run journal
  // PATH: reason") when it cannot: the run must not go on then.
  void Start(const std::string& box, const std::string& folder = JournalFolder());
  bool Started() const { return state_ != nullptr; }

  // An output written (after its dates were set), made from `source`.
  void Output(const std::string& path, const std::string& source = "");
  // An original put in the trash by the treatment of `source`.
  void Trashed(const TrashedFile& trashed, const std::string& source = "");
  // Throws the journal's write failure once a record could not be written:
  // from then on the run touches no more files.
  void ThrowIfBroken() const;
  // The run has ended: its end is recorded and its file let go.
  void Finish();

 private:
  struct State;
  void Append(const std::vector<std::string>& fields);
  // The state's lock is held.
  void WriteLocked(const std::vector<std::string>& fields);
  std::shared_ptr<State> state_;
};

}  // namespace pictavo
