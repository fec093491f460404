// Parsing "w=320,h=200,b=16" style strings into pair lists.
#include <cstring>

#include "render/fmt/lexer.h"
#include "render/fw/fw.h"
#include "render/tokens/token.h"

namespace {

// Keyword ids start at VT_T_KEYWORD so they cannot collide with the lexer's own token ids; T_FALSE
// is the next one.
enum { T_TRUE = VT_T_KEYWORD, T_FALSE };

// Both the full word and its first letter are accepted for each boolean.
const vt_lexer_keyword kKeywords[] = {
    {"true", T_TRUE},
    {"t", T_TRUE},
    {"false", T_FALSE},
    {"f", T_FALSE},
};

// One error hook shared by every parse, set through VtStringToTokenValueErrorSet and handed to
// each new lexer.
vt_lexer_error_cbfn *parseError;

// Each list names the value types a token may have for one form of value; VtTokenFindType picks
// the name's token among them. A bare name matches a none or boolean token.
const vt_token kNoValue[] = {VTT_NONE, VTT_BOOLEAN};
const vt_token kIdentValue[] = {VTT_TOKEN};
const vt_token kStringValue[] = {VTT_STRING, VTT_CONSTANT_STRING};
const vt_token kIntValue[] = {VTT_INT_32, VTT_UINT_32, VTT_INT_16,  VTT_UINT_16, VTT_INT_8,  VTT_UINT_8,
                              VTT_FLOAT,  VTT_FIXED,   VTT_BOOLEAN, VTT_POINTER, VTT_OBJECT, VTT_HANDLE};
// A negative integer is only offered to signed, real and boolean tokens.
const vt_token kNegIntValue[] = {VTT_INT_32, VTT_INT_16, VTT_INT_8, VTT_FLOAT, VTT_FIXED, VTT_BOOLEAN};
const vt_token kRealValue[] = {VTT_FIXED, VTT_FLOAT};
const vt_token kBoolValue[] = {VTT_BOOLEAN};

// Expands to an array followed by its element count.
#define TYPES(a) a, vt_int_32(sizeof a / sizeof a[0])

// Only one-letter names expand: "w" becomes "width", while "wd" stays as it is.
const char *expandName(const char *name) {
    if (name[0] != '\0' && name[1] == '\0') {
        switch (name[0]) {
        case 'w':
        case 'W':
            return "width";
        case 'h':
        case 'H':
            return "height";
        case 'b':
        case 'B':
            return "pixel_bits";
        case 'm':
        case 'M':
            return "mode";
        }
    }
    return name;
}

// Scales to 16.16 fixed point and clamps, e.g. 1.5 gives 98304; a NaN fails both tests and gives
// INT32_MIN.
vt_fixed fixedFrom(double v) {
    v *= 65536.0;
    if (!(v > -2147483648.0))
        return INT32_MIN;
    if (!(v < 2147483647.0))
        return INT32_MAX;
    return vt_fixed(v);
}

// Narrows to the token's type: 300 as an unsigned 8-bit value becomes 44, and 2 as fixed becomes
// 131072.
vt_value integerValue(vt_token type, vt_int_32 i) {
    switch (type) {
    case VTT_INT_8:
        return VtValueI32(vt_int_8(i));
    case VTT_UINT_8:
        return VtValueU32(vt_uint_8(i));
    case VTT_INT_16:
        return VtValueI32(vt_int_16(i));
    case VTT_UINT_16:
        return VtValueU32(vt_uint_16(i));
    case VTT_FIXED:
        return VtValueI32(fixedFrom(i));
    case VTT_FLOAT:
        return VtValueF(vt_float(i));
    case VTT_BOOLEAN:
        return VtValueU32(i != 0);
    case VTT_POINTER:
    case VTT_OBJECT:
    case VTT_HANDLE: {
        vt_value v;
        // Pointer-like tokens take the 32-bit value zero-extended into raw.
        v.raw = uintptr_t(vt_uint_32(i));
        return v;
    }
    default:
        return VtValueI32(i);
    }
}

// The growing ends of the caller's buffer: pairs from the front, strings
// from the back; the slot after the last pair is kept for the terminator.
struct out_buffer {
    vt_token_value *tv;
    vt_int_32 n;
    char *strings; // lowest byte used by strings
    // tv + n + 2 counts the new pair and the terminator after it; e.g. with n = 0, two pairs must
    // fit below the strings.
    bool roomFor(vt_size string_bytes) const {
        auto *pairsEnd = reinterpret_cast<char *>(tv + n + 2);
        return pairsEnd <= strings && vt_size(strings - pairsEnd) >= string_bytes;
    }
    void add(vt_token t, vt_value v) {
        tv[n].t = t;
        tv[n].v = v;
        n++;
    }
};

} // namespace

vt_lexer_error_cbfn *VtStringToTokenValueErrorSet(vt_lexer_error_cbfn *error) {
    vt_lexer_error_cbfn *old = parseError;
    parseError = error;
    return old;
}

vt_int_32 VtStringToTokenValue(vt_token_value *buffer, vt_size buffer_size, const char *str) {
    // A buffer too small for one pair is left unwritten, not even terminated.
    if (buffer == nullptr || buffer_size < sizeof(vt_token_value))
        return 0;
    // Strings grow down from the buffer's end.
    out_buffer out{buffer, 0, reinterpret_cast<char *>(buffer) + buffer_size};
    vt_lexer *l = VtLexerAllocate(kKeywords, sizeof kKeywords / sizeof kKeywords[0]);
    if (l == nullptr) {
        buffer[0].t = VTT_END;
        buffer[0].v.raw = 0;
        return 0;
    }
    VtLexerErrorSet(l, parseError);
    VtLexerPushString(l, str, nullptr);
    // Loads the first token, so current is valid when the loop starts.
    l->advance(l);

    char name[256];
    char text[256];
    while (l->current.id != VT_T_EOF) {
        if (l->current.id == ',') {
            l->advance(l);
            continue;
        }
        if (l->current.id != VT_T_IDENT) {
            VtLexerTokenError(l, VT_T_IDENT);
            continue;
        }
        // Names are cut to 255 characters.
        strncpy(name, expandName(l->current.string), sizeof name - 1);
        name[sizeof name - 1] = '\0';
        l->advance(l);

        vt_token type = 0, t = 0;
        vt_value v;
        v.raw = 0;
        const char *string = nullptr;
        bool report = true;
        if (l->current.id != '=' && l->current.id != ':') {
            t = VtTokenFindType(&type, name, TYPES(kNoValue));
            // A bare boolean name means true; other bare names keep value 0.
            if (type == VTT_BOOLEAN)
                v = VtValueU32(1);
        } else {
            l->advance(l);
            bool negative = false;
            // A sign is optional; a '+' is consumed and changes nothing.
            if (l->current.id == '-' || l->current.id == '+') {
                negative = l->current.id == '-';
                l->advance(l);
            }
            switch (l->current.id) {
            case VT_T_IDENT:
                if (!negative) {
                    t = VtTokenFindType(&type, name, TYPES(kIdentValue));
                    // An identifier value must be a known token; an unknown one drops the pair
                    // without a report.
                    v = VtValueU32(VtTokenFind(l->current.string));
                    report = false;
                    if (v.t == 0)
                        t = 0;
                }
                break;
            case VT_T_STRING:
                if (!negative) {
                    t = VtTokenFindType(&type, name, TYPES(kStringValue));
                    strncpy(text, l->current.string, sizeof text - 1);
                    text[sizeof text - 1] = '\0';
                    string = text;
                }
                break;
            case VT_T_INTEGER:
                if (negative)
                    t = VtTokenFindType(&type, name, TYPES(kNegIntValue));
                else
                    t = VtTokenFindType(&type, name, TYPES(kIntValue));
                // Negating through unsigned arithmetic keeps -2147483648 from overflowing.
                v = integerValue(type, negative ? vt_int_32(0u - vt_uint_32(l->current.integer)) : l->current.integer);
                break;
            case VT_T_REAL: {
                t = VtTokenFindType(&type, name, TYPES(kRealValue));
                double r = negative ? -double(l->current.real) : double(l->current.real);
                // A real goes to fixed or float as the token's type decides.
                v = type == VTT_FIXED ? VtValueI32(fixedFrom(r)) : VtValueF(vt_float(r));
                break;
            }
            case T_TRUE:
            case T_FALSE:
                if (!negative) {
                    t = VtTokenFindType(&type, name, TYPES(kBoolValue));
                    v = VtValueU32(l->current.id == T_TRUE);
                }
                break;
            default:
                l->error(l, "expecting a value");
                // After a bad value one token is skipped, unless it is a comma the loop will skip
                // anyway.
                if (l->current.id != ',')
                    l->advance(l);
                continue;
            }
            l->advance(l); // past the value
        }
        // An unknown name is reported unless an identifier value was just looked up.
        if (t == 0) {
            if (report)
                l->error(l, "unknown token");
        } else if (string) {
            vt_size bytes = strlen(string) + 1;
            // If the string does not fit, the pair is dropped without a report.
            if (out.roomFor(bytes)) {
                out.strings -= bytes;
                memcpy(out.strings, string, bytes);
                // The pair points at the copy inside the caller's buffer, so the buffer must
                // outlive its use.
                out.add(t, VtValueP(out.strings));
            }
        } else if (out.roomFor(0)) {
            out.add(t, v);
        }
    }
    VtLexerFree(l);
    // roomFor always left this slot free, so the terminator fits after the last pair.
    buffer[out.n].t = VTT_END;
    buffer[out.n].v.raw = 0;
    return out.n;
}
