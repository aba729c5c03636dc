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
// A pine branch for needle cards: u along the branch from the trunk (0) to its tip (1), v across
// it (the twig at one half); alpha 1 on the needles, 0 between them.
Image PineNeedlesTexture(int size);
Image GunmetalTexture(int size);
Image HealthPackTexture(int size);
Image UniformTexture(int size);
Image LightmapTexture(int size);
// Grey grain around one half: over a surface with "double biased multiply" it leaves the colour
// as it is on average.
Image DetailTexture(int size);
// Detail maps for the terrain, grey around one half (neutral under "double biased multiply"):
// blades and tufts of grass; grains, pebbles and cracks of rock and sand.
Image GrassDetailTexture(int size);
Image RockDetailTexture(int size);
// Water of the pool: green-blue ripples, alpha around two thirds.
Image WaterTexture(int size);
// A glass pane: a faint blue tint with smudges and streaks, mostly see-through.
Image GlassTexture(int size);
// A lamp's glowing panel for additive drawing: warm white fading to black (and alpha 0) at its
// rim.
Image GlowTexture(int size);
// A tyre's bitmap: its tread in the left half, a wheel hub (a disc in the middle of the right
// half).
Image TyreTexture(int size);
// A crate's bitmap: planks over three quarters of its width, the battens' darker wood in the last
// quarter.
Image CrateTexture(int size);
// A boulder's granite: grey grains and speckles, patches of lichen, darker towards the bottom
// rows (its underside, in the shade).
Image BoulderTexture(int size);
// The sky dome's colours: pale at the horizon (the bottom rows), deep blue at the zenith, with
// thin clouds; it repeats across.
Image SkyTexture(int size);

} // namespace vexlan::demo
