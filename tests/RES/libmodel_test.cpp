// The resource manager's rows for models in the rendering library's own
// formats: library datafiles and ASCII mesh exports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RES/store/resman.h"
#include "RES/util.h"
#include "common/temp_dir.h"
#include "core/options.h"
#include "os/files/paths.h"
#include "render/scenefile/scenefile.h"
#include "res_helpers.h"

namespace {

// Library reports are counted instead of ending the test program.
int gReports = 0;
// The same counter serves both handler slots, so a report of either kind raises gReports.
void CountReport(const char *) { ++gReports; }
vt_diaghandler gCounting = {"counting", CountReport, CountReport};

struct LibModelTest : ::testing::Test {
    ruvotest::TempDir dir;
    void SetUp() override {
        gReports = 0;
        // The counting handler is installed before VtBeginAll, so reports during startup are
        // counted too.
        VtDiagHandlerSet(&gCounting);
        ResetOptions();
        dunSeedRand15(1);
        ASSERT_EQ(resmanInit(), ResourcePoolLimit);
        ASSERT_EQ(VtBeginAll(), VT_E_OK);
    }
    void TearDown() override {
        // The hooks are cleared first because the world-scale test installs hooks whose state
        // lives in statics. The library is ended before the handler is removed.
        resmanSetModelHooks(nullptr);
        VtEndAll();
        VtDiagHandlerSet(nullptr);
        resmanShutdown();
        ResetOptions();
    }
};

// The model must load through the handle and be findable in the library under name. It must be
// prepared and keep its vertex arrays, and a second load must return the same pointer.
void ExpectRegisteredAndPrepared(ResourceHandle *h, const char *name) {
    ASSERT_NE(h, nullptr);
    auto *model = static_cast<vt_model *>(resmanLoad(h));
    ASSERT_NE(model, nullptr) << name;
    EXPECT_EQ(h->locked, 255);
    EXPECT_EQ(h->loaderClass, 6u);
    EXPECT_EQ(VtModelFind(name), model);
    EXPECT_NE(model->prepared, nullptr);
    // The arrays stay, so the game can reshape the model.
    EXPECT_NE(model->vertices, nullptr);
    // Both bits 0x2 and 0x4 must be set.
    EXPECT_EQ(model->flags & 0x6, 0x6);
    // Loaded once.
    EXPECT_EQ(resmanLoad(h), model);
}

TEST_F(LibModelTest, DatafileModelsLoadThroughTheirRow) {
    vt_model *m = VtModelAllocate("crate", 3, 1);
    m->vertices[1].p.v[0] = 1;
    m->vertices[2].p.v[1] = 1;
    m->faces[0].vertices[1] = 1;
    m->faces[0].vertices[2] = 2;
    std::filesystem::create_directories("vek/resource/shapes");
    ASSERT_EQ(VtModelSave("vek/resource/shapes/crate.dat", m), 1u);
    VtModelFree(m);
    // The path has backslashes, a leading separator and mixed case, yet it must reach the
    // lower-case file saved above. The model is found as "crate".
    ExpectRegisteredAndPrepared(resmanRegister("\\vek\\resource\\shapes\\Crate.DAT", ResDat2Brm), "crate");
}

TEST_F(LibModelTest, AsciiMeshModelsLoadThroughTheirRow) {
    // This is the smallest export the reader accepts here: an object name, counts, three vertices
    // and one face.
    restest::WriteText("beacon.asc",
                       "Named object: \"beacon\"\n"
                       "Tri-mesh, Vertices: 3 Faces: 1\n"
                       "Vertex 0: X: 0 Y: 0 Z: 0\nVertex 1: X: 1 Y: 0 Z: 0\nVertex 2: X: 0 Y: 1 Z: 0\n"
                       "Face 0: A:0 B:1 C:2 AB:1 BC:1 CA:1\n");
    ExpectRegisteredAndPrepared(resmanRegister("beacon.asc", ResAsc2Brm), "beacon");
}

TEST_F(LibModelTest, DatafileModelsTakeTheWorldScale) {
    vt_model *m = VtModelAllocate("crate", 3, 1);
    m->faces[0].vertices[2] = 2;
    ASSERT_EQ(VtModelSave("crate.dat", m), 1u);
    VtModelFree(m);
    // Captureless lambdas cannot reach locals, so the hook results are recorded in statics.
    static float factor;
    static void *scaled;
    factor = 0;
    ResmanModelHooks hooks{};
    hooks.worldScale = [] { return 4.0f; };
    hooks.scaleModelTree = [](void *model, float f) {
        scaled = model;
        factor = f;
    };
    resmanSetModelHooks(&hooks);
    void *model = resmanLoad(resmanRegister("crate.dat", ResDat2Brm));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(scaled, model);
    // A world scale of 4 gives a factor of 0.25, so the model is scaled by the reciprocal.
    EXPECT_EQ(factor, 0.25f);
}

TEST_F(LibModelTest, NothingLoadsWithoutTheLibraryOrFromBrokenFiles) {
    restest::WriteText("broken.dat", "not a datafile");
    restest::WriteText("empty.asc", "Ambient light color: Red=0 Green=0 Blue=0\n");
    EXPECT_EQ(resmanLoad(resmanRegister("broken.dat", ResDat2Brm)), nullptr);
    EXPECT_EQ(resmanLoad(resmanRegister("empty.asc", ResAsc2Brm)), nullptr);
    // Only the broken datafile raises a library report. The ASCII file with no mesh fails without
    // one.
    EXPECT_EQ(gReports, 1);  // the datafile that is none
    // With the library ended, even a file that does have a mesh yields no model. VtBeginAll
    // afterwards restores the state that TearDown's VtEndAll expects.
    VtEndAll();
    restest::WriteText("later.asc", "Tri-mesh, Vertices: 3 Faces: 1\nFace 0: A:0 B:1 C:2\n");
    EXPECT_EQ(resmanLoad(resmanRegister("later.asc", ResAsc2Brm)), nullptr);
    ASSERT_EQ(VtBeginAll(), VT_E_OK);
}

}  // namespace

namespace {

// The sample data's library model and ASCII mesh load through their rows.
TEST(LibModelSampleData, GasShellAndBeacon) {
    // RUVO_DATA must name the sample data root. The test changes into it and restores the old
    // directory at the end.
    const char *root = std::getenv("RUVO_DATA");
    ASSERT_NE(root, nullptr);
    const std::string old = std::filesystem::current_path().string();
    std::filesystem::current_path(root);
    // The path cache is flushed after each directory change so later lookups resolve against the
    // new directory.
    osFlushPathCache();
    ResetOptions();
    // Here only a nonzero result from resmanInit is required, not the pool limit.
    ASSERT_NE(resmanInit(), 0u);
    ASSERT_EQ(VtBeginAll(), VT_E_OK);
    auto *shell = static_cast<vt_model *>(resmanLoad(resmanRegister("\\vantor\\dat\\gasshell.dat", ResDat2Brm)));
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->nfaces, 320);
    auto *beacon =
        static_cast<vt_model *>(resmanLoad(resmanRegister("\\vek\\resource\\shapes\\beacon.asc", ResAsc2Brm)));
    ASSERT_NE(beacon, nullptr);
    // The lookup with a capital B must still return the loaded beacon.
    EXPECT_EQ(VtModelFind("Beacon"), beacon);
    VtEndAll();
    resmanShutdown();
    ResetOptions();
    std::filesystem::current_path(old);
    osFlushPathCache();
}

}  // namespace
