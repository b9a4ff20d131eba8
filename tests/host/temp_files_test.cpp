// The host's private temporary directory: who may enter it, what it creates,
// and that it leaves nothing behind.
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "host/temp_files.h"
#include "tests/support/test_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tidewick::host {
namespace {

namespace fs = std::filesystem;
using test::Exists;
using test::ReadBytes;
using test::WriteBytes;

// Records a failure but still returns the null pointer, so every test asserts on it before use.
std::unique_ptr<TempDir> MakeDir() {
    std::string error;
    std::unique_ptr<TempDir> dir = TempDir::Create(error);
    EXPECT_NE(dir, nullptr) << error;
    return dir;
}

TEST(TempDirTest, EachRunGetsADirectoryOfItsOwn) {
    const auto a = MakeDir();
    const auto b = MakeDir();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->Path(), b->Path());
    EXPECT_TRUE(fs::is_directory(a->Path()));
    // Besides differing from each other, the path's last part must contain "tidewick-".
    EXPECT_NE(fs::path(a->Path()).filename().string().find("tidewick-"), std::string::npos);
}

TEST(TempDirTest, FilesAndDirectoryGoWithTheObject) {
    std::string dirPath, file;
    {
        const auto dir = MakeDir();
        ASSERT_TRUE(dir);
        std::string error;
        // AddFile returns the new file's path, or an empty string with the reason in error.
        file = dir->AddFile("input.txt", error);
        ASSERT_FALSE(file.empty()) << error;
        EXPECT_EQ(ReadBytes(file), "") << "created empty";
        WriteBytes(file, "a\r\nb");
        dirPath = dir->Path();
    }
    // After the object leaves scope, both the file written into the directory and the directory
    // itself must be gone.
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(Exists(dirPath));
}

TEST(TempDirTest, AnExistingFileIsNeitherOpenedNorChanged) {
    const auto dir = MakeDir();
    ASSERT_TRUE(dir);
    std::string error;
    const std::string first = dir->AddFile("output.txt", error);
    ASSERT_FALSE(first.empty()) << error;
    WriteBytes(first, "mine");
    // A second AddFile of a name that already exists fails with an empty path and an error that
    // names the file. The first file's contents must stay as written.
    EXPECT_EQ(dir->AddFile("output.txt", error), "");
    EXPECT_NE(error.find("output.txt"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(first), "mine");
}

#ifndef _WIN32

TEST(TempDirTest, OnlyTheUserMayEnterOrRead) {
    const auto dir = MakeDir();
    ASSERT_TRUE(dir);
    std::string error;
    const std::string file = dir->AddFile("input.txt", error);
    ASSERT_FALSE(file.empty()) << error;
    struct stat info {};
    ASSERT_EQ(stat(dir->Path().c_str(), &info), 0);
    // Masking with 07777 keeps the permission bits and the setuid, setgid and sticky bits, so the
    // check also rules out any special bit.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(TempDirTest, ALinkAtTheNameIsNotFollowed) {
    const test::TempDir outside;
    const std::string victim = outside.File("victim");
    test::WriteBytes(victim, "precious");
    const auto dir = MakeDir();
    ASSERT_TRUE(dir);
    // A symlink is planted at the name before AddFile. The call must fail, and the victim outside
    // must keep its text, so nothing was created or truncated through the link.
    ASSERT_EQ(symlink(victim.c_str(), (dir->Path() + "/input.txt").c_str()), 0);
    std::string error;
    EXPECT_EQ(dir->AddFile("input.txt", error), "");
    EXPECT_EQ(ReadBytes(victim), "precious");
    // The planted link is removed by hand before the objects go.
    unlink((dir->Path() + "/input.txt").c_str());
}

#endif

}  // namespace
}  // namespace tidewick::host
