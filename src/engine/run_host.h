// SPDX-License-Identifier: GPL-3.0-or-later
// What a run sees of the user interface: the box's progress bar, its error
// list, the overwrite question and a synchronous call into the
// user-interface thread. Runs hold none of these as widgets: the desktop
// program gives them the box's state (engine/box_state.h), which the widgets
// draw; the command-line tool and the tests give them plain objects.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pictavo {

// A box's progress bar; its tag is the box's cancel flag (0 go on, else
// stop). Runs touch it only inside IRunHost::RunOnMainThread.
class IProgressBar {
 public:
  virtual ~IProgressBar() = default;
  virtual int Position() const = 0;
  virtual void SetPosition(int position) = 0;
  virtual int Max() const = 0;
  virtual void SetMax(int max) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual int Tag() const = 0;
  virtual void SetTag(int tag) = 0;
};

// A box's hidden error list. Touched only inside RunOnMainThread.
class IErrorList {
 public:
  virtual ~IErrorList() = default;
  virtual void Clear() = 0;
  virtual void Append(const std::vector<std::string>& lines) = 0;
};

enum class OverwriteAnswer { Yes, No, YesToAll, NoToAll };

// Asks whether an existing output file may be replaced. Called in the
// user-interface thread.
class IOverwritePrompt {
 public:
  virtual ~IOverwritePrompt() = default;
  virtual OverwriteAnswer Ask(const std::string& path) = 0;
};

class IRunHost {
 public:
  virtual ~IRunHost() = default;
  // Runs `fn` in the user-interface thread and waits until it has run; an
  // exception of `fn` reaches the caller. False when the user-interface
  // thread has ended and `fn` did not run: the run then stops.
  virtual bool RunOnMainThread(const std::function<void()>& fn) = 0;
};

// The host of programs without a user-interface thread (the command-line
// tool): each call runs in place, in the thread that makes it, so files
// that ask before replacing their outputs are still treated at once. Calls
// of several workers run at the same time: runs with more than one job on
// this host get no bar and no error list.
class InPlaceRunHost : public IRunHost {
 public:
  bool RunOnMainThread(const std::function<void()>& fn) override {
    fn();
    return true;
  }
};

}  // namespace pictavo
