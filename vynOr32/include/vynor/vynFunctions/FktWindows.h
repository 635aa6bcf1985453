// The functions that use the operating system directly: "File operations" (82) copies, moves or
// deletes files on a worker thread; "Window to the background" (85) and "Window to foreground"
// (86) move the main window in the window order; "Play sound-file" (14), "Start program" (15),
// "Sound beep" (73) and "Sound beep finish" (74) play sounds of the media folder or start a
// program.
#pragma once

#include "vynor/vynFunctions/DateiOperationParameter.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_FILE_OPERATION = 82;
inline constexpr SHORT FKT_TYPE_WINDOW_TO_BACK = 85;
inline constexpr SHORT FKT_TYPE_WINDOW_TO_FRONT = 86;
inline constexpr SHORT FKT_TYPE_PLAY_SOUND = 14;
inline constexpr SHORT FKT_TYPE_EXECUTE = 15;
inline constexpr SHORT FKT_TYPE_BEEP_START = 73;
inline constexpr SHORT FKT_TYPE_BEEP_FINISH = 74;

class CFktWindowsDateiOperation : public CFktBase {
  DECLARE_SERIAL(CFktWindowsDateiOperation)

 public:
  explicit CFktWindowsDateiOperation(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt), m_DateiOp(pProjekt) {}

  // The base record, a version tag (sub-version 1), the parameter record.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_FILE_OPERATION; }
  int GetPriority() const override { return 3; }
  // Runs the operation on a worker thread with its own copy of the parameters and handles the
  // thread's messages until it has ended; TRUE whatever the operation's result.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // The dialog "File operations" on the parameters; FALSE when it is cancelled.
  BOOL RuntimeInput(HWND hWnd, LPARAM) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // "Copy:", "Move:" or "Delete:", then the source.
  BOOL GetParamText(CString& strText) override;

  CDateiOperationParameter& GetParameter() { return m_DateiOp; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktWindowsDateiOperation"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void OnSetProjekt(CProjekt* pProjekt) override;
  void GetParameterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetParameterNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  CDateiOperationParameter m_DateiOp;
};

class CFktWindowsMove : public CFktBase {
  DECLARE_SERIAL(CFktWindowsMove)

 public:
  explicit CFktWindowsMove(CProjekt* pProjekt = nullptr, BYTE byType = FKT_TYPE_WINDOW_TO_FRONT)
      : CFktBase(pProjekt), m_nTyp(byType) {}

  // The base record, a version tag (sub-version 1), the type byte.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_nTyp; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_ACTUAL; }
  int GetPriority() const override { return 2; }
  // Puts the main window at the bottom (85) or top-most (86) and shows it; FALSE in every case.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL HasParameters() const override { return FALSE; }
  BOOL GetParamText(CString& strText) override {
    strText.Empty();
    return TRUE;
  }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

 private:
  BYTE m_nTyp;
};

class CFktWindowsDatei : public CFktBase {
  DECLARE_SERIAL(CFktWindowsDatei)

 public:
  explicit CFktWindowsDatei(CProjekt* pProjekt = nullptr, BYTE byType = FKT_TYPE_EXECUTE)
      : CFktBase(pProjekt), m_nTyp(byType) {}

  // The base record, a version tag (sub-version 1), the type, the dialog flag, the file name
  // and the command line.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_nTyp; }
  int GetPriority() const override { return m_nTyp == FKT_TYPE_BEEP_START || m_nTyp == FKT_TYPE_BEEP_FINISH ? 1 : 2; }
  // 15 starts the program without waiting for it; 14 and 73 play the sound of the media folder
  // (73 in a loop); 74 stops the sound that plays.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // TRUE for the sounds; 15 asks for the program and its command line.
  BOOL RuntimeInput(HWND hWnd, LPARAM lParam) override;
  BOOL HasParameters() const override { return m_nTyp != FKT_TYPE_BEEP_FINISH; }
  // The file name; without one "BEEP" (73), nothing (74) or "???".
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  const CString& GetFileName() const { return m_strFileName; }
  void SetFileName(const CString& s) { m_strFileName = s; }
  const CString& GetFilePar() const { return m_strFilePar; }
  void SetFilePar(const CString& s) { m_strFilePar = s; }
  BOOL IsDialogRT() const { return m_bIsDialogRT; }
  void SetDialogRT(BOOL b) { m_bIsDialogRT = b ? TRUE : FALSE; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktWindowsDatei"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetFileNameProp(CString& value, CPropParam*, int&) { value = m_strFileName; }
  tagPropError SetFileNameProp(const CString& value, int) {
    m_strFileName = value;
    return PROP_OK;
  }
  void GetFileParProp(CString& value, CPropParam*, int&) { value = m_strFilePar; }
  tagPropError SetFileParProp(const CString& value, int) {
    m_strFilePar = value;
    return PROP_OK;
  }
  void GetDialogProp(bool& value, CPropParam*, int&) { value = m_bIsDialogRT != 0; }
  tagPropError SetDialogProp(const bool& value, int) {
    m_bIsDialogRT = value ? TRUE : FALSE;
    return PROP_OK;
  }

 private:
  BOOL PlaySound();
  BOOL StartProgram(HWND hWnd);
  // The program dialog; a chosen name without a program extension gets ".EXE". FALSE, nothing
  // changed, when it is cancelled.
  BOOL ChooseProgram(HWND hWnd);

  BYTE m_nTyp;
  BOOL m_bIsDialogRT = FALSE;
  CString m_strFileName;
  CString m_strFilePar;
};
