#!/usr/bin/python3
"""A Python client of libSynvex01_vorn.so through ctypes, with the simulated
synthesizer of the test host.

    ctypes_client_test.py <libSynvex01_vorn.so> <libsynvex_sim_host.so>
"""
import ctypes
import sys
import threading

NUMBER, TEXT = 1, 2


class Arg(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("number", ctypes.c_double), ("text", ctypes.c_char_p)]


def main(lib_path, host_path):
    host = ctypes.CDLL(host_path, mode=ctypes.RTLD_GLOBAL)
    lib = ctypes.CDLL(lib_path)
    lib.Synvex01_Create.restype = ctypes.c_void_p
    lib.Synvex01_Release.argtypes = [ctypes.c_void_p]
    lib.Synvex01_Invoke.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(Arg),
                                    ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    lib.Synvex01_Invoke.restype = ctypes.c_int

    def call(obj, method, *values):
        args = (Arg * max(len(values), 1))()
        for i, v in enumerate(values):
            if isinstance(v, str):
                args[i] = Arg(TEXT, 0.0, v.encode())
            else:
                args[i] = Arg(NUMBER, float(v), None)
        buf = ctypes.create_string_buffer(256)
        status = lib.Synvex01_Invoke(obj, method.encode(), args, len(values), buf, 256)
        return status, buf.value.decode("latin-1")

    def sim_state():
        buf = ctypes.create_string_buffer(256)
        host.vorn_synth_sim_state(buf, 256)
        f = buf.value.split()
        return {"running": int(f[0]), "f1": float(f[1]), "level1": float(f[2]),
                "serial": int(f[6])}

    failures = []

    def check(what, got, want):
        if got != want:
            failures.append("%s: got %r, want %r" % (what, got, want))

    obj = lib.Synvex01_Create()
    check("DLLVer", call(obj, "DLLVer"), (13, "V1.0 Jan 2019"))
    check("SetFrequency closed", call(obj, "SetFrequency", 1000, 0)[1],
          "Error. No instrument connected.")
    status, serial = call(obj, "FND")
    check("FND", serial, str(sim_state()["serial"]))
    check("SetFrequency", call(obj, "SetFrequency", 1000, 0)[1], "OK")
    s = sim_state()
    check("running", s["running"], 1)
    if abs(s["f1"] - 1e9) > 1.0 or abs(s["level1"]) > 0.05:
        failures.append("synthesizer at %r Hz, %r dBm" % (s["f1"], s["level1"]))
    check("bad number", call(obj, "SetFrequency", "x", 0)[0], -4)

    # Another thread has a state of its own.
    seen = {}

    def other():
        o = lib.Synvex01_Create()
        seen["before"] = call(o, "GenOff")[1]
        seen["serial"] = call(o, "FND")[1]
        seen["host"] = str(sim_state()["serial"])
        call(o, "CloseSigGen")
        lib.Synvex01_Release(o)

    t = threading.Thread(target=other)
    t.start()
    t.join()
    check("other thread before FND", seen["before"], "Error. No instrument found.")
    check("other thread serial", seen["serial"], seen["host"])
    if seen["serial"] == serial:
        failures.append("both threads found serial %s" % serial)

    check("CloseSigGen", call(obj, "CloseSigGen")[1], "OK")
    check("CloseSigGen again", call(obj, "CloseSigGen")[1], "Error. No instrument found.")
    lib.Synvex01_Release(obj)

    for f in failures:
        print("FAIL", f)
    print("ok" if not failures else "%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
