/*
 * Reads tag paths out of map data and turns four-byte class codes into text. ReadTagPath subtracts
 * magic from an address to get a file offset, reads a fixed block there, keeps it only when its
 * first four bytes pass IsPathText, and then cuts it at its first zero with TextUpToZero.
 */
#include "format/TagPath.h"

#include <cstring>

#include "common/Bytes.h"
#include "format/MapTypes.h"

namespace vexlan {

bool IsPathText(const uint8_t bytes[4]) {
    for (int i = 0; i < 4; ++i) {
        const bool lower = bytes[i] >= 'a' && bytes[i] <= 'z';
        if (!lower && bytes[i] != '\\')
            return false;
    }
    return true;
}

std::string TextUpToZero(const uint8_t* bytes, size_t length) {
    const void* zero = std::memchr(bytes, 0, length);
    const size_t used =
        zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes) : length;
    return std::string(reinterpret_cast<const char*>(bytes), used);
}

std::string ReadTagPath(const CMapReader& reader, uint32_t pointer, uint32_t magic) {
    if (pointer == 0x80000000u)
        return {};
    uint8_t word[4];
    StoreAt<uint32_t>(word, 0, pointer);
    if (IsPathText(word))
        return {}; // the word is text itself, not a pointer to it
    // The subtraction is unsigned, so an address below magic wraps to a large offset and fails the
    // length test.
    const uint32_t offset = pointer - magic;
    if (offset == 0 || offset >= reader.Length())
        return {};
    uint8_t buffer[kTagPathBlock];
    reader.ReadPadded(offset, buffer, sizeof buffer);
    if (!IsPathText(buffer))
        return {};
    // The length is one short of the block, so the text stays under kTagPathBlock characters even
    // when the block holds no zero.
    return TextUpToZero(buffer, kTagPathBlock - 1);
}

std::string ClassText(uint32_t code) {
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i)
        text[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
    return text;
}

std::string ClassLabel(uint32_t code) {
    for (int i = 0; i < 4; ++i) {
        const uint32_t byte = (code >> (8 * i)) & 0xFF;
        if (byte < 0x20 || byte > 0x7E)
            return "none";
    }
    return ClassText(code);
}

} // namespace vexlan
