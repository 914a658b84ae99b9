/*
 * Keeps a sorted table of the mods found as ini files in a folder, and derives the caption and
 * colour of a game's mod from it. A scan rebuilds the table and the lookups only read it, so
 * before a scan every named mod counts as not installed. An index from FindMod holds only until
 * the next scan.
 */
#include "multiplayer/lobby/mods_list.h"

#include "core/cp1252.h"
#include "core/inifile.h"
#include "core/pak.h"
#include "core/pakpath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace korv::multiplayer {

std::vector<TMMList> InstalledMods;

namespace {
constexpr size_t kDisplayNameLength = 15;
}

void ScanModsIn(const std::string& modsFolder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder or a failed step sets ec and ends the loop without an exception.
    for (fs::directory_iterator it(modsFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && SameTextAscii(it->path().extension().string(), ".ini"))
            files.push_back(it->path());
    // Directory order is unspecified; sorting makes the table's order repeatable.
    std::sort(files.begin(), files.end());
    InstalledMods.clear();
    for (const fs::path& p : files) {
        const TIniFile ini(p.string());
        TMMList mod;
        mod.name = AsciiLower(p.stem().string());
        mod.version = ini.ReadString("Main", "Mod_Ver", "1.0");
        std::string shown = ini.ReadString("Main", "Multi_Name", "");
        if (shown.empty()) shown = ini.ReadString("Main", "Mod", "");
        if (shown.empty()) shown = mod.name;
        mod.displayName = shown.substr(0, kDisplayNameLength);
        InstalledMods.push_back(std::move(mod));
    }
}

void ScanMods() { ScanModsIn(DiskPath(GameFolder() + "mods/")); }

int32_t FindMod(const std::string& name) {
    // The table's names are already lower case, so only the argument is folded.
    const std::string lower = AsciiLower(name);
    for (size_t i = 0; i < InstalledMods.size(); ++i)
        if (InstalledMods[i].name == lower) return static_cast<int32_t>(i);
    return -1;
}

std::string ModCaption(const std::string& name, const std::string& version) {
    if (name.empty()) return {};
    const int32_t i = FindMod(name);
    const std::string shown = i >= 0 ? InstalledMods[static_cast<size_t>(i)].displayName : name;
    return shown + " v" + version + " - ";
}

uint32_t ModColour(const std::string& name, const std::string& version) {
    if (name.empty()) return 0;
    const int32_t i = FindMod(name);
    if (i >= 0 && SameTextAscii(InstalledMods[static_cast<size_t>(i)].version, version)) return 0;
    return 0xFF0000;
}

} // namespace korv::multiplayer
