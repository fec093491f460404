// The contact list, the target pickers, the sub-target cursor, the reticle
// and the idle, stop and move-to states.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RES/draw/surface.h"
#include "RES/fonts/font.h"
#include "ai/ai_state.h"
#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"
#include "ai/weapons/weapons.h"
#include "ai_fixture.h"
#include "core/core_state.h"
#include "present/present_state.h"
#include "present/views.h"
#include "world/damage/msghandler.h"
#include "world/damage/removal.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/handle.h"
#include "world/objects/messages.h"
#include "world/objects/objects_state.h"
#include "world/services.h"
#include "world/shared_state.h"

using ruvotest::AiShip;

namespace {

class Contacts : public testing::Test {
protected:
    SceneItem *own = nullptr;
    void SetUp() override {
        dunai_InitStateRegistry();
        gCoreState.frame.dunFrameStep = 20;
        gCoreState.frame.dunFrameSeconds = 0.2f;
        gCoreState.frame.dunGameClock = 1000;
        own = Ship(0, 0, 0, 1);
        gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = own;
        dunInitContacts();
        gAiState.dunDetectInfinite = 0;
        gAiState.dunContactFilter = 0;
        gAiState.dunContactFilterIndex = 0;
    }
    void TearDown() override { gWorldObjectsState.dunControlledObject = gWorldObjectsState.dunPlayerShip = nullptr; }
    static SceneItem *Ship(double x, double y, double z, int side) {
        SceneItem *s = AiShip(x, y, z);
        s->sim->shipInfo->side = int16_t(side);
        s->avatar->flags = AvatarFlag::Ship | (0x40u << side);
        s->sim->radius = 1000.0f;
        s->sim->signature = 1.0f;
        return s;
    }
    // A refresh that is due.
    void Refresh() {
        gCoreState.frame.dunGameClock += 50;
        dunRefreshContacts();
    }
    static Contact *EntryOf(const SceneItem *o) {
        for (Contact &c : gAiState.dunContacts)
            if ((c.flags & ContactFlag::InUse) && c.object == o) return &c;
        return nullptr;
    }
};

TEST_F(Contacts, SideIsRevealedInsideTheIdentificationRangeAndMarkedFor150cs) {
    // Radius 1000: sensor range 1e7 (the floor); side 3 identifies at 0.1 of it.
    SceneItem *foe = Ship(0, 0, 5e6, 3);
    Refresh();
    Contact *e = EntryOf(foe);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->side, 1024u);
    foe->sim->position.z = 5e5;
    Refresh();
    EXPECT_EQ(e->side, foe->avatar->flags & AvatarFlag::SideMask);
    EXPECT_EQ(e->sideTimer, 150 - 0);  // set after this refresh's count-down
    dunRefreshContacts();              // not due: only the count-down
    EXPECT_EQ(e->sideTimer, 130);
    EXPECT_EQ(e->range, 5e5f);
}

TEST_F(Contacts, ClassTableAndTheLossRuleWithTheAutopilotTarget) {
    struct Case {
        uint32_t flags;
        int kind;
    } cases[] = {{0x4, 0}, {0x10, 1}, {0x8, 0}, {0x1, 2}, {0x400000, 7}, {0x1000000, 4}, {0x40, -1}, {0x14, 0}};
    for (const Case &c : cases) {
        SceneItem *o = Ship(0, 0, 0, 2);
        o->avatar->flags = c.flags;
        EXPECT_EQ(dunContactClass(o), c.kind) << std::hex << c.flags;
    }
    // Beyond its range with no signal: lost; as the autopilot's untraceable
    // target, it stops the autopilot.
    SceneItem *far = Ship(0, 0, 9e8, 3);
    far->sim->signature = 0.0f;
    far->flags |= SceneFlag::Untraceable;
    own->sim->target = far;
    own->sim->flags |= SimFlag::Autopilot;
    Refresh();
    EXPECT_EQ(EntryOf(far), nullptr);
    EXPECT_EQ(own->sim->target, nullptr);
    EXPECT_FALSE(own->sim->flags & SimFlag::Autopilot);
    // Without the untraceable flag the autopilot keeps it listed.
    far->flags &= ~SceneFlag::Untraceable;
    own->sim->target = far;
    own->sim->flags |= SimFlag::Autopilot;
    Refresh();
    EXPECT_NE(EntryOf(far), nullptr);
}

TEST_F(Contacts, NavigationBodiesDropFarAndLargeOnes) {
    SceneItem *near = Ship(0, 0, 1e9, 3), *far = Ship(0, 0, 1e13, 3), *big = Ship(0, 0, 1e9, 3);
    for (SceneItem *o : {near, far, big}) o->avatar->flags = AvatarFlag::NavigationBody;
    big->sim->radius = 7e9f;
    Refresh();
    EXPECT_NE(EntryOf(near), nullptr);
    EXPECT_EQ(EntryOf(far), nullptr);
    EXPECT_EQ(EntryOf(big), nullptr);
    EXPECT_EQ(gAiState.dunContactClassCounts[7], 1);
}

TEST_F(Contacts, ThreatListKeepsFourAndOverwritesTheFirstFartherOne) {
    struct Case {
        std::vector<float> stored;
        float added;
        std::vector<float> expected;
    } cases[] = {
        {{100, 200, 300, 400}, 250, {100, 200, 250, 400}},
        {{100, 200, 300, 400}, 500, {100, 200, 300, 400}},
        {{400, 100, 200, 300}, 250, {250, 100, 200, 300}},
    };
    SceneItem *m = Ship(0, 0, 0, 3);
    for (const Case &c : cases) {
        gAiState.dunThreatCount = 0;
        for (float d : c.stored) dunAddThreat(m, d);
        dunAddThreat(m, c.added);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(gWorldFlightState.dunNearestThreats[i].distance, c.expected[i]) << c.added;
    }
}

TEST_F(Contacts, DisplayWindowCyclingAndNextHostile) {
    std::vector<SceneItem *> ships;
    for (int i = 8; i >= 0; --i) ships.insert(ships.begin(), Ship(0, 0, 100000.0 * (i + 1), i == 8 ? 3 : 1));
    Refresh();
    ASSERT_EQ(gAiState.dunContactsInMode, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(gAiState.dunContactDisplay[i]->object, ships[i]) << i;  // by distance
    // The list's own choice is its first entry, a friend too.
    EXPECT_EQ(dunCurrentContactObject(), ships[0]);
    EXPECT_EQ(gAiState.dunContactWindowTop, 0);
    EXPECT_EQ(gAiState.dunContactRowsVisible, 7);
    dunSelectTarget(ships[0]);
    EXPECT_EQ(gAiState.dunContactWindowTop, 0);
    dunSelectTarget(ships[7]);
    EXPECT_EQ(gAiState.dunContactWindowTop, 1);
    dunSelectTarget(ships[8]);
    dunNextTarget();
    EXPECT_EQ(dunCurrentContactObject(), ships[0]);
    EXPECT_EQ(gAiState.dunContactWindowTop, 0);
    dunPrevTarget();
    EXPECT_EQ(dunCurrentContactObject(), ships[8]);
    // Without a current contact the keys change nothing.
    gAiState.dunCurrentContact = nullptr;
    dunNextTarget();
    EXPECT_EQ(gAiState.dunCurrentContact, nullptr);
    dunPrevTarget();
    EXPECT_EQ(gAiState.dunCurrentContact, nullptr);
    // Friends (side 1, the player's) are skipped; the side-3 ship is the one.
    Refresh();  // identified: everything is within 0.5 of the range
    dunSelectTarget(ships[0]);
    dunNextHostileTarget();
    EXPECT_EQ(own->sim->goal, ships[8]);
    EXPECT_EQ(gAiState.dunSelectedTarget, ships[8]);
    ships[8]->avatar->flags = AvatarFlag::Ship | (0x40u << 1);
    Refresh();
    dunNextHostileTarget();
    EXPECT_EQ(own->sim->goal, nullptr);
    EXPECT_EQ(gAiState.dunSelectedTarget, nullptr);
}

// With no current entry the list takes the first it shows, whatever its
// side: a destroyed current contact leaves the nearest friend current.
TEST_F(Contacts, TheListTakesItsFirstEntryWhenItHasNoCurrentOne) {
    SceneItem *friendNear = Ship(0, 0, 1e5, 1), *foe = Ship(0, 0, 3e5, 3), *friendFar = Ship(0, 0, 5e5, 1);
    Refresh();
    ASSERT_EQ(gAiState.dunContactsInMode, 3);
    EXPECT_EQ(dunCurrentContactObject(), friendNear);
    dunSelectTarget(foe);
    gAiState.dunContactWindowTop = 1;
    EXPECT_EQ(gAiState.dunContactCurrentIndex, 1);
    dunRemoveContact(foe);
    foe->avatar->flags = 0;
    EXPECT_EQ(gAiState.dunCurrentContact, nullptr);
    Refresh();
    EXPECT_EQ(gAiState.dunContactsInMode, 2);
    EXPECT_EQ(dunCurrentContactObject(), friendNear);
    EXPECT_EQ(gAiState.dunContactCurrentIndex, 0);
    EXPECT_EQ(gAiState.dunContactWindowTop, 0);
    dunNextTarget();
    EXPECT_EQ(dunCurrentContactObject(), friendFar);
    Refresh();
    EXPECT_EQ(dunCurrentContactObject(), friendFar);
    // An empty list has nothing to take or step to.
    for (SceneItem *o : {friendNear, friendFar}) {
        dunRemoveContact(o);
        o->avatar->flags = 0;
    }
    Refresh();
    EXPECT_EQ(gAiState.dunCurrentContact, nullptr);
    dunNextTarget();
    dunPrevTarget();
    EXPECT_EQ(gAiState.dunCurrentContact, nullptr);
}

// The player's choice, however made, and the goal it gave. Lost to the
// sensors, only the list's entry goes, unless it is also what the
// controlled object flies at: then its target and goal let it go (the
// navigation target stays). An object that
// leaves the world (deleted) is no choice of the player's at all, its record
// being free for the next object; and a mission's end forgets the choices.
TEST_F(Contacts, TheSelectionLostStaysAndGoneIsDropped) {
    dunai_InstallWorldHooks();
    struct Case {
        const char *way;
        bool navigation;  // also the navigation target (the target keys)
        bool gone;        // deleted rather than out of range
    } const cases[] = {{"step", false, false}, {"auto-cycle", false, false}, {"target key", true, false},
                       {"step", false, true},  {"auto-cycle", false, true},  {"target key", true, true}};
    for (const Case &c : cases) {
        SceneItem *foe = Ship(0, 0, 1e5, 3), *other = Ship(0, 0, 2e5, 3);
        Refresh();
        Refresh();  // identified
        if (std::string(c.way) == "auto-cycle") {
            dunSelectTarget(other);
            dunNextHostileTarget();
        } else {
            dunSetWeaponTarget(foe);
        }
        if (c.navigation) own->sim->target = gAiState.dunNavTarget = foe;
        ASSERT_EQ(gAiState.dunSelectedTarget, foe) << c.way;
        ASSERT_EQ(dunPlayerWeaponTarget(), foe) << c.way;
        dunRemoveContact(other);
        EXPECT_EQ(gAiState.dunSelectedTarget, foe) << c.way;
        if (c.gone) {
            dunDeleteSceneItem(foe);
            EXPECT_EQ(gAiState.dunSelectedTarget, nullptr) << c.way;
            EXPECT_EQ(dunPlayerWeaponTarget(), nullptr) << c.way;
            EXPECT_EQ(gAiState.dunNavTarget, nullptr) << c.way;
            EXPECT_EQ(own->sim->target, nullptr) << c.way;
        } else {
            foe->sim->position.z = 9e8;
            foe->sim->signature = 0.0f;
            Refresh();
            EXPECT_FALSE(dunIsContact(foe)) << c.way;
            EXPECT_EQ(gAiState.dunSelectedTarget, foe) << c.way;
            EXPECT_EQ(dunPlayerWeaponTarget(), c.navigation ? nullptr : foe) << c.way;
            EXPECT_EQ(own->sim->target, nullptr) << c.way;
            EXPECT_EQ(gAiState.dunNavTarget, c.navigation ? foe : nullptr) << c.way;
            dunDeleteSceneItem(foe);
        }
        dunDeleteSceneItem(other);
        own->sim->target = own->sim->goal = gAiState.dunSelectedTarget = gAiState.dunNavTarget = nullptr;
    }
    WorldSetAiHooks(nullptr);
    gAiState.dunSelectedTarget = gAiState.dunNavTarget = own;
    dunInitContacts();
    EXPECT_EQ(gAiState.dunSelectedTarget, nullptr);
    EXPECT_EQ(gAiState.dunNavTarget, nullptr);
}

// A ship a hit destroyed stays in the scene until its destroyed message
// comes; the kill took it off the list and the refreshes meanwhile leave it
// off.
TEST_F(Contacts, AShipDestroyedIsNotListedAgainBeforeItGoes) {
    SceneItem *dying = Ship(0, 0, 1e5, 3), *dead = Ship(0, 0, 2e5, 3), *other = Ship(0, 0, 3e5, 3);
    dying->sim->shipInfo->damage.maximum = 900;
    dying->sim->shipInfo->damage.damage = 900;
    dead->sim->flags |= SimFlag::Dead;
    Refresh();
    EXPECT_FALSE(dunIsContact(dying));
    EXPECT_FALSE(dunIsContact(dead));
    EXPECT_TRUE(dunIsContact(other));
    dying->sim->shipInfo->damage.damage = 899;
    Refresh();
    EXPECT_TRUE(dunIsContact(dying));
}

TEST_F(Contacts, CockpitFilterStepsSelectTheListedClass) {
    SceneItem *ship = Ship(0, 0, 1e5, 3), *round = Ship(0, 0, 2e5, 3), *wreck = Ship(0, 0, 3e5, 3),
              *nav = Ship(0, 0, 4e5, 3);
    round->avatar->flags = AvatarFlag::MunitionRound | 0x100;
    wreck->avatar->flags = AvatarFlag::FreeBody | 0x100;
    nav->avatar->flags = AvatarFlag::NavigationBody;
    struct Case {
        int32_t filter;
        SceneItem *listed;
    } cases[] = {{1, round}, {2, wreck}, {7, nav}, {0, ship}};
    for (const Case &c : cases) {
        gAiState.dunContactFilter = c.filter;
        dunContactFilterChanged();
        EXPECT_EQ(gAiState.dunTargetingMode, uint32_t(c.filter));
        Refresh();
        EXPECT_EQ(gAiState.dunContactsInMode, 1) << c.filter;
        EXPECT_EQ(dunCurrentContactObject(), c.listed) << c.filter;
    }
}

TEST_F(Contacts, RemovingASelfDeletingContactPostsItsRemovalAfter100cs) {
    SceneItem *o = Ship(0, 0, 1e5, 3);
    dunSetMessageHandler(o, nullptr);
    o->flags |= SceneFlag::SelfDeleting;
    Refresh();
    ASSERT_TRUE(dunIsContact(o));
    dunRemoveContact(o);
    EXPECT_FALSE(dunIsContact(o));
    EXPECT_EQ(dunMsgCountType(o, MsgRemove), 1);
}

// The strength order: two ships by their whole share of the pair's strength
// plus their side's weight, anything else by its share of the pair's radius
// plus one; equal ratios by speed, fastest first.
TEST_F(Contacts, TheStrengthOrderIsThePairsRatioThenSpeed) {
    struct Body {
        int side;  // -1: no ShipInfo
        int32_t strength;
        float radius, speed;
    };
    struct Case {
        const char *what;
        Body first, second;  // second listed nearer
        bool firstLeads;
    } const cases[] = {
        {"one side: the faster, not the stronger", {1, 900, 1000, 300}, {1, 100, 1000, 200}, true},
        {"one side: the slower stronger one follows", {1, 900, 1000, 200}, {1, 100, 1000, 300}, false},
        {"a heavier side's weight", {3, 10, 1000, 0}, {1, 900, 1000, 500}, true},
        {"a ship of no strength against one of some", {1, 0, 1000, 500}, {1, 10, 1000, 0}, false},
        {"two of no strength: by speed", {1, 0, 1000, 500}, {1, 0, 1000, 0}, true},
        {"side six weighs as side zero", {6, 10, 1000, 100}, {0, 10, 1000, 0}, true},
        {"bodies by their radius", {-1, 0, 3000, 0}, {-1, 0, 1000, 900}, true},
        {"a ship and a body by radius", {1, 900, 1000, 900}, {-1, 0, 2000, 0}, false},
        {"two bodies of no size: by speed", {-1, 0, 0, 10}, {-1, 0, 0, 5}, true},
    };
    gAiState.dunContactSortMode = 2;
    for (const Case &c : cases) {
        SceneItem *listed[2];
        for (int i = 0; i < 2; ++i) {
            const Body &b = i == 0 ? c.first : c.second;
            SceneItem *o = Ship(0, 0, i == 0 ? 2e5 : 1e5, b.side < 0 ? 1 : b.side);
            if (b.side < 0) o->sim->shipInfo = nullptr;
            else o->sim->shipInfo->hullStrength = b.strength;
            o->sim->radius = b.radius;
            o->sim->speed = b.speed;
            listed[i] = o;
        }
        Refresh();
        ASSERT_EQ(gAiState.dunContactsInMode, 2) << c.what;
        EXPECT_EQ(gAiState.dunContactDisplay[0]->object, listed[c.firstLeads ? 0 : 1]) << c.what;
        for (SceneItem *o : listed) {
            dunRemoveContact(o);
            o->avatar->flags = 0;
        }
    }
    // Any mix of zero strengths, unknown speeds and sides sorts every entry.
    for (int i = 0; i < 12; ++i) {
        SceneItem *o = Ship(0, 0, 1e5 * (i + 1), i % 7);
        o->sim->shipInfo->hullStrength = 0;
        o->sim->speed = i % 3 ? NAN : float(i);
        if (i % 4 == 0) o->sim->shipInfo = nullptr;
    }
    Refresh();
    EXPECT_EQ(gAiState.dunContactsInMode, 12);
    for (int i = 0; i < 12; ++i) EXPECT_NE(gAiState.dunContactDisplay[i], nullptr);
}

// ---- sub-targets, pickers, the reticle -----------------------------------------------------

TEST_F(Contacts, SubTargetCursorWalksItsObjectsVolumesAndEnds) {
    static HitBox boxes[4];
    static CollisionModel model;
    static TDP root;
    auto Give = [](SceneItem *o, int n, const uint32_t *flags) {
        for (int i = 0; i < n; ++i) {
            boxes[i] = HitBox{{2, 2, 2}, {0, 0, 0}, i + 1 < n ? &boxes[i + 1] : nullptr, flags[i]};
        }
        model.boxes = n ? &boxes[0] : nullptr;
        root.collision = &model;
        o->avatar->root = &root;
    };
    SceneItem *a = Ship(0, 0, 1e5, 3), *b = Ship(0, 0, 2e5, 3);
    dunClearSubTarget();
    const uint32_t none[] = {0x4, 0x0};
    Give(a, 2, none);
    EXPECT_EQ(dunNextSubTarget(a), 0);
    const uint32_t one[] = {0x0, 0x300};
    Give(a, 2, one);
    EXPECT_EQ(dunNextSubTarget(a), 3);
    Vec3 c;
    ASSERT_TRUE(dunSubTargetCentre(a, &c));
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_EQ(dunNextSubTarget(a), 0);  // no other one: the cursor stays
    EXPECT_EQ(gAiState.dunCurrentSubTarget, &boxes[1]);
    const uint32_t several[] = {0x100, 0x0, 0x200, 0x500};
    Give(a, 4, several);
    dunClearSubTarget();
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(dunNextSubTarget(a));
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 5, 1, 2}));
    // Another object without sub-targets ends at once.
    const uint32_t plain[] = {0x0};
    Give(b, 1, plain);
    EXPECT_EQ(dunNextSubTarget(b), 0);
    EXPECT_FALSE(dunSubTargetCentre(b, &c));
}

TEST_F(Contacts, PickClassMasksByMode) {
    struct Case {
        uint32_t mode;
        bool any;
        uint32_t mask;
    } cases[] = {{0, true, 0x0e}, {0, false, 0x0e}, {1, true, 0x12}, {1, false, 0x12},
                 {2, true, 0x03}, {2, false, 0x03}, {7, true, 0x02}, {7, false, 0x02}};
    cases[1].mask = 0x0e & ~0x10u;
    cases[3].mask = 0x12 & ~0x0cu;
    for (const Case &c : cases) EXPECT_EQ(dunPickClassMask(c.mode, c.any), c.mask) << c.mode << c.any;
}

// A shot gives the firer away: a ship beyond the range at which the
// sensors identify it shows its side from its first shot, marked as just
// revealed.
TEST_F(Contacts, AShotIdentifiesTheFirerFromBeyondRange) {
    SceneItem *foe = Ship(0, 0, 3e6, 3);  // identified within 1e6
    Refresh();
    Contact *e = EntryOf(foe);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->side, 1024u);
    Weapon *w = dunCreateSeeker(foe, 0, 0, 0, "SEEKER", 1);
    ASSERT_EQ(dunFireWeapon(own, foe, w), FireResult::Fired);
    EXPECT_EQ(e->side, 0x40u << 3);
    EXPECT_EQ(e->sideTimer, 150);
}

TEST_F(Contacts, NextEnemyShipWithOneMatchIsNull) {
    SceneItem *foe = Ship(0, 0, 1e5, 3);
    own->avatar->flags |= AvatarFlag::Ship;
    Refresh();
    dunSelectTarget(foe);
    EXPECT_EQ(dunNextEnemyContact(own), nullptr);
}

// The next enemy ship after the current contact, in the table's order and
// round its end, by the side of the ship asking: no rounds, none of its own
// side; none when the current contact is no enemy ship of it.
TEST_F(Contacts, TheNextEnemyContact) {
    SceneItem *friendly = Ship(0, 0, 1e5, 1), *a = Ship(0, 0, 2e5, 3), *missile = Ship(0, 0, 3e5, 3);
    SceneItem *b = Ship(0, 0, 4e5, 3), *bolt = Ship(0, 0, 5e5, 3);
    missile->avatar->flags |= AvatarFlag::MunitionRound;
    bolt->avatar->flags = AvatarFlag::BeamRound | (0x40u << 3);
    SceneItem *const listed[] = {friendly, a, missile, b, bolt};
    for (int i = 0; i < 5; ++i) {
        gAiState.dunContacts[i] = Contact{};
        gAiState.dunContacts[i].flags = ContactFlag::InUse;
        gAiState.dunContacts[i].object = listed[i];
    }
    auto entry = [&](const SceneItem *o) -> Contact * {
        for (int i = 0; i < 5; ++i)
            if (listed[i] == o) return &gAiState.dunContacts[i];
        return nullptr;
    };
    const struct {
        const char *what;
        SceneItem *ship, *current, *next;
    } cases[] = {
        {"the next enemy ship on", own, a, b},
        {"round the table's end", own, b, a},
        {"a friend is no start", own, friendly, nullptr},
        {"a round is no start", own, missile, nullptr},
        {"no current contact", own, nullptr, nullptr},
        // A black ship's enemies are the navy's: the one navy ship is alone.
        {"the asking ship's side", a, friendly, nullptr},
        {"not the controlled object's enemies", a, a, nullptr},
    };
    for (const auto &c : cases) {
        gAiState.dunCurrentContact = entry(c.current);
        EXPECT_EQ(dunNextEnemyContact(c.ship), c.next) << c.what;
    }
    gAiState.dunCurrentContact = nullptr;
}

// Mounts 0 and 2 look above the ship's plane, 1 and 3 below: the goal when
// it lies on the mount's side and passes the masks, else the nearest object
// there that does. Mounts 0 and 1 keep it as their fire target, 2 and 3 as
// the sub-target aim object.
TEST_F(Contacts, TargetPointsByMountAboveAndBelowTheShip) {
    SceneItem *above = Ship(0, 5000, 20000, 3), *below = Ship(0, -5000, 10000, 3);
    SceneItem *farBelow = Ship(0, -5000, 50000, 3), *friendly = Ship(0, -100, 2000, 1);
    (void)friendly;
    ShipInfo *info = own->sim->shipInfo;
    const uint32_t mask = AvatarFlag::Ship, sides = (0x40u << 1) | 0x20;
    struct Case {
        SceneItem *goal;
        int mount;
        SceneItem *want;
    } cases[] = {
        {nullptr, 0, above},     {nullptr, 1, below},  {nullptr, 2, above}, {nullptr, 3, below},
        {farBelow, 1, farBelow}, {farBelow, 0, above}, {above, 0, above},   {above, 3, below},
    };
    for (const Case &c : cases) {
        own->sim->goal = c.goal;
        info->fireTargets[0] = info->fireTargets[1] = info->subTargets[0] = info->subTargets[1] = nullptr;
        dunPickTargetPoint(own, c.mount, mask, sides);
        SceneItem *const got = (c.mount < 2 ? info->fireTargets : info->subTargets)[c.mount & 1];
        EXPECT_EQ(got, c.want) << "mount " << c.mount;
        EXPECT_EQ((c.mount < 2 ? info->subTargets : info->fireTargets)[0], nullptr) << "mount " << c.mount;
    }
    // Turned over, the ship's "above" is the world's below.
    own->sim->goal = nullptr;
    MatRotateZ(180.0f, own->sim->matrix);
    dunPickTargetPoint(own, 0, mask, sides);
    EXPECT_EQ(info->fireTargets[0], below);
    // A mask nobody passes leaves the mount without a target; a mount past
    // 3 changes nothing.
    dunPickTargetPoint(own, 0, 0x8000000, sides);
    EXPECT_EQ(info->fireTargets[0], nullptr);
    info->fireTargets[0] = above;
    dunPickTargetPoint(own, 4, mask, sides);
    EXPECT_EQ(info->fireTargets[0], above);
}

// The side-mask pickers over the listed contacts, nearest first: the next
// enemy by side takes ships and faction craft of an enemy side but no bare
// rounds; the nearest enemy contact takes what is not a ship or a bolt:
// enemy munitions and any mine.
TEST_F(Contacts, TheSideMaskPickers) {
    struct Listed {
        uint32_t flags;
        float range;
        SceneItem *object = nullptr;
    } listed[] = {
        {AvatarFlag::Ship | (0x40u << 1), 1000},                         // a friend, nearest
        {AvatarFlag::MunitionRound | (0x40u << 3), 2000},                // an enemy missile
        {AvatarFlag::Ship | (0x40u << 3), 3000},                         // an enemy ship
        {AvatarFlag::BeamRound | (0x40u << 3), 500},                     // an enemy bolt
        {AvatarFlag::MunitionRound | (0x40u << 1), 400},                 // a friendly missile
        {AvatarFlag::MunitionRound | 0x10000000u | (0x40u << 3), 2500},  // a faction's craft
    };
    for (Listed &l : listed) {
        l.object = Ship(0, 0, l.range, 3);
        l.object->avatar->flags = l.flags;
        Contact &c = gAiState.dunContacts[&l - listed];
        c = Contact{};
        c.flags = ContactFlag::InUse;
        c.object = l.object;
        c.range = l.range * 100;
    }
    own->avatar->flags = AvatarFlag::Ship | (0x40u << 1);
    EXPECT_EQ(dunNearestTargetBySide(own), listed[5].object);
    EXPECT_EQ(dunNearestEnemyContact(own), listed[1].object);
    // A mine of no side counts as an enemy contact.
    SceneItem *mine = Ship(0, 0, 100, 3);
    mine->avatar->flags = AvatarFlag::Mine | AvatarFlag::MunitionRound;
    gAiState.dunContacts[6] = Contact{};
    gAiState.dunContacts[6].flags = ContactFlag::InUse;
    gAiState.dunContacts[6].object = mine;
    gAiState.dunContacts[6].range = 100 * 100;
    EXPECT_EQ(dunNearestEnemyContact(own), mine);
    EXPECT_EQ(dunNearestTargetBySide(own), listed[5].object);
}

TEST_F(Contacts, ReticleRestartsOnANewGoalAndDrawsOpenOrLocked) {
    std::vector<uint8_t> pixels(640 * 480, 0);
    Surface surface{pixels.data(), 640, 480, 0, 0, 640, 1};
    gAiState.dunReticleSurface = &surface;
    gPresentState.HudViewRect = {0, 0, 639, 479};
    gPresentState.HudProjectScale = 320.0f;
    gWorldSharedState.StationId = Station::Wep;
    Weapon weapon{};
    weapon.mountCode = 0;
    HudSight sight{};
    sight.ship = own->sim;
    sight.weapon = &weapon;
    MatIdentity(sight.view);
    const float corners[5][2] = {{-150, -150}, {150, -150}, {150, 150}, {-150, 150}, {0, 0}};
    for (int i = 0; i < 5; ++i) sight.points[i] = {corners[i][0], corners[i][1], 3000.0f};
    SceneItem *foe = Ship(0, 0, 1e5, 3);
    own->sim->goal = foe;
    gCoreState.frame.dunFrameStep = 2;  // eases by 16 % of the way
    dunDrawTargetReticle(&sight);
    EXPECT_EQ(weapon.target, foe);
    EXPECT_FLOAT_EQ(gAiState.dunReticleScale, 1000.0f - 900.0f * 0.16f);
    auto count = [&](int colour) {
        int n = 0;
        for (uint8_t p : pixels) n += p == colour;
        return n;
    };
    EXPECT_GT(count(96), 0);  // the sight frame
    EXPECT_GT(count(gAiState.dunReticleInArc ? 64 : 97), 0);
    // A slow frame does not carry the scale past its size.
    gCoreState.frame.dunFrameStep = 100;
    for (int i = 0; i < 3; ++i) dunDrawTargetReticle(&sight);
    EXPECT_EQ(gAiState.dunReticleScale, 100.0f);
    // No goal: the open shape.
    std::fill(pixels.begin(), pixels.end(), 0);
    own->sim->goal = nullptr;
    dunDrawTargetReticle(&sight);
    EXPECT_EQ(gAiState.dunReticleScale, 100.0f);  // restarted at 1000, eased in one slow frame
    EXPECT_GT(count(97), 0);
    EXPECT_EQ(count(64), 0);
    // Corners on the eye plane and a centre on the view axis stay finite.
    for (Vec3 &p : sight.points) p = {0, 0, 0};
    dunDrawTargetReticle(&sight);
    gAiState.dunReticleSurface = nullptr;
}

// The weapons view's reticle pass over a blank 640 x 480 screen, the eye at
// the origin looking along +z, the scale at rest and no goal.
class ReticlePass : public Contacts {
protected:
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480, 0);
    Surface surface{pixels.data(), 640, 480, 0, 0, 640, 1};
    Weapon weapon{};
    HudSight sight{};
    void SetUp() override {
        Contacts::SetUp();
        gAiState.dunReticleSurface = &surface;
        gPresentState.HudViewRect = {0, 0, 639, 479};
        gPresentState.HudProjectScale = 320.0f;
        gWorldSharedState.StationId = Station::Wep;
        gPresentState.guiFullScreen = 0;
        gAiState.dunReticleScale = 100.0f;
        gCoreState.frame.dunFrameStep = 2;
        sight.ship = own->sim;
        sight.weapon = &weapon;
        MatIdentity(sight.view);
        const float corners[5][2] = {{-150, -150}, {150, -150}, {150, 150}, {-150, 150}, {0, 0}};
        for (int i = 0; i < 5; ++i) sight.points[i] = {corners[i][0], corners[i][1], 3000.0f};
    }
    void TearDown() override {
        gAiState.dunReticleSurface = nullptr;
        gWorldSharedState.StationId = Station::None;
        Contacts::TearDown();
    }
    uint8_t At(int x, int y) const { return pixels[size_t(y) * 640 + size_t(x)]; }
    int CountIn(int colour, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += At(x, y) == colour;
        return n;
    }
};

TEST_F(ReticlePass, ASightFrameCornerBehindTheEyeIsProjectedByItsDirection) {
    // Corner 2 lies behind the eye, to the right: it keeps only its
    // direction (1, 0), and centre + 320 x (1, 0) / -8 puts it 40 pixels
    // left of the centre (319, 239). Corners 1 and 3 stand in front.
    struct Case {
        const char *what;
        Vec3 corner;
        int x, y;  // where the frame's edges from corners 1 and 3 meet it
    } const cases[] = {
        {"behind, to the right", {300, 0, -8}, 279, 239},
        {"behind, below to the left", {-600, 600, -4}, 375, 182},
        {"behind, straight back: no direction", {0, 0, -50}, 319, 239},
    };
    for (const Case &c : cases) {
        std::fill(pixels.begin(), pixels.end(), 0);
        sight.points[2] = c.corner;
        dunDrawTargetReticle(&sight);
        // Corners 1 and 3 at centre + 320 x (+-150) / 3000.
        EXPECT_EQ(At(335, 223), 96) << c.what;
        EXPECT_EQ(At(303, 255), 96) << c.what;
        EXPECT_EQ(At(c.x, c.y), 96) << c.what;
        // Nothing of the frame runs off to the right edge (as a corner put a
        // thousand pixels out along its direction would).
        EXPECT_EQ(CountIn(96, 400, 0, 639, 479), 0) << c.what;
    }
    // A corner in the eye's plane has no projection: it lies far out along
    // its direction, where the projection runs off as it nears the plane
    // from in front, and the edges to it leave the view at the right edge.
    std::fill(pixels.begin(), pixels.end(), 0);
    sight.points[2] = {300, 0, 0};
    dunDrawTargetReticle(&sight);
    EXPECT_EQ(At(335, 223), 96);
    EXPECT_EQ(At(303, 255), 96);
    EXPECT_GE(CountIn(96, 639, 200, 639, 280), 2);
    // The eye itself: the centre.
    std::fill(pixels.begin(), pixels.end(), 0);
    sight.points[2] = {0, 0, 0};
    dunDrawTargetReticle(&sight);
    EXPECT_EQ(At(319, 239), 96);
    EXPECT_EQ(CountIn(96, 400, 0, 639, 479), 0);
}

TEST_F(ReticlePass, TheWeaponsStationsCaptionGoesNearTheTopAndIsCutAtTheViewsEdge) {
    // Every character six pixels wide, a one-pixel glyph on its baseline.
    uint8_t ink[1] = {200};
    Surface glyph{ink, 1, 1, 0, 0, 1, 1};
    BitmapFont font{};
    for (int c = 0; c < 256; ++c) font.glyph[c] = &glyph, font.advance[c] = 6;
    font.lineHeight = 8;
    sight.caption = "Pulse Cannon";
    sight.captionFont = &font;
    dunDrawTargetReticle(&sight);
    // Centred on the view 16 below its top: eleven glyphs (no space).
    EXPECT_EQ(sight.captionY, 16);
    EXPECT_EQ(CountIn(64, 0, 16, 639, 16), 11);
    EXPECT_EQ(At(319 - 12 * 6 / 2, 16), 64);
    // Under subtitles reaching row 30 it goes down a text row at a time
    // until its top clears them.
    std::fill(pixels.begin(), pixels.end(), 0);
    sight.captionBelow = 30;
    dunDrawTargetReticle(&sight);
    EXPECT_EQ(sight.captionY, 40);
    EXPECT_EQ(CountIn(64, 0, 0, 639, 39), 0);
    EXPECT_EQ(CountIn(64, 0, 40, 639, 40), 11);
    sight.captionBelow = 0;
    std::fill(pixels.begin(), pixels.end(), 0);
    // The reticle's switch takes the reticle, not the caption.
    std::fill(pixels.begin(), pixels.end(), 0);
    gAiState.dunReticleOff = 1;
    dunDrawTargetReticle(&sight);
    EXPECT_EQ(CountIn(64, 0, 16, 639, 16), 11);
    EXPECT_EQ(CountIn(96, 0, 0, 639, 479), 0);
    gAiState.dunReticleOff = 0;
    // Off the weapons station there is none.
    std::fill(pixels.begin(), pixels.end(), 0);
    gWorldSharedState.StationId = Station::Nav;
    dunDrawTargetReticle(&sight);
    EXPECT_EQ(sight.captionY, 0);
    EXPECT_EQ(CountIn(64, 0, 16, 639, 16), 0);
    gWorldSharedState.StationId = Station::Wep;
    // Wider than a narrow view: from the view's left edge, cut at its right.
    std::fill(pixels.begin(), pixels.end(), 0);
    gPresentState.HudViewRect = {100, 0, 200, 479};
    sight.caption = "A caption of forty characters, and more.";
    dunDrawTargetReticle(&sight);
    EXPECT_EQ(At(100, 16), 64);
    EXPECT_EQ(CountIn(64, 0, 16, 99, 16), 0);
    EXPECT_EQ(CountIn(64, 201, 16, 639, 16), 0);
    EXPECT_GT(CountIn(64, 100, 16, 200, 16), 10);
    // Without a font or a text nothing is drawn.
    std::fill(pixels.begin(), pixels.end(), 0);
    sight.captionFont = nullptr;
    dunDrawTargetReticle(&sight);
    EXPECT_EQ(sight.captionY, 0);
    EXPECT_EQ(CountIn(64, 0, 16, 639, 16), 0);
}

// ---- idle, stop and move-to ------------------------------------------------------------------

StateCommand Call(uint32_t state, SceneItem *ship, int16_t step, uint32_t p1 = 0, uint32_t p2 = 0, uint32_t p3 = 0) {
    StateCommand c{};
    int32_t locals[5] = {};
    gAiState.AiStateHandlers[state](&c, ship, step, 0.0f, locals, p1, p2, p3);
    return c;
}

TEST_F(Contacts, StopStatesLeaveLdsHoldAndClearTheAutopilot) {
    SceneItem *ship = Ship(0, 0, 0, 2);
    ship->sim->flags |= SimFlag::Lds;
    StateCommand c = Call(67, ship, 1);
    EXPECT_EQ(c.command, StateCmd::Yield);
    EXPECT_EQ(c.step, 4);
    c = Call(67, ship, 4);
    EXPECT_EQ(c.step, 1);
    // At rest: FullStop finishes, MaintainStop holds at 3 and goes back to 2
    // when the motion grows.
    ship->sim->flags &= ~SimFlag::Lds;
    ship->sim->velocity = {0, 0, 0};
    ship->sim->thrust = {0, 0, 0};
    EXPECT_EQ(Call(67, ship, 1).command, StateCmd::Finish);
    c = Call(68, ship, 3);
    EXPECT_EQ(c.command, StateCmd::Yield);
    EXPECT_EQ(c.step, 3);
    ship->sim->velocity = {0, 0, 1000};
    EXPECT_EQ(Call(68, ship, 3).step, 2);
    // The controlled object's autopilot: Null clears it at every entry,
    // DoNothing at step 0 only.
    gWorldObjectsState.dunControlledObject = ship;
    ship->sim->flags |= SimFlag::Autopilot;
    Call(63, ship, 2);
    EXPECT_TRUE(ship->sim->flags & SimFlag::Autopilot);
    Call(63, ship, 0);
    EXPECT_FALSE(ship->sim->flags & SimFlag::Autopilot);
    ship->sim->flags |= SimFlag::Autopilot;
    Call(0, ship, 1);
    EXPECT_FALSE(ship->sim->flags & SimFlag::Autopilot);
}

TEST_F(Contacts, MatchVelClampsAndMoveToRelativeAimsAheadOfTheNose) {
    SceneItem *ship = Ship(0, 0, 0, 2), *t = Ship(0, 0, 0, 2);
    t->sim->velocity = {50000, -50000, 50000};
    StateCommand c = Call(19, ship, 1, 0, dunHandleOf(t));
    EXPECT_EQ(ship->sim->target, t);
    EXPECT_TRUE(ship->sim->flags & SimFlag::PlayerInputAutopilot);
    EXPECT_EQ(ship->sim->thrust.x, 4500.0f);
    EXPECT_EQ(ship->sim->thrust.y, -4500.0f);
    EXPECT_EQ(ship->sim->thrust.z, 6000.0f);
    EXPECT_EQ(c.result, 1.0f);
    // The target points along +x: 100000 ahead of its nose is (100000, 0, 0).
    t->sim->velocity = {0, 0, 0};
    MatIdentity(t->sim->matrix);
    MatRotateY(90.0f, t->sim->matrix);
    t->sim->matrix.m[12] = t->sim->matrix.m[13] = t->sim->matrix.m[14] = 0;
    Vec3 nose;
    MatRotateVector(t->sim->matrix, Vec3{0, 0, 100000}, nose);
    ship->sim->position = {nose.x, nose.y, nose.z};
    ship->sim->velocity = {0, 0, 0};
    EXPECT_EQ(Call(11, ship, 2, 0, 0, 100000).command, StateCmd::Finish);
    // Drifted beyond 100000 of its point: back to step 1.
    ship->sim->position = {nose.x + 150000.0, nose.y, nose.z};
    c = Call(11, ship, 2, 0, 0, 100000);
    EXPECT_EQ(c.command, StateCmd::Yield);
    EXPECT_EQ(c.step, 1);
}

}  // namespace
