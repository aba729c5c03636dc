#pragma once

// Deterministic noise and the procedural textures of the demo level.

#include <cstdint>
#include <vector>

namespace vexlan::demo {

// Smooth value noise in 0..1, the same on every machine.
float Noise(float x, float y, uint32_t seed);
// Several octaves of Noise.
float Fractal(float x, float y, uint32_t seed, int octaves = 4);

struct Image {
    int size = 0;
    std::vector<uint32_t> argb; // 0xAARRGGBB, row-major
};

Image GrassTexture(int size);
Image RockTexture(int size);
Image SandTexture(int size);
Image MetalPlateTexture(int size);
Image CamouflageTexture(int size);
Image BarkTexture(int size);
Image LeavesTexture(int size); // with alpha holes at the edges of leaves
Image GunmetalTexture(int size);
Image HealthPackTexture(int size);
Image UniformTexture(int size);
Image LightmapTexture(int size);
// Grey grain around one half: over a surface with "double biased multiply" it leaves the colour
// as it is on average.
Image DetailTexture(int size);
// The sky dome's colours: pale at the horizon (the bottom rows), deep blue at the zenith, with
// thin clouds; it repeats across.
Image SkyTexture(int size);

} // namespace vexlan::demo
