#!/usr/bin/python3
"""Builds the scikit-rf oracle fixture of the unknown-thru and TRL tests.

Regenerate (from the repository root, with Debian's python3-scikit-rf):

    /usr/bin/python3 calibration/tests/oracle/make_two_box_fixture.py calibration/tests/data

It writes two_box_oracle_fixture.txt: random, smooth two-error-box (eight-term) models
without crosstalk over 301 points, 1 GHz to 4 GHz; measured through them:
  - the kit's load, short and open on both ports (the port-1 kit of
    make_calibration_fixture.py: lumped open and short behind lossless offsets, an
    ideal load; the same kit on both ports),
  - a flush thru, a lossy mismatched reciprocal thru (a 46-ohm line of 61 mm),
  - a matched 50-ohm line of 25 mm (30 to 120 degrees over the band) and a reflect
    (-0.98 turned by 15 degrees) on both ports,
  - a 40-ohm line of 25 mm built with scikit-rf's media (referred to 50 ohms),
  - a device (a 40-ohm media line of 73 mm followed by a 65-ohm media line of 20 mm);
and scikit-rf's results:
  - UnknownThru (the kit's standards, the lossy thru, its approximate model a 61 mm
    line) and its forward and reverse directivity, source match, reflection tracking,
  - TRL (flush thru, reflect, 50-ohm line) and its corrected device.
One line per point:
    f  L1 S1 O1 L2 S2 O2  T11 T21 T12 T22  U11 U21 U12 U22  N11 N21 N12 N22  R1 R2
       Z11 Z21 Z12 Z22  D11 D21 D12 D22  X11 X21 X12 X22
       uDf uSf uRf uDr uSr uRr  UC11 UC21 UC12 UC22  TC11 TC21 TC12 TC22
every complex value as its real and imaginary part: T the flush thru, U the lossy
thru, N the 50-ohm line, R the reflect, Z the 40-ohm line, D the device, all raw; X the
device itself (50-ohm reference); UC and TC the UnknownThru and TRL corrected device.
Numbers are written with 17 significant digits ("." decimal point).
"""

import os
import sys
import warnings

import numpy as np

warnings.filterwarnings("ignore")
np.complex = complex  # this scikit-rf predates the installed numpy
import skrf as rf  # noqa: E402
from skrf.media import DefinedGammaZ0  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_calibration_fixture import (Z0, cols, kit_standards, one_port, smooth_term,  # noqa: E402
                                      two_port)

SEED = 20261220
C0 = 299792458.0


def eight_term(rng, freq):
    f = freq.f
    e00, e11, e33, e22 = (smooth_term(rng, f, lo, hi, 2e-10)
                          for lo, hi in ((0.02, 0.15), (0.05, 0.3), (0.02, 0.15), (0.05, 0.3)))
    e10, e01, e32, e23 = (smooth_term(rng, f, 0.6, 1.0, 5e-10) for _ in range(4))
    z = np.zeros(len(f), dtype=complex)
    coefs = {"forward directivity": e00, "forward source match": e11,
             "forward reflection tracking": e10 * e01, "forward load match": e22,
             "forward transmission tracking": e10 * e32, "forward isolation": z,
             "reverse directivity": e33, "reverse source match": e22,
             "reverse reflection tracking": e23 * e32, "reverse load match": e11,
             "reverse transmission tracking": e23 * e01, "reverse isolation": z}
    return rf.calibration.TwelveTerm.from_coefs(freq, coefs)


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data")
    rng = np.random.default_rng(SEED)
    freq = rf.Frequency(1e9, 4e9, 301, unit="hz")
    f = freq.f
    box = eight_term(rng, freq)
    n = len(f)
    z = np.zeros(n, dtype=complex)
    one = np.ones(n, dtype=complex)
    (l1, s1, o1), _ = kit_standards(f)

    air = DefinedGammaZ0(frequency=freq, z0=Z0, gamma=1j * freq.w / C0)
    lossy = DefinedGammaZ0(frequency=freq, z0=Z0,
                           gamma=0.4 * np.sqrt(f / 1e9) + 1j * freq.w / (0.8 * C0))

    def media_line(media, zc, length):
        net = media.line(length, "m", z0=zc, embed=True)
        # The media's line against the closed form of a line of impedance zc between
        # 50-ohm ports (the way this scikit-rf names the impedances is easy to invert).
        g = media.gamma * length
        rho = (zc - Z0) / (zc + Z0)
        p = np.exp(-g)
        s11 = rho * (1 - p * p) / (1 - rho * rho * p * p)
        assert np.max(np.abs(net.s[:, 0, 0] - s11)) < 1e-12
        return net

    flush = two_port(freq, z, one, one, z)
    lossy_thru = media_line(lossy, 46.0, 0.061)
    line50 = media_line(air, 50.0, 0.025)
    refl = -0.98 * np.exp(1j * np.deg2rad(15.0)) * one
    reflect = two_port(freq, refl, z, z, refl)
    line40 = media_line(air, 40.0, 0.025)
    device = media_line(air, 40.0, 0.073) ** media_line(air, 65.0, 0.020)

    ideals = [two_port(freq, s1, z, z, s1), two_port(freq, o1, z, z, o1),
              two_port(freq, l1, z, z, l1)]
    meas = [box.embed(x) for x in ideals]
    m_flush, m_lossy, m_line, m_refl, m_line40, m_dev = (
        box.embed(x) for x in (flush, lossy_thru, line50, reflect, line40, device))

    approx = media_line(air, 50.0, 0.061)
    ut = rf.calibration.UnknownThru(measured=meas + [m_lossy], ideals=ideals + [approx])
    ut.run()
    uc = ut.coefs
    trl = rf.calibration.TRL(measured=[m_flush, m_refl, m_line],
                             ideals=[flush, two_port(freq, -one, z, z, -one), line50])
    trl.run()
    ut_dev = ut.apply_cal(m_dev)
    trl_dev = trl.apply_cal(m_dev)

    s = lambda net, i, j: net.s[:, i, j]
    four = lambda net: (s(net, 0, 0), s(net, 1, 0), s(net, 0, 1), s(net, 1, 1))
    columns = [f] + cols(
        s(meas[2], 0, 0), s(meas[0], 0, 0), s(meas[1], 0, 0),
        s(meas[2], 1, 1), s(meas[0], 1, 1), s(meas[1], 1, 1),
        *four(m_flush), *four(m_lossy), *four(m_line), s(m_refl, 0, 0), s(m_refl, 1, 1),
        *four(m_line40), *four(m_dev), *four(device),
        uc["forward directivity"], uc["forward source match"], uc["forward reflection tracking"],
        uc["reverse directivity"], uc["reverse source match"], uc["reverse reflection tracking"],
        *four(ut_dev), *four(trl_dev))
    path = os.path.join(outdir, "two_box_oracle_fixture.txt")
    with open(path + ".tmp", "w", newline="\n") as fh:
        fh.write("# scikit-rf %s UnknownThru / TRL oracle, seed %d, written by "
                 "calibration/tests/oracle/make_two_box_fixture.py\n" % (rf.__version__, SEED))
        fh.write("# f L1 S1 O1 L2 S2 O2 T11 T21 T12 T22 U11 U21 U12 U22 N11 N21 N12 N22 R1 R2 "
                 "Z11 Z21 Z12 Z22 D11 D21 D12 D22 X11 X21 X12 X22 uDf uSf uRf uDr uSr uRr "
                 "UC11 UC21 UC12 UC22 TC11 TC21 TC12 TC22\n")
        for row in np.column_stack(columns):
            fh.write(" ".join("%.17g" % v for v in row) + "\n")
    os.replace(path + ".tmp", path)
    print("wrote %s (%d points); scikit-rf's own recovery: UnknownThru %.3g, TRL %.3g" % (
        path, n, np.max(np.abs(ut_dev.s - device.s)), np.max(np.abs(trl_dev.s - device.s))))


if __name__ == "__main__":
    main()
