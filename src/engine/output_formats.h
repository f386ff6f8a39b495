// The output formats a processor can write, and the writer parameters each
// format's settings bag gives.
#pragma once

#include <array>

namespace pictavo {

struct TOutFormat {
  int Id;               // the SaveFormat value that selects the row
  const char* Ext;      // output extension with its dot; "" keeps the source's
  const char* Caption;  // the row's text in the editor's format list
};

inline constexpr std::array<TOutFormat, 7> OutFormats = {{
    {0, "", "Use Original Format"},
    {1, ".jpg", "JPEG (*.jpg)"},
    {2, ".gif", "GIF (*.gif)"},
    {3, ".bmp", "BMP (*.bmp)"},
    {4, ".tif", "TIFF (*.tif)"},
    {5, ".png", "PNG (*.png)"},
    {6, ".pcx", "PCX (*.pcx)"},
}};

// Whether `saveFormat` names a row of OutFormats.
constexpr bool IsValidSaveFormat(int saveFormat) {
  return saveFormat >= 0 && saveFormat < static_cast<int>(OutFormats.size());
}

}  // namespace pictavo
