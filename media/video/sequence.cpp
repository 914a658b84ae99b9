/*
 * Runs cut-scene scripts whose lines are a command, a blank and an argument. Tick runs lines
 * through Step until one gives the tick up; after a "play" line, ticks only work out the frame
 * from the clock until the video ends, and then the script goes on. Draw paints the current video
 * with its subtitles, or clears the target. Keys reach the script through SeqFlags, which "if"
 * copies into the condition that jmp_y and jmp_n test. SeqFlags and SequenceResult are globals
 * shared by all scripts, and Reset zeroes only the result.
 */
#include "media/video/sequence.h"

#include <algorithm>
#include <string_view>

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/log.h"
#include "core/pakpath.h"
#include "core/regtree.h"
#include "media/sound/game_sound.h"
#include "media/sound/sound_system.h"
#include "platform/sync.h"

namespace korv {

int32_t SequenceResult = 0;

// KeyDown sets flags by their index here (0 down, 1 up, 2 enter, 9 left, 10 right), so the order
// must not change without it.
const TSeqFlag SeqFlagTable[kSeqFlagCount] = {
    {"k_down", true},         {"k_up", true},          {"k_enter", true},      {"k_r", true},
    {"k_ctrlx", true},        {"k_esc", true},         {"bratsek_alive", false}, {"skorvan_alive", false},
    {"ferla_alive", false},   {"k_left", true},        {"k_right", true}};
uint8_t SeqFlags[kSeqFlagCount] = {};

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

std::string Extension(const std::string& name) {
    // Separators are searched for too, so that a dot in a folder name does not count: "a.b\clip"
    // has no extension.
    const size_t dot = name.find_last_of(".\\/");
    return dot == std::string::npos || name[dot] != '.' ? std::string() : Upper(name.substr(dot));
}

void SetFlag(int32_t n) {
    // Only the last of these keys pressed counts: the other flags are cleared before its own is
    // set.
    if (SeqFlagTable[n].clearOnRead) std::fill(std::begin(SeqFlags), std::end(SeqFlags), uint8_t{0});
    SeqFlags[n] = 1;
}

// Whether s begins with prefix (lower case), in any case.
bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] + 32) : s[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

// The command code of a line's command.
int32_t CommandCode(std::string_view c) {
    // The code is the index here plus one, and Step's switch and its takesArgument test use the
    // bare numbers. A new command goes at the end, with the loop's limit raised.
    static constexpr std::string_view names[] = {"load", "play",  "free",  "freeall", "tag", "end",
                                                 "sound", "s_wait", "label", "jmp",    "if",  "jmp_y",
                                                 "jmp_n", "key",   "nop",   "result",  "bgsound", "esc_entry"};
    for (int32_t i = 0; i < 18; ++i)
        if (c == names[i]) return i + 1;
    return -1;
}

// The command of a line: what stands before its first blank.
std::string_view LineCommand(const std::string& line) { return std::string_view(line).substr(0, line.find(' ')); }

// The argument of a line: what follows its first blank, without quotes. A
// "videos\" path names the file FindVideoPath finds for it when that exists.
std::string LineArgument(const std::string& line) {
    const size_t blank = line.find(' ');
    // A line without a blank is all command, so its argument is empty.
    if (blank == std::string::npos) return {};
    std::string argument(line, blank + 1);
    std::erase(argument, '"');
    if (StartsWithNoCase(argument, "videos\\")) {
        std::string path = FindVideoPath(argument.substr(7));
        // When no such file exists the script's own spelling stays, and error messages then show
        // it.
        if (DataFileExists(path)) argument = std::move(path);
    }
    return argument;
}

} // namespace

// The last candidate is returned without a test, so the caller has to check that the file exists,
// as LineArgument does.
std::string FindVideoPath(const std::string& rest) {
    if (DataFileExists("Videos" + LangFolderSuffix + rest)) return "Videos" + LangFolderSuffix + rest;
    if (DataFileExists("Videos\\" + rest)) return "Videos\\" + rest;
    return "Videos" + LangFolderSuffix2 + rest;
}

std::string FindSubtitlePath(const std::string& name) {
    // The rest starts after "videos" and one more character, the separator, so at least 7
    // characters are needed.
    if (!StartsWithNoCase(name, "videos") || name.size() < 7) return name;
    const std::string rest = name.substr(7);
    if (DataFileExists("Videos" + LangFolderSuffix + rest)) return "Videos" + LangFolderSuffix + rest;
    if (DataFileExists("Videos" + LangFolderSuffix2 + rest)) return "Videos" + LangFolderSuffix2 + rest;
    return name;
}

TUniVideo::TUniVideo() : subtitles(ProfileRegTree ? ProfileRegTree->ReadBool("EO_VidTit", false) : false) {}
TUniVideo::TUniVideo(bool withSubtitles) : subtitles(withSubtitles) {}

void TUniVideo::Open(const std::string& file) {
    // The kind stays 0 unless a decoder loads the file, so a refused name, a failed load or
    // another extension leaves Loaded() false.
    kind = 0;
    // Script names stay inside the data folders.
    if (!IsSafeRelativeName(file)) return;
    const std::string ext = Extension(file);
    if (ext == ".NXV") {
        nox = std::make_unique<TNoxVideo>();
        nox->LoadFromFile(file);
        if (nox->loaded) kind = 2;
    } else if (ext == ".FRM") {
        ascii = std::make_unique<TAsciiVideo>();
        ascii->Open(file);
        if (ascii->loaded) kind = 1;
    }
    // The subtitles carry the video's name with its last three letters replaced: "videos\a.nxv"
    // asks for "videos\a.wri". Loaded() does not depend on them.
    if (file.size() >= 3) {
        cap = std::make_unique<TCapVideo>();
        cap->LoadFromFile(FindSubtitlePath(file.substr(0, file.size() - 3) + "wri"));
    }
}

bool TUniVideo::Loaded() const {
    return (kind == 1 && ascii && ascii->loaded) || (kind == 2 && nox && nox->loaded);
}

int32_t TUniVideo::FrameCount() const {
    if (kind == 1 && ascii) return ascii->FrameCount();
    if (kind == 2 && nox) return nox->FrameCount();
    return 0;
}

void TUniVideo::Draw(int32_t n, tlayer* target) {
    if (kind == 1 && ascii) ascii->Draw(n, target);
    else if (kind == 2 && nox) nox->DrawFrame(n, target);
    else clear_layer(target, 0);
    // Drawn after the picture so that the text lies on top, and by the same frame number, so that
    // both keep step.
    if (subtitles && cap) cap->Draw(n, target);
}

// The system is asked for at each call and not kept, so it may appear or go away while a script
// holds these functions. Without one, Play gives -1 and IsPlaying false.
TSeqSound SeqSoundOf(std::function<TSoundSystem*()> system) {
    TSeqSound s;
    s.Play = [system](const std::string& name) {
        TSoundSystem* sys = system();
        return sys ? sys->Play(name, false, 0, false) : -1;
    };
    s.IsPlaying = [system](int32_t id) {
        TSoundSystem* sys = system();
        return sys != nullptr && sys->IsPlaying(id);
    };
    s.Stop = [system](int32_t id) {
        if (TSoundSystem* sys = system()) sys->Stop(id, false);
    };
    s.TogglePause = [system](int32_t id) {
        if (TSoundSystem* sys = system()) sys->TogglePause(id);
    };
    return s;
}

TSeqSound GameSeqSound() { return SeqSoundOf(GameSound); }

TNoxXSeq::TNoxXSeq(int32_t f, std::function<uint32_t()> clock, TSeqSound sound)
    : fps(f == -1 ? 25 : f), clock_(clock ? std::move(clock) : std::function<uint32_t()>(platform::TickCount)),
      sound_(std::move(sound)) {
    MakeVideo = [] { return std::make_unique<TUniVideo>(); };
}

// The script's sounds must not outlive it, as nothing else here holds their ids.
TNoxXSeq::~TNoxXSeq() { StopAll(); }

bool TNoxXSeq::LoadFromFile(const std::string& name) {
    // A missing or refused script leaves no lines: the last script loaded
    // must never play again in its place.
    const bool found = IsSafeRelativeName(name) && LoadDataStringList(lines, name);
    if (!found) lines.clear();
    Reset();
    return found;
}

void TNoxXSeq::SetLines(std::vector<std::string> l) {
    lines = std::move(l);
    Reset();
}

// SeqFlags are left alone, so flags set before the start are still there for the script's first
// "if".
void TNoxXSeq::Reset() {
    SequenceResult = 0;
    StopAll();
    position = 0;
    finished = false;
    keyWait = false;
    errors.clear();
}

void TNoxXSeq::StopAll() {
    // current points into videos, so it is dropped before the list is emptied.
    current = nullptr;
    playing = false;
    videos.clear();
    for (int32_t* id : {&soundId, &bgSoundId}) {
        // An id of 0 means that no sound was started.
        if (*id != 0 && sound_.Stop) sound_.Stop(*id);
        *id = 0;
    }
}

void TNoxXSeq::Stop() {
    StopAll();
    position = 0;
    // With finished set, Tick does nothing more until Reset.
    finished = true;
}

TUniVideo* TNoxXSeq::Find(const std::string& name) const {
    for (const auto& v : videos)
        if (v->name == name) return v.get();
    return nullptr;
}

TUniVideo* TNoxXSeq::Load(const std::string& name) {
    // A name that is already loaded is used again. One that failed is not kept, so a later "play"
    // tries it once more.
    if (TUniVideo* v = Find(name)) return v;
    std::unique_ptr<TUniVideo> v = MakeVideo();
    v->Open(name);
    v->name = name;
    if (!v->Loaded()) {
        errors.push_back("C_load_video: unable to load " + name);
        return nullptr;
    }
    videos.push_back(std::move(v));
    // The list holds owning pointers, so this address stays valid when the list grows, and current
    // can rely on it.
    return videos.back().get();
}

// The first label of that name wins. When there is none, the position stays and the script goes on
// with the line after the jump.
void TNoxXSeq::Jump(const std::string& label) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (LineCommand(lines[i]) == "label" && LineArgument(lines[i]) == label) {
            // The position grows by one after the command: the label line runs next.
            position = static_cast<int32_t>(i) - 1;
            return;
        }
    }
    errors.push_back("process next action: missing label " + label);
}

int32_t TNoxXSeq::PlaySound(const std::string& arg) {
    // A refused name gives 0, which the callers store as no sound.
    if (!IsSafeRelativeName(arg) || !sound_.Play) return 0;
    return sound_.Play(ResolveDataPath(arg));
}

// Runs the line at position and moves on. True means that the next line may run in the same tick.
bool TNoxXSeq::Step() {
    if (position < 0) position = 0;
    if (position >= static_cast<int32_t>(lines.size())) {
        finished = true;
        return false;
    }
    const std::string& line = lines[static_cast<size_t>(position)];
    const std::string_view command = LineCommand(line);
    const int32_t code = CommandCode(command);
    // freeall, end, s_wait, label, key, nop, esc_entry and unknown commands
    // take no argument: theirs is not read (a video path costs lookups).
    const bool takesArgument = code != 4 && code != 6 && code != 8 && code != 9 && code != 14 && code != 15 &&
                               code != 18 && code != -1;
    const std::string arg = takesArgument ? LineArgument(line) : std::string();
    bool runsOn = true, hold = false;
    auto playing_sound = [this](int32_t id) { return id != 0 && sound_.IsPlaying && sound_.IsPlaying(id); };
    switch (code) {
    case 1: Load(arg); break;
    case 2: {
        // Playing a video that was not loaded notes an error but still tries to load it. Whether
        // or not that works, the tick ends here.
        TUniVideo* v = Find(arg);
        if (v == nullptr) {
            errors.push_back("C_play_video: playing not loaded " + arg);
            v = Load(arg);
        }
        if (v == nullptr) errors.push_back("C_play_video: unable to play " + arg);
        else current = v, startTime = clock_(), frame = 0, playing = true;
        runsOn = false;
        break;
    }
    case 3: {
        auto it = std::find_if(videos.begin(), videos.end(), [&](const auto& v) { return v->name == arg; });
        if (it == videos.end()) {
            errors.push_back("C_free_video: unable to free " + arg);
            break;
        }
        // The pointer has to go before the erase below destroys the video it points to.
        if (it->get() == current) current = nullptr, playing = false;
        videos.erase(it);
        break;
    }
    case 4: StopAll(); break;
    case 5:
        // "tag key" waits as "key" does; another tag does nothing.
        if (arg == "key") keyWait = true, hold = true, runsOn = false;
        break;
    // This ends the tick, not the script, which finishes when the position passes the last line.
    case 6: runsOn = false; break;
    case 7:
        // While the last sound still plays, a new one is ignored and the old name kept.
        if (!playing_sound(soundId)) soundName = arg, soundId = PlaySound(arg);
        break;
    case 8:
        // The line holds its place and is run again each tick until the sound has ended.
        if (playing_sound(soundId)) hold = true, runsOn = false;
        break;
    case 9: break;
    case 10: Jump(arg); break;
    case 11:
        for (int32_t i = 0; i < kSeqFlagCount; ++i)
            if (arg == SeqFlagTable[i].name) {
                // Reading a key flag uses it up, so one press answers one "if". A name not in the
                // table leaves the condition as it was.
                condition = SeqFlags[i];
                if (SeqFlagTable[i].clearOnRead) SeqFlags[i] = 0;
                break;
            }
        break;
    case 12:
        if (condition == 1) Jump(arg);
        break;
    case 13:
        if (condition == 0) Jump(arg);
        break;
    case 14: keyWait = true, hold = true, runsOn = false; break;
    case 15: runsOn = false; break;
    case 16: {
        // A number that does not parse leaves the result as it was.
        int32_t v = 0;
        if (ParseRegInteger(arg, v)) SequenceResult = v;
        break;
    }
    case 17:
        if (!playing_sound(bgSoundId)) bgSoundName = arg, bgSoundId = PlaySound(arg);
        break;
    case 18: break;
    default:
        errors.push_back("process next action: unknow action" + std::string(command));
        errors.push_back("process next action: unknow parsed action " + std::to_string(code));
        runsOn = false;
        break;
    }
    // A held line takes back the step below: position 5 goes to 4 and returns to 5.
    if (hold) --position;
    ++position;
    return runsOn;
}

void TNoxXSeq::Tick() {
    if (finished) return;
    if (current == nullptr) playing = false;
    // This makes the background sound loop, during videos too, since it comes before the return
    // for a playing video.
    if (bgSoundId != 0 && sound_.IsPlaying && !sound_.IsPlaying(bgSoundId)) bgSoundId = PlaySound(bgSoundName);
    if (playing) {
        // The unsigned difference survives the clock's wrap: from 0xFFFFFFF0 to 0x10 it is 32 ms.
        const int64_t elapsed = static_cast<int64_t>(static_cast<uint32_t>(clock_() - startTime));
        // At 25 frames a second, 90 ms give 2250 / 1000, which is frame 2.
        frame = static_cast<int32_t>(std::max<int64_t>(0, elapsed * fps / 1000));
        const int32_t count = current->FrameCount();
        if (frame >= count) {
            // The last frame stays current, so it remains on the screen while the script goes on
            // from the next tick.
            frame = std::max(0, count - 1);
            playing = false;
        }
        return;
    }
    // A script of nothing but jumps would never give the screen back: a tick
    // runs at most as many lines as one pass over the script (and a few).
    for (size_t guard = lines.size() + 16; guard > 0 && Step(); --guard) {
    }
}

void TNoxXSeq::Draw(tlayer* target) {
    if (current) current->Draw(frame, target);
    else clear_layer(target, 0);
}

void TNoxXSeq::KeyDown(int32_t key) {
    // The waiting line holds its own position, so the key has to step past it; otherwise the
    // script would wait again.
    if (keyWait) ++position, keyWait = false;
    switch (key) {
    case 13: SetFlag(2); break;
    case 37: SetFlag(9); break;
    case 38: SetFlag(1); break;
    case 39: SetFlag(10); break;
    case 40: SetFlag(0); break;
    case 27:
    case 35: EscJump(); break;
    default: break;
    }
}

void TNoxXSeq::EscJump() {
    int32_t e = -1;
    for (size_t i = 0; i < lines.size() && e < 0; ++i)
        if (LineCommand(lines[i]) == "esc_entry") e = static_cast<int32_t>(i);
    // Without an esc_entry line, Escape ends the whole script.
    if (e < 0) {
        StopAll();
        position = 0;
        finished = true;
        return;
    }
    position = std::max(0, e - 1);
    current = nullptr;
    playing = false;
    // Only the foreground sound stops. The background sound and the loaded videos stay for the
    // lines that follow.
    if (soundId != 0 && sound_.Stop) sound_.Stop(soundId);
    soundId = 0;
}

} // namespace korv
