// Version information: the version resource (RT_VERSION, id 1) of a program or library, and
// the queries into its block tree.
//
// - GetFileVersionInfoSize/GetFileVersionInfo take the path of a program or library; the
//   running program's own file is read from its own resources, a library is loaded for the
//   read (and unloaded after it unless it was loaded already). The data is the resource as
//   compiled, nothing appended.
// - VerQueryValue walks the block tree ("\" the fixed record, "\VarFileInfo\Translation" the
//   language and code-page pairs, "\StringFileInfo\<lang><cp>\<key>" a text); keys match
//   case-insensitively. A block whose lengths reach past its parent is not followed.
#pragma once

#include "platform/types.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

#define VS_FFI_SIGNATURE 0xFEEF04BDu
#define VS_FF_DEBUG 0x00000001u
#define VOS_NT 0x00040000u
#define VOS__WINDOWS32 0x00000004u
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_APP 0x00000001u
#define VFT_DLL 0x00000002u

// The size of the file's version resource; 0 (with the error) when it has none.
DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
// Copies the version resource, at most dwLen bytes; FALSE when the file has none.
BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// Finds a value in the block tree; *puLen is the value's length (characters for texts).
BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen);

#define GetFileVersionInfoSize GetFileVersionInfoSizeW
#define GetFileVersionInfo GetFileVersionInfoW
#define VerQueryValue VerQueryValueW
