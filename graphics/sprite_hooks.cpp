#include "graphics/sprite_hooks.h"

#include "graphics/object_palettes.h"
#include "graphics/reg_pic.h"
#include "graphics/sprite_tables.h"
#include "world/map/envelement.h"
#include "world/objects/objects.h"
#include "world/rules/def_sides.h"

namespace korv {

void TSpriteObjMapHooks::LoadObjectSprites(tjednotka* o) {
    if (tclovek* h = AsHuman(o)) LoadHumanSprites(h);
    else if (tvehicle* v = AsVehicle(o)) LoadVehicleSprites(v);
    else if (tbuilding* b = AsBuilding(o)) LoadUnitBuildingSprites(b);
    else return;
    PrepareObjectPalettes(o);
}

void TSpriteObjMapHooks::RecolourToSide(tjednotka* o, int32_t side) {
    if (o == nullptr) return;
    // A tamed animal keeps its own side and wears its tamer's colour.
    if (AsHuman(o) != nullptr && side != o->side) {
        TObjectPalettes* p = ObjectPalettesOf(o);
        if (p == nullptr || side < 0 || side >= MaxSides) return;
        const auto colour = static_cast<TColor>(tdefsides.sides[side].color);
        SetSegment(p->body, 1, colour);
        SetSegment(p->fall, 1, colour);
        o->redraw = 1;
        return;
    }
    // Everything else takes the colours of its own side and state: a vehicle
    // without its driver dims, a captured building's every part turns.
    RecolorObjectPalettes(o);
}

void TSpriteObjMapHooks::FreeObjectPalettes(tjednotka* o) { FreeObjectPaletteCopies(o); }

void TSpriteObjMapHooks::MakeEnvElementPictures(tenvelement* e, const std::string& name) {
    if (e == nullptr) return;
    FreeEnvElementPictures(e);
    e->picture = new TRegPic(name);
    e->picture2 = new TRegPic(name);
}

void TSpriteObjMapHooks::LoadEnvironmentSprites(tenvelement* e) { korv::LoadEnvironmentSprites(e); }

void TSpriteObjMapHooks::FreeEnvElementPictures(tenvelement* e) {
    if (e == nullptr) return;
    delete e->picture;
    delete e->picture2;
    e->picture = e->picture2 = nullptr;
}

void InstallSpriteHooks() {
    static TSpriteObjMapHooks hooks;
    InstallBaseServices();
    SetObjMapHooks(&hooks);
}

} // namespace korv
