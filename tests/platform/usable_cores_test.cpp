// SPDX-License-Identifier: GPL-3.0-or-later
// The share of the cores that each file treated at once gets.
#include "platform/usable_cores.h"

#include <gtest/gtest.h>

namespace pictavo {
namespace {

TEST(CoresPerFile, TheCoresAreSharedAmongTheFilesAtOnce) {
  struct Case {
    unsigned cores, jobs;
    std::size_t files;
    unsigned expected;
  };
  for (const Case& c : {Case{2, 2, 300, 1}, Case{2, 2, 1, 2}, Case{8, 2, 10, 4}, Case{8, 3, 10, 2},
                        Case{1, 4, 10, 1}, Case{4, 1, 10, 4}, Case{4, 4, 0, 4}, Case{2, 0, 5, 2}})
    EXPECT_EQ(CoresPerFile(c.cores, c.jobs, c.files), c.expected)
        << c.cores << " cores, " << c.jobs << " jobs, " << c.files << " files";
}

TEST(UsableCores, AtLeastOne) { EXPECT_GE(UsableCores(), 1u); }

}  // namespace
}  // namespace pictavo
