// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli redeye: red-eye removal over a picture or an ellipse of it.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "effects/eff_params.h"
#include "effects/redeye.h"
#include "imaging/image_file.h"
#include "imaging/image_view.h"

namespace pictavo::cli {

// Removes red eyes from one picture and saves the result under another name. RunRedEye sorts the
// arguments into an optional ellipse and two file names, loads the first, changes the pixels in
// the view and writes the second. The ellipse travels as its bounding rectangle in the view's
// selection. Nothing is caught here, so an exception from loading or saving ends in main with
// status 1.
const char* const kRedEyeUsage =
    "usage: pictavo-cli redeye [--ellipse X,Y,W,H] INPUT OUTPUT\n"
    "\n"
    "Reads INPUT, darkens red pupils inside the ellipse inscribed in the W x H\n"
    "rectangle whose top left pixel is (X, Y), or over the whole picture without\n"
    "--ellipse, and writes OUTPUT in the format its extension names, with that\n"
    "format's default settings and the source's metadata. OUTPUT is replaced\n"
    "without a question.\n"
    "Exit 0 on success; 1 with the error on stderr; 2 for wrong usage.\n";

namespace {

// "X,Y,W,H" as four whole numbers, W and H positive.
bool ParseEllipse(const std::string& text, Rect& bounds) {
  std::vector<int> values;
  std::size_t start = 0;
  // The <= lets a trailing comma produce one more, empty piece, so "1,2,3,4," is not taken for
  // four numbers. After the last piece start is size + 1, which ends the loop.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    int value = 0;
    if (!TryParseInt(std::string_view(text).substr(start, comma - start), value)) return false;
    values.push_back(value);
    start = comma + 1;
  }
  if (values.size() != 4 || values[2] <= 0 || values[3] <= 0) return false;
  // Added in 64 bits: X = 2147483647 with W = 1 would overflow an int before it could be checked.
  const int64_t right = int64_t{values[0]} + values[2], bottom = int64_t{values[1]} + values[3];
  if (right > std::numeric_limits<int>::max() || bottom > std::numeric_limits<int>::max())
    return false;
  // Turns a size into edges: "10,20,30,40" gives left 10, top 20, right 40, bottom 60.
  bounds = Rect{values[0], values[1], static_cast<int>(right), static_cast<int>(bottom)};
  return true;
}

}  // namespace

int RunRedEye(const Args& args) {
  std::vector<std::string> files;
  ImageView view;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--ellipse") {
      Rect bounds;
      // The ++i also steps over the value, so that it is not taken for a file name; it runs only
      // when there is a next argument.
      if (i + 1 >= args.size() || !ParseEllipse(args[++i], bounds))
        return UsageError(kRedEyeUsage, "--ellipse takes X,Y,W,H with W and H above 0");
      view.selection = Selection{bounds, true};
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError(kRedEyeUsage, "unknown option " + a);
    } else {
      // A lone "-" lands here too and counts as a file name.
      files.push_back(a);
    }
  }
  if (files.size() != 2) return UsageError(kRedEyeUsage, "give exactly one INPUT and one OUTPUT");

  ImageFileInfo info;
  view.image = LoadImageFile(files[0], &info);
  RemoveRedEyes(view);
  SaveImageFile(files[1], view.image, WriterParams{}, &info);
  return 0;
}

}  // namespace pictavo::cli
