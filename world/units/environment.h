#pragma once
// Environment elements on the map: trees, boulders and the other pieces of
// the environment sets. Each stands on one hex (the cell's `env`), may cover
// more by its shape, and lives in the element list of at most 1500 entries;
// a full list refuses a new element. Destroyable elements can be cleared around a point.
#include <cstdint>

namespace korv {

struct tenvelement;
struct tjednotka;

struct tenvcreate {
    int32_t x = 0, y = 0;
    uint8_t set = 0;
    uint8_t element = 0;
    // Filled by the check: the set's kind byte and whether the element blocks.
    uint8_t kind = 0;
    uint8_t collides = 0;
};

// Whether an element may be created; fills the two out bytes.
bool CanPlaceEnvironment(tenvcreate& p);
// Makes the element, puts it on its hex and in the list. Nil (nothing
// changed) when the list already holds 1500 elements or the hex is off the map.
tenvelement* CreateEnvironmentElement(const tenvcreate& p);
// Removes the sight sources at its hex, takes it off the map and the list and
// frees it; nil does nothing.
void DestroyEnvironmentElement(tenvelement*& e);
// Destroys a destroyable element on the hex, with the sight and terrain refreshes.
void ClearEnvironmentAt(int32_t x, int32_t y);
// ClearEnvironmentAt on the rings 1 and 2 around the object's anchor.
void ClearEnvironmentAround(const tjednotka* o);
// The element on one of the three hexes ahead of a vehicle's front hex
// (facing - 1, facing, facing + 1 from it); nil for none or a non-vehicle.
tenvelement* GetEnvironmentInFront(const tjednotka* v);
// A destroyable element on the rings 2..n around a vehicle, walked in ring
// order; each one found takes a draw of stream 7 and is the answer when the
// draw is above 70. Nil when no draw succeeds, at once for n below 2.
tenvelement* GetEnvironmentAhead(const tjednotka* v, int32_t n);
// Destroys every element (end of a mission).
void DestroyAllEnvironmentElements();

// On the grid: placing writes the element into its hex (anchor bits 2 and 3
// of `occupancy`, passage bits 1 and 3 of `move_flags`) and, by its shape,
// into its footprint or ring, and sets passage bit 1 on the hexes beside
// what it covers. Taking it off clears its references and its anchor bits
// but leaves every passage bit set (the terrain refresh recomputes them).
void PlaceEnvElement(tenvelement* e);
void RemoveEnvElementFromMap(tenvelement* e);

// The list itself: adding puts the element on the grid and appends it (its
// index becomes the new count), false when the list is full or its hex is
// off the map; deleting takes it off the grid and moves the last entry into
// its slot.
bool AddEnvElement(tenvelement* e);
void DeleteEnvElement(tenvelement* e);

} // namespace korv
