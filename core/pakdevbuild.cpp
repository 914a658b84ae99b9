/*
 * Collects lists of source folders and files for the game's data archives and hands them to a TPak
 * that builds each archive. The builders share the global lists BuildFolders, BuildFolderBases,
 * BuildFiles and BuildFileBases: they clear them, fill them, then call BuildFromLists, which
 * constructs the TPak and clears them again. Every path pushed needs its base pushed to the
 * partner list at the same index. The face archive skips the lists and names its source folder
 * directly. The Run functions compare command-line arguments with switch names and start the
 * matching builder.
 */
#include "core/pakdevbuild.h"

#include <algorithm>
#include <cstdio>

#include "core/cp1252.h"
#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/pakformat.h"
#include "core/pakpath.h"
#include "core/paksettings.h"

namespace korv {
namespace {

// Names relative to the game folder, without a trailing slash; BuildCommonArchive adds the root in
// front and the slash behind.
const char* const kCommonFolders[] = {
    "Buildings", "Buildings_small", "Campaigns", "Cursors",     "Cursors_small", "Data",     "Efects",
    "Efects_small", "Enviroment", "Enviroment_small", "Fonts", "Gallery",   "Grass",    "Grass_small",
    "GroundAnim", "Intro",       "Interface", "Misc",        "Misc_small",    "People",   "People_small",
    "Texts",     "Titles",      "Textures",  "Vehicles",    "Vehicles_small"};

using platform::TFileSystem;

// Subfolder names of a folder, sorted.
std::vector<std::string> Subfolders(TFileSystem& files, const std::string& folder) {
    std::vector<std::string> names;
    // A folder that cannot be listed counts as one without subfolders, so the builders simply find
    // nothing there.
    if (!files.ListFolder(DiskPath(folder, files), names)) return {};
    std::erase_if(names, [&](const std::string& n) { return !files.IsFolder(DiskPath(AddTrailingSlash(folder) + n, files)); });
    return names;
}

// Splits a text file into lines without their line ends; "a\r\nb\n" gives "a" and "b", with no
// empty line after the last break. An unreadable file gives the same result as an empty one.
std::vector<std::string> Lines(TFileSystem& files, const std::string& path) {
    std::vector<std::string> out;
    std::string text;
    if (!files.ReadWhole(DiskPath(path, files), std::string::npos, text)) return out;
    for (size_t at = 0; at < text.size();) {
        // The last line may lack a line break: find then returns npos, and min turns that into the
        // end of the text.
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        at = end + 1;
    }
    return out;
}

// Makes a folder and the folders above it that are missing.
void MakeFolders(TFileSystem& files, const std::string& folder) {
    const std::string path = DiskPath(folder, files);
    // The search starts at 1 so that the leading slash of an absolute path is not taken for a
    // folder with an empty name. Parents come first, since each folder is made inside the one
    // before it.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        if (!files.IsFolder(path.substr(0, at))) files.MakeFolder(path.substr(0, at));
    if (!files.IsFolder(path)) files.MakeFolder(path);
}

// Strips blanks and tabs from both ends; a text of nothing else becomes empty.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// The ground file a map names on its first "MAP_GBI" line (the text that
// starts 8 characters after the keyword), or the empty text.
std::string GroundFileOf(TFileSystem& files, const std::string& mapFolder) {
    for (const auto& line : Lines(files, AddTrailingSlash(mapFolder) + "map.txt")) {
        const size_t k = line.find("MAP_GBI");
        if (k == std::string::npos) continue;
        // The keyword has 7 characters and one separator follows, hence 8: "MAP_GBI hill.abc"
        // gives "hill.abc". The length test keeps substr from throwing when the line ends right at
        // the keyword.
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

// Expects the four lists to be filled already. If the TPak throws, the clearing here is not
// reached, which is why the builders also clear before they fill.
void BuildFromLists(TFileSystem& files, const std::string& pakName) {
    TPak pak("BuildPak", kBuildListsFolder, pakName, false, true, false, files);
    ClearLists();
}

} // namespace

void BuildFaceArchive(TFileSystem& files) {
    TPak pak("FacePak", PakDeveloperRoot() + "xichted/data", "Data3", false, true, false, files);
}

void BuildCommonArchive(TFileSystem& files) {
    const std::string root = GameFolder();
    ClearLists();
    for (const char* f : kCommonFolders) {
        BuildFolders.push_back(AddTrailingSlash(root + f));
        BuildFolderBases.push_back(root);
    }
    const std::string multi = root + "missions/_multiplayer/";
    for (const auto& m : Subfolders(files, multi)) {
        if (m.find('^') != std::string::npos) continue;
        const std::string folder = multi + m + "/";
        // The test comes before the pushes, so a folder without a map.txt leaves no entry in the
        // lists.
        if (!files.IsFile(DiskPath(folder + "map.txt", files))) continue;
        BuildFolders.push_back(folder);
        BuildFolderBases.push_back(root);
        // Unlike GroundFileOf, this takes the ground file of every "MAP_GBI" line, not just of the
        // first one.
        for (const auto& line : Lines(files, folder + "map.txt")) {
            const size_t k = line.find("MAP_GBI");
            if (k == std::string::npos) continue;
            const std::string name = k + 8 < line.size() ? Trim(line.substr(k + 8)) : std::string();
            if (!IsSafeRelativeName(name)) continue;
            BuildFiles.push_back(root + "GroundBI/" + name);
            BuildFileBases.push_back(root);
        }
    }
    BuildFromLists(files, "Data1");
}

void BuildMissionArchives(TFileSystem& files) {
    const std::string root = GameFolder();
    const std::string dev = PakDeveloperRoot();
    // The target folder has to exist before the archives named "Disk2\\..." are built into it.
    MakeFolders(files, root + "Disk2/");
    for (const std::string campaign : {"__am", "__ru"}) {
        const std::string campFolder = root + "missions/" + campaign + "/";
        // Drops the leading underscores: "__am" becomes "am", which goes into the archive name and
        // the dialogue folder.
        const std::string letters = campaign.substr(campaign.find_first_not_of('_'));
        const std::vector<std::string> missions = Subfolders(files, campFolder);
        for (const auto& m : missions) {
            // A name with an underscore is a companion folder; it is handled together with its
            // main mission below and gets no mission archive of its own.
            if (m.find('^') != std::string::npos || m.find('_') != std::string::npos) continue;
            std::string companion;
            // For mission "05" a folder such as "05_b" is the companion. The first match in list
            // order wins, and the text stays empty when there is none.
            for (const auto& f : missions)
                if (f.find(m + "_") != std::string::npos) {
                    companion = f;
                    break;
                }
            for (const std::string& part : {m, companion}) {
                if (part.empty()) continue;
                const std::string ground = GroundFileOf(files, campFolder + part);
                // The last four characters are cut off as the file ending, so "hill.abc" yields
                // "hill_data". A shorter name, or the empty text of a map without a usable ground
                // file, has nothing left to name an archive and is skipped.
                if (ground.size() <= 4) continue;
                ClearLists();
                BuildFiles.push_back(root + "GroundBI/" + ground);
                BuildFileBases.push_back(root);
                BuildFromLists(files, "Disk2\\" + ground.substr(0, ground.size() - 4) + "_data");
            }
            // The campaign number: the last word of the last "CAMPAIGN" line.
            int number = -1;
            for (const auto& line : Lines(files, campFolder + m + "/description.txt")) {
                if (line.find("CAMPAIGN") == std::string::npos) continue;
                const std::string t = Trim(line);
                const size_t sp = t.find_last_of(" \t");
                // stoi throws when the word is no number or does not fit an int; the number then
                // falls back to -1 and the build goes on.
                try {
                    number = std::stoi(sp == std::string::npos ? t : t.substr(sp + 1));
                } catch (...) {
                    number = -1;
                }
            }
            char num[16];
            // Pads to two digits, so 7 gives the folder "07"; a mission without a campaign number
            // gives "-1".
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
            BuildFromLists(files, "Disk2\\" + letters + m);
        }
    }
}

void BuildSoundArchive(TFileSystem& files) {
    const std::string sound = PakDeveloperRoot() + "Sound/";
    const std::string root = GameFolder();
    ReadMakeParams(files);
    // The language part as a folder name ("/" or ".GER/").
    std::string lang = MakeLangSuffix;
    // As a folder name the suffix must end in a slash: ".GER\\" becomes ".GER/", so the list below
    // gets "Dialogs.GER/Am/Exclamations/". The suffix is copied only after ReadMakeParams has run.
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
    BuildFromLists(files, "Data2");
}

void BuildIntroArchive(TFileSystem& files) {
    const std::string root = GameFolder();
    ReadMakeParams(files);
    std::string lang = MakeLangSuffix;
    if (!lang.empty() && lang.back() == '\\') lang.back() = '/';
    ClearLists();
    BuildFolders.push_back(root + "videos" + lang);
    BuildFolderBases.push_back(root);
    MakeFolders(files, root + "Disk2/");
    // The flag is global and must be set for this one build only, so it is reset both on success
    // and before an exception is passed on.
    BuildingIntros = true;
    try {
        BuildFromLists(files, "Disk2\\Data5");
    } catch (...) {
        BuildingIntros = false;
        throw;
    }
    BuildingIntros = false;
}

std::optional<int> RunIntrosSwitch(const std::vector<std::string>& args, TFileSystem& files) {
    // The comparison is exact and case-sensitive, and only the first argument counts; nullopt
    // tells the caller that the switch was not given.
    if (args.empty() || args[0] != "make_intros") return std::nullopt;
    BuildIntroArchive(files);
    return 1;
}

std::optional<int> RunSoundPakSwitch(const std::vector<std::string>& args, TFileSystem& files) {
    if (args.empty() || args[0] != "make_sound") return std::nullopt;
    BuildSoundArchive(files);
    return 1;
}

bool RunFacePakSwitch(const std::vector<std::string>& args, TFileSystem& files) {
    if (args.empty() || args[0] != "make_facepak") return false;
    BuildFaceArchive(files);
    return true;
}

std::optional<int> RunArchiveBuildSwitches(const std::vector<std::string>& args, TFileSystem& files) {
    std::string joined;
    // A switch may stand in any of the first three arguments and in any letter case. If both names
    // occur, "make_missions" wins because it is tested first.
    for (size_t i = 0; i < args.size() && i < 3; ++i) joined += (i ? " " : "") + args[i];
    joined = AsciiLower(joined);
    if (joined.find("make_missions") != std::string::npos) {
        BuildMissionArchives(files);
        return 1;
    }
    if (joined.find("make_common") != std::string::npos) {
        BuildCommonArchive(files);
        return 1;
    }
    return std::nullopt;
}

} // namespace korv
