/*
 * Turns the packed bytes of a sprite frame into runs of drawn pixels with their plane values, and
 * keeps palette lookups for draws that repeat the same colours. DecodeSpriteRuns passes the bytes
 * to DecodeForm, which reads the items of one kind and reports them to a TRunBuilder in row order.
 * The builder writes runs and row starts into the caller's TSpriteRuns, while the decoding code
 * appends the plane values itself, so the two must stay in step pixel by pixel. Data that ends
 * early leaves the remaining pixels transparent.
 */
#include "graphics/sprite_runs.h"

#include <algorithm>
#include <cstring>

namespace korv {

namespace {

// The kept eighths of the destination for alpha 0..15.
constexpr uint8_t kShareOfAlpha[16] = {8, 7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1};

// Collects drawn pixels in frame order into runs.
class TRunBuilder {
public:
    // The full row table is allocated at once, so every size check already counts it, and a frame
    // of no rows still has its one closing entry.
    TRunBuilder(TSpriteRuns& out, char kind, uint16_t w, uint16_t h) : out_(out) {
        out_ = TSpriteRuns{};
        out_.kind = kind;
        out_.w = w;
        out_.h = h;
        out_.row_first.assign(static_cast<size_t>(h) + 1, 0);
    }
    // Pixel (col, row) is drawn; its plane values are appended by the caller.
    // False once the form grows past its limit.
    bool Pixel(uint32_t col, uint32_t row) {
        while (row_ < row) out_.row_first[++row_] = static_cast<uint32_t>(out_.runs.size());
        // At a row end the last column is w - 1 and the next one 0, so the neighbour test alone
        // keeps a run from crossing rows.
        if (!out_.runs.empty() && open_ && last_col_ + 1 == col) {
            ++out_.runs.back().len;
        } else {
            // pixels_ does not count this pixel yet, so it is the place where the caller's append
            // lands: after 5 drawn pixels a new run gets at = 5.
            out_.runs.push_back(TSpriteRun{static_cast<uint16_t>(col), 1, pixels_});
            open_ = true;
        }
        last_col_ = col;
        ++pixels_;
        // The size is summed once in 4096 pixels; the form may pass the limit a little in between,
        // and Finish makes the final test.
        return (pixels_ & 4095) != 0 || out_.Bytes() <= kMaxSpriteRunBytes;
    }
    // Pixels col .. col + n - 1 of row are drawn, with no plane values (S):
    // a whole item at once, so that long items cost no more than short ones.
    bool Span(uint32_t col, uint32_t row, uint32_t n) {
        while (row_ < row) out_.row_first[++row_] = static_cast<uint32_t>(out_.runs.size());
        if (!out_.runs.empty() && open_ && last_col_ + 1 == col) {
            out_.runs.back().len = static_cast<uint16_t>(out_.runs.back().len + n);
        } else {
            out_.runs.push_back(TSpriteRun{static_cast<uint16_t>(col), static_cast<uint16_t>(n), 0});
            open_ = true;
        }
        // Needs n of at least 1: with n = 0 at column 0 this would wrap around.
        last_col_ = col + n - 1;
        return out_.Bytes() <= kMaxSpriteRunBytes;
    }
    // An item that skips zero pixels closes the run too, so the next pixel opens a new run in the
    // adjoining column.
    void Gap() { open_ = false; }
    void NextRow() { open_ = false; }
    bool Finish(std::string& why) {
        while (row_ < out_.h) out_.row_first[++row_] = static_cast<uint32_t>(out_.runs.size());
        if (out_.Bytes() <= kMaxSpriteRunBytes) return true;
        why = "the frame's drawing form would take more than " + std::to_string(kMaxSpriteRunBytes) + " bytes";
        out_ = TSpriteRuns{};
        return false;
    }

private:
    TSpriteRuns& out_;
    uint32_t row_ = 0, last_col_ = 0, pixels_ = 0;
    bool open_ = false;
};

// Ends a decode midway. It empties out, row table included, so the builder writing to it must not
// be used afterwards.
[[nodiscard]] bool TooLarge(TSpriteRuns& out, std::string& why) {
    why = "the frame's drawing form would take more than " + std::to_string(kMaxSpriteRunBytes) + " bytes";
    out = TSpriteRuns{};
    return false;
}

// The stream kinds X and A: items run on across row ends.
template <class Item>
bool DecodeStream(char kind, uint16_t w, uint16_t h, const uint8_t* p, const uint8_t* end, TSpriteRuns& out,
                  std::string& why, Item item) {
    TRunBuilder b(out, kind, w, h);
    const uint64_t total = static_cast<uint64_t>(w) * h;
    uint64_t k = 0;
    uint32_t col = 0, row = 0;
    // Keeps col and row equal to k split by w: with w = 10, a step of 15 from row 0, column 7
    // reaches pixel 22, which is row 2, column 2. A w of 0 would divide by zero; DecodeForm
    // returns before that.
    auto advance = [&](uint64_t n) {
        k += n;
        const uint64_t at = static_cast<uint64_t>(row) * w + col + n;
        row = static_cast<uint32_t>(at / w);
        col = static_cast<uint32_t>(at % w);
    };
    while (k < total && p < end) {
        // item reads one item at p: how many transparent pixels, or calls
        // put for each drawn one; returns the bytes it used (0: cut short).
        bool ok = true;
        const size_t used = item(p, static_cast<size_t>(end - p), [&](uint32_t skip) {
            b.Gap();
            // A skip beyond the frame is cut to what is left, so k cannot pass total.
            advance(skip < total - k ? skip : total - k);
        }, [&](auto&& append) {
            // An item goes on calling put to its end, so pixels past the frame or after a failed
            // Pixel are dropped here.
            if (k >= total || !ok) return;
            if (col == 0) b.NextRow();
            if (!b.Pixel(col, row)) ok = false;
            append();
            advance(1);
        });
        if (!ok) return TooLarge(out, why);
        // An item cut short draws none of its pixels, and the ones before it stay.
        if (used == 0) break;
        p += used;
    }
    return b.Finish(why);
}

bool DecodeForm(char kind, uint16_t w, uint16_t h, const uint8_t* data, size_t size, TSpriteRuns& out,
                std::string& why) {
    out = TSpriteRuns{};
    // No data is not a failure: the form comes out fully transparent, with its row table in place.
    if (w == 0 || h == 0 || size == 0) {
        TRunBuilder b(out, kind, w, h);
        return b.Finish(why);
    }
    const uint8_t* end = data + size;
    switch (kind) {
    case 'X':
        // Bytes below 0x80 skip, 0x80 to 0xBF repeat one index, and 0xC0 up are followed by an
        // index for each pixel. So 0x83 0x10 draws index 16 three times, and 0xC2 0x10 0x11 draws
        // 16, then 17.
        return DecodeStream(kind, w, h, data, end, out, why, [&](const uint8_t* p, size_t left, auto skip, auto put) -> size_t {
            const uint8_t c = p[0];
            if (c < 0x80) {
                skip(c);
                return 1;
            }
            const uint32_t n = c & 63;
            if (c < 0xC0) {
                if (left < 2) return 0;
                for (uint32_t i = 0; i < n; ++i) put([&] { out.index.push_back(p[1]); });
                return 2;
            }
            if (left < 1 + static_cast<size_t>(n)) return 0;
            for (uint32_t i = 0; i < n; ++i) put([&] { out.index.push_back(p[1 + i]); });
            return 1 + n;
        });
    case 'A':
        return DecodeStream(kind, w, h, data, end, out, why, [&](const uint8_t* p, size_t left, auto skip, auto put) -> size_t {
            const uint8_t c = p[0];
            if ((c & 0x80) == 0) {
                // A count of 0 means 128 here, while in X it skips nothing.
                skip(c ? c : 128);
                return 1;
            }
            if (left < 3) return 0;
            put([&] {
                out.index.push_back(kShareOfAlpha[c & 15]);
                // The low byte comes first: 0x34, 0x12 gives 0x1234.
                out.colour.push_back(static_cast<uint16_t>(p[1] | (p[2] << 8)));
            });
            return 3;
        });
    case 'S': {
        // Items 0nnnnnnn transparent, 1nnnnnnn shadow; they run on across row ends.
        TRunBuilder b(out, kind, w, h);
        const uint64_t total = static_cast<uint64_t>(w) * h;
        uint64_t k = 0;
        for (const uint8_t* p = data; p < end && k < total; ++p) {
            uint64_t n = std::min<uint64_t>(*p & 0x7Fu, total - k);
            if (*p < 0x80) {
                b.Gap();
                k += n;
                continue;
            }
            while (n > 0) {
                const uint32_t col = static_cast<uint32_t>(k % w), row = static_cast<uint32_t>(k / w);
                // A shadow item is cut at row ends: with w = 10, k = 7 and n = 8 it gives 3 pixels
                // at column 7 of row 0, then 5 at column 0 of row 1.
                const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(n, w - col));
                if (col == 0) b.NextRow();
                if (!b.Span(col, row, take)) return TooLarge(out, why);
                k += take;
                n -= take;
            }
        }
        return b.Finish(why);
    }
    case 'E': {
        // One byte a pixel, 0 transparent; w * h bytes.
        TRunBuilder b(out, kind, w, h);
        // Bytes beyond w * h are ignored.
        const uint64_t total = std::min<uint64_t>(static_cast<uint64_t>(w) * h, size);
        for (uint64_t k = 0; k < total; ++k) {
            const uint32_t col = static_cast<uint32_t>(k % w), row = static_cast<uint32_t>(k / w);
            if (col == 0) b.NextRow();
            if (data[k] == 0) {
                b.Gap();
                continue;
            }
            if (!b.Pixel(col, row)) return TooLarge(out, why);
            out.index.push_back(data[k]);
        }
        return b.Finish(why);
    }
    case 'Z': {
        // A table of h row offsets (from the end of the table), each row its
        // own items: (0, n) n transparent pixels, else (index, depth offset).
        TRunBuilder b(out, kind, w, h);
        const size_t table = 4 * static_cast<size_t>(h);
        if (size < table) return b.Finish(why);
        for (uint32_t r = 0; r < h; ++r) {
            const uint8_t* t = data + 4 * static_cast<size_t>(r);
            const uint32_t off = static_cast<uint32_t>(t[0] | (t[1] << 8) | (t[2] << 16)) |
                                 (static_cast<uint32_t>(t[3]) << 24);
            // Tested before the pointer is formed, which must not lie beyond the end of the data.
            // Such a row simply gets no runs.
            if (off > size - table) continue;
            const uint8_t* p = data + table + off;
            b.NextRow();
            uint32_t col = 0;
            // A skip may carry col past w, which ends the row; a single leftover byte is not read
            // as an item.
            while (col < w && end - p >= 2) {
                if (p[0] == 0) {
                    col += p[1];
                    b.Gap();
                } else {
                    if (!b.Pixel(col, r)) return TooLarge(out, why);
                    out.index.push_back(p[0]);
                    out.depth.push_back(p[1]);
                    ++col;
                }
                p += 2;
            }
        }
        return b.Finish(why);
    }
    default:
        why = std::string("frame kind '") + kind + "' has no drawing form";
        return false;
    }
}

} // namespace

// busy_ guards all other members, and its acquire pairs with the release in Release. Drawn with P,
// P, P, a frame gets nullptr, then a fresh lookup, then the stored colours; with P, Q, P, Q it
// gets nullptr each time.
const uint16_t* TRunColours::Acquire(const std::vector<uint8_t>& index, const uint16_t* palette) {
    if (busy_.exchange(true, std::memory_order_acquire)) return nullptr;
    constexpr size_t bytes = 256 * sizeof(uint16_t);
    if (!noted_ || std::memcmp(last_.data(), palette, bytes) != 0) {
        // New colours: noted for the next draw, looked up by this one.
        last_.assign(palette, palette + 256);
        noted_ = true;
        resolved_ = false;
        Release();
        return nullptr;
    }
    // The lookup is not repeated for another index plane, so calls on one object must pass the
    // same, unchanged plane.
    if (!resolved_) {
        colours_.resize(index.size());
        for (size_t k = 0; k < index.size(); ++k) colours_[k] = last_[index[k]];
        resolved_ = true;
    }
    return colours_.data();
}

bool DecodeSpriteRuns(char kind, uint16_t w, uint16_t h, const uint8_t* data, size_t size, TSpriteRuns& out,
                      std::string& why) {
    if (!DecodeForm(kind, w, h, data, size, out, why)) return false;
    // Attached last, because DecodeForm resets out. A carries its own colours and S has no planes,
    // so neither needs a lookup.
    if (kind == 'X' || kind == 'Z' || kind == 'E') out.colours = std::make_unique<TRunColours>();
    return true;
}

} // namespace korv
