/*
 * Finds named data files in an ordered list of sources (folders, archives, memory) and returns
 * them as bytes, text lines, bitmaps or bound text records. SetDataSources installs one list for
 * data and one for faces; until it runs, both are empty and lookups find nothing. FirstHaving
 * settles on the first source that has a name, while LoadDataFileSized goes on until a source
 * yields a block. A source reports through size why it gave no block, and Bind raises an error
 * when that size is negative. The language functions only work out a name, which the caller then
 * loads.
 */
#include "core/datafile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/bitmap.h"
#include "core/cp1252.h"
#include "core/pak.h"
#include "core/pakvfs.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace korv {

// The code is used as a folder name in front of the file name; while it is empty, the plain name
// is tried in its place.
std::string LangCode;
std::string LangCode2;

namespace {

namespace fs = std::filesystem;

// Earlier entries hide later ones. The pointers are not owned, so the sources must outlive their
// use here.
std::vector<TDataSource*> g_data;
std::vector<TDataSource*> g_face;

TDataSource* FirstHaving(const std::vector<TDataSource*>& order, const std::string& name) {
    for (TDataSource* s : order)
        if (s->Has(name)) return s;
    return nullptr;
}

// The disk path of a name inside a folder; empty when the name would leave it.
std::string InFolder(const std::string& folder, const std::string& name) {
    try {
        return platform::NameInFolder(folder, name);
    } catch (const Error&) {
        return std::string();
    }
}

std::optional<TDataBlock> ReadDiskFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    TDataBlock bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace

// The folder is kept with forward slashes and one at its end, so names can be joined to it
// directly.
TFolderDataSource::TFolderDataSource(std::string folder) : folder_(std::move(folder)) {
    for (auto& c : folder_)
        if (c == '\\') c = '/';
    if (folder_.empty() || folder_.back() != '/') folder_ += '/';
}

// Lookups ignore ASCII case and the kind of slash: "Maps/A.TXT" becomes "maps\a.txt". Entries of
// files_ are found only if stored under this form.
std::string TMemoryDataSource::Key(const std::string& name) {
    std::string k = AsciiLower(name);
    for (char& c : k)
        if (c == '/') c = '\\';
    return k;
}

bool TMemoryDataSource::Has(const std::string& name) { return files_.count(Key(name)) != 0; }

// An empty file here comes back as an empty block with size 0, whereas a folder source gives no
// block for one.
std::optional<TDataBlock> TMemoryDataSource::Load(const std::string& name, int32_t& size) {
    const auto it = files_.find(Key(name));
    if (it == files_.end()) {
        size = 0;
        return std::nullopt;
    }
    size = static_cast<int32_t>(it->second.size());
    return it->second;
}

bool TFolderDataSource::Has(const std::string& name) {
    const std::string path = InFolder(folder_, name);
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// With no block returned, size 0 means the file is absent or empty, and -1 means it is there but
// could not be read.
std::optional<TDataBlock> TFolderDataSource::Load(const std::string& name, int32_t& size) {
    size = 0;
    if (!Has(name)) return std::nullopt;
    auto block = ReadDiskFile(InFolder(folder_, name));
    if (!block) {
        size = -1;
        return std::nullopt;
    }
    if (block->empty()) return std::nullopt;
    size = static_cast<int32_t>(block->size());
    return block;
}

std::string TFolderDataSource::ExpandOverlayPath(const std::string& name) {
    const std::string path = InFolder(folder_, name);
    return path.empty() ? name : path;
}

// The default for a source that cannot list its files: it adds nothing to the list.
void TDataSource::FindFiles(const std::string&, const std::string&, const std::string&, TFileList&,
                            const std::vector<std::string>*, const std::vector<std::string>*) {}

void TFolderDataSource::FindFiles(const std::string& folder, const std::string& fileMask,
                                  const std::string& folderMask, TFileList& list,
                                  const std::vector<std::string>* onlyNames,
                                  const std::vector<std::string>* exceptNames) {
    const std::string path = folder.empty() ? folder_ : InFolder(folder_, folder);
    if (path.empty()) return;
    TFileList found;
    // The qualifier is needed because the member of the same name hides the free function. The
    // results go to a separate list first, so that a name already supplied by an earlier source
    // keeps its entry.
    korv::FindFiles(path, fileMask, folderMask, found, onlyNames, exceptNames);
    for (const auto& f : found.Items())
        if (!FileListContains(f.Name, list)) list.Add(f);
}

bool TPakDataSource::Has(const std::string& name) { return pak_.VFS().FileExists(name); }

std::optional<TDataBlock> TPakDataSource::Load(const std::string& name, int32_t& size) {
    return pak_.LoadFile(name, size);
}

std::string TPakDataSource::ExpandOverlayPath(const std::string& name) { return pak_.ExpandOverlayPath(name); }

void TPakDataSource::FindFiles(const std::string& folder, const std::string& fileMask, const std::string& folderMask,
                               TFileList& list, const std::vector<std::string>* onlyNames,
                               const std::vector<std::string>* exceptNames) {
    pak_.FindFiles(folder, fileMask, folderMask, list, onlyNames, exceptNames);
}

void SetDataSources(std::vector<TDataSource*> data, std::vector<TDataSource*> face) {
    g_data = std::move(data);
    g_face = std::move(face);
}

bool DataFileExists(const std::string& name) { return FirstHaving(g_data, AsciiLower(name)) != nullptr; }

// A source that fails to read the file does not end the search; the next one is tried. If none
// yields a block, size holds what the last source set, so an earlier -1 may have been overwritten.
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

// For example, "a", CR LF, CR LF, "b" gives three lines: "a", an empty one and "b". A line end at
// the very end of the text adds no empty line after it.
std::vector<std::string> SplitTextLines(const TDataBlock& bytes) {
    std::vector<std::string> lines;
    // A line is taken whole, up to its CR, LF or CR LF; a last line without
    // one is kept when it is not empty.
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* const end = p + bytes.size();
    while (p != end) {
        const char* stop = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
        lines.emplace_back(p, stop);
        if (stop == end) break;
        p = stop + 1;
        // CR LF counts as one line end; the test against end comes first so that a CR as the last
        // byte is not read past.
        if (*stop == '\r' && p != end && *p == '\n') ++p;
    }
    return lines;
}

// Returns false and leaves the list alone when no source has the name. Once a source has it the
// result is true, even if loading gives no block and the list is emptied.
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

// An empty file still binds, with no bytes. The check comes before the record is changed, so a
// failed load leaves the earlier binding intact.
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

// When no source has the name, the record keeps whatever it held before.
void AssignDataFile(TTextRecord& record, const std::string& name) {
    const std::string lower = AsciiLower(name);
    if (TDataSource* s = FirstHaving(g_data, lower)) Bind(s, record, lower);
}

void AssignFaceDataFile(TTextRecord& record, const std::string& name) {
    if (TDataSource* s = FirstHaving(g_face, name)) Bind(s, record, name);
}

// A missing file leaves the bitmap unchanged, but one that is found and gives no block raises an
// error. A decoding error also leaves the old picture, since the assignment comes last.
void LoadDataBitmap(TBitmap& bitmap, const std::string& name) {
    TDataSource* s = FirstHaving(g_data, name);
    if (!s) return;
    int32_t size = 0;
    const auto block = s->Load(name, size);
    if (!block) throw Error("Cannot load bitmap " + name);
    bitmap = DecodeBmp(block->data(), block->size(), name);
}

std::string ResolveDataPath(const std::string& name) {
    if (TDataSource* s = FirstHaving(g_data, name)) return s->ExpandOverlayPath(name);
    return name;
}

// With code "de", "text\help.txt" becomes "text\de\help.txt" and "help.txt" becomes "de\help.txt".
// Only a backslash counts as the separator.
std::string LanguageVariant(const std::string& name, const std::string& code) {
    const size_t slash = name.find_last_of('\\');
    if (slash == std::string::npos) return code + "\\" + name;
    return name.substr(0, slash + 1) + code + "\\" + name.substr(slash + 1);
}

// An empty result means no variant was found. While LangCode is set the plain name is not tried
// here; callers fall back to it themselves.
std::string FindLocalizedFile(const std::string& name, TDataSource& source) {
    const std::string first = LangCode.empty() ? name : LanguageVariant(name, LangCode);
    if (source.Has(first)) return first;
    if (!LangCode2.empty() && LangCode2 != LangCode) {
        const std::string second = LanguageVariant(name, LangCode2);
        if (source.Has(second)) return second;
    }
    return std::string();
}

std::string PakFindLocalizedFile(TPak& pak, const std::string& name) {
    TPakDataSource source(pak);
    const std::string found = FindLocalizedFile(name, source);
    return found.empty() ? name : found;
}

// Source order outranks language order: a LangCode2 file in an earlier source is chosen over a
// LangCode file in a later one.
std::string LocalizeDataName(const std::string& name) {
    for (TDataSource* s : g_data) {
        const std::string found = FindLocalizedFile(name, *s);
        if (!found.empty()) return found;
    }
    return name;
}

// Whatever the list held is dropped first; the sources then add to it in priority order.
void FindDataFiles(const std::string& folder, const std::string& fileMask, const std::string& folderMask,
                   const std::vector<std::string>* onlyNames, const std::vector<std::string>* exceptNames,
                   TFileList& list) {
    list = TFileList();
    for (TDataSource* s : g_data) s->FindFiles(folder, fileMask, folderMask, list, onlyNames, exceptNames);
}

} // namespace korv
