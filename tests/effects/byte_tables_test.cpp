// SPDX-License-Identifier: GPL-3.0-or-later
// Table lookups: the vector code gives exactly what the plain loop gives.
#include "effects/byte_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/instruction_set.h"

namespace pictavo {
namespace {

// The sequence depends on the seed alone, so a failure repeats exactly. The top byte is taken
// because the low bits of such a generator repeat after short periods.
ByteTable Table(uint32_t seed) {
  ByteTable table;
  for (uint8_t& entry : table) {
    seed = seed * 1664525u + 1013904223u;
    entry = static_cast<uint8_t>(seed >> 24);
  }
  return table;
}

std::vector<uint8_t> Bytes(std::size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) {
    seed = seed * 22695477u + 1u;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  return bytes;
}

// Lengths around the 64-byte vectors and their three phases, shared and
// separate tables.
TEST(ApplyChannelTables, VectorCodeMatchesThePlainLoop) {
  const ByteTable blue = Table(1), green = Table(2), red = Table(3);
  // Three bytes a pixel: 21 pixels are 63 bytes and 22 are 66, either side of one vector; 64
  // pixels fill three vectors exactly.
  for (std::size_t pixels : {0, 1, 20, 21, 22, 42, 43, 64, 65, 100, 1000, 4097}) {
    for (bool shared : {true, false}) {
      const ByteTable& g = shared ? blue : green;
      const ByteTable& r = shared ? blue : red;
      // The five bytes after the last pixel belong to no pixel. They stay as in the source in
      // want, and whole vectors are compared, so a write past the end shows.
      const std::vector<uint8_t> source = Bytes(pixels * 3 + 5, static_cast<uint32_t>(pixels));
      std::vector<uint8_t> best = source, plain = source, want = source;
      ApplyChannelTables(best.data(), pixels, blue, g, r);
      {
        // Confined to this block so that the next round's first call runs without the limit.
        const InstructionLimit scalar(InstructionSet::Scalar);
        ApplyChannelTables(plain.data(), pixels, blue, g, r);
      }
      for (std::size_t i = 0; i < pixels * 3; ++i)
        want[i] = (i % 3 == 0 ? blue : i % 3 == 1 ? g : r)[source[i]];
      EXPECT_EQ(plain, want) << pixels;
      EXPECT_EQ(best, want) << pixels << (shared ? " shared" : " separate");
    }
  }
}

}  // namespace
}  // namespace pictavo
