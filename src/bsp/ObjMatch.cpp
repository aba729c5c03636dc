/*
 * Pairs the groups of an imported OBJ file with a BSP's submeshes by their "Submesh_N" names and
 * lists the vertices whose positions differ from the stored ones. A first pass counts how many
 * groups name each submesh. The second pass takes each non-empty group through a fixed series of
 * checks, records the first failing reason in skipped, and collects moves for each group that
 * passes.
 */
#include "bsp/ObjMatch.h"

#include <cmath>
#include <map>
#include <optional>

#include "common/Format.h"

namespace vexlan {

namespace {

// The submesh number of a group name the export writes ("Submesh_007"); nothing for any other.
std::optional<int> SubmeshNumber(const std::string& name) {
    const std::string prefix = "Submesh_";
    // The prefix must be followed by one to nine digits, so the value stays below 10^9 and fits an
    // int; "Submesh_" alone, "Submesh_7a" and "submesh_7" give nothing.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 ||
        name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    int number = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return std::nullopt;
        // Leading zeros are read past: "Submesh_7" and "Submesh_007" both give 7, so they count as
        // two groups naming that submesh.
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

std::string Named(const ImportedGroup& group) {
    return group.name.empty() ? std::string("the group before the first \"g\" line")
                              : "group \"" + group.name + "\"";
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

ObjMatch MatchObjGroups(const CBsp& bsp, const std::vector<ImportedGroup>& groups) {
    ObjMatch match;
    std::map<int, int> named; // submesh to the number of groups that name it
    // Counted over every group, empty ones included.
    for (const ImportedGroup& group : groups) {
        if (const auto k = SubmeshNumber(group.name))
            ++named[*k];
    }
    for (const ImportedGroup& group : groups) {
        if (group.vertices.empty() && group.triangles.empty())
            continue;
        const auto k = SubmeshNumber(group.name);
        if (!k) {
            match.skipped.push_back(Named(group) + ": not a submesh the export wrote");
            continue;
        }
        if (*k >= bsp.SubmeshCount()) {
            match.skipped.push_back(
                Format("%s: the BSP has no submesh %d", Named(group).c_str(), *k));
            continue;
        }
        // A name shared by two groups refuses both, whichever of them holds the edited vertices.
        if (named[*k] > 1) {
            match.skipped.push_back(
                Format("%s: %d groups have that name", Named(group).c_str(), named[*k]));
            continue;
        }
        const Submesh& submesh = bsp.GetSubmesh(*k);
        // Vertices are matched by their position in the group, so the counts must agree exactly
        // for vertex numbers to line up.
        if (group.vertices.size() != submesh.VertexCount()) {
            match.skipped.push_back(Format("%s: %zu vertices, but submesh %d has %zu",
                                           Named(group).c_str(), group.vertices.size(), *k,
                                           submesh.VertexCount()));
            continue;
        }
        SubmeshMoves moves{*k, {}};
        bool finite = true;
        // Moves are gathered during the same pass as the finite check, and they are dropped with
        // the group if any coordinate is not finite.
        for (size_t v = 0; v < group.vertices.size(); ++v) {
            finite = finite && Finite(group.vertices[v]);
            if (PositionMoved(submesh.Position(v), group.vertices[v]))
                moves.moves.push_back({static_cast<uint32_t>(v), group.vertices[v]});
        }
        if (!finite) {
            match.skipped.push_back(Named(group) + ": positions that are not numbers");
            continue;
        }
        // matched counts every group taken, whether or not it moved anything; changed receives
        // only groups with at least one move.
        ++match.matched;
        // A submesh of two or fewer vertices never gets this note.
        if (moves.moves.size() == submesh.VertexCount() && submesh.VertexCount() > 2)
            match.notes.push_back(Format("%s moves every vertex of submesh %d: is the file an "
                                         "export of this BSP?",
                                         Named(group).c_str(), *k));
        if (!moves.moves.empty())
            match.changed.push_back(std::move(moves));
    }
    return match;
}

} // namespace vexlan
