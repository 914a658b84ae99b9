/*
 * Moves integer lists, integer sets, an optional number, area specifications and strength records
 * to and from the save stream. Each Load function must read the numbers its Save partner wrote, in
 * the same order, so the two have to change together. Lists and sets share one layout, a count and
 * then the values, and bounded reads go through LoadIntIn. The functions share no state but the
 * stream itself.
 */
#include "ai/mc_save_helpers.h"

#include <string>

#include "core/savestream.h"

namespace korv {

int32_t LoadIntIn(int32_t lo, int32_t hi) {
    const int32_t v = LoadReadInt();
    if (v < lo || v > hi)
        RaiseSaveError("Value " + std::to_string(v) + " outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

int32_t LoadCount() { return LoadIntIn(0, kIntSetSize); }

uint8_t LoadFlag() { return static_cast<uint8_t>(LoadIntIn(0, 1)); }

// Breaks the line after a count above 4 and again before each 20th value, so the first row holds
// 19 values: 45 values come out as rows of 19, 20 and 6.
void SaveIntValues(const int32_t* values, int32_t count) {
    SaveWriteInt(count);
    if (count > 4) SaveNewLine();
    for (int32_t i = 0; i < count; ++i) {
        if ((i + 1) % 20 == 0) SaveNewLine();
        SaveWriteInt(values[i]);
    }
    SaveNewLine();
}

void SaveIntList(const tintlist& list) { SaveIntValues(list.data(), static_cast<int32_t>(list.size())); }

void LoadIntList(tintlist& list) {
    const int32_t n = LoadCount();
    if (n == 0) return;
    list.clear();
    for (int32_t i = 0; i < n; ++i) list.push_back(LoadReadInt());
}

void SaveIntSet(const tintset& set) { SaveIntValues(set.values, set.count); }

void LoadIntSet(tintset& set) {
    const int32_t n = LoadCount();
    set.count = n;
    for (int32_t i = 0; i < n; ++i) set.values[i] = LoadReadInt();
}

// Any negative value means none and is written as a lone 0, so -5 comes back as -1; 7 is written
// as 1 7.
void SaveOptionalInt(int32_t value) {
    if (value < 0) {
        SaveWriteInt(0);
        return;
    }
    SaveWriteInt(1);
    SaveWriteInt(value);
}

void LoadOptionalInt(int32_t& value) {
    const int32_t flag = LoadReadInt();
    if (flag == 0) value = -1;
    else if (flag == 1) value = LoadReadInt();
}

void WriteAreaSpec(const tareaspec& spec) {
    SaveWriteInt(spec.kind);
    if (spec.kind == 1) {
        SaveWriteInt(spec.area);
    } else if (spec.kind == 2) {
        SaveWriteInt(spec.x);
        SaveWriteInt(spec.y);
        SaveWriteInt(spec.radius);
    }
}

void SaveAreaSpec(uint8_t keyword, const tareaspec& spec) {
    SaveWriteKeyword(keyword);
    WriteAreaSpec(spec);
    SaveNewLine();
}

void LoadAreaSpec(tareaspec& spec) {
    // Clears the fields of the other kinds, which are not in the stream and would keep old values.
    spec = tareaspec{};
    spec.kind = static_cast<uint8_t>(LoadIntIn(0, 2));
    if (spec.kind == 1) {
        spec.area = LoadReadInt();
    } else if (spec.kind == 2) {
        spec.x = LoadReadInt();
        spec.y = LoadReadInt();
        spec.radius = LoadReadInt();
    }
}

void SaveStrength(const tstrength& s) {
    SaveWriteKeywordLn(mckw::STRENGTH);
    SaveIndent();
    SaveWriteKeyword(mckw::REFF);
    SaveIndent();
    SaveNewLine();
    for (const auto& row : s.REFF) {
        for (int32_t v : row) SaveWriteInt(v);
        SaveNewLine();
    }
    SaveUnindent();
    SaveWriteKeyword(mckw::CEFF);
    SaveIndent();
    for (int32_t v : s.CEFF) SaveWriteInt(v);
    SaveUnindent();
    SaveNewLine();
    SaveWriteKeyword(mckw::SUM);
    SaveWriteInt(s.SUM);
    SaveNewLine();
    SaveUnindent();
    SaveWriteKeywordLn(mckw::END_OF_DEFINITION);
}

// Sections are accepted in any order, and one that is absent leaves its fields as they were.
void LoadStrength(tstrength& s) {
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        if (k == mckw::END_OF_DEFINITION) return;
        if (k == 0) RaiseUnknownKeyword();
        if (k == kSaveEndMarker) RaiseUnexpectedKeyword(k);
        if (k == mckw::REFF) {
            for (auto& row : s.REFF)
                for (int32_t& v : row) v = LoadReadInt();
        } else if (k == mckw::CEFF) {
            for (int32_t& v : s.CEFF) v = LoadReadInt();
        } else if (k == mckw::SUM) {
            s.SUM = LoadReadInt();
        }
    }
}

} // namespace korv
