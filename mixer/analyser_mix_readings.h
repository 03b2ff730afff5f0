/*
 * Carries out the readings interface of the mixer steps by forwarding each call to the plan
 * uploader, the point stream or the receiver readers. Every read passes on the reader's own bool,
 * and values a step did not ask for end in a local that is dropped. The three objects are held by
 * reference and must outlive this one.
 */
#pragma once
// The mixer steps' readings on the analyser: the single-point set-up of the plan
// uploader, commands on the point stream, and the receiver readers.

#include "instrument/plan_upload.h"
#include "instrument/point_stream.h"
#include "mixer/mixer_calibration.h"
#include "sweep/point_readers.h"

namespace vorn {

class AnalyserMixReadings final : public MixReadings {
public:
  AnalyserMixReadings(PlanUploader& plan, PointStream& stream, PointReaders& readers)
      : plan_(plan), stream_(stream), readers_(readers) {}

  void SetSinglePoint(double f, double rxF, float dBm) override { plan_.SetSinglePoint(f, rxF, dBm); }
  void Send(const std::string& command) override { stream_.SendUSB(command); }
  bool ReadFwd(int bwIndex, int lowFreq, Cplx& s11) override {
    Cplx s21;
    return readers_.ReadPointFwd(s11.re, s11.im, s21.re, s21.im, bwIndex, lowFreq);
  }
  // Same reader call as ReadFwd, but the transmission is kept and the reflection dropped.
  bool ReadThru(int bwIndex, int lowFreq, Cplx& s21) override {
    Cplx s11;
    return readers_.ReadPointFwd(s11.re, s11.im, s21.re, s21.im, bwIndex, lowFreq);
  }
  bool ReadRev(int bwIndex, int lowFreq, Cplx& s22) override {
    Cplx s12;
    // The reverse reader takes the reflection pair first, then the transmission.
    return readers_.ReadPointRev(s22.re, s22.im, s12.re, s12.im, bwIndex, lowFreq);
  }
  bool ReadMixer(int bwIndex, int lowFreq, Cplx& s11, Cplx& a0) override {
    Cplx s21;
    return readers_.ReadPointMixer(s11.re, s11.im, s21.re, s21.im, bwIndex, lowFreq, a0.re, a0.im);
  }
  bool ReadRx4(int bwIndex, int lowFreq, std::array<Cplx, 4>& rx) override {
    return readers_.ReadReceivers4(rx[0].re, rx[0].im, rx[1].re, rx[1].im, rx[2].re, rx[2].im, rx[3].re,
                                   rx[3].im, bwIndex, lowFreq);
  }

private:
  PlanUploader& plan_;
  PointStream& stream_;
  PointReaders& readers_;
};

}  // namespace vorn
