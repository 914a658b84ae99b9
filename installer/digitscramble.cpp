/*
 * Applies the core key-digit functions to text, so unscrambling needs the same key as scrambling,
 * and hands out the two build-time keys, each made on first use.
 */
#include "installer/digitscramble.h"

#include "core/scrambler.h"

namespace korv::setup {

std::string DigitScramble(const std::string& key, const std::string& text) {
    return AddKeyDigits(key, text, false);
}

std::string DigitUnscramble(const std::string& key, const std::string& text) {
    return RemoveKeyDigits(key, text, false);
}

const std::string& InstallLogKey() {
    static const std::string key = KORV_SETUP_LOG_KEY;
    return key;
}

const std::string& PasswordKey() {
    static const std::string key = KORV_SETUP_PASSWORD_KEY;
    return key;
}

} // namespace korv::setup
