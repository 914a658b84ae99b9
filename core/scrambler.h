#pragma once
// Reversible text scramblers. The pak archives keep the tag in their trailer
// scrambled with TTovanEncryptionType; the installer uses the same class, so
// the key functions below must never change.
#include <cstdint>
#include <string>

namespace korv {

// A text transformation with an exact inverse; texts are byte strings.
class TEncryptionType {
public:
    virtual ~TEncryptionType() = default;
    // Both raise the abstract-call error in the base.
    virtual std::string Encrypt(const std::string& text);
    virtual std::string Decrypt(const std::string& text);
};

// Character i of the result is character i (or, reversed, character
// length-1-i) of text raised by decimal digit i mod length of key, modulo 256.
// A key character that is not a digit raises the integer conversion error.
std::string AddKeyDigits(const std::string& key, const std::string& text, bool reverse);
// The exact inverse of AddKeyDigits with the same key and flag.
std::string RemoveKeyDigits(const std::string& key, const std::string& text, bool reverse);
// The characters '1'..'9' of text, in order.
std::string KeepKeyDigits(const std::string& text);

// The two-pass digit scrambler of the pak trailer tag. Each key is the
// decimal text of a fixed function of its selector, reduced to the digits 1-9.
class TTovanEncryptionType : public TEncryptionType {
public:
    static constexpr uint8_t kDefaultFirst = 3;
    static constexpr uint8_t kDefaultSecond = 5;

    TTovanEncryptionType() = default;
    TTovanEncryptionType(uint8_t first, uint8_t second) : FirstSelector(first), SecondSelector(second) {}

    std::string MakeKey(bool first) const;
    std::string Encrypt(const std::string& text) override;
    std::string Decrypt(const std::string& text) override;

    uint8_t FirstSelector = kDefaultFirst;
    uint8_t SecondSelector = kDefaultSecond;
};

} // namespace korv
