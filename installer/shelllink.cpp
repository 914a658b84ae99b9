#include "installer/shelllink.h"

#include <filesystem>

#include "installer/binhelpers.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace korv::setup {
namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A desktop entry value holds no line breaks.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text)
        out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

} // namespace

std::string DesktopExecQuote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

void CreateShellLink(const std::string& shortcutFile, const std::string& target, const std::string& arguments,
                     int32_t iconIndex, const std::string& iconFile, int32_t showCommand,
                     const std::string& workingFolder) {
    (void)iconIndex;
    (void)showCommand;
    std::string exec = DesktopExecQuote(target);
    if (!arguments.empty()) {
        std::string args;
        for (char c : OneLine(arguments))
            args += c == '%' ? std::string("%%") : std::string(1, c);
        exec += " " + args;
    }
    std::string text = "[Desktop Entry]\nType=Application\nName=" +
                       OneLine(std::filesystem::path(shortcutFile).stem().string()) + "\nExec=" + exec + "\n";
    if (!workingFolder.empty())
        text += "Path=" + OneLine(workingFolder) + "\n";
    if (iconFile != target && !iconFile.empty())
        text += "Icon=" + OneLine(iconFile) + "\n";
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
