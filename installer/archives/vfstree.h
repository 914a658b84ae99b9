#pragma once
// The in-memory tree of a VFS archive: one node per root record and per
// record inside a loaded folder. Paths join names with "\"; lookups ignore
// ASCII case.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "installer/archives/vfsfile.h"

namespace korv::setup {

struct TTreeFileInfo {
    int32_t Index = -1; // -1: a free node
    std::string Path;
    TVFSRecord Record;
    std::vector<int32_t> Children; // -1: a removed child
    int32_t Parent = -1;
    uint8_t RootSlot = 255; // 255 below the root
};

class TVFSTree {
public:
    explicit TVFSTree(TVFSFile& file) : file_(file) {}

    void Clear();
    // A root node for every named root record.
    void AddRoots();
    // Appends the children of every folder, walking the nodes in order
    // (those appended included).
    void LoadFolders();

    // Adds or replaces the file at path, creating missing folders; the
    // node index.
    int32_t AddFile(const std::string& path, const uint8_t* bytes, size_t size);
    int32_t FindPath(const std::string& path) const;
    // Deletes the node at path with everything below it; with rewriteParent
    // its folder is written again at once.
    void Delete(const std::string& path, bool rewriteParent = true);

    const std::vector<TTreeFileInfo>& Nodes() const { return nodes_; }

private:
    int32_t NewNode(const std::string& path, const TVFSRecord& r, int32_t parent, uint8_t slot);
    int32_t CreateEntry(int32_t parent, const std::string& name, uint32_t attributes);
    int32_t ChildFolder(int32_t parent, const std::string& name) const;
    void WriteRecord(int32_t node);
    void RewriteFolder(int32_t folder);
    void DeleteNode(int32_t node);

    TVFSFile& file_;
    std::vector<TTreeFileInfo> nodes_;
    std::map<std::string, int32_t> byPath_; // lower-cased path -> node
    std::vector<bool> slotFreed_;           // root slots freed since the open
};

// ASCII lower case (the tree's lookups).
std::string VFSLower(const std::string& text);

} // namespace korv::setup
