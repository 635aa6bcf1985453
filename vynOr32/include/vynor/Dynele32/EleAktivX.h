// The ActiveX element and what describes its control: the control data (class id, name, stored
// word and persisted state) that travels in the element's binary block, the read-only
// lock-bytes over a state image. The element hosts the control of its class id on the screen
// window; a class that is not registered keeps the element as a framed placeholder naming the
// control.
#pragma once

#include <memory>

#include "platform/com_streamfile.h"
#include "platform/objidl.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/App/VynorControlDispatch.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/WindowlessControl.h"

class CProjekt;

// The class sub-versions of the control data's record and of the element's.
inline constexpr WORD AKTIVX_DATA_SUBVERSION = 16;
inline constexpr WORD ELE_AKTIVX_SUBVERSION = 6;
// A state file holds a persisted state only when it is longer than its header.
inline constexpr ULONGLONG AKTIVX_STATE_HEADER = 42;

class QV_CAktiveXControlData : public CObject {
  DECLARE_SERIAL(QV_CAktiveXControlData)

 public:
  QV_CAktiveXControlData() = default;
  explicit QV_CAktiveXControlData(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}
  QV_CAktiveXControlData(CProjekt* pProjekt, LPCWSTR pszClassId, const CString& name, DWORD dwStored, DWORD dwUnstored);
  // Takes project, class id, name and both words; the state file stays empty.
  QV_CAktiveXControlData(const QV_CAktiveXControlData& other);
  QV_CAktiveXControlData& operator=(const QV_CAktiveXControlData&) = delete;

  // The tag (32-bit form), the class id as registry text, name, stored word and state file.
  void Serialize(CArchive& ar) override;
  void SyncClassIdText();
  void SyncClassIdFromText();
  // The stream "Contents" of the persisted state, or null when the state file holds none or
  // the image is no compound file with that stream.
  std::unique_ptr<COleStreamFile> OpenState(class CMemLockBytes& lockBytes);

  CLSID m_clsid{};
  CString m_strName;
  DWORD m_dwUnstored = 0;
  DWORD m_dwStored = 0;
  QV_CMemFile m_stateFile{1024};
  CString m_strClassId;

 private:
  CProjekt* m_pProjekt = nullptr;
};

// A read-only memory block as lock bytes for the structured-storage functions. It does no
// reference counting: it lives on the stack of its user.
class CMemLockBytes : public ILockBytes {
 public:
  CMemLockBytes() = default;
  // Takes the block (freed with free).
  CMemLockBytes(BYTE* pBlock, DWORD dwSize) : m_pBlock(pBlock), m_dwSize(dwSize) {}
  ~CMemLockBytes();
  CMemLockBytes(const CMemLockBytes&) = delete;
  CMemLockBytes& operator=(const CMemLockBytes&) = delete;

  void SetBuffer(BYTE* pBlock, DWORD dwSize);
  // The block as a compound file and its stream "Contents", kept by this object; null when
  // either cannot be opened.
  COleStreamFile* OpenContents();

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  // Copies what the block holds from the offset on, at most the count, and reports what it
  // copied.
  STDMETHOD(ReadAt)(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) override;
  STDMETHOD(WriteAt)(ULARGE_INTEGER, const void*, ULONG, ULONG*) override { return S_OK; }
  STDMETHOD(Flush)() override { return S_OK; }
  STDMETHOD(SetSize)(ULARGE_INTEGER) override { return S_OK; }
  STDMETHOD(LockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
  STDMETHOD(UnlockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
  STDMETHOD(Stat)(STATSTG* pStat, DWORD grfStatFlag) override;

 private:
  void ReleaseStorage();

  BYTE* m_pBlock = nullptr;
  DWORD m_dwSize = 0;
  IStorage* m_pStorage = nullptr;
  std::unique_ptr<COleStreamFile> m_pStreamFile;
};

// The control data of an element's binary block (a 32-bit length counting itself, then the
// object record), read for the project; null without a block, with a length below 4 or beyond
// the block, or for a damaged record. The caller owns the result.
QV_CAktiveXControlData* LoadControlData(const CByteArray& block, CProjekt* pProjekt);

class CEleAktivX : public CEleDyn {
  DECLARE_SERIAL(CEleAktivX)

 public:
  CEleAktivX() = default;
  ~CEleAktivX() override;

  // The version tag (the project's version, 0 without one), then the process-linked record,
  // whose binary block holds the control data.
  void Serialize(CArchive& ar) override;
  BOOL OnLButtonUp(UINT, CPoint) override { return TRUE; }
  // Creates the control, connects the links and couples the control's automation interface;
  // FALSE without control data or when the control cannot be created.
  BOOL ConnectVariables() override;
  // The base, then the control: a windowless one draws into the dc, a windowed one repaints
  // its window. Without a control, the placeholder.
  void Draw(CDC* pDC, BOOL bAlone) override;
  // As the base; a value of one of the element's own links repaints it once more.
  void OnNewValue(CVariableRT* pVariable) override;
  LPUNKNOWN GetControlUnknown() override { return m_pControl ? m_pControl->GetControlUnknown() : nullptr; }
  // The control's window follows the element's visibility.
  void OnVisibleChanged() override;
  void HideWindow() override;
  // Keyboard activation goes to the control's window as a click at the element's centre;
  // FALSE without a control window.
  BOOL ActivateByKey() override { return SendClick(WM_LBUTTONDOWN); }
  BOOL ReleaseByKey() override { return SendClick(WM_LBUTTONUP); }
  // The element cannot be shown or hidden through this path.
  void SetShown(BOOL) override {}
  int GetElementType() override { return 20; }

  // Builds the control from the control data: TRUE when it was created, or when its class is
  // not registered (the element then stays a placeholder).
  BOOL CreateControl();
  // "vynOrExit", then the control goes.
  void ReleaseControl();
  // The name the placeholder shows: the control's name, else its class id text.
  CString GetControlTitle();
  BOOL IsWindowShown() const { return m_bWindowShown; }

 private:
  // Couples the control's IDispatch, hands it the element's automation object ("vynOrInit")
  // and asks it once to draw the focus mark.
  void AttachAutomation();
  BOOL SendClick(UINT message);

  std::unique_ptr<CWindowlessControl> m_pControl;
  CVynorControlDispatch m_dispatch;
  DISPID m_focusDispId = 0;
  BOOL m_bWindowShown = TRUE;
};
