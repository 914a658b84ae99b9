#pragma once
// Multiplayer avatars: a face of the face generator made of chosen
// components, sent to the other players as a lobby setting whose number is
// the sex and whose text lists, for the portrait slots 1 to 14, the 1-based
// index of the chosen component in its slot's container (0 when not found),
// each followed by ";". Every random draw here comes from the presentation
// copy of the face stream: avatars never touch the simulation's streams.
#include "multiplayer/multigame.h"
#include "world/faces/face_portrait.h"
#include "world/faces/face_random.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korv::multiplayer {

// The avatars' random numbers (a presentation copy of the streams).
TFaceRandom& AvatarFaceRandom();

// The face type of one sex and a portrait of it.
class TAvatarType {
public:
    explicit TAvatarType(TFaceRandom& rnd = AvatarFaceRandom()) : rnd_(rnd) {}
    uint8_t Sex = 255; // 255 until set, then 0 male, 1 female
    TXichtTyp* Type = nullptr;
    TXichtPortret* Portrait() const { return portrait_.get(); }
    // The type of that sex and a new portrait of random components and
    // colours, placed and composed. Portraits made before stay alive with
    // this avatar (a gallery entry may still show one).
    void SetSex(uint8_t sex);
    TFaceRandom& Random() const { return rnd_; }

private:
    TFaceRandom& rnd_;
    std::unique_ptr<TXichtPortret> portrait_;
    std::vector<std::unique_ptr<TXichtPortret>> earlier_;
};

// The 1-based index, by name, of the slot's component in its container; 0
// when it is not there.
int32_t GetPartIndex(const TXichtPortret& portrait, int32_t slot);
std::string AvatarText(const TXichtPortret& portrait);
// The expression "normalni", the outfit of the player's nation (2 "Asol",
// 3 "Rusol", else "USsol1" or "USsol"), the first colour of every colour
// kind; true when anything changed.
bool ApplyMultiplayerLook(TXichtPortret& portrait, const tmultiplayer& player);
// The look, then the player's stored component numbers of the slots 2 to 13
// but 12 (a number beyond the container leaves the slot as it was).
bool ApplyAvatar(TXichtPortret& portrait, const tmultiplayer& player);
// Random components for the slots 2 to 14 but 12.
void RandomizeAvatar(TXichtPortret& portrait, TFaceRandom& rnd = AvatarFaceRandom());

} // namespace korv::multiplayer
