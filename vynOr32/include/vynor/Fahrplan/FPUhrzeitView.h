// The table screen's side of a schedule: CFpmTimeValueList, the switching values of one time (a
// view's column, whose values the schedule's value list owns), CFPUhrzeitView, the switching
// values of one switching time of one schedule, and CFPUhrzeitViewList, the rows of a schedule
// preview.
#pragma once

#include "platform/framework.h"
#include "vynor/RiDira32/QV_VbaObList.h"

class CProjekt;
class CFahrplan;
class CFPUhrzeit;
class CFPObjekt;

// Refers to values only: destroying the list deletes none.
class CFpmTimeValueList : public QV_VbaObList {
  DECLARE_DYNAMIC(CFpmTimeValueList)

 public:
  explicit CFpmTimeValueList(CProjekt* pProjekt);
  ~CFpmTimeValueList() override;

  CProjekt* GetProjekt() const { return m_pProjekt; }

 private:
  CProjekt* m_pProjekt;
};

class CFPUhrzeitView : public CObject {
  DECLARE_DYNCREATE(CFPUhrzeitView)

 public:
  // No schedule, time or list.
  CFPUhrzeitView() = default;
  CFPUhrzeitView(CFahrplan* pFahrplan, CFPUhrzeit* pTime);
  ~CFPUhrzeitView() override;
  CFPUhrzeitView(const CFPUhrzeitView&) = delete;
  CFPUhrzeitView& operator=(const CFPUhrzeitView&) = delete;

  CFahrplan* GetFahrplan() const { return m_pFahrplan; }
  // None once the view's time is deleted.
  CFPUhrzeit* GetTime() const { return m_pTime; }

  // The schedule creates the time's missing values of the lines (CFPZeile pointers); each new
  // one joins the view. TRUE when one was created.
  BOOL CreateValuesForLines(const CPtrList& lines);
  // A value of the time without a line, of the type; none when the schedule refuses it.
  CFPObjekt* CreateValue(LONG lType);
  // The schedule deletes its value of the identifier pair, and the view forgets it.
  BOOL DeleteValue(DWORD dwIdPair);
  BOOL FindValue(DWORD dwIdPair, CFPObjekt*& pValue) const;
  // The schedule deletes the view's time with its values; the view then holds neither.
  BOOL DeleteTime();
  // FALSE, with a beep, for a value the view holds already.
  BOOL AddValue(CFPObjekt* pValue);
  // The view forgets the value of the identifier pair; it is not deleted.
  BOOL RemoveValue(DWORD dwIdPair);

  POSITION GetHeadPosition() const;
  // FALSE at the end or for an element that is no switching value; the position moves on.
  BOOL GetNext(POSITION& pos, DWORD& dwIdPair, CFPObjekt*& pValue) const;
  INT_PTR GetCount() const;

 private:
  POSITION FindPosition(DWORD dwIdPair) const;

  CProjekt* m_pProjekt = nullptr;
  CFahrplan* m_pFahrplan = nullptr;
  CFPUhrzeit* m_pTime = nullptr;
  CFpmTimeValueList* m_pValues = nullptr;
};

// The rows of a schedule preview, each a time view the list owns: the holder deletes them with
// DeleteAll before it refills the preview and before the list goes (the destructor deletes none).
class CFPUhrzeitViewList : public QV_VbaObList {
 public:
  explicit CFPUhrzeitViewList(CProjekt* pProjekt = nullptr) : QV_VbaObList(pProjekt) {}
};
