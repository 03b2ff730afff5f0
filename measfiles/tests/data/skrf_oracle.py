"""scikit-rf as the independent Touchstone implementation for the measurement-file tests.

  skrf_oracle.py read FILE         reads FILE (ours) and prints each point as
                                   "f_hz re11 im11 re21 im21 re12 im12 re22 im22"
                                   (a one-port file prints re11 im11 only)
  skrf_oracle.py write DIR         writes a two-port and a one-port network in every form
                                   (ma, db, ri), unit (Hz, kHz, MHz, GHz) and reference
                                   (5, 50, 75, 300 ohms) into DIR, each NAME.sNp with NAME.truth
                                   beside it: the same network renormalised to 50 ohms,
                                   one line per point as above.

Run by measfiles_tests with /usr/bin/python3 (Debian's python3-scikit-rf).
"""
import contextlib
import os
import sys
import warnings

warnings.filterwarnings("ignore")
import numpy as np

np.complex = complex  # this scikit-rf still names np.complex, which numpy dropped
with contextlib.redirect_stdout(sys.stderr):  # its note on a missing plotting library
    import skrf  # noqa: E402


def rows(net):
    out = []
    for k, f in enumerate(net.f):
        s = net.s[k]
        vals = [f]
        if net.nports == 1:
            vals += [s[0, 0].real, s[0, 0].imag]
        else:
            for m, n in ((0, 0), (1, 0), (0, 1), (1, 1)):
                vals += [s[m, n].real, s[m, n].imag]
        out.append(" ".join(repr(float(v)) for v in vals))
    return "\n".join(out) + "\n"


def network(nports, unit, z0):
    # 31 points from 300 kHz to 3 GHz; smooth, passive, not symmetric.
    f = np.linspace(0.3e6, 3e9, 31)
    w = 2 * np.pi * f
    s = np.zeros((len(f), nports, nports), dtype=complex)
    s[:, 0, 0] = 0.3 * np.exp(-1j * w * 0.21e-9) + 0.05
    if nports == 2:
        s[:, 1, 0] = 0.7 * np.exp(-1j * w * 1.3e-9)
        s[:, 0, 1] = 0.69 * np.exp(-1j * w * 1.3e-9 + 0.01j)
        s[:, 1, 1] = 0.2 * np.exp(-1j * w * 0.4e-9) - 0.1j
    scale = {"hz": 1.0, "khz": 1e3, "mhz": 1e6, "ghz": 1e9}[unit]
    freq = skrf.Frequency.from_f(f / scale, unit=unit)
    return skrf.Network(frequency=freq, s=s, z0=z0)


def main():
    if sys.argv[1] == "read":
        sys.stdout.write(rows(skrf.Network(sys.argv[2])))
        return
    out_dir = sys.argv[2]
    for nports in (1, 2):
        for form in ("ma", "db", "ri"):
            for unit in ("Hz", "kHz", "MHz", "GHz"):
                for z0 in (5, 50, 75, 300):
                    name = "n%d_%s_%s_%d" % (nports, form, unit.lower(), z0)
                    net = network(nports, unit.lower(), z0)
                    net.write_touchstone(os.path.join(out_dir, name), form=form)
                    truth = net.copy()
                    truth.renormalize(50)
                    with open(os.path.join(out_dir, name + ".truth"), "w") as fp:
                        fp.write(rows(truth))


main()
