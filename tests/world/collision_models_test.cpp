// The collision records are found by their model's address: a model that
// goes takes its record's key with it, so a model made later at the same
// address finds its own boxes, never the boxes of the one before.
#include <gtest/gtest.h>

#include "render/scene/scene.h"
#include "world/objects/pools.h"

namespace {

class CollisionModels : public testing::Test {
protected:
    void SetUp() override {
        dunFreeCollisionModels();
        ASSERT_EQ(VtBeginAll(), VT_E_OK);
    }
    void TearDown() override {
        VtEndAll();
        dunFreeCollisionModels();
    }
    // A record of n boxes keyed by the model, as the model loaders key it.
    static CollisionModel *Boxes(vt_model *model, int n) {
        CollisionModel *record = dunAllocCollisionModel();
        for (int i = 0; i < n; ++i) {
            auto *box = static_cast<HitBox *>(std::calloc(1, sizeof(HitBox)));
            box->next = record->boxes;
            record->boxes = box;
        }
        record->id = model;
        return record;
    }
    static int Count(const CollisionModel *record) {
        int n = 0;
        for (const HitBox *b = record ? record->boxes : nullptr; b; b = b->next) ++n;
        return n;
    }
};

TEST_F(CollisionModels, AModelMadeWhereAFreedOneLayFindsOnlyItsOwnBoxes) {
    vt_model *first = VtModelAllocate("first", 3, 1);
    const CollisionModel *firstBoxes = Boxes(first, 5);
    ASSERT_EQ(dunFindCollisionModel(first), firstBoxes);
    VtModelFree(first);
    EXPECT_EQ(dunFindCollisionModel(first), nullptr);

    // The allocator hands the freed block out again as a rule (not under the
    // sanitizers' quarantine): then the new model has the old one's address.
    vt_model *second = VtModelAllocate("second", 3, 1);
    EXPECT_EQ(dunFindCollisionModel(second), nullptr);
    const CollisionModel *secondBoxes = Boxes(second, 3);
    EXPECT_EQ(dunFindCollisionModel(second), secondBoxes);
    EXPECT_EQ(Count(dunFindCollisionModel(second)), 3);
    // The forgotten record stays whole for whatever still points at it, and
    // answers for no model, a missing one included.
    EXPECT_EQ(Count(firstBoxes), 5);
    EXPECT_EQ(dunFindCollisionModel(nullptr), nullptr);
}

TEST_F(CollisionModels, ModelsGoingWithTheSceneTakeTheirKeys) {
    vt_model *model = VtModelAllocate("kept", 3, 1);
    VtModelAdd(model);
    Boxes(model, 2);
    VtEndAll();
    EXPECT_EQ(dunFindCollisionModel(model), nullptr);
    // A new scene, its hook installed again by the first look-up.
    ASSERT_EQ(VtBeginAll(), VT_E_OK);
    vt_model *next = VtModelAllocate("next", 3, 1);
    EXPECT_EQ(dunFindCollisionModel(next), nullptr);
    Boxes(next, 4);
    VtModelFree(next);
    EXPECT_EQ(dunFindCollisionModel(next), nullptr);
}

}  // namespace
