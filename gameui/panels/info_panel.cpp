/*
 * Paints the details of the unit or building in SelectionInfo and makes parts of the picture
 * respond to the mouse. Paint picks a drawing routine by object kind; the routines look up
 * positions with Place and pictures with GetInfoPicture, and register regions as they draw.
 * HandleEvent tests the mouse against those regions and copies the hit one into the hovered
 * fields, which the next paint reads to swap description lines for parameter or skill details.
 * Clicks act on the same hovered fields, so regions must be rebuilt in step with the drawing.
 * Pictures and parameter names stay cached until FreeInfoPictures.
 */
#include "gameui/panels/info_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/datafile.h"
#include "core/lang.h"
#include "gameui/game_screen.h"
#include "gameui/icons/icon_states.h"
#include "gameui/icons/icon_table.h"
#include "gameui/panels/message_lines.h"
#include "gameui/panels/portrait_images.h"
#include "gameui/panels/see_through.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_info.h"
#include "graphics/font.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/label.h"
#include "world/economy/bases.h"
#include "world/faces/person_names.h"
#include "world/info/info_lists.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/name_tables.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"
#include "world/units/queries.h"

namespace korv::gameui {

namespace {
// The least time between two redraws asked for by a change of the selection info; a direct Redraw
// ignores it.
constexpr uint32_t kRefreshMs = 200;
constexpr int32_t kTextDriver = 360, kTextResearching = 363, kTextDefence = 366, kTextLevel = 367;
constexpr int32_t kTextPower = 368, kTextOccupants = 369, kTextUpgrade = 397, kTextBuild = 398;
constexpr int32_t kTextPlaceWeapon = 399;
// The activity codes are compared with a building's activity field, and the icon numbers below are
// looked up with FindIcon.
constexpr int32_t kActBuild = 18, kActProduce = 23, kActResearch = 26, kActPlaceWeapon = 37, kActProduceWait = 60;
constexpr int32_t kIconRemote = 61, kIconPlaceWeapon = 216, kIconPatrol = 234;

// Besides returning the font, this sets the text colour that the drawing routines use later, so
// Paint calls it before anything is written.
const TDXFont* InfoFont(int32_t& colour) {
    const char* name = InterfaceKind >= 4 && InterfaceKind <= 6   ? "InfoPanel 800 Text"
                       : InterfaceKind >= 7 && InterfaceKind <= 9 ? "InfoPanel 640 Text"
                                                                  : "InfoPanel Text";
    return GetUIColorFont(name, colour);
}

std::u16string Decimal(int64_t n) { return PlainNumber(n); }

// The upper bound is inclusive, here and in the two functions below; a number outside the table
// gives an empty name rather than a read past its end.
std::u16string ClassName(int32_t cls) {
    return cls >= 0 && cls <= MaxBuildNames ? ApplySideVocabulary(BuildNames[cls]) : std::u16string();
}

std::u16string PartName(int32_t group, int32_t n) {
    return n >= 0 && n <= MaxVehicleNames ? ApplySideVocabulary(VehicleNames[group][n]) : std::u16string();
}

std::u16string TechName(int32_t tech) {
    return tech >= 0 && tech <= MaxTechNames ? ApplySideVocabulary(TechNames[tech]) : std::u16string();
}

// The right and bottom edges are exclusive, so regions that merely touch do not both claim a
// pixel.
bool Contains(int32_t x, int32_t y, const TInfoRegion& r) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}
} // namespace

// Keeps the picture's proportions: a human 64 wide is 80 high, a vehicle 80 wide is 64 high, a
// building is square. Other kinds give 0, which makes DrawPortrait draw nothing.
int32_t InfoPortraitHeight(int32_t kind, int32_t w) {
    if (kind == kKindHuman) return static_cast<int32_t>(std::nearbyint(w * 80.0 / 64.0));
    if (kind == kKindVehicle) return static_cast<int32_t>(std::nearbyint(w * 64.0 / 80.0));
    return kind == kKindBuilding ? w : 0;
}

// The limits belong to the lower band: exactly half the life already gets the middle colour, and
// exactly a quarter the last.
uint32_t InfoLifeColour(double ratio) {
    if (ratio > 0.5) return 0x46D646;
    return ratio > 0.25 ? 0xFFFF00 : 0xFF0000;
}

// A width of 60 with life 25 of 100 gives 15 pixels. Without a positive maximum the answer is 0,
// which also avoids the division.
int32_t InfoLifePixels(int32_t w, int32_t life, int32_t max_life) {
    if (max_life <= 0) return 0;
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(w) * life / max_life));
}

// Class 9 stands apart with icon 60; classes 10 to 15 map to 160 to 165. The -1 for other classes
// tells callers to draw no icon.
int32_t LabAddonIcon(int32_t cls) {
    if (cls == 9) return 60;
    return cls >= 10 && cls <= 15 ? 150 + cls : -1;
}

// Continues the same numbering: class 16 gives icon 166 and class 25 gives 175.
int32_t FactoryExtensionIcon(int32_t cls) { return cls >= 16 && cls <= 25 ? 150 + cls : -1; }

// The numbers are padded to two digits: nation 2 with parts 3, 1, 4 and 12 gives
// vehimg-a-03-01-04-12.tga. A nation outside 0 to 3 uses the letter n.
std::string FactoryVehiclePicture(int32_t nation, int32_t chassis, int32_t engine, int32_t control, int32_t weapon) {
    static constexpr char kLetters[4] = {'n', 'u', 'a', 'r'};
    const char letter = nation >= 0 && nation <= 3 ? kLetters[nation] : 'n';
    char name[96];
    std::snprintf(name, sizeof name, "InfoPanelFaces\\vehimg-%c-%02d-%02d-%02d-%02d.tga", letter, chassis, engine,
                  control, weapon);
    return name;
}

TInfoPanel::~TInfoPanel() = default;

void TInfoPanel::Refresh(uint32_t now) {
    // The flag is only read here, so while it stays set the panel redraws about every 200 ms. The
    // unsigned difference stays right when the clock wraps.
    if (SelectionInfoPartChanged && now - last_redraw >= kRefreshMs) Redraw(now);
}

void TInfoPanel::Redraw(uint32_t now) {
    // Only stamps the time and marks the control dirty; the drawing happens in Paint.
    last_redraw = now;
    Invalidate();
}

// Destroys the surfaces, so pointers obtained from GetInfoPicture must not be kept across this
// call. Emptying rows_ makes Place collect the parameter names again.
void TInfoPanel::FreeInfoPictures() {
    pictures_.clear();
    rows_.clear();
}

// The cache owns the surface and callers only borrow it. A name containing .tga in either case is
// a path under the interface folder; a bare one such as ParamsIcons becomes
// InfoPanel\ParamsIcons.tga there.
TSurf* TInfoPanel::GetInfoPicture(const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second.get();
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string file = upper.find(".TGA") != std::string::npos ? InterfaceFolderName + name
                                                                       : InterfaceFolderName + "InfoPanel\\" + name + ".tga";
    std::unique_ptr<TSurf> s;
    // A picture the data lacks is remembered as missing and draws nothing.
    if (DataFileExists("Interface\\" + file)) {
        s = std::make_unique<TSurf>("InfoPanelPicture", nullptr, false);
        s->colorKey = 255;
        s->SetImageFile(file);
        // A file that exists but cannot be activated is stored as null too, so it is not loaded
        // again on each paint.
        if (!s->Activate()) s.reset();
    }
    return (pictures_[name] = std::move(s)).get();
}

// Finds where an element goes in the current interface kind. Null means that the name is unknown
// or the kind has no such row; the drawing routines then leave the element out, so a layout drops
// an element by lacking its row.
const tuiparamrow* TInfoPanel::Place(const std::string& name) {
    // The names with the IP prefix are gathered once, on the first lookup after the cache was
    // emptied.
    if (rows_.empty())
        for (const std::string& n : UIParameterNames())
            if (n.rfind("IP ", 0) == 0) rows_.insert(n);
    const std::string key = "IP " + name;
    if (rows_.count(key) == 0) return nullptr;
    const tuiparamrow& r = GetUIParameter(key).rows[static_cast<size_t>(InterfaceKind) % 10];
    return r.present != 0 ? &r : nullptr;
}

void TInfoPanel::AddInfoRegion(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t kind, int32_t value,
                               const std::u16string& text) {
    // Regions beyond the limit are dropped: the element is still drawn but does not react to the
    // mouse. Order matters, as HandleEvent takes the first region that contains the point.
    if (regions.size() >= kInfoRegionMax) return;
    regions.push_back({x, y, w, h, kind, value, text});
}

// Writes a left text and an optional right-aligned value on one row. If the row is 120 wide and
// the value takes 30, the left text gets 90; a text wider than that also gets a region holding it
// in full, for the hint line.
void TInfoPanel::DrawInfoText(const std::string& name, std::u16string text, const std::u16string& right, bool shorten,
                              uint32_t flags) {
    const tuiparamrow* p = Place(name);
    if (p == nullptr || Canvas->font == nullptr) return;
    int32_t w = p->width;
    const int32_t bottom = (flags & kTextWordWrap) != 0 ? p->height : 0;
    // Shortens step by step until the text fits, and stops when SplitDisplayName changes nothing,
    // as the loop would otherwise not end.
    if (shorten)
        while (Canvas->TextWidth(text) > w) {
            std::u16string shorter = SplitDisplayName(text);
            if (shorter == text) break;
            text = std::move(shorter);
        }
    if (!Canvas->Lock()) return;
    if (!right.empty()) {
        const int32_t rw = Canvas->TextWidth(right);
        Canvas->TextRect(p->x + w - rw, p->y, p->x + w, bottom, 0, right, static_cast<uint32_t>(text_colour_), -1, 0);
        w -= rw;
    }
    Canvas->TextRect(p->x, p->y, p->x + w, bottom, flags, text, static_cast<uint32_t>(text_colour_), -1, 0);
    Canvas->Unlock();
    if (Canvas->TextWidth(text) > w) AddInfoRegion(p->x, p->y, w, FontHeight(Canvas->font), kInfoCutText, 0, text);
}

// The position and the picture have separate names here, so different pictures can appear at one
// place.
void TInfoPanel::DrawPicture(const std::string& place, const std::string& picture, const std::u16string& text) {
    const tuiparamrow* p = Place(place);
    TSurf* s = p != nullptr ? GetInfoPicture(picture) : nullptr;
    if (s == nullptr) return;
    Canvas->Draw(s, p->x, p->y, 0, 0, s->width, s->height, kCanvasKeyed);
    AddInfoRegion(p->x, p->y, s->width, s->height, kInfoHint, 0, text);
}

void TInfoPanel::DrawInfoIcon(const std::string& name, uint8_t kind, int32_t value, const std::u16string& text) {
    // One name serves twice: with the Icon prefix it finds the position, and by itself the
    // picture.
    const tuiparamrow* p = Place("Icon " + name);
    TSurf* s = p != nullptr ? GetInfoPicture(name) : nullptr;
    if (s == nullptr) return;
    Canvas->Draw(s, p->x, p->y, 0, 0, s->width, s->height, kCanvasKeyed);
    AddInfoRegion(p->x, p->y, s->width, s->height, kind, value, text);
}

void TInfoPanel::DrawInfoProgressBar(const std::string& name, int32_t text_id, double fraction) {
    const tuiparamrow* p = Place("ProgressBar " + name);
    TSurf* s = p != nullptr ? GetInfoPicture("ProgressBar " + name) : nullptr;
    if (s == nullptr) return;
    // The picture holds two bars, the filled one in the lower half and the empty one in the upper.
    // At width 200 and fraction 0.25, 50 columns come from the lower half and the other 150 from
    // the upper, starting at column 50.
    const int32_t half = s->height / 2;
    // The clamp keeps a fraction below 0 or above 1 from giving a negative or oversized source
    // width.
    const int32_t filled = std::clamp(static_cast<int32_t>(std::nearbyint(s->width * fraction)), 0, s->width);
    Canvas->Draw(s, p->x, p->y, 0, half, filled, half, kCanvasKeyed);
    Canvas->Draw(s, p->x + filled, p->y, filled, 0, s->width - filled, half, kCanvasKeyed);
    // The caption sits one text line above the bar; text id 0 means no caption.
    if (text_id != 0 && Canvas->font != nullptr && Canvas->Lock()) {
        Canvas->TextRect(p->x, p->y - FontHeight(Canvas->font), p->x + s->width, 0, 0, TextById(text_id),
                         static_cast<uint32_t>(text_colour_), -1, 0);
        Canvas->Unlock();
    }
}

// Cuts one button out of a vertical strip whose row height comes from the layout: with height 20,
// picture row 3 starts at 60. Nothing is drawn if the icon is not in the table or has no picture
// row.
void TInfoPanel::DrawSmallIcon(const std::string& name, int32_t icon, const std::u16string& text, int32_t key) {
    const tuiparamrow* p = Place(name);
    const tuiparamrow* size = Place("Building CommButtonsSize");
    TSurf* s = p != nullptr && size != nullptr ? GetInfoPicture("Buttons Small") : nullptr;
    const int32_t entry = FindIcon(icon);
    if (s == nullptr || entry < 0 || IconTable()[entry].picture_row < 0) return;
    const int32_t h = size->height, row = IconTable()[entry].picture_row;
    s->colorKey = key >= 0 ? key : 255;
    Canvas->Draw(s, p->x, p->y, 0, row * h, s->width, h, kCanvasKeyed);
    // The strip is a shared cached surface, so the usual key must be put back before the next icon
    // is drawn from it.
    s->colorKey = 255;
    AddInfoRegion(p->x, p->y, s->width, h, kInfoHint, 0, text);
}

void TInfoPanel::DrawPortrait(const std::string& name, tjednotka* o, uint8_t kind, const std::u16string& text,
                              int32_t value) {
    const tuiparamrow* p = Place(name);
    if (p == nullptr || o == nullptr) return;
    const int32_t w = p->width, h = InfoPortraitHeight(o->kind, w);
    if (h <= 0) return;
    TPortraitImage& image = PortraitImages[static_cast<size_t>(o->number)];
    // Portraits are made on first need and kept by object number, which is why the object must
    // exist before its image is looked up.
    if (image.Empty()) MakeUnitPortrait(o->number);
    const tlayer l = GetScaledPortrait(image, w, h);
    if (l.dx > 0 && Canvas->Lock()) {
        Canvas->DrawLayer(&l, p->x, p->y, 0, 0, l.dx, l.dy, 0);
        Canvas->Unlock();
    }
    // The region and the life bar below do not depend on the picture, so a unit whose portrait
    // could not be scaled still has both.
    AddInfoRegion(p->x, p->y, w, h, kind, value, text);
    if (const tvehicle* v = AsVehicle(o); v != nullptr && v->control == 2) {
        const int32_t k = InterfaceKind;
        DrawSmallIcon(name, kIconRemote, text, k == 2 || k == 5 || k == 8 ? 0 : 255);
    }
    if (o->max_life > 0) {
        // The black strip is 5 rows high and 2 pixels wider than the portrait, leaving a one-pixel
        // border around the 3-row life bar.
        Canvas->FillRect(p->x - 1, p->y - 4, w + 2, 5, 0);
        const int32_t filled = InfoLifePixels(w, o->life, o->max_life);
        Canvas->FillRect(p->x, p->y - 3, filled, 3, InfoLifeColour(static_cast<double>(o->life) / o->max_life));
    }
}

void TInfoPanel::DrawInfoCommon(const char* group, bool animal) {
    const tinfo_panel& s = SelectionInfo;
    const std::string g = group;
    // While the mouse is on a parameter or skill, its four detail lines replace the description.
    // The ranges are checked because the value indexes the line tables.
    if ((hovered_kind == kInfoParam && hovered_value >= 1 && hovered_value <= 5) ||
        (hovered_kind == kInfoSkill && hovered_value >= 1 && hovered_value <= 4)) {
        const tinfocell* cells = hovered_kind == kInfoParam ? s.param_lines[hovered_value - 1]
                                                            : s.skill_lines[hovered_value - 1];
        for (int32_t i = 0; i < 4; ++i)
            DrawInfoText(g + " Line" + std::to_string(i + 1), cells[i].label, cells[i].value, false, 0);
    } else if (g == "Human") {
        if (!animal) DrawInfoText("Human Desc1", s.lines[0], {}, true, 0);
        DrawInfoText("Human Desc2", s.lines[1], {}, false, 0);
    } else {
        const int32_t n = g == "Vehicle" ? 5 : 4;
        for (int32_t i = 0; i < n; ++i) DrawInfoText(g + " Desc" + std::to_string(i + 1), s.lines[i], {}, false, 0);
    }
    const tjednotka* o = GetObjectByNumber(s.shown);
    // Parameters of an animal are shown only when it belongs to the local side.
    if (animal && (o == nullptr || o->side != LocalSide)) return;
    const bool building = g == "Building";
    const tuiparamrow* ip = Place(g + " ParamsIcons");
    const tuiparamrow* vp = Place(g + " ParamsValues");
    TSurf* icons = ip != nullptr ? GetInfoPicture(building ? "Building ParamsIcons" : "ParamsIcons") : nullptr;
    if (icons == nullptr || vp == nullptr || Canvas->font == nullptr) return;
    Canvas->Draw(icons, ip->x, ip->y, 0, 0, icons->width, icons->height, kCanvasKeyed);
    // Buildings show parameters 3 to 5, the others 1 to 5. The cells count from first: with icons
    // 90 wide, a building's parameter 4 takes columns 30 to 60.
    const int32_t first = building ? 3 : 1, n = building ? 3 : 5, fh = FontHeight(Canvas->font);
    // The region spans both the icon and the number, whichever of the two is higher in the layout.
    const int32_t top = std::min(ip->y, vp->y), bottom = std::max(ip->y + icons->height, vp->y + fh);
    if (!Canvas->Lock()) return;
    for (int32_t i = first; i < first + n; ++i) {
        const int32_t left = vp->x + icons->width / n * (i - first), right = vp->x + icons->width / n * (i - first + 1);
        Canvas->TextRect(left, vp->y, right, 0, kTextCentreH, Decimal(s.params[i - 1]),
                         static_cast<uint32_t>(text_colour_), -1, 0);
        // Stores the parameter's own number, not its cell, since hovered_value - 1 later indexes
        // param_lines.
        AddInfoRegion(left, top, right - left + 1, bottom - top, kInfoParam, i, {});
    }
    Canvas->Unlock();
}

void TInfoPanel::DrawHumanInfo(tjednotka* o) {
    const bool animal = IsAnimal(o);
    DrawInfoCommon("Human", animal);
    DrawPortrait("Human Face", o, kInfoHint, {}, 0);
    const tclovek* h = AsHuman(o);
    if (animal || h == nullptr) return;
    // Classes 15 and 16 have their main skill fixed here; for the others it comes from the
    // selection info.
    const int32_t main = h->class_ == 15 ? 1 : h->class_ == 16 ? 2 : SelectionInfo.main_skill;
    if (const tuiparamrow* bars = Place("Human SkillBars")) {
        for (int32_t i = 1; i <= 4; ++i) {
            const int32_t level = SelectionInfo.skills[i - 1];
            TSurf* bar = GetInfoPicture(i == main ? "Human SkillBarDouble" : "Human SkillBar");
            if (level <= 0 || bar == nullptr) continue;
            // The bar picture covers ten levels: at width 50, level 7 shows the first 35 columns.
            // Level 0 draws no bar.
            Canvas->Draw(bar, bars->x, bars->y + bars->height / 4 * (i - 1), 0, 0, level * (bar->width / 10),
                         bar->height, kCanvasKeyed);
        }
    }
    const tuiparamrow* ip = Place("Human SkillsIcons");
    TSurf* icons = ip != nullptr ? GetInfoPicture("Human SkillsIcons") : nullptr;
    if (icons == nullptr) return;
    // The sheet has three columns and four rows, one row per skill. The whole first column is
    // drawn, then the main skill's cell is replaced by the one from the second column.
    const int32_t third = icons->width / 3, quarter = icons->height / 4;
    Canvas->Draw(icons, ip->x, ip->y, 0, 0, third, icons->height, kCanvasKeyed);
    if (main >= 1 && main <= 4)
        Canvas->Draw(icons, ip->x, ip->y + quarter * (main - 1), third, quarter * (main - 1), third, quarter,
                     kCanvasKeyed);
    const tuiparamrow* bars = Place("Human SkillBars");
    TSurf* bar = GetInfoPicture("Human SkillBar");
    // Each skill's region reaches from its icon to the end of a full bar, so it answers even where
    // the bar is short or absent. Without a bar layout it covers the icon alone.
    const int32_t end = bars != nullptr && bar != nullptr ? bars->x + bar->width : ip->x + third;
    for (int32_t i = 1; i <= 4; ++i)
        AddInfoRegion(ip->x, ip->y + quarter * (i - 1), end - ip->x, quarter, kInfoSkill, i, {});
}

void TInfoPanel::DrawVehicleInfo(tjednotka* o) {
    DrawPortrait("Vehicle Face", o, kInfoHint, {}, 0);
    const tvehicle* v = AsVehicle(o);
    // A driver takes precedence over a controller; a vehicle with neither shows no second
    // portrait.
    tjednotka* person = v != nullptr ? (v->driver != nullptr ? v->driver.get() : v->controller.get()) : nullptr;
    if (person != nullptr) {
        // Click reads this number when the kInfoSelect region is hit, so it must name the person
        // whose portrait is drawn next.
        select_number = person->number;
        DrawPortrait("VehicleDriver Face", person, kInfoSelect, TextById(kTextDriver), 0);
    }
    DrawInfoCommon("Vehicle", false);
}

void TInfoPanel::DrawLabPart(tbuilding* b, double fraction) {
    int32_t slot = 1;
    for (int32_t kind : {b->addon1, b->addon2}) {
        const int32_t cls = kind != 0 ? RuleBuildingClass(kind) : -1;
        if (const int32_t icon = LabAddonIcon(cls); icon >= 0)
            DrawSmallIcon("Building LabIcon" + std::to_string(slot), icon, ClassName(cls));
        // Counts empty slots as well, so the second add-on keeps its place when the first is
        // missing.
        ++slot;
    }
    const tresearchlist list = GetResearchList(b);
    const bool researching = b->activity == kActResearch;
    int32_t item = 0;
    if (researching && list.count > 0) {
        DrawInfoProgressBar("Research", 0, fraction);
        const int32_t tech = list.techs[0];
        const int32_t icon = GetResearchIcon(tech);
        if (icon >= 0) DrawSmallIcon("Building LabResIcon", icon, TechName(tech));
        DrawInfoText("Building LabResText1", TextById(kTextResearching), {}, false, 0);
        DrawInfoText("Building LabResText2", TechName(tech), {}, false, kTextWordWrap);
        // The current research has its own place, so the queue goes on with entry 1. When nothing
        // is being researched, entry 0 takes the first queue place.
        item = 1;
    }
    for (int32_t k = 1; item < list.count && k <= 5; ++item, ++k) {
        const int32_t t = list.techs[static_cast<size_t>(item)];
        const std::string place = "Building FactoryQueue" + std::to_string(k);
        // A negative entry is an add-on building, stored as its negated class: -10 means class 10
        // and icon 160.
        if (t < 0) {
            const int32_t icon = LabAddonIcon(-t);
            if (icon >= 0) DrawSmallIcon(place, icon, ClassName(-t));
        } else if (const int32_t icon = GetResearchIcon(t); icon >= 0) {
            DrawSmallIcon(place, icon, TechName(t));
        }
    }
}

void TInfoPanel::DrawFactoryPart(tbuilding* b, double fraction) {
    int32_t shown = 0;
    for (const tjednotka* e : b->ext) {
        const int32_t cls = e != nullptr ? BuildingClassOf(e) : -1;
        // Unlike the lab's slots, the places are filled without gaps, since the counter advances
        // only for a recognised extension.
        if (const int32_t icon = FactoryExtensionIcon(cls); icon >= 0)
            DrawSmallIcon("Building FactoryExt" + std::to_string(++shown), icon, ClassName(cls));
    }
    if (b->activity == kActProduce) DrawInfoProgressBar("Construct", 0, fraction);
    // A factory in the waiting activity still lists its production, only without the progress bar.
    if (b->activity != kActProduce && b->activity != kActProduceWait) return;
    const tproductionlist list = GetProductionParts(b);
    const int32_t count = std::min(list.count, 5);
    for (int32_t k = 0; k < count; ++k) {
        const auto& part = list.parts[static_cast<size_t>(k)];
        const std::string place = k == 0 ? "Building FactoryVehicle" : "Building FactoryQueue" + std::to_string(k);
        // With no chassis, engine or control the entry is a weapon alone, so it gets an icon
        // instead of a vehicle picture.
        if (part[0] == 0 && part[1] == 0 && part[2] == 0) {
            DrawSmallIcon(place, kIconPlaceWeapon, {});
            continue;
        }
        std::string picture = FactoryVehiclePicture(b->nation, part[0], part[1], part[2], part[3]);
        if (!DataFileExists("Interface\\" + InterfaceFolderName + picture)) picture = "InfoPanelFaces\\None.tga";
        DrawPicture(place, picture, {});
        if (k == 0) {
            DrawInfoText("Building FactoryVehicleText1", PartName(3, part[3]), {}, false, 0);
            if (part[1] != 0) DrawInfoText("Building FactoryVehicleText2", PartName(1, part[1]), {}, false, 0);
            DrawInfoText("Building FactoryVehicleText3", PartName(2, part[2]), {}, false, 0);
        }
    }
    // The repeat mark takes the first free queue place: three entries fill the vehicle place and
    // queue places 1 and 2, so it goes to 3. A full list of five leaves it out.
    if (b->orders != nullptr && b->orders->repeat != 0 && count < 5)
        DrawSmallIcon("Building FactoryQueue" + std::to_string(count), kIconPatrol, {});
}

void TInfoPanel::DrawBuildingInfo(tbuilding* b) {
    DrawPortrait("Building Face", b, kInfoHint, {}, 0);
    DrawInfoText("Building Name", ClassName(BuildingClassOf(b)), {}, false, 0);
    std::u16string level = Decimal(b->level);
    // The side's upgrade bonus is shown apart from the base level, as in 3+2, and left out when it
    // is 0.
    if (const int32_t bonus = GetUpgradeValue(7, b->side); bonus != 0) level += u"+" + Decimal(bonus);
    DrawInfoIcon("Building Level", kInfoHint, 0, TextById(kTextLevel));
    DrawInfoText("Building Level", level, {}, false, 0);
    DrawInfoIcon("Building Defend", kInfoHint, 0, TextById(kTextDefence));
    DrawInfoText("Building Defend", Decimal(b->defence), {}, false, 0);
    const bool known = b->btype >= 1 && b->btype <= MaxBuildings;
    // Stays null for a type number outside the table; the power and upgrade tests below rely on
    // that check.
    const tdefbuilding* def = known ? &tdefbuildings.buildings[b->btype] : nullptr;
    if (def != nullptr && def->power != 0) {
        DrawInfoIcon("Building Power", kInfoHint, 0, TextById(kTextPower));
        // A positive power value marks a consumer, shown as demand over nominal power; a negative
        // one a producer, shown as output over plant output.
        const std::u16string power = def->power > 0
                                         ? Decimal(GetBuildingPowerDemand(b)) + u"/" + Decimal(GetBuildingNominalPower(b))
                                         : Decimal(GetBuildingPowerOutput(b)) + u"/" + Decimal(GetPowerPlantOutput(b));
        DrawInfoText("Building Power", power, {}, false, 0);
    }
    if (const int32_t capacity = RuleBuildingHumans(b->btype); capacity > 0) {
        DrawInfoIcon("Building Occupation", kInfoHint, 0, TextById(kTextOccupants));
        DrawInfoText("Building Occupation", Decimal(b->occupant_count) + u"/" + Decimal(capacity), {}, false, 0);
    }
    // The cast avoids integer division, which would give 0 until the work is complete.
    const double fraction = b->act_duration > 0 ? static_cast<double>(b->act_progress) / b->act_duration : 0.0;
    const int32_t g = SelectionIconGroup;
    const bool upgrade = def != nullptr && def->upgraded_from != 0;
    // Building and weapon placing are tested before the icon groups, so a factory under
    // construction shows its progress and not its production. A lab being upgraded shows both the
    // bar and its lab part.
    if (b->activity == kActBuild && !upgrade) {
        DrawInfoProgressBar("Build", kTextBuild, fraction);
    } else if (b->activity == kActBuild) {
        DrawInfoProgressBar("Upgrade", kTextUpgrade, fraction);
        if (g >= 18 && g <= 20) DrawLabPart(b, fraction);
    } else if (b->activity == kActPlaceWeapon) {
        DrawInfoProgressBar("PlaceWeapon", kTextPlaceWeapon, fraction);
    } else if (g == 14 || g == 15) {
        DrawFactoryPart(b, fraction);
    } else if (g >= 18 && g <= 20) {
        DrawLabPart(b, fraction);
    } else if (g == 30 || g == 31) {
        DrawInfoCommon("Building", false);
    } else if (g == 38 && b->activity == kActResearch) {
        DrawInfoProgressBar("Research", 0, fraction);
    }
}

void TInfoPanel::Paint() {
    ++redraws;
    // Both are reset on every paint, so a click cannot reach a person or region of the object
    // shown before. If the object is gone, the regions stay empty.
    select_number = -1;
    regions.clear();
    if (background != nullptr) Canvas->Draw(background, 0, 0, 0, 0, Width, Height, 0);
    Canvas->font = InfoFont(text_colour_);
    tjednotka* o = GetObjectByNumber(SelectionInfo.shown);
    if (o == nullptr) return;
    if (o->kind == kKindHuman) DrawHumanInfo(o);
    else if (o->kind == kKindVehicle) DrawVehicleInfo(o);
    else if (tbuilding* b = AsBuilding(o)) DrawBuildingInfo(b);
}

void TInfoPanel::ShowRegionHint() {
    // The repaint is needed because the detail lines of a hovered parameter or skill are drawn by
    // DrawInfoCommon. Leaving a region passes an empty text to the hint.
    Invalidate();
    ShowCommPanelHint(hovered_text, 0);
}

bool TInfoPanel::HandleEvent(uievent& e) {
    if (!e.IsMouse) return false;
    int32_t hit = -1;
    for (size_t i = 0; i < regions.size(); ++i)
        if (Contains(e.X, e.Y, regions[i])) {
            hit = static_cast<int32_t>(i);
            break;
        }
    const bool changed = hit != hovered;
    if (changed) {
        hovered = hit;
        if (hit < 0) {
            hovered_kind = 0, hovered_value = -1, hovered_text.clear();
        } else {
            const TInfoRegion& r = regions[static_cast<size_t>(hit)];
            // Copied rather than referred to, because Paint clears and refills the regions while
            // these values are still in use.
            hovered_kind = r.kind, hovered_value = r.value, hovered_text = r.text;
        }
    }
    bool consumed = false;
    // The panel holds the mouse only while it is over a region, and takes it only when no other
    // control has it.
    if (CaptureControl == this && hit < 0) CaptureControl = nullptr;
    else if (CaptureControl == nullptr && hit >= 0) CaptureControl = this, consumed = true;
    // The hovered region's text goes to the hint line; a parameter or skill swaps the lines.
    if (changed) ShowRegionHint();
    if (e.Kind == EvLeftDown && hovered >= 0) {
        Click(e.Shift);
        consumed = true;
    }
    // In the top 80 rows the background's see-through pixels keep the mouse while the panel holds it.
    if (!consumed && CaptureControl == this) consumed = SeeThroughAtTop(background, e.X, e.Y);
    return consumed;
}

void TInfoPanel::Click(uint8_t flags) {
    if (hovered_kind == kInfoSkill && hovered_value >= 1 && hovered_value <= 4) {
        SelectBestInSkill(hovered_value);
    } else if (hovered_kind == kInfoSelect) {
        // The person may have gone since the last paint, so the number is looked up again before
        // selecting.
        if (tjednotka* o = GetObjectByNumber(select_number)) SelectByClick(o, flags, false);
    }
}

// Looks for a local, placed human better than the selection's leader and selects the best one. If
// nobody is better, it takes the next one of equal level, so repeated clicks walk through the
// equals.
void SelectBestInSkill(int32_t skill) {
    if (skill < 1 || skill > 4) return;
    const tjednotka* lead = SelectionLeader();
    const tclovek* lh = AsHuman(lead);
    // A leader that is not human counts as level 0, so a human with some skill beats it.
    int32_t best = lh != nullptr ? lh->skill[skill - 1] : 0;
    tjednotka* choice = nullptr;
    tjednotka* equal = nullptr;
    const int32_t start = lead != nullptr ? lead->number : 0;
    for (int32_t k = 0; k < ObjectCount; ++k) {
        // From the one after the leader to the highest number, then from the first up to the leader.
        const int32_t n = (start + k) % ObjectCount + 1;
        tclovek* h = AsHuman(GetObjectByNumber(n));
        if (h == nullptr || h->side != LocalSide || h->placed == 0) continue;
        const int32_t level = h->skill[skill - 1];
        if (level > best) choice = h, best = level;
        // This may note a human before a better one turns up, but then choice is set and wins;
        // without a choice, best is still the starting level.
        if (equal == nullptr && level == best) equal = h;
    }
    tjednotka* target = choice != nullptr ? choice : equal;
    if (target != nullptr) ClickUnitPicture(target, 8);
}

} // namespace korv::gameui
