#include "platform/MappingGuard.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace vexlan {

namespace {

constexpr int kGuards = 64;

struct GuardSlot {
    std::atomic<uintptr_t> start{0};
    std::atomic<size_t> length{0};
    std::atomic<bool> writable{false};
    std::atomic<bool> damaged{false};
    std::atomic<bool> taken{false};
};

// A signal handler is handed nothing of ours, so the guards are the one table of the process it
// can reach. Everything here is constant-initialised: the handler never runs a constructor.
constinit GuardSlot guards[kGuards];
constinit std::atomic<uintptr_t> pageSize{0};
constinit std::atomic<bool> installed{false};
struct sigaction previous {};
std::once_flag installOnce;

// Maps zeros over the guarded mapping from the faulting page to its end; false when the address
// lies in no guarded mapping.
bool ReplaceWithZeros(uintptr_t address) {
    const uintptr_t page = pageSize.load(std::memory_order_relaxed);
    for (GuardSlot& guard : guards) {
        const uintptr_t start = guard.start.load(std::memory_order_acquire);
        const size_t length = guard.length.load(std::memory_order_acquire);
        if (start == 0 || address < start || address - start >= length)
            continue;
        const uintptr_t from = address & ~(page - 1);
        const int protection = PROT_READ | (guard.writable.load() ? PROT_WRITE : 0);
        void* zeros = ::mmap(reinterpret_cast<void*>(from), start + length - from, protection,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED)
            return false;
        guard.damaged.store(true, std::memory_order_release);
        return true;
    }
    return false;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const bool fault = info != nullptr && info->si_code > 0; // raised by the kernel, not sent
    if (fault && ReplaceWithZeros(reinterpret_cast<uintptr_t>(info->si_addr))) {
        errno = savedErrno;
        return; // the read runs again and now finds zeros
    }
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // Nobody else handles it: the default action, which ends the program as it always did.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGBUS, &fallback, nullptr);
    ::raise(SIGBUS);
    errno = savedErrno;
}

bool Install() {
    std::call_once(installOnce, [] {
        pageSize.store(static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        installed.store(::sigaction(SIGBUS, &action, &previous) == 0);
    });
    return installed.load();
}

} // namespace

bool CMappingGuard::Guard(const void* start, size_t length, bool writable) {
    Release();
    if (start == nullptr || length == 0 || !Install())
        return false;
    const uintptr_t page = pageSize.load();
    const size_t rounded = (length + page - 1) & ~(page - 1);
    for (int i = 0; i < kGuards; ++i) {
        bool free = false;
        if (!guards[i].taken.compare_exchange_strong(free, true))
            continue;
        guards[i].damaged.store(false);
        guards[i].writable.store(writable);
        guards[i].length.store(rounded, std::memory_order_release);
        guards[i].start.store(reinterpret_cast<uintptr_t>(start), std::memory_order_release);
        slot_ = i;
        return true;
    }
    return false;
}

void CMappingGuard::Release() {
    if (slot_ < 0)
        return;
    GuardSlot& guard = guards[slot_];
    guard.start.store(0, std::memory_order_release);
    guard.length.store(0, std::memory_order_release);
    guard.damaged.store(false);
    guard.taken.store(false, std::memory_order_release);
    slot_ = -1;
}

bool CMappingGuard::Damaged() const {
    return slot_ >= 0 && guards[slot_].damaged.load(std::memory_order_acquire);
}

} // namespace vexlan
