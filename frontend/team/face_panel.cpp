#include "frontend/team/face_panel.h"

#include <algorithm>

#include "core/lang.h"
#include "frontend/team/info_panel.h"
#include "frontend/team/team_screens.h"
#include "gameui/panels/name_texts.h"
#include "gameui/selection/selection.h"
#include "graphics/ui_params.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "world/economy/experience.h"
#include "world/faces/person_names.h"
#include "world/units/queries.h"

namespace korv::frontend {

TFacePanel* PressedPanel = nullptr;

namespace {

enum : int32_t { kAktOld, kAktNew, kOld, kOldNew, kOldRel, kSelect, kInactive, kUnselected };
constexpr const char* kColourNames[8] = {"SkillsUp aktold",      "SkillsUp aktnew",
                                         "SkillsUp old",         "SkillsUp oldnew",
                                         "SkillsUp oldrel",      "Teamform select face",
                                         "Teamform inactive select face", "Teamform unselected face"};

void DrawPortrait(TDXCanvas& c, int32_t unit, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (unit < 1 || unit > kMaxObjects) return;
    gameui::MakeUnitPortrait(unit);
    const tlayer l = gameui::GetScaledPortrait(gameui::PortraitImages[static_cast<size_t>(unit)], w, h);
    if (l.dx > 0) c.DrawLayer(&l, x, y, 0, 0, l.dx, l.dy, 0);
}

} // namespace

void LargestFace(int32_t mode, int32_t& w, int32_t& h) {
    switch (mode) {
    case 1: w = 52, h = 65; break;
    case 2: w = 80, h = 64; break;
    default: w = 64, h = 64; break;
    }
}

void TFace::Paint() {
    if (TeamForm == nullptr || !TeamFormShown()) return;
    const TFaceItem* item = TeamFormSelected();
    if (item == nullptr) return;
    if (Width != 40 || Height != 50) SetBounds(Left, Top, 40, 50);
    if (Canvas->Lock()) {
        DrawPortrait(*Canvas, item->unit, 0, 0, 40, 50);
        Canvas->Unlock();
    }
    if (Desktop != nullptr) Desktop->Invalidate();
}

TFacePanel::~TFacePanel() {
    if (PressedPanel == this) PressedPanel = nullptr;
}

void TFacePanel::Init() {
    TDXControl::Init();
    for (int32_t k = 0; k < 8; ++k) Colours[k] = GetUIColor(kColourNames[k]);
}

TFaceItem* TFacePanel::Current() const {
    return CurrentIndex >= 0 && CurrentIndex < static_cast<int32_t>(Items.size())
               ? Items[static_cast<size_t>(CurrentIndex)].get()
               : nullptr;
}

TFaceItem* TFacePanel::Add(int32_t unit) {
    Items.push_back(std::make_unique<TFaceItem>());
    Items.back()->unit = unit;
    return Items.back().get();
}

void TFacePanel::ClearItems() {
    Items.clear();
    MultiSelection.clear();
    CurrentIndex = -1;
    Invalidate();
}

bool TFacePanel::InMultiSelection(int32_t index) const {
    return std::find(MultiSelection.begin(), MultiSelection.end(), index) != MultiSelection.end();
}

void TFacePanel::ToggleMultiSelection(int32_t index) {
    const auto it = std::find(MultiSelection.begin(), MultiSelection.end(), index);
    if (it != MultiSelection.end()) MultiSelection.erase(it);
    else MultiSelection.push_back(index);
}

int32_t TFacePanel::IndexAt(int32_t x, int32_t y) const {
    for (size_t i = 0; i < Items.size(); ++i) {
        const TRect& r = Items[i]->cell;
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return static_cast<int32_t>(i);
    }
    return -1;
}

void TFacePanel::SelectItem(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(Items.size())) return;
    TFaceItem* item = Items[static_cast<size_t>(index)].get();
    if (item->unit > ObjectCount || CurrentInfoPanel == nullptr) return;
    CurrentInfoPanel->SetObject(GetObjectByNumber(item->unit));
    CurrentInfoPanel->Refresh();
    if (TeamFormShown()) TeamFormSelectPerson(item);
    if (SkillsUpShown()) SkillsUpSelectItem(item);
}

void TFacePanel::Layout() {
    if (DisplayMode >= 1 && DisplayMode <= 3) {
        int32_t w = 0, h = 0;
        LargestFace(DisplayMode, w, h);
        Grid = gameui::ComputePortraitGrid(static_cast<int32_t>(Items.size()), Width, Height, kFaceGapBelow,
                                           kFaceGapRight, h, w);
    }
    const int32_t count = static_cast<int32_t>(Items.size());
    CurrentIndex = count == 0 ? -1 : std::clamp(CurrentIndex, 0, count - 1);
    if (!ReviewShown()) SelectItem(CurrentIndex);
    Invalidate();
}

void TFacePanel::Paint() {
    const int32_t count = static_cast<int32_t>(Items.size());
    const int32_t fw = Grid.width, fh = Grid.height;
    if (count == 0 || Grid.columns <= 0 || fw <= 0) return;
    const bool skills_screen = SkillsUpShown();
    int32_t name_colour = 0xFFFFFF;
    const TDXFont* name_font = GetUIColorFont("Teamform face text", name_colour);
    struct TPending {
        int32_t unit, x, y, index;
    };
    std::vector<TPending> faces;
    for (int32_t r = 0; r < Grid.rows; ++r)
        for (int32_t c = 0; c < Grid.columns; ++c) {
            const int32_t index = r * Grid.columns + c;
            if (index >= count) break;
            TFaceItem& item = *Items[static_cast<size_t>(index)];
            const int32_t left = (fw + kFaceGapRight) * c, top = (fh + kFaceGapBelow) * r;
            item.cell = {left, top, left + fw + kFaceGapRight, top + fh + kFaceGapBelow};
            int32_t colour;
            if (MultiSelect) colour = InMultiSelection(index) ? Colours[kSelect] : Colours[kUnselected];
            else if (index != CurrentIndex) colour = Colours[kUnselected];
            else colour = FocusControl == this ? Colours[kSelect] : Colours[kInactive];
            if (colour != -1) Canvas->FrameRect(left + 1, top + 1, fw + 2, fh + 2, 1, static_cast<uint32_t>(colour));
            tjednotka* o = GetObjectByNumber(item.unit);
            if (o == nullptr) {
                if (ReviewShown()) RaiseReviewRefresh();
                continue;
            }
            faces.push_back({item.unit, left + 2, top + 2, index});
            tclovek* h = DisplayMode == 1 ? AsHuman(o) : nullptr;
            if (h == nullptr) continue;
            int32_t now[4], under_chosen[4] = {}, if_chosen[4] = {};
            for (int32_t s = 0; s < 4; ++s) now[s] = h->skill[s];
            if (skills_screen) {
                int32_t levels[4], exp[4];
                if (item.skill >= 1 && item.skill <= 4) {
                    PreviewExperienceGain(h, item.skill, item.points, levels, exp);
                    std::copy_n(levels, 4, under_chosen);
                }
                for (int32_t s = 1; s <= 4; ++s) {
                    PreviewExperienceGain(h, s, item.points, levels, exp);
                    if_chosen[s - 1] = levels[s - 1];
                }
            } else {
                item.skill = GetHumanClassType(h);
            }
            const int32_t row_h = fh > 27 ? 6 : fh / 4;
            for (int32_t s = 1; s <= 4; ++s) {
                const int32_t most = std::max({now[s - 1], under_chosen[s - 1], if_chosen[s - 1]});
                for (int32_t j = 1; j <= most; ++j) {
                    int32_t box = -1;
                    if (s == item.skill) {
                        if (if_chosen[s - 1] >= j) box = Colours[kAktNew];
                        if (now[s - 1] >= j) box = Colours[kAktOld];
                    } else {
                        if (if_chosen[s - 1] >= j) box = Colours[kOldRel];
                        if (under_chosen[s - 1] >= j) box = Colours[kOldNew];
                        if (now[s - 1] >= j) box = Colours[kOld];
                    }
                    if (box != -1)
                        Canvas->FillRect(left + fw + 4 + (j - 1) * 4, top + (s - 1) * row_h + 2, 3, row_h - 1,
                                         static_cast<uint32_t>(box));
                }
            }
        }
    if (!Canvas->Lock()) return;
    for (const TPending& f : faces) DrawPortrait(*Canvas, f.unit, f.x, f.y, fw, fh);
    if (DisplayMode == 1) {
        Canvas->font = name_font;
        const int32_t font_h = FontHeight(name_font);
        for (const TPending& f : faces) {
            const tclovek* h = AsHuman(GetObjectByNumber(f.unit));
            if (h == nullptr) continue;
            std::u16string name = h->name.empty() ? TextById(708)
                                                  : gameui::GetCharacterName(std::u16string(h->name.begin(), h->name.end()));
            // A name keeps a gap before the next face's name.
            while (Canvas->TextWidth(name) > fw + kFaceGapRight - kNameGap) {
                const std::u16string shorter = SplitDisplayName(name);
                if (shorter == name) break;
                name = shorter;
            }
            const int32_t left = f.x - 2, top = f.y - 2;
            Canvas->TextRect(left + 1, top + fh + (kFaceGapBelow - font_h) / 2, left + fw + kFaceGapRight, 0, 0, name,
                             static_cast<uint32_t>(name_colour), -1, 0);
        }
    }
    Canvas->Unlock();
}

bool TFacePanel::HandleEvent(uievent& e) {
    if (DragEnabled) {
        if (e.Kind == EvLeftDown) {
            PressX = e.X, PressY = e.Y;
            if (FocusControl != this) {
                SelectItem(CurrentIndex);
                SetFocus(this);
            }
            const int32_t index = IndexAt(e.X, e.Y);
            if (index >= 0) {
                CurrentIndex = index;
                SelectItem(index);
                Invalidate();
            }
            if ((e.Shift & ShiftDoubleClick) && Callback) {
                Callback(this);
                return true;
            }
            if (Current() != nullptr) {
                PressedPanel = this;
                CaptureControl = this;
            }
            return true;
        }
        if (e.Kind == EvMouseMove && PressedPanel == this) {
            if (!Dragging && std::abs(e.X - PressX) <= kDragDistance && std::abs(e.Y - PressY) <= kDragDistance)
                return true;
            Dragging = true;
            if (DragFace != nullptr && DragFace->Parent != nullptr) {
                const int32_t fx = ScreenLeft() + e.X - DragFace->Parent->ScreenLeft();
                const int32_t fy = ScreenTop() + e.Y - DragFace->Parent->ScreenTop();
                DragFace->SetBounds(fx, fy, 40, 50);
                DragFace->Show();
                DragFace->BringToFront();
                DragFace->Invalidate();
            }
            return true;
        }
        if (e.Kind == EvLeftUp) {
            if (Dragging && DragFace != nullptr && Partner != nullptr && Callback) {
                const int32_t x = DragFace->ScreenLeft(), y = DragFace->ScreenTop();
                const int32_t pl = Partner->ScreenLeft(), pt = Partner->ScreenTop();
                if (x >= pl && x < pl + Partner->Width && y >= pt && y < pt + Partner->Height) Callback(this);
            }
            if (DragFace != nullptr) DragFace->Hide();
            Dragging = false;
            if (PressedPanel == this) PressedPanel = nullptr;
            if (CaptureControl == this) CaptureControl = nullptr;
            return true;
        }
        return false;
    }
    const bool press = e.Kind == EvLeftDown || e.Kind == EvRightDown;
    if (press || (e.Kind == EvMouseMove && PressedPanel == this)) {
        PressedPanel = this;
        const bool focused = FocusControl == this;
        if (!focused) SetFocus(this);
        const int32_t index = IndexAt(e.X, e.Y);
        if (index >= 0) {
            if (index != CurrentIndex || !focused || (press && MultiSelect)) {
                const bool shift = (e.Shift & ShiftKey) != 0;
                if (press || index != CurrentIndex) {
                    CurrentIndex = index;
                    if (shift) ToggleMultiSelection(index);
                    else MultiSelection.assign(1, index);
                    if (ReviewShown()) {
                        if (tjednotka* o = GetObjectByNumber(Items[static_cast<size_t>(index)]->unit))
                            SelectByClick(o, shift ? 1 : 0, true);
                    }
                    SelectItem(index);
                }
            }
        } else if (press) {
            MultiSelection.clear();
            CurrentIndex = -1;
        }
        if (press && (e.Shift & ShiftDoubleClick) && Callback) Callback(this);
        Invalidate();
        return true;
    }
    if ((e.Kind == EvLeftUp || e.Kind == EvRightUp) && PressedPanel == this) {
        PressedPanel = nullptr;
        Invalidate();
        return true;
    }
    return false;
}

} // namespace korv::frontend
