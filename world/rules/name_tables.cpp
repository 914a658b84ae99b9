/*
 * Loads localized names from UTF-16 token files into the global tables, one file per LoadNameTable
 * call. The table's name both builds the file path and picks the reader, and the readers all pull
 * tokens from the one shared NameTableFile, so a load must finish before the next begins. Numbered
 * names land in fixed arrays by index, while exclamations fill a vector that is sorted after
 * reading because FindExclamationText does a binary search on it.
 */
#include "world/rules/name_tables.h"

#include <algorithm>

#include "core/cp1252.h"
#include "core/datafile.h"
#include "core/lang.h"
#include "core/textfile.h"
#include "platform/error.h"

namespace korv {

std::u16string TechNames[MaxTechNames + 1];
std::u16string BuildNames[MaxBuildNames + 1];
std::u16string PeopleNames[MaxPeopleNames + 1];
std::u16string BonusNames[MaxBonusNames + 1];
std::u16string VehicleNames[VehicleNameGroups][MaxVehicleNames + 1];
std::vector<tExclamationsText> ExclamationTexts;

TUniSoubor NameTableFile;

namespace {

// Throws for a number outside 0..highest, so callers can use the result as an array index
// directly; highest itself is valid because the tables have one entry more.
int32_t IndexIn(const std::u16string& token, int32_t highest, const std::string& table) {
    const int32_t n = TokenToInt(Utf16ToCp1252(token));
    if (n < 0 || n > highest)
        throw Error("Range check error: " + std::to_string(n) + " is outside 0.." + std::to_string(highest) +
                    " in " + table + ".wri");
    return n;
}

// Pairs of an index and a text, up to the end mark.
void ReadIndexedNames(std::u16string* names, int32_t highest, const std::string& table) {
    // Nothing is cleared first: an index absent from the file keeps its earlier text, and a
    // repeated index keeps the last one read.
    for (;;) {
        const std::u16string index = ReadUniToken(NameTableFile);
        if (IsEndMark(index)) return;
        const std::u16string text = ReadUniToken(NameTableFile);
        const int32_t n = IndexIn(index, highest, table);
        if (IsEndMark(text)) return;
        names[n] = text;
    }
}

void ReadVehicleNames() {
    // The group outlives one pass of the loop, so a word other than the four stores into the group
    // of the entry before it.
    int32_t group = 0;
    for (;;) {
        const std::u16string word = ReadUniToken(NameTableFile);
        if (IsEndMark(word)) break;
        if (word == u"Chassis") group = 0;
        else if (word == u"Engine") group = 1;
        else if (word == u"Control") group = 2;
        else if (word == u"Weapon") group = 3;
        const std::u16string number = ReadUniToken(NameTableFile);
        if (IsEndMark(number)) break;
        const int32_t n = IndexIn(number, MaxVehicleNames, "VehicleNames");
        const std::u16string text = ReadUniToken(NameTableFile);
        if (IsEndMark(text)) break;
        VehicleNames[group][n] = text;
    }
    // Engine 0 is named by the language texts, whatever the file says.
    GetTextById(472, true, VehicleNames[1][0]);
}

void ReadExclamationTexts() {
    ExclamationTexts.clear();
    for (;;) {
        const std::u16string key = ReadUniToken(NameTableFile);
        if (IsEndMark(key)) break;
        const std::u16string text = ReadUniToken(NameTableFile);
        if (IsEndMark(text)) break;
        ExclamationTexts.push_back({Utf16ToCp1252(key), text});
    }
    // The stable sort leaves equal keys in file order, so a look-up returns the one that came
    // first in the file.
    std::stable_sort(ExclamationTexts.begin(), ExclamationTexts.end(),
                     [](const tExclamationsText& a, const tExclamationsText& b) { return a.key < b.key; });
}

} // namespace

const std::u16string* FindExclamationText(const std::string& key) {
    const auto it = std::lower_bound(ExclamationTexts.begin(), ExclamationTexts.end(), key,
                                     [](const tExclamationsText& e, const std::string& k) { return e.key < k; });
    // lower_bound stops at the first key not less than the wanted one, which may be a different
    // key. The returned pointer refers into the vector and dies with the next load of the
    // exclamations.
    if (it == ExclamationTexts.end() || it->key != key) return nullptr;
    return &it->text;
}

void LoadNameTable(const std::string& name) {
    UniFileOpen(NameTableFile, LocalizeDataName("data\\gameinit\\" + name + ".wri"));
    try {
        if (name == "TechNames") ReadIndexedNames(TechNames, MaxTechNames, name);
        else if (name == "BuildNames") ReadIndexedNames(BuildNames, MaxBuildNames, name);
        else if (name == "PeopleNames") ReadIndexedNames(PeopleNames, MaxPeopleNames, name);
        else if (name == "BonusNames") ReadIndexedNames(BonusNames, MaxBonusNames, name);
        else if (name == "VehicleNames") ReadVehicleNames();
        else if (name == "Exclamations") ReadExclamationTexts();
    } catch (...) {
        // A range error thrown by a reader must not leave the shared file open, so it is closed
        // here before the error travels on.
        UniFileClose(NameTableFile);
        throw;
    }
    UniFileClose(NameTableFile);
}

} // namespace korv
