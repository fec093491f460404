// Texture coordinates generated from vertex positions, and the matrix
// that fits a model's bounds to planar mapping's range.
#include <cmath>

#include "render/scene/scene.h"

namespace {

// An angle as the fraction of a turn of its nearest 16-bit angle unit.
vt_scalar turnFraction(double radians) { return vt_scalar(VtAngleFromRadian(radians) / 65536.0); }

} // namespace

// Any map_type from 0 to VT_APPLYMAP_NONE passes; one that matches none of the four cases leaves u
// and w at 0, so every vertex's map is set to (0, 0).
void VtModelApplyMap(vt_model *model, int map_type, const vt_matrix34 *xform) {
    if (model == nullptr || model->vertices == nullptr || map_type < 0 || map_type > VT_APPLYMAP_NONE)
        return;
    // Declared outside the branch so that xform may point at it for the whole loop.
    vt_matrix34 identity;
    if (xform == nullptr) {
        VtMatrix34Identity(&identity);
        xform = &identity;
    }
    for (int i = 0; i < model->nvertices; i++) {
        vt_vertex &v = model->vertices[i];
        vt_vector3 p;
        // Only the transformed copy p feeds the mapping; the vertex position itself stays
        // unchanged.
        VtMatrix34ApplyP(&p, &v.p, xform);
        double x = p.v[0], y = p.v[1], z = p.v[2];
        double u = 0, w = 0;
        switch (map_type) {
        case VT_APPLYMAP_PLANE:
            // Maps x and y from -1..1 to 0..1 without clamping: x = -1 gives u = 0, x = 1 gives u
            // = 1, and x = 3 gives u = 2.
            u = (x + 1) / 2;
            w = (y + 1) / 2;
            break;
        case VT_APPLYMAP_SPHERE:
            u = turnFraction(std::atan2(-z, x));
            // The angle from the +y axis is turned into degrees (360/65536 per unit), divided by
            // 180 and flipped. A point on +y gives w = 1, the equator gives 0.5 and -y gives 0.
            w = 1 - VtAngleFromRadian(std::atan2(std::sqrt(x * x + z * z), y)) * (360.0 / 65536.0) / 180.0;
            break;
        case VT_APPLYMAP_CYLINDER:
            u = turnFraction(std::atan2(-z, x));
            w = (y + 1) / 2;
            break;
        case VT_APPLYMAP_DISC:
            u = turnFraction(std::atan2(-y, x));
            // The radius is not normalised, so w reaches 1 only at unit distance from the z axis.
            w = std::sqrt(x * x + y * y);
            break;
        default:
            break;
        }
        VtVector2Set(&v.map, vt_scalar(u), vt_scalar(w));
    }
}

vt_matrix34 *VtModelFitMap(vt_model *model, int axis_0, int axis_1, vt_matrix34 *transform) {
    static const vt_vector3 kAxes[6] = {{{1, 0, 0}},  {{0, 1, 0}},  {{0, 0, 1}},
                                        {{-1, 0, 0}}, {{0, -1, 0}}, {{0, 0, -1}}};
    // Indices 0 to 5 select +x, +y, +z, -x, -y, -z; any other index falls back to +x.
    const vt_vector3 &a0 = kAxes[axis_0 >= 0 && axis_0 < 6 ? axis_0 : 0];
    const vt_vector3 &a1 = kAxes[axis_1 >= 0 && axis_1 < 6 ? axis_1 : 0];
    vt_vector3 c;
    VtVector3Cross(&c, &a0, &a1);
    // Identity first, so entries outside the 3x3 block that the loop fills keep their identity
    // values.
    VtMatrix34Identity(transform);
    for (int i = 0; i < 3; i++) {
        transform->m[i][0] = a0.v[i];
        transform->m[i][1] = a1.v[i];
        transform->m[i][2] = c.v[i];
    }
    vt_vector3 centre;
    for (int i = 0; i < 3; i++) {
        vt_scalar half = (model->bounds.max.v[i] - model->bounds.min.v[i]) / 2;
        // Input axis i is scaled by the inverse half-extent. Bounds x from -2 to 6 give half 4, s
        // 0.25 and centre 2. A flat axis (half 0) keeps scale 1 rather than dividing by zero.
        vt_scalar s = half != 0 ? 1 / half : 1;
        for (int j = 0; j < 3; j++)
            transform->m[i][j] *= s;
        centre.v[i] = (model->bounds.max.v[i] + model->bounds.min.v[i]) / 2;
    }
    // Centring is combined ahead of the scaling, so the bounds map onto -1..1, the range the plane
    // case expects.
    VtMatrix34PreTranslate(transform, -centre.v[0], -centre.v[1], -centre.v[2]);
    return transform;
}
