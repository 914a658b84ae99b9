#pragma once
// The digit scrambler that hides install.log and the pak passwords in the
// compiled script. It is obfuscation, not encryption: anyone with the key
// string reverses it.
#include <string>

namespace korv::setup {

// Byte i is raised (lowered) by key digit i mod key length, modulo 256.
std::string DigitScramble(const std::string& key, const std::string& text);
std::string DigitUnscramble(const std::string& key, const std::string& text);

// The two key strings, 244 decimal digits each, fixed when the installer is
// built (CMake settings KORV_SETUP_LOG_KEY and KORV_SETUP_PASSWORD_KEY). The
// first scrambles install.log; the second the password and access word of
// the game pak commands, so the build tool and the installer must share it.
const std::string& InstallLogKey();
const std::string& PasswordKey();

} // namespace korv::setup
