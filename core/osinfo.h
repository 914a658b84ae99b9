#pragma once
// Facts about the operating system and the machine, for error reports (the
// installer carries the same class). On Windows the operations describe the
// Windows version; on this platform they describe the kernel and the
// distribution under the same names, and the Windows-only tests are false.
#include <cstdint>
#include <string>
#include <string_view>

namespace korv {

class TOSInfo {
public:
    static bool IsWin9x() { return false; }
    static bool IsNT() { return false; }
    // The Windows product number (1 Windows 95 .. 8 Windows Vista); 0 on any other platform.
    static int32_t Product() { return 0; }
    static int32_t OSKind() { return Product(); }
    static int32_t ProductKind() { return 0; }
    static bool IsServer() { return false; }
    static bool HasSuite(uint32_t) { return false; }
    static bool IsMediaCenter() { return false; }
    static bool IsTabletPC() { return false; }
    static bool IsNT4SP6a() { return false; }

    // The system's name ("Linux").
    static std::string SystemName();
    // The distribution's name ("Debian GNU/Linux 12 (bookworm)"), empty when unknown.
    static std::string Edition();
    // The kernel's build text ("#1 SMP PREEMPT_DYNAMIC ...").
    static std::string ServicePack();
    static int32_t ServicePackMajor() { return 0; }
    static int32_t ServicePackMinor() { return 0; }
    // The kernel release "major.minor.patch": its three numbers.
    static int32_t MajorVersion();
    static int32_t MinorVersion();
    static int32_t BuildNumber();
};

// The report's product names by Product number; out of range gives "Unknown OS".
std::string ProductName(int32_t product);

// The numbers of a kernel release text ("6.1.0-18-amd64" gives 6, 1, 0).
void ParseKernelRelease(std::string_view release, int32_t& major, int32_t& minor, int32_t& patch);
// The PRETTY_NAME of an os-release text, empty when it has none.
std::string OsReleasePrettyName(std::string_view osRelease);

// Total physical memory in bytes, 0 when unknown.
uint64_t PhysicalMemoryBytes();
// The report's memory text: bytes / 1048576, truncated, plus one, and "MB".
std::string PhysicalMemoryText(uint64_t bytes);

struct TCpuFacts {
    bool ok = false;
    std::string name;   // the processor's name
    std::string vendor; // its vendor text ("AuthenticAMD", "GenuineIntel")
    int32_t clockMhz = 0;
};
// The first processor of a /proc/cpuinfo text.
TCpuFacts ParseCpuInfo(std::string_view cpuinfo);
TCpuFacts ReadCpuFacts();
// The rated speed: the clock, except for an AMD processor, whose name's last
// word carries the rating ("2800+"): then the larger of that number and the clock.
int32_t RatedCpuSpeed(const TCpuFacts& cpu);

// The processor's time-stamp rate in MHz, measured twice over 500 ms (the
// larger result); -1 where the processor has no time-stamp counter.
int32_t MeasureCpuSpeed();

} // namespace korv
