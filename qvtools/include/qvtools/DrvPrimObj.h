// One kind of object that a driver can address in its controller (a primary object type):
// object type and data type, visibility, access, count, the address parts shown, alignment,
// block size and names; and the bit widths of the data types.
#pragma once

#include "platform/framework.h"
#include "qvtools/CompileError.h"
#include "qvtools/QV_Map.h"

inline constexpr WORD QV_PRIM_STATUS_DELETED = 16;
inline constexpr WORD QV_PRIM_STATUS_VISIBLE = 6;
inline constexpr WORD QV_PRIM_STATUS_HIDDEN = 5;
inline constexpr WORD QV_PRIM_ACCESS_READ = 0;
inline constexpr WORD QV_PRIM_ACCESS_WRITE = 1;
inline constexpr WORD QV_PRIM_ACCESS_READWRITE = 2;

class CDrvPrimObj : public CObject {
  DECLARE_SERIAL(CDrvPrimObj)

 public:
  CDrvPrimObj() = default;
  CDrvPrimObj(WORD wObjType, BYTE byDatatyp, WORD wStatus, WORD wAccess, bool bViewNet, bool bViewDb, bool bViewOfs,
              bool bViewBit, WORD wCount, LPCTSTR pszObjName, LPCTSTR pszDataName);
  // An alignment or block size of 0 or 1 is stored as 1.
  CDrvPrimObj(WORD wObjType, BYTE byDatatyp, DWORD dwAlignment, DWORD dwBlockSize, WORD wStatus, WORD wAccess,
              bool bViewNet, bool bViewDb, bool bViewOfs, bool bViewBit, WORD wCount, LPCTSTR pszObjName,
              LPCTSTR pszDataName);
  CDrvPrimObj(const CDrvPrimObj& source);
  CDrvPrimObj& operator=(const CDrvPrimObj& source);
  ~CDrvPrimObj() override = default;

  virtual void Assign(const CDrvPrimObj* pSource);
  // True: the base record has nothing to check.
  virtual bool ValidCompile(CCompileErrorList& errors);
  // Appends "name:… objname:… obj:… dataname:… data:… align:… block:…".
  virtual void Info(CString& strInfo) const;

  bool operator==(const CDrvPrimObj& other) const;
  bool operator!=(const CDrvPrimObj& other) const { return !(*this == other); }

  const CString& GetPrimName() const { return m_strPrimName; }
  WORD GetObjType() const { return m_wObjType; }
  WORD GetStatus() const { return m_wStatus; }
  WORD GetAccess() const { return m_wAccess; }
  WORD GetCount() const { return m_wCount; }
  BYTE GetDatatyp() const { return m_byDatatyp; }
  DWORD GetAlignment() const { return m_dwAlignment; }
  DWORD GetBlockSize() const { return m_dwBlockSize; }
  const CString& GetObjName() const { return m_strObjName; }
  const CString& GetDataName() const { return m_strDataName; }
  bool IsDeleted() const { return m_wStatus == QV_PRIM_STATUS_DELETED; }
  bool IsVisible() const { return m_wStatus == QV_PRIM_STATUS_VISIBLE; }
  bool IsHidden() const { return m_wStatus == QV_PRIM_STATUS_HIDDEN; }
  bool IsRead() const { return m_wAccess == QV_PRIM_ACCESS_READ || m_wAccess == QV_PRIM_ACCESS_READWRITE; }
  bool IsWrite() const { return m_wAccess == QV_PRIM_ACCESS_WRITE || m_wAccess == QV_PRIM_ACCESS_READWRITE; }
  bool IsViewNet() const { return m_bViewNet; }
  bool IsViewDb() const { return m_bViewDb; }
  bool IsViewOfs() const { return m_bViewOfs; }
  bool IsViewBit() const { return m_bViewBit; }

  void SetPrimName(LPCTSTR pszName) { m_strPrimName = pszName; }
  void SetPrimName(const CString& strName) { m_strPrimName = strName; }
  void SetObjName(LPCTSTR pszName) { m_strObjName = pszName; }
  void SetObjName(const CString& strName) { m_strObjName = strName; }
  void SetDataName(LPCTSTR pszName) { m_strDataName = pszName; }
  void SetDataName(const CString& strName) { m_strDataName = strName; }
  void SetObjType(WORD wObjType) { m_wObjType = wObjType; }
  void SetStatus(WORD wStatus) { m_wStatus = wStatus; }
  void SetAccess(WORD wAccess) { m_wAccess = wAccess; }
  void SetCount(WORD wCount) { m_wCount = wCount; }
  void SetDatatyp(BYTE byDatatyp) { m_byDatatyp = byDatatyp; }
  void SetViewNet(bool bView) { m_bViewNet = bView; }
  void SetViewDb(bool bView) { m_bViewDb = bView; }
  void SetViewOfs(bool bView) { m_bViewOfs = bView; }
  void SetViewBit(bool bView) { m_bViewBit = bView; }
  void SetAlignment(DWORD dwAlignment) { m_dwAlignment = AtLeastOne(dwAlignment); }
  void SetBlockSize(DWORD dwBlockSize) { m_dwBlockSize = AtLeastOne(dwBlockSize); }

  // Data type * 65536 + object type.
  static DWORD GetKey(BYTE byDatatyp, WORD wObjType) { return static_cast<DWORD>(byDatatyp) << 16 | wObjType; }
  DWORD GetKey() const { return GetKey(m_byDatatyp, m_wObjType); }
  // Alignment and size in bits of a data type (texts: 65535 and count characters).
  static DWORD GetAligmentInBit(BYTE byDatatyp);
  static DWORD GetDataSizeInBit(BYTE byDatatyp, DWORD dwCount);
  DWORD GetAligmentInBit() const { return GetAligmentInBit(m_byDatatyp); }
  DWORD GetDataSizeInBit(DWORD dwCount) const { return GetDataSizeInBit(m_byDatatyp, dwCount); }

  // Schema word 5 and the fields; older schemas are read with their own layout.
  void Serialize(CArchive& ar) override;

 private:
  static DWORD AtLeastOne(DWORD dw) { return dw <= 1 ? 1 : dw; }

  CString m_strPrimName;
  WORD m_wObjType = 0;
  WORD m_wStatus = 0;
  WORD m_wAccess = 0;
  WORD m_wCount = 0;
  BYTE m_byDatatyp = 0;
  bool m_bViewNet = true;
  bool m_bViewDb = true;
  bool m_bViewOfs = true;
  bool m_bViewBit = true;
  DWORD m_dwAlignment = 0xFFFFFFFF;
  DWORD m_dwBlockSize = 0xFFFFFFFF;
  CString m_strObjName;
  CString m_strDataName;
};

// A driver's primary objects, keyed by CDrvPrimObj::GetKey: owning, item class CDrvPrimObj.
class CMapDrvPrimObj : public QV_CSyncMap<DWORD, DWORD, CDrvPrimObj*, CDrvPrimObj*, CDrvPrimObj> {
 public:
  CMapDrvPrimObj() : QV_CSyncMap(true, 10, RUNTIME_CLASS(CDrvPrimObj)) {}
};
