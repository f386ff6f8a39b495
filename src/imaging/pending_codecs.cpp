// Placeholders for the GIF, BMP and PCX codecs until they are built.
#include "imaging/codec.h"
#include "platform/error.h"

namespace pictavo {
namespace {

[[noreturn]] void NotYet(const char* format) {
  throw Error(std::string(format) + " files are not available yet");
}

}  // namespace

Image ReadGif(const std::string&, ImageFileInfo&) { NotYet("GIF"); }
Image ReadBmp(const std::string&, ImageFileInfo&) { NotYet("BMP"); }
Image ReadPcx(const std::string&, ImageFileInfo&) { NotYet("PCX"); }
void WriteGif(const std::string&, const Image&, const WriterParams&) { NotYet("GIF"); }
void WriteBmp(const std::string&, const Image&, const WriterParams&) { NotYet("BMP"); }
void WritePcx(const std::string&, const Image&, const WriterParams&) { NotYet("PCX"); }

}  // namespace pictavo
