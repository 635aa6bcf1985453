/*
 * Builds a compiled help file in memory and writes it to disk. HelpFileBytes puts a file header
 * first, then a directory of a single chunk, then the objects' contents back to back and
 * uncompressed, with each directory entry giving an object's offset and length. AddContextTables
 * turns context numbers into two further objects, so it has to run before the bytes are made.
 */
#include "demo/HelpFileWriter.h"

#include <cstring>

namespace {

constexpr DWORD kChunk = 0x1000;
constexpr DWORD kItsfLength = 0x60;
constexpr DWORD kItspLength = 0x54;
constexpr DWORD kPmglLength = 0x14;

void Put(std::vector<BYTE>& out, const void* pData, std::size_t n) {
  const auto* p = static_cast<const BYTE*>(pData);
  out.insert(out.end(), p, p + n);
}
void Dw(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
void Qw(std::vector<BYTE>& out, ULONGLONG v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
// A number in 7-bit groups, the highest first, each but the last with its top bit set.
void EncInt(std::vector<BYTE>& out, ULONGLONG value) {
  // Ten groups of 7 bits hold 70 bits, enough for a 64-bit value. For 300 the groups are 0x2C and
  // 0x02, written as 0x82 0x2C; the do loop lets 0 still give one byte.
  BYTE groups[10];
  int n = 0;
  do {
    groups[n++] = static_cast<BYTE>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (n > 1) out.push_back(static_cast<BYTE>(groups[--n] | 0x80));
  out.push_back(groups[0]);
}

}  // namespace

std::vector<BYTE> HelpFileBytes(const std::vector<CHelpObject>& objects) {
  std::vector<BYTE> entries;
  std::string content;
  for (const CHelpObject& object : objects) {
    EncInt(entries, object.path.size());
    Put(entries, object.path.data(), object.path.size());
    EncInt(entries, 0);  // content section 0: uncompressed
    // The offset counts from the start of the content area, so it must be taken before this
    // object's content is appended.
    EncInt(entries, content.size());
    // A claimed length only changes the directory entry; the offsets that follow still count the
    // real bytes.
    EncInt(entries, object.ullClaimed != 0 ? object.ullClaimed : object.content.size());
    content += object.content;
  }
  std::vector<BYTE> file;
  Put(file, "ITSF", 4);
  Dw(file, 3);
  Dw(file, kItsfLength);
  Dw(file, 1);
  Dw(file, 0);      // time stamp
  Dw(file, 0x409);  // language
  file.resize(file.size() + 32, 0);  // the two class ids
  // The directory starts right behind the header, so the content begins at 0x60 + 0x54 + 0x1000 =
  // 0x10B4.
  const ULONGLONG ullDirectory = kItsfLength;
  const ULONGLONG ullDirectoryLength = kItspLength + kChunk;
  Qw(file, ullDirectory);  // header section 0, not used here
  Qw(file, 0);
  Qw(file, ullDirectory);
  Qw(file, ullDirectoryLength);
  Qw(file, ullDirectory + ullDirectoryLength);  // the content
  Put(file, "ITSP", 4);
  for (DWORD v : {1u, kItspLength, 10u, kChunk, 2u, 1u, 0xFFFFFFFFu, 0u, 0xFFFFFFFFu, 1u, 0x409u}) Dw(file, v);
  file.resize(file.size() + 16 + 20, 0);  // the system's class id, then up to the header's end
  const std::size_t nChunk = file.size();
  Put(file, "PMGL", 4);
  // The entries must fit into this one chunk, at most 0x1000 - 0x14 = 4076 bytes; the rest of the
  // chunk is filled with zeros below.
  Dw(file, kChunk - kPmglLength - static_cast<DWORD>(entries.size()));  // the chunk's free space
  Dw(file, 0);
  Dw(file, 0xFFFFFFFF);  // no previous chunk
  Dw(file, 0xFFFFFFFF);  // no next chunk
  Put(file, entries.data(), entries.size());
  file.resize(nChunk + kChunk, 0);
  Put(file, content.data(), content.size());
  return file;
}

void AddContextTables(std::vector<CHelpObject>& objects, const std::vector<std::pair<DWORD, std::string>>& contexts) {
  std::vector<BYTE> ivb;
  // The leading zero byte keeps offset 0 free of any page: "page1.htm" gets offset 1 and, after
  // its 9 characters and terminator, the next page gets 11.
  std::string strings(1, '\0');
  // The table starts with the byte length of its pairs, 8 for each context, so two contexts give
  // 16.
  Dw(ivb, static_cast<DWORD>(contexts.size() * 8));
  for (const auto& [dwId, page] : contexts) {
    Dw(ivb, dwId);
    Dw(ivb, static_cast<DWORD>(strings.size()));
    strings += page;
    strings += '\0';
  }
  objects.push_back({"/#IVB", std::string(ivb.begin(), ivb.end())});
  objects.push_back({"/#STRINGS", strings});
}

BOOL WriteHelpFile(const CString& path, const std::vector<CHelpObject>& objects) {
  const std::vector<BYTE> bytes = HelpFileBytes(objects);
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Close();
  return TRUE;
}
