#pragma once
// The one dispatcher through which compiled code calls built-in functions,
// and the registration through which the built-in families bind their
// implementations to the fixed numbers.
#include <cstdint>
#include <string>

#include "script/value.h"

namespace korv {

struct tthread;

// The arguments of one call, in signature order (argument 1 first), each
// converted by its signature letter when read.
class TBuiltinArgs {
public:
    // The signature is the built-in's; each accessor converts by its own letter.
    TBuiltinArgs(tvar* first, int32_t count, const char* /*signature*/) : first_(first), count_(count) {}
    int32_t Count() const { return count_; }
    int32_t Int(int32_t i) const;             // 'i': the integer view
    std::string Str(int32_t i) const;         // 's': the text form
    std::u16string WideStr(int32_t i) const;  // 's' as wide text (Windows-1252 to UTF-16)
    bool Bool(int32_t i) const;               // 'b': the truth view
    tvar& List(int32_t i) const;              // 'l': the stack entry, made a list
    tvar& Value(int32_t i) const;             // '-': the stack entry itself

private:
    tvar* first_;
    int32_t count_;
};

using TBuiltinImpl = void (*)(tvar& result, TBuiltinArgs& args);

// Binds an implementation to a built-in number (1..541, not 514); null unbinds.
void RegisterBuiltin(int32_t number, TBuiltinImpl impl);
bool BuiltinAvailable(int32_t number);
// The implementation bound to a number, null when none; a built-in that
// chooses among others calls them through it.
TBuiltinImpl BuiltinImplementation(int32_t number);
void UnregisterAllBuiltins();

// The thread that made the last built-in call.
extern tthread* builtin_caller;

// Calls built-in number with the top arguments of the thread's parameter
// stack (the caller has checked that they are there). A built-in whose
// family has not landed reports the run-time fault "built-in function 'X' is
// not available" and leaves the result none.
void CallBuiltin(int32_t number, tvar& result, tthread& thread);

} // namespace korv
