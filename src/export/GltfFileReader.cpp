/*
 * Loads a glTF 2.0 file into a tinygltf model for the import, while keeping every file it touches
 * within bounds. ReadGltfFile resolves the path and reads it whole with ReadBytes. It then hands
 * the bytes to tinygltf with file-system callbacks that share one Folder, the document's resolved
 * folder. Those callbacks read only plain files inside that folder, refuse every write, and leave
 * images undecoded.
 */
#include "export/GltfFileReader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/Format.h"

namespace vexlan {

namespace {

namespace fs = std::filesystem;

Outcome Unreadable(const std::string& path, const std::string& why) {
    return Outcome::Refused(OutcomeKind::IoFailure,
                            Format("Could not read %s: %s.", path.c_str(), why.c_str()), path);
}

// Where the files a document names may lie: its own folder, links followed.
struct Folder {
    fs::path root;
};

// The file `name` leads to, when it is a plain file inside the folder; empty otherwise.
fs::path Inside(const Folder& folder, const std::string& name) {
    // Any filesystem error, including one from is_regular_file, makes the name lead nowhere.
    std::error_code error;
    const fs::path file = fs::weakly_canonical(fs::path(name), error);
    if (error || !fs::is_regular_file(file, error) || error)
        return {};
    // The match is by path component, not by string prefix. With root /a/b, the file /a/b/c.bin
    // matches every root component and is kept. The file /a/bc.bin differs at "b" against "bc.bin"
    // and is refused.
    const auto [end, at] =
        std::mismatch(folder.root.begin(), folder.root.end(), file.begin(), file.end());
    return end == folder.root.end() ? file : fs::path();
}

bool Exists(const std::string& name, void* user) {
    return !Inside(*static_cast<Folder*>(user), name).empty();
}

std::string AsGiven(const std::string& name, void*) {
    return name; // no ~ or $VARIABLE is ever expanded
}

bool ReadBytes(const fs::path& file, std::vector<unsigned char>& out, std::string& why) {
    std::error_code error;
    const uintmax_t size = fs::file_size(file, error);
    if (error) {
        why = "its size cannot be read";
        return false;
    }
    // The size is checked before the buffer is resized, so no file can make the read allocate more
    // than kMaxGltfFileBytes.
    if (size > kMaxGltfFileBytes) {
        why = "it is larger than 1 GiB";
        return false;
    }
    std::ifstream stream(file, std::ios::binary);
    out.resize(static_cast<size_t>(size));
    if (!stream.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size))) {
        why = "it cannot be read";
        return false;
    }
    return true;
}

bool ReadBeside(std::vector<unsigned char>* out, std::string* err, const std::string& name,
                void* user) {
    const fs::path file = Inside(*static_cast<Folder*>(user), name);
    // This text stands when Inside refuses the name; ReadBytes replaces it with its own reason
    // when the read fails.
    std::string why = "it is not a file inside the glTF file's folder";
    if (!file.empty() && ReadBytes(file, *out, why))
        return true;
    // err may be null. When it is not, each refused file adds one line to it, which FirstLine
    // later cuts to the first.
    if (err != nullptr)
        *err += Format("%s: %s\n", name.c_str(), why.c_str());
    return false;
}

// Returning false turns down every write tinygltf asks for.
bool NeverWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Images stay as they are: the import reads no pixel.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    // Returning true accepts the image with its pixels left unread.
    return true;
}

// tinygltf's first line of complaint.
std::string FirstLine(const std::string& text) {
    // Without a newline, find returns npos and the whole text is kept.
    const std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? std::string("it is not a glTF 2.0 file") : line;
}

} // namespace

Result<std::shared_ptr<tinygltf::Model>> ReadGltfFile(const std::string& path) {
    std::error_code error;
    // The path is resolved with links followed, so its parent is the real folder that Inside
    // compares against.
    const fs::path file = fs::weakly_canonical(fs::path(path), error);
    if (error || !fs::is_regular_file(file, error))
        return Unreadable(path, "it is not a file");
    std::vector<unsigned char> bytes;
    std::string why;
    if (!ReadBytes(file, bytes, why))
        return Unreadable(path, why);

    Folder folder{file.parent_path()};
    tinygltf::TinyGLTF loader;
    // The callbacks receive &folder as their user pointer; folder lives on this stack frame until
    // the load below has finished.
    loader.SetFsCallbacks({Exists, AsGiven, ReadBeside, NeverWrite, &folder});
    loader.SetImageLoader(SkipImage, nullptr);
    auto model = std::make_shared<tinygltf::Model>();
    std::string errors, warnings;
    const std::string base = folder.root.string();
    // A binary glTF starts with the magic bytes "glTF"; anything else is parsed as JSON.
    const bool binary = bytes.size() >= 4 && bytes[0] == 'g' && bytes[1] == 'l' &&
                        bytes[2] == 'T' && bytes[3] == 'F';
    // The casts to unsigned int cannot truncate, since ReadBytes refused anything over 1 GiB.
    const bool read =
        binary ? loader.LoadBinaryFromMemory(model.get(), &errors, &warnings, bytes.data(),
                                             static_cast<unsigned int>(bytes.size()), base)
               : loader.LoadASCIIFromString(model.get(), &errors, &warnings,
                                            reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<unsigned int>(bytes.size()), base);
    if (!read)
        return Unreadable(path, FirstLine(errors));
    return model;
}

} // namespace vexlan
