// Fuzz target: bytes read as a gallery file and as one portrait in the
// keyword text format, over a small face type "male".
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/datafile.h"
#include "platform/error.h"
#include "world/faces/face_gallery.h"

namespace {

// Provides the four definition files of the type "male", with one component type OCI. Component a
// gives a CETNOST and b does not, so both forms are loaded.
void PutType(korv::TMemoryDataSource& s) {
    const char* const files[4][2] = {
        {"male\\dro", "DRAWORDER N OCI 1 END_OF_DRAWORDER"},
        {"male\\dep", "DEPENDENCIES END_OF_DEPENDENCIES"},
        {"male\\cmp", "COMPONENTS TYP OCI PATH p COMP a CETNOST 5 END_OF_COMP COMP b END_OF_COMP END_OF_TYP "
                      "END_OF_COMPONENTS"},
        {"male\\col", "COLORS END_OF_COLORS"}};
    for (const auto& f : files) {
        const std::string text = f[1];
        s.Put(f[0], korv::TDataBlock(text.begin(), text.end()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the type's files are built once and outlive each call; only the registration
    // below is repeated for every input.
    static korv::TMemoryDataSource source;
    static bool ready = false;
    if (!ready) {
        PutType(source);
        ready = true;
    }
    korv::SetDataSources({}, {&source});
    // Both passes read this one copy, each through its own newly opened tsoubor, so the portrait
    // pass starts at the first byte however far the gallery pass got.
    const std::vector<uint8_t> bytes(data, data + size);
    {
        korv::tsoubor f;
        korv::TextFileOpenBytes(f, bytes, "fuzz");
        korv::TXichtGallery g("fuzz", "fuzz");
        try {
            g.LoadFrom(f);
            // Goes one past the count: with 3 portraits it asks for 0 to 4, and an empty gallery
            // is still asked for 0 and 1.
            for (int32_t n = 0; n <= g.Count() + 1; ++n) g.GetPortraitCopy(n);
        } catch (const korv::Error&) {
        }
    }
    {
        korv::tsoubor f;
        korv::TextFileOpenBytes(f, bytes, "fuzz");
        korv::TXichtPortret p;
        try {
            p.Load(f, true);
            // A text can load without naming a type, and components are placed only when there is
            // one.
            if (p.type != nullptr) p.PlaceComponents();
        } catch (const korv::Error&) {
        }
    }
    korv::SetDataSources({}, {});
    return 0;
}
