// What a driver tells the runtime about itself (CTrbInfo), and one entry of the type
// information the runtime passes to a driver (CDrvType, a process variable id).
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Array.h"
#include "qvtools/QV_Map.h"

class CTrbInfo : public CObject {
  DECLARE_SERIAL(CTrbInfo)

 public:
  CTrbInfo() = default;
  CTrbInfo(bool bStatusverarbeitung, bool bUserCommand, bool bInternSimul, bool bSofwareStartStop, bool bIsStart,
           bool bIsStop, bool bIsModeSimul, bool bIsModeHw, bool bProzAb, bool bStructInfo, bool bNeedTypeInfo,
           bool bNeedVarByStart, bool bTagNrAsName, bool bBrowse, bool bDeferredStart, LPCTSTR lpszQoxExpDll);
  CTrbInfo(const CTrbInfo& source);
  CTrbInfo& operator=(const CTrbInfo& source);
  ~CTrbInfo() override = default;

  void Serialize(CArchive& ar) override;
  virtual bool ValidCompile(CStringList& errors);
  virtual void Info(CString& text) const;
  virtual void Assign(const CTrbInfo& source);
  // The legacy fixed block of 4026 bytes.
  void SerializeStruct(CArchive& ar);

  // Appends a copy of the name unless it is empty.
  void AddDBFile(LPCTSTR lpszName);
  const CStringArray& GetArrDrvFiles() const { return m_ArrDrvFiles; }
  const CString& GetQoxExpDll() const { return m_QoxExpDll; }
  void SetQoxExpDll(LPCTSTR lpszName) { m_QoxExpDll = lpszName; }

#define QV_TRBINFO_FLAG(name)                          \
  bool Get##name() const { return m_##name; }          \
  void Set##name(bool bValue) { m_##name = bValue; }
  QV_TRBINFO_FLAG(Statusverarbeitung)
  QV_TRBINFO_FLAG(UserCommand)
  QV_TRBINFO_FLAG(InternSimul)
  QV_TRBINFO_FLAG(SofwareStartStop)
  QV_TRBINFO_FLAG(IsStart)
  QV_TRBINFO_FLAG(IsStop)
  QV_TRBINFO_FLAG(IsMode_Simul)
  QV_TRBINFO_FLAG(IsMode_Hw)
  QV_TRBINFO_FLAG(ProzAb)
  QV_TRBINFO_FLAG(StructInfo)
  QV_TRBINFO_FLAG(NeedTypeInfo)
  QV_TRBINFO_FLAG(NeedVarByStart)
  QV_TRBINFO_FLAG(TagNrAsName)
  QV_TRBINFO_FLAG(Browse)
  QV_TRBINFO_FLAG(DeferredStart)
#undef QV_TRBINFO_FLAG

  static constexpr UINT kStructSize = 4026;

 private:
  // The eleven flags from Statusverarbeitung to NeedTypeInfo, in stored order.
  bool* LeadingFlags(std::size_t index);

  bool m_Statusverarbeitung = true;
  bool m_UserCommand = false;
  bool m_InternSimul = true;
  bool m_SofwareStartStop = true;
  bool m_IsStart = false;
  bool m_IsStop = false;
  bool m_IsMode_Simul = false;
  bool m_IsMode_Hw = false;
  bool m_ProzAb = false;
  bool m_StructInfo = false;
  bool m_NeedTypeInfo = false;
  CString m_QoxExpDll;
  bool m_NeedVarByStart = false;
  bool m_TagNrAsName = false;
  CStringArray m_ArrDrvFiles;
  bool m_Browse = false;
  bool m_DeferredStart = false;
};

class CDrvType : public CObject {
  DECLARE_SERIAL(CDrvType)

 public:
  CDrvType() = default;
  explicit CDrvType(DWORD dwPvID) : m_PvID(dwPvID) {}
  CDrvType(const CDrvType& source) : CObject() { Assign(source); }
  CDrvType& operator=(const CDrvType& source) {
    Assign(source);
    return *this;
  }
  ~CDrvType() override = default;

  DWORD GetPvID() const { return m_PvID; }
  void SetPvID(DWORD dwPvID) { m_PvID = dwPvID; }

  void Serialize(CArchive& ar) override;
  virtual bool ValidCompile(CStringList&) { return true; }
  virtual void Info(CString&) const {}
  virtual void Assign(const CDrvType& source) {
    if (this != &source) m_PvID = source.m_PvID;
  }

 private:
  DWORD m_PvID = 0xFFFFFFFF;
};

// The type information: data type name to its entries.
using QV_CDrvTypeArray = QV_CArray<CDrvType*, CDrvType*, CDrvType>;
using QV_CDrvTypeInfo = QV_CMap<CString, LPCTSTR, QV_CDrvTypeArray*, QV_CDrvTypeArray*, QV_CDrvTypeArray>;
