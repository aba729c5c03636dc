// Commands on the bitmap tags and their pixels.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "common/Format.h"
#include "export/PngEncoder.h"
#include "textures/BitmapFacts.h"

namespace vexlan::cli {

namespace {

// Opens the map without a report stream and prints one JSON array on one line. Width, height,
// type, format and flags come from record 0 only, and are left out when an entry has no records.
void Textures(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CTextureManager& textures = session.Map().Textures();
    CJson json;
    json.BeginArray();
    for (size_t i = 0; i < textures.Count(); ++i) {
        const TextureEntry& entry = textures.Entry(i);
        json.BeginObject();
        json.Key("index").UInt(i);
        json.Key("name").String(entry.name);
        json.Key("id").UInt(entry.id);
        json.Key("use").UInt(static_cast<uint32_t>(textures.UseOf(i)));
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

// The size test comes first so that the compare start never goes below zero: "a.png" against
// ".png" compares from position 1. The match is case-sensitive, so "OUT.PNG" is written raw.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Writes the pixels as 32-bit words in host order with no header, truncating any old file. The
// stream state after the write also catches a file that failed to open.
void WriteRaw(const std::string& path, const DecodedBitmap& bitmap) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bitmap.pixels.data()),
              static_cast<std::streamsize>(bitmap.pixels.size() * sizeof(uint32_t)));
    if (!out)
        throw Failure{"cannot write " + path};
}

// Returns false instead of throwing, so the exporter can log a refusal and go on, while WritePng
// turns the same result into a Failure.
bool SavePng(const std::string& path, const DecodedBitmap& bitmap) {
    return WritePngFile(path, RgbaImage(bitmap.width, bitmap.height, bitmap.pixels.data()));
}

void WritePng(const std::string& path, const DecodedBitmap& bitmap) {
    if (!SavePng(path, bitmap))
        throw Failure{"cannot write " + path};
}

// The tag id is parsed before the map is opened, so bad hex fails first. Count() stands for "not
// found". The loop does not stop at a match, so when several entries share the id, the highest
// index is used.
void Decode(const CArguments& args) {
    const TagId id = ParseHex(args.At(1), "tag id");
    const int record = args.IntOption("--bitmap", 0);
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CTextureManager& textures = session.Map().Textures();
    size_t index = textures.Count();
    for (size_t i = 0; i < textures.Count(); ++i)
        index = textures.Entry(i).id == id ? i : index;
    if (index == textures.Count())
        throw Failure{"no listed bitm tag with id " + args.At(1)};
    // The negative check runs before the size_t cast, since -1 would wrap to a huge index.
    if (record < 0 || static_cast<size_t>(record) >= textures.Entry(index).RecordCount())
        throw Failure{"no bitmap " + std::to_string(record) + " in that tag"};
    const auto decoded = textures.Decode(index, static_cast<size_t>(record));
    if (!decoded)
        throw Failure{"the pixel data of that bitmap cannot be read"};
    const std::string& out = args.At(2);
    EndsWith(out, ".png") ? WritePng(out, *decoded) : WriteRaw(out, *decoded);
}

// Returns the first entry with the id; `given` is the user's own text, repeated in the message.
size_t FindTexture(const CTextureManager& textures, TagId id, const std::string& given) {
    for (size_t i = 0; i < textures.Count(); ++i) {
        if (textures.Entry(i).id == id)
            return i;
    }
    throw Failure{"no listed bitm tag with id " + given};
}

// Writes the records of one bitm tag under `folder`: one JSON line per file written, and one per
// record that could not be, with the reason. Returns how many were not written.
class CBitmapExport {
public:
    // Keeps a reference to the texture manager, which must outlive the exporter; in ExportBitmaps
    // the session owns it.
    CBitmapExport(const CTextureManager& textures, std::filesystem::path folder)
        : textures_(textures), folder_(std::move(folder)) {}

    // A tag with no readable records counts as one unwritten item, and its JSON line has no
    // "bitmap" key. Otherwise each record is tried on its own, and one failure does not stop the
    // rest.
    void ExportTag(size_t index) {
        const TextureEntry& entry = textures_.Entry(index);
        if (entry.RecordCount() == 0)
            return Refused(entry, std::nullopt, "the tag has no bitmap records it can read");
        for (size_t record = 0; record < entry.RecordCount(); ++record)
            ExportRecord(index, record);
    }
    size_t Written() const { return written_; }
    size_t NotWritten() const { return notWritten_; }

private:
    // The file is counted and its JSON line printed only after the PNG is saved. A failed decode
    // or write goes through Refused with the decoder's reason or the path.
    void ExportRecord(size_t index, size_t record) {
        const TextureEntry& entry = textures_.Entry(index);
        std::string why;
        const auto decoded = textures_.Decode(index, record, why);
        if (!decoded)
            return Refused(entry, record, why);
        const std::filesystem::path file = folder_ / UniqueName(entry, record);
        std::error_code error;
        // The export name can hold folders taken from the tag path, so they are made first. The
        // error_code overload does not throw; a folder that could not be made shows up as a failed
        // SavePng.
        std::filesystem::create_directories(file.parent_path(), error);
        if (!SavePng(file.string(), *decoded))
            return Refused(entry, record, "cannot write " + file.string());
        ++written_;
        CJson json;
        json.BeginObject().Key("file").String(file.string());
        Describe(json, entry, record);
        json.Key("width").Int(decoded->width).Key("height").Int(decoded->height).EndObject();
        std::cout << json.Text() << "\n";
    }

    // Tags of one path (protected maps give many the same) never overwrite each other's files.
    std::string UniqueName(const TextureEntry& entry, size_t record) {
        // A name already used gets "_" and the id as eight hex digits inserted before its last
        // four characters. For example, "a/b.png" with id 0x1A2B3C4D becomes "a/b_1A2B3C4D.png".
        std::string name = BitmapExportName(entry.name, entry.id, record, entry.RecordCount());
        if (!used_.insert(name).second) {
            name.insert(name.size() - 4, Format("_%08X", entry.id));
            used_.insert(name);
        }
        return name;
    }

    // Counts the refusal and prints a JSON line with the reason under "error". Callers write
    // `return Refused(...)` to end early.
    void Refused(const TextureEntry& entry, std::optional<size_t> record, const std::string& why) {
        ++notWritten_;
        CJson json;
        json.BeginObject();
        Describe(json, entry, record);
        json.Key("error").String(why).EndObject();
        std::cout << json.Text() << "\n";
    }

    static void Describe(CJson& json, const TextureEntry& entry, std::optional<size_t> record) {
        json.Key("tag").UInt(entry.id).Key("name").String(entry.name);
        if (record)
            json.Key("bitmap").UInt(*record);
    }

    const CTextureManager& textures_;
    std::filesystem::path folder_;
    // Holds the names from every tag of one export, so clashes between different tags are found
    // too.
    std::set<std::string> used_;
    size_t written_ = 0;
    size_t notWritten_ = 0;
};

// Without --tag the id stays 0 and is unused. The folder's own error is ignored; is_directory
// decides. FindTexture throws before any file is written if the id is not listed. The flush puts
// every JSON line out before main's error line, whose count reads, for example, "2 of 10 bitmaps
// were not written".
void ExportBitmaps(const CArguments& args) {
    const std::optional<std::string> tag = args.Option("--tag");
    const TagId id = tag ? ParseHex(*tag, "tag id") : 0;
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CTextureManager& textures = session.Map().Textures();
    const std::filesystem::path folder(args.At(1));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder))
        throw Failure{"cannot make the folder " + args.At(1)};
    CBitmapExport exporter(textures, folder);
    if (tag) {
        exporter.ExportTag(FindTexture(textures, id, *tag));
    } else {
        for (size_t i = 0; i < textures.Count(); ++i)
            exporter.ExportTag(i);
    }
    std::cout.flush();
    if (exporter.NotWritten() > 0)
        throw Failure{Format("%zu of %zu bitmaps were not written", exporter.NotWritten(),
                             exporter.NotWritten() + exporter.Written())};
}

} // namespace

// The number in each entry is the minimum count of positional arguments, which Run checks before
// calling the handler.
void AddTextureCommands(std::vector<Command>& commands) {
    commands.push_back({"textures", "textures MAP", "every listed bitm tag as JSON", 1, Textures});
    commands.push_back(
        {"decode", "decode MAP TAGID OUT [--bitmap K]",
         "writes level 0 of a bitmap decoded: OUT.png as PNG, else raw B, G, R, A bytes", 3,
         Decode});
    commands.push_back({"export-bitmaps", "export-bitmaps MAP DIR [--tag TAGID]",
                        "writes every bitmap of every bitm tag (or of one) as PNG under DIR, named "
                        "after the tag path; one JSON line per file, or per bitmap not written",
                        2, ExportBitmaps});
}

} // namespace vexlan::cli
