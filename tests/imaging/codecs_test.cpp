// SPDX-License-Identifier: GPL-3.0-or-later
// The codec table: its rows hang together, the lookups honour each
// extension's use, and every writer's file carries its own signature.
#include "imaging/codecs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "codecs_test_util.h"

namespace pictavo {
namespace {

using namespace codecs_test;

// Cross-checks the rows of the codec table against the lookup functions built on it, then runs
// each writer the table offers. A lookup result is compared by address with the row being visited,
// so a lookup that returned another row with equal contents would still fail. Extension slots may
// be null and are skipped, except the first, which must be set because the signature test names
// its output after it. The signature test goes through the disk: a row writes a small picture, and
// content detection must lead back to that same row.
TEST(Codecs, NamesAndExtensionsAreUniqueAndLowerCase) {
  std::set<std::string> names, extensions;
  for (const Codec& codec : kCodecs) {
    EXPECT_TRUE(names.insert(codec.name).second) << codec.name;
    EXPECT_EQ(FindCodec(codec.name), &codec);
    ASSERT_NE(codec.extensions[0].ext, nullptr) << codec.name;
    for (const CodecExtension& e : codec.extensions) {
      if (!e.ext) continue;
      const std::string ext = e.ext;
      EXPECT_TRUE(extensions.insert(ext).second) << ext;
      EXPECT_EQ(ext[0], '.');
      for (char c : ext) EXPECT_FALSE(c >= 'A' && c <= 'Z') << ext;
    }
  }
  EXPECT_EQ(FindCodec("psd"), nullptr);
}

TEST(Codecs, ExtensionLookupHonoursTheUse) {
  const struct {
    const char* ext;
    ExtensionUse use;
    const char* codec;  // nullptr: none
  } rows[] = {
      {".JPG", ExtensionUse::Process, "jpeg"},  {".jpeg", ExtensionUse::Process, "jpeg"},
      {".jpe", ExtensionUse::Process, nullptr}, {".jpe", ExtensionUse::Write, "jpeg"},
      {".jfif", ExtensionUse::Write, nullptr},  {".jfif", ExtensionUse::Read, "jpeg"},
      {".tif", ExtensionUse::Process, "tiff"},  {".tiff", ExtensionUse::Process, "tiff"},
      {".TIFF", ExtensionUse::Write, "tiff"},   {".dib", ExtensionUse::Write, nullptr},
      {".dib", ExtensionUse::Read, "bmp"},      {".pcx", ExtensionUse::Process, "pcx"},
      {".jp2", ExtensionUse::Write, nullptr},   {".j2k", ExtensionUse::Read, "jpeg2000"},
      {".txt", ExtensionUse::Read, nullptr},    {"", ExtensionUse::Read, nullptr},
  };
  // The codec column is looked up and dereferenced at once, so it may hold only names present in
  // the table, or nullptr where no codec is expected.
  for (const auto& row : rows) {
    const Codec* codec = CodecForExtension(row.ext, row.use);
    EXPECT_EQ(codec ? codec->name : nullptr, row.codec ? FindCodec(row.codec)->name : nullptr)
        << row.ext << " " << static_cast<int>(row.use);
  }
}

TEST(Codecs, EveryWrittenFileCarriesItsFormatsSignature) {
  TempDir dir;
  for (const Codec& codec : kCodecs) {
    // Rows without a writer have nothing to produce a file with.
    if (!codec.write) continue;
    const std::string path = dir / (std::string("out") + codec.extensions[0].ext);
    codec.write(path, MakePattern(4, 2), WriterParams{}, nullptr);
    EXPECT_EQ(CodecForContent(path), &codec) << codec.name;
  }
  // A path that cannot be opened is reported as no codec, not as an exception.
  EXPECT_EQ(CodecForContent(dir / "missing.png"), nullptr);
}

}  // namespace
}  // namespace pictavo
