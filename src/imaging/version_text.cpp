// SPDX-License-Identifier: GPL-3.0-or-later
// The version text of both programs.
#include "imaging/version_text.h"

#include "imaging/library_versions.h"

namespace pictavo {

// Builds the version report as one string: the program name with the version fixed at compile
// time, the licence, then one indented line per library, the caller's own entries following the
// picture libraries in the order given.
const char* PictavoVersion() { return PICTAVO_VERSION; }

std::string VersionText(const std::string& program,
                        const std::vector<std::pair<std::string, std::string>>& more) {
  std::string text = program + " " + PictavoVersion() +
                     "\nLicence: GPL-3.0-or-later (GNU General Public License, version 3 or "
                     "later).\nThere is no warranty.\n\nLibraries:\n";
  auto libraries = ImageLibraryVersions();
  libraries.insert(libraries.end(), more.begin(), more.end());
  for (const auto& [name, version] : libraries) text += "  " + name + " " + version + "\n";
  return text;
}

}  // namespace pictavo
