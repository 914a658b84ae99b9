#pragma once
// The panels of the game screen put together: the face boxes in the face
// panel, the resource panel, the hint panel, the info panel and the minimap control, with
// their layout for an interface kind, their per-frame update and the
// clean-up when a game ends; and the hooks through which the simulation,
// the session and the world reach the hints, messages, the log, the side
// history and the portraits.
#include <cstdint>
#include <memory>

#include "gameui/panels/face_boxes.h"
#include "world/objects/objmap_hooks.h"

namespace korv {
class TSurf;
}

namespace korv::gameui {

class TGameScreen;
class TResourcePanel;
class THintPanel;
class TMiniMap;
class TInfoPanel;
class TCommandPanel;

class TGamePanels {
public:
    TGamePanels();
    ~TGamePanels();
    TFacePanelSet faces;
    TResourcePanel* resources = nullptr;
    THintPanel* hints = nullptr;
    TMiniMap* minimap = nullptr;
    TInfoPanel* info = nullptr;
    std::unique_ptr<TSurf> resource_picture, face_icons, button_picture;
    // The command buttons of the selection's icon group.
    std::unique_ptr<TCommandPanel> command;
    int32_t last_first_unit = -1;
    uint32_t last_frame = 0;

    // The controls, made once with the screen's.
    void Create(TGameScreen& screen);
    // After the screen laid out the pictures of a kind.
    void Layout(TGameScreen& screen, int32_t kind);
    // Per frame while a game runs; active: the screen is the active form and the game runs.
    void Update(TGameScreen& screen, uint32_t now, bool active);
    // The whole info panel again: the game screen asks at most every 200 ms after the selection changed.
    void RedrawInfo(uint32_t now);
    // The game ended.
    void Clear();
    // The command buttons for the kind's grid and pictures; per frame, the
    // icon states and the group the buttons show.
    void LayoutCommandPanel(TGameScreen& screen, int32_t kind);
    void UpdateCommandPanel();
    // Frees the command buttons and combos before the screen's tree goes
    // (a skinned combo frees its own pieces).
    void ReleaseControls();
};

// The screen's panels (nil before the screen is made).
TGamePanels* GamePanels();

// Installs the hooks of the unit tick, the removal of the dead, the command
// interpreter, the world's side messages and status marks; removes them again.
void InstallPanelHooks();
void RemovePanelHooks();

// The interface's share of the world's object hooks (hints, log lines and
// the portrait images), over the hooks of the layers below.
template <typename Base> class TPanelObjMapHooksOver : public Base {
public:
    void AddLogMessage(int32_t kind, int32_t flags, int32_t x, int32_t y, int32_t text_id,
                       const std::string& name) override;
    void ShowGameHint(int32_t text_id, int32_t ms) override;
    void DropPortraitImage(int32_t number) override;
};

// The bodies the template calls.
void PanelLogLine(int32_t kind, int32_t target, int32_t x, int32_t y, int32_t text_id, const std::string& name);
void PanelGameHint(int32_t text_id, int32_t ms, int32_t kind, int32_t unit);
// The face boxes build their unit lists again on the next frame.
void PanelUnitListChanged();
void PanelDropPortrait(int32_t number);

template <typename Base>
void TPanelObjMapHooksOver<Base>::AddLogMessage(int32_t kind, int32_t flags, int32_t x, int32_t y, int32_t text_id,
                                                const std::string& name) {
    PanelLogLine(kind, flags, x, y, text_id, name);
}
template <typename Base> void TPanelObjMapHooksOver<Base>::ShowGameHint(int32_t text_id, int32_t ms) {
    PanelGameHint(text_id, ms, 0, -1);
}
template <typename Base> void TPanelObjMapHooksOver<Base>::DropPortraitImage(int32_t number) {
    PanelDropPortrait(number);
}

} // namespace korv::gameui
