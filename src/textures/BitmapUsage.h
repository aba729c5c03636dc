#pragma once

#include <cstdint>
#include <vector>

namespace vexlan {

// What a bitmap is used for in the level: nothing, the base map of a shader (decoded and
// uploaded), or a BSP's lightmaps.
enum class BitmapUse : uint32_t { Unused = 0, Shader = 1, Lightmap = 2 };

// The bitmaps a map's models and BSPs name, and as what, by tag index.
class CBitmapUsage {
public:
    void Mark(int tagIndex, BitmapUse use) {
        if (tagIndex < 0)
            return;
        if (static_cast<size_t>(tagIndex) >= uses_.size())
            uses_.resize(static_cast<size_t>(tagIndex) + 1, BitmapUse::Unused);
        uses_[static_cast<size_t>(tagIndex)] = use;
    }
    BitmapUse Of(int tagIndex) const {
        return tagIndex >= 0 && static_cast<size_t>(tagIndex) < uses_.size()
                   ? uses_[static_cast<size_t>(tagIndex)]
                   : BitmapUse::Unused;
    }

private:
    std::vector<BitmapUse> uses_;
};

} // namespace vexlan
