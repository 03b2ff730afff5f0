#pragma once
// A Progress on a QProgressBar (range 0 to 100 unless set). Values outside the range
// are held at its ends.

#include "platform/progress.h"

class QProgressBar;

namespace vorn {

class QtProgress final : public Progress {
public:
  explicit QtProgress(QProgressBar* bar);

  void SetValue(int value) override;
  int Value() const override { return value_; }
  void SetVisible(bool visible) override;

  void SetRange(int minimum, int maximum);

private:
  QProgressBar* bar_;
  int value_ = 0;
};

}  // namespace vorn
