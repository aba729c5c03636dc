// Files, mapped files and directories.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "platform/SeekableFile.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using test::CTempDir;

TEST(SeekableFile, ReadsReturnWhatTheFileHas) {
    CTempDir dir;
    test::WriteFileBytes(dir.File("f"), {1, 2, 3, 4, 5});
    CSeekableFile file;
    EXPECT_FALSE(file.OpenReadOnly(dir.File("missing")));
    EXPECT_FALSE(file.OpenReadOnly(dir.Path().string())); // a folder is not a file
    ASSERT_TRUE(file.OpenReadWrite(dir.File("f")));
    EXPECT_EQ(file.Length(), 5u);
    uint8_t buffer[8] = {};
    ASSERT_TRUE(file.Seek(3));
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 2u);
    EXPECT_EQ(buffer[0], 4);
    ASSERT_TRUE(file.Seek(0));
    ASSERT_TRUE(file.Write("\x09", 1));
    EXPECT_TRUE(file.Flush());
    file.Close();
    EXPECT_EQ(test::ReadFileBytes(dir.File("f"))[0], 9);
}

TEST(MappedFile, CreatedAtASizeAndCutToALength) {
    CTempDir dir;
    CMappedFile out;
    ASSERT_TRUE(out.CreateReadWrite(dir.File("m"), 8192));
    out.MutableData()[100] = 42;
    out.Unmap();
    ASSERT_TRUE(out.SetLength(4096));
    out.Close();
    CMappedFile in;
    ASSERT_TRUE(in.OpenReadOnly(dir.File("m")));
    EXPECT_EQ(in.Size(), 4096u);
    EXPECT_EQ(in.Data()[100], 42);
    EXPECT_FALSE(CMappedFile().OpenReadOnly(dir.File("missing")));
}

TEST(FileSystem, SameFileAndSubdirectories) {
    CTempDir dir;
    test::WriteFileBytes(dir.File("a"), {1});
    test::WriteFileBytes(dir.File("b"), {1});
    std::filesystem::create_hard_link(dir.File("a"), dir.File("link"));
    EXPECT_TRUE(IsSameFile(dir.File("a"), dir.File("link")));
    EXPECT_TRUE(IsSameFile(dir.File("a"), dir.Path().string() + "/./a"));
    EXPECT_FALSE(IsSameFile(dir.File("a"), dir.File("b")));
    EXPECT_FALSE(IsSameFile(dir.File("a"), dir.File("missing")));

    const std::string before = GetCurrentDirectory();
    std::filesystem::current_path(dir.Path());
    EXPECT_FALSE(ChangeToSubdirectory("output"));
    std::filesystem::create_directory(dir.Path() / "output");
    EXPECT_TRUE(ChangeToSubdirectory("output"));
    EXPECT_EQ(std::filesystem::path(GetCurrentDirectory()).filename(), "output");
    std::filesystem::current_path(before);

    EXPECT_EQ(JoinPath("/a/b", "c.dat"), "/a/b/c.dat");
    EXPECT_EQ(DirectoryOf("/maps/level.map"), "/maps");
    EXPECT_EQ(DirectoryOf("level.map"), ".");
}

} // namespace
} // namespace vexlan
