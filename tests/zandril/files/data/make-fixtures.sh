#!/usr/bin/env bash
# Remakes the image fixtures of this folder with ImageMagick, an independent encoder. Every file
# is the same 3 x 2 picture (the tables of image_test.cpp); run from this folder.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import sys
rgba = [(200, 10, 20, 255), (30, 220, 40, 128), (50, 60, 230, 0),
        (1, 2, 3, 10), (250, 251, 252, 200), (128, 64, 32, 77)]
grey = [0, 17, 128, 200, 254, 255]
def pam(name, depth, kind, values):
    head = f"P7\nWIDTH 3\nHEIGHT 2\nDEPTH {depth}\nMAXVAL 255\nTUPLTYPE {kind}\nENDHDR\n"
    with open(f"{sys.argv[1]}/{name}", "wb") as out:
        out.write(head.encode() + bytes(values))
pam("rgba.pam", 4, "RGB_ALPHA", [v for p in rgba for v in p])
pam("rgb.pam", 3, "RGB", [v for p in rgba for v in p[:3]])
pam("grey.pam", 1, "GRAYSCALE", grey)
pam("greya.pam", 2, "GRAYSCALE_ALPHA", [v for i, g in enumerate(grey) for v in (g, i)])
PY
convert "$work/rgb.pam" -type TrueColor BMP3:rgb24.bmp
convert "$work/rgba.pam" -define bmp3:alpha=true BMP3:argb32.bmp
convert "$work/rgba.pam" BMP:v5header.bmp
convert "$work/rgb.pam" -strip PNG24:rgb.png
convert "$work/rgba.pam" -strip PNG32:rgba.png
convert "$work/grey.pam" -strip -define png:color-type=0 -define png:bit-depth=8 grey.png
convert "$work/rgb.pam" -strip -define png:bit-depth=8 PNG8:palette.png
convert "$work/rgb.pam" -strip -depth 16 PNG48:rgb16.png
convert "$work/greya.pam" -strip -define png:color-type=4 -define png:bit-depth=8 greyalpha.png
convert "$work/rgb.pam" -strip -interlace PNG PNG24:interlaced.png
