// The z-buffer and z-sort front ends: starting the renderer, and scenes:
// the camera, lights, clip planes and environment handed to the renderer,
// then a walk of the world's actors.
#include "render/dev/device.h"
#include "render/front/front.h"
#include "render/pmap/pixelmap.h"
#include "render/scene/scenestate.h"

namespace {

vt_value tok(vt_token t) { return VtValueU32(t); }

// Any transform class other than the general 3x4 matrix is reported to the renderer as length
// preserving; the general class gives no hint.
vt_token hintOf(vt_uint_16 type) { return type != VT_TRANSFORM_MATRIX34 ? VTT_LENGTH_PRESERVING : VTT_NONE; }

// Classes other than the general matrix use the length-preserving inverse. A general matrix that
// VtMatrix34Inverse cannot invert (it returns 0) yields the identity, so the output is always
// filled.
void invertByClass(vt_matrix34 *out, const vt_matrix34 *in, vt_uint_16 type) {
    if (type != VT_TRANSFORM_MATRIX34)
        VtMatrix34LPInverse(out, in);
    else if (VtMatrix34Inverse(out, in) == 0)
        VtMatrix34Identity(out);
}

// What an actor inherits from above it in a walk.
struct inherited {
    // walk takes this struct by value, so an actor's overrides reach only its own subtree and
    // never its siblings or the caller.
    vt_model *model;
    vt_material *material;
    vt_order_table *order_table;
    vt_uint_8 style;
    vt_uint_16 type; // class of model-to-view
    bool tests;      // false below an accepted bounds-correct actor
};

// The starting state of a walk: the scene's default model, material and current order table, the
// default style, the world-to-view class as the matrix class, and bounds tests turned on.
inherited defaults() {
    return inherited{vtScene.default_model, vtScene.default_material,   vtScene.current_order_table,
                     VT_RSTYLE_DEFAULT,     vtScene.world_to_view_type, true};
}

// The answer is ACCEPT without asking the renderer when tests are off or there is no box;
// otherwise the renderer's boundsTest overwrites r.
vt_token test(const vt_bounds3 *b, bool tests) {
    vt_token r = VTT_ACCEPT;
    if (tests && b)
        vtScene.renderer->dispatch->boundsTest(vtScene.renderer, &r, b);
    return r;
}

void walk(vt_actor *a, inherited in);

void walkChildren(vt_actor *a, const inherited &in) {
    for (vt_actor *c = a->children, *next; c; c = next) {
        // The next sibling is read before the child is walked, so the loop does not read c->next
        // after walk returns.
        next = c->next;
        walk(c, in);
    }
}

void walk(vt_actor *a, inherited in) {
    vt_renderer *r = vtScene.renderer;
    // A leaf that is not a model has nothing to draw, so it returns before any style, material or
    // matrix state is touched.
    if (a->children == nullptr && a->type != VT_ACTOR_MODEL)
        return;
    if (a->render_style != VT_RSTYLE_DEFAULT)
        in.style = a->render_style;
    // The actor's own style is applied before this check, so an actor set to NONE hides itself and
    // its whole subtree.
    if (in.style == VT_RSTYLE_NONE)
        return;
    if (a->material)
        in.material = a->material;
    if (a->model)
        in.model = a->model;
    if (a->render_data)
        in.order_table = a->render_data;
    // Identity transforms skip the push, the multiply and the pop, and leave the model-to-view
    // hint as it was.
    const bool pushed = a->t.type != VT_TRANSFORM_IDENTITY;
    if (pushed) {
        r->dispatch->statePush(r, VT_STATE_MATRIX);
        vt_matrix34 m;
        VtTransformToMatrix34(&m, &a->t);
        r->dispatch->modelMul(r, &m);
        in.type = VtTransformClassCombine(in.type, a->t.type);
        r->dispatch->partSet(r, VTT_MATRIX, 0, VTT_MODEL_TO_VIEW_HINT_T, tok(hintOf(in.type)));
        // The renderer's model matrix has changed, so the cached model-to-screen matrix used by
        // the screen projection functions must be rebuilt before its next use.
        vtScene.model_to_screen_valid = 0;
    }
    switch (a->type) {
    case VT_ACTOR_MODEL: {
        // With no model inherited, no box is passed and the test answers ACCEPT. The model's
        // children are walked even when the model itself is rejected.
        vt_token on_screen = test(in.model ? &in.model->bounds : nullptr, in.tests);
        if (on_screen != VTT_REJECT)
            VtModelRender(a, in.model, in.material, in.order_table, in.style, on_screen, 1);
        walkChildren(a, in);
        break;
    }
    case VT_ACTOR_BOUNDS:
        // A rejected box prunes the subtree, but an accepted one leaves tests on below, unlike
        // BOUNDS_CORRECT.
        if (test(static_cast<vt_bounds3 *>(a->type_data), in.tests) != VTT_REJECT)
            walkChildren(a, in);
        break;
    case VT_ACTOR_BOUNDS_CORRECT: {
        vt_token on_screen = test(static_cast<vt_bounds3 *>(a->type_data), in.tests);
        // A box accepted whole here means its children need no further tests. Because in is a
        // copy, this lasts only for this subtree.
        if (on_screen == VTT_ACCEPT)
            in.tests = false;
        if (on_screen != VTT_REJECT)
            walkChildren(a, in);
        break;
    }
    default:
        walkChildren(a, in);
        break;
    }
    // Undoes the push above. The cache is invalidated again because the restored matrix differs
    // from the one it was built with.
    if (pushed) {
        r->dispatch->statePop(r, VT_STATE_MATRIX);
        vtScene.model_to_screen_valid = 0;
    }
}

void viewport(const vt_pixelmap *pm) {
    // Integer halves: for a 640 by 480 pixelmap, hw is 320 and hh is 240, giving xscale 320,
    // xoffset 320.5, yscale -240 (which flips y downward) and yoffset 240.5.
    int hw = pm->width / 2, hh = pm->height / 2;
    vtScene.xscale = vt_scalar(hw);
    // Relative to the pixelmap on both axes, as the renderer draws into it
    // and reports what it drew; its base only addresses memory.
    vtScene.xoffset = vt_scalar(hw + 0.5);
    vtScene.yscale = vt_scalar(-hh);
    vtScene.yoffset = vt_scalar(hh + 0.5);
    // A pixelmap origin at its centre maps to 0, and one at its left edge (origin_x 0) maps to -1.
    // The zero tests cover pixelmaps one pixel wide or high, where the half is 0.
    vtScene.origin_x = hw ? vt_scalar(double(pm->origin_x - hw) / hw) : 0;
    vtScene.origin_y = hh ? vt_scalar(-(double(pm->origin_y - hh) / hh)) : 0;
}

void hiddenSurface(vt_renderer *r, const vt_camera *cam) {
    // Primitives are diverted into buckets only in a z-sort scene with a
    // heap to build them in: a z-buffer scene draws at once.
    if (vtScene.rendering == VT_RENDERING_ZS && vtScene.format_buckets && vtScene.heap.base) {
        // The primitive heap is rewound at each scene start, so primitives from an earlier frame
        // are overwritten.
        vtScene.heap.current = vtScene.heap.base;
        SceneOrderTableStart(cam->hither_z, cam->yon_z);
        vt_token_value tv[] = {
            {VTT_V1ORDER_TABLE_P, VtValueP(vtScene.default_order_table)},
            {VTT_V1PRIMITIVE_HEAP_P, VtValueP(&vtScene.heap)},
            {VTT_TYPE_T, tok(VTT_BUCKET_SORT)},
            {VTT_DIVERT_T, tok(VTT_ALL)},
            {VTT_END, VtValueU32(0)},
        };
        r->dispatch->partSetMany(r, VTT_HIDDEN_SURFACE, 0, tv, nullptr);
    } else {
        // A scene without buckets clears the current order table, so defaults() hands a null table
        // to every walk.
        vtScene.current_order_table = nullptr;
        vt_token_value tv[] = {
            {VTT_TYPE_T, tok(VTT_NONE)},
            {VTT_DIVERT_T, tok(VTT_NONE)},
            {VTT_END, VtValueU32(0)},
        };
        r->dispatch->partSetMany(r, VTT_HIDDEN_SURFACE, 0, tv, nullptr);
    }
}

// Camera-to-world, one level at a time from the camera up; false after a
// report when the camera does not hang in the world.
bool cameraWalk(vt_actor *world, vt_actor *camera) {
    // Every slot is cleared first, so slots above the camera's depth or below the world's hold no
    // values from an earlier scene.
    for (vt_camera_walk_entry &e : vtScene.camera_walk)
        e = vt_camera_walk_entry{};
    // Slots are indexed by actor depth, so the camera's depth must fall inside the table.
    if (camera->depth >= VT_CAMERA_WALK_DEPTH) {
        VtFailure("camera is deeper than %d levels in world hierachy", VT_CAMERA_WALK_DEPTH - 1);
        return false;
    }
    vt_camera_walk_entry &start = vtScene.camera_walk[camera->depth];
    VtMatrix34Identity(&start.m);
    start.actor = camera;
    start.type = VT_TRANSFORM_IDENTITY;
    // Each step copies the child's slot into the parent's depth slot and post-applies the child's
    // transform. For a camera at depth 2 under depth 1 under a world at depth 0, slot 1 ends up
    // holding the camera's transform, and slot 0 holds the camera's transform followed by its
    // parent's. The world's own transform is never applied.
    for (vt_actor *a = camera; a != world; a = a->parent) {
        vt_actor *p = a->parent;
        // Running out of parents before the world is reached, or meeting a depth outside the
        // table, ends the walk with a report.
        if (p == nullptr || p->depth >= VT_CAMERA_WALK_DEPTH || a->depth >= VT_CAMERA_WALK_DEPTH) {
            VtFailure("camera is not in world hierachy");
            return false;
        }
        const vt_camera_walk_entry &child = vtScene.camera_walk[a->depth];
        vt_camera_walk_entry &e = vtScene.camera_walk[p->depth];
        e.m = child.m;
        e.type = child.type;
        if (a->t.type != VT_TRANSFORM_IDENTITY) {
            VtMatrix34PostTransform(&e.m, &a->t);
            e.type = VtTransformClassCombine(e.type, a->t.type);
        }
        e.actor = p;
    }
    return true;
}

// The actor's matrix to view space and its class; false when it does not
// hang in the world.
bool actorToView(vt_actor *a, vt_matrix34 *m, vt_uint_16 *type) {
    vt_matrix34 toWorld;
    vt_uint_16 t;
    // Fails when the walk up from the actor never reaches the scene's world.
    if (!VtActorToRootTyped(a, vtScene.world, &toWorld, &t))
        return false;
    // The actor-to-world matrix is applied first, then world-to-view, and the two classes are
    // combined in that same order.
    VtMatrix34Mul(m, &toWorld, &vtScene.world_to_view);
    *type = VtTransformClassCombine(t, vtScene.world_to_view_type);
    return true;
}

void lights(vt_renderer *r) {
    vt_enable_table &t = vtScene.enables[VT_ENABLE_LIGHTS];
    // n counts only the lights actually sent, so renderer light slots stay packed from 0 even when
    // table entries are null or not in the world.
    vt_int_32 n = 0;
    for (int i = 0; t.enabled && i < t.max; i++) {
        vt_actor *a = t.enabled[i];
        auto *l = a ? static_cast<const vt_light *>(a->type_data) : nullptr;
        vt_matrix34 toView, inv;
        vt_uint_16 type;
        if (l == nullptr || !actorToView(a, &toView, &type))
            continue;
        invertByClass(&inv, &toView, type);
        // The translation row of the actor-to-view matrix is the light's origin in view space.
        vt_vector3 position = {{toView.m[3][0], toView.m[3][1], toView.m[3][2]}};
        // The light's z axis carried to view space as a normal.
        vt_vector3 direction = {{inv.m[0][2], inv.m[1][2], inv.m[2][2]}};
        // The largest set, a spot light, uses 5 common entries, 5 spot entries and END, which is
        // 11 of the 12.
        vt_token_value tv[12];
        int k = 0;
        tv[k++] = {VTT_COLOUR_RGB, VtValueU32(l->colour)};
        tv[k++] = {VTT_ATTENUATION_C_F, VtValueF(l->attenuation_c)};
        tv[k++] = {VTT_ATTENUATION_L_F, VtValueF(l->attenuation_l)};
        tv[k++] = {VTT_ATTENUATION_Q_F, VtValueF(l->attenuation_q)};
        tv[k++] = {VTT_SPACE_T, tok((l->type & VT_LIGHT_VIEW) ? VTT_VIEW : VTT_MODEL)};
        switch (l->type & VT_LIGHT_TYPE) {
        case VT_LIGHT_POINT:
            tv[k++] = {VTT_TYPE_T, tok(VTT_POINT)};
            tv[k++] = {VTT_POSITION_V3_F, VtValueP(&position)};
            break;
        case VT_LIGHT_DIRECT:
            tv[k++] = {VTT_TYPE_T, tok(VTT_DIRECT)};
            tv[k++] = {VTT_DIRECTION_V3_F, VtValueP(&direction)};
            break;
        case VT_LIGHT_SPOT:
            tv[k++] = {VTT_TYPE_T, tok(VTT_SPOT)};
            tv[k++] = {VTT_POSITION_V3_F, VtValueP(&position)};
            tv[k++] = {VTT_DIRECTION_V3_F, VtValueP(&direction)};
            tv[k++] = {VTT_SPOT_OUTER_F, VtValueF(VtAngleCos(l->cone_outer))};
            tv[k++] = {VTT_SPOT_INNER_F, VtValueF(VtAngleCos(l->cone_inner))};
            break;
        // Any type bits not matched above are sent as an ambient light.
        default:
            tv[k++] = {VTT_TYPE_T, tok(VTT_AMBIENT)};
            break;
        }
        tv[k] = {VTT_END, VtValueU32(0)};
        r->dispatch->partSetMany(r, VTT_LIGHT, n++, tv, nullptr);
    }
    // Slots used in the last scene but not in this one are switched off, and the new count is kept
    // for the next scene.
    for (vt_int_32 i = n; i < vtScene.nlights_last; i++)
        r->dispatch->partSet(r, VTT_LIGHT, i, VTT_TYPE_T, tok(VTT_NONE));
    vtScene.nlights_last = n;
}

void clipPlanes(vt_renderer *r, const vt_matrix4 &viewToScreen) {
    vt_enable_table &t = vtScene.enables[VT_ENABLE_CLIP_PLANES];
    vt_int_32 n = 0;
    for (int i = 0; t.enabled && i < t.max; i++) {
        vt_actor *a = t.enabled[i];
        auto *plane = a ? static_cast<const vt_plane *>(a->type_data) : nullptr;
        vt_matrix34 toView;
        vt_uint_16 type;
        if (plane == nullptr || !actorToView(a, &toView, &type))
            continue;
        // A point p on the plane in the actor's space is p M on screen, so
        // the screen plane is M^-1 applied to the equation as a column.
        vt_matrix4 toScreen, inv;
        VtMatrix4Mul34(&toScreen, &toView, &viewToScreen);
        // A plane whose actor-to-screen matrix has no inverse is skipped and takes no clip slot.
        if (VtMatrix4Inverse(&inv, &toScreen) == 0)
            continue;
        vt_vector4 eqn;
        VtMatrix4TApply(&eqn, &plane->eqn, &inv);
        vt_token_value tv[] = {
            {VTT_TYPE_T, tok(VTT_PLANE)},
            {VTT_PLANE_V4_F, VtValueP(&eqn)},
            {VTT_END, VtValueU32(0)},
        };
        r->dispatch->partSetMany(r, VTT_CLIP, n++, tv, nullptr);
    }
    for (vt_int_32 i = n; i < vtScene.nclips_last; i++)
        r->dispatch->partSet(r, VTT_CLIP, i, VTT_TYPE_T, tok(VTT_NONE));
    vtScene.nclips_last = n;
}

void environment(vt_renderer *r) {
    vt_matrix34 toView, inv;
    vt_uint_16 type;
    if (vtScene.environment && actorToView(vtScene.environment, &toView, &type)) {
        invertByClass(&inv, &toView, type);
        vt_token_value tv[] = {
            {VTT_VIEW_TO_ENVIRONMENT_M34_F, VtValueP(&inv)},
            {VTT_VIEW_TO_ENVIRONMENT_HINT_T, tok(hintOf(type))},
            {VTT_END, VtValueU32(0)},
        };
        r->dispatch->partSetMany(r, VTT_MATRIX, 0, tv, nullptr);
    } else {
        // With no environment actor, or one outside the world, the renderer is told that the
        // view-to-environment matrix does not matter.
        r->dispatch->partSet(r, VTT_MATRIX, 0, VTT_VIEW_TO_ENVIRONMENT_HINT_T, tok(VTT_DONT_CARE));
    }
}

vt_error sceneBegin(vt_actor *world, vt_actor *camera, vt_pixelmap *colour, vt_pixelmap *depth, int rendering) {
    vt_renderer *r = vtScene.renderer;
    const vt_camera *cam =
        camera && camera->type == VT_ACTOR_CAMERA ? static_cast<vt_camera *>(camera->type_data) : nullptr;
    // Fails before any scene state is changed when the renderer, world, camera or colour pixelmap
    // is missing, or when the camera actor is not of the camera type.
    if (r == nullptr || world == nullptr || cam == nullptr || colour == nullptr)
        return VT_E_FAIL;
    vtScene.rendering = rendering;
    vtScene.colour_buffer = colour;
    vtScene.world = world;
    vtScene.model_to_screen_valid = 0;
    viewport(colour);

    r->dispatch->partSet(r, VTT_OUTPUT, 0, VTT_COLOUR_BUFFER_O, VtValueP(colour));
    // A z-sort scene has no depth buffer; the one of an earlier z-buffer
    // scene may be gone by now.
    r->dispatch->partSet(r, VTT_OUTPUT, 0, VTT_DEPTH_BUFFER_O,
                         VtValueP(rendering == VT_RENDERING_ZB ? depth : nullptr));
    hiddenSurface(r, cam);

    vt_matrix4 viewToScreen;
    // VtCameraToScreenMatrix4 leaves the matrix unwritten for an unknown camera type or a parallel
    // camera with bad sizes, so in those cases the renderer gets the identity.
    VtMatrix4Identity(&viewToScreen);
    vt_token hint = VtCameraToScreenMatrix4(&viewToScreen, camera);
    vt_token_value tv[] = {
        {VTT_VIEW_TO_SCREEN_M4_F, VtValueP(&viewToScreen)},
        {VTT_VIEW_TO_SCREEN_HINT_T, tok(hint)},
        {VTT_HITHER_Z_F, VtValueF(cam->hither_z)},
        {VTT_YON_Z_F, VtValueF(cam->yon_z)},
        {VTT_END, VtValueU32(0)},
    };
    r->dispatch->partSetMany(r, VTT_MATRIX, 0, tv, nullptr);
    // On failure, rendering is reset to NONE and the world is cleared, so sceneAdd ignores trees
    // until the next successful begin. Settings already sent to the renderer stay as they were.
    if (!cameraWalk(world, camera)) {
        vtScene.rendering = VT_RENDERING_NONE;
        vtScene.world = nullptr;
        return VT_E_FAIL;
    }
    // After cameraWalk, the slot at the world's depth holds camera-to-world. The renderer is given
    // it as model-to-view and inverts it itself, and world-to-view is read back from the renderer.
    const vt_camera_walk_entry &cw = vtScene.camera_walk[world->depth];
    vt_token_value mv[] = {
        {VTT_MODEL_TO_VIEW_M34_F, VtValueP(&cw.m)},
        {VTT_MODEL_TO_VIEW_HINT_T, tok(hintOf(cw.type))},
        {VTT_END, VtValueU32(0)},
    };
    r->dispatch->partSetMany(r, VTT_MATRIX, 0, mv, nullptr);
    r->dispatch->modelInvert(r);
    // If the read-back fails, world-to-view is inverted locally using the class of
    // camera-to-world.
    if (VtModelToViewQuery(&vtScene.world_to_view) != VT_E_OK)
        invertByClass(&vtScene.world_to_view, &cw.m, cw.type);
    vtScene.world_to_view_type = cw.type;

    // Lights, clip planes and the environment all go through actorToView, so they must follow the
    // setting of world_to_view and its class.
    lights(r);
    clipPlanes(r, viewToScreen);
    environment(r);
    return VT_E_OK;
}

void sceneAdd(vt_actor *tree) {
    vt_renderer *r = vtScene.renderer;
    if (r == nullptr || vtScene.rendering == VT_RENDERING_NONE || tree == nullptr)
        return;
    inherited in = defaults();
    // A tree with no parent is walked with the scene defaults alone.
    if (tree->parent == nullptr) {
        walk(tree, in);
        return;
    }
    // The nearest ancestors' choices, and their transforms first.
    bool model = false, material = false, table = false, style = false;
    // Walks upward from the parent; the first ancestor found with each attribute wins, so the
    // nearest choice overrides those higher up.
    for (vt_actor *a = tree->parent; a; a = a->parent) {
        if (!model && a->model)
            in.model = a->model, model = true;
        if (!material && a->material)
            in.material = a->material, material = true;
        if (!table && a->render_data)
            in.order_table = a->render_data, table = true;
        if (!style && a->render_style != VT_RSTYLE_DEFAULT)
            in.style = a->render_style, style = true;
    }
    vt_matrix34 m;
    vt_uint_16 type;
    // The parent's actor-to-world matrix is applied on top of world-to-view. The returned boolean
    // is not checked.
    VtActorToRootTyped(tree->parent, vtScene.world, &m, &type);
    r->dispatch->statePush(r, VT_STATE_MATRIX);
    r->dispatch->modelMul(r, &m);
    in.type = VtTransformClassCombine(in.type, type);
    r->dispatch->partSet(r, VTT_MATRIX, 0, VTT_MODEL_TO_VIEW_HINT_T, tok(hintOf(in.type)));
    vtScene.model_to_screen_valid = 0;
    walk(tree, in);
    r->dispatch->statePop(r, VT_STATE_MATRIX);
    vtScene.model_to_screen_valid = 0;
}

vt_error sceneEnd() {
    vt_renderer *r = vtScene.renderer;
    if (r == nullptr)
        return VT_E_FAIL;
    // Order tables are flushed before frameEnd so that bucketed z-sort primitives reach the
    // renderer within the frame. The scene is marked as not rendering even when frameEnd fails.
    SceneOrderTablesFlush();
    vt_error e = r->dispatch->frameEnd(r, 0);
    vtScene.rendering = VT_RENDERING_NONE;
    vtScene.world = nullptr;
    return e;
}

vt_error sceneRender(vt_actor *world, vt_actor *camera, vt_pixelmap *colour, vt_pixelmap *depth, int rendering) {
    if (vt_error e = sceneBegin(world, camera, colour, depth, rendering))
        return e;
    // The world stands in for the defaults; it is not drawn itself.
    inherited in = defaults();
    // Only the world's children are walked, with the world's model, material and table as their
    // defaults. The world's style is copied even when it is DEFAULT.
    if (world->model)
        in.model = world->model;
    if (world->material)
        in.material = world->material;
    if (world->render_data)
        in.order_table = world->render_data;
    in.style = world->render_style;
    walkChildren(world, in);
    return sceneEnd();
}

// A front end starting: the first one makes the renderer for the pixelmap
// of the device begun last.
vt_error frontBegin(vt_boolean *flag) {
    // The renderer is made only when neither front end is active and none exists yet; a second
    // begin reuses the one already there.
    if (!vtScene.zb_active && !vtScene.zs_active && vtScene.renderer == nullptr) {
        if (SceneRendererMake(VtDevLastBeginQuery(), nullptr, nullptr) != VT_E_OK) {
            VtFailure("Failed to load renderer\n");
            return VT_E_FAIL;
        }
    }
    *flag = 1;
    return VT_E_OK;
}

// An end with nothing of its own begun changes nothing and says so.
vt_error frontEnd(vt_boolean *flag, const vt_boolean *other) {
    if (!*flag)
        return VT_E_FAIL;
    *flag = 0;
    // The shared renderer is released only when the other front end is not active as well.
    if (!*other && vtScene.renderer)
        SceneRendererRelease();
    return VT_E_OK;
}

vt_renderbounds_cbfn *setBoundsCallback(vt_renderbounds_cbfn *cb) {
    vt_renderbounds_cbfn *old = vtScene.renderbounds_cb;
    vtScene.renderbounds_cb = cb;
    // The callback is always stored. The renderer's bounds reporting is switched on or off only if
    // a renderer exists at that moment.
    if (vt_renderer *r = vtScene.renderer)
        r->dispatch->partSet(r, VTT_ENABLE, 0, VTT_BOUNDS_B, VtValueU32(cb != nullptr));
    return old;
}

} // namespace

// The colour and depth pixel types are accepted but not used.
vt_error VtZbBegin(vt_uint_8, vt_uint_8) { return frontBegin(&vtScene.zb_active); }
vt_error VtZbEnd() { return frontEnd(&vtScene.zb_active, &vtScene.zs_active); }

vt_error VtZsBegin(vt_uint_8, void *primitive_heap, vt_size heap_size) {
    if (vt_error e = frontBegin(&vtScene.zs_active))
        return e;
    // The heap is recorded only after a successful begin; hiddenSurface uses it, through
    // heap.base, to decide whether to bucket.
    vtScene.heap.base = static_cast<vt_uint_8 *>(primitive_heap);
    vtScene.heap.size = heap_size;
    vtScene.heap.current = vtScene.heap.base;
    return VT_E_OK;
}

vt_error VtZsEnd() { return frontEnd(&vtScene.zs_active, &vtScene.zb_active); }

vt_error VtZbSceneRenderBegin(vt_actor *world, vt_actor *camera, vt_pixelmap *colour, vt_pixelmap *depth) {
    return sceneBegin(world, camera, colour, depth, VT_RENDERING_ZB);
}
void VtZbSceneRenderAdd(vt_actor *tree) { sceneAdd(tree); }
vt_error VtZbSceneRenderEnd() { return sceneEnd(); }
vt_error VtZbSceneRender(vt_actor *world, vt_actor *camera, vt_pixelmap *colour, vt_pixelmap *depth) {
    return sceneRender(world, camera, colour, depth, VT_RENDERING_ZB);
}

vt_error VtZsSceneRenderBegin(vt_actor *world, vt_actor *camera, vt_pixelmap *colour) {
    return sceneBegin(world, camera, colour, nullptr, VT_RENDERING_ZS);
}
void VtZsSceneRenderAdd(vt_actor *tree) { sceneAdd(tree); }
vt_error VtZsSceneRenderEnd() { return sceneEnd(); }
vt_error VtZsSceneRender(vt_actor *world, vt_actor *camera, vt_pixelmap *colour) {
    return sceneRender(world, camera, colour, nullptr, VT_RENDERING_ZS);
}

vt_renderbounds_cbfn *VtZbSetRenderBoundsCallback(vt_renderbounds_cbfn *callback) {
    // Called too early, this only reports; the callback is still set.
    if (!vtScene.zb_active)
        VtFailure("VtZbSetRenderBoundsCallback called before VtZbBegin");
    return setBoundsCallback(callback);
}

vt_renderbounds_cbfn *VtZsSetRenderBoundsCallback(vt_renderbounds_cbfn *callback) {
    if (!vtScene.zs_active)
        VtFailure("VtZsSetRenderBoundsCallback called before VtZsBegin");
    return setBoundsCallback(callback);
}

vt_primitive_insert_cbfn *VtZsPrimitiveCallbackSet(vt_primitive_insert_cbfn *callback) {
    vt_primitive_insert_cbfn *old = vtScene.insert_cb;
    vtScene.insert_cb = callback;
    return old;
}

vt_token VtOnScreenCheck(const vt_bounds3 *bounds) {
    vt_renderer *r = vtScene.renderer;
    // Unlike the walk's test, the answer here defaults to REJECT when there is no renderer or no
    // box.
    vt_token result = VTT_REJECT;
    if (r && bounds)
        r->dispatch->boundsTest(r, &result, bounds);
    return result;
}

vt_actor *VtEnvironmentSet(vt_actor *actor) {
    // Only records the actor and returns the previous one; it takes effect at the next scene
    // begin.
    vt_actor *old = vtScene.environment;
    vtScene.environment = actor;
    return old;
}
