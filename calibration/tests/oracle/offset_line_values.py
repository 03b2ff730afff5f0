#!/usr/bin/python3
"""Prints the reflections of lossy offset standards that sweep/tests/offset_standards_test.cpp
expects, from scikit-rf (Debian's python3-scikit-rf):

    /usr/bin/python3 calibration/tests/oracle/offset_line_values.py

The offset is a line of characteristic impedance Zc = 50 + (1 - j) k, k = loss x 1e9 /
(4 pi f) x sqrt(f / 1e9), and propagation gamma l = a + j (a + 2 pi f delay), a = loss x
1e9 x delay / 100 x sqrt(f / 1e9) (loss in Gohm/s, delay one way in s), terminated by a
reflection Gamma0 referred to 50 ohms. scikit-rf's DefinedGammaZ0 carries the termination
over the line in the line's own impedance; the referral to and from 50 ohms is the
bilinear one. Each row is also checked against the impedance form
Zin = Zc (Zt + Zc tanh(gamma l)) / (Zc + Zt tanh(gamma l)).
"""

import numpy as np
import skrf as rf

CASES = [  # f (Hz), loss (Gohm/s), delay (s), Gamma0
    (1e9, 0.0, 30e-12, 1.0),
    (1e9, 2.0, 30e-12, 0.3 - 0.2j),
    (8.5e9, 2.5, 45e-12, -1.0),
    (300e3, 2.0, 31e-12, -1.0),
    (300e3, 1.3, 31e-12, 0.9 - 0.1j),
]


def line(f, loss, delay):
    s = np.sqrt(f / 1e9)
    k = loss * 1e9 / (4 * np.pi * f) * s
    a = loss * 1e9 * delay / 100 * s
    return complex(50 + k, -k), complex(a, a + 2 * np.pi * f * delay)


def by_scikit_rf(f, loss, delay, g0):
    zc, gl = line(f, loss, delay)
    media = rf.media.DefinedGammaZ0(rf.Frequency(f, f, 1, unit="hz"), z0=zc, gamma=gl, Z0=zc)
    rho = (zc - 50) / (zc + 50)
    gt = (g0 - rho) / (1 - rho * g0)
    gi = (media.line(1, "m") ** media.load(gt)).s[0, 0, 0]
    return (gi + rho) / (1 + rho * gi)


def by_impedance(f, loss, delay, g0):
    zc, gl = line(f, loss, delay)
    t = np.tanh(gl)
    zin = zc / t if g0 == 1 else zc * (50 * (1 + g0) / (1 - g0) + zc * t) / (zc + 50 * (1 + g0) / (1 - g0) * t)
    return (zin - 50) / (zin + 50)


for case in CASES:
    g = by_scikit_rf(*case)
    assert abs(g - by_impedance(*case)) < 1e-15
    print(case, "%.17g %.17g" % (g.real, g.imag))
