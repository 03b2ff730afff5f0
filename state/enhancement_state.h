#pragma once
// The enhancement settings that the collectors apply to each corrected point: reference
// planes (port extension), fixture de-embedding networks and the conversion to the
// system impedance. Set by the enhancement dialog; the sweep engine only reads them.

#include <string>
#include <vector>

#include "state/point_array.h"

namespace vorn {

struct EnhancementState {
  int EnhFileInt1 = 0;
  // Reference planes per parameter: length in m (non-zero = in use), delay in s, loss in
  // dB at 1 GHz.
  double RefPlaneLengthS11 = 0.0, RefPlaneLengthS21 = 0.0, RefPlaneLengthS12 = 0.0,
         RefPlaneLengthS22 = 0.0;
  double RefPlaneDelayS11 = 0.0, RefPlaneDelayS21 = 0.0, RefPlaneDelayS12 = 0.0,
         RefPlaneDelayS22 = 0.0;
  double RefPlaneLossS11 = 0.0, RefPlaneLossS21 = 0.0, RefPlaneLossS12 = 0.0,
         RefPlaneLossS22 = 0.0;
  // The enhanced reference plane: per-point delays (s) and losses (dB).
  bool EnhancedRefPlane = false;
  PointArray EnRefPlaneDelayS11, EnRefPlaneDelayS21, EnRefPlaneDelayS12, EnRefPlaneDelayS22;
  PointArray EnRefPlaneLossS11, EnRefPlaneLossS21, EnRefPlaneLossS12, EnRefPlaneLossS22;
  // The reference plane as entered (units "cm", "mm", "ns" or "ps"; length in m, delay
  // in s, loss in dB at 1 GHz), the effective dielectric constant, and the entered
  // plane's per-point lengths, delays and losses of the enhanced reference plane.
  std::string RefPlaneUnits = "mm";
  float RefPlaneLength = 0.0f;
  double RefPlaneDelay = 0.0;
  double RefPlaneLossDb = 0.0;
  float EffDielectric = 1.0f;
  PointArray EnRefPlaneLen, EnRefPlaneDelay, EnRefPlaneLoss;
  PointArray EnRefPlaneLenS11, EnRefPlaneLenS21, EnRefPlaneLenS12, EnRefPlaneLenS22;

  // De-embedding networks, interpolated onto the plan points. Network A (port 1): its
  // port 1 faces the analyser. Network B (port 2): its port 1 faces the device.
  PointArray DeembedP1S11Re, DeembedP1S11Im, DeembedP1S12Re, DeembedP1S12Im,
      DeembedP1S21Re, DeembedP1S21Im, DeembedP1S22Re, DeembedP1S22Im;
  PointArray DeembedP2S11Re, DeembedP2S11Im, DeembedP2S12Re, DeembedP2S12Im,
      DeembedP2S21Re, DeembedP2S21Im, DeembedP2S22Re, DeembedP2S22Im;
  bool Port1NetworkLoaded = false;
  bool Port2NetworkLoaded = false;
  bool DeembedOn = false;
  // The inverted T-matrices of networks A and B, eight numbers a point, built by
  // PrepareDeembedding (sweep/enhancements.h) when a network is loaded; whoever changes
  // the network arrays or the Loaded flags calls it again. Empty: built per point.
  std::vector<double> DeembedInvTA, DeembedInvTB;

  // The system impedance (ohms) and the conversion to it.
  float SystemZo = 50.0f;
  bool ZoConversionOn = false;
  bool ExternalZoMatch = false;

  // TRL line-impedance correction: a ticked line and its impedance (ohms), applied by the
  // TRL collector inside the kit's band of that line.
  bool TrlLine1ZOn = false, TrlLine2ZOn = false;
  double TrlLine1ZRe = 0.0, TrlLine1ZIm = 0.0, TrlLine2ZRe = 0.0, TrlLine2ZIm = 0.0;
};

}  // namespace vorn
