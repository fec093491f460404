// One star system populated at a time: the objects of its bodies, the change
// of the player's ship to another system, the mission marks on stars and
// planets, the lookup of a body's object and the map's letter search.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "RES/res_state.h"
#include "RES/store/resman.h"
#include "RES/util.h"
#include "core/files.h"
#include "core/game_paths.h"
#include "core/log.h"
#include "core/progress.h"
#include "world/damage/contact.h"
#include "world/damage/removal.h"
#include "world/flight/flight.h"
#include "world/flight/step.h"
#include "world/mission_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objects/pools.h"
#include "world/services.h"
#include "world/shared_state.h"
#include "world/simplace.h"
#include "world/universe/asteroids.h"
#include "world/universe/belts.h"
#include "world/universe/universe.h"
#include "world/universe/universe_state.h"

namespace {

// Indexed by appearance - 1, wrapped by 20, so appearance 21 picks the first entry again.
const char *const kPlanetTextures[20] = {"mars", "ven",  "earth", "io",    "moon", "mer",  "jup",
                                         "ura",  "nep",  "pluto", "charo", "gany", "euro", "calli",
                                         "satu", "tita", "twdum", "twdee", "mudw", "midw"};

bool visited(int system) {
    // Systems outside the built range count as never visited.
    return system >= 0 && system < kBuiltSystems && gWorldUniverseState.dunSystemVisited[system];
}

// Adds a table value for each byte; the sum ignores character order, wraps in 32 bits and seeds a
// generated planet's look.
int32_t nameHashSum(const char *name) {
    uint32_t sum = 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(name); *c; ++c)
        sum += gRes.RESMAN.hashTable[*c];
    return int32_t(sum);
}

// Keeps the double position and the matrix translation in step; code that rewrites the matrix must
// call this afterwards.
void setPosition(Sim *s, const Vec3d &p) {
    s->position = p;
    s->matrix.m[12] = float(p.x);
    s->matrix.m[13] = float(p.y);
    s->matrix.m[14] = float(p.z);
}

// A belt needs its parent body's object, so the parent must come earlier in the map's order.
void placeBelt(const BodyRecord *body, bool &first) {
    const BodyRecord *parent = body->parent;
    SceneItem *centre = parent ? dunFindNamedBody(parent->name) : nullptr;
    if (!centre || !centre->sim) {
        dunDebugPrintf("Belt %s: its parent has no object; the belt is left out", body->name);
        return;
    }
    const bool aroundRoot = !parent->parent;
    // The radius is orbitRadius x 100, widened by (body scale - 1) x centre radius around the
    // root, otherwise narrowed by centre radius / body scale; orbitRadius 50, scale 2 and centre
    // radius 1000 give 5000 + 1000 = 6000 around the root.
    float r = body->orbitRadius * 100.0f;
    if (aroundRoot) r = (gWorldUniverseState.dunBodyScale - 1.0f) * centre->sim->radius + r;
    else r = r - centre->sim->radius / gWorldUniverseState.dunBodyScale;
    dunRegisterBelt(r, centre, aroundRoot);
    // Only the first belt of a build creates the 25 asteroids and tracks the player's ship; the
    // flag belongs to the caller and is cleared here.
    if (!first) return;
    first = false;
    dunCreateAsteroids(gWorldObjectsState.dunPlayerShip, 25);
    dunTrackPlayerInBelts();
}

// The body object: SceneItem, Sim and Avatar, placed at rel x 10.
SceneItem *makeBodyObject(BodyRecord *body, const Vec3d &rel) {
    SceneItem *o = dunCreateSceneItem();
    Sim *s = dunAttachSim(o, nullptr);
    Avatar *a = o->avatar;
    // The body record keeps its object, which later Lagrange entries and belts look up as their
    // parent.
    body->object = o;
    dunSetDrawRoutines(o, dunCopySimToModel, dunPresent().placeSkyBody);
    s->mass = body->mass;
    const Vec3d at = {rel.x * 10.0, rel.y * 10.0, rel.z * 10.0};
    MatIdentity(s->matrix);
    // A Lagrange object survives system changes and is turned to look at its parent's object, with
    // world up.
    if (body->flags & BodyFlag::Lagrange) {
        o->flags |= SceneFlag::KeepAcrossSystems;
        const SceneItem *p = body->parent ? body->parent->object : nullptr;
        if (p && p->sim) {
            const Vec3 towards = {float(p->sim->position.x - at.x), float(p->sim->position.y - at.y),
                                  float(p->sim->position.z - at.z)};
            const Vec3 up = {0.0f, 1.0f, 0.0f};
            MatLookAlong(towards, &up, s->matrix);
        }
        a->flags |= AvatarFlag::LagrangeTurned;
    }
    setPosition(s, at);
    a->matrix = s->matrix;
    // Sim radius is body radius x 100000 x body scale x 2; channelValues[0] holds twice the body
    // radius as an integer, at least 1, and is zeroed again for Lagrange objects.
    s->radius = body->radius * 100000.0f * gWorldUniverseState.dunBodyScale * 2.0f;
    const int32_t size = int32_t(body->radius * 2.0f);
    a->channelValues[0] = size < 1 ? 1 : size;
    a->flags16 |= AvatarState::GravityBody;
    TDP *root = dunAttachTDP(o);
    // The root starts without actor and collision flags; only the Lagrange finish sets Collidable
    // again.
    root->flags &= ~(TDPFlag::HasActor | TDPFlag::Collidable);
    o->flags |= SceneFlag::SolarBody;
    a->flags |= AvatarFlag::NavigationBody;
    if (body->flags & BodyFlag::PlanetClasses) a->flags |= AvatarFlag::PlanetBody;
    dunLinkSceneItem(o, SceneFlag::Appended);
    a->waypointName = body->name;
    if (body->flags & BodyFlag::Lagrange) {
        a->channelValues[0] = 0;
    } else {
        // Other bodies get a HUD marker at the relative position x 100, kept as the root's model.
        HUD *marker = dunAllocHUD();
        dunCall(dunHud().addMarker, marker, body->name, o, rel.x * 100.0, rel.y * 100.0, rel.z * 100.0);
        root->model = marker;
        root->flags |= TDPFlag::MarkerRoot;
    }
    return o;
}

// A Lagrange station gets a fixed radius of 600000 on sim and root, the logging contact handler
// and the position-sync simulator, and becomes collidable.
void finishLagrangeStation(SceneItem *o) {
    Avatar *a = o->avatar;
    o->sim->radius = 600000.0f;
    a->root->radius = 600000.0f;
    a->presentation = dunPresent().presentation;
    a->contactHandler = dunContactLogBody;
    a->marker = 'X';
    o->simulator = dunSimSyncPosition;
    a->root->flags |= TDPFlag::Collidable | TDPFlag::SkyWorld;
}

void finishBody(SceneItem *o, const BodyRecord *body) {
    Avatar *a = o->avatar;
    Sim *s = o->sim;
    // Every non-Lagrange body gets one child TDP that carries its texture or the star dummy.
    TDP *child = dunAddChildTDP(a->root, nullptr, 0.0f, 0.0f, 0.0f);
    std::string line = std::string("CREATING BODY: ") + body->name;
    LoadProgressStep(line.c_str());
    a->contactHandler = dunContactGravityBody;
    a->marker = 'X';
    // A positive appearance names a texture; otherwise the body is generated from its name's seed,
    // with standoff chosen in order: Generated 0, a non-zero surface 1, Planet 3, anything else 2.
    if (body->appearance > 0) {
        child->materialName = dunPlanetTextureName(body->appearance);
    } else {
        a->planetSeed = nameHashSum(body->name);
        a->standoff = (body->flags & BodyFlag::Generated) ? 0
                      : body->surface != 0.0f             ? 1
                      : (body->flags & BodyFlag::Planet)  ? 3
                                                          : 2;
        child->materialName = "random";
    }
    child->model = nullptr;
    child->flags |= 0x2004;
    if (body->flags & BodyFlag::Star) {
        // The star dummy is created once and shared by every star; the first star built becomes
        // the sun object that later planets face away from.
        if (!gWorldUniverseState.starDummy) gWorldUniverseState.starDummy = dunCall(dunPresent().createStarDummy);
        child->model = gWorldUniverseState.starDummy;
        if (!gWorldUniverseState.dunSunObject) gWorldUniverseState.dunSunObject = o;
        // A star's radius uses x 10 where planets use body scale x 2: radius 2 gives 1 x 100000 x
        // 10 = 1000000.
        s->radius = body->radius / 2.0f * 100000.0f * 10.0f;
        a->root->radius = s->radius;
        // The star's flare kind rides in the child's colour word.
        child->colourIndex = uint16_t(body->appearance % 8 + 8);
        a->presentation = dunPresent().presentation;
        return;
    }
    s->radius = body->radius / 2.0f * 100000.0f * gWorldUniverseState.dunBodyScale * 2.0f;
    a->root->radius = s->radius;
    // A negative radius turns collision off on the root here and clears two child flags at the
    // end.
    if (body->radius < 0.0f) a->root->flags &= ~TDPFlag::Collidable;
    // Planets built after the sun face away from it, turned 60 degrees about y; the look-along
    // rewrites the matrix, so the saved position is put back.
    if (gWorldUniverseState.dunSunObject && gWorldUniverseState.dunSunObject->sim) {
        const Vec3 away = {float(s->position.x - gWorldUniverseState.dunSunObject->sim->position.x),
                           float(s->position.y - gWorldUniverseState.dunSunObject->sim->position.y),
                           float(s->position.z - gWorldUniverseState.dunSunObject->sim->position.z)};
        const Vec3d at = s->position;
        MatLookAlong(away, nullptr, s->matrix);
        MatRotateY(60.0f, s->matrix);
        setPosition(s, at);
        a->matrix = s->matrix;
    }
    if (body->radius < 0.0f) child->flags &= ~0x1010u;
}

}  // namespace

void dunForgetPresentationModels() {
    gWorldUniverseState.starDummy = nullptr;
    dunForgetAsteroidModels();
}

void dunResetSolarSystemState() {
    // A fresh run starts in system 1 with body scale 2 and nothing visited.
    gWorldSharedState.dunCurrentSystem = 1;
    gWorldUniverseState.dunPendingStarSystem = 0;
    std::memset(gWorldUniverseState.dunSystemVisited, 0, sizeof gWorldUniverseState.dunSystemVisited);
    gWorldUniverseState.dunSunObject = nullptr;
    gWorldUniverseState.dunArrivalOrigin = nullptr;
    gWorldUniverseState.dunBodyScale = 2.0f;
    gWorldUniverseState.dunAutopilotLock = 0;
    gWorldUniverseState.starDummy = nullptr;
}

const char *dunPlanetTextureName(int appearance) {
    if (appearance < 1) return "random";
    return kPlanetTextures[(appearance - 1) % 20];
}

void dunCreateSolarSystem(const Vec3d *arrivalOrigin) {
    LoadProgressStep("CREATING SOLAR SYSTEM...\n");
    dunCall(dunPresent().loadPlanetTextures);
    gWorldUniverseState.dunSunObject = nullptr;
    // The arrival origin is kept so that dunPlaceMapModel measures map positions from the same
    // point.
    gWorldUniverseState.dunArrivalOrigin = arrivalOrigin;
    // Belt tracking is cleared before the belts are registered again from the map.
    dunClearBeltTracking();
    const Vec3d origin = arrivalOrigin ? *arrivalOrigin : Vec3d{0.0, 0.0, 0.0};
    bool firstBelt = true;
    // Entries are built in map order, so parents must come before the belts and Lagrange points
    // that use their objects.
    for (int i = 0; i < gWorldUniverseState.dunStarMap.entryCount; ++i) {
        NavMapBodyEntry &e = gWorldUniverseState.dunStarMap.entries[i];
        BodyRecord *body = e.body;
        if (!body) continue;
        // Lagrange objects are kept across systems, so on a return visit they already exist and
        // are not built again; the visited mark is set only after this loop.
        if ((body->flags & BodyFlag::Lagrange) && visited(gWorldSharedState.dunCurrentSystem)) continue;
        if (body->flags & BodyFlag::Belt) {
            placeBelt(body, firstBelt);
            continue;
        }
        if ((body->flags & BodyFlag::Lagrange) && !(body->parent && body->parent->object)) {
            // Its station looks at the body it circles.
            dunDebugPrintf("Lagrange point %s: its parent has no object; the station is left out", body->name);
            continue;
        }
        // Positions are taken relative to the arrival origin, so the arrival area sits near the
        // world origin.
        const Vec3d rel = {e.position.x - origin.x, e.position.y - origin.y, e.position.z - origin.z};
        SceneItem *o = makeBodyObject(body, rel);
        if (body->flags & BodyFlag::Lagrange) finishLagrangeStation(o);
        else finishBody(o, body);
    }
    // Systems beyond the built range are never marked visited.
    if (gWorldSharedState.dunCurrentSystem < kBuiltSystems)
        gWorldUniverseState.dunSystemVisited[gWorldSharedState.dunCurrentSystem] = 1;
}

namespace {

// The map's part of a move: the star becomes the current and selected one.
// False when the map is flying and the move must wait.
bool focusMap(StarRecord *star) {
    // A star that is already current succeeds with nothing changed. 'G' mode zooms, 'S' zooms and
    // switches to 'I', and any other mode returns false after setting the current and selected
    // star.
    if (gWorldUniverseState.dunStarMap.currentStar == star) return true;
    gWorldUniverseState.dunStarMap.currentStar = star;
    gWorldUniverseState.dunStarMap.selectedStar = star;
    gWorldUniverseState.dunStarMap.reference[0] = {star->x, star->y, star->z};
    if (gWorldUniverseState.dunStarMap.mode == 'G') {
        dunCall(dunHud().zoomToStar, star);
        return true;
    }
    if (gWorldUniverseState.dunStarMap.mode == 'S') {
        dunCall(dunHud().zoomToStar, star);
        gWorldUniverseState.dunStarMap.mode = 'I';
        return true;
    }
    return false;
}

void takeAlong(SceneItem *ship) {
    // The ship and every partner docked at its ports move to the current system, so the clear that
    // follows spares them.
    ship->systemNumber = gWorldSharedState.dunCurrentSystem;
    const ShipInfo *info = ship->sim ? ship->sim->shipInfo : nullptr;
    if (!info) return;
    for (DockingPort *p = info->ports; p; p = p->next)
        if ((p->flags & PortFlag::Docked) && p->partner) p->partner->systemNumber = gWorldSharedState.dunCurrentSystem;
}

}  // namespace

// An unknown star is fatal. The move then needs a map that is not flying, a body table for the
// system and an arrival body with a map position; any failure returns false before the current
// system changes.
bool MoveToSystem(const char *starText, const char *bodyText) {
    StarRecord *star = dunFindStar(starText, gWorldUniverseState.dunNamedStarCount);
    if (!star) dunFatalError("MoveToSystem could not identify target star");
    // The star is visited and the map's whatever the move comes to; the
    // world changes only when the arrival body is on the map. The caller
    // clears the old system only after a move that happened.
    star->flags |= StarFlag::Visited;
    if (!focusMap(star)) {
        dunDebugPrintf("MoveToSystem: the star map is flying (mode %c); the ship stays where it is",
                       gWorldUniverseState.dunStarMap.mode);
        return false;
    }
    if (dunBuildSystemBodyTable(star->system) == 0) {
        dunDebugPrintf("MoveToSystem: system %i has no bodies on the map; the ship stays where it is",
                       int(star->system));
        return false;
    }
    BodyRecord *arrival = dunFindBody(star->system, bodyText);
    if (!arrival || !arrival->mapPosition) {
        dunDebugPrintf("MoveToSystem: no body \"%s\" on the map of system %i; the ship stays where it is",
                       bodyText ? bodyText : "", int(star->system));
        return false;
    }
    // The current system is set before the build so that the new bodies and the lookup below
    // belong to it; the belt count starts again from zero.
    gWorldSharedState.dunCurrentSystem = star->system;
    dunClearBeltTracking();
    gWorldUniverseState.dunBeltCount = 0;
    dunCreateSolarSystem(arrival->mapPosition);
    gWorldUniverseState.dunStarMap.systemStar = star;

    if (SceneItem *ship = gWorldObjectsState.dunControlledObject) {
        takeAlong(ship);
        if (ship->sim) {
            Sim *s = ship->sim;
            // A station of a system visited before is still parked: the
            // clear that follows the move brings it back where it was.
            SceneItem *body = dunFindNamedBody(arrival->name);
            SceneItem *kept = arrival->object;
            if (!body && kept && (kept->flags & SceneFlag::InUse) &&
                kept->systemNumber == gWorldSharedState.dunCurrentSystem && kept->avatar &&
                kept->avatar->waypointName == arrival->name)
                body = kept;
            if (body && body->sim) {
                // The ship takes the arrival body's orientation and sits 50000 along its third
                // row; the same distance goes into channelValues[0], which dunPlaceMapModel reads
                // back as its reach.
                constexpr float kArrivalDistance = 50000.0f;
                ship->avatar->channelValues[0] = int32_t(kArrivalDistance);
                s->matrix = body->sim->matrix;
                const Vec3 z = dunMatRow(body->sim->matrix, 2);
                const Vec3 offset = {z.x * kArrivalDistance, z.y * kArrivalDistance, z.z * kArrivalDistance};
                s->arrivalOffset = offset;
                setPosition(s, {body->sim->position.x + offset.x, body->sim->position.y + offset.y,
                                body->sim->position.z + offset.z});
            }
            // The navigation program starts unless the autopilot lock is set; goal and target are
            // cleared either way.
            if (!gWorldUniverseState.dunAutopilotLock) dunCall(dunGui().navStartProgram, 0, 0);
            s->goal = nullptr;
            s->target = nullptr;
        }
    }
    dunCall(dunAi().resetContactClock);
    dunCall(dunPresent().clearSystemBodyModels);
    dunCall(dunHud().clearHighlights);
    // An arrival is marked pending, then the sky is freed and set up for the new system.
    gWorldSharedState.systemArrivalPending = 0xFF;
    dunCall(dunPresent().freeSkyResources);
    dunCall(dunPresent().setSkyForSystem, int16_t(gWorldSharedState.dunCurrentSystem));
    dunCall(dunGui().popFullScreen);
    return true;
}

void dunClearSystemObjects(uint16_t system, const Vec3d *parkOffset, const Vec3d *restoreOffset) {
    // Null offsets count as zero.
    const Vec3d park = parkOffset ? *parkOffset : Vec3d{0.0, 0.0, 0.0};
    const Vec3d restore = restoreOffset ? *restoreOffset : Vec3d{0.0, 0.0, 0.0};
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next, *next; o != head; o = next) {
        // The next link is read first, since the current object may be deleted or parked.
        next = o->next;
        // Objects of the kept system and those marked spared stay; the others are parked when kept
        // across systems, otherwise deleted.
        if (o->systemNumber == system || (o->flags & SceneFlag::SparedBySystemClear)) continue;
        if (o->flags & SceneFlag::KeepAcrossSystems) {
            dunParkSceneItem(o, park.x, park.y, park.z);
            dunCall(dunAi().removeContact, o);
        } else {
            dunDeleteSceneItem(o);
        }
    }
    SceneItem *parked = dunParkedListHead();
    for (SceneItem *o = parked->next, *next; o != parked; o = next) {
        next = o->next;
        // Parked objects of this system are moved by the restore offset.
        if (o->systemNumber == system) dunTranslateSceneItem(o, restore.x, restore.y, restore.z);
    }
    dunCall(dunHud().removeOffSystemMarkers);
    gRes.WorldOriginOffset = {0.0, 0.0, 0.0};
}

void dunPlaceMapModel(SceneItem *item, BodyRecord *body) {
    if (!item || !item->sim || !body || !body->mapPosition) return;
    const Vec3d origin =
        gWorldUniverseState.dunArrivalOrigin ? *gWorldUniverseState.dunArrivalOrigin : Vec3d{0.0, 0.0, 0.0};
    // d is the body's map position relative to the current arrival origin, x 10, less the world
    // origin offset.
    const Vec3d d = {(body->mapPosition->x - origin.x) * 10.0 - gRes.WorldOriginOffset.x,
                     (body->mapPosition->y - origin.y) * 10.0 - gRes.WorldOriginOffset.y,
                     (body->mapPosition->z - origin.z) * 10.0 - gRes.WorldOriginOffset.z};
    Sim *s = item->sim;
    // With a body object, the item takes its orientation and an arrival offset of channelValues[0]
    // along the body's third row.
    if (body->object && body->object->sim) {
        s->matrix = body->object->sim->matrix;
        const Vec3 z = dunMatRow(body->object->sim->matrix, 2);
        const float reach = float(item->avatar->channelValues[0]);
        s->arrivalOffset = {z.x * reach, z.y * reach, z.z * reach};
    }
    // The item goes to the origin and every other object with a sim is shifted by -d, so the scene
    // moves around the item.
    setPosition(s, {0.0, 0.0, 0.0});
    dunCopySimToModel(item);
    const ShipInfo *mine = item == gWorldObjectsState.dunPlayerShip ? s->shipInfo : nullptr;
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next; o != head; o = o->next) {
        if (o == item || !o->sim) continue;
        const ShipInfo *other = o->sim->shipInfo;
        // The player's own kind (the same rank, neither below 0) travels
        // with the player's ship.
        if (mine && other && mine->rank >= 0 && other->rank >= 0 && other->rank == mine->rank) continue;
        Sim *os = o->sim;
        setPosition(os, {os->position.x - d.x, os->position.y - d.y, os->position.z - d.z});
        dunCopySimToModel(o);
    }
    // The next call measures from this body.
    gWorldUniverseState.dunArrivalOrigin = body->mapPosition;
    dunCall(dunAi().resetContactClock);
}

void MissionifyStar(const char *text) {
    StarRecord *star = dunFindStar(text, gWorldUniverseState.dunNamedStarCount);
    if (!star) {
        dunDebugPrint("MissionifyStar failure");
        return;
    }
    star->flags |= StarFlag::MissionStar;
}

void MissionifyPlanet(const char *starText, const char *bodyText) {
    StarRecord *star = dunFindStar(starText, gWorldUniverseState.dunNamedStarCount);
    // The star is marked even when its planet is not found.
    if (star) star->flags |= StarFlag::MissionStar;
    // A missing star or body leaves only a debug message.
    BodyRecord *body = star ? dunFindBody(star->system, bodyText) : nullptr;
    if (!body) {
        dunDebugPrint("MissionifyPlanet failure");
        return;
    }
    body->flags |= BodyFlag::MissionBody;
}

SceneItem *dunFindNamedBody(const char *text) {
    if (!text) return nullptr;
    // Text starting with a digit is a body number and is turned into its name first; an unknown
    // number finds nothing.
    if (text[0] >= '0' && text[0] <= '9') {
        text = dunBodyNameByNumber(text);
        if (!text) return nullptr;
    }
    SceneItem *head = dunSceneListHead();
    for (SceneItem *o = head->next; o != head; o = o->next) {
        const Avatar *a = o->avatar;
        // Only navigation bodies of the current system match, and the first in scene-list order
        // wins.
        if (!a || !(a->flags & AvatarFlag::NavigationBody) || o->systemNumber != gWorldSharedState.dunCurrentSystem)
            continue;
        if (a->waypointName && !std::strcmp(a->waypointName, text)) return o;
    }
    return nullptr;
}

namespace {

// Maps a key code to a lower-case letter by table search; codes not listed give 0.
char letterOf(int scanCode) {
    static const struct {
        uint8_t code;
        char letter;
    } kLetters[] = {{30, 'a'}, {48, 'b'}, {46, 'c'}, {32, 'd'}, {18, 'e'}, {33, 'f'}, {34, 'g'}, {35, 'h'}, {23, 'i'},
                    {36, 'j'}, {37, 'k'}, {38, 'l'}, {50, 'm'}, {49, 'n'}, {24, 'o'}, {25, 'p'}, {16, 'q'}, {19, 'r'},
                    {31, 's'}, {20, 't'}, {22, 'u'}, {47, 'v'}, {17, 'w'}, {45, 'x'}, {21, 'y'}, {44, 'z'}};
    for (const auto &k : kLetters)
        if (k.code == scanCode) return k.letter;
    return 0;
}

// Matches the first character in either case; a null name never matches.
bool startsWith(const char *name, char letter) { return name && (name[0] == letter || name[0] == letter - 'a' + 'A'); }

}  // namespace

// Returns 0 for a key that is no letter and -1 otherwise, whether or not anything was found.
int dunSelectBodyByKey(int scanCode) {
    const char letter = letterOf(scanCode);
    if (!letter) return 0;
    if (gWorldUniverseState.dunStarMap.mode == 'G') {
        const int n = gWorldUniverseState.dunNamedStarCount;
        if (n == 0) return -1;
        // The search starts just after the selection and wraps, so the selected item is tried
        // last. With 5 stars and star 3 selected it tries 4, 0, 1, 2, 3; with none selected, from
        // -1, it starts at 0.
        const int from = gWorldUniverseState.dunStarMap.selectedStar
                             ? int(gWorldUniverseState.dunStarMap.selectedStar - gWorldUniverseState.dunStars)
                             : -1;
        for (int k = 1; k <= n; ++k) {
            StarRecord &s = gWorldUniverseState.dunStars[(from + k + n) % n];
            // Stars without any of the map's filter bits are passed over.
            if (!(s.flags & gWorldUniverseState.dunStarMap.starFilter) || !startsWith(s.name, letter)) continue;
            gWorldUniverseState.dunStarMap.selectedStar = &s;
            gWorldUniverseState.dunStarMap.reference[0] = {s.x, s.y, s.z};
            dunCall(dunHud().zoomToStar, &s);
            break;
        }
    } else if (gWorldUniverseState.dunStarMap.mode == 'S') {
        const int n = gWorldUniverseState.dunStarMap.entryCount;
        for (int k = 1; k <= n; ++k) {
            // System-map entries are searched the same way from the selected entry; an empty map
            // searches nothing.
            const int i = (gWorldUniverseState.dunStarMap.selectedEntry + k + n) % n;
            const BodyRecord *b = gWorldUniverseState.dunStarMap.entries[i].body;
            if (!b || !startsWith(b->name, letter)) continue;
            gWorldUniverseState.dunStarMap.selectedEntry = int16_t(i);
            dunCall(dunHud().centreOnEntry, i);
            break;
        }
    }
    return -1;
}

// ---- The map's debug meshes ----------------------------------------------------------------

// The body's name comes from the universe's table: made one plain file name
// before it names a file.
void dunAscMeshPath(const char *bodyName, char *out, size_t size) {
    char name[80];
    SafeFileName(bodyName, name, sizeof name);
    std::snprintf(out, size, "debug\\SolarSystems\\%s.asc", name);
}

// Writes each ring as a 32-vertex fan in ASCII mesh text: counts first, then vertices, then faces.
// Rings lie 33 entries apart, but only the first 32 of each are written.
bool dunWriteAscMesh(const Vec3 *rings, int count, const char *given) {
    char path[kGamePathBytes];
    // Missing rings or name, a negative count or a refused path writes nothing; a count of 0
    // writes headers only.
    if (!rings || count < 0 || !given || !DebugWritePath("Star map mesh", given, path, sizeof path)) return false;
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, "Named object: \"Box\"  \nTri-mesh, Vertices: %i    Faces: %i\t\nVertex list:\n",
                  count * 32, count * 30);
    text += line;
    int vertex = 0;
    for (int r = 0; r < count; ++r) {
        for (int k = 0; k < 32; ++k) {
            const Vec3 &p = rings[r * 33 + k];
            // Coordinates are scaled by 1e-6 for the file.
            std::snprintf(line, sizeof line, "Vertex %i: X: %.4f Y: %.4f Z: %.4f \n", vertex++, double(p.x) * 1e-6,
                          double(p.y) * 1e-6, double(p.z) * 1e-6);
            text += line;
        }
    }
    text += "\nFace List:\n";
    // Each ring fans from its first vertex: one opening face, 28 middle faces and one closing face
    // make the 30 per ring in the header, and the edge flags mark which fan edges lie on the
    // outline. Two rings give 64 vertices and 60 faces.
    for (int r = 0; r < count; ++r) {
        const int v = r * 32;
        std::snprintf(line, sizeof line, " A:%i B:%i C:%i AB:1 BC:1 CA:0\n", v, v + 1, v + 2);
        text += line;
        for (int k = 2; k <= 29; ++k) {
            std::snprintf(line, sizeof line, " A:%i B:%i C:%i AB:0 BC:1 CA:0\n", v, v + k, v + k + 1);
            text += line;
        }
        std::snprintf(line, sizeof line, " A:%i B:%i C:%i AB:0 BC:1 CA:1\n", v, v + 30, v + 31);
        text += line;
    }
    return WriteGameFileWhole(path, text.data(), text.size());
}
