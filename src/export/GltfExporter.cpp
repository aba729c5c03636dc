/*
 * Exports an open map to glTF in fixed stages that fill the exporter's maps and vectors in turn.
 * The stages collect BSP submesh primitives and place their lightmaps in one atlas, gather object
 * placements with one primitive set per model, and decode, bake and encode each texture key in
 * use. Lit colours are then matched to each texture's mean, and the node tree is built with
 * materials made on demand per shader. The stages depend on one another's results, so Export must
 * call them in its order. Problems met along the way are counted and logged once at the end,
 * before the document is written through CGltfDocument.
 */
#include "export/GltfExporter.h"
#include "common/Version.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "common/Format.h"
#include "export/DetailBake.h"
#include "export/MapIdentity.h"
#include "export/PlacementRotation.h"
#include "export/PngEncoder.h"
#include "platform/ReplacementFile.h"

namespace vexlan {

namespace {

// An input/output failure naming `path`, with a short message for the user and a fuller line for
// the log.
Outcome WriteFailed(const std::string& path) {
    return Outcome::Failed(
        Notice(OutcomeKind::IoFailure)
            .About(path)
            .Saying("Failed to write the glTF file.")
            .Logging(Format("Failed to write %s.\n", path.c_str()), Tone::Failure));
}

// The part of a tag path after its last backslash.
std::string LastPart(const std::string& path) {
    // With no backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // returned. Example: "levels\\canyon\\rock" gives "rock".
    return path.substr(path.find_last_of('\\') + 1);
}

// A name made of letters, digits, '-' and '_' only, so that a tag path can neither leave the
// output's folder nor need escaping in a URI.
std::string SafeFileName(const std::string& text) {
    std::string safe;
    // Only the first 64 bytes are kept; '_' passes through as '_'. Example: "rock.wall 2" gives
    // "rock_wall_2".
    for (char c : text.substr(0, 64))
        safe += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return safe;
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    CReplacementFile file(path);
    // Each step runs only if the one before succeeded, and nothing is committed after a failed
    // write or flush.
    return file.Create() && file.File().Write(bytes.data(), bytes.size()) && file.File().Flush() &&
           file.Commit();
}

// The mean of an image's colour channels, as stored, 0..1.
std::array<float, 3> MeanColour(const TextureImage& image) {
    std::array<double, 3> sums{};
    const size_t channels = static_cast<size_t>(image.channels);
    // Only whole pixels are read, so trailing bytes that do not fill a pixel are skipped.
    for (size_t i = 0; i + channels <= image.pixels.size(); i += channels)
        for (size_t c = 0; c < 3; ++c)
            sums[c] += image.pixels[i + c];
    // At least one pixel is counted, so an empty image gives 0 rather than a division by zero.
    // Example: a red pixel of 255 and one of 0 average to 0.5.
    const double count = std::max<double>(1, double(image.pixels.size() / channels)) * 255.0;
    return {float(sums[0] / count), float(sums[1] / count), float(sums[2] / count)};
}

// A value that is not a number or infinite becomes 0 and clears `allFinite`. The flag stays
// cleared across calls, so one bad component marks the whole placement.
double Finite(float value, bool& allFinite) {
    allFinite = allFinite && std::isfinite(value);
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

std::string TagIdText(TagId id) {
    // Eight upper-case hex digits, zero-padded: 0x1A2B gives "00001A2B".
    return Format("%08X", id);
}

std::string PlacementNodeName(const CScenario& scenario, ObjectClass objectClass, int index) {
    // The class label and index, followed by the last part of the type's tag path when the
    // scenario names one.
    const std::string type = scenario.GetTypeName(objectClass, index);
    return Format("%s %d", LabelOf(objectClass), index) +
           (type.empty() ? "" : " " + LastPart(type));
}

CGltfExporter::CGltfExporter(const CLoadedMap& map, const GltfExportOptions& options, ILogSink& log)
    : map_(map), options_(options), log_(log), document_(std::string("Vexlan ") + kVersion),
      lightmaps_(map) {}

Outcome ExportGltf(const CLoadedMap& map, const GltfExportOptions& options, ILogSink& log,
                   IProgress& progress) {
    // A fresh exporter each time, because every stage adds to its members.
    CGltfExporter exporter(map, options, log);
    return exporter.Export(progress);
}

// Either every BSP or only options_.bsp. An out-of-range bsp gives an empty list, which Export
// refuses unless the map has no BSPs at all.
std::vector<int> CGltfExporter::ChosenBsps() const {
    const int count = map_.Bsps().GetBspCount();
    std::vector<int> chosen;
    for (int b = 0; b < count; ++b) {
        if (options_.allBsps || b == options_.bsp)
            chosen.push_back(b);
    }
    return chosen;
}

Outcome CGltfExporter::Export(IProgress& progress) {
    if (!map_.File().IsLoaded())
        return Outcome::Refused(OutcomeKind::NoMapOpen, "Could not export: no map is open.");
    const int bsps = map_.Bsps().GetBspCount();
    // A map with no BSPs is not refused, so its objects can still be exported.
    if (!options_.allBsps && bsps > 0 && (options_.bsp < 0 || options_.bsp >= bsps)) {
        return Outcome::Refused(OutcomeKind::RefusedValue,
                                Format("Could not export: the map has no BSP %d.", options_.bsp));
    }
    CollectGeometry();
    PlaceLightmaps();
    CollectPlacements();
    // One progress step per texture, plus 2, plus 1 more for the atlas image. Example: 10 textures
    // and an atlas give 13.
    const int total = static_cast<int>(UsedTextures().size()) + (atlas_.Empty() ? 2 : 3);
    progress.Advance(1, total);
    if (!AddTextures(progress, total))
        return WriteFailed(options_.path);
    MatchLightToBases();
    GltfNode rootNode;
    rootNode.name = std::filesystem::path(map_.File().Path()).stem().string();
    // The rotation is carried by the root alone, so every child node keeps the map's world
    // coordinates times the scale.
    rootNode.rotation = kZUpToYUp;
    rootNode.numbers = {{"metres_per_world_unit", options_.scale}};
    AddIdentity(IdentityOf(map_), rootNode);
    // An import finds the vertices the lightmap's detail added by making them again.
    if (!atlas_.Empty())
        rootNode.numbers.push_back({"lightmap_detail", 1});
    const int root = document_.AddNode(rootNode);
    document_.SetRoot(root);
    AddBspNodes(root);
    AddObjectNodes(root);
    ReportGaps();
    const bool written = Write();
    progress.Advance(total, total);
    if (!written)
        return WriteFailed(options_.path);
    return Outcome::Confirmed(
        Format("Exported %s (%d meshes, %d materials, %d textures, %d objects).\n",
               options_.path.c_str(), document_.MeshCount(), document_.MaterialCount(),
               document_.TextureCount(), static_cast<int>(placed_.size())),
        "Export complete.", options_.path);
}

void CGltfExporter::CollectGeometry() {
    const MapLayout layout = map_.File().Layout();
    for (int b : ChosenBsps()) {
        // One primitive list and one page list are pushed per chosen BSP, even an empty one, so
        // index i matches ChosenBsps()[i] in AddBspNodes.
        std::vector<MeshPrimitive>& primitives = bspPrimitives_.emplace_back();
        std::vector<int>& pages = bspPages_.emplace_back();
        const CBsp& bsp = *map_.Bsps().GetBsp(b);
        for (int k = 0; k < bsp.SubmeshCount(); ++k) {
            const DecodedBitmap* lightmap = options_.lighting ? lightmaps_.Of(b, k) : nullptr;
            MeshPrimitive primitive =
                SubmeshPrimitive(bsp.GetSubmesh(k), layout, options_.scale, gaps_, lightmap);
            if (primitive.indices.empty())
                continue;
            // Lit draws a material whose lightmap cannot be drawn as Textured: base map only.
            const auto& lights = map_.Lighting().Of(b).submeshes;
            primitive.layered = options_.lighting && static_cast<size_t>(k) < lights.size() &&
                                lights[static_cast<size_t>(k)].state != LightmapState::AsTextured;
            // Pages are keyed by the lightmap's address, so submeshes that share a lightmap share
            // one atlas page.
            if (lightmap != nullptr && atlasPages_.count(lightmap) == 0)
                atlasPages_[lightmap] = atlas_.Add(*lightmap);
            // Pushed alongside the primitive, after empty submeshes are skipped, so that pages[i]
            // stays paired with primitives[i].
            pages.push_back(lightmap != nullptr ? atlasPages_[lightmap] : -1);
            primitives.push_back(std::move(primitive));
        }
    }
}

// Every BSP primitive of a lit export samples the atlas at TEXCOORD_1: a lit one where its page
// lies there, any other the white patch, so that a tool multiplying by the atlas leaves it as it
// is.
void CGltfExporter::PlaceLightmaps() {
    if (atlas_.Empty())
        return;
    // The atlas must be built before White and Place are asked for coordinates.
    atlas_.Build();
    for (size_t b = 0; b < bspPrimitives_.size(); ++b) {
        for (size_t i = 0; i < bspPrimitives_[b].size(); ++i) {
            MeshPrimitive& primitive = bspPrimitives_[b][i];
            const int page = bspPages_[b][i];
            std::vector<float>& coords = primitive.lightmapCoords;
            // A primitive without a page gets the white patch at every vertex, so that TEXCOORD_1
            // has as many entries as POSITION.
            if (page < 0) {
                const std::array<float, 2> white = atlas_.White();
                coords.clear();
                for (size_t v = 0; v < primitive.VertexCount(); ++v)
                    coords.insert(coords.end(), white.begin(), white.end());
                continue;
            }
            // Each (u, v) pair is mapped from the lightmap's own 0..1 space into its page in the
            // atlas, in place.
            for (size_t at = 0; at + 1 < coords.size(); at += 2) {
                const std::array<float, 2> placed = atlas_.Place(page, coords[at], coords[at + 1]);
                coords[at] = placed[0];
                coords[at + 1] = placed[1];
            }
        }
    }
}

void CGltfExporter::CollectPlacements() {
    if (!options_.objects)
        return;
    for (ObjectClass objectClass : kPlacedClasses) {
        for (int j = 0; j < map_.Scenario().GetObjectCount(objectClass); ++j) {
            const CModel* model = map_.Scenario().GetModel(objectClass, j);
            // Every placement is kept, even without a model, so it still gets a node.
            placed_.push_back({objectClass, j, model});
            if (model == nullptr || modelPrimitives_.count(model) != 0)
                continue;
            // models_ keeps first-seen order, so that meshes are added in a fixed order.
            // modelPrimitives_ builds each model only once.
            models_.push_back(model);
            modelPrimitives_[model] = ModelPrimitives(*model, options_.scale, gaps_);
        }
    }
}

// Viewers multiply a vertex's colour with the base colour in linear light, the Lit mode multiplies
// the stored values: each lit primitive's light is matched to its material's texture.
void CGltfExporter::MatchLightToBases() {
    for (auto& primitives : bspPrimitives_) {
        for (MeshPrimitive& primitive : primitives) {
            const auto mean = means_.find(KeyOf(primitive));
            // Only primitives that have vertex colours and a texture whose mean was measured are
            // matched.
            if (!primitive.colours.empty() && mean != means_.end())
                MatchLightToBase(primitive, mean->second);
        }
    }
}

// The texture a primitive's material shows: its base map, with the bump map's alpha where an
// alpha-tested environment shader cuts by it.
CGltfExporter::TextureKey CGltfExporter::KeyOf(const MeshPrimitive& primitive) const {
    TextureKey key{primitive.texture};
    const ShaderLayers* layers = map_.Shaders().Find(primitive.shader);
    // A lit export shows surfaces as the Lit mode does, detail maps and all.
    if (primitive.layered && layers != nullptr && layers->kind == ShaderKind::Environment &&
        (layers->primaryDetail.Present() || layers->secondaryDetail.Present() ||
         layers->microDetail.Present()))
        key.detailed = primitive.shader;
    // A cut by the bump map's alpha takes precedence over colourOnly, so such a key keeps its
    // alpha.
    if (layers != nullptr && layers->CutsByBump()) {
        key.alpha = layers->bump.texture;
        key.alphaScale = layers->bump.scale;
    } else if (layers != nullptr && layers->kind == ShaderKind::Environment) {
        // Viewers that premultiply an image's alpha (Blender does) would blacken what a blended
        // shader's mask sets to 0: the image keeps the colours alone.
        key.colourOnly = true;
    }
    return key;
}

// Alpha-tested shaders cut at one half; an environment shader's base map alpha is a mask for its
// detail or specular work, never transparency; other shaders take what their texture's alpha
// holds.
AlphaMode CGltfExporter::ModeOf(const MeshPrimitive& primitive, AlphaMode texture) const {
    const ShaderLayers* layers = map_.Shaders().Find(primitive.shader);
    // alphaTested is checked first, so an alpha-tested environment shader still cuts.
    if (layers != nullptr && layers->alphaTested)
        return AlphaMode::Mask;
    if (layers != nullptr && layers->kind == ShaderKind::Environment)
        return AlphaMode::Opaque;
    return texture;
}

// The textures that exported primitives use and the texture manager lists, each once.
std::vector<CGltfExporter::TextureKey> CGltfExporter::UsedTextures() const {
    std::vector<TextureKey> used;
    auto take = [&](const std::vector<MeshPrimitive>& primitives) {
        for (const MeshPrimitive& primitive : primitives) {
            const TextureKey key = KeyOf(primitive);
            // Keys differ by their cut, detail and colourOnly fields as well, so one base map can
            // yield several images. The linear search keeps the order in which keys are first
            // used.
            if (key.colour < map_.Textures().Count() &&
                std::find(used.begin(), used.end(), key) == used.end())
                used.push_back(key);
        }
    };
    for (const auto& primitives : bspPrimitives_)
        take(primitives);
    for (const CModel* model : models_)
        take(modelPrimitives_.at(model));
    return used;
}

// The image of a texture: its base map decoded, with the alpha of the cutting map laid over it
// (sampled where each base texel falls on the cutting map's own, scaled coordinates).
std::optional<TextureImage> CGltfExporter::ImageOf(const TextureKey& key) const {
    const CTextureManager& textures = map_.Textures();
    const TextureEntry& entry = textures.Entry(key.colour);
    auto bitmap = entry.RecordCount() > 0 ? textures.Decode(key.colour, 0) : std::nullopt;
    if (!bitmap)
        return std::nullopt;
    // A bake that cannot be done leaves the plain base map in place.
    if (const ShaderLayers* layers = map_.Shaders().Find(key.detailed)) {
        if (auto baked = BakeDetails(*bitmap, *layers, textures))
            bitmap = std::move(baked);
    }
    if (key.colourOnly) {
        auto image = ImageFromBitmap(*bitmap, entry.Record(0));
        return image ? std::optional(WithoutAlpha(*image)) : std::nullopt;
    }
    if (key.alpha == kNoTexture || key.alpha >= textures.Count())
        return ImageFromBitmap(*bitmap, entry.Record(0));
    const auto cut =
        textures.Entry(key.alpha).RecordCount() > 0 ? textures.Decode(key.alpha, 0) : std::nullopt;
    // Without a usable cut map, or when the base's first record has a type other than 0, the base
    // image is returned uncut.
    if (!cut || cut->width <= 0 || cut->height <= 0 || entry.Record(0).type != 0)
        return ImageFromBitmap(*bitmap, entry.Record(0));
    DecodedBitmap cutOut = *bitmap;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            // The cut map repeats alphaScale times and the fractional part wraps it. Example: base
            // 256 wide, alphaScale 2, x = 200 gives u ≈ 1.566, a fraction of 0.566, and column 36
            // of a 64-wide cut map.
            const double u = (x + 0.5) / bitmap->width * key.alphaScale;
            const double v = (y + 0.5) / bitmap->height * key.alphaScale;
            const auto cx = std::min(static_cast<size_t>((u - std::floor(u)) * cut->width),
                                     static_cast<size_t>(cut->width - 1));
            const auto cy = std::min(static_cast<size_t>((v - std::floor(v)) * cut->height),
                                     static_cast<size_t>(cut->height - 1));
            const uint32_t alpha =
                cut->pixels[cy * static_cast<size_t>(cut->width) + cx] & 0xFF000000u;
            uint32_t& pixel =
                cutOut.pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap->width) +
                              static_cast<size_t>(x)];
            // The base's colour bytes are kept and only its alpha byte is replaced.
            pixel = (pixel & 0x00FFFFFFu) | alpha;
        }
    TextureImage image = RgbaImage(cutOut.width, cutOut.height, cutOut.pixels.data());
    image.alpha = AlphaMode::Mask;
    return image;
}

// Decodes the base maps in use, encodes them as PNG on every core and adds them to the document
// (in separate files beside it when asked); false when such a file could not be written.
bool CGltfExporter::AddTextures(IProgress& progress, int total) {
    const CTextureManager& textures = map_.Textures();
    std::vector<TextureKey> decoded;
    std::vector<TextureImage> images;
    for (const TextureKey& key : UsedTextures()) {
        const auto image = ImageOf(key);
        if (!image) {
            // An unreadable key gets no texture, so MaterialFor later makes its material
            // untextured. Its name is kept for ReportGaps.
            unreadTextures_.push_back(textures.Entry(key.colour).name);
            continue;
        }
        decoded.push_back(key);
        images.push_back(*image);
    }
    if (!atlas_.Empty())
        images.push_back(atlas_.Image()); // the last of them
    const auto pngs = EncodePngs(images, options_.threads, progress, 1, total);
    document_.Reserve(BufferBytes(pngs));
    const std::filesystem::path out(options_.path);
    // Beside the document when asked: "canyon_003_rock.png".
    const auto add = [&](const std::string& name, const std::string& part, size_t i, bool clamp) {
        std::string uri;
        if (options_.separateFiles) {
            // The index i keeps the names apart when two tag paths end in the same last part.
            uri = SafeFileName(out.stem().string()) + part + ".png";
            if (!WriteWhole((out.parent_path() / uri).string(), pngs[i]))
                return -1;
        }
        return document_.AddTexture(name, pngs[i], uri, clamp);
    };
    for (size_t i = 0; i < decoded.size(); ++i) {
        const std::string& name = textures.Entry(decoded[i].colour).name;
        const int texture =
            add(name, Format("_%03zu_", i) + SafeFileName(LastPart(name)), i, false);
        if (texture < 0)
            return false;
        // The texture index, alpha mode and mean colour are all keyed by the same TextureKey, for
        // MaterialFor and MatchLightToBases.
        textures_[decoded[i]] = texture;
        alpha_[decoded[i]] = images[i].alpha;
        means_[decoded[i]] = MeanColour(images[i]);
    }
    if (!atlas_.Empty()) {
        atlasTexture_ = add("lightmaps", "_lightmaps", decoded.size(), true);
        if (atlasTexture_ < 0)
            return false;
    }
    return true;
}

// What the document's buffer will hold: every primitive's attributes and indices, and the
// images unless they go to files of their own (each view padded to 4 bytes).
size_t CGltfExporter::BufferBytes(const std::vector<std::vector<uint8_t>>& pngs) const {
    // An estimate used only to reserve space. Every value counts 4 bytes, which overcounts 16-bit
    // indices, and each primitive adds 20 bytes for view padding. Example: 3 vertices with 9
    // position, 9 normal, 6 texture and 3 index values come to 27 × 4 + 20 = 128.
    size_t bytes = 0;
    auto add = [&](const std::vector<MeshPrimitive>& primitives) {
        for (const MeshPrimitive& p : primitives)
            bytes += (p.positions.size() + p.normals.size() + p.texCoords.size() +
                      p.colours.size() + p.lightmapCoords.size() + p.indices.size()) *
                         4 +
                     20;
    };
    for (const auto& primitives : bspPrimitives_)
        add(primitives);
    for (const CModel* model : models_)
        add(modelPrimitives_.at(model));
    for (const auto& png : pngs)
        bytes += options_.separateFiles ? 0 : png.size() + 4;
    return bytes;
}

int CGltfExporter::MaterialFor(const MeshPrimitive& primitive) {
    // Materials are cached per shader, so the first primitive of a shader decides its texture,
    // alpha mode and lightmap reference for all that follow.
    const auto found = materials_.find(primitive.shader);
    if (found != materials_.end())
        return found->second;
    const std::string name = MaterialName(map_.Tags(), primitive.shader);
    const TextureKey key = KeyOf(primitive);
    const auto texture = textures_.find(key);
    // A BSP material of a lit export names the lightmap atlas that its primitives sample.
    const int lightmaps = primitive.lightmapCoords.empty() ? -1 : atlasTexture_;
    const int material = texture == textures_.end()
                             ? document_.AddMaterial(name, -1, AlphaMode::Opaque, lightmaps)
                             : document_.AddMaterial(name, texture->second,
                                                     ModeOf(primitive, alpha_.at(key)), lightmaps);
    materials_[primitive.shader] = material;
    return material;
}

int CGltfExporter::AddMesh(const std::string& name, const std::vector<MeshPrimitive>& primitives) {
    // -1 leaves the node without a mesh.
    if (primitives.empty())
        return -1;
    std::vector<int> materials;
    for (const MeshPrimitive& primitive : primitives)
        materials.push_back(MaterialFor(primitive));
    return document_.AddMesh(name, primitives, materials);
}

void CGltfExporter::AddBspNodes(int root) {
    const std::vector<int> chosen = ChosenBsps();
    for (size_t i = 0; i < chosen.size(); ++i) {
        // bspPrimitives_[i] belongs to chosen[i], because CollectGeometry filled it over the same
        // list in the same order.
        const std::string& name = map_.Bsps().GetBspNames()[static_cast<size_t>(chosen[i])];
        GltfNode node;
        node.name = name;
        node.mesh = AddMesh(name, bspPrimitives_[i]);
        node.texts = {{"tag_id", TagIdText(map_.Bsps().GetTagId(chosen[i]))}, {"tag_path", name}};
        if (node.mesh < 0)
            log_.Print(Format("BSP %s has no triangles to export.\n", name.c_str()), Tone::Failure);
        document_.AddChild(root, document_.AddNode(node));
    }
}

void CGltfExporter::AddObjectNodes(int root) {
    std::map<const CModel*, int> meshes;
    for (const CModel* model : models_)
        meshes[model] = AddMesh(model->Name(), modelPrimitives_.at(model));
    std::map<ObjectClass, int> groups;
    const CScenario& scenario = map_.Scenario();
    for (const Placed& placed : placed_) {
        const char* label = LabelOf(placed.objectClass);
        // A group node per object class is made on the first placement of that class, so groups
        // appear in the order of kPlacedClasses.
        if (groups.count(placed.objectClass) == 0) {
            GltfNode group;
            group.name = label;
            groups[placed.objectClass] = document_.AddNode(group);
            document_.AddChild(root, groups[placed.objectClass]);
        }
        const ObjectPlacement p = scenario.GetPlacement(placed.objectClass, placed.index);
        const std::string type = scenario.GetTypeName(placed.objectClass, placed.index);
        GltfNode node;
        node.name = PlacementNodeName(scenario, placed.objectClass, placed.index);
        node.mesh = placed.model != nullptr ? meshes[placed.model] : -1;
        bool finite = true;
        // Positions are scaled to the export's units like the geometry; a component that is not a
        // number stands at 0.
        node.translation = {Finite(p.x, finite) * options_.scale,
                            Finite(p.y, finite) * options_.scale,
                            Finite(p.z, finite) * options_.scale};
        node.rotation = PlacementRotation(Finite(p.yaw, finite), Finite(p.pitch, finite),
                                          Finite(p.roll, finite));
        unplaceable_ += finite ? 0 : 1;
        node.texts = {{"class", label}};
        node.numbers = {{"index", placed.index}};
        // The tag fields are added only when the type tag is non-zero.
        if (const TagId tag = scenario.GetTypeTag(placed.objectClass, placed.index); tag != 0)
            node.texts.insert(node.texts.end(), {{"tag_id", TagIdText(tag)}, {"tag_path", type}});
        document_.AddChild(groups[placed.objectClass], document_.AddNode(node));
    }
}

void CGltfExporter::ReportGaps() {
    if (!map_.Scenario().IsLoaded())
        log_.Print("The map has no scenario: the export holds no BSP and no objects.\n",
                   Tone::Failure);
    if (gaps_.triangles > 0)
        log_.Print(Format("Left out %d triangles whose corners lie outside their vertices or are "
                          "not numbers.\n",
                          gaps_.triangles),
                   Tone::Failure);
    if (gaps_.strips > 0)
        log_.Print(
            Format("Left out %d model strips that reach past their vertices.\n", gaps_.strips),
            Tone::Failure);
    if (!unreadTextures_.empty()) {
        std::string names;
        // At most three names are listed, followed by ", ..." when there are more.
        for (size_t i = 0; i < unreadTextures_.size() && i < 3; ++i)
            names += (i ? ", " : "") + unreadTextures_[i];
        if (unreadTextures_.size() > 3)
            names += ", ...";
        log_.Print(Format("Left out %d textures that could not be read or decoded: %s.\n",
                          static_cast<int>(unreadTextures_.size()), names.c_str()),
                   Tone::Failure);
    }
    if (unplaceable_ > 0)
        log_.Print(Format("%d objects have a position or turn that is not a number: they stand at "
                          "the origin, unturned.\n",
                          unplaceable_),
                   Tone::Failure);
}

bool CGltfExporter::Write() {
    // Without separate files, everything goes into one binary file at the path.
    if (!options_.separateFiles)
        return document_.WriteBinary(options_.path);
    const std::filesystem::path out(options_.path);
    // The buffer file is named from the safe form of the output's stem: "canyon v2.gltf" gives
    // "canyon_v2.bin" beside it.
    return document_.WriteText(options_.path, SafeFileName(out.stem().string()) + ".bin");
}

} // namespace vexlan
