// The campaign save tree: its nodes, the names of their files, the scan of
// the saves folder, the layout and the deletions.
#include "session/campaign/campaign_tree.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/cp1252.h"
#include "core/log.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "session/campaign/campaign_file.h"
#include "session/campaign/campaign_table.h"
#include "session/game_start.h"
#include "world/sides/sides.h"

namespace korv::session {

namespace {

namespace fs = std::filesystem;

// Keeps the saves of the current campaign side as a tree in memory, matched to files whose names
// carry mission, branch path, medals, difficulty and the reloaded flag. A scan replaces the whole
// tree: it parses the file names, inserts nodes by path, lays them out and numbers them. Later
// additions and deletions relink nodes and repeat the layout, and deletions also remove files. A
// parent owns its first child and each sibling owns the next, so moving these pointers moves
// ownership. The number table owns nothing, so a node's entry is emptied before the node is freed.
tcampsave* root = nullptr;
// The saves by number: the scanned tree in depth-first order from the root
// (0), then each save made since; a deleted save leaves its number empty.
std::vector<tcampsave*> numbered;

// Siblings are looped over and only children recurse, so the call depth follows the branch depth,
// which scanned names limit to 30 levels below the root.
void Number(tcampsave* node) {
    numbered.push_back(node);
    for (tcampsave* c = node->first_child.get(); c != nullptr; c = c->next_sibling.get()) Number(c);
}

// Erasing the entry instead would shift the numbers behind it, and CurrentCampaignSave is such a
// number.
void Unnumber(const tcampsave* node) {
    for (tcampsave*& n : numbered)
        if (n == node) n = nullptr;
}
std::string tree_folder; // the folder of the last scan; empty: the profile's

std::string TreeFolder() { return tree_folder.empty() ? CampaignSavesFolder() : tree_folder; }

// The file letter of medals, difficulty and the reloaded flag.
char Letter(int32_t medals, int32_t difficulty, int32_t not_reloaded) {
    // With medals 0 to 3 and difficulty 1 to 3 the sum covers 12 letters, and the flag moves it to
    // the next 12. Medals 2, difficulty 3 and flag 0 give 65 + 6 + 2 = 73, "I"; with flag 1 it is
    // 85, "U".
    return static_cast<char>(static_cast<uint8_t>(65 + medals * 3 + difficulty - 1 + 12 * not_reloaded));
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && platform::EqualNoCaseAscii(text.substr(text.size() - end.size()), end);
}

// The slot that owns node: its parent's first child or its previous sibling's next.
std::unique_ptr<tcampsave>* OwnerOf(tcampsave& node) {
    // The node must have a parent, so never the root, and must still be linked in that parent's
    // list, or the walk runs off its end.
    std::unique_ptr<tcampsave>* slot = &node.parent->first_child;
    while (slot->get() != &node) slot = &(*slot)->next_sibling;
    return slot;
}

void ClearCurrentWithin(const tcampsave& node) {
    // Walks from the current save up to the root, so it also notices a current save further down
    // the branch. It needs the number table and the parent links intact, so it has to run before
    // the node is unlinked.
    for (const tcampsave* n = CampaignSaveByNumber(CurrentCampaignSave); n != nullptr; n = n->parent)
        if (n == &node) {
            CurrentCampaignSave = -1;
            return;
        }
}

// Inserts a scanned node. Siblings are kept with the greatest path first; a
// node whose path begins another's becomes that one's ancestor, and a path
// met a second time (a .kvp beside a .txt) is the save already in the tree.
tcampsave* Insert(std::unique_ptr<tcampsave> fresh) {
    tcampsave* parent = root;
    std::unique_ptr<tcampsave>* slot = &root->first_child;
    const std::vector<int32_t>& p = fresh->path;
    while (*slot) {
        tcampsave& n = **slot;
        const size_t common = std::min(p.size(), n.path.size());
        const auto diff = std::mismatch(p.begin(), p.begin() + static_cast<ptrdiff_t>(common), n.path.begin());
        // The first differing number decides the place. With 1$ and 0$ under the root, a new 0$2$
        // passes 1$ because 0 is less than 1, then agrees with all of 0$ and goes down among its
        // children.
        if (diff.first != p.begin() + static_cast<ptrdiff_t>(common)) {
            if (*diff.first < *diff.second) {
                slot = &n.next_sibling;
                continue;
            }
            break; // greater: before this node
        }
        // The same path is already there; the new node is freed on return and the caller gets
        // null.
        if (p.size() == n.path.size()) return nullptr;
        if (p.size() > n.path.size()) {
            parent = &n;
            slot = &n.first_child;
            continue;
        }
        // An ancestor of n arriving after it: it takes n's place, and n and
        // the following siblings below the new path become its children.
        std::unique_ptr<tcampsave>* tail = &fresh->first_child;
        // The sort order keeps all siblings below one path next to each other, so the loop can end
        // at the first that does not match. With 0$1$ and 0$0$ under the root, an arriving 0$
        // takes both, in the same order.
        while (*slot && (*slot)->path.size() > p.size() &&
               std::equal(p.begin(), p.end(), (*slot)->path.begin())) {
            // The follower moves into the slot before the node is appended, so the slot always
            // shows the next candidate and the moved node brings no old sibling into the new list.
            std::unique_ptr<tcampsave> moved = std::move(*slot);
            *slot = std::move(moved->next_sibling);
            moved->parent = fresh.get();
            *tail = std::move(moved);
            tail = &(*tail)->next_sibling;
        }
        break;
    }
    fresh->parent = parent;
    // The new node takes over the rest of the list before it goes into the slot; in the other
    // order those siblings would be lost.
    fresh->next_sibling = std::move(*slot);
    *slot = std::move(fresh);
    return slot->get();
}

bool ParsePath(const std::string& text, std::vector<int32_t>& path) {
    path.clear();
    size_t at = 0;
    while (at < text.size()) {
        const size_t dollar = text.find('$', at);
        // Every number needs its own "$": "0$12$" gives 0 and 12, while "12" and "0$$" are
        // refused. An empty text passes with an empty path, which the caller has to test for.
        if (dollar == std::string::npos || dollar == at) return false;
        int32_t n = 0;
        const auto r = std::from_chars(text.data() + at, text.data() + dollar, n);
        if (r.ec != std::errc() || r.ptr != text.data() + dollar) return false;
        path.push_back(n);
        at = dollar + 1;
    }
    return true;
}

tcampsave* DepthFirst(tcampsave* node, int32_t row, double x) {
    for (; node != nullptr; node = node->next_sibling.get()) {
        // A node covers one column from its own position, the right edge excluded: one at 0.5 is
        // hit from 0.5 up to just below 1.5.
        if (node->row == row && node->column <= x && x < node->column + 1) return node;
        if (tcampsave* c = DepthFirst(node->first_child.get(), row, x)) return c;
    }
    return nullptr;
}

tcampsave* FindByName(tcampsave* node, const std::string& name) {
    for (; node != nullptr; node = node->next_sibling.get()) {
        if (platform::EqualNoCaseAscii(node->name, name)) return node;
        if (tcampsave* c = FindByName(node->first_child.get(), name)) return c;
    }
    return nullptr;
}

void RemoveFile(const std::string& name) {
    // With the error code the call does not throw, so trying both endings of a save is fine when
    // only one of the files exists.
    std::error_code ec;
    fs::remove(CampaignDiskPath(name), ec);
}

} // namespace

// The children are freed after this body by the member's own destructor, which nests one call per
// branch level.
tcampsave::~tcampsave() {
    // Long sibling lists are released one after another, not nested.
    while (next_sibling) next_sibling = std::move(next_sibling->next_sibling);
}

// Makes the root on first use, named after the side set at that moment, and gives it number 0.
// Functions that read the number table call this first so that the table has at least the root.
tcampsave& CampaignSaveRoot() {
    if (root == nullptr) {
        root = new tcampsave;
        root->name = CampaignSide;
        numbered.assign(1, root);
    }
    return *root;
}

std::string CampaignSavesFolder() {
    return "UserProfiles\\" + platform::Utf16ToCp1252(GetProfileKeyPath()) + "\\CampaignSaves\\";
}

std::string CampaignSaveFileName(const tcampsave& node) {
    if (node.parent == nullptr) return CampaignSide;
    std::string name = CampaignSide;
    // For the folder name "02a", path 0, 2, medals 1, difficulty 2 and flag 0 the name is the side
    // followed by "02a-0$2$E". A mission outside the table adds no folder name.
    if (node.mission >= 0 && node.mission <= kCampaignMissions) name += Campaign.missions[node.mission].map;
    name += '-';
    for (const int32_t p : node.path) name += std::to_string(p) + '$';
    return name + Letter(node.medals, node.difficulty, node.not_reloaded);
}

bool ParseCampaignSaveName(const std::string& side, const std::string& file, TCampaignSaveName& out,
                           std::string* why) {
    auto refuse = [&](const std::string& text) {
        if (why) *why = file + ": " + text;
        return false;
    };
    out = TCampaignSaveName{};
    if (file.size() < side.size() || !platform::EqualNoCaseAscii(file.substr(0, side.size()), side))
        return refuse("not a save of the campaign " + side);
    std::string r = file.substr(side.size());
    if (EndsWithNoCase(r, ".kvp") || EndsWithNoCase(r, ".txt")) r.resize(r.size() - 4);
    // Repeated until none is left, since an erasure can join the text around it into another
    // match.
    for (size_t d; (d = r.find("DEMO")) != std::string::npos;) r.erase(d, 4);
    // Kept before the "a" or "b" is cut out below, because the scan builds the name of the
    // matching .snm file from it.
    out.rest = r;
    if (r.size() < 4 || r[0] < '0' || r[0] > '9' || r[1] < '0' || r[1] > '9') return refuse("no mission number");
    int32_t m = (r[0] - '0') * 10 + (r[1] - '0');
    if (r[2] == 'a' || r[2] == 'b') {
        // The suffix letter selects a later block of missions: "02" is 2, "02a" is 6 and "02b" is
        // 10. With the letter erased the "-" stands at index 2 in both forms.
        m += r[2] == 'a' ? 4 : 8;
        r.erase(2, 1);
    }
    if (m > kCampaignMissions) return refuse("mission " + std::to_string(m) + " is beyond 30");
    if (r.size() < 4 || r[2] != '-') return refuse("no \"-\" after the mission");
    const int32_t v = static_cast<uint8_t>(r.back()) - 65;
    // What lies between the "-" and the last letter is the path: "02-0$2$E" has 8 characters, so 4
    // are taken from index 3, "0$2$".
    if (!ParsePath(r.substr(3, r.size() - 4), out.path) || out.path.empty())
        return refuse("the branch path is not a list of numbers each followed by \"$\"");
    if (static_cast<int32_t>(out.path.size()) > kMaxCampaignPathLevels)
        return refuse("the branch path is deeper than 30 levels");
    out.mission = m;
    // Undoes Letter: "U" is 20, so the flag is 1 and 8 remains, which gives difficulty 8 % 3 + 1 =
    // 3 and medals 8 / 3 = 2.
    out.not_reloaded = v / 12 == 1 ? 1 : 0;
    const int32_t rest = v % 12;
    out.difficulty = static_cast<uint8_t>(rest % 3 + 1);
    out.medals = static_cast<uint8_t>(rest / 3);
    return true;
}

tcampsave* ScanCampaignSaves(std::vector<std::string>* refused) {
    return ScanCampaignSavesIn(CampaignSavesFolder(), refused);
}

tcampsave* ScanCampaignSavesIn(const std::string& folder, std::vector<std::string>* refused) {
    // The numbers belong to the old tree, so the current one is dropped before that tree goes.
    CurrentCampaignSave = -1;
    // Remembered for later deletions, which append the file name directly; the folder therefore
    // has to end with its separator.
    tree_folder = folder;
    // Frees every node of the old tree, so pointers from before a scan must not be used after it.
    delete root;
    root = nullptr;
    CampaignSaveRoot();
    const std::string disk = CampaignDiskPath(folder);
    std::vector<std::string> names;
    // The .snm files as the listing has them, by their names in lower case:
    // looked up here rather than each searched for in the folder again.
    std::map<std::string, std::string> next_files;
    std::string newest;
    fs::file_time_type newest_time{};
    std::error_code ec;
    // A folder that is missing or cannot be listed ends the loop through the error code and leaves
    // a tree with only the root.
    for (fs::directory_iterator it(disk, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string n = it->path().filename().string();
        if (n.size() < CampaignSide.size() || !platform::EqualNoCaseAscii(n.substr(0, CampaignSide.size()), CampaignSide))
            continue;
        if (EndsWithNoCase(n, ".kvp") || EndsWithNoCase(n, ".txt")) names.push_back(n);
        else if (EndsWithNoCase(n, ".snm")) next_files.emplace(AsciiLower(n), n);
    }
    // A fixed order makes the result independent of the folder listing. It also decides which of
    // two files with the same path is kept: "A.kvp" sorts before "A.txt".
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const auto t = fs::last_write_time(disk + "/" + n, ec);
        // On equal times the earlier name stays the newest.
        if (!ec && (newest.empty() || t > newest_time)) newest = n, newest_time = t;
    }
    tcampsave* newest_node = nullptr;
    for (const std::string& n : names) {
        TCampaignSaveName parsed;
        std::string why;
        if (!ParseCampaignSaveName(CampaignSide, n, parsed, &why)) {
            DebugLog(1, "Campaign save left out: " + why);
            if (refused) refused->push_back(why);
            continue;
        }
        auto node = std::make_unique<tcampsave>();
        node->mission = parsed.mission;
        node->path = parsed.path;
        node->medals = parsed.medals;
        node->not_reloaded = parsed.not_reloaded;
        node->difficulty = parsed.difficulty;
        const auto next = next_files.find(AsciiLower(CampaignSide + parsed.rest + ".snm"));
        if (next != next_files.end()) node->next_override = ReadNextMissionFile(disk + "/" + next->second) & 0xff;
        tcampsave* placed = Insert(std::move(node));
        if (placed == nullptr) continue;
        // The name can be built only after the insertion, since a node without a parent is named
        // like the root.
        placed->name = CampaignSaveFileName(*placed);
        if (n == newest) newest_node = placed;
    }
    LayoutCampaignTree(*root, 0);
    // Numbering waits until all nodes are placed, because files do not arrive in depth-first order
    // and a later one can become an ancestor.
    numbered.clear();
    Number(root);
    return newest_node;
}

int32_t CampaignSaveNumber(const tcampsave* node) {
    // Without this test a null would match the emptied entry of a deleted save and return its
    // number.
    if (node == nullptr) return -1;
    CampaignSaveRoot();
    const auto at = std::find(numbered.begin(), numbered.end(), node);
    return at == numbered.end() ? -1 : static_cast<int32_t>(at - numbered.begin());
}

tcampsave* CampaignSaveByNumber(int32_t number) {
    CampaignSaveRoot();
    return number >= 0 && number < static_cast<int32_t>(numbered.size()) ? numbered[static_cast<size_t>(number)]
                                                                           : nullptr;
}

tcampsave* FindCampaignSave(const std::string& file_name) {
    std::string name = file_name;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    // The search starts at the root itself, so the bare side name finds the root.
    return FindByName(&CampaignSaveRoot(), name);
}

tcampsave* CreateNextCampaignSave(tcampsave& parent, int32_t answer, int32_t difficulty, int32_t next_override,
                                  int32_t not_reloaded, int32_t medals) {
    auto node = std::make_unique<tcampsave>();
    node->mission = CampaignSaveMission(parent, answer);
    node->next_override = next_override;
    node->difficulty = static_cast<uint8_t>(difficulty);
    node->medals = static_cast<uint8_t>(medals);
    node->not_reloaded = static_cast<uint8_t>(not_reloaded);
    node->parent = &parent;
    node->path = parent.path;
    const size_t level = parent.path.size();
    const tcampsave* first = parent.first_child.get();
    // The first child has the greatest branch number, so one more than it is unused, and putting
    // the node in front keeps the order. Below path 0$ with a first child 0$3$ the new path is
    // 0$4$; without children it is 0$0$.
    node->path.push_back(first != nullptr && first->path.size() > level ? first->path[level] + 1 : 0);
    node->next_sibling = std::move(parent.first_child);
    parent.first_child = std::move(node);
    tcampsave* made = parent.first_child.get();
    // Needs the parent, path and mission set above, as all three go into the name.
    made->name = CampaignSaveFileName(*made);
    LayoutCampaignTree(CampaignSaveRoot(), 0);
    numbered.push_back(made);
    return made;
}

tcampsave* AddCampaignSave(tcampsave& parent) { return CreateNextCampaignSave(parent, 1, 255, 0, 0, 0); }

int32_t CampaignSaveMission(const tcampsave& node, int32_t answer) {
    // A mission number from the .snm file or the creator goes before the campaign table, whatever
    // the answer.
    if (node.next_override > 0) return node.next_override;
    // The root leads to the first mission, as its first child does.
    if (node.parent == nullptr) return 1;
    // The bounds keep both array accesses valid; 0 means that no mission follows.
    if (node.mission < 0 || node.mission > kCampaignMissions || answer < 1 || answer > 4) return 0;
    return Campaign.missions[node.mission].follow[answer];
}

tcampsave* CampaignSaveAtPosition(int32_t row, double x) { return DepthFirst(&CampaignSaveRoot(), row, x); }

// Gives each leaf one column and returns the subtree's width in columns, so the next sibling
// starts right after it. The row is simply the mission number.
int32_t LayoutCampaignTree(tcampsave& node, double first_column) {
    node.row = node.mission;
    if (!node.first_child) {
        node.column = first_column;
        return 1;
    }
    double column = first_column;
    const tcampsave* last = nullptr;
    for (tcampsave* c = node.first_child.get(); c != nullptr; c = c->next_sibling.get()) {
        column += LayoutCampaignTree(*c, column);
        last = c;
    }
    // The node is centred over its first and last child: two leaves at columns 0 and 1 put it at
    // 0.5, with a width of 2.
    node.column = (node.first_child->column + last->column) / 2;
    return static_cast<int32_t>(column - first_column);
}

void DeleteCampaignSaveFiles(const std::string& base) {
    RemoveFile(TreeFolder() + base + ".txt");
    RemoveFile(TreeFolder() + base + ".kvp");
}

// Removes a single save and lets its children take its place among the siblings: A, B, C with
// children x and y under B become A, x, y, C. The children keep their paths, so their file names
// still hold. The caller's pointer is set to null; null or the root changes nothing.
void DeleteCampaignSave(tcampsave*& node) {
    if (node == nullptr || node->parent == nullptr) return;
    if (CampaignSaveByNumber(CurrentCampaignSave) == node) CurrentCampaignSave = -1; // its children stay
    std::unique_ptr<tcampsave>* slot = OwnerOf(*node);
    std::unique_ptr<tcampsave> owned = std::move(*slot);
    // Siblings and children are detached first, since freeing the node would otherwise free them
    // with it.
    std::unique_ptr<tcampsave> rest = std::move(owned->next_sibling);
    std::unique_ptr<tcampsave> children = std::move(owned->first_child);
    if (children) {
        tcampsave* last = children.get();
        // One pass gives the children their new parent and finds the last of them, to which the
        // remaining siblings are attached.
        for (tcampsave* c = last; c != nullptr; c = c->next_sibling.get()) c->parent = owned->parent, last = c;
        last->next_sibling = std::move(rest);
        *slot = std::move(children);
    } else {
        *slot = std::move(rest);
    }
    DeleteCampaignSaveFiles(owned->name);
    Unnumber(owned.get());
    owned.reset();
    node = nullptr;
    LayoutCampaignTree(CampaignSaveRoot(), 0);
}

// Deletes from the leaves upwards; each call unlinks the first child, which is what ends the loop.
// For the root only the saves below it go and the root stays. Any other node is freed, so the
// caller's reference is dead afterwards.
void DeleteCampaignSaveBranch(tcampsave& node) {
    while (node.first_child) DeleteCampaignSaveBranch(*node.first_child);
    if (node.parent == nullptr) {
        LayoutCampaignTree(node, 0);
        return;
    }
    // Has to come before Unnumber, because the current save is looked up by its number.
    ClearCurrentWithin(node);
    std::unique_ptr<tcampsave>* slot = OwnerOf(node);
    std::unique_ptr<tcampsave> owned = std::move(*slot);
    *slot = std::move(owned->next_sibling);
    DeleteCampaignSaveFiles(owned->name);
    Unnumber(owned.get());
    owned.reset();
    LayoutCampaignTree(CampaignSaveRoot(), 0);
}

int32_t ReadNextMissionFile(const std::string& path) {
    std::string bytes;
    // A file that cannot be read or is shorter than four bytes gives 0, the value
    // CampaignSaveMission takes as no override.
    if (!platform::ReadWholeFile(CampaignDiskPath(path), 1 << 16, bytes) || bytes.size() < 4) return 0;
    uint32_t v = 0;
    // The lowest byte comes first in the file, so the loop starts at the last one: 3, 0, 0, 0
    // gives 3.
    for (int32_t i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
    return static_cast<int32_t>(v);
}

bool WriteNextMissionFile(const std::string& path, int32_t value, std::string* why) {
    // Shifting the unsigned form brings in no sign bits, so a negative value also comes back
    // unchanged from ReadNextMissionFile.
    const uint32_t v = static_cast<uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff),
                           static_cast<char>(v >> 16 & 0xff), static_cast<char>(v >> 24 & 0xff)};
    const std::string disk = CampaignDiskPath(path);
    std::error_code ec;
    // An error here is not reported by itself; without the folder the write below fails and gives
    // the reason.
    fs::create_directories(fs::path(disk).parent_path(), ec);
    // With this step selected the function fails on purpose before the file is touched, so callers
    // can be tested on a failed write.
    if (CampaignWriteFailStep == kCampaignWriteFailNextMission) {
        if (why) *why = disk + ": the write was made to fail";
        return false;
    }
    std::string reason;
    if (platform::WriteFileAtomic(disk, std::string_view(bytes, 4), &reason)) return true;
    if (why) *why = disk + ": " + reason;
    return false;
}

} // namespace korv::session
