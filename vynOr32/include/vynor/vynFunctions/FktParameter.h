// The parameter records that function classes embed after their CFktBase part: CFktSwNeu,
// the set value of the write-set-value function, CTreiberCommand, the command of the
// driver-command function, and CExportInitStrukt, the parameters of the variable export. Each
// reads its current record and the older forms.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Array.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Variablen/ProjektVariable.h"

// Flag bits of CFktSwNeu.
enum : BYTE {
  FKTSW_DIRECT = 0x01,      // no keyboard screen or dialog
  FKTSW_VAR_LIMIT = 0x02,   // the limits are the variable's
  FKTSW_SETTING = 0x0C,     // the input mode; 1 = set value program
  FKTSW_CUR_VALUE = 0x10,   // relative: the set value is a step from the current value
  FKTSW_WRITE_SYNC = 0x20,  // wait for the controller's acknowledgement
};

// The size of the raw parameter block of records written before the record mark.
inline constexpr UINT FKTSW_OLD_BLOCK_SIZE = 156;

class CFktSwNeu : public CObject, public CPropBase {
  DECLARE_SERIAL(CFktSwNeu)

 public:
  CFktSwNeu() = default;
  explicit CFktSwNeu(const CProjektVariable& variable) : m_Variable(variable) {}
  CFktSwNeu(const CFktSwNeu&) = delete;
  CFktSwNeu& operator=(const CFktSwNeu&) = delete;

  // The record mark 0xFFFF5AA5, a version tag (sub-version 3), the link, the values, the
  // command, four flag bytes, the program name and, from (6200, 3), the wait flag. Records
  // without the mark hold the variable's number and a 156-byte raw block.
  void Serialize(CArchive& ar) override;
  virtual void OnSetProjekt(CProjekt* pProjekt) { m_Variable.SetProjekt(pProjekt); }
  virtual BOOL OnLoaded(LPARAM) { return TRUE; }
  virtual void OnRemove(LPARAM) {}
  virtual void Assign(const CFktSwNeu* pOther);
  using CPropBase::Assign;

  CProjektVariable& GetVariableLink() { return m_Variable; }
  const CProjektVariable& GetVariableLink() const { return m_Variable; }
  double GetNumValue() const { return m_dNumValue; }
  void SetNumValue(double d) { m_dNumValue = d; }
  const CString& GetStrValue() const { return m_strStrValue; }
  void SetStrValue(const CString& s) { m_strStrValue = s; }
  double GetMinimum() const { return m_dMinimum; }
  void SetMinimum(double d) { m_dMinimum = d; }
  double GetMaximum() const { return m_dMaximum; }
  void SetMaximum(double d) { m_dMaximum = d; }
  WORD GetCommand() const { return m_wCommand; }
  void SetCommand(WORD w) { m_wCommand = w; }
  const CString& GetPrgName() const { return m_strPrgName; }
  void SetPrgName(const CString& s) { m_strPrgName = s; }
  BYTE GetFlags() const { return m_byFlags; }
  void SetFlags(BYTE by) { m_byFlags = by; }
  BOOL IsDirect() const { return (m_byFlags & FKTSW_DIRECT) != 0; }
  BOOL IsVarLimit() const { return (m_byFlags & FKTSW_VAR_LIMIT) != 0; }
  BYTE GetSetting() const { return static_cast<BYTE>((m_byFlags & FKTSW_SETTING) >> 2); }
  BOOL IsCurValue() const { return (m_byFlags & FKTSW_CUR_VALUE) != 0; }
  BOOL IsWriteSync() const { return (m_byFlags & FKTSW_WRITE_SYNC) != 0; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_Variable.GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktSwNeu"); }
  static CPropStatic m_cStatic;

 protected:
  template <class T, T CFktSwNeu::*M>
  void GetFieldProp(T& value, CPropParam*, int&) { value = this->*M; }
  template <class T, T CFktSwNeu::*M>
  tagPropError SetFieldProp(const T& value, int) {
    this->*M = value;
    return PROP_OK;
  }
  template <BYTE BIT>
  void GetFlagProp(bool& value, CPropParam*, int&) { value = (m_byFlags & BIT) != 0; }
  template <BYTE BIT>
  tagPropError SetFlagProp(const bool& value, int);
  void GetSettingProp(BYTE& value, CPropParam*, int&) { value = GetSetting(); }
  tagPropError SetSettingProp(const BYTE& value, int);

 private:
  void StoreRecord(CArchive& ar);
  void LoadMarkedRecord(CArchive& ar);
  void LoadOldRecord(CArchive& ar, DWORD dwVariableNumber);
  BYTE FlagByte(CArchive& ar, BYTE byMask);

  CProjektVariable m_Variable;
  double m_dNumValue = 0.0;
  CString m_strStrValue;
  double m_dMinimum = 0.0;
  double m_dMaximum = 0.0;
  WORD m_wCommand = 0;
  CString m_strPrgName;
  BYTE m_byFlags = 0;
};

class CTreiberCommand : public CObject, public CPropBase {
  DECLARE_SERIAL(CTreiberCommand)

 public:
  CTreiberCommand() = default;
  // From an old raw block: WORD IsFilterRT, WORD DrvIndex, WORD Command, then UsrCommand
  // (UTF-16) from byte 6 and ResString from byte 506, each ending at its terminator or at the
  // end of its field.
  CTreiberCommand(const BYTE* pBlock, UINT nSize);
  CTreiberCommand(const CTreiberCommand&) = delete;
  CTreiberCommand& operator=(const CTreiberCommand&) = delete;

  // A version tag (sub-version 2), the filter byte, DrvIndex (a WORD before (6201, 2)), the
  // command and the two texts.
  void Serialize(CArchive& ar) override;
  virtual BOOL OnLoaded(LPARAM) { return TRUE; }
  virtual void OnRemove(LPARAM) {}
  virtual void Assign(const CTreiberCommand* pOther);
  using CPropBase::Assign;

  BOOL IsFilterRT() const { return m_bIsFilterRT; }
  void SetFilterRT(BOOL b) { m_bIsFilterRT = b ? TRUE : FALSE; }
  DWORD GetDrvIndex() const { return m_dwDrvIndex; }
  void SetDrvIndex(DWORD dw) { m_dwDrvIndex = dw; }
  WORD GetCommand() const { return m_wCommand; }
  void SetCommand(WORD w) { m_wCommand = w; }
  const CString& GetUsrCommand() const { return m_strUsrCommand; }
  void SetUsrCommand(const CString& s) { m_strUsrCommand = s; }
  const CString& GetResString() const { return m_strResString; }
  void SetResString(const CString& s) { m_strResString = s; }

  CObject* GetThis() override { return this; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CTreiberCommand"); }
  static CPropStatic m_cStatic;

 protected:
  template <class T, T CTreiberCommand::*M>
  void GetFieldProp(T& value, CPropParam*, int&) { value = this->*M; }
  template <class T, T CTreiberCommand::*M>
  tagPropError SetFieldProp(const T& value, int) {
    this->*M = value;
    return PROP_OK;
  }
  void GetFilterProp(bool& value, CPropParam*, int&) { value = m_bIsFilterRT != 0; }
  tagPropError SetFilterProp(const bool& value, int) {
    m_bIsFilterRT = value ? TRUE : FALSE;
    return PROP_OK;
  }

 private:
  BOOL m_bIsFilterRT = FALSE;
  DWORD m_dwDrvIndex = 0;
  WORD m_wCommand = 0;
  CString m_strUsrCommand;
  CString m_strResString;
};

// The size of the raw parameter block of export records written before the record mark.
inline constexpr UINT EXPORT_OLD_BLOCK_SIZE = 206;

// The exported variables: links that carry their own properties; copies keep the link's class.
class CExportVarArray : public QV_CArray<CProjektVariable*, CProjektVariable*, CProjektVariable> {
 public:
  CExportVarArray() : QV_CArray(true, RUNTIME_CLASS(CProjektVariable)) {}
  CExportVarArray& operator=(const CExportVarArray& src) {
    QV_CArray::operator=(src);
    return *this;
  }
  CProjektVariable* CreateType(const CProjektVariable* pSource) override {
    return pSource != nullptr ? pSource->Clone() : nullptr;
  }
};

class CExportInitStrukt : public CObject, public CPropBase {
  DECLARE_SERIAL(CExportInitStrukt)

 public:
  explicit CExportInitStrukt(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}
  CExportInitStrukt(const CExportInitStrukt&) = delete;
  CExportInitStrukt& operator=(const CExportInitStrukt&) = delete;

  // The record mark 0x5AA5, the record version 2, the fields, a reserved empty text and the
  // variables. Records without the mark hold the format, a 206-byte raw block and the rest of
  // the names of the variables, separated by "|".
  void Serialize(CArchive& ar) override;
  virtual BOOL OnLoaded(LPARAM) { return TRUE; }
  virtual void OnRemove(LPARAM) {}
  // Every field but the project; the variables as copies.
  virtual void Assign(const CExportInitStrukt* pOther);
  using CPropBase::Assign;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }
  BOOL IsUniText() const { return m_bIsUniText; }
  void SetUniText(BOOL b) { m_bIsUniText = b ? TRUE : FALSE; }
  SHORT GetFormat() const { return m_nFormat; }
  void SetFormat(SHORT n) { m_nFormat = n; }
  SHORT GetInitVal() const { return m_nInitVal; }
  void SetInitVal(SHORT n) { m_nInitVal = n; }
  SHORT GetType() const { return m_nType; }
  void SetType(SHORT n) { m_nType = n; }
  const CString& GetAppName() const { return m_strAppName; }
  void SetAppName(const CString& s) { m_strAppName = s; }
  const CString& GetFileName() const { return m_strFileName; }
  void SetFileName(const CString& s) { m_strFileName = s; }
  CExportVarArray& GetVars() { return m_Vars; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CExportInitStrukt"); }
  static CPropStatic m_cStatic;

 protected:
  template <class T, T CExportInitStrukt::*M>
  void GetFieldProp(T& value, CPropParam*, int&) { value = this->*M; }
  template <class T, T CExportInitStrukt::*M>
  tagPropError SetFieldProp(const T& value, int) {
    this->*M = value;
    return PROP_OK;
  }
  void GetUniTextProp(bool& value, CPropParam*, int&) { value = m_bIsUniText != 0; }
  tagPropError SetUniTextProp(const bool& value, int) {
    m_bIsUniText = value ? TRUE : FALSE;
    return PROP_OK;
  }
  // A negative index: the count; else the link at the index.
  void GetVarsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*);
  // Appends a new link of the record's project.
  tagPropError SetVarsNode(LONG, DWORD& dwCount, CPropBase*& pChild);

 private:
  void LoadOldRecord(CArchive& ar, WORD wFormat);
  // Appends a link to each named variable that the project has; the others are skipped.
  void AddNamedVars(const CString& strNames);

  CProjekt* m_pProjekt;
  BOOL m_bIsUniText = FALSE;
  SHORT m_nFormat = 0;
  SHORT m_nInitVal = 0;
  SHORT m_nType = 0;
  CString m_strAppName;
  CString m_strFileName;
  CExportVarArray m_Vars;
};

// A text of an old raw block: UTF-16 units (b16) or 8-bit characters from the offset up to
// the terminator or the end of the field, whichever comes first.
CString OldBlockText(const BYTE* pBlock, UINT nSize, UINT nOffset, UINT nFieldEnd, BOOL b16);
