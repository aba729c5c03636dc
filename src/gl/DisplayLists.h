#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vexlan {

// GL display lists (GL 1.1) compiled once and called every frame: the driver keeps the vertices,
// so a frame sends none of them again. Each slot is compiled on its first call; a change of the
// key (what the lists were built from) deletes them all.
class CDisplayLists {
public:
    CDisplayLists() = default;
    ~CDisplayLists();
    CDisplayLists(const CDisplayLists&) = delete;
    CDisplayLists& operator=(const CDisplayLists&) = delete;

    // Deletes the lists when they were built for another key than `key`.
    void Prepare(uint64_t key);
    // Runs the slot's list, compiling it from what `draw` sends the first time.
    void Call(size_t slot, const std::function<void()>& draw);
    // The context that held the lists is gone (and the lists with it).
    void Forget();

private:
    void Delete();
    uint64_t key_ = 0;
    bool prepared_ = false;
    std::vector<uint32_t> lists_; // 0: not compiled yet
};

} // namespace vexlan
