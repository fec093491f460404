// The four registries of the scene: models, materials, texture maps and
// shade tables. Adding prepares the item for the renderer; removing drops
// what the renderer holds of it.
#include "render/pmap/pixelmap.h"
#include "render/scene/scenestate.h"

namespace {

// Bundles a typed callback with the caller's argument, so both can travel through the single
// untyped argument that VtRegistryEnum passes on.
template <class T> struct enum_call {
    int (*callback)(T *, void *);
    void *arg;
};

// Passed to VtRegistryEnum as its untyped callback. It casts the item back to T, calls the typed
// callback with the caller's own argument, and returns that callback's result unchanged.
template <class T> int enumTrampoline(void *item, void *arg) {
    auto *c = static_cast<enum_call<T> *>(arg);
    return c->callback(static_cast<T *>(item), c->arg);
}

// One registry family: its registry, the update its add runs and the drop
// its remove runs. The typed find-failed hook sits here; the registry gets
// a forwarder while one is set.
template <class T, vt_registry vt_scene_state::*Reg, void (*Update)(T *, vt_uint_16), vt_uint_16 Mask,
          void (*Drop)(T *)>
struct family {
    // Each template instantiation has its own hook. Maps and tables share T and Drop but differ in
    // registry, update and mask, so each of the four families keeps a separate hook.
    static inline T *(*hook)(const char *) = nullptr;

    // The member pointer Reg picks this family's registry out of the global scene state.
    static vt_registry *reg() { return &(vtScene.*Reg); }
    // Adapts the typed hook to the registry's untyped find-failed signature. It reads hook at call
    // time and answers null when no hook is set.
    static void *forward(const char *name) { return hook ? hook(name) : nullptr; }

    // A null item or an inactive scene returns null without touching the registry. Update runs
    // with the family's all-parts mask only when VtRegistryAdd accepted the item, so a refused
    // item stays unprepared.
    static T *add(T *item) {
        if (item == nullptr || !vtScene.active)
            return nullptr;
        T *r = static_cast<T *>(VtRegistryAdd(reg(), item));
        if (r)
            Update(item, Mask);
        return r;
    }
    // Counts only the items add accepted; with n of 0 or less it adds nothing and returns 0. For
    // example, 3 items of which one is null give 2.
    static int addMany(T **items, int n) {
        int added = 0;
        for (int i = 0; i < n; i++)
            if (add(items[i]))
                added++;
        return added;
    }
    // Null gives null. Otherwise the item is not checked for being registered before Drop is
    // called.
    static T *remove(T *item) {
        if (item == nullptr)
            return nullptr;
        // Drop runs before the active check, so the renderer's copies are released even while the
        // scene is inactive; in that case nothing leaves the registry and null is returned.
        Drop(item);
        return vtScene.active ? static_cast<T *>(VtRegistryRemove(reg(), item)) : nullptr;
    }
    static int removeMany(T **items, int n) {
        int removed = 0;
        for (int i = 0; i < n; i++)
            if (remove(items[i]))
                removed++;
        return removed;
    }
    // An inactive scene gives null; otherwise the registry matches the pattern.
    static T *find(const char *pattern) {
        if (!vtScene.active)
            return nullptr;
        return static_cast<T *>(VtRegistryFind(reg(), pattern));
    }
    // Returns the previous hook so a caller can chain or restore it. Setting h and then null
    // leaves the registry without a find-failed hook and returns h.
    static T *(*setHook(T *(*h)(const char *)))(const char *) {
        T *(*old)(const char *) = hook;
        hook = h;
        // The registry gets the forwarder only while a typed hook exists, so a cleared hook leaves
        // nothing stale behind for the registry to call.
        reg()->find_failed_hook = h ? forward : nullptr;
        return old;
    }
    // An inactive scene gives 0. The typed array is handed to the registry as untyped pointers.
    static int findMany(const char *pattern, T **items, int max) {
        if (!vtScene.active)
            return 0;
        return VtRegistryFindMany(reg(), pattern, reinterpret_cast<void **>(items), max);
    }
    static int count(const char *pattern) { return vtScene.active ? VtRegistryCount(reg(), pattern) : 0; }
    // The bundle lives on this stack frame, which is why it lasts exactly as long as the
    // enumeration that uses its address.
    static int enumerate(const char *pattern, int (*callback)(T *, void *), void *arg) {
        if (!vtScene.active)
            return 0;
        enum_call<T> c{callback, arg};
        return VtRegistryEnum(reg(), pattern, enumTrampoline<T>, &c);
    }
};

using models = family<vt_model, &vt_scene_state::reg_models, VtModelUpdate, VT_MODU_ALL, SceneModelDrop>;
using materials = family<vt_material, &vt_scene_state::reg_materials, VtMaterialUpdate, VT_MATU_ALL, SceneMaterialDrop>;
using maps = family<vt_pixelmap, &vt_scene_state::reg_textures, VtMapUpdate, VT_MAPU_ALL, ScenePixelmapDrop>;
using tables = family<vt_pixelmap, &vt_scene_state::reg_tables, VtTableUpdate, VT_TABLEU_ALL, ScenePixelmapDrop>;

} // namespace

// A registry's find-failed hook belongs to the scene's state: a new scene
// database starts without one.
void SceneFindHooksClear() {
    // Each call also clears its registry's find_failed_hook. The previous hooks are discarded.
    models::setHook(nullptr);
    materials::setHook(nullptr);
    maps::setHook(nullptr);
    tables::setHook(nullptr);
}

// Adding runs VtModelUpdate over every part; removing runs SceneModelDrop first.
vt_model *VtModelAdd(vt_model *model) { return models::add(model); }
int VtModelAddMany(vt_model **m, int n) { return models::addMany(m, n); }
vt_model *VtModelRemove(vt_model *model) { return models::remove(model); }
int VtModelRemoveMany(vt_model **m, int n) { return models::removeMany(m, n); }
vt_model *VtModelFind(const char *pattern) { return models::find(pattern); }
// Returns the hook that was set before.
vt_model_find_cbfn *VtModelFindHook(vt_model_find_cbfn *hook) { return models::setHook(hook); }
int VtModelFindMany(const char *pattern, vt_model **m, int max) { return models::findMany(pattern, m, max); }
int VtModelCount(const char *pattern) { return models::count(pattern); }
int VtModelEnum(const char *pattern, vt_model_enum_cbfn *cb, void *arg) { return models::enumerate(pattern, cb, arg); }

vt_material *VtMaterialAdd(vt_material *m) { return materials::add(m); }
int VtMaterialAddMany(vt_material **m, int n) { return materials::addMany(m, n); }
vt_material *VtMaterialRemove(vt_material *m) { return materials::remove(m); }
int VtMaterialRemoveMany(vt_material **m, int n) { return materials::removeMany(m, n); }
vt_material *VtMaterialFind(const char *pattern) { return materials::find(pattern); }
vt_material_find_cbfn *VtMaterialFindHook(vt_material_find_cbfn *hook) { return materials::setHook(hook); }
int VtMaterialFindMany(const char *pattern, vt_material **m, int max) { return materials::findMany(pattern, m, max); }
int VtMaterialCount(const char *pattern) { return materials::count(pattern); }
int VtMaterialEnum(const char *pattern, vt_material_enum_cbfn *cb, void *arg) {
    return materials::enumerate(pattern, cb, arg);
}

// Texture maps and shade tables both hold pixelmaps and share ScenePixelmapDrop, but they keep
// separate registries and hooks, and add prepares them differently: VtMapUpdate here,
// VtTableUpdate below.
vt_pixelmap *VtMapAdd(vt_pixelmap *pm) { return maps::add(pm); }
int VtMapAddMany(vt_pixelmap **pm, int n) { return maps::addMany(pm, n); }
vt_pixelmap *VtMapRemove(vt_pixelmap *pm) { return maps::remove(pm); }
int VtMapRemoveMany(vt_pixelmap **pm, int n) { return maps::removeMany(pm, n); }
vt_pixelmap *VtMapFind(const char *pattern) { return maps::find(pattern); }
vt_map_find_cbfn *VtMapFindHook(vt_map_find_cbfn *hook) { return maps::setHook(hook); }
int VtMapFindMany(const char *pattern, vt_pixelmap **pm, int max) { return maps::findMany(pattern, pm, max); }
int VtMapCount(const char *pattern) { return maps::count(pattern); }
int VtMapEnum(const char *pattern, vt_map_enum_cbfn *cb, void *arg) { return maps::enumerate(pattern, cb, arg); }

vt_pixelmap *VtTableAdd(vt_pixelmap *pm) { return tables::add(pm); }
int VtTableAddMany(vt_pixelmap **pm, int n) { return tables::addMany(pm, n); }
vt_pixelmap *VtTableRemove(vt_pixelmap *pm) { return tables::remove(pm); }
int VtTableRemoveMany(vt_pixelmap **pm, int n) { return tables::removeMany(pm, n); }
vt_pixelmap *VtTableFind(const char *pattern) { return tables::find(pattern); }
// Returns the previous table hook; it has no effect on the map family's hook.
vt_table_find_cbfn *VtTableFindHook(vt_table_find_cbfn *hook) { return tables::setHook(hook); }
int VtTableFindMany(const char *pattern, vt_pixelmap **pm, int max) { return tables::findMany(pattern, pm, max); }
int VtTableCount(const char *pattern) { return tables::count(pattern); }
int VtTableEnum(const char *pattern, vt_table_enum_cbfn *cb, void *arg) { return tables::enumerate(pattern, cb, arg); }
