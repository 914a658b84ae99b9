#pragma once
// The table of built-in functions: number, name and argument signature.
// Signature letters: i integer, s text, l list, b truth value, - any value,
// v by reference (compile-time only).
#include <cstdint>
#include <string>

namespace korv {

struct tbuiltinentry {
    const char* name;
    const char* signature;
};

constexpr int32_t kBuiltinCount = 541;
constexpr int32_t kReservedBuiltin = 514;
extern const tbuiltinentry builtin_table[kBuiltinCount + 1];

// Case-insensitive lookup of a built-in name: its number 1..541, or 0.
int32_t FindBuiltin(const std::string& word);
// The argument count of a built-in (0 for numbers outside 1..541).
int32_t BuiltinArgCount(int32_t number);
const char* BuiltinName(int32_t number);
const char* BuiltinSignature(int32_t number);

} // namespace korv
