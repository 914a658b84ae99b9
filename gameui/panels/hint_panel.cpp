/*
 * Draws the queued game hints as animated icons and turns mouse events over them into floating
 * hints, a question dialog or a dismissal. Painting and hit testing both read the shared
 * HintQueue, each entry carrying its own x, while icon pictures are loaded on first paint and kept
 * in HintDefinitions. A click takes the hint from the queue and raises HintsChanged; opening goes
 * through the installed actions object. Other mouse events pick the text that FollowFloatingHint
 * shows.
 */
#include "gameui/panels/hint_panel.h"

#include <cmath>
#include <memory>

#include "core/datafile.h"
#include "core/lang.h"
#include "gameui/panels/game_hints.h"
#include "graphics/surf.h"
#include "session/game_start.h"
#include "session/persistence_hooks.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/shared_surfaces.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv::gameui {

namespace {
THintPanelActions no_actions;
// Not owned and not null: passing null to SetHintPanelActions brings back no_actions, whose Ask
// answers 0, so a hint is then dismissed without moving the view.
THintPanelActions* actions = &no_actions;
constexpr int32_t kIcon = 20;
constexpr int32_t kTextHintPrefix = 713, kTextClickToRead = 714;

// The hex of the unit a hint names (its container's for a unit inside one); false when gone.
bool UnitPlace(int32_t number, int32_t& x, int32_t& y) {
    // Unit numbers start at 1 and the table at 0. The outputs are written only on success, and the
    // number comes by value, so a caller may pass the same variable as number and y.
    if (number <= 0 || number > kMaxObjects) return false;
    const tjednotka* o = ObjectTable[number - 1];
    if (const tclovek* h = AsHuman(o); h != nullptr && h->inside != nullptr) o = h->inside;
    if (o == nullptr || o->placed == 0) return false;
    x = o->x, y = o->y;
    return true;
}
} // namespace

void SetHintPanelActions(THintPanelActions* a) { actions = a != nullptr ? a : &no_actions; }

void FollowFloatingHint(TDXControl* owner, const std::u16string& text, bool changed, bool hint_was_up) {
    if (changed) HideFloatingHint();
    if (CurrentHint != nullptr || text.empty()) return;
    if (hint_was_up) ShowFloatingHint(owner, text);
    else ShowFloatingHintTimed(owner, text);
}

// Without the loop flag a cycle has 2 * frames steps and both end frames show twice: four frames
// run 0 1 2 3 3 2 1 0. At speed 10 and 500 ms, n is 5, so the result is 8 - 5 - 1 = 2.
int32_t HintIconFrame(uint32_t ms, int32_t frames, int32_t speed, int32_t loop) {
    if (speed == 0 || frames <= 0) return 0;
    const auto n = static_cast<int64_t>(std::nearbyint(static_cast<double>(ms) / (1000.0 / speed)));
    if (loop != 0) return static_cast<int32_t>(n % frames);
    const int64_t k = n % (2 * int64_t{frames});
    return static_cast<int32_t>(k >= frames ? 2 * frames - k - 1 : k);
}

// Empty lines are skipped, so a text that begins with a carriage return still yields its first
// line with content.
std::u16string HintShortText(const std::u16string& text) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(u'\r', start);
        const std::u16string line = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (!line.empty()) return line;
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
    return {};
}

void THintPanel::Paint() {
    const uint32_t now = HintClock();
    // Drawn from the back of the queue, so where icons overlap the earlier hint lies on top, which
    // is also the one the click loop finds first.
    for (auto it = HintQueue.rbegin(); it != HintQueue.rend(); ++it) {
        THintDefinition& d = HintDefinitions[static_cast<size_t>(it->kind)];
        if (d.surface == nullptr && !d.file.empty()) {
            if (DataFileExists("Interface\\" + d.file)) {
                d.surface = std::make_shared<TSurf>("HintPanel/HintIcon", this);
                d.surface->colorKey = 255;
                d.surface->SetImageFile(d.file);
            } else {
                // Clearing the name keeps later paints from looking for the missing file again;
                // the stock icon below is drawn instead.
                d.file.clear();
            }
        }
        if (d.surface == nullptr || !d.surface->Activate()) {
            Canvas->Draw(ScrollbarImages(), it->x, 0, 34, 76, kIcon, kIcon, kCanvasKeyed);
            continue;
        }
        // The frames are stacked vertically: a picture 80 high with four frames has frames of 20
        // rows, and frame 2 starts at row 40.
        const int32_t frames = std::max(d.frames, 1), fh = d.surface->height / frames;
        const int32_t f = HintIconFrame(now - it->start, frames, d.speed, d.loop);
        Canvas->Draw(d.surface.get(), it->x, 0, 0, f * fh, d.surface->width, fh, kCanvasKeyed);
    }
}

bool THintPanel::HandleEvent(uievent& e) {
    if (!e.IsMouse) return false;
    if (e.Kind == EvLeftDown || e.Kind == EvRightDown) {
        for (size_t i = 0; i < HintQueue.size(); ++i) {
            THint& h = HintQueue[i];
            if (h.opened || e.X < h.x || e.X >= h.x + kIcon || e.Y < 0 || e.Y >= kIcon) continue;
            if (CaptureControl == this) CaptureControl = nullptr;
            // Copied because h may dangle once Ask returns; start and text together find the entry
            // again for erasing.
            const uint32_t start = h.start;
            const std::u16string text = h.text;
            if (e.Kind == EvLeftDown) {
                // Set before the dialog opens, so another click on this icon meanwhile is passed
                // over.
                h.opened = true;
                int32_t x = h.place_x, y = h.place_y;
                bool place = x != -1;
                // With place_x at -1, place_y holds a unit number instead of a coordinate, or -1
                // for no place at all.
                if (!place && y != -1) place = UnitPlace(y, x, y);
                if (actions->Ask(text, place) == 1 && place) actions->CentreOn(x, y);
            }
            // The hint may have gone from the queue while the dialog was open.
            for (size_t k = 0; k < HintQueue.size(); ++k)
                if (HintQueue[k].start == start && HintQueue[k].text == text) {
                    HintQueue.erase(HintQueue.begin() + static_cast<ptrdiff_t>(k));
                    break;
                }
            HintsChanged = true;
            return true;
        }
        return false;
    }
    const bool inside = e.X >= 0 && e.X < Width && e.Y >= 0 && e.Y < Height;
    // Read before FollowFloatingHint can hide the hint, since it decides between showing the next
    // one at once or after the delay.
    const bool hint_was_up = CurrentHint != nullptr;
    if (inside && CaptureControl == nullptr) CaptureControl = this;
    else if (!inside && CaptureControl == this) CaptureControl = nullptr;
    if (CaptureControl != this) {
        floating_text.clear();
        return false;
    }
    std::u16string text;
    for (const THint& h : HintQueue)
        if (e.X >= h.x && e.X < h.x + kIcon) {
            text = HintShortText(h.text);
            // In the first mission of a campaign the hint says how to read
            // it, on a line of its own (the carriage return breaks the line).
            if (MultiplayerGame == 0 && session::CurrentCampaignSave >= 0 &&
                !session::PersistenceHooks().CampaignSaveHasParent(session::CurrentCampaignSave))
                text += u"\r" + TextById(kTextClickToRead);
            if (h.kind == 0 && MultiplayerGame == 0) text = TextById(kTextHintPrefix) + u" " + text;
        }
    const bool changed = text != floating_text;
    floating_text = text;
    FollowFloatingHint(this, text, changed, hint_was_up);
    return false;
}

} // namespace korv::gameui
