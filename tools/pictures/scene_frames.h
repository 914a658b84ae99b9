#pragma once
// Scenes of solids drawn into the game's frames: a depth frame (kind Z) of
// palette indices lit from the upper left, with a dark outline and darker
// creases where one surface stands in front of another, and its ground
// shadow (kind S). A pixel's depth offset is its height above the ground
// in screen rows, plus one and a lift: at any pixel of the view the higher
// of two surfaces is the nearer one, so people, vehicles and buildings
// hide each other as they stand, and the parts of one object drawn as
// separate items (wheels, heads, guns) meet their body in the right order
// when their anchors carry the height of the point they are drawn at.
#include <cstdint>
#include <vector>

#include "tools/pictures/solid_scene.h"
#include "tools/sprite_encode.h"

namespace korv::tools::pictures {

struct TFrameStyle {
    int lift = 0;          // added to every depth offset
    bool outline = true;   // the dark outline around the silhouette
    bool creases = true;   // darker pixels where a nearer surface begins
    int16_t only_part = -1; // draw only the solids of this part (the others still hide it)
    int margin = 1;        // pixels kept clear around the silhouette
    // Further lifts of single parts (a hat in front of the head drawn after it).
    std::vector<std::pair<int16_t, int>> part_lifts;
    int LiftOf(int16_t part) const {
        for (const auto& [p, l] : part_lifts)
            if (p == part) return lift + l;
        return lift;
    }
};

// The depth frame of a scene around the world origin (the frame's anchor)
// with the anchor triples (x, depth, y) of the given world points, and,
// when shadow is given, the ground shadow of what the frame shows, cast
// away from the light onto the plane z = 0.
spriteenc::TFrame SceneFrame(const TScene& scene, const TFrameStyle& style, const std::vector<TVec>& anchors,
                             spriteenc::TFrame* shadow = nullptr);
// The anchor triple (x, depth, y) of a world point, its depth by the rule above.
void AddAnchor(std::vector<int16_t>& out, TVec p, int lift = 0);
// The light level (0 dark .. 1 lit) of a surface with world normal n, lit
// from the upper left and a little from the viewer.
double Light(TVec n);
// Whether the ground shadow of the scene covers the world point p.
bool InShadow(const TScene& scene, TVec p);
// The depth offset of a point at height z.
int DepthOf(double z, int lift = 0);

} // namespace korv::tools::pictures
