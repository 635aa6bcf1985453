// Windows base types with the device's widths, handles, text characters and geometry.
#pragma once

#include <cstddef>
#include <cstdint>

// Integer types. The device is a 32-bit system: LONG and ULONG are 32 bits wide there,
// so the code never uses C++ `long`.
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef std::uint32_t UINT;
typedef std::uint32_t ULONG;
typedef std::int32_t LONG;
typedef std::int32_t INT;
typedef std::int16_t SHORT;
typedef std::uint16_t USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef std::int64_t LONGLONG;
typedef std::uint64_t ULONGLONG;
typedef std::int64_t INT64;
typedef std::uint64_t UINT64;
typedef std::uint64_t DWORD64;
typedef std::int32_t INT32;
typedef std::uint32_t UINT32;
typedef std::int16_t INT16;
typedef std::uint16_t UINT16;
typedef std::int8_t INT8;
typedef std::uint8_t UINT8;
typedef float FLOAT;
typedef double DOUBLE;
// A 32-bit integer rather than C++ bool, so a true result can be any non-zero value; test it
// against zero, since comparing with TRUE rejects a true value such as 2.
typedef std::int32_t BOOL;
// One byte wide, unlike BOOL: storing the BOOL value 256 here keeps only the low byte, 0, and
// turns true into false.
typedef BYTE BOOLEAN;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef LONG_PTR SSIZE_T;
// Message parameters have pointer width, not 32 bits, so that a record's address can travel
// through SendMessage; storing one in a DWORD or LONG would cut the address on a 64-bit build.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef WORD LANGID;

typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;
typedef INT* LPINT;
typedef UINT* LPUINT;
typedef UINT* PUINT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Text. Wide text is UTF-16 in memory, as on the device; TCHAR is the wide character.
typedef char16_t WCHAR;
typedef char16_t TCHAR;
typedef char16_t OLECHAR;
typedef WCHAR* LPWSTR;
typedef WCHAR* PWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* PCWSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;

// The ## operator pastes the u prefix onto the argument as written, without expanding it first. A
// macro that names a literal therefore has to come through one of the wrappers below, which expand
// their argument before passing it on.
#define VYN_WIDEN2(x) u##x
#define VYN_WIDEN(x) VYN_WIDEN2(x)
#define _T(x) VYN_WIDEN2(x)
#define TEXT(x) VYN_WIDEN2(x)
#define L_T(x) VYN_WIDEN2(x)
#define OLESTR(x) VYN_WIDEN2(x)

// Handles are distinct pointer types whose values are small numbers from the layer's
// handle tables; they fit in 32 bits because the device stores and sends them as such.
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
// Each name gets its own struct, so passing an HDC where an HWND is wanted does not compile. The
// structs exist only for their type; because handles are table numbers, these pointers must not be
// dereferenced.
#define DECLARE_HANDLE(name) \
  struct name##__ {          \
    int unused;              \
  };                         \
  typedef struct name##__* name
DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HINSTANCE);
DECLARE_HANDLE(HKEY);
DECLARE_HANDLE(HDC);
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HICON);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HRSRC);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HIMAGELIST);
// An untyped pointer, so pens, brushes, fonts and bitmaps convert to it implicitly, while getting
// the specific type back takes a cast.
typedef void* HGDIOBJ;
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HKEY* PHKEY;

// All bits set, which differs from a null handle, so a check for null alone does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

// The handle's 32-bit number and back.
inline DWORD HandleToULong(const void* h) { return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(h)); }
// Widens with zeros, so a handle whose number fits in 32 bits comes back unchanged after
// HandleToULong.
inline void* ULongToHandle(DWORD v) { return reinterpret_cast<void*>(static_cast<ULONG_PTR>(v)); }

// The low byte comes first: MAKEWORD(0x34, 0x12) is 0x1234. The inner casts drop higher bits so
// that they cannot spill into the other half.
#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))
// The result is signed: MAKELONG(100, -1) has the bits 0xFFFF0064, which read as -65436.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
// The result is unsigned, so a packed negative coordinate needs a cast to SHORT: the high word of
// 0xFFFF0064 is 65535, and -1 only after the cast.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
// The step through DWORD stops sign extension. MAKELONG(0, 0x8000) is negative, and widening it
// directly to 64 bits would fill the upper half with ones instead of giving 0x80000000.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// Red sits in the lowest byte and the top byte stays zero: RGB(1, 2, 3) is 0x030201. This is the
// reverse of the blue-first byte order of 32-bit bitmap pixels.
#define RGB(r, g, b) \
  (static_cast<COLORREF>((static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8)) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE((static_cast<WORD>(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

// 64-bit numbers as two 32-bit halves.
union LARGE_INTEGER {
  // The low half comes first to line up with QuadPart on a little-endian machine: 0x100000002
  // reads as LowPart 2 and HighPart 1. Only the high half carries the sign.
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};
union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};

// Geometry.
struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;
struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
struct POINTS {
  SHORT x;
  SHORT y;
};

// Globally unique identifiers: 16 bytes, the first three fields little-endian when stored.
struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef GUID UUID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef GUID* LPGUID;
typedef CLSID* LPCLSID;
typedef IID* LPIID;

inline bool operator==(const GUID& a, const GUID& b) {
  // Compares field by field, so the result does not depend on how the struct is laid out in
  // memory.
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline BOOL IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline BOOL IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }
extern const GUID GUID_NULL;
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

// Times. FILETIME counts 100-ns intervals since 1601-01-01 UTC.
struct FILETIME {
  // Two 32-bit halves need only 4-byte alignment, so join them through ULARGE_INTEGER rather than
  // casting the pointer to a 64-bit one. When comparing times by halves, compare the high half
  // first.
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;
typedef const FILETIME* LPCFILETIME;
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;
typedef const SYSTEMTIME* LPCSYSTEMTIME;

// Security attributes are accepted and ignored: the device has no object security.
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* PSECURITY_ATTRIBUTES;
