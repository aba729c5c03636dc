/*
 * Packs lightmap pages into one atlas image. Add records a pointer to each page, which must
 * outlive the atlas. Build picks a width and shelf-packs the framed pages tallest first. Place,
 * White and Image then read the page offsets, `width_` and `height_`, so they are valid only after
 * Build has run following the last Add.
 */
#include "export/LightmapAtlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vexlan {

namespace {

constexpr int kFrame = 2; // texels of wrapped edge round each page
constexpr int kWhite = 4; // the white patch's side

} // namespace

int CLightmapAtlas::Add(const DecodedBitmap& page) {
    // Only a pointer is kept; a page's number is its position in the order of adding.
    pages_.push_back({&page});
    return static_cast<int>(pages_.size() - 1);
}

// Shelves, tallest pages first, in an atlas about as wide as high.
void CLightmapAtlas::Build() {
    // The area counts the white patch plus every framed page. For a single 64×64 page: 68×68 + 16
    // = 4640, the square root is about 68.1, and the width becomes 2^7 = 128. The width is never
    // less than the widest framed page.
    double area = kWhite * kWhite;
    int widest = kWhite;
    for (const Page& page : pages_) {
        const int w = page.bitmap->width + 2 * kFrame, h = page.bitmap->height + 2 * kFrame;
        area += double(w) * h;
        widest = std::max(widest, w);
    }
    width_ = std::max(widest, 1 << static_cast<int>(std::ceil(std::log2(std::sqrt(area)))));
    std::vector<size_t> order(pages_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The stable sort keeps the order of adding among pages of equal height.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return pages_[a].bitmap->height > pages_[b].bitmap->height;
    });
    // The first shelf starts to the right of the white patch, and its height begins at kWhite so
    // the patch's rows lie inside it.
    int x = kWhite, y = 0, shelf = kWhite;
    for (size_t i : order) {
        Page& page = pages_[i];
        const int w = page.bitmap->width + 2 * kFrame, h = page.bitmap->height + 2 * kFrame;
        // A page that does not fit on the rest of the shelf starts a new shelf at the left edge;
        // since the width is at least the widest framed page, it always fits there.
        if (x + w > width_) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // The stored offset skips the frame and points at the page's first own texel.
        page.x = x + kFrame;
        page.y = y + kFrame;
        x += w;
        shelf = std::max(shelf, h);
    }
    // The height is rounded up to a multiple of 4 (70 becomes 72); only the width is a power of
    // two.
    height_ = (y + shelf + 3) / 4 * 4;
}

std::array<float, 2> CLightmapAtlas::Place(int page, float u, float v) const {
    const Page& p = pages_[static_cast<size_t>(page)];
    // For a page at x = 6 with width 64 in a 128-wide atlas, u = 0.5 maps to 38/128; u outside
    // 0..1 reaches into the frame.
    return {static_cast<float>((p.x + double{u} * p.bitmap->width) / width_),
            static_cast<float>((p.y + double{v} * p.bitmap->height) / height_)};
}

std::array<float, 2> CLightmapAtlas::White() const {
    // The centre of the 4×4 patch, texel position 2.
    return {static_cast<float>(kWhite * 0.5 / width_), static_cast<float>(kWhite * 0.5 / height_)};
}

TextureImage CLightmapAtlas::Image() const {
    TextureImage image{width_, height_, 3, {}, AlphaMode::Opaque};
    // Space that no page covers stays black.
    image.pixels.assign(size_t(width_) * size_t(height_) * 3, 0);
    const auto put = [&](int x, int y, uint32_t argb) {
        uint8_t* at = &image.pixels[(size_t(y) * size_t(width_) + size_t(x)) * 3];
        at[0] = static_cast<uint8_t>(argb >> 16);
        at[1] = static_cast<uint8_t>(argb >> 8);
        at[2] = static_cast<uint8_t>(argb);
    };
    for (int y = 0; y < kWhite && y < height_; ++y)
        for (int x = 0; x < kWhite; ++x)
            put(x, y, 0xFFFFFFFFu);
    for (const Page& page : pages_) {
        const int w = page.bitmap->width, h = page.bitmap->height;
        for (int j = -kFrame; j < h + kFrame; ++j)
            for (int i = -kFrame; i < w + kFrame; ++i) {
                // The positive modulo wraps frame texels onto the opposite edge, so column -1
                // copies column w-1; `put` drops the alpha byte.
                const size_t from = size_t((j % h + h) % h) * size_t(w) + size_t((i % w + w) % w);
                put(page.x + i, page.y + j, page.bitmap->pixels[from]);
            }
    }
    return image;
}

} // namespace vexlan
