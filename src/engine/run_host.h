// What a run sees of the user interface: the box's progress bar, its error
// list, the overwrite question and a synchronous call into the
// user-interface thread. The desktop program implements these with widgets,
// the command-line tool and the tests with plain objects.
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
  // Runs `fn` in the user-interface thread and waits until it has run.
  virtual void RunOnMainThread(const std::function<void()>& fn) = 0;
};

}  // namespace pictavo
