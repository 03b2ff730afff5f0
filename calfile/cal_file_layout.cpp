/*
 * Builds, on first use, the ordered tables that say which per-point arrays stand on each line of a
 * file loop. An entry is a function that picks one array out of the VnaState it is given, so the
 * same tables serve the state in force and a staged copy. Loops() holds the tables, and
 * LoopArrays() flattens them into the list by which a read sets arrays aside while it copies the
 * state.
 */
#include "calfile/cal_file_layout.h"

namespace vorn {

// The explicit reference return matters: a deduced type would return a copy, and the lambda would
// no longer convert to PointArrayOf.
#define ARR(expr) +[](VnaState& s) -> PointArray& { return s.expr; }
// One name gives two neighbouring items, real then imaginary: TERM(Df) yields err.ErrDfRe and
// err.ErrDfIm.
#define TERM(n) ARR(err.Err##n##Re), ARR(err.Err##n##Im)
#define STORED(n) ARR(err.OrigErr##n##Re), ARR(err.OrigErr##n##Im)

const CalFileLoops& Loops() {
  // Never ended (as the arrays below): the library reads its files while the process ends.
  static const auto& loops = *new CalFileLoops([] {
    CalFileLoops l;
    // Order is file format here: the last line puts S12 before S22, unlike the length and delay
    // lines.
    l.EnhancedRefPlane = {
        {ARR(enh.EnRefPlaneLen), ARR(enh.EnRefPlaneDelay)},
        {ARR(enh.EnRefPlaneLenS11), ARR(enh.EnRefPlaneLenS21)},
        {ARR(enh.EnRefPlaneDelayS11), ARR(enh.EnRefPlaneDelayS21)},
        {ARR(enh.EnRefPlaneLenS22), ARR(enh.EnRefPlaneLenS12)},
        {ARR(enh.EnRefPlaneDelayS22), ARR(enh.EnRefPlaneDelayS12)},
        {ARR(enh.EnRefPlaneLoss)},
        {ARR(enh.EnRefPlaneLossS11), ARR(enh.EnRefPlaneLossS21)},
        {ARR(enh.EnRefPlaneLossS12), ARR(enh.EnRefPlaneLossS22)},
    };
    l.SystemImpedance = {
        {ARR(mem.MemS11Re), ARR(mem.MemS11Im)},
        {ARR(mem.MemS12Re), ARR(mem.MemS12Im)},
        {ARR(mem.MemS21Re), ARR(mem.MemS21Im)},
        {ARR(mem.MemS22Re), ARR(mem.MemS22Im)},
    };
    l.ErrorTerms1 = {
        {TERM(Df)}, {TERM(Rf)}, {TERM(Sf)}, {TERM(If)}, {TERM(Tf)},
        {ARR(data.CorrS11Re), ARR(data.CorrS11Im)},
        {ARR(data.CorrS22Re), ARR(data.CorrS22Im)},
        {ARR(data.CorrS21Re), ARR(data.CorrS21Im)},
        {ARR(data.CorrS12Re), ARR(data.CorrS12Im)},
    };
    l.ErrorTerms2 = {
        {TERM(Dr)},  {TERM(Rr)},  {TERM(Sr)},   {TERM(Ir)},   {TERM(Tr)},   {TERM(Lf)}, {TERM(Lr)},
        {TERM(If0)}, {TERM(Ir0)}, {TERM(IfP1)}, {TERM(IrP1)}, {TERM(IfP2)}, {TERM(IrP2)},
    };
    l.ErrorTerms2IsolationAsBase = l.ErrorTerms2;
    // Positions count from 0, so 7 and 8 are the If0 and Ir0 lines; inserting a line earlier in
    // ErrorTerms2 means moving both.
    l.ErrorTerms2IsolationAsBase[7] = {TERM(If)};
    l.ErrorTerms2IsolationAsBase[8] = {TERM(Ir)};
    l.ErrorBoxes = {
        {TERM(BoxA11), TERM(BoxA12), TERM(BoxA21), TERM(BoxA22)},
        {TERM(BoxB11), TERM(BoxB12), TERM(BoxB21), TERM(BoxB22)},
    };
    l.ErrorBoxK = {{TERM(BoxK)}};
    l.StoredTerms = {
        {STORED(Df)},  {STORED(Rf)},  {STORED(Sf)},   {STORED(If)},   {STORED(Tf)},   {STORED(Dr)},
        {STORED(Rr)},  {STORED(Sr)},  {STORED(Ir)},   {STORED(Tr)},   {STORED(Lf)},   {STORED(Lr)},
        {STORED(If0)}, {STORED(Ir0)}, {STORED(IfP1)}, {STORED(IrP1)}, {STORED(IfP2)}, {STORED(IrP2)},
    };
    l.StoredTermsIsolationAsBase = l.StoredTerms;
    // Here If0 and Ir0 stand at 12 and 13, after the twelve lines Df to Lr.
    l.StoredTermsIsolationAsBase[12] = {STORED(If)};
    l.StoredTermsIsolationAsBase[13] = {STORED(Ir)};
    l.StoredBoxes = {
        {STORED(BoxA11), STORED(BoxA12), STORED(BoxA21), STORED(BoxA22)},
        {STORED(BoxB11), STORED(BoxB12), STORED(BoxB21), STORED(BoxB22)},
    };
    l.StoredBoxK = {{STORED(BoxK)}};
    l.RawPortMatch = {
        {ARR(err.PortMatchP1Re), ARR(err.PortMatchP1Im)},
        {ARR(err.PortMatchP2Re), ARR(err.PortMatchP2Im)},
    };
    return l;
  }());
  return loops;
}

const std::vector<PointArrayOf>& LoopArrays() {
  static const auto& arrays = *new std::vector<PointArrayOf>([] {
    const CalFileLoops& l = Loops();
    std::vector<PointArrayOf> all;
    // The two IsolationAsBase variants add no arrays of their own, so they are left out. A new
    // loop belongs in this list, or its arrays are duplicated in the staging copy.
    for (const PointLoop* loop : {&l.EnhancedRefPlane, &l.SystemImpedance, &l.ErrorTerms1, &l.ErrorTerms2,
                                  &l.ErrorBoxes, &l.ErrorBoxK, &l.StoredTerms, &l.StoredBoxes, &l.StoredBoxK,
                                  &l.RawPortMatch})
      for (const PointLine& line : *loop) all.insert(all.end(), line.begin(), line.end());
    return all;
  }());
  return arrays;
}

#undef STORED
#undef TERM
#undef ARR

// The match is exact and case-sensitive; an empty word gives false.
bool IsUnitWord(std::string_view s) {
  return s == "ps" || s == "dB" || s == "ns" || s == "us" || s == "U" || s == "mU" || s == "deg";
}

}  // namespace vorn
