/*
 * Tests how game paths reach the real files: OpenGameFile takes paths with backslashes and any
 * case and finds the tree on disk, keeps a new file's case, and maps drive letters through the
 * registry's DRIVES keys. The SystemServices tests read install paths, CD drives, free memory and
 * the working folder. Each test builds its files by relative path inside a ruvotest::TempDir.
 * After every write or removal of ruvo.reg, osRegistryFlush runs so the next read sees the file as
 * it is now.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "RES/util.h"
#include "app/app_state.h"
#include "app/system.h"
#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/files.h"
#include "os/files/paths.h"
#include "os/files/registry.h"

namespace fs = std::filesystem;

namespace {

// Reads at most 63 bytes, enough for the short contents here, then closes the file and returns
// what was read.
std::string Read(FILE *f) {
    char buf[64] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    return std::string(buf, n);
}

TEST(Paths, MixedCaseGamePathsFindTheTree) {
    ruvotest::TempDir dir;
    // One branch of the tree is all lowercase and one mixed case, so every part of a lookup must
    // match without regard to case.
    fs::create_directories("vek/resource/scripts/init");
    std::ofstream("vek/resource/scripts/init/init.scr") << "lower";
    fs::create_directories("vek/resource/Art");
    std::ofstream("vek/resource/Art/TovStd.PCX") << "mixed";
    const struct {
        const char *game;
        const char *content;
    } cases[] = {
        {"VEK\\Resource\\Scripts\\INIT\\Init.SCR", "lower"},
        {"vek\\resource\\scripts\\init\\init.scr", "lower"},
        {"vek\\resource\\art\\tovstd.pcx", "mixed"},
        {"VEK/RESOURCE/ART/TOVSTD.PCX", "mixed"},
        {".\\vek\\\\resource\\scripts\\init\\INIT.scr", "lower"},
    };
    // The cases cover upper case, lower case, forward slashes, a leading "." and a doubled
    // backslash.
    for (const auto &c : cases) {
        FILE *f = OpenGameFile(c.game, "rb");
        ASSERT_TRUE(f) << c.game;
        EXPECT_EQ(Read(f), c.content) << c.game;
    }
    EXPECT_EQ(OpenGameFile("vek\\resource\\nothere.txt", "rb"), nullptr);
    // Both a file that is not there and a null path give nullptr.
    EXPECT_EQ(OpenGameFile(nullptr, "rb"), nullptr);
}

TEST(Paths, NewFilesKeepTheirCaseInTheFoundFolder) {
    ruvotest::TempDir dir;
    fs::create_directories("vek/resource");
    // The folders are found without regard to case, but the new file's name is created as written.
    FILE *f = OpenGameFile("VEK\\Resource\\State.inf", "wb");
    ASSERT_TRUE(f);
    std::fclose(f);
    EXPECT_TRUE(fs::exists("vek/resource/State.inf"));
    // Found again in any case, also after the listing was cached.
    f = OpenGameFile("vek\\resource\\state.INF", "rb");
    ASSERT_TRUE(f);
    std::fclose(f);
}

TEST(Paths, DriveLettersMapThroughTheRegistry) {
    ruvotest::TempDir dir;
    fs::create_directories("cd/Video");
    std::ofstream("cd/Video/intro.avi") << "film";
    std::ofstream("intro.avi") << "root";
    // E is mapped to the temp folder's cd tree, and CDROM lists the letters E and D.
    std::ofstream("ruvo.reg") << "; drives\nDRIVES\\E=" << dir.path() << "/cd\nDRIVES\\CDROM=ED\n";
    osRegistryFlush();
    FILE *f = OpenGameFile("E:\\video\\INTRO.AVI", "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(Read(f), "film");
    // D has no DRIVES entry, so its path falls back to the data root and reads "root".
    f = OpenGameFile("D:\\intro.avi", "rb");  // unmapped: the data root
    ASSERT_TRUE(f);
    EXPECT_EQ(Read(f), "root");
    // With CDROM=ED, FindCdDrives returns 'D' and counts two drives.
    EXPECT_EQ(FindCdDrives(), 'D');
    EXPECT_EQ(gAppState.cdCount, 2);
    EXPECT_EQ(osDriveType('C'), 3);
    EXPECT_EQ(osDriveType('Q'), 1);
    // Removed and flushed so later tests read no drive mapping.
    fs::remove("ruvo.reg");
    osRegistryFlush();
}

TEST(SystemServices, InstallPathsFromTheRegistry) {
    ruvotest::TempDir dir;
    const struct {
        const char *value;
        int result;
        const char *film;
        const char *audio;
    } cases[] = {
        {"E:\\", 1, "E:\\video", "E:\\audio"},
        {"\\\\server\\games", 0, "vek\\resource\\video", "vek\\resource\\audio"},
        {nullptr, 0, "vek\\resource\\video", "vek\\resource\\audio"},
    };
    // A drive root returns 1 and sets both folders on that drive; a "\\" share name or no file
    // returns 0 and leaves the defaults.
    for (const auto &c : cases) {
        // Both folders are reset on each pass, since a case that returns 1 rewrites them.
        std::snprintf(gCoreState.files.filmFolder, sizeof gCoreState.files.filmFolder, "vek\\resource\\video");
        std::snprintf(gCoreState.files.audioFolder, sizeof gCoreState.files.audioFolder, "vek\\resource\\audio");
        if (c.value) std::ofstream("ruvo.reg") << "software\\hollowmere\\ruvo\\@=" << c.value << "\n";
        else fs::remove("ruvo.reg");
        osRegistryFlush();
        EXPECT_EQ(ReadInstallPaths(), c.result);
        EXPECT_STREQ(gCoreState.files.filmFolder, c.film);
        EXPECT_STREQ(gCoreState.files.audioFolder, c.audio);
    }
    // An empty CDROM value gives no drive and a count of zero.
    std::ofstream("ruvo.reg") << "DRIVES\\CDROM=\n";
    osRegistryFlush();
    EXPECT_EQ(FindCdDrives(), 0);
    EXPECT_EQ(gAppState.cdCount, 0);
    fs::remove("ruvo.reg");
    osRegistryFlush();
    EXPECT_GT(FreeMemoryBytes(), 0u);
}

TEST(SystemServices, WorkingFolder) {
    ruvotest::TempDir dir;
    fs::create_directories("Sub");
    // "sub" finds "Sub" without regard to case and returns 0 because it is not a drive root; the
    // name is stored as given.
    EXPECT_EQ(SetWorkingFolder("sub"), 0);  // entered, but not a drive root
    EXPECT_EQ(fs::current_path().filename(), "Sub");
    EXPECT_STREQ(gAppState.workingFolder, "sub");
    // A drive root returns 1.
    EXPECT_EQ(SetWorkingFolder("D:\\"), 1);
}

}  // namespace
