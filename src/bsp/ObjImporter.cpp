/*
 * Reads an OBJ file through tinyobj's callback parser and keeps only positions, faces and the
 * names of groups and objects. It then turns every face into triangles of file-wide vertex
 * numbers. The callbacks fill a Reading: each "g" or "o" line opens a group, each "v" line goes
 * both into the current group and into one file-wide list, and each face is stored unresolved with
 * its group's index. Only after the parse does Import check each face's corners against the whole
 * vertex list, cut polygons with CutPolygon and fill the groups' triangles. A broken limit
 * discards everything read.
 */
#include "bsp/ObjImporter.h"

#include <tiny_obj_loader.h>

#include <fstream>

#include "bsp/PolygonCut.h"
#include "common/Format.h"

namespace vexlan {

namespace {

// One face as the file gave it: its corners' file-wide vertex numbers (0 for a corner that names
// none), and the group it belongs to.
struct Face {
    // Index into Reading::groups of the group that was current when the face line was read.
    size_t group;
    std::vector<int64_t> corners;
};

// What the loader's callbacks collect; faces are resolved once every vertex is known, since a
// face may name a vertex that a later line gives.
struct Reading {
    std::vector<ImportedGroup> groups;
    std::vector<Vector3> vertices; // every "v" line of the file
    std::vector<Face> faces;
    bool overflow = false; // a limit was broken: nothing more is kept
    // The reason given by the first Break; later breaks leave it as it is.
    const char* broken = nullptr;

    // Opens an unnamed group for lines that come before any "g" or "o" line, so every vertex and
    // face has a group to go to.
    ImportedGroup& Current() {
        if (groups.empty())
            StartGroup("");
        return groups.back();
    }
    void StartGroup(std::string name) {
        if (groups.size() >= CObjImporter::kMaxGroups) {
            Break("more than 1000 groups");
            return;
        }
        ImportedGroup& group = groups.emplace_back();
        group.name = std::move(name);
        // Counted from 1: with 4 vertices read before this line, the group's first vertex is
        // number 5.
        group.firstVertex = vertices.size() + 1;
    }
    void Break(const char* reason) {
        if (!overflow)
            broken = reason;
        overflow = true;
    }
};

// The user pointer every callback receives is the Reading that Import hands to the loader.
Reading& Of(void* user) {
    return *static_cast<Reading*>(user);
}

void OnVertex(void* user, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z,
              tinyobj::real_t) {
    Reading& reading = Of(user);
    if (reading.overflow)
        return;
    ImportedGroup& group = reading.Current();
    if (reading.overflow)
        return;
    if (group.vertices.size() >= CObjImporter::kMaxVertices) {
        reading.Break("more than 20000 vertices in a group");
        return;
    }
    group.vertices.push_back({x, y, z});
    reading.vertices.push_back({x, y, z});
}

// A corner as a file-wide number from 1: negative numbers count back from the last vertex read.
int64_t Resolved(int number, size_t verticesSoFar) {
    // Example with 5 vertices read so far: 3 stays 3, -1 gives 5 (the last), -5 gives 1, and both
    // -6 and 0 give 0, which Import leaves out. Positive numbers are not checked here, since a
    // later "v" line may still supply them.
    if (number > 0)
        return number;
    if (number < 0 && static_cast<int64_t>(verticesSoFar) + number >= 0)
        return static_cast<int64_t>(verticesSoFar) + number + 1;
    return 0;
}

void OnFace(void* user, tinyobj::index_t* indices, int count) {
    Reading& reading = Of(user);
    if (reading.overflow)
        return;
    reading.Current();
    if (reading.overflow)
        return;
    Face face{reading.groups.size() - 1, {}};
    // More corners than a group may have triangles can never be kept.
    if (static_cast<size_t>(count) > CObjImporter::kMaxTriangles + 2) {
        reading.Break("more than 20000 faces in a group");
        return;
    }
    face.corners.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        face.corners.push_back(Resolved(indices[i].vertex_index, reading.vertices.size()));
    reading.faces.push_back(std::move(face));
}

void OnGroup(void* user, const char** names, int count) {
    // A line naming several groups makes one group whose name joins them with single spaces: "g
    // wall floor" gives "wall floor".
    std::string name;
    for (int i = 0; i < count; ++i)
        name += (i > 0 ? " " : "") + std::string(names[i]);
    Of(user).StartGroup(name);
}

void OnObject(void* user, const char* name) {
    // Trailing spaces and tabs are trimmed, so "o box  " names the group "box".
    std::string text = name;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    Of(user).StartGroup(text);
}

} // namespace

const Vector3* CObjImporter::Vertex(uint32_t number) const {
    // Linear search over the groups. The subtraction comes only after number >= firstVertex, so it
    // cannot wrap, and number 0 matches no group because firstVertex is at least 1.
    for (const ImportedGroup& group : groups_) {
        if (number >= group.firstVertex && number - group.firstVertex < group.vertices.size())
            return &group.vertices[number - group.firstVertex];
    }
    return nullptr;
}

Outcome CObjImporter::Import(const std::string& path) {
    // Cleared first, so a file that fails to open leaves no groups from an earlier import.
    groups_.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return Outcome::Failed(
            Notice(OutcomeKind::IoFailure)
                .About(path)
                .Logging(Format("Could not open mesh file %s.\n", path.c_str()), Tone::Failure));
    log_.Print(Format("Importing mesh file: %s\n", path.c_str()), Tone::Heading);

    // Only the four callbacks below are set, so texture coordinates, normals and materials are
    // passed over by the parser.
    Reading reading;
    tinyobj::callback_t callbacks;
    callbacks.vertex_cb = OnVertex;
    callbacks.index_cb = OnFace;
    callbacks.group_cb = OnGroup;
    callbacks.object_cb = OnObject;
    std::string warnings, errors;
    // Without a material reader no .mtl file is ever opened: the mesh alone is read.
    tinyobj::LoadObjWithCallback(file, callbacks, &reading, nullptr, &warnings, &errors);
    // Each refusal clears the groups again, so a refused file leaves none behind.
    const auto refuse = [&](const char* reason) {
        groups_.clear();
        return Outcome::Failed(
            Notice(OutcomeKind::RefusedValue)
                .About(path)
                .Logging(Format("Mesh file %s refused: %s.\n", path.c_str(), reason),
                         Tone::Failure));
    };
    if (reading.overflow)
        return refuse(reading.broken);

    int leftOut = 0;
    for (const Face& face : reading.faces) {
        // A face is kept only with three or more corners, each a number from 1 to the file's
        // vertex count. A forward reference to a later "v" line passes, since the whole list is
        // known by now.
        bool named = face.corners.size() >= 3;
        for (int64_t corner : face.corners)
            named = named && corner >= 1 && static_cast<size_t>(corner) <= reading.vertices.size();
        if (!named) {
            ++leftOut;
            continue;
        }
        std::vector<Vector3> points;
        points.reserve(face.corners.size());
        for (int64_t corner : face.corners)
            points.push_back(reading.vertices[static_cast<size_t>(corner - 1)]);
        ImportedGroup& group = reading.groups[face.group];
        // CutPolygon returns 0-based corner positions, and face.corners maps them back: a cut
        // {3,0,1} of a face with corners 4,5,6,7 becomes 7,4,5.
        for (const std::array<uint32_t, 3>& cut : CutPolygon(points)) {
            // The limit is checked after cutting, so a group whose faces each fit on their own can
            // still be refused.
            if (group.triangles.size() >= kMaxTriangles)
                return refuse("more than 20000 faces in a group");
            group.triangles.push_back({static_cast<uint32_t>(face.corners[cut[0]]),
                                       static_cast<uint32_t>(face.corners[cut[1]]),
                                       static_cast<uint32_t>(face.corners[cut[2]])});
        }
    }
    // Moved only once every face has been cut, so groups_ holds either the whole file or nothing.
    groups_ = std::move(reading.groups);
    // Left-out faces are logged, but the import still succeeds.
    if (leftOut > 0)
        log_.Print(
            Format("Left out %d faces of %s with fewer than three corners, or corners that name no "
                   "vertex of the file.\n",
                   leftOut, path.c_str()),
            Tone::Failure);
    return Outcome::Ok();
}

} // namespace vexlan
