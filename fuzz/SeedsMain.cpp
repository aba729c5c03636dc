// Writes small valid inputs for every harness: vexlan-fuzz-seeds FOLDER
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "mapwriter/Bitmaps.h"
#include "mapwriter/SampleLevel.h"

namespace {

namespace fs = std::filesystem;
using namespace vexlan::mapwriter;

// Parent folders are created first, so each harness's subfolder exists. Because of truncation,
// running the tool again replaces earlier seeds of the same name.
void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

int main(int argc, char** argv) {
    // Unless exactly one folder argument is given, the tool returns 2 and writes nothing.
    if (argc != 2)
        return 2;
    const fs::path out = argv[1];
    // Writers given 7, 5 and 6 build the same sample level, so the map harnesses start from three
    // versions of one content.
    CMapWriter pc(7), xbox(5), other(6);
    BuildSampleLevel(pc);
    BuildSampleLevel(xbox);
    BuildSampleLevel(other);
    const std::vector<uint8_t> pcMap = pc.Build(), xboxMap = xbox.Build();
    // The map_open and save harnesses receive identical seeds, and other.Build() runs again on
    // each pass.
    for (const char* harness : {"map_open", "save"}) {
        Write(out / harness / "pc.map", pcMap);
        Write(out / harness / "xbox.map", xboxMap);
        Write(out / harness / "v6.map", other.Build());
    }
    Write(out / "bitmaps_map" / "bitmaps.map", pc.BitmapsFile().Build());
    // This 609 writer's map and its bitmaps file seed the ce_map_open and resource_bitmaps
    // harnesses.
    CMapWriter customEdition(609);
    BuildSampleLevel(customEdition);
    Write(out / "ce_map_open" / "ce.map", customEdition.Build());
    Write(out / "resource_bitmaps" / "bitmaps.map", customEdition.BitmapsFile().Build());

    // Record fields (width, height, format, flags, version) then pixels, per format.
    for (int format : {0, 1, 2, 3, 6, 8, 9, 10, 11, 14, 15, 16, 17}) {
        // These are the eight bytes fuzz_decode reads first: bytes 16, 0 and 8, 0 for width and
        // height, then the format and 0, a flags byte of 0, and a layout byte equal to format % 2.
        // Odd formats therefore decode as PC and even ones as Xbox.
        std::vector<uint8_t> seed = {
            16, 0, 8, 0, static_cast<uint8_t>(format), 0, 0, static_cast<uint8_t>(format % 2)};
        // 512 pixel bytes follow, enough for 16x8 pixels of four bytes each. Every byte is format
        // * 13 truncated to a byte, so format 17 gives 221.
        seed.resize(seed.size() + 16 * 8 * 4, static_cast<uint8_t>(format * 13));
        Write(out / "decode" / ("format" + std::to_string(format)), seed);
    }

    // The settings seed is 332 zero bytes except for a 1 in byte 0 and a bitmaps path copied in as
    // text starting at byte 4.
    std::vector<uint8_t> settings(332, 0);
    settings[0] = 1;
    const std::string path = "C:\\Program Files\\Microsoft Games\\Halo\\MAPS\\bitmaps.map";
    std::copy(path.begin(), path.end(), settings.begin() + 4);
    Write(out / "settings" / "vexlan.dat", settings);

    // The OBJ seed mixes CRLF line ends, a comment line, a texture coordinate, faces with and
    // without slash indices, and an exponent number.
    Write(out / "obj" / "mesh.obj",
          Text("g Submesh_000\r\nv 0.000000 0.000000 0.000000\r\n#vertex 0 11 (3)\r\n"
               "v 1.0 0 0\r\nv 0 1 0\r\nvt 0.5 0.5\r\nf 1 2 3\r\nf 1/1/1 2/2/2 3/3/3\r\n"
               "g Submesh_001\r\nv -1.5 2e3 3\r\nf 4 4 4\r\n"));

    // An edited export in JSON with its buffer inline: the root's scale, a placement node and a
    // BSP node with a one-triangle mesh.
    Write(
        out / "gltf_import" / "edited.gltf",
        Text(R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
             R"("nodes":[{"name":"sample","rotation":[-0.7071068,0,0,0.7071068],)"
             R"("extras":{"metres_per_world_unit":3.048},"children":[1,2,3]},)"
             R"({"name":"Vehicles 0 jeep","translation":[1,2,3],)"
             R"("extras":{"class":"Vehicles","index":0,"tag_id":"E1790005"}},)"
             R"({"name":"Vehicles 0 jeep.001","extras":{"class":"Vehicles","index":0}},)"
             R"({"name":"levels\\sample\\sample_inside","mesh":0,"extras":{"tag_id":"E181000D"}}],)"
             R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
             R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
             R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
             R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)"
             R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]})"));

    // The packed seed keeps the map's first 2048 bytes unchanged and deflates the rest immediately
    // after them. length starts at compressBound's worst case, and compress sets it to the bytes
    // actually written.
    uLongf length = compressBound(static_cast<uLong>(pcMap.size() - 2048));
    std::vector<uint8_t> packed(2048 + length);
    std::copy_n(pcMap.begin(), 2048, packed.begin());
    compress(packed.data() + 2048, &length, pcMap.data() + 2048,
             static_cast<uLong>(pcMap.size() - 2048));
    // The size is rounded up to a multiple of 2048 and always gains at least one more zero-filled
    // block. For example, 2048 + length = 5000 gives 5000 / 2048 = 2, so the file becomes 3 * 2048
    // = 6144 bytes, and exactly 4096 also becomes 6144.
    packed.resize(((2048 + length) / 2048 + 1) * 2048);
    Write(out / "decompress" / "packed.map", packed);
    return 0;
}
