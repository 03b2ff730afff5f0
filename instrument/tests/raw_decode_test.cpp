#include "instrument/raw_decode.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// Takes ints so that 0xFF can be listed without a narrowing error, and keeps zero bytes, which
// would end a C string.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

TEST(RawDecode, DecimationTableByBandwidth) {
  const double expected[11] = {1, 2, 4, 8, 12, 24, 120, 240, 1200, 2400, 12000};
  const std::string one = Bytes({0x00, 0x00, 0x04, 0x00});  // 262144
  for (int bw = 0; bw < 11; ++bw) {
    EXPECT_EQ(kDecimationFactor[bw], expected[bw]);
    double i, q;
    ASSERT_TRUE(DecodeRxValue(one, one, bw, 1.0, i, q));
    EXPECT_DOUBLE_EQ(i, 8.192 / expected[bw]) << bw;
    EXPECT_DOUBLE_EQ(q, i);
  }
}

TEST(RawDecode, WordsAreLittleEndianSigned) {
  struct Case {
    std::string bytes;
    int32_t value;
  } cases[] = {
      {Bytes({0x00, 0x00, 0x00, 0x80}), INT32_MIN},
      {Bytes({0x01, 0x00, 0x00, 0x00}), 1},
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), -1},
      {Bytes({0xFF, 0xFF, 0xFF, 0x7F}), INT32_MAX},
      {Bytes({0x78, 0x56, 0x34, 0x12}), 0x12345678},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RxWordInt(c.bytes.data()), c.value);
    double i, q;
    ASSERT_TRUE(DecodeRxValue(c.bytes, Bytes({0, 0, 0, 0}), 0, 1.0, i, q));
    EXPECT_DOUBLE_EQ(i, c.value * 8.192 / 262144.0);
    EXPECT_EQ(q, 0.0);
  }
}

TEST(RawDecode, ScaleDividesAndBadInputsGiveZeroWithFalse) {
  const std::string w = Bytes({0x00, 0x00, 0x04, 0x00});
  double i = 9, q = 9;
  ASSERT_TRUE(DecodeRxValue(w, w, 0, 2.0, i, q));
  EXPECT_DOUBLE_EQ(i, 4.096);
  EXPECT_FALSE(DecodeRxValue(w.substr(0, 3), w, 0, 1.0, i, q));
  // Both outputs still hold 4.096 from the call above, so zeros here show that a failed decode
  // overwrites them.
  EXPECT_EQ(i, 0.0);
  EXPECT_EQ(q, 0.0);
  EXPECT_FALSE(DecodeRxValue(w, w, 11, 1.0, i, q));
  EXPECT_FALSE(DecodeRxValue(w, w, -1, 1.0, i, q));
}

}  // namespace
}  // namespace vorn
