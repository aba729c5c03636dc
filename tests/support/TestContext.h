#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "context/CoreContext.h"
#include "mapwriter/Content.h"
#include "mapwriter/MapWriter.h"

namespace vexlan::test {

// Message boxes recorded instead of shown.
class CRecordingMessages : public IMessageBox {
public:
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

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

// One set of components with everything they report recorded.
class CTestContext {
public:
    explicit CTestContext(const std::string& startDirectory = ".", ITextureUploader* uploader = nullptr);
    CRecordingLog log;
    CRecordingMessages messages;
    CNoWaitCursor wait;
    CNoViewHooks views;
    std::ostringstream report;
    std::ostringstream errors;
    CManualCounter counter;
    CNoTextureUploader noTextures;
    CNoInput input{200, 150};
    CSelectionInfoText selectionInfo;
    CCoreContext core;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A quad of two triangles spanning [x0, x1] x [y0, y1] at height z.
mapwriter::BspMaterialSpec QuadMaterial(mapwriter::TagId shader, float x0, float y0, float x1, float y1, float z);
// A model made of one strip over `vertices` vertices along the x axis, from x = `start`.
mapwriter::ModelSpec StripModel(std::vector<mapwriter::TagId> shaders, int vertices, float start = 0.0f);

} // namespace vexlan::test
