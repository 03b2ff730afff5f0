#pragma once
// "Measure" of the conversion-loss dialog: per plan point the RF drive, the LO setting
// and the IF reading, the RF and IF port reflections, and the conversion loss corrected
// for the receiver response and the mismatches at both mixer ports; the two graphs.

#include <array>
#include <string>

#include "mixer/mixer_calibration.h"

namespace vorn {

// The mixer dialogs' graphs: clear, captions, ranges, trace label, points on trace 0.
class MixGraph {
public:
  virtual ~MixGraph() = default;
  virtual void Clear() = 0;
  virtual void Captions(const std::string& x, const std::string& y) = 0;
  virtual void Ranges(double xMin, double xMax, double yMin, double yMax) = 0;
  virtual void TraceLabel(const std::string& label) = 0;
  virtual void ShowLabel() = 0;  // the control's display property set true
  virtual void Plot(double x, double y) = 0;
  // Further traces (the isolation graph's three): the current trace's colour, a new
  // trace made the current one, and points on trace n (from 0).
  virtual void TraceColour(int red, int green, int blue) { (void)red, (void)green, (void)blue; }
  virtual void AddTrace() {}
  virtual void PlotOn(int trace, double x, double y) {
    if (trace == 0) Plot(x, y);
  }
};

// What the level calibration leaves for the measurement.
struct MixLevelCal {
  MixComplexArray MixMeterReflRF, MixMeterReflIF;
  // Whether it was taken with "Ignore" ticked; a measurement must match it.
  bool TakenWithIgnore = true;
};

struct MixResults {
  MixComplexArray MixRFRefl, MixIFRefl;
  MixArray MixIFRead{}, MixRFSource{}, MixIFSource{}, MixRFIncident{};
};

class ConversionLossMeasurement {
public:
  ConversionLossMeasurement(VnaState& state, ExtInstrumentState& ext, ConversionLossController& dialog,
                            MixerCalibration& cal, MixLevelCal& level, SelectInstrumentController& instruments,
                            MixReadings& readings, MixGraph& graph1, MixGraph& graph2, const Services& services);

  // The graphs as the dialog's load leaves them: cleared, captioned, at the load ranges.
  void LoadGraphs();
  void Command8_Click();  // "Measure"
  // The corrected reflection at port 1 (RF terms) or port 2 (IF terms); companion: the
  // port-1 reference reading or the raw port-2 ratio.
  Cplx Meas_Refl_Coeff(int port, int16_t lowFreq, int pt, Cplx& companion);
  // Port 1 at an IF frequency, corrected with the port-1 IF terms.
  Cplx Meas_IF_Refl_Coeff(int16_t lowFreq, int pt);
  double Mix_CLoss(int pt, bool refCorrOff);
  void UpdateGraphScales(double g1y1, double g1y2, double g2y1, double g2y2);
  // "Set up graph scales": Apply with the four boxes' texts.
  void GraphScalesApply(const std::string& g1Min, const std::string& g1Max, const std::string& g2Min,
                        const std::string& g2Max);

  MixResults results;
  std::string Text15 = " -";

private:
  double Abscissa(const MixPlanPoint& p) const;
  void SetUpGraphs(bool label);
  void PlotPoint(int k);
  void Message(const std::string& text);
  // Every point of the plan, read, corrected and drawn; throws at the first reading or
  // LO setting that fails, or when the plan changes under it.
  void MeasurePoints(int n, bool ignore);

  VnaState& state_;
  ExtInstrumentState& ext_;
  ConversionLossController& dlg_;
  MixerCalibration& cal_;
  MixLevelCal& level_;
  SelectInstrumentController& instruments_;
  MixReadings& rd_;
  MixGraph& g1_;
  MixGraph& g2_;
  Services svc_;
};

// "Set up graph scales": the two graphs' vertical ranges.
class GraphScalesController {
public:
  explicit GraphScalesController(ConversionLossMeasurement& meas) : meas_(meas) {}
  void Apply_Click() { meas_.GraphScalesApply(Text[1], Text[2], Text[3], Text[4]); }  // stays open
  void Exit_Click() { Visible = false; }

  std::string Caption = "Set up graph scales";
  // Graph 1 Ymin, Ymax, graph 2 Ymin, Ymax at [1]..[4].
  std::array<std::string, 5> Text{"", "-15", "10", "-30", "0"};
  bool Visible = false;

private:
  ConversionLossMeasurement& meas_;
};

}  // namespace vorn
