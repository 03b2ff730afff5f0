#!/usr/bin/python3
"""Whole remote calibrations from Python through ctypes, against the simulated analyser.

Uses the test build libVornControl3Sim.so (the library whose link reaches a simulated
analyser in the same process). For each calibration type one process runs FND,
SetFreqPlan, MeasCal for every standard with the standard connected, AppCal and SaveCal;
the error terms must be the simulator's error model to the receivers' quantisation. A
fresh process then loads the file with LoadCal: the same terms, and saving again writes
the same file.
Usage: ctypes_calibration.py <folder of the libraries>
"""
import ctypes
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ctypes_client import Build, number, text  # noqa: E402

# The receivers are quantised to whole counts; the terms agree to about 1e-6 at 1 kHz.
TERM_BOUND = 1e-5

CASES = {
    "oneport": dict(meas="S11", apply="S11", terms="ONEPORT", two_box=False, steps=[
        ("OPEN", "OPEN,LOAD"), ("SHORT", "SHORT,LOAD"), ("LOAD", "LOAD")]),
    "twelve": dict(meas="ALL", apply="ALL", terms="TWELVE", two_box=False, steps=[
        ("OPEN", "OPEN"), ("SHORT", "SHORT"), ("LOAD", "LOAD"), ("THRU", "THRU"),
        ("ISOLATION0", "LOAD")]),
    "unknownthru": dict(meas="ALLUT", apply="ALLUT", terms="UT", two_box=True, steps=[
        ("SHORTP1OPENP2", "SHORT,OPEN"), ("OPENP1SHORTP2", "OPEN,SHORT"),
        ("LOADP1SHORTP2", "LOAD,SHORT"), ("LOADP2SHORTP1", "SHORT,LOAD"), ("THRU", "LINE")]),
    "trl": dict(meas="TRL", apply="ALLTRL", terms="TWELVE", two_box=True, steps=[
        ("THRU", "THRU"), ("LINE1", "QUARTER"), ("REFLECT", "SHORT"), ("ISOLATION", "LOAD")]),
}


class Simulated:
    def __init__(self, folder, two_box):
        self.b = Build(folder, "VornControl3Sim", "VornVNA_3")
        d = self.b.dll
        d.VornSim_Connect.argtypes = [ctypes.c_char_p]
        d.VornSim_TermError.argtypes = [ctypes.c_char_p]
        d.VornSim_TermError.restype = ctypes.c_double
        d.VornSim_Install()
        d.VornSim_TwoBox(1 if two_box else 0)
        self.o = self.b.create()

    def call(self, method, *args):
        return self.b.call(self.o, method, *args)

    def connect(self, what):
        return self.b.dll.VornSim_Connect(what.encode())

    def term_error(self, which):
        return self.b.dll.VornSim_TermError(which.encode())


def expect(what, got, want):
    if got != want:
        print("FAIL %s: got %r, want %r" % (what, got, want))
        sys.exit(1)


def open_analyser(s):
    expect("FND", s.call("FND") != 0, True)
    s.b.dll.VornSim_FactoryOff()  # the simulated receivers have no factory errors


def calibrate(folder, name, path):
    c = CASES[name]
    s = Simulated(folder, c["two_box"])
    open_analyser(s)
    expect("SetFreqPlan", s.call("SetFreqPlan", number(10), number(19.8), number(51), number(0),
                                 number(1000)), "OK")
    if c["meas"] == "TRL":
        s.b.dll.VornSim_SetTrlLine()
    for standard, connection in c["steps"]:
        expect("connect " + connection, s.connect(connection), 1)
        expect("MeasCal %s %s" % (c["meas"], standard), s.call("MeasCal", text(c["meas"]), text(standard)), "OK")
    expect("AppCal", s.call("AppCal", text(c["apply"])), "OK")
    err = s.term_error(c["terms"])
    expect("terms of %s within %g (%g)" % (name, TERM_BOUND, err), err < TERM_BOUND, True)
    expect("SaveCal", s.call("SaveCal", text(path)), "OK")


def load(folder, name, path, again):
    c = CASES[name]
    s = Simulated(folder, c["two_box"])
    open_analyser(s)
    expect("LoadCal", s.call("LoadCal", text(path)), "OK")
    err = s.term_error(c["terms"])
    expect("loaded terms of %s within %g (%g)" % (name, TERM_BOUND, err), err < TERM_BOUND, True)
    expect("ERRFLAG", s.call("GetInfo", text("ERRFLAG")), "OK")
    expect("SaveCal again", s.call("SaveCal", text(again)), "OK")


def main():
    folder = sys.argv[1]
    if len(sys.argv) > 2:
        step, name, path = sys.argv[2:5]
        if step == "calibrate":
            calibrate(folder, name, path)
        else:
            load(folder, name, path, sys.argv[5])
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        for name in CASES:
            first = os.path.join(tmp, name + ".cal")
            again = os.path.join(tmp, name + "-again.cal")
            for args in (["calibrate", name, first], ["load", name, first, again]):
                r = subprocess.run([sys.executable, os.path.abspath(__file__), folder] + args)
                if r.returncode != 0:
                    print("FAIL %s: %s" % (" ".join(args[:2]), r.returncode))
                    return 1
            # The terms, the stored calibration, the loads and the kit are saved unchanged
            # (the averaging restart before them follows the analyser that loaded it).
            with open(first, "rb") as a, open(again, "rb") as b:
                x, y = a.read(), b.read()
                tag = b'"[errorterms]"'
                expect(name + ": the loaded calibration saves the same terms",
                       tag in x and x[x.index(tag):] == y[y.index(tag):], True)
                expect(name + ": and the same plan", x[:x.index(b'"[enhancement]"')],
                       y[:y.index(b'"[enhancement]"')])
    print("ctypes calibration: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
