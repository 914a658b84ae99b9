/*
 * Keeps the one state object that the installer shares, together with the text services that work
 * on it: path macros, local paths, size texts, strict numbers, disc folders and language tags.
 * Globals() hands out the current object and ResetSetupGlobals swaps in a fresh one. Path text has
 * its macros replaced first and is made local afterwards, so a folder stored in the Windows form
 * is converted too. The page controls and the two hooks are optional, and the functions that use
 * them handle their absence.
 */
#include "installer/setupglobals.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/pakformat.h"
#include "platform/xdgfolders.h"

namespace korv::setup {
namespace {

// Built on the first call, so code that runs during static initialisation can already use it.
std::unique_ptr<TSetupGlobals>& GlobalsSlot() {
    static std::unique_ptr<TSetupGlobals> g = std::make_unique<TSetupGlobals>();
    return g;
}

TLanguageStringHook gLanguageHook = nullptr;
TDebugLineHook gDebugHook = nullptr;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

} // namespace

TSetupGlobals& Globals() { return *GlobalsSlot(); }

// Destroys the previous state, so references and pointers taken from Globals() earlier must not be
// used afterwards. Bound page controls are forgotten, while the two hooks live outside the object
// and stay set.
void ResetSetupGlobals(platform::TFileSystem& files) { GlobalsSlot() = std::make_unique<TSetupGlobals>(files); }

platform::TFileSystem& SetupFiles() { return *Globals().Files; }

std::string AddTrailingSlash(const std::string& text) {
    // An empty text stays empty: a slash here would turn "no folder" into the root folder.
    if (text.empty() || IsSeparator(text.back()))
        return text;
    return text + '/';
}

std::string SizeToText(int64_t bytes) {
    static const char* const kUnits[] = {"Bytes", "KB", "MB", "GB"};
    double v = static_cast<double>(bytes);
    int unit = 0;
    bool wholeZero = false;
    // Divides until the whole part is zero or GB is reached. 1536 gives 1.5 (unit KB), then
    // 0.0015, which ends the loop; the last division is undone below, leaving "1.50 KB". At GB the
    // loop stops without a division too many, so large sizes just grow.
    for (;;) {
        v /= 1024;
        wholeZero = std::trunc(v) <= 0;
        if (!wholeZero)
            ++unit;
        if (wholeZero || unit == 3)
            break;
    }
    if (wholeZero)
        v *= 1024;
    // Rounding comes after the unit is chosen, so 1048575 bytes, just under 1 MB, show as "1024.00
    // KB".
    const long long hundredths = static_cast<long long>(std::nearbyint(v * 100));
    const long long whole = hundredths / 100;
    const long long frac = hundredths % 100 < 0 ? -(hundredths % 100) : hundredths % 100;
    char text[64];
    std::snprintf(text, sizeof text, "%lld.%02lld %s", whole, frac, kUnits[unit]);
    return text;
}

// "a=b=c" gives the name "a" and the value "b=c". The text must not be the same object as name,
// which is written before text is read for the last time.
void SplitNameValue(const std::string& text, std::string& name, std::string& value) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
        name.clear();
        value = text;
    } else {
        name = text.substr(0, eq);
        value = text.substr(eq + 1);
    }
}

// The value is written only on success, so a caller's default survives a failure. An empty text
// and a lone "-" fail.
bool ParseInt32(const std::string& text, int32_t& value) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    if (i >= text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
        // Checked after each digit, so that v cannot overflow however long the text is. The bound
        // is one above the largest int32_t because "-2147483648" is valid; without the sign that
        // number is refused after the loop.
        if (v > 2147483648LL)
            return false;
    }
    v = negative ? -v : v;
    if (v > 2147483647LL)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// The text "-1" gives the same result as a failure; use ParseInt32 where the difference matters.
int32_t StrToIntOrMinus1(const std::string& text) {
    int32_t v = 0;
    return ParseInt32(text, v) ? v : -1;
}

namespace {

// The first place at or after from where pattern (not empty) stands in text,
// letters compared by their upper case.
size_t FindNoCase(const std::string& text, const std::string& pattern, size_t from) {
    const uint8_t first = PakUpperChar(static_cast<uint8_t>(pattern[0]));
    // The sum on the left avoids size() - size(), which would wrap around for a pattern longer
    // than the text.
    for (size_t i = from; i + pattern.size() <= text.size(); ++i) {
        if (PakUpperChar(static_cast<uint8_t>(text[i])) != first)
            continue;
        size_t k = 1;
        while (k < pattern.size() &&
               PakUpperChar(static_cast<uint8_t>(text[i + k])) == PakUpperChar(static_cast<uint8_t>(pattern[k])))
            ++k;
        if (k == pattern.size())
            return i;
    }
    return std::string::npos;
}

} // namespace

namespace {

// ReplaceNoCase on the text itself, which keeps its buffer when the pattern
// does not occur.
void ReplaceNoCaseIn(std::string& text, const std::string& pattern, const std::string& replacement) {
    // FindNoCase reads the first pattern character. ContractMacros passes an empty pattern while a
    // folder is not set.
    if (pattern.empty())
        return;
    size_t at = FindNoCase(text, pattern, 0);
    if (at == std::string::npos)
        return;
    std::string out;
    size_t from = 0;
    // The search goes on behind the match in the old text, so inserted text is not searched again
    // and a replacement that contains the pattern cannot loop forever.
    for (; at != std::string::npos; at = FindNoCase(text, pattern, from)) {
        out.append(text, from, at - from);
        out += replacement;
        from = at + pattern.size();
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

} // namespace

std::string ReplaceNoCase(const std::string& text, const std::string& pattern, const std::string& replacement) {
    std::string out = text;
    ReplaceNoCaseIn(out, pattern, replacement);
    return out;
}

// With the root folder "/tmp/p/", "D:\Games\\a" becomes "D:/Games/a" and then "/tmp/p/Games/a".
// The letter itself is dropped, so all drives share one tree. A relative text stays relative.
std::string LocalSetupPath(const std::string& text) {
    std::string path;
    path.reserve(text.size());
    for (char c : text) {
        const char d = c == '\\' ? '/' : c;
        if (d == '/' && !path.empty() && path.back() == '/')
            continue;
        path += d;
    }
    const bool driveLetter = path.size() >= 2 && path[1] == ':' &&
                             ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (driveLetter) {
        std::string rest = path.substr(2);
        // The root folder already ends in a slash, so the one after the colon must go.
        while (!rest.empty() && rest.front() == '/')
            rest.erase(0, 1);
        path = AddTrailingSlash(Globals().RootFolder) + rest;
    }
    return path;
}

namespace {

// The order counts, because each step also searches what earlier steps inserted: an install folder
// of "$PROGRAMFILES\Game" is resolved fully, but "$INSTDIR" inside the program-files folder would
// stay.
std::string ReplaceMacros(const std::string& text) {
    const TSetupGlobals& g = Globals();
    std::string s = text;
    // Every macro begins with '$': a text without one is left as it is.
    if (s.find('$') == std::string::npos)
        return s;
    ReplaceNoCaseIn(s, "$INSTDIR", g.SetupInfo.InstallDir);
    ReplaceNoCaseIn(s, "$INSTALLDIR", g.SetupInfo.InstallDir);
    ReplaceNoCaseIn(s, "$SMPROGRAMS", g.StartMenuProgramsDir);
    ReplaceNoCaseIn(s, "$PROGRAMFILES", g.ProgramFilesDir);
    ReplaceNoCaseIn(s, "$CDDRIVE", g.CDDrive);
    return s;
}

} // namespace

std::string ExpandMacros(const std::string& text) { return LocalSetupPath(ReplaceMacros(text)); }

std::string ExpandMacroText(const std::string& text) {
    const std::string s = ReplaceMacros(text);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (!IsSeparator(s[i])) {
            out += s[i++];
            continue;
        }
        const size_t from = i;
        bool backslash = false;
        for (; i < s.size() && IsSeparator(s[i]); ++i)
            backslash |= s[i] == '\\';
        // With the install folder "/g/x/", "$INSTDIR\data" first becomes "/g/x/\data"; the run
        // "/\" holds a backslash and shrinks to "/". A plain "//" in the text is kept.
        if (backslash)
            out += '/';
        else
            out.append(s, from, i - from);
    }
    return out;
}

std::string ContractMacros(const std::string& text) {
    const TSetupGlobals& g = Globals();
    std::string s = text;
    // The install folder goes first because it may lie inside the program-files folder. With
    // "/d/Game" and "/d/", the text "/d/Game/a" becomes "$INSTDIR/a"; the other order would give
    // "$PROGRAMFILESGame/a".
    ReplaceNoCaseIn(s, g.SetupInfo.InstallDir, "$INSTDIR");
    ReplaceNoCaseIn(s, g.StartMenuProgramsDir, "$SMPROGRAMS");
    ReplaceNoCaseIn(s, g.ProgramFilesDir, "$PROGRAMFILES");
    return s;
}

std::string ProgramFilesFolder() {
    const std::string& o = Globals().ProgramFilesOverride;
    return o.empty() ? platform::DataHomeFolder() : AddTrailingSlash(o);
}

std::string ProgramsFolder() {
    const std::string& o = Globals().ProgramsOverride;
    return o.empty() ? platform::ApplicationsFolder() : AddTrailingSlash(o);
}

std::vector<std::string> DiscFolders() {
    std::vector<std::string> folders;
    const std::string& list = Globals().DiscFolder;
    size_t from = 0;
    // Empty items are skipped, so "a;;b" gives "a/" and "b/". After the last item from is size() +
    // 1, which ends the loop.
    while (from <= list.size()) {
        size_t to = list.find(';', from);
        if (to == std::string::npos)
            to = list.size();
        if (to > from)
            folders.push_back(AddTrailingSlash(list.substr(from, to - from)));
        from = to + 1;
    }
    return folders;
}

std::string FirstCDDrive() {
    const std::vector<std::string> folders = DiscFolders();
    return folders.empty() ? std::string() : folders.front();
}

std::string ResolveCDDrive(const std::string& path) {
    if (PakUpperCase(path).find("$CDDRIVE") == std::string::npos)
        return path;
    for (const std::string& folder : DiscFolders()) {
        // Only the disc macro is replaced in the result. The full expansion serves the file test,
        // so the caller still has to expand other macros.
        const std::string candidate = ReplaceNoCase(path, "$CDDRIVE", folder);
        if (SetupFiles().IsFile(ExpandMacros(candidate)))
            return candidate;
    }
    return path;
}

void StepProgressGauge(bool show) {
    TSetupGlobals& g = Globals();
    if (!g.ProgressGauge)
        return;
    // Hidden steps count too, so the next shown step moves the gauge by all of them at once.
    ++g.ProgressPosition;
    if (show)
        g.ProgressGauge->SetPosition(g.ProgressPosition);
}

void SetStatusText(const std::string& text) {
    if (TSetupLabel* label = Globals().StatusLabel)
        label->SetCaption(text);
}

void SetFinishText(const std::string& text, bool repaint) {
    if (TSetupLabel* label = Globals().FinishText) {
        label->SetCaption(text);
        if (repaint)
            label->Repaint();
    }
}

void SetLanguageStringHook(TLanguageStringHook hook) { gLanguageHook = hook; }

std::string LanguageString(int32_t id) {
    if (gLanguageHook)
        return gLanguageHook(id);
    return id == 18 ? std::string("<%FILENAME%>") : std::string();
}

// Tags are matched in upper case only, and inserted strings are not searched for further tags. A
// tag without digits or with a number beyond int32_t stays as written.
std::string ReplaceLanguageTags(const std::string& text) {
    std::string out;
    size_t from = 0;
    for (size_t at = text.find("<LANG"); at != std::string::npos; at = text.find("<LANG", from)) {
        size_t end = at + 5;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        int32_t id = 0;
        if (end < text.size() && text[end] == '>' && ParseInt32(text.substr(at + 5, end - at - 5), id)) {
            out.append(text, from, at - from);
            out += LanguageString(id);
            from = end + 1;
        } else {
            // Copies up to and including the "<" and searches on right behind it, so that the
            // valid tag in "<LANG<LANG5>" is still found.
            out.append(text, from, at + 1 - from);
            from = at + 1;
        }
    }
    out.append(text, from, std::string::npos);
    return out;
}

void SetDebugLineHook(TDebugLineHook hook) { gDebugHook = hook; }

void DebugLine(const std::string& text) {
    if (gDebugHook)
        gDebugHook(text);
    else
        std::fprintf(stderr, "Setup: %s\n", text.c_str());
}

} // namespace korv::setup
