#pragma once
// Frame 2 of the conversion-loss dialog: the short/open, load and thru steps taken at the
// plan's own RF and IF frequencies, and Apply, which turns them into the three sets of
// one-port terms and the thru reference level of each point.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "mixer/conversion_loss_controller.h"
#include "mixer/mix_error_terms.h"
#include "sweep/moving_average.h"

namespace vorn {

// The analyser as the mixer steps read it: one point set up, a command, one reading.
class MixReadings {
public:
  virtual ~MixReadings() = default;
  virtual void SetSinglePoint(double f, double rxF, float dBm) = 0;
  virtual void Send(const std::string& command) = 0;
  // The first ratio of a forward (S11) or reverse (S22) reading.
  virtual bool ReadFwd(int bwIndex, int lowFreq, Cplx& s11) = 0;
  virtual bool ReadRev(int bwIndex, int lowFreq, Cplx& s22) = 0;
  // A forward reading for the mixer: S11 = b0 / a0 and the reference a0.
  virtual bool ReadMixer(int bwIndex, int lowFreq, Cplx& s11, Cplx& a0) = 0;
  // The four receivers of one direction.
  virtual bool ReadRx4(int bwIndex, int lowFreq, std::array<Cplx, 4>& rx) = 0;
  // The transmission ratio of a forward reading: the port-2 receiver over the port-1
  // reference (b3 / a0).
  virtual bool ReadThru(int bwIndex, int lowFreq, Cplx& s21) {
    std::array<Cplx, 4> rx{};
    if (!ReadRx4(bwIndex, lowFreq, rx)) return false;
    s21 = Div(rx[3], rx[0]);
    return true;
  }
};

// The electronic calibration module as the steps drive it.
class MixEcal {
public:
  virtual ~MixEcal() = default;
  virtual void ConnectEcalWarning() = 0;
  virtual std::string OpenEcal() = 0;
  virtual void SetEcalStandards(const std::string& portA, const std::string& portB) = 0;
  virtual void CloseEcal() = 0;
};

struct MixRawReadings {
  MixComplexArray LoadP1RF, LoadP1IF, LoadP2IF;
  MixComplexArray ShortP1RF, ShortP1IF, OpenP2IF;
  MixComplexArray OpenP1RF, OpenP1IF, ShortP2IF;
  MixComplexArray ThruS11RF, ThruS11IF, ThruS22IF;
  // The thru's IF level as read; Apply derives each point's ThruIFMag from it.
  MixArray ThruIFMagRaw{};
};

class MixerCalibration {
public:
  MixerCalibration(VnaState& state, ConversionLossController& dialog, MixReadings& readings,
                   MixEcal* ecal, const Services& services);

  void ShortOpen_Click();  // Command3
  void Load_Click();       // Command5
  void Thru_Click();       // Command6
  void Apply_Click();      // Command7

  void ShortOpen_MixCal(bool p1Short);
  void Load_MixCal(bool port1);
  void Thru_MixCal();

  bool Check2 = true;  // "Ignore"
  int Progress = 0;    // ProgressBar1, 0..100
  // The view's bar showing Progress as the steps advance it (may be empty).
  std::function<void(int)> ProgressShown;
  bool Running() const { return dlg_.RunInProgress(); }

  MixRawReadings raw;
  MixErrTerms terms;

private:
  // The checks in front of the short/open and load steps: none running, the reflection
  // steps not switched off, a plan set; the step's button back to its plain colour.
  bool ReflectionStepMayStart(DialogControl& button);
  // A module step's start: the connection warning, then the module opened; false, with
  // the message shown and the dialog unlocked, when it is not found.
  bool OpenModuleForStep(const std::string& notFound);
  // A finished step: its button lit, Apply Cal to be pressed again.
  void MarkStepDone(DialogControl& button);
  bool Ask(const std::string& text);
  void Message(const std::string& text);
  // One reading at f with the point's low-frequency flag; throws when the analyser does
  // not answer.
  Cplx Reading(double f, int16_t lowFreq, bool port1);
  void Store(MixComplexArray& a, int j, Cplx v, MovingAver& aver);
  template <class Fn>
  void Measure(Fn&& point);
  // A step's measuring with the dialog locked: true when every reading was taken. A
  // reading that fails, or a plan changed meanwhile, puts back the readings and thru
  // levels of before, shows why, and gives false.
  template <class Fn>
  bool RunStep(Fn&& step);
  void SetProgress(int value);

  VnaState& state_;
  ConversionLossController& dlg_;
  MixReadings& rd_;
  MixEcal* ecal_;
  Services svc_;
  MovingAver aver1_, aver2_, aver3_;
};

}  // namespace vorn
