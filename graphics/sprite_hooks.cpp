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
    TObjectPalettes* p = ObjectPalettesOf(o);
    if (p == nullptr || side < 0 || side >= MaxSides) return;
    const auto colour = static_cast<TColor>(tdefsides.sides[side].color);
    SetSegment(p->body, 1, colour);
    SetSegment(p->fall, 1, colour);
    o->redraw = 1;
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
