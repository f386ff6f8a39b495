// SPDX-License-Identifier: GPL-3.0-or-later
// Small pictures on disk for the processing tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "../support/private_trash.h"
#include "engine/run_host.h"
#include "imaging/image.h"
#include "imaging/image_file.h"

namespace pictavo::testing {

// A w x h picture whose pixel (x, y) is blue x*10, green y*10, red 200.
inline Image Gradient(int w, int h) {
  Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 10);
      p[1] = static_cast<uint8_t>(y * 10);
      p[2] = 200;
    }
  return image;
}

// Writes a PNG file under any name (also one without an extension).
inline void WritePicture(const std::string& path, int w = 4, int h = 2) {
  SaveImageFile(path + ".tmp.png", Gradient(w, h));
  std::filesystem::rename(path + ".tmp.png", path);
}

// Answers the overwrite question from a script and records the paths asked.
class ScriptedPrompt : public IOverwritePrompt {
 public:
  explicit ScriptedPrompt(std::vector<OverwriteAnswer> answers) : answers_(std::move(answers)) {}
  OverwriteAnswer Ask(const std::string& path) override {
    asked.push_back(path);
    return answers_.at(asked.size() - 1);
  }
  std::vector<std::string> asked;

 private:
  std::vector<OverwriteAnswer> answers_;
};

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace pictavo::testing
