// vexlan-cli's output on the demo level, compared with what it printed when it was recorded:
// users' scripts read these texts, so they change only when a change means them to. Pictures
// match within a rasteriser's slack (see PicturesMatch). VEXLAN_UPDATE_GOLDEN=1 records them anew
// (look at the diff before committing it).
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "demo/DemoFiles.h"
#include "support/CliRunner.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using test::CTempDir;

const std::filesystem::path kGoldenFolder = VEXLAN_GOLDEN_DIR;

bool Updating() {
    return std::getenv("VEXLAN_UPDATE_GOLDEN") != nullptr;
}

// A picture matches its recording when at most 0.1 % of its pixels differ by more than 8 (of
// 255) in a channel and the mean difference over all channels is at most 0.1: drivers may round
// edges and the order of coplanar surfaces their own way, and such slack is a few pixels along
// edges, while a missing object or a wrong colour fails it.
constexpr int kChannelSlack = 8;
constexpr double kDifferentShare = 0.001;
constexpr double kMeanDifference = 0.1;

::testing::AssertionResult PicturesMatch(const QImage& drawn, const QImage& golden) {
    if (drawn.size() != golden.size())
        return ::testing::AssertionFailure() << "the pictures differ in size";
    size_t different = 0;
    double sum = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y), b = golden.pixel(x, y);
            const int channels[3] = {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                     std::abs(qBlue(a) - qBlue(b))};
            different += *std::max_element(channels, channels + 3) > kChannelSlack;
            sum += channels[0] + channels[1] + channels[2];
        }
    const double pixels = static_cast<double>(drawn.width()) * drawn.height();
    const double mean = sum / (3 * pixels);
    if (static_cast<double>(different) > kDifferentShare * pixels || mean > kMeanDifference)
        return ::testing::AssertionFailure()
               << different << " pixels differ by more than " << kChannelSlack
               << ", the mean difference is " << mean;
    return ::testing::AssertionSuccess();
}

class Golden : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(demo::WriteDemoLevel(dir.Path())); }

    // Runs the command in the maps' folder, so that paths in the output are the same everywhere.
    test::CliResult Run(const std::vector<std::string>& args) {
        return test::RunCli(args, dir.File("stderr.txt"), dir.Path().string());
    }

    std::filesystem::path GoldenFile(const std::string& name) const {
        return kGoldenFolder / GetParam() / name;
    }

    void ExpectText(const std::string& name, const std::vector<std::string>& args) {
        SCOPED_TRACE(name);
        const test::CliResult result = Run(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string text =
            result.out + (result.err.empty() ? "" : "--- standard error\n" + result.err);
        if (Updating()) {
            std::filesystem::create_directories(GoldenFile(name).parent_path());
            test::WriteFileBytes(GoldenFile(name).string(), {text.begin(), text.end()});
            return;
        }
        const std::vector<uint8_t> golden = test::ReadFileBytes(GoldenFile(name).string());
        EXPECT_EQ(text, std::string(golden.begin(), golden.end()));
    }

    void ExpectPicture(const std::string& name, const std::vector<std::string>& args) {
        SCOPED_TRACE(name);
        std::vector<std::string> withOut = args;
        withOut.insert(withOut.begin() + 2, dir.File(name));
        const test::CliResult result = Run(withOut);
        ASSERT_EQ(result.status, 0) << result.err;
        if (Updating()) {
            std::filesystem::copy_file(dir.File(name), GoldenFile(name),
                                       std::filesystem::copy_options::overwrite_existing);
            return;
        }
        const QImage drawn =
            QImage(QString::fromStdString(dir.File(name))).convertToFormat(QImage::Format_RGB888);
        const QImage golden = QImage(QString::fromStdString(GoldenFile(name).string()))
                                  .convertToFormat(QImage::Format_RGB888);
        ASSERT_FALSE(golden.isNull()) << GoldenFile(name);
        EXPECT_TRUE(PicturesMatch(drawn, golden));
    }

    CTempDir dir;
};

TEST_P(Golden, TextsOfTheDemoLevel) {
    const std::string map = GetParam();
    ExpectText("info.txt", {"info", map});
    ExpectText("tags.txt", {"tags", map});
    ExpectText("log.txt", {"log", map});
    ExpectText("report.txt", {"report", map});
    ExpectText("objects.txt", {"objects", map});
    ExpectText("bsps.txt", {"bsps", map});
    ExpectText("models.txt", {"models", map});
    ExpectText("textures.txt", {"textures", map});
    const std::pair<const char*, const char*> tags[] = {
        {"vehicle", "e190001c"}, {"scenery", "e191001d"},         {"weapon", "e193001f"},
        {"shader", "e1760002"},  {"item-collection", "e1980024"}, {"scenario", "e19c0028"}};
    for (const auto& [role, tag] : tags)
        ExpectText(std::string("taginfo-") + role + ".txt", {"taginfo", map, tag});
    ExpectText("selection-vehicle.txt", {"selection", map, "Vehicles", "0"});
    ExpectText("selection-scenery.txt", {"selection", map, "Scenery", "1"});
    ExpectText("selection-flag.txt", {"selection", map, "MP Flags", "0"});
    ExpectText("selection-mp-equipment.txt", {"selection", map, "MP Equipment", "0"});
    ExpectText("meshinfo.txt", {"meshinfo", map, "0"});
    ExpectText("pick.txt",
               {"pick", map, "103", "155", "--size", "320x240", "--edit-mode", "Vehicles"});
}

TEST_P(Golden, PicturesOfTheDemoLevel) {
    const std::string map = GetParam();
    for (const char* mode : {"0", "1", "2", "3", "4", "5"})
        ExpectPicture(std::string("render-") + mode + ".png",
                      {"render", map, "--mode", mode, "--size", "320x240", "--eye", "18,10,12",
                       "--at", "0,35,12"});
    ExpectPicture("render-selected.png", {"render", map, "--size", "320x240", "--edit-mode",
                                          "Vehicles", "--select", "0", "--marker", "0,0,5"});
}

// The re-release's map is the same level in another layout: it draws as the PC map does in every
// mode, but for its one BC7 texture (DXT5 in the PC map), whose encodings differ slightly.
TEST(GoldenReRelease, DrawsAsThePcMapInEveryMode) {
    for (const char* name : {"render-0.png", "render-1.png", "render-2.png", "render-3.png",
                             "render-4.png", "render-5.png", "render-selected.png"}) {
        SCOPED_TRACE(name);
        const QImage pc =
            QImage(QString::fromStdString((kGoldenFolder / "canyon.map" / name).string()))
                .convertToFormat(QImage::Format_RGB888);
        const QImage reRelease =
            QImage(QString::fromStdString((kGoldenFolder / "canyon-v13.map" / name).string()))
                .convertToFormat(QImage::Format_RGB888);
        ASSERT_FALSE(pc.isNull());
        ASSERT_EQ(pc.size(), reRelease.size());
        int largest = 0;
        for (int y = 0; y < pc.height(); ++y)
            for (int x = 0; x < pc.width(); ++x) {
                const QRgb a = pc.pixel(x, y), b = reRelease.pixel(x, y);
                largest =
                    std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(largest, 16);
    }
}

// Exported and decoded, the re-release's map gives what the PC map gives: the same glTF contents,
// the same OBJ, and its BC7 rock texture (DXT5 in the PC map) nearly the same picture.
TEST(GoldenReRelease, ExportsAndDecodesAsThePcMap) {
    CTempDir dir;
    ASSERT_TRUE(demo::WriteDemoLevel(dir.Path()));
    const auto run = [&dir](const std::vector<std::string>& args) {
        const test::CliResult result =
            test::RunCli(args, dir.File("stderr.txt"), dir.Path().string());
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    };
    std::string lines[2];
    std::vector<uint8_t> objs[2];
    QImage rocks[2];
    const char* const maps[2] = {"canyon.map", "canyon-v13.map"};
    for (int m = 0; m < 2; ++m) {
        lines[m] = run({"export-gltf", maps[m], "level.glb"}).err;
        run({"export-obj", maps[m], "level.obj"});
        objs[m] = test::ReadFileBytes(dir.File("level.obj"));
        run({"decode", maps[m], "e1790005", "rock.png"});
        rocks[m] = QImage(QString::fromStdString(dir.File("rock.png")));
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_NE(lines[0].find("Exported level.glb ("), std::string::npos) << lines[0];
    EXPECT_EQ(objs[0], objs[1]);
    ASSERT_EQ(rocks[0].size(), QSize(128, 128));
    ASSERT_EQ(rocks[1].size(), rocks[0].size());
    double sum = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb a = rocks[0].pixel(x, y), b = rocks[1].pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b));
        }
    EXPECT_LT(sum / (128 * 128 * 3), 4.0);
}

std::string MapKind(const ::testing::TestParamInfo<const char*>& info) {
    static const char* const kKinds[] = {"Pc", "Xbox", "CustomEdition", "ReRelease"};
    return std::string("canyon") + kKinds[info.index];
}

INSTANTIATE_TEST_SUITE_P(Maps, Golden,
                         ::testing::Values("canyon.map", "canyon-xbox.map", "canyon-ce.map",
                                           "canyon-v13.map"),
                         MapKind);

} // namespace
} // namespace vexlan
