/*
 * Converts between the tree's files and the bytes of the hash file. BuildVFSHashTable turns live
 * file nodes into entries in ascending hash order, MakeVFSHashFile serializes them, and
 * ParseVFSHashFile accepts only bytes that keep that order. The functions share no state.
 */
#include "installer/archives/vfshashfile.h"

#include <algorithm>
#include <filesystem>

#include "installer/archives/vfstree.h"

namespace korv::setup {
namespace {

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

uint32_t VFSPathHash(const std::string& path) {
    std::string text = path;
    const size_t slash = text.rfind('\\');
    if (slash != std::string::npos)
        text[slash] = '/';
    uint32_t h = 0;
    // The bytes are taken as unsigned, so those above 127 add their full value. "ab" gives 97 *
    // 65599 + 98 = 6363201. Letter case matters here, unlike in the tree's path lookup.
    for (unsigned char c : text)
        h = h * 65599u + c;
    return h;
}

std::string VFSHashFileName(const std::string& archive) {
    return std::filesystem::path(archive).replace_extension(".ht").string();
}

bool ParseVFSHashFile(const std::vector<uint8_t>& bytes, std::vector<TVFSHashEntry>& entries) {
    entries.clear();
    if (bytes.size() < 4)
        return false;
    // The 64-bit count keeps the product below from wrapping. Two entries need exactly 4 + 2 * 21
    // = 46 bytes.
    const uint64_t n = Get32(bytes.data());
    if (4 + n * kVFSHashEntrySize != bytes.size())
        return false;
    entries.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint8_t* p = bytes.data() + 4 + i * kVFSHashEntrySize;
        TVFSHashEntry& e = entries[i];
        e.Hash = Get32(p);
        e.Attributes = Get32(p + 4);
        e.StoredSize = Get32(p + 8);
        e.UnpackedSize = Get32(p + 12);
        e.FirstBlock = Get32(p + 16);
        e.Valid = p[20];
        // Equal hashes are refused as well, because a table holds one entry per hash. After a
        // failure the entries may be partly filled.
        if (i > 0 && entries[i - 1].Hash >= e.Hash)
            return false;
    }
    return true;
}

std::vector<uint8_t> MakeVFSHashFile(const std::vector<TVFSHashEntry>& entries) {
    std::vector<uint8_t> out(4 + entries.size() * kVFSHashEntrySize);
    Put32(out.data(), static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* p = out.data() + 4 + i * kVFSHashEntrySize;
        const TVFSHashEntry& e = entries[i];
        Put32(p, e.Hash);
        Put32(p + 4, e.Attributes);
        Put32(p + 8, e.StoredSize);
        Put32(p + 12, e.UnpackedSize);
        Put32(p + 16, e.FirstBlock);
        p[20] = e.Valid;
    }
    return out;
}

std::vector<TVFSHashEntry> BuildVFSHashTable(const TVFSTree& tree) {
    std::vector<TVFSHashEntry> table;
    for (const TTreeFileInfo& n : tree.Nodes()) {
        // A negative index marks a deleted node, which stays in the list.
        if (n.Index < 0 || n.Record.IsFolder())
            continue;
        TVFSHashEntry e;
        e.Hash = VFSPathHash(n.Path);
        e.Attributes = n.Record.Attributes;
        e.StoredSize = n.Record.StoredSize;
        e.UnpackedSize = n.Record.UnpackedSize;
        e.FirstBlock = n.Record.FirstBlock;
        const auto at = std::lower_bound(table.begin(), table.end(), e.Hash,
                                         [](const TVFSHashEntry& x, uint32_t h) { return x.Hash < h; });
        // A third file of the same hash ends here too, so the entry stays invalid and keeps the
        // first file's values.
        if (at != table.end() && at->Hash == e.Hash)
            at->Valid = 0;
        else
            table.insert(at, e);
    }
    return table;
}

} // namespace korv::setup
