#!/usr/bin/env python3
"""Writes small settings files of each format the settings fuzzer reads
into the folder given, each led by the two bytes that choose its format
and the new path written into it."""
import os
import sys

SEEDS = [
    (0, b"[General]\nmonitorProfile=/home/u/.local/share/icc/Old.icc\nmonitorProfile_1=Old\\sName\n"
        b"printerProfile=x\\x41y\n"),
    (1, b"[General]\nx=1\n[Color Management]\nMonitorProfile=/home/u/icc/Old.icc\n"
        b"PrinterProfile = file:/a\\sb.icc # c\n"),
    (2, b"ui_last/color/display_filename=Old Name.icc\nother=1\n"),
    (3, b"(color-management\n  (mode display)\n  (display-profile \"${gimp_dir}/Old \\\"q\\\".icc\")\n"
        b"  (rgb-profile \"/a/b.icc\"))\n"),
    (4, b"\"xsane-scanner-default-color-icm-profile\"\n\"/home/u/Old.icc\"\n\"other\"\n\"x\"\n"),
    (5, b"<?xml version=\"1.0\"?><SCRIBUSRC><CMS DPMo=\"Old &amp; Name\" DPPr='p&quot;q'/></SCRIBUSRC>\n"),
    (6, b"<inkscape><group id=\"displayprofile\" uri=\"/home/u/Old%20Name.icc\" enable=\"1\"/></inkscape>\n"),
    (7, b"[{\"data\": [{\"connectorName\": \"DP-1\", \"iccProfilePath\": \"/home/u/Old\\u00e9.icc\", "
        b"\"hdrIccProfilePath\": \"\\/a\"}], \"name\": \"outputs\"}]\n"),
    (8, b"*PPD-Adobe: \"4.3\"\n*cupsICCProfile RGB.Plain/Plain: \"/usr/share/color/icc/Old.icc\"\n"
        b"*cupsICCProfile Gray../Gray: \"x\"\n"),
]

PATHS = 6  # as many as the fuzzer's new paths


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for i, (form, text) in enumerate(SEEDS):
        for path in range(PATHS):
            with open(os.path.join(folder, "settings%d_%d" % (i, path)), "wb") as out:
                out.write(bytes([form, path]) + text)


if __name__ == "__main__":
    main()
