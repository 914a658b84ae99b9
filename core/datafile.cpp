#include "core/datafile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/cp1252.h"
#include "platform/error.h"

namespace korv {

std::string LangCode;
std::string LangCode2;

namespace {

namespace fs = std::filesystem;

std::vector<TDataSource*> g_data;
std::vector<TDataSource*> g_face;

TDataSource* FirstHaving(const std::vector<TDataSource*>& order, const std::string& name) {
    for (TDataSource* s : order)
        if (s->Has(name)) return s;
    return nullptr;
}

std::optional<TDataBlock> ReadDiskFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    TDataBlock bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// A name that may be looked up inside a folder: relative, without a drive,
// without a ".." part.
bool StaysInFolder(const std::string& name) {
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::string DiskPath(const std::string& name) {
    std::string path = name;
    for (auto& c : path)
        if (c == '\\') c = '/';
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec)) return path;
    // Match each part of the path without regard to letter case.
    fs::path p(path);
    fs::path resolved = p.root_path();
    bool matching = true;
    for (const auto& part : p.relative_path()) {
        if (matching) {
            const fs::path probe = resolved.empty() ? fs::path(".") : resolved;
            fs::path found;
            if (fs::is_directory(probe, ec)) {
                const std::string want = AsciiLower(part.string());
                for (const auto& e : fs::directory_iterator(probe, ec)) {
                    if (AsciiLower(e.path().filename().string()) == want) {
                        found = e.path().filename();
                        break;
                    }
                }
            }
            if (found.empty()) matching = false;
            resolved /= found.empty() ? part : found;
        } else {
            resolved /= part;
        }
    }
    return resolved.string();
}

TFolderDataSource::TFolderDataSource(std::string folder) : folder_(std::move(folder)) {
    for (auto& c : folder_)
        if (c == '\\') c = '/';
    if (folder_.empty() || folder_.back() != '/') folder_ += '/';
}

bool TFolderDataSource::Has(const std::string& name) {
    if (!StaysInFolder(name)) return false;
    std::error_code ec;
    return fs::is_regular_file(DiskPath(folder_ + name), ec);
}

std::optional<TDataBlock> TFolderDataSource::Load(const std::string& name, int32_t& size) {
    size = 0;
    if (!Has(name)) return std::nullopt;
    auto block = ReadDiskFile(DiskPath(folder_ + name));
    if (!block) {
        size = -1;
        return std::nullopt;
    }
    if (block->empty()) return std::nullopt;
    size = static_cast<int32_t>(block->size());
    return block;
}

std::string TFolderDataSource::ExpandOverlayPath(const std::string& name) {
    if (!StaysInFolder(name)) return name;
    return DiskPath(folder_ + name);
}

void SetDataSources(std::vector<TDataSource*> data, std::vector<TDataSource*> face) {
    g_data = std::move(data);
    g_face = std::move(face);
}

bool DataFileExists(const std::string& name) { return FirstHaving(g_data, AsciiLower(name)) != nullptr; }

std::optional<TDataBlock> LoadDataFileSized(const std::string& name, int32_t& size) {
    size = 0;
    for (TDataSource* s : g_data) {
        auto block = s->Load(name, size);
        if (block) return block;
    }
    return std::nullopt;
}

std::optional<TDataBlock> ReadDataFile(const std::string& name) {
    int32_t size = 0;
    return LoadDataFileSized(name, size);
}

std::optional<TDataBlock> LoadDataFile(const std::string& name) { return ReadDataFile(name); }

std::vector<std::string> SplitTextLines(const TDataBlock& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool LoadDataStringList(std::vector<std::string>& list, const std::string& name) {
    const std::string lower = AsciiLower(name);
    TDataSource* s = FirstHaving(g_data, lower);
    if (!s) return false;
    int32_t size = 0;
    auto block = s->Load(lower, size);
    list = block ? SplitTextLines(*block) : std::vector<std::string>{};
    return true;
}

namespace {

void Bind(TDataSource* s, TTextRecord& record, const std::string& name) {
    int32_t size = 0;
    auto block = s->Load(name, size);
    // A member that exists but cannot be read whole is a damaged archive.
    if (!block && size < 0) throw Error("Cannot open " + name);
    record.name = name;
    record.bytes = block ? std::move(*block) : TDataBlock{};
    record.bound = true;
}

} // namespace

void AssignDataFile(TTextRecord& record, const std::string& name) {
    const std::string lower = AsciiLower(name);
    if (TDataSource* s = FirstHaving(g_data, lower)) Bind(s, record, lower);
}

void AssignFaceDataFile(TTextRecord& record, const std::string& name) {
    if (TDataSource* s = FirstHaving(g_face, name)) Bind(s, record, name);
}

std::string ResolveDataPath(const std::string& name) {
    if (TDataSource* s = FirstHaving(g_data, name)) return s->ExpandOverlayPath(name);
    return name;
}

std::string LanguageVariant(const std::string& name, const std::string& code) {
    const size_t slash = name.find_last_of('\\');
    if (slash == std::string::npos) return code + "\\" + name;
    return name.substr(0, slash + 1) + code + "\\" + name.substr(slash + 1);
}

std::string LocalizeDataName(const std::string& name) {
    for (TDataSource* s : g_data) {
        if (!LangCode.empty()) {
            const std::string v = LanguageVariant(name, LangCode);
            if (s->Has(v)) return v;
        } else if (s->Has(name)) {
            return name;
        }
        if (!LangCode2.empty() && LangCode2 != LangCode) {
            const std::string v = LanguageVariant(name, LangCode2);
            if (s->Has(v)) return v;
        }
    }
    return name;
}

} // namespace korv
