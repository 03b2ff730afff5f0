/*
 * Passes all 256 byte values between integer codes, strings and byte vectors, the zero byte and
 * those above 127 included, and checks that codes and positions out of range give an empty or
 * false result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_string.h"

namespace vorn {
namespace {

TEST(ByteStringTest, EveryByteValueSurvives) {
  std::string s;
  for (int c = 0; c < 256; ++c) ASSERT_TRUE(AppendByte(s, c));
  ASSERT_EQ(s.size(), 256u);
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(Asc(s[c]), c);
    EXPECT_EQ(ByteAt(s, c), c);
    EXPECT_EQ(Asc(*Chr(c)), c);
    EXPECT_EQ(Asc(ByteChar(static_cast<uint8_t>(c))), c);
  }
  std::vector<uint8_t> bytes = StringToBytes(s);
  ASSERT_EQ(bytes.size(), 256u);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(bytes[c], c);
  EXPECT_EQ(BytesToString(bytes), s);
}

TEST(ByteStringTest, OutOfRangeIsReported) {
  EXPECT_FALSE(Chr(-1));
  EXPECT_FALSE(Chr(256));
  EXPECT_FALSE(Asc(std::string_view()));
  // Where char is signed this byte is negative, yet its code must come out as 192.
  EXPECT_EQ(Asc(std::string_view("\xC0z")), 192);
  EXPECT_FALSE(ByteAt("ab", 2));
  std::string s = "x";
  EXPECT_FALSE(AppendByte(s, 300));
  EXPECT_FALSE(AppendByte(s, -5));
  EXPECT_EQ(s, "x");
}

}  // namespace
}  // namespace vorn
