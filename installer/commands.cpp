/*
 * Defines the script commands, carries out those that steer the run, and keeps the list in which
 * command objects are found. A command's number is its place in kCommands counted from 1, and
 * RegisterCommands puts its object at the same place in the list. Commands take their parameters
 * from the compiled line by index. They jump by setting the global program counter and end the run
 * by raising the stop flag.
 */
#include "installer/commands.h"

#include "installer/runcommands.h"
#include "installer/setupglobals.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

// The order fixes the numbers, so an entry inserted in the middle would shift all later ones away
// from the constants below. The last pair gives the parameters that hold jump targets, -1 for
// none: messagebox reads its targets from parameters 2 and 3.
constexpr TCommandSpec kCommands[kCommandCount] = {
    {"goto", kGroupNone, false, 1, {0, -1}},
    {"name", kGroupNone, true, 1, {-1, -1}},
    {"outfile", kGroupNone, true, 1, {-1, -1}},
    {"installdir", kGroupNone, true, 1, {-1, -1}},
    {"installdirregkey", kGroupNone, true, 3, {-1, -1}},
    {"iffileexists", kGroupNone, false, 3, {1, 2}},
    {"file", kGroupFiles, false, 2, {-1, -1}},
    {"delete", kGroupNone, false, 1, {-1, -1}},
    {"writeregstr", kGroupNone, false, 4, {-1, -1}},
    {"changelog", kGroupNone, true, 1, {-1, -1}},
    {"kvpupdate", kGroupUpdate, false, 4, {-1, -1}},
    {"rmdir", kGroupNone, false, 1, {-1, -1}},
    {"createdirectory", kGroupNone, false, 1, {-1, -1}},
    {"createshortcut", kGroupNone, false, 3, {-1, -1}},
    {"message", kGroupNone, false, 1, {-1, -1}},
    {"messagebox", kGroupNone, false, 4, {2, 3}},
    {"copyfile", kGroupNone, false, 2, {-1, -1}},
    {"language", kGroupNone, false, 1, {-1, -1}},
    {"failure", kGroupNone, false, 0, {-1, -1}},
    {"pages", kGroupNone, true, 1, {-1, -1}},
    {"shortname", kGroupNone, true, 1, {-1, -1}},
    {"uninstallpages", kGroupNone, true, 1, {-1, -1}},
    {"uninstalllanguage", kGroupNone, false, 1, {-1, -1}},
    {"prefix", kGroupNone, true, 1, {-1, -1}},
    {"uninstalllogload", kGroupNone, false, 1, {-1, -1}},
    {"uninstalllogsave", kGroupNone, false, 1, {-1, -1}},
    {"kvpofficial", kGroupNone, false, 3, {-1, -1}},
    {"duplicateentry", kGroupNone, false, 3, {-1, -1}},
    {"writeregstr_url", kGroupNone, false, 3, {-1, -1}},
    {"vfsupdate", kGroupUpdate, false, 3, {-1, -1}},
    {"rename", kGroupNone, false, 2, {-1, -1}},
    {"execute", kGroupNone, false, 1, {-1, -1}},
};

// These must equal the 1-based places in the table: failure is the 19th entry.
enum : int32_t { kGoto = 1, kIfFileExists = 6, kMessageBox = 16, kLanguage = 18, kFailure = 19,
                 kUninstallLanguage = 23 };

// goto: continue after the label line.
class TGotoCommand : public TCommandClass {
public:
    TGotoCommand() : TCommandClass(kGoto) {}
    void Execute(int32_t line) override {
        const int32_t t = StrToIntOrMinus1(LineParam(line, 0));
        // A negative target leaves the counter alone, so the run goes on with the next line.
        if (t >= 0)
            Globals().ProgramCounter = t;
    }
};

class TIfFileExistsCommand : public TCommandClass {
public:
    TIfFileExistsCommand() : TCommandClass(kIfFileExists) {}
    void Execute(int32_t line) override {
        const bool exists = SetupFiles().IsFile(ExpandMacros(ResolveCDDrive(LineParam(line, 0))));
        // Parameter 1 is the target when the file exists, parameter 2 when it does not. The jump
        // lands as in goto, after the label line.
        const int32_t t = StrToIntOrMinus1(LineParam(line, exists ? 1 : 2));
        if (t >= 0)
            Globals().ProgramCounter = t;
    }
};

// A question box; the chosen label line itself is run next.
class TMessageBoxCommand : public TCommandClass {
public:
    TMessageBoxCommand() : TCommandClass(kMessageBox) {}
    void Execute(int32_t line) override {
        // Parameter 0 is the text and parameter 1 the title, the reverse of the call's order.
        const platform::TMsgAnswer a = platform::ShowMessageBox(
            ExpandMacroText(LineParam(line, 1)), ExpandMacroText(LineParam(line, 0)), platform::TMsgButtons::OkCancel,
            platform::TMsgKind::Information, platform::TMsgAnswer::Ok);
        const int32_t t = StrToIntOrMinus1(LineParam(line, a == platform::TMsgAnswer::Ok ? 2 : 3));
        if (t > 0)
            Globals().ProgramCounter = t - 1;
    }
};

class TFailureCommand : public TCommandClass {
public:
    TFailureCommand() : TCommandClass(kFailure) {}
    void Execute(int32_t) override {
        // The text is set here, as the flag itself carries no reason for the stop.
        SetFinishText(LanguageString(23), true);
        Globals().StopFlag = true;
    }
};

} // namespace

// A line out of range gives a shared empty list. The reference points into the compiled lines, so
// it holds only while they are not rebuilt.
const std::vector<std::string>& LineParams(int32_t line) {
    static const std::vector<std::string> none;
    const auto& lines = Globals().CompiledLines.Lines;
    return line >= 0 && static_cast<size_t>(line) < lines.size() ? lines[line].Params : none;
}

// A missing parameter reads as empty text, which lets the commands skip checking the count.
const std::string& LineParam(int32_t line, size_t i) {
    static const std::string none;
    const auto& p = LineParams(line);
    return i < p.size() ? p[i] : none;
}

// Changes an existing parameter only; a line or index out of range is ignored and the list never
// grows.
void SetLineParam(int32_t line, size_t i, const std::string& value) {
    auto& lines = Globals().CompiledLines.Lines;
    if (line >= 0 && static_cast<size_t>(line) < lines.size() && i < lines[line].Params.size())
        lines[line].Params[i] = value;
}

const TCommandSpec* CommandSpec(int32_t number) {
    return number >= 1 && number <= kCommandCount ? &kCommands[number - 1] : nullptr;
}

// A number outside the table sets Number and nothing else.
TCommandClass::TCommandClass(int32_t number) : Number(number) {
    if (const TCommandSpec* spec = CommandSpec(number)) {
        Keyword = spec->Keyword;
        CompileOnly = spec->CompileOnly ? 1 : 0;
        Kind = spec->Kind;
    }
}

// Returns the index from 0, while ByNumber counts from 1: the first command added returns 0 and is
// found as number 1.
int32_t TCommandList::Add(std::unique_ptr<TCommandClass> command) {
    items_.push_back(std::move(command));
    return static_cast<int32_t>(items_.size() - 1);
}

TCommandClass* TCommandList::ByNumber(int32_t number) const {
    return number >= 1 && static_cast<size_t>(number) <= items_.size() ? items_[number - 1].get() : nullptr;
}

// The old object is destroyed, so pointers obtained from ByNumber for it become invalid. With an
// unknown number the new command is discarded instead.
void TCommandList::Replace(int32_t number, std::unique_ptr<TCommandClass> command) {
    if (number >= 1 && static_cast<size_t>(number) <= items_.size())
        items_[number - 1] = std::move(command);
}

TCommandList& CommandList() {
    static TCommandList list;
    return list;
}

void RegisterCommands() {
    TCommandList& list = CommandList();
    // Without this a second call would append another set behind the first, and the numbers would
    // still find the old objects.
    list.Clear();
    for (int32_t n = 1; n <= kCommandCount; ++n) {
        std::unique_ptr<TCommandClass> c;
        switch (n) {
        case kGoto: c = std::make_unique<TGotoCommand>(); break;
        case kIfFileExists: c = std::make_unique<TIfFileExistsCommand>(); break;
        case kMessageBox: c = std::make_unique<TMessageBoxCommand>(); break;
        case kFailure: c = std::make_unique<TFailureCommand>(); break;
        default:
            // The file commands are asked first, then the system ones; the plain base class fills
            // what neither makes.
            c = MakeFileCommand(n);
            if (!c)
                c = MakeSystemCommand(n);
            // Build-time commands and the language choices do nothing here.
            if (!c)
                c = std::make_unique<TCommandClass>(n);
        }
        // Each number must add exactly one object, even one that does nothing, or the later
        // commands would answer to the wrong numbers.
        list.Add(std::move(c));
    }
}

} // namespace korv::setup
