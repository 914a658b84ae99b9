#pragma once
// The named constants of the mission language.
#include <cstdint>
#include <string>

namespace korv {

struct tnamedconstant {
    const char* name;
    int32_t value;
};

constexpr int32_t kNamedConstantCount = 403;
extern const tnamedconstant named_constants[kNamedConstantCount];

// Builds the sorted list (done by itself at the first lookup).
void build_constant_list();
bool find_constant(const std::string& word, int32_t& value);

} // namespace korv
