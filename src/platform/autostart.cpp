// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the program with the desktop session.
#include "platform/autostart.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/data_folder.h"

namespace pictavo {

std::string AutostartPath() { return ConfigHome() + "autostart/pictavo.desktop"; }

bool ReadAutostart() {
  std::ifstream in(AutostartPath());
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Exec=", 0) == 0 && line.find_first_not_of(" \t\r", 5) != std::string::npos)
      return true;
  }
  return false;
}

void WriteAutostart(bool on, const std::string& exePath) {
  std::error_code ec;
  const std::string path = AutostartPath();
  if (!on) {
    std::filesystem::remove(path, ec);
    return;
  }
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::trunc);
  // The keys of the installed pictavo.desktop, with this program's own
  // path; desktop entry values escape blanks in Exec with quotes.
  out << "[Desktop Entry]\nType=Application\nName=Pictavo\n"
         "Comment=Edit pictures in batches by drag and drop\nIcon=pictavo\nExec=\""
      << exePath << "\"\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
}

}  // namespace pictavo
