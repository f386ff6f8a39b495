// SPDX-License-Identifier: GPL-3.0-or-later
// The work done before the first window: the settings, the program's
// folders and the don't-ask-again confirmations.
#pragma once

#include <memory>
#include <string>

namespace pictavo {

class DontAskAgain;
class TSettings;
class UserStore;

struct AppState {
  AppState();
  AppState(AppState&&) noexcept;
  AppState& operator=(AppState&&) noexcept;
  ~AppState();

  std::unique_ptr<TSettings> settings;
  std::unique_ptr<UserStore> userStore;
  std::unique_ptr<DontAskAgain> confirmations;
};

// In this order: the settings on "Pictavo.ini", the language they choose
// installed, TempFolder created, the four confirmations registered
// ("Rotate", "AutoLevel", "AutoContrast", "RedEye"), SettingsFolder created.
// Throws pictavo::Error when a folder cannot be created.
AppState PrepareStart();

// The setting "Language" of "Pictavo.ini", for answers given before the
// window's start (the command line's); creates nothing.
std::string ReadLanguageSetting();

// The name of the lock that keeps a second copy from running.
inline constexpr const char* kInstanceLockName = "QuernpadSemaphore";

}  // namespace pictavo
