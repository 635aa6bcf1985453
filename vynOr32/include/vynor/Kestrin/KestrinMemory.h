// The two shared memory layouts of the soft-PLC coupling: the command channel "vynCmd.RAM",
// through which the soft-PLC runtime program announces its virtual machines, and a virtual
// machine's data-point memory ("<memory name>.MEMORY"). Both are written by another program,
// so every count, offset and text read from them is checked against the memory's size before
// it is used: the views never read or write outside their bytes.
//
// Integers are little-endian, texts UTF-16 with a terminating zero.
#pragma once

#include "platform/afx_string.h"
#include "platform/types.h"

// The command channel (944 bytes, created and zeroed by the runtime).
class CKestrinChannel {
 public:
  static constexpr DWORD kSize = 944;
  static constexpr int kSlotCount = 32;
  static constexpr DWORD kCommandNewVM = 1002;
  static constexpr DWORD kTimeoutOffset = 0x004;
  static constexpr DWORD kSlotOffset = 0x008;
  static constexpr DWORD kCommandOffset = 0x088;
  static constexpr DWORD kCookieOffset = 0x08C;
  static constexpr DWORD kMemoryNameOffset = 0x090, kMemoryNameBytes = 256;
  static constexpr DWORD kProjectNameOffset = 0x190, kProjectNameBytes = 512;
  static constexpr DWORD kKestrinNameOffset = 0x390, kKestrinNameBytes = 32;

  // bytes: the channel's kSize bytes.
  explicit CKestrinChannel(BYTE* bytes) : m_pBytes(bytes) {}

  BOOL IsMapped() const { return m_pBytes != nullptr; }

  void Clear();
  DWORD GetTimeout() const;
  void SetTimeout(DWORD dwMilliseconds);
  DWORD GetSlot(int nSlot) const;  // nSlot 0..31
  void SetSlot(int nSlot, DWORD dwCookie);
  DWORD GetCommand() const;
  void SetCommand(DWORD dwCommand);
  DWORD GetCookie() const;
  // The names of the announced virtual machine: FALSE (and empty) when the text is not
  // terminated within its field or holds a path separator, since the memory name becomes part
  // of kernel object names and the project names select projects and folders.
  BOOL GetMemoryName(CString& strName) const;
  BOOL GetProjectName(CString& strName) const;
  BOOL GetKestrinProjectName(CString& strName) const;

 private:
  BYTE* m_pBytes;
};

// A virtual machine's data-point memory: a header, then either the advise records
// (advise phase) or the value entries.
class CKestrinRegion {
 public:
  static constexpr DWORD kStateOffset = 0x00;
  static constexpr DWORD kEntryCountOffset = 0x04;
  static constexpr DWORD kWatchdogOffset = 0x28;
  static constexpr DWORD kNetStateOffset = 0x2C;
  static constexpr DWORD kProjectStateOffset = 0x30;
  static constexpr DWORD kRawFlagOffset = 0x38;
  static constexpr DWORD kRecordCountOffset = 0x3C;
  static constexpr DWORD kRecordOffset = 0x40, kRecordSize = 516, kRecordNameBytes = 512;
  static constexpr DWORD kEntryOffset = 0x38, kEntrySize = 536, kValueBytes = 512;
  static constexpr DWORD kHeaderSize = 0x40;

  // State words.
  static constexpr DWORD kStateFree = 0, kStateFromRuntime = 1, kStateFromVM = 2, kStateUnadvise = 4;
  static constexpr DWORD kProjectReloading = 0x1;

  // bytes, dwSize: the mapped region as the memory query reports it. A region smaller than the
  // header is not usable (IsUsable), and every accessor then reads 0 and writes nothing.
  CKestrinRegion(BYTE* bytes, DWORD dwSize) : m_pBytes(bytes), m_dwSize(dwSize) {}

  BOOL IsUsable() const { return m_pBytes && m_dwSize >= kHeaderSize; }
  DWORD GetSize() const { return m_dwSize; }
  DWORD GetWord(DWORD dwOffset) const;  // a header word
  void SetWord(DWORD dwOffset, DWORD dwValue);

  // The advise phase's record count as the virtual machine wrote it (signed; 0 or less = none).
  LONG GetRecordCount() const { return static_cast<LONG>(GetWord(kRecordCountOffset)); }
  // Record n: FALSE when it does not lie wholly inside the region or its name is not terminated
  // within its 256 characters.
  BOOL GetRecord(LONG n, DWORD& dwId, CString& strName) const;

  // Value entry n, or null when it does not end before the end of the region.
  BYTE* GetEntry(DWORD n) const;

 private:
  BYTE* m_pBytes;
  DWORD m_dwSize;
};

// A value entry (536 bytes) as the runtime writes and the virtual machine writes back.
struct KestrinEntry {
  static constexpr DWORD kIdOffset = 0x00, kStatusOffset = 0x08, kSecondsOffset = 0x10, kMsOffset = 0x14,
                         kValueOffset = 0x18;
  DWORD dwId = 0;
  ULONGLONG qwStatus = 0;
  DWORD dwSeconds = 0;
  WORD wMs = 0;

  void WriteHeader(BYTE* entry) const;
  static KestrinEntry ReadHeader(const BYTE* entry);
};

// Values in the value field (512 bytes) in the native form of a data type code, converted
// from and to the value's double (or its text for the text types).
class CKestrinValueForm {
 public:
  // Whether the code has a form at all; codes without one carry no value.
  static BOOL HasForm(BYTE byTyp);
  static BOOL IsText(BYTE byTyp);
  // Writes the value in the code's form; a text is cut to 255 characters and its zero.
  static void Write(BYTE* field, BYTE byTyp, double dValue, const CString& strText);
  // Reads it back; FALSE for a code without form (the value stays 0.0 and the text empty).
  static BOOL Read(const BYTE* field, BYTE byTyp, double& dValue, CString& strText);
  // The measuring-range forms of raw flag 0: a double, or a text.
  static void WriteDouble(BYTE* field, double dValue);
  static double ReadDouble(const BYTE* field);
  static void WriteText(BYTE* field, const CString& strText);
  static CString ReadText(const BYTE* field);
};
