// Flat wire drawings: display nodes holding the plan views of shapes, their
// view easing towards its targets, the node chains drawn with the parts
// big enough on screen, and one plan drawn into a rectangle of the screen.
#include "present/wireframe.h"

#include <cmath>

#include "RES/draw/gfx2d.h"
#include "RES/draw/text.h"
#include "RES/util.h"
#include "core/core_state.h"
#include "core/frame.h"
#include "core/numbers.h"
#include "core/options.h"
#include "platform/display.h"
#include "platform/platform_state.h"
#include "present/hooks.h"
#include "present/lwo/lwo.h"
#include "present/present_state.h"
#include "present/views.h"
#include "render/vantor.h"
#include "world/damage/damage_state.h"
#include "world/damage/engineering.h"
#include "world/objects/pools.h"
#include "world/records.h"
#include "world/services.h"

namespace {

// A node created with this colour becomes an anchor instead of a parts node. Its edges are never
// drawn.
constexpr uint16_t kNoColour = 65535;
// A Parts node is drawn only if some part's larger side, times the scale, times 1.5, passes this.
// For example, side 10 at scale 0.5 gives 7.5, so the node is drawn.
constexpr int kLeastPartSize = 6;
// Chains deeper than this are taken for a loop a script made.
constexpr int kMaxDepth = 64;
// Loaded as the view's root whenever the view has none.
constexpr char kTestShape[] = "vek\\resource\\shapes\\Test_WRI.lwo";

// Anchor nodes keep two screen words behind the same pointer (see DrawNode), so
// WireframeSetOffsets and WireframeCentre skip plan reads for them.
const WireframeModel *Plan(const WireframeNode *node) { return static_cast<const WireframeModel *>(node->shape); }

// Draws the label at the first part that lies strictly inside the rectangle with a colour above
// the ramp base, then stops.
void DrawLabel(const WireframeNode *node, const WireframeModel *plan, float scale, const HudRect &r, int colour,
               int rampBase) {
    // Parts are placed about the rectangle's centre, offset by the eased view position. Labels sit
    // half a unit higher than the part.
    const float cx = (r.right - r.left) / 2.0f, cy = (r.bottom - r.top) / 2.0f;
    for (int k = 0; k < plan->partCount; ++k) {
        const float *part = plan->parts[k];
        const float x = cx + (part[0] - gPresentState.wireframeView.x) * scale + r.left;
        const float y = cy + (part[1] - gPresentState.wireframeView.y - 0.5f) * scale + r.top;
        float f = scale < 2 ? 2 : scale;
        // The colour fades in with scale. For example, with rampBase 48 and colour 56, scale 6
        // gives 48 + (4/8)·8 = 52. Scale 2 or less gives the bare ramp base, and the part is then
        // skipped.
        int labelColour = rampBase + ClampToInt((f - 2) / 8 * float(colour - rampBase));
        if (labelColour > colour) labelColour = colour;
        if (f > 24) f = 24;
        if (labelColour == rampBase || !(x > r.left && x < r.right && y > r.top && y < r.bottom)) continue;
        // Label slot 2 + language is read, but only language 0 draws text, and only while a vector
        // font is loaded.
        const char *text = node->labels ? node->labels[2 + gCoreState.options.language] : nullptr;
        if (gCoreState.options.language == 0 && text && gPresentState.HudVectorFont) {
            int tx = ClampToInt(x), ty = ClampToInt(y);
            const ClipRect clip{r.left, r.top, r.right, r.bottom};
            vfontDrawTextScaled(&gPlatformState.ScreenSurface, f, &tx, &ty, text, gPresentState.HudVectorFont, &clip,
                                labelColour);
        }
        return;
    }
}

// Visits siblings first, then this node, then its children. Depth grows on both kinds of link, so
// 64 links in any mix stop the walk. A Parts node too small to see returns before its children.
void DrawNode(WireframeNode *node, float ox, float oy, float zoom, int colourOverride, int depth) {
    if (!node || depth > kMaxDepth) return;
    if (node->sibling) DrawNode(node->sibling, ox, oy, zoom, colourOverride, depth + 1);
    if ((node->flags & WireframeFlag::Shown) && (node->mask & gPresentState.wireframeView.filter)) {
        const HudRect &r = gPresentState.HudViewRect;
        // Pixels per plan unit. For example, width 200 and zoom 50 give 4. Zoom 0 gives 0, and
        // then no part passes kLeastPartSize.
        const float scale = zoom != 0 ? float(r.right - r.left) / zoom : 0;
        // Every node uses the same view offset, so node positions all share one plan space and are
        // not relative to their parent.
        const float rx = node->x - ox, ry = node->y - oy;
        // Drawn is cleared on each pass. Only a Parts node sets it again, so it reflects this
        // frame only.
        node->flags &= ~WireframeFlag::Drawn;
        const WireframeModel *plan = Plan(node);
        if (node->flags & WireframeFlag::Parts) {
            // Every part counts, however many the model has: the sizes are
            // only compared, so no scratch array limits them.
            const int parts = plan ? plan->partCount : 0;
            for (int k = 0; k < parts && !(node->flags & WireframeFlag::Drawn); ++k) {
                const float *part = plan->parts[k];
                if (ClampToInt(std::fmax(part[2], part[3]) * scale * 1.5f) > kLeastPartSize)
                    node->flags |= WireframeFlag::Drawn;
            }
            // Too small to see: neither the node nor its children.
            if (!(node->flags & WireframeFlag::Drawn)) return;
        }
        // Palette ramps are 32 entries long, starting at 16. For example, colour 70 gives (54 &
        // ~31) + 16 = 48, the ramp 48..79.
        const int rampBase = ((int(node->colour) - 16) & ~31) + 16;
        int colour = node->colour;
        // Mode 1 draws the nodes of the first ramp in entry 24.
        if (gPresentState.wireframeView.mode == 1 && rampBase == 16) colour = 24;
        // The highlighted node blinks 8 entries darker for the first half of each 100-tick cycle
        // of the game clock.
        if (node == gPresentState.wireframeView.highlighted && gCoreState.frame.dunGameClock % 100 < 50) colour -= 8;
        if (colourOverride) colour = colourOverride;
        // The node's own colour decides here: colour 0 or kNoColour draws no edges, even when an
        // override is given.
        if (plan && colour && node->colour != kNoColour) {
            for (int e = 0; e < plan->edgeCount; ++e) {
                const int a = plan->edges[e][0], b = plan->edges[e][1];
                // An edge naming a point past the plan's count is passed over.
                if (a >= plan->pointCount || b >= plan->pointCount) continue;
                const float *p = plan->points[a], *q = plan->points[b];
                dunCall(P3DHud().drawLineIn, gPresentState.HudPixelmap, ClampToInt((p[0] + rx) * scale),
                        ClampToInt((p[1] + ry) * scale), ClampToInt((q[0] + rx) * scale),
                        ClampToInt((q[1] + ry) * scale), colour);
            }
        }
        if (plan && node == gPresentState.wireframeView.highlighted && (node->flags & WireframeFlag::Parts))
            DrawLabel(node, plan, scale, r, node->colour, rampBase);
        // An anchor draws nothing. It writes its screen place into the two words its shape points
        // at. For example, width 200, rx 10 and scale 4 give 100 + 40 = 140.
        if ((node->flags & WireframeFlag::Anchor) && !(node->flags & WireframeFlag::Parts) && node->shape) {
            auto *place = static_cast<uint16_t *>(node->shape);
            place[0] = uint16_t(ClampToInt((r.right - r.left) / 2 + rx * scale));
            place[1] = uint16_t(ClampToInt((r.bottom - r.top) / 2 + ry * scale));
        }
    }
    if (node->child) DrawNode(node->child, ox, oy, zoom, colourOverride, depth + 1);
}

}  // namespace

// Returns null when the pool gives no node. Colour is truncated to 16 bits, so -1 becomes
// kNoColour and yields an anchor node.
WireframeNode *WireframeNodeCreate(void *shape, int colour) {
    WireframeNode *node = dunAllocWireframeNode();
    if (!node) return nullptr;
    node->colour = uint16_t(colour);
    node->shape = shape;
    node->flags = node->colour == kNoColour ? WireframeFlag::Drawn | WireframeFlag::Shown | WireframeFlag::Anchor
                                            : WireframeFlag::Drawn | WireframeFlag::Shown | WireframeFlag::Parts;
    return node;
}

// A node already among the children stays where it is: a second append
// would close the chain into a loop.
void WireframeListAppend(WireframeNode *parent, WireframeNode *node) {
    // Appends at the end of the parent's child chain by walking its siblings.
    if (!parent || !node || parent == node) return;
    WireframeNode **link = &parent->child;
    for (; *link; link = &(*link)->sibling)
        if (*link == node) return;
    *link = node;
}

void WireframeCentre(WireframeNode *node) {
    auto *plan = node ? static_cast<WireframeModel *>(node->shape) : nullptr;
    if (!plan || !plan->pointCount || (node->flags & WireframeFlag::Anchor)) return;
    float mx = 0, my = 0;
    for (int i = 0; i < plan->pointCount; ++i) {
        mx += plan->points[i][0];
        my += plan->points[i][1];
    }
    mx /= plan->pointCount;
    my /= plan->pointCount;
    for (int i = 0; i < plan->pointCount; ++i) {
        plan->points[i][0] -= mx;
        plan->points[i][1] -= my;
    }
    // The parts' rectangles stay the bounds of their points.
    for (int k = 0; k < plan->partCount; ++k) {
        plan->parts[k][0] -= mx;
        plan->parts[k][1] -= my;
    }
    node->x += mx;
    node->y += my;
}

// Only stages targets; they take effect at the next WireframeSmoothOffsets. A zoom of twice the
// largest part side makes that part span about half the view's width. Anchor nodes give zoom 0.
void WireframeSetOffsets(WireframeNode *node, float dx, float dy) {
    if (!node) return;
    WireframeView &v = gPresentState.wireframeView;
    v.pendingX = node->x + dx;
    v.pendingY = node->y + dy;
    float largest = 0;
    if (const WireframeModel *plan = (node->flags & WireframeFlag::Anchor) ? nullptr : Plan(node))
        for (int k = 0; k < plan->partCount; ++k)
            largest = std::fmax(largest, std::fmax(plan->parts[k][2], plan->parts[k][3]));
    v.pendingZoom = 2 * largest;
    v.pending = 1;
}

// Each call moves 15% of the remaining way. For example, zoom 0 towards 100 goes 15, then 27.75.
// The window calls this after drawing, so new targets show from the next frame.
void WireframeSmoothOffsets() {
    WireframeView &v = gPresentState.wireframeView;
    if (v.pending) {
        v.pending = 0;
        v.zoomTarget = v.pendingZoom;
        v.xTarget = v.pendingX;
        v.yTarget = v.pendingY;
    }
    v.zoom = 0.15f * v.zoomTarget + 0.85f * v.zoom;
    v.x = 0.15f * v.xTarget + 0.85f * v.x;
    v.y = 0.15f * v.yTarget + 0.85f * v.y;
}

// Starts DrawNode at depth 0 for the cycle guard.
void WireframeDraw(WireframeNode *node, float offsetX, float offsetY, float zoom, int, int colourOverride) {
    DrawNode(node, offsetX, offsetY, zoom, colourOverride, 0);
}

// Maps plan units -100..100 onto the rectangle, rotated by the given degrees. At 0 degrees the
// plan's y runs across and its x runs down. For example, in a 0..200 rectangle, point (50,0) lands
// at (100,150). Returns false only for a null shape; colour 0 draws nothing but returns true.
bool WireframeDrawInRect(void *shape, int x0, int y0, int x1, int y1, int colour, float degrees) {
    const auto *plan = static_cast<const WireframeModel *>(shape);
    if (!plan) return false;
    if (!colour) return true;
    const float cx = (x0 + x1) / 2.0f, cy = (y0 + y1) / 2.0f;
    const float sx = (x1 - x0) / 200.0f, sy = (y1 - y0) / 200.0f;
    const float a = degrees * 3.14159265359f / 180.0f, c = std::cos(a), s = std::sin(a);
    const ClipRect clip{0, 0, int16_t(gPlatformState.ScreenSurface.width - 1),
                        int16_t(gPlatformState.ScreenSurface.height - 1)};
    auto at = [&](int i, int *x, int *y) {
        const float px = plan->points[i][0], py = plan->points[i][1];
        *x = ClampToInt(cx + py * sx * c + px * sx * s);
        *y = ClampToInt(cy - py * sy * s + px * sy * c);
    };
    for (int e = 0; e < plan->edgeCount; ++e) {
        const int a0 = plan->edges[e][0], b0 = plan->edges[e][1];
        if (a0 >= plan->pointCount || b0 >= plan->pointCount) continue;
        int xa, ya, xb, yb;
        at(a0, &xa, &ya);
        at(b0, &xb, &yb);
        DrawLineClipped(&gPlatformState.ScreenSurface, xa, ya, xb, yb, colour, &clip);
    }
    return true;
}

namespace {

// Walks siblings in a loop and children by recursion, so depth counts child links only.
void FreeTree(WireframeNode *node, int depth) {
    while (node && depth <= kMaxDepth) {
        WireframeNode *next = node->sibling;
        FreeTree(node->child, depth + 1);
        dunFreeWireframeNode(node);
        node = next;
    }
}

}  // namespace

// Frees the whole tree, then clears screenWidget on each component, up to the smaller of the
// table's count and kEngTableSize.
void WireframeResetSchematic() {
    WireframeView &v = gPresentState.wireframeView;
    FreeTree(v.root, 0);
    v.root = v.highlighted = nullptr;
    for (int i = 0; i < gWorldDamageState.dunComponentTableCount && i < kEngTableSize; ++i)
        if (gWorldDamageState.dunComponentTable[i]) gWorldDamageState.dunComponentTable[i]->screenWidget = nullptr;
}

// Draws lines every 20 units from -180 to 160 both ways, each spanning ±180. The offset is scaled
// by 0.6, so the grid slides slower than the nodes.
void WireframeDrawGrid(float offsetX, float offsetY, float zoom) {
    const HudRect &r = gPresentState.HudViewRect;
    const float s = zoom != 0 ? float(r.right - r.left) / zoom : 0;
    const float ox = 0.6f * offsetX, oy = 0.6f * offsetY;
    for (int u = -180; u < 180; u += 20) {
        dunCall(P3DHud().drawLineIn, gPresentState.HudPixelmap, ClampToInt((u - ox) * s), ClampToInt((-180 - oy) * s),
                ClampToInt((u - ox) * s), ClampToInt((180 - oy) * s), 24);
        dunCall(P3DHud().drawLineIn, gPresentState.HudPixelmap, ClampToInt((-180 - ox) * s), ClampToInt((u - oy) * s),
                ClampToInt((180 - ox) * s), ClampToInt((u - oy) * s), 24);
    }
}

// Call order: create the root if missing, allocate buffers, point the colour map at the screen and
// clear it, aim the HUD, draw, ease, drop the HUD pixelmap, then reselect the view buffers.
void WireframeWindowDraw(P3DPane *pane) {
    if (!pane) return;
    WireframeView &v = gPresentState.wireframeView;
    if (!v.root) {
        uint32_t status = 0;
        if (void *plan = LwoLoadWireframe(kTestShape, nullptr, &status)) {
            // Picks entry 24 of one of seven ramps starting at 16. For example, 72 lies in ramp
            // 48.
            if (WireframeNode *node = WireframeNodeCreate(plan, (dunRand15() % 7) * 32 + 40)) {
                node->flags |= WireframeFlag::Drawn | WireframeFlag::Shown;
                v.root = node;
            }
        }
    }
    P3DAllocViewBuffers(pane);
    auto *colour = static_cast<vt_pixelmap *>(pane->image);
    if (colour) {
        colour->pixels = gPlatformState.ScreenSurface.pixels;
        VtPixelmapFill(colour, 0);
    }
    HudAimAtPane(pane, colour);
    if (colour && v.root) WireframeDraw(v.root, v.x, v.y, v.zoom, 0, 0);
    WireframeSmoothOffsets();
    // Leaves no HUD pixelmap aimed once the pane is drawn.
    gPresentState.HudPixelmap = nullptr;
    P3DSelectViewBuffers(pane);
}
