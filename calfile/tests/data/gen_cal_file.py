#!/usr/bin/python3
"""Writes a calibration file and a status file from the format tables alone, with the
number forms of other writers (".5", "-.25", "1.5E-07", "1E+09"), for the reader tests.

usage: gen_cal_file.py <cal file> <status file>

Per-point values are coded so the test can tell every item apart:
  value(line, item, point) = (line * 100 + item * 10 + point) * (1e-9 if point is odd else 1e-3)
where `line` counts the lines of one repetition of a loop from 1 and `item` counts the
items of the line from 0.
"""
import sys

N = 3   # points of the plan
M = 2   # stored points


def num(x):
    """A number as other writers put it: no 0 before the point, E and a two-digit exponent."""
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    t = "%.15G" % x
    if "E" in t:
        mant, exp = t.split("E")
        sign = exp[0]
        exp = exp[1:].lstrip("0").rjust(2, "0")
        t = mant + "E" + sign + exp
    if t.startswith("0."):
        t = t[1:]
    elif t.startswith("-0."):
        t = "-" + t[2:]
    return t


def val(line, item, point):
    return (line * 100 + item * 10 + point) * (1e-9 if point % 2 else 1e-3)


out = []


def line(*items):
    out.append(",".join(items))


def s(text):
    return '"' + text + '"'


def flag(on):
    return s("True" if on else "False")


def loop(points, lines_items):
    """lines_items: the number of items of each line of one repetition."""
    for i in range(1, points + 1):
        for li, count in enumerate(lines_items, start=1):
            line(*[num(val(li, k, i)) for k in range(count)])


def enhancement():
    line(s("[enhancement]"))
    line("5")                 # BandwidthIndex
    line(flag(True))          # AverRestart
    line(flag(True))          # SmoothOn (forced off after the read)
    line("1", "2")            # TrigModeApplied, TrigMode
    line(flag(False), "2.5")  # CWMode, CWTime
    line(s("both"))
    line(flag(False))         # FormatReversePass
    line(s("Sweep Off"))
    line(flag(True))          # MemoryPresent
    line(s("Memory+"))
    line(s("Subtract"))
    line("-2.5", "3", "-3", "16", "4")  # Port1Level, EnhFileInt1, CalLevel, CalNumAverages, SmoothingPercent
    line(s("cm"))
    line(".015", "5.00346E-11")         # RefPlaneLength, RefPlaneDelay
    line(".01", "3.33564E-11")          # S11
    line("0", "0")                       # S21
    line(".02", "6.67128E-11")          # S22
    line("0", "1E-12")                   # S12
    line(s("three-four"))
    line("2.1")                          # EffDielectric


def tdr():
    line(s("[TDR]"))
    line(s("RaisedCos"))
    line("75")
    line(s("Short"))
    line("4")
    line("-2")
    line("18.5")


def display_data(full):
    line(s("[displaydata]"))
    for c in range(1, 5):
        line(s(["dB", "deg", "U", "mU"][c - 1]))
        line(num(-c * .5), str(c), num(c * 2.5))
        line(s(["S11", "S21", "S12", "S22"][c - 1]))
        line(s(["LogMag", "Phase", "Smith", "TD"][c - 1]))
        line(flag(c == 3))
        if full:
            line(flag(c == 1))
            line(s("S11"))
        line(flag(c == 2))
        for i in range(1, N + 1):
            if full:
                line(num(c + i * .25), num(-c - i * .25))          # PlottedValues
                line(num(c * 1e-7 * i), num(-c * 1e-7 * i))        # MemoryTrace
            line(num(c * 10 + i + .5), num(-(c * 10 + i + .5)))    # limits
            if full:
                line(num(c + i * .125), num(c - i * .125))         # TraceValuesSingle
                line(num(i * .5))                                   # TraceValuesSpare


def markers():
    line(s("[markers]"))
    for m in range(1, 9):
        line(flag(m <= 2))
        line(flag(m == 2))
        line(flag(m == 1))
        line(str(m))
    line(flag(True))


def limits():
    line(s("[limits]"))
    line(flag(True))
    for k in range(14):
        line(num(k * 1.25 - 3))
    for c in ["1", "0", "1", "0", "1", "1"]:
        line(c)
    for k in range(11):
        line(str(k % 3))


def display():
    line(s("[display]"))
    line("3")
    for k in range(7):
        line(str(1000 + k))
    line(s("Label X"))
    line("1")
    line("0")
    line("1")
    for h in ["Label X", "Old", " ", " ", " "]:
        line(s(h))
    line(flag(True))
    line("123")
    line("456")
    line("789")


def table(rows_items, freq_mhz):
    for r in range(1, 202):
        line(num(freq_mhz + r), *[num(r * 1e-3 + k * .5) for k in range(rows_items)])


cal_type = "calfile04"
line(s(cal_type))
line(s("[sweepplan]"))
line(str(N), "1000", "8", "1E+09", "2E+09", "5E+08")
line(flag(True))
line(s("[calibration]"))
for on in [True, False, False, False, True, True]:
    line(flag(on))
enhancement()
line(s("[enhancedrefplane]"))
line("1")
line(".5")
line(".25", ".75")
line("1", "1.5")
loop(N, [2, 2, 2, 2, 2, 1, 2, 2])
line(s("[extrasynthsettling]"))
line("9")
line(s("[systemimpedance]"))
line("75")
line(flag(False))
loop(N, [2, 2, 2, 2])
tdr()
line(s("[errorterms]"))
loop(N, [2] * 9)
loop(N, [2] * 13)
loop(N, [8, 8])
loop(N, [2])
display_data(True)
markers()
limits()
display()
line(s("[interpolation]"))
line(flag(True))
line("1.5E+07", "3.2E+09", str(M), "3.185E+09")
loop(M, [2] * 18)
loop(M, [8, 8])
loop(M, [2])
line(s("[calkit]"))
for port in (1, 2):
    line(s("Kit %d" % port))
    line(flag(port == 1))
    line(".005", "1.66782E-11", ".004", "1.33426E-11", "2.5E-15", "2.9E-25", "-1E-35", "2.4E-46")
    line("1.5E-12")
    line(".5", ".25")
    line(flag(True))
    line(flag(port == 2))
    table(2, 100 * port)
line(flag(True))
table(8, 300)
line("1")
line(flag(True))   # port-1 short/open by data
table(2, 500)
table(2, 600)
line(s("[ECal]"))
line("1")
line("3")
line(s("Module"))
line(s("[TRL]"))
line(flag(True))
for f in ["1E+09", "4E+09", "0", "0"]:
    line(f)
line(s("Short"))
line(s("EOF"))

with open(sys.argv[1], "w", newline="") as fh:
    fh.write("\r\n".join(out) + "\r\n")

# The status file: the display set-up alone.
out = []
line(s("statusfile04"))
enhancement()
line(s("[extrasynthsettling]"))
line("9")
tdr()
display_data(False)
markers()
limits()
display()
line(s("EOF"))
with open(sys.argv[2], "w", newline="") as fh:
    fh.write("\r\n".join(out) + "\r\n")
