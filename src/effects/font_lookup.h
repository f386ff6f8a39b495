// SPDX-License-Identifier: GPL-3.0-or-later
// Installed fonts through fontconfig: the face that best matches a family
// name, and the faces the system ranks after it, for characters that face
// lacks.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pictavo {

// The file (and face index within it) of an installed font. `family` is the
// name it was asked for: characters the face lacks are looked up in the
// fonts the system ranks after it for that name.
struct FontFile {
  std::string path;
  int index = 0;
  std::string family;
};

// The installed font that best matches a family name, or a substitute when
// the name is not installed.
FontFile FindFontFile(std::string_view familyName);

// The fonts fontconfig ranks for a family name, best first, each with the
// characters it holds.
class FallbackFonts {
 public:
  explicit FallbackFonts(std::string_view familyName);
  ~FallbackFonts();
  FallbackFonts(const FallbackFonts&) = delete;
  FallbackFonts& operator=(const FallbackFonts&) = delete;

  // The best-ranked scalable font that holds the character.
  std::optional<FontFile> Covering(char32_t code) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pictavo
