#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/text_file.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn_text_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(TextFileTest, WriteReplacesAndReadGivesBackEveryByte) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  bytes += "\r\nEOF\r\n";
  const fs::path p = dir_ / "DefCal.cal";
  ASSERT_TRUE(WriteFileReplacing(p, "old contents").ok);
  auto w = WriteFileReplacing(p, bytes);
  ASSERT_TRUE(w.ok) << w.error;
  std::string back;
  ASSERT_TRUE(ReadWholeFile(p, back).ok);
  EXPECT_EQ(back, bytes);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, FailuresChangeNothing) {
  std::string keep = "unchanged";
  auto r = ReadWholeFile(dir_ / "missing.cal", keep);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Path not found");
  EXPECT_EQ(keep, "unchanged");

  auto w = WriteFileReplacing(dir_ / "no" / "such" / "folder.cal", "x");
  EXPECT_FALSE(w.ok);
  EXPECT_FALSE(w.error.empty());

  // A folder in the file's place cannot be replaced: the folder stays.
  fs::create_directories(dir_ / "taken");
  EXPECT_FALSE(WriteFileReplacing(dir_ / "taken", "x").ok);
  EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vorn
