// Built-in name lookup and the dispatcher.
#include "script/builtin_call.h"
#include "script/builtin_table.h"

#include <cstring>

#include "platform/codepage.h"
#include "script/name_index.h"
#include "script/thread.h"

namespace korv {

// CallBuiltin sets this before it runs an implementation and leaves it set afterwards.
// Implementations receive no thread argument, so they report runtime errors through it.
tthread* builtin_caller = nullptr;

namespace {
// Indexed directly by built-in number. Slot 0 stays null, because RegisterBuiltin refuses 0.
TBuiltinImpl implementations[kBuiltinCount + 1] = {};

// Built on first use, so a lookup does not depend on the order in which static objects are set up.
// Numbers with an empty name are left out and cannot be found by name.
const TNameIndex& builtin_name_list() {
    static TNameIndex list = [] {
        TNameIndex l;
        for (int32_t i = 1; i <= kBuiltinCount; ++i)
            if (builtin_table[i].name[0]) l.Add(builtin_table[i].name, i);
        return l;
    }();
    return list;
}

} // namespace

int32_t FindBuiltin(const std::string& word) {
    int32_t n = 0;
    return builtin_name_list().Find(word, n) ? n : 0;
}

// Each signature letter stands for one argument, so "ils" means three.
int32_t BuiltinArgCount(int32_t number) {
    if (number < 1 || number > kBuiltinCount) return 0;
    return static_cast<int32_t>(std::strlen(builtin_table[number].signature));
}

const char* BuiltinName(int32_t number) {
    if (number < 1 || number > kBuiltinCount) return "";
    return builtin_table[number].name;
}

const char* BuiltinSignature(int32_t number) {
    if (number < 1 || number > kBuiltinCount) return "";
    return builtin_table[number].signature;
}

// Argument numbers start at 1 and are not checked against the count.
int32_t TBuiltinArgs::Int(int32_t i) const { return var_to_int(first_[i - 1]); }
std::string TBuiltinArgs::Str(int32_t i) const { return var_to_string(first_[i - 1]); }
bool TBuiltinArgs::Bool(int32_t i) const { return var_to_bool(first_[i - 1]); }
tvar& TBuiltinArgs::Value(int32_t i) const { return first_[i - 1]; }

// Converts the argument in its stack slot, so later reads of the same argument see the list.
tvar& TBuiltinArgs::List(int32_t i) const {
    var_make_list(first_[i - 1]);
    return first_[i - 1];
}

std::u16string TBuiltinArgs::WideStr(int32_t i) const { return platform::Cp1252ToUtf16(Str(i)); }

void RegisterBuiltin(int32_t number, TBuiltinImpl impl) {
    if (number < 1 || number > kBuiltinCount || number == kReservedBuiltin) return;
    implementations[number] = impl;
}

bool BuiltinAvailable(int32_t number) {
    return number >= 1 && number <= kBuiltinCount && implementations[number] != nullptr;
}

TBuiltinImpl BuiltinImplementation(int32_t number) {
    return BuiltinAvailable(number) ? implementations[number] : nullptr;
}

void UnregisterAllBuiltins() {
    for (auto& f : implementations) f = nullptr;
}

void CallBuiltin(int32_t number, tvar& result, tthread& thread) {
    builtin_caller = &thread;
    if (number < 1 || number > kBuiltinCount || number == kReservedBuiltin) return;
    int32_t n = BuiltinArgCount(number);
    const char* signature = builtin_table[number].signature;
    // The arguments are the top n entries of the stack, first one lowest: with param_count 5 and n
    // 2 they are entries 3 and 4. Nothing is popped here.
    tvar* first = thread.param_stack + (thread.param_count - n);
    for (int32_t i = 0; i < n; ++i)
        if (signature[i] == 'l') var_make_list(first[i]);
    if (number == 541) var_make_list(first[0]);
    TBuiltinImpl impl = implementations[number];
    if (!impl) {
        runtime_error_text(&thread, std::string("built-in function '") + builtin_table[number].name +
                                        "' is not available");
        return;
    }
    TBuiltinArgs args(first, n, signature);
    impl(result, args);
}

} // namespace korv
