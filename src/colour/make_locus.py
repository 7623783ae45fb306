#!/usr/bin/env python3
"""Writes SpectralLocus.inc: the CIE 1931 2-degree spectral locus from
380 to 700 nm as chromaticities, from the colour-matching functions in
an ISO 28178 (CGATS) file such as colord's CIE1931-2deg-XYZ.cmf.

Usage: make_locus.py CMF-FILE > SpectralLocus.inc"""
import sys


def main():
    text = open(sys.argv[1]).read()
    rows = text.split("BEGIN_DATA\n")[1].split("END_DATA")[0].strip().split("\n")
    x_bar, y_bar, z_bar = [list(map(float, row.split())) for row in rows]
    start = float(text.split("SPECTRAL_START_NM")[1].split()[0])
    print("// The CIE 1931 2-degree spectral locus, 380-700 nm in steps of 5 nm, as")
    print("// chromaticity (x, y): from the CIE colour-matching functions. Made by")
    print("// make_locus.py.")
    print()
    for i, (x, y, z) in enumerate(zip(x_bar, y_bar, z_bar)):
        nm = int(start + 5 * i)
        if 380 <= nm <= 700:
            total = x + y + z
            print("{%d, %.6f, %.6f}," % (nm, x / total, y / total))


if __name__ == "__main__":
    main()
