#pragma once
// The saved games that belong to a branch of the campaign tree: a saved
// game records the campaign save it was played from in the CAMPAIGN line of
// its description.txt, in its folder or inside its packed archive
// (<name>.kvp). Deleting a branch of the tree deletes those saved games too.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace korv::frontend {

// The campaign save named by a description's first line holding
// "CAMPAIGN": of the text 9 characters after its start, the second word
// (a run of blanks separates once). None without such a line or word.
std::optional<std::string> CampaignOfDescription(const std::string& text);
// The same for a saved game: a ".kvp" path (any case) is read as its
// archive, any other path as a folder. None for a save that cannot be read
// or is damaged: it belongs to no branch. Nothing stays linked or open.
std::optional<std::string> ReadSavedGameCampaign(const std::string& path);

// The saved games (folders and ".kvp" files) of the folder whose campaign
// save is one of the names, in name order.
std::vector<std::string> SavedGamesOfBranch(const std::string& savesFolder, const std::set<std::string>& names);
// Deletes one saved game: a packed one as its file, a folder with all its
// contents; a symbolic link is removed, never followed.
void DeleteSavedGame(const std::string& path);

} // namespace korv::frontend
