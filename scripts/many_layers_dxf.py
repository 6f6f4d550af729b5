#!/usr/bin/env python3
"""Writes a DXF of many layers and two lines: a LAYER table of COUNT names
("L0", "L1", ...; every third one off, so that its menu items start
unchecked), then two LINEs on the first and the last layer.

    scripts/many_layers_dxf.py COUNT OUT.dxf
"""

import sys


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    count = int(sys.argv[1])
    parts = ["0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n%d\n" % count]
    for i in range(count):
        colour = 1 + i % 255
        if i % 3 == 2:
            colour = -colour  # off
        parts.append("0\nLAYER\n2\nL%d\n70\n0\n62\n%d\n6\nCONTINUOUS\n" % (i, colour))
    parts.append("0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n")
    for n, layer in enumerate(("L0", "L%d" % (count - 1))):
        parts.append("0\nLINE\n5\n%X\n8\n%s\n10\n0\n20\n%d\n30\n0\n11\n100\n21\n%d\n31\n0\n"
                     % (0x100 + n, layer, n * 10, n * 10))
    parts.append("0\nENDSEC\n0\nEOF\n")
    with open(sys.argv[2], "w", encoding="ascii") as out:
        out.write("".join(parts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
