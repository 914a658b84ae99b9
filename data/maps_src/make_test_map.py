#!/usr/bin/env python3
"""Writes the test map of a map source: its terrain in the TEST_MAP form the
world's test map reader takes, then the sides' start positions (the hexes of
their depots, with the base's stores) and the crates lying on the map, in a
section of their own after END_OF_TEST_MAP that the reader does not look at.

    make_test_map.py SOURCE OUTPUT      write OUTPUT
    make_test_map.py --check SOURCE OUTPUT
                                        exit 1 if OUTPUT is not what SOURCE gives

Trees and boulders are objects, not terrain, so they are left out; a closed
hex keeps its ground. Only the HEX kinds GROUND, TERRAIN 5 (closed) and
HEIGHT are carried over.
"""
import sys


def parse(text):
    lines = text.splitlines()
    legend, rows, size = {}, [], None
    bases, buildings, crates = {}, {}, []
    i = 0
    while i < len(lines):
        t = lines[i].strip()
        i += 1
        if not t or t.startswith("//"):
            continue
        w = t.split()
        if w[0] == "SIZE":
            size = (int(w[1]), int(w[2]))
        elif w[0] == "HEX":
            kind = {"ground": 1, "height": 0, "closed": False}
            k = 2
            while k < len(w):
                if w[k] == "GROUND":
                    kind["ground"] = int(w[k + 1])
                    k += 2
                elif w[k] == "TERRAIN":
                    kind["closed"] = int(w[k + 1]) == 5
                    k += 2
                elif w[k] == "HEIGHT":
                    kind["height"] = int(w[k + 1])
                    k += 2
                elif w[k] == "ENV":
                    k += 3
                else:
                    k += 1
            legend[w[1]] = kind
        elif w[0] == "ROWS":
            while lines[i].strip() != "END_OF_ROWS":
                r = lines[i].strip()
                i += 1
                if r and not r.startswith("//"):
                    rows.append(r)
            i += 1
        elif w[0] == "BASE":
            opts = dict(zip(w[2::2], w[3::2]))
            bases[int(w[1])] = opts
        elif w[0] == "BUILDING":
            buildings[w[1]] = (int(w[2]), int(w[3]))
        elif w[0] == "CRATE":
            opts = dict(zip(w[4::2], w[5::2]))
            crates.append((int(w[2]), int(w[3]), int(opts["AMOUNT"]), int(opts["KIND"])))
    if size is None or len(rows) != size[1]:
        raise SystemExit("the source has no SIZE or not its number of rows")
    return size, legend, rows, bases, buildings, crates


def runs(values, first):
    """(x1, x2, value) for each run of equal values in a row."""
    out, start = [], 0
    for k in range(1, len(values) + 1):
        if k == len(values) or values[k] != values[start]:
            out.append((first + start, first + k - 1, values[start]))
            start = k
    return out


def render(text, source_name):
    (width, height), legend, rows, bases, buildings, crates = parse(text)
    out = ["TEST_MAP",
           "{ Written by make_test_map.py from maps_src/%s: its heights, grounds and" % source_name,
           "  closed hexes (trees and boulders are objects and left out). Row r runs",
           "  from column (r + 1) div 2 to column %d + (r + 1) div 2. }" % (width - 1),
           "  SIZE %d %d" % (width, height),
           "  GRASS 24 8"]
    for r, row in enumerate(rows):
        first = (r + 1) // 2
        kinds = [legend[c] for c in row]
        for x1, x2, g in runs([k["ground"] for k in kinds], first):
            if g != 1:
                out.append("  GROUNDS %d %d %d %d %d" % (x1, r, x2, r, g))
        for x1, x2, h in runs([k["height"] for k in kinds], first):
            if h != 0:
                out.append("  HEIGHTS %d %d %d %d %d" % (x1, r, x2, r, h))
        for x1, x2, c in runs([k["closed"] for k in kinds], first):
            if c:
                out.append("  CLOSEDS %d %d %d %d" % (x1, r, x2, r))
    out.append("END_OF_TEST_MAP")
    out.append("{ Each side's start: the hex of its depot and its base's stores; then")
    out.append("  the crates lying on the map: hex, amount and kind. }")
    for number in sorted(bases):
        b = bases[number]
        x, y = buildings[b["DEPOT"]]
        out.append("START %s %d %d CANS %s OIL %s" % (b["SIDE"], x, y, b.get("CANS", "0"), b.get("OIL", "0")))
    for x, y, amount, kind in crates:
        out.append("CRATE %d %d %d %d" % (x, y, amount, kind))
    out.append("END_OF_STARTS")
    return "\n".join(out) + "\n"


def main(argv):
    check = argv[1:2] == ["--check"]
    args = argv[2:] if check else argv[1:]
    if len(args) != 2:
        raise SystemExit(__doc__)
    source, output = args
    with open(source, encoding="utf-8") as f:
        text = render(f.read(), source.replace("\\", "/").split("/")[-1])
    if check:
        with open(output, encoding="utf-8") as f:
            if f.read() != text:
                print("%s is not what %s gives; rerun make_test_map.py" % (output, source))
                return 1
        return 0
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
