// Files, mapped files, directories, the installed program's folders, replaced files and the
// thread pool.
#include "platform/FileCopy.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "platform/ReplacementFile.h"
#include "platform/SeekableFile.h"
#include "platform/ThreadPool.h"
#include "platform/UserFolders.h"
#include "support/TestContext.h"
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vexlan {
namespace {

using test::CTempDir;

// A seek to 3 in this five-byte file leaves bytes 4 and 5, so the eight-byte read returns 2 rather
// than failing, and its first byte is 4.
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
    // This overwrites byte 0 in place. After Close the file still holds five bytes, with 9 where 1
    // was.
    ASSERT_TRUE(file.Write("\x09", 1));
    EXPECT_TRUE(file.Flush());
    file.Close();
    EXPECT_EQ(test::ReadFileBytes(dir.File("f"))[0], 9);
}

// The store at offset 100 goes through the mapping, not through a write call. Reopening shows it
// reached the file and outlived the cut from 8192 to 4096 bytes, because 100 lies below 4096.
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
    // A missing file makes the open fail rather than creating it.
    EXPECT_FALSE(CMappedFile().OpenReadOnly(dir.File("missing")));
}

TEST(FileSystem, SameFileAndSubdirectories) {
    CTempDir dir;
    test::WriteFileBytes(dir.File("a"), {1});
    test::WriteFileBytes(dir.File("b"), {1});
    // The hard link and the "/./a" spelling name the same file through different text. A missing
    // path compares false instead of raising an error.
    std::filesystem::create_hard_link(dir.File("a"), dir.File("link"));
    EXPECT_TRUE(IsSameFile(dir.File("a"), dir.File("link")));
    EXPECT_TRUE(IsSameFile(dir.File("a"), dir.Path().string() + "/./a"));
    EXPECT_FALSE(IsSameFile(dir.File("a"), dir.File("b")));
    EXPECT_FALSE(IsSameFile(dir.File("a"), dir.File("missing")));

    // The current folder belongs to the whole process. Every check up to the restore is an EXPECT,
    // not an ASSERT, so the old folder is put back even when one fails, and later tests start
    // where they expect.
    const std::string before = GetCurrentDirectory();
    std::filesystem::current_path(dir.Path());
    // Changing into a subfolder that does not exist yet fails.
    EXPECT_FALSE(ChangeToSubdirectory("output"));
    std::filesystem::create_directory(dir.Path() / "output");
    EXPECT_TRUE(ChangeToSubdirectory("output"));
    EXPECT_EQ(std::filesystem::path(GetCurrentDirectory()).filename(), "output");
    std::filesystem::current_path(before);

    EXPECT_EQ(JoinPath("/a/b", "c.dat"), "/a/b/c.dat");
    EXPECT_EQ(DirectoryOf("/maps/level.map"), "/maps");
    // A bare file name with no slash has "." as its folder.
    EXPECT_EQ(DirectoryOf("level.map"), ".");
}

// Each variables triple is, in order, the settings variable, the cache variable and home, as the
// "variables set" case shows. Trailing slashes collapse, so "/x/cache/" gives "/x/cache/vexlan". A
// relative value counts as unset. Without home, both variables must be absolute; a single one
// yields nothing. A relative home yields nothing either.
TEST(UserFolders, InstalledLocationsFollowTheXdgRules) {
    const struct {
        const char* name;
        XdgVariables variables;
        const char* config; // nullptr: no folder can be found
        const char* cache;
    } cases[] = {
        {"defaults below home",
         {"", "", "/home/u"},
         "/home/u/.config/vexlan",
         "/home/u/.cache/vexlan"},
        {"variables set", {"/x/conf", "/x/cache/", "/home/u"}, "/x/conf/vexlan", "/x/cache/vexlan"},
        {"relative variables ignored",
         {"conf", "./cache", "/home/u"},
         "/home/u/.config/vexlan",
         "/home/u/.cache/vexlan"},
        {"variables without home",
         {"/x/conf", "/x/cache", ""},
         "/x/conf/vexlan",
         "/x/cache/vexlan"},
        {"one variable without home", {"/x/conf", "", ""}, nullptr, nullptr},
        {"relative home", {"", "", "home/u"}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FileLocations> found = InstalledLocations(c.variables);
        // An ASSERT here ends the whole test at the first case whose found-or-not result is wrong,
        // and SCOPED_TRACE names that case.
        ASSERT_EQ(found.has_value(), c.config != nullptr);
        if (found) {
            EXPECT_EQ(found->settingsDirectory, c.config);
            EXPECT_EQ(found->cacheDirectory, c.cache);
        }
    }
}

// The marker is resolved against the program's own folder, so usr/bin plus
// "../share/vexlan/installed" reaches usr/share/vexlan/installed. The program file itself is never
// created, so only the marker's presence is tested.
TEST(UserFolders, OnlyAProgramBesideItsInstalledMarkerIsInstalled) {
    CTempDir dir;
    const std::string marker = "../share/vexlan/installed";
    std::filesystem::create_directories(dir.Path() / "usr/bin");
    std::filesystem::create_directories(dir.Path() / "usr/share/vexlan");
    const std::string program = dir.File("usr/bin/vexlan");
    EXPECT_FALSE(IsInstalledExecutable(program, marker));
    std::filesystem::create_directory(dir.Path() /
                                      "usr/share/vexlan/installed"); // a folder is no marker
    // A folder at the marker's place is not taken as the marker; only a regular file counts.
    EXPECT_FALSE(IsInstalledExecutable(program, marker));
    std::filesystem::remove(dir.Path() / "usr/share/vexlan/installed");
    test::WriteFileBytes(dir.File("usr/share/vexlan/installed"), {'x'});
    EXPECT_TRUE(IsInstalledExecutable(program, marker));
    EXPECT_FALSE(
        IsInstalledExecutable("usr/bin/vexlan", marker)); // never relative to the current folder

    // This test program runs from the build tree, which has no marker.
    const std::string self = ExecutablePath();
    // ExecutablePath must name a real regular file, or the check below it would prove nothing.
    ASSERT_TRUE(std::filesystem::is_regular_file(self)) << self;
    EXPECT_FALSE(IsInstalledExecutable(self, marker));
}

// The folder "old" is set to 0755 before the call, and CreateDirectories leaves it as it was. The
// two levels it creates come out 0700.
TEST(UserFolders, NewFoldersAreTheOwnersAndOldOnesKeepTheirMode) {
    CTempDir dir;
    std::filesystem::create_directory(dir.Path() / "old");
    ::chmod(dir.File("old").c_str(), 0755);
    ASSERT_TRUE(CreateDirectories(dir.File("old/config/vexlan")));
    // The lambda keeps only the permission bits. If stat fails, the EXPECT records the failure and
    // the zeroed mode is returned.
    const auto mode = [&](const char* name) {
        struct stat info {};
        EXPECT_EQ(::stat(dir.File(name).c_str(), &info), 0) << name;
        return info.st_mode & 0777;
    };
    EXPECT_EQ(mode("old"), 0755u);
    EXPECT_EQ(mode("old/config"), 0700u);
    EXPECT_EQ(mode("old/config/vexlan"), 0700u);
    // Calling again on a path that already exists succeeds.
    EXPECT_TRUE(CreateDirectories(dir.File("old/config/vexlan")));
    test::WriteFileBytes(dir.File("file"), {1});
    // A path that is a file, or that lies below a file, fails rather than being replaced.
    EXPECT_FALSE(CreateDirectories(dir.File("file")));
    EXPECT_FALSE(CreateDirectories(dir.File("file/below")));
}

TEST(ReplacementFile, AProgramHoldingTheOldFileMappedKeepsItWhole) {
    CTempDir dir;
    // The old content is three pages of 7s, 12288 bytes. The reader maps all of it before the
    // replacement starts.
    const std::vector<uint8_t> old(3 * 4096, 7);
    test::WriteFileBytes(dir.File("cache.tmp"), old);
    CMappedFile reader; // another program's open map
    ASSERT_TRUE(reader.OpenReadOnly(dir.File("cache.tmp")));

    // The order is Create, then write through File(), then Commit.
    CReplacementFile replacement(dir.File("cache.tmp"));
    ASSERT_TRUE(replacement.Create());
    ASSERT_TRUE(replacement.File().Write("new", 3));
    ASSERT_TRUE(replacement.Commit());

    // Cut short in place, the last pages of the mapping would fault here.
    EXPECT_EQ(std::vector<uint8_t>(reader.Data(), reader.Data() + reader.Size()), old);
    EXPECT_EQ(test::ReadFileBytes(dir.File("cache.tmp")), (std::vector<uint8_t>{'n', 'e', 'w'}));
    // Only the target remains in the folder, so no temporary was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// A map written anew keeps the permissions it had (shared with a group, or kept private); a
// temporary another writer made by its name is committed or removed like one made here.
TEST(ReplacementFile, TheTargetKeepsItsPermissionsAndAdoptedTemporariesAreCleanedUp) {
    CTempDir dir;
    const std::string map = dir.File("level.map");
    test::WriteFileBytes(map, {1});
    ASSERT_EQ(::chmod(map.c_str(), 0640), 0);
    {
        CReplacementFile replacement(map);
        ASSERT_TRUE(replacement.Create());
        ASSERT_TRUE(replacement.File().Write("x", 1));
        ASSERT_TRUE(replacement.Commit());
    }
    struct stat info {};
    ASSERT_EQ(::stat(map.c_str(), &info), 0);
    // Masking with 07777 also compares the special bits, so the new file carries exactly 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(test::ReadFileBytes(map), std::vector<uint8_t>{'x'});
    {
        CReplacementFile replacement(map);
        // Adopt takes no Create. The temporary is written by a different writer, here the test
        // itself, at TemporaryPath.
        replacement.Adopt();
        test::WriteFileBytes(replacement.TemporaryPath(), {9, 9});
    } // not committed: gone, the target as it was
    EXPECT_EQ(test::ReadFileBytes(map), std::vector<uint8_t>{'x'});
    // Leaving scope uncommitted removed the adopted temporary and kept the target's 'x'.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    CReplacementFile adopted(map);
    adopted.Adopt();
    test::WriteFileBytes(adopted.TemporaryPath(), {9, 9});
    // Committing an adopted temporary moves its two bytes into the target, as a Commit after
    // Create does.
    ASSERT_TRUE(adopted.Commit());
    EXPECT_EQ(test::ReadFileBytes(map), (std::vector<uint8_t>{9, 9}));
}

// A lock is held by one holder at a time, in this program or another, until it is let go or its
// holder ends; letting go removes its file.
TEST(FileLock, OneHolderAtATimeUntilLetGo) {
    CTempDir dir;
    const std::string name = dir.File("cache.tmp.lock");
    CFileLock first;
    ASSERT_TRUE(first.TryLock(name));
    CFileLock second;
    // A second holder in the same process is refused too, not just other processes.
    EXPECT_FALSE(second.TryLock(name));
    const pid_t child = ::fork();
    // The child exits 0 only when its TryLock fails, so status 0 means another process was refused
    // as well. _exit skips the parent's atexit handlers and stdio flushing in the copy.
    if (child == 0) { // another program
        CFileLock other;
        ::_exit(other.TryLock(name) ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    first.Unlock();
    // Unlock deletes the lock file. The next TryLock creates it again and the next Unlock deletes
    // it again.
    EXPECT_FALSE(std::filesystem::exists(name)); // no empty lock file left behind
    EXPECT_TRUE(second.TryLock(name));
    EXPECT_TRUE(std::filesystem::exists(name));
    second.Unlock();
    EXPECT_FALSE(std::filesystem::exists(name));
    // A lock in a folder that does not exist fails, and no folder is made for it.
    EXPECT_FALSE(CFileLock().TryLock(dir.File("missing/folder.lock")));
}

TEST(ReplacementFile, UnfinishedWorkLeavesTheTargetAndNoTemporary) {
    CTempDir dir;
    test::WriteFileBytes(dir.File("vexlan.dat"), {1, 2, 3});
    {
        CReplacementFile replacement(dir.File("vexlan.dat"));
        ASSERT_TRUE(replacement.Create());
        ASSERT_TRUE(replacement.File().Write("x", 1));
    }
    // Destroying the replacement without Commit keeps the old three bytes and removes the
    // temporary, leaving one entry.
    EXPECT_EQ(test::ReadFileBytes(dir.File("vexlan.dat")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    // Create fails when the target's folder is missing.
    EXPECT_FALSE(CReplacementFile(dir.File("missing/vexlan.dat")).Create());
}

TEST(ReplacementFile, ALinkedTargetIsReplacedWhereItPoints) {
    CTempDir dir;
    test::WriteFileBytes(dir.File("dotfiles.dat"), {1});
    std::filesystem::create_symlink(dir.File("dotfiles.dat"), dir.File("vexlan.dat"));
    CReplacementFile replacement(dir.File("vexlan.dat"));
    ASSERT_TRUE(replacement.Create());
    ASSERT_TRUE(replacement.File().Write("\x02", 1));
    ASSERT_TRUE(replacement.Commit());
    // The link is still a link, and the file it points to now holds 2.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("vexlan.dat")));
    EXPECT_EQ(test::ReadFileBytes(dir.File("dotfiles.dat")), std::vector<uint8_t>{2});
}

TEST(SeekableFile, AFileMappedForWritingIsTheFile) {
    CTempDir dir;
    CSeekableFile file;
    ASSERT_TRUE(file.CreateTruncate(dir.File("f")));
    // An empty file cannot be mapped, so MapForWriting returns null until Reserve gives it a
    // length.
    EXPECT_EQ(file.MapForWriting(), nullptr); // an empty file has nothing to map
    ASSERT_TRUE(file.Reserve(5000));
    uint8_t* view = file.MapForWriting();
    ASSERT_NE(view, nullptr);
    view[0] = 7;
    view[4999] = 9;
    file.Close();
    const std::vector<uint8_t> bytes = test::ReadFileBytes(dir.File("f"));
    // Reserve(5000) sets the length to exactly 5000 bytes, not a whole number of pages. Stores
    // through the view at bytes 0 and 4999 are in the file after Close.
    ASSERT_EQ(bytes.size(), 5000u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[4999], 9);
}

TEST(ThreadPool, RunsEveryTaskAndHandsBackResultsAndFailures) {
    // With 0 threads requested the pool still reports at least one, so every case has somewhere to
    // run.
    for (unsigned threads : {0u, 1u, 3u}) {
        SCOPED_TRACE(threads);
        std::atomic<int> ran{0};
        std::vector<std::future<int>> results;
        {
            CThreadPool pool(threads);
            EXPECT_GE(pool.Size(), 1u);
            for (int i = 0; i < 100; ++i)
                results.push_back(pool.Run([i, &ran] { return ++ran, i * i; }));
            std::future<int> failing =
                pool.Run([]() -> int { throw std::runtime_error("decoding failed"); });
            // The task's exception comes back through its future, not on a pool thread, and the
            // pool keeps serving the other tasks.
            EXPECT_THROW(failing.get(), std::runtime_error);
            for (int i = 0; i < 100; i += 10)
                EXPECT_EQ(results[static_cast<size_t>(i)].get(), i * i);
            // Submit returns no future. These 50 are still queued when the pool is destroyed.
            for (int i = 0; i < 50; ++i) // queued when the pool goes: still run
                pool.Submit([&ran] { ++ran; });
        }
        // 100 run tasks plus 50 submitted ones make 150; the failing task never counts. This holds
        // only if destroying the pool runs what is still queued.
        EXPECT_EQ(ran, 150);
    }
}

// Another program cuts a mapped file short (a map tool rebuilding the open map): reads of the cut
// pages, even straight from the mapping as drawing code may make them, neither fault nor see stale
// bytes, and the file says it was damaged.
TEST(MappingGuard, AFileCutShortUnderItsMappingReadsAsZerosWithoutAFault) {
    CTempDir dir;
    // The file is four pages of 0xAB. Each loop pass maps it, then cuts it by name to one page, as
    // another program would.
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    test::WriteFileBytes(dir.File("f"), std::vector<uint8_t>(page * 4, 0xAB));
    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "mapped file" : "seekable file");
        CMappedFile mappedFile;
        CSeekableFile seekable;
        // Volatile makes every index below a real load from the mapping, so each check really
        // touches the cut pages.
        const volatile uint8_t* mapped = nullptr;
        if (readOnly) {
            ASSERT_TRUE(mappedFile.OpenReadOnly(dir.File("f")));
            mapped = mappedFile.Data();
        } else {
            ASSERT_TRUE(seekable.OpenReadOnly(dir.File("f")));
            ASSERT_TRUE(seekable.MapForReading());
            // View(0, page*4) gives a pointer into the mapping, which covers all four pages.
            mapped = seekable.View(0, page * 4);
        }
        ASSERT_NE(mapped, nullptr);
        ASSERT_EQ(::truncate(dir.File("f").c_str(), static_cast<off_t>(page)), 0);
        // Byte page-1 is still inside the file, while page*3+5 and page+1 lie past the new end and
        // read as 0.
        EXPECT_EQ(mapped[page - 1], 0xAB); // still in the file
        EXPECT_EQ(mapped[page * 3 + 5], 0);
        EXPECT_EQ(mapped[page + 1], 0);
        // The reads of the cut pages mark the mapping damaged.
        EXPECT_TRUE(readOnly ? mappedFile.Damaged() : seekable.MappingDamaged());
        if (!readOnly) {
            // From now on reads go to the file itself: what it still holds, and no more.
            EXPECT_EQ(seekable.View(0, 16), nullptr);
            uint8_t buffer[16] = {};
            EXPECT_EQ(seekable.ReadAt(page - 8, buffer, sizeof buffer), 8u);
            EXPECT_EQ(buffer[7], 0xAB);
        }
        // The file is rewritten to four pages so the next pass starts from the same content.
        test::WriteFileBytes(dir.File("f"), std::vector<uint8_t>(page * 4, 0xAB));
    }
}

// Only the guarded mappings are guarded: any other bus error still ends the program.
TEST(MappingGuardDeathTest, FaultsOutsideGuardedMappingsStillEndTheProgram) {
    // With the "threadsafe" style, the death statement runs in a newly started copy of the test
    // program instead of a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CTempDir dir;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    test::WriteFileBytes(dir.File("guarded"), std::vector<uint8_t>(page, 1));
    test::WriteFileBytes(dir.File("plain"), std::vector<uint8_t>(page * 2, 1));
    // The guarded one-page file installs the handler. The plain two-page file is mapped raw and
    // cut to 0, so reading at offset page hits a cut page outside any guarded mapping. The empty
    // pattern accepts any output, and printf uses the value so the read happens.
    EXPECT_DEATH(
        {
            CMappedFile guarded; // installs the handler
            guarded.OpenReadOnly(dir.File("guarded"));
            const int fd = ::open(dir.File("plain").c_str(), O_RDWR);
            auto* plain = static_cast<volatile uint8_t*>(
                ::mmap(nullptr, page * 2, PROT_READ, MAP_SHARED, fd, 0));
            if (::ftruncate(fd, 0) == 0)
                std::printf("%d\n", plain[page]);
        },
        "");
}

TEST(FileCopy, AWholeCopyOrNoneAndTheOlderCopyStays) {
    CTempDir dir;
    // The 3 MiB pattern is i*7 kept to its low byte, so neighbouring bytes differ and a copy that
    // is shifted or short would not match.
    std::vector<uint8_t> bytes(3 << 20);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    test::WriteFileBytes(dir.File("map"), bytes);
    CSeekableFile source;
    ASSERT_TRUE(source.OpenReadWrite(dir.File("map")));
    ASSERT_TRUE(source.MapForReading());
    ASSERT_TRUE(CopyFileTo(source, dir.File("map.bak")));
    EXPECT_EQ(test::ReadFileBytes(dir.File("map.bak")), bytes);

    std::filesystem::create_directory(dir.File("folder.bak"));
    // Each of these fails: a folder target, a missing folder, or an unopened default source. After
    // all of them map.bak still holds the earlier full copy.
    EXPECT_FALSE(CopyFileTo(source, dir.File("folder.bak"))); // a folder is not replaced
    EXPECT_FALSE(CopyFileTo(source, dir.File("missing/map.bak")));
    EXPECT_FALSE(CopyFileTo(CSeekableFile(), dir.File("map.bak")));
    EXPECT_EQ(test::ReadFileBytes(dir.File("map.bak")), bytes);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find("partial"), std::string::npos) << entry.path();
}

TEST(FileSystem, IdentityTellsChangesReplacementsAndRemovals) {
    CTempDir dir;
    test::WriteFileBytes(dir.File("a"), {1, 2, 3});
    const FileIdentity first = IdentityOf(dir.File("a"));
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(first, IdentityOf(dir.File("a")));
    // Writing the same file in place changes its identity, here because its size goes from 3 to 4,
    // but SameFile still holds.
    test::WriteFileBytes(dir.File("a"), {1, 2, 3, 4}); // written in place
    const FileIdentity written = IdentityOf(dir.File("a"));
    EXPECT_TRUE(written.SameFile(first));
    EXPECT_NE(written, first);
    test::WriteFileBytes(dir.File("b"), {1, 2, 3, 4});
    std::filesystem::rename(dir.File("b"), dir.File("a"));
    // Renaming another file over the name gives an identity that is not SameFile as the first.
    EXPECT_FALSE(IdentityOf(dir.File("a")).SameFile(first));
    std::filesystem::remove(dir.File("a"));
    EXPECT_FALSE(IdentityOf(dir.File("a")).exists);
}

} // namespace
} // namespace vexlan
