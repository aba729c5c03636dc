// Commands on the structure BSPs.
#include <iostream>

#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/Json.h"

namespace vexlan::cli {

namespace {

// The BSP of --bsp (default 0); it must exist unless the map has none.
int ChosenBsp(const CCommandSession& session, const CArguments& args) {
    // A malformed --bsp value is a usage error; a missing one means BSP 0.
    const int bsp = args.IntOption("--bsp", 0);
    // An empty BSP list still answers for BSP 0 ("No BSP loaded").
    if (bsp != 0 && (bsp < 0 || bsp >= session.Map().Bsps().GetBspCount()))
        throw Failure{"no BSP " + std::to_string(bsp) + " in the map"};
    return bsp;
}

// Prints one JSON array with an object per BSP; each name comes from GetBspNames at the same index
// that GetBsp uses, and each box lists its minimum corner first.
void Bsps(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    const CBspManager& bsps = session.Map().Bsps();
    CJson json;
    json.BeginArray();
    for (int b = 0; b < bsps.GetBspCount(); ++b) {
        const CBsp& bsp = *bsps.GetBsp(b);
        const Vector3 centroid = bsp.Centroid();
        const float c[3] = {centroid.x, centroid.y, centroid.z};
        json.BeginObject();
        json.Key("name").String(bsps.GetBspNames()[static_cast<size_t>(b)]);
        json.Key("centroid").Floats(c, 3);
        json.Key("submeshes").BeginArray();
        for (int k = 0; k < bsp.SubmeshCount(); ++k) {
            const Submesh& submesh = bsp.GetSubmesh(k);
            const float box[6] = {submesh.boxMin.x, submesh.boxMin.y, submesh.boxMin.z,
                                  submesh.boxMax.x, submesh.boxMax.y, submesh.boxMax.z};
            json.BeginObject();
            json.Key("vertices").UInt(submesh.VertexCount());
            json.Key("triangles").UInt(submesh.TriangleCount());
            json.Key("shader_id").UInt(submesh.ShaderId());
            json.Key("texture_index").UInt(submesh.textureIndex);
            json.Key("box").Floats(box, 6);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    std::cout << json.Text() << "\n";
}

void MeshInfo(const CArguments& args) {
    // K is parsed before the session is built, so a malformed K fails before the map is opened; K
    // is not range-checked here but passed on to GetMeshInfo.
    const int submesh = args.IntAt(1);
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    // ChosenBsp needs the open map, so it runs only after OpenMap.
    std::cout << session.Map().Bsps().GetMeshInfo(ChosenBsp(session, args), submesh);
}

} // namespace

void AddBspCommands(std::vector<Command>& commands) {
    // The fourth field is the count of required positional arguments: meshinfo needs MAP and K.
    commands.push_back(
        {"bsps", "bsps MAP", "every structure BSP with its submeshes as JSON", 1, Bsps});
    commands.push_back(
        {"meshinfo", "meshinfo MAP K [--bsp N]", "the mesh info text of submesh K", 2, MeshInfo});
}

} // namespace vexlan::cli
