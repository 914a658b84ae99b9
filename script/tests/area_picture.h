#pragma once
// Named areas drawn as text: one string per bitmap row, '#' for an area hex.
#include <memory>
#include <string>
#include <vector>

#include "script/areas.h"

namespace korv::test {

inline tarea* DrawArea(int32_t n, int32_t x0, int32_t y0, const std::vector<std::string>& rows) {
    tarea* a = NewArea(n);
    a->bitmap = std::make_unique<tareabitmap>();
    a->bitmap->x0 = x0;
    a->bitmap->y0 = y0;
    a->bitmap->height = static_cast<int32_t>(rows.size());
    a->bitmap->width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
    for (const std::string& r : rows)
        for (const char c : r) a->bitmap->bytes.push_back(c == '#' ? 1 : 0);
    ComputeAreaBounds(n);
    return a;
}

} // namespace korv::test
