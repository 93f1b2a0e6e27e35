#!/usr/bin/env python3
"""Writes the UI font, Assets/Game/Resources/Fonts/Hud.ttf: Quicksand Bold from Debian's
fonts-quicksand cut down to printable ASCII by fontTools' subsetter (pyftsubset, from Debian's
python3-fonttools; run through Debian's own Python, which has the package), so the game
ships a few kilobytes instead of the whole family. The font's licence (SIL OFL 1.1, no reserved
name) goes beside it as OFL.txt.

Usage: tools/hud_font.py [SOURCE_TTF]   (default: the Debian package's Quicksand-Bold.ttf)
"""

import os
import shutil
import subprocess
import sys

SOURCE = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"
LICENCE = "/usr/share/doc/fonts-quicksand/copyright"
FONTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Game", "Resources", "Fonts")


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    python = "/usr/bin/python3"
    if subprocess.run([python, "-c", "import fontTools.subset"], capture_output=True).returncode != 0:
        sys.exit("hud_font.py: fontTools not found for " + python + "; scripts/setup installs python3-fonttools")
    output = os.path.join(FONTS, "Hud.ttf")
    # The rasteriser reads glyph outlines, metrics and pair kerning only: hinting and the other
    # layout features would be dead weight.
    subprocess.run([python, "-m", "fontTools.subset", source, "--unicodes=U+0020-007E", "--output-file=" + output, "--no-hinting",
                    "--layout-features=kern", "--name-IDs=*", "--drop-tables+=GSUB,DSIG"], check=True)
    shutil.copyfile(LICENCE, os.path.join(FONTS, "OFL.txt"))
    print(f"{output}: {os.path.getsize(output)} bytes")


if __name__ == "__main__":
    main()
