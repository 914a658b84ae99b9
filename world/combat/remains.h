#pragma once
// Remains: the bodies of dead humans and the wrecks of destroyed vehicles, a
// list newest first. They are drawn, age and go after a while. Their two
// pictures belong to the view and never count in the simulation.
#include <cstdint>
#include <string>

namespace korv {

class TStateHasher;
struct tjednotka;

struct tremains {
    uint8_t nation = 0, sex = 0, class_ = 0, side = 0, chassis = 0;
    int32_t x = 0, y = 0;
    int32_t back_sx = 0, back_sy = 0; // screen position one step back along the movement
    int32_t spare[2] = {};
    int32_t sx = 0, sy = 0; // screen position of the hex
    uint8_t dir = 0, move_dir = 0;
    int32_t colour1 = 0, colour2 = 0;
    std::string colour_code; // at most 8 characters
    uint8_t colour_digit = 0;
    int32_t sprite_set = 12;
    int32_t variant = 1; // 1..4
    int32_t counter = 0; // age in ticks
    void* pictures[2] = {};
    tremains* next = nullptr;
};

extern tremains* RemainsList;

// Creates the record from the filled parameters (counter 0), draws its
// variant, asks the view for its pictures and pushes it at the head.
tremains* CreateRemains(const tremains& params);
// The same for a record read back from a saved game, with its age and
// variant as they were; the view is given them at once.
tremains* RestoreRemains(const tremains& params, int32_t counter, int32_t variant);
// The sprite set of a human's remains by its class (the pool's size in
// frames): 2 for classes 13 and 20, 5 for 14 and 18, else 12.
int32_t RemainsSpriteSet(int32_t class_);
tremains* CreateHumanRemains(const tjednotka* human);
tremains* MakeVehicleRemainsParams(const tjednotka* vehicle);
// Unlinks and frees the record; one not in the list is left alone.
void RemoveRemains(tremains* r);
void RemoveAllRemains();
int32_t RemainsCount();

void HashRemains(TStateHasher& h);

} // namespace korv
