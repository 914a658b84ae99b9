#pragma once
// Shortcuts. On this platform a shortcut is a desktop entry file: the
// application menu shows the ones under the applications folder.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup {

// Writes a desktop entry at shortcutFile (a local path; its folder is
// created and recorded in the uninstall list): Exec runs target with the
// arguments in workingFolder; an icon file other than the target becomes
// its Icon. The icon index and show command have no meaning here. Raises
// korv::Error when the file cannot be written.
void CreateShellLink(const std::string& shortcutFile, const std::string& target, const std::string& arguments,
                     int32_t iconIndex, const std::string& iconFile, int32_t showCommand,
                     const std::string& workingFolder);
// Icon file := target, show command 1, working folder := the target's folder.
void CreateShortcutDefaultIcon(const std::string& shortcutFile, const std::string& target,
                               const std::string& arguments);
void CreateShortcutWithIcon(const std::string& shortcutFile, const std::string& target, const std::string& arguments,
                            const std::string& iconFile);

// A desktop entry's value is read twice: first as a string value (where
// '\' escapes), then, for Exec, split into arguments by its quoting rules
// (where '\' escapes once more inside double quotes).

// A string value as written in the file: '\' doubled, a line break, tab or
// carriage return as \n, \t, \r, a blank at the start as \s; any other
// control character becomes a blank.
std::string DesktopValue(const std::string& text);
// One argument quoted for the Exec rules: in double quotes, with '"', '`',
// '$' and '\' escaped by a backslash; a '%' doubled.
std::string DesktopExecQuote(const std::string& text);
// One argument of an Exec line: as it stands when it holds no reserved
// character, else quoted as above; a '%' is always doubled.
std::string DesktopExecArgument(const std::string& text);
// The Exec value as written in the file: the program quoted, the arguments
// as DesktopExecArgument gives them (a field code such as %u is passed
// through), then escaped as a string value.
std::string DesktopExecValue(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& fieldCode = std::string());

// The handler entry of a URL scheme in the applications folder
// ("<scheme>-url.desktop"); empty when the name is no scheme name (a letter,
// then letters, digits, '+', '-' or '.').
std::string UrlHandlerFile(const std::string& scheme);
// Writes the handler: MimeType=x-scheme-handler/<scheme>;, Exec runs program
// with the arguments, where an argument "%1" stands for the URL (%u).
// Raises korv::Error when the file cannot be written.
void CreateUrlHandler(const std::string& file, const std::string& scheme, const std::string& program,
                      const std::vector<std::string>& arguments, const std::string& iconFile);

} // namespace korv::setup
