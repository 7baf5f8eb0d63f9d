// wsprintf and wvsprintf with the Win16 argument sizes: %d %u %x %X %c read a
// 16-bit value, the l forms a 32-bit one.
#include <cstdint>
#include <cstring>

#include "w16/kernel.h"
#include "w16/text/cp932.h"

// Windows never writes more than 1,024 bytes (the zero included).
static const size_t kMaxOutput = 1024;

namespace {
// Collects the output and cuts it at the size limit. The caller's buffer must hold kMaxOutput
// bytes: `used` stops at 1,023, which keeps one byte for the zero wvsprintf adds. `full` records
// that something was dropped, so the end may need trimming.
struct Output {
    char* out;
    size_t used = 0;
    bool full = false;
    void put(char c) {
        if (used + 1 < kMaxOutput)
            out[used++] = c;
        else
            full = true;
    }
    // Whole runs at once: the format's text between directives, a string.
    void put(const char* text, size_t count) {
        // Cannot wrap below zero, as `used` never passes 1,023. With 1,020 bytes used the room is
        // 3, so a run of 5 is cut to 3.
        size_t room = kMaxOutput - 1 - used;
        if (count > room) {
            count = room;
            full = true;
        }
        memcpy(out + used, text, count);
        used += count;
    }
    void pad(char c, int count) {
        for (int i = 0; i < count; ++i) put(c);
    }
};

// One parsed directive. A precision of -1 means none was given, while a bare '.' gives 0.
struct Directive {
    bool left = false;    // '-'
    bool zero = false;    // '0'
    bool prefix = false;  // '#': 0x before hexadecimal
    bool isLong = false;  // 'l'
    int width = 0;
    int precision = -1;
    char type = 0;
};
}  // namespace

// All digits are consumed, but the value stops growing once it reaches 10,000, so it stays below
// 100,000 and cannot overflow: "123456" gives 12345.
static const char* parseNumber(const char* f, int* value) {
    *value = 0;
    while (*f >= '0' && *f <= '9') {
        if (*value < 10000) *value = *value * 10 + (*f - '0');
        ++f;
    }
    return f;
}

// Takes the text after the '%' in fixed order: flags, width, precision, l, type. "-08lX" gives
// left, zero, width 8, long and type X. At the end of the format it returns the zero itself, so
// the caller's loop ends there.
static const char* parseDirective(const char* f, Directive* directive) {
    for (;; ++f) {
        if (*f == '-')
            directive->left = true;
        else if (*f == '0')
            directive->zero = true;
        else if (*f == '#')
            directive->prefix = true;
        else
            break;
    }
    f = parseNumber(f, &directive->width);
    if (*f == '.') f = parseNumber(f + 1, &directive->precision);
    if (*f == 'l' || *f == 'L') {
        directive->isLong = true;
        ++f;
    }
    directive->type = *f;
    return *f ? f + 1 : f;
}

// Writes `body` (with an optional sign or 0x in front) padded to the width.
static void emitField(Output& o, const Directive& directive, const char* sign, const char* body, size_t length) {
    int signLength = (int)strlen(sign);
    int fill = directive.width - signLength - (int)length;
    if (fill < 0) fill = 0;
    // Spaces go before the sign and zeros after it: -42 in width 6 with the zero flag has a fill
    // of 3 and gives "-00042". The left flag overrides the zero flag.
    if (!directive.left && !directive.zero) o.pad(' ', fill);
    for (const char* s = sign; *s; ++s) o.put(*s);
    if (!directive.left && directive.zero) o.pad('0', fill);
    o.put(body, length);
    if (directive.left) o.pad(' ', fill);
}

// Digits come out lowest first and are then turned round; the do loop gives 0 its one digit. Value
// 7 with precision 3 gives "007". At most 16 zeros and 10 digits are written, which fits the
// caller's 32 bytes, and no terminating zero is added.
static size_t formatDigits(uint32_t value, unsigned base, bool upper, int precision, char* out) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    size_t n = 0;
    do {
        reversed[n++] = digits[value % base];
        value /= base;
    } while (value != 0);
    size_t length = 0;
    for (int i = (int)n; i < precision && length < 16; ++i) out[length++] = '0';
    while (n > 0) out[length++] = reversed[--n];
    return length;
}

static void emitNumber(Output& o, const Directive& directive, va_list& args) {
    uint32_t raw = (uint32_t)va_arg(args, int);  // LONG and DWORD are int-sized here
    // Drops the upper half that widening to int added: -1 prints as 65535 with %u, and 40000 as
    // -25536 with %d.
    if (!directive.isLong) raw &= 0xFFFF;
    bool isSigned = directive.type == 'd' || directive.type == 'i';
    bool negative = false;
    if (isSigned) {
        int32_t v = directive.isLong ? (int32_t)raw : (int32_t)(int16_t)raw;
        negative = v < 0;
        // Negating as unsigned keeps the lowest 32-bit value defined: its magnitude is 2147483648.
        raw = negative ? 0u - (uint32_t)v : (uint32_t)v;
    }
    bool hex = directive.type == 'x' || directive.type == 'X';
    char body[32];
    size_t length = formatDigits(raw, hex ? 16 : 10, directive.type == 'X', directive.precision, body);
    const char* sign = negative ? "-" : "";
    // Hexadecimal is never negative, so the sign's place is free for the prefix. It counts towards
    // the width: 255 with %#06x gives "0x00ff".
    if (hex && directive.prefix) sign = directive.type == 'X' ? "0X" : "0x";
    emitField(o, directive, sign, body, length);
}

// A precision cuts the string, never inside a double-byte character;
// without one the string is whole.
static size_t stringLength(const char* s, int precision) {
    if (precision < 0) return strlen(s);
    size_t n = 0;
    while (s[n] != 0) {
        size_t step = cp932IsLeadByte((uint8_t)s[n]) && s[n + 1] != 0 ? 2 : 1;
        if (precision >= 0 && n + step > (size_t)precision) break;
        n += step;
    }
    return n;
}

static void emitString(Output& o, const Directive& directive, va_list& args) {
    const char* s = va_arg(args, const char*);
    // A precision cuts this text too: %.3s of a null pointer gives "(nu".
    if (!s) s = "(null)";
    Directive plain = directive;
    plain.zero = false;
    emitField(o, plain, "", s, stringLength(s, directive.precision));
}

static void emitChar(Output& o, const Directive& directive, va_list& args) {
    char c = (char)(va_arg(args, int) & 0xFF);
    Directive plain = directive;
    plain.zero = false;
    emitField(o, plain, "", &c, 1);
}

// The argument list comes by reference, so each conversion leaves it at the next argument. The
// default case takes no argument, and a format that ends inside a directive writes nothing for it.
static void emitConversion(Output& o, const Directive& directive, va_list& args) {
    switch (directive.type) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X': emitNumber(o, directive, args); break;
    case 's': emitString(o, directive, args); break;
    case 'c': emitChar(o, directive, args); break;
    case 0: break;
    default:
        o.put(directive.type);  // "%%" and unknown types give the character itself
        break;
    }
}

// A cut output keeps whole characters only.
static size_t completeLength(const char* s, size_t length) {
    // Walks from the start because a trail byte can look like a lead byte. If the last of 1,023
    // bytes is a lead byte without its trail, 1,022 remain.
    size_t n = 0;
    while (n < length) {
        size_t step = cp932IsLeadByte((uint8_t)s[n]) ? 2 : 1;
        if (n + step > length) break;
        n += step;
    }
    return n;
}

INT wvsprintf(LPSTR out, LPCSTR format, va_list args) {
    if (!out) return 0;
    Output o{out};
    va_list copy;
    // The conversions read from a copy, which leaves the caller's list where it was. The copy can
    // also be passed by reference where va_list is an array type and the parameter is only a
    // pointer.
    va_copy(copy, args);
    for (const char* f = format ? format : ""; *f;) {
        if (*f != '%') {
            // A byte search is enough, since '%' is below the range of CP932 trail bytes.
            const char* text = f;
            while (*f && *f != '%') ++f;
            o.put(text, (size_t)(f - text));
            continue;
        }
        Directive directive;
        f = parseDirective(f + 1, &directive);
        emitConversion(o, directive, copy);
    }
    va_end(copy);
    if (o.full) o.used = completeLength(out, o.used);
    out[o.used] = 0;
    return (INT)o.used;
}

INT wsprintf(LPSTR out, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    INT n = wvsprintf(out, format, args);
    va_end(args);
    return n;
}
