#pragma once
// The system's language as a Windows language identifier (LANGID: primary
// language in the low 10 bits, sub-language above), taken from the locale.
#include <cstdint>
#include <string_view>

namespace korv::platform {

// The identifier of a locale name such as "de_AT.UTF-8" or "en": language and
// region picked out, the codeset and modifier ignored. A known language with
// an unknown region gives its main form; "C", "POSIX", the empty name and
// unknown languages give 0x0409 (English, United States).
uint16_t LangIdFromLocale(std::string_view locale);
// From LC_ALL, else LC_MESSAGES, else LANG (the first that is set and not empty).
uint16_t SystemLangId();

} // namespace korv::platform
