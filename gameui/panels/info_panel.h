#pragma once
// The info panel at the bottom left of the game screen: the shown object of
// the selection with its portrait and life bar, name and description lines,
// parameter values, a human's skills, and a building's level, defence,
// power, occupants and running work (construction, upgrade, research,
// production with their queues). It is laid out from the "IP " rows of the
// UI parameters and drawn again when the selection information changed (at
// most every 200 ms for changes of the object itself). While drawing it
// records regions; pointing at one shows its text in the hint line (a
// parameter or skill also swaps the description lines), clicking a skill
// selects the best human in it, clicking a vehicle's driver selects him.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace korv {
class TSurf;
struct tjednotka;
struct tbuilding;
struct tuiparamrow;
} // namespace korv

namespace korv::gameui {

// The portrait height at width w: 80 / 64 of it for a human, 64 / 80 for a
// vehicle, w for a building, 0 for other kinds (to the nearest, halves even).
int32_t InfoPortraitHeight(int32_t kind, int32_t w);
// The life bar's colour: green above a half, yellow above a quarter, else red.
uint32_t InfoLifeColour(double ratio);
// The filled pixels of a life bar w wide.
int32_t InfoLifePixels(int32_t w, int32_t life, int32_t max_life);
// The small icon of a laboratory add-on's class (9 basic, 10..15 the
// special labs) or of a factory extension's class (16..25); -1 for others.
int32_t LabAddonIcon(int32_t building_class);
int32_t FactoryExtensionIcon(int32_t building_class);
// The picture of a vehicle design in the factory queue: "InfoPanelFaces\vehimg-"
// + the nation letter + the four part numbers (two digits at least) + ".tga".
std::string FactoryVehiclePicture(int32_t nation, int32_t chassis, int32_t engine, int32_t control, int32_t weapon);

// Region kinds: a plain hint, a skill (1..4), a parameter (1..5), the
// select number, a text cut to fit (the region holds it whole).
enum : uint8_t { kInfoHint = 0, kInfoSkill = 1, kInfoParam = 2, kInfoSelect = 3, kInfoCutText = 4 };
inline constexpr size_t kInfoRegionMax = 21;

struct TInfoRegion {
    int32_t x = 0, y = 0, w = 0, h = 0;
    uint8_t kind = 0;
    int32_t value = 0;
    std::u16string text;
};

class TInfoPanel : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TInfoPanel() override;
    TSurf* background = nullptr; // not owned
    int32_t redraws = 0;
    uint32_t last_redraw = 0;
    int32_t select_number = -1;
    std::vector<TInfoRegion> regions;
    int32_t hovered = -1, hovered_kind = 0, hovered_value = -1;
    std::u16string hovered_text;

    // Draws the changing parts again (at most every 200 ms); the whole
    // panel is redrawn when the game screen says so after a selection change.
    void Refresh(uint32_t now);
    void Redraw(uint32_t now);
    void Paint() override;
    bool HandleEvent(uievent& event) override;
    // The action of the hovered region.
    void Click(uint8_t flags);
    // Frees the cached pictures (the interface pictures are reloaded).
    void FreeInfoPictures();

private:
    std::map<std::string, std::unique_ptr<TSurf>> pictures_;
    std::set<std::string> rows_; // the "IP " entries the data has
    int32_t text_colour_ = 0;

    TSurf* GetInfoPicture(const std::string& name);
    const tuiparamrow* Place(const std::string& name);
    void AddInfoRegion(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t kind, int32_t value,
                       const std::u16string& text);
    void DrawInfoText(const std::string& name, std::u16string text, const std::u16string& right, bool shorten,
                      uint32_t flags);
    void DrawInfoIcon(const std::string& name, uint8_t kind, int32_t value, const std::u16string& text);
    void DrawInfoProgressBar(const std::string& name, int32_t text_id, double fraction);
    void DrawSmallIcon(const std::string& name, int32_t icon, const std::u16string& text, int32_t key = -1);
    void DrawPicture(const std::string& place, const std::string& picture, const std::u16string& text);
    void DrawPortrait(const std::string& name, tjednotka* o, uint8_t kind, const std::u16string& text, int32_t value);
    void DrawInfoCommon(const char* group, bool animal);
    void DrawHumanInfo(tjednotka* o);
    void DrawVehicleInfo(tjednotka* o);
    void DrawBuildingInfo(tbuilding* b);
    void DrawLabPart(tbuilding* b, double fraction);
    void DrawFactoryPart(tbuilding* b, double fraction);
    void ShowRegionHint();
};

// Selects the local human next after the leader with the highest level in
// the skill, so that repeated clicks go round the best ones.
void SelectBestInSkill(int32_t skill);

} // namespace korv::gameui
