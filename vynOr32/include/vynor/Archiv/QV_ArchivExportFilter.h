// The settings of one archive export: the archive, the period (its time filter), the columns,
// the file's name, format and encoding; and the export that writes the archive's records of
// the period as text lines into a file of the project's export folder.
#pragma once

#include "platform/framework.h"
#include "vynor/Listen/QV_ZeitFilter.h"
#include "vynor/Prop/PropBase.h"

class CProjektRT;

class QV_CArchivExportFilter : public CObject, public CPropBase {
  DECLARE_SERIAL(QV_CArchivExportFilter)

 public:
  // Flags A.
  static constexpr WORD kFilterRT = 0x0001;
  // Flags B.
  static constexpr WORD kMatchCase = 0x0001;
  static constexpr WORD kAutoName = 0x0008;
  static constexpr WORD kDBASE = 0x0020;
  static constexpr WORD kChargeName = 0x0040;
  static constexpr WORD kXML = 0x0080;
  static constexpr WORD kSQL = 0x0100;

  QV_CArchivExportFilter() = default;
  QV_CArchivExportFilter(const QV_CArchivExportFilter& other) : CObject(), CPropBase() { *this = other; }
  QV_CArchivExportFilter& operator=(const QV_CArchivExportFilter& other);
  ~QV_CArchivExportFilter() override = default;

  // Always tagged 6500.3 (32-bit version): name, archive, format, both flag words, backup,
  // database and table (from sub-version 3), the time filter, ResString, three reserve words,
  // the Unicode byte (from sub-version 2).
  void Serialize(CArchive& ar) override;

  BOOL IsFilterRT() const { return (m_wFlagsA & kFilterRT) != 0; }
  void SetFilterRT(BOOL bSet) { SetFlag(m_wFlagsA, kFilterRT, bSet); }
  BOOL IsAutoName() const { return (m_wFlagsB & kAutoName) != 0; }
  void SetAutoName(BOOL bSet) { SetFlag(m_wFlagsB, kAutoName, bSet); }
  BOOL IsDBASE() const { return (m_wFlagsB & kDBASE) != 0; }
  void SetDBASE(BOOL bSet) { SetFlag(m_wFlagsB, kDBASE, bSet); }
  BOOL IsXML() const { return (m_wFlagsB & kXML) != 0; }
  void SetXML(BOOL bSet) { SetFlag(m_wFlagsB, kXML, bSet); }
  BOOL IsSQL() const { return (m_wFlagsB & kSQL) != 0; }
  void SetSQL(BOOL bSet) { SetFlag(m_wFlagsB, kSQL, bSet); }
  BOOL IsChargeName() const { return (m_wFlagsB & kChargeName) != 0; }
  void SetChargeName(BOOL bSet) { SetFlag(m_wFlagsB, kChargeName, bSet); }
  BOOL IsUnicode() const { return m_bIsUnicode != 0; }

  // The export file's path at the time: the export folder ([PATH] EXPORTARV, made when
  // missing), the name (automatic: the archive's first two characters, the time's stem and,
  // but for dBase, the postfix Name) cut before its last ".", and ".DBF", ".XML" or ".TXT".
  // FALSE, logged, when the name or the archive name names another folder.
  BOOL BuildExportPath(CProjektRT* pProjekt, DWORD dwNow, CString& strPath) const;
  // Appends the records of the archive's files in [from, to) (to 0: open end), oldest file
  // first, to the file at the path, in the format's columns. FALSE when no file lies in the
  // period or one cannot be written (logged).
  BOOL ExportPeriod(CProjektRT* pProjekt, const CString& strPath, DWORD dwFrom, DWORD dwTo) const;

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CArchivExportFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new QV_CArchivExportFilter; }
  static CPropStatic m_cStatic;

  BYTE m_bIsUnicode = 0;
  CString m_strName;
  CString m_strArvName;
  CString m_strFormat;
  WORD m_wFlagsA = 0;
  WORD m_wFlagsB = 0;
  BYTE m_nBackup = 0;
  CString m_strDatabase;
  CString m_strDBTable;
  QV_CZeitFilter m_TimeFilter;
  CString m_strResString;
  DWORD m_dwReserve[3] = {0, 0, 0};

 private:
  static void SetFlag(WORD& wFlags, WORD wBit, BOOL bSet) {
    wFlags = static_cast<WORD>(bSet ? wFlags | wBit : wFlags & ~wBit);
  }
  template <class T, T QV_CArchivExportFilter::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T QV_CArchivExportFilter::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  template <WORD QV_CArchivExportFilter::*pWord, WORD wBit>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = (this->*pWord & wBit) != 0;
  }
  template <WORD QV_CArchivExportFilter::*pWord, WORD wBit>
  tagPropError SetFlagProp(const bool& value, int) {
    SetFlag(this->*pWord, wBit, value);
    return PROP_OK;
  }
  void GetUnicodeProp(bool& value, CPropParam*, int&) { value = m_bIsUnicode != 0; }
  tagPropError SetUnicodeProp(const bool& value, int) {
    m_bIsUnicode = value ? 1 : 0;
    return PROP_OK;
  }
  void GetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
};
