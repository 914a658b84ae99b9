#pragma once
// The hash file beside a VFS archive (".ht"): a 32-bit count, then that many
// 21-byte entries sorted by path hash: hash, attributes, stored size,
// unpacked size, first block, valid byte (0 when another file has the same
// hash). Only files are listed.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup {

class TVFSTree;

constexpr size_t kVFSHashEntrySize = 21;

struct TVFSHashEntry {
    uint32_t Hash = 0;
    uint32_t Attributes = 0;
    uint32_t StoredSize = 0;
    uint32_t UnpackedSize = 0;
    uint32_t FirstBlock = 0;
    uint8_t Valid = 1;
};

// The hash of a file's full path: its last "\" becomes "/", then
// h = h * 65599 + c over the bytes, modulo 2^32.
uint32_t VFSPathHash(const std::string& path);

// The hash file's name: the archive's with its extension replaced by ".ht".
std::string VFSHashFileName(const std::string& archive);

// False when the bytes are not a hash file: a count that disagrees with the
// size, or entries out of order.
bool ParseVFSHashFile(const std::vector<uint8_t>& bytes, std::vector<TVFSHashEntry>& entries);
std::vector<uint8_t> MakeVFSHashFile(const std::vector<TVFSHashEntry>& entries);

// The table of every file of the tree, in node order into hash order; a
// second file of an equal hash marks the first invalid and is left out.
std::vector<TVFSHashEntry> BuildVFSHashTable(const TVFSTree& tree);

} // namespace korv::setup
