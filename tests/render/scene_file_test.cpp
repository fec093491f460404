// Scene datafiles: models, materials and actor trees saved and loaded in both
// forms, the old chunk forms, and files that must not load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "render/file/datafile.h"
#include "render/pmap/pixelmap.h"
#include "render/scenefile/scenefile.h"
#include "render/scenefile/sfprivate.h"
#include "render/tokens/token.h"
#include "tests/render/scene_fixture.h"

namespace {

using vttest::readFileBytes;
using vttest::writeFileBytes;

using vttest::Diag;

class VtSceneFile : public vttest::VtSceneTest {
protected:
    // Gives each test a directory of its own to write files in.
    ruvotest::TempDir dir;
    void TearDown() override {
        // Puts writing back in binary form (mode 0), so a test that ends in text mode does not
        // change how later tests write.
        VtWriteModeSet(0);
        VtSceneTest::TearDown();
    }

    // Returns the registered material, so the loaded faces can be compared with it by pointer.
    vt_material *material(const char *name, vt_colour colour) {
        vt_material *m = VtMaterialAllocate(name);
        m->colour = colour;
        VtMaterialAdd(m);
        return m;
    }

    // A tetrahedron with every face field set; faces 0 and 2 share a
    // material, face 3 has none.
    vt_model *tetra(const char *name, bool mapped) {
        // Four vertices and four faces. Vertex i maps to (0.25i, 1 − 0.125i); for example, vertex
        // 2 maps to (0.5, 0.75).
        vt_model *m = VtModelAllocate(name, 4, 4);
        const float p[4][3] = {{0, 0, 0}, {1.5f, 0, 0}, {0, -2.25f, 0}, {0, 0, 3.125f}};
        for (int i = 0; i < 4; i++) {
            VtVector3Set(&m->vertices[i].p, p[i][0], p[i][1], p[i][2]);
            if (mapped) VtVector2Set(&m->vertices[i].map, 0.25f * i, 1.0f - 0.125f * i);
        }
        const vt_uint_16 f[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
        vt_material *red = material("red", 0xFF0000), *blue = material("blue", 0x0000FF);
        vt_material *mats[4] = {red, blue, red, nullptr};
        for (int i = 0; i < 4; i++) {
            memcpy(m->faces[i].vertices, f[i], sizeof f[i]);
            // The smoothing bits are 1, 2, 4 and 8, and the flags run 0 to 3, so every face
            // differs from the others in both fields.
            m->faces[i].smoothing = vt_uint_16(1u << i);
            m->faces[i].flags = vt_uint_8(i & 7);
            m->faces[i].material = mats[i];
        }
        // Only KEEP_SOURCE and DATAFILE survive a save and load; the round-trip test expects
        // CREASE to be gone.
        m->flags = VT_MODF_KEEP_SOURCE | VT_MODF_CREASE | VT_MODF_DATAFILE;
        VtVector3Set(&m->pivot, 1, 2, 3);
        return m;
    }
};

// Materials are compared by pointer, so a loaded face must resolve to the very material that is
// registered under its name.
void expectSameModel(const vt_model *a, const vt_model *b) {
    EXPECT_STREQ(a->identifier, b->identifier);
    // An ASSERT here returns only from this helper, which keeps the element loops below from
    // reading past the shorter arrays when the counts differ.
    ASSERT_EQ(a->nvertices, b->nvertices);
    ASSERT_EQ(a->nfaces, b->nfaces);
    for (int i = 0; i < a->nvertices; i++)
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(a->vertices[i].p.v[k], b->vertices[i].p.v[k]);
            if (k < 2) {
                EXPECT_EQ(a->vertices[i].map.v[k], b->vertices[i].map.v[k]);
            }
        }
    for (int i = 0; i < a->nfaces; i++) {
        EXPECT_EQ(memcmp(a->faces[i].vertices, b->faces[i].vertices, sizeof a->faces[i].vertices), 0);
        EXPECT_EQ(a->faces[i].smoothing, b->faces[i].smoothing);
        EXPECT_EQ(a->faces[i].flags, b->faces[i].flags);
        EXPECT_EQ(a->faces[i].material, b->faces[i].material) << "face " << i;
    }
}

// ---- Models ----------------------------------------------------------------

TEST_F(VtSceneFile, ModelsRoundTripInBothFormsAndSaveAgainByteForByte) {
    // Four passes: binary and text form, each with a mapped and an unmapped model.
    for (int text : {0, 1})
        for (bool mapped : {true, false}) {
            VtWriteModeSet(text);
            vt_model *m = tetra("tetra", mapped);
            ASSERT_EQ(VtModelSave("a.dat", m), 1u);
            vt_model *back = VtModelLoad("a.dat");
            ASSERT_NE(back, nullptr) << (text ? "text" : "binary");
            expectSameModel(m, back);
            // Flags a file keeps; the pivot is not kept.
            EXPECT_EQ(back->flags, VT_MODF_KEEP_SOURCE | VT_MODF_DATAFILE);
            EXPECT_EQ(back->pivot.v[0], 0.0f);
            // Saving the loaded model again must give the same bytes, so the loader keeps
            // everything the writer puts out.
            ASSERT_EQ(VtModelSave("b.dat", back), 1u);
            EXPECT_EQ(readFileBytes("a.dat"), readFileBytes("b.dat"));
            // An unmapped model writes no texture coordinates at all.
            const std::string bytes = readFileBytes("a.dat");
            // Text files are searched for the UV chunk's tag, and binary files for a fixed byte
            // sequence.
            const bool hasUV = text ? bytes.find("*VERTEX_UV") != std::string::npos
                                    : bytes.find(std::string("\0\0\0\x18", 4)) != std::string::npos;
            EXPECT_EQ(hasUV, mapped);
            VtModelFree(back);
            VtModelFree(m);
        }
    EXPECT_TRUE(Diag::failures.empty());
}

TEST_F(VtSceneFile, SeveralModelsInOneFile) {
    vt_model *models[2] = {tetra("first", true), tetra("second", false)};
    ASSERT_EQ(VtModelSaveMany("two.dat", models, 2), 2u);
    vt_model *one[2] = {};
    // With room for one model, only the first is read, even though the file holds two.
    ASSERT_EQ(VtModelLoadMany("two.dat", one, 1), 1u);
    EXPECT_STREQ(one[0]->identifier, "first");
    VtModelFree(one[0]);
    vt_model *both[4] = {};
    // With room for four, the result is the number the file actually holds.
    ASSERT_EQ(VtModelLoadMany("two.dat", both, 4), 2u);
    EXPECT_STREQ(both[1]->identifier, "second");
    VtModelFree(both[0]);
    VtModelFree(both[1]);
    // n starts as a nonzero value, so the checks show that FileCount writes it, and sets it to 0
    // for a missing file.
    vt_uint_32 n = 99;
    EXPECT_EQ(VtModelFileCount("two.dat", &n), VT_E_OK);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(VtModelFileCount("missing.dat", &n), VT_E_FAIL);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(VtModelLoad("missing.dat"), nullptr);
    VtModelFree(models[0]);
    VtModelFree(models[1]);
}

TEST_F(VtSceneFile, FaceMaterialsResolveByNameWhenLoaded) {
    vt_model *m = tetra("tetra", false);
    ASSERT_EQ(VtModelSave("a.dat", m), 1u);
    // Loaded where only "blue" is known, and a hook supplies the rest.
    VtMaterialRemove(VtMaterialFind("red"));
    vt_material *blue = VtMaterialFind("blue");
    // The hook takes a lambda with no captures, which converts to a plain function pointer; a
    // static is the only way it can reach the material.
    static vt_material *supplied;
    supplied = VtMaterialAllocate("from hook");
    VtMaterialFindHook([](const char *) { return supplied; });
    vt_model *back = VtModelLoad("a.dat");
    ASSERT_NE(back, nullptr);
    // Faces 0 and 2 were both red; the hook returns the same object for any name, so both get it.
    EXPECT_EQ(back->faces[0].material, supplied);
    EXPECT_EQ(back->faces[1].material, blue);
    EXPECT_EQ(back->faces[2].material, supplied);
    // A face saved without a material loads without one.
    EXPECT_EQ(back->faces[3].material, nullptr);
    // Clears the hook so that later tests look up materials in the registry alone.
    VtMaterialFindHook(nullptr);
    VtModelFree(back);
    VtModelFree(m);
}

TEST_F(VtSceneFile, ModelStrippedByPreparationSavesNothing) {
    vt_model *m = tetra("bare", false);
    // With none of the keep flags set, adding the model drops its vertex and face arrays, which
    // the next line confirms.
    m->flags = 0;
    VtModelAdd(m);
    ASSERT_EQ(m->vertices, nullptr);
    Diag::clear();
    EXPECT_EQ(VtModelSave("bare.dat", m), 0u);
    const std::vector<std::string> warnings = {"Warning: bare",
                                               "Warning: Model must have vertex and face information to save.",
                                               "Warning: This information may have neem stripped on addition to",
                                               "Warning: the registry. To prevent this, set the VT_MODF_UPDATEABLE"};
    EXPECT_EQ(Diag::warnings, warnings);
    EXPECT_EQ(Diag::failures, std::vector<std::string>{"Failure: flag before adding the model to the registry."});
    vt_uint_32 n = 9;
    // The save still creates the file, and the file holds no models.
    EXPECT_EQ(VtModelFileCount("bare.dat", &n), VT_E_OK);
    EXPECT_EQ(n, 0u);
    VtModelRemove(m);
    VtModelFree(m);
}

// ---- Old forms ---------------------------------------------------------------

// Writes chunks of the old forms the way the old writers laid them out.
struct OldWriter {
    // The constructor writes a model file-info header, and the destructor closes the file, so
    // tests put the writer in an inner scope to finish the file before loading it.
    vt_datafile *df;
    explicit OldWriter(const char *name) : df(DfOpen(name, 1, VTT_FLOAT)) { DfFileInfoWrite(df, FILE_TYPE_MODEL); }
    ~OldWriter() { DfClose(df); }
    // Chunk length = the count field's size when counted, plus n records of the size measured on
    // the first record; for example, 3 counted vertices give count_size + 3 × each.
    void records(vt_uint_32 id, const vt_file_struct *str, const void *base, int n, bool counted) {
        const int each = df->prims->struct_size(df, str, base);
        df->prims->chunk_write(df, id, vt_uint_32((counted ? df->prims->count_size(df) : 0) + n * each));
        if (counted) df->prims->count_write(df, vt_uint_32(n));
        DfStructWriteArray(df, str, base, n);
    }
    // Sums the written size of every name, plus the count field when there is one, so the chunk
    // length matches what follows it.
    void names(vt_uint_32 id, const std::vector<const char *> &names, bool counted) {
        int length = counted ? df->prims->count_size(df) : 0;
        for (const char *n : names) length += df->prims->name_size(df, n);
        df->prims->chunk_write(df, id, vt_uint_32(length));
        if (counted) df->prims->count_write(df, vt_uint_32(names.size()));
        for (const char *n : names) df->prims->name_write(df, n);
    }
    // A zero-length chunk, used for END markers.
    void empty(vt_uint_32 id) { df->prims->chunk_write(df, id, 0); }
};

TEST_F(VtSceneFile, OldFacesTurnSmoothingGroupsIntoBits) {
    for (int text : {0, 1}) {
        VtWriteModeSet(text);
        {
            OldWriter w("old1.dat");
            vt_model head{};
            head.identifier = const_cast<char *>("old one");
            // The model header comes first in this old form, and the arrays after it.
            w.records(DF_CHUNK_OLD_MODEL_1, &sfOldModel1Struct, &head, 1, false);
            vt_vertex v[3] = {};
            v[1].p.v[0] = 1;
            v[2].p.v[1] = 1;
            w.records(DF_CHUNK_VERTICES, &sfVertexStruct, v, 3, true);
            const sf_old_face_1 faces[4] = {
                {{0, 1, 2}, 17, 1}, {{0, 1, 2}, 0, 2}, {{0, 1, 2}, 1, 4}, {{0, 1, 2}, 16, 0}};
            w.records(DF_CHUNK_OLD_FACES_1, &sfOldFace1Struct, faces, 4, true);
            vt_model pivot{};
            VtVector3Set(&pivot.pivot, 4, 5, 6);
            w.records(DF_CHUNK_PIVOT, &sfPivotStruct, &pivot, 1, false);
            w.empty(DF_CHUNK_END);
        }
        vt_model *m = VtModelLoad("old1.dat");
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->identifier, "old one");
        // Smoothing group 0 becomes every bit, and groups 17, 1 and 16 become bits 0, 0 and 15,
        // that is, group g lands on bit (g − 1) mod 16.
        const vt_uint_16 smoothing[4] = {0x0001, 0xFFFF, 0x0001, 0x8000};
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(m->faces[i].smoothing, smoothing[i]) << i;
            // The face flags 1, 2 and 4 are read as written, and face 3's 0 stays 0.
            EXPECT_EQ(m->faces[i].flags, i == 3 ? 0 : 1 << i);
        }
        // The pivot chunk is read here even though a new save drops the pivot.
        EXPECT_EQ(m->pivot.v[2], 6.0f);
        VtModelFree(m);
    }
}

TEST_F(VtSceneFile, OldestModelsTakeArraysAndMaterialsFromTheStack) {
    // Registered before the loop, because the names in the index are looked up in the registry
    // when the file loads.
    vt_material *hull = material("hull", 0x808080), *glass = material("glass", 0x8080FF);
    for (int text : {0, 1}) {
        VtWriteModeSet(text);
        {
            OldWriter w("old.dat");
            w.names(DF_CHUNK_OLD_MATERIAL_INDEX, {"hull", "glass"}, false);
            vt_vertex v[4] = {};
            for (int i = 0; i < 4; i++) {
                VtVector3Set(&v[i].p, float(i), float(2 * i), 0);
                VtVector2Set(&v[i].map, 0.5f, float(i) / 4);
            }
            w.records(DF_CHUNK_OLD_VERTICES_UV, &sfOldVertexUVStruct, v, 4, false);
            // The second field picks from the index: 1 is glass and 0 is hull. The third field is
            // the smoothing, and 0 becomes all bits.
            const sf_old_face faces[2] = {{{0, 1, 2}, 1, 0}, {{0, 2, 3}, 0, 6}};
            w.records(DF_CHUNK_OLD_FACES, &sfOldFaceStruct, faces, 2, false);
            vt_model head{};
            head.identifier = const_cast<char *>("oldest");
            head.flags = 0xFFFF;
            // The model header comes last, after the index, vertices and faces it takes.
            w.records(DF_CHUNK_OLD_MODEL, &sfModelStruct, &head, 1, false);
            w.empty(DF_CHUNK_END);
        }
        vt_model *m = VtModelLoad("old.dat");
        ASSERT_NE(m, nullptr) << (text ? "text" : "binary");
        EXPECT_STREQ(m->identifier, "oldest");
        // The 0xFFFF written is cut down to the kept flags.
        EXPECT_EQ(m->flags, SF_MODEL_FLAGS_KEPT);
        ASSERT_EQ(m->nvertices, 4);
        ASSERT_EQ(m->nfaces, 2);
        // Vertex 3 was written at y = 2 × 3.
        EXPECT_EQ(m->vertices[3].p.v[1], 6.0f);
        // Vertex 2's second map coordinate is 2 / 4 = 0.5.
        EXPECT_EQ(m->vertices[2].map.v[1], 0.5f);
        EXPECT_EQ(m->faces[0].material, glass);
        EXPECT_EQ(m->faces[1].material, hull);
        EXPECT_EQ(m->faces[0].smoothing, 0xFFFF);
        EXPECT_EQ(m->faces[1].smoothing, 6);
        // The arrays are resource children of the model, so freeing the model frees them too.
        EXPECT_TRUE(VtResIsChild(m, m->vertices) && VtResIsChild(m, m->faces));
        VtModelFree(m);
    }
}

TEST_F(VtSceneFile, OldMaterialFormsRead) {
    for (int text : {0, 1}) {
        VtWriteModeSet(text);
        vt_material *m = VtMaterialAllocate("oldest");
        m->colour = 0x102030;
        m->flags = 0x12345;
        m->index_base = 7;
        {
            OldWriter w("old.mat");
            // The oldest form stores its flags in a field of their own, 0x1234; the loaded flags
            // come from there and not from the material's 0x12345.
            sf_material_oldest oldest{*m, 0x1234};
            w.records(DF_CHUNK_MATERIAL_OLD, &sfMaterialOldestStruct, &oldest, 1, false);
            w.empty(DF_CHUNK_END);
            // The name is a resource child of m, so it goes when m is freed.
            m->identifier = VtResStrDup(m, "old");
            m->fog_max = 99;
            w.records(DF_CHUNK_MATERIAL_OLD_2, &sfMaterialOldStruct, m, 1, false);
            w.empty(DF_CHUNK_END);
        }
        vt_material *back[2] = {};
        // Each material is followed by its own END chunk, and LoadMany reads past both.
        ASSERT_EQ(VtMaterialLoadMany("old.mat", back, 2), 2u) << (text ? "text" : "binary");
        EXPECT_STREQ(back[0]->identifier, "oldest");
        EXPECT_EQ(back[0]->flags, 0x1234u);
        EXPECT_EQ(back[0]->colour, 0x102030u);
        EXPECT_EQ(back[0]->index_base, 7);
        EXPECT_STREQ(back[1]->identifier, "old");
        EXPECT_EQ(back[1]->flags, 0x12345u);
        EXPECT_EQ(back[1]->fog_max, 99.0f);
        VtMaterialFree(back[0]);
        VtMaterialFree(back[1]);
        VtMaterialFree(m);
    }
}

// ---- Materials -------------------------------------------------------------

TEST_F(VtSceneFile, MaterialsRoundTripWithTheirMapsAndTablesByName) {
    vt_pixelmap *map = VtPixelmapAllocate(VT_PMT_INDEX_8, 4, 4, nullptr, 0);
    map->identifier = VtResStrDup(map, "hull.pix");
    VtMapAdd(map);
    vt_pixelmap *shade = VtPixelmapAllocate(VT_PMT_INDEX_8, 256, 64, nullptr, 0);
    shade->identifier = VtResStrDup(shade, "shade.tab");
    VtTableAdd(shade);
    // The find-hook lambda below can reach only statics; fog is never registered, so the hook is
    // the only way the load can find it.
    static vt_pixelmap *fog;
    fog = VtPixelmapAllocate(VT_PMT_INDEX_8, 256, 1, nullptr, 0);
    fog->identifier = VtResStrDup(fog, "fog.tab");

    for (int text : {0, 1}) {
        VtWriteModeSet(text);
        vt_material *m = VtMaterialAllocate("hull");
        m->colour = 0x123456;
        m->opacity = 200;
        m->ka = 0.25f;
        m->kd = 0.5f;
        m->ks = 0.75f;
        m->power = 12;
        m->flags = VT_MATF_LIT | VT_MATF_SMOOTH | VT_MATF_TWO_SIDED | VT_MATF_NO_DEPTH_WRITE;
        m->map_transform.m[2][0] = 0.5f;
        m->mode = VT_MATM_BLEND_SUMMED | VT_MATM_DEPTH_LESS;
        m->index_base = 16;
        m->index_range = 32;
        m->fog_min = 1;
        m->fog_max = 2;
        m->fog_colour = 0x010203;
        // A negative tolerance must survive both forms.
        m->subdivide_tolerance = -5;
        m->colour_map = map;
        m->index_shade = shade;
        m->index_fog = fog;
        ASSERT_EQ(VtMaterialSave("m.mat", m), 1u);
        // The fog table is not registered: the hook finds it.
        VtTableFindHook([](const char *name) { return strcmp(name, "fog.tab") == 0 ? fog : nullptr; });
        vt_material *back = VtMaterialLoad("m.mat");
        VtTableFindHook(nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_STREQ(back->identifier, "hull");
        EXPECT_EQ(back->colour, m->colour);
        EXPECT_EQ(back->opacity, 200);
        EXPECT_EQ(back->kd, 0.5f);
        EXPECT_EQ(back->power, 12.0f);
        EXPECT_EQ(back->flags, m->flags);
        EXPECT_EQ(back->map_transform.m[2][0], 0.5f);
        EXPECT_EQ(back->mode, m->mode);
        EXPECT_EQ(back->index_range, 32);
        EXPECT_EQ(back->fog_colour, 0x010203u);
        EXPECT_EQ(back->subdivide_tolerance, -5);
        // Maps and tables are saved by name and resolve back to the same registered objects.
        EXPECT_EQ(back->colour_map, map);
        EXPECT_EQ(back->index_shade, shade);
        EXPECT_EQ(back->index_fog, fog);
        // A table that was never set stays null.
        EXPECT_EQ(back->index_blend, nullptr);
        ASSERT_EQ(VtMaterialSave("n.mat", back), 1u);
        EXPECT_EQ(readFileBytes("m.mat"), readFileBytes("n.mat"));
        VtMaterialFree(back);
        VtMaterialFree(m);
    }
    // Fog was never registered, so the test frees it itself.
    VtPixelmapFree(fog);
}

TEST_F(VtSceneFile, SavingNoListWritesEveryRegisteredMaterial) {
    material("one", 1);
    material("two", 2);
    // Counted, not assumed to be 2, because the fixture may have registered other materials.
    const vt_uint_32 registered = vt_uint_32(VtMaterialCount(nullptr));
    // A null list with a count of 0 saves every registered material.
    ASSERT_EQ(VtMaterialSaveMany("all.mat", nullptr, 0), registered);
    vt_uint_32 n = 0;
    EXPECT_EQ(VtMaterialFileCount("all.mat", &n), VT_E_OK);
    EXPECT_EQ(n, registered);
}

// ---- Actors ----------------------------------------------------------------

TEST_F(VtSceneFile, ActorTreesRoundTripWithTransformsTypeDataAndOrder) {
    vt_model *model = tetra("tetra", false);
    // Registered, so that the loaded actors can resolve their model by name to this same pointer.
    VtModelAdd(model);
    vt_material *paint = material("paint", 0x00FF00);
    for (int text : {0, 1}) {
        VtWriteModeSet(text);
        vt_actor *root = actor("root");
        // One child of every transform type, in order.
        for (vt_uint_16 t = 0; t < VT_TRANSFORM_MAX; t++) {
            vt_actor *c = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
            c->identifier = VtResStrDup(c, ("child" + std::to_string(t)).c_str());
            c->t.type = t;
            // Fills the twelve floats of the matrix storage with 0.125 to 1.5, so every transform
            // kind that shares that storage saves nonzero values.
            for (int i = 0; i < 12; i++) (&c->t.t.mat.m[0][0])[i] = float(i + 1) / 8;
            if (t == VT_TRANSFORM_EULER) {
                // The Euler child gets explicit angles and an order in place of the matrix values.
                c->t.t.euler.e = {16384, 100, 65535, VT_EULER_ZXZ_R};
            }
            c->model = model;
            c->material = paint;
            // The render style cycles through its range, so the children differ.
            c->render_style = vt_uint_8(t % VT_RSTYLE_MAX);
            VtActorAdd(root, c);
        }
        vt_actor *light = actor("lamp", root, VT_ACTOR_LIGHT);
        auto *l = static_cast<vt_light *>(light->type_data);
        l->type = VT_LIGHT_VIEW | VT_LIGHT_SPOT;
        l->colour = 0xFFEEDD;
        l->attenuation_q = 0.5f;
        l->cone_inner = 1000;
        vt_actor *cam = actor("eye", light, VT_ACTOR_CAMERA);
        static_cast<vt_camera *>(cam->type_data)->yon_z = 500;
        vt_actor *box = actor("box", root, VT_ACTOR_BOUNDS_CORRECT);
        static_cast<vt_bounds3 *>(box->type_data)->max.v[1] = 7;
        vt_actor *clip = actor("clip", box, VT_ACTOR_CLIP_PLANE);
        static_cast<vt_plane *>(clip->type_data)->eqn.v[3] = -2;

        ASSERT_EQ(VtActorSave("a.act", root), 1u);
        vt_actor *back = VtActorLoad("a.act");
        ASSERT_NE(back, nullptr) << (text ? "text" : "binary");
        std::vector<std::string> names, saved;
        for (vt_actor *c = root->children; c; c = c->next) saved.push_back(c->identifier);
        for (vt_actor *c = back->children; c; c = c->next) names.push_back(c->identifier);
        EXPECT_EQ(names, saved);
        // Walks both child lists in step; each direct child of the root must load at depth 1.
        for (vt_actor *a = root->children, *b = back->children; a && b; a = a->next, b = b->next) {
            EXPECT_EQ(b->t.type, a->t.type);
            EXPECT_EQ(b->render_style, a->render_style);
            EXPECT_EQ(b->depth, 1);
            // The light and the bounds actors carry no model or material.
            if (a->type != VT_ACTOR_MODEL) continue;
            EXPECT_EQ(b->model, model);
            EXPECT_EQ(b->material, paint);
            // An identity transform carries no values, so there is nothing to compare.
            if (a->t.type != VT_TRANSFORM_IDENTITY) {
                EXPECT_EQ(b->t.t.translate.t.v[2], a->t.t.translate.t.v[2]) << a->identifier;
            }
        }
        // A search path descends one level per slash, which is why "lamp/eye" finds the camera at
        // depth 2.
        vt_actor *lamp = VtActorSearch(back, "lamp");
        ASSERT_NE(lamp, nullptr);
        auto *bl = static_cast<vt_light *>(lamp->type_data);
        EXPECT_EQ(bl->type, VT_LIGHT_VIEW | VT_LIGHT_SPOT);
        EXPECT_EQ(bl->colour, 0xFFEEDDu);
        EXPECT_EQ(bl->attenuation_q, 0.5f);
        EXPECT_EQ(bl->cone_inner, 1000);
        // The light data belongs to the loaded actor as a resource child.
        EXPECT_TRUE(VtResIsChild(lamp, bl));
        vt_actor *eye = VtActorSearch(back, "lamp/eye");
        ASSERT_NE(eye, nullptr);
        EXPECT_EQ(static_cast<vt_camera *>(eye->type_data)->yon_z, 500.0f);
        EXPECT_EQ(eye->depth, 2);
        // The loop names each child after its transform type, and the search relies on the Euler
        // child carrying the name child3.
        vt_actor *euler = VtActorSearch(back, "child3");
        EXPECT_EQ(euler->t.t.euler.e.order, VT_EULER_ZXZ_R);
        EXPECT_EQ(euler->t.t.euler.e.c, 65535);
        EXPECT_EQ(static_cast<vt_bounds3 *>(VtActorSearch(back, "box")->type_data)->max.v[1], 7.0f);
        EXPECT_EQ(static_cast<vt_plane *>(VtActorSearch(back, "box/clip")->type_data)->eqn.v[3], -2.0f);

        ASSERT_EQ(VtActorSave("b.act", back), 1u);
        // A save of the loaded tree matches the first save byte for byte, including the child
        // order.
        EXPECT_EQ(readFileBytes("a.act"), readFileBytes("b.act"));
        VtActorFree(back);
        VtActorFree(root);
    }
    EXPECT_TRUE(Diag::failures.empty()) << Diag::failures[0];
    // Removed from the registry before it is freed.
    VtModelRemove(model);
    VtModelFree(model);
}

TEST_F(VtSceneFile, SeveralTreesInOneActorFile) {
    vt_actor *trees[3] = {actor("a"), actor("b"), actor("c")};
    actor("a1", trees[0]);
    // Saves three trees; the child a1 goes with its tree.
    ASSERT_EQ(VtActorSaveMany("t.act", trees, 3), 3u);
    vt_uint_32 n = 0;
    EXPECT_EQ(VtActorFileCount("t.act", &n), VT_E_OK);
    // The file count is the number of trees, not of actors.
    EXPECT_EQ(n, 3u);
    vt_actor *back[3] = {};
    ASSERT_EQ(VtActorLoadMany("t.act", back, 3), 3u);
    EXPECT_STREQ(back[0]->children->identifier, "a1");
    EXPECT_STREQ(back[2]->identifier, "c");
    for (vt_actor *a : back) VtActorFree(a);
    for (vt_actor *a : trees) VtActorFree(a);
}

// ---- Files that must not load ------------------------------------------------

TEST_F(VtSceneFile, BrokenModelFilesFailCleanly) {
    struct Case {
        const char *what;
        void (*write)(OldWriter &w);
        const char *report;  // a failure report that must be among those made
    };
    // Statics, because the case lambdas have no captures. Face 1 names vertices 1 to 3 while only
    // three vertices (0 to 2) are written.
    static vt_vertex verts[3];
    static vt_face faces[2];
    static vt_model head;
    for (int k = 0; k < 3; k++) {
        faces[0].vertices[k] = vt_uint_16(k);
        faces[1].vertices[k] = vt_uint_16(k + 1);
    }
    head.identifier = const_cast<char *>("broken");
    const Case cases[] = {
        {"face beyond the vertices",
         [](OldWriter &w) {
             // Each case writes a file that must be rejected; several stop without an END chunk.
             w.records(DF_CHUNK_MODEL, &sfModelStruct, &head, 1, false);
             w.records(DF_CHUNK_VERTICES, &sfVertexStruct, verts, 3, true);
             w.records(DF_CHUNK_FACES, &sfFaceStruct, faces, 2, true);
             w.empty(DF_CHUNK_END);
         },
         "Model broken: face 1 names vertex 3 of 3"},
        {"vertices with no model",
         [](OldWriter &w) {
             w.records(DF_CHUNK_VERTICES, &sfVertexStruct, verts, 3, true);
             w.empty(DF_CHUNK_END);
         },
         "DatafileStack type mismatch, wanted 8, got 21"},
        {"face materials with no index",
         [](OldWriter &w) {
             w.records(DF_CHUNK_MODEL, &sfModelStruct, &head, 1, false);
             vt_uint_16 v[1] = {0};
             // The chunk declares more bytes than the single value that follows it.
             w.df->prims->chunk_write(w.df, DF_CHUNK_FACE_MATERIAL, 10);
             w.df->prims->block_write(w.df, v, 1, 2, 1, 2);
         },
         "DatafileStack type mismatch, wanted 5, got 8"},
        {"a count larger than the chunk",
         [](OldWriter &w) {
             w.records(DF_CHUNK_MODEL, &sfModelStruct, &head, 1, false);
             w.df->prims->chunk_write(w.df, DF_CHUNK_VERTICES, 16);
             // The count asks for 60000 records, while the chunk length leaves room for far fewer.
             w.df->prims->count_write(w.df, 60000);
             DfStructWriteArray(w.df, &sfVertexStruct, verts, 1);
         },
         "60000 records of vt_vertex do not fit the chunk"},
        {"a count beyond what a model holds",
         [](OldWriter &w) {
             w.records(DF_CHUNK_MODEL, &sfModelStruct, &head, 1, false);
             w.df->prims->chunk_write(w.df, DF_CHUNK_FACES, 4);
             w.df->prims->count_write(w.df, 70000);
         },
         "Faces: 70000 entries are more than a model holds"},
        {"old faces naming a material the index lacks",
         [](OldWriter &w) {
             // The index holds one name, so material 1 is past its end.
             w.names(DF_CHUNK_OLD_MATERIAL_INDEX, {"x"}, false);
             w.records(DF_CHUNK_OLD_VERTICES, &sfVertexStruct, verts, 3, false);
             const sf_old_face f = {{0, 1, 2}, 1, 0};
             w.records(DF_CHUNK_OLD_FACES, &sfOldFaceStruct, &f, 1, false);
         },
         "Old faces: face 0 names material 1 of 1"},
    };
    for (const Case &c : cases) {
        for (int text : {0, 1}) {
            VtWriteModeSet(text);
            {
                OldWriter w("bad.dat");
                c.write(w);
            }
            // Cleared before each load, so the search below sees only this load's reports.
            Diag::clear();
            EXPECT_EQ(VtModelLoad("bad.dat"), nullptr) << c.what;
            // The expected report has to be among the failures; other reports may come with it.
            EXPECT_NE(std::find(Diag::failures.begin(), Diag::failures.end(), std::string("Failure: ") + c.report),
                      Diag::failures.end())
                << c.what << (text ? " (text)" : " (binary)");
        }
    }
}

TEST_F(VtSceneFile, TooManyTextureCoordinatesOrFaceMaterialsAreReportedAndDropped) {
    vt_material *gold = material("gold", 0xFFD700);
    for (int text : {0, 1}) {
        VtWriteModeSet(text);
        {
            OldWriter w("extra.dat");
            vt_model head{};
            head.identifier = const_cast<char *>("extra");
            w.records(DF_CHUNK_MODEL, &sfModelStruct, &head, 1, false);
            vt_vertex v[5] = {};
            for (int i = 0; i < 5; i++) v[i].map.v[0] = float(i + 1);
            // Three vertices, but the UV chunk that follows carries five entries.
            w.records(DF_CHUNK_VERTICES, &sfVertexStruct, v, 3, true);
            w.records(DF_CHUNK_VERTEX_UV, &sfVertexUVStruct, v, 5, true);
            vt_face f{};
            f.vertices[1] = 1;
            f.vertices[2] = 2;
            w.records(DF_CHUNK_FACES, &sfFaceStruct, &f, 1, true);
            // A counted index with a single name, gold.
            w.names(DF_CHUNK_MATERIAL_INDEX, {"gold"}, true);
            const vt_uint_16 values[3] = {1, 1, 1};
            w.df->prims->chunk_write(w.df, DF_CHUNK_FACE_MATERIAL,
                                     vt_uint_32(w.df->prims->block_size(w.df, values, 3, 6, 1, 2)));
            // Three face-material values for the file's one face.
            w.df->prims->block_write(w.df, values, 3, 6, 1, 2);
            w.empty(DF_CHUNK_END);
        }
        Diag::clear();
        vt_model *m = VtModelLoad("extra.dat");
        ASSERT_NE(m, nullptr);
        const std::vector<std::string> reports = {"Failure: Vertex UV: too many entries",
                                                  "Failure: Face Materials: too many entries"};
        // Both surpluses are reported, and the model still loads.
        EXPECT_EQ(Diag::failures, reports);
        // Vertex 2 keeps its own UV, 3; the two extra entries are dropped.
        EXPECT_EQ(m->vertices[2].map.v[0], 3.0f);
        // The value 1 resolves to gold, the only name in the index.
        EXPECT_EQ(m->faces[0].material, gold);
        VtModelFree(m);
    }
}

TEST_F(VtSceneFile, ActorTypeDataMustSuitTheActor) {
    vt_actor *a = VtActorAllocate(VT_ACTOR_MODEL, nullptr);
    a->identifier = VtResStrDup(a, "ship");
    {
        OldWriter w("bad.act");
        w.records(DF_CHUNK_ACTOR, &sfActorStruct, a, 1, false);
        vt_light light{};
        // A light record and a light-actor marker follow a model actor.
        w.records(DF_CHUNK_LIGHT, &sfLightStruct, &light, 1, false);
        w.empty(DF_CHUNK_ACTOR_LIGHT);
        w.empty(DF_CHUNK_END);
    }
    EXPECT_EQ(VtActorLoad("bad.act"), nullptr);
    ASSERT_FALSE(Diag::failures.empty());
    // The report names the actor, its type and the record it cannot hold.
    EXPECT_EQ(Diag::failures.back(), "Failure: Actor ship of type 1 cannot hold vt_light");
    VtActorFree(a);
}

TEST_F(VtSceneFile, CutFilesNeverLoadPartRecords) {
    vt_actor *root = actor("root");
    actor("lamp", root, VT_ACTOR_LIGHT);
    actor("eye", root, VT_ACTOR_CAMERA)->t.type = VT_TRANSFORM_QUAT;
    vt_model *m = tetra("tetra", true);
    for (int text : {0, 1}) {
        VtWriteModeSet(text);
        ASSERT_EQ(VtModelSave("m.dat", m), 1u);
        ASSERT_EQ(VtActorSave("a.act", root), 1u);
        ASSERT_EQ(VtMaterialSave("c.mat", m->faces[0].material), 1u);
        for (const char *file : {"m.dat", "a.act", "c.mat"}) {
            const std::string good = readFileBytes(file);
            // Cuts every good file at each 3rd byte (binary) or 7th byte (text) from 9 up to one
            // short of its full length, and offers each cut file to all three loaders, whatever
            // kind of file it is.
            for (size_t cut = 9; cut + 1 < good.size(); cut += text ? 7 : 3) {
                writeFileBytes("cut", good.substr(0, cut));
                // Whatever loads is whole; the rest is freed (the counting
                // allocator checks at the end).
                if (vt_model *x = VtModelLoad("cut")) {
                    // Any model that does load must pass the face check.
                    EXPECT_TRUE(SfModelFacesValid(x));
                    VtModelFree(x);
                }
                VtActorFree(VtActorLoad("cut"));
                VtMaterialFree(VtMaterialLoad("cut"));
            }
        }
    }
    VtModelFree(m);
    VtActorFree(root);
}

TEST_F(VtSceneFile, TextChunkNamesReadBackAsTheirOwnIds) {
    VtWriteModeSet(1);
    {
        OldWriter w("t.dat");
        // Written in text form, so the chunk id shows up in the file.
        w.empty(DF_CHUNK_MATERIAL_OLD_2);
    }
    // Chunk 60 shares the name of chunk 4; written by name it would come
    // back as chunk 4.
    EXPECT_NE(readFileBytes("t.dat").find("*0x0000003c 0"), std::string::npos);
}

}  // namespace

namespace {

// ---- The sample data -------------------------------------------------------------

class VtSceneSampleData : public vttest::VtSceneTest {
protected:
    // Static, so that the static find hooks, which are plain function pointers, can build paths
    // from it.
    static inline std::string dat;
    void SetUp() override {
        VtSceneTest::SetUp();
        const char *root = getenv("RUVO_DATA");
        // A fatal failure in SetUp makes the test body skip, so every sample test fails when the
        // variable is unset.
        ASSERT_NE(root, nullptr);
        dat = std::string(root) + "/vantor/dat/";
    }
    // What the game's find hooks do: load the missing item by its name from
    // the library's folder and register it.
    static vt_material *findMaterial(const char *name) {
        // Returns the registered material, or null when no file of that name loads.
        vt_material *m = VtMaterialLoad((dat + name).c_str());
        return m ? VtMaterialAdd(m) : nullptr;
    }
    static vt_pixelmap *findMap(const char *name) {
        vt_pixelmap *pm = VtPixelmapLoad((dat + name).c_str());
        return pm ? VtMapAdd(pm) : nullptr;
    }
    static vt_pixelmap *findTable(const char *name) {
        vt_pixelmap *pm = VtPixelmapLoad((dat + name).c_str());
        return pm ? VtTableAdd(pm) : nullptr;
    }
};

// Every face turned outwards from the model's centre.
bool facesOutwards(const vt_model *m) {
    for (int f = 0; f < m->nfaces; f++) {
        const vt_vector3 &a = m->vertices[m->faces[f].vertices[0]].p, &b = m->vertices[m->faces[f].vertices[1]].p,
                         &c = m->vertices[m->faces[f].vertices[2]].p;
        // mid is the sum of the three corners, three times the centroid, which has the same sign
        // in the dot product.
        float u[3], v[3], mid[3];
        for (int k = 0; k < 3; k++) {
            u[k] = b.v[k] - a.v[k];
            v[k] = c.v[k] - a.v[k];
            mid[k] = a.v[k] + b.v[k] + c.v[k];
        }
        // n = u × v. For a = (1,0,0), b = (0,1,0), c = (0,0,1), u = (−1,1,0) and v = (−1,0,1) give
        // n = (1,1,1), and n · mid = 3 > 0, so the face points outwards.
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // Judged from the origin, so the test holds only for models centred there.
        if (n[0] * mid[0] + n[1] * mid[1] + n[2] * mid[2] <= 0) return false;
    }
    return true;
}

TEST_F(VtSceneSampleData, SphereModelsLoadWhole) {
    const struct {
        const char *file;
        int nvertices, nfaces;
        float radius;
    } cases[] = {
        {"gasshell.dat", 162, 320, 1.0f},
        {"triball.dat", 924, 1600, 0.5f},
    };
    for (const auto &c : cases) {
        vt_model *m = VtModelLoad((dat + c.file).c_str());
        ASSERT_NE(m, nullptr) << c.file;
        EXPECT_EQ(m->nvertices, c.nvertices);
        EXPECT_EQ(m->nfaces, c.nfaces);
        EXPECT_TRUE(facesOutwards(m)) << c.file;
        // The flags are set before the add, so the arrays stay in place while the add works out
        // the radius.
        m->flags = VT_MODF_KEEP_SOURCE;
        ASSERT_EQ(VtModelAdd(m), m);
        EXPECT_NEAR(m->radius, c.radius, 1e-4) << c.file;
        VtModelRemove(m);
        VtModelFree(m);
    }
    // One face class a face of the pool sphere: the two halves.
    std::string classes = readFileBytes((dat + "triballind.dat").c_str());
    // One byte per face of triball's 1600 faces.
    ASSERT_EQ(classes.size(), 1600u);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), '\1'), 800);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), '\2'), 800);
}

TEST_F(VtSceneSampleData, StarGateMaterialsLoadThroughTheFindHooks) {
    // With these hooks, a material find loads the file by name, and its maps and tables come in
    // through the other two hooks.
    VtMaterialFindHook(findMaterial);
    VtMapFindHook(findMap);
    VtTableFindHook(findTable);
    for (const char *name : {"GateEdge1", "GateEdge2", "GateEdge3", "GateEdge4", "StarGate"}) {
        vt_material *m = VtMaterialFind(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_STREQ(m->identifier, name);
        ASSERT_NE(m->colour_map, nullptr) << name;
        EXPECT_EQ(m->colour_map->width, 64);
        EXPECT_NE(m->index_shade, nullptr);
    }
    // The first load registers the map, and the second material's find gets the registered object.
    EXPECT_EQ(VtMaterialFind("StarGate")->colour_map, VtMaterialFind("GateEdge4")->colour_map);
    // All three hooks are cleared, so later tests see only the registry.
    VtMaterialFindHook(nullptr);
    VtMapFindHook(nullptr);
    VtTableFindHook(nullptr);
}

// Every library file the generator writes into vantor\dat loads by its kind,
// and the library saves each back to the same bytes: the generator wrote
// them through the library's own save functions. The raw alphas and the
// face-class table are plain bytes.
TEST_F(VtSceneSampleData, EveryGeneratedLibraryFileLoadsAndSavesBackTheSame) {
    // Gives the "again" files a directory of their own.
    ruvotest::TempDir dir;
    VtMapFindHook(findMap);
    VtTableFindHook(findTable);
    int pixelmaps = 0, models = 0, materials = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dat)) {
        const std::string name = entry.path().filename().string(), path = entry.path().string();
        const std::string ext = entry.path().extension().string();
        SCOPED_TRACE(name);
        const std::string bytes = readFileBytes(path.c_str());
        // Skipped before the kind is chosen, since these are plain bytes that no loader reads.
        if (ext == ".raw" || name == "triballind.dat") continue;
        // The extension picks the loader: pixelmaps by three extensions, models by .dat, and
        // materials for anything else.
        if (ext == ".pix" || ext == ".pal" || ext == ".tab") {
            vt_pixelmap *pm = VtPixelmapLoad(path.c_str());
            ASSERT_NE(pm, nullptr);
            EXPECT_GT(pm->width, 0);
            ASSERT_EQ(VtPixelmapSave("again", pm), 1u);
            // A save of the loaded pixelmap must match the file byte for byte.
            EXPECT_EQ(readFileBytes("again"), bytes);
            VtPixelmapFree(pm);
            pixelmaps++;
        } else if (ext == ".dat") {
            vt_model *m = VtModelLoad(path.c_str());
            ASSERT_NE(m, nullptr);
            ASSERT_EQ(VtModelSave("again", m), 1u);
            EXPECT_EQ(readFileBytes("again"), bytes);
            VtModelFree(m);
            models++;
        } else {
            vt_material *m = VtMaterialLoad(path.c_str());
            ASSERT_NE(m, nullptr);
            // The broken hulls' material takes its map when first used.
            if (name != "carbon") {
                EXPECT_NE(m->colour_map, nullptr);
            }
            ASSERT_EQ(VtMaterialSave("again", m), 1u);
            EXPECT_EQ(readFileBytes("again"), bytes);
            VtMaterialFree(m);
            materials++;
        }
    }
    // At least 30 pixelmaps, and exactly 2 models and 6 materials, must have been read.
    EXPECT_GE(pixelmaps, 30);
    EXPECT_EQ(models, 2);
    EXPECT_EQ(materials, 6);
    EXPECT_TRUE(Diag::failures.empty());
    VtMapFindHook(nullptr);
    VtTableFindHook(nullptr);
}

TEST_F(VtSceneSampleData, RawAlphasAndTheAsciiMesh) {
    const struct {
        const char *file;
        size_t size;
    } alphas[] = {{"beamalpha2.raw", 4096}, {"ExpUnlitAlpha.raw", 4096}, {"CapsAlph.raw", 8192},
                  {"ShieldAlph.raw", 4096}, {"PocketAlph.raw", 4096},    {"beamalpha.raw", 4096},
                  {"beamalpha3.raw", 4096}, {"bigfuzzalph2.raw", 4096}};
    // The alpha files are checked only for their sizes.
    for (const auto &a : alphas) EXPECT_EQ(readFileBytes((dat + a.file).c_str()).size(), a.size) << a.file;
    vt_model *beacon = nullptr;
    // The mesh is loaded from a path relative to the data folder, with room for one model.
    ASSERT_EQ(VtAsciiMeshLoad((dat + "../../vek/resource/shapes/beacon.asc").c_str(), &beacon, 1), 1u);
    EXPECT_STREQ(beacon->identifier, "Beacon");
    EXPECT_EQ(beacon->nvertices, 6);
    EXPECT_EQ(beacon->nfaces, 8);
    // The mesh's faces must point outwards from the origin too.
    EXPECT_TRUE(facesOutwards(beacon));
    VtModelFree(beacon);
}

}  // namespace
