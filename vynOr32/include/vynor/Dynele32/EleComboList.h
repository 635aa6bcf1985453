// CEleComboList: the combo and list box element. It shows a fixed list of entries; the entry
// whose value matches the first variable is selected, and choosing one writes its value, runs
// its function, or both. This file holds the entries and the element's record.
#pragma once

#include "qvtools/QV_ObList.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/vynFunctions/DynEleFkt.h"

// The class sub-version of the element's record.
inline constexpr WORD ELE_COMBOLIST_SUBVERSION = 5;

// One entry: the text shown, the value written on choosing it (when SetValue is on) and the
// function run on choosing it.
class CComboListEntryNew : public CObject {
  DECLARE_SERIAL(CComboListEntryNew)

 public:
  CComboListEntryNew() = default;
  explicit CComboListEntryNew(CProjekt* pProjekt) : m_Function(pProjekt), m_projekt(pProjekt) {}
  CComboListEntryNew(CProjekt* pProjekt, const class CComboListEntry& older);
  CComboListEntryNew(const CComboListEntryNew& other) : CObject() { *this = other; }
  CComboListEntryNew& operator=(const CComboListEntryNew& other);

  // The function link's record, then text, value and the set-value byte; no version tag.
  // Loading gives the entry the archive's project after the link.
  void Serialize(CArchive& ar) override;
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  BOOL m_bSetValue = TRUE;
  CString m_strText;
  CString m_strValue;
  CDynEleFkt m_Function;

 private:
  CProjektPtr m_projekt;
};

// The entry of older screen files: text and value.
class CComboListEntry : public CObject {
  DECLARE_SERIAL(CComboListEntry)

 public:
  CComboListEntry() = default;
  explicit CComboListEntry(const CComboListEntryNew& entry) : m_strText(entry.m_strText), m_strValue(entry.m_strValue) {}
  void Serialize(CArchive& ar) override;

  CString m_strText;
  CString m_strValue;
};

class CEleComboList : public CEleDyn {
  DECLARE_SERIAL(CEleComboList)

 public:
  CEleComboList();

  // The version tag, the process-linked record, the control kind and the entries (in the older
  // form before 6220/4), the pending value text from 6200/2, the keep flag from 6210/3 and the
  // selection colours from 6500/5.
  void Serialize(CArchive& ar) override;
  BOOL GetText(CString& text) override {
    text = m_strPendingValueText;
    return TRUE;
  }
  int GetElementType() override { return 24; }

  // The index of the first entry whose value matches the variable's: a string variable's text
  // exactly, else its scaled value within the machine epsilon (relative above 1) of the entry's
  // value read as a number; -1 for none.
  int FindEntryFor(CVariableRT* pVariable) const;
  CComboListEntryNew* GetEntry(INT_PTR nIndex) const;
  INT_PTR GetEntryCount() const { return m_entries.GetCount(); }
  // The element takes the entry over.
  void AddEntry(CComboListEntryNew* pEntry) { m_entries.AddTail(pEntry); }

  LONG m_nControlKind = 0;
  CString m_strPendingValueText;
  LONG m_bKeepSelection = 1;
  COLORREF m_selTextColor;
  COLORREF m_selBackColor;

 private:
  void SerializeOlderEntries(CArchive& ar);

  QV_CObList m_entries{10};
  // The older entries of the last store in the older form: the archive knows them by address
  // until it is done, so they live as long as the element.
  QV_CObList m_storedOlderEntries{10};
};
