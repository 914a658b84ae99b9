#pragma once
// Creation, placement and removal built-ins, and the human creation from the
// global human record that the campaign built-ins share.
#include <cstdint>

namespace korv {

struct thumancreate;

// The unit and human records (uc_*, hc_*) as a creation record.
void FillHumanRecord(thumancreate& p);
// Creates the human after the placement check of a placed record; its
// number, or 0 when the check or the creation fails.
int32_t CreateHumanFromRecord(thumancreate& p);

// Binds CreateHuman .. KillUnit.
void RegisterCreationBuiltins();

} // namespace korv
