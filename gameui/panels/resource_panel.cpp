/*
 * Lists the local side's stores as lines, paints them and answers the mouse over them. UpdateLines
 * turns the store pool into line numbers and sizes the panel; Paint and HandleEvent then work from
 * that list and find a line by dividing or multiplying with RowHeight. The list holds numbers, not
 * pointers, so it has to be rebuilt by UpdateLines when the stores change. Column positions come
 * from the UI parameters of the current interface kind, for the texts as well as for the hints.
 */
#include "gameui/panels/resource_panel.h"

#include <string>

#include "core/lang.h"
#include "gameui/panels/hint_panel.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "world/economy/bases.h"
#include "world/objects/objects.h"
#include "toolkit/popups/floating_hint.h"
#include "world/sides/sides.h"

namespace korv::gameui {

void (*ResourceClickHook)(tjednotka* depot, uint8_t flags) = nullptr;

namespace {
const tuiparamrow& Row(const char* name) { return GetUIParameter(name).rows[static_cast<size_t>(InterfaceKind) % 10]; }
} // namespace

int32_t ResourceRow(int32_t line, bool marked, bool empty) {
    if (empty) return 2;
    if (line == 0) return marked ? 0 : 1;
    return marked ? 3 : 4;
}

// The mark changes the colour only for kinds 1, 4 and 7. On -1 Paint takes the colour that came
// with the font entry.
int32_t ResourceTextColour(int32_t kind, bool marked) {
    switch (kind) {
    case 1: case 4: case 7: return marked ? 0x000000 : 0x548F80;
    case 2: case 5: case 8: return 0x00C000;
    case 3: case 6: case 9: return 0xC0AA00;
    default: return -1;
    }
}

// Gives 0 without a picture or when it can't be activated; Paint and HandleEvent then do nothing,
// which also keeps the division by the row height valid.
int32_t TResourcePanel::RowHeight() const { return picture != nullptr && picture->Activate() ? picture->height / 5 : 0; }

bool TResourcePanel::UpdateLines(const tjednotka* leader) {
    marked = -1;
    const tstore* key = nullptr;
    if (const tbuilding* b = AsBuilding(leader); b != nullptr && b->base >= 1) key = GetBaseStore(b->base);
    const bool had = !lines.empty();
    lines.clear();
    for (size_t i = 0; i < Pools.size() && lines.size() < kResourceLines; ++i) {
        const tstore* s = Pools[i].get();
        if (s == nullptr || s->side != LocalSide) continue;
        // The size before the push is the index this line is about to get. Without a selected base
        // key stays null and matches no store, so marked remains -1.
        if (s == key) marked = static_cast<int32_t>(lines.size());
        lines.push_back(static_cast<int32_t>(i) + 1);
    }
    const int32_t r = RowHeight();
    const int32_t h = r * std::max<int32_t>(static_cast<int32_t>(lines.size()), 1);
    const int32_t w = picture != nullptr ? picture->width : 0;
    // An empty panel is still one row high, so going from one line to none keeps the height, and
    // the second test catches that case. With rows of 20, three lines give 60, while one line and
    // no line both give 20.
    const bool changed = h != Height || (had && lines.empty());
    SetBounds(ScreenWidth - w, 0, w, h);
    if (changed && Desktop != nullptr) Desktop->Invalidate();
    return changed;
}

void TResourcePanel::Paint() {
    const int32_t r = RowHeight();
    if (r == 0) return;
    if (lines.empty()) {
        Canvas->Draw(picture, 0, 0, 0, ResourceRow(0, false, true) * r, Width, r, 0);
        return;
    }
    int32_t entry = 0;
    const char* name = ScreenWidth == 800 ? "Resource Panel 800 Text" : ScreenWidth == 640 ? "Resource Panel 640 Text"
                                                                                          : "Resource Panel Text";
    const TDXFont* font = GetUIColorFont(name, entry);
    Canvas->font = font;
    const char* columns[4] = {"ResourcePanelMaterial1", "ResourcePanelMaterial2", "ResourcePanelMaterial3",
                              "ResourcePanelEnergy"};
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t line = static_cast<int32_t>(i);
        const bool mark = line == marked;
        Canvas->Draw(picture, 0, line * r, 0, ResourceRow(line, mark, false) * r, Width, r, 0);
        const tstore* s = Pools[static_cast<size_t>(lines[i] - 1)].get();
        if (s == nullptr) continue;
        const int32_t own = ResourceTextColour(InterfaceKind, mark);
        const auto colour = static_cast<uint32_t>(own >= 0 ? own : entry);
        // The row's picture is drawn before the lock and the lock is released before the next
        // line, so Draw and TextRect never share a locked stretch. A failed lock ends the whole
        // painting.
        if (!Canvas->Lock()) return;
        for (int32_t k = 0; k < 4; ++k) {
            const tuiparamrow& p = Row(columns[k]);
            std::string text;
            uint32_t c = colour;
            if (k < 3) {
                text = std::to_string(s->amount[k]);
            } else {
                text = std::to_string(s->demand) + "/" + std::to_string(s->nominal);
                // Demand above the nominal energy turns only this column red, for example
                // "120/100".
                if (s->nominal < s->demand) c = 0xFF0000;
            }
            Canvas->TextRect(p.x, line * r + p.y, p.x + p.width, 0, 0, std::u16string(text.begin(), text.end()), c, -1,
                             0);
        }
        Canvas->Unlock();
    }
}

bool TResourcePanel::HandleEvent(uievent& e) {
    const int32_t r = RowHeight();
    if (r == 0 || !e.IsMouse) return false;
    if (e.Kind == EvLeftDown || e.Kind == EvRightDown) {
        const int32_t line = e.Y / r;
        if (line < 0 || line >= static_cast<int32_t>(lines.size())) return false;
        const tstore* store = Pools[static_cast<size_t>(lines[static_cast<size_t>(line)] - 1)].get();
        // The line knows only its store, so the base is found by comparing store pointers. The
        // first base with that store and a depot is passed on, and the search ends there.
        for (tbase& b : Bases)
            if (b.store == store && b.depot != nullptr && ResourceClickHook != nullptr) {
                ResourceClickHook(b.depot, e.Shift);
                break;
            }
        return false;
    }
    if (e.Kind == EvMouseMove) {
        const bool inside = e.X >= 0 && e.X < Width && e.Y >= 1 && e.Y < Height;
        const bool hint_was_up = CurrentHint != nullptr;
        // The panel takes the capture while the pointer is inside and gives it up only if it holds
        // it itself, so another control's capture is left alone.
        if (inside && CaptureControl == nullptr) CaptureControl = this;
        else if (!inside && CaptureControl == this) CaptureControl = nullptr;
        if (CaptureControl == this && !lines.empty()) {
            const int32_t m1 = Row("ResourcePanelMaterial1").x, m2 = Row("ResourcePanelMaterial2").x;
            const int32_t m3 = Row("ResourcePanelMaterial3").x, en = Row("ResourcePanelEnergy").x;
            // The borders lie halfway between neighbouring column positions. With columns at 10,
            // 50, 90 and 130 they are 30, 70 and 110, so X = 69 gives 798 and X = 70 gives 797.
            const int32_t id =
                e.X < (m1 + m2) / 2 ? 799 : e.X < (m2 + m3) / 2 ? 798 : e.X < (m3 + en) / 2 ? 797 : 800;
            FollowFloatingHint(this, TextById(id), id != hint_id, hint_was_up);
            hint_id = id;
        } else {
            // No column has the id 0, so the next move over a line counts as a change of hint.
            hint_id = 0;
        }
    }
    return false;
}

} // namespace korv::gameui
