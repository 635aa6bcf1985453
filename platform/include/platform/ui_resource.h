// Resources: a module's compiled resources in the platform's binary forms, found by type, name
// and language, and handed out as their raw bytes.
//
// - A module's resources are the bytes of a compiled resource file (".res": a sequence of
//   entries, each a header and its data, both aligned to 4 bytes) that the module exports
//   through VynResourceImage (see cmake/VynResources.cmake). The null module is the program.
// - Types and names are ordinals (MAKEINTRESOURCE) or texts; texts match case-insensitively,
//   and a text "#123" stands for the ordinal 123.
// - HRSRC and the HGLOBAL of LoadResource are small numbers (0x10000 to 0xFFFFF) that stay
//   valid while the module stays loaded; after FreeLibrary they are refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_DLGINCLUDE MAKEINTRESOURCE(17)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_MANIFEST MAKEINTRESOURCE(24)

#ifndef MAKELANGID
#define MAKELANGID(p, s) (static_cast<WORD>((static_cast<WORD>(s) << 10) | static_cast<WORD>(p)))
#define PRIMARYLANGID(lgid) (static_cast<WORD>(lgid) & 0x3ff)
#define SUBLANGID(lgid) (static_cast<WORD>(lgid) >> 10)
#define LANG_NEUTRAL 0x00
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#endif

namespace vyn {

// A type or a name in a resource file: an ordinal, or a text (without its terminator).
struct ResourceId {
  bool isOrdinal = true;
  WORD ordinal = 0;
  std::u16string text;
};

// One resource of a compiled resource file; data points into the parsed image.
struct ResourceEntry {
  ResourceId type;
  ResourceId name;
  DWORD dataVersion = 0;
  WORD memoryFlags = 0;
  WORD languageId = 0;
  DWORD version = 0;
  DWORD characteristics = 0;
  const BYTE* data = nullptr;
  DWORD size = 0;
};

// Parses a compiled resource file. Entries of type 0 (the empty entry that marks the file's
// format) are no resources and are left out. A damaged image (a header or data reaching past
// the end, a header size too small for its fields, an unterminated text) gives false, no
// entries, and in *damagedAt the offset of the entry that is damaged.
bool ParseResourceImage(const BYTE* image, std::size_t size, std::vector<ResourceEntry>& entries,
                        std::size_t* damagedAt = nullptr);

// The bytes of a resource as FindResource, LoadResource, LockResource and SizeofResource give
// them, without handing out a handle; false (and the last error) when the module has none.
bool FindResourceData(HMODULE module, LPCWSTR name, LPCWSTR type, const BYTE*& data, DWORD& size);

// The string uID of the module's string table, pointing into the resource; false when the
// module has no such string or it is empty.
bool FindResourceString(HMODULE module, UINT uID, std::u16string_view& text);

// The signature of the function through which a module exports its resource image.
typedef const unsigned char* (*ResourceImageFunction)(unsigned int* size);

}  // namespace vyn

// Language choice: FindResource takes the neutral language, then the user's default language,
// its primary language, the system's default language, US English, and else the first one
// the module has. FindResourceEx takes the given language, then the neutral one; the neutral
// language as the argument chooses as FindResource does.
HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// The resource's bytes, read-only, valid while the module stays loaded.
LPVOID LockResource(HGLOBAL hResData);
// Resources need no freeing: FALSE, as the platform answers.
BOOL FreeResource(HGLOBAL hResData);

// The string uID of the module's string table (blocks of 16 under the name uID / 16 + 1):
// copies at most cchBufferMax - 1 characters and a terminator and returns the number copied;
// 0 for a missing or empty string. cchBufferMax 0 stores into *(LPCWSTR*)lpBuffer a read-only
// pointer to the string in the resource (not terminated) and returns its length.
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
// Functions, not macros, so that the framework's members of these names (CString::LoadString)
// keep them.
inline int LoadString(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  return LoadStringW(hInstance, uID, lpBuffer, cchBufferMax);
}

inline HRSRC FindResource(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  return FindResourceW(hModule, lpName, lpType);
}
inline HRSRC FindResourceEx(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
  return FindResourceExW(hModule, lpType, lpName, wLanguage);
}
