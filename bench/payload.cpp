// Installer payload costs: extracting a payload (packable entries and one
// raw entry) against plain zlib inflate of the same streams and a plain copy
// of the same bytes, with the peak resident memory of each; packing at level
// 9 against zlib's compress2 at level 9.
//
// The payload is small by default so that a run takes seconds; the figures
// for a 200 MiB payload (100 MiB packable, one raw 100 MiB entry) come from
//   bench_payload --payload-mib=200
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/setupglobals.h"
#include "installer/tpak.h"
#include "installer/uninstalllist.h"

namespace {

namespace fs = std::filesystem;
using korv::setup::TPak;

size_t gPayloadMiB = 16;

std::string Scratch() {
    static const std::string folder = [] {
        std::string t = (fs::temp_directory_path() / "korv_bench_payload_XXXXXX").string();
        return std::string(mkdtemp(t.data())) + "/";
    }();
    return folder;
}

// Lines of a settings-like text that deflate packs about four times.
std::vector<uint8_t> PackableData(size_t size, uint32_t seed) {
    static const char* keys[] = {"Speed", "Armour", "Range", "Cost", "Weight", "Sight", "Crew", "Fuel"};
    std::string s;
    s.reserve(size + 64);
    uint32_t x = seed * 2654435761u + 1;
    while (s.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s += "unit_" + std::to_string(x % 97) + '.' + keys[(x >> 8) % 8] + " = " + std::to_string((x >> 12) % 1000) +
             "\r\n";
    }
    s.resize(size);
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> NoiseData(size_t size, uint32_t seed) {
    std::vector<uint8_t> d(size);
    uint64_t x = seed | 1;
    for (auto& b : d) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        b = static_cast<uint8_t>(x >> 56);
    }
    return d;
}

double StatusMiB(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return 0;
}

// Hands freed heap back to the system and resets the peak resident size to
// the current one (the kernel's clear_refs); returns that starting size.
double ResetPeakRss() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return StatusMiB("VmRSS:");
}

double PeakRssMiB() { return StatusMiB("VmHWM:"); }

// Half the payload packable in entries of at most 25 MiB, half one raw entry
// (a big entry from 140 MiB on, else noise that packing cannot shrink).
struct PayloadFixture {
    std::string path;
    uint64_t unpackedBytes = 0;
    std::vector<std::vector<uint8_t>> streams; // the packable entries' zlib streams
    std::vector<size_t> sizes;
    uint64_t rawOffset = 0, rawSize = 0;

    PayloadFixture() {
        path = Scratch() + "payload.bin";
        const size_t half = gPayloadMiB << 19;
        TPak pak;
        pak.OpenPayload(path, true, false);
        for (size_t done = 0, i = 0; done < half; ++i) {
            const size_t n = std::min<size_t>(half - done, 25u << 20);
            const auto data = PackableData(n, static_cast<uint32_t>(i + 1));
            pak.WriteEntryFromBuffer(pak.AddPayloadEntry("data\\part" + std::to_string(i) + ".txt", "", 1), data.data(),
                                     data.size());
            done += n;
        }
        const std::string raw = Scratch() + "raw.bin";
        {
            const auto noise = NoiseData(std::min<size_t>(half, 8u << 20), 7);
            std::ofstream out(raw, std::ios::binary);
            for (size_t done = 0; done < half; done += noise.size())
                out.write(reinterpret_cast<const char*>(noise.data()),
                          static_cast<std::streamsize>(std::min(noise.size(), half - done)));
        }
        pak.WriteEntryFromFile(pak.AddPayloadEntry("data\\movie.bin", raw, 1));
        pak.WritePayloadDirectory();
        pak.ClosePayload();
        fs::remove(raw);

        TPak reader;
        reader.OpenPayload(path, false, false);
        for (int32_t i = 0; i < static_cast<int32_t>(reader.Count()); ++i) {
            const auto& e = reader.Entries()[i];
            unpackedBytes += e.Size;
            if (e.StoredSize == 0) {
                rawOffset = e.Offset;
                rawSize = e.Size;
                continue;
            }
            std::vector<uint8_t> stored;
            reader.ReadStoredEntry(i, stored);
            streams.push_back(std::move(stored));
            sizes.push_back(e.Size);
        }
    }
};

PayloadFixture& Payload() {
    static PayloadFixture f;
    return f;
}

void Finish(benchmark::State& state, uint64_t bytes, double peak, double start = 0) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["peak_rss_MiB"] = peak;
    state.counters["start_rss_MiB"] = start;
    state.counters["payload_MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_ExtractPayload(benchmark::State& state) {
    PayloadFixture& f = Payload();
    const std::string out = Scratch() + "install/";
    double peak = 0, start = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        start = ResetPeakRss();
        TPak pak;
        pak.OpenPayload(f.path, false, false);
        pak.ExtractGroup(out, 1);
        korv::setup::UninstallList().Clear();
        peak = std::max(peak, PeakRssMiB());
    }
    Finish(state, f.unpackedBytes, peak, start);
}
BENCHMARK(BM_ExtractPayload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same zlib streams inflated with uncompress and written,
// and the raw entry's bytes copied with a plain read and write loop.
void BM_InflateAndCopyReference(benchmark::State& state) {
    PayloadFixture& f = Payload();
    const std::string out = Scratch() + "reference/";
    double peak = 0, start = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        start = ResetPeakRss();
        for (size_t i = 0; i < f.streams.size(); ++i) {
            std::vector<uint8_t> content(f.sizes[i]);
            uLongf n = static_cast<uLongf>(content.size());
            uncompress(content.data(), &n, f.streams[i].data(), static_cast<uLong>(f.streams[i].size()));
            std::ofstream(out + std::to_string(i), std::ios::binary)
                .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(n));
        }
        std::ifstream in(f.path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(f.rawOffset));
        std::ofstream copy(out + "raw", std::ios::binary);
        std::vector<char> chunk(1 << 20);
        for (uint64_t left = f.rawSize; left > 0;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
            in.read(chunk.data(), static_cast<std::streamsize>(n));
            copy.write(chunk.data(), static_cast<std::streamsize>(n));
            left -= n;
        }
        peak = std::max(peak, PeakRssMiB());
    }
    Finish(state, f.unpackedBytes, peak, start);
}
BENCHMARK(BM_InflateAndCopyReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// A plain copy of the whole payload file: what the disk alone costs.
void BM_FileCopyReference(benchmark::State& state) {
    PayloadFixture& f = Payload();
    const std::string copy = Scratch() + "copy.bin";
    for (auto _ : state) {
        fs::remove(copy);
        fs::copy_file(f.path, copy);
    }
    Finish(state, fs::file_size(f.path), 0);
}
BENCHMARK(BM_FileCopyReference)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<uint8_t>& PackInput() {
    static std::vector<uint8_t> data = PackableData(std::max<size_t>(gPayloadMiB / 8, 1) << 20, 99);
    return data;
}

void BM_PackLevel9(benchmark::State& state) {
    const auto& data = PackInput();
    TPak pak;
    pak.OpenPayload(Scratch() + "pack.bin", true, false);
    const int32_t index = pak.AddPayloadEntry("data.txt", "", 1);
    std::vector<uint8_t> stored;
    for (auto _ : state) {
        pak.CompressEntry(index, data.data(), data.size(), stored);
        benchmark::DoNotOptimize(stored.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(data.size()) / static_cast<double>(stored.size());
}
BENCHMARK(BM_PackLevel9)->Unit(benchmark::kMillisecond);

void BM_Compress2Level9Reference(benchmark::State& state) {
    const auto& data = PackInput();
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(data.size())));
    uLongf n = 0;
    for (auto _ : state) {
        n = static_cast<uLongf>(out.size());
        compress2(out.data(), &n, data.data(), static_cast<uLong>(data.size()), 9);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(data.size()) / static_cast<double>(n);
}
BENCHMARK(BM_Compress2Level9Reference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--payload-mib=", 0) == 0)
            gPayloadMiB = std::max<size_t>(2, std::stoul(a.substr(14)));
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(Scratch());
    return 0;
}
