// SPDX-License-Identifier: GPL-3.0-or-later
// The work done before the first window.
#include "shell/startup.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include "platform/data_folder.h"
#include "platform/memory_budget.h"
#include "platform/user_store.h"
#include "shell/language.h"
#include "shell/settings.h"
#include "widgets/dont_ask_again.h"

namespace pictavo {

// Gathers what the program needs before its first window: PrepareStart fills an AppState step by
// step and hands it over by move. The settings come first because the memory limit and the
// language are read from them, and the store comes before the confirmations built on it.
// AppState's special members are defaulted here, where the included headers complete the types its
// unique_ptr members must destroy.
AppState::AppState() = default;
AppState::AppState(AppState&&) noexcept = default;
AppState& AppState::operator=(AppState&&) noexcept = default;
AppState::~AppState() = default;

AppState PrepareStart() {
  AppState state;
  state.settings = std::make_unique<TSettings>(DataFolder() + "Pictavo.ini", [] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 768;
  });
  // Zero or less leaves the limit alone. The cast precedes the shift so that large values stay in
  // 64 bits: 4096 MB becomes 4294967296 bytes.
  if (const int megabytes = state.settings->ReadMemoryMB(); megabytes > 0)
    MemoryBudget::SetLimit(static_cast<uint64_t>(megabytes) << 20);
  InstallLanguage(ResolveLanguage(state.settings->ReadLanguage(), QLocale::system().uiLanguages()));
  ForceFolder(TempFolder());
  state.userStore = std::make_unique<UserStore>(UserStore::DefaultPath());
  state.confirmations = std::make_unique<DontAskAgain>(*state.userStore, "Software\\Pictavo\\DSA1");
  for (const auto& [id, name] :
       {std::pair{1, "Rotate"}, {2, "AutoLevel"}, {3, "AutoContrast"}, {4, "RedEye"}})
    state.confirmations->Register(id, name, name);
  ForceFolder(SettingsFolder());
  return state;
}

std::string ReadLanguageSetting() {
  return TSettings(DataFolder() + "Pictavo.ini", [] { return 0; }).ReadLanguage();
}

}  // namespace pictavo
