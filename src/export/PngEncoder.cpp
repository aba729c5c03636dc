#include "export/PngEncoder.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <thread>

#include "platform/ReplacementFile.h"

namespace vexlan {

namespace {

// Deflate's fastest level, and the Sub filter on every row instead of trying all five: on the
// large level's textures the files grow by 8 % and the export takes a quarter less time.
constexpr int kCompressionLevel = 1;

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng reports failure by a long jump; everything it touches here is plain data.
bool Encode(png_structp png, png_infop info, const TextureImage& image, std::vector<uint8_t>& out) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8,
                 image.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t rowBytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.channels);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * rowBytes);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

std::vector<uint8_t> EncodePng(const TextureImage& image) {
    std::vector<uint8_t> out;
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                            static_cast<size_t>(image.channels);
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected)
        return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return out;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || !Encode(png, info, image, out))
        out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

bool WritePngFile(const std::string& path, const TextureImage& image) {
    const std::vector<uint8_t> bytes = EncodePng(image);
    if (bytes.empty())
        return false;
    CReplacementFile file(path);
    return file.Create() && file.File().Write(bytes.data(), bytes.size()) && file.File().Flush() &&
           file.Commit();
}

std::vector<std::vector<uint8_t>> EncodePngs(const std::vector<TextureImage>& images, int threads,
                                             IProgress& progress, int doneBefore, int total) {
    std::vector<std::vector<uint8_t>> pngs(images.size());
    std::atomic<size_t> next{0};
    std::atomic<int> done{0};
    auto work = [&] {
        for (size_t i = next++; i < images.size(); i = next++) {
            pngs[i] = EncodePng(images[i]);
            ++done;
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t wanted = threads > 0 ? static_cast<size_t>(threads) : cores;
    const size_t helpers = std::min(wanted, std::max<size_t>(images.size(), 1)) - 1;
    {
        std::vector<std::jthread> helping;
        for (size_t h = 0; h < helpers; ++h)
            helping.emplace_back(work);
        // The calling thread encodes too, and tells how far all of them have come.
        for (size_t i = next++; i < images.size(); i = next++) {
            pngs[i] = EncodePng(images[i]);
            progress.Advance(doneBefore + ++done, total);
        }
    }
    progress.Advance(doneBefore + done, total);
    return pngs;
}

} // namespace vexlan
