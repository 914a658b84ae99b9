#include "gameui/panels/game_panels.h"

#include "core/cp1252.h"
#include "core/lang.h"
#include "gameui/dialog_form.h"
#include "gameui/game_screen.h"
#include "gameui/game_window.h"
#include "gameui/interface_kind.h"
#include "gameui/icons/buttons_file.h"
#include "gameui/icons/factory_choices.h"
#include "gameui/icons/icon_states.h"
#include "gameui/icons/icon_table.h"
#include "gameui/panels/command_panel.h"
#include "gameui/panels/game_hints.h"
#include "gameui/panels/hint_panel.h"
#include "gameui/panels/info_panel.h"
#include "gameui/panels/message_lines.h"
#include "gameui/panels/message_log.h"
#include "gameui/panels/panel_combat_hooks.h"
#include "gameui/panels/minimap_control.h"
#include "gameui/panels/portrait_images.h"
#include "gameui/panels/resource_panel.h"
#include "gameui/panels/side_history.h"
#include "gameui/screen_sounds.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_info.h"
#include "gameui/selection/selection_input.h"
#include "gameui/top_layers.h"
#include "behaviour/command_hooks.h"
#include "core/datafile.h"
#include "core/log.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "world/objects/objects.h"
#include "view/effects/effect_hooks.h"
#include "session/dying_units.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "view/view_focus.h"
#include "script/areas.h"
#include "view/fog_objects.h"
#include "gameui/panels/name_texts.h"
#include "world/economy/mapmarks.h"
#include "world/sides/sides.h"

namespace korv::gameui {

namespace {

TGamePanels* g_panels = nullptr;

std::u16string LogText(int32_t text_id, const std::string& name) {
    std::u16string text = TextById(text_id);
    if (!name.empty()) text += u": " + Cp1252ToUtf16(name);
    return text;
}

// The unit tick's interface: the selection's share, the view's small
// explosions and vehicle smoke, then the panels'.
class TPanelUnitHooks : public TEffectUnitHooksOver<TSelectionUnitHooks> {
public:
    void RefreshUnitLists() override { PanelUnitListChanged(); }
    void RecordSideHistory() override { gameui::RecordSideHistory(false); }
    void AddHistoryEvent(int32_t kind, int32_t side, int32_t value) override {
        gameui::AddHistoryEvent(static_cast<uint8_t>(kind), side, value);
    }
    void MovePortraitImage(int32_t from, int32_t to) override { gameui::MovePortraitImage(from, to); }
    bool CommonHintShown(int32_t hint) override { return gameui::CommonHintShown(hint); }
    void ShowCommonHint(int32_t hint) override { gameui::ShowCommonHint(hint); }
    void ShowWeaponHint(int32_t weapon) override { gameui::ShowWeaponHint(weapon); }
    // A building leader's factory choices are prepared again from scratch
    // (by the next frame's command panel).
    void RefreshFactoryChoices() override {
        if (AsBuilding(SelectionLeader()) != nullptr) FactoryChoices().prepared = nullptr;
    }
    void ShowGameHint(int32_t text_id, int32_t ms, int32_t kind, int32_t unit) override {
        PanelGameHint(text_id, ms, kind, unit);
    }
    void AddLogMessage(int32_t kind, int32_t x, int32_t y, int32_t text_id, const std::string& name) override {
        PanelLogLine(kind, 2, x, y, text_id, name);
    }
    // The name a log line gives a human: its character name, translated.
    std::string CharacterName(const tjednotka* o) override {
        const tclovek* h = AsHuman(o);
        return h != nullptr ? Utf16ToCp1252(GetCharacterName(Cp1252ToUtf16(h->name))) : std::string();
    }
    // A unit that changed into another one: the face boxes list them again.
    void ReplaceInSideList(int32_t, const tjednotka*, const tjednotka*) override { PanelUnitListChanged(); }
    // A crate the local side detects while it lands is remembered under the fog.
    void RememberCrate(const tjednotka* o) override { korv::RememberCrate(o); }
    void StampRefusal(tjednotka* o) override { gameui::StampRefusal(o); }
    void StampUnpaid(tjednotka* o) override { gameui::StampUnpaid(o); }
    void StampFinished(tjednotka* o) override { gameui::StampFinished(o); }
};

class TPanelCommandHooks : public TAreaCommandHooks {
public:
    void ShowGameHint(int32_t text_id, int32_t duration, int32_t kind, int32_t unit) override {
        PanelGameHint(text_id, duration, kind, unit);
    }
    uint32_t Milliseconds() override { return HintClock(); }
};

// A status mark of the local side shows the common hint of its icon once.
class TPanelMarkHints : public TMarkHintHook {
public:
    void ShowIconHint(int32_t icon) override { ShowCommonHint(icon); }
};

// Every unit removed as dead goes into the side history of both sides.
class TPanelDyingUnitHooks : public session::TDyingUnitHooks {
public:
    void RecordUnitEvent(const tjednotka* o, int32_t killer_side) override { gameui::RecordUnitEvent(o, killer_side); }
};

TPanelUnitHooks unit_hooks;
TPanelDyingUnitHooks dying_hooks;
TPanelCommandHooks command_hooks;
TPanelMarkHints mark_hints;

void SideMessage(const std::u16string& text, int32_t duration, int32_t flag) { ShowSideMessageText(text, duration, flag); }

// Opening a hint: the question dialog, and the view centred on its place.
class TScreenHintActions : public THintPanelActions {
public:
    int32_t Ask(const std::u16string& text, bool with_place) override {
        return ShowQueryDialog(text, with_place ? Answers485_487 : Answers485, true);
    }
    void CentreOn(int32_t x, int32_t y) override { CentreViewOnHex(x, y); }
};
TScreenHintActions hint_actions;

void ClickDepot(tjednotka* depot, uint8_t flags) { ClickUnitPicture(depot, flags); }

class TScreenFaceHooks : public TFaceHooks {
public:
    void ClickUnitPicture(tjednotka* o, uint8_t flags) override { korv::ClickUnitPicture(o, flags); }
    // The face under the mouse is what the cursor logic points at while the mouse is over the panels.
    void SetUnitUnderMouse(int32_t number) override {
        OrderInput().panel_object = number >= 1 && number <= kMaxObjects ? ObjectTable[number - 1] : nullptr;
    }
    uint8_t PendingOrderStateFor(const tjednotka* o) override { return korv::PendingOrderStateFor(o); }
    // A unit with a command panel of its own gets a face; those of group 37 do not.
    bool HasFace(const tjednotka* o) override {
        const int32_t group = GetObjectIconGroup(o);
        return group != 0 && !IsIconGroupWithin(group, 37);
    }
};
TScreenFaceHooks face_hooks;

const tuiparamrow& Row(const char* name, int32_t kind) {
    return GetUIParameter(name).rows[static_cast<size_t>(kind) % 10];
}

} // namespace

void PanelLogLine(int32_t kind, int32_t target, int32_t x, int32_t y, int32_t text_id, const std::string& name) {
    AddLogMessage(nullptr, LogText(text_id, name), static_cast<uint8_t>(kind), static_cast<uint8_t>(target), x, y);
}

void PanelGameHint(int32_t text_id, int32_t ms, int32_t kind, int32_t unit) {
    ShowGameHint(TextById(text_id), ms, kind, -1, unit);
}

// A dropped picture is made again when the face boxes list their units anew.
void PanelDropPortrait(int32_t number) {
    FreePortraitImage(number);
    PanelUnitListChanged();
}

void PanelUnitListChanged() {
    if (g_panels != nullptr) g_panels->faces.unit_list_changed = true;
}

TGamePanels::TGamePanels() = default;
TGamePanels::~TGamePanels() {
    if (g_panels == this) g_panels = nullptr;
}

TGamePanels* GamePanels() { return g_panels; }

void TGamePanels::Create(TGameScreen& s) {
    g_panels = this;
    HintLineLabel = s.HintLabel;
    faces.Create(s.FacePanel);
    resources = TDXControl::Make<TResourcePanel>(&s, 0, 0, 0, 0, u"ResourcePanelLines");
    hints = TDXControl::Make<THintPanel>(&s, 0, 0, 0, 0, u"HintPanelIcons");
    hints->LeaveFakeOnHide = true;
    minimap = TDXControl::Make<TMiniMap>(s.MiniMap, 0, 0, 0, 0, u"MiniMapControl");
    info = TDXControl::Make<TInfoPanel>(s.InfoPanel, 0, 0, 0, 0, u"InfoPanelContent");
    SetHintPanelActions(&hint_actions);
    SetFaceHooks(&face_hooks);
    // A queued hint announces itself with the interface's hint sound.
    PanelSoundHook = [](const std::string& file) { ScreenSounds().PlayEffect(file.c_str()); };
    ResourceClickHook = ClickDepot;
    InstallPanelHooks();
    InstallIconNames();
    // The icon states see the Shift key as the window gives it.
    static struct TScreenIconStateHooks : TIconStateHooks {
        bool ShiftHeld() override { return ModifierState && (ModifierState() & 1) != 0; }
    } icon_state_hooks;
    SetIconStateHooks(&icon_state_hooks);
    command = std::make_unique<TCommandPanel>();
    command->send_key = [&s](int32_t key, uint8_t shift) { s.GameKeyDown(key, shift); };
    command->shift_held = [] { return ModifierState && (ModifierState() & 1) != 0; };
    // The placement of the icons; a data set without it has no command buttons.
    if (DataFileExists(kButtonsFileName)) LoadButtonsFile();
    else DebugLog(1, std::string("Game screen: no ") + kButtonsFileName + ", no command buttons");
}

void TGamePanels::Layout(TGameScreen& s, int32_t kind) {
    // Face boxes side by side between the splitters the screen placed.
    faces.interface_kind = kind;
    const tuiparamrow& area = Row("FacePanel", kind);
    faces.area_x = area.x, faces.area_y = area.y, faces.area_right = area.width, faces.area_height = area.height;
    for (size_t i = 0; i < 2; ++i) {
        TDXImage* old = s.Splitters[i];
        faces.splitters[i]->SetBounds(old->Left, old->Top, std::max(old->Width, 6), old->Height);
        faces.splitter_picture = old->Loaded ? old->Picture : nullptr;
        old->Loaded = false;
        old->Hide();
    }
    face_icons = std::make_unique<TSurf>("FaceIcons", nullptr, false);
    face_icons->colorKey = 0x0000FF;
    face_icons->SetImageFile("FaceIcons.tga");
    faces.icon_picture = DataFileExists("interface\\FaceIcons.tga") ? face_icons.get() : nullptr;
    faces.Layout();
    faces.unit_list_changed = true;
    // The resource panel when the kind has its five-row picture.
    resource_picture.reset();
    resources->picture = nullptr;
    if (DataFileExists("Interface\\" + InterfacePictureFolder + "ResourcePanel.tga")) {
        resource_picture = std::make_unique<TSurf>("ResourcePanelBk", nullptr, false);
        resource_picture->colorKey = 255;
        resource_picture->SetImageFile(InterfacePictureFolder + "ResourcePanel.tga");
        resources->picture = resource_picture.get();
        s.ResourcePanel->Hide();
    }
    resources->lines.clear();
    resources->UpdateLines(nullptr);
    // The hint panel, lower on screens taller than the layout's 768.
    const tuiparamrow& hp = Row("HintPanel", kind);
    hints->SetBounds(hp.x, hp.y + (ScreenWidth > 1024 ? ScreenHeight - 768 : 0), hp.width, hp.height);
    HintSlideStart = hints->Width;
    hints->Show();
    minimap->SetBounds(0, 0, s.MiniMap->Width, s.MiniMap->Height);
    minimap->background = s.MiniMap->Picture;
    info->FreeInfoPictures();
    info->SetBounds(0, 0, s.InfoPanel->Width, s.InfoPanel->Height);
    info->background = s.InfoPanel->Picture;
    ResetSelectionInfo();
    LayoutCommandPanel(s, kind);
    std::string side = InterfaceSideName(kind);
    LoadHintDefinitions(side, InterfaceFolderName);
}

void TGamePanels::Update(TGameScreen& s, uint32_t now, bool active) {
    if (!active && last_frame != 0) LengthenHints(now - last_frame);
    last_frame = now;
    UpdateHintPositions(ScreenWidth);
    HintsChanged = false;
    hints->SetVisible(!HintQueue.empty());
    hints->Invalidate();
    int32_t running = 0;
    for (size_t k = 0; k < s.MessageLabels.size(); ++k)
        UpdateMessageLabel(s.MessageLabels[k], MessageLines.lines[k], running, s.GameWindow->Visible, now);
    ExpireCommPanelHint(now);
    // Units created, destroyed, put on the map or taken off it since the last frame.
    if (ObjectsChanged) faces.unit_list_changed = true;
    ObjectsChanged = false;
    const TDXControl* log = s.LogWindow();
    faces.Update(now, log == nullptr || !log->Visible);
    if (resources->picture != nullptr) {
        resources->UpdateLines(SelectionLeader());
        resources->Invalidate();
        // The message lines begin below the resource panel as it grows.
        PlaceMessageLayers(resources->Height - s.GameWindow->Top);
    }
    minimap->Invalidate();
    UpdateCommandPanel();
    info->Refresh(now);
}

void TGamePanels::LayoutCommandPanel(TGameScreen& s, int32_t kind) {
    button_picture.reset();
    command->pictures = nullptr;
    if (DataFileExists("Interface\\" + InterfacePictureFolder + "Buttons.tga")) {
        button_picture = std::make_unique<TSurf>("CommPanelBtnIm", nullptr, false);
        button_picture->colorKey = 0x0000FF;
        button_picture->SetImageFile(InterfacePictureFolder + "Buttons.tga");
        command->pictures = button_picture.get();
    }
    const tuiparamrow& b = Row("CommButtons", kind);
    const tuiparamrow& c = Row("CommButtonsSize", kind);
    TCommGrid g;
    g.x0 = b.x, g.y0 = b.y, g.w = b.width, g.h = b.height;
    g.cell_w = c.width, g.cell_h = c.height;
    command->CreateControls(s.CommPanel, g);
    command->CreateCombos(s.CommPanel, ScreenWidth, kind);
    command->base_group = 70;
    last_first_unit = -1;
}

void TGamePanels::ReleaseControls() {
    if (command != nullptr) command->Clear();
}

void TGamePanels::UpdateCommandPanel() {
    PrepareFactoryChoices(IconActingUnit());
    UpdateIconStates();
    const tjednotka* lead = SelectionLeader();
    const int32_t first = lead != nullptr ? lead->number : 0;
    const bool first_changed = first != last_first_unit;
    last_first_unit = first;
    command->FollowSelection(SelectionIconGroup, IconStatesChanged, first_changed);
}

void TGamePanels::RedrawInfo(uint32_t now) { info->Redraw(now); }

void TGamePanels::Clear() {
    ClearHints();
    ClearMessageLines();
    faces.Clear();
    faces.unit_list_changed = true;
    if (resources != nullptr) resources->lines.clear();
    last_frame = 0;
    ResetFactoryChoices();
    last_first_unit = -1;
}

void InstallPanelHooks() {
    SetUnitInterfaceHooks(&unit_hooks);
    session::SetDyingUnitHooks(&dying_hooks);
    SetCommandHooks(&command_hooks);
    SetMarkHintHook(&mark_hints);
    SideMessageHook = SideMessage;
}

void RemovePanelHooks() {
    SetUnitInterfaceHooks(nullptr);
    session::SetDyingUnitHooks(nullptr);
    SetCommandHooks(nullptr);
    SetMarkHintHook(nullptr);
    if (SideMessageHook == SideMessage) SideMessageHook = nullptr;
    SetHintPanelActions(nullptr);
    SetFaceHooks(nullptr);
    PanelSoundHook = nullptr;
    ResourceClickHook = nullptr;
    HintLineLabel = nullptr;
}

} // namespace korv::gameui
