/*
 * Reads and writes named values under one registry key, passing the full key path to the platform
 * registry on each call. Booleans and integers travel as text through ReadString and WriteString,
 * so the size limit and the fallback to the default apply to them as well. The constructor creates
 * the key and keeps the outcome in open_, which every read and write tests first.
 */
#include "core/regtree.h"

#include <mutex>

#include "core/log.h"
#include "platform/codepage.h"
#include "platform/registry.h"

namespace korv {

std::unique_ptr<TRegTree> GameRegTree;
std::unique_ptr<TRegTree> ProfileRegTree;
std::unique_ptr<TRegTree> EditorRegTree;

namespace {

constexpr size_t kReadBuffer = 250; // bytes, the terminating zero included

const std::u16string kRoot = u"HKEY_CURRENT_USER\\";

// Warnings of the store land on the crash channel, which is always written.
void LogStoreWarning(const std::string& text) { DebugLog(16, "Settings: " + text); }

void InstallWarningHook() {
    static std::once_flag once;
    std::call_once(once, [] { platform::SetRegistryWarningHook(&LogStoreWarning); });
}

std::u16string Wide(const std::string& narrow) { return platform::Cp1252ToUtf16(narrow); }

} // namespace

bool ParseRegInteger(std::string_view text, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // An empty text or a lone sign has no digits and does not parse.
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Testing after each digit keeps v far from 64-bit overflow, however long the text is.
        // 2147483648 must pass here because "-2147483648" is valid; without the minus sign the
        // later test rejects it.
        if (v > 2147483648LL) return false;
    }
    if (negative) v = -v;
    if (v > 2147483647LL) return false;
    value = static_cast<int32_t>(v);
    return true;
}

TRegTree::TRegTree(const std::u16string& name) : path_(u"Software\\Quarn\\" + name), name_(name) {
    // Installed before the key is created, so that warnings from creating it can reach the log
    // too.
    InstallWarningHook();
    open_ = platform::Registry().CreateKey(KeyPath());
}

std::u16string TRegTree::KeyPath() const { return kRoot + path_; }

std::string TRegTree::ReadString(const std::string& name, const std::string& def) const {
    if (!open_) return def;
    try {
        const auto v = platform::Registry().QueryValue(KeyPath(), Wide(name));
        if (!v) return def;
        std::string bytes;
        if (v->type == platform::kRegSz) {
            bytes = platform::Utf16ToCp1252(platform::RegValueUnits(*v));
            // The added 1 stands for the terminating zero: 249 characters fit, 250 give the
            // default.
            if (bytes.size() + 1 > kReadBuffer) return def;
        } else {
            // Another type is read as its raw bytes through the same path.
            bytes = v->data;
            if (bytes.size() > kReadBuffer) return def;
        }
        return bytes.substr(0, bytes.find('\0'));
    } catch (...) {
        return def;
    }
}

std::u16string TRegTree::ReadWideString(const std::u16string& name, const std::u16string& def) const {
    if (!open_) return def;
    try {
        const auto v = platform::Registry().QueryValue(KeyPath(), name);
        if (!v) return def;
        // The 2 stands for the terminating zero of a string value: 248 data bytes make 250 and
        // fit, 250 make 252 and give the default.
        const size_t bytes = v->data.size() + (v->type == platform::kRegSz ? 2 : 0);
        if (bytes > kReadBuffer) return def;
        std::u16string units = platform::RegValueUnits(*v);
        return units.substr(0, units.find(u'\0'));
    } catch (...) {
        return def;
    }
}

void TRegTree::WriteString(const std::string& name, const std::string& value) {
    if (!open_) return;
    platform::Registry().SetValue(KeyPath(), Wide(name), platform::RegStringValue(Wide(value)));
}

void TRegTree::WriteWideString(const std::u16string& name, const std::u16string& value) {
    if (!open_) return;
    platform::Registry().SetValue(KeyPath(), name, platform::RegStringValue(value));
}

// Stored text other than "1", "true" for instance, reads as false even when def is true.
bool TRegTree::ReadBool(const std::string& name, bool def) const { return ReadString(name, def ? "1" : "0") == "1"; }

void TRegTree::WriteBool(const std::string& name, bool value) { WriteString(name, value ? "1" : "0"); }

int32_t TRegTree::ReadInteger(const std::string& name, int32_t def) const {
    int32_t v;
    // A missing value comes back as def in text form and parses to def again. When parsing fails v
    // is left unset, so it must not be used.
    return ParseRegInteger(ReadString(name, std::to_string(def)), v) ? v : def;
}

void TRegTree::WriteInteger(const std::string& name, int32_t value) { WriteString(name, std::to_string(value)); }

void CreateRegTree(std::unique_ptr<TRegTree>& tree, const std::u16string& name) {
    // The new tree is complete before the old one is freed; pointers to the old tree are invalid
    // afterwards.
    tree = std::make_unique<TRegTree>(name);
}

void InitGameRegTree() { CreateRegTree(GameRegTree, u"Korvath"); }

} // namespace korv
