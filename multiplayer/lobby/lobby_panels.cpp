/*
 * Builds the controls of the lobby's panels, team frames and player rows from interface templates,
 * and turns what the user does with them into hints and setting changes. Init or FormCreate makes
 * the child controls and must run before the methods that use them; where a template element is
 * missing, setup goes on with fallback values. Later calls update captions, swatches, status
 * pictures and frame heights, and several return early when the value is unchanged. Changes leave
 * through TLobbyLink as queued settings, so nothing here alters the game description directly.
 */
#include "multiplayer/lobby/lobby_panels.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "platform/error.h"
#include "graphics/colour.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "multiplayer/lobby/lobby_link.h"
#include "multiplayer/online/colour_listbox.h"
#include "toolkit/color_panel.h"
#include "toolkit/image.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_combobox.h"
#include "toolkit/skinned/image_edit.h"
#include "toolkit/skinned/image_frame.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/skinned/image_text.h"
#include "world/rules/def_sides.h"

#include <algorithm>

namespace korv::multiplayer {

// These counters number the rows and team frames as they are made. The number ends each child
// control's name, which keeps the names of two rows apart; destroying a row does not give its
// number back.
int32_t TStrana::Instances = 0;
int32_t TMTeam::Instances = 0;

namespace {

std::u16string Num(int32_t n) { return Cp1252ToUtf16(std::to_string(n)); }

bool Element(const char* templateName, const char* element, OElement& e) {
    return FindTemplateElement(templateName, element, e);
}

// The command is set even when the template lacks the element, so the button then has no new look
// but still carries its command.
void PlaceButton(TDXImageButton* b, const char* templateName, const char* element, const std::u16string& caption,
                 int32_t command) {
    if (OElement e; Element(templateName, element, e)) b->SetLook(templateName, element, caption);
    b->SetCommand(command);
}

// Without the template element the label keeps its zero size and default font, but it still gets
// its caption and is returned, so callers need no null check.
TDXLabel* DescriptionLabel(TDXControl* parent, const std::u16string& name, const char* templateName,
                           const char* element, int32_t text) {
    auto* l = TDXControl::Make<TDXLabel>(parent, 0, 0, 0, 0, name);
    OElement e;
    if (Element(templateName, element, e)) {
        PlaceOutlinedLabel(l, e);
        l->SetBounds(e.X, e.Y, e.Width, e.Height);
    }
    l->SetCaption(TextById(text));
    return l;
}

void TimedHint(TDXControl* c, int32_t text) { ShowFloatingHintTimed(c, TextById(text)); }

} // namespace

// Picks the number of middle repeats for a wanted width: 140 gives (140 - 44) / 16 = 6, 150 also
// gives 6 because the division rounds down, and 50 gives 0, which is raised to 1. The real width
// may therefore differ from the wanted one, so read it from the box afterwards. A width of zero or
// less, or a box without a template, changes nothing.
void SizeCombo(TDXImageComboBox* box, int32_t width) {
    OElement look;
    if (width <= 0 || box->TemplateName.empty() || !FindTemplateElement(box->TemplateName, "combobox", look)) return;
    look.RepeatX = std::max(1, (width - 44) / 16);
    box->SetElement(look);
    if (box->Caption != nullptr) box->Caption->BringToFront();
}

// Sizing comes first because SetBounds passes the box's own width and height back in. The template
// place supplies the position and the wanted width; its height is not used.
void PlaceComboAt(TDXImageComboBox* box, const char* templateName, const char* element) {
    OElement place;
    if (!FindTemplateElement(templateName, element, place)) return;
    SizeCombo(box, place.Width);
    box->SetBounds(place.X, place.Y, box->Width, box->Height);
    box->Realign();
}

// Takes screen coordinates. A control counts only while it and all its parents are visible. The
// right and bottom edges are outside: a control at left 100 with width 50 covers 100 to 149.
bool ControlUnder(const TDXControl* c, int32_t x, int32_t y) {
    if (c == nullptr) return false;
    for (const TDXControl* p = c; p != nullptr; p = p->Parent)
        if (!p->Visible) return false;
    return x >= c->ScreenLeft() && y >= c->ScreenTop() && x < c->ScreenLeft() + c->Width &&
           y < c->ScreenTop() + c->Height;
}

// GetUIColorFont returns the font and writes the matching colour through its second argument, so
// both are applied together. Colour entries are turned off so that this one text colour is used.
void PlaceOutlinedLabel(TDXLabel* label, const OElement& e) {
    int32_t colour = 0;
    label->UseColorEntries = false;
    label->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
    label->TextColor = colour;
    label->TextFlags = 2;
}

// Replaces the list, the selection and the shown text in one go. Index and text are taken as given
// and are not compared with the items, so the caller must keep the three in step. A box without a
// drop list still gets its index and text.
void FillCombo(TDXImageComboBox* box, const std::vector<TLobbyItem>& items, int32_t index, const std::u16string& text) {
    if (box == nullptr) return;
    if (box->DropList != nullptr) {
        box->DropList->Clear();
        for (const TLobbyItem& i : items) box->DropList->Items.AddObject(i.text, i.object);
        box->DropList->ItemIndex = index;
    }
    box->ItemIndex = index;
    box->SetText(text);
}

// The panels share this one size; 400 by 300 applies when the template has no such element.
void LobbyPanelSize(int32_t& width, int32_t& height) {
    width = 400, height = 300;
    if (OElement e; FindTemplateElement("Multi", "panel", e)) width = e.Width, height = e.Height;
}

void TMKick::Init() {
    LobbyPanelSize(Width, Height);
    Description = DescriptionLabel(this, u"Kick DescriptionOH1", "Kick", "hint1", kTextKick);
    Players = Make<TDXImageColourListBox>(this, 0, 0, 0, 0, u"Players listbox:window|Kick_Player_Lst");
    // The template decides only where the list stands; its width and height stay those the list
    // already has. Realign follows so that the inner pieces match the new position.
    if (OElement place; Element("Kick", "playerslst", place)) Players->SetBounds(place.X, place.Y, Players->Width, Players->Height);
    Players->Realign();
    KickButton = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Kick:kick|" + TextById(kTextKick) + u"$Kick_button");
    KickButton->SetCommand(kCommandKick);
}

void TMMapGame::Init() {
    LobbyPanelSize(Width, Height);
    Description1 = DescriptionLabel(this, u"MapGame DescriptionOH1", "MapGame", "hint1", kTextMapHint1);
    Description2 = DescriptionLabel(this, u"MapGame DescriptionOH2", "MapGame", "hint2", kTextMapHint2);
    MapPicture = Make<TDXImage2>(this, 0, 0, 0, 0, u"Obrazek mapy");
    if (OElement e; Element("MapGame", "map", e)) MapPicture->SetBounds(e.X, e.Y, e.Width, e.Height);
    MapName = Make<TDXImageComboBox>(this, 0, 0, 0, 0, u"MapName combobox:combobox|MP");
    PlaceComboAt(MapName, "MapGame", "mapname");
    GameType = Make<TDXImageComboBox>(this, 0, 0, 0, 0, u"GameTyp combobox:combobox|GP");
    PlaceComboAt(GameType, "MapGame", "gametyp");
    Content = Make<TDXLabel>(this, 0, 0, 0, 0, u"Obsah");
    DescriptionImage = Make<TDXImage>(this, 0, 0, 0, 0, u"Map Description Img");
    if (OElement e; Element("MapGame", "content", e)) {
        // Text and image share the same origin, but the text is 20 pixels narrower: an element 300
        // wide gives a label of 280. The max keeps a narrow element from giving a negative width.
        Content->SetBounds(e.X, e.Y, std::max(0, e.Width - 20), e.Height);
        DescriptionImage->SetBounds(e.X, e.Y, e.Width, e.Height);
        // Made only when the template has the content element, so it may be missing after Init. It
        // starts one pixel high with the element's width, and Cleanup deletes it.
        DescriptionSurface = new TSurf("Map Description Surf", DescriptionImage);
        DescriptionSurface->SetSize(std::max(1, e.Width), 1, true);
    }
    Content->TextFlags = kTextWordWrap;
    Content->Hide();
    DescriptionImage->EnableScrollBars(true, true);
}

void TMMapGame::Cleanup() {
    delete DescriptionSurface;
    // Clearing the pointer lets Cleanup run twice, as deleting null does nothing.
    DescriptionSurface = nullptr;
    MapNames.clear();
}

// Realigns the two controls once, at the first paint; later paints return at once unless
// FirstPaint is set again.
void TMMapGame::Paint() {
    if (!FirstPaint) return;
    FirstPaint = false;
    MapName->Realign();
    Content->Realign();
}

void TStatus::Init() {
    Picture = Make<TDXImage2>(this, 0, 0, 0, 0, Name + u" stimg");
    Picture->UseColorKey = true;
    Picture->Hide();
}

// States 1, 2 and 3 show the server, ready and not-ready pictures; any other value hides the
// picture. The early return for a shown state also asks that the picture is visible, so a state
// whose picture failed to load is tried again on the next call.
void TStatus::ShowState(int32_t state) {
    static constexpr const char* kPictures[4] = {nullptr, "Alien\\edit\\special\\server.tga",
                                                 "Alien\\edit\\special\\ready.tga", "Alien\\edit\\special\\notready.tga"};
    // Finding the picture file is the costly part: a row keeps its picture while its state stays.
    if (state == State && (state < 1 || state > 3 || Picture->Visible)) return;
    State = state;
    if (state < 1 || state > 3) {
        Picture->Hide();
        return;
    }
    try {
        Picture->LoadImage(kPictures[state], 255);
    } catch (const Error&) {
        // A data set without the status pictures shows none.
        Picture->Hide();
        return;
    }
    // The picture's own size is used when it is known; otherwise the image fills this control.
    if (Picture->Picture != nullptr && Picture->Picture->width > 0)
        Picture->SetBounds(0, 0, Picture->Picture->width, Picture->Picture->height);
    else
        Picture->SetBounds(0, 0, Width, Height);
    Picture->Show();
}

// The element is allocated with new in FormCreate and is no child control, so the row has to free
// it itself.
TStrana::~TStrana() { delete JoinLeaveElement; }

// Makes one player row. The window element is looked up first but given to the frame last, and the
// row then takes over the frame's size, so the row's bounds are final only at the end.
void TStrana::FormCreate() {
    Instance = ++Instances;
    const std::u16string n = Num(Instance);
    OElement window;
    const bool haveWindow = Element("Player", "window", window);
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Player:window|wind" + n);
    Colour = Make<TDXImageComboBox>(this, 0, 0, 0, 0, u"Color combobox:combobox|CC" + n);
    PlaceComboAt(Colour, "Player", "Color combo");
    // Must follow the placing of the colour box, whose bounds it reads. With the box at left 100
    // the swatch covers 88 to 97, leaving a gap of two pixels; near the left edge it is held at 0.
    // It is inset two pixels at top and bottom unless the box is under 8 pixels high.
    Swatch = Make<TDXColorPanel>(this, std::max(0, Colour->Left - 12), Colour->Top + 2, 10, std::max(4, Colour->Height - 4),
                                 u"Player colour swatch" + n);
    Swatch->Hide();
    if (Colour->DropList != nullptr) Colour->DropList->BorderedRows = true;
    Nation = Make<TDXImageComboBox>(this, 0, 0, 0, 0, u"Nation combobox:combobox|NC" + n);
    PlaceComboAt(Nation, "Player", "Nation combo");
    Position = Make<TDXImageComboBox>(this, 0, 0, 0, 0, u"Position combobox:combobox|PC" + n);
    PlaceComboAt(Position, "Player", "Position combo");
    JoinLeave = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Player:Join/Leave| $BT" + n);
    JoinLeaveElement = new OElement;
    // Without the template element the name is still filled in, because SetJoinLeaveCaption passes
    // it to SetLook.
    if (!Element("Player", "Join/Leave", *JoinLeaveElement)) JoinLeaveElement->ElementName = "Join/Leave";
    Lock = TDXImageCheckbox::Create(this, 0, 0, 0, 0, u"Player:Lock|", u"Lock", u"$CHL" + n);
    Names = Make<TDXLabel>(this, 0, 0, 0, 0, u"Player nameteam" + n);
    if (OElement e; Element("Player", "Nameteam", e)) {
        int32_t colour = 0;
        Names->UseColorEntries = false;
        Names->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
        Names->TextColor = colour;
        Names->SetBounds(e.X, e.Y, e.Width, e.Height);
    }
    Status = Make<TStatus>(this, 0, 0, 0, 0, u"Player status image" + n);
    if (OElement e; Element("Player", "status", e)) Status->SetBounds(e.X, e.Y, e.Width, e.Height);
    Avatar = Make<TDXLayerImage>(this, 0, 0, 0, 0, u"Player avatar image" + n);
    if (OElement e; Element("Player", "avatar", e)) Avatar->SetBounds(e.X, e.Y, e.Width, e.Height);
    if (haveWindow) Frame->SetElement(window, true);
    FrameHeight = Frame->Height;
    SetBounds(Left, Top, Frame->Width, Frame->Height);
}

// Colour is an index into the side table, valid from 1 to 8. The range test stands before the
// table access in the condition, so a value outside the range never indexes the table.
void TStrana::ShowSwatch(int32_t colour, bool visible) {
    // Without the game's side table (no rules read yet) there is no colour to show.
    if (!visible || colour < 1 || colour > 8 || tdefsides.sides[colour].name.empty()) {
        Swatch->Hide();
        return;
    }
    const TRGB rgb = TColorToRGB(static_cast<TColor>(tdefsides.sides[colour].color));
    // Packs red highest and blue lowest: 255, 128, 0 becomes 0xFF8000.
    Swatch->Color = (int32_t(rgb.r) << 16) | (int32_t(rgb.g) << 8) | int32_t(rgb.b);
    Swatch->Show();
    Swatch->Invalidate();
}

// The comparison is with the last caption set through this method; a look given to the button by
// other means would not be noticed here.
void TStrana::SetJoinLeaveCaption(const std::u16string& text) {
    // Rebuilding the button's pieces is the costly part of a refresh: only for a new caption.
    if (text == JoinCaption) return;
    JoinCaption = text;
    JoinLeave->SetLook("Player", JoinLeaveElement->ElementName, text);
}

bool TStrana::HandleEvent(uievent& event) {
    if (event.Kind == EvMouseMove) {
        // The event's position is relative to the row, while ControlUnder compares screen
        // positions.
        const int32_t x = ScreenLeft() + event.X, y = ScreenTop() + event.Y;
        struct THinted {
            TDXControl* control;
            int32_t text;
            bool timed;
        };
        // The button has two uses, told apart only by its command: one of the 100 ids from
        // kCommandJoinTeam on means joining a team, anything else gets the take-place hint.
        const int32_t joinText = JoinLeave->CommandId >= kCommandJoinTeam && JoinLeave->CommandId < kCommandJoinTeam + 100
                                     ? kTextJoinTeamHint
                                     : kTextTakePlaceHint;
        const THinted hinted[] = {{Colour, kTextColourHint, true},
                                  {Position, kTextPositionHint, true},
                                  {Nation, kTextNationHint, true},
                                  {JoinLeave, joinText, true},
                                  {Lock, kTextLockHint, false}};
        for (const THinted& h : hinted)
            if (h.control->Enabled && ControlUnder(h.control, x, y)) {
                if (h.timed) TimedHint(h.control, h.text);
                else ShowFloatingHint(h.control, TextById(h.text));
                // The first enabled control under the pointer wins. The form still gets the event,
                // but its answer is dropped and the move counts as handled.
                TDXForm::HandleEvent(event);
                return true;
            }
    }
    return TDXForm::HandleEvent(event);
}

// Decodes the number packed into the command. With kCommandJoinTeam + 7 the setting carries 7,
// target 0 and -1. With kCommandTakePlace + 305 it carries 305 / 100 = 3, target -1 and 305 % 100
// = 5. Whoever sets such a command must keep the low part under 100 and the high part under 1000.
// Without a link, commands are ignored.
void TStrana::Command(int32_t id) {
    if (Link == nullptr) return;
    if (id >= kCommandJoinTeam && id < kCommandJoinTeam + 100) {
        Link->QueueSetting(kSetPlace, id - kCommandJoinTeam, "", 0, -1);
    } else if (id >= kCommandTakePlace && id < kCommandTakePlace + 100000) {
        const int32_t v = id - kCommandTakePlace;
        Link->QueueSetting(kSetPlace, v / 100, "", -1, v % 100);
    }
}

TMTeam::~TMTeam() { delete JoinLeaveElement; }

void TMTeam::Init() {
    Instance = ++Instances;
    const std::u16string n = Num(Instance);
    OElement window;
    const bool haveWindow = Element("MultiTeam", "window", window);
    if (haveWindow) {
        MeasureElement(window, true);
        // Taken before RepeatY drops to 1, so until SetRowCount resizes the frame this is the
        // height at the template's own repeat count, while the frame itself starts with a single
        // repeat.
        FrameHeight = window.Height;
        window.RepeatY = 1;
    }
    Frame = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"MultiTeam:|MultiTeamWind" + n);
    if (haveWindow) Frame->SetElement(window, true);
    JoinLeave = Make<TDXImageButton>(this, 0, 0, 0, 0, u"MultiTeam:J/L| $MultiTeamJ/L" + n);
    JoinLeaveElement = new OElement;
    if (!Element("MultiTeam", "J/L", *JoinLeaveElement)) JoinLeaveElement->ElementName = "J/L";
    TeamName = Make<TDXImageEdit>(this, 0, 0, 0, 0, u"Name edit:window|MultiTeamEdit" + n);
    if (OElement e; Element("MultiTeam", "TeamName", e)) TeamName->SetBounds(e.X, e.Y, TeamName->Width, TeamName->Height);
    Location = Make<TDXImageComboBox>(this, 0, 0, 0, 0, u"Location combobox:combobox|MultiTeamPCM" + n);
    PlaceComboAt(Location, "MultiTeam", "Position");
    PlayersNumber = Make<TDXLabel>(this, 0, 0, 0, 0, u"MultiTeamPlayersnum" + n);
    if (OElement e; Element("MultiTeam", "TeamNum", e)) {
        int32_t colour = 0;
        PlayersNumber->UseColorEntries = false;
        PlayersNumber->Canvas->font = GetUIColorFont(e.CaptionColor, colour);
        PlayersNumber->TextColor = colour;
        PlayersNumber->SetBounds(e.X, e.Y, e.Width, e.Height);
    }
    PlayersNumber->SetCaption(u"O1/O2");
    AddComputer = Make<TDXImageButton>(this, 0, 0, 0, 0, u"MultiTeam:AddComputer| $MultiTeamAddComputer" + n);
    PlaceButton(AddComputer, "MultiTeam", "AddComputer", u"Add Comp", kCommandAddComputerButton);
    SetBounds(Left, Top, Frame->Width, Frame->Height);
}

// Works out the frame element for a number of player rows and leaves it in e, already measured. It
// returns false only when the team window element is missing; a missing player window counts as a
// row height of 0.
bool TMTeam::FrameFor(int32_t rows, OElement& e) {
    OElement player;
    if (!Element("MultiTeam", "window", e)) return false;
    MeasureElement(e, true);
    int32_t rowHeight = 0;
    if (Element("Player", "window", player)) {
        MeasureElement(player, true);
        rowHeight = player.Height;
    }
    // The target is the template's full height plus the rows, and the frame grows until it is
    // taller than that. For a template height of 100 and two rows of 40 the target is 180; if one
    // repeat measures 60 and each further one adds 16, growth ends at 188 with RepeatY 9.
    const int32_t target = e.Height + rows * rowHeight;
    e.RepeatY = 1;
    MeasureElement(e, true);
    // The middle grows one repeat at a time until the rows fit.
    for (int32_t guard = 0; e.Height <= target && guard < 1024; ++guard) {
        // The guard ends the loop after 1024 steps, which matters when a further repeat adds no
        // height.
        ++e.RepeatY;
        MeasureElement(e, true);
    }
    return true;
}

// Gives the height without changing the frame, so a layout can ask in advance. Without the
// template it falls back to an estimate: three rows give 24 + 3 * 40 = 144.
int32_t TMTeam::FrameHeightFor(int32_t rows) {
    OElement e;
    return FrameFor(rows, e) ? e.Height : 24 + rows * 40;
}

void TMTeam::SetRowCount(int32_t rows) {
    if (rows == RowCount) return;
    // Stored before the lookup, so if the template is missing the frame keeps its size and the
    // same count is not tried again.
    RowCount = rows;
    OElement e;
    if (!FrameFor(rows, e)) return;
    Frame->SetElement(e, true);
    FrameHeight = Frame->Height;
    SetBounds(Left, Top, Frame->Width, Frame->Height);
}

void TMTeam::SetJoinCaption(const std::u16string& text) {
    if (text == JoinCaption) return;
    JoinCaption = text;
    JoinLeave->SetLook("MultiTeam", JoinLeaveElement->ElementName, text);
}

// Returns true only when the location hint is shown; other events are left to the caller.
bool TMTeam::HandleEvent(uievent& event) {
    if (event.Kind == EvMouseMove && Location->Enabled &&
        ControlUnder(Location, ScreenLeft() + event.X, ScreenTop() + event.Y)) {
        TimedHint(Location, kTextLocationHint);
        return true;
    }
    return false;
}

// The box's Tag goes out as the setting's first value, so it must be set before a change can be
// reported; the chosen item's index goes as the last value.
void TeamPlaceChanged(TLobbyLink& link, TDXImageComboBox* box) {
    link.QueueSetting(kSetTeamLocation, box->Tag, "", 0, box->ItemIndex);
}

// Sends the tick state as 1 or 0. Target and last value are both 0, so the message itself does not
// tell which box was clicked.
void LockBoxChanged(TLobbyLink& link, TDXImageCheckbox* box) {
    link.QueueSetting(kSetRowLock, box->Checked ? 1 : 0, "", 0, 0);
}

// Makes no controls: both arrays start out null, and their entries have to be filled before use.
void TMPlayers::Init() {
    LobbyPanelSize(Width, Height);
    Unplaced.fill(nullptr);
    Teams.fill(nullptr);
}

// The slots start empty, which is why HandleEvent tests each for null.
void TMOptions::Init() {
    Controls.fill(nullptr);
    Labels.fill(nullptr);
    LobbyPanelSize(Width, Height);
    for (auto& h : Hints) h.clear();
}

bool TMOptions::HandleEvent(uievent& event) {
    if (event.Kind != EvMouseMove) return false;
    const int32_t x = ScreenLeft() + event.X, y = ScreenTop() + event.Y;
    for (int32_t i = 0; i < kOptionSlots; ++i) {
        TDXImageComboBox* c = Controls[size_t(i)];
        if (c == nullptr || !ControlUnder(c, x, y)) continue;
        // The hint belongs to the selected item, not to the box as a whole. With two hints and
        // item 2 selected, or with no selection (-1), none is shown, yet the move still counts as
        // handled.
        const int32_t item = c->ItemIndex;
        const auto& hints = Hints[size_t(i)];
        if (item >= 0 && item < int32_t(hints.size()) && !hints[size_t(item)].empty())
            ShowFloatingHintTimed(c, hints[size_t(item)]);
        return true;
    }
    return false;
}

void TMServers::Init() {
    LobbyPanelSize(Width, Height);
    Description1 = DescriptionLabel(this, u"Servers DescriptionOH1", "Servers", "hint1", kTextServersHint1);
    Description2 = DescriptionLabel(this, u"Servers DescriptionOH2", "Servers", "hint2", kTextServersHint2);
    Players = Make<TDXImageListBox>(this, 0, 0, 0, 0, u"Servers listbox:|Servery");
    // The look and the place come from different templates: the list box template gives the
    // pieces, and the Servers template only overrides the position. Without the place the look
    // keeps its own X and Y; without the look the place is not even read. The servers list below
    // follows the same pattern.
    if (OElement look; Element("msplayers listbox", "window", look)) {
        if (OElement place; Element("Servers", "playerslst", place)) look.X = place.X, look.Y = place.Y;
        Players->SetElement(look);
    }
    Servers = Make<TDXImageColourServerListBox>(this, 0, 0, 0, 0, u"Servers listbox:|Server_Player_Lst");
    if (OElement look; Element("MSServers listbox", "window", look)) {
        if (OElement place; Element("Servers", "serverslst", place)) look.X = place.X, look.Y = place.Y;
        Servers->SetElement(look);
    }
    Servers->ShowMarks = true;
    JoinButton = Make<TDXImageButton>(this, 0, 0, 0, 0,
                                      u"Servers:join|" + TextById(kTextJoinServer) + u"$servers join button");
    JoinButton->SetCommand(kCommandJoinServer);
}

} // namespace korv::multiplayer
