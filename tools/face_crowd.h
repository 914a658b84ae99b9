#pragma once
// A crowd for the faces of the headless scenario and its tests: 250 humans kept off the map (of the
// local side 1 and the foreign side 7), made before the first tick, 50 of
// each kind of face: random men and women of every class, gallery faces (one
// of them asking for an entry the gallery lacks), apes and animals of the
// wild, portraits handed over, and faces of a given seed. Their faces and names are drawn inside the simulation, so
// the trace must not depend on whether pictures are composed, with the
// talking frames of the local side's faces or without.
#include <cstdint>
#include <functional>

namespace korv {

struct tclovek;

class TFaceCrowd {
public:
    // The number of humans made; made is called with each as it is made.
    int32_t Setup(const std::function<void(tclovek*)>& made = {});
    // How many have a face, pictures and a name, for the summary.
    void Report() const;
};

} // namespace korv
