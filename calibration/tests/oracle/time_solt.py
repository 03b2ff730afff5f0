#!/usr/bin/python3
"""Times scikit-rf's SOLT.run on the oracle fixture's kind of data at 10001 points, for
comparison with the two-kit benchmark (bench/calibration_terms_bench.cpp):

    /usr/bin/python3 calibration/tests/oracle/time_solt.py
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_calibration_fixture as fx  # noqa: E402
import skrf as rf  # noqa: E402

freq, ideals, measured, isolation = fx.build(points=10001, stop=8.5e9)
best = None
for _ in range(5):
    cal = rf.calibration.SOLT(measured=measured, ideals=ideals, n_thrus=1, isolation=isolation)
    t0 = time.perf_counter()
    cal.run()
    dt = time.perf_counter() - t0
    best = dt if best is None else min(best, dt)
print("scikit-rf %s SOLT.run, 10001 points: best of 5 = %.3f s" % (rf.__version__, best))
