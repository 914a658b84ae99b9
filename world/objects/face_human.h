#pragma once
// The face of a new human: the portrait record chosen inside the game tick
// (random, from a gallery, or the one handed over) and the values the
// simulation keeps from it: the two shade colours, the face code and its
// digit. The pictures are made afterwards by the interface's BuildPortrait.
#include "world/objects/hasher.h"

namespace korv {

struct tclovek;
struct TXichtPortret;

// Chooses h's portrait from its sex, nation, class, side and gallery fields
// (gallery 2 keeps the portrait already set) and writes colour1, colour2,
// colour_code and colour_digit. Without face data the human stays without.
void ChooseHumanFace(tclovek* h);
// h changed its class: its portrait takes the side colour and the nation's
// look again and the clothing of the new class; the pictures made from the
// old clothing go (the interface's BuildPortrait makes them anew). The shade
// colours and the face code stay.
void DressPortraitForClass(tclovek* h);
// The record of the dead-unit copy: a copy of the dead human's, darkened.
void CopyDeadFaceRecord(const tclovek* dead, tclovek* copy);
// Frees a portrait record (and the pictures made from it).
void DeletePortraitRecord(TXichtPortret*& p);

// The faces of all humans: shade colours, face codes and the chosen
// components and colours of their records.
void HashFaces(TStateHasher& h);

} // namespace korv
