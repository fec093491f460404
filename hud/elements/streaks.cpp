// Speed streaks: a lattice of points round the camera, each drawn as a short
// line along the ship's motion; the lattice's spacing grows with the speed
// by powers of ten.
#include <array>
#include <cmath>
#include <cstdint>

#include "core/core_state.h"
#include "core/frame.h"
#include "gui/widgets/window.h"
#include "hud/drawing/draw.h"
#include "hud/drawing/view.h"
#include "hud/elements/elements.h"
#include "hud/elements/shape.h"
#include "hud/hud_state.h"
#include "present/present_state.h"
#include "world/objects/objects_state.h"
#include "world/objects/objlist.h"
#include "world/records.h"

namespace {

constexpr int kHalf = 4;           // 9 x 9 x 9 points
constexpr float kNearest = 50000;  // points nearer than this in depth are dropped
constexpr int kBands[4] = {48, 112, 176, 16};
constexpr int kShades = 20;

// The band colour of a lattice point, darker with its depth down to the
// band's base.
int Shade(int band, float depth, float deepest) {
    // fmax's and fmin's results (a NaN ratio counts as 0) by comparisons:
    // the library's functions were called for each streak.
    const float q = depth / deepest;
    const float t = deepest > 0 ? (q > 1.0f ? 1.0f : q > 0.0f ? q : 0.0f) : 1.0f;
    return band + 2 + int(float(kShades) * (1 - t));
}

}  // namespace

int hudStreakExponent(float speed, bool inDrive) {
    const double v = std::fabs(double(speed));
    // The speeds at which the exponent steps, 10^(k - offset) for k = 6..11:
    // a speed clear of them all takes its exponent by comparison, and only
    // one within a hair of a step (where the logarithm's last bits decide)
    // from the logarithm. The library's logarithm was met cold every frame.
    static const auto kSteps = [] {
        std::array<std::array<double, 6>, 2> steps{};
        for (int drive = 0; drive < 2; ++drive)
            for (int k = 6; k <= 11; ++k) steps[drive][k - 6] = std::pow(10.0, k - (drive ? 0.302 : 0.6021));
        return steps;
    }();
    if (v > 0 && std::isfinite(v)) {
        const auto &steps = kSteps[inDrive ? 1 : 0];
        int above = 0;
        bool near = false;
        for (const double step : steps) {
            above += v >= step;
            near |= std::fabs(v - step) <= step * 1e-9;
        }
        if (!near) return above == 6 ? 12 : 5 + above;
    }
    const int k = int(std::floor(std::log10(v) + (inDrive ? 0.302 : 0.6021)));
    if (k < 5) return 5;
    if (k > 10) return 12;
    return k;
}

void hudInitSpeedStreaks(HUD *hud, SceneItem *target, uint32_t parameter) {
    hudBeginElement(hud, nullptr, target, parameter, nullptr, nullptr, hudDrawStreaks, 0x90);
}

void hudDrawStreaks(HUD *) {
    if (gHud.HudFlatView || gPresentState.guiFullScreen) return;
    const SceneItem *ship = gWorldObjectsState.dunControlledObject;
    const SceneItem *viewer = hudViewer();
    if (!ship || !ship->sim || !viewer || !viewer->sim) return;
    const Sim *s = ship->sim;
    const bool drive = s->flags & SimFlag::Lds;
    const float v = drive ? s->forwardSpeed : s->speed;
    // The library's logarithms and powers are met cold each frame: the
    // spacing's own logarithm is taken only when the speed does not set it,
    // and its power of ten (exact in a double) comes from a table.
    static constexpr double kTens[13] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    int exponent;
    if (v != 0 && std::isfinite(v)) {
        exponent = hudStreakExponent(v, drive);
        gHud.hudStreakSpacing = float(kTens[exponent]);
        gHud.hudStreakCoarse = gHud.hudStreakSpacing * 10;
    } else {
        exponent = int(std::lround(std::log10(double(gHud.hudStreakSpacing))));
    }
    const double d = gHud.hudStreakSpacing;
    Vec3 streak;
    if (drive) {
        const float k = gCoreState.frame.dunFrameSeconds * s->forwardSpeed / 2;
        streak = {s->matrix.m[8] * k, s->matrix.m[9] * k, s->matrix.m[10] * k};
    } else {
        streak = {s->velocity.x / 4, s->velocity.y / 4, s->velocity.z / 4};
    }
    const int first = kBands[exponent & 3], second = kBands[(exponent + 1) & 3];
    const Vec3d &eye = viewer->sim->position;
    const Mat4 &m = viewer->sim->matrix;
    const double limit = 1.5 * 4 * d, deepest = limit;
    // A lattice point's offsets from the eye, its streak's tail's and their
    // products with the view's rows depend on one axis each: worked out once
    // an axis, 27 lines of them make the 729 points' sums in the same order
    // (and so to the same bits) as a whole transform a point.
    constexpr int kSide = 2 * kHalf + 1;
    struct Axis {
        double apart[kSide];    // |point - eye| along the axis
        double head[3][kSide];  // the view rows' terms of the point
        double tail[3][kSide];  // and of its tail
        bool coarse[kSide];     // on the coarse lattice along the axis
    } axes[3];
    const double eyes[3] = {eye.x, eye.y, eye.z}, back[3] = {streak.x, streak.y, streak.z};
    for (int a = 0; a < 3; ++a) {
        const double cell = std::floor(eyes[a] / d);
        for (int t = 0; t < kSide; ++t) {
            const double n = cell + (t - kHalf), p = n * d;
            const double head = float(p - eyes[a]), tail = float((p - back[a]) - eyes[a]);
            axes[a].apart[t] = std::fabs(p - eyes[a]);
            // A whole lattice index: its remainder by ten in integers where
            // it fits, as the library's would be.
            axes[a].coarse[t] = std::fabs(n) < 4e18 ? int64_t(n) % 10 == 0 : std::fmod(n, 10) == 0;
            for (int row = 0; row < 3; ++row) {
                axes[a].head[row][t] = m.m[row * 4 + a] * head;
                axes[a].tail[row][t] = m.m[row * 4 + a] * tail;
            }
        }
    }
    const Axis &X = axes[0], &Y = axes[1], &Z = axes[2];
    // The view is the perspective one (the flat view has no streaks): its
    // scale is read once for every point.
    const float scale = gPresentState.HudProjectScale;
    // The sums are taken left to right, so the first two axes' part of each
    // is the same for a whole row of the third: it is added once a row. A
    // row whose part is already past the limit has no point within it (the
    // third axis's distances are not negative), unless one of them is not a
    // number, which the comparison lets through.
    bool zNumbers = true;
    for (int k = 0; k < kSide; ++k) zNumbers = zNumbers && !std::isnan(Z.apart[k]);
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            const double apart = X.apart[i] + Y.apart[j];
            if (zNumbers && apart >= limit) continue;
            double head[3], tail[3];
            for (int row = 0; row < 3; ++row) {
                head[row] = X.head[row][i] + Y.head[row][j];
                tail[row] = X.tail[row][i] + Y.tail[row][j];
            }
            for (int k = 0; k < kSide; ++k) {
                if (apart + Z.apart[k] >= limit) continue;
                // The tail is placed only for a head far enough ahead.
                const float az = float(head[2] + Z.head[2][k]);
                if (az < kNearest) continue;
                const float bz = float(tail[2] + Z.tail[2][k]);
                if (bz < kNearest) continue;
                const Vec3 a = {float(head[0] + Z.head[0][k]), float(head[1] + Z.head[1][k]), az};
                const Vec3 b = {float(tail[0] + Z.tail[0][k]), float(tail[1] + Z.tail[1][k]), bz};
                float ax, ay, bx, by;
                if (!hudProjectPerspective(a, scale, &ax, &ay) || !hudProjectPerspective(b, scale, &bx, &by)) continue;
                const bool coarse = X.coarse[i] && Y.coarse[j] && Z.coarse[k];
                const int colour = Shade(coarse ? second : first, a.z, float(deepest));
                hudLine(hudPixel(ax), hudPixel(ay), hudPixel(bx), hudPixel(by), colour);
            }
        }
}
