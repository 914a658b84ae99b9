#pragma once
// The one exception type of the program: a failure that carries its text.
#include <stdexcept>
#include <string>

namespace korv {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
    const std::string text() const { return what(); }
};

// Re-raises the exception in flight with a heading put in front of its text,
// as routines do that catch a failure and name themselves.
[[noreturn]] void RaiseWithHeading(const std::string& heading);

} // namespace korv
