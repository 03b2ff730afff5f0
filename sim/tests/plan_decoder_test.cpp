/*
 * Drives the plan decoder, the settings decoder and the table generator with hand-made bytes. Both
 * decoders take the front of a byte stream and report a status, the bytes consumed and a reply;
 * the decoder object keeps what it learnt, which the tests then inspect. Complete, incomplete and
 * foreign commands are told apart by the status.
 */
#include "sim/plan_decoder.h"

#include <gtest/gtest.h>

#include "sim/analyser_settings.h"
#include "sim/analyser_tables.h"

namespace vorn {
namespace {

std::vector<uint8_t> V(std::initializer_list<int> b) { return std::vector<uint8_t>(b.begin(), b.end()); }

// Feeds a byte stream through the decoder as the simulator would.
std::string Feed(PlanDecoder& d, const std::vector<uint8_t>& bytes) {
  std::string replies;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    auto step = d.Consume(std::span(bytes).subspan(pos));
    EXPECT_EQ(step.status, PlanDecoder::Status::Done);
    // The expectation above does not stop the test, so leave here; an unfinished command could
    // otherwise be offered again for ever.
    if (step.status != PlanDecoder::Status::Done) break;
    pos += step.consumed;
    replies += step.reply;
  }
  return replies;
}

TEST(PlanDecoderTest, SegmentFullShortAndTrailer) {
  PlanDecoder d;
  std::vector<uint8_t> s = V({'W', 8, 0, 0, 0, 1, 0, 1, 0, 0, 101, 0, 6});
  std::vector<uint8_t> b = V({'B', 60, 0, 1, 0});
  // Each byte holds its own index, so a byte carried over to the next record shows where it came
  // from.
  for (int i = 0; i < 60; ++i) b.push_back(static_cast<uint8_t>(i));
  s.insert(s.end(), b.begin(), b.end());
  std::vector<uint8_t> shortRec = V({'b'});
  for (int i = 0; i < 14; ++i) shortRec.push_back(static_cast<uint8_t>(200 + i));
  s.insert(s.end(), shortRec.begin(), shortRec.end());
  for (int x : V({'Y', 'A', 0, 'Y', '9', 1, 'Y', 'I', 1, 252, 16})) s.push_back(static_cast<uint8_t>(x));
  EXPECT_EQ(Feed(d, s), "***");
  ASSERT_EQ(d.Segments().size(), 1u);
  EXPECT_EQ(d.Segments()[0].address, 256u);
  EXPECT_EQ(d.Segments()[0].points, 101);
  EXPECT_EQ(d.Segments()[0].bandwidthIndex, 6);
  const PlanRecordBytes* r0 = d.RecordAt(256);
  // The short record names no address: it follows the one before, whose 60 bytes take up 30
  // addresses, 256 + 30 = 286.
  const PlanRecordBytes* r1 = d.RecordAt(286);
  ASSERT_TRUE(r0 && r1);
  EXPECT_EQ((*r0)[9], 9);
  // Record bytes 10, 11, 22, 25, 26, 27, 38, 39, 50, 53, 54, 55, 57, 60 (1-based) come
  // from the short record; the rest from the record before.
  const int carried[14] = {10, 11, 22, 25, 26, 27, 38, 39, 50, 53, 54, 55, 57, 60};
  // The list counts from 1 and the array from 0: the first short byte, 200, lands at index 9,
  // where the full record had 9.
  for (int i = 0; i < 14; ++i) EXPECT_EQ((*r1)[carried[i] - 1], 200 + i);
  EXPECT_EQ((*r1)[0], 0);
  EXPECT_EQ((*r1)[58], 58);
  EXPECT_EQ(d.listMode, 0);
  EXPECT_EQ(d.returnToStart, 1);
  // Three bytes, high byte first: 1 * 65536 + 252 * 256 + 16 = 130064.
  EXPECT_EQ(d.goToAddress, 130064);
}

TEST(PlanDecoderTest, IncompleteCommandsWaitForTheirBytes) {
  PlanDecoder d;
  const std::vector<uint8_t> part = V({'B', 60, 0, 1, 0, 1, 2});
  // The header announces 60 data bytes and only two are there.
  EXPECT_EQ(d.Consume(part).status, PlanDecoder::Status::NeedMore);
  EXPECT_EQ(d.Consume(V({'Y'})).status, PlanDecoder::Status::NeedMore);
  // A foreign command is a different answer from a short one: waiting for more bytes would never
  // complete it.
  EXPECT_EQ(d.Consume(V({'Q'})).status, PlanDecoder::Status::NotMine);
}

TEST(AnalyserSettingsTest, AcksAndReplies) {
  AnalyserSettings a;
  EXPECT_EQ(a.Consume(V({'Y', '6', 1, 2, 34})).reply, "*");
  // The last two bytes form the word, high byte first: 2 * 256 + 34 = 546.
  EXPECT_EQ(a.cwWord, 546);
  EXPECT_EQ(a.Consume(V({'V'})).reply, "4.8");
  const auto t = a.Consume(V({'t'})).reply;
  ASSERT_EQ(t.size(), 2u);
  // Plain char may be signed, so without the casts a byte of 128 or more would count as negative.
  EXPECT_EQ(static_cast<unsigned char>(t[0]) * 256 + static_cast<unsigned char>(t[1]), 271);
  EXPECT_EQ(a.Consume(V({'Y', 'L'})).consumed, 2u);
  EXPECT_EQ(a.Consume(V({'Y', 'R', 0, 72})).status, PlanDecoder::Status::NeedMore);
}

TEST(AnalyserTablesTest, SeededAndSummed) {
  std::vector<uint8_t> e1(65536), f1(65536), e2(65536), f2(65536);
  const auto t1 = GenerateAnalyserTables(5, e1, f1);
  GenerateAnalyserTables(5, e2, f2);
  EXPECT_EQ(e1, e2);
  EXPECT_EQ(f1, f2);
  // The table's last byte stores its checksum, which has to agree with a sum taken over the
  // finished table.
  EXPECT_EQ(e1[65535], EepromSum(e1));
  for (const auto& table : t1.vco)
    for (int p = 1; p < 128; ++p) EXPECT_LT(table[p], table[p - 1]);
  for (uint8_t o : t1.p2Offsets) EXPECT_LT(o, 16);
}

}  // namespace
}  // namespace vorn
