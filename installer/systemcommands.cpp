/*
 * Implements the script commands that write settings, create shortcuts, set the status text and
 * start programs. MakeSystemCommand turns a command number into its object, and that object's
 * Execute then receives the index of the script line to run and reads its parameters from there.
 * Commands that leave something on the system also enter it in the shared UninstallList. A desktop
 * entry that cannot be written, or a program that cannot be started, gives a debug line and the
 * script goes on.
 */
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/pakformat.h"
#include "installer/runcommands.h"
#include "installer/setupglobals.h"
#include "installer/setupregistry.h"
#include "installer/shelllink.h"
#include "installer/splittoken.h"
#include "installer/uninstalllist.h"
#include "platform/desktop_open.h"
#include "platform/process.h"

namespace korv::setup {
namespace {

// Script lines refer to their commands by these numbers, so changing one breaks scripts that are
// already compiled. The constructors and the switch in MakeSystemCommand use the same constants
// and must stay in step.
enum : int32_t { kWriteRegStr = 9, kCreateShortcut = 14, kMessage = 15, kWriteRegStrUrl = 29, kExecute = 32 };

class TWriteRegStrCommand : public TCommandClass {
public:
    TWriteRegStrCommand() : TCommandClass(kWriteRegStr) {}
    void Execute(int32_t line) override {
        const std::string root = LineParam(line, 0), key = LineParam(line, 1), name = LineParam(line, 2),
                          value = LineParam(line, 3);
        WriteRegistryString(root, key, name, ExpandMacros(value));
        UninstallList().AddRegistry(RegistryEntryText(root, key, name, value));
    }
};

// The program path in double quotes, followed by the arguments each in
// double quotes: the command of a URL protocol in the settings store.
std::string ProtocolCommandText(const std::string& program, const std::vector<std::string>& args) {
    std::string text = "\"" + program + "\"";
    for (const std::string& a : args)
        text += " \"" + a + "\"";
    return text;
}

// Registers a URL protocol twice: as keys in the settings store and as a handler entry for the
// desktop. Parameters 0 to 2 are protocol, icon and program; everything from 3 on is an argument
// for the program.
class TWriteRegStrUrlCommand : public TCommandClass {
public:
    TWriteRegStrUrlCommand() : TCommandClass(kWriteRegStrUrl) {}
    void Execute(int32_t line) override {
        const auto& p = LineParams(line);
        const std::string protocol = LineParam(line, 0);
        const std::string icon = ExpandMacros(LineParam(line, 1));
        const std::string program = ExpandMacros(LineParam(line, 2));
        // The size test matters because begin() + 3 on a shorter list would run past its end; with
        // three parameters or fewer the range is empty.
        const std::vector<std::string> args(p.size() > 3 ? p.begin() + 3 : p.end(), p.end());
        const std::string iconKey = protocol + "\\DefaultIcon\\";
        const std::string commandKey = protocol + "\\shell\\open\\command\\";
        WriteRegistryString("HKCR", protocol, "", "URL:" + protocol + " Protocol");
        WriteRegistryString("HKCR", protocol, "URL Protocol", "");
        WriteRegistryString("HKCR", iconKey, "", icon);
        WriteRegistryString("HKCR", commandKey, "", ProtocolCommandText(program, args));
        // The uninstall entries name the same four values as the writes above but carry empty
        // data.
        UninstallList().AddRegistry(RegistryEntryText("HKCR", protocol, "", ""));
        UninstallList().AddRegistry(RegistryEntryText("HKCR", protocol, "URL Protocol", ""));
        UninstallList().AddRegistry(RegistryEntryText("HKCR", iconKey, "", ""));
        UninstallList().AddRegistry(RegistryEntryText("HKCR", commandKey, "", ""));
        // The desktop learns of the protocol through a handler entry in the
        // applications folder.
        const std::string handler = UrlHandlerFile(protocol);
        // The store entries written above remain; only the desktop handler is left out.
        if (handler.empty()) {
            DebugLine("line " + std::to_string(line) + ": \"" + protocol + "\" is no URL scheme name");
            return;
        }
        try {
            // The arguments still hold "%1" here, as the store's command needs it;
            // CreateUrlHandler changes it to %u in its own copy.
            CreateUrlHandler(handler, protocol, program, args, icon);
            // Inside the try, so a handler that could not be written does not get into the
            // uninstall list.
            UninstallList().AddFile(handler);
        } catch (const std::exception& e) {
            DebugLine(e.what());
        }
    }
};

// A shortcut named as a .lnk file becomes a desktop entry of that name.
std::string DesktopEntryName(const std::string& file) {
    std::filesystem::path p(file);
    // "Game.lnk" and "Game" both become "Game.desktop", while "Game.url" keeps its name. The
    // upper-casing makes ".lnk" match in any case.
    if (PakUpperCase(p.extension().string()) == ".LNK" || p.extension().empty())
        p.replace_extension(".desktop");
    return p.string();
}

class TCreateShortcutCommand : public TCommandClass {
public:
    TCreateShortcutCommand() : TCommandClass(kCreateShortcut) {}
    void Execute(int32_t line) override {
        const auto& p = LineParams(line);
        const std::string file = DesktopEntryName(ExpandMacros(LineParam(line, 0)));
        const std::string target = ExpandMacros(LineParam(line, 1));
        const std::string args = ExpandMacros(LineParam(line, 2));
        const size_t slash = file.rfind('/');
        // The folder is made before the file so that its creation is logged for the uninstaller. A
        // slash at index 0 means the root, which needs no creating.
        if (slash != std::string::npos && slash > 0)
            ForceDirectoriesLogged(file.substr(0, slash + 1));
        try {
            // The number of parameters decides, not their content: an empty fourth parameter still
            // takes the first branch, and the entry then has no Icon line.
            if (p.size() >= 4)
                CreateShortcutWithIcon(file, target, args, ExpandMacros(p[3]));
            else
                CreateShortcutDefaultIcon(file, target, args);
        } catch (const std::exception& e) {
            DebugLine(e.what());
        }
        UninstallList().AddFile(file);
    }
};

class TMessageCommand : public TCommandClass {
public:
    TMessageCommand() : TCommandClass(kMessage) {}
    // Language tags are replaced when the line runs, not when the script is loaded.
    void Execute(int32_t line) override { SetStatusText(ReplaceLanguageTags(LineParam(line, 0))); }
};

// A file that may be run: a regular file with an execute right.
bool Runnable(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Follows symbolic links, so a link is judged by the file it points to. Any one of the three
    // execute rights is enough, which does not prove that this user may run the file; Start can
    // still fail.
    const fs::file_status st = fs::status(path, ec);
    return !ec && fs::is_regular_file(st) &&
           (st.permissions() & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) !=
               fs::perms::none;
}

// A program is started directly with the parameters, never through a shell;
// a document (or a file that cannot be run) is opened with the desktop's
// handler for its kind. Either way the run waits for the started process.
class TExecuteCommand : public TCommandClass {
public:
    TExecuteCommand() : TCommandClass(kExecute) {}
    void Execute(int32_t line) override {
        const std::string program = ExpandMacros(LineParam(line, 0));
        // Stores the expanded path in the line itself, so later reads of parameter 0 get it too.
        SetLineParam(line, 0, program);
        const std::vector<std::string> args = SplitTokens(LineParam(line, 1));
        const size_t slash = program.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
        platform::TChildProcess child;
        // Start is tried only for a runnable file. If it fails, the file still gets its chance as
        // a document below.
        bool started = Runnable(program) && child.Start(program, args, folder);
        if (!started && SetupFiles().IsFile(program)) {
            if (!args.empty())
                DebugLine("line " + std::to_string(line) + ": " + program + " is opened as a document; its "
                          "parameters are left out");
            started = platform::OpenWithDesktop(child, program);
        }
        if (!started) {
            DebugLine("line " + std::to_string(line) + ": " + program + " could not be started or opened");
            return;
        }
        // Polls every millisecond instead of blocking, so that a stop or the end of the program
        // breaks off the wait even while the child is still running.
        while (child.Running() && !Globals().StopFlag && !Globals().Terminating)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

} // namespace

// Returns null for a number that is not handled here, so the caller has to test the result.
std::unique_ptr<TCommandClass> MakeSystemCommand(int32_t number) {
    switch (number) {
    case kWriteRegStr: return std::make_unique<TWriteRegStrCommand>();
    case kCreateShortcut: return std::make_unique<TCreateShortcutCommand>();
    case kMessage: return std::make_unique<TMessageCommand>();
    case kWriteRegStrUrl: return std::make_unique<TWriteRegStrUrlCommand>();
    case kExecute: return std::make_unique<TExecuteCommand>();
    default: return nullptr;
    }
}

} // namespace korv::setup
