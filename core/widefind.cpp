#include "core/widefind.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

#include "core/widestr.h"
#include "platform/codepage.h"

namespace korv {

struct TFindState {
    struct Found {
        std::u16string upperName;
        TSearchRecW rec;
    };
    std::vector<Found> entries;
    size_t next = 0;
};

namespace {

bool Match(const std::u16string& n, size_t i, const std::u16string& m, size_t j) {
    // Iterative wildcard match with one back-track point for the last '*'.
    size_t starJ = std::u16string::npos, starI = 0;
    while (i < n.size()) {
        if (j < m.size() && (m[j] == u'?' || m[j] == n[i])) {
            ++i, ++j;
        } else if (j < m.size() && m[j] == u'*') {
            starJ = j++;
            starI = i;
        } else if (starJ != std::u16string::npos) {
            j = starJ + 1;
            i = ++starI;
        } else {
            return false;
        }
    }
    while (j < m.size() && m[j] == u'*') ++j;
    return j == m.size();
}

int32_t DosDateTime(time_t t) {
    tm local{};
    if (!localtime_r(&t, &local)) return 0;
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2107) return 0;
    const uint32_t date = uint32_t(year - 1980) << 9 | uint32_t(local.tm_mon + 1) << 5 | uint32_t(local.tm_mday);
    const uint32_t time = uint32_t(local.tm_hour) << 11 | uint32_t(local.tm_min) << 5 | uint32_t(local.tm_sec / 2);
    return static_cast<int32_t>(date << 16 | time);
}

int32_t Fill(TSearchRecW& rec) {
    auto& st = *rec.FindHandle;
    if (st.next >= st.entries.size()) return kErrorNoMoreFiles;
    const TSearchRecW& e = st.entries[st.next++].rec;
    rec.Time = e.Time;
    rec.Size = e.Size;
    rec.Attr = e.Attr;
    rec.Name = e.Name;
    return 0;
}

} // namespace

bool MatchesMaskW(const std::u16string& name, const std::u16string& mask) {
    if (mask == u"*.*") return true;
    return Match(WideUpperCase(name), 0, WideUpperCase(mask), 0);
}

int32_t FindFirstW(const std::u16string& pattern, int32_t attributes, TSearchRecW& rec) {
    rec.FindHandle.reset();
    rec.ExcludeAttr = ~attributes & (faHidden | faSysFile | faVolumeID | faDirectory);
    std::u16string p = pattern;
    std::replace(p.begin(), p.end(), u'\\', u'/');
    const size_t slash = p.rfind(u'/');
    const std::u16string mask = slash == std::u16string::npos ? p : p.substr(slash + 1);
    const std::string folder = slash == std::u16string::npos ? std::string(".")
                               : slash == 0                  ? std::string("/")
                                                             : platform::Utf16ToUtf8(p.substr(0, slash));

    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) return kErrorPathNotFound;
    auto state = std::make_shared<TFindState>();
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string utf8 = it->path().filename().string();
        // A name that is not UTF-8 could not be opened by its wide name: skipped.
        const auto wide = platform::Utf8ToUtf16(utf8);
        if (!wide) continue;
        const std::u16string& name = *wide;
        if (!MatchesMaskW(name, mask)) continue;
        struct stat sb;
        if (::stat(it->path().c_str(), &sb) != 0 && ::lstat(it->path().c_str(), &sb) != 0) continue;
        int32_t attr = 0;
        if (S_ISDIR(sb.st_mode)) attr |= faDirectory;
        if (!utf8.empty() && utf8[0] == '.') attr |= faHidden;
        if ((sb.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
        if ((attr & rec.ExcludeAttr) != 0) continue;
        TFindState::Found f;
        f.upperName = WideUpperCase(name);
        f.rec.Name = name;
        f.rec.Attr = attr;
        f.rec.Size = S_ISDIR(sb.st_mode) ? 0 : int64_t(sb.st_size);
        f.rec.Time = DosDateTime(sb.st_mtime);
        state->entries.push_back(std::move(f));
    }
    std::sort(state->entries.begin(), state->entries.end(),
              [](const TFindState::Found& a, const TFindState::Found& b) {
                  return a.upperName != b.upperName ? a.upperName < b.upperName : a.rec.Name < b.rec.Name;
              });
    if (state->entries.empty()) return kErrorFileNotFound;
    rec.FindHandle = std::move(state);
    return Fill(rec);
}

int32_t FindNextW(TSearchRecW& rec) {
    if (!rec.FindHandle) return kErrorNoMoreFiles;
    return Fill(rec);
}

void FindCloseW(TSearchRecW& rec) { rec.FindHandle.reset(); }

} // namespace korv
