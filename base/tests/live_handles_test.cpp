// Handles of the C interfaces: two tables in one process (two builds of a library, or
// two libraries) never hand out the same number, also past the first block of handles,
// and neither takes the other's handles or a small integer.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "base/live_handles.h"

namespace vorn {
namespace {

TEST(LiveHandles, ATableFindsOnlyItsOwnHandles) {
  LiveHandles<int> a, b;
  std::vector<void*> ofA, ofB;
  // More than one block's worth each, the two tables taking turns.
  constexpr int kCount = 70000;
  for (int k = 0; k < kCount; ++k) {
    ofA.push_back(a.Add(std::make_shared<int>(k)));
    ofB.push_back(b.Add(std::make_shared<int>(-k)));
  }
  std::unordered_set<void*> seen;
  int givenTwice = 0;
  for (void* h : ofA) givenTwice += !seen.insert(h).second;
  for (void* h : ofB) givenTwice += !seen.insert(h).second;
  EXPECT_EQ(givenTwice, 0);
  int wrongTable = 0;
  for (int k = 0; k < kCount; ++k) {
    wrongTable += b.Find(ofA[static_cast<size_t>(k)]) != nullptr;
    wrongTable += a.Find(ofB[static_cast<size_t>(k)]) != nullptr;
    wrongTable += b.Remove(ofA[static_cast<size_t>(k)]);
  }
  EXPECT_EQ(wrongTable, 0);
  int smallIntegers = 0;
  for (uintptr_t n = 0; n <= 4096; ++n)
    smallIntegers += a.Find(reinterpret_cast<void*>(n)) != nullptr || b.Find(reinterpret_cast<void*>(n)) != nullptr;
  EXPECT_EQ(smallIntegers, 0);
  // The other table's attempts changed nothing.
  ASSERT_NE(a.Find(ofA.back()), nullptr);
  EXPECT_EQ(*a.Find(ofA.back()), kCount - 1);
  EXPECT_EQ(*a.Find(ofA.front()), 0);
}

}  // namespace
}  // namespace vorn
