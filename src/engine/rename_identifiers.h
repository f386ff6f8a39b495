// SPDX-License-Identifier: GPL-3.0-or-later
// The rename identifiers beyond the file's own name, size and date: the
// date the photo was taken, a running number and the camera model. None of
// them starts like one of the nine older identifiers ("/F" "/W" "/H" "/d"
// "/m" "/y" "/h" "/n" "/s"), so every older pattern keeps its meaning.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace pictavo {

struct RenameFacts {
  std::tm taken{};     // the date taken, else the file's date
  std::string camera;  // the camera model, fit for a file name; may be empty
  int number = 1;      // the file's place in its run, from 1
};

// Whether `pattern` uses the date taken or the camera ("/T" + letter, "/M"),
// which are read from the picture's EXIF.
bool UsesCameraFacts(std::string_view pattern);

// The date taken (EXIF DateTimeOriginal, else `fileDate`) and the camera
// model of the picture at `path`; a picture that cannot be read gives
// `fileDate` and no model.
RenameFacts ReadCameraFacts(const std::string& path, const std::tm& fileDate);

// `pattern` with, in one left-to-right pass: "/Ty" "/Tm" "/Td" "/Th" "/Tn"
// "/Ts" the year (four digits), month, day, hour, minute and second (two
// digits) of the date taken; "/c" the running number, "/c" and a digit 1-9
// the number with leading zeros to that width; "/M" the camera model.
std::string ExpandCameraIdentifiers(std::string_view pattern, const RenameFacts& facts);

}  // namespace pictavo
