/*
 * Looks up a shared picture by name in SurfaceList and makes it only when no surface there bears
 * that name, so later calls return the same surface and one already registered under the name is
 * used as it is.
 */
#include "toolkit/shared_surfaces.h"

#include "graphics/surf.h"
#include "graphics/surf_cache.h"

namespace korv {

namespace {

TSurf* FindOrMake(const char* name, void (*make)(TSurf&)) {
    for (TSurf* s : SurfaceList)
        if (s->name == name) return s;
    TSurf* s = new TSurf(name); // joins SurfaceList, freed at display shut-down
    make(*s);
    return s;
}

} // namespace

TSurfCache& SharedSurfCache() {
    static TSurfCache cache;
    return cache;
}

TSurf* ScrollbarImages() {
    return FindOrMake("ScrollbarImages", [](TSurf& s) {
        s.colorKey = 255;
        s.SetImageFile("ScrollbarImage.tga");
    });
}

TSurf* BlankSurf() {
    return FindOrMake("BlankSurf", [](TSurf& s) { s.SetSize(16, 16, true); });
}

} // namespace korv
