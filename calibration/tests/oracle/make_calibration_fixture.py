#!/usr/bin/python3
"""Builds the scikit-rf oracle fixture of the error-term computation tests.

Regenerate (from the repository root, with Debian's python3-scikit-rf):

    /usr/bin/python3 calibration/tests/oracle/make_calibration_fixture.py calibration/tests/data

It writes calibration_oracle_fixture.txt: random, smooth 12-term error boxes with
isolation over 1001 points (10 MHz to 6 GHz, uniform); the kit's standards as the kit
definition gives them (port 1: an open of C0..C3 behind a lossless offset, a short of
inductance L behind a lossless offset, an ideal load; port 2: short and open given by
the kit's data tables, constant -1 and +1, an ideal load); the raw readings of the
standards, the isolation (loads on both ports) and a flush thru through the boxes; and
scikit-rf's terms from those readings:

    OnePort      port-1 directivity, source match, reflection tracking
    SOLT         the twelve terms (forward and reverse directivity, source match,
                 reflection tracking, load match, transmission tracking, isolation)
    EnhancedResponse  the forward directivity, source match, reflection tracking,
                 transmission tracking and isolation

One line per point:
    f  L1 S1 O1 L2 S2 O2  LL21 LL12 SS21 SS12 OO21 OO12  T11 T21 T12 T22
       oDf oSf oRf  Df Sf Rf Lf Tf If Dr Sr Rr Lr Tr Ir  eDf eSf eRf eTf eIf
every complex value as its real and imaginary part (L1 = raw S11 with the load on
port 1, ..., LL21 = raw S21 with loads on both ports, T = raw flush thru). Numbers are
written with 17 significant digits ("." decimal point).
"""

import os
import sys
import warnings

import numpy as np

warnings.filterwarnings("ignore")
import skrf as rf  # noqa: E402

SEED = 20261219
Z0 = 50.0
TWO_PI_LUMPED = 6.283185307      # 2 pi of the kit's lumped open and short
TWO_PI_OFFSET = 6.28318530718    # 2 pi of the offset delay

# The port-1 kit of the fixture (the test sets the same values).
KIT1 = dict(c0=2.5e-15, c1=2.9e-25, c2=-1e-35, c3=2.4e-46, short_l=30e-12,
            open_delay=35e-12, short_delay=28e-12)


def lumped(x):
    return (1j * x - Z0) / (1j * x + Z0)


def kit_standards(f):
    k = KIT1
    c = k["c2"] * f ** 2 + (k["c1"] * f + k["c0"]) + f ** 3 * k["c3"]
    open1 = lumped(-1.0 / (TWO_PI_LUMPED * f * c)) * np.exp(-2j * TWO_PI_OFFSET * f * k["open_delay"])
    short1 = lumped(TWO_PI_LUMPED * f * k["short_l"]) * np.exp(-2j * TWO_PI_OFFSET * f * k["short_delay"])
    load1 = np.zeros(len(f), dtype=complex)
    open2 = np.ones(len(f), dtype=complex)
    short2 = -np.ones(len(f), dtype=complex)
    load2 = np.zeros(len(f), dtype=complex)
    return (load1, short1, open1), (load2, short2, open2)


def smooth_term(rng, f, lo, hi, delay_max):
    u = f / f[-1]
    mag = rng.uniform(lo, hi)
    phase = rng.uniform(-np.pi, np.pi)
    tau = rng.uniform(0.0, delay_max)
    c1 = rng.uniform(0, 0.3) * np.exp(1j * rng.uniform(-np.pi, np.pi))
    c2 = rng.uniform(0, 0.2) * np.exp(1j * rng.uniform(-np.pi, np.pi))
    return mag * np.exp(1j * (phase - 2 * np.pi * f * tau)) * (1 + c1 * u + c2 * u * u)


def two_port(freq, s11, s21, s12, s22):
    s = np.zeros((len(freq), 2, 2), dtype=complex)
    s[:, 0, 0], s[:, 1, 0], s[:, 0, 1], s[:, 1, 1] = s11, s21, s12, s22
    return rf.Network(frequency=freq, s=s, z0=Z0)


def one_port(freq, g):
    return rf.Network(frequency=freq, s=g.reshape(-1, 1, 1), z0=Z0)


def random_coefs(rng, f):
    ranges = {"directivity": (0.02, 0.15, 1e-10), "source match": (0.05, 0.3, 2e-10),
              "reflection tracking": (0.5, 1.1, 1e-9), "load match": (0.05, 0.3, 2e-10),
              "transmission tracking": (0.5, 1.1, 1e-9), "isolation": (2e-5, 5e-4, 1e-9)}
    return {d + " " + k: smooth_term(rng, f, *ranges[k])
            for d in ("forward", "reverse") for k in ranges}


def cols(*arrays):
    out = []
    for a in arrays:
        out.append(np.real(a))
        out.append(np.imag(a))
    return out


def build(points=1001, start=10e6, stop=6e9, seed=SEED):
    """The boxes, standards and raw readings; returns what the fixture and the timing
    script need."""
    rng = np.random.default_rng(seed)
    freq = rf.Frequency(start, stop, points, unit="hz")
    f = freq.f
    box = rf.calibration.TwelveTerm.from_coefs(freq, random_coefs(rng, f))
    (l1, s1, o1), (l2, s2, o2) = kit_standards(f)
    z = np.zeros(len(f), dtype=complex)
    one = np.ones(len(f), dtype=complex)
    ideals = [two_port(freq, s1, z, z, s2), two_port(freq, o1, z, z, o2),
              two_port(freq, l1, z, z, l2), two_port(freq, z, one, one, z)]
    measured = [box.embed(n) for n in ideals]
    isolation = measured[2]
    return freq, ideals, measured, isolation


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data")
    freq, ideals, measured, isolation = build()
    sh, op, ld, th = measured
    s = lambda n, i, j: n.s[:, i, j]

    one = rf.calibration.OnePort(
        measured=[one_port(freq, s(m, 0, 0)) for m in (sh, op, ld)],
        ideals=[one_port(freq, s(n, 0, 0)) for n in ideals[:3]])
    one.run()
    oc = one.coefs

    solt = rf.calibration.SOLT(measured=measured, ideals=ideals, n_thrus=1, isolation=isolation)
    solt.run()
    c = solt.coefs
    twelve = [c[d + " " + k] for d in ("forward", "reverse")
              for k in ("directivity", "source match", "reflection tracking", "load match",
                        "transmission tracking", "isolation")]

    er = rf.calibration.EnhancedResponse(measured=measured, ideals=ideals, n_thrus=1,
                                         isolation=isolation)
    er.run()
    ec = er.coefs

    columns = [freq.f] + cols(
        s(ld, 0, 0), s(sh, 0, 0), s(op, 0, 0), s(ld, 1, 1), s(sh, 1, 1), s(op, 1, 1),
        s(ld, 1, 0), s(ld, 0, 1), s(sh, 1, 0), s(sh, 0, 1), s(op, 1, 0), s(op, 0, 1),
        s(th, 0, 0), s(th, 1, 0), s(th, 0, 1), s(th, 1, 1),
        oc["directivity"], oc["source match"], oc["reflection tracking"], *twelve,
        ec["forward directivity"], ec["forward source match"], ec["forward reflection tracking"],
        ec["forward transmission tracking"], ec["forward isolation"])
    path = os.path.join(outdir, "calibration_oracle_fixture.txt")
    with open(path + ".tmp", "w", newline="\n") as fh:
        fh.write("# scikit-rf %s OnePort / SOLT / EnhancedResponse oracle, seed %d, written by "
                 "calibration/tests/oracle/make_calibration_fixture.py\n" % (rf.__version__, SEED))
        fh.write("# f L1 S1 O1 L2 S2 O2 LL21 LL12 SS21 SS12 OO21 OO12 T11 T21 T12 T22 "
                 "oDf oSf oRf Df Sf Rf Lf Tf If Dr Sr Rr Lr Tr Ir eDf eSf eRf eTf eIf\n")
        for row in np.column_stack(columns):
            fh.write(" ".join("%.17g" % v for v in row) + "\n")
    os.replace(path + ".tmp", path)
    print("wrote %s (%d points)" % (path, len(freq)))


if __name__ == "__main__":
    main()
