#pragma once
// The named map areas (1..50) that mission scripts name in their source and
// hand to built-ins by number, with their hex bitmaps, map marking, screen
// bounds and deletion.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "behaviour/command_hooks.h"
#include "world/map/mapgrid.h"

namespace korv {

constexpr int32_t kMaxAreas = 50;

// Hex (x, y) belongs to the area when its byte at (y - y0) * width + (x - x0)
// is non-zero.
struct tareabitmap {
    int32_t x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<uint8_t> bytes;
    uint8_t At(int32_t px, int32_t py) const { return bytes[static_cast<size_t>(py) * width + px]; }
};

struct tarea {
    std::string name;
    int32_t colour = 0;
    uint8_t mark_colour = 0; // 0..10; 0: not marked on the map
    uint8_t visible = 0;
    char shortcut = ' ';     // '0'..'9', or a blank
    std::unique_ptr<tareabitmap> bitmap;
    TMapRect bounds;
};

// Areas 1..AreaCount are in use, without gaps; AreaTable[n - 1] is area n.
extern std::unique_ptr<tarea> AreaTable[kMaxAreas];
extern int32_t AreaCount;
// Per digit the number of the area with that shortcut, 0 for none.
extern int32_t AreaShortcuts[10];

// The command interpreter's answers about the named areas (an area order
// names one of them); the game screen's command hooks are made over these.
class TAreaCommandHooks : public TCommandHooks {
public:
    int32_t NamedAreaCount() override;
};
void InstallAreaCommandHooks();

// The area n (1..AreaCount), or null.
tarea* GetArea(int32_t n);
// Makes record n (1..50) anew, raising AreaCount to n when needed; null
// outside 1..50. The map loader fills it.
tarea* NewArea(int32_t n);

// Screen rectangle of a hex; the view installs its own geometry, the
// default is the map's pixel grid (columns 86 pixels apart, rows 75).
class TAreaScreenGeometry {
public:
    virtual ~TAreaScreenGeometry() = default;
    virtual TMapRect HexScreenRect(int32_t x, int32_t y);
};
void SetAreaScreenGeometry(TAreaScreenGeometry* geometry);
TAreaScreenGeometry& AreaScreenGeometry();

void MarkArea(int32_t area, bool force);
void ShowAllAreas();
void ComputeAreaBounds(int32_t area);
void DeleteArea(int32_t area);
void DeleteAllAreas();
void RebuildAreaShortcuts();

} // namespace korv
