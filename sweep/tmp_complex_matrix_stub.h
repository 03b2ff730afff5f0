/*
 * Declares routines on 2x2 complex matrices, each matrix passed as eight doubles in the order 11,
 * 12, 21, 22 with the real part before the imaginary, and the result returned through eight
 * references.
 */
#pragma once
// TEMPORARY stand-in for the complex-matrix routines until they land on main.
namespace vorn {
// Inputs come by value, so a caller may name the same variables for input and output.
void CMatInv2(double a11Re, double a11Im, double a12Re, double a12Im, double a21Re, double a21Im,
              double a22Re, double a22Im, double& b11Re, double& b11Im, double& b12Re,
              double& b12Im, double& b21Re, double& b21Im, double& b22Re, double& b22Im);
void CMatMul2(double x11Re, double x11Im, double x12Re, double x12Im, double x21Re, double x21Im,
              double x22Re, double x22Im, double y11Re, double y11Im, double y12Re, double y12Im,
              double y21Re, double y21Im, double y22Re, double y22Im, double& z11Re,
              double& z11Im, double& z12Re, double& z12Im, double& z21Re, double& z21Im,
              double& z22Re, double& z22Im);
// The 12 element precedes the 21 element; swapped pairs still compile, since all are doubles.
void SToT(double s11Re, double s11Im, double s12Re, double s12Im, double s21Re, double s21Im,
          double s22Re, double s22Im, double& t11Re, double& t11Im, double& t12Re, double& t12Im,
          double& t21Re, double& t21Im, double& t22Re, double& t22Im);
void TToS(double t11Re, double t11Im, double t12Re, double t12Im, double t21Re, double t21Im,
          double t22Re, double t22Im, double& s11Re, double& s11Im, double& s12Re, double& s12Im,
          double& s21Re, double& s21Im, double& s22Re, double& s22Im);
}  // namespace vorn
