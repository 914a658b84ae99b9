/*
 * Keeps the archive's folders and files as a list of nodes linked by index and turns changes to
 * them into block and record writes on TVFSFile. AddRoots and then LoadFolders build the nodes;
 * AddFile and Delete change them. A change to a record travels upwards through WriteRecord and
 * RewriteFolder until it reaches a root record or a folder whose size stays the same. Deleted
 * nodes keep their place, so stored indexes stay valid.
 */
#include "installer/archives/vfstree.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace korv::setup {
namespace {

void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The compressed form: 50 000-byte chunks, each a 32-bit length and a zlib
// stream. Empty when it would not be smaller than the bytes (given up as
// soon as it grows past them).
std::vector<uint8_t> CompressChunks(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> out;
    if (size == 0)
        return out;
    // Sized for the largest chunk, so one buffer serves them all. 120000 bytes make chunks of
    // 50000, 50000 and 20000.
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(std::min<size_t>(kVFSChunkSize, size))));
    for (size_t done = 0; done < size;) {
        const size_t n = std::min<size_t>(kVFSChunkSize, size - done);
        // compress2 reads this as the buffer's capacity and overwrites it with the stream's
        // length, so it is set anew for each chunk.
        uLongf len = static_cast<uLongf>(packed.size());
        if (compress2(packed.data(), &len, bytes + done, static_cast<uLong>(n), Z_DEFAULT_COMPRESSION) != Z_OK ||
            len == 0 || out.size() + 4 + len > size)
            return {};
        const size_t at = out.size();
        out.resize(at + 4 + len);
        Put32(out.data() + at, static_cast<uint32_t>(len));
        std::memcpy(out.data() + at + 4, packed.data(), len);
        done += n;
    }
    return out;
}

// The whole value must match, so any extra bit is refused, including the compressed flag on a
// folder.
bool ValidAttributes(uint32_t a) { return a == kVFSFile || a == (kVFSFile | kVFSCompressed) || a == kVFSFolder; }

} // namespace

std::string VFSLower(const std::string& text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void TVFSTree::Clear() {
    nodes_.clear();
    byPath_.clear();
    slotFreed_.clear();
}

int32_t TVFSTree::NewNode(const std::string& path, const TVFSRecord& r, int32_t parent, uint8_t slot) {
    TTreeFileInfo n;
    // A node's index is its position in the list.
    n.Index = static_cast<int32_t>(nodes_.size());
    n.Path = path;
    n.Record = r;
    n.Parent = parent;
    n.RootSlot = slot;
    nodes_.push_back(std::move(n));
    // The first node of a path keeps the lookup; a later one with the same lower-case path does
    // not replace it.
    byPath_.try_emplace(VFSLower(path), nodes_.back().Index);
    if (parent >= 0)
        nodes_[size_t(parent)].Children.push_back(nodes_.back().Index);
    return nodes_.back().Index;
}

void TVFSTree::AddRoots() {
    const auto& roots = file_.Roots();
    slotFreed_.assign(roots.size(), false);
    for (size_t i = 0; i < roots.size(); ++i) {
        const TVFSRecord& r = roots[i];
        if (r.Name.empty())
            continue;
        if (!ValidAttributes(r.Attributes) || (r.IsFolder() && r.StoredSize % kVFSRecordSize != 0))
            file_.Fail("root record " + std::to_string(i) + " (" + r.Name + ") is damaged");
        file_.ClaimChain(r.FirstBlock, r.StoredSize, r.Name);
        // Open allows at most 255 roots, so the slot is at most 254 and never meets the 255 used
        // below the root.
        NewNode(r.Name, r, -1, static_cast<uint8_t>(i));
    }
}

void TVFSTree::LoadFolders() {
    // The list grows while it is walked: children are appended and visited later in this same
    // loop, so nested folders load without recursion. Nodes are addressed by index for the same
    // reason.
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (!nodes_[i].Record.IsFolder() || nodes_[i].Record.StoredSize == 0)
            continue;
        const std::vector<uint8_t> data = file_.ReadFileData(nodes_[i].Record);
        for (size_t at = 0; at + kVFSRecordSize <= data.size(); at += kVFSRecordSize) {
            TVFSRecord r;
            DecodeVFSRecord(data.data() + at, r);
            const std::string path = nodes_[i].Path + "\\" + r.Name;
            if (r.Name.empty() || !ValidAttributes(r.Attributes) ||
                (r.IsFolder() && r.StoredSize % kVFSRecordSize != 0))
                file_.Fail("a record of " + nodes_[i].Path + " is damaged");
            // Every node owns blocks of its own, so the walk ends.
            file_.ClaimChain(r.FirstBlock, r.StoredSize, path);
            NewNode(path, r, static_cast<int32_t>(i), 255);
        }
    }
}

int32_t TVFSTree::FindPath(const std::string& path) const {
    const auto it = byPath_.find(VFSLower(path));
    return it == byPath_.end() ? -1 : it->second;
}

int32_t TVFSTree::ChildFolder(int32_t parent, const std::string& name) const {
    const std::string low = VFSLower(name);
    if (parent < 0) {
        // The root level has no node of its own, so its folders are found by scanning for live
        // nodes without a parent.
        for (const TTreeFileInfo& n : nodes_)
            if (n.Index >= 0 && n.Parent < 0 && n.Record.IsFolder() && VFSLower(n.Record.Name) == low)
                return n.Index;
        return -1;
    }
    for (int32_t c : nodes_[size_t(parent)].Children)
        if (c >= 0 && nodes_[size_t(c)].Record.IsFolder() && VFSLower(nodes_[size_t(c)].Record.Name) == low)
            return c;
    return -1;
}

void TVFSTree::WriteRecord(int32_t node) {
    const TTreeFileInfo& n = nodes_[size_t(node)];
    if (n.Parent < 0)
        file_.WriteRootRecord(n.RootSlot, &n.Record);
    else
        RewriteFolder(n.Parent);
}

void TVFSTree::RewriteFolder(int32_t folder) {
    TTreeFileInfo& f = nodes_[size_t(folder)];
    std::vector<uint8_t> content;
    // Only children held in memory are written, so a folder that already has content must have
    // been through LoadFolders. Deleted children are -1 and leave no gap in the data.
    for (int32_t c : f.Children) {
        if (c < 0)
            continue;
        const size_t at = content.size();
        content.resize(at + kVFSRecordSize);
        EncodeVFSRecord(nodes_[size_t(c)].Record, content.data() + at);
    }
    // With an unchanged size the chain and its first block stay, so the parent's record still
    // leads to the right data and the climb ends. A third child grows the data from 176 to 264
    // bytes and takes the other way.
    if (content.size() == f.Record.StoredSize) {
        file_.RewriteChain(f.Record, content.data(), content.size());
        return;
    }
    // Freeing first lets the new chain reuse the old blocks, which matters in a nearly full
    // archive.
    file_.FreeChain(f.Record.FirstBlock);
    file_.WriteChain(f.Record, content.empty() ? nullptr : content.data(), content.size());
    // The folder's size and possibly its first block have changed, so its own record must be
    // written one level up, which may lead back here for the parent.
    WriteRecord(folder);
}

int32_t TVFSTree::CreateEntry(int32_t parent, const std::string& name, uint32_t attributes) {
    if (name.empty() || name.size() > kVFSNameSize)
        file_.Fail("the name \"" + name + "\" is empty or longer than 65 characters");
    TVFSRecord r;
    r.Name = name;
    r.Attributes = attributes;
    if (parent < 0) {
        const auto& roots = file_.Roots();
        size_t slot = 0;
        // A slot freed since AddRoots is not given out again, even though its record is empty.
        while (slot < roots.size() && (!roots[slot].Name.empty() || slotFreed_[slot]))
            ++slot;
        if (slot == roots.size())
            file_.Fail("no free root slot for " + name);
        // The slot is taken at once; its record is written with the data.
        file_.WriteRootRecord(static_cast<uint8_t>(slot), &r);
        return NewNode(name, r, -1, static_cast<uint8_t>(slot));
    }
    return NewNode(nodes_[size_t(parent)].Path + "\\" + name, r, parent, 255);
}

int32_t TVFSTree::AddFile(const std::string& path, const uint8_t* bytes, size_t size) {
    const size_t slash = path.rfind('\\');
    const bool inFolder = path.find('.') != std::string::npos && slash != std::string::npos;
    const std::string folderPart = inFolder ? path.substr(0, slash) : std::string();
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);

    int32_t folder = -1;
    if (inFolder) {
        // Looks for the deepest folder that exists by cutting the path from its end. For
        // "data\maps\a.txt" with only "data" present, "data\maps" fails and "data" is found.
        std::string probe = folderPart;
        for (;;) {
            const int32_t n = FindPath(probe);
            if (n >= 0 && nodes_[size_t(n)].Record.IsFolder()) {
                folder = n;
                break;
            }
            const size_t cut = probe.rfind('\\');
            if (cut == std::string::npos)
                break;
            probe.resize(cut);
        }
        // The offset just behind the found folder and its backslash: 5 for "data", so the loop
        // creates "maps". If the whole folder path exists, the offset is past its end and the loop
        // does not run.
        const size_t have = folder < 0 ? 0 : nodes_[size_t(folder)].Path.size() + 1;
        size_t from = have;
        while (from <= folderPart.size()) {
            size_t to = folderPart.find('\\', from);
            if (to == std::string::npos)
                to = folderPart.size();
            const std::string part = folderPart.substr(from, to - from);
            int32_t child = ChildFolder(folder, part);
            if (child < 0) {
                child = CreateEntry(folder, part, kVFSFolder);
                TVFSRecord& r = nodes_[size_t(child)].Record;
                // The new folder needs its block before its record is written, since the record
                // carries the first block. It starts empty and grows when a child is added.
                file_.WriteChain(r, nullptr, 0);
                WriteRecord(child);
            }
            folder = child;
            from = to + 1;
        }
    }
    const std::string target = folder < 0 ? fileName : nodes_[size_t(folder)].Path + "\\" + fileName;
    if (FindPath(target) >= 0)
        Delete(target, false);

    const int32_t node = CreateEntry(folder, fileName, kVFSFile);
    // Taken after CreateEntry, and no node is added while it is in use.
    TVFSRecord& r = nodes_[size_t(node)].Record;
    const std::vector<uint8_t> packed = CompressChunks(bytes, size);
    if (!packed.empty()) {
        r.Attributes = kVFSFile | kVFSCompressed;
        r.UnpackedSize = static_cast<uint32_t>(size);
        file_.WriteChain(r, packed.data(), packed.size());
    } else {
        r.UnpackedSize = 0;
        file_.WriteChain(r, size ? bytes : nullptr, size);
    }
    // Last, because the record now holds the attributes, sizes, date and first block set above.
    WriteRecord(node);
    return node;
}

void TVFSTree::DeleteNode(int32_t node) {
    TTreeFileInfo& n = nodes_[size_t(node)];
    // The loop runs over a copy, because each nested call replaces its own entry in this node's
    // list by -1.
    for (int32_t c : std::vector<int32_t>(n.Children))
        if (c >= 0 && nodes_[size_t(c)].Index >= 0)
            DeleteNode(c);
    TTreeFileInfo& m = nodes_[size_t(node)];
    file_.FreeChain(m.Record.FirstBlock);
    if (m.Parent >= 0) {
        auto& siblings = nodes_[size_t(m.Parent)].Children;
        std::replace(siblings.begin(), siblings.end(), node, -1);
    } else {
        file_.WriteRootRecord(m.RootSlot, nullptr);
        // Keeps CreateEntry from reusing the slot until the roots are added again.
        slotFreed_[m.RootSlot] = true;
    }
    const auto it = byPath_.find(VFSLower(m.Path));
    // The path may belong to another node of the same lower-case name, whose lookup must survive.
    if (it != byPath_.end() && it->second == node)
        byPath_.erase(it);
    m.Index = -1;
    m.Children.clear();
}

void TVFSTree::Delete(const std::string& path, bool rewriteParent) {
    const int32_t node = FindPath(path);
    if (node < 0)
        return;
    // Read before the deletion; without the rewrite below, the folder's stored data would still
    // list the deleted node.
    const int32_t parent = nodes_[size_t(node)].Parent;
    DeleteNode(node);
    if (rewriteParent && parent >= 0)
        RewriteFolder(parent);
}

} // namespace korv::setup
