#pragma once
// Built-ins over sides and effects: contact times and battle between
// sides, artefact research and use, attack marks, bark switches,
// contamination, selection, clearing orders and the force-invisible command.
#include <cstdint>
#include <vector>

namespace korv {

void RegisterSideEffectBuiltins();

// The world's artefact list: artefacts lying at a hex, each of a kind.
// Saved games drop its records and no rule of the world adds one yet, so
// with nothing installed the list is empty and `FindArtifact` looks at the
// placed objects alone.
struct tartifactplace {
    int32_t kind = 0, x = 0, y = 0;
};
class TArtifactListHook {
public:
    virtual ~TArtifactListHook() = default;
    virtual std::vector<tartifactplace> Artifacts() { return {}; }
};
void SetArtifactListHook(TArtifactListHook* hook);

} // namespace korv
