#pragma once
// The tree of campaign saves: every won campaign mission leaves a save in
// the profile's CampaignSaves folder, a child of the save the mission was
// started from. A save's file name holds its place in the tree, the
// mission it leads to and the result: side + map + "-" + one "n$" per level
// + a letter for medals, difficulty and whether the mission was reloaded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korv::session {

constexpr int32_t kMaxCampaignPathLevels = 30;

struct tcampsave {
    std::string name;          // the file base name; the side for the root
    int32_t mission = 0;       // the mission this save starts; 0 for the root
    int32_t next_override = 0; // above 0: the mission to start instead of the table's
    std::vector<int32_t> path; // one number per level below the root
    uint8_t medals = 0;
    uint8_t not_reloaded = 0;
    uint8_t difficulty = 1;
    double column = 0;
    int32_t row = 0;
    tcampsave* parent = nullptr;
    std::unique_ptr<tcampsave> first_child;
    std::unique_ptr<tcampsave> next_sibling;

    ~tcampsave();
};

// The root (always present).
tcampsave& CampaignSaveRoot();

// The number of a save (the session's CurrentCampaignSave is one): the
// root is 0, the scanned saves follow in depth-first order, each save made
// later takes the next number. -1 and none for a save not in the tree; a
// scan numbers afresh and clears the current save, and deleting the current
// save (or a branch holding it) clears it too.
int32_t CampaignSaveNumber(const tcampsave* node);
tcampsave* CampaignSaveByNumber(int32_t number);

// The profile's CampaignSaves folder as a game-folder name, ending in "\".
std::string CampaignSavesFolder();

std::string CampaignSaveFileName(const tcampsave& node);

// A save file name taken apart; false (with the reason) for a name that is
// not one of the side's saves.
struct TCampaignSaveName {
    std::string rest; // the name without side, extension and "DEMO"
    int32_t mission = 0;
    std::vector<int32_t> path;
    uint8_t medals = 0, not_reloaded = 0, difficulty = 1;
};
bool ParseCampaignSaveName(const std::string& side, const std::string& file, TCampaignSaveName& out,
                           std::string* why = nullptr);

// Rebuilds the tree from the folder (a game-folder name; by default the
// profile's); the node of the newest file, or none. Names that are not
// saves of the side are left out, with the reasons in refused.
tcampsave* ScanCampaignSaves(std::vector<std::string>* refused = nullptr);
tcampsave* ScanCampaignSavesIn(const std::string& folder, std::vector<std::string>* refused = nullptr);

tcampsave* FindCampaignSave(const std::string& file_name);
tcampsave* CreateNextCampaignSave(tcampsave& parent, int32_t answer, int32_t difficulty, int32_t next_override,
                                  int32_t not_reloaded, int32_t medals);
tcampsave* AddCampaignSave(tcampsave& parent);
// The mission after the node: its override, else the follow-up `answer` of
// its mission (0 when there is none); mission 1 after the root.
int32_t CampaignSaveMission(const tcampsave& node, int32_t answer);
tcampsave* CampaignSaveAtPosition(int32_t row, double x);
int32_t LayoutCampaignTree(tcampsave& node, double first_column);

// Deletes the node and its .txt and .kvp files; its children take its place.
void DeleteCampaignSave(tcampsave*& node);
// Deletes the node's whole branch; on the root, every save.
void DeleteCampaignSaveBranch(tcampsave& node);
// The save's .txt and .kvp files in the folder of the tree.
void DeleteCampaignSaveFiles(const std::string& base);

// The .snm file: one little-endian 32-bit number. A file shorter than 4
// bytes, or one that cannot be read, gives 0 (no override). Writing goes
// through a file renamed into place; false when it failed.
int32_t ReadNextMissionFile(const std::string& path);
bool WriteNextMissionFile(const std::string& path, int32_t value, std::string* why = nullptr);

} // namespace korv::session
