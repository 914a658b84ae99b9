/*
 * Shows the campaign's saves as a tree, lets the player pick one and starts the mission that
 * follows it. A click goes from the tree control to SelectNode, which moves the selection and can
 * hang a placeholder for the next mission below it; the start button, or a click on the
 * placeholder, leads to StartMission. There DecideCampaignStart chooses between a video, a
 * sequence, the game at once and a return to the screen, and the rest runs in callbacks once the
 * film is over. The selection and the placeholder are globals pointing into the session's tree, so
 * they must not outlive their nodes.
 */
#include "frontend/menu/campaign_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/lang.h"
#include "core/log.h"
#include "core/pak.h"
#include "core/pakpath.h"
#include "core/regtree.h"
#include "frontend/dialogs/dialog_sounds.h"
#include "frontend/menu/campaign_saves.h"
#include "frontend/menu/desktop_image.h"
#include "frontend/menu/front_end_hooks.h"
#include "frontend/menu/main_menu.h"
#include "frontend/menu/menu_session_link.h"
#include "frontend/menu/side_choice.h"
#include "gameui/dialog_form.h"
#include "gameui/game_screen.h"
#include "gameui/session_link.h"
#include "graphics/font.h"
#include "graphics/main_window.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "platform/codepage.h"
#include "script/game_state.h"
#include "session/campaign/campaign_file.h"
#include "session/campaign/campaign_store.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_start.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/template_text.h"
#include "world/sides/sides.h"

namespace korv::frontend {

using session::tcampsave;

TCampForm* CampForm = nullptr;
// Both pointers aim into the session's tree and own nothing; drawing and clicks compare nodes with
// them by address. The placeholder belongs to the selected node, and there is at most one, because
// SelectNode deletes the old one before it adds another.
tcampsave* CurrentCampaignSaveNode = nullptr;
tcampsave* PendingCampaignSave = nullptr;

namespace {

constexpr const char* kTemplate = "Campaign";
// The mission end kind of a won campaign mission that goes on.
constexpr int32_t kEndContinue = 4;
// These numbers serve twice, as text ids for the captions and as the command ids that Command
// tells apart. kShow is a caption alone: the start button sends kStart under either caption.
constexpr int32_t kStart = 506, kShow = 505, kDelete = 517, kBack = 486;
constexpr int32_t kColumnWidth = 40, kRowHeight = 35;
// The width of the tree's part; the mission names stand right of it.
constexpr int32_t kTreeWidth = 244;
constexpr int32_t kTextCampaign = 502, kTextNoSuchMission = 1119;

// The side choice's name of a campaign's side.
int32_t CampaignSideText(const std::string& side) { return side == "Ru" ? 588 : side == "Ar" ? 1025 : 587; }

std::u16string Wide(const std::string& s) { return platform::Cp1252ToUtf16(s); }

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// An index outside 0..kCampaignMissions gives an empty entry instead of reading past the table, so
// DecideCampaignStart can ask for m + 1 without a check of its own. The upper bound is inclusive:
// the table has one entry more than kCampaignMissions.
const session::TCampaignTableEntry& Entry(int32_t m) {
    static const session::TCampaignTableEntry none;
    return m >= 0 && m <= session::kCampaignMissions ? session::Campaign.missions[m] : none;
}

// The video or sequence file as the data has it: the mod's, the language's, or the plain one.
std::string ResolveVideoPath(const std::string& name) {
    if (DataFileExists(VideoFolder + name)) return VideoFolder + name;
    return "Videos\\" + name;
}

// The centre of the node in tree coordinates, before scrolling: column 1 gives x = 1 * 40 + 20 =
// 60 and row 2 gives y = 2 * 35 + 20 = 90. The hit test in HandleEvent relies on the same grid.
int32_t NodeX(const tcampsave& n) { return static_cast<int32_t>(std::nearbyint(n.column * kColumnWidth + 20)); }
int32_t NodeY(const tcampsave& n) { return n.row * kRowHeight + 20; }

// Fill colour for the plain rectangle that DrawNode puts in place of a node picture that could not
// be loaded.
uint32_t NodeColour(uint8_t difficulty) {
    switch (difficulty) {
    case 0: return 0xC0C0C0;
    case 1: return 0x40C040;
    case 2: return 0xE0C040;
    case 3: return 0xD04030;
    default: return 0x303030;
    }
}

// The picture slots of the tree.
enum : int32_t { kMark1 = 1, kStar = 4, kRed = 5, kYellow = 6, kGreen = 7, kEmpty = 8, kFirst = 9, kActive = 10,
                 kShadow = 11, kVertical1 = 12, kHorizontal1 = 15, kShadowOffset = 6, kLeftCorner = 24,
                 kRightCorner = 25, kTee = 26, kCornerShadowOffset = 3, kCamera = 31, kQuestion = 32 };

// Returns false when the slot is empty or its picture cannot be activated, which lets the caller
// draw a plain shape instead. Callers that ignore the result just leave the piece out.
bool DrawPicture(TDXCanvas& c, TSurf* const* pictures, int32_t slot, int32_t x, int32_t y) {
    TSurf* p = pictures != nullptr ? pictures[slot] : nullptr;
    if (p == nullptr || !p->Activate()) return false;
    c.Draw(p, x, y, 0, 0, p->width, p->height, kCanvasKeyed);
    return true;
}

// Slot 0 means that the node gets no picture; DrawNode then skips the fallback rectangle as well.
int32_t NodeSlot(uint8_t difficulty) {
    switch (difficulty) {
    case 0: return kFirst;
    case 1: return kGreen;
    case 2: return kYellow;
    case 3: return kRed;
    case 255: return kEmpty;
    default: return 0;
    }
}

// A line of the tree from pieces 4, 2 and 1 pixels long (slots base, base+1
// for 2, base+2 for 4). The shadow pass draws the shadow pieces 2 pixels
// right of and below the line.
struct TTreeLines {
    TDXCanvas& c;
    TSurf* const* pics;
    bool shadow;

    // Draws the longest pieces first and leaves `at` at the end of the line, where Vertical puts
    // its tee. A length of 11 becomes 4 + 4 + 2 + 1, and a length of zero or less draws nothing.
    // Shadow pieces lie 6 slots higher: the 4 pixel vertical piece is slot 14, its shadow slot 20.
    template <class Draw>
    void Pieces(int32_t base, int32_t length, int32_t& at, Draw draw) {
        const int32_t slot = base + (shadow ? kShadowOffset : 0);
        for (; length > 3; length -= 4, at += 4) draw(slot + 2, at);
        if (length > 1) draw(slot + 1, at), length -= 2, at += 2;
        if (length > 0) draw(slot, at), at += 1;
    }
    // The two ends may come in either order, as drawing starts at the smaller y. With a tee the
    // last 2 pixels are left to its picture: the stem from y + 13 to y + 17 is one 2 pixel piece
    // with the tee at y + 15.
    void Vertical(int32_t x, int32_t y1, int32_t y2, bool tee) {
        if (y1 == y2) return;
        int32_t y = std::min(y1, y2);
        const auto draw = [&](int32_t slot, int32_t yi) {
            shadow ? DrawPicture(c, pics, slot, x, yi + 2) : DrawPicture(c, pics, slot, x - 2, yi);
        };
        Pieces(kVertical1, std::abs(y2 - y1) - (tee ? 2 : 0), y, draw);
        if (tee) draw(kTee + (shadow ? kCornerShadowOffset : 0), y);
    }
    // Runs from the parent's x1 to a child's x2 and ends in a corner that turns down to the child;
    // a child straight below needs neither. The 4 pixels taken off the length leave room at the
    // ends. From 60 to 100 the pieces start at 62 and cover 36 pixels, and the corner goes to 97.
    void Horizontal(int32_t x1, int32_t x2, int32_t y) {
        if (x1 == x2) return;
        const bool left = x2 < x1;
        const int32_t corner = (left ? kLeftCorner : kRightCorner) + (shadow ? kCornerShadowOffset : 0);
        const int32_t cx = left ? x2 - 1 : x2 - 3;
        shadow ? DrawPicture(c, pics, corner, cx + 2, y + 1) : DrawPicture(c, pics, corner, cx, y - 1);
        int32_t x = (left ? x2 : x1) + 2;
        Pieces(kHorizontal1, std::abs(x2 - x1) - 4, x, [&](int32_t slot, int32_t xi) {
            shadow ? DrawPicture(c, pics, slot, xi + 2, y) : DrawPicture(c, pics, slot, xi, y - 2);
        });
    }
};

// One node and, below it, the lines to its children and the children. The
// shadow pass draws the node's shadow and the lines' shadows; the normal
// pass the node's picture, marks, star and frame and the lines.
void DrawNode(TDXCanvas& c, TSurf* const* pics, const tcampsave& n, int32_t ox, int32_t oy, bool shadow) {
    const int32_t x = NodeX(n) - ox, y = NodeY(n) - oy;
    if (shadow) {
        if (!DrawPicture(c, pics, kShadow, x - 15, y - 10)) c.FillRect(x - 15 + 2, y - 10 + 2, 30, 22, 0x101010);
    } else {
        // The selected node and the placeholder are drawn 2 pixels up and to the left while their
        // shadow stays where it is, so they look raised.
        const bool raised = &n == CurrentCampaignSaveNode || &n == PendingCampaignSave;
        const int32_t d = raised ? 2 : 0;
        // The start node has no parent and gets the same picture whatever its difficulty field
        // holds.
        const int32_t slot = n.parent == nullptr ? kFirst : NodeSlot(n.difficulty);
        if (slot != 0 && !DrawPicture(c, pics, slot, x - 17 - d, y - 12 - d))
            c.FillRect(x - 15 - d, y - 10 - d, 30, 22, NodeColour(n.difficulty));
        if (&n == CurrentCampaignSaveNode && !DrawPicture(c, pics, kActive, x - 17 - d, y - 12 - d))
            c.FrameRect(x - 17 - d, y - 12 - d, 34, 26, 2, 0xFFFFFF);
        if (n.parent != nullptr && n.difficulty >= 1 && n.difficulty <= 3) {
            // The tree has three mark pictures, so a higher medal count is cut to 3. The marks
            // stand 9 pixels apart, at x - 13, x - 4 and x + 5.
            for (int32_t i = 0; i < std::min<int32_t>(n.medals, 3); ++i)
                if (!DrawPicture(c, pics, kMark1 + i, x + 9 * i - 13 - d, y - 9 - d))
                    c.FillRect(x + 9 * i - 13 - d, y - 9 - d, 6, 6, 0xFFE080);
            // The star: the mission was won without loading a saved game.
            if (n.not_reloaded != 0) DrawPicture(c, pics, kStar, x - 6 - d, y + 7 - d);
        }
    }
    TTreeLines lines{c, pics, shadow};
    const tcampsave* first = n.first_child.get();
    if (first == nullptr) return;
    // A lone child hangs on one straight line drawn at the parent's x, so it is expected in the
    // parent's column. With the child one row down the line is 35 - 12 - 13 = 10 pixels long.
    if (first->next_sibling == nullptr) {
        lines.Vertical(x, y + 13, NodeY(*first) - oy - 12, false);
        DrawNode(c, pics, *first, ox, oy, shadow);
        return;
    }
    // Several children share a short stem down to y + 17, from which a horizontal line leads to
    // each child's column. The drop to a child starts at y + 20, below the corner, and is 3 pixels
    // long for the next row.
    lines.Vertical(x, y + 13, y + 17, true);
    for (const tcampsave* ch = first; ch != nullptr; ch = ch->next_sibling.get()) {
        const int32_t cx = NodeX(*ch) - ox;
        lines.Horizontal(x, cx, y + 17);
        lines.Vertical(cx, y + 20, NodeY(*ch) - oy - 12, false);
        DrawNode(c, pics, *ch, ox, oy, shadow);
    }
}

} // namespace

// Chooses what comes between the node's mission m and the next one; `base` is the bare side name
// for the start node and the save's file name otherwise. The order of the tests matters: a video
// wins over everything, and a plain continuation is settled before the sequences are looked at.
// The video name and its flags come from the entry m + 1, the follow count from m itself.
TStartDecision DecideCampaignStart(int32_t m, const std::string& base) {
    TStartDecision d;
    const session::TCampaignTableEntry& now = Entry(m);
    const session::TCampaignTableEntry& next = Entry(m + 1);
    const std::string& v = next.video_name;
    const std::string side = Upper(base.substr(0, 2));
    const bool follows = now.follow_count != 0;
    const auto sequence = [&](const std::string& file, int32_t form, bool continues) {
        d.kind = TStartDecision::Sequence, d.file = file, d.form = form, d.continues = continues;
        return d;
    };
    if (!v.empty() && next.video && v.find(".avi") != std::string::npos) {
        d.kind = TStartDecision::Video, d.file = v, d.continues = follows;
        return d;
    }
    if (follows && !next.video) {
        d.kind = TStartDecision::Continue;
        return d;
    }
    // Reached when the next entry has its video flag set or nothing follows. The side is the first
    // two letters of `base` in capitals, and it picks the form the sequence plays in: 0 for AM, 1
    // for RU, and 2 or 1 for AR depending on the e-mail flag.
    if (!v.empty() && side == "AM") return sequence(v, 0, follows);
    if (!v.empty() && side == "RU") return sequence(v, 1, follows);
    if (!v.empty() && side == "AR" && next.email) return sequence(v, 2, follows);
    if (!v.empty() && side == "AR") return sequence(v, 1, follows);
    // Here the whole name is compared, not its first two letters, so this matches the start node,
    // whose base is the side itself. The opening sequence goes on into the game whatever the
    // follow count says.
    if (Upper(base) == "AM") return sequence("AM\\HMV1.seq", 0, true);
    if (Upper(base) == "RU") return sequence("Ru\\HMV1.seq", 1, true);
    // Sequences for missions whose next entry names no file. A row with `usual` false returns to
    // the screen even if a mission follows; the others go on only if one does. RU mission 4 with a
    // follow count of 0 plays its file in form 1 and then stays.
    static const struct {
        const char* side;
        int32_t mission;
        const char* file;
        bool usual;
    } story[] = {{"RU", 4, "Ru\\HMV2.seq", true},  {"RU", 7, "Ru\\HMV3.seq", true},   {"RU", 11, "Ru\\HMV4.seq", true},
                 {"RU", 15, "Ru\\HMV5.seq", false}, {"RU", 19, "Ru\\HMV6.seq", false}, {"AM", 3, "AM\\HMV2.seq", true},
                 {"AM", 8, "AM\\HMV3.seq", true},   {"AM", 11, "AM\\HMV4.seq", true},  {"AM", 15, "AM\\HMV5.seq", false},
                 {"AM", 19, "AM\\HMV6.seq", false}};
    for (const auto& s : story)
        if (side == s.side && m == s.mission) return sequence(s.file, side == "RU" ? 1 : 0, s.usual && follows);
    d.kind = follows ? TStartDecision::Continue : TStartDecision::Stay;
    return d;
}

TCampTree::~TCampTree() { FreePictures(); }

// Clearing the pointers lets this run twice, first when the form hides and again in the
// destructor, and makes DrawPicture treat the slots as empty in between.
void TCampTree::FreePictures() {
    for (TSurf*& p : Pictures) {
        delete p;
        p = nullptr;
    }
}

// Runs at each showing, because hiding the form frees the pictures and the folder depends on the
// current interface side. The slot numbers must keep the spacing TTreeLines counts on: pieces of
// 1, 2 and 4 pixels in a row, line shadows 6 slots on and corner shadows 3 slots on.
void TCampTree::LoadPictures() {
    static const struct {
        int32_t slot;
        const char* file;
    } files[] = {{1, "M1"},      {2, "M2"},     {3, "M3"},    {kStar, "Star"},   {kRed, "Red"},
                 {kYellow, "Yellow"}, {kGreen, "Green"}, {kEmpty, "Empty"}, {kFirst, "First"}, {kActive, "Act"},
                 {kShadow, "Shadow"}, {kCamera, "camera"}, {kQuestion, "question"},
                 {12, "V1"}, {13, "V2"}, {14, "V4"}, {15, "H1"}, {16, "H2"}, {17, "H4"},
                 {18, "V1s"}, {19, "V2s"}, {20, "V4s"}, {21, "H1s"}, {22, "H2s"}, {23, "H4s"},
                 {kLeftCorner, "LT"}, {kRightCorner, "RT"}, {kTee, "T"}, {27, "LTs"}, {28, "RTs"}, {29, "Ts"}};
    const std::string folder = CurrentInterfaceSide() + "\\Tree\\";
    for (const auto& f : files) {
        delete Pictures[f.slot];
        Pictures[f.slot] = nullptr;
        auto* p = new TSurf(std::string("CampTree ") + f.file, nullptr, false);
        p->SetImageFile(folder + f.file + ".tga");
        p->colorKey = 0xFF00FF;
        // A picture that fails to load, by a false result or by an Error, leaves its slot null,
        // and the screen still opens with plain shapes or without that piece.
        try {
            if (p->Activate()) {
                Pictures[f.slot] = p;
                continue;
            }
        } catch (const Error&) {
        }
        delete p;
    }
}

void TCampTree::Paint() {
    tcampsave& root = session::CampaignSaveRoot();
    // No background of its own: the tree and the names stand on the screen's frame.
    DrawNode(*Canvas, Pictures, root, OffsetX, OffsetY, true);
    // The second pass over the whole tree comes after the shadows, so no shadow falls on a node or
    // a line.
    DrawNode(*Canvas, Pictures, root, OffsetX, OffsetY, false);
    int32_t colour = 0xFFFFFF;
    Canvas->font = GetUIColorFont("Campaign Map List Text", colour);
    if (Canvas->Lock()) {
        // A mission name is listed only if some node stands in its row, since the row number is
        // also the index into the campaign table. The start node's row 0 gets no name, and rows
        // outside 0..30 are ignored to stay inside the array.
        bool rows[31] = {};
        std::vector<const tcampsave*> stack{&root};
        while (!stack.empty()) {
            const tcampsave* n = stack.back();
            stack.pop_back();
            if (n->row >= 0 && n->row < 31) rows[n->row] = true;
            for (const tcampsave* c = n->first_child.get(); c != nullptr; c = c->next_sibling.get()) stack.push_back(c);
        }
        for (int32_t r = 0; r <= 30; ++r) {
            if (!rows[r] || r == 0) continue;
            const int32_t y = r * kRowHeight + 5 - OffsetY + 8;
            Canvas->TextRect(TextLeft + 40, y, Width, 0, 0, Entry(r).name, static_cast<uint32_t>(colour), -1, 0);
        }
        Canvas->Unlock();
        for (int32_t r = 1; r <= 30; ++r) {
            if (!rows[r]) continue;
            const int32_t y = r * kRowHeight + 5 - OffsetY;
            // A mission with both flags shows the camera alone.
            if (Entry(r).video) DrawPicture(*Canvas, Pictures, kCamera, TextLeft + 10, y);
            else if (Entry(r).has_question) DrawPicture(*Canvas, Pictures, kQuestion, TextLeft + 10, y);
        }
    }
    Invalidate();
}

bool TCampTree::HandleEvent(uievent& event) {
    if (event.Kind != EvLeftDown || Form == nullptr) return false;
    // The mouse position is in screen coordinates and is made relative to the control first.
    // Clicks at TextLeft or beyond, on the mission names, are left alone.
    const int32_t x = LastMousePos.x - ScreenLeft(), y = LastMousePos.y - ScreenTop();
    if (x >= TextLeft) return false;
    // Undoes the node grid, scrolling included. The centre of a node in column 1 and row 2, at 60
    // and 90, gives column 1.5 and row (90 - 3) / 35 = 2, so a node's centre lies half a column
    // past its own number.
    const double column = static_cast<double>(x + OffsetX) / kColumnWidth;
    const int32_t row = (y + OffsetY - 3) / kRowHeight;
    tcampsave* node = session::CampaignSaveAtPosition(row, column);
    // The placeholder must be caught here: SelectNode deletes it before it looks at its argument
    // and would go on with a dead pointer. The mission starts from the selected node, because
    // StartMission deletes the placeholder too.
    if (node != nullptr && node == PendingCampaignSave) {
        Form->StartMission(CurrentCampaignSaveNode);
        return false;
    }
    // A click on empty ground gives a null node, which clears the selection and hides the buttons.
    Form->SelectNode(node, node != nullptr && session::CampaignSaveMission(*node, 1) != 0);
    return false;
}

void TCampForm::Update() {
    // The pointer at an edge of the screen scrolls the tree 10 pixels a frame,
    // as far as the tree reaches past its picture.
    int32_t maxX = 0, maxY = 0;
    std::vector<const tcampsave*> stack{&session::CampaignSaveRoot()};
    while (!stack.empty()) {
        const tcampsave* n = stack.back();
        stack.pop_back();
        maxX = std::max(maxX, NodeX(*n) + 50), maxY = std::max(maxY, NodeY(*n) + 100);
        for (const tcampsave* c = n->first_child.get(); c != nullptr; c = c->next_sibling.get()) stack.push_back(c);
    }
    // With the lowest node at y 720, maxY is 820, and a control 600 high can scroll 220 pixels. A
    // tree that fits has a limit of 0, and the clamp below also pulls the offset back when the
    // tree has become smaller.
    const int32_t limitX = std::max(0, maxX - Tree->TextLeft), limitY = std::max(0, maxY - Tree->Height);
    const int32_t x = LastMousePos.x, y = LastMousePos.y;
    const int32_t dx = x == 0 ? -10 : (x + 1 == Width ? 10 : 0), dy = y == 0 ? -10 : (y + 1 == Height ? 10 : 0);
    const int32_t ox = std::clamp(Tree->OffsetX + dx, 0, limitX), oy = std::clamp(Tree->OffsetY + dy, 0, limitY);
    if (ox != Tree->OffsetX || oy != Tree->OffsetY) {
        Tree->OffsetX = ox, Tree->OffsetY = oy;
        Invalidate();
    }
}

void TCampForm::FormCreate() {
    ScreenMode = 1;
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Campaign:|wind");
    StartButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Campaign:|" + TextById(kStart) + u"$1");
    DeleteButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Campaign:|" + TextById(kDelete) + u"$2");
    BackButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Campaign:|" + TextById(kBack) + u"$3");
    BackButton->Cancel = true;
    Legend = Make<TDXLabel>(this, 0, 0, 0, 0, u"Campaign");
    Legend->TextFlags = kTextWordWrap;
    Title = Make<TDXLabel>(this, 0, 0, 0, 0, u"Campaign title");
    for (int32_t k = 0; k < 3; ++k) {
        Radio[k] = Make<TDXImageCheckbox>(this, 0, 0, 0, 0,
                                          u"CampaignRadio:|" + TextById(508 + k) + u"$" + Wide(std::to_string(k + 1)));
        // Makes the three boxes act as a radio group: switching one on moves the difficulty, and
        // switching off the current one is undone, so one stays chosen.
        Radio[k]->OnChange = [this, k](TDXControl* sender) {
            auto* box = static_cast<TDXImageCheckbox*>(sender);
            if (box->Checked) SetDifficulty(k + 1);
            else if (Difficulty == k + 1) box->SetChecked(true);
        };
    }
    Tree = Make<TCampTree>(this, 0, 0, 0, 0, u"CampFormBox");
    Tree->Form = this;
    Difficulty = 2;
    try {
        gameui::Session().LoadCampaignDefinition("Am");
    } catch (const Error& e) {
        DebugLog(1, "Campaign screen: " + e.text());
    }
    // No layout yet. The controls are made with empty bounds, and FormShow places them when
    // LayoutKind differs from InterfaceKind.
    LayoutKind = -1;
}

void TCampForm::SetDifficulty(int32_t k) {
    // Set before the boxes are touched: a box switched off below no longer matches Difficulty, so
    // its OnChange handler does not switch it on again.
    Difficulty = k;
    for (int32_t i = 0; i < 3; ++i)
        if (Radio[i]->Checked != (i + 1 == k)) Radio[i]->SetChecked(i + 1 == k);
    Invalidate();
}

void TCampForm::UpdateButtons() {
    const bool selected = CurrentCampaignSaveNode != nullptr;
    StartButton->Visible = DeleteButton->Visible = selected;
    // A placeholder with mission 0 counts as no next mission, so the button then carries the kShow
    // caption.
    const bool next = PendingCampaignSave != nullptr && PendingCampaignSave->mission != 0;
    StartButton->SetLook(kTemplate, "open", TextById(next ? kStart : kShow));
    StartButton->SetCommand(kStart);
    StartButton->Visible = selected;
    Invalidate();
}

// The old placeholder goes first, while its pointer is still valid, and the new one is added below
// the new selection. `node` must not be the placeholder itself. Null clears the selection and
// leaves the difficulty as it was.
void TCampForm::SelectNode(tcampsave* node, bool placeholder) {
    if (PendingCampaignSave != nullptr) session::DeleteCampaignSave(PendingCampaignSave);
    PendingCampaignSave = nullptr;
    CurrentCampaignSaveNode = node;
    if (node != nullptr && placeholder) PendingCampaignSave = session::AddCampaignSave(*node);
    // The start node has no difficulty of its own.
    if (node != nullptr && node->parent != nullptr && node->difficulty >= 1 && node->difficulty <= 3)
        SetDifficulty(node->difficulty);
    UpdateButtons();
}

void TCampForm::FormHide() { Tree->FreePictures(); }

void TCampForm::FormShow() {
    MenuMusicSuppressed = false;
    Tree->OffsetX = Tree->OffsetY = 0;
    // The template is read again only after a change of InterfaceKind; the title, the pictures and
    // the tree of saves are renewed on every showing.
    if (InterfaceKind != LayoutKind) {
        OElement e;
        if (FindTemplateElement(kTemplate, "window", e)) Frame->SetElement(e, true);
        StartButton->SetLook(kTemplate, "open", TextById(kStart));
        DeleteButton->SetLook(kTemplate, "delete", TextById(kDelete));
        DeleteButton->SetCommand(kDelete);
        BackButton->SetLook(kTemplate, "cancel", TextById(kBack));
        BackButton->SetCommand(kBack);
        OElement radio, podklad, check, kecy, tree, text;
        FindTemplateElement(kTemplate, "radio", radio);
        FindTemplateElement("CampaignRadio", "podklad", podklad);
        FindTemplateElement("CampaignRadio", "check", check);
        for (int32_t k = 0; k < 3; ++k) {
            Radio[k]->SetElement(check, true);
            Radio[k]->SetCaption(TextById(508 + k));
            Radio[k]->SetBounds(radio.X + check.X, radio.Y + check.Y + k * podklad.Height, podklad.Width,
                                Radio[k]->Height);
        }
        if (FindTemplateElement(kTemplate, "kecy", kecy)) {
            int32_t colour = 0;
            Legend->UseColorEntries = false;
            Legend->Canvas->font = GetUIColorFont(kecy.CaptionColor, colour);
            Legend->TextColor = colour;
            Legend->SetBounds(kecy.X, kecy.Y, kecy.Width, kecy.Height);
            // One text: the label draws a line break as a character of its own.
            Legend->SetCaption(TextById(514) + u". " + TextById(515) + u". " + TextById(516) + u".");
        }
        FindTemplateElement(kTemplate, "tree", tree);
        FindTemplateElement(kTemplate, "texttree", text);
        // The control spans the tree and the names beside it, so its width runs to the right end
        // of the text element. TextLeft is relative to the control: tree.X 20 and text.X 264 give
        // 244.
        Tree->SetBounds(tree.X, tree.Y, text.X + text.Width - tree.X, std::max(tree.Height, text.Height));
        Tree->TextLeft = text.X > tree.X ? text.X - tree.X : kTreeWidth;
        SetBounds(0, 0, Frame->Width, Frame->Height);
        LayoutKind = InterfaceKind;
    }
    SetDifficulty(Difficulty);
    // The request is used up even if loading fails; Side then keeps its earlier value and the
    // title shows that one.
    if (!RequestedSide.empty()) {
        try {
            gameui::Session().LoadCampaignDefinition(RequestedSide);
            Side = RequestedSide;
        } catch (const Error& e) {
            DebugLog(1, "Campaign screen: " + e.text());
        }
        RequestedSide.clear();
    }
    PlaceTemplateText(*Title, kTemplate, "caption", TextById(kTextCampaign) + u": " + TextById(CampaignSideText(Side)));
    Tree->LoadPictures();
    // Cleared before the scan because SelectNode below would otherwise hand a pointer from before
    // it to DeleteCampaignSave.
    PendingCampaignSave = nullptr;
    CurrentCampaignSaveNode = session::ScanCampaignSaves();
    // Without a node from the scan the start node is selected: row 0 and column 0.5 is the spot a
    // click on its centre at x 20 gives, 20 / 40.
    if (CurrentCampaignSaveNode == nullptr) CurrentCampaignSaveNode = session::CampaignSaveAtPosition(0, 0.5);
    SelectNode(CurrentCampaignSaveNode,
               CurrentCampaignSaveNode != nullptr && session::CampaignSaveMission(*CurrentCampaignSaveNode, 1) != 0);
    Left = Top = 0;
}

void TCampForm::Command(int32_t id) {
    if (id == kBack) {
        if (PendingCampaignSave != nullptr) session::DeleteCampaignSave(PendingCampaignSave);
        PendingCampaignSave = nullptr;
        Hide();
        if (ReturnForm == MainMenu) ShowMainMenu();
        else if (ReturnForm != nullptr) ReturnForm->Show();
    } else if (id == kStart) {
        if (CurrentCampaignSaveNode == nullptr) return;
        if (CurrentInterfaceSide() == "Amer") {
            // The answer goes into the profile's tree if there is one and into the game's
            // otherwise, before the mission starts.
            TRegTree* tree = ProfileRegTree ? ProfileRegTree.get() : GameRegTree.get();
            if (tree) tree->WriteString(RussianQuestionValueName(), "Ano");
        }
        StartMission(CurrentCampaignSaveNode);
    } else if (id == kDelete) {
        DeleteBranch();
    }
}

// Collects the names of the selected node and its descendants, then the saved games played from
// them. Both questions come before the first deletion, so an answer other than 0 to either leaves
// everything as it was.
void TCampForm::DeleteBranch() {
    if (CurrentCampaignSaveNode == nullptr) return;
    std::set<std::string> names;
    std::vector<const tcampsave*> stack{CurrentCampaignSaveNode};
    while (!stack.empty()) {
        const tcampsave* n = stack.back();
        stack.pop_back();
        if (n != PendingCampaignSave) names.insert(session::CampaignSaveFileName(*n));
        for (const tcampsave* c = n->first_child.get(); c != nullptr; c = c->next_sibling.get()) stack.push_back(c);
    }
    const auto withCount = [](int32_t textId, size_t n) {
        std::u16string t = TextById(textId);
        const size_t at = t.find(u"%s");
        if (at != std::u16string::npos) t.replace(at, 2, Wide(std::to_string(n)));
        return t;
    };
    const std::u16string question = names.size() == 1 ? TextById(511) : withCount(512, names.size());
    if (gameui::ShowQueryDialog(question, gameui::Answers483_484, false) != 0) return;
    const std::vector<std::string> games =
        SavedGamesOfBranch(DiskPath(GameFolder() + platform::Utf16ToCp1252(u"UserProfiles\\" + GetProfileKeyPath() +
                                                                           u"\\GameSaves")),
                           names);
    if (!games.empty()) {
        if (gameui::ShowQueryDialog(withCount(513, games.size()), gameui::Answers483_484, false) != 0) return;
        for (const std::string& g : games) DeleteSavedGame(g);
    }
    // The placeholder lies inside the branch, so it is deleted and its pointer cleared before the
    // branch goes; afterwards the pointer would dangle.
    if (PendingCampaignSave != nullptr) session::DeleteCampaignSave(PendingCampaignSave);
    PendingCampaignSave = nullptr;
    session::DeleteCampaignSaveBranch(*CurrentCampaignSaveNode);
    CurrentCampaignSaveNode = nullptr;
    Tree->OffsetX = Tree->OffsetY = 0;
    UpdateButtons();
}

void TCampForm::StartMission(tcampsave* node) {
    if (node == nullptr) return;
    ReleaseNamedMusicTrack();
    const int32_t m = node->mission;
    // The campaign table holds missions 0..30 and the start reads the entry
    // after the node's: a node outside 0..29 cannot be started.
    if (m < 0 || m >= session::kCampaignMissions) {
        // The refusal comes before the selection or the placeholder is touched, so the screen
        // stays usable as it was.
        std::u16string text;
        FormatTextById(kTextNoSuchMission, {m}, text);
        gameui::ShowQueryDialog(text, gameui::Answers485, true);
        return;
    }
    CurrentCampaignSaveNode = node;
    session::BranchAnswer = 1;
    // `node` is read again below, so a caller must pass a real save here and not the placeholder.
    if (PendingCampaignSave != nullptr) session::DeleteCampaignSave(PendingCampaignSave);
    PendingCampaignSave = nullptr;
    OnGameReturn = ReturnToCampaignScreen;
    HideDesktopImage();
    // The start node has no save file and uses the campaign side's name; a side "Am" starts from
    // "Am.txt".
    const std::string base = node->parent == nullptr ? session::CampaignSide : session::CampaignSaveFileName(*node);
    const std::string file = base + ".txt";
    // Copied, like the file name, because `go` may run from a callback after this method has
    // returned.
    const int32_t difficulty = Difficulty;
    // A sequence's result is the branch answer (1 unless it chose another).
    const auto go = [this, file, difficulty](int32_t branch = 1) {
        session::BranchAnswer = branch > 0 ? branch : 1;
        Hide();
        CampaignDifficulty = difficulty;
        gameui::TGameScreen* screen = gameui::CreateGameScreen();
        // If the game does not start, the desktop image hidden above and this screen come back;
        // the game screen is shown only on success.
        if (!screen->Starter.StartGame(2, file)) {
            ShowCampaignScreenAgain();
            return;
        }
        screen->Show();
    };
    const auto stay = [this] {
        Hide();
        ShowDesktopImage();
        Show();
    };
    const TStartDecision d = DecideCampaignStart(m, base);
    switch (d.kind) {
    case TStartDecision::Continue: go(); break;
    case TStartDecision::Stay: stay(); break;
    case TStartDecision::Video:
        Hide();
        PlayVideoOrSkip(ResolveVideoPath(d.file), [=] { d.continues ? go() : stay(); });
        break;
    case TStartDecision::Sequence:
        Hide();
        // The flags must be set before the sequence plays. Its result, in contrast, is asked for
        // inside the callback, once it is over, and is 1 without a hook.
        PrepareCharacterFlags(node);
        PlaySequenceOrSkip(static_cast<TSequenceForm>(d.form), ResolveVideoPath(d.file),
                           [=] {
                               const int32_t branch = FrontEndHooks.SequenceResult ? FrontEndHooks.SequenceResult() : 1;
                               d.continues ? go(branch) : stay();
                           });
        break;
    }
}

// True means that the sequence has taken over and its callback will show the form, so the caller
// must not show it too. The flag is cleared before playing, so returning to the screen does not
// start the sequence again.
bool TCampForm::PlayPendingRejectSequence(TDXForm* form) {
    if (!session::PlayRejectSequence) return false;
    session::PlayRejectSequence = false;
    PrepareCharacterFlags(nullptr);
    PlaySequenceOrSkip(TSequenceForm::FullScreen, ResolveVideoPath("AM\\reject.seq"), [form] {
        ShowDesktopImage();
        if (form != nullptr) form->Show();
    });
    return true;
}

// Tells the sequence player which of three characters are alive, names and flags matching by
// index. Without a node, or at mission 0, they count as alive; otherwise the node's save is read
// first and a character with a count of 0 is dead.
void PrepareCharacterFlags(const tcampsave* node) {
    static const char* const names[3] = {"Bratsek", "Skorvan", "Ferla"};
    static const char* const flags[3] = {"bratsek_alive", "skorvan_alive", "ferla_alive"};
    bool alive[3] = {true, true, true};
    if (node != nullptr && node->mission > 0) {
        try {
            session::ReadCampaignFile(session::CampaignSavesFolder() + session::CampaignSaveFileName(*node) + ".txt", 0);
        } catch (const Error& e) {
            DebugLog(1, std::string("The campaign save's characters could not be read: ") + e.what());
        }
        for (int32_t i = 0; i < 3; ++i) alive[i] = session::CountCampaignCharacters(names[i], 0) > 0;
    }
    if (FrontEndHooks.SetSequenceFlag)
        for (int32_t i = 0; i < 3; ++i) FrontEndHooks.SetSequenceFlag(flags[i], alive[i]);
}

void ReturnToCampaignScreen() {
    if (CampForm == nullptr) return;
    // A won mission whose debriefing went on: the campaign goes on from the
    // node the victory added, through its video or sequence, into the next
    // mission (or, after the campaign's last one, back to this screen).
    if (ScriptGameState.end_of_mission == kEndContinue) {
        // If the number matches no node, control falls through and the campaign screen is shown as
        // after any other ending.
        if (tcampsave* node = session::CampaignSaveByNumber(session::CurrentCampaignSave); node != nullptr) {
            CampForm->StartMission(node);
            return;
        }
    }
    ShowCampaignScreenAgain();
}

void ShowCampaignScreenAgain() {
    if (CampForm == nullptr) return;
    if (CampForm->PlayPendingRejectSequence(CampForm)) return;
    ShowDesktopImage();
    CampForm->Show();
}

} // namespace korv::frontend
