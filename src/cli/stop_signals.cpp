// SPDX-License-Identifier: GPL-3.0-or-later
// The watch for SIGINT and SIGTERM, through a signalfd.
#include "cli/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/processor_thread.h"

namespace pictavo::cli {

namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// The next signal from the signalfd, or 0.
int ReadSignal(int fd) {
  signalfd_siginfo info{};
  return ::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)
             ? static_cast<int>(info.ssi_signo)
             : 0;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = StopSet();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC);
  if (::pipe2(wakeFds_, O_CLOEXEC) != 0) wakeFds_[0] = wakeFds_[1] = -1;
  // Without a watch the signals end the process as they always did.
  if (signalFd_ < 0 || wakeFds_[0] < 0) ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

StopSignals::~StopSignals() {
  RunEnded();
  for (int fd : {signalFd_, wakeFds_[0], wakeFds_[1]})
    if (fd >= 0) ::close(fd);
  // The signals stay blocked: one that comes now finds the run over and
  // the process about to end.
}

void StopSignals::Watch(std::shared_ptr<TProcessorThread> run, std::chrono::milliseconds grace,
                        std::function<void(int)> abandon) {
  if (signalFd_ < 0 || wakeFds_[0] < 0) return;
  run_ = std::move(run);
  abandon_ = std::move(abandon);
  watcher_ = std::thread([this, grace] { WatchLoop(grace); });
}

int StopSignals::RunEnded() {
  if (watcher_.joinable()) {
    const char wake = 1;
    while (::write(wakeFds_[1], &wake, 1) < 0 && errno == EINTR) {
    }
    watcher_.join();
  }
  run_.reset();
  return signal_;
}

void StopSignals::WatchLoop(std::chrono::milliseconds grace) {
  pollfd fds[2] = {{signalFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
  std::chrono::steady_clock::time_point deadline{};
  for (;;) {
    int timeout = -1;
    if (signal_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<long long>(0, left.count()));
    }
    const int ready = ::poll(fds, 2, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (fds[1].revents) return;  // the run has ended
    if (ready > 0 && fds[0].revents) {
      const int signal = ReadSignal(signalFd_);
      if (signal && !signal_) {
        signal_ = signal;
        deadline = std::chrono::steady_clock::now() + grace;
        std::fprintf(stderr,
                     "\npictavo-cli: SIG%s: no new file is taken; the files under way have %lld s "
                     "to finish\n",
                     sigabbrev_np(signal), static_cast<long long>(grace.count() / 1000));
        run_->Cancel();
        continue;
      }
      if (!signal) continue;
    } else if (ready != 0 || !signal_) {
      continue;
    }
    // The grace is over, or a second signal came.
    abandon_(signal_);
    return;
  }
}

}  // namespace pictavo::cli
