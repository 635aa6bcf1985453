// The functions that change the running project as a whole: "Functions active/inactive at
// limit" (42), "Functions active at limit" (51) and "Functions inactive at limit" (52) switch the
// limit functions of the project; "Reload project online" (106) asks for a reload; "Language
// change" (79) loads another string table, font list and folders.
#pragma once

#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktRecords.h"

inline constexpr SHORT FKT_TYPE_FUNCTIONS_ON_OFF = 42;
inline constexpr SHORT FKT_TYPE_FUNCTIONS_ON = 51;
inline constexpr SHORT FKT_TYPE_FUNCTIONS_OFF = 52;
inline constexpr SHORT FKT_TYPE_RELOAD_PROJECT = 106;
inline constexpr SHORT FKT_TYPE_READ_TEXTLIST = 79;

class CFktVerwaltung : public CFktBase {
  DECLARE_SERIAL(CFktVerwaltung)

 public:
  explicit CFktVerwaltung(CProjekt* pProjekt = nullptr, BYTE byType = FKT_TYPE_FUNCTIONS_ON)
      : CFktBase(pProjekt), m_byType(byType) {}

  // The base record, a version tag (sub-version 1), the type byte.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_byType; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_SERVER | FKT_EXEC_STANDBY; }
  int GetPriority() const override { return 1; }
  // Inverts (42), sets (51) or clears (52) the project's switch; a change is written to system
  // variable 6 and to the settings "FUNKTIONEN"/"EIN". TRUE in every case.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL HasParameters() const override { return FALSE; }
  BOOL GetParamText(CString&) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

 private:
  BYTE m_byType;
};

class CFktAppNachladen : public CFktBase {
  DECLARE_SERIAL(CFktAppNachladen)

 public:
  explicit CFktAppNachladen(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the reload record.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_RELOAD_PROJECT; }
  int GetPriority() const override { return 1; }
  // The online reload is not in this runtime: "not available", FALSE.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // Clears IsAll; no dialog.
  BOOL RuntimeInput(HWND, LPARAM) override;
  BOOL HasParameters() const override { return FALSE; }
  // Text 2985 with IsAll, else 2055.
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  QV_CNachladen& GetNachladen() { return m_Nachladen; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAppNachladen"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetAllProp(bool& value, CPropParam*, int&) { value = m_Nachladen.IsAll() != 0; }
  tagPropError SetAllProp(const bool& value, int) {
    m_Nachladen.SetAll(value);
    return PROP_OK;
  }

 private:
  QV_CNachladen m_Nachladen;
};

class CFktAppTextListe : public CFktBase {
  DECLARE_SERIAL(CFktAppTextListe)

 public:
  explicit CFktAppTextListe(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 3), the file name; from (6000, 2) the text,
  // media and help folders and the font list; from (6500, 3) the graphics folder. An older
  // record keeps the defaults of what it lacks.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_READ_TEXTLIST; }
  int GetPriority() const override { return 2; }
  // Loads the string table of the file, points the running project's text, media, help and
  // graphics folders to the function's (the graphics reloaded when that folder changed) and
  // tells the main window; FALSE without one (the switch is made all the same).
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // The "Language change" dialog; TRUE when the operator confirms it.
  BOOL RuntimeInput(HWND hParent, LPARAM) override;
  // The file name (or "???"), " - " and the font list (or "???").
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  // The six texts in their stored order of declaration.
  enum Field { FILE_NAME, FONT_LIST, FILE_DIRECTORY, MEDIA_DIRECTORY, HELP_DIRECTORY, GRAPHICS_DIRECTORY, FIELDS };
  const CString& Get(Field n) const { return m_strFields[n]; }
  void Set(Field n, const CString& s) { m_strFields[n] = s; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAppTextListe"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  template <Field N>
  void GetFieldProp(CString& value, CPropParam*, int&) {
    value = m_strFields[N];
  }
  template <Field N>
  tagPropError SetFieldProp(const CString& value, int) {
    m_strFields[N] = value;
    return PROP_OK;
  }

 private:
  CString m_strFields[FIELDS] = {CString(), CString(), CString(u"\\"), CString(u"\\"), CString(u"\\"), CString(u"\\")};
};
