/*
 * Builds the text of desktop entry files for shortcuts and URL handlers and hands it to
 * WriteFileWithDirs. Strings are put together in code page 1252 and converted to UTF-8 as a whole
 * just before the write. An Exec line passes through two layers, argument quoting first and string
 * escaping second; the order matters because a reader undoes them in reverse. Both shortcut
 * helpers end in CreateShellLink, which leaves out the optional lines that have no value.
 */
#include "installer/shelllink.h"

#include <cctype>
#include <filesystem>

#include "installer/binhelpers.h"
#include "installer/setupglobals.h"
#include "installer/splittoken.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace korv::setup {
namespace {

// Keeps the trailing slash: "/opt/app/run" gives "/opt/app/". A path without a slash gives an
// empty string, and CreateShellLink then writes no Path line.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// Only a blank at index 0 needs \s, since a reader skips blanks after the equals sign. The cast to
// unsigned char matters where char is signed: accented letters (0x80 and up) would otherwise
// compare as negative and be blanked like control characters.
std::string DesktopValue(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string DesktopExecQuote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // The backslash added here is doubled later by DesktopValue: a$b becomes a\$b in this step
        // and a\\$b in the file.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

std::string DesktopExecArgument(const std::string& text) {
    static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument has to be quoted, or it would vanish from the line.
    if (!text.empty() && text.find_first_of(kReserved) == std::string::npos) {
        std::string out;
        for (char c : text)
            out += c == '%' ? std::string("%%") : std::string(1, c);
        return out;
    }
    return DesktopExecQuote(text);
}

std::string UrlHandlerFile(const std::string& scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0])))
        return std::string();
    // A slash is refused too, so the result stays a single file name below ProgramsFolder.
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::string();
    return ProgramsFolder() + scheme + "-url.desktop";
}

std::string DesktopExecValue(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& fieldCode) {
    std::string exec = DesktopExecQuote(program);
    // The field code must skip the quoting, which would turn %u into the literal %%u. With program
    // /opt/my app/run, arguments %u and 50%, and field code %u, the line is "/opt/my app/run" %u
    // 50%%.
    for (const std::string& a : arguments)
        exec += " " + (!fieldCode.empty() && a == fieldCode ? a : DesktopExecArgument(a));
    return DesktopValue(exec);
}

// The scheme goes into the text unescaped, so pass only one for which UrlHandlerFile returned a
// name.
void CreateUrlHandler(const std::string& file, const std::string& scheme, const std::string& program,
                      const std::vector<std::string>& arguments, const std::string& iconFile) {
    std::vector<std::string> args = arguments;
    for (std::string& a : args)
        if (a == "%1")
            a = "%u";
    std::string text = "[Desktop Entry]\nType=Application\nName=" + scheme + " URL handler\nExec=" +
                       DesktopExecValue(program, args, "%u") + "\nMimeType=x-scheme-handler/" + scheme +
                       ";\nNoDisplay=true\n";
    if (!iconFile.empty())
        text += "Icon=" + DesktopValue(iconFile) + "\n";
    text += "Terminal=false\n";
    const std::string utf8 = platform::Cp1252ToUtf8(text);
    WriteFileWithDirs(file, reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

void CreateShellLink(const std::string& shortcutFile, const std::string& target, const std::string& arguments,
                     int32_t iconIndex, const std::string& iconFile, int32_t showCommand,
                     const std::string& workingFolder) {
    (void)iconIndex;
    (void)showCommand;
    std::string text = "[Desktop Entry]\nType=Application\nName=" +
                       DesktopValue(std::filesystem::path(shortcutFile).stem().string()) +
                       "\nExec=" + DesktopExecValue(target, SplitTokens(arguments)) + "\n";
    if (!workingFolder.empty())
        text += "Path=" + DesktopValue(workingFolder) + "\n";
    // CreateShortcutDefaultIcon passes the target itself as the icon, which ends here without an
    // Icon line.
    if (iconFile != target && !iconFile.empty())
        text += "Icon=" + DesktopValue(iconFile) + "\n";
    text += "Terminal=false\n";
    const std::string utf8 = platform::Cp1252ToUtf8(text);
    WriteFileWithDirs(shortcutFile, reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

void CreateShortcutDefaultIcon(const std::string& shortcutFile, const std::string& target,
                               const std::string& arguments) {
    CreateShellLink(shortcutFile, target, arguments, 0, target, 1, FolderOf(target));
}

void CreateShortcutWithIcon(const std::string& shortcutFile, const std::string& target, const std::string& arguments,
                            const std::string& iconFile) {
    CreateShellLink(shortcutFile, target, arguments, 0, iconFile, 1, FolderOf(target));
}

} // namespace korv::setup
