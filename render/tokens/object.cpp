// Base object methods, containers and the standard object list.
#include "render/tokens/object.h"

#include <cstring>

#include "render/fw/fw.h"

// The base methods differ only in which VtTokenValue operation they call; query passes no buffer
// (null, size 0), while queryBuffer forwards the caller's.
vt_error _M_br_object_query(vt_object *self, vt_value *pvalue, vt_token t) {
    return VtTokenValueQuery(pvalue, nullptr, 0, t, self, self->dispatch->templateQuery(self));
}

vt_error _M_br_object_queryBuffer(vt_object *self, vt_value *pvalue, void *buffer, vt_size buffer_size, vt_token t) {
    return VtTokenValueQuery(pvalue, buffer, buffer_size, t, self, self->dispatch->templateQuery(self));
}

vt_error _M_br_object_queryMany(vt_object *self, vt_token_value *tv, void *extra, vt_size extra_size,
                                vt_int_32 *pcount) {
    return VtTokenValueQueryMany(tv, extra, extra_size, pcount, self, self->dispatch->templateQuery(self));
}

vt_error _M_br_object_queryManySize(vt_object *self, vt_size *pextra_size, vt_token_value *tv) {
    return VtTokenValueQueryManySize(pextra_size, tv, self, self->dispatch->templateQuery(self));
}

vt_error _M_br_object_queryAll(vt_object *self, vt_token_value *buffer, vt_size buffer_size) {
    return VtTokenValueQueryAll(buffer, buffer_size, self, self->dispatch->templateQuery(self));
}

vt_error _M_br_object_queryAllSize(vt_object *self, vt_size *psize) {
    return VtTokenValueQueryAllSize(psize, self, self->dispatch->templateQuery(self));
}

namespace {

// Wrapping the list head lets the allocated resource serve as the parent of its entries, which
// addFront allocates under it.
struct object_list {
    vt_simple_list l;
};

// Removing an entry frees only the entry; the object it points to is left to the caller.
struct object_list_entry {
    vt_simple_node node;
    vt_object *h;
};

// What tokensMatchBegin keeps: a copy of the pair list, terminator included.
struct token_match {
    // query lives in the same allocation, directly after this struct; n counts the pairs without
    // the terminator.
    vt_token_value *original;
    vt_token_value *query;
    vt_int_32 n;
    void *extra;
    vt_size extra_size;
};

// A null list makes add and remove fail and makes find, findMany and count see no objects.
object_list *listOf(vt_object_container *self) { return static_cast<object_list *>(self->dispatch->listQuery(self)); }

// Walks the list calling visit(object) for each match.
template <class F>
void walkMatches(vt_object_container *self, vt_token type, const char *pattern, vt_token_value *tv, F visit) {
    object_list *hl = listOf(self);
    if (hl == nullptr)
        return;
    // arg stays null when no pair list is given, and tokensMatch is then never called.
    void *arg = nullptr;
    if (tv)
        arg = self->dispatch->tokensMatchBegin(self, type, tv);
    for (auto *e = reinterpret_cast<object_list_entry *>(hl->l); e;
         e = reinterpret_cast<object_list_entry *>(e->node.next)) {
        vt_object *o = e->h;
        // The filters run cheapest first: a type of 0 accepts any type, then the name pattern,
        // then the pair list.
        if (type != 0 && ObjectType(o) != type)
            continue;
        if (!VtNamePatternMatch(pattern, ObjectIdentifier(o)))
            continue;
        if (tv && !self->dispatch->tokensMatch(self, o, arg))
            continue;
        // A false return from visit stops the walk, but tokensMatchEnd below still runs.
        if (!visit(o))
            break;
    }
    if (tv)
        self->dispatch->tokensMatchEnd(self, arg);
}

} // namespace

// The list is a child resource of res; on allocation failure null is returned.
void *VtObjectListAllocate(void *res) {
    auto *hl = static_cast<object_list *>(VtResAllocate(res, sizeof(object_list), VT_RES_OBJECT_LIST));
    if (hl)
        VtSimpleNewList(&hl->l);
    return hl;
}

vt_error _M_br_object_container_addFront(vt_object_container *self, vt_object *ph) {
    object_list *hl = listOf(self);
    if (hl == nullptr)
        return VT_E_FAIL;
    auto *e = static_cast<object_list_entry *>(VtResAllocate(hl, sizeof(object_list_entry), VT_RES_OBJECT_LIST_ENTRY));
    if (e == nullptr)
        return VT_E_NO_MEMORY;
    e->h = ph;
    // New objects go to the head, so a walk meets them newest first.
    VtSimpleAddHead(&hl->l, &e->node);
    return VT_E_OK;
}

vt_error _M_br_object_container_removeFront(vt_object_container *self, vt_object **ph) {
    object_list *hl = listOf(self);
    if (hl == nullptr)
        return VT_E_FAIL;
    // The newest object comes off first; on an empty list *ph is set to null and VT_E_FAIL
    // returned.
    auto *e = reinterpret_cast<object_list_entry *>(VtSimpleRemHead(&hl->l));
    if (e == nullptr) {
        *ph = nullptr;
        return VT_E_FAIL;
    }
    *ph = e->h;
    VtResFree(e);
    return VT_E_OK;
}

// Only the first entry pointing at h is removed, and the object itself is not freed.
vt_error _M_br_object_container_remove(vt_object_container *self, vt_object *h) {
    object_list *hl = listOf(self);
    if (hl == nullptr)
        return VT_E_FAIL;
    for (auto *e = reinterpret_cast<object_list_entry *>(hl->l); e;
         e = reinterpret_cast<object_list_entry *>(e->node.next)) {
        if (e->h == h) {
            VtSimpleRemove(&e->node);
            VtResFree(e);
            return VT_E_OK;
        }
    }
    return VT_E_FAIL;
}

vt_error _M_br_object_container_find(vt_object_container *self, vt_object **ph, vt_token type, const char *pattern,
                                     vt_token_value *tv) {
    // The walk runs to the end: the last match in list order (the earliest
    // added) is the answer.
    vt_object *found = nullptr;
    // The callback always returns true, so every matching object is visited.
    walkMatches(self, type, pattern, tv, [&](vt_object *o) {
        found = o;
        return true;
    });
    if (found == nullptr)
        return VT_E_FAIL;
    *ph = found;
    return VT_E_OK;
}

vt_error _M_br_object_container_findMany(vt_object_container *self, vt_object **objects, vt_int_32 max_objects,
                                         vt_int_32 *pnum_objects, vt_token type, const char *pattern,
                                         vt_token_value *tv) {
    vt_int_32 n = 0;
    // Once max_objects are stored the walk stops, so the reported count is at most max_objects
    // rather than the total of matches; with max_objects 0 nothing is stored.
    walkMatches(self, type, pattern, tv, [&](vt_object *o) {
        if (n >= max_objects)
            return false;
        objects[n++] = o;
        return true;
    });
    *pnum_objects = n;
    return VT_E_OK;
}

vt_error _M_br_object_container_count(vt_object_container *self, vt_int_32 *pcount, vt_token type, const char *pattern,
                                      vt_token_value *tv) {
    vt_int_32 n = 0;
    walkMatches(self, type, pattern, tv, [&](vt_object *) {
        n++;
        return true;
    });
    *pcount = n;
    return VT_E_OK;
}

void *_M_br_object_container_tokensMatchBegin(vt_object_container *, vt_token, vt_token_value *tv) {
    if (tv == nullptr)
        return nullptr;
    vt_int_32 n = 0;
    // The count stops at VTT_END; with two pairs plus the terminator the allocation holds the
    // struct and three pairs.
    while (tv[n].t != VTT_END)
        n++;
    auto *tm = static_cast<token_match *>(
        VtResAllocate(VtFrameworkRoot(), sizeof(token_match) + sizeof(vt_token_value) * (n + 1), VT_RES_APPLICATION));
    // A null return is treated by tokensMatch as matching every object.
    if (tm == nullptr)
        return nullptr;
    tm->original = tv;
    tm->query = reinterpret_cast<vt_token_value *>(tm + 1);
    tm->n = n;
    memcpy(tm->query, tv, sizeof(vt_token_value) * (n + 1));
    return tm;
}

vt_boolean _M_br_object_container_tokensMatch(vt_object_container *, vt_object *h, void *arg) {
    auto *tm = static_cast<token_match *>(arg);
    if (tm == nullptr)
        return 1;
    // Values the object cannot answer keep the copied ones and so compare
    // equal; extra room lets it answer values larger than a word.
    vt_size extra_size = 0;
    // If the object cannot size its answers it counts as not matching.
    if (h->dispatch->queryManySize(h, &extra_size, tm->query) != VT_E_OK)
        return 0;
    void *extra = nullptr;
    if (extra_size) {
        // The extra room is a child of the match record and is freed before returning.
        extra = VtResAllocate(tm, extra_size, VT_RES_APPLICATION);
        if (extra == nullptr)
            return 0;
    }
    // The copy is restored from the original before each object answers, so one object's answers
    // never carry into the next comparison.
    memcpy(tm->query, tm->original, sizeof(vt_token_value) * (tm->n + 1));
    vt_int_32 count = 0;
    // queryMany's return code is not checked; the comparison alone decides the match.
    h->dispatch->queryMany(h, tm->query, extra, extra_size, &count);
    vt_boolean same = VtTokenValueCompare(tm->original, tm->query);
    if (extra)
        VtResFree(extra);
    return same;
}

void _M_br_object_container_tokensMatchEnd(vt_object_container *, void *arg) {
    if (arg)
        VtResFree(arg);
}

vt_error VtObjectContainerFree(vt_object_container *self, vt_token type, const char *pattern, vt_token_value *tv) {
    vt_int_32 count = 0;
    // Counting first sizes the array; with no matches nothing is allocated.
    if (vt_error r = self->dispatch->count(self, &count, type, pattern, tv))
        return r;
    if (count == 0)
        return VT_E_OK;
    auto **objects = static_cast<vt_object **>(VtMemAllocate(sizeof(vt_object *) * count, VT_RES_DATAFILE));
    if (objects == nullptr)
        return VT_E_NO_MEMORY;
    vt_int_32 n = 0;
    // The matches are collected before any removal, so the walk never runs over a list being
    // changed.
    self->dispatch->findMany(self, objects, count, &n, type, pattern, tv);
    for (vt_int_32 i = 0; i < n; i++) {
        self->dispatch->remove(self, objects[i]);
        // Each object is removed from the container before being freed through its own dispatch.
        objects[i]->dispatch->free(objects[i]);
    }
    VtMemFree(objects);
    return VT_E_OK;
}
