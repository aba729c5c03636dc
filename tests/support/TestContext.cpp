/*
 * Fixtures shared by the tests: a temporary folder removed on destruction, a file made unwritable
 * while it lives, headless session options and context on a hand-moved clock, whole-file byte
 * reading and writing, and small meshes for the map writer.
 */
#include "support/TestContext.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileProblem.h"

namespace vexlan::test {

CTempDir::CTempDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("vexlan-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

CTempDir::~CTempDir() {
    // The error_code overload reports failures there instead of throwing them from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CReadOnlyFile::CReadOnlyFile(std::string path) : path_(std::move(path)) {
    ::chmod(path_.c_str(), 0444);
    // Root ignores permission bits, so the file is also made immutable; immutable_ is set only
    // when chattr exits with 0.
    if (::geteuid() == 0) {
        const std::string command = "chattr +i '" + path_ + "' 2>/dev/null";
        immutable_ = std::system(command.c_str()) == 0;
    }
    // Counts as made only if opening for writing is refused while opening for reading still
    // succeeds.
    made_ = ProblemOpening(path_, true) == FileProblem::NoPermission &&
            ProblemOpening(path_, false) == FileProblem::None;
}

CReadOnlyFile::~CReadOnlyFile() {
    // Immutability goes first: while it holds, the chmod below would be refused.
    if (immutable_) {
        const std::string command = "chattr -i '" + path_ + "'";
        (void)std::system(command.c_str());
    }
    ::chmod(path_.c_str(), 0644);
}

HeadlessOptions TestOptions(const ICounter& counter, const std::string& startDirectory) {
    HeadlessOptions options;
    options.startDirectory = startDirectory;
    options.counter = &counter;
    // The same 200 by 150 view the GL tests create their context with.
    options.width = 200;
    options.height = 150;
    return options;
}

CTestContext::CTestContext(const std::string& startDirectory)
    : shell(TestOptions(counter, startDirectory)), session(shell.session), log(shell.log),
      messages(shell.messages), report(shell.report), errors(shell.errors) {}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file reads as an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

mapwriter::BspMaterialDesc QuadMaterial(mapwriter::TagId shader, float x0, float y0, float x1,
                                        float y1, float z) {
    mapwriter::BspMaterialDesc material;
    material.shader = shader;
    // Corners in order around the quad, texture coordinates from (0,0) to (1,1); both triangles
    // share the diagonal from vertex 0 to 2.
    material.vertices = {
        {x0, y0, z, 0, 0}, {x1, y0, z, 1, 0}, {x1, y1, z, 1, 1}, {x0, y1, z, 0, 1}};
    material.triangles = {{0, 1, 2}, {0, 2, 3}};
    return material;
}

mapwriter::ModelDesc StripModel(std::vector<mapwriter::TagId> shaders, int vertices, float start) {
    mapwriter::ModelDesc model;
    model.shaders = std::move(shaders);
    mapwriter::ModelPartDesc part;
    for (int i = 0; i < vertices; ++i) {
        part.strip.push_back(static_cast<uint16_t>(i));
        // y alternates 0, 1: four vertices from start 0 sit at x 0, 1, 2, 3, zigzagging at height
        // 1.
        part.vertices.push_back(
            {start + static_cast<float>(i), static_cast<float>(i % 2), 1.0f, 0, 0});
    }
    model.geometries = {{part}};
    return model;
}

} // namespace vexlan::test
