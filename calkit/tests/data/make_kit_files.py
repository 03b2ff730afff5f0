#!/usr/bin/env python3
"""Independent writer of calibration-kit test files (not the program's writer).

Regenerate the fixtures beside this script with:
    python3 calkit/tests/data/make_kit_files.py calkit/tests/data

The files use a different spelling from the program's own writer on purpose: LF or
CR LF line ends, blanks after commas, lower-case exponents, trailing zeros, TRUE in
capitals. The table values follow simple formulas that the tests compute again:
    row i (0..200): f = 0.3 + 42.5 * i MHz
    load:  re = 0.001 * i, im = -0.0005 * i
    short: magnitude 1, phase -(i * 7) degrees wrapped into -180..180
    open:  magnitude 1, phase -(i * 3) degrees wrapped
    thru:  S11 = S22 = 0.01 + 0 j, S21 = S12 = 0.9 at phase -(i * 5) degrees
"""
import math
import os
import sys


def wrap(deg):
    while deg <= -180.0:
        deg += 360.0
    while deg > 180.0:
        deg -= 360.0
    return deg


def freq(i):
    return 0.3 + 42.5 * i


def polar(mag, deg):
    a = math.radians(wrap(deg))
    return mag * math.cos(a), mag * math.sin(a)


def load_rows():
    return ["%.4f, %.6f, %.6f" % (freq(i), 0.001 * i, -0.0005 * i) for i in range(201)]


def reflect_rows(step):
    out = []
    for i in range(201):
        re, im = polar(1.0, -i * step)
        out.append("%.4f, %.7e, %.7e" % (freq(i), re, im))
    return out


def thru_rows():
    out = []
    for i in range(201):
        re, im = polar(0.9, -i * 5.0)
        out.append("%.4f  %.3f 0.0  %.7e %.7e  %.7e %.7e  %.3f 0" % (freq(i), 0.01, re, im, re, im, 0.01))
    return out


def editor_style(eol):
    lines = ['"Gen kit A"', '"TRUE"',
             "0.0051, 1.70118e-11, 0.0042, 1.40097e-11, 2.5e-15, 2.9e-25, -1e-35, 2.4e-46",
             "1.5e-12", "1.25, 2.5", '"True"']
    lines += load_rows()
    lines += ['"True"'] + thru_rows()
    lines += ['"True"'] + reflect_rows(7.0) + reflect_rows(3.0)
    lines += ["1000000000", "4000000000", "0", "0", "1", "EOF"]
    return eol.join(lines) + eol


def library_style():
    lines = ['"Gen kit B"', "#FALSE#",
             "0.001,3.335641E-12,0.002,6.671282E-12,1E-15,0,0,0",
             "0", "0.5,0.75", "#TRUE#"]
    lines += load_rows()
    lines += ["#FALSE#", '"False"',
              '"[ECal]"', "1", "2", '"Gen kit B"',
              '"[TRL]"', '"True"', "500000000", "2000000000", "2500000000", "6000000000", '"Open"', "EOF"]
    return "\r\n".join(lines) + "\r\n"


def dat_rows(rows, thru=False):
    if thru:
        return "\n".join(thru_rows()[:rows]) + "\n"
    # one value per line for the first row, then blanks and commas mixed
    body = load_rows()[:rows]
    if body:
        first = body[0].split(", ")
        body[0] = "\n".join(first)
    tail = "-- anything after the rows is ignored\n" if rows == 201 else ""
    return "\n".join(body) + "\n" + tail


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    files = {
        "gen_editor_lf.kit": editor_style("\n"),
        "gen_editor_crlf.kit": editor_style("\r\n"),
        "gen_library.kit": library_style(),
        "gen_load.dat": dat_rows(201),
        "gen_load_200.dat": dat_rows(200),
        "gen_thru.dat": dat_rows(201, thru=True),
    }
    for name, text in files.items():
        with open(os.path.join(out, name), "w", newline="") as f:
            f.write(text)


if __name__ == "__main__":
    main()
