#include "frontend/saves/save_list.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/codepage.h"
#include "session/saves/save_description.h"

namespace korv::frontend {

namespace {

namespace fs = std::filesystem;

const char kNameColumn[] = "#60 ";

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

bool Reserved(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = Upper(c);
    return upper == "___TMP" || upper == "___INTERRUPT";
}

int64_t ChangeTime(const fs::path& p) {
    std::error_code ec;
    const auto t = fs::last_write_time(p, ec);
    if (ec) return 0;
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::string WithoutBraces(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '{' || c == '}'; }), s.end());
    return s;
}

} // namespace

std::string SaveCodeText(const std::string& name) {
    if (name.size() <= 4) return {};
    const std::string side{Upper(name[0]), Upper(name[1])};
    if (side != "RU" && side != "AM" && side != "AR" && side != "AP") return {};
    if (!Digit(name[2]) && !Digit(name[3])) return {};
    const char fifth = Upper(name[4]);
    if (fifth != ' ' && fifth != 'A' && fifth != 'B') return {};
    return name.substr(0, 2) + " " + name.substr(2, 3);
}

std::vector<TSaveEntry> ListSaveEntries(const std::string& folder) {
    std::vector<TSaveEntry> entries;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::error_code sec;
        if (e.is_symlink(sec)) continue;
        std::string name = e.path().filename().string();
        if (e.is_directory(sec)) {
            if (name == "temp") continue; // a save being written
        } else if (e.is_regular_file(sec) && name.size() > 4) {
            std::string ext = name.substr(name.size() - 4);
            for (char& c : ext) c = Upper(c);
            if (ext != ".KVP") continue;
            name.resize(name.size() - 4);
        } else {
            continue;
        }
        if (Reserved(name)) continue;
        TSaveEntry s;
        s.code = SaveCodeText(name);
        s.file = name;
        s.text = s.code.empty() ? name : name.substr(5);
        s.date = ChangeTime(e.path());
        entries.push_back(std::move(s));
    }
    std::sort(entries.begin(), entries.end(), [](const TSaveEntry& a, const TSaveEntry& b) { return a.file < b.file; });
    return entries;
}

void SortSaveEntries(std::vector<TSaveEntry>& entries, TSaveSort sort) {
    const auto before = [sort](const TSaveEntry& a, const TSaveEntry& b) {
        switch (sort) {
        case TSaveSort::ByText: return a.text < b.text;
        case TSaveSort::ByCode: return a.code < b.code;
        case TSaveSort::ByDate: return a.date > b.date;
        }
        return false;
    };
    // Exchange passes: each position takes the first key of the rest.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (before(entries[j], entries[i])) std::swap(entries[i], entries[j]);
}

std::u16string SaveRowText(const TSaveEntry& e) {
    std::string row = e.code.empty() ? std::string("     ") : e.code;
    row += kNameColumn;
    row += e.code.empty() ? e.file : "{" + e.file.substr(0, 5) + "}" + e.file.substr(5);
    return platform::Cp1252ToUtf16(row);
}

std::string RowSaveName(const std::u16string& row) {
    const std::string text = platform::Utf16ToCp1252(row);
    const size_t at = text.find(kNameColumn);
    return WithoutBraces(at == std::string::npos ? text : text.substr(at + sizeof kNameColumn - 1));
}

std::string RowSaveText(const std::u16string& row) {
    const std::string text = platform::Utf16ToCp1252(row);
    const size_t at = text.find(kNameColumn);
    std::string name = at == std::string::npos ? text : text.substr(at + sizeof kNameColumn - 1);
    if (const size_t open = name.find('{'); open != std::string::npos)
        if (const size_t close = name.find('}', open); close != std::string::npos) name.erase(open, close - open + 1);
    return name;
}

std::string CampaignSavePrefix(int32_t side, int32_t mission) {
    static const char* const kSides[] = {"Am", "Ar", "Ru", "Ap"};
    static const char* const kExtra[] = {"12a", "13a", "14a", "15a", "12b"};
    if (side < 1 || side > 4 || mission < 1 || mission > 20) return {};
    std::string m;
    if (mission <= 15) m = (mission < 10 ? "0" : "") + std::to_string(mission) + " ";
    else m = kExtra[mission - 16];
    return kSides[side - 1] + m;
}

bool ConfirmableSaveName(const std::string& name) { return !name.empty() && name != "___interrupt"; }

bool DeleteSaveNamed(const std::string& folder, const std::string& name) {
    if (!session::IsPlainSaveName(name)) return false;
    const fs::path base = fs::path(folder) / name;
    const fs::path kvp = fs::path(folder) / (name + ".kvp");
    std::error_code ec;
    if (fs::exists(fs::symlink_status(kvp, ec))) {
        fs::remove(kvp, ec); // a link goes itself
        return true;
    }
    // remove_all takes a link away without entering it.
    fs::remove_all(base, ec);
    return true;
}

} // namespace korv::frontend
