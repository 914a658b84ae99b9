/*
 * Turns numbers and length-prefixed texts into little-endian bytes and back, maps registry root
 * names to indexes, and replaces files by way of a part file. WriteFileWithDirs makes the folders
 * and leaves the rest to ReplaceFile, which writes the part and renames it through CommitPart;
 * CommitPartFile enters at that last step. Failure is signalled differently by each group: the
 * handle writer returns true, the appending functions throw, and the file replacers return false.
 */
#include "installer/binhelpers.h"

#include "core/pakformat.h"
#include "installer/setupglobals.h"
#include "installer/uninstalllist.h"
#include "platform/error.h"

namespace korv::setup {
namespace {

// Both tables are read with the same index, so their order must stay in step.
constexpr const char* kRootShort[kRegRootCount] = {"HKLM", "HKCU", "HKCR", "HKU", "HKCC"};
constexpr const char* kRootLong[kRegRootCount] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT",
                                                  "HKEY_USERS", "HKEY_CURRENT_CONFIG"};

// Renames the part file over the file; a part that cannot take its place
// goes.
bool CommitPart(const std::string& part, const std::string& path, platform::TFileSystem& files) {
    if (files.CommitAtomic(part, path, nullptr))
        return true;
    files.Remove(part);
    return false;
}

} // namespace

std::string ReadHandleString16(std::FILE* file) {
    uint8_t len[2] = {0, 0};
    const size_t got = std::fread(len, 1, 2, file);
    if (got < 2)
        return std::string();
    // Sized to the stored length, then cut to what was read: a length of 5 with 3 bytes left gives
    // 3 characters.
    std::string text(GetWord(len), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    return text;
}

bool WriteHandleString16(std::FILE* file, const std::string& text) {
    if (text.size() > kMaxString16)
        return true;
    uint8_t len[2];
    PutWord(len, static_cast<uint16_t>(text.size()));
    bool shortWrite = std::fwrite(len, 1, 2, file) != 2;
    if (!text.empty())
        shortWrite |= std::fwrite(text.data(), 1, text.size(), file) != text.size();
    return shortWrite;
}

// The low byte goes first: 0x1234 is stored as 34 12. The caller provides room for both bytes.
void PutWord(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void PutDword(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void AppendWord(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendDword(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The cast keeps the bit pattern, so -1 becomes FF FF FF FF.
void AppendInt(std::vector<uint8_t>& out, int32_t value) { AppendDword(out, static_cast<uint32_t>(value)); }

void AppendString16(std::vector<uint8_t>& out, const std::string& text) {
    // Checked before the length is appended, so a throw leaves the block unchanged.
    if (text.size() > kMaxString16)
        throw Error("Text of " + std::to_string(text.size()) + " bytes is longer than 65535 bytes");
    AppendWord(out, static_cast<uint16_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

uint16_t CheckedCount16(size_t count, const char* what) {
    if (count > kMaxCount16)
        throw Error(std::string("Too many ") + what + ": " + std::to_string(count) + " (at most 65535)");
    return static_cast<uint16_t>(count);
}

// Long names are not recognised: "HKCU" gives 1, but "HKEY_CURRENT_USER" gives 0, the same as
// HKLM.
int RegRootIndex(const std::string& name) {
    const std::string upper = PakUpperCase(name);
    for (int i = 0; i < kRegRootCount; ++i)
        if (upper == kRootShort[i])
            return i;
    return 0;
}

std::string RegRootName(int index) {
    if (index < 0 || index >= kRegRootCount)
        return "!ERROR!";
    return kRootLong[index];
}

void WriteFileWithDirs(const std::string& path, const uint8_t* data, size_t count, bool executable) {
    WriteFileWithDirs(path, data, count, SetupFiles(), executable);
}

void WriteFileWithDirs(const std::string& path, const uint8_t* data, size_t count, platform::TFileSystem& files,
                       bool executable) {
    // For "a/b/c.txt" the folder is "a/b/". A bare name, or a file directly under "/", needs none.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        ForceDirectoriesLogged(path.substr(0, slash + 1), files);
    if (!ReplaceFile(path, data, count, files, executable))
        throw Error("Cannot write file " + path);
}

bool ReplaceFile(const std::string& path, const uint8_t* data, size_t count, platform::TFileSystem& files,
                 bool executable) {
    if (files.IsFolder(path))
        return false;
    const std::string part = path + kPartSuffix;
    std::unique_ptr<platform::TFile> f = files.Open(part, platform::TOpenMode::Create);
    if (!f)
        return false;
    // Null data or a zero count still produces an empty file.
    bool ok = true;
    if (data && count > 0)
        ok = f->WriteAt(0, data, count);
    // Closed even after a failed write, and its result counts, because a write error may only show
    // at the close. The file must be closed before it is renamed or removed.
    ok &= f->Close();
    f.reset();
    // Marked while still a part, so the file does not appear under its final name without the
    // mark.
    if (ok && executable)
        files.MarkExecutable(part);
    if (!ok) {
        files.Remove(part);
        return false;
    }
    return CommitPart(part, path, files);
}

// Takes the final name; the part must already be complete and closed.
bool CommitPartFile(const std::string& path, platform::TFileSystem& files) {
    return CommitPart(path + kPartSuffix, path, files);
}

} // namespace korv::setup
