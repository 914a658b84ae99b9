#pragma once
// What the world model asks of the display when objects and environment
// elements come and go: their sprites, their palette copies and the two
// registered pictures of an element. Installed over the world's base
// services; the interface's hooks derive from these in turn, so one
// installed object answers for both. None of it changes the simulation.
#include <string>

#include "world/economy/base_services.h"

namespace korv {

class TSpriteObjMapHooks : public TBaseObjMapHooks {
public:
    void LoadObjectSprites(tjednotka* o) override;
    // The object's palettes for its side and state; a human given another
    // side than its own (a tamed animal) shows that side's colour.
    void RecolourToSide(tjednotka* o, int32_t side) override;
    void FreeObjectPalettes(tjednotka* o) override;
    void MakeEnvElementPictures(tenvelement* e, const std::string& name) override;
    void LoadEnvironmentSprites(tenvelement* e) override;
    void FreeEnvElementPictures(tenvelement* e) override;
};

// Installs the base services with these hooks over them.
void InstallSpriteHooks();

} // namespace korv
