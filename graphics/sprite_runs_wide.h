#pragma once
// The kernels of the variants over the drawing form, written once for the
// lanes of any instruction set. A kernel source instantiates them with its
// own lane type V (everything here has internal linkage, so each source gets
// a copy built for its own instruction set):
//   V::R            a register of V::N 16-bit lanes
//   V::Load/Store   N words; V::Bytes: N bytes widened to words
//   V::Set, Add, Sub, And, Or, Xor, AndNot(a, b) = ~a & b, Shr(a, k),
//   V::Eq, Gt (signed), Select(m, a, b) = m ? a : b
//   V::Below(k)     lanes 0 .. k - 1 set
//   V::Count(m)     how many lanes of m are set
//   V::Lookup       made from a palette: the colours of N indices
// The colours come from the palette, or from the colours an earlier draw
// looked up where the arguments hold them.
// Runs are worked in whole groups of N; the last group of a run lies over
// the one before it and leaves the lanes already done as they are (they are
// loaded again after they were written); runs shorter than a group go pixel
// by pixel.
#include "graphics/sprite_runs_walk.h"

namespace korv::runs {
namespace {

// The colours of N pixels from the plane of colours looked up before.
template <class V>
struct TPlaneLookup {
    const uint16_t* colours;
    const uint8_t* index;
    typename V::R operator()(const uint8_t* ix) const { return V::Load(colours + (ix - index)); }
};

// body(look) with the colours the arguments give.
template <class V, class Body>
inline void WithLookup(const TRunFrame& f, const TRunArgs& a, Body&& body) {
    if (a.colours) body(TPlaneLookup<V>{a.colours, f.index});
    else body(typename V::Lookup(a.pal));
}

// A run of n pixels: group(i, keep) for the group from pixel i on, keep the
// lanes it leaves as they are; one(i) for pixel i of a run shorter than a group.
template <class V, class Group, class One>
inline void Groups(int32_t n, Group&& group, One&& one) {
    int32_t i = 0;
    for (; i + V::N <= n; i += V::N) group(i, V::Set(0));
    if (i == n) return;
    if (n >= V::N) group(n - V::N, V::Below(V::N - (n - i)));
    else
        for (; i < n; ++i) one(i);
}

// kept(s, d) for shares s (0..8) of the pixels px.
template <class V>
struct TKeep {
    typename V::R vh, vq, ve;
    explicit TKeep(bool is565)
        : vh(V::Set(is565 ? kHalf565 : kHalf555)), vq(V::Set(is565 ? kQuarter565 : kQuarter555)),
          ve(V::Set(is565 ? kEighth565 : kEighth555)) {}
    typename V::R operator()(typename V::R s, typename V::R px) const {
        using R = typename V::R;
        const R h = V::Shr(V::And(px, vh), 1), q = V::Shr(V::And(px, vq), 2), e = V::Shr(V::And(px, ve), 3);
        // 7 and 8 start from d itself, 1 to 6 from the sum of their share bits.
        const R high = V::Gt(s, V::Set(6));
        auto bit = [&](uint16_t b) { return V::AndNot(high, V::Eq(V::And(s, V::Set(b)), V::Set(b))); };
        R kept = V::Add(V::And(h, bit(4)), V::And(q, bit(2)));
        kept = V::Add(kept, V::And(e, bit(1)));
        kept = V::Add(kept, V::And(px, high));
        return V::Sub(kept, V::And(e, V::Eq(s, V::Set(7))));
    }
};

// The top bit flipped: unsigned order as signed order.
template <class V>
inline typename V::R Flip(typename V::R a) {
    return V::Xor(a, V::Set(0x8000));
}

template <class V>
void WideXHalf(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    const auto h = V::Set(a.half);
    WithLookup<V>(f, a, [&](const auto& look) {
        WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
            const uint8_t* ix = f.index + at;
            Groups<V>(n, [&](int32_t i, typename V::R keep) {
                const auto px = V::Load(d + i);
                const auto r = V::Add(V::Shr(V::And(look(ix + i), h), 1), V::Shr(V::And(px, h), 1));
                V::Store(d + i, V::Select(keep, px, r));
            }, [&](int32_t i) { PixelXHalf(d + i, ix[i], a.pal, a.half); });
        });
    });
}

template <class V>
void WideE(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    const TKeep<V> kept(a.is565);
    const uint16_t mh = a.is565 ? kHalf565 : kHalf555, mq = a.is565 ? kQuarter565 : kQuarter555,
                   me = a.is565 ? kEighth565 : kEighth555;
    WithLookup<V>(f, a, [&](const auto& look) {
        WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
            const uint8_t* ix = f.index + at;
            Groups<V>(n, [&](int32_t i, typename V::R keep) {
                const auto px = V::Load(d + i);
                const auto s = V::Sub(V::Set(7), V::Shr(V::Bytes(ix + i), 5));
                V::Store(d + i, V::Select(keep, px, V::Add(kept(s, px), look(ix + i))));
            }, [&](int32_t i) { PixelA(d + i, EShare(ix[i]), a.pal[ix[i]], mh, mq, me); });
        });
    });
}

template <class V>
void WideS(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    const auto h = V::Set(a.half);
    WalkRuns(f, c, [&](uint16_t* d, uint32_t, int32_t n) {
        Groups<V>(n, [&](int32_t i, typename V::R keep) {
            const auto px = V::Load(d + i);
            V::Store(d + i, V::Select(keep, px, V::Shr(V::And(px, h), 1)));
        }, [&](int32_t i) { d[i] = HalfOf(a.half, d[i]); });
    });
}

template <class V>
void WideSZ(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    const auto h = V::Set(a.half), low = V::Set(0x00FF);
    uint16_t t = 0;
    typename V::R tv = V::Set(0);
    WalkRuns(f, c,
             [&](uint16_t*, int32_t r) {
                 t = SThreshold(a.z, a.base, c.frame_row + r);
                 tv = V::Set(static_cast<uint16_t>(t ^ 0x8000));
             },
             [&](uint16_t* d, uint32_t, int32_t n) {
                 uint16_t* zp = ZWordOf(d, c.zoffset);
                 Groups<V>(n, [&](int32_t i, typename V::R keep) {
                     const auto px = V::Load(d + i), zw = V::Load(zp + i);
                     // Left alone where z > t (unsigned) or already done.
                     const auto behind = V::Or(keep, V::Gt(Flip<V>(zw), tv));
                     V::Store(d + i, V::Select(behind, px, V::Shr(V::And(px, h), 1)));
                     V::Store(zp + i, V::And(zw, V::Or(low, behind)));
                 }, [&](int32_t i) { PixelSZ(d + i, c.zoffset, t, a.half); });
             });
}

// A over the destination.
template <class V>
void WideA(const TRunFrame& f, const TRunClip& c, bool is565) {
    const TKeep<V> kept(is565);
    const uint16_t mh = is565 ? kHalf565 : kHalf555, mq = is565 ? kQuarter565 : kQuarter555,
                   me = is565 ? kEighth565 : kEighth555;
    WalkRuns(f, c, [&](uint16_t* d, uint32_t at, int32_t n) {
        const uint8_t* share = f.index + at;
        const uint16_t* colour = f.colour + at;
        Groups<V>(n, [&](int32_t i, typename V::R keep) {
            const auto px = V::Load(d + i);
            const auto r = V::Add(kept(V::Bytes(share + i), px), V::Load(colour + i));
            V::Store(d + i, V::Select(keep, px, r));
        }, [&](int32_t i) { PixelA(d + i, share[i], colour[i], mh, mq, me); });
    });
}

// A where the z word allows it: behind(z words, threshold) marks the lanes left alone.
template <class V, class Behind, class DrawsOne>
void WideAWhere(const TRunFrame& f, const TRunClip& c, const TRunArgs& a, Behind&& behind_of, DrawsOne&& draws) {
    const TKeep<V> kept(a.is565);
    const uint16_t mh = a.is565 ? kHalf565 : kHalf555, mq = a.is565 ? kQuarter565 : kQuarter555,
                   me = a.is565 ? kEighth565 : kEighth555;
    uint16_t t = 0;
    typename V::R tv = V::Set(0);
    WalkRuns(f, c,
             [&](uint16_t*, int32_t r) {
                 t = AThreshold(a.base, c.frame_row + r);
                 tv = V::Set(static_cast<uint16_t>(t ^ 0x8000));
             },
             [&](uint16_t* d, uint32_t at, int32_t n) {
                 const uint8_t* share = f.index + at;
                 const uint16_t* colour = f.colour + at;
                 uint16_t* zp = ZWordOf(d, c.zoffset);
                 Groups<V>(n, [&](int32_t i, typename V::R keep) {
                     const auto px = V::Load(d + i);
                     const auto behind = V::Or(keep, behind_of(V::Load(zp + i), tv));
                     const auto r = V::Add(kept(V::Bytes(share + i), px), V::Load(colour + i));
                     V::Store(d + i, V::Select(behind, px, r));
                 }, [&](int32_t i) {
                     if (draws(t, zp[i])) PixelA(d + i, share[i], colour[i], mh, mq, me);
                 });
             });
}

template <class V>
void WideAZ(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    WideAWhere<V>(f, c, a, [](typename V::R zw, typename V::R tv) { return V::Gt(Flip<V>(zw), tv); },
                  [](uint16_t t, uint16_t zw) { return t >= zw; });
}

template <class V>
void WideAZFlat(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    const uint8_t low = static_cast<uint8_t>(a.z);
    const auto lv = V::Set(low), lowmask = V::Set(0x00FF);
    WideAWhere<V>(f, c, a, [&](typename V::R zw, typename V::R) { return V::Gt(V::And(zw, lowmask), lv); },
                  [low](uint16_t, uint16_t zw) { return low >= (zw & 0xFF); });
}

// The Z variants: for each group, the colours, the depths and the z words,
// and the lanes that lie behind; out(d) adds the lanes left out besides.
template <class V, class Row, class Out, class Write, class One>
void WideZWhere(const TRunFrame& f, const TRunClip& c, const TRunArgs& a, Row&& begin_row, Out&& out, Write&& write,
                One&& one) {
    const auto zv = V::Set(a.z), low = V::Set(0x00FF);
    WithLookup<V>(f, a, [&](const auto& look) {
        WalkRuns(f, c, begin_row, [&](uint16_t* d, uint32_t at, int32_t n) {
            const uint8_t* ix = f.index + at;
            const uint8_t* off = f.depth + at;
            uint16_t* zp = ZWordOf(d, c.zoffset);
            Groups<V>(n, [&](int32_t i, typename V::R keep) {
                const auto depth = V::Add(V::Bytes(off + i), zv);
                const auto zw = V::Load(zp + i), px = V::Load(d + i);
                const auto behind = V::Or(out(d + i), V::Gt(V::And(zw, low), V::And(depth, low)));
                write(d + i, zp + i, keep, behind, look(ix + i), depth, px, zw);
            }, [&](int32_t i) { one(d + i, ix[i], off[i]); });
        });
    });
}

template <class V>
void WideZNoWrite(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    using R = typename V::R;
    WideZWhere<V>(
        f, c, a, [](uint16_t*, int32_t) {}, [](uint16_t*) { return V::Set(0); },
        [](uint16_t* d, uint16_t*, R keep, R behind, R colour, R, R px, R) {
            V::Store(d, V::Select(V::Or(keep, behind), px, colour));
        },
        [&](uint16_t* d, uint8_t index, uint8_t off) { PixelZNoWrite(d, c.zoffset, index, off, a.pal, a.z); });
}

template <class V>
void WideZTinted(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    using R = typename V::R;
    const R h = V::Set(a.half), tint = V::Set(a.half_tint), marks = V::Set(0xC000);
    int32_t shown = 0, all = 0;
    WideZWhere<V>(
        f, c, a, [](uint16_t*, int32_t) {}, [](uint16_t*) { return V::Set(0); },
        [&](uint16_t* d, uint16_t* zp, R keep, R behind, R colour, R depth, R px, R zw) {
            const R tinted = V::AndNot(V::Eq(V::And(zw, marks), V::Set(0)), behind);
            const R tinted_colour = V::Add(V::Shr(V::And(colour, h), 1), tint);
            const R drawn = V::Select(behind, V::Select(tinted, tinted_colour, px), colour);
            V::Store(d, V::Select(keep, px, drawn));
            V::Store(zp, V::Select(V::Or(keep, behind), zw, depth));
            if (a.counts) {
                const R now = V::AndNot(keep, V::Set(0xFFFF));
                shown += V::Count(V::AndNot(V::AndNot(tinted, behind), now));
                all += V::Count(now);
            }
        },
        [&](uint16_t* d, uint8_t index, uint8_t off) {
            shown += PixelZTinted(d, c.zoffset, index, off, a);
            ++all;
        });
    if (a.counts) {
        a.counts[0] += shown;
        a.counts[1] += all - shown;
    }
}

template <class V>
void WideZPattern(const TRunFrame& f, const TRunClip& c, const TRunArgs& a) {
    using R = typename V::R;
    // The lanes of a group that starts at an even column: even and odd columns.
    R even = V::Set(0);
    for (int k = 0; k < V::N; k += 2) even = V::Or(even, V::AndNot(V::Below(k), V::Below(k + 1)));
    const R odd = V::AndNot(even, V::Set(0xFFFF)), none = V::Set(0);
    const uint16_t* row_start = nullptr;
    int32_t row = 0;
    R from_even = none, from_odd = none; // the lanes left out of a group from an even or an odd column
    WideZWhere<V>(
        f, c, a,
        [&](uint16_t* dst, int32_t i) {
            row_start = dst;
            row = c.layer_row + i;
            const bool out_even = PatternOut(a.mode, 0, row), out_odd = PatternOut(a.mode, 1, row);
            from_even = V::Or(out_even ? even : none, out_odd ? odd : none);
            from_odd = V::Or(out_even ? odd : none, out_odd ? even : none);
        },
        [&](uint16_t* d) { return ((d - row_start) & 1) ? from_odd : from_even; },
        [](uint16_t* d, uint16_t* zp, R keep, R behind, R colour, R depth, R px, R zw) {
            const R left = V::Or(keep, behind);
            V::Store(d, V::Select(left, px, colour));
            V::Store(zp, V::Select(left, zw, depth));
        },
        [&](uint16_t* d, uint8_t index, uint8_t off) {
            if (!PatternOut(a.mode, static_cast<int32_t>(d - row_start), row))
                PixelZ(d, c.zoffset, index, off, a.pal, a.z);
        });
}

} // namespace
} // namespace korv::runs
