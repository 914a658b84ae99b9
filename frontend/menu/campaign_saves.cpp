#include "frontend/menu/campaign_saves.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/pak.h"

namespace fs = std::filesystem;

namespace korv::frontend {

namespace {

constexpr size_t kMaxDescription = 1 << 20;

bool EndsWithKvp(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".kvp";
}

} // namespace

std::optional<std::string> CampaignOfDescription(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("CAMPAIGN");
        if (at == std::string::npos) continue;
        const std::string rest = at + 9 <= line.size() ? line.substr(at + 9) : std::string();
        std::istringstream words(rest);
        std::string first, second;
        if (!(words >> first >> second)) return std::nullopt;
        if (!second.empty() && second.back() == '\r') second.pop_back();
        if (second.size() >= 2 && second.front() == '"' && second.back() == '"') second = second.substr(1, second.size() - 2);
        return second;
    }
    return std::nullopt;
}

std::optional<std::string> ReadSavedGameCampaign(const std::string& path) {
    std::error_code ec;
    std::string text;
    if (EndsWithKvp(path) && fs::is_regular_file(path, ec)) {
        // The archive is opened on its own, so nothing is left linked into
        // the game data whatever the reading meets.
        try {
            std::string archive = "|";
            archive.append(path, 0, path.size() - 4);
            TPak pak("savedgamepak", "", archive);
            auto data = pak.LoadFileData("description.txt");
            if (!data || data->size() > kMaxDescription) return std::nullopt;
            text.assign(data->begin(), data->end());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    } else {
        std::ifstream in(path + "/description.txt", std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str().substr(0, kMaxDescription);
    }
    return CampaignOfDescription(text);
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
    std::sort(found.begin(), found.end());
    return found;
}

void DeleteSavedGame(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

} // namespace korv::frontend
