// The widget library's byte streams (h_stream): a record of operations over a file handle or
// a growable memory block, and the library's character and string records, little-endian.
//
// Character record: FE, then the 16-bit code; an older record is one Windows-1252 byte.
// String record: FE FF, a signed 16-bit count n, n UTF-16 units; an older record is a signed
// 16-bit byte count n (not -2) and n Windows-1252 bytes.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct HStream;

using HStreamReadFn = int (*)(HStream* stream, void* buffer, DWORD length);
using HStreamWriteFn = int (*)(HStream* stream, const void* buffer, DWORD length);
using HStreamCloseFn = int (*)(HStream* stream);
using HStreamSeekFn = int (*)(HStream* stream, DWORD position);
using HStreamSkipFn = int (*)(HStream* stream, int delta);

// Kinds of stream; bit 0 marks the memory kind.
constexpr DWORD kHStreamMemory = 1;
constexpr DWORD kHStreamFile = 2;

struct HStream {
  DWORD kind;
  HStreamReadFn read;
  HStreamWriteFn write;
  HStreamCloseFn close;
  HStreamSeekFn seek;
  HStreamSkipFn skip;
};

struct HFileStream : HStream {
  HANDLE file;
};

struct HMemStream : HStream {
  BYTE* buffer;
  DWORD position;
  DWORD length;    // bytes of valid data
  DWORD capacity;  // bytes in buffer
  DWORD growBy;    // bytes added per growth step
};

// Seek position meaning the end of the data.
constexpr DWORD kHStreamEnd = 0xFFFFFFFF;

// Each answers -1 for a null stream or a missing operation.
int SRead(HStream* stream, void* buffer, DWORD length);
// TRUE when all length bytes were read.
BOOL SReadAll(HStream* stream, void* buffer, DWORD length);
// The bytes between the position and the end of a memory or file stream; -1 for any other.
std::int64_t SBytesLeft(HStream* stream);
int SWrite(HStream* stream, const void* buffer, DWORD length);
int SClose(HStream* stream);
int SSeek(HStream* stream, DWORD position);
int SSkip(HStream* stream, int delta);

// Writes a character record; 1.
int SWriteChar(HStream* stream, WCHAR character);
// Reads a character record of either form; 2, 0 when the record is cut, -1 for no stream.
int SReadChar(HStream* stream, WCHAR* character);
// Writes a string record of at most 32767 characters; answers the count written.
int SWriteString(HStream* stream, LPCWSTR text);
// A new string (free it with HFree), or null for an empty record, a cut one or no stream.
LPWSTR SReadString(HStream* stream);
// Reads a string record into *text (null for an empty one); FALSE when the record is cut.
BOOL SReadStringRecord(HStream* stream, LPWSTR* text);

HStream* SCreateFile();
HStream* SOpenFile(LPCWSTR fileName);
HStream* SNewFile(LPCWSTR fileName);
// The name the spreadsheet table calls for a new or truncated file.
inline HStream* SCreateFile(LPCWSTR fileName) { return SNewFile(fileName); }
int SCloseFile(HStream* stream);
// Copies the name (at most size − 1 characters and a terminator) when the file exists.
BOOL SFindFile(LPCWSTR fileName, LPWSTR buffer, int size);
HANDLE SOpenFileHandle(LPCWSTR fileName);
// Clears the destination first, then as SFindFile.
BOOL SCopyPathIfExists(LPCWSTR fileName, LPWSTR buffer, int size);

HStream* SNewMem(DWORD capacity, DWORD growBy);
int SWriteMem(HStream* stream, const void* buffer, DWORD length);
int SCloseMem(HStream* stream);
int SEmpty(HStream* stream);
int SGetMemSize(HStream* stream);
BYTE* SGetMemPtr(HStream* stream);
HStream* SCloneMem(HStream* stream);
inline HStream* SDupMem(HStream* stream) { return SCloneMem(stream); }
