/*
 * Converts the setup record to its stored bytes and back. ForEachField fixes the field order for
 * both directions: saving passes it callables that append, loading passes callables that read.
 * Loading fills a temporary record and assigns it as a whole at the end.
 */
#include "installer/setupinfo.h"

#include <cstdio>

#include "installer/binhelpers.h"
#include "installer/buffermanager.h"
#include "platform/error.h"

namespace korv::setup {
namespace {

// Visits the fields in storage order with one callable for texts and one
// for bytes, so that the reader and the writer cannot disagree.
template <class Record, class Text, class Byte>
void ForEachField(Record& r, Text text, Byte byte) {
    // This order is the stored format. Moving or inserting a field shifts all later ones in
    // existing records; a new field belongs at the end.
    text(r.SetupTitle);
    text(r.SetupShortTitle);
    text(r.SetupExeName);
    text(r.UninstallExeName);
    text(r.LogPrefix);
    text(r.InstallDir);
    text(r.ChangeLog);
    byte(r.InstallDirRegRoot);
    text(r.InstallDirRegKey);
    text(r.InstallDirRegValue);
    text(r.PagesName);
    text(r.UninstallPagesName);
    byte(r.UninstallMode);
    byte(r.BuildUninstaller);
}

} // namespace

std::vector<uint8_t> TSetupInfoFile::SaveToBuffer() const {
    std::vector<uint8_t> out;
    ForEachField(
        *this, [&](const std::string& t) { AppendString16(out, t); }, [&](uint8_t b) { out.push_back(b); });
    return out;
}

void TSetupInfoFile::SaveToFile(const std::string& path) const {
    const std::vector<uint8_t> bytes = SaveToBuffer();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw Error("Cannot create file " + path);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it can also report
    // buffered data that failed to reach the disk.
    if (std::fclose(f) != 0 || !ok)
        throw Error("Cannot write file " + path);
}

bool TSetupInfoFile::LoadFromBuffer(const uint8_t* block, uint32_t length) {
    TBufferManager reader(block, length);
    TSetupInfoFile r;
    bool cut = false;
    ForEachField(
        r,
        [&](std::string& t) {
            if (reader.AtEnd())
                return;
            // A single left-over byte cannot hold a length. Seeking to the end makes the remaining
            // texts return at once.
            if (reader.Left() < 2) {
                cut = true;
                reader.Seek(reader.Size());
                return;
            }
            const uint32_t start = reader.Position();
            const uint16_t n = BufferReadWord(reader);
            reader.Seek(start);
            // The length is read ahead and compared with what follows it: with 5 bytes left and a
            // length of 4, only 3 remain, so the record is cut.
            cut |= reader.Left() - 2 < n;
            t = BufferReadString16(reader);
        },
        [&](uint8_t& b) { b = BufferReadByte(reader); });
    *this = cut ? TSetupInfoFile{} : r;
    return !cut;
}

} // namespace korv::setup
