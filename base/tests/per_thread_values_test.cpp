// Values kept per calling thread: freed when their thread ends, whichever of the thread
// and the object ends first, and a new thread starts with a new value.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/per_thread_values.h"

namespace vorn {
namespace {

struct Result {
  int status = 0;
  std::string text;
};

TEST(PerThreadValues, AThreadsValueIsFreedWhenItEndsAndANewThreadStartsClean) {
  const auto values = std::make_shared<PerThreadValues<Result>>();
  values->Mine().status = 7;  // this thread's, kept throughout
  for (int k = 0; k < 100; ++k) {
    // (A new thread here mostly gets the id of the one before.)
    Result seen;
    std::thread t([&] {
      seen = values->Mine();
      values->Mine().status = 3;
      values->Mine().text.assign(100000, 'x');
    });
    t.join();
    EXPECT_EQ(seen.status, 0) << k;
    EXPECT_TRUE(seen.text.empty()) << k;
  }
  // Each thread's value went with it; this thread's stays.
  EXPECT_EQ(values->Count(), 1u);
  ASSERT_NE(values->FindMine(), nullptr);
  EXPECT_EQ(values->FindMine()->status, 7);
}

TEST(PerThreadValues, ThreadsAndObjectsEndInEitherOrder) {
  // Objects ended while threads that used them still run, and threads that used many
  // objects in turn; nothing is told to an object that has ended.
  std::vector<std::shared_ptr<PerThreadValues<Result>>> kept;
  for (int k = 0; k < 4; ++k) kept.push_back(std::make_shared<PerThreadValues<Result>>());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&kept] {
      for (int k = 0; k < 200; ++k) {
        auto brief = std::make_shared<PerThreadValues<Result>>();
        brief->Mine().status = k;
      }
      for (const auto& v : kept) v->Mine().text = "mine";
    });
  }
  for (std::thread& t : threads) t.join();
  for (const auto& v : kept) EXPECT_EQ(v->Count(), 0u);

  auto ending = std::make_shared<PerThreadValues<Result>>();
  std::weak_ptr<PerThreadValues<Result>> gone = ending;
  bool released = false;
  std::thread user([&] {
    ending->Mine().status = 1;
    ending.reset();  // the last owner lets go while the thread still runs
    released = gone.expired();
  });
  user.join();
  EXPECT_TRUE(released);
}

}  // namespace
}  // namespace vorn
