/*
 * Generates the demo's textures from value noise. Noise hashes the corners of a unit lattice cell
 * and blends them with a smoothed fraction. Fractal sums octaves of it at rising frequency and
 * falling weight, and Tiled blends four shifted Fractal samples so that the result wraps at the
 * texture's edges. Make calls a per-pixel function at (u, v) for every pixel of a square image,
 * row by row; each texture is such a function, mixing these noises and packing its colour with
 * Rgb.
 */
#include "demo/Procedural.h"

#include <algorithm>
#include <cmath>

namespace vexlan::demo {

namespace {

// Mixes a lattice cell and a seed into 32 bits. Unsigned arithmetic wraps modulo 2³², and negative
// cell coordinates wrap through the cast, so any integer cell hashes.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smoothstep, 3t² − 2t³, has slope 0 at both ends, so neighbouring noise cells meet without a
// crease. For example, t = 0.25 gives 0.15625.
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Packs ARGB with alpha in the top byte and blue in the bottom byte. Each channel is clamped to
// 0..1 and rounded, so 0.5 becomes 128; alpha defaults to opaque.
uint32_t Rgb(float r, float g, float b, float a = 1.0f) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Pixel (x, y) is sampled at (x / size, y / size), so u and v run from 0 up to 1 − 1/size; u = 1
// would be the next tile's u = 0. Pixels are stored row by row, starting with y = 0.
template <typename Pixel> Image Make(int size, Pixel pixel) {
    Image image;
    image.size = size;
    image.argb.reserve(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.argb.push_back(pixel(static_cast<float>(x) / static_cast<float>(size),
                                       static_cast<float>(y) / static_cast<float>(size)));
    return image;
}

// Noise that wraps around the texture, so that tiles meet without seams.
float Tiled(float u, float v, float scale, uint32_t seed) {
    // Samples b, c and d are shifted back one tile in u, v or both. At u = 1, b and d read the
    // same points that a and c read at u = 0, so the blend's value at u = 1 equals its value at u
    // = 0, and likewise in v.
    const float a = Fractal(u * scale, v * scale, seed);
    const float b = Fractal((u - 1) * scale, v * scale, seed);
    const float c = Fractal(u * scale, (v - 1) * scale, seed);
    const float d = Fractal((u - 1) * scale, (v - 1) * scale, seed);
    return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

} // namespace

// Value noise in 0..1. The hash's low 16 bits give each lattice corner a value, and the cell's
// four corners are blended bilinearly by the smoothed fractions.
float Noise(float x, float y, uint32_t seed) {
    // floor rather than a cast, so −0.5 falls in cell −1 with a fraction of 0.5.
    const int xi = static_cast<int>(std::floor(x));
    const int yi = static_cast<int>(std::floor(y));
    const float tx = Smooth(x - static_cast<float>(xi));
    const float ty = Smooth(y - static_cast<float>(yi));
    auto corner = [&](int dx, int dy) {
        return static_cast<float>(Hash(xi + dx, yi + dy, seed) & 0xFFFF) / 65535.0f;
    };
    const float top = corner(0, 0) * (1 - tx) + corner(1, 0) * tx;
    const float bottom = corner(0, 1) * (1 - tx) + corner(1, 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Each octave gets its own seed (seed + i), half the previous weight and 2.03 times the frequency;
// a factor off 2 keeps each octave's lattice lines from landing on the previous one's. Dividing by
// the weights' total keeps the result in 0..1: two octaves reading 1 and 0 give (0.5 + 0) / 0.75 ≈
// 0.67.
float Fractal(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, weight = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(x, y, seed + static_cast<uint32_t>(i)) * weight;
        total += weight;
        x *= 2.03f;
        y *= 2.03f;
        weight *= 0.5f;
    }
    return sum / total;
}

Image GrassTexture(int size) {
    return Make(size, [](float u, float v) {
        // Coarse noise tints all three channels, while noise four times finer varies only the
        // green.
        const float n = Tiled(u, v, 8, 11);
        const float blades = Tiled(u, v, 32, 12);
        return Rgb(0.18f + 0.15f * n, 0.38f + 0.25f * blades, 0.12f + 0.08f * n);
    });
}

Image RockTexture(int size) {
    return Make(size, [](float u, float v) {
        // Ten horizontal bands per tile, warped by noise. The sine covers a whole number of
        // periods over v, so the bands meet at the top and bottom edges.
        const float strata =
            0.5f + 0.5f * std::sin((v * 10 + Tiled(u, v, 4, 21) * 2.5f) * 6.2831853f);
        const float grain = Tiled(u, v, 24, 22);
        const float shade = 0.35f + 0.25f * strata + 0.2f * grain;
        return Rgb(shade * 1.05f, shade * 0.9f, shade * 0.78f);
    });
}

Image SandTexture(int size) {
    return Make(size, [](float u, float v) {
        // Twelve ripples across u, bent by noise, again in whole periods so that the edges meet.
        const float ripple =
            0.5f + 0.5f * std::sin((u * 12 + Tiled(u, v, 3, 31) * 1.5f) * 6.2831853f);
        const float grain = Tiled(u, v, 40, 32);
        return Rgb(0.78f + 0.1f * ripple + 0.08f * grain, 0.68f + 0.08f * ripple,
                   0.45f + 0.06f * grain);
    });
}

Image MetalPlateTexture(int size) {
    return Make(size, [](float u, float v) {
        // Diamond plate: raised diagonal bumps on brushed steel.
        const float du = std::fmod(u * 8 + v * 8, 1.0f) - 0.5f;
        // The +8 keeps fmod's argument at 0 or above, since u * 8 − v * 8 reaches −8 and fmod
        // keeps the sign of a negative argument.
        const float dv = std::fmod(u * 8 - v * 8 + 8, 1.0f) - 0.5f;
        const float bump = std::abs(du) < 0.12f && std::abs(dv) < 0.35f ? 0.15f : 0.0f;
        const float brushed = 0.05f * std::sin(v * 400.0f);
        // A darker border 2% wide along each edge of the tile.
        const float rim = (u < 0.02f || v < 0.02f || u > 0.98f || v > 0.98f) ? -0.15f : 0.0f;
        const float shade = 0.55f + bump + brushed + rim;
        return Rgb(shade, shade * 1.02f, shade * 1.08f);
    });
}

Image CamouflageTexture(int size) {
    return Make(size, [](float u, float v) {
        // Three flat colours chosen by noise level: below 0.4, up to 0.55, and above that.
        const float n = Tiled(u, v, 4, 41);
        if (n < 0.4f)
            return Rgb(0.25f, 0.3f, 0.18f);
        if (n < 0.55f)
            return Rgb(0.45f, 0.42f, 0.28f);
        return Rgb(0.15f, 0.17f, 0.1f);
    });
}

Image BarkTexture(int size) {
    return Make(size, [](float u, float v) {
        // Six ridges across u, in whole periods.
        const float ridges = 0.5f + 0.5f * std::sin((u * 6 + Tiled(u, v, 3, 51)) * 6.2831853f);
        return Rgb(0.3f + 0.12f * ridges, 0.2f + 0.08f * ridges, 0.1f + 0.05f * ridges);
    });
}

Image PineNeedlesTexture(int size) {
    return Make(size, [](float u, float v) {
        // Needles leave the twig at 50 degrees towards the tip, one every 1/48 of its length;
        // each reaches out to the branch's outline, a little more or less.
        const float across = std::abs(v - 0.5f);
        // base moves back towards the twig by 0.84 for each unit out from the middle, so the
        // points sharing a base form a needle slanting towards the tip.
        const float base = u - across * 0.84f;
        // The outline is widest near the twig at 0.47 × √(1 − base), falls to 0 at the tip, and
        // ramps up from 0 over the first sixth of the twig. At base = 0.5 it is 0.47 × 0.71 ≈
        // 0.33.
        const float outline = 0.47f * std::sqrt(std::clamp(1.0f - base, 0.0f, 1.0f)) *
                              std::clamp(base * 6.0f, 0.0f, 1.0f);
        // The needle's index along the twig. Hashing it together with the side (above or below v =
        // 0.5) sets its reach to between 0.75 and 1 of the outline, so needles on the two sides
        // differ.
        const int needle = static_cast<int>(std::floor(base * 48.0f));
        const float reach =
            outline *
            (0.75f +
             0.25f * static_cast<float>(Hash(needle, v > 0.5f ? 1 : 0, 63) & 0xFF) / 255.0f);
        // Only the first 72% of each 1/48 step is needle; the rest is gap.
        const float phase = base * 48.0f - static_cast<float>(needle);
        const bool onNeedle = base > 0 && across < reach && phase < 0.72f;
        // The twig narrows from a half-width of 0.0216 at u = 0 to about 0.0041 where it stops at
        // u = 0.97.
        const bool onTwig = across < 0.018f * (1.2f - u) && u < 0.97f;
        if (!onNeedle && !onTwig)
            return Rgb(0.1f, 0.2f, 0.08f, 0.0f);
        if (onTwig)
            return Rgb(0.3f, 0.22f, 0.13f);
        // Darker near the trunk (the tree shades itself), lighter at the tips.
        const float tip = reach > 0 ? across / reach : 0;
        const float shade = (0.55f + 0.45f * std::clamp(u * 1.5f, 0.0f, 1.0f)) *
                            (0.8f + 0.35f * tip) * (0.85f + 0.3f * Tiled(u, v, 6, 61));
        return Rgb(0.12f * shade, 0.3f * shade, 0.12f * shade);
    });
}

Image GunmetalTexture(int size) {
    return Make(size, [](float u, float v) {
        // A darker band over the first tenth of each sixth of v.
        const float stripe = std::fmod(v * 6, 1.0f) < 0.1f ? -0.08f : 0.0f;
        const float n = Tiled(u, v, 16, 71);
        const float shade = 0.22f + 0.08f * n + stripe;
        return Rgb(shade, shade, shade * 1.1f);
    });
}

Image HealthPackTexture(int size) {
    return Make(size, [](float u, float v) {
        // A cross of two bars, each 0.2 wide and 0.6 long, centred on the tile.
        const bool cross = (std::abs(u - 0.5f) < 0.1f && std::abs(v - 0.5f) < 0.3f) ||
                           (std::abs(v - 0.5f) < 0.1f && std::abs(u - 0.5f) < 0.3f);
        return cross ? Rgb(0.85f, 0.1f, 0.1f) : Rgb(0.92f, 0.92f, 0.9f);
    });
}

Image UniformTexture(int size) {
    return Make(size, [](float u, float v) {
        const float n = Tiled(u, v, 6, 81);
        // A belt 0.08 wide centred on v = 0.55.
        const bool belt = std::abs(v - 0.55f) < 0.04f;
        return belt ? Rgb(0.15f, 0.12f, 0.08f) : Rgb(0.3f + 0.1f * n, 0.4f + 0.1f * n, 0.22f);
    });
}

Image LightmapTexture(int size) {
    return Make(size, [](float u, float v) {
        // The light varies between 0.6 and 1.0.
        const float light = 0.6f + 0.4f * Tiled(u, v, 2, 91);
        return Rgb(light, light, light * 0.95f);
    });
}

Image DetailTexture(int size) {
    return Make(size, [](float u, float v) {
        // Both noises have 0.5 subtracted, so the shade varies around 0.5.
        const float grain = Tiled(u, v, 24, 101) - 0.5f;
        const float pebbles = Tiled(u, v, 6, 102) - 0.5f;
        const float shade = 0.5f + 0.45f * grain + 0.25f * pebbles;
        return Rgb(shade, shade, shade);
    });
}

Image GrassDetailTexture(int size) {
    return Make(size, [](float u, float v) {
        // Short strokes of blades, leaning a little, over tufts.
        const float blades = Tiled(u + 0.15f * v, v, 48, 131);
        // u * 3 − floor(u * 3) repeats the streak noise three times across u, and Tiled's wrapping
        // lets each repeat meet the next without a step.
        const float streaks = Tiled(u * 3.0f - std::floor(u * 3.0f), v, 20, 132);
        const float tufts = Tiled(u, v, 6, 133);
        const float shade =
            0.5f + 0.5f * (blades - 0.5f) + 0.3f * (streaks - 0.5f) + 0.35f * (tufts - 0.5f);
        return Rgb(shade * 0.98f, shade * 1.03f, shade * 0.96f);
    });
}

Image RockDetailTexture(int size) {
    return Make(size, [](float u, float v) {
        const float grain = Tiled(u, v, 40, 141);
        const float pebbles = Tiled(u, v, 10, 142);
        // Cracks where a coarse noise crosses one half.
        const float crack = std::clamp(std::abs(Tiled(u, v, 5, 143) - 0.5f) * 70.0f, 0.0f, 1.0f);
        const float shade =
            0.51f + 0.45f * (grain - 0.5f) + 0.3f * (pebbles - 0.5f) - 0.18f * (1.0f - crack);
        return Rgb(shade * 1.02f, shade, shade * 0.97f);
    });
}

Image WaterTexture(int size) {
    return Make(size, [](float u, float v) {
        const float ripples =
            0.5f + 0.5f * std::sin((u * 5.0f + v * 3.0f + 1.5f * Tiled(u, v, 4, 151)) * 6.2831853f);
        // Glints appear where fine noise passes 0.62 and are full at 0.82; they brighten the
        // colour and raise alpha, which runs from 0.6 to 0.92.
        const float glint = std::clamp((Tiled(u, v, 12, 152) - 0.62f) * 5.0f, 0.0f, 1.0f);
        const float depth = Tiled(u, v, 3, 153);
        return Rgb(0.12f + 0.1f * ripples + 0.5f * glint, 0.32f + 0.12f * ripples + 0.45f * glint,
                   0.36f + 0.1f * depth + 0.4f * glint, 0.6f + 0.12f * ripples + 0.2f * glint);
    });
}

Image GlassTexture(int size) {
    return Make(size, [](float u, float v) {
        const float smudge = Tiled(u, v, 5, 161);
        // Diagonal streaks every 0.5 along u + v, each peaking at 0.25 within its period and
        // fading out over 1/12 on either side.
        const float streak =
            std::clamp(1.0f - std::abs(std::fmod(u + v + 4.0f, 0.5f) - 0.25f) * 12.0f, 0.0f, 1.0f);
        return Rgb(0.7f + 0.2f * streak, 0.82f + 0.12f * streak, 0.9f + 0.1f * streak,
                   0.2f + 0.12f * smudge + 0.18f * streak);
    });
}

Image GlowTexture(int size) {
    return Make(size, [](float u, float v) {
        // A rounded rectangle, brightest inside, falling off softly to its rim.
        const float dx = std::max(std::abs(u - 0.5f) - 0.22f, 0.0f);
        const float dy = std::max(std::abs(v - 0.5f) - 0.12f, 0.0f);
        const float glow = std::clamp(1.0f - std::hypot(dx, dy) / 0.26f, 0.0f, 1.0f);
        // The smoothstep of glow scales both colour and alpha, so fully faded pixels are
        // transparent black.
        const float light = glow * glow * (3 - 2 * glow);
        return Rgb(1.0f * light, 0.9f * light, 0.68f * light, light);
    });
}

Image TyreTexture(int size) {
    return Make(size, [](float u, float v) {
        if (u < 0.5f) { // the tread: chevrons of rubber around the tyre
            // Stretches the tread half of u to 0..1 and draws fourteen chevrons around the tyre,
            // each bent by distance from the middle of v. The first 30% of each chevron is a
            // groove, which stops 0.08 short of either edge in v.
            const float s = u * 2.0f;
            const float chevron = std::fmod(s * 14.0f + std::abs(v - 0.5f) * 3.0f, 1.0f);
            const float groove = chevron < 0.3f && std::abs(v - 0.5f) < 0.42f ? -0.05f : 0.0f;
            const float shade = 0.13f + groove + 0.03f * Tiled(s, v, 16, 171);
            return Rgb(shade, shade, shade * 1.05f);
        }
        // The hub: rubber at the rim, grey metal inside with five bolts.
        const float x = (u - 0.75f) * 4.0f, y = (v - 0.5f) * 2.0f;
        const float r = std::hypot(x, y);
        // Rubber lies beyond radius 0.62 and a dark rim from 0.55; inside is grey metal with five
        // bolts of radius 0.06 on a circle of radius 0.3. The rim is applied after the bolts, so
        // it wins over any bolt it covers.
        if (r > 0.62f)
            return Rgb(0.12f, 0.12f, 0.13f);
        float shade = 0.45f + 0.1f * (1.0f - r);
        for (int k = 0; k < 5; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / 5;
            if (std::hypot(x - 0.3f * std::cos(a), y - 0.3f * std::sin(a)) < 0.06f)
                shade = 0.25f;
        }
        if (r > 0.55f)
            shade = 0.3f;
        return Rgb(shade, shade, shade * 1.05f);
    });
}

Image CrateTexture(int size) {
    return Make(size, [](float u, float v) {
        // Battens lie above u = 0.76 and planks below; the crate's UvRects keep 0.02 clear on
        // either side of this split.
        if (u > 0.76f) { // battens: dark, worn wood along v
            const float grain = Tiled(u, v, 24, 181);
            const float shade = 0.3f + 0.1f * grain;
            return Rgb(shade * 1.25f, shade * 0.95f, shade * 0.6f);
        }
        // s rescales the planks' share of u to 0..1.
        const float s = u / 0.76f;
        const float plank = v * 5.0f;
        // Five planks along v, with the first 5% of each a dark gap.
        const float gap = std::fmod(plank, 1.0f) < 0.05f ? 0.55f : 1.0f;
        // Grain runs along s, and each plank's grain is shifted 1.7 periods from the last, which
        // is 0.7 of a period out of step.
        const float grain =
            0.5f +
            0.5f * std::sin((s * 3.0f + Tiled(s, v, 6, 182) * 3.0f + std::floor(plank) * 1.7f) *
                            6.2831853f);
        // A stencilled mark across the middle: a ring with a bar.
        const float r = std::hypot(s - 0.5f, v - 0.5f);
        // A ring of radius 0.18 and a bar 0.32 long, both 0.05 wide, darken the wood to 45%.
        const bool stencil = (std::abs(r - 0.18f) < 0.025f) ||
                             (std::abs(v - 0.5f) < 0.025f && std::abs(s - 0.5f) < 0.16f);
        const float shade = (0.6f + 0.12f * grain) * gap * (stencil ? 0.45f : 1.0f);
        return Rgb(shade * 1.1f, shade * 0.82f, shade * 0.52f);
    });
}

Image BoulderTexture(int size) {
    return Make(size, [](float u, float v) {
        const float grain = Tiled(u, v, 40, 191);
        const float speckle = Tiled(u, v, 64, 192) > 0.68f ? 0.12f : 0.0f;
        // Lichen tints where coarse noise passes 0.58 and is full at about 0.75; red and blue drop
        // while green rises.
        const float lichen = std::clamp((Tiled(u, v, 5, 193) - 0.58f) * 6.0f, 0.0f, 1.0f);
        // Brighter towards v = 1. On the boulder's x- and y-facing parts v rises with height, so
        // their tops are lighter.
        const float shade = (0.42f + 0.2f * grain + speckle) * (0.65f + 0.35f * v);
        return Rgb(shade * (1.0f - 0.15f * lichen), shade * (1.0f + 0.12f * lichen),
                   shade * (1.02f - 0.3f * lichen));
    });
}

Image SkyTexture(int size) {
    return Make(size, [](float u, float v) {
        // SkyDome writes v = 1 − (e + 20) / 110 for an elevation e in degrees, and this inverts it
        // to e / 90. That is 0 at the horizon and 1 at the zenith, clamped to 0 below the horizon;
        // v = 0.5 gives (55 − 20) / 90 ≈ 0.39.
        const float height = std::clamp((1.0f - v) * 110.0f / 90.0f - 20.0f / 90.0f, 0.0f, 1.0f);
        // The square root makes the colour change fastest near the horizon.
        const float zenith = std::sqrt(height);
        // Clouds start where noise passes 0.55 and thin by up to 60% towards the zenith.
        const float cloud =
            std::clamp((Tiled(u, v, 5, 111) - 0.55f) * 3.0f, 0.0f, 1.0f) * (1.0f - zenith * 0.6f);
        const float r = 0.78f - 0.5f * zenith, g = 0.85f - 0.35f * zenith,
                    b = 0.93f - 0.1f * zenith;
        return Rgb(r + (0.95f - r) * cloud, g + (0.95f - g) * cloud, b + (0.96f - b) * cloud);
    });
}

} // namespace vexlan::demo
