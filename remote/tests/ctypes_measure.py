#!/usr/bin/python3
"""A client's whole calibration and measurement from Python through ctypes.

Uses the test build libVornControl3Sim.so (the library whose link reaches a simulated
analyser in the same process). For the 12-term, unknown-thru and TRL types one process
defines the kits (SetKit, or SaveKit and SelectKit back; the simulated standards are the
kits' own), runs MeasCal for every standard
with the standard connected, AppCal, then measures a lossy mismatched line with Measure and
reads all four parameters with GetData: they must be the line to the receivers'
quantisation. It saves the calibration and the readings; a fresh process loads the file
with LoadCal, measures the same line and must read the same values. The same for an
unknown thru with the simulated module as the kit, its standards switched with SetECal.
Usage: ctypes_measure.py <folder of the libraries>
"""
import ctypes
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ctypes_calibration import CASES, Simulated, expect  # noqa: E402

# The module as the kit (orientation 1): the client switches its standards with SetECal
# (port A, port B) before each MeasCal of the unknown thru.
MODULE_CASE = dict(meas="ALLUT", apply="ALLUT", two_box=True, steps=[
    ("SHORTP1OPENP2", "SHORT,OPEN"), ("OPENP1SHORTP2", "OPEN,SHORT"),
    ("LOADP1SHORTP2", "LOAD,SHORT"), ("LOADP2SHORTP1", "SHORT,LOAD"), ("THRU", "THRU,THRU")])
CASES = dict(CASES, module=MODULE_CASE)
from ctypes_client import number, text  # noqa: E402

# The corrected line against the line itself: the receivers' whole counts through the
# error terms leave a few parts in 1e5.
DEVICE_BOUND = 1e-4
# A loaded calibration measures the same raw data into the same values, up to the
# file's 15 digits. The file keeps no TRL section: a TRL calibration comes back as the
# 12-term one with the same terms, without the TRL isolation readings, so the
# simulator's leakage (about 2e-5 of the transmissions) is no longer taken off.
RELOAD_BOUND = {"twelve": 1e-9, "unknownthru": 1e-9, "trl": DEVICE_BOUND, "module": 1e-9}
PARAMS = ("S11", "S21", "S12", "S22")

# (name, sex, short offset mm, open offset mm, C0..C3, short L pH, short loss, open loss)
KITS = {
    1: ("Remote kit A", "Male", 5.0, 4.2, 6e-15, -2e-27, 3e-37, 1e-46, 15.0, 0, 0),
    2: ("Remote kit B", "Female", 3.1, 2.7, 9e-15, 1e-27, -1e-36, 2e-46, 22.0, 0, 0),
}


def set_kit(s, port, kit):
    name, sex = kit[0], kit[1]
    args = [text(name), text(sex)] + [number(x) for x in kit[2:]]
    args += [number(port), text("False"), text(""), text("False"), text("")]
    expect("SetKit port %d" % port, s.call("SetKit", *args), "OK")


def define_kits(s, name, folder):
    if name == "module":
        s.b.dll.VornSim_Module(1)
        expect("SelectKit the module", s.call("SelectKit", text("MODE=1"), number(0)), "OK, 1")
        return
    if name == "twelve":
        for port, kit in KITS.items():
            set_kit(s, port, kit)
        return
    if name == "trl":
        # The reflect must be the same on both ports: one kit's short on both.
        for port in KITS:
            set_kit(s, port, KITS[1])
        return
    # The unknown-thru type calibrates both ports with the port-1 kit: that kit is stored
    # by SaveKit, both kits are spoilt, and SelectKit reads the file into both ports.
    path = os.path.join(folder, "port1.kit")
    set_kit(s, 1, KITS[1])
    expect("SaveKit port 1", s.call("SaveKit", text(path), number(1)), "OK")
    for port in KITS:
        set_kit(s, port, ("Spoilt", "Male", 0, 0, 0, 0, 0, 0, 0, 0, 0))
    for port in KITS:
        expect("SelectKit port %d" % port, s.call("SelectKit", text(path), number(port)), "OK")


def read_all(s):
    """The four corrected parameters of every point: {param: [(f, re, im), ...]}."""
    out = {}
    for p in PARAMS:
        def values(kind):
            items = s.call("GetData", text(p), text(kind), number(0)).split(",")
            return [(float(items[i]), float(items[i + 1])) for i in range(0, len(items), 2)]
        re, im = values("REAL"), values("IMAG")
        out[p] = [(f, a, b) for (f, a), (_, b) in zip(re, im)]
    return out


def device_error(s, data):
    truth = (ctypes.c_double * 8)()
    worst = 0.0
    for k, p in enumerate(PARAMS):
        for f, re, im in data[p]:
            s.b.dll.VornSim_Truth(ctypes.c_double(f), truth)
            worst = max(worst, abs(complex(re, im) - complex(truth[2 * k], truth[2 * k + 1])))
    return worst


def measure(s):
    expect("connect the line", s.connect("LINE"), 1)
    expect("Measure", s.call("Measure", text("ALL")), "OK")
    return read_all(s)


def calibrate(folder, name, path):
    c = CASES[name]
    s = Simulated(folder, c["two_box"])
    s.b.dll.VornSim_Truth.argtypes = [ctypes.c_double, ctypes.POINTER(ctypes.c_double)]
    # Before FND the state has opened no analyser and opens none by itself.
    expect("GetInfo STAT before FND", s.call("GetInfo", text("STAT")), "E")
    expect("FND", s.call("FND") != 0, True)
    # The model read leaves nothing of its reply for the temperature read after it.
    temperature = s.call("GetInfo", text("TEMP"))
    s.call("GetInfo", text("MODEL"))
    expect("GetInfo TEMP after MODEL", s.call("GetInfo", text("TEMP")), temperature)
    s.b.dll.VornSim_FactoryOff()
    # The module's data are stored every 42.5 MHz from 300 kHz: its plan meets them.
    start, step = (0.3, 85) if name == "module" else (10, 19.8)
    expect("SetFreqPlan", s.call("SetFreqPlan", number(start), number(step), number(51), number(0),
                                 number(1000)), "OK")
    define_kits(s, name, os.path.dirname(path))
    if c["meas"] == "TRL":
        s.b.dll.VornSim_SetTrlLine()
    for standard, connection in c["steps"]:
        if name == "module":
            a, b = connection.split(",")
            expect("SetECal " + connection, s.call("SetECal", text(a), text(b)), "OK")
        else:
            expect("connect " + connection, s.connect(connection), 1)
        expect("MeasCal %s %s" % (c["meas"], standard), s.call("MeasCal", text(c["meas"]), text(standard)), "OK")
    expect("AppCal", s.call("AppCal", text(c["apply"])), "OK")
    data = measure(s)
    err = device_error(s, data)
    print("%s: the line within %.3g" % (name, err))
    expect("%s: the line within %g (%g)" % (name, DEVICE_BOUND, err), err < DEVICE_BOUND, True)
    expect("SaveCal", s.call("SaveCal", text(path)), "OK")
    with open(path + ".json", "w") as f:
        json.dump(data, f)


def reload(folder, name, path):
    c = CASES[name]
    s = Simulated(folder, c["two_box"])
    expect("FND", s.call("FND") != 0, True)
    s.b.dll.VornSim_FactoryOff()
    expect("LoadCal", s.call("LoadCal", text(path)), "OK")
    s.b.dll.VornSim_Truth.argtypes = [ctypes.c_double, ctypes.POINTER(ctypes.c_double)]
    data = measure(s)
    err = device_error(s, data)
    print("%s reloaded: the line within %.3g" % (name, err))
    expect("%s reloaded: the line within %g (%g)" % (name, DEVICE_BOUND, err), err < DEVICE_BOUND, True)
    with open(path + ".json") as f:
        first = json.load(f)
    worst = 0.0
    for p in PARAMS:
        expect("%s: %s points" % (name, p), len(data[p]), len(first[p]))
        for (f0, a0, b0), (f1, a1, b1) in zip(first[p], data[p]):
            expect("%s: %s frequency" % (name, p), f0, f1)
            worst = max(worst, abs(complex(a0, b0) - complex(a1, b1)))
    expect("%s: the reloaded calibration reads the same (%g)" % (name, worst), worst < RELOAD_BOUND[name], True)


def main():
    folder = sys.argv[1]
    if len(sys.argv) > 2:
        step, name, path = sys.argv[2:5]
        (calibrate if step == "calibrate" else reload)(folder, name, path)
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        for name in ("twelve", "unknownthru", "trl", "module"):
            path = os.path.join(tmp, name + ".cal")
            for step in ("calibrate", "reload"):
                r = subprocess.run([sys.executable, os.path.abspath(__file__), folder, step, name, path])
                if r.returncode != 0:
                    print("FAIL %s %s: %s" % (step, name, r.returncode))
                    return 1
    print("ctypes measure: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
