#pragma once
// The enhancements applied to a corrected point: reference-plane rotation, conversion of
// S-parameters between reference impedances, and fixture de-embedding.

#include "state/vna_state.h"

namespace vorn {

// The point rotated by the phase of delay tau (s) at the frequency of point n (from 1;
// in CW mode the start frequency). The magnitude is kept.
void RotateRefPlane(const SweepPlan& plan, double re, double im, double tau, int n, double& outRe,
                    double& outIm);

// S-parameters at reference z0 to the impedance matrix (ohms).
void SToZ(float z0, double s11Re, double s11Im, double s12Re, double s12Im, double s21Re,
          double s21Im, double s22Re, double s22Im, double& z11Re, double& z11Im, double& z12Re,
          double& z12Im, double& z21Re, double& z21Im, double& z22Re, double& z22Im);

// Impedance matrix to S-parameters at reference z.
void ZToS(float z, double z11Re, double z11Im, double z12Re, double z12Im, double z21Re,
          double z21Im, double z22Re, double z22Im, double& s11Re, double& s11Im, double& s12Re,
          double& s12Im, double& s21Re, double& s21Im, double& s22Re, double& s22Im);

// S-parameters from reference oldZ to reference newZ (any positive finite references).
// Outputs may alias the inputs. False when the arithmetic overflowed: a quotient then
// took the engine's fallback value (CplxDiv).
bool RenormaliseZ0(double oldZ, double newZ, double s11Re, double s11Im, double s12Re,
                   double s12Im, double s21Re, double s21Im, double s22Re, double s22Im,
                   double& o11Re, double& o11Im, double& o12Re, double& o12Im, double& o21Re,
                   double& o21Im, double& o22Re, double& o22Im);

// Builds the inverted T-matrices of the loaded networks for every point, so that the
// de-embedding of a point multiplies only; the results are the same to the bit. Called
// whenever a network is loaded or unloaded.
void PrepareDeembedding(EnhancementState& e);

// De-embed the corrected data at array index k (point k + 1) in place with the loaded
// networks. An index outside the arrays changes nothing.
void DeembedS11(VnaState& state, int k);
void DeembedS21(VnaState& state, int k);
void DeembedS11S21(VnaState& state, int k);
void DeembedAll(VnaState& state, int k);

}  // namespace vorn
