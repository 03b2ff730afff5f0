#ifndef VORN_METHODS_H
#define VORN_METHODS_H
/* The 53 methods of the remote-control class, in the order of their positions (dispatch
   identifier 0x60030000 + position): X(position, name, result type, parameters, argument
   names), for C++. Parameter types: const std::string& (text), int16_t (16-bit integer),
   const VornVariant& (variant), VornVariant& (variant by reference), double& (64-bit
   float by reference). The class declares its methods from this list, and the library
   builds its method table, its dispatch and the class's calls from it. */

#define VORN_METHODS(X) \
  X(0, DLLVer, std::string, (), ()) \
  X(1, FND, int16_t, (), ()) \
  X(2, ReOpenUSB, std::string, (), ()) \
  X(3, FNDSN, int16_t, (const std::string& SN), (SN)) \
  X(4, CloseVNA, std::string, (), ()) \
  X(5, InsDiag, std::string, (), ()) \
  X(6, ResetErr, std::string, (), ()) \
  X(7, InitVar, std::string, (), ()) \
  X(8, SelectKit, std::string, (const std::string& filename, int16_t port), (filename, port)) \
  X(9, SelectSigGen, void, (), ()) \
  X(10, InitialisePhaseMeter, std::string, (const VornVariant& Fq, const VornVariant& B), (Fq, B)) \
  X(11, MeasurePhase, std::string, \
    (const std::string& Mode, const std::string& PhRef), \
    (Mode, PhRef)) \
  X(12, SetSigGen, std::string, \
    (const VornVariant& Mode, const VornVariant& P1, const VornVariant& P2, \
     const std::string& Prt), \
    (Mode, P1, P2, Prt)) \
  X(13, SetKit, std::string, \
    (const std::string& name, const std::string& Ksex, const VornVariant& Koff, \
     const VornVariant& Koff2, const VornVariant& CF0, const VornVariant& CF1, \
     const VornVariant& CF2, const VornVariant& CF3, const VornVariant& ShortL, \
     const VornVariant& OffLoss1, const VornVariant& OffLoss2, int16_t port, \
     const std::string& MData, const std::string& filename, const std::string& TData, \
     const std::string& FileName2), \
    (name, Ksex, Koff, Koff2, CF0, CF1, CF2, CF3, ShortL, OffLoss1, OffLoss2, port, MData, \
     filename, TData, FileName2)) \
  X(14, SelectCal, std::string, (const std::string& filename), (filename)) \
  X(15, SelectSOT, std::string, (), ()) \
  X(16, SOT_CopySweep, std::string, (int16_t Swp, const std::string& Trc), (Swp, Trc)) \
  X(17, SOTMeasure, std::string, \
    (const VornVariant& j, const std::string& Trg, const std::string& Para, \
     const VornVariant& Tout), \
    (j, Trg, Para, Tout)) \
  X(18, SOT_SaveData, std::string, \
    (const std::string& Fl, const std::string& Par, const std::string& frm, \
     const std::string& Md, const VornVariant& f), \
    (Fl, Par, frm, Md, f)) \
  X(19, SetCWmode, VornVariant, \
    (const VornVariant& f, const VornVariant& i, const VornVariant& U, const VornVariant& T), \
    (f, i, U, T)) \
  X(20, SetFreqPlan, std::string, \
    (const VornVariant& Fstart, const VornVariant& Fstep, const VornVariant& i, \
     const VornVariant& P, const VornVariant& ub), \
    (Fstart, Fstep, i, P, ub)) \
  X(21, SetTrig, std::string, (const std::string& Para, const VornVariant& T), (Para, T)) \
  X(22, SetECal, std::string, (const std::string& Para1, const std::string& Para2), (Para1, Para2)) \
  X(23, PulseTrigOut, std::string, (), ()) \
  X(24, GetInfo, std::string, (const std::string& Para), (Para)) \
  X(25, SetEnhance, std::string, (const VornVariant& Para, const VornVariant& k), (Para, k)) \
  X(26, GetData, std::string, \
    (const VornVariant& Para, const VornVariant& MeasType, const VornVariant& Pnt), \
    (Para, MeasType, Pnt)) \
  X(27, GetMem, std::string, \
    (const VornVariant& Para, const VornVariant& MeasType, const VornVariant& Pnt), \
    (Para, MeasType, Pnt)) \
  X(28, FndPt, std::string, \
    (const VornVariant& Freq, const VornVariant& Para, const VornVariant& MeasType, \
     const VornVariant& Func), \
    (Freq, Para, MeasType, Func)) \
  X(29, AppMemMath, std::string, (const VornVariant& Para, const VornVariant& Func), (Para, Func)) \
  X(30, SaveToMem, std::string, (const VornVariant& Para), (Para)) \
  X(31, Measure, std::string, (const VornVariant& Para), (Para)) \
  X(32, SaveCal, std::string, (const VornVariant& filename), (filename)) \
  X(33, LoadCal, std::string, (const VornVariant& filename), (filename)) \
  X(34, MeasCal, std::string, \
    (const std::string& caltype, const std::string& Standard), \
    (caltype, Standard)) \
  X(35, AppCal, std::string, (const std::string& caltype), (caltype)) \
  X(36, SelectP1dB, void, (), ()) \
  X(37, SelectAMPM, void, (), ()) \
  X(38, SelectMixerFrm, void, (), ()) \
  X(39, SelectSaveMeas, void, (), ()) \
  X(40, SaveKit, std::string, (const VornVariant& filename, int16_t port), (filename, port)) \
  X(41, SetRefLoss, std::string, (const VornVariant& Para, const VornVariant& k), (Para, k)) \
  X(42, SetRef, std::string, (const VornVariant& Para, const VornVariant& k), (Para, k)) \
  X(43, DoP1dBCal, std::string, \
    (const VornVariant& Loss1, const VornVariant& Loss2, const VornVariant& Ftest), \
    (Loss1, Loss2, Ftest)) \
  X(44, DoP1dBMeas, std::string, (), ()) \
  X(45, DoAMPMCal, std::string, \
    (const VornVariant& Loss1, const VornVariant& Loss2, const VornVariant& Ftest), \
    (Loss1, Loss2, Ftest)) \
  X(46, DoAMPMMeas, std::string, (const VornVariant& Ptest), (Ptest)) \
  X(47, SetRXQ, std::string, (), ()) \
  X(48, SetSysZo, std::string, (int16_t SysZo, const VornVariant& ExMatch), (SysZo, ExMatch)) \
  X(49, SetLimits, std::string, \
    (int16_t Segment, const std::string& Para, const VornVariant& FreqLow, \
     const VornVariant& FreqHigh, const VornVariant& min, const VornVariant& max), \
    (Segment, Para, FreqLow, FreqHigh, min, max)) \
  X(50, ZConversion, std::string, \
    (const VornVariant& ZoOld, const VornVariant& ZoNew, const VornVariant& A11R, \
     VornVariant& A11I, VornVariant& A21R, VornVariant& A21I, VornVariant& A12R, double& A12I, \
     double& A22R, double& A22I), \
    (ZoOld, ZoNew, A11R, A11I, A21R, A21I, A12R, A12I, A22R, A22I)) \
  X(51, TestLimits, std::string, \
    (const std::string& Para, const VornVariant& FreqLow, const VornVariant& FreqHigh, \
     const VornVariant& MeasType), \
    (Para, FreqLow, FreqHigh, MeasType)) \
  X(52, SelectPhaseMeter, std::string, (), ())

#endif /* VORN_METHODS_H */
