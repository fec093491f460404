// The binary datafile form: big-endian numbers, fixed-point members as IEEE
// single floats, records laid out member after member with no padding.
#include "render/file/dfprivate.h"

namespace {

// Parent for strings and blocks allocated while reading: df->res when it is set, otherwise the
// framework root.
void *parentOf(vt_datafile *df) { return df->res ? df->res : VtFrameworkRoot(); }

// Advances df->pos by the bytes actually read, not by n, so pos stays accurate after a short read;
// with n of zero no file call is made and the read succeeds.
bool readBytes(vt_datafile *df, void *buf, vt_size n) {
    vt_size got = n ? VtFileRead(buf, 1, n, df->h) : 0;
    df->pos += got;
    return got == n;
}

void writeBytes(vt_datafile *df, const void *buf, vt_size n) {
    if (n)
        VtFileWrite(buf, 1, n, df->h);
}

// Most significant byte first: 0x01020304 goes out as 01 02 03 04.
void writeU32(vt_datafile *df, vt_uint_32 v) {
    vt_uint_8 b[4] = {vt_uint_8(v >> 24), vt_uint_8(v >> 16), vt_uint_8(v >> 8), vt_uint_8(v)};
    writeBytes(df, b, 4);
}
void writeU16(vt_datafile *df, vt_uint_16 v) {
    vt_uint_8 b[2] = {vt_uint_8(v >> 8), vt_uint_8(v)};
    writeBytes(df, b, 2);
}
// Sends the float's IEEE bit pattern as a big-endian word; memcpy copies the bits without a
// pointer cast.
void writeFloat(vt_datafile *df, float f) {
    vt_uint_32 u;
    memcpy(&u, &f, 4);
    writeU32(df, u);
}

// Reads a big-endian number of n bytes; a short read is reported once.
bool readBE(vt_datafile *df, int n, uint64_t *v) {
    // Up to 8 bytes are folded most significant first: 00 01 00 read with n of 3 gives 256.
    vt_uint_8 b[8];
    // On a short read *v is still set to 0, so callers that ignore the result store 0.
    if (!readBytes(df, b, vt_size(n))) {
        DfFail(df, "Unexpected end of file");
        *v = 0;
        return false;
    }
    *v = 0;
    for (int i = 0; i < n; i++)
        *v = (*v << 8) | b[i];
    return true;
}

// After a failed read v is 0, whose bit pattern is 0.0f.
float readFloat(vt_datafile *df) {
    uint64_t v;
    readBE(df, 4, &v);
    vt_uint_32 u = vt_uint_32(v);
    float f;
    memcpy(&f, &u, 4);
    return f;
}

int memberSize(vt_datafile *df, vt_uint_16 type, const void *field, const vt_file_struct_member *m);

// Sums the bytes structWrite would emit. With base null every field is null, so ASCIZ members
// count as 1 byte and nested structs are sized the same way.
int structSize(vt_datafile *df, const vt_file_struct *str, const void *base) {
    int total = 0;
    for (vt_uint_32 i = 0; i < str->nmembers; i++) {
        const vt_file_struct_member *m = &str->members[i];
        const void *field = base ? static_cast<const char *>(base) + m->offset : nullptr;
        total += memberSize(df, DfResolveType(df, m->type), field, m);
    }
    return total;
}

// Each size must agree with what structWrite emits. FIXED counts 4 because it goes out as a float,
// COLOUR 3, DOUBLE 8, COUNT 0. Vector types take 4 per component, so a 3-component vector takes
// 12. The remaining 32-bit types take 4.
int memberSize(vt_datafile *df, vt_uint_16 type, const void *field, const vt_file_struct_member *m) {
    switch (type) {
    case DF_TYPE_INT_8:
    case DF_TYPE_UINT_8:
    case DF_TYPE_ENUM_8:
        return 1;
    case DF_TYPE_INT_16:
    case DF_TYPE_UINT_16:
    case DF_TYPE_ANGLE:
    case DF_TYPE_ENUM_16:
        return 2;
    case DF_TYPE_DOUBLE:
        return 8;
    case DF_TYPE_COLOUR:
        return 3;
    case DF_TYPE_ASCIZ: {
        const char *s = field ? DfGet<const char *>(field, 0) : nullptr;
        return s ? int(strlen(s)) + 1 : 1;
    }
    case DF_TYPE_STRUCT:
        return structSize(df, static_cast<const vt_file_struct *>(m->extra), field);
    case DF_TYPE_COUNT:
        return 0;
    default:
        if (int n = DfVectorSize(type))
            return 4 * n;
        return 4;
    }
}

// Members go out in template order with no padding, each taken from base plus its in-memory
// offset.
void structWrite(vt_datafile *df, const vt_file_struct *str, const void *base) {
    for (vt_uint_32 i = 0; i < str->nmembers; i++) {
        const vt_file_struct_member *m = &str->members[i];
        vt_size o = m->offset;
        vt_uint_16 type = DfResolveType(df, m->type);
        switch (type) {
        case DF_TYPE_INT_8:
        case DF_TYPE_UINT_8:
        case DF_TYPE_ENUM_8: {
            vt_uint_8 b = DfGet<vt_uint_8>(base, o);
            writeBytes(df, &b, 1);
            break;
        }
        case DF_TYPE_INT_16:
        case DF_TYPE_UINT_16:
        case DF_TYPE_ANGLE:
        case DF_TYPE_ENUM_16:
            writeU16(df, DfGet<vt_uint_16>(base, o));
            break;
        case DF_TYPE_INT_32:
        case DF_TYPE_UINT_32:
        case DF_TYPE_ENUM_32:
        case DF_TYPE_FLOAT:
        case DF_TYPE_FLOAT_FRACTION:
        case DF_TYPE_FLOAT_UFRACTION:
            writeU32(df, DfGet<vt_uint_32>(base, o));
            break;
        case DF_TYPE_DOUBLE: {
            uint64_t u = DfGet<uint64_t>(base, o);
            writeU32(df, vt_uint_32(u >> 32));
            writeU32(df, vt_uint_32(u));
            break;
        }
        case DF_TYPE_FIXED:
            // 16.16 to float: 98304 / 65536 = 1.5.
            writeFloat(df, float(DfGet<vt_fixed>(base, o) / 65536.0));
            break;
        case DF_TYPE_FIXED_FRACTION:
            // Signed 16-bit fraction: 16384 / 32768 = 0.5.
            writeFloat(df, float(DfGet<vt_int_16>(base, o) / 32768.0));
            break;
        case DF_TYPE_FIXED_UFRACTION:
            // Unsigned 16-bit fraction: 49152 / 65536 = 0.75.
            writeFloat(df, float(DfGet<vt_uint_16>(base, o) / 65536.0));
            break;
        case DF_TYPE_COLOUR: {
            vt_colour c = DfGet<vt_colour>(base, o);
            // The colour's low 24 bits are sent high to low: 0x00FF8040 goes out as FF 80 40.
            vt_uint_8 b[3] = {vt_uint_8(c >> 16), vt_uint_8(c >> 8), vt_uint_8(c)};
            writeBytes(df, b, 3);
            break;
        }
        case DF_TYPE_ASCIZ: {
            const char *s = DfGet<const char *>(base, o);
            // A null pointer goes out as a single zero byte, the same bytes as an empty string.
            writeBytes(df, s ? s : "", s ? strlen(s) + 1 : 1);
            break;
        }
        case DF_TYPE_STRUCT:
            // A nested record is written inline; its template's offsets are relative to base plus
            // this member's offset.
            structWrite(df, static_cast<const vt_file_struct *>(m->extra), static_cast<const char *>(base) + o);
            break;
        case DF_TYPE_COUNT:
            break;
        default:
            // Components are 4 bytes apart in memory. Fixed components go out as floats; float
            // components go out as their raw bits.
            for (int k = 0; k < DfVectorSize(type); k++) {
                if (DfVectorIsFixed(type))
                    writeFloat(df, float(DfGet<vt_fixed>(base, o + 4 * k) / 65536.0));
                else
                    writeU32(df, DfGet<vt_uint_32>(base, o + 4 * k));
            }
        }
    }
}

// Reads a zero-terminated string: at most 255 characters are kept, the
// rest of it is passed over so that what follows stays in step.
bool readString(vt_datafile *df, char *buf) {
    // End of file (-1) ends the string like a terminator. pos counts every byte consumed,
    // passed-over ones and the terminator included, so chunk accounting stays right. buf needs 256
    // bytes: 255 characters and the terminator.
    int n = 0;
    for (;;) {
        int c = VtFileGetChar(df->h);
        if (c == -1)
            break;
        df->pos++;
        if (c == 0)
            break;
        if (n < 255)
            buf[n++] = char(c);
    }
    buf[n] = '\0';
    return true;
}

// The loop stops at the first member after a failure has been reported; members stored before it
// keep their values.
bool structRead(vt_datafile *df, const vt_file_struct *str, void *base) {
    for (vt_uint_32 i = 0; i < str->nmembers && !df->failed; i++) {
        const vt_file_struct_member *m = &str->members[i];
        vt_size o = m->offset;
        vt_uint_16 type = DfResolveType(df, m->type);
        uint64_t v = 0;
        switch (type) {
        case DF_TYPE_INT_8:
        case DF_TYPE_UINT_8:
        case DF_TYPE_ENUM_8:
            readBE(df, 1, &v);
            DfSet<vt_uint_8>(base, o, vt_uint_8(v));
            break;
        case DF_TYPE_INT_16:
        case DF_TYPE_UINT_16:
        case DF_TYPE_ANGLE:
        case DF_TYPE_ENUM_16:
            readBE(df, 2, &v);
            DfSet<vt_uint_16>(base, o, vt_uint_16(v));
            break;
        case DF_TYPE_INT_32:
        case DF_TYPE_UINT_32:
        case DF_TYPE_ENUM_32:
        case DF_TYPE_FLOAT:
        case DF_TYPE_FLOAT_FRACTION:
        case DF_TYPE_FLOAT_UFRACTION:
            readBE(df, 4, &v);
            DfSet<vt_uint_32>(base, o, vt_uint_32(v));
            break;
        case DF_TYPE_DOUBLE:
            readBE(df, 8, &v);
            DfSet<uint64_t>(base, o, v);
            break;
        case DF_TYPE_FIXED:
            // The float is scaled back to 16.16 (1.5 gives 98304) and passed to DfToInt with the
            // int32 limits as bounds.
            DfSet<vt_fixed>(base, o, vt_fixed(DfToInt(double(readFloat(df)) * 65536.0, INT32_MIN, INT32_MAX)));
            break;
        case DF_TYPE_FIXED_FRACTION:
            DfSet<vt_int_16>(base, o, vt_int_16(DfToInt(double(readFloat(df)) * 32768.0, INT16_MIN, INT16_MAX)));
            break;
        case DF_TYPE_FIXED_UFRACTION:
            DfSet<vt_uint_16>(base, o, vt_uint_16(DfToInt(double(readFloat(df)) * 65536.0, 0, UINT16_MAX)));
            break;
        case DF_TYPE_COLOUR:
            readBE(df, 3, &v);
            // The three bytes R, G, B land in the low 24 bits.
            DfSet<vt_colour>(base, o, vt_colour(v));
            break;
        case DF_TYPE_ASCIZ: {
            char buf[256];
            readString(df, buf);
            // The string, cut to 255 characters if it was longer, is copied as a resource under
            // parentOf(df).
            DfSet<char *>(base, o, VtResStrDup(parentOf(df), buf));
            break;
        }
        case DF_TYPE_STRUCT:
            // The nested record is filled in place at base plus the member offset.
            structRead(df, static_cast<const vt_file_struct *>(m->extra), static_cast<char *>(base) + o);
            break;
        case DF_TYPE_COUNT:
            break;
        default:
            for (int k = 0; k < DfVectorSize(type); k++) {
                if (DfVectorIsFixed(type)) {
                    double f = double(readFloat(df)) * 65536.0;
                    DfSet<vt_fixed>(base, o + 4 * k, vt_fixed(DfToInt(f, INT32_MIN, INT32_MAX)));
                } else {
                    readBE(df, 4, &v);
                    DfSet<vt_uint_32>(base, o + 4 * k, vt_uint_32(v));
                }
            }
        }
    }
    return !df->failed;
}

// ---- Primitives ------------------------------------------------------------

int bSkip(vt_datafile *df, vt_uint_32 length) {
    // The full length is added to pos whatever VtFileAdvance does, keeping chunk_end comparisons
    // consistent.
    VtFileAdvance(length, df->h);
    df->pos += length;
    return 0;
}

// Chunk header: 8 bytes, id then length, both big-endian.
int bChunkWrite(vt_datafile *df, vt_uint_32 id, vt_uint_32 length) {
    writeU32(df, id);
    writeU32(df, length);
    return 0;
}

// in_chunk is cleared first, so a failed header read leaves the datafile outside any chunk. End of
// file returns -1 without reporting a failure.
int bChunkRead(vt_datafile *df, vt_uint_32 *plength) {
    vt_uint_8 b[8];
    df->in_chunk = 0;
    if (!readBytes(df, b, 8))
        return -1;
    vt_uint_32 id = vt_uint_32(b[0]) << 24 | vt_uint_32(b[1]) << 16 | vt_uint_32(b[2]) << 8 | b[3];
    *plength = vt_uint_32(b[4]) << 24 | vt_uint_32(b[5]) << 16 | vt_uint_32(b[6]) << 8 | b[7];
    df->in_chunk = 1;
    // pos already includes the 8 header bytes: a header ending at byte 108 with length 20 gives
    // chunk_end 128.
    df->chunk_end = df->pos + *plength;
    return int(id);
}

void bCountWrite(vt_datafile *df, vt_uint_32 count) { writeU32(df, count); }

// A short read yields a count of 0.
vt_uint_32 bCountRead(vt_datafile *df) {
    uint64_t v;
    readBE(df, 4, &v);
    return vt_uint_32(v);
}

int bCountSize(vt_datafile *) { return 4; }

vt_uint_32 bStructWrite(vt_datafile *df, const vt_file_struct *str, const void *base) {
    structWrite(df, str, base);
    return 1;
}

vt_uint_32 bStructRead(vt_datafile *df, const vt_file_struct *str, void *base) { return structRead(df, str, base); }

int bStructSize(vt_datafile *df, const vt_file_struct *str, const void *base) { return structSize(df, str, base); }

// Header: element count and element size, then the data. Single-byte elements in contiguous rows
// are written straight from base. Otherwise rows are packed into scratch, dropping stride padding,
// and passed through VtSwapBlock there, so base is never modified. For example, 3 rows of 10
// two-byte elements with stride 24 give count 30 and 60 data bytes.
int bBlockWrite(vt_datafile *df, const void *base, int block_size, int block_stride, int block_count, int size) {
    int count = block_size * block_count;
    writeU32(df, vt_uint_32(count));
    writeU32(df, vt_uint_32(size));
    if (vt_size(block_stride) == vt_size(block_size) * vt_size(size) && size == 1) {
        writeBytes(df, base, vt_size(count));
        return 0;
    }
    vt_size row = vt_size(block_size) * vt_size(size);
    auto *scratch = static_cast<char *>(VtScratchAllocate(row * vt_size(block_count)));
    if (scratch == nullptr)
        return VT_E_NO_MEMORY;
    for (int r = 0; r < block_count; r++)
        memcpy(scratch + row * r, static_cast<const char *>(base) + vt_size(r) * vt_size(block_stride), row);
    VtSwapBlock(scratch, count, size);
    writeBytes(df, scratch, row * vt_size(block_count));
    VtScratchFree(scratch);
    return 0;
}

void *bBlockRead(vt_datafile *df, void *base, int *pcount, int size, vt_uint_8 res_class) {
    uint64_t count, s;
    if (!readBE(df, 4, &count) || !readBE(df, 4, &s))
        return nullptr;
    // The element size in the file must equal the caller's: a block written with size 2 cannot be
    // read as size 4.
    if (s != uint64_t(size)) {
        DfFail(df, "block size mismatch");
        return nullptr;
    }
    // DfBlockFits receives the element count and the byte total (count × size) before anything is
    // allocated.
    if (!DfBlockFits(df, "DfBlockReadBinary", int64_t(count), size, count * s))
        return nullptr;
    // A caller buffer of *pcount elements must hold the whole block; nothing is read into it
    // otherwise.
    if (base && count > uint64_t(*pcount)) {
        DfFail(df, "DfBlockReadBinary: block too long: %d", int(count));
        return nullptr;
    }
    void *mem = base;
    if (mem == nullptr && (mem = VtResAllocate(parentOf(df), vt_size(count * s), res_class)) == nullptr)
        return nullptr;
    if (!readBytes(df, mem, vt_size(count * s))) {
        DfFail(df, "Unexpected end of file");
        // Only a block allocated here is freed; a caller's buffer is left as it is, partly filled.
        if (base == nullptr)
            VtResFree(mem);
        return nullptr;
    }
    // Bytes are swapped once all of them are in, matching the swap done on the writing side.
    VtSwapBlock(mem, int(count), size);
    *pcount = int(count);
    return mem;
}

int bBlockSize(vt_datafile *, const void *, int block_size, int, int block_count, int size) {
    // 8 header bytes plus the data: 30 elements of 2 bytes give 68.
    return block_size * block_count * size + 8;
}

int bNameWrite(vt_datafile *df, const char *name) {
    // A null name goes out as one zero byte, like an empty one.
    writeBytes(df, name ? name : "", name ? strlen(name) + 1 : 1);
    return 0;
}

char *bNameRead(vt_datafile *df, char *name) {
    readString(df, name);
    return name;
}

// strlen plus the terminator; null counts 1.
int bNameSize(vt_datafile *, const char *name) { return name ? int(strlen(name)) + 1 : 1; }

} // namespace

// Reading tables refuse writes and writing tables refuse reads; skipping
// and the sizes are in both.
const vt_file_primitives DfPrimitivesReadBinary = {
    "Read Binary",       bSkip,      DfInvalidChunkWrite,  bChunkRead,         DfInvalidCountWrite,
    bCountRead,          bCountSize, DfInvalidStructWrite, bStructRead,        bStructSize,
    DfInvalidBlockWrite, bBlockRead, bBlockSize,           DfInvalidNameWrite, bNameRead,
    bNameSize,
};

// Entries follow the field order of vt_file_primitives exactly; the writing table puts real
// functions in the write slots and DfInvalid… entries in the read slots.
const vt_file_primitives DfPrimitivesWriteBinary = {
    "Write Binary", bSkip,        bChunkWrite,         DfInvalidChunkRead, bCountWrite, DfInvalidCountRead,
    bCountSize,     bStructWrite, DfInvalidStructRead, bStructSize,        bBlockWrite, DfInvalidBlockRead,
    bBlockSize,     bNameWrite,   DfInvalidNameRead,   bNameSize,
};
