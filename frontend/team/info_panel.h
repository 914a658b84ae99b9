#pragma once
// The object info panel of the team screens ("Tesk-InfoPanel"): the
// portrait of one human, vehicle or building with its life bar, five
// numbers and five hint lines that follow the mouse, a building's level,
// power and occupants, a vehicle's driver, and for humans the four skill
// rows. In skill mode (the skill increase screen) four skill buttons choose
// the skill that gets the experience and the rows preview the result.
#include <array>
#include <cstdint>
#include <string>

#include "toolkit/control.h"
#include "toolkit/element.h"

namespace korv {
struct tjednotka;
class TSurf;
class TDXImageFrame;
class TDXImageButton;
class TDXLabel;
} // namespace korv

namespace korv::frontend {

// The life bar's picture for life of full: 0 green above a half, 1 yellow
// above a quarter, 2 red; -1 (no bar) when the full life is not above 0.
int32_t LifeBarPicture(int32_t life, int32_t full);
// Its drawn width in an element w wide (to the nearest, halves even).
int32_t LifeBarWidth(int32_t w, int32_t life, int32_t full);
// The experience bar's width: (value - level) of (next - level), full when
// the two thresholds are equal.
int32_t ExperienceBarWidth(int32_t w, int32_t value, int32_t level, int32_t next);

// The skill screen's two values for the preview: the current person's
// points (thirtieths) and chosen skill.
extern int32_t PreviewPoints;
extern int32_t PreviewSkill;

class TInfo;

// The pictures of the info panel, above its frames and below its labels.
class TInfoArt : public TDXControl {
public:
    using TDXControl::TDXControl;
    TInfo* Owner = nullptr;
    void Paint() override;
    bool HandleEvent(uievent&) override { return false; }
};

class TInfo : public TDXControl {
public:
    using TDXControl::TDXControl;
    ~TInfo() override;
    bool SkillMode = false;
    tjednotka* Object = nullptr;
    const tjednotka* Drawn = nullptr;
    // The number the shown object had, to notice that it is gone.
    int32_t ObjectNumber = 0;
    std::string Prefix;
    // Skill bars: plain, aktold, aktnew, old, oldnew, oldrel; life bars
    // green, yellow, red; experience bar full and empty.
    std::array<TSurf*, 11> Bars{};
    OElement SkillElement, Picture1, Lives1, Picture2, Lives2, ExpBar;
    std::array<TDXImageFrame*, 4> Frames{};
    std::array<TSurf*, 4> ClassIcons{};
    std::array<OElement, 4> ClassIconElements{};
    int32_t ShownClassIcon = 0; // 1..4, 0 none
    std::array<TDXImageButton*, 4> SkillButtons{};
    std::array<TDXLabel*, 5> Num{}, Hint{}, HintNum{};
    std::array<TDXLabel*, 4> LivePlus{}, LiveNum{};
    int32_t LayoutKey = -1;
    TInfoArt* Art = nullptr;

    void Init() override;
    void Paint() override;
    bool HandleEvent(uievent& event) override;

    void SetObject(tjednotka* o);
    void Refresh() { Drawn = nullptr, Invalidate(); }
    void Clear();
    void ShowHints();
    // The portrait, the life bars, the class icon and the skill rows.
    void PaintArt(TDXCanvas& c);
    // The skill button k (1..4) shown pressed and disabled, the others raised and enabled.
    void PressSkillButton(int32_t k);

private:
    void ReadLayout();
    void Rebuild();
    void DrawBar(TDXCanvas& c, int32_t picture, int32_t x, int32_t y, int32_t w, uint32_t fallback);
    void DrawHumanSkills(class TDXCanvas& c);
    void DrawSkillPreview(class TDXCanvas& c);
    void SkillHints(int32_t k);
    void InfoTableHints(int32_t row);
};

// The info panel of the team screen that is shown (none otherwise).
extern TInfo* CurrentInfoPanel;

} // namespace korv::frontend
