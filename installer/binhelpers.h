#pragma once
// The installer's binary forms: texts stored as a 16-bit length and their
// bytes, little-endian numbers, the registry root names, and writing a
// memory block to a new file with its folders.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korv::setup {

// The longest text and the most items a 16-bit count can hold.
constexpr size_t kMaxString16 = 65535;
constexpr size_t kMaxCount16 = 65535;

// Reads a u16 length, then the characters; a text cut off by the end of the
// file ends there.
std::string ReadHandleString16(std::FILE* file);
// Writes the u16 length and the characters; true when any write fell short.
// A text longer than 65535 bytes is refused (nothing written, true).
bool WriteHandleString16(std::FILE* file, const std::string& text);

// Appending to a block that is being built. AppendString16 raises
// korv::Error for a text over 65535 bytes rather than storing a cut length.
void AppendWord(std::vector<uint8_t>& out, uint16_t value);
void AppendInt(std::vector<uint8_t>& out, int32_t value);
void AppendDword(std::vector<uint8_t>& out, uint32_t value);
void AppendString16(std::vector<uint8_t>& out, const std::string& text);
// Raises korv::Error naming what when count does not fit 16 bits.
uint16_t CheckedCount16(size_t count, const char* what);

inline uint16_t GetWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t GetDword(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void PutWord(uint8_t* p, uint16_t value);
void PutDword(uint8_t* p, uint32_t value);

// Registry roots: 0 HKLM, 1 HKCU, 2 HKCR, 3 HKU, 4 HKCC.
constexpr int kRegRootCount = 5;
// The name upper-cased and compared with the short names; any other gives 0.
int RegRootIndex(const std::string& name);
// The long name ("HKEY_CLASSES_ROOT"); "!ERROR!" for any other index.
std::string RegRootName(int index);

// The name a file is written under until it is complete: beside it in its
// folder, so that the rename that puts it in place stays on one file system.
inline const std::string kPartSuffix = ".part";

// Creates the file's folder and its missing parents (recorded in the
// uninstall list), writes the block under the file's part name, makes it
// executable when asked and renames it over the file: a crash at any moment
// leaves the old file or the whole new one under the file's name. The path
// is local. Raises korv::Error when the file cannot be written (the old one
// then stays). Without files: the installer's (SetupFiles).
void WriteFileWithDirs(const std::string& path, const uint8_t* data, size_t count, bool executable = false);
void WriteFileWithDirs(const std::string& path, const uint8_t* data, size_t count, platform::TFileSystem& files,
                       bool executable = false);
// The same without making folders: false (the old file left, no part file)
// when the file cannot be written.
bool ReplaceFile(const std::string& path, const uint8_t* data, size_t count, platform::TFileSystem& files,
                 bool executable = false);
// Puts a finished part file in place of path the same way; false (the part
// file removed, the old file left) when that fails.
bool CommitPartFile(const std::string& path, platform::TFileSystem& files);

} // namespace korv::setup
