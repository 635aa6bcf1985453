// CGuid: a GUID together with its text. The text is the form the GUID was parsed from, or the
// tools library's lower-case 8-4-4-4-12 form when the holder made or took the GUID itself;
// a nil GUID has an empty text.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Uuid.h"

class CGuid {
 public:
  CGuid();
  virtual ~CGuid() = default;

  // Nil GUID, empty text.
  void Clear();
  // Parses the 8-4-4-4-12 form and keeps the text as given. An empty text gives 1705, any
  // other failure the parser's status; both clear the holder.
  RPC_STATUS SetFromString(LPCWSTR pszText);
  // Takes the GUID with its generated text; a GUID without a text form clears the holder.
  RPC_STATUS SetGuid(const GUID& guid);
  // A new GUID; false (holder unchanged) when none could be made.
  bool CreateNew();

  // The 16 bytes; loading regenerates the text.
  virtual void Serialize(CArchive& ar);
  virtual BOOL IsNil() const;
  // Takes the other's GUID and regenerates the text.
  virtual void Assign(const CGuid& other);

  const CString& GetText() const { return m_strText; }
  const GUID& GetGuid() const { return m_guid; }

 private:
  GUID m_guid;
  CString m_strText;
};

// The status of SetFromString for an empty text.
inline constexpr RPC_STATUS CGUID_EMPTY_TEXT = 1705;
