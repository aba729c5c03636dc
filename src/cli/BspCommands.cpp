// Commands on the structure BSPs.
#include <iostream>

#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/Json.h"

namespace vexlan::cli {

namespace {

// Makes the BSP of --bsp (default 0) current; it must exist unless the map has none.
void SelectBsp(CCommandSession& session, const CArguments& args) {
    CBspManager& bsps = session.Session().bspManager;
    const int bsp = args.IntOption("--bsp", 0);
    // An empty BSP list still answers for BSP 0 ("No BSP loaded").
    if (bsp != 0 && (bsp < 0 || bsp >= bsps.BspCount()))
        throw Failure{"no BSP " + std::to_string(bsp) + " in the map"};
    bsps.SetCurrentBsp(bsp);
}

void Bsps(const CArguments& args) {
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    CBspManager& bsps = session.Session().bspManager;
    CJson json;
    json.BeginArray();
    for (int b = 0; b < bsps.BspCount(); ++b) {
        bsps.SetCurrentBsp(b);
        const Vector3 centroid = bsps.GetCentroid();
        const float c[3] = {centroid.x, centroid.y, centroid.z};
        json.BeginObject();
        json.Key("name").String(bsps.Names()[static_cast<size_t>(b)]);
        json.Key("centroid").Floats(c, 3);
        json.Key("submeshes").BeginArray();
        for (int k = 0; k < bsps.GetSubmeshCount(); ++k) {
            const Submesh& submesh = bsps.GetSubmesh(k);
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
    const int submesh = args.IntAt(1);
    CCommandSession session(args, nullptr);
    session.OpenMap(args.At(0));
    SelectBsp(session, args);
    std::cout << session.Session().bspManager.GetMeshInfo(submesh);
}

} // namespace

void AddBspCommands(std::vector<Command>& commands) {
    commands.push_back(
        {"bsps", "bsps MAP", "every structure BSP with its submeshes as JSON", 1, Bsps});
    commands.push_back(
        {"meshinfo", "meshinfo MAP K [--bsp N]", "the mesh info text of submesh K", 2, MeshInfo});
}

} // namespace vexlan::cli
