// Token-value templates: conversions between record fields and pair
// values, and the query and set operations over them.
#include <cstring>

#include "render/fw/fw.h"
#include "render/tokens/token.h"

namespace {

// Words of the vector and matrix kinds 4..9.
const vt_size kWords[] = {2, 3, 4, 6, 12, 16};

// Types whose pair value is a pointer.
bool pointerWide(vt_token type) {
    // Any id from VTT_VECTOR2_INTEGER to VTT_MATRIX4_FLOAT counts as a vector or matrix here, so
    // this relies on those ids being contiguous.
    switch (type) {
    case VTT_POINTER:
    case VTT_OBJECT:
    case VTT_HANDLE:
    case VTT_STRING:
    case VTT_CONSTANT_STRING:
    case VTT_OBJECT_LIST:
    case VTT_TOKEN_LIST:
    case VTT_POINTER_LIST:
    case VTT_TOKEN_VALUE_LIST:
        return true;
    default:
        return type >= VTT_VECTOR2_INTEGER && type <= VTT_MATRIX4_FLOAT;
    }
}

// Scales through double: 1.5 gives 98304. NaN gives 0; values below range (-40000.0 scales to
// -2621440000) clamp to INT32_MIN, and values at or above the top clamp to INT32_MAX.
vt_fixed fixedFromFloat(float f) {
    double v = double(f) * 65536.0;
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483647.0))
        return INT32_MAX;
    return vt_fixed(v);
}

// Inverse scaling: 98304 gives 1.5.
float floatFromFixed(vt_fixed x) { return float(x) / 65536.0f; }

// Under VT_TVF_CONST the field is the entry's own offset word, so block is not read.
vt_uint_8 *fieldOf(void *block, const vt_tv_template_entry *tep) {
    if (tep->flags & VT_TVF_CONST)
        return reinterpret_cast<vt_uint_8 *>(const_cast<uintptr_t *>(&tep->offset));
    return static_cast<vt_uint_8 *>(block) + tep->offset;
}

// memcpy allows fields at any alignment within the record.
vt_uint_32 load32(const vt_uint_8 *p) {
    vt_uint_32 v;
    memcpy(&v, p, 4);
    return v;
}
void store32(vt_uint_8 *p, vt_uint_32 v) { memcpy(p, &v, 4); }
void *loadPtr(const vt_uint_8 *p) {
    void *v;
    memcpy(&v, p, sizeof v);
    return v;
}

// Takes n bytes of the caller's extra buffer.
void *takeExtra(void **pextra, vt_size *pextra_size, vt_size n) {
    // Fails without moving anything when the buffer is missing or short, so queryEntry can report
    // VT_E_OVERFLOW.
    if (pextra == nullptr || *pextra == nullptr || pextra_size == nullptr || *pextra_size < n)
        return nullptr;
    void *p = *pextra;
    *pextra = static_cast<vt_uint_8 *>(*pextra) + n;
    *pextra_size -= n;
    return p;
}

// Room for the text and its terminator, rounded up to 4 bytes: "abc" needs 4 and "abcd" needs 8;
// null needs none since it is returned as null.
vt_size stringExtra(const char *s) { return s ? (strlen(s) + 4) & ~vt_size(3) : 0; }

// Bytes of a zero-terminated list of 32-bit words, terminator included: {7, 9, 0} gives 12. A null
// list still needs 4 for the lone terminator queryEntry writes.
vt_size listExtra(const vt_uint_8 *list) {
    if (list == nullptr)
        return 4;
    vt_size n = 4;
    while (load32(list)) {
        n += 4;
        list += 4;
    }
    return n;
}

// Must agree with what queryEntry takes from the extra buffer for the same entry, since the size
// queries rely on it. The float/fixed kinds come in pairs, so dividing by 2 picks the shape:
// VT_TVC_V3_FLOAT_AS_FIXED gives index 1, 3 words, 12 bytes.
vt_size entryExtraSize(void *block, const vt_tv_template_entry *tep) {
    int k = tep->conv;
    if (k >= VT_TVC_V2 && k <= VT_TVC_M4)
        return kWords[k - VT_TVC_V2] * 4;
    if (k >= VT_TVC_V2_FLOAT_AS_FIXED && k <= VT_TVC_M4_FIXED_AS_FLOAT)
        return kWords[(k - VT_TVC_V2_FLOAT_AS_FIXED) / 2] * 4;
    if (k == VT_TVC_STRING)
        return stringExtra(static_cast<const char *>(loadPtr(fieldOf(block, tep))));
    if (k == VT_TVC_LIST)
        return listExtra(static_cast<const vt_uint_8 *>(loadPtr(fieldOf(block, tep))));
    if (k == VT_TVC_CUSTOM) {
        auto *c = reinterpret_cast<const vt_tv_custom *>(tep->conv_arg);
        return c && c->extra_size ? c->extra_size(block, tep) : 0;
    }
    return 0;
}

// Kinds that return a pointer copy data into the extra buffer and advance *pextra and
// *pextra_size, so successive queries pack their data one after another. Returns VT_E_OVERFLOW
// when the buffer is short and VT_E_UNKNOWN for a kind it doesn't handle.
vt_error queryEntry(vt_value *pvalue, void **pextra, vt_size *pextra_size, void *block,
                    const vt_tv_template_entry *tep) {
    int k = tep->conv;
    const vt_uint_8 *field = fieldOf(block, tep);
    switch (k) {
    case VT_TVC_CONSTANT:
        // raw takes the whole word, so a constant can be pointer-wide.
        pvalue->raw = tep->conv_arg;
        return VT_E_OK;
    case VT_TVC_CUSTOM: {
        auto *c = reinterpret_cast<const vt_tv_custom *>(tep->conv_arg);
        if (c == nullptr || c->query == nullptr)
            return VT_E_UNKNOWN;
        return c->query(pvalue, pextra, pextra_size, block, tep);
    }
    case VT_TVC_DIRECT:
        // The token's type decides the width: pointer-wide types read a pointer, others 32 bits,
        // zero-extended.
        if (pointerWide(VtTokenType(tep->token)))
            pvalue->p = loadPtr(field);
        else
            *pvalue = VtValueU32(load32(field));
        return VT_E_OK;
    case VT_TVC_INT8:
        *pvalue = VtValueI32(vt_int_8(field[0]));
        return VT_E_OK;
    case VT_TVC_UINT8:
        *pvalue = VtValueU32(field[0]);
        return VT_E_OK;
    case VT_TVC_INT16: {
        vt_int_16 v;
        memcpy(&v, field, 2);
        *pvalue = VtValueI32(v);
        return VT_E_OK;
    }
    case VT_TVC_UINT16: {
        vt_uint_16 v;
        memcpy(&v, field, 2);
        *pvalue = VtValueU32(v);
        return VT_E_OK;
    }
    case VT_TVC_FLOAT_AS_FIXED: {
        float f;
        memcpy(&f, field, 4);
        *pvalue = VtValueI32(fixedFromFloat(f));
        return VT_E_OK;
    }
    case VT_TVC_FIXED_AS_FLOAT:
        *pvalue = VtValueF(floatFromFixed(vt_fixed(load32(field))));
        return VT_E_OK;
    case VT_TVC_STRING: {
        auto *s = static_cast<const char *>(loadPtr(field));
        // A null string stays null and uses no extra space.
        if (s == nullptr) {
            pvalue->p = nullptr;
            return VT_E_OK;
        }
        vt_size len = strlen(s);
        void *copy = takeExtra(pextra, pextra_size, stringExtra(s));
        if (copy == nullptr)
            return VT_E_OVERFLOW;
        memcpy(copy, s, len + 1);
        pvalue->p = copy;
        return VT_E_OK;
    }
    case VT_TVC_LIST: {
        auto *list = static_cast<const vt_uint_8 *>(loadPtr(field));
        vt_size n = listExtra(list);
        void *copy = takeExtra(pextra, pextra_size, n);
        if (copy == nullptr)
            return VT_E_OVERFLOW;
        // A null list queries as a copy holding only the terminator, never as null.
        if (list)
            memcpy(copy, list, n);
        else
            store32(static_cast<vt_uint_8 *>(copy), 0);
        pvalue->p = copy;
        return VT_E_OK;
    }
    case VT_TVC_NOT_ONE:
        *pvalue = VtValueU32(load32(field) != 1);
        return VT_E_OK;
    case VT_TVC_BIT_SET:
        *pvalue = VtValueU32((load32(field) & vt_uint_32(tep->conv_arg)) != 0);
        return VT_E_OK;
    case VT_TVC_BIT_CLEAR:
        *pvalue = VtValueU32((load32(field) & vt_uint_32(tep->conv_arg)) == 0);
        return VT_E_OK;
    default:
        break;
    }
    // Vector and matrix kinds copy the field's words unchanged; kWords maps kinds 4..9 to 2, 3, 4,
    // 6, 12 and 16 words.
    if (k >= VT_TVC_V2 && k <= VT_TVC_M4) {
        vt_size bytes = kWords[k - VT_TVC_V2] * 4;
        void *copy = takeExtra(pextra, pextra_size, bytes);
        if (copy == nullptr)
            return VT_E_OVERFLOW;
        memcpy(copy, field, bytes);
        pvalue->p = copy;
        return VT_E_OK;
    }
    if (k >= VT_TVC_V2_FLOAT_AS_FIXED && k <= VT_TVC_M4_FIXED_AS_FLOAT) {
        vt_size words = kWords[(k - VT_TVC_V2_FLOAT_AS_FIXED) / 2];
        auto *copy = static_cast<vt_uint_8 *>(takeExtra(pextra, pextra_size, words * 4));
        if (copy == nullptr)
            return VT_E_OVERFLOW;
        // Even offsets from VT_TVC_V2_FLOAT_AS_FIXED hold floats in the record and give fixed
        // values, odd ones the reverse; setEntry applies the opposite conversion for the same
        // kind.
        bool floatToFixed = (k - VT_TVC_V2_FLOAT_AS_FIXED) % 2 == 0;
        for (vt_size i = 0; i < words; i++) {
            vt_uint_32 w = load32(field + 4 * i);
            if (floatToFixed) {
                float f;
                memcpy(&f, &w, 4);
                store32(copy + 4 * i, vt_uint_32(fixedFromFloat(f)));
            } else {
                float f = floatFromFixed(vt_fixed(w));
                memcpy(copy + 4 * i, &f, 4);
            }
        }
        pvalue->p = copy;
        return VT_E_OK;
    }
    return VT_E_UNKNOWN;
}

// Longest text a string field holds, terminator excluded.
constexpr vt_size kStringFieldMax = 63;

// Constant entries are refused, and CONSTANT and LIST kinds fall through to VT_E_UNKNOWN.
// Conversions mirror queryEntry, so a set followed by a query gives the value back within the
// limits of truncation and rounding.
vt_error setEntry(void *block, vt_value *pvalue, const vt_tv_template_entry *tep) {
    if (tep->flags & VT_TVF_CONST)
        return VT_E_FAIL;
    int k = tep->conv;
    vt_uint_8 *field = fieldOf(block, tep);
    switch (k) {
    case VT_TVC_CUSTOM: {
        auto *c = reinterpret_cast<const vt_tv_custom *>(tep->conv_arg);
        if (c == nullptr || c->set == nullptr)
            return VT_E_UNKNOWN;
        return c->set(block, pvalue, tep);
    }
    case VT_TVC_DIRECT:
        if (pointerWide(VtTokenType(tep->token)))
            memcpy(field, &pvalue->p, sizeof pvalue->p);
        else
            store32(field, pvalue->u32);
        return VT_E_OK;
    case VT_TVC_INT8:
    case VT_TVC_UINT8:
        // Keeps only the low 8 bits: 300 stores 44.
        field[0] = vt_uint_8(pvalue->u32);
        return VT_E_OK;
    case VT_TVC_INT16:
    case VT_TVC_UINT16: {
        vt_uint_16 v = vt_uint_16(pvalue->u32);
        memcpy(field, &v, 2);
        return VT_E_OK;
    }
    case VT_TVC_FLOAT_AS_FIXED: {
        float f = floatFromFixed(pvalue->x);
        memcpy(field, &f, 4);
        return VT_E_OK;
    }
    case VT_TVC_FIXED_AS_FLOAT:
        store32(field, vt_uint_32(fixedFromFloat(pvalue->f)));
        return VT_E_OK;
    case VT_TVC_STRING: {
        // The field holds a pointer to the destination buffer, not the text; a null pointer fails.
        auto *dst = static_cast<char *>(loadPtr(field));
        if (dst == nullptr)
            return VT_E_FAIL;
        // A 64-byte field always keeps its terminator.
        const char *src = pvalue->cstr ? pvalue->cstr : "";
        // Copies at most 63 bytes and zero-fills the rest of the 64: "hello" writes 5 characters
        // and 59 zeros, a null value writes an empty string, and longer text is cut at 63.
        vt_size n = strnlen(src, kStringFieldMax);
        memcpy(dst, src, n);
        memset(dst + n, 0, kStringFieldMax + 1 - n);
        return VT_E_OK;
    }
    case VT_TVC_NOT_ONE:
        // Nonzero stores conv_arg; zero stores 1, the value that queries as 0.
        store32(field, pvalue->u32 ? vt_uint_32(tep->conv_arg) : 1);
        return VT_E_OK;
    case VT_TVC_BIT_SET:
    case VT_TVC_BIT_CLEAR: {
        // For BIT_SET a true value sets the bits; for BIT_CLEAR a true value clears them, matching
        // what the query reports. Other bits of the field are kept.
        bool set = (pvalue->u32 != 0) == (k == VT_TVC_BIT_SET);
        vt_uint_32 bits = vt_uint_32(tep->conv_arg);
        store32(field, set ? load32(field) | bits : load32(field) & ~bits);
        return VT_E_OK;
    }
    default:
        break;
    }
    if (k >= VT_TVC_V2 && k <= VT_TVC_M4) {
        if (pvalue->p == nullptr)
            return VT_E_FAIL;
        memcpy(field, pvalue->p, kWords[k - VT_TVC_V2] * 4);
        return VT_E_OK;
    }
    if (k >= VT_TVC_V2_FLOAT_AS_FIXED && k <= VT_TVC_M4_FIXED_AS_FLOAT) {
        if (pvalue->p == nullptr)
            return VT_E_FAIL;
        vt_size words = kWords[(k - VT_TVC_V2_FLOAT_AS_FIXED) / 2];
        bool fixedToFloat = (k - VT_TVC_V2_FLOAT_AS_FIXED) % 2 == 0;
        auto *src = static_cast<const vt_uint_8 *>(pvalue->p);
        for (vt_size i = 0; i < words; i++) {
            vt_uint_32 w = load32(src + 4 * i);
            if (fixedToFloat) {
                float f = floatFromFixed(vt_fixed(w));
                memcpy(field + 4 * i, &f, 4);
            } else {
                float f;
                memcpy(&f, &w, 4);
                store32(field + 4 * i, vt_uint_32(fixedFromFloat(f)));
            }
        }
        return VT_E_OK;
    }
    return VT_E_UNKNOWN;
}

// Runs once per template. Each named entry's token is created or found by name with its type taken
// from the suffix; a failed creation leaves 0, which every later step skips. Entries without a
// name keep the token they came with.
void resolveNames(vt_tv_template *tpl) {
    if (tpl->names_resolved)
        return;
    for (int i = 0; i < tpl->n_entries; i++)
        if (tpl->entries[i].name)
            tpl->entries[i].token = VtTokenCreate(tpl->entries[i].name, 0);
    tpl->names_resolved = 1;
}

// Built once, on first use: two arrays indexed by token minus lo, one for queryable entries and
// one for settable ones. Tokens 503, 510 and 512 give lo 503 and 10 slots, with 510 in slot 7.
// With no tokens a single slot is made and lo stays 0, so mapped rejects everything. When two
// entries share a token, the later one holds the slot.
bool makeMaps(vt_tv_template *tpl) {
    if (tpl->map_query_entry)
        return true;
    resolveNames(tpl);
    vt_token lo = 0, hi = 0;
    for (int i = 0; i < tpl->n_entries; i++) {
        vt_token t = tpl->entries[i].token;
        if (t == 0)
            continue;
        if (lo == 0 || t < lo)
            lo = t;
        if (t > hi)
            hi = t;
    }
    vt_int_32 n = lo ? vt_int_32(hi - lo + 1) : 1;
    auto **q = static_cast<vt_tv_template_entry **>(VtResAllocate(tpl, sizeof(void *) * n, VT_RES_TOKEN_MAP));
    auto **s = static_cast<vt_tv_template_entry **>(VtResAllocate(tpl, sizeof(void *) * n, VT_RES_TOKEN_MAP));
    // Nothing is kept on failure, so the next call tries again.
    if (q == nullptr || s == nullptr) {
        if (q)
            VtResFree(q);
        if (s)
            VtResFree(s);
        return false;
    }
    for (int i = 0; i < tpl->n_entries; i++) {
        vt_tv_template_entry *e = &tpl->entries[i];
        if (e->token == 0)
            continue;
        if (e->flags & VT_TVF_QUERY)
            q[e->token - lo] = e;
        if (e->flags & VT_TVF_SET)
            s[e->token - lo] = e;
    }
    tpl->map_base = vt_int_32(lo);
    tpl->n_map_entries = n;
    tpl->map_query_entry = q;
    tpl->map_set_entry = s;
    return true;
}

// Bounds check against the range makeMaps built, before indexing.
vt_tv_template_entry *mapped(vt_tv_template *tpl, vt_tv_template_entry **map, vt_token t) {
    if (t == 0 || vt_int_32(t) < tpl->map_base || vt_int_32(t) - tpl->map_base >= tpl->n_map_entries)
        return nullptr;
    return map[t - tpl->map_base];
}

vt_tv_template_entry *queryEntryFor(vt_tv_template *tpl, vt_token t) {
    if (!makeMaps(tpl))
        return nullptr;
    return mapped(tpl, tpl->map_query_entry, t);
}

vt_tv_template_entry *setEntryFor(vt_tv_template *tpl, vt_token t) {
    if (!makeMaps(tpl))
        return nullptr;
    return mapped(tpl, tpl->map_set_entry, t);
}

} // namespace

// The entries array is kept by pointer, not copied, so it must outlive the template; names are
// resolved and maps built only at the first query or set.
vt_tv_template *VtTVTemplateAllocate(void *res, vt_tv_template_entry *entries, int n_entries) {
    auto *t = static_cast<vt_tv_template *>(VtResAllocate(res, sizeof(vt_tv_template), VT_RES_TOKEN_TEMPLATE));
    if (t == nullptr)
        return nullptr;
    t->entries = entries;
    t->n_entries = n_entries;
    t->res = res;
    return t;
}

void VtTVTemplateFree(vt_tv_template *t) { VtResFree(t); }

vt_error VtTokenValueQuery(vt_value *pvalue, void *extra, vt_size extra_size, vt_token t, void *block,
                           vt_tv_template *tpl) {
    vt_tv_template_entry *tep = queryEntryFor(tpl, t);
    if (tep == nullptr)
        return VT_E_UNKNOWN;
    // extra and extra_size are local copies, so the caller's buffer description doesn't change.
    return queryEntry(pvalue, &extra, &extra_size, block, tep);
}

// Queries each pair in place, sharing one extra buffer across them in list order. Pairs whose
// token isn't queryable keep their values and aren't counted; a pair that runs out of extra space
// is zeroed and the loop goes on. Always returns VT_E_OK, and *pcount tells how many succeeded.
vt_error VtTokenValueQueryMany(vt_token_value *tv, void *extra, vt_size extra_size, vt_int_32 *pcount, void *block,
                               vt_tv_template *tpl) {
    *pcount = 0;
    for (; tv->t != VTT_END; tv++) {
        vt_tv_template_entry *tep = queryEntryFor(tpl, tv->t);
        if (tep == nullptr)
            continue;
        vt_error r = queryEntry(&tv->v, &extra, &extra_size, block, tep);
        if (r == VT_E_OK)
            (*pcount)++;
        else if (r == VT_E_OVERFLOW)
            tv->v.raw = 0;
    }
    return VT_E_OK;
}

// Sums the extra bytes each queryable pair would take, to size the buffer for
// VtTokenValueQueryMany; a token listed twice is counted twice.
vt_error VtTokenValueQueryManySize(vt_size *psize, vt_token_value *tv, void *block, vt_tv_template *tpl) {
    *psize = 0;
    for (; tv->t != VTT_END; tv++)
        if (vt_tv_template_entry *tep = queryEntryFor(tpl, tv->t))
            *psize += entryExtraSize(block, tep);
    return VT_E_OK;
}

// Counts by flag alone, so an entry needs no VT_TVF_QUERY to be listed.
static int listedCount(vt_tv_template *tpl) {
    resolveNames(tpl);
    int n = 0;
    for (int i = 0; i < tpl->n_entries; i++)
        if (tpl->entries[i].token && (tpl->entries[i].flags & VT_TVF_QUERY_ALL))
            n++;
    return n;
}

// Layout: n pairs plus the terminator at the front of buffer, their extra data packed after them;
// with 3 listed entries, 4 pairs come before the first byte of extra. The first error is returned
// at once.
vt_error VtTokenValueQueryAll(vt_token_value *buffer, vt_size buffer_size, void *block, vt_tv_template *tpl) {
    int n = listedCount(tpl);
    vt_size pairs = (vt_size(n) + 1) * sizeof(vt_token_value);
    if (buffer_size < pairs)
        return VT_E_OVERFLOW;
    void *extra = reinterpret_cast<vt_uint_8 *>(buffer) + pairs;
    vt_size extra_size = buffer_size - pairs;
    vt_token_value *tv = buffer;
    for (int i = 0; i < tpl->n_entries; i++) {
        const vt_tv_template_entry *tep = &tpl->entries[i];
        if (tep->token == 0 || !(tep->flags & VT_TVF_QUERY_ALL))
            continue;
        tv->t = tep->token;
        if (vt_error r = queryEntry(&tv->v, &extra, &extra_size, block, tep))
            return r;
        tv++;
    }
    tv->t = VTT_END;
    tv->v.raw = 0;
    return VT_E_OK;
}

// Gives the size VtTokenValueQueryAll needs for this block: the pair area plus each listed entry's
// extra bytes.
vt_error VtTokenValueQueryAllSize(vt_size *psize, void *block, vt_tv_template *tpl) {
    int n = listedCount(tpl);
    vt_size size = (vt_size(n) + 1) * sizeof(vt_token_value);
    for (int i = 0; i < tpl->n_entries; i++) {
        const vt_tv_template_entry *tep = &tpl->entries[i];
        if (tep->token && (tep->flags & VT_TVF_QUERY_ALL))
            size += entryExtraSize(block, tep);
    }
    *psize = size;
    return VT_E_OK;
}

// The token must be in the set map, the entry not constant and its kind one setEntry writes. The
// entry's mask is ORed into *pcombined_mask only on success, and pcombined_mask may be null.
vt_error VtTokenValueSet(void *mem, vt_uint_32 *pcombined_mask, vt_token t, vt_value value, vt_tv_template *tpl) {
    vt_tv_template_entry *tep = setEntryFor(tpl, t);
    if (tep == nullptr)
        return VT_E_UNKNOWN;
    if (tep->flags & VT_TVF_CONST)
        return VT_E_FAIL;
    if (tep->conv == VT_TVC_CONSTANT || tep->conv == VT_TVC_LIST || tep->conv < 1 || tep->conv > 32)
        return VT_E_UNKNOWN;
    vt_error r = setEntry(mem, &value, tep);
    if (r == VT_E_OK && pcombined_mask)
        *pcombined_mask |= vt_uint_32(tep->mask);
    return r;
}

// Sets pairs in list order, so a later pair for the same token overwrites an earlier one. Failures
// are skipped silently; *pcount gets the number set, and the masks of all successes are ORed into
// *pcombined_mask. Both outputs may be null.
vt_error VtTokenValueSetMany(void *mem, vt_int_32 *pcount, vt_uint_32 *pcombined_mask, vt_token_value *tv,
                             vt_tv_template *tpl) {
    vt_int_32 n = 0;
    vt_uint_32 mask = 0;
    for (; tv->t != VTT_END; tv++)
        if (VtTokenValueSet(mem, &mask, tv->t, tv->v, tpl) == VT_E_OK)
            n++;
    if (pcount)
        *pcount = n;
    if (pcombined_mask)
        *pcombined_mask |= mask;
    return VT_E_OK;
}
