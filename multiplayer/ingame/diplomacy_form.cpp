/*
 * Shows the sides of the running game as rows with attitudes and chat recipients, arranged by a
 * plan made from the game and the local side. Layout makes that plan, builds the rows anew and
 * stretches the window to hold them; FormShow then fills in the current values, and Update brings
 * the shown attitudes in line with SideAttitude. Attitude and allied victory changes are posted as
 * commands at once, while the recipient ticks are stored only on OK. PlannedSide, set by Layout,
 * is the local side that the later steps work with.
 */
#include "multiplayer/ingame/diplomacy_form.h"

#include <algorithm>

#include "core/lang.h"
#include "gameui/panels/name_texts.h"
#include "graphics/font.h"
#include "graphics/ui_params.h"
#include "multiplayer/ingame/diplomacy_player.h"
#include "multiplayer/ingame/ingame_link.h"
#include "platform/codepage.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_frame.h"
#include "world/sides/sides.h"

namespace korv::multiplayer {

namespace {

constexpr int32_t kTextCaption = 673, kTextAllied = 680, kTextOwnHeading = 683, kTextTheirHeading = 684,
                  kTextSend = 685, kTextHint = 686;
// Space below each team's block; used only when the plan is grouped.
constexpr int32_t kBlockGap = 5;
constexpr const char16_t* kButtonSuffixes[5] = {u"$Bt1", u"$Bt2", u"$Bt3", u"$Bt4", u"$Bt5"};
constexpr const char* kButtonElements[5] = {"b1", "b2", "b3", "b4", "b5"};

std::u16string Number(int32_t v) { return platform::Cp1252ToUtf16(std::to_string(v)); }

// The label takes the element's font and colour.
void Style(TDXLabel* l, const OElement& e) {
    int32_t colour = 0;
    l->UseColorEntries = false;
    l->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
    l->TextColor = colour;
}

// A label as wide and high as its one-line text.
void FitToText(TDXLabel* l, const std::u16string& text) {
    const int32_t w = l->Canvas->font != nullptr ? l->Canvas->font->TextWidth(text) + 2 : 0;
    l->SetBounds(l->Left, l->Top, w, FontHeight(l->Canvas->font));
    l->SetCaption(text);
}

int32_t LocalSideNumber() { return LocalSide; }

} // namespace

// Makes the fixed controls only. The rows come from Layout, so until it has run the other methods
// must expect null rows.
void TDiplomacyForm::FormCreate() {
    const std::u16string p = u"Diplomacie:|";
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, p + u"Wind");
    OkButton = Make<TDXImageButton>(this, 0, 0, 0, 0, p + TextById(kDiplomacyOk) + u"$Ok");
    OkButton->SetCommand(kDiplomacyOk);
    AlliedBox = TDXImageCheckbox::Create(this, 0, 0, 0, 0, p, TextById(kTextAllied), u"$Check");
    AlliedBox->OnChange = [this](TDXControl*) {
        // FormShow sets the flag while it copies AlliedVictory into the box, so that filling in
        // the dialog does not post a command.
        if (settingAllied_) return;
        const int32_t s = LocalSideNumber();
        // The local side is passed as both sides here, whereas an attitude choice passes the row's
        // side second.
        gameui::PostDiplomacyCommand(s, s, AlliedBox->Checked ? 1 : 0);
    };
    for (int32_t i = 0; i < 5; ++i) {
        // Text id and command id are both kDiplomacyAll + i, so the five ids must stay consecutive
        // and in the order of kButtonSuffixes and kButtonElements.
        Buttons[size_t(i)] = Make<TDXImageButton>(this, 0, 0, 0, 0, p + TextById(kDiplomacyAll + i) + kButtonSuffixes[i]);
        Buttons[size_t(i)]->SetCommand(kDiplomacyAll + i);
    }
    Caption = Make<TDXLabel>(this, 0, 0, 0, 0, u"Diplomacie nadpis");
    Hint = Make<TDXLabel>(this, 0, 0, 0, 0, u"Diplomacie hint");
    SendLabel = Make<TDXLabel>(this, 0, 0, 0, 0, u"Diplomacie send");
    OwnHeading = Make<TDXLabel>(this, 0, 0, 0, 0, u"Diplomacie YE");
    TheirHeading = Make<TDXLabel>(this, 0, 0, 0, 0, u"Diplomacie TA");
    for (int32_t a = 1; a <= 8; ++a) {
        // Indexed by team number; element 0 gets no label, which is why Layout tests for null when
        // it hides them all.
        TeamLabels[size_t(a)] = Make<TDXLabel>(this, 0, 0, 0, 0, u"Team Name" + Number(a));
        TeamLabels[size_t(a)]->Hide();
    }
    LayoutKind = -1;
}

// Null for a side outside 1..8 or without a row; Check relies on this to pass over such sides.
TDXImageCheckbox* TDiplomacyForm::RecipientBox(int32_t side) const {
    if (side < 1 || side > 8 || Rows[size_t(side)] == nullptr) return nullptr;
    return Rows[size_t(side)]->Recipient;
}

void TDiplomacyForm::PlaceRow(const TDiplomacyRowPlan& plan, int32_t top, const tmultigame& g) {
    TDiplomacyPlayer* r = Rows[size_t(plan.side)];
    const tmultiteam& t = g.sides[size_t(plan.side)];
    // The row's data is set before Show, which builds the controls. Own, Their and Recipient are
    // touched only after it.
    r->Colour = kDiplomacySideColours[size_t(plan.side)];
    r->Names = platform::Cp1252ToUtf16(t.names);
    r->MemberCount = std::max(0, t.memberCount);
    r->Top = top;
    r->Show(); // builds the row's controls
    r->Left = (Width - r->Width) / 2;
    r->Own->SetVisible(plan.attitudes);
    r->Their->SetVisible(plan.attitudes);
    r->Recipient->SetVisible(plan.recipient);
    // An ungrouped plan starts from the chat flags stored in the game; in a grouped one the box
    // stays as the row made it.
    if (!Plan.grouped) r->Recipient->SetChecked(t.chat != 0);
}

void TDiplomacyForm::Layout() {
    const std::string t = kDiplomacyTemplate;
    TInGameLink* link = InGameLink();
    // One copy of the game serves the whole layout, so the plan and the rows agree. Without a link
    // it is an empty game.
    const tmultigame g = link != nullptr ? link->Game() : tmultigame{};
    const int32_t local = LocalSideNumber();
    Plan = PlanDiplomacy(g, local);
    PlannedSide = local;
    // 1. The rows, made anew and hidden.
    for (int32_t s = 1; s <= 8; ++s) {
        // Layout can run again after a change of interface, so rows of an earlier run are removed
        // first. Ticks not yet stored with OK go with them.
        if (Rows[size_t(s)] != nullptr) {
            Rows[size_t(s)]->FreeControls();
            Rows[size_t(s)]->DestroyTree();
        }
        auto* r = Make<TDiplomacyPlayer>(this, 0, 0, 0, 0, u"DPlayer" + Number(s));
        r->Side = s;
        r->Hide();
        r->OnAttitudeChosen = [this](int32_t side, int32_t v) { gameui::PostDiplomacyCommand(PlannedSide, side, v); };
        Rows[size_t(s)] = r;
    }
    // 2. The headings.
    OElement e;
    // A heading whose element is not in the template keeps its present state.
    const auto heading = [&](TDXLabel* l, const char* element, int32_t text, bool placeOnly) {
        if (!FindTemplateElement(t, element, e)) return;
        Style(l, e);
        l->TextFlags = kTextWordWrap | kTextCentreH;
        l->SetBounds(e.X, e.Y, e.Width, placeOnly ? l->Height : e.Height);
        l->SetCaption(TextById(text));
    };
    heading(SendLabel, "send", kTextSend, false);
    heading(OwnHeading, "your attitude", kTextOwnHeading, false);
    heading(TheirHeading, "their attitude", kTextTheirHeading, false);
    // 3. Width from the window element, centred; the buttons shown.
    OElement window;
    FindTemplateElement(t, "window", window);
    MeasureElement(window, true);
    // The bottom edge of the window before stretching, in template coordinates. The new height and
    // the parts at the bottom are worked out from their distance to it.
    const int32_t windowBottom = window.Y + window.Height;
    // Only the width is final enough to centre the rows with; the height follows in step 5.
    SetBounds(Left, Top, window.Width, Height);
    CenterOnScreen();
    for (TDXImageButton* b : Buttons) b->Show();
    // 4. The rows, downward.
    OElement player, team, rowWindow;
    FindTemplateElement(t, "player", player);
    FindTemplateElement(t, "team", team);
    FindTemplateElement(kDiplomacyRowTemplate, "window", rowWindow);
    MeasureElement(rowWindow, true);
    const int32_t rowHeight = rowWindow.Height;
    for (TDXLabel* l : TeamLabels)
        if (l != nullptr) l->Hide();
    // Distance already used below the first row's place. With team height 20, row height 30 and
    // grouped blocks of two rows and one row, the rows stand at player.Y + 20, + 50 and + 105: the
    // first block ends at 80, the gap makes it 85 and the next team label 105.
    int32_t offset = 0;
    for (const TDiplomacyBlock& block : Plan.blocks) {
        if (Plan.grouped) {
            offset += team.Height;
            TDXLabel* l = TeamLabels[size_t(block.team)];
            Style(l, team);
            l->TextFlags = 0;
            l->SetBounds(team.X, team.Y + offset, 0, team.Height);
            FitToText(l, TeamName(block.team));
            l->Show();
        }
        for (const TDiplomacyRowPlan& row : block.rows) {
            PlaceRow(row, player.Y + offset, g);
            offset += rowHeight;
        }
        if (Plan.grouped) offset += kBlockGap;
    }
    // Step 3 showed all five buttons; the plan may take these two away again.
    Button(kDiplomacyTeam)->SetVisible(Plan.teamButton);
    Button(kDiplomacyOwnSide)->SetVisible(Plan.ownSideButton);
    // 5. The height: the rows, a row's height to spare and the part below the hint.
    OElement hint;
    FindTemplateElement(t, "hint", hint);
    // Without a row (no game) the headings still stand above the hint: the
    // rows are counted from where the first one would begin.
    int32_t lowest = player.Y;
    for (int32_t s = 1; s <= 8; ++s)
        if (Rows[size_t(s)]->Visible) lowest = std::max(lowest, Rows[size_t(s)]->Bottom());
    const int32_t wanted = lowest + rowHeight + (windowBottom - hint.Y);
    // Measured without repeated tiles, this gives the fixed part of the window's height, to which
    // whole tiles are added.
    OElement bare = window;
    bare.RepeatY = 0;
    MeasureElement(bare, true);
    // At least 1, or a template without a tile height would keep the loop below from ending.
    const int32_t tile = std::max(1, window.TileHeight);
    // Finds the smallest count, from 1 up, whose height is greater than wanted. With a bare height
    // of 100, tiles of 40 and 300 wanted, 5 tiles give exactly 300 and the loop goes on to 6,
    // which is 340.
    int32_t count = 1;
    while (bare.Height + count * tile <= wanted) ++count;
    // This interface side gets one tile more than the rows call for.
    if (CurrentInterfaceSide() == "Amer") ++count;
    window.RepeatY = count;
    Frame->TemplateName = t;
    Frame->SetElement(window, true);
    SetBounds(Left, Top, Frame->Width, Frame->Height);
    CenterOnScreen();
    // The rows were centred in the width set in step 3; the frame has now set the final one.
    for (int32_t s = 1; s <= 8; ++s) {
        TDiplomacyPlayer* r = Rows[size_t(s)];
        if (r->Visible) r->Left = (Width - r->Width) / 2;
    }
    // 6. The parts measured from the bottom.
    const auto fromBottom = [&](const OElement& el) { return Frame->Height - (windowBottom - el.Y); };
    // Each button keeps its distance from the bottom edge. An element at Y 380 in a window ending
    // at 400 lands at 500 in a frame 520 high.
    for (int32_t i = 0; i < 5; ++i) {
        TDXImageButton* b = Buttons[size_t(i)];
        if (!FindTemplateElement(t, kButtonElements[i], e)) continue;
        b->SetLook(t, kButtonElements[i], TextById(kDiplomacyAll + i));
        b->SetCommand(kDiplomacyAll + i);
        b->SetBounds(e.X, fromBottom(e), b->Width, b->Height);
    }
    if (FindTemplateElement(t, "caption", e)) {
        Style(Caption, e);
        Caption->SetBounds(0, e.Y, 0, 0);
        FitToText(Caption, TextById(kTextCaption));
        Caption->Left = (Width - Caption->Width) / 2;
    }
    Style(Hint, hint);
    Hint->TextFlags = kTextWordWrap | kTextCentreH;
    Hint->SetBounds((Width - hint.Width) / 2, 0, hint.Width, hint.Height);
    Hint->SetCaption(TextById(kTextHint));
    // Raised by a quarter of the label's height from its place above the bottom edge. With a form
    // height of 520, the element 60 above windowBottom and a label 40 high, Top is 520 - 60 - 10 =
    // 450.
    Hint->Top = Height - (windowBottom - hint.Y) - Hint->Height / 4;
    if (FindTemplateElement(t, "ok", e)) {
        OkButton->SetLook(t, "ok", TextById(kDiplomacyOk));
        OkButton->SetCommand(kDiplomacyOk);
        OkButton->SetBounds(e.X, fromBottom(e), OkButton->Width, OkButton->Height);
    }
    if (FindTemplateElement(t, "check", e)) {
        AlliedBox->TemplateName = t;
        AlliedBox->SetElement(e, true);
        AlliedBox->SetCaption(TextById(kTextAllied));
        AlliedBox->SetBounds(e.X, fromBottom(e), AlliedBox->Width, AlliedBox->Height);
    }
    LayoutKind = InterfaceKind;
}

void TDiplomacyForm::FormShow() {
    if (LayoutKind != InterfaceKind || LayoutKind < 0) Layout();
    const int32_t local = PlannedSide;
    settingAllied_ = true;
    // Allied victory can be chosen only when the plan is not grouped.
    AlliedBox->SetVisible(!Plan.grouped);
    if (!Plan.grouped && local >= 1 && local < kSides) AlliedBox->SetChecked(AlliedVictory[local] != 0);
    settingAllied_ = false;
    for (int32_t s = 1; s <= 8; ++s) {
        TDiplomacyPlayer* r = Rows[size_t(s)];
        // Sets just the local side's own attitude; -1 leaves the other value alone, and the Update
        // below brings in their side.
        if (r != nullptr && r->Own != nullptr && r->Own->Visible && local >= 1 && local < kSides)
            r->ShowAttitude(SideAttitude[local][s], -1);
    }
    Update();
}

void TDiplomacyForm::Update() {
    const int32_t local = PlannedSide;
    // Both tables are indexed with the local side, so nothing is shown for a number outside them.
    if (local < 1 || local >= kSides) return;
    for (int32_t s = 1; s <= 8; ++s) {
        TDiplomacyPlayer* r = Rows[size_t(s)];
        if (s == local || r == nullptr || !r->HasControls()) continue;
        const int32_t their = SideAttitude[s][local], own = SideAttitude[local][s];
        // Passes a value only where the row shows something else, and -1 where it is already
        // right. If only the own attitude changed to 2, the call is ShowAttitude(2, -1).
        r->ShowAttitude(r->OwnShown() != own ? own : -1, r->TheirShown() != their ? their : -1);
    }
}

void TDiplomacyForm::Check(int32_t side, bool on) {
    if (TDXImageCheckbox* b = RecipientBox(side)) b->SetChecked(on);
}

void TDiplomacyForm::Command(int32_t id) {
    const int32_t local = PlannedSide;
    switch (id) {
    case kDiplomacyOk: {
        // Indexed by side number, so element 0 stays 0. A side without a built row counts as not
        // chosen.
        std::array<uint8_t, 9> flags{};
        for (int32_t s = 1; s <= 8; ++s) {
            const TDiplomacyPlayer* r = Rows[size_t(s)];
            flags[size_t(s)] = r != nullptr && r->HasControls() && r->Recipient->Checked ? 1 : 0;
        }
        if (TInGameLink* link = InGameLink()) link->StoreChatFlags(flags);
        ModalResult = kDiplomacyOk;
        break;
    }
    // This button and the next three only add ticks, so their choices can be combined;
    // kDiplomacyNone is the one that clears. The local side is left out here and has its own
    // button.
    case kDiplomacyAll:
        for (int32_t s = 1; s <= 8; ++s)
            if (s != local) Check(s, true);
        break;
    case kDiplomacyFriends:
        // Goes by the attitude the row shows, not by SideAttitude.
        for (int32_t s = 1; s <= 8; ++s)
            if (s != local && Rows[size_t(s)] != nullptr && Rows[size_t(s)]->OwnShown() == kFriend) Check(s, true);
        break;
    case kDiplomacyTeam: {
        TInGameLink* link = InGameLink();
        const tmultigame g = link != nullptr ? link->Game() : tmultigame{};
        // Finds the local side's team by looking for it in each team's list. If local is 3 and a
        // team holds 3 and 5, side 5 is ticked.
        for (int32_t a = 1; a <= 8; ++a) {
            const std::vector<int32_t> sides = LobbyTeamSides(g, a);
            if (std::find(sides.begin(), sides.end(), local) == sides.end()) continue;
            for (int32_t s : sides)
                if (s != local) Check(s, true);
        }
        break;
    }
    case kDiplomacyOwnSide:
        // Writing to the own side makes sense only when it has more than one member, so otherwise
        // nothing is ticked.
        if (local >= 1 && local <= 8 && Rows[size_t(local)] != nullptr && Rows[size_t(local)]->MemberCount > 1)
            Check(local, true);
        break;
    case kDiplomacyNone:
        // Includes the local side, so a tick set by kDiplomacyOwnSide goes too.
        for (int32_t s = 1; s <= 8; ++s) Check(s, false);
        break;
    default: break;
    }
}

} // namespace korv::multiplayer
