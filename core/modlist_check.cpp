/*
 * Reports every name in the four map lists that matches no multiplayer map folder.
 * ModListMapProblems looks each name up through NamesAMap and words a message with the file from
 * ListFile. It changes no list, and it needs the lists and ModName to be set beforehand.
 */
#include "core/modlist_check.h"

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/game_ini_check.h"
#include "core/pak.h"
#include "core/pakvfs.h"

namespace korv {

namespace {

constexpr const char* kMapsFolder = "Missions\\_multiplayer";

// The file a list was read from, below the game folder where it lies there.
std::string ListFile(const std::string& fileName) {
    // When the lookup no longer finds the file, the name is put together from the mod's name
    // instead.
    if (!DataFileExists(fileName)) return "mods/" + ModName + "/" + fileName;
    const std::string path = ResolveDataPath(fileName);
    const std::string game = GameFolder();
    // With game folder "/g/", "/g/mods/a.txt" becomes "mods/a.txt"; a path elsewhere stays whole.
    return path.compare(0, game.size(), game) == 0 ? path.substr(game.size()) : path;
}

bool NamesAMap(const std::string& name) {
    // The map list's own lookup: folders only, the name as the filter.
    const std::vector<std::string> only{name};
    TFileList found;
    FindDataFiles(kMapsFolder, ":", "*", &only, nullptr, found);
    return !found.Items().empty();
}

} // namespace

std::vector<std::string> ModListMapProblems() {
    const struct {
        const char* file;
        const TModList& list;
    } lists[] = {{"allowlist.txt", AllowList},
                 {"disallowlist.txt", DisallowList},
                 {"allowlist_CB.txt", AllowListCB},
                 {"disallowlist_CB.txt", DisallowListCB}};
    std::vector<std::string> problems;
    for (const auto& l : lists) {
        // A list that is not set is skipped.
        if (!l.list) continue;
        for (const std::string& name : *l.list)
            if (!NamesAMap(name))
                problems.push_back(ListFile(l.file) + ": \"" + ShownLineText(name) + "\" names no map of " +
                                   kMapsFolder + " (a misspelt or damaged line); it selects nothing");
    }
    return problems;
}

} // namespace korv
