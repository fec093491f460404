// The ship simulator, its turning step and the small simulators.
#include "world/flight/flight.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "RES/util.h"
#include "RES/vecmath.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "world/flight/flight_state.h"
#include "world/flight/step.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/objroutines.h"
#include "world/records.h"
#include "world/services.h"
#include "world/simplace.h"
#include "world/universe/lds.h"

namespace {

// A turn by no angle is a product with the unit matrix: it leaves every
// finite figure as it is, but makes a negative zero positive and spreads a
// figure that is not finite. Where it can change nothing it is not made:
// most bolts and many ships turn about no axis or only one.
// The figures are read by their bits, all sixteen at once: an exponent of
// all ones is a figure that is not finite, and the sign bit alone a
// negative zero.
bool unitTurnChanges(const Mat4 &m) {
    uint32_t bits[16];
    static_assert(sizeof bits == sizeof m.m);
    std::memcpy(bits, m.m, sizeof bits);
    uint32_t changes = 0;
    for (const uint32_t b : bits) changes |= uint32_t((b & 0x7F800000u) == 0x7F800000u) | uint32_t(b == 0x80000000u);
    return changes != 0;
}

enum class TurnAxis { X, Y, Z };

// A turn about one axis with the figures the library's MatRotateX/Y/Z give:
// the same sine and cosine, and the rotation's rows times the matrix summed
// in double in the same order, its zeros and ones included (a product with
// zero keeps a negative zero and a figure that is not finite as the library
// leaves them). Only the building of the rotation as a whole matrix and the
// general product's copies are saved: every ship and spinning rock turns
// each step.
void TurnAbout(TurnAxis axis, float degrees, Mat4 &a) {
    const double radians = degrees / 180.0 * 3.1415926;
    const double c = static_cast<float>(std::cos(radians));
    const double s = static_cast<float>(std::sin(static_cast<float>(radians)));
    double l[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    switch (axis) {
    case TurnAxis::X: l[0] = 1, l[5] = c, l[6] = s, l[9] = -s, l[10] = c; break;
    case TurnAxis::Y: l[0] = c, l[2] = -s, l[5] = 1, l[8] = s, l[10] = c; break;
    case TurnAxis::Z: l[0] = c, l[1] = -s, l[4] = s, l[5] = c, l[10] = 1; break;
    }
    double r[16];
    for (int i = 0; i < 16; ++i) r[i] = a.m[i];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            a.m[4 * row + col] = static_cast<float>(l[4 * row] * r[col] + l[4 * row + 1] * r[4 + col] +
                                                    l[4 * row + 2] * r[8 + col] + l[4 * row + 3] * r[12 + col]);
}

// Turns made one after another: once a turn by no angle has found nothing
// to change, the next by no angle would find the same matrix, so it is not
// read again (a bolt turns by no angle twice a step).
struct Turns {
    Mat4 &m;
    bool settled = false;  // the matrix holds no figure a turn by no angle would change
    void operator()(TurnAxis axis, float degrees) {
        if (degrees == 0.0f) {
            if (settled) return;
            if (!unitTurnChanges(m)) {
                settled = true;
                return;
            }
        }
        TurnAbout(axis, degrees, m);
        settled = false;
    }
};

// A ship without a performance block flies as one with every figure 0.
const FlightParams &figures(const Sim *sim) {
    static const FlightParams none{};
    return sim->flight ? *sim->flight : none;
}

void addScaled(Vec3d &p, const Vec3 &v, double k) {
    p.x += v.x * k;
    p.y += v.y * k;
    p.z += v.z * k;
}

// The continuous engine sound follows the strain on the controlled ship:
// -5000 idle to 0 at full thrust and full stick.
void engineVolume(const Sim *s) {
    const float maximum = figures(s).p1;
    const double strain =
        maximum != 0.0f
            ? (std::fabs(s->thrust.x) / 2.0 + std::fabs(s->thrust.y) / 2.0 + std::fabs(s->thrust.z)) / maximum
            : 0.0;
    const double g = (std::fabs(gWorldFlightState.dunStickX) + std::fabs(gWorldFlightState.dunStickY) +
                      std::fabs(gWorldFlightState.dunTwist)) /
                     981.0;
    double v = (g * 0.3 + strain * 0.7) * 5000.0 + 5000.0;
    // A ship flung out of all range (a script's coordinate past the floats)
    // flies with thrust no number can say: its engine is heard idle.
    if (std::isnan(v)) v = 5000.0;
    if (v > 10000.0) v = 10000.0;
    gWorldFlightState.dunAmbienceVolume = int32_t(v) - 10000;
}

// Motion along the forward axis in the drive, blended with the ordinary
// velocity while the drive spins up or drops out.
void translate(Sim *s, const Mat4 &m, float dt) {
    const Vec3 lateral = dunMatRow(m, 0), vertical = dunMatRow(m, 1), forward = dunMatRow(m, 2);
    if (!(s->flags & SimFlag::Lds)) {
        s->velocity.x += (forward.x * s->thrust.z + vertical.x * s->thrust.y + lateral.x * s->thrust.x) * dt;
        s->velocity.y += (forward.y * s->thrust.z + vertical.y * s->thrust.y + lateral.y * s->thrust.x) * dt;
        s->velocity.z += (forward.z * s->thrust.z + vertical.z * s->thrust.y + lateral.z * s->thrust.x) * dt;
        addScaled(s->position, s->velocity, dt);
        return;
    }
    const int32_t ramp = s->ldsRamp;
    if (ramp == 0) {
        addScaled(s->position, forward, double(dt) * s->thrust.z);
        return;
    }
    double k = 0.0;
    if (ramp > 0 && ramp < 100) k = (100.0 - ramp) / 100.0;
    else if (ramp < 0 && ramp > -100) k = -ramp / 100.0;
    addScaled(s->position, forward, double(dt) * s->thrust.z * k);
    addScaled(s->position, s->velocity, double(dt) * (1.0 - k));
}

void thrusterDisplay(SceneItem *o) {
    Sim *s = o->sim;
    Avatar *a = o->avatar;
    const float maximum = figures(s).p1;
    uint32_t bits = a->thrusterFlags;
    float ratio = maximum != 0.0f ? s->thrust.z / maximum * 32.0f : 0.0f;
    if (!(ratio > 0.0f)) ratio = 0.0f;
    if (ratio > 1.0f) bits |= 0x400;
    bits &= ~0x800u;
    if (a->boostTimer > 0) {
        bits |= 0x800;
        a->boostTimer -= gCoreState.frame.dunFrameStep;
        if (a->boostTimer < 0) a->boostTimer = 0;
    }
    const float t = maximum * 0.75f / 10.0f;
    if (s->thrust.x > t) bits |= 8;
    if (s->thrust.x < -t) bits |= 4;
    if (s->thrust.y > t) bits |= 2;
    if (s->thrust.y < -t) bits |= 1;
    a->thrusterFlags = bits;
}

}  // namespace

void dunFlyShip(SceneItem *o) {
    Sim *s = o->sim;
    if (!s) return;
    s->timeStamp = gCoreState.frame.dunGameClock;
    if (s->flags & SimFlag::SpecialDrive) dunInterdictionPulse(o, 25000000.0f);
    dunLdsUpdate(o);
    if (o == gWorldObjectsState.dunControlledObject) engineVolume(s);

    Mat4 m = s->matrix;
    m.m[12] = m.m[13] = m.m[14] = 0.0f;
    if (o->avatar && (o->avatar->flags & AvatarFlag::Damaged) && s->hull < 45) dunDamagedShipTick(o);
    dunTurnShip(o, &m);

    const float dt = gCoreState.frame.dunFrameSeconds;
    translate(s, m, dt);

    if (!(s->flags & SimFlag::Lds)) {
        s->speed = float(VecLength(s->velocity));
        s->approxSpeed = VecLengthApprox(s->thrust);
    } else {
        s->speed = s->approxSpeed = s->thrust.z;
    }
    if (!(s->flags & SimFlag::NoSpeedFloor) && s->approxSpeed < 500.0f) s->approxSpeed = 500.0f;
    if (o->avatar && (o->avatar->flags16 & AvatarState::DoubledSpeed)) s->approxSpeed = s->approxSpeed * 2.0f + 500.0f;

    if ((s->flags & SimFlag::Carried) && s->host && s->host->sim) {
        const Sim *h = s->host->sim;
        if (h->flags & SimFlag::Lds) addScaled(s->position, dunMatRow(h->matrix, 2), double(dt) * h->thrust.z);
        else addScaled(s->position, h->velocity, dt);
    }

    s->matrix = m;
    dunSyncFloatPosition(s);
    // The velocity in the ship's own axes as it leaves the step: the AI's
    // states and the read-outs find it current whoever flies the ship.
    MatTransformPoint(s->bodyVelocity, s->velocity, s->matrix);
    if (o->avatar) thrusterDisplay(o);
}

void dunTurnShip(SceneItem *o, Mat4 *m) {
    Sim *s = o->sim;
    const FlightParams &current = figures(s);
    const FlightParams &nominal = s->shipInfo ? s->shipInfo->nominal : current;
    const float dt = gCoreState.frame.dunFrameSeconds;
    const float step = dt * 0.01f;
    const bool lds = (s->flags & SimFlag::Lds) != 0;
    // Axes are taken Z, Y, X; the figures hold the rates about Z, X, Y.
    struct Axis {
        int index;   // into the demands, remaining angles and turn rates (X, Y, Z)
        int figure;  // into the figures' turn rates
        uint32_t faster, slower;
    };
    static const Axis kAxes[3] = {{2, 0, 0x40, 0x80}, {1, 2, 0x10, 0x20}, {0, 1, 0x100, 0x200}};
    float *rates[3] = {&s->turnRates.x, &s->turnRates.y, &s->turnRates.z};
    float angle[3] = {0.0f, 0.0f, 0.0f};
    uint32_t display = 0x1000;
    for (const Axis &axis : kAxes) {
        float c = o->turnDemand[axis.index];
        const float a = o->turnRemaining[axis.index];
        const float maximum = current.turnRates[axis.figure];
        // The command never turns past the remaining angle.
        if (std::fabs(c * step * maximum) > std::fabs(a)) c = a / (step * maximum);
        const float target = c * 0.01f * maximum;
        float &rate = *rates[axis.index];
        if (lds) {
            rate = target;
        } else {
            const float d = target - rate;
            const float most = maximum * dt;
            if (std::fabs(d) >= most) rate += d > 0.0f ? most : -most;
            else rate = target;
            if (nominal.turnRates[axis.figure] * 0.7f < maximum) {
                if (d > 4.0f) display |= axis.faster;
                if (d < -4.0f) display |= axis.slower;
            }
        }
        angle[axis.index] = rate * dt;
    }
    Turns turn{*m};
    turn(TurnAxis::Z, angle[2]);
    turn(TurnAxis::X, angle[0]);
    turn(TurnAxis::Y, angle[1]);
    if (!(s->flags & SimFlag::AiHold))
        for (int i = 0; i < 3; ++i) o->turnRemaining[i] -= angle[i];
    if (o->avatar) o->avatar->thrusterFlags = display;
}

void dunSimSyncPosition(SceneItem *o) {
    if (o->sim) dunSyncFloatPosition(o->sim);
}

void dunSimSpawnedNode(SceneItem *o) {
    Sim *s = o->sim;
    if (!s) return;
    s->timeStamp = gCoreState.frame.dunGameClock;
    MatTransformPoint(s->bodyVelocity, s->velocity, s->matrix);
    const float dt = gCoreState.frame.dunFrameSeconds;
    addScaled(s->position, s->velocity, dt);
    Turns turn{s->matrix};
    turn(TurnAxis::Y, dt * o->yawSpin);
    turn(TurnAxis::X, dt * o->pitchSpin);
    dunSyncFloatPosition(s);
    // A bolt's collision window was measured on the frame it was fired in;
    // it covers at least the step it has just flown, or a bolt fired on a
    // short frame jumps past a hull on a longer one.
    if (Avatar *a = o->avatar; a && a->rayLength > 0.0f) {
        const float flown = float(VecLength(s->velocity)) * dt;
        if (flown > a->rayLength) a->rayLength = flown;
    }
}

void dunSimRock(SceneItem *o) {
    dunSimSpawnedNode(o);
    if (!o->sim) return;
    MatRotateY(o->yawSpin, o->sim->matrix);
    MatRotateX(o->pitchSpin, o->sim->matrix);
}

void dunSimEcmFlare(SceneItem *o) {
    Sim *s = o->sim;
    Avatar *a = o->avatar;
    if (!s || !a) return;
    a->lifetime += uint32_t(gCoreState.frame.dunFrameStep);
    s->radius +=
        a->lifetime < 1500 ? gCoreState.frame.dunFrameSeconds * 1000.0f : -gCoreState.frame.dunFrameSeconds * 1000.0f;
    if (a->root) a->root->radius = s->radius;
    dunSimSpawnedNode(o);
    if (dunRand15() % 400 < gCoreState.frame.dunFrameStep) dunCall(dunAi().flareDecoyMessage, o, a->partner);
}

void dunSimDrift(SceneItem *o) {
    Sim *s = o->sim;
    if (!s) return;
    s->matrix.m[12] += s->velocity.x * gCoreState.frame.dunFrameSeconds;
    s->matrix.m[13] += s->velocity.y * gCoreState.frame.dunFrameSeconds;
    s->matrix.m[14] += s->velocity.z * gCoreState.frame.dunFrameSeconds;
}

void dunStopObject(SceneItem *o) {
    if (o && o->sim) o->sim->thrust = {0.0f, 0.0f, 0.0f};
}
