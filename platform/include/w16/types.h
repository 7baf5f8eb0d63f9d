// Basic Win16 types, handles and records shared by every part of the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

// Win16 sizes where the program's arithmetic depends on them: plain integers,
// UINT, WORD and WPARAM are 16 bits, LONG and DWORD 32 bits. LPARAM and LRESULT
// are pointer-sized so that lParam can carry a pointer on this platform.
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t INT;
typedef uint16_t UINT;
typedef int32_t LONG;
typedef int16_t BOOL;
typedef char CHAR;
typedef int16_t SHORT;
typedef uint16_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t COLORREF;
typedef INT HFILE;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;

#define FAR
#define NEAR
#define PASCAL
#define WINAPI
#define CALLBACK
#define EXPORT

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define HFILE_ERROR ((HFILE)-1)

constexpr WORD LOWORD(uint64_t v) {
    return (WORD)(v & 0xFFFF);
}
constexpr WORD HIWORD(uint64_t v) {
    return (WORD)((v >> 16) & 0xFFFF);
}
constexpr BYTE LOBYTE(WORD v) {
    return (BYTE)(v & 0xFF);
}
constexpr BYTE HIBYTE(WORD v) {
    return (BYTE)(v >> 8);
}
constexpr DWORD MAKELONG(WORD lo, WORD hi) {
    return (DWORD)lo | ((DWORD)hi << 16);
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return (LPARAM)MAKELONG(lo, hi);
}

// ---- Handles ---------------------------------------------------------------
// Every handle is a distinct 16-bit type, so an HDC cannot be passed where an
// HWND is expected. A literal 0 (or NULL) converts to any handle; any handle
// converts to HANDLE, and GDI handles to HGDIOBJ; everything else needs a cast.
namespace w16tag {
struct Any;
struct GdiObj;
struct Wnd;
struct Menu;
struct Accel;
struct Icon;
struct Cursor;
struct Instance;
struct Global;
struct Dc;
struct Brush;
struct Pen;
struct Font;
struct Bitmap;
struct Palette;
struct Rgn;

template <class T>
struct IsGdi : std::false_type {};
template <>
struct IsGdi<Brush> : std::true_type {};
template <>
struct IsGdi<Pen> : std::true_type {};
template <>
struct IsGdi<Font> : std::true_type {};
template <>
struct IsGdi<Bitmap> : std::true_type {};
template <>
struct IsGdi<Palette> : std::true_type {};
template <>
struct IsGdi<Rgn> : std::true_type {};
}  // namespace w16tag

template <class Tag>
class W16Handle {
public:
    constexpr W16Handle() : value_(0) {}
    constexpr W16Handle(std::nullptr_t) : value_(0) {}
    explicit constexpr W16Handle(unsigned long long v) : value_((WORD)v) {}
    template <class Other>
    explicit constexpr W16Handle(W16Handle<Other> other) : value_(other.value()) {}

    template <class To>
    requires(std::is_same_v<To, w16tag::Any> && !std::is_same_v<Tag, w16tag::Any>) ||
        (std::is_same_v<To, w16tag::GdiObj> && w16tag::IsGdi<Tag>::value) constexpr operator W16Handle<To>() const {
        return W16Handle<To>(value_);
    }

    constexpr WORD value() const { return value_; }
    explicit constexpr operator bool() const { return value_ != 0; }
    explicit constexpr operator WORD() const { return value_; }
    friend constexpr bool operator==(W16Handle a, W16Handle b) { return a.value_ == b.value_; }
    friend constexpr bool operator==(W16Handle a, std::nullptr_t) { return a.value_ == 0; }

private:
    WORD value_;
};

typedef W16Handle<w16tag::Any> HANDLE;
typedef W16Handle<w16tag::GdiObj> HGDIOBJ;
typedef W16Handle<w16tag::Wnd> HWND;
typedef W16Handle<w16tag::Menu> HMENU;
typedef W16Handle<w16tag::Accel> HACCEL;
typedef W16Handle<w16tag::Icon> HICON;
typedef W16Handle<w16tag::Cursor> HCURSOR;
typedef W16Handle<w16tag::Instance> HINSTANCE;
typedef HINSTANCE HMODULE;
typedef W16Handle<w16tag::Global> HGLOBAL;
typedef W16Handle<w16tag::Dc> HDC;
typedef W16Handle<w16tag::Brush> HBRUSH;
typedef W16Handle<w16tag::Pen> HPEN;
typedef W16Handle<w16tag::Font> HFONT;
typedef W16Handle<w16tag::Bitmap> HBITMAP;
typedef W16Handle<w16tag::Palette> HPALETTE;
typedef W16Handle<w16tag::Rgn> HRGN;
static_assert(sizeof(HWND) == 2, "handles are 16-bit");

// ---- Procedures ------------------------------------------------------------
// The program's exported window procedure is named WNDPROC, so the pointer
// type carries another name.
typedef LRESULT (*WNDPROCFN)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*FARPROC)(void);

// ---- Records ---------------------------------------------------------------
struct POINT {
    INT x;
    INT y;
};
struct RECT {
    INT left;
    INT top;
    INT right;
    INT bottom;
};
struct SIZE {
    INT cx;
    INT cy;
};
typedef POINT* LPPOINT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define PALETTERGB(r, g, b) (0x02000000u | RGB(r, g, b))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000u | (DWORD)(WORD)(i)))
constexpr BYTE GetRValue(COLORREF c) {
    return (BYTE)(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return (BYTE)((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return (BYTE)((c >> 16) & 0xFF);
}

// Resource names are strings or 16-bit numbers carried in the pointer.
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

#pragma GCC visibility pop
