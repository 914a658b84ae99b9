/*
 * Reads a test map's tokens and applies them command by command to a TMapBuilder, whose map the
 * loaders return after preprocessing. Both loaders open a token source and hand it to Read, which
 * skips to the keyword, demands SIZE before the other commands and loops until the end word.
 * Numbers pass through TMapReader, which turns a bad one into an error with the file name and
 * line. An error after SIZE frees the half-built map before it leaves Read.
 */
#include "world/map/maptext.h"

#include <functional>
#include <optional>

#include "core/textfile.h"
#include "platform/error.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"

namespace korv {

namespace {

struct TMapReader {
    tsoubor& f;
    const std::string& name;

    [[noreturn]] void Fail(const std::string& what) const {
        throw Error(name + ": " + what + " (at line " + std::to_string(f.line) + ")");
    }
    int32_t Int(int32_t low, int32_t high, const char* what) {
        const std::string token = ReadToken(f);
        // The end mark is tested before the number is parsed, so a truncated file is reported as
        // such and not as a malformed number.
        if (IsEndMark(token)) Fail(std::string("the file ends where ") + what + " was expected");
        int32_t v = 0;
        try {
            // Caught so that the conversion's message gains the file name and line.
            v = TokenToInt(token);
        } catch (const Error& e) {
            Fail(e.text());
        }
        if (v < low || v > high)
            Fail(std::string(what) + " " + token + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        return v;
    }
};

tmapgrid* Read(tsoubor& f, const std::string& name) {
    TMapReader r{f, name};
    if (f.missing) throw Error("Test map not found: " + name);
    // Whatever stands before the keyword is skipped, as in the definition files.
    for (;;) {
        const std::string word = ReadToken(f);
        if (IsEndMark(word)) r.Fail("TEST_MAP missing");
        if (word == "TEST_MAP") break;
    }
    std::optional<TMapBuilder> b;
    // Kept outside the try so that the handler can free the map. It stays nil until SIZE has built
    // one, so an earlier error frees nothing.
    tmapgrid* map = nullptr;
    try {
        for (;;) {
            const std::string word = ReadToken(f);
            if (IsEndMark(word)) r.Fail("END_OF_TEST_MAP missing");
            if (word == "END_OF_TEST_MAP") break;
            if (word == "SIZE") {
                // A second emplace would build another map and lose the pointer to the first.
                if (b) r.Fail("SIZE given twice");
                const int32_t w = r.Int(1, kMapRowCells, "width");
                // Heights up to 522 pass here and IsValidMapSize narrows them, so 300 rows fail as
                // a size that does not fit, not as a number out of range.
                const int32_t h = r.Int(1, kMapRowCells * 2, "height");
                if (!IsValidMapSize(w, h)) r.Fail("map size " + std::to_string(w) + " x " + std::to_string(h) + " does not fit");
                b.emplace(w, h);
                map = b->map();
                continue;
            }
            if (!b) r.Fail("SIZE must come first, not " + word);
            // Columns of a row lie to the right of the first column by up to half
            // the rows; HexAt decides which hexes are on the map.
            const int32_t mw = kMapRowCells * 2, mh = kMapRowCells * 2;
            auto hex = [&](int32_t& x, int32_t& y) {
                x = r.Int(0, mw, "column");
                y = r.Int(0, mh, "row");
                if (HexAt(x, y) == nullptr)
                    r.Fail("hex " + std::to_string(x) + "," + std::to_string(y) + " is not on the map");
            };
            int32_t x = 0, y = 0;
            if (word == "GRASS") {
                // Read in a statement of its own: two reads within one argument list could run in
                // either order and swap density and growth.
                const int32_t density = r.Int(0, 127, "grass density");
                b->GrassEverywhere(density, r.Int(0, 31, "grass growth"));
            } else if (word == "GRASS_KIND") {
                hex(x, y);
                b->GrassKind(x, y, r.Int(0, 127, "grass kind"));
            } else if (word == "HEIGHT") {
                hex(x, y);
                b->Height(x, y, static_cast<uint8_t>(r.Int(0, 255, "height")));
            } else if (word == "GROUND") {
                hex(x, y);
                b->Ground(x, y, static_cast<uint8_t>(r.Int(0, 255, "ground")));
            } else if (word == "CLOSED") {
                hex(x, y);
                b->Closed(x, y);
            } else if (word == "HEIGHTS" || word == "GROUNDS" || word == "CLOSEDS" || word == "GRASSES" ||
                       word == "GRASS_KINDS") {
                // The rectangle comes before the value; read it, then apply.
                const int32_t x1 = r.Int(0, mw, "column"), y1 = r.Int(0, mh, "row");
                // The first corner is the lower limit of the second, so x1 5 with x2 3 fails as
                // outside 5..522. The upper limits also keep the loop below at 523 x 523 hexes at
                // most.
                const int32_t x2 = r.Int(x1, mw, "column"), y2 = r.Int(y1, mh, "row");
                int32_t value = 0, growth = 0;
                if (word == "HEIGHTS") value = r.Int(0, 255, "height");
                if (word == "GROUNDS") value = r.Int(0, 255, "ground");
                if (word == "GRASS_KINDS") value = r.Int(0, 127, "grass kind");
                if (word == "GRASSES") value = r.Int(0, 127, "grass density"), growth = r.Int(0, 31, "grass growth");
                for (int32_t yy = y1; yy <= y2; ++yy)
                    for (int32_t xx = x1; xx <= x2; ++xx) {
                        if (HexAt(xx, yy) == nullptr) continue;
                        if (word == "HEIGHTS") b->Height(xx, yy, static_cast<uint8_t>(value));
                        else if (word == "GROUNDS") b->Ground(xx, yy, static_cast<uint8_t>(value));
                        else if (word == "GRASSES") b->Grass(xx, yy, value, growth);
                        else if (word == "GRASS_KINDS") b->GrassKind(xx, yy, value);
                        else b->Closed(xx, yy);
                    }
            } else {
                r.Fail("unknown word " + word);
            }
        }
        if (!b) r.Fail("SIZE missing");
        // Still inside the try, so a failure while preprocessing frees the map as well.
        return b->Preprocess();
    } catch (...) {
        if (map != nullptr) FreeMapGrid(map);
        throw;
    }
}

} // namespace

tmapgrid* LoadTestMap(const std::string& name) {
    tsoubor f;
    TextFileOpen(f, name);
    tmapgrid* map = Read(f, name);
    TextFileClose(f);
    return map;
}

tmapgrid* LoadTestMapBytes(const std::string& text, const std::string& name) {
    tsoubor f;
    TextFileOpenBytes(f, std::vector<uint8_t>(text.begin(), text.end()), name);
    return Read(f, name);
}

} // namespace korv
