// Open datafiles, the datafile stack, the chunk interpreter and the tables
// shared by both forms.
#include <cstdarg>
#include <cstring>

#include "render/file/dfprivate.h"
#include "render/fmt/fmt.h"
#include "render/fw/fwstate.h"

namespace {

// Indexed by member type number, so the order must follow the DF_TYPE_ values. DfMemberTypeName
// reads it only below DF_TYPE_COUNT. The entries "scalar", "fraction", "ufraction" and "vector2"
// to "vector4" are the generic types that DfResolveType turns into fixed or float forms.
const char *const kMemberTypeNames[DF_TYPE_COUNT] = {
    "int_8",          "uint_8",          "int_16",        "uint_16",       "int_32",         "uint_32",
    "fixed",          "angle",           "float",         "double",        "scalar",         "fraction",
    "ufraction",      "enum_8",          "enum_16",       "enum_32",       "struct",         "asciz",
    "colour",         "vector2",         "vector3",       "vector4",       "fixed_fraction", "fixed_ufraction",
    "float_fraction", "float_ufraction", "fixed_vector2", "fixed_vector3", "fixed_vector4",  "float_vector2",
    "float_vector3",  "float_vector4",
};

// Indexed by chunk id: each name must sit at its id's position. DfChunkName reads only ids below
// DF_CHUNK_NAMED and gives null above that.
const char *const kChunkNames[DF_CHUNK_NAMED] = {
    "END",
    "IMAGE_PLANE",
    "RLE_IMAGE_PLANE",
    "PIXELMAP",
    "MATERIAL_OLD",
    "ADD_MATERIAL",
    "OLD_ACTOR",
    "OLD_ADD_SIBLING",
    "OLD_ADD_CHILD",
    "OLD_MATERIAL_INDEX",
    "OLD_VERTICES",
    "OLD_VERTICES_UV",
    "OLD_FACES",
    "OLD_MODEL",
    "ADD_MODEL",
    "ANIM",
    "ANIM_TRANSFORM",
    "ANIM_RATE",
    "FILE_INFO",
    "OLD_LIGHT",
    "OLD_CAMERA",
    "PIVOT",
    "MATERIAL_INDEX",
    "VERTICES",
    "VERTEX_UV",
    "OLD_FACES_1",
    "FACE_MATERIAL",
    "OLD_MODEL_1",
    "COLOUR_MAP_REF",
    "OPACITY_MAP_REF",
    "INDEX_BLEND_REF",
    "INDEX_SHADE_REF",
    "SCREENDOOR_REF",
    "PIXELS",
    "ADD_MAP",
    "ACTOR",
    "ACTOR_MODEL",
    "ACTOR_TRANSFORM",
    "ACTOR_MATERIAL",
    "ACTOR_LIGHT",
    "ACTOR_CAMERA",
    "ACTOR_BOUNDS",
    "ACTOR_ADD_CHILD",
    "TRANSFORM_MATRIX34",
    "TRANSFORM_MATRIX34_LP",
    "TRANSFORM_QUAT",
    "TRANSFORM_EULER",
    "TRANSFORM_LOOK_UP",
    "TRANSFORM_TRANSLATION",
    "TRANSFORM_IDENTITY",
    "BOUNDS",
    "LIGHT",
    "CAMERA",
    "FACES",
    "MODEL",
    "ACTOR_CLIP_PLANE",
    "PLANE",
    "SATURN_FACES",
    "SATURN_MODEL",
    "INDEX_FOG_REF",
    "MATERIAL_OLD",
};

// Pairs each file-type value with its name, for the type member of the file-info record.
const vt_file_enum_member kFileTypeMembers[] = {
    {FILE_TYPE_NONE, "FILE_TYPE_NONE"},         {FILE_TYPE_ACTORS, "FILE_TYPE_ACTORS"},
    {FILE_TYPE_PIXELMAP, "FILE_TYPE_PIXELMAP"}, {FILE_TYPE_LIGHT, "FILE_TYPE_LIGHT"},
    {FILE_TYPE_CAMERA, "FILE_TYPE_CAMERA"},     {FILE_TYPE_MATERIAL_OLD, "FILE_TYPE_MATERIAL_OLD"},
    {FILE_TYPE_MODEL, "FILE_TYPE_MODEL"},       {FILE_TYPE_ANIMATION, "FILE_TYPE_ANIMATION"},
    {FILE_TYPE_TREE, "FILE_TYPE_TREE"},         {FILE_TYPE_MATERIAL, "FILE_TYPE_MATERIAL"},
};
// Describes the file-type enumeration. kFileInfoMembers attaches it to the record's type member.
const vt_file_enum kFileTypeEnum = {DF_COUNT(kFileTypeMembers), kFileTypeMembers};

// The file-info record: type is read and written as a 32-bit enumeration through kFileTypeEnum,
// version as an unsigned 32-bit value.
const vt_file_struct_member kFileInfoMembers[] = {
    DF_MEMBER_X(ENUM_32, vt_file_info, type, &kFileTypeEnum),
    DF_MEMBER(UINT_32, vt_file_info, version),
};

// A stack entry. type is the tag that DfPop and DfTop check, value is what they return, and extra
// is handed back through pextra.
struct stack_entry {
    int type;
    void *value;
    int extra;
};

// One stack shared by every open datafile and its chunk handlers. dfDepth counts the entries in
// use, so the top is dfStack[dfDepth - 1]. Both start zeroed because they are at namespace scope.
stack_entry dfStack[DF_STACK_SIZE];
int dfDepth;

} // namespace

// The record's name, member count, members and in-memory size. The size (mem_size) is the stride
// DfStructWriteArray steps by and what DfCountFits checks against the block limit.
const vt_file_struct DfFileInfoStruct = {"file_info", DF_COUNT(kFileInfoMembers), kFileInfoMembers,
                                         sizeof(vt_file_info)};

// An out-of-range type gives "?" instead of reading past the table.
const char *DfMemberTypeName(vt_uint_16 type) { return type < DF_TYPE_COUNT ? kMemberTypeNames[type] : "?"; }

// Callers must handle null for ids the table does not name.
const char *DfChunkName(vt_uint_32 id) { return id < DF_CHUNK_NAMED ? kChunkNames[id] : nullptr; }

// Formats into a 256-byte buffer and passes it through "%s", so percent signs in the message are
// not read as format directives again. df may be null for failures outside a file. Setting failed
// makes DfChunksInterpret stop at its next check.
void DfFail(vt_datafile *df, const char *format, ...) {
    char message[256];
    va_list args;
    va_start(args, format);
    VtVSprintfN(message, sizeof message, format, args);
    va_end(args);
    if (df)
        df->failed = 1;
    VtFailure("%s", message);
}

// Maps a generic type to its fixed or float form by the file's scalar_type. Concrete types come
// back unchanged. DF_TYPE_COUNT is returned after a failure. For generic types df is dereferenced,
// so it must not be null.
vt_uint_16 DfResolveType(vt_datafile *df, vt_uint_16 type) {
    static const vt_uint_16 kFixed[] = {DF_TYPE_FIXED,         DF_TYPE_FIXED_FRACTION, DF_TYPE_FIXED_UFRACTION,
                                        DF_TYPE_FIXED_VECTOR2, DF_TYPE_FIXED_VECTOR3,  DF_TYPE_FIXED_VECTOR4};
    static const vt_uint_16 kFloat[] = {DF_TYPE_FLOAT,         DF_TYPE_FLOAT_FRACTION, DF_TYPE_FLOAT_UFRACTION,
                                        DF_TYPE_FLOAT_VECTOR2, DF_TYPE_FLOAT_VECTOR3,  DF_TYPE_FLOAT_VECTOR4};
    if (type >= DF_TYPE_COUNT) {
        DfFail(df, "Unknown member type %d", type);
        return DF_TYPE_COUNT;
    }
    bool generic = type == DF_TYPE_SCALAR || type == DF_TYPE_FRACTION || type == DF_TYPE_UFRACTION ||
                   (type >= DF_TYPE_VECTOR2 && type <= DF_TYPE_VECTOR4);
    if (!generic)
        return type;
    // SCALAR, FRACTION and UFRACTION give 0 to 2, and VECTOR2 to VECTOR4 give 3 to 5. For example,
    // VECTOR3 gives 4, which is FIXED_VECTOR3 or FLOAT_VECTOR3. This relies on each group being
    // consecutive in the enumeration.
    int i = type <= DF_TYPE_UFRACTION ? type - DF_TYPE_SCALAR : type - DF_TYPE_VECTOR2 + 3;
    if (df->scalar_type == VTT_FIXED)
        return kFixed[i];
    if (df->scalar_type == VTT_FLOAT)
        return kFloat[i];
    DfFail(df, "Incorrect scalar type");
    return DF_TYPE_COUNT;
}

// The component count of a concrete vector type (FLOAT_VECTOR3 gives 3). It is 0 for anything
// else, generic vectors included, so resolve the type first.
int DfVectorSize(vt_uint_16 type) {
    if (type >= DF_TYPE_FIXED_VECTOR2 && type <= DF_TYPE_FIXED_VECTOR4)
        return type - DF_TYPE_FIXED_VECTOR2 + 2;
    if (type >= DF_TYPE_FLOAT_VECTOR2 && type <= DF_TYPE_FLOAT_VECTOR4)
        return type - DF_TYPE_FLOAT_VECTOR2 + 2;
    return 0;
}

bool DfVectorIsFixed(vt_uint_16 type) { return type >= DF_TYPE_FIXED_VECTOR2 && type <= DF_TYPE_FIXED_VECTOR4; }

// Outside a chunk there is no limit. A position already past chunk_end gives 0 rather than a
// wrapped unsigned difference.
uint64_t DfChunkRemaining(vt_datafile *df) {
    if (!df->in_chunk)
        return UINT64_MAX;
    return df->chunk_end > df->pos ? df->chunk_end - df->pos : 0;
}

// Refuses a negative count, a size of zero or less, a count times size above kDfBlockLimit, or
// more units than are left in the chunk. The sign checks come first, so the product is taken on
// non-negative values.
bool DfBlockFits(vt_datafile *df, const char *who, int64_t count, int64_t size, uint64_t units) {
    if (count < 0 || size <= 0 || uint64_t(count) * uint64_t(size) > kDfBlockLimit || units > DfChunkRemaining(df)) {
        DfFail(df, "%s: block of %lld elements of %lld bytes does not fit the chunk", who, (long long)count,
               (long long)size);
        return false;
    }
    return true;
}

// struct_size is asked with no record, giving one record's size in the file. 0 is raised to 1 so
// that a count of empty records is still bounded by the chunk. For example, 1000 records of 12
// bytes against 8000 remaining gives 12000 > 8000, and the call fails. The in-memory total n *
// mem_size must also stay within kDfBlockLimit.
vt_boolean DfCountFits(vt_datafile *df, vt_uint_32 n, const vt_file_struct *str) {
    uint64_t each = uint64_t(df->prims->struct_size(df, str, nullptr));
    if (each == 0)
        each = 1;
    if (uint64_t(n) * each > DfChunkRemaining(df) || uint64_t(n) * str->mem_size > kDfBlockLimit) {
        DfFail(df, "%u records of %s do not fit the chunk", n, str->name);
        return 0;
    }
    return 1;
}

// ---- Open and close ------------------------------------------------------

int DfFileIdentify(const vt_uint_8 *magics, vt_size n_magics) {
    static const vt_uint_8 kBinary[8] = {0, 0, 0, 0x12, 0, 0, 0, 8};
    // At least 8 bytes are needed to compare against either the text header or the binary
    // signature. Anything shorter is unknown.
    if (n_magics < 8)
        return VT_FILE_UNKNOWN;
    if (memcmp(magics, "*FILE_IN", 8) == 0)
        return VT_FILE_TEXT;
    if (memcmp(magics, kBinary, 8) == 0)
        return VT_FILE_BINARY;
    return VT_FILE_UNKNOWN;
}

// Sets the mode that later DfOpen calls use for writing and returns the old one, so a caller can
// restore it.
int VtWriteModeSet(int mode) {
    int old = vtFw.open_write_mode;
    vtFw.open_write_mode = mode;
    return old;
}

vt_datafile *DfOpen(const char *name, int write, vt_token scalar_type) {
    int mode = vtFw.open_write_mode;
    // When reading, mode is passed by address and identification goes through DfFileIdentify over
    // 8 bytes. The value mode holds after the call picks the primitives.
    vt_file *h = write ? VtFileOpenWrite(name, mode) : VtFileOpenRead(name, 8, DfFileIdentify, &mode);
    if (h == nullptr)
        return nullptr;
    auto *df = static_cast<vt_datafile *>(VtResAllocate(VtFrameworkRoot(), sizeof(vt_datafile), VT_RES_DATAFILE));
    if (df == nullptr) {
        VtFileClose(h);
        return nullptr;
    }
    // Zeroing clears failed and in_chunk, so chunk limits start unset.
    memset(df, 0, sizeof *df);
    df->h = h;
    df->scalar_type = scalar_type;
    // Until a form is recognised, the Null table is used, so every primitive call on an unknown
    // file fails the datafile instead of doing I/O.
    df->prims = &DfPrimitivesNull;
    if (mode == VT_FILE_BINARY)
        df->prims = write ? &DfPrimitivesWriteBinary : &DfPrimitivesReadBinary;
    else if (mode == VT_FILE_TEXT)
        df->prims = write ? &DfPrimitivesWriteText : &DfPrimitivesReadText;
    // DfClose removes this entry, so DfOpen and DfClose must pair.
    DfPush(DF_STACK_DATAFILE, df, 1);
    return df;
}

void DfClose(vt_datafile *df) {
    // Handlers' partial records left above the file's entry go with it,
    // whatever their type numbers.
    while (dfDepth > 0 && !(dfStack[dfDepth - 1].type == DF_STACK_DATAFILE && dfStack[dfDepth - 1].value == df))
        DfPop(DfTopType(), nullptr);
    DfPop(DF_STACK_DATAFILE, nullptr);
    // The handle is read from df before df itself is freed.
    VtFileClose(df->h);
    VtResFree(df);
}

// ---- The stack -----------------------------------------------------------

void DfPush(int type, void *value, int extra) {
    // On overflow the push is dropped with a failure report, and the stack is left unchanged.
    if (dfDepth >= DF_STACK_SIZE) {
        VtFailure("DatafileStack Overflow");
        return;
    }
    dfStack[dfDepth++] = {type, value, extra};
}

// Returns null after reporting either an empty stack or a top of another type. The stack is left
// unchanged in both cases.
static stack_entry *checkedTop(int type) {
    if (dfDepth <= 0) {
        VtFailure("DatafileStack Underflow");
        return nullptr;
    }
    stack_entry *e = &dfStack[dfDepth - 1];
    if (e->type != type) {
        VtFailure("DatafileStack type mismatch, wanted %d, got %d", type, e->type);
        return nullptr;
    }
    return e;
}

// Null means either a failure or a null value that was pushed. On failure *pextra is not written.
void *DfPop(int type, int *pextra) {
    stack_entry *e = checkedTop(type);
    if (e == nullptr)
        return nullptr;
    dfDepth--;
    if (pextra)
        *pextra = e->extra;
    return e->value;
}

// Like DfPop, but the entry stays on the stack.
void *DfTop(int type, int *pextra) {
    stack_entry *e = checkedTop(type);
    if (e == nullptr)
        return nullptr;
    if (pextra)
        *pextra = e->extra;
    return e->value;
}

// Gives 0 on an empty stack. DfClose uses it to pop whatever type lies on top.
int DfTopType() { return dfDepth > 0 ? dfStack[dfDepth - 1].type : 0; }

// ---- Records and chunks --------------------------------------------------

int DfStructWriteArray(vt_datafile *df, const vt_file_struct *str, const void *base, int n) {
    // Writes n records lying mem_size apart in memory. Returns n, or 0 when n < 1; struct_write
    // results are ignored.
    if (n < 1)
        return 0;
    const char *p = static_cast<const char *>(base);
    for (int i = 0; i < n; i++, p += str->mem_size)
        df->prims->struct_write(df, str, p);
    return n;
}

// Reads chunk headers until the reader returns id -1, which gives 0. failed is checked before and
// after every read, so any failure returns VT_E_FAIL. A handler's non-zero result ends the loop
// and is returned, unless the handler also marked the file failed.
int DfChunksInterpret(vt_datafile *df, const vt_chunks_table *table) {
    for (;;) {
        if (df->failed)
            return VT_E_FAIL;
        vt_uint_32 length = 0;
        int id = df->prims->chunk_read(df, &length);
        if (df->failed)
            return VT_E_FAIL;
        if (id == -1)
            return 0;
        const vt_chunks_table_entry *entry = nullptr;
        // A linear search where the first entry with a matching id wins.
        for (int i = 0; i < table->nentries; i++)
            if (table->entries[i].id == vt_uint_32(id)) {
                entry = &table->entries[i];
                break;
            }
        if (entry == nullptr) {
            // Chunks the table does not list are skipped by their length.
            df->prims->skip(df, length);
            continue;
        }
        vt_uint_32 count = entry->has_count ? df->prims->count_read(df) : 0;
        if (df->failed)
            return VT_E_FAIL;
        if (int r = entry->handler(df, vt_uint_32(id), length, count))
            return df->failed ? int(VT_E_FAIL) : r;
    }
}

// Returning 1 makes an END entry in a table stop DfChunksInterpret with 1.
int DfReadEnd(vt_datafile *, vt_uint_32, vt_uint_32, vt_uint_32) { return 1; }

// The END chunk carries no data, hence the zero length.
int DfWriteEnd(vt_datafile *df) { return df->prims->chunk_write(df, DF_CHUNK_END, 0); }

int DfFileInfoWrite(vt_datafile *df, vt_uint_32 type) {
    // The version written is always 2.
    vt_file_info fi = {type, 2};
    // The chunk length is the record's size in the current form, taken before the record itself is
    // written. The results of both writes are ignored, and the function always returns 0.
    df->prims->chunk_write(df, DF_CHUNK_FILE_INFO, vt_uint_32(df->prims->struct_size(df, &DfFileInfoStruct, &fi)));
    df->prims->struct_write(df, &DfFileInfoStruct, &fi);
    return 0;
}

// ---- The table that refuses every call -----------------------------------

// Reported as fatal; with a handler that returns, the datafile stops.
static int invalidCall(vt_datafile *df) {
    // failed is set in case VtFatal returns. A -1 from chunk_read then still yields VT_E_FAIL,
    // because DfChunksInterpret checks failed before reading the id.
    VtFatal("datafile", 1824, "Invald file primitive call");
    if (df)
        df->failed = 1;
    return -1;
}
// Each entry reports through invalidCall. Those with other return types give 0 or null by the
// comma operator.
int DfInvalidSkip(vt_datafile *df, vt_uint_32) { return invalidCall(df); }
int DfInvalidChunkWrite(vt_datafile *df, vt_uint_32, vt_uint_32) { return invalidCall(df); }
int DfInvalidChunkRead(vt_datafile *df, vt_uint_32 *) { return invalidCall(df); }
void DfInvalidCountWrite(vt_datafile *df, vt_uint_32) { invalidCall(df); }
vt_uint_32 DfInvalidCountRead(vt_datafile *df) { return invalidCall(df), 0; }
int DfInvalidCountSize(vt_datafile *df) { return invalidCall(df), 0; }
vt_uint_32 DfInvalidStructWrite(vt_datafile *df, const vt_file_struct *, const void *) { return invalidCall(df), 0; }
vt_uint_32 DfInvalidStructRead(vt_datafile *df, const vt_file_struct *, void *) { return invalidCall(df), 0; }
int DfInvalidStructSize(vt_datafile *df, const vt_file_struct *, const void *) { return invalidCall(df), 0; }
int DfInvalidBlockWrite(vt_datafile *df, const void *, int, int, int, int) { return invalidCall(df), 0; }
void *DfInvalidBlockRead(vt_datafile *df, void *, int *, int, vt_uint_8) { return invalidCall(df), nullptr; }
int DfInvalidBlockSize(vt_datafile *df, const void *, int, int, int, int) { return invalidCall(df), 0; }
int DfInvalidNameWrite(vt_datafile *df, const char *) { return invalidCall(df), 0; }
char *DfInvalidNameRead(vt_datafile *df, char *) { return invalidCall(df), nullptr; }
int DfInvalidNameSize(vt_datafile *df, const char *) { return invalidCall(df), 0; }

// The entries must follow the field order of vt_file_primitives. DfOpen installs this table before
// it knows the file's form.
const vt_file_primitives DfPrimitivesNull = {
    "NULL",
    DfInvalidSkip,
    DfInvalidChunkWrite,
    DfInvalidChunkRead,
    DfInvalidCountWrite,
    DfInvalidCountRead,
    DfInvalidCountSize,
    DfInvalidStructWrite,
    DfInvalidStructRead,
    DfInvalidStructSize,
    DfInvalidBlockWrite,
    DfInvalidBlockRead,
    DfInvalidBlockSize,
    DfInvalidNameWrite,
    DfInvalidNameRead,
    DfInvalidNameSize,
};
