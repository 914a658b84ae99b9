#pragma once
// The sample rule set the data build stages beside the benchmarks, loaded
// once for the whole program.
#include "core/datafile.h"
#include "platform/paths.h"
#include "world/rules/def_buildings.h"
#include "world/rules/definition_loader.h"

namespace korv::bench {

// Loads the rules of the build's rules folder the first time; false when
// they did not load.
inline bool LoadSampleRules() {
    static bool loaded = false;
    if (!loaded) {
        static TFolderDataSource source(platform::ProgramFolder() + "../rules");
        SetDataSources({&source}, {&source});
        LoadGameDefinitions();
        loaded = max_building > 0;
    }
    return loaded;
}

} // namespace korv::bench
