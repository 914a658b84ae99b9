#pragma once
// Face galleries: named lists of predefined portraits, read from
// "Gallery\<name>.xgl" or assembled in memory (the multiplayer lobby's
// "MULTIAVATARS"), and the program-wide list of them. Reading a gallery may
// draw (a portrait naming a component the type lacks gets a random one), so
// galleries live beside the simulation like the portraits they hold.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/textfile.h"
#include "world/faces/face_portrait.h"

namespace korv {

constexpr int32_t MaxGalleryPortraits = 200;

class TXichtGallery {
public:
    TXichtGallery(std::string file_name, std::string gallery_name);
    TXichtGallery(const TXichtGallery&) = delete;
    TXichtGallery& operator=(const TXichtGallery&) = delete;

    // Reads the file (the mod pak first); raises korv::Error on a syntax
    // error. An unknown face type marks the gallery failed instead.
    void Load();
    // The same over an open reader (tests, fuzzing).
    void LoadFrom(tsoubor& f);
    // Append a portrait (owned from now on) or an empty entry; beyond 200
    // entries both raise and leave the gallery as it was.
    void AddPortrait(std::unique_ptr<TXichtPortret> p);
    void AddEmptySlot();
    // A copy of entry n (1-based); nil when there is none or it has no type.
    std::unique_ptr<TXichtPortret> GetPortraitCopy(int32_t n) const;
    int32_t Count() const { return static_cast<int32_t>(portraits_.size()); }

    bool failed = false;
    bool loaded = false;
    std::string error;
    std::string file_name, gallery_name;

private:
    std::vector<std::unique_ptr<TXichtPortret>> portraits_;
};

TXichtGallery* FindGallery(const std::string& name);
// FindGallery, else a new gallery read from its file and listed.
TXichtGallery* GetGallery(const std::string& name);
// The listed gallery of that name when there is one (the given one is then
// not listed and stays the caller's); else the given one, now listed.
TXichtGallery* RegisterGallery(const std::string& name, TXichtGallery* gallery);
// Removes every gallery from the list (those read from files are freed).
void FreeGalleries();

// The outfit text of a human class 1..21 ("" for none).
const char* ClassOutfit(int32_t human_class);

// The choices of a new random face: the face type (ape for class types
// 6..8), the nation's variant, weighted components, the class outfit,
// weighted colours, the noble's hair. The background and the animal head
// depend on the viewer's interface and are left to the interface.
std::unique_ptr<TXichtPortret> ChooseRandomFace(int32_t face_type, int32_t nation, int32_t human_class,
                                                int32_t side_colour, TFaceRandom& rnd = SimulationFaceRandom());
// A copy of gallery entry n adjusted to the human; nil when there is none.
std::unique_ptr<TXichtPortret> ChooseGalleryFace(const std::string& gallery, int32_t n, int32_t nation,
                                                 int32_t human_class, int32_t side_colour,
                                                 TFaceRandom& rnd = SimulationFaceRandom());

} // namespace korv
