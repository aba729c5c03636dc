/*
 * Writes a BSP's submeshes as Wavefront OBJ text. Each submesh becomes a group with its vertex
 * positions, a comment line after every tenth vertex, and its triangle faces. `base` offsets face
 * indices so they count across all groups from 1, as OBJ requires. `base` and `comment` are passed
 * by reference and carry on where the previous call stopped. ExportObj builds the whole text in
 * memory, writes it in one call, and turns each failure into an Outcome.
 */
#include "bsp/ObjExport.h"

#include <charconv>
#include <cstdio>
#include <memory>

namespace vexlan {

namespace {

// Fixed notation with six decimals and an ASCII minus, whatever the process's locale says.
void AppendFixed(std::string& out, float value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

void AppendInt(std::string& out, long long value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Closes the file if ExportObj returns before releasing it.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

std::string ObjText(const CBsp& bsp, long long& base, long long& comment) {
    std::string text;
    for (int k = 0; k < bsp.SubmeshCount(); ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        char group[32];
        // The group number is padded to three digits; every line ends in CRLF.
        std::snprintf(group, sizeof group, "g Submesh_%03d\r\n", k);
        text += group;
        const size_t vertices = submesh.VertexCount();
        for (size_t v = 0; v < vertices; ++v) {
            const Vector3 p = submesh.Position(v);
            text += "v ";
            AppendFixed(text, p.x);
            text += ' ';
            AppendFixed(text, p.y);
            text += ' ';
            AppendFixed(text, p.z);
            text += "\r\n";
            // Vertices 0, 10, 20 and so on are each followed by a comment giving the vertex
            // number, the shared counter (raised by 10 each time) and the submesh's vertex count.
            if (v % 10 == 0) {
                comment += 10;
                text += "#vertex ";
                AppendInt(text, static_cast<long long>(v));
                text += ' ';
                AppendInt(text, comment);
                text += " (";
                AppendInt(text, static_cast<long long>(vertices));
                text += ")\r\n";
            }
        }
        for (size_t t = 0; t < submesh.TriangleCount(); ++t) {
            text += "f ";
            for (int corner = 0; corner < 3; ++corner) {
                // With base starting at 1, the first submesh's vertex 0 is OBJ index 1. After a
                // 100-vertex submesh, the next one's vertex 0 is 101.
                AppendInt(text, submesh.indices[3 * t + static_cast<size_t>(corner)] + base);
                text += corner < 2 ? " " : "\r\n";
            }
        }
        base += static_cast<long long>(vertices);
    }
    return text;
}

Outcome ExportObj(const CBspManager& bsps, int index, MapLayout layout, const std::string& path) {
    const CBsp* bsp = bsps.GetBsp(index);
    // A missing BSP or a map without a layout quietly reports that no map is open.
    if (bsp == nullptr || layout == MapLayout::None)
        return Outcome::Quiet(OutcomeKind::NoMapOpen);
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return Outcome::Failed(Notice(OutcomeKind::IoFailure)
                                   .About(path)
                                   .Saying("Failed to create exported mesh file."));
    long long base = 1;
    long long comment = 1;
    const std::string text = ObjText(*bsp, base, comment);
    // The file is released before fclose so the deleter does not close it twice. A failed close
    // counts as a failed write. If fwrite falls short, the file stays owned and the deleter closes
    // it.
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
                         std::fclose(file.release()) == 0;
    if (!written)
        return Outcome::Failed(
            Notice(OutcomeKind::IoFailure)
                .About(path)
                .Saying("Failed to write exported mesh file.")
                .Logging("Failed to write exported mesh file " + path + ".\n", Tone::Failure));
    return Outcome::Ok();
}

} // namespace vexlan
