#pragma once
// Simple silhouettes for the sample object sets: people, heads, falls,
// chassis, weapons, turrets and buildings, each frame in the side colours
// with a mark that points where the frame faces and the kind's number, and
// the anchors the drawers read (head, shot and muzzle of people; head,
// weapon and wheels of chassis; the flash points of weapons).
#include <cstdint>
#include <vector>

#include "tools/sprite_encode.h"

namespace korv::tools {

// Person body frame i (0-based) of a set with anim_count frames a direction.
spriteenc::TFrame PersonFrame(int32_t i, int32_t anim_count, int32_t number, bool shadow);
// A falling person: twelve frames a direction.
spriteenc::TFrame FallFrame(int32_t i, bool shadow);
// A head: frame i faces direction i mod 6.
spriteenc::TFrame HeadFrame(int32_t i, int32_t sex);
// A chassis: 36 angles, then the tilted hex angles 37-72.
spriteenc::TFrame ChassisFrameShape(int32_t i, int32_t number, bool shadow);
// A behemoth's hull: 36 angles, with the anchors of its own gun and of the
// guns of six of its parts.
spriteenc::TFrame PlatformFrameShape(int32_t i, int32_t number, bool shadow);
// A gun: frame i turned to angle i mod 36, two flash points at its muzzle.
spriteenc::TFrame WeaponFrameShape(int32_t i, int32_t number);
// A building picture state: construction stages rise, damaged bands break.
spriteenc::TFrame BuildingFrame(int32_t state, int32_t stage_count, bool stage, int32_t band, int32_t number,
                                bool shadow);
// A small part (engine, control, wheel, animation item): a dot of the angle.
// lift raises its depth and its anchors' (a building's turret).
spriteenc::TFrame PartFrame(int32_t i, int32_t size, int32_t lift = 0);
// A special wheel: a pad, a leg pushed out by its state, a striding leg.
spriteenc::TFrame LegFrame(int32_t i);
// A building's own animation set (1-3): a waving flag, a turret part by its
// angle, an arm swinging up.
spriteenc::TFrame BuildingItemFrame(int32_t i, int32_t animation);
// A map piece standing `height` pixels tall on its hex: a tree (kind 2:
// trunk and crown, swaying by the animation frame `phase`, `broad` for a
// round crown) or a boulder (kind 3: a stone, `broad` for a pillar).
spriteenc::TFrame EnvironmentFrame(int32_t kind, int32_t height, int32_t phase, bool broad, int32_t variant,
                                   bool shadow);

} // namespace korv::tools
