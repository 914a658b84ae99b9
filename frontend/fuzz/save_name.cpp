// The save names of the load and save dialog: any name or list row is
// scanned for its campaign code, turned into a row and back, and checked as
// a save name without reading outside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/saves/save_list.h"
#include "platform/codepage.h"
#include "session/saves/save_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    const std::string name(reinterpret_cast<const char*>(data), size);
    frontend::TSaveEntry e;
    e.file = name;
    e.code = frontend::SaveCodeText(name);
    e.text = e.code.empty() ? name : name.substr(5);
    const std::u16string row = frontend::SaveRowText(e);
    frontend::RowSaveName(row);
    frontend::RowSaveText(row);
    frontend::RowSaveName(platform::Cp1252ToUtf16(name));
    frontend::RowSaveText(platform::Cp1252ToUtf16(name));
    session::IsPlainSaveName(name);
    return 0;
}
