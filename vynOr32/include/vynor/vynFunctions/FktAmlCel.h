// The list print and export functions: "Print AML or CEL" (5) and "Export AML" (6) / "Export
// CEL" (76) print or export the entries their list filter selects; "Switch online priniting
// on/off" (22) switches the online printer; "Switch online printer" (120) gives it another
// printer.
#pragma once

#include <memory>

#include "vynor/vynFunctions/FktBase.h"

class QV_CAmlCelFilter;

inline constexpr SHORT FKT_TYPE_PRINT_AML_CEL = 5;
inline constexpr SHORT FKT_TYPE_EXPORT_AML = 6;
inline constexpr SHORT FKT_TYPE_EXPORT_CEL = 76;
inline constexpr SHORT FKT_TYPE_SWITCH_ONLINE_PRINT = 22;
inline constexpr SHORT FKT_TYPE_SWITCH_ONLINE_PRINTER = 120;

// The print and export functions carry the list filter that selects their entries.
class CFktAmlCelDruck : public CFktBase {
  DECLARE_SERIAL(CFktAmlCelDruck)

 public:
  // The filter of a new alarm list filter, without automatic name, for the list of bAML.
  explicit CFktAmlCelDruck(CProjekt* pProjekt = nullptr, BOOL bAML = TRUE);
  ~CFktAmlCelDruck() override;

  // The base record, a version tag (sub-version 1), the list filter's record.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_PRINT_AML_CEL; }
  int GetPriority() const override { return 3; }
  // The filter entered first when it is entered at run time; the own project's alarm or event
  // module prints the entries the filter selects through a print job. FALSE without the module.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // The sheet "Filter" with the page "List" on a copy; the filter takes it on OK, keeping its
  // font.
  BOOL RuntimeInput(HWND, LPARAM) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // "[AML]" or "[CEL]".
  BOOL GetParamText(CString& strText) override;

  QV_CAmlCelFilter& GetFilter() { return *m_pFilter; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAmlCelDruck"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  std::unique_ptr<QV_CAmlCelFilter> m_pFilter;
};

class CFktAmlCelExport : public CFktBase {
  DECLARE_SERIAL(CFktAmlCelExport)

 public:
  // The filter of a new list filter (dBase, automatic name) for the alarm list with type 6,
  // else the event list.
  explicit CFktAmlCelExport(CProjekt* pProjekt = nullptr, BYTE byType = FKT_TYPE_EXPORT_AML);
  ~CFktAmlCelExport() override;

  // The base record, a version tag (sub-version 1), the list filter's record, the type byte.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_byType; }
  int GetPriority() const override { return 2; }
  // Writes the entries the filter selects from the list module of each project the filter
  // names (or the own) into the text file of today in the project's export folder. FALSE for
  // the dBase, XML and SQL formats (nothing written), without a list module, when the answers
  // do not come in time or the file is not written.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // The sheet "Filter" with the export page on a copy; the filter takes it on OK.
  BOOL RuntimeInput(HWND, LPARAM) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // " dbase", " XML", " SQL" or " CSV".
  BOOL GetParamText(CString& strText) override;

  QV_CAmlCelFilter& GetFilter() { return *m_pFilter; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAmlCelExport"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  BYTE m_byType;
  std::unique_ptr<QV_CAmlCelFilter> m_pFilter;
};

class CFktOnlineDruck : public CFktBase {
  DECLARE_SERIAL(CFktOnlineDruck)

 public:
  enum Action : BYTE { TOGGLE = 0, ON = 1, OFF = 2 };

  explicit CFktOnlineDruck(CProjekt* pProjekt = nullptr, BYTE byAction = ON) : CFktBase(pProjekt), m_byAction(byAction) {}

  // The base record, a version tag (sub-version 1), the action byte.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_SWITCH_ONLINE_PRINT; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_SERVER | FKT_EXEC_STANDBY; }
  int GetPriority() const override { return 1; }
  // Switches online printing on (1), off (2) or over (else); without an online printer the
  // state lives in the settings "DEFAULT"/"ONLINE_DRUCKEN", and system variable 51 shows it.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // The choice of on, off or switch over; FALSE when it is cancelled.
  BOOL RuntimeInput(HWND hWnd, LPARAM) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // Text 2027 (on), 2028 (off) or 2038 (toggle).
  BOOL GetParamText(CString& strText) override;

  BYTE GetAction() const { return m_byAction; }
  void SetAction(BYTE by) { m_byAction = by; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktOnlineDruck"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetActionProp(BYTE& value, CPropParam*, int&) { value = m_byAction; }
  tagPropError SetActionProp(const BYTE& value, int) {
    m_byAction = value;
    return PROP_OK;
  }

 private:
  BYTE m_byAction;
};

class CFktOnlineDruckUmschalten : public CFktBase {
  DECLARE_SERIAL(CFktOnlineDruckUmschalten)

 public:
  explicit CFktOnlineDruckUmschalten(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the printer name, IsDialogRT as 32 bits.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_SWITCH_ONLINE_PRINTER; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_ACTUAL; }
  int GetPriority() const override { return 3; }
  // FALSE when it asks at run time or the project has no online printer.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return FALSE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // The printer, or text 5482 "<no printer>".
  BOOL GetParamText(CString& strText) override;

  const CString& GetPrinter() const { return m_strPrinter; }
  void SetPrinter(const CString& s) { m_strPrinter = s; }
  BOOL IsDialogRT() const { return m_bIsDialogRT; }
  void SetDialogRT(BOOL b) { m_bIsDialogRT = b ? TRUE : FALSE; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktOnlineDruckUmschalten"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetDialogProp(bool& value, CPropParam*, int&) { value = m_bIsDialogRT != 0; }
  tagPropError SetDialogProp(const bool& value, int) {
    m_bIsDialogRT = value ? TRUE : FALSE;
    return PROP_OK;
  }
  void GetPrinterProp(CString& value, CPropParam*, int&) { value = m_strPrinter; }
  tagPropError SetPrinterProp(const CString& value, int) {
    m_strPrinter = value;
    return PROP_OK;
  }

 private:
  CString m_strPrinter;
  BOOL m_bIsDialogRT = TRUE;
};
