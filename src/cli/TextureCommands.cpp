// Commands on the bitmap tags and their pixels.
#include <QImage>
#include <fstream>
#include <iostream>

#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/Json.h"

namespace vexlan::cli {

namespace {

void Textures(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CTextureManager& textures = session.Session().textureManager;
    CJson json;
    json.BeginArray();
    for (size_t i = 0; i < textures.Count(); ++i) {
        const TextureEntry& entry = textures.Entry(i);
        json.BeginObject();
        json.Key("index").UInt(i);
        json.Key("name").String(entry.name);
        json.Key("id").UInt(entry.id);
        json.Key("use").UInt(textures.BitmapUse(i));
        json.Key("bitmaps").Int(entry.bitmapCount);
        if (entry.RecordCount() > 0) {
            const BitmapDataRecord record = entry.Record(0);
            json.Key("width").Int(record.width).Key("height").Int(record.height);
            json.Key("type")
                .Int(record.type)
                .Key("format")
                .Int(record.format)
                .Key("flags")
                .Int(record.flags);
        }
        json.EndObject();
    }
    json.EndArray();
    std::cout << json.Text() << "\n";
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void WriteRaw(const std::string& path, const DecodedBitmap& bitmap) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bitmap.pixels.data()),
              static_cast<std::streamsize>(bitmap.pixels.size() * sizeof(uint32_t)));
    if (!out)
        throw Failure{"cannot write " + path};
}

void WritePng(const std::string& path, const DecodedBitmap& bitmap) {
    // The decoder's words are 0xAARRGGBB, exactly QImage's ARGB32 layout.
    const QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width,
                       bitmap.height, bitmap.width * 4, QImage::Format_ARGB32);
    if (!image.convertToFormat(QImage::Format_RGBA8888).save(QString::fromStdString(path), "PNG"))
        throw Failure{"cannot write " + path};
}

void Decode(const CArguments& args) {
    const TagId id = ParseHex(args.At(1), "tag id");
    const int record = args.IntOption("--bitmap", 0);
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    CTextureManager& textures = session.Session().textureManager;
    size_t index = textures.Count();
    for (size_t i = 0; i < textures.Count(); ++i)
        index = textures.Entry(i).id == id ? i : index;
    if (index == textures.Count())
        throw Failure{"no listed bitm tag with id " + args.At(1)};
    if (record < 0 || static_cast<size_t>(record) >= textures.Entry(index).RecordCount())
        throw Failure{"no bitmap " + std::to_string(record) + " in that tag"};
    const auto decoded = textures.Decode(index, static_cast<size_t>(record));
    if (!decoded)
        throw Failure{"the pixel data of that bitmap cannot be read"};
    const std::string& out = args.At(2);
    EndsWith(out, ".png") ? WritePng(out, *decoded) : WriteRaw(out, *decoded);
}

} // namespace

void AddTextureCommands(std::vector<Command>& commands) {
    commands.push_back({"textures", "textures MAP", "every listed bitm tag as JSON", 1, Textures});
    commands.push_back(
        {"decode", "decode MAP TAGID OUT [--bitmap K]",
         "writes level 0 of a bitmap decoded: OUT.png as PNG, else raw B, G, R, A bytes", 3,
         Decode});
}

} // namespace vexlan::cli
