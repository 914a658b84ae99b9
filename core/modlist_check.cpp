#include "core/modlist_check.h"

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/game_ini_check.h"
#include "core/pakvfs.h"

namespace korv {

namespace {

constexpr const char* kMapsFolder = "Missions\\_multiplayer";

// The file a list was read from, as the list's other problems name it.
std::string ListFile(const std::string& fileName) {
    if (DataFileExists(fileName)) return ResolveDataPath(fileName);
    return "mods/" + ModName + "/" + fileName;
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
        if (!l.list) continue;
        for (const std::string& name : *l.list)
            if (!NamesAMap(name))
                problems.push_back(ListFile(l.file) + ": \"" + ShownLineText(name) + "\" names no map of " +
                                   kMapsFolder + " (a misspelt or damaged line); it selects nothing");
    }
    return problems;
}

} // namespace korv
