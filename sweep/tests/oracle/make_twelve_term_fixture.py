#!/usr/bin/python3
"""Builds the scikit-rf oracle fixtures of the correction tests.

Regenerate (from the repository root, with Debian's python3-scikit-rf):

    /usr/bin/python3 sweep/tests/oracle/make_twelve_term_fixture.py sweep/tests/data

It writes two text files:

twelve_term_fixture.txt
    Random, smooth 12-term error boxes over 1001 points; ideal (fully known) short,
    open, load, flush thru and isolation standards measured through them; scikit-rf's
    TwelveTerm calibration from those measurements; a random lossy, mismatched,
    non-reciprocal device measured through the same boxes; and scikit-rf's corrected
    device. One line per point:
        f  Df Sf Rf Lf Tf If  Dr Sr Rr Lr Tr Ir  M11 M21 M12 M22  C11 C21 C12 C22  D11 D21 D12 D22
    every complex value as its real and imaginary part; the terms are scikit-rf's
    computed coefficients (forward/reverse directivity, source match, reflection
    tracking, load match, transmission tracking, isolation), M the raw device
    measurement, C scikit-rf's corrected result and D the device itself.

twelve_term_one_path_fixture.txt
    A forward-only (one-path) system over 201 points: scikit-rf's one-path calibration
    (EnhancedResponse) from the same kind of standards, the raw thru and device
    measurements, and scikit-rf's enhanced-response S21 of the device. One line per
    point:
        f  Df Sf Rf If Tf  Mt11 Mt21  M11 M21  E21
    Tf is scikit-rf's transmission tracking; Mt the raw thru, M the raw device; E21 the
    enhanced-response S21 = b / (1 + a Sf), a = (M11 - Df) / Rf, b = (M21 - If) / Tf,
    taken from scikit-rf's TwelveTerm.apply_cal with the reverse raw values set to the
    reverse directivity and isolation (zero normalised reverse measurements). scikit-rf's
    own single-network path of EnhancedResponse zeroes the raw reverse values instead,
    which leaves a first-order term in Df x Lf / Rf and is not the enhanced-response
    form.

Numbers are written with 17 significant digits ("." decimal point).
"""

import os
import sys
import warnings

import numpy as np

warnings.filterwarnings("ignore")
import skrf as rf  # noqa: E402

SEED = 20261218
Z0 = 50.0


def smooth_term(rng, f, lo, hi, delay_max):
    """A complex term of magnitude about lo..hi that varies smoothly with frequency."""
    u = f / f[-1]
    mag = rng.uniform(lo, hi)
    phase = rng.uniform(-np.pi, np.pi)
    tau = rng.uniform(0.0, delay_max)
    c1 = rng.uniform(0, 0.3) * np.exp(1j * rng.uniform(-np.pi, np.pi))
    c2 = rng.uniform(0, 0.2) * np.exp(1j * rng.uniform(-np.pi, np.pi))
    return mag * np.exp(1j * (phase - 2 * np.pi * f * tau)) * (1 + c1 * u + c2 * u * u)


def two_port(freq, s11, s21, s12, s22):
    n = len(freq)
    s = np.zeros((n, 2, 2), dtype=complex)
    s[:, 0, 0] = s11
    s[:, 1, 0] = s21
    s[:, 0, 1] = s12
    s[:, 1, 1] = s22
    return rf.Network(frequency=freq, s=s, z0=Z0)


def standards(freq):
    """Fully known reflect, thru and isolation standards."""
    w = 2 * np.pi * freq.f
    z = np.zeros(len(w), dtype=complex)
    one = np.ones(len(w), dtype=complex)
    short = -np.exp(-2j * w * 31e-12)
    open_ = np.exp(-2j * w * 17e-12)
    load = 0.02 * one
    ideals = [
        two_port(freq, short, z, z, short),
        two_port(freq, open_, z, z, open_),
        two_port(freq, load, z, z, load),
        two_port(freq, z, one, one, z),
    ]
    isolation = two_port(freq, load, z, z, load)
    return ideals, isolation


def device(rng, freq):
    """Series resistor, lossy mismatched line, non-reciprocal attenuator, shunt C."""
    f = freq.f
    w = 2 * np.pi * f
    n = len(f)

    def series(zs):
        d = zs + 2 * Z0
        return two_port(freq, zs / d, 2 * Z0 / d, 2 * Z0 / d, zs / d)

    def shunt(y):
        d = 2 + y * Z0
        return two_port(freq, -y * Z0 / d, 2 / d, 2 / d, -y * Z0 / d)

    def line(zl, alpha, tau):
        gl = alpha * np.sqrt(f / 1e9) + 1j * w * tau
        sh, ch = np.sinh(gl), np.cosh(gl)
        d = 2 * zl * Z0 * ch + (zl * zl + Z0 * Z0) * sh
        s11 = (zl * zl - Z0 * Z0) * sh / d
        s21 = 2 * zl * Z0 / d
        return two_port(freq, s11, s21, s21, s11)

    r = rng.uniform(5, 20)
    zl = rng.uniform(30, 40)
    att = two_port(
        freq,
        0.1 * np.exp(-1j * w * 20e-12) * np.ones(n),
        rng.uniform(0.6, 0.9) * np.exp(-1j * w * rng.uniform(50e-12, 150e-12)),
        rng.uniform(0.2, 0.4) * np.exp(-1j * w * rng.uniform(50e-12, 150e-12)),
        0.15 * np.exp(1j * (0.7 - w * 35e-12)) * np.ones(n),
    )
    return (series(r) ** line(zl, rng.uniform(0.05, 0.2), rng.uniform(200e-12, 600e-12))
            ** att ** shunt(1j * w * rng.uniform(0.1e-12, 0.6e-12)))


NAMES = ["directivity", "source match", "reflection tracking", "load match",
         "transmission tracking", "isolation"]


def random_coefs(rng, f, reverse_as_forward=False):
    ranges = {"directivity": (0.02, 0.15, 1e-10), "source match": (0.05, 0.3, 2e-10),
              "reflection tracking": (0.5, 1.1, 1e-9), "load match": (0.05, 0.3, 2e-10),
              "transmission tracking": (0.5, 1.1, 1e-9), "isolation": (2e-5, 5e-4, 1e-9)}
    coefs = {}
    for direction in ("forward", "reverse"):
        for k in NAMES:
            if direction == "reverse" and reverse_as_forward:
                coefs["reverse " + k] = coefs["forward " + k]
            else:
                lo, hi, tau = ranges[k]
                coefs[direction + " " + k] = smooth_term(rng, f, lo, hi, tau)
    return coefs


def cols(*arrays):
    out = []
    for a in arrays:
        out.append(np.real(a))
        out.append(np.imag(a))
    return out


def write(path, header, columns):
    data = np.column_stack(columns)
    with open(path + ".tmp", "w", newline="\n") as fh:
        for line in header:
            fh.write("# " + line + "\n")
        for row in data:
            fh.write(" ".join("%.17g" % v for v in row) + "\n")
    os.replace(path + ".tmp", path)


def twelve_term(rng, outdir):
    freq = rf.Frequency(10, 6000, 1001, unit="mhz")
    truth = random_coefs(rng, freq.f)
    box = rf.calibration.TwelveTerm.from_coefs(freq, truth)
    ideals, iso = standards(freq)
    measured = [box.embed(s) for s in ideals]
    cal = rf.calibration.TwelveTerm(measured=measured, ideals=ideals, n_thrus=1,
                                    isolation=box.embed(iso))
    cal.run()
    c = cal.coefs
    dut = device(rng, freq)
    raw = box.embed(dut)
    corr = cal.apply_cal(raw)
    s = lambda n, i, j: n.s[:, i, j]
    terms = [c[d + " " + k] for d in ("forward", "reverse")
             for k in ("directivity", "source match", "reflection tracking", "load match",
                       "transmission tracking", "isolation")]
    write(os.path.join(outdir, "twelve_term_fixture.txt"),
          ["scikit-rf %s TwelveTerm oracle, seed %d, written by "
           "sweep/tests/oracle/make_twelve_term_fixture.py" % (rf.__version__, SEED),
           "f Df Sf Rf Lf Tf If Dr Sr Rr Lr Tr Ir M11 M21 M12 M22 C11 C21 C12 C22 D11 D21 D12 D22",
           "(every complex value as real and imaginary part)"],
          [freq.f] + cols(*terms,
                          s(raw, 0, 0), s(raw, 1, 0), s(raw, 0, 1), s(raw, 1, 1),
                          s(corr, 0, 0), s(corr, 1, 0), s(corr, 0, 1), s(corr, 1, 1),
                          s(dut, 0, 0), s(dut, 1, 0), s(dut, 0, 1), s(dut, 1, 1)))
    err = np.max(np.abs(corr.s - dut.s))
    print("twelve-term: 1001 points, largest |scikit-rf corrected - device| = %.3g" % err)


def one_path(rng, outdir):
    freq = rf.Frequency(10, 6000, 201, unit="mhz")
    # A forward-only system: the reverse terms only mirror the forward ones so that the
    # calibration's reverse half has something to fit.
    truth = random_coefs(rng, freq.f, reverse_as_forward=True)
    box = rf.calibration.TwelveTerm.from_coefs(freq, truth)
    ideals, iso = standards(freq)
    measured = [box.embed(s) for s in ideals]
    cal = rf.calibration.EnhancedResponse(measured=measured, ideals=ideals, n_thrus=1,
                                          isolation=box.embed(iso))
    cal.run()
    c = cal.coefs
    thru = measured[3]
    raw = box.embed(device(rng, freq))
    neutral = raw.copy()
    neutral.s[:, 1, 1] = c["reverse directivity"]
    neutral.s[:, 0, 1] = c["reverse isolation"]
    er = rf.calibration.TwelveTerm.apply_cal(cal, neutral)
    a = (raw.s[:, 0, 0] - c["forward directivity"]) / c["forward reflection tracking"]
    b = (raw.s[:, 1, 0] - c["forward isolation"]) / c["forward transmission tracking"]
    assert np.max(np.abs(er.s[:, 1, 0] - b / (1 + a * c["forward source match"]))) < 1e-12
    write(os.path.join(outdir, "twelve_term_one_path_fixture.txt"),
          ["scikit-rf %s EnhancedResponse oracle, seed %d, written by "
           "sweep/tests/oracle/make_twelve_term_fixture.py" % (rf.__version__, SEED),
           "f Df Sf Rf If Tf Mt11 Mt21 M11 M21 E21",
           "(every complex value as real and imaginary part)"],
          [freq.f] + cols(c["forward directivity"], c["forward source match"],
                          c["forward reflection tracking"], c["forward isolation"],
                          c["forward transmission tracking"],
                          thru.s[:, 0, 0], thru.s[:, 1, 0], raw.s[:, 0, 0], raw.s[:, 1, 0],
                          er.s[:, 1, 0]))
    print("one-path: 201 points")


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data")
    rng = np.random.default_rng(SEED)
    twelve_term(rng, outdir)
    one_path(rng, outdir)


if __name__ == "__main__":
    main()
