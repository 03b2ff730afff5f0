#pragma once
// A progress bar (0 to 100 unless a Part gives another range).

#include <vector>

namespace vorn {

class Progress {
public:
  virtual ~Progress() = default;
  virtual void SetValue(int value) = 0;
  virtual int Value() const = 0;
  virtual void SetVisible(bool) {}
};

class RecordingProgress final : public Progress {
public:
  void SetValue(int value) override {
    value_ = value;
    values.push_back(value);
  }
  int Value() const override { return value_; }
  void SetVisible(bool v) override { visible = v; }
  std::vector<int> values;
  bool visible = false;

private:
  int value_ = 0;
};

// A progress bar nobody looks at (the remote library's): it keeps only what it would
// show, its latest value.
class LatestProgress final : public Progress {
public:
  void SetValue(int value) override { value_ = value; }
  int Value() const override { return value_; }
  void SetVisible(bool v) override { visible = v; }
  bool visible = false;

private:
  int value_ = 0;
};

}  // namespace vorn
