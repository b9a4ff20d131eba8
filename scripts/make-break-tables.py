#!/usr/bin/env python3
"""Writes transforms/unicode_break_tables.inc, the properties that grapheme
clusters (UAX #29) and line breaks (UAX #14) read, from the Unicode data of
Debian's unicode-data, and how each code point counts when a text is
measured cluster by cluster.

  scripts/make-break-tables.py [UNICODE_DIR] > transforms/unicode_break_tables.inc

Each code point has a 16-bit word of properties:
  bits 0-5   its line break class, resolved as LB1 says (AI, SG, XX -> AL;
             SA -> CM for Mn and Mc, else AL; CJ -> NS)
  bit 6      East Asian Width F, W or H (LB30 leaves such OP and CP alone)
  bit 7      Extended_Pictographic and unassigned (LB30b)
  bits 8-11  its Grapheme_Cluster_Break value
  bit 12     Extended_Pictographic
  bit 13     Emoji
  bit 14     Emoji_Presentation
and a measure byte: 0, 1 or 2 for a character that always begins a cluster
and stands as wide as its cell width in it; 3 for a zero-width extending
mark that changes nothing about its cluster's width; 4 for the rest, which
the measure takes a cluster at a time.
"""
import os
import re
import runpy
import sys

unicode_dir = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"

# The cell widths, as make-cell-widths.py makes them: one rule for both tables.
cell_widths = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-cell-widths.py"),
                             run_name="make_cell_widths")

# The order of transforms/unicode_break.h's LineBreakClass.
LINE_BREAK_CLASSES = ["AI", "AL", "B2", "BA", "BB", "BK", "CB", "CJ", "CL", "CM", "CP", "CR", "EB", "EM", "EX",
                      "GL", "H2", "H3", "HL", "HY", "ID", "IN", "IS", "JL", "JT", "JV", "LF", "NL", "NS", "NU",
                      "OP", "PO", "PR", "QU", "RI", "SA", "SG", "SP", "SY", "WJ", "XX", "ZW", "ZWJ"]
# The order of unicode_break.cpp's GraphemeBreak.
GRAPHEME_BREAKS = ["Other", "CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator", "Prepend",
                   "SpacingMark", "L", "V", "T", "LV", "LVT"]


def values(path, version_pattern):
    """{code point: value} for the lines of path, and the file's Unicode
    version, found by version_pattern in its first lines."""
    found = {}
    version = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            if version is None:
                m = re.search(version_pattern, line)
                if m:
                    version = m.group(1)
            data = line.split("#", 1)[0].strip()
            if not data:
                continue
            points, value = (part.strip() for part in data.split(";")[:2])
            first, _, last = points.partition("..")
            for cp in range(int(first, 16), int(last or first, 16) + 1):
                found[cp] = found.get(cp, ()) + (value,)
    if version is None:
        sys.exit("%s names no Unicode version" % path)
    return found, version


file_version = r"-(\d+\.\d+\.\d+)\.txt"
line_break, lb_version = values(unicode_dir + "/LineBreak.txt", file_version)
grapheme, gcb_version = values(unicode_dir + "/auxiliary/GraphemeBreakProperty.txt", file_version)
category, gc_version = values(unicode_dir + "/extracted/DerivedGeneralCategory.txt", file_version)
east_asian, ea_version = values(unicode_dir + "/EastAsianWidth.txt", file_version)
emoji, emoji_version = values(unicode_dir + "/emoji/emoji-data.txt", r"Emoji Version (\d+\.\d+)")
version = lb_version
for name, v in (("GraphemeBreakProperty.txt", gcb_version), ("DerivedGeneralCategory.txt", gc_version),
                ("EastAsianWidth.txt", ea_version)):
    if v != version:
        sys.exit("LineBreak.txt is Unicode %s, %s %s" % (version, name, v))
if not version.startswith(emoji_version + "."):
    sys.exit("LineBreak.txt is Unicode %s, emoji-data.txt Emoji %s" % (version, emoji_version))
if cell_widths["wide_version"] != version:
    sys.exit("the cell widths are Unicode %s, LineBreak.txt %s" % (cell_widths["wide_version"], version))
width = cell_widths["width"]


def one(table, cp, default):
    found = table.get(cp, ())
    return found[0] if found else default


def resolve(lb, gc):
    if lb in ("AI", "SG", "XX"):
        return "AL"
    if lb == "SA":
        return "CM" if gc in ("Mn", "Mc") else "AL"
    if lb == "CJ":
        return "NS"
    return lb


properties = []
measure = []
for cp in range(0x110000):
    gc = one(category, cp, "Cn")
    lb = resolve(one(line_break, cp, "XX"), gc)
    gcb = one(grapheme, cp, "Other")
    flags = emoji.get(cp, ())
    pictographic = "Extended_Pictographic" in flags
    presentation = "Emoji_Presentation" in flags
    word = LINE_BREAK_CLASSES.index(lb)
    word |= (one(east_asian, cp, "N") in ("F", "W", "H")) << 6
    word |= (pictographic and gc == "Cn") << 7
    word |= GRAPHEME_BREAKS.index(gcb) << 8
    word |= pictographic << 12
    word |= ("Emoji" in flags) << 13
    word |= presentation << 14
    properties.append(word)

    cells = width.get(cp, 1)
    alone = 2 if presentation else cells  # its cells as a cluster of its own
    if gcb in ("Other", "Control", "LF", "LV", "LVT") and alone == cells:
        measure.append(cells)
    elif gcb == "Extend" and cells == 0 and cp != 0xFE0F:
        measure.append(3)
    else:
        measure.append(4)
# The measure's fast paths take ASCII but CR, and every lead below U+0300,
# as characters of the first kind.
if any(measure[cp] != 1 for cp in range(0x300) if cp != 0x0D):
    sys.exit("a code point below U+0300 other than CR is not a one-cell character of its own")


def two_stage(name, ctype, table, row):
    """Prints table as blocks of 256 code points, each named by the blocks
    of name##BlockOf, the distinct ones in name##Blocks."""
    blocks = []
    block_index = {}
    block_of = []
    for first in range(0, 0x110000, 256):
        block = tuple(table[first:first + 256])
        if block not in block_index:
            block_index[block] = len(blocks)
            blocks.append(block)
        block_of.append(block_index[block])
    if len(blocks) > 256:
        sys.exit("%s: more than 256 distinct blocks" % name)
    print("inline constexpr unsigned char %sBlockOf[0x1100] = {" % name)
    for i in range(0, len(block_of), 32):
        print("    " + ", ".join(str(b) for b in block_of[i:i + 32]) + ",")
    print("};")
    print("inline constexpr %s %sBlocks[%d][256] = {" % (ctype, name, len(blocks)))
    for block in blocks:
        print("    {")
        for i in range(0, 256, row):
            print("        " + ",".join(str(c) for c in block[i:i + row]) + ",")
        print("    },")
    print("};")


print("// Generated by scripts/make-break-tables.py from the Unicode %s data (LineBreak.txt," % version)
print("// auxiliary/GraphemeBreakProperty.txt, emoji/emoji-data.txt, EastAsianWidth.txt,")
print("// extracted/DerivedGeneralCategory.txt); do not edit. The layout of the words is the")
print("// script's; code point cp's: kBreakPropertiesBlocks[kBreakPropertiesBlockOf[cp >> 8]][cp & 0xFF].")
print('inline constexpr char kBreakUnicodeVersion[] = "%s";' % version)
for i, name in enumerate(LINE_BREAK_CLASSES):
    print("static_assert(static_cast<int>(LineBreakClass::%s) == %d);" % (name, i))
for i, name in enumerate(GRAPHEME_BREAKS):
    print("static_assert(static_cast<int>(GraphemeBreak::%s) == %d);" % (name.replace("_", ""), i))
two_stage("kBreakProperties", "std::uint16_t", properties, 32)
two_stage("kClusterMeasure", "unsigned char", measure, 64)
