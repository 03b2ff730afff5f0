"""numpy's inverse FFT of the transform sizes of the time-domain benchmark (2048 and
8192 points, complex), for comparison with BM_ComputeTimeDomain in the same run.
Prints microseconds of processor time per transform (as the benchmark's CPU column),
the best of several repeats."""
import sys
import time
import timeit

import numpy as np

for n in (2048, 8192):
    x = (np.random.default_rng(1).standard_normal(n) + 1j * np.random.default_rng(2).standard_normal(n))
    number = 2000
    best = min(timeit.repeat(lambda: np.fft.ifft(x), number=number, repeat=7, timer=time.process_time)) / number
    print(f"numpy ifft N={n}: {best * 1e6:.1f} us")
sys.stdout.flush()
