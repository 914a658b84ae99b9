#pragma once
// Shortcuts. On this platform a shortcut is a desktop entry file: the
// application menu shows the ones under the applications folder.
#include <cstdint>
#include <string>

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

// The program path quoted for an Exec line: in double quotes, with '"', '`',
// '$' and '\' escaped by a backslash; a '%' doubled.
std::string DesktopExecQuote(const std::string& text);

} // namespace korv::setup
