// CGraph7Filter: the settings of a step-chain screen (screen type 31, filter key "PLCDiag"):
// the S7-GRAPH source file of the sequence, the symbol allocation file, the variable that
// carries the controller's instance data block, and the colours, font, line width and display
// style of the diagrams. It owns the source reader, the symbol allocation reader and the image
// of the instance data block, each made on first use.
#pragma once

#include <memory>

#include "platform/afx_gdi.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/Variablen/ProjektVariable.h"

class CGraph7File;
class CGraph7InstanceDB;
class CZuliFile;

inline constexpr WORD BILD_TYPE_GRAPH7 = 31;

class CGraph7Filter : public CBildFilter {
  DECLARE_SERIAL(CGraph7Filter)

 public:
  explicit CGraph7Filter(CProjekt* pProjekt = nullptr);
  // A filter without project, then the other's fields (the owned objects are not copied).
  CGraph7Filter(const CGraph7Filter& other);
  CGraph7Filter& operator=(const CGraph7Filter&) = delete;
  ~CGraph7Filter() override;

  // The base's record, a tag (class version 1), the link, the two file names, line width,
  // display style, the three colours and the font.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override { m_comBlock.SetProjekt(pProjekt); }
  // The base, then from another step-chain filter every field.
  void Assign(const CBildFilter* pOther) override;
  // Nothing to enter.
  BOOL Input(CPropertySheet*, CFktBild*) override { return TRUE; }
  // " [source file]" of the function's filter, then the base's text.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;

  // A bare file name becomes, with bFullPath, the project's file in the step-chain folder;
  // any other name, and every name without bFullPath, stays as it is.
  void GetG7FilePath(CString& strPath, BOOL bFullPath) const;
  void GetZuliFilePath(CString& strPath, BOOL bFullPath) const;

  CGraph7File* GetSourceReader();
  CZuliFile* GetZuliReader();
  CGraph7InstanceDB* GetInstanceDB();
  // The font of number Font in the project's font list, looked up once; null without one.
  const LOGFONT* GetLogFont();

  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD dwId) override {
    RemoveProp(dwId);
    return true;
  }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CGraph7Filter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CGraph7Filter; }
  static CPropStatic m_cStatic;

  CProjektVariable m_comBlock;
  COLORREF m_colorWait = RGB(255, 0, 0);
  COLORREF m_colorDone = RGB(0, 255, 0);
  COLORREF m_colorSymbol = RGB(0, 0, 0);
  DWORD m_dwFont = 0;
  LONG m_nLineWidth = 1;
  WORD m_wDisplayFUP = 0;
  CString m_strG7File;
  CString m_strZuliFile;

 private:
  void FilePath(const CString& strName, CString& strPath, BOOL bFullPath) const;

  template <class T, T CGraph7Filter::*pMember>
  void GetMemberProp(T& value, CPropParam*, int&) {
    value = this->*pMember;
  }
  template <class T, T CGraph7Filter::*pMember>
  tagPropError SetMemberProp(const T& value, int) {
    this->*pMember = value;
    return PROP_OK;
  }
  void GetFontProp(WORD& value, CPropParam*, int&) { value = static_cast<WORD>(m_dwFont & 0xFFFF); }
  tagPropError SetFontProp(const WORD& value, int) {
    m_dwFont = value;
    return PROP_OK;
  }
  void GetDisplayFUPProp(bool& value, CPropParam*, int&) { value = m_wDisplayFUP != 0; }
  tagPropError SetDisplayFUPProp(const bool& value, int) {
    m_wDisplayFUP = value ? 1 : 0;
    return PROP_OK;
  }

  std::unique_ptr<CZuliFile> m_pZuliReader;
  std::unique_ptr<CGraph7File> m_pSourceReader;
  std::unique_ptr<CGraph7InstanceDB> m_pInstanceDB;
  const LOGFONT* m_pLogFont = nullptr;
};
