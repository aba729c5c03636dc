#pragma once

#include <cstddef>

namespace vexlan {

// A shared mapping of a file that another program cuts short raises SIGBUS on every read of the
// pages past the new end, which would end the program (a map tool rebuilding the map Vexlan has
// open does exactly that). A guarded mapping survives it: a fault inside it maps zero-filled
// pages over the rest of the mapping, so the read completes and sees zeros, and the mapping is
// marked damaged for the program to notice at its next check. Faults anywhere else are left to
// whoever handled SIGBUS before (by default they end the program, as before).
class CMappingGuard {
public:
    CMappingGuard() = default;
    ~CMappingGuard() { Release(); }
    CMappingGuard(const CMappingGuard&) = delete;
    CMappingGuard& operator=(const CMappingGuard&) = delete;

    // Guards [start, start + length); the replacement pages are writable when `writable` is.
    // False when the handler cannot be installed or every guard is in use: the mapping then
    // works as before, unguarded.
    bool Guard(const void* start, size_t length, bool writable);
    // Must run before the mapping is unmapped.
    void Release();
    // True once a read or write of the mapping faulted and was completed with zeros.
    bool Damaged() const;

private:
    int slot_ = -1;
};

} // namespace vexlan
