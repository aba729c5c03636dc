// DecodeImage on any record fields and pixel data.
#include <sstream>
#include <vector>

#include "common/Bytes.h"
#include "textures/BitmapDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    if (size < 8)
        return 0;
    // Sizes stay small enough for the output that the caller allocates, as the texture manager
    // makes sure of before it decodes.
    const int width = LoadAt<uint16_t>(data, 0) % 600;
    const int height = LoadAt<uint16_t>(data, 2) % 600;
    const int format = LoadAt<int16_t>(data, 4);
    const int flags = data[6];
    std::ostringstream errors;
    CBitmapDecoder decoder(errors);
    std::vector<uint32_t> out(static_cast<size_t>(std::max(width, 1)) *
                              static_cast<size_t>(std::max(height, 1)));
    std::vector<uint8_t> pixels(data + 8,
                                data + size); // exactly the bytes given, so overreads show
    const MapLayout layout = data[7] % 2 == 0 ? MapLayout::Xbox : MapLayout::Pc;
    decoder.DecodeImage(pixels.data(), pixels.size(), width, height, format, flags, layout,
                        out.data());
    decoder.GetImageSize(format, width, height);
    return 0;
}
