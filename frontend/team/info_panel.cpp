/*
 * Shows the details of one human, vehicle or building: portrait, life bar, figures, skills and
 * hint texts. SetObject and Clear change the object shown; Paint then brings the child controls
 * into line, reading the layout first, dropping an object that is gone, and rebuilding when the
 * object differs from the one last built. Labels, frames and buttons are child controls, while
 * portraits and bars are drawn by the art child, which calls back into PaintArt. In skill mode the
 * same panel previews how experience points would raise each skill, taking the points and the
 * chosen skill from globals. Mouse moves swap the default hints for those of the spot under the
 * pointer.
 */
#include "frontend/team/info_panel.h"

#include <algorithm>
#include <cmath>

#include "core/lang.h"
#include "frontend/team/team_screens.h"
#include "gameui/panels/portrait_images.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/interface_files.h"
#include "toolkit/label.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_button.h"
#include "toolkit/skinned/image_frame.h"
#include "world/economy/bases.h"
#include "world/economy/experience.h"
#include "world/info/building_info.h"
#include "world/info/human_info.h"
#include "world/info/info_values.h"
#include "world/info/vehicle_info.h"
#include "world/rules/rulelinks.h"
#include "world/units/queries.h"

namespace korv::frontend {

// Input of the skill preview, shared by every panel because it is global. The skill counts from 1
// to 4, and any other value means that none is chosen.
int32_t PreviewPoints = 0;
int32_t PreviewSkill = 0;
TInfo* CurrentInfoPanel = nullptr;

namespace {

// The order is shared by kBarFiles, kBarColours and Bars, and the three life pictures must stay
// together, since LifeBarPicture returns an offset that is added to kLifeG.
enum : int32_t { kPlain, kAktOld, kAktNew, kOld, kOldNew, kOldRel, kLifeG, kLifeY, kLifeR, kExpFull, kExpEmpty };
// Holds nine names for eleven bars: the two experience bars have a file for each screen size, so
// ReadLayout builds their names with the size prefix.
constexpr const char* kBarFiles[9] = {"human skillBar.tga",           "human skillbardoubleaktold.tga",
                                      "human skillbardoubleaktnew.tga", "human skillbardoubleold.tga",
                                      "human skillbardoubleoldnew.tga", "human skillbardoubleoldrel.tga",
                                      "lifeg.tga",                      "lifey.tga",
                                      "lifer.tga"};
// Colours of a bar whose picture is missing.
constexpr uint32_t kBarColours[11] = {0x50A0E0, 0xE0C040, 0xFFF080, 0x6090C0, 0xA0D0FF, 0x405060,
                                      0x30C030, 0xE0D030, 0xD03020, 0x40B0F0, 0x203040};
// Indexed by class type minus 1, in step with the template elements prof1 to prof4.
constexpr const char* kIconFiles[4] = {"infoiconcmb.tga", "infoiconeng.tga", "infoiconmch.tga", "infoiconsci.tga"};
// The order matches Frames: 0 human, 1 vehicle, 2 building, 3 human in skill mode. ReadLayout puts
// the size prefix in front, giving for example "800_InfoVehicle".
constexpr const char* kTemplates[4] = {"_InfoHuman", "_InfoVehicle", "_InfoBuilding", "_InfoHumanSkill"};

// Widening byte by byte is enough here, as std::to_string of an integer yields only ASCII digits
// and a minus sign.
std::u16string Decimal(int64_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// Returns a picture the caller must delete, or null when it can't be activated. A failure by
// exception and one by return value end the same way, so a missing file costs only that picture
// and DrawBar falls back to a plain colour.
TSurf* LoadPicture(const std::string& file) {
    auto* p = new TSurf("InfoPanel " + file, nullptr, false);
    p->SetImageFile(file);
    p->colorKey = 0xFF00FF;
    try {
        if (p->Activate()) return p;
    } catch (const Error&) {
    }
    delete p;
    return nullptr;
}


// The right and bottom edges are excluded, so adjoining rows never both match. dy moves the
// element down, which lets one template element stand for all four skill rows.
bool Inside(const OElement& e, int32_t x, int32_t y, int32_t dy = 0) {
    return x >= e.X && x < e.X + e.Width && y >= e.Y + dy && y < e.Y + dy + e.Height;
}

} // namespace

// Gives 0 above half life, 1 above a quarter and 2 otherwise; the limits belong to the lower step,
// so 50 of 100 gives 1 and 25 of 100 gives 2. Without a positive full life it gives -1, and the
// caller draws no bar.
int32_t LifeBarPicture(int32_t life, int32_t full) {
    if (full <= 0) return -1;
    const double r = static_cast<double>(life) / full;
    return r > 0.5 ? 0 : (r > 0.25 ? 1 : 2);
}

// Works in double, so the product can't overflow an int and the share isn't cut off early: a width
// of 80 with life 33 of 100 is 26.4 and gives 26.
int32_t LifeBarWidth(int32_t w, int32_t life, int32_t full) {
    if (full <= 0) return 0;
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(w) * life / full));
}

// The filled part is the share of the way from level to next: width 100 with value 150 between 100
// and 200 gives 50. Equal bounds would divide by zero and count as a full bar. The result isn't
// clamped; a value below level gives a negative width, which DrawBar ignores.
int32_t ExperienceBarWidth(int32_t w, int32_t value, int32_t level, int32_t next) {
    if (next == level) return w;
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(w) * (value - level) / (next - level)));
}

// The global is cleared only if it still points here, so destroying an old panel doesn't unhook a
// newer one. The pictures are plain pointers owned by the panel and must be deleted by hand.
TInfo::~TInfo() {
    if (CurrentInfoPanel == this) CurrentInfoPanel = nullptr;
    for (TSurf*& s : Bars) delete s, s = nullptr;
    for (TSurf*& s : ClassIcons) delete s, s = nullptr;
}

// Creates every child once, with empty bounds; ReadLayout and Rebuild give them places and looks
// later. Art needs its Owner, because without one its Paint draws nothing.
void TInfo::Init() {
    TDXControl::Init();
    for (int32_t k = 0; k < 4; ++k) {
        Frames[k] = Make<TDXImageFrame>(this, 0, 0, 0, 0, u"Tesk-InfoPanel" + Decimal(k + 1));
        Frames[k]->Hide();
    }
    Art = Make<TInfoArt>(this, 0, 0, 0, 0, u"Tesk-InfoPanel Art");
    Art->Owner = this;
    for (int32_t k = 0; k < 4; ++k) {
        SkillButtons[k] = Make<TDXImageButton>(this, 0, 0, 0, 0, u"Tesk-InfoPanel:|$S" + Decimal(k + 1));
        SkillButtons[k]->Hide();
    }
    const auto label = [this](const std::u16string& prefix, int32_t k) {
        TDXLabel* l = Make<TDXLabel>(this, 0, 0, 0, 0, u"Tesk-InfoPanel " + prefix + Decimal(k));
        l->KeepParent = true;
        return l;
    };
    for (int32_t k = 0; k < 5; ++k) {
        Num[k] = label(u"Num", k + 1);
        // Each figure stands in the middle of its box, so that wide figures stay apart.
        Num[k]->TextFlags = kTextCentreH;
        Hint[k] = label(u"Hint", k + 1);
        HintNum[k] = label(u"HintNum", k + 1);
    }
    for (int32_t k = 0; k < 4; ++k) {
        LivePlus[k] = label(u"LivePlus", k + 1);
        LiveNum[k] = label(u"LiveNum", k + 1);
    }
}

// The number is kept beside the pointer so that Paint can look the object up again and notice that
// it is gone without touching the old pointer.
void TInfo::SetObject(tjednotka* o) {
    Object = o;
    ObjectNumber = o != nullptr ? o->number : 0;
    Refresh();
}

// Empties the controls at once instead of leaving the old texts up until the next Paint rebuilds
// the panel.
void TInfo::Clear() {
    Object = nullptr;
    ObjectNumber = 0;
    Refresh();
    for (auto* f : Frames) f->Hide();
    ShownClassIcon = 0;
    for (auto* b : SkillButtons) b->Hide();
    for (auto* l : LivePlus) l->SetCaption(u"");
    for (auto* l : LiveNum) l->SetCaption(u"");
    for (int32_t k = 0; k < 5; ++k) Num[k]->SetCaption(u""), Hint[k]->SetCaption(u""), HintNum[k]->SetCaption(u"");
}

// k counts from 1. The pressed button is also disabled, and HandleEvent checks that flag, so
// clicking the bar of the skill already chosen does nothing. A k outside 1 to 4 releases and
// enables all four.
void TInfo::PressSkillButton(int32_t k) {
    for (int32_t i = 0; i < 4; ++i) {
        TDXImageButton* b = SkillButtons[i];
        b->Pressed = i + 1 == k;
        b->Enabled = i + 1 != k;
        b->Invalidate();
    }
}

// Must run before Rebuild, which builds its template names from Prefix. A width of 1024 or more
// takes the "1024" set, 800 to 1023 the "800" set, and anything narrower "640".
void TInfo::ReadLayout() {
    Prefix = ScreenWidth >= 1024 ? "1024" : (ScreenWidth >= 800 ? "800" : "640");
    const std::string& p = Prefix;
    for (int32_t k = 0; k < 4; ++k) {
        OElement e;
        if (FindTemplateElement(p + kTemplates[k], "window", e)) Frames[k]->SetElement(e, true);
        Frames[k]->Hide();
    }
    const std::string folder = "Interface\\" + CurrentInterfaceSide() + "\\edit\\special\\";
    // The old pictures go first, since the loads below overwrite the pointers and a second call
    // would leak them.
    for (TSurf*& s : Bars) delete s, s = nullptr;
    for (int32_t k = 0; k < 9; ++k) Bars[k] = LoadPicture(folder + kBarFiles[k]);
    Bars[kExpFull] = LoadPicture(folder + Prefix + "levelbar.tga");
    Bars[kExpEmpty] = LoadPicture(folder + Prefix + "levelbarempty.tga");
    for (TSurf*& s : ClassIcons) delete s, s = nullptr;
    for (int32_t k = 0; k < 4; ++k) {
        const std::string prof = "prof" + std::to_string(k + 1);
        // Skill mode uses buttons in place of class icons, so ClassIcons stays null there. The
        // buttons send commands 390 to 393, in skill order.
        if (SkillMode) {
            OElement e;
            static constexpr int32_t kSkillNames[4] = {317, 319, 320, 321};
            SkillButtons[k]->SetLook(p + "_InfoHumanSkill", prof, TextById(kSkillNames[k]));
            SkillButtons[k]->SetCommand(390 + k);
        } else {
            FindTemplateElement(p + "_InfoHuman", prof, ClassIconElements[k]);
            ClassIcons[k] = LoadPicture(folder + Prefix + kIconFiles[k]);
        }
        SkillButtons[k]->Hide();
    }
    ShownClassIcon = 0;
    LayoutKey = ScreenWidth * InterfaceKind;
}

void TInfo::Rebuild() {
    // Recorded before the early return for null, so an empty panel is also built just once and not
    // on every Paint.
    Drawn = Object;
    for (auto* f : Frames) f->Hide();
    for (auto* b : SkillButtons) b->Hide();
    ShownClassIcon = 0;
    for (auto* l : LivePlus) l->SetCaption(u"");
    for (auto* l : LiveNum) l->SetCaption(u"");
    for (int32_t k = 0; k < 5; ++k) Num[k]->SetCaption(u"");
    if (Object == nullptr) {
        for (int32_t k = 0; k < 5; ++k) Hint[k]->SetCaption(u""), HintNum[k]->SetCaption(u"");
        return;
    }
    const std::string& p = Prefix;
    // True when the template places the five numbers (the skill mode's does not).
    const auto place = [&](const std::string& t, bool numbers) {
        // Ends up true only if all five number elements were found; a single missing one makes the
        // human branch leave all the figures blank.
        bool placed = numbers;
        for (int32_t k = 0; k < 5; ++k) {
            OElement e;
            const std::string n = std::to_string(k + 1);
            if (FindTemplateElement(t, "hint" + n, e)) PlaceTeamLabel(Hint[k], e);
            if (FindTemplateElement(t, "hintnum" + n, e)) PlaceTeamLabel(HintNum[k], e);
            if (numbers && FindTemplateElement(t, "number" + n, e)) PlaceTeamLabel(Num[k], e);
            else placed = false;
        }
        // Emptied first so that an element this template lacks doesn't keep its place from the
        // previous object. An empty picture or bar has no width and is skipped when drawing.
        Picture1 = Lives1 = Picture2 = Lives2 = OElement{};
        FindTemplateElement(t, "picture1", Picture1);
        FindTemplateElement(t, "lives1", Lives1);
        FindTemplateElement(t, "picture2", Picture2);
        FindTemplateElement(t, "lives2", Lives2);
        return placed;
    };
    if (tclovek* h = AsHuman(Object)) {
        const std::string t = p + (SkillMode ? "_InfoHumanSkill" : "_InfoHuman");
        const bool numbers = place(t, true);
        // Has to be read before the labels below, whose rows are offset by its height: with a
        // height of 20 the third row lies 40 lower.
        SkillElement = ExpBar = OElement{};
        FindTemplateElement(t, "skill", SkillElement);
        if (SkillMode) {
            FindTemplateElement(t, "expbar", ExpBar);
            OElement plus, value;
            FindTemplateElement(t, "exp+", plus);
            FindTemplateElement(t, "expvalue", value);
            for (int32_t k = 0; k < 4; ++k) {
                PlaceTeamLabel(LivePlus[k], plus, k * SkillElement.Height);
                PlaceTeamLabel(LiveNum[k], value, k * SkillElement.Height);
            }
        }
        Frames[SkillMode ? 3 : 0]->Show();
        const int32_t values[5] = {h->speed, h->defence, GetHumanAttackValue(h, 1), GetHumanAttackValue(h, 2),
                                   GetHumanAttackValue(h, 3)};
        if (numbers)
            for (int32_t k = 0; k < 5; ++k) Num[k]->SetCaption(Decimal(values[k]));
        const int32_t type = GetHumanClassType(h);
        if (!SkillMode && type >= 1 && type <= 4) ShownClassIcon = type;
        if (SkillMode) {
            for (auto* b : SkillButtons) b->Show();
            // Puts the button state back in line with the shared preview choice after the rebuild.
            if (PreviewSkill >= 1 && PreviewSkill <= 4) PressSkillButton(PreviewSkill);
        }
    } else if (tvehicle* v = AsVehicle(Object)) {
        place(p + "_InfoVehicle", true);
        Frames[1]->Show();
        const int32_t values[5] = {v->speed, v->defence, GetVehicleWeaponValue(v, 1), GetVehicleWeaponValue(v, 2),
                                   GetVehicleWeaponValue(v, 3)};
        for (int32_t k = 0; k < 5; ++k) Num[k]->SetCaption(Decimal(values[k]));
    } else {
        place(p + "_InfoBuilding", false);
        Frames[2]->Show();
    }
    ShowHints();
}

// Sets the default hints for the object. HandleEvent calls it on each mouse move before its hit
// tests, so a hint from the previous spot doesn't linger.
void TInfo::ShowHints() {
    for (int32_t k = 0; k < 5; ++k) Hint[k]->SetCaption(u""), HintNum[k]->SetCaption(u"");
    if (Object == nullptr) return;
    if (const tclovek* h = AsHuman(Object)) {
        Hint[0]->SetCaption(GetHumanDisplayName(h));
        Hint[1]->SetCaption(GetHumanClassText(h));
    } else if (const tvehicle* v = AsVehicle(Object)) {
        std::u16string control, status;
        GetVehicleControlStateText(v, control);
        GetVehicleStatusText(v, status);
        const std::u16string lines[5] = {GetChassisName(v), GetEngineName(v), GetWeaponName(v), control, status};
        for (int32_t k = 0; k < 5; ++k) Hint[k]->SetCaption(lines[k]);
    } else if (tbuilding* b = AsBuilding(Object)) {
        Hint[0]->SetCaption(ApplySideVocabulary(GetBuildingClassName(b)));
        std::u16string level = Decimal(b->level);
        // The upgrade bonus is kept apart from the level, so level 3 with a bonus of 1 reads
        // "3+1".
        if (const int32_t bonus = GetUpgradeValue(7, b->side); bonus != 0) level += u"+" + Decimal(bonus);
        HintNum[0]->SetCaption(level);
        HintNum[1]->SetCaption(Decimal(b->defence));
        // A building with plant output shows output over that figure; another with nominal power
        // shows demand over nominal. If neither is positive the field stays empty.
        if (const int32_t plant = GetPowerPlantOutput(b); plant > 0)
            HintNum[2]->SetCaption(Decimal(GetBuildingPowerOutput(b)) + u"/" + Decimal(plant));
        else if (const int32_t nominal = GetBuildingNominalPower(b); nominal > 0)
            HintNum[2]->SetCaption(Decimal(GetBuildingPowerDemand(b)) + u"/" + Decimal(nominal));
        if (const int32_t capacity = RuleBuildingHumans(b->btype); capacity > 0)
            HintNum[3]->SetCaption(Decimal(b->occupant_count) + u"/" + Decimal(capacity));
    }
}

// Bars are drawn from the left edge of the picture and cut to w, never stretched, so a w of 120 on
// a picture 100 wide draws 100. Without a usable picture a strip 4 high in the fallback colour
// takes its place.
void TInfo::DrawBar(TDXCanvas& c, int32_t picture, int32_t x, int32_t y, int32_t w, uint32_t fallback) {
    if (w <= 0) return;
    TSurf* s = Bars[static_cast<size_t>(picture)];
    if (s != nullptr && s->Activate()) c.Draw(s, x, y, 0, 0, std::min(w, s->width), s->height, 0);
    else c.FillRect(x, y, w, 4, fallback);
}

// Needs a human as Object, which PaintArt checks. One level is a tenth of the width, rounded down
// before multiplying: a width of 105 at level 7 gives 70, not 73.
void TInfo::DrawHumanSkills(TDXCanvas& c) {
    const tclovek* h = AsHuman(Object);
    const int32_t type = GetHumanClassType(h);
    for (int32_t k = 1; k <= 4; ++k) {
        const int32_t level = h->skill[k - 1];
        if (level <= 0) continue;
        const int32_t picture = k == type ? kAktOld : kPlain;
        const int32_t y = SkillElement.Y + (k - 1) * SkillElement.Height;
        DrawBar(c, picture, SkillElement.X, y, SkillElement.Width / 10 * level, kBarColours[picture]);
    }
}

void TInfo::DrawSkillPreview(TDXCanvas& c) {
    tclovek* h = AsHuman(Object);
    const int32_t chosen = PreviewSkill;
    // For each skill, the level it would reach if it alone were given all the points. Each trial
    // runs on its own arrays, so the trials don't add up.
    int32_t if_chosen[4] = {};
    for (int32_t k = 1; k <= 4; ++k) {
        int32_t levels[4] = {}, exp[4] = {};
        PreviewExperienceGain(h, k, PreviewPoints, levels, exp);
        if_chosen[k - 1] = levels[k - 1];
    }
    // Starts from the present values, so with no skill chosen the preview equals the current state
    // and the gains read "+0".
    int32_t new_level[4] = {}, new_exp[4] = {};
    for (int32_t k = 0; k < 4; ++k) new_level[k] = h->skill[k], new_exp[k] = h->experience[k];
    if (chosen >= 1 && chosen <= 4) PreviewExperienceGain(h, chosen, PreviewPoints, new_level, new_exp);
    const int32_t unit = SkillElement.Width / 10;
    for (int32_t k = 1; k <= 4; ++k) {
        const int32_t y = SkillElement.Y + (k - 1) * SkillElement.Height;
        const int32_t now = h->skill[k - 1], next = new_level[k - 1], rel = if_chosen[k - 1];
        const bool akt = k == chosen;
        // The bars are laid over each other, the present level last, so only the gain sticks out.
        // With 10 per level, going from 3 to 5 draws 50 and then 30 on top, leaving 20 of the new
        // bar visible. Drawing the present level first would hide it.
        if (!akt && rel != now && rel != next) DrawBar(c, kOldRel, SkillElement.X, y, unit * rel, kBarColours[kOldRel]);
        if (next != now) {
            const int32_t pic = akt ? kAktNew : kOldNew;
            DrawBar(c, pic, SkillElement.X, y, unit * next, kBarColours[pic]);
        }
        const int32_t pic = akt ? kAktOld : kOld;
        DrawBar(c, pic, SkillElement.X, y, unit * now, kBarColours[pic]);
        // Experience is stored in thirtieths of a point. The gain is divided after subtracting:
        // from 700 to 950 the total reads 31 and the gain "+8", from 250 / 30.
        const int32_t whole = new_exp[k - 1] / 30;
        int32_t level = 0, threshold = 0;
        GetExperienceLevel(whole, level, threshold);
        LivePlus[k - 1]->SetCaption(u"+" + Decimal((new_exp[k - 1] - h->experience[k - 1]) / 30));
        LiveNum[k - 1]->SetCaption(Decimal(whole) + u"/" + Decimal(threshold));
        if (ExpBar.Width > 0) {
            const int32_t ey = ExpBar.Y + (k - 1) * SkillElement.Height;
            DrawBar(c, kExpEmpty, ExpBar.X, ey, ExpBar.Width, kBarColours[kExpEmpty]);
            DrawBar(c, kExpFull, ExpBar.X, ey, ExperienceBarWidth(ExpBar.Width, whole, level, threshold),
                    kBarColours[kExpFull]);
        }
    }
}

void TInfo::Paint() {
    if (LayoutKey < 0 || ScreenWidth == 0 || LayoutKey / ScreenWidth != InterfaceKind) {
        ReadLayout();
        // The value 1 equals neither a real object nor null, so the comparison below forces a
        // rebuild even when the panel is empty. It must never be dereferenced.
        Drawn = reinterpret_cast<const tjednotka*>(1); // rebuild whatever is shown
    }
    // Comes before the rebuild, which reads the object's fields. Once Object is null it differs
    // from Drawn, so the rebuild below clears the panel.
    if (Object != nullptr && GetObjectByNumber(ObjectNumber) != Object) {
        // The object is gone: the review screen lists again.
        Object = nullptr;
        if (ReviewShown()) RaiseReviewRefresh();
    }
    if (Object != Drawn) Rebuild();
    if (Art->Width != Width || Art->Height != Height) Art->SetBounds(0, 0, Width, Height);
    Art->Invalidate();
}

void TInfoArt::Paint() {
    if (Owner != nullptr) Owner->PaintArt(*Canvas);
}

void TInfo::PaintArt(TDXCanvas& c) {
    if (Object == nullptr) return;
    // Draws one portrait with its life bar and skips a null unit, such as the driver of an empty
    // vehicle. The portrait has to be made before PortraitImages is read, and the number is
    // range-checked because it is the index. The canvas is locked only for the layer copy; if the
    // lock fails, the life bar is still drawn.
    const auto portrait = [&](tjednotka* o, const OElement& pic, const OElement& bar) {
        if (o == nullptr || pic.Width <= 0) return;
        gameui::MakeUnitPortrait(o->number);
        if (o->number >= 1 && o->number <= kMaxObjects && c.Lock()) {
            const tlayer l = gameui::GetScaledPortrait(gameui::PortraitImages[static_cast<size_t>(o->number)],
                                                       pic.Width, pic.Height);
            c.DrawLayer(&l, pic.X, pic.Y, 0, 0, l.dx, l.dy, 0);
            c.Unlock();
        }
        const int32_t which = LifeBarPicture(o->life, o->max_life);
        if (which >= 0) DrawBar(c, kLifeG + which, bar.X, bar.Y, LifeBarWidth(bar.Width, o->life, o->max_life),
                                kBarColours[kLifeG + which]);
    };
    portrait(Object, Picture1, Lives1);
    if (tvehicle* v = AsVehicle(Object)) portrait(v->driver, Picture2, Lives2);
    if (AsHuman(Object) != nullptr) {
        if (ShownClassIcon >= 1) {
            const OElement& e = ClassIconElements[static_cast<size_t>(ShownClassIcon - 1)];
            TSurf* s = ClassIcons[static_cast<size_t>(ShownClassIcon - 1)];
            if (s != nullptr && s->Activate()) c.Draw(s, e.X, e.Y, 0, 0, s->width, s->height, kCanvasKeyed);
        }
        // In skill mode negative points with a valid skill draw no preview; without a valid skill
        // it is drawn whatever the points are.
        if (!SkillMode) DrawHumanSkills(c);
        else if (PreviewPoints >= 0 || PreviewSkill < 1 || PreviewSkill > 4) DrawSkillPreview(c);
    }
}

// Columns 1 to 3 go to the hint lines with the same index, so the first line, which holds the name
// by default, is blanked. Does nothing unless a human is shown, which lets HandleEvent call it
// without checking.
void TInfo::SkillHints(int32_t k) {
    const tclovek* h = AsHuman(Object);
    if (h == nullptr) return;
    Hint[0]->SetCaption(u"");
    HintNum[0]->SetCaption(u"");
    for (int32_t c = 1; c <= 3; ++c) {
        tinfocell cell;
        GetSkillInfoText(h, k, c, cell);
        Hint[c]->SetCaption(cell.label);
        HintNum[c]->SetCaption(cell.value);
    }
}

// row is the 1-based place of the figure under the mouse. The caller keeps buildings out, as only
// humans and vehicles fill the cells.
void TInfo::InfoTableHints(int32_t row) {
    Hint[0]->SetCaption(u"");
    HintNum[0]->SetCaption(u"");
    for (int32_t c = 1; c <= 4; ++c) {
        tinfocell cell;
        if (const tclovek* h = AsHuman(Object)) GetHumanInfoCell(h, row, c, cell);
        else if (const tvehicle* v = AsVehicle(Object)) GetVehicleInfoCell(v, row, c, cell);
        Hint[c]->SetCaption(cell.label);
        HintNum[c]->SetCaption(cell.value);
    }
}

// Only a click that presses a skill button returns true. Mouse moves return false even after
// changing a hint, and the first matching spot ends the search.
bool TInfo::HandleEvent(uievent& event) {
    if (Object == nullptr) return false;
    const int32_t x = event.X, y = event.Y;
    const int32_t row_h = SkillElement.Height;
    if (event.Kind == EvLeftDown && SkillMode && row_h > 0) {
        // The clickable height is that of the bar picture, so a gap between rows doesn't count; if
        // the picture is missing, the whole row does.
        const int32_t box_h = Bars[kAktOld] != nullptr ? Bars[kAktOld]->height : row_h;
        for (int32_t k = 1; k <= 4; ++k) {
            const int32_t top = SkillElement.Y + (k - 1) * row_h;
            if (x >= SkillElement.X && x < SkillElement.X + SkillElement.Width && y >= top && y < top + box_h &&
                SkillButtons[k - 1]->Enabled) {
                // Goes through the button, so a click on the bar and one on the button take the
                // same path.
                SkillButtons[k - 1]->Click();
                return true;
            }
        }
        return false;
    }
    if (event.Kind != EvMouseMove) return false;
    ShowHints();
    for (int32_t k = 1; k <= 4; ++k) {
        OElement e = ClassIconElements[static_cast<size_t>(k - 1)];
        // Stretches the icon's hit area to the right by the width of the skill bars. e is a copy,
        // so the stored element keeps its size.
        e.Width += SkillElement.Width;
        if (!SkillMode && k == ShownClassIcon && Inside(e, x, y)) return SkillHints(k), false;
    }
    if (SkillMode)
        for (int32_t k = 1; k <= 4; ++k)
            if (Inside(SkillElement, x, y, (k - 1) * row_h)) return SkillHints(k), false;
    for (int32_t k = 1; k <= 5; ++k) {
        const TDXLabel* l = Num[static_cast<size_t>(k - 1)];
        if (AsBuilding(Object) == nullptr && x >= l->Left && x < l->Right() && y >= l->Top && y < l->Bottom())
            return InfoTableHints(k), false;
    }
    // The text ids don't run in button order: the second button takes 668 and the third 667.
    static constexpr int32_t kButtonHints[4] = {666, 668, 667, 669};
    for (int32_t k = 0; k < 4; ++k) {
        const TDXImageButton* b = SkillButtons[static_cast<size_t>(k)];
        if (b->Visible && x >= b->Left && x < b->Right() && y >= b->Top && y < b->Bottom())
            return ShowFloatingHintTimed(SkillButtons[static_cast<size_t>(k)], TextById(kButtonHints[k])), false;
    }
    if (SkillMode)
        for (int32_t k = 0; k < 4; ++k) {
            const TDXLabel* p = LivePlus[static_cast<size_t>(k)];
            const TDXLabel* n = LiveNum[static_cast<size_t>(k)];
            if (x >= p->Left && x < p->Right() && y >= p->Top && y < p->Bottom())
                return ShowFloatingHintTimed(LivePlus[static_cast<size_t>(k)], TextById(670)), false;
            if (x >= n->Left && x < n->Right() && y >= n->Top && y < n->Bottom())
                return ShowFloatingHintTimed(LiveNum[static_cast<size_t>(k)], TextById(671)), false;
        }
    return false;
}

} // namespace korv::frontend
