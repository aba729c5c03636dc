#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapwriter/Content.h"
#include "mapwriter/MapWriter.h"
#include "session/HeadlessShell.h"

namespace vexlan::test {

// A counter the test moves by hand.
class CManualCounter : public ICounter {
public:
    int64_t Frequency() const override { return 1000; }
    int64_t Now() const override { return now; }
    void AdvanceSeconds(double seconds) { now += static_cast<int64_t>(seconds * 1000.0); }
    int64_t now = 0;
};

// A fresh temporary folder, removed with everything in it at the end of the test.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes a file one this process may read but not write, for as long as it lives: its write
// permission taken, and for root, whom permissions do not stop, made immutable (where the system
// lets it be). Made() says whether it worked.
class CReadOnlyFile {
public:
    explicit CReadOnlyFile(std::string path);
    ~CReadOnlyFile();
    CReadOnlyFile(const CReadOnlyFile&) = delete;
    CReadOnlyFile& operator=(const CReadOnlyFile&) = delete;
    bool Made() const { return made_; }

private:
    std::string path_;
    bool immutable_ = false;
    bool made_ = false;
};

// The headless session with everything it reports recorded, on a clock the test moves.
class CTestContext {
public:
    explicit CTestContext(const std::string& startDirectory = ".");
    CManualCounter counter;
    CHeadlessShell shell;
    CSession& session;
    CRecordingLog& log;
    CRecordingMessages& messages;
    std::ostringstream& report;
    std::ostringstream& errors;
};

// The options of a headless session in `startDirectory` on the test's clock and view size.
HeadlessOptions TestOptions(const ICounter& counter, const std::string& startDirectory = ".");

// The command a factory made; the test fails when the factory refused.
template <typename T> std::unique_ptr<T> Made(EditResult<T> made) {
    EXPECT_TRUE(made.Succeeded()) << made.HowItEnded().Told().detail;
    return made ? std::move(made.Value()) : nullptr;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A quad of two triangles spanning [x0, x1] x [y0, y1] at height z.
mapwriter::BspMaterialDesc QuadMaterial(mapwriter::TagId shader, float x0, float y0, float x1,
                                        float y1, float z);
// A model made of one strip over `vertices` vertices along the x axis, from x = `start`.
mapwriter::ModelDesc StripModel(std::vector<mapwriter::TagId> shaders, int vertices,
                                float start = 0.0f);

} // namespace vexlan::test
