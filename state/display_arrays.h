#pragma once
// The display arrays shared by the trace formatting, the smoothing, the limit test, the
// graph and the calibration / status files. Each holds channel (1 to 4), point (0 to
// 10001) and part (0, 1), the channel varying fastest: the element of channel c, point p
// and part k is number (c - 1) + 4 p + 40008 k. Point p of the sweep sits at index p;
// index 0 is not used by the formatting.

#include <array>
#include <cstddef>
#include <vector>

namespace vorn {

inline constexpr int kDisplayChannels = 4;
inline constexpr int kDisplayPointSlots = 10002;                                 // points 0..10001
inline constexpr int kDisplayPartStride = kDisplayChannels * kDisplayPointSlots;  // 40008

template <class T>
class ChannelPointArray {
public:
  explicit ChannelPointArray(T fill0 = T{}, T fill1 = T{}) : v_(2 * kDisplayPartStride) {
    FillPart(0, fill0);
    FillPart(1, fill1);
  }

  static constexpr std::size_t Index(int channel, int point, int part) {
    return static_cast<std::size_t>((channel - 1) + kDisplayChannels * point +
                                    kDisplayPartStride * part);
  }
  static constexpr bool InRange(int channel, int point, int part) {
    return channel >= 1 && channel <= kDisplayChannels && point >= 0 &&
           point < kDisplayPointSlots && (part == 0 || part == 1);
  }

  // channel 1..4, point 0..10001, part 0..1
  T& operator()(int channel, int point, int part) { return v_[Index(channel, point, part)]; }
  T operator()(int channel, int point, int part) const { return v_[Index(channel, point, part)]; }

  T& operator[](std::size_t i) { return v_[i]; }
  T operator[](std::size_t i) const { return v_[i]; }
  std::size_t size() const { return v_.size(); }
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }

  void FillPart(int part, T x) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(kDisplayPartStride); ++i)
      v_[kDisplayPartStride * static_cast<std::size_t>(part) + i] = x;
  }
  bool operator==(const ChannelPointArray&) const = default;

private:
  std::vector<T> v_;
};

struct DisplayArrays {
  // part 0 the formatted value (the real part for "Smith" and "Polar linear"), part 1
  // the imaginary part of those two types.
  ChannelPointArray<double> PlottedValues;
  // The channel's memory point: part 0 real, part 1 imaginary.
  ChannelPointArray<double> MemoryTrace;
  // Reflection channels in "LinMag", "Real", "Imag": the point after memory math.
  ChannelPointArray<double> TraceComplex{1.0, 0.0};
  // Smoothed display values.
  ChannelPointArray<float> TraceValuesSingle;
  // part 0 the upper limit, part 1 the lower limit; +1000 / -1000 where no segment is.
  ChannelPointArray<float> LimitValues{1000.0f, -1000.0f};
  // One value per channel and point (part 0 only) that only the calibration file
  // carries: written as read, 0 until a file sets it.
  ChannelPointArray<float> TraceValuesSpare;
};

// State kept by the trace formatting between calls.
struct TraceFormatState {
  // Phase in degrees of the point last formatted for group delay, one slot per display
  // channel, so two channels showing the delay of the same parameter each keep theirs.
  std::array<float, kDisplayChannels> GroupDelayPrevPhase{};
  // Weights of the smoothing window of SmoothAperture points and their 32-bit sum,
  // kept while the aperture stays the same.
  int SmoothAperture = 0;
  std::vector<double> SmoothWeights;
  float SmoothWeightSum = 0.0f;
};

}  // namespace vorn
