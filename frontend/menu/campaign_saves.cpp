/*
 * Matches saved games to campaign saves by opening each candidate and comparing the name its
 * description records with a given set. Listing and deleting are separate calls, so the caller can
 * ask the player in between. A save that cannot be read simply drops out of the list.
 */
#include "frontend/menu/campaign_saves.h"

#include <algorithm>
#include <filesystem>

#include "session/saves/load_game.h"

namespace fs = std::filesystem;

namespace korv::frontend {

namespace {

bool EndsWithKvp(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".kvp";
}

} // namespace

std::optional<std::string> ReadSavedGameCampaign(const std::string& path) {
    const fs::path p(path);
    std::string name = p.filename().string();
    // "Alpha.KVP" in folder S becomes the pair "Alpha" and S, the same pair an unpacked folder
    // S\Alpha gives, so one reader call serves both kinds.
    if (EndsWithKvp(name)) name.resize(name.size() - 4);
    try {
        // The archive is opened on its own, so nothing is left linked into
        // the game data whatever the reading meets.
        session::TSaveFiles files(name, p.parent_path().string());
        const session::TSaveDescription d = session::ReadSavedGameDescription(files);
        if (!d.campaign || d.campaign_save.empty()) return std::nullopt;
        return d.campaign_save;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> SavedGamesOfBranch(const std::string& savesFolder, const std::set<std::string>& names) {
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(savesFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec)) continue;
        const std::string p = it->path().string();
        if (!it->is_directory(ec) && !EndsWithKvp(p)) continue;
        const auto campaign = ReadSavedGameCampaign(p);
        if (campaign && names.count(*campaign) != 0) found.push_back(p);
    }
    // Directory iteration has no defined order, so the list is sorted for a stable result.
    std::sort(found.begin(), found.end());
    return found;
}

void DeleteSavedGame(const std::string& path) {
    std::error_code ec;
    // With the error code passed in, a failed removal is dropped silently and a missing path
    // counts as no error.
    fs::remove_all(path, ec);
}

} // namespace korv::frontend
