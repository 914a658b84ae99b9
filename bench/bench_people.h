#pragma once
// People for the view benchmarks: 12 x 16 body frames, 24 a direction, with
// head and shot anchors, and one person on every free hex of the map.
#include <cstdint>
#include <vector>

#include "core/datafile.h"
#include "graphics/fixed_sprites.h"
#include "graphics/sprite_tables.h"
#include "tools/sprite_encode.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_people.h"
#include "world/units/creation.h"

namespace korv::bench {

// Puts the body set into files (which must be among the data sources) and loads it.
inline void LoadBenchPeople(TMemoryDataSource& files) {
    std::vector<spriteenc::TFrame> frames;
    for (int32_t i = 0; i < 6 * 24; ++i) {
        spriteenc::TFrame f;
        f.width = 12, f.height = 16, f.ox = -6, f.oy = -16, f.has_extra = true;
        f.anchors = {0, 4, -14, 2, 6, -10, 0, 0, 0};
        std::vector<uint8_t> idx(12 * 16), depth(12 * 16, 1);
        for (size_t k = 0; k < idx.size(); ++k) idx[k] = static_cast<uint8_t>(1 + (k + static_cast<size_t>(i)) % 24);
        f.data = spriteenc::EncodeZ(idx, depth, 12, 16);
        frames.push_back(std::move(f));
    }
    files.Put("bench_body.gmz", spriteenc::WritePicSet('Z', frames));
    LoadGmz("bench_body", HumanBodySets[1][1][1], HumanBodyPalettes[1][1][1], false);
    tdefhuman.classes[1].anim_count = 24;
}

// A person of side 1 on every free hex (at most 2000), walking or idle.
inline int32_t PlacePeople(bool walking) {
    int32_t placed = 0;
    const tmapgrid* m = CurrentMap;
    for (int32_t row = m->first_row; row <= m->last_row && placed < 2000; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row] && placed < 2000; ++col) {
            thumancreate p;
            p.placed = 1, p.x = col, p.y = row, p.dir = (col + row) % 6, p.side = 1, p.nation = 1, p.life = 1000;
            p.class_ = 1, p.sex = 1;
            tclovek* h = CreateHuman(p);
            if (h == nullptr) continue;
            ++placed;
            if (walking) h->activity = 2, h->act_duration = 16, h->act_progress = 1;
        }
    return placed;
}

} // namespace korv::bench
