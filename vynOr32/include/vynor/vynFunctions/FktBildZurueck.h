// CFktBildZurueck: the screen-back function. It reopens the screen that was shown last in one of
// its frames, taking entries from the application's screen history newest first; a project
// without such a function keeps no history.
#pragma once

#include "platform/framework.h"
#include "vynor/vynFunctions/FktBase.h"

class CBildHistoryEntry;

inline constexpr SHORT FKT_TYPE_LAST_PICTURE = 4;

class CFktBildZurueck : public CFktBase {
  DECLARE_SERIAL(CFktBildZurueck)

 public:
  enum : WORD { CLASS_VERSION = 2 };

  // Every constructor gives the application its screen history when it has none.
  explicit CFktBildZurueck(CProjekt* pProjekt = nullptr);
  CFktBildZurueck(const CFktBildZurueck& other);

  // The base record, a version tag (sub-version 2) and the frame list; read from 6000.2.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  DWORD GetFktType() const override { return FKT_TYPE_LAST_PICTURE; }
  // Runs where it is triggered; the flags cannot be edited.
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_ACTUAL; }
  int GetPriority() const override { return 1; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  // Reopens the newest history entry whose screen runs in one of the frames; entries newer
  // than it, or all when none matches, are discarded. TRUE when a screen was reopened.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // "[...]" with frames, "???" without.
  BOOL GetParamText(CString& strText) override;

  CStringList& GetTemplates() { return m_Templates; }
  const CStringList& GetTemplates() const { return m_Templates; }
  // The frame names, each followed by ";".
  CString GetTemplatesText() const;
  // Splits at every ";"; a rest after the last one counts only when it is not empty.
  void SetTemplatesText(const CString& strText);

  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktBildZurueck"); }
  static CPropStatic m_cStatic;

 private:
  BOOL Matches(const CBildHistoryEntry& entry) const;
  BOOL IsFrameListed(CProjekt* pProjekt, const CString& strScreen) const;
  void GetTemplatesProp(CString& value, CPropParam*, int&) { value = GetTemplatesText(); }
  tagPropError SetTemplatesProp(const CString& value, int);

  CStringList m_Templates{10};
};
