#pragma once
// The saved games that belong to a branch of the campaign tree: a saved
// game records the campaign save it was played from in its description,
// which the session's save reader reads from the save's folder or its
// packed archive (<name>.kvp). Deleting a branch of the tree deletes those
// saved games too.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korv::frontend {

// The campaign save a saved game was played from: `path` is the save's
// folder or its archive (a ".kvp" name in any case). None for a save that
// cannot be read or is damaged (it belongs to no branch) and for one not
// played from a campaign save. Nothing stays linked or open.
std::optional<std::string> ReadSavedGameCampaign(const std::string& path);

// The saved games (folders and ".kvp" files) of the folder whose campaign
// save is one of the names, in name order.
std::vector<std::string> SavedGamesOfBranch(const std::string& savesFolder, const std::set<std::string>& names);
// Deletes one saved game: a packed one as its file, a folder with all its
// contents; a symbolic link is removed, never followed.
void DeleteSavedGame(const std::string& path);

} // namespace korv::frontend
