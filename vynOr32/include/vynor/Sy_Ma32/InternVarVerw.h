// Internal variables: the state of each one (CInternVarOb) and INTERNVAR.BIN, the file that
// keeps their values across restarts. The file is the archive form of the manager's map: the
// count (2 bytes, from 65535 on 0xFFFF and 4 bytes), then per entry the variable id (4 bytes),
// the object's class reference and the object.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Variant.h"

class CInternVarOb : public CObject {
  DECLARE_SERIAL(CInternVarOb)

 public:
  static constexpr ULONGLONG kInitialStatus = 0x20000000;  // N_UPDATE: no value yet
  static constexpr WORD kVersion = 2;                      // version 2 adds the time stamp

  CInternVarOb() = default;
  explicit CInternVarOb(DWORD dwVarId) : m_dwVarId(dwVarId) {}

  // Version, id, value, status and, from version 2, the time stamp. Use count and telegram
  // number are not stored.
  void Serialize(CArchive& ar) override;
  // Copies every member.
  virtual void Assign(const CInternVarOb& other);
  // A copy that takes over the open advises: this object's use count becomes 0.
  virtual CInternVarOb* Clone();

  // Store and tell whether it changed.
  bool SetWert(const QV_CVariant& value);
  bool SetStatus(ULONGLONG ullStatus);
  // One advise more (on) or less (never below 0); whether any is open.
  bool Advise(bool bOn);
  // The next telegram number (wrapping at 65535 to 0).
  WORD NextTelegram();

  DWORD m_dwVarId = 0;
  QV_CVariant m_value;
  ULONGLONG m_ullStatus = kInitialStatus;
  DWORD m_dwUseCount = 0;
  WORD m_wTelegram = 0;
  DWORD m_dwSeconds = 0;       // UTC; 0: no time stamp of its own
  WORD m_wMilliseconds = 0;
};

// The id-to-object map as INTERNVAR.BIN holds it. The map does not own the objects.
using CInternVarMap = CMap<DWORD, DWORD, CInternVarOb*, CInternVarOb*>;

// Writes the map's form. Reading fills the map with new objects (the caller owns them) and,
// when the stream is damaged, deletes what it made and throws the archive's exception.
void SerializeInternVarMap(CArchive& ar, CInternVarMap& map);
