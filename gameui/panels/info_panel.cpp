#include "gameui/panels/info_panel.h"

#include <cmath>
#include <string>

#include "gameui/panels/portrait_images.h"
#include "gameui/selection/selection_info.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "world/objects/objects.h"

namespace korv::gameui {

namespace {
constexpr uint32_t kRefreshMs = 200;

const tuiparamrow* Place(const std::string& name) {
    const tuiparam& p = GetUIParameter("IP " + name);
    const tuiparamrow& r = p.rows[static_cast<size_t>(InterfaceKind) % 10];
    return r.width > 0 ? &r : nullptr;
}

const TDXFont* InfoFont(int32_t& colour) {
    const char* name = InterfaceKind >= 4 && InterfaceKind <= 6   ? "InfoPanel 800 Text"
                       : InterfaceKind >= 7 && InterfaceKind <= 9 ? "InfoPanel 640 Text"
                                                                  : "InfoPanel Text";
    return GetUIColorFont(name, colour);
}
} // namespace

int32_t InfoPortraitHeight(int32_t kind, int32_t w) {
    if (kind == kKindHuman) return static_cast<int32_t>(std::nearbyint(w * 80.0 / 64.0));
    if (kind == kKindVehicle) return static_cast<int32_t>(std::nearbyint(w * 64.0 / 80.0));
    return kind == kKindBuilding ? w : 0;
}

uint32_t InfoLifeColour(double ratio) {
    if (ratio > 0.5) return 0x46D646;
    return ratio > 0.25 ? 0xFFFF00 : 0xFF0000;
}

int32_t InfoLifePixels(int32_t w, int32_t life, int32_t max_life) {
    if (max_life <= 0) return 0;
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(w) * life / max_life));
}

void TInfoPanel::Refresh(uint32_t now) {
    if (SelectionInfoPartChanged && now - last_redraw >= kRefreshMs) Redraw(now);
}

void TInfoPanel::Redraw(uint32_t now) {
    last_redraw = now;
    Invalidate();
}

void TInfoPanel::Paint() {
    ++redraws;
    if (background != nullptr) Canvas->Draw(background, 0, 0, 0, 0, Width, Height, 0);
    const int32_t n = SelectionInfo.shown;
    const tjednotka* o = n >= 1 && n <= kMaxObjects ? ObjectTable[n - 1] : nullptr;
    if (o == nullptr) return;
    const char* group = o->kind == kKindHuman ? "Human" : o->kind == kKindVehicle ? "Vehicle" : "Building";
    int32_t colour = 0;
    Canvas->font = InfoFont(colour);
    if (const tuiparamrow* p = Place(std::string(group) + " Face")) {
        const int32_t w = p->width, h = InfoPortraitHeight(o->kind, w);
        TPortraitImage& image = PortraitImages[static_cast<size_t>(n)];
        if (image.Empty()) MakeUnitPortrait(n);
        if (o->max_life > 0) {
            Canvas->FillRect(p->x - 1, p->y - 4, w + 2, 5, 0);
            const int32_t filled = InfoLifePixels(w, o->life, o->max_life);
            Canvas->FillRect(p->x, p->y - 3, filled, 3, InfoLifeColour(static_cast<double>(o->life) / o->max_life));
        }
        const tlayer l = GetScaledPortrait(image, w, h);
        if (l.dx > 0 && Canvas->Lock()) {
            Canvas->DrawLayer(&l, p->x, p->y, 0, 0, l.dx, l.dy, 0);
            Canvas->Unlock();
        }
    }
    if (!Canvas->Lock()) return;
    const int32_t lines = o->kind == kKindHuman ? 2 : o->kind == kKindVehicle ? 5 : 4;
    for (int32_t i = 0; i < lines; ++i) {
        const tuiparamrow* p = Place(std::string(group) + " Desc" + std::to_string(i + 1));
        if (p == nullptr || SelectionInfo.lines[i].empty()) continue;
        Canvas->TextRect(p->x, p->y, p->x + p->width, 0, 0, SelectionInfo.lines[i], static_cast<uint32_t>(colour), -1, 0);
    }
    Canvas->Unlock();
}

} // namespace korv::gameui
