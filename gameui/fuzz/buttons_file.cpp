// Fuzz target: a Buttons.txt file. Every input must end in placed icons or
// a korv::Error, and every placement must stay inside the panel's grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gameui/icons/buttons_file.h"
#include "gameui/icons/icon_table.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korv::ResetIconTable();
    try {
        korv::ApplyButtonLines(korv::ParseButtonsText(std::vector<uint8_t>(data, data + size)));
    } catch (const korv::Error&) {
    }
    const korv::TIconInfo* t = korv::IconTable();
    for (int32_t i = 0; i < korv::kIconCount; ++i)
        if (t[i].left < 0 || t[i].left > 2 * korv::kIconCell + 18 || t[i].top < 0 || t[i].top > 33 * korv::kIconCell)
            std::abort();
    return 0;
}
