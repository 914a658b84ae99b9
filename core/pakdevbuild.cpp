#include "core/pakdevbuild.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "core/cp1252.h"
#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/pakformat.h"
#include "core/pakpath.h"
#include "core/paksettings.h"

namespace korv {
namespace {

const char* const kCommonFolders[] = {
    "Buildings", "Buildings_small", "Campaigns", "Cursors",     "Cursors_small", "Data",     "Efects",
    "Efects_small", "Enviroment", "Enviroment_small", "Fonts", "Gallery",   "Grass",    "Grass_small",
    "GroundAnim", "Intro",       "Interface", "Misc",        "Misc_small",    "People",   "People_small",
    "Texts",     "Titles",      "Textures",  "Vehicles",    "Vehicles_small"};

// Subfolder names of a folder, sorted.
std::vector<std::string> Subfolders(const std::string& folder) {
    std::vector<std::string> out;
    DIR* d = ::opendir(DiskPath(folder).c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (DirectoryExists(AddTrailingSlash(folder) + n)) out.push_back(n);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(DiskPath(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The ground file a map names on its first "MAP_GBI" line (the text that
// starts 8 characters after the keyword), or the empty text.
std::string GroundFileOf(const std::string& mapFolder) {
    for (const auto& line : Lines(AddTrailingSlash(mapFolder) + "map.txt")) {
        const size_t k = line.find("MAP_GBI");
        if (k == std::string::npos) continue;
        const std::string name = k + 8 < line.size() ? Trim(line.substr(k + 8)) : std::string();
        // The name becomes a path: keep it inside the ground folder.
        return IsSafeRelativeName(name) ? name : std::string();
    }
    return {};
}

void ClearLists() {
    BuildFolders.clear();
    BuildFolderBases.clear();
    BuildFiles.clear();
    BuildFileBases.clear();
}

void BuildFromLists(const std::string& pakName) {
    TPak pak("BuildPak", kBuildListsFolder, pakName, false, true);
    ClearLists();
}

} // namespace

void BuildFaceArchive() {
    TPak pak("FacePak", PakDeveloperRoot() + "xichted/data", "Data3", false, true);
}

void BuildCommonArchive() {
    const std::string root = GameFolder();
    ClearLists();
    for (const char* f : kCommonFolders) {
        BuildFolders.push_back(AddTrailingSlash(root + f));
        BuildFolderBases.push_back(root);
    }
    const std::string multi = root + "missions/_multiplayer/";
    for (const auto& m : Subfolders(multi)) {
        if (m.find('^') != std::string::npos) continue;
        const std::string folder = multi + m + "/";
        if (!DiskFileExists(folder + "map.txt")) continue;
        BuildFolders.push_back(folder);
        BuildFolderBases.push_back(root);
        for (const auto& line : Lines(folder + "map.txt")) {
            const size_t k = line.find("MAP_GBI");
            if (k == std::string::npos) continue;
            const std::string name = k + 8 < line.size() ? Trim(line.substr(k + 8)) : std::string();
            if (!IsSafeRelativeName(name)) continue;
            BuildFiles.push_back(root + "GroundBI/" + name);
            BuildFileBases.push_back(root);
        }
    }
    BuildFromLists("Data1");
}

void BuildMissionArchives() {
    const std::string root = GameFolder();
    const std::string dev = PakDeveloperRoot();
    ForceDirectories(root + "Disk2/");
    for (const std::string campaign : {"__am", "__ru"}) {
        const std::string campFolder = root + "missions/" + campaign + "/";
        const std::string letters = campaign.substr(campaign.find_first_not_of('_'));
        const std::vector<std::string> missions = Subfolders(campFolder);
        for (const auto& m : missions) {
            if (m.find('^') != std::string::npos || m.find('_') != std::string::npos) continue;
            std::string companion;
            for (const auto& f : missions)
                if (f.find(m + "_") != std::string::npos) {
                    companion = f;
                    break;
                }
            for (const std::string& part : {m, companion}) {
                if (part.empty()) continue;
                const std::string ground = GroundFileOf(campFolder + part);
                if (ground.size() <= 4) continue;
                ClearLists();
                BuildFiles.push_back(root + "GroundBI/" + ground);
                BuildFileBases.push_back(root);
                BuildFromLists("Disk2\\" + ground.substr(0, ground.size() - 4) + "_data");
            }
            // The campaign number: the last word of the last "CAMPAIGN" line.
            int number = -1;
            for (const auto& line : Lines(campFolder + m + "/description.txt")) {
                if (line.find("CAMPAIGN") == std::string::npos) continue;
                const std::string t = Trim(line);
                const size_t sp = t.find_last_of(" \t");
                try {
                    number = std::stoi(sp == std::string::npos ? t : t.substr(sp + 1));
                } catch (...) {
                    number = -1;
                }
            }
            char num[16];
            std::snprintf(num, sizeof num, "%02d", number);
            ClearLists();
            BuildFolders.push_back(campFolder + m + "/");
            BuildFolderBases.push_back(root);
            if (!companion.empty()) {
                BuildFolders.push_back(campFolder + companion + "/");
                BuildFolderBases.push_back(root);
            }
            BuildFolders.push_back(dev + "sound/dialogs" + MakeLangSuffix + letters + "/" + num + "/");
            BuildFolderBases.push_back(dev + "sound/");
            BuildFromLists("Disk2\\" + letters + m);
        }
    }
}

void BuildSoundArchive() {
    const std::string sound = PakDeveloperRoot() + "Sound/";
    const std::string root = GameFolder();
    ReadMakeParams();
    // The language part as a folder name ("/" or ".GER/").
    std::string lang = MakeLangSuffix;
    if (!lang.empty() && lang.back() == '\\') lang.back() = '/';
    ClearLists();
    for (const std::string& f : {std::string("Effects/"), "Dialogs" + lang + "Am/Exclamations/",
                                 std::string("Dialogs/Nature/"), "Dialogs" + lang + "Ru/Exclamations/",
                                 std::string("Hudba/")}) {
        BuildFolders.push_back(sound + f);
        BuildFolderBases.push_back(sound);
    }
    for (const char* f : {"Data4.wav", "Data4a.wav", "Data4b.wav"}) {
        BuildFiles.push_back(sound + f);
        BuildFileBases.push_back(sound);
    }
    BuildFiles.push_back(root + "videos" + lang + "plocha_c.wav");
    BuildFileBases.push_back(root);
    BuildFromLists("Data2");
}

std::optional<int> RunSoundPakSwitch(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "make_sound") return std::nullopt;
    BuildSoundArchive();
    return 1;
}

bool RunFacePakSwitch(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "make_facepak") return false;
    BuildFaceArchive();
    return true;
}

std::optional<int> RunArchiveBuildSwitches(const std::vector<std::string>& args) {
    std::string joined;
    for (size_t i = 0; i < args.size() && i < 3; ++i) joined += (i ? " " : "") + args[i];
    joined = AsciiLower(joined);
    if (joined.find("make_missions") != std::string::npos) {
        BuildMissionArchives();
        return 1;
    }
    if (joined.find("make_common") != std::string::npos) {
        BuildCommonArchive();
        return 1;
    }
    return std::nullopt;
}

} // namespace korv
