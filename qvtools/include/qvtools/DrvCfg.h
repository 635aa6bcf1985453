// The configuration record of a driver: update times per priority, serial port and modem
// settings, the driver mode and a few switches. It travels in a memory file of its own,
// behind a signature and a format date (Store/Load), and is reached by name through a list of
// typed property views.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_List.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Variant.h"

// Driver modes: 0 the driver works with its hardware; 1 to 3 the simulation modes.
enum DRV_MODES : BYTE { DRV_MODE_HW = 0, DRV_MODE_SIMUL1 = 1, DRV_MODE_SIMUL2 = 2, DRV_MODE_SIMUL3 = 3 };

namespace vyn {
// The 28-byte serial port control block, member by member as the device lays it out.
struct DrvDcb {
  DWORD DCBlength = 0;
  DWORD BaudRate = 0;
  DWORD Flags = 0;
  WORD wReserved = 0;
  WORD XonLim = 0;
  WORD XoffLim = 0;
  BYTE ByteSize = 0;
  BYTE Parity = 0;
  BYTE StopBits = 0;
  BYTE XonChar = 0;
  BYTE XoffChar = 0;
  BYTE ErrorChar = 0;
  BYTE EofChar = 0;
  BYTE EvtChar = 0;
  WORD wReserved1 = 0;

  static constexpr UINT kSize = 28;
  void ToBytes(BYTE* out) const;
  void FromBytes(const BYTE* in);
  bool operator==(const DrvDcb& other) const = default;
};
}  // namespace vyn

// One named, typed view of one field of a configuration record.
class CDrvCfgProp : public CObject {
  DECLARE_SERIAL(CDrvCfgProp)

 public:
  CDrvCfgProp(LPCTSTR lpszName, bool* pValue) { Init(lpszName, pValue, VT_BOOL); }
  CDrvCfgProp(LPCTSTR lpszName, char* pValue) { Init(lpszName, pValue, VT_I1); }
  CDrvCfgProp(LPCTSTR lpszName, BYTE* pValue) { Init(lpszName, pValue, VT_UI1); }
  CDrvCfgProp(LPCTSTR lpszName, SHORT* pValue) { Init(lpszName, pValue, VT_I2); }
  CDrvCfgProp(LPCTSTR lpszName, WORD* pValue) { Init(lpszName, pValue, VT_UI2); }
  // Also the 32-bit LONG, which is the same type as int here.
  CDrvCfgProp(LPCTSTR lpszName, int* pValue) { Init(lpszName, pValue, VT_I4); }
  CDrvCfgProp(LPCTSTR lpszName, DWORD* pValue) { Init(lpszName, pValue, VT_UI4); }
  CDrvCfgProp(LPCTSTR lpszName, float* pValue) { Init(lpszName, pValue, VT_R4); }
  CDrvCfgProp(LPCTSTR lpszName, double* pValue) { Init(lpszName, pValue, VT_R8); }
  CDrvCfgProp(LPCTSTR lpszName, CString* pValue) { Init(lpszName, pValue, VT_BSTR); }
  // The copy points at the same field.
  CDrvCfgProp(const CDrvCfgProp& other) { Init(other.m_strName, other.m_pValue, other.m_vt); }
  CDrvCfgProp& operator=(const CDrvCfgProp&) = delete;
  ~CDrvCfgProp() override = default;

  void Serialize(CArchive&) override {}

  // The field's value with the entry's type; a bool as 1 or 0.
  virtual void GetValue(QV_CVariant& value) const;
  // Converts the value to the entry's type (a failed conversion raises its exception and
  // changes nothing) and stores it into the field.
  virtual bool SetValue(const QV_CVariant& value);

  WORD GetType() const { return m_vt; }
  void GetName(CString& name) const { name = m_strName; }
  const CString& Name() const { return m_strName; }

  void Init(LPCTSTR lpszName, void* pValue, WORD vt);

 protected:
  CDrvCfgProp() = default;

 private:
  CString m_strName;
  void* m_pValue = nullptr;
  WORD m_vt = 0;
};

// The format date (yyyymmdd) of a stored configuration; the archive's document member while a
// configuration is stored or loaded.
class CDrvCfgVer : public CObject {
  DECLARE_SERIAL(CDrvCfgVer)

 public:
  CDrvCfgVer() = default;
  explicit CDrvCfgVer(DWORD dwDate) : m_dwDate(dwDate) {}
  ~CDrvCfgVer() override = default;

  // True when dwDate is not later than the format date.
  BOOL CheckVersion(DWORD dwDate) const { return dwDate <= m_dwDate; }
  DWORD GetDate() const { return m_dwDate; }
  void Serialize(CArchive& ar) override;

  // The format test of a configuration's Serialize: false when the archive carries no date.
  static bool ArchiveHolds(const CArchive& ar, DWORD dwDate);

 private:
  DWORD m_dwDate = 0;
};

inline constexpr DWORD DRVCFG_SIGNATURE_OLD = 0x5AA5A55A;
inline constexpr DWORD DRVCFG_SIGNATURE = 0x5AA5A55B;
inline constexpr DWORD DRVCFG_DATE_OLD = 20060906;
inline constexpr DWORD DRVCFG_DATE_REMANENT = 20070117;
inline constexpr DWORD DRVCFG_DATE_ALL = 0xFFFFFFFF;
inline constexpr UINT DRVCFG_OLD_SIZE = 777;
inline constexpr UINT DRVCFG_OLD_DUMMY_OFFSET = 429;

// The legacy stored form: a packed block of 777 bytes, read only.
struct NEWINITSTRUCT {
  BYTE bytes[DRVCFG_OLD_SIZE];
};

class CDrvCfg : public CObject {
  DECLARE_SERIAL(CDrvCfg)

 public:
  CDrvCfg();
  CDrvCfg(const CDrvCfg& source);
  CDrvCfg& operator=(const CDrvCfg& source);
  ~CDrvCfg() override;

  void Serialize(CArchive& ar) override;
  // Copies every field; the target's property list is emptied, to be rebuilt on use.
  virtual void Assign(const CDrvCfg& source);
  // Loading: reads a 777-byte legacy block; storing: nothing.
  virtual void SerializeOld(CArchive& ar);
  virtual bool Compare(const CDrvCfg& other) const;
  // The driver-specific tail of a legacy block (348 bytes); the base takes nothing.
  virtual void GetOldDummy(const BYTE* pDummy);
  virtual void GetPropertyList(CStringList& names, CList<WORD, WORD>& types);
  virtual bool GetPropertyValue(LPCTSTR lpszName, QV_CVariant& value);
  virtual bool SetPropertyValue(LPCTSTR lpszName, const QV_CVariant& value);

  bool operator==(const CDrvCfg& other) const { return Compare(other); }
  void AssignOldStruct(const NEWINITSTRUCT& block);

  DRV_MODES GetTreiberMode() const { return m_GenDriverMode; }
  void SetTreiberMode(DRV_MODES mode) { m_GenDriverMode = mode; }

  // Loads a stored configuration from the file position on; false on a damaged form.
  static bool Load(QV_CMemFile& file, CDrvCfg& cfg);
  // Stores the configuration with the given format date; false on a failure.
  static bool Store(QV_CMemFile& file, CDrvCfg& cfg, DWORD dwDate);

  DWORD m_GenGlobalUpdateTime = 1000;
  CString m_ComDevice;
  DWORD m_ComPortID = 0;
  vyn::DrvDcb m_ComDcb;
  CString m_ComPhoneNumber;
  WORD m_ComRxIdleTime = 30;
  DWORD m_ComNetAddress = 0;
  WORD m_ComReCallIdleTime = 10;
  WORD m_ComConnectTime = 60;
  BYTE m_PrioCount = 1;
  DWORD m_GenPrioUpdateTime[4] = {1000, 500, 300, 100};
  bool m_GenUseGlobalUpdateTime = true;
  bool m_GenKeepUpdatelist = false;
  bool m_ComModem = false;
  bool m_ComAutoConnect = false;
  bool m_ComCallback = false;
  bool m_GenOutputWriteable = false;
  bool m_GenRemanentImage = false;

 protected:
  // Appends one entry per setting; a derived class appends its own after the base's.
  virtual void CreatePropertyList();
  CDrvCfgProp* FindProperty(LPCTSTR lpszName);
  void AddProperty(CDrvCfgProp* pProp) { m_PropList.AddTail(pProp); }

 private:
  void EnsurePropertyList();

  QV_CList<CDrvCfgProp*, CDrvCfgProp*, CDrvCfgProp> m_PropList{true, 10, nullptr};
  DRV_MODES m_GenDriverMode = DRV_MODE_HW;
};
