// Fuzz target: the language texts from outside. The input is read as a
// texts.bin, as the override .wri file of the language and as a .wri string
// list; each must load or be refused with a korv::Error, and every text of a
// loaded table must be fetched without reading outside it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/datafile.h"
#include "core/lang.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    // The string list finds the input through the data lookup: one memory
    // source, installed once, holds it.
    static TMemoryDataSource source;
    static const bool installed = (SetDataSources({&source}, {&source}), true);
    (void)installed;
    const std::span<const uint8_t> bytes(data, size);
    try {
        LoadTextsBinBytes(bytes, "texts.bin");
        // The first texts, the last ones and those beyond: every text is
        // fetched the same way, so a few of each kind reach every path.
        const int32_t n = TextCount();
        for (int32_t id = 0; id <= n + 1 && id < 32; ++id) TextById(id);
        for (int32_t id = n > 32 ? n - 2 : 32; id <= n + 1; ++id) TextById(id);
    } catch (const Error&) {
    }
    try {
        LoadLangFileBytes(bytes);
        TextById(1);
    } catch (const Error&) {
    }
    source.Put("fuzz.wri", TDataBlock(bytes.begin(), bytes.end()));
    try {
        TUnicodeStringList list;
        list.LoadFromFile("fuzz.wri");
        for (int32_t i = 0; i < list.Count(); ++i) list.Get(i);
    } catch (const Error&) {
    }
    ClearTexts();
    return 0;
}
