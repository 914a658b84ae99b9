#include "core/scrambler.h"

#include <charconv>
#include <cmath>

#include "platform/error.h"

namespace korv {
namespace {

int KeyDigit(const std::string& key, size_t i) {
    if (key.empty()) throw Error("'' is not a valid integer value");
    const char c = key[i % key.size()];
    if (c < '0' || c > '9') throw Error(std::string("'") + c + "' is not a valid integer value");
    return c - '0';
}

// The decimal text of a real number: at most 15 significant digits, "." as
// separator, the shortest form (as the program's own float-to-text does).
std::string RealText(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

// The key functions. Only square roots and the four basic operations are
// used, which IEEE arithmetic rounds exactly, so every machine builds the
// same keys. Neither value is ever an integer for any selector 0..255, so
// both keys always hold digits.
double FirstKeyFunction(uint8_t s) { return std::sqrt(s + 2.0) * 31.0 / 7.0; }
double SecondKeyFunction(uint8_t s) { return std::sqrt(3.0 * s + 5.0) / 13.0 + 2.0; }

} // namespace

std::string TEncryptionType::Encrypt(const std::string&) { throw Error("Abstract error"); }
std::string TEncryptionType::Decrypt(const std::string&) { throw Error("Abstract error"); }

std::string AddKeyDigits(const std::string& key, const std::string& text, bool reverse) {
    std::string out(text.size(), '\0');
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = static_cast<uint8_t>(reverse ? text[n - 1 - i] : text[i]);
        out[i] = static_cast<char>(static_cast<uint8_t>(c + KeyDigit(key, i)));
    }
    return out;
}

std::string RemoveKeyDigits(const std::string& key, const std::string& text, bool reverse) {
    const size_t n = text.size();
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        const char r = static_cast<char>(static_cast<uint8_t>(static_cast<uint8_t>(text[i]) - KeyDigit(key, i)));
        // Reversed: each character goes in front of the ones before it.
        out[reverse ? n - 1 - i : i] = r;
    }
    return out;
}

std::string KeepKeyDigits(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= '1' && c <= '9') out += c;
    return out;
}

std::string TTovanEncryptionType::MakeKey(bool first) const {
    const double v = first ? FirstKeyFunction(FirstSelector) : SecondKeyFunction(SecondSelector);
    return KeepKeyDigits(RealText(v));
}

std::string TTovanEncryptionType::Encrypt(const std::string& text) {
    return AddKeyDigits(MakeKey(false), AddKeyDigits(MakeKey(true), text, false), true);
}

std::string TTovanEncryptionType::Decrypt(const std::string& text) {
    return RemoveKeyDigits(MakeKey(true), RemoveKeyDigits(MakeKey(false), text, true), false);
}

} // namespace korv
