/*
 * Writes desktop entries through the shortcut and URL handler functions and reads them back with a
 * small parser that shares no code with the writer. Key picks a raw value, Unescape undoes the
 * string escapes and ExecArguments splits the command line, so a mistake in the quoting shows up
 * as a changed argument. Each of the two entries with special characters also goes through the
 * external validator, and the folders made on the way are looked up in the uninstall list.
 */
#include "installer/shelllink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/process.h"
#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;

// Reads a desktop entry as its readers do, written from the format's rules
// alone: a value's string escapes first, then Exec's quoting.
std::string Unescape(const std::string& value) {
    // A known letter after a backslash becomes its control character or space, and other
    // characters stand for themselves. A lone backslash at the end is kept.
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> ExecArguments(const std::string& value) {
    // The two layers must come off in this order: four backslashes in the file are two after
    // Unescape and one in the argument.
    const std::string exec = Unescape(value);
    std::vector<std::string> args;
    std::string arg;
    // "any" remembers that a quote was seen, so an empty quoted argument still counts as one.
    bool quoted = false, any = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            arg += exec[++i];
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any || !arg.empty())
                args.push_back(arg);
            arg.clear();
            any = false;
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            arg += exec[++i];
        } else {
            arg += c;
        }
    }
    if (any || !arg.empty())
        args.push_back(arg);
    return args;
}

std::string Key(const std::string& entry, const std::string& key) {
    // The leading newline ties the match to a line start, so "Exec" is not found inside "TryExec".
    // The 2 added below skips that newline and the "=".
    const size_t at = entry.find("\n" + key + "=");
    if (at == std::string::npos)
        return "<none>";
    const size_t from = at + key.size() + 2;
    return entry.substr(from, entry.find('\n', from) - from);
}

// desktop-file-validate's verdict: empty when it found no error.
std::string Validate(const std::string& file, const std::string& report) {
    // A tool that is absent yields a text, not a skip, so the comparison with "" fails and names
    // the package to install.
    const std::string tool = "/usr/bin/desktop-file-validate";
    if (!std::filesystem::exists(tool))
        return "desktop-file-validate is missing (Debian package desktop-file-utils)";
    platform::TChildProcess child;
    child.RedirectOutput(report);
    if (!child.Start(tool, {file}))
        return "desktop-file-validate did not start";
    while (child.Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string out = ReadBytes(report);
    return child.ExitCode() == 0 && out.find("error") == std::string::npos ? std::string() : out;
}

class ShellLinkTest : public SetupTest {};

TEST_F(ShellLinkTest, EntriesReadBackAsWrittenAndPassTheValidator) {
    // Every character the format treats specially, in the program's path, its
    // folder, the arguments and the icon.
    const std::string target = "/games/k $1/a\\b `c` \"d\" 50%/Korv'Full";
    const std::string link = temp_ / "apps/Korvath/play.desktop";
    CreateShortcutWithIcon(link, target, "mod \"my mod\" 100% a$b c\\d `e` x;y", "/g/\\icon $.png");
    const std::string entry = ReadBytes(link);
    EXPECT_EQ(ExecArguments(Key(entry, "Exec")),
              (std::vector<std::string>{target, "mod", "my mod", "100%", "a$b", "c\\d", "`e`", "x;y"}))
        << entry;
    // Path and Icon take string escapes but no Exec quoting: the single "%" stays single, and
    // Unescape alone restores them.
    EXPECT_EQ(Unescape(Key(entry, "Path")), "/games/k $1/a\\b `c` \"d\" 50%/") << entry;
    EXPECT_EQ(Unescape(Key(entry, "Icon")), "/g/\\icon $.png") << entry;
    EXPECT_EQ(Key(entry, "Name"), "play");
    EXPECT_EQ(Validate(link, temp_ / "report1.txt"), "") << entry;
    // Both folders created for the entry are recorded, the outer one first.
    EXPECT_EQ(UninstallList().Folders(), (std::vector<std::string>{temp_ / "apps/", temp_ / "apps/Korvath/"}));

    // A URL handler: "%1" stands for the URL.
    const std::string handler = temp_ / "apps/korv-url.desktop";
    CreateUrlHandler(handler, "korv", target, {"%1", "--x=\"q\"", "\t"}, "");
    const std::string h = ReadBytes(handler);
    // "%1" is written as the field code "%u", while the quotes and the tab must come back
    // unchanged.
    EXPECT_EQ(ExecArguments(Key(h, "Exec")), (std::vector<std::string>{target, "%u", "--x=\"q\"", "\t"})) << h;
    EXPECT_EQ(Key(h, "MimeType"), "x-scheme-handler/korv;");
    EXPECT_EQ(Validate(handler, temp_ / "report2.txt"), "") << h;

    // A target without special characters stays readable as it is.
    CreateShortcutDefaultIcon(temp_ / "x.desktop", "/g/run", "-w");
    EXPECT_EQ(Key(ReadBytes(temp_ / "x.desktop"), "Exec"), "\"/g/run\" -w");
}

} // namespace
} // namespace korv::setup
