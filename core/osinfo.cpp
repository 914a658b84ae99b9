/*
 * Reads facts about the kernel, the distribution, the memory and the processor for TOSInfo and the
 * free functions beside it. Reading is kept apart from parsing: small readers fetch uname,
 * /etc/os-release or /proc/cpuinfo, and parsers that take plain text turn the result into numbers
 * and names, so a parser can be run on any sample text. Nothing is cached, so each call asks the
 * system again. A source that cannot be read becomes empty text, which the parsers turn into
 * zeros, empty names or a TCpuFacts whose ok is false.
 */
#include "core/osinfo.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include <sys/utsname.h>
#include <unistd.h>

#include "core/cp1252.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define KORV_HAS_TSC 1
#endif

namespace korv {
namespace {

// Reads up to the end of the stream and asks for no size first, since files under /proc report a
// size of 0. A file that does not open gives an empty string.
std::string ReadText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Uname {
    std::string sysname, release, version;
};

Uname ReadUname() {
    utsname u{};
    // On failure all three texts stay empty, and ParseKernelRelease then yields 0, 0, 0.
    if (::uname(&u) != 0) return {};
    return {u.sysname, u.release, u.version};
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Moves pos past the whole run of digits, so that the caller can look at the separator behind it;
// pos unchanged means there was no digit.
int32_t LeadingNumber(std::string_view s, size_t& pos) {
    int64_t v = 0;
    bool any = false;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        // The value stops growing once it has nine digits, so the largest result is 999999999 and
        // fits int32_t. "12345678901" gives 123456789, with pos still behind the last digit.
        if (v < 100000000) v = v * 10 + (s[pos] - '0');
        ++pos;
        any = true;
    }
    return any ? static_cast<int32_t>(v) : 0;
}

} // namespace

std::string TOSInfo::SystemName() { return ReadUname().sysname; }
std::string TOSInfo::Edition() { return OsReleasePrettyName(ReadText("/etc/os-release")); }
std::string TOSInfo::ServicePack() { return ReadUname().version; }

int32_t TOSInfo::MajorVersion() {
    int32_t a, b, c;
    ParseKernelRelease(ReadUname().release, a, b, c);
    return a;
}
int32_t TOSInfo::MinorVersion() {
    int32_t a, b, c;
    ParseKernelRelease(ReadUname().release, a, b, c);
    return b;
}
int32_t TOSInfo::BuildNumber() {
    int32_t a, b, c;
    ParseKernelRelease(ReadUname().release, a, b, c);
    return c;
}

std::string ProductName(int32_t product) {
    static const char* const names[] = {"Unknown OS", "Windows 95",   "Windows 98",         "Windows Me",   "Windows NT4",
                                        "Windows 2000", "Windows XP", "Windows Server2003", "Windows Vista"};
    return product >= 0 && product <= 8 ? names[product] : names[0];
}

void ParseKernelRelease(std::string_view release, int32_t& major, int32_t& minor, int32_t& patch) {
    size_t pos = 0;
    major = LeadingNumber(release, pos);
    minor = patch = 0;
    // The dot is stepped over before the next number is read. In "6.1.0-18-amd64" the third number
    // ends at the '-', and a text such as "6.1-rc2" leaves patch at 0.
    if (pos < release.size() && release[pos] == '.') minor = LeadingNumber(release, ++pos);
    if (pos < release.size() && release[pos] == '.') patch = LeadingNumber(release, ++pos);
}

std::string OsReleasePrettyName(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // A line shorter than 12 characters gives a shorter piece here, which cannot match. The
        // first matching line decides, even if its value is empty.
        if (line.substr(0, 12) != "PRETTY_NAME=") continue;
        line = Trim(line.substr(12));
        // The quotes go only as a matching pair; the length test keeps a lone quote from counting
        // as both ends.
        if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front())
            line = line.substr(1, line.size() - 2);
        return std::string(line);
    }
    return {};
}

uint64_t PhysicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for a value it does not know, which must not reach the unsigned product
    // below.
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

// 8 GiB gives 8192 + 1, so "8193MB"; anything below 1 MiB, an unknown 0 included, gives "1MB".
std::string PhysicalMemoryText(uint64_t bytes) { return std::to_string(bytes / 1048576 + 1) + "MB"; }

// Takes the file's "key : value" lines one by one; blanks and tabs around both parts are trimmed
// before the key is compared.
TCpuFacts ParseCpuInfo(std::string_view text) {
    TCpuFacts f;
    bool haveClock = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (Trim(line).empty()) {
            if (!f.name.empty()) break; // the first processor's block has ended
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (key == "model name") {
            f.name = std::string(value);
        } else if (key == "vendor_id") {
            f.vendor = std::string(value);
        } else if (key == "cpu MHz" && !haveClock) {
            size_t p = 0;
            const int32_t whole = LeadingNumber(value, p);
            int32_t frac = 0;
            // Only the first decimal is looked at to round the clock: "2799.500" gives 2800 and
            // "2799.49" gives 2799.
            if (p < value.size() && value[p] == '.' && p + 1 < value.size() && value[p + 1] >= '0' && value[p + 1] <= '9')
                frac = value[p + 1] - '0';
            // A value that does not start with a digit leaves the clock open for a later line of
            // the block.
            if (p > 0) {
                f.clockMhz = whole + (frac >= 5 ? 1 : 0);
                haveClock = true;
            }
        }
    }
    // The vendor is not required; without it RatedCpuSpeed just returns the clock.
    f.ok = !f.name.empty() && haveClock;
    return f;
}

TCpuFacts ReadCpuFacts() { return ParseCpuInfo(ReadText("/proc/cpuinfo")); }

int32_t RatedCpuSpeed(const TCpuFacts& cpu) {
    if (AsciiLower(cpu.vendor) != "authenticamd") return cpu.clockMhz;
    // The digits of the last word, collected from its end back to the last blank.
    std::string digits;
    // For "AMD Athlon(tm) XP 2800+" at 2083 MHz the walk stops at the blank before "2800+", skips
    // the '+' and collects 2800, which wins over the clock. A last word without digits leaves the
    // rating at 0, so the clock is returned.
    for (size_t i = cpu.name.size(); i > 0 && cpu.name[i - 1] != ' '; --i)
        if (cpu.name[i - 1] >= '0' && cpu.name[i - 1] <= '9') digits.insert(digits.begin(), cpu.name[i - 1]);
    int32_t rating = 0;
    // Nine digits are the most that surely fit an int32_t; a longer run would make std::stoi throw
    // or pass the range.
    if (!digits.empty() && digits.size() <= 9) rating = std::stoi(digits);
    return rating > cpu.clockMhz ? rating : cpu.clockMhz;
}

// Blocks the calling thread for a little over a second, as each of the two rounds sleeps 10 and
// then 500 ms.
int32_t MeasureCpuSpeed() {
#ifdef KORV_HAS_TSC
    int32_t best = 0;
    for (int i = 0; i < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const uint64_t a = __rdtsc();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const uint64_t b = __rdtsc();
        const uint32_t diff = static_cast<uint32_t>(b - a);
        // 500 ms are 500000 microseconds, and ticks per microsecond are MHz: 1400000000 ticks give
        // 2800.
        const int32_t mhz = static_cast<int32_t>(std::nearbyint(diff / 500000.0));
        if (mhz > best) best = mhz;
    }
    return best;
#else
    return -1;
#endif
}

} // namespace korv
