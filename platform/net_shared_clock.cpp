/*
 * Keeps a millisecond clock in a mapped file, so that one driver process can move time for several
 * participant processes. The driver comes from Create and has no slot; each participant comes from
 * Open and reports through its own slot. Advance moves the time and wakes the sleepers, Pause
 * reports a participant idle until its target is reached, and every state change raises a mark
 * that wakes the driver in WaitForMarks. Both directions sleep on futexes over the shared words.
 */
#include "platform/net_shared_clock.h"

#include "platform/error.h"
#include "platform/net_thread.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

namespace korv::platform {

// The layout of the mapped file, which every process using it must share. A new file is all zero,
// so only the time and the magic need setting.
struct SharedMsClock::Shared {
    uint32_t magic;
    std::atomic<uint32_t> now;
    std::atomic<uint32_t> marks;
    std::atomic<uint32_t> stop;
    struct Slot {
        std::atomic<uint32_t> state;
        std::atomic<uint32_t> idleAt;
        std::atomic<int64_t> progress;
        std::atomic<int64_t> published;
    } slots[kSlots];
};

namespace {

constexpr uint32_t kMagic = 0x4B434C4Bu; // "KLCK"
static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<int64_t>::is_always_lock_free,
              "the shared words must work across processes");

// Waits while *word == expected, at most limitMs real milliseconds.
void FutexWait(std::atomic<uint32_t>* word, uint32_t expected, int limitMs) {
    timespec t{limitMs / 1000, (limitMs % 1000) * 1000000L};
    // The kernel sleeps only if the word still holds `expected`, so a change made just before the
    // call is not missed. It may also return early, and the result is ignored: callers read the
    // word again. The plain, non-private operation is needed to work between processes.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT, expected, &t, nullptr, 0);
}

void FutexWakeAll(std::atomic<uint32_t>* word) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// A participant re-checks at least this often: for the stop of its own
// watcher and a driver that has gone away.
constexpr int kSafetyMs = 1000;

SharedMsClock::Shared* Map(int fd) {
    void* p = mmap(nullptr, sizeof(SharedMsClock::Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<SharedMsClock::Shared*>(p);
}

} // namespace

// Takes over the mapping and the descriptor, which the destructor releases; slot -1 stands for the
// driver.
SharedMsClock::SharedMsClock(Shared* shared, int fd, int slot) : shared_(shared), fd_(fd), slot_(slot) {}

std::unique_ptr<SharedMsClock> SharedMsClock::Create(const std::string& path, uint32_t start) {
    // A fresh file: a process left over from an earlier run keeps the old one.
    unlink(path.c_str());
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw Error("Cannot create the test clock " + path);
    // Gives the file its full size before it is mapped: touching a mapped page beyond the end of a
    // file raises SIGBUS.
    if (ftruncate(fd, sizeof(Shared)) != 0) {
        close(fd);
        throw Error("Cannot create the test clock " + path);
    }
    Shared* s = Map(fd);
    if (s == nullptr) {
        close(fd);
        throw Error("Cannot map the test clock " + path);
    }
    s->now.store(start);
    s->magic = kMagic;
    return std::unique_ptr<SharedMsClock>(new SharedMsClock(s, fd, -1));
}

std::unique_ptr<SharedMsClock> SharedMsClock::Open(const std::string& path, int slot) {
    if (slot < 0 || slot >= kSlots) throw Error("Test clock slot out of range");
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    Shared* s = fd < 0 ? nullptr : Map(fd);
    if (s == nullptr || s->magic != kMagic) {
        if (s != nullptr) munmap(s, sizeof(Shared));
        if (fd >= 0) close(fd);
        throw Error("Cannot open the test clock " + path);
    }
    auto c = std::unique_ptr<SharedMsClock>(new SharedMsClock(s, fd, slot));
    c->SetState(SlotState::Busy, s->now.load());
    return c;
}

SharedMsClock::~SharedMsClock() {
    if (watcher_.joinable()) {
        // This wake leaves the time unchanged, so a watcher just about to sleep can miss it; it
        // then ends after at most kSafetyMs. The join must come before munmap, as the watcher
        // reads the shared words.
        stopWatch_.store(true);
        // Wakes the watcher (and, harmlessly, every other waiter on the clock).
        FutexWakeAll(&shared_->now);
        watcher_.join();
    }
    if (slot_ >= 0) MarkEnded();
    munmap(shared_, sizeof(Shared));
    close(fd_);
}

uint32_t SharedMsClock::Now() { return shared_->now.load(); }

void SharedMsClock::SetState(SlotState s, uint32_t idleAt) {
    if (slot_ < 0) return;
    Shared::Slot& slot = shared_->slots[slot_];
    // The time goes in before the state and the mark comes last, so whoever sees the new mark also
    // finds the new state and its time.
    slot.idleAt.store(idleAt);
    slot.state.store(uint32_t(s));
    shared_->marks.fetch_add(1);
    FutexWakeAll(&shared_->marks);
}

void SharedMsClock::Pause(uint32_t ms) {
    const uint32_t target = Now() + ms;
    for (;;) {
        const uint32_t cur = Now();
        // The signed difference survives wrapping: from 0xFFFFFFF0 a pause of 0x20 has target
        // 0x10, and the difference starts at -32. This holds for pauses below 2^31 ms.
        if (int32_t(cur - target) >= 0) break;
        // The process's socket threads catch up with the clock before the
        // process counts as waiting.
        NetActivity().WaitUntil([&] { return Now() != cur || NetThreadsSettled(cur); }, kSafetyMs);
        // The time moved meanwhile, so the target is checked again before an outdated time is
        // reported as idle.
        if (Now() != cur) continue;
        // After a move the slot still reads Idle, with the old time, until this thread runs again.
        // A reader must therefore compare IdleAt with the clock as well.
        SetState(SlotState::Idle, cur);
        FutexWait(&shared_->now, cur, kSafetyMs);
    }
    SetState(SlotState::Busy, Now());
}

int SharedMsClock::AddWaiter(std::function<void()> wake) {
    std::lock_guard<std::mutex> l(m_);
    // The watcher starts from the time now, so a move right after this call is heard.
    if (!watcher_.joinable()) watcher_ = std::thread([this, seen = Now()] { Watch(seen); });
    waiters_.emplace_back(nextToken_, std::move(wake));
    return nextToken_++;
}

void SharedMsClock::RemoveWaiter(int token) {
    // Watch holds this lock while it calls the wake functions, so removal waits for a round under
    // way. A wake function must not add or remove waiters itself, or it would deadlock.
    std::lock_guard<std::mutex> l(m_);
    std::erase_if(waiters_, [token](const auto& w) { return w.first == token; });
}

void SharedMsClock::Watch(uint32_t seen) {
    while (!stopWatch_.load()) {
        FutexWait(&shared_->now, seen, kSafetyMs);
        const uint32_t cur = Now();
        if (cur == seen) continue;
        // Moves that come close together are heard as one: two steps of 10 from 1000 may give a
        // single round at 1020.
        seen = cur;
        std::lock_guard<std::mutex> l(m_);
        for (auto& w : waiters_) w.second();
    }
}

void SharedMsClock::SetProgress(int64_t value) {
    if (slot_ >= 0) shared_->slots[slot_].progress.store(value);
}

void SharedMsClock::Publish(int64_t value) {
    if (slot_ >= 0) shared_->slots[slot_].published.store(value);
}

int64_t SharedMsClock::Published(int slot) { return shared_->slots[slot].published.load(); }

bool SharedMsClock::StopRequested() { return shared_->stop.load() != 0; }

void SharedMsClock::MarkEnded() { SetState(SlotState::Ended, Now()); }

void SharedMsClock::Advance(uint32_t ms) {
    // The time changes before the wake, so a woken thread reads the new value.
    shared_->now.fetch_add(ms);
    FutexWakeAll(&shared_->now);
}

void SharedMsClock::RequestStop() {
    // Wakes nobody; a participant learns of it by calling StopRequested.
    shared_->stop.store(1);
}

// The slot is not checked in these readers: it must lie from 0 to kSlots - 1.
SharedMsClock::SlotState SharedMsClock::State(int slot) { return SlotState(shared_->slots[slot].state.load()); }
uint32_t SharedMsClock::IdleAt(int slot) { return shared_->slots[slot].idleAt.load(); }
int64_t SharedMsClock::Progress(int slot) { return shared_->slots[slot].progress.load(); }
uint32_t SharedMsClock::Marks() { return shared_->marks.load(); }

// Read Marks first, then the slots, and pass that earlier count: a change in between makes the
// wait return at once.
void SharedMsClock::WaitForMarks(uint32_t seen, int limitMs) { FutexWait(&shared_->marks, seen, limitMs); }

} // namespace korv::platform
