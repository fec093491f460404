// The names scripts and data files give: resolved inside the game's folder,
// or refused with a line that names who gave them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/temp_dir.h"
#include "core/core_state.h"
#include "core/game_paths.h"

namespace {

// Reads debug.txt from the current folder, the test's TempDir, and returns an empty string when
// the file is missing.
std::string Log() {
    std::stringstream text;
    text << std::ifstream("debug.txt", std::ios::binary).rdbuf();
    return text.str();
}

TEST(GamePaths, GivenNamesResolveInsideTheGameOrAreRefused) {
    // 259 characters are kept and 260 refused, so the limit lies between them. "vek\\" plus 259 is
    // refused, so the whole path is what is measured.
    const std::string longest(259, 'a'), tooLong(260, 'a');
    const struct {
        std::string given;
        const char *path;  // the game path, or null when refused
        const char *why;
    } cases[] = {
        // The sample data's and the Parts' own names stand as they are.
        {"vek\\resource\\art\\backgrnd.pcx", "vek\\resource\\art\\backgrnd.pcx", nullptr},
        {"vek\\resource\\scripts\\init\\startup.scr", "vek\\resource\\scripts\\init\\startup.scr", nullptr},
        {"corvette.shp", "corvette.shp", nullptr},
        {"vek\\resource\\text\\d01\\t001.txt", "vek\\resource\\text\\d01\\t001.txt", nullptr},
        {"vek\\resource\\audio\\", "vek\\resource\\audio", nullptr},
        {"Marrowgleam.ini", "Marrowgleam.ini", nullptr},
        // Mixed and doubled separators, "." and a ".." that stays inside.
        {"vek/resource\\art//gui\\.\\panel.bbm", "vek\\resource\\art\\gui\\panel.bbm", nullptr},
        {"vek\\resource\\video\\..\\audio\\x.wav", "vek\\resource\\audio\\x.wav", nullptr},
        {"a\\b\\..\\..\\c", "c", nullptr},
        {"...\\..x", "...\\..x", nullptr},
        {longest, longest.c_str(), nullptr},
        // Absolute, on a drive, climbing out.
        {"\\windows\\system.ini", nullptr, "it is absolute"},
        {"/etc/passwd", nullptr, "it is absolute"},
        {"\\\\server\\share\\x", nullptr, "it is absolute"},
        {"C:\\..\\x.pcx", nullptr, "it carries a drive"},
        {"c:x.pcx", nullptr, "it carries a drive"},
        {".\\C:\\x.pcx", nullptr, "it carries a drive"},
        {"vek\\..\\d:", nullptr, "it carries a drive"},
        {"..\\..\\..\\x.pcx", nullptr, "it climbs out of the game's folder"},
        {"vek\\..\\..\\x", nullptr, "it climbs out of the game's folder"},
        {"vek/../../x", nullptr, "it climbs out of the game's folder"},
        // Empty, naming nothing, too long.
        {"", nullptr, "it is empty"},
        {".\\", nullptr, "it names no file or folder"},
        {"vek\\..", nullptr, "it names no file or folder"},
        {tooLong, nullptr, "it is too long"},
        {"vek\\" + longest, nullptr, "it is too long"},
    };
    for (const auto &c : cases) {
        char out[kGamePathBytes];
        // On success out holds the normalised path with backslashes; on refusal it is emptied.
        const char *why = GamePathFault(c.given.c_str(), out, sizeof out);
        EXPECT_STREQ(why, c.why) << c.given;
        if (c.path) EXPECT_STREQ(out, c.path) << c.given;
        else EXPECT_STREQ(out, "") << c.given;
    }
    // A buffer too small for the path refuses it rather than cut it short.
    char small[8];
    // "vek\\resource" needs 13 bytes with its NUL, so an 8-byte buffer refuses it with the same
    // reason as an over-long path.
    EXPECT_STREQ(GamePathFault("vek\\resource", small, sizeof small), "it is too long");
    // A null name with no buffer is reported as empty; the result is wrapped in std::string for
    // comparison.
    EXPECT_EQ(GamePathFault(nullptr, nullptr, 0), std::string("it is empty"));
}

TEST(GamePaths, ARefusalIsOneLineNamingWhoAndThePath) {
    ruvotest::TempDir dir;
    // The refusals named before this test (by it, run again) are forgotten.
    ResetCoreState();
    char out[kGamePathBytes];
    // Three identical refusals and then an accepted path. The checks below want the refusal logged
    // exactly once and no later "refused" line.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ConfineGamePath("SAVERAST", "..\\..\\x.pcx", out, sizeof out));
    EXPECT_TRUE(ConfineGamePath("SAVERAST", "vek\\x.pcx", out, sizeof out));
    const std::string log = Log(),
                      line = "SAVERAST refused the path \"..\\..\\x.pcx\": it climbs out of the game's folder";
    const size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("refused", at + line.size()), std::string::npos) << log;
}

TEST(GamePaths, DebugWritersWriteUnderTheDebugFolder) {
    ruvotest::TempDir dir;
    const struct {
        const char *given, *path;
    } cases[] = {
        {"model.dat", "debug\\model.dat"},
        {"vek\\resource\\art\\front.pcx", "debug\\vek\\resource\\art\\front.pcx"},
        {"Debug\\SolarSystems\\Kelvar.asc", "Debug\\SolarSystems\\Kelvar.asc"},
        {"debugging.txt", "debug\\debugging.txt"},
    };
    for (const auto &c : cases) {
        char out[kGamePathBytes];
        ASSERT_TRUE(DebugWritePath("SAVEMODEL", c.given, out, sizeof out)) << c.given;
        EXPECT_STREQ(out, c.path);
    }
    // DebugWritePath also makes the folders on disk.
    EXPECT_TRUE(std::filesystem::is_directory("debug/vek/resource/art"));
    // Either spelling is accepted for the folder the test expects.
    EXPECT_TRUE(std::filesystem::is_directory("Debug/SolarSystems") ||
                std::filesystem::is_directory("debug/SolarSystems"));
    char out[kGamePathBytes];
    // A name with a drive, or one that climbs out past debug, is refused with false.
    EXPECT_FALSE(DebugWritePath("SAVEMODEL", "C:\\..\\model.dat", out, sizeof out));
    EXPECT_FALSE(DebugWritePath("SAVEMODEL", "debug\\..\\..\\model.dat", out, sizeof out));
}

// SafeFileName turns separators, dots, spaces and colons into '_', keeps '-' and high bytes such
// as 0xE2, and gives "_" for an empty or null name. "..\\..\\..\\" is nine characters and becomes
// nine underscores.
TEST(GamePaths, NamesFromDataFilesBecomeOneSafeFileName) {
    const struct {
        const char *name, *safe;
    } cases[] = {
        {"Kelvar Prime", "Kelvar_Prime"},
        {"..\\..\\..\\etc\\passwd", "_________etc_passwd"},
        {"C:/x", "C__x"},
        {"Ch\xE2teau-2", "Ch\xE2teau-2"},
        {"", "_"},
        {nullptr, "_"},
    };
    for (const auto &c : cases) {
        char out[80];
        SafeFileName(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.safe) << (c.name ? c.name : "(null)");
    }
    char out[200];
    // 150 characters are cut to 64 even though the buffer holds 200.
    SafeFileName(std::string(150, 'x').c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(64, 'x'));
}

}  // namespace
