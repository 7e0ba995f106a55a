#include "ql/le_reader.hpp"

#include <gtest/gtest.h>

#include <array>

TEST(LeReader, ReadsLittleEndianAndZeroPastTheEnd) {
  const std::array<std::uint8_t, 5> bytes{0xEC, 0xA5, 0x01, 0x02, 0x03};
  const ql::LeReader r{bytes};
  EXPECT_EQ(r.u16(0), 0xA5EC);
  EXPECT_EQ(r.u32(1), 0x030201A5u);
  EXPECT_EQ(r.u32(3), 0x0302u);  // two bytes past the end read as 0
  EXPECT_EQ(r.u8(100), 0);
  EXPECT_EQ(r.u32(SIZE_MAX - 1), 0u);  // no overflow at the top of the range
}
