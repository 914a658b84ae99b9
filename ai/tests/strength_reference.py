#!/usr/bin/env python3
"""Reference of the unit strength formula; its round() rounds halves to even.

With a file argument, checks that every line "life speed sight range defence
strength" of the file holds the reference's strength; with --write, prints
the cases' lines instead.
"""
import math
import sys

CASES = [
    (1000, 20, 10, 10, 1), (1000, 0, 0, 0, 100), (250, 40, 60, 90, 500), (251, 40, 60, 90, 500),
    (1000, 5, 5, 5, 7), (600, 17, 33, 81, 23), (999, 1000, 1000, 1000, 1000), (300, 12, 4, 3, 9),
    (1000, 20, 10, 10, 3), (700, 25, 40, 16, 2), (1000, 20, 20, 5, 11), (400, 8, 10, 10, 45),
    # base 0.5, 1.5, 2.5 and 4.5: halves go to the even neighbour
    (1000, 5, 10, 10, 1), (1000, 5, 10, 10, 3), (1000, 5, 10, 10, 5), (1000, 5, 10, 10, 9),
]


def strength(life, speed, sight, rng, defence):
    speed, sight, rng = max(speed, 5), max(sight, 5), max(rng, 5)
    base = round(math.sqrt(math.sqrt(sight / 10) * (speed / 20 * rng / 10)) * defence)
    if life <= 250:
        return 0
    return (life - 180) * base // 820


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--write":
        for c in CASES:
            print(*c, strength(*c))
        return 0
    bad = 0
    with open(sys.argv[1]) as f:
        for line in f:
            v = [int(t) for t in line.split()]
            if not v:
                continue
            want = strength(*v[:5])
            if want != v[5]:
                print("case", v[:5], "file", v[5], "reference", want)
                bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
