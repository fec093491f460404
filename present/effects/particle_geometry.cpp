// The 3D card's particle geometry: each system draws as a "Doughball"
// library model of one camera-facing quad a point (or ribbons for smoke
// trails), rebuilt from its points every frame; the shared models are
// handed out in turn from the two sets the set-up made.
#include <cmath>
#include <cstring>

#include "RES/util.h"
#include "core/numbers.h"
#include "present/effects/effects_state.h"
#include "present/effects/particle_draw.h"
#include "present/effects/particles.h"
#include "present/p3d.h"
#include "present/present_state.h"
#include "render/vantor.h"
#include "world/records.h"

// Each entry packs red, green, blue and alpha from the high byte down. Entry 1, 0xFF2F287F, gives
// red 255, green 47 and blue 40, and its low byte 0x7F goes into the vertex's index field. Every
// entry has the same low byte, 0x7F.
const uint32_t kParticleVertexColours[8] = {0x0000007Fu, 0xFF2F287Fu, 0x2FFF2F7Fu, 0xFFFF2F7Fu,
                                            0x2F24FF7Fu, 0xFF2FFF7Fu, 0x2FCFFF7Fu, 0xFFFFFF7Fu};

namespace {

// A nav-light model has room for 44 quads whatever the system's count: 176 vertices and 88 faces.
constexpr int kNavLightPoints = 44;
// Material entries handed to P3DParticleMaterial: 32 selects the flare material, 8 is used by
// puffs and ribbons, and 14 by the plain quads set up at build time.
constexpr int kFlareEntry = 32;
constexpr int kPuffEntry = 8;
constexpr int kPlainEntry = 14;
// The colour given to the pulled-in far corners of a linked streak pair.
constexpr uint32_t kLinkedColour = 0x0000FF7Fu;

// Splits a packed colour over the vertex. The low byte lands in index, which is where the alpha is
// carried.
void Colour(vt_vertex &v, uint32_t c) {
    v.red = uint8_t(c >> 24);
    v.grn = uint8_t(c >> 16);
    v.blu = uint8_t(c >> 8);
    v.index = uint8_t(c);
}

// Five floats per point. This returns null when the system has no extras, so callers test the
// pointer before reading e[0].
const float *Extras(const ParticleSystem *ps, int i) {
    return ps->extras ? static_cast<const float *>(ps->extras) + 5 * i : nullptr;
}

// Maps a point's life to a colour or size table slot in 0..95, in proportion to life / of. With of
// at 0 or below it returns 95, so nothing is divided by zero. With life 200 and of 100 the 190 is
// clamped to 95.
int AgeIndex(int life, float of) {
    if (of <= 0) return 95;
    const int i = ClampToInt(95 * float(life) / of);
    return i < 0 ? 0 : i > 95 ? 95 : i;
}

// Sets a face's corners and material; true when the material changed.
bool Face(vt_face &f, int a, int b, int c, vt_material *m) {
    f.vertices[0] = uint16_t(a);
    f.vertices[1] = uint16_t(b);
    f.vertices[2] = uint16_t(c);
    // The caller collects this flag to decide between an ordinary update and a full rebuild of the
    // model.
    const bool changed = f.material != m;
    f.material = m;
    return changed;
}

// A system with nothing alive keeps one face, shrunk to a point at the
// system's position, so the model still has something to draw.
void PlaceholderFace(const ParticleSystem *ps, vt_model *m, int *faces) {
    // A model with fewer than three vertices cannot hold the face. The caller's face count then
    // stays 0.
    if (m->nvertices < 3) return;
    for (int k = 0; k < 3; ++k) {
        m->vertices[k].p.v[0] = ps->position.x;
        m->vertices[k].p.v[1] = ps->position.y;
        m->vertices[k].p.v[2] = ps->position.z;
    }
    // Keeps the face's current material, so the placeholder never counts as a material change.
    Face(m->faces[0], 0, 1, 2, m->faces[0].material);
    *faces = 1;
}

// The camera's right and up axes in the system's frame.
void CameraAxes(const Mat4 *matrix, Vec3 *right, Vec3 *up) {
    // With no view object or no avatar, the axes fall back to right = +x and up = -y.
    const SceneItem *camera = gPresentState.p3d.viewObject;
    if (!camera || !camera->avatar) {
        *right = {1, 0, 0};
        *up = {0, -1, 0};
        return;
    }
    const Mat4 &c = camera->avatar->matrix;
    *right = {c.m[0], c.m[1], c.m[2]};
    *up = {c.m[4], c.m[5], c.m[6]};
    if (matrix) {
        MatTransformPoint(*right, *right, *matrix);
        MatTransformPoint(*up, *up, *matrix);
    }
}

}  // namespace

// Entries 0..23 index the explosion materials directly, and 24..31 reuse slots 16..23 (28 gives
// 20). Entry 32 is the flare material, and anything else gives null.
vt_material *P3DParticleMaterial(int entry) {
    if (entry == kFlareEntry) return gPresentState.p3d.potBlack;
    if (entry < 0 || entry > 31) return nullptr;
    return gPresentState.p3d.explosionMaterials[entry < 24 ? entry : entry - 8];
}

// Plain systems take shared models 0..7 in turn, and shared nav-light systems take 8..15. Each
// cursor wraps after eight, so the ninth call gets the same model as the first. Only unshared
// nav-light systems allocate a model of their own, with four vertices and two faces per point.
void P3DBuildParticleGeometry(ParticleSystem *ps, bool shared) {
    const bool navLights = ps->flags & ParticleFlag::NavLights;
    const int n = navLights ? kNavLightPoints : ps->count;
    P3DLoadEffectTextures();
    vt_model *m = nullptr;
    if (!navLights) {
        m = gPresentState.p3d.doughballs[gPresentState.p3d.doughballNext[0]];
        gPresentState.p3d.doughballNext[0] = (gPresentState.p3d.doughballNext[0] + 1) % 8;
    } else if (shared) {
        m = gPresentState.p3d.doughballs[8 + gPresentState.p3d.doughballNext[1]];
        gPresentState.p3d.doughballNext[1] = (gPresentState.p3d.doughballNext[1] + 1) % 8;
    } else if ((m = VtModelAllocate("Doughball", n * 4, n * 2))) {
        // Kept updateable: adding would otherwise prepare it and drop the
        // arrays the quads are rebuilt in.
        m->flags |= 0x291;
        m = VtModelAdd(m);
    }
    ps->model = m;
    if (!m) return;
    // Set again here so shared models carry the same flags as a freshly allocated one.
    m->flags |= 0x291;
    static const float kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The face count changes with the live points: the vertex count holds
    // the room (two faces to four vertices).
    for (int i = 0; i < n && 4 * i + 3 < m->nvertices; ++i) {
        const float *e = i < ps->count ? Extras(ps, i) : nullptr;
        vt_material *material = P3DParticleMaterial(e && e[0] > 0 ? kFlareEntry : kPlainEntry);
        const int v = 4 * i;
        Face(m->faces[2 * i], v + 2, v + 1, v, material);
        Face(m->faces[2 * i + 1], v, v + 3, v + 2, material);
        for (int k = 0; k < 2; ++k) m->faces[2 * i + k].red = m->faces[2 * i + k].grn = m->faces[2 * i + k].blu = 255;
        for (int k = 0; k < 4; ++k) {
            vt_vertex &x = m->vertices[v + k];
            // A random index byte and an orange colour. Update overwrites both for every quad it
            // draws.
            x.index = uint8_t(dunRand15() % 256);
            x.red = 240;
            x.grn = 180;
            x.blu = 20;
            x.map.v[0] = kCorner[k][0];
            x.map.v[1] = kCorner[k][1];
        }
    }
    Mat4 identity;
    // Running update once with an identity matrix gives the model its live faces straight away.
    P3DUpdateParticleGeometry(ps, &MatIdentity(identity));
}

void P3DUpdateParticleGeometry(ParticleSystem *ps, const Mat4 *matrix) {
    vt_model *m = ps->model;
    // Once NavGeometryDone is set, the model is never rebuilt again. A nav-light system sets it on
    // its first update, unless that update is a one-shot one.
    if (!m || (ps->flags & ParticleFlag::NavGeometryDone)) return;
    uint16_t style = 3;
    // A one-shot request changes the update style for a single call; the flag is cleared just
    // below.
    if (ps->flags & ParticleFlag::OneShotUpdate) style = 19;
    else if (ps->flags & ParticleFlag::NavLights) ps->flags |= ParticleFlag::NavGeometryDone;
    ps->flags &= ~ParticleFlag::OneShotUpdate;
    Vec3 right, up;
    CameraAxes(matrix, &right, &up);
    const bool puffs = ps->flags & ParticleFlag::Puffs;
    bool changed = false;
    int quads = 0;
    // Live points beyond the model's quad room are not drawn.
    const int capacity = m->nvertices / 4;
    for (int i = 0; i < ps->count && quads < capacity; ++i) {
        Particle &p = ps->points[i];
        if (p.life <= 0) continue;
        float h;
        uint32_t colour;
        int entry;
        Vec3 r = right, u = up;
        const float *e = Extras(ps, i);
        // A flare point's two angles advance by their rates on every update, written back into the
        // extras. They turn the right and up axes independently, and e[0] is the quad's half-size.
        if (e && e[0] > 0) {
            auto *angles = const_cast<float *>(e);
            angles[1] += angles[3];
            angles[2] += angles[4];
            const float a = angles[1] * kDegToRadF, b = angles[2] * kDegToRadF;
            r = {right.x * std::cos(a) + up.x * std::sin(a), right.y * std::cos(a) + up.y * std::sin(a),
                 right.z * std::cos(a) + up.z * std::sin(a)};
            u = {up.x * std::cos(b) - right.x * std::sin(b), up.y * std::cos(b) - right.y * std::sin(b),
                 up.z * std::cos(b) - right.z * std::sin(b)};
            h = e[0];
            // The age slot uses particleLife / 1.2, so a point stays on slot 95 until its life
            // drops below that. With particleLife 120 the divisor is 100, and any life of 100 or
            // more gives 95.
            colour = gPresentEffectsState.puffColours[AgeIndex(p.life, float(ps->particleLife) / 1.2f)];
            entry = kFlareEntry;
        } else if (puffs) {
            colour = gPresentEffectsState.puffColours[AgeIndex(p.life, float(ps->particleLife) / 1.2f)];
            h = p.size * 2000 * gPresentEffectsState.puffSizes[AgeIndex(p.life, float(ps->particleLife))];
            entry = kPuffEntry;
        } else {
            // A plain point takes its colour from the low 3 bits of colour and its material entry
            // from the low 5 bits.
            h = p.size * 2600;
            colour = kParticleVertexColours[p.colour & 7];
            entry = p.colour & 31;
        }
        const int v = 4 * quads;
        // Corners at (-1,-1), (1,-1), (1,1) and (-1,1) along r and u, so the quad is 2h across.
        const float sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            vt_vertex &x = m->vertices[v + k];
            x.p.v[0] = p.pos.x + h * (sx[k] * r.x + sy[k] * u.x);
            x.p.v[1] = p.pos.y + h * (sx[k] * r.y + sy[k] * u.y);
            x.p.v[2] = p.pos.z + h * (sx[k] * r.z + sy[k] * u.z);
            Colour(x, colour);
        }
        // A streak pair: the far side is pulled towards the linked point.
        if (p.link && p.link < uint32_t(ps->count)) {
            const Vec3 &to = ps->points[p.link].pos;
            const float f = float(100 - int(p.shade)) / 150;
            for (int k = 2; k < 4; ++k) {
                vt_vertex &x = m->vertices[v + k];
                x.p.v[0] -= (p.pos.x - to.x) * f;
                x.p.v[1] -= (p.pos.y - to.y) * f;
                x.p.v[2] -= (p.pos.z - to.z) * f;
                Colour(x, kLinkedColour);
            }
        }
        vt_material *material = P3DParticleMaterial(entry);
        changed |= Face(m->faces[2 * quads], v + 2, v + 1, v, material);
        changed |= Face(m->faces[2 * quads + 1], v, v + 3, v + 2, material);
        ++quads;
    }
    int faces = 2 * quads;
    // With no live quads, a single collapsed face stands in and faces becomes 1.
    if (quads == 0) PlaceholderFace(ps, m, &faces);
    m->nfaces = uint16_t(faces);
    // The lighter update style is used only when neither the face count nor any material changed
    // since the last frame. Otherwise the model gets style 0xC0 and the new count is recorded.
    if (uint32_t(faces) == ps->lastFaceCount && !changed) {
        VtModelUpdate(m, style);
    } else {
        VtModelUpdate(m, 0xC0);
        ps->lastFaceCount = uint32_t(faces);
    }
}

// Each live point adds two vertices set across its strand. Consecutive live points are joined by
// two faces, and a dead point starts a new strand.
void P3DUpdateRibbonGeometry(ParticleSystem *ps) {
    vt_model *m = ps->model;
    if (!m) return;
    // Chain systems use fade table 0; all others use table 1.
    const uint32_t *fade = gPresentEffectsState.ribbonFade[(ps->flags & ParticleFlag::Chain) ? 0 : 1];
    // The view direction is the camera matrix's third row, or +z when there is no camera.
    Vec3 view = {0, 0, 1};
    if (const SceneItem *camera = gPresentState.p3d.viewObject; camera && camera->avatar)
        view = {camera->avatar->matrix.m[8], camera->avatar->matrix.m[9], camera->avatar->matrix.m[10]};
    int vertices = 0, faces = 0;
    int strand = 0;  // points of the current strand so far
    for (int i = 0; i < ps->count; ++i) {
        const Particle &p = ps->points[i];
        if (p.life <= 0) {
            strand = 0;
            continue;
        }
        // Stops when two more vertices would not fit.
        if (vertices + 2 > m->nvertices) break;
        // Across the view direction and the strand's own direction.
        const Particle *next = i + 1 < ps->count && ps->points[i + 1].life > 0 ? &ps->points[i + 1] : nullptr;
        const Vec3 along = next ? Vec3{next->pos.x - p.pos.x, next->pos.y - p.pos.y, next->pos.z - p.pos.z}
                                : Vec3{p.vel.x, p.vel.y, p.vel.z};
        Vec3 across;
        VecCross(along, view, across);
        VecNormalise(across);
        const float w = p.size * 1000;
        const int index = AgeIndex(p.life, float(ps->particleLife));
        // Alpha is 255 * life / (2 * particleLife), capped at 255. Life 50 of 100 gives 63, and a
        // full life gives 127. A particleLife of 0 gives 255.
        int alpha = ps->particleLife > 0 ? 255 * p.life / (2 * ps->particleLife) : 255;
        if (alpha > 255) alpha = 255;
        // Keeps the fade entry's red, green and blue and replaces its low byte with the computed
        // alpha.
        const uint32_t colour = (fade[index] & 0xFFFFFF00u) | uint32_t(alpha < 0 ? 0 : alpha);
        // The texture's v coordinate alternates 0.01 and 0.99 down the strand, so each segment
        // maps the texture the opposite way to the one before.
        const float v = strand % 2 ? 0.99f : 0.01f;
        for (int k = 0; k < 2; ++k) {
            vt_vertex &x = m->vertices[vertices + k];
            const float s = k ? w : -w;
            x.p.v[0] = p.pos.x + across.x * s;
            x.p.v[1] = p.pos.y + across.y * s;
            x.p.v[2] = p.pos.z + across.z * s;
            x.map.v[0] = k ? 0.99f : 0.01f;
            x.map.v[1] = v;
            Colour(x, colour);
        }
        // Face room is taken as half the vertex count.
        if (strand > 0 && faces + 2 <= m->nvertices / 2) {
            const int a = vertices - 2;
            vt_material *material = P3DParticleMaterial(kPuffEntry);
            Face(m->faces[faces++], a, a + 1, vertices + 1, material);
            Face(m->faces[faces++], a, vertices + 1, vertices, material);
        }
        vertices += 2;
        ++strand;
    }
    if (faces == 0) PlaceholderFace(ps, m, &faces);
    m->nfaces = uint16_t(faces);
    VtModelUpdate(m, 0xC0);
    ps->lastFaceCount = uint32_t(faces);
}

// Walks only the first nfaces faces. It clears every material pointer and removes and frees each
// distinct material once, remembering the ones already freed in seen.
void P3DFreeModelMaterials(vt_model *model) {
    if (!model) return;
    vt_material *seen[256];
    int count = 0;
    for (int f = 0; f < model->nfaces; ++f) {
        vt_material *m = model->faces[f].material;
        model->faces[f].material = nullptr;
        if (!m) continue;
        bool known = false;
        for (int k = 0; k < count && !known; ++k) known = seen[k] == m;
        if (known || count == 256) continue;
        seen[count++] = m;
        VtMaterialRemove(m);
        VtMaterialFree(m);
    }
    VtModelUpdate(model, 16);
}
