// INI text files.
#include "platform/ini_file.h"

namespace pictavo {

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

}  // namespace pictavo
