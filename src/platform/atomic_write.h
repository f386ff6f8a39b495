// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file only by a complete one: the INI files, the picture
// writers and the lossless JPEG transforms all write through here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pictavo {

// What a write does with a symbolic link at the destination.
enum class AtLink {
  Follow,   // the link stays, the file it names gets the new content (settings files)
  Replace,  // the new file takes the link's place, what it names is untouched (pictures)
};

// Calls `write` with the path of a new, empty temporary file in the folder of
// `destination`; when `write` returns, the temporary file is renamed over
// `destination`. What this guarantees:
// - `destination` is replaced whole or not at all: when `write` throws, or
//   anything fails, the temporary file is removed, `destination` is left as
//   it was and the error propagates (pictavo::Error "Unable to write PATH:
//   reason" for the file-system failures);
// - a new file is created only when nothing has taken its name meanwhile
//   (another process): "Unable to write PATH: another process created it
//   meanwhile; not replaced";
// - a file that is replaced is on disk before the rename, so a crash cannot
//   lose both versions; a new file replaces nothing and is not waited for;
// - a replaced file keeps its permission bits (and, where allowed, its owner
//   and group);
// - a file without write permission for us, or that is not a regular file,
//   is not replaced;
// - a symbolic link is followed or replaced as `atLink` says; with Replace
//   nothing is created outside the destination's folder.
void WriteFileAtomically(const std::string& destination,
                         const std::function<void(const std::string& tempPath)>& write,
                         AtLink atLink = AtLink::Follow);

// The same with the new content given whole.
void WriteFileAtomically(const std::string& destination, std::string_view content,
                         AtLink atLink = AtLink::Follow);

// Removes the temporary files that processes which no longer run left in
// `folder` (a write killed before its rename); returns how many.
int RemoveStaleTempFiles(const std::string& folder);

// For a process that must end at once (told to stop, and its writes would
// not finish in time): removes the temporary files of the writes under way,
// and keeps further writes from making new ones. Call it just before
// ending the process.
void AbandonTempFiles();

// Waits until the file's data is on disk, before another copy of it is
// deleted; throws pictavo::Error when it cannot.
void SyncFile(const std::string& path);

}  // namespace pictavo
