// The diplomacy dialog on the game screen: the rows of the plain and grouped
// layouts, the recipients its OK stores and the chat then reaches, the
// attitude and allied-victory commands it posts (and that it changes
// nothing itself), the attitudes the world shows while it is open, and its
// picture.
#include "ingame_fixture.h"

#include <xxhash.h>

#include "behaviour/command_interpreter.h"
#include "toolkit/combobox.h"
#include "toolkit/label.h"

namespace korv::multiplayer::test {
namespace {

class DiplomacyTest : public InGameTest {};

struct TShownRow {
    int32_t side;
    bool attitudes, recipient, checked;
    bool operator==(const TShownRow&) const = default;
};

std::ostream& operator<<(std::ostream& o, const TShownRow& r) {
    return o << "{" << r.side << (r.attitudes ? " attitudes" : "") << (r.recipient ? " recipient" : "")
             << (r.checked ? " checked" : "") << "}";
}

// The rows shown, top to bottom.
std::vector<TShownRow> ShownRows(const TDiplomacyForm& d) {
    std::vector<const TDiplomacyPlayer*> rows;
    for (int32_t s = 1; s <= 8; ++s)
        if (d.Rows[size_t(s)]->Visible) rows.push_back(d.Rows[size_t(s)]);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->Top < b->Top; });
    std::vector<TShownRow> out;
    for (const TDiplomacyPlayer* r : rows)
        out.push_back({r->Side, r->Own->Visible && r->Their->Visible, r->Recipient->Visible, r->Recipient->Checked});
    return out;
}

// The lobby teams whose names are shown, top to bottom.
std::vector<int32_t> ShownTeams(const TDiplomacyForm& d) {
    std::vector<std::pair<int32_t, int32_t>> labels;
    for (int32_t a = 1; a <= 8; ++a)
        if (d.TeamLabels[size_t(a)]->Visible) labels.push_back({d.TeamLabels[size_t(a)]->Top, a});
    std::sort(labels.begin(), labels.end());
    std::vector<int32_t> out;
    for (const auto& l : labels) out.push_back(l.second);
    return out;
}

TEST_F(DiplomacyTest, LayoutsShowTheSidesTheirTeamsAndTheAlliedVictory) {
    struct Case {
        const char* name;
        std::function<void(tmultigame&)> game;
        int32_t local;
        bool allied; // the local side's allied-victory flag
        std::vector<TShownRow> rows;
        std::vector<int32_t> teams;
        bool teamButton, ownSideButton, alliedBox;
    } cases[] = {
        // Plain: the local side first; a side without members has no row; the
        // boxes start with the chat flags; a one-member local side has no box.
        {"plain, one member",
         [](tmultigame& g) { AddSide(g, 1, {0}), AddSide(g, 2, {1, 2}), AddSide(g, 4, {3}); }, 1, true,
         {{1, false, false, true}, {2, true, true, true}, {4, true, true, true}}, {}, false, false, true},
        {"plain, two members, local side 4",
         [](tmultigame& g) {
             AddSide(g, 2, {0}), AddSide(g, 4, {1, 2});
             g.sides[2].chat = 0;
         },
         4, false, {{4, false, true, true}, {2, true, true, false}}, {}, false, true, true},
        // Grouped: the local side's teams first, its rows without attitudes;
        // the boxes start unchecked; a side of no lobby team has no row.
        {"grouped, local side alone in its team",
         [](tmultigame& g) {
             AddSide(g, 1, {0}, 1), AddSide(g, 3, {1}, 1), AddSide(g, 2, {2}, 2), AddSide(g, 4, {3}, 3),
                 AddSide(g, 5, {4}, 3), AddSide(g, 6, {5}, 0);
         },
         2, true,
         {{2, false, false, false}, {1, true, true, false}, {3, true, true, false}, {4, true, true, false},
          {5, true, true, false}},
         {2, 1, 3}, false, false, false},
        {"grouped, local side with a partner",
         [](tmultigame& g) { AddSide(g, 1, {0, 3}, 1), AddSide(g, 3, {1}, 1), AddSide(g, 2, {2}, 2); }, 3, false,
         {{3, false, false, false}, {1, false, true, false}, {2, true, true, false}}, {1, 2}, true, false, false},
        // No game (the demonstration menu): no rows, and the headings still
        // stand clear of the hint.
        {"no sides", [](tmultigame&) {}, 0, false, {}, {}, false, false, true},
    };
    StartScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGame(c.game);
        LocalSide = uint8_t(c.local);
        AlliedVictory[c.local] = c.allied ? 1 : 0;
        TDiplomacyForm& d = OpenDialog();
        EXPECT_EQ(ShownRows(d), c.rows);
        EXPECT_EQ(ShownTeams(d), c.teams);
        EXPECT_EQ(d.Button(kDiplomacyTeam)->Visible, c.teamButton);
        EXPECT_EQ(d.Button(kDiplomacyOwnSide)->Visible, c.ownSideButton);
        EXPECT_EQ(d.AlliedBox->Visible, c.alliedBox);
        if (c.alliedBox) {
            EXPECT_EQ(d.AlliedBox->Checked, c.allied);
        }
        // Everything fits the dialog, whose frame grew with the rows.
        for (const TShownRow& r : c.rows) EXPECT_LT(d.Rows[size_t(r.side)]->Bottom(), d.Hint->Top);
        for (const TDXLabel* l : {d.SendLabel, d.OwnHeading, d.TheirHeading}) EXPECT_LE(l->Bottom(), d.Hint->Top);
        EXPECT_LE(d.Hint->Bottom(), d.OkButton->Top);
        EXPECT_EQ(d.Height, d.Frame->Height);
        CloseDialog();
        AlliedVictory[c.local] = 0;
    }
    // Showing the dialog posted nothing.
    EXPECT_TRUE(PostedLines().empty());
}

// Slots 0 and 1 play side 1 (the local side), slot 2 side 2, slot 3 side 3,
// slot 4 watches.
void FourPlayersAndASpectator(tmultigame& g) {
    AddSide(g, 1, {0, 1});
    AddSide(g, 2, {2});
    AddSide(g, 3, {3});
    g.players[4].spectator = 1;
    g.players[4].name = "Watcher";
    g.playerCount = 5;
    g.ownSlot = 0;
}

TEST_F(DiplomacyTest, OkStoresTheRecipientsTheChatThenReaches) {
    struct Case {
        const char* name;
        std::vector<int32_t> commands; // dialog commands before OK; -s unticks side s, 1000+s ticks it
        const char* recipients;
    } cases[] = {
        {"the lobby's flags", {}, "01234"},
        {"none: the own side and the spectator", {kDiplomacyNone}, "014"},
        {"none, then side 3 ticked", {kDiplomacyNone, 1003}, "0134"},
        {"friends only", {kDiplomacyNone, kDiplomacyFriends}, "0124"},
        {"all", {kDiplomacyNone, kDiplomacyAll}, "01234"},
        {"side 2 unticked", {-2}, "0134"},
    };
    StartScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGame(FourPlayersAndASpectator);
        SideAttitude[1][2] = kFriend;
        port_.sent.clear();
        TDiplomacyForm& d = OpenDialog();
        for (int32_t id : c.commands) {
            if (id < 0) d.RecipientBox(-id)->SetChecked(false);
            else if (id > 1000) d.RecipientBox(id - 1000)->SetChecked(true);
            else d.Command(id);
        }
        d.Command(kDiplomacyOk);
        EXPECT_EQ(d.ModalResult, kDiplomacyOk);
        CloseDialog();
        session_.SendChat("hello");
        EXPECT_EQ(SentRecipients(), std::vector<std::string>{c.recipients});
    }
    // Ticking and unticking recipients posts no command.
    EXPECT_TRUE(PostedLines().empty());
    // A spectator's line reaches every slot, whatever the flags.
    session_.WithGame([](tmultigame& g) { g.ownSlot = 4; });
    port_.sent.clear();
    session_.SendChat("from the stands");
    EXPECT_EQ(SentRecipients(), std::vector<std::string>{"01234"});
}

TEST_F(DiplomacyTest, GroupedOkStoresZeroForUntickedAndUnplacedSides) {
    StartScreen();
    SetGame([](tmultigame& g) {
        AddSide(g, 1, {0}, 1), AddSide(g, 2, {1}, 1), AddSide(g, 3, {2}, 2), AddSide(g, 4, {3}, 0);
        g.ownSlot = 0;
    });
    TDiplomacyForm& d = OpenDialog();
    d.Command(kDiplomacyTeam); // the other side of the own lobby team
    d.Command(kDiplomacyOk);
    const tmultigame g = session_.Game();
    EXPECT_EQ(g.sides[2].chat, 1);
    EXPECT_EQ(g.sides[3].chat, 0);
    EXPECT_EQ(g.sides[4].chat, 0); // no row in this layout
    EXPECT_EQ(g.sides[5].chat, 0); // no members
    session_.SendChat("team only");
    EXPECT_EQ(SentRecipients(), std::vector<std::string>{"01"});
}

TEST_F(DiplomacyTest, ChoicesArePostedAsCommandsAndShownOnlyOnceApplied) {
    StartScreen();
    GameTick = 1234;
    SetGame([](tmultigame& g) { AddSide(g, 1, {0}), AddSide(g, 3, {1}); });
    TDiplomacyForm& d = OpenDialog();
    TDiplomacyPlayer& row = *d.Rows[3];
    EXPECT_EQ(row.OwnShown(), kNeutral);
    EXPECT_EQ(row.TheirShown(), kNeutral);
    // Choosing "Enemy" in the own box (its third item), then the same again.
    for (int i = 0; i < 2; ++i) {
        row.Own->DropList->ItemIndex = 2;
        row.Own->DropList->OnSelect(row.Own->DropList);
    }
    EXPECT_EQ(PostedLines(), (std::vector<std::string>{"001234>+0001 0003 0002 ", "001234>+0001 0003 0002 "}));
    EXPECT_EQ(SideAttitude[1][3], kNeutral);
    // The allied-victory box posts the side twice with the new state.
    PostedLines().clear();
    ClickControl(d.AlliedBox);
    EXPECT_EQ(PostedLines(), std::vector<std::string>{"001234>+0001 0001 0001 "});
    EXPECT_EQ(AlliedVictory[1], 0);
    // The other player's command, applied at its tick, shows while the dialog is open.
    GamePlayers.assign(2, TGamePlayer{});
    GamePlayers[0].side = 1, GamePlayers[1].side = 3;
    ProcessCommand(tcommandstring::From("001234>+0003 0001 0001 "), 1);
    Frame();
    EXPECT_EQ(row.TheirShown(), kFriend);
    ProcessCommand(tcommandstring::From("001234>+0001 0003 0002 "), 0);
    Frame();
    EXPECT_EQ(row.OwnShown(), kEnemy);
    GamePlayers.clear();
    GameTick = 10;
}

// The player's way: a click opens the own box's list over the dialog, a
// click on a row chooses it.
TEST_F(DiplomacyTest, ClickingTheOwnBoxAndARowPostsTheChoice) {
    StartScreen();
    GameTick = 77;
    SetGame([](tmultigame& g) { AddSide(g, 1, {0}), AddSide(g, 2, {1}); });
    TDiplomacyForm& d = OpenDialog();
    TDXImageComboBox* own = d.Rows[2]->Own;
    ClickControl(own);
    Frame();
    ASSERT_TRUE(own->DropForm->Visible);
    ASSERT_GE(own->DropList->Rows.size(), 3u);
    EXPECT_GE(own->DropList->Top, own->ScreenTop() + own->Height - 1);
    Screenshot("diplomacy_list");
    ClickControl(own->DropList->Rows[0]); // the friend word
    EXPECT_FALSE(own->DropForm->Visible);
    EXPECT_EQ(PostedLines(), std::vector<std::string>{"000077>+0001 0002 0001 "});
    EXPECT_EQ(d.Rows[2]->OwnShown(), kFriend);
    // The box shows the world's value again at the next frame until the command is applied.
    Frame();
    EXPECT_EQ(d.Rows[2]->OwnShown(), kNeutral);
}

uint64_t RegionHash(const TDXControl* c, int kW, int kH) {
    std::vector<uint16_t> shown(size_t(kW) * kH);
    EXPECT_TRUE(platform::ReadDisplayPixels(shown.data(), kW, kH));
    XXH64_state_t* s = XXH64_createState();
    XXH64_reset(s, 0);
    for (int y = c->ScreenTop(); y < c->ScreenTop() + c->Height; ++y)
        XXH64_update(s, &shown[size_t(y) * kW + size_t(c->ScreenLeft())], size_t(c->Width) * 2);
    const uint64_t h = XXH64_digest(s);
    XXH64_freeState(s);
    return h;
}

TEST_F(DiplomacyTest, TheDialogOverTheGameScreen) {
    StartScreen();
    MapTeamName = [](int32_t a) { return a == 1 ? std::u16string(u"North") : std::u16string(u"South"); };
    SetGame([](tmultigame& g) {
        AddSide(g, 1, {0, 4}, 1), AddSide(g, 2, {1}, 1), AddSide(g, 3, {2}, 2), AddSide(g, 5, {3}, 2);
        g.ownSlot = 0;
    });
    SideAttitude[1][3] = kEnemy;
    SideAttitude[3][1] = kEnemy;
    SideAttitude[5][1] = kFriend;
    TDiplomacyForm& d = OpenDialog();
    d.Command(kDiplomacyTeam);
    for (int i = 0; i < 3; ++i) Frame();
    Screenshot("diplomacy_dialog");
    // The dialog as it was looked at (gameui_diplomacy_dialog.png) before being pinned.
    EXPECT_EQ(RegionHash(&d, kW, kH), 13712177531135665117ull);
}

} // namespace
} // namespace korv::multiplayer::test
