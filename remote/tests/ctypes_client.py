#!/usr/bin/python3
"""A client of the remote-control libraries from Python, through ctypes.

Loads the three builds into one process and drives them through the C interface with
no analyser attached: the version, calls by name and by dispatch identifier, call
errors for arguments that cannot be converted, and one state per build and per thread.
Usage: ctypes_client.py <folder of the libraries>
"""
import ctypes
import locale
import os
import sys
import threading

VT_EMPTY, VT_I2, VT_I4, VT_R4, VT_R8, VT_BSTR, VT_BOOL = 0, 2, 3, 4, 5, 8, 11
CALL_OK, CALL_UNKNOWN, CALL_COUNT, CALL_MISMATCH, CALL_OVERFLOW = 0, 1, 2, 3, 4


class Variant(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int32), ("i", ctypes.c_int32), ("d", ctypes.c_double),
                ("text", ctypes.c_char_p)]


def text(s):
    return Variant(VT_BSTR, 0, 0.0, s.encode())


def number(x):
    return Variant(VT_R8, 0, float(x), None)


class Build:
    def __init__(self, folder, lib, cls):
        self.dll = ctypes.CDLL(os.path.join(folder, "lib%s.so" % lib))
        self.cls = cls
        f = self.fn
        f("_Create").restype = ctypes.c_void_p
        f("_Release").argtypes = [ctypes.c_void_p]
        f("_Invoke").argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(Variant),
                                 ctypes.c_int32, ctypes.POINTER(Variant)]
        f("_InvokeId").argtypes = [ctypes.c_void_p, ctypes.c_int32, ctypes.POINTER(Variant),
                                   ctypes.c_int32, ctypes.POINTER(Variant)]
        f("_DispatchId").argtypes = [ctypes.c_char_p]

    def fn(self, suffix):
        return getattr(self.dll, self.cls + suffix)

    def create(self):
        return self.fn("_Create")()

    def call(self, obj, method, *args, by_id=False):
        arr = (Variant * max(1, len(args)))(*args)
        res = Variant()
        if by_id:
            st = self.fn("_InvokeId")(obj, self.fn("_DispatchId")(method.encode()), arr, len(args),
                                      ctypes.byref(res))
        else:
            st = self.fn("_Invoke")(obj, method.encode(), arr, len(args), ctypes.byref(res))
        if st != CALL_OK:
            return ("status", st)
        if res.type == VT_BSTR:
            return res.text.decode("latin-1")
        if res.type in (VT_I2, VT_I4, VT_BOOL):
            return res.i
        if res.type in (VT_R4, VT_R8):
            return res.d
        return None


failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: got %r, want %r" % (what, got, want))


def main():
    folder = sys.argv[1]
    # A client whose locale writes a decimal comma: results still use ".".
    for name in ("de_DE.UTF-8", "de_DE", "fr_FR.UTF-8"):
        try:
            locale.setlocale(locale.LC_NUMERIC, name)
            break
        except locale.Error:
            pass
    builds = [Build(folder, "VornControl3", "VornVNA_3"),
              Build(folder, "VornControl3_1", "VornVNA_3_1"),
              Build(folder, "VornControl3_2", "VornVNA_3_2")]
    objs = [b.create() for b in builds]
    for b, o in zip(builds, objs):
        check(b.cls + " DLLVer", b.call(o, "DLLVer"), "V1.5 Oct 2021")
        check(b.cls + " DLLVer by id", b.call(o, "DLLVer", by_id=True), "V1.5 Oct 2021")
        check(b.cls + " InitVar", b.call(o, "InitVar"), "OK")
        check(b.cls + " InsDiag", b.call(o, "InsDiag", by_id=True), "Tests not performed")
        check(b.cls + " no analyser", b.call(o, "FND"), 0)
        check(b.cls + " CloseVNA", b.call(o, "CloseVNA"), "Error")
        check(b.cls + " unknown", b.call(o, "Frobnicate"), ("status", CALL_UNKNOWN))
        check(b.cls + " count", b.call(o, "DLLVer", text("x")), ("status", CALL_COUNT))
        check(b.cls + " mismatch", b.call(o, "SelectKit", text("a.kit"), text("two")),
              ("status", CALL_MISMATCH))
        check(b.cls + " overflow", b.call(o, "SetSysZo", number(1e9), number(0)),
              ("status", CALL_OVERFLOW))
        check(b.cls + " by name and by id",
              b.call(o, "GetInfo", text("FREQPLAN")), b.call(o, "GetInfo", text("FREQPLAN"), by_id=True))

    # Settings methods end to end; each build keeps its own reference planes and limits.
    b0, o0 = builds[0], objs[0]
    check("SetRef", b0.call(o0, "SetRef", text("S21"), number(0.125)), "0")
    check("SetRef ?", b0.call(o0, "SetRef", text("S21"), text("?")), "0.125")
    check("SetRef other build", builds[1].call(objs[1], "SetRef", text("S21"), text("?")), "0")
    check("SetRefLoss", b0.call(o0, "SetRefLoss", text("s12"), number(0.5)), "0.5")
    check("SetLimits", b0.call(o0, "SetLimits", Variant(VT_I2, 1, 0.0, None), text("S21"), number(100.5),
                                number(200), number(-3.5), number(1)), "OK")
    check("SetLimits ?", b0.call(o0, "SetLimits", Variant(VT_I2, 1, 0.0, None), text("S21"), text("?"),
                                  number(0), number(0), number(0)), "100500000,200000000,-3.5,1")
    check("REFP", b0.call(o0, "GetInfo", text("refp")), " 0,  1")
    check("SetFreqPlan no analyser", b0.call(o0, "SetFreqPlan", number(1), number(1), number(101),
                                             number(0), number(1000)), "Error (invalid value)")
    z = b0.call(o0, "ZConversion", number(50), number(75), number(0), number(0), number(0.5), number(0),
                number(0.5), number(0), number(0), number(0))
    try:
        zs = [float(v) for v in z.split(",")]
        want = [-5 / 33, 0, 16 / 33, 0, 16 / 33, 0, -5 / 33, 0]
        check("ZConversion", all(abs(a - b) < 1e-13 for a, b in zip(zs, want)) and len(zs) == 8, True)
    except (AttributeError, ValueError):
        failures.append("ZConversion: got %r" % (z,))

    # Memory and its maths: the live trace minus itself is 0.
    check("AppMemMath none", b0.call(o0, "AppMemMath", text("S11"), text("-")), "No Memory")
    check("SaveToMem", b0.call(o0, "SaveToMem", text("s11")), "OK")
    check("AppMemMath", b0.call(o0, "AppMemMath", text("s11"), text("-")), "OK")
    item = b0.call(o0, "GetData", text("S11"), text("REAL"), number(1))
    check("GetData after the maths", isinstance(item, str) and item.endswith(",0"), True)

    # Another thread of the same build gets its own state and answers as well.
    got = []

    def worker():
        o = builds[0].create()
        got.append(builds[0].call(o, "DLLVer"))
        got.append(builds[0].call(o, "CloseVNA"))
        builds[0].fn("_Release")(o)

    t = threading.Thread(target=worker)
    t.start()
    t.join()
    check("thread", got, ["V1.5 Oct 2021", "Error"])

    for b, o in zip(builds, objs):
        b.fn("_Release")(o)
    if failures:
        for f in failures:
            print("FAIL", f)
        print("0 passed, %d failed" % len(failures))
        return 1
    print("ctypes client: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
