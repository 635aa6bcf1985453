// CReaMap: the project's shared reaction matrices, by id, by name and in the order they came,
// read from the compiled module file "remas.cmp" in "\vynor\system". The manager owns its
// matrices; ids and names are unique. Scripts reach it as "IRemas".
#pragma once

#include <memory>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/framework.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/ReaMa/ReaMa.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

inline constexpr char16_t REAMAP_FILE_NAME[] = u"remas.cmp";

class CReaMap : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(CReaMap)

 public:
  CReaMap() : CReaMap(nullptr) {}
  explicit CReaMap(CProjekt* pProjekt);
  CReaMap(const CReaMap&) = delete;
  CReaMap& operator=(const CReaMap&) = delete;
  ~CReaMap() override { DeleteAll(); }

  // Loads (0) or saves (not 0) "remas.cmp". The default state index follows
  // REMA_DEFAULTINDEX. FALSE when the file cannot be opened (nothing changes) or is damaged
  // (the matrices read whole stay, and one error-log line names the file).
  BOOL LoadFile(int nMode);
  BOOL IsFileChanged();
  BOOL StampDiffers(const CReaMap& other) const { return m_file.StampDiffers(other.m_file); }
  void CopyStamp(const CReaMap& other) { m_file.CopyStamp(other.m_file); }
  // Every matrix whose id the old manager holds takes the run-time data of the old one.
  void TakeOverStates(const CReaMap& old);

  // The count, each matrix with its id and, outside the file, the next id.
  void Serialize(CArchive& ar) override;
  // The record as "remas.cmp" holds it after its header.
  void SerializeFile(CArchive& ar);

  // A matrix with id 0 gets one above the highest id; then Insert.
  BOOL Add(CReaMa* pMatrix);
  // FALSE for none, a taken id or a taken name; the caller keeps the matrix then.
  BOOL Insert(CReaMa* pMatrix);
  // A fresh id, a copy name when the name is taken, then Insert.
  BOOL AddWithNewId(CReaMa* pMatrix);
  // Takes every matrix of the list as AddWithNewId and empties it; TRUE when all went in.
  BOOL AddList(std::vector<CReaMa*>& list);
  // The matrices in the order they came.
  int GetList(std::vector<CReaMa*>& list) const;

  CReaMa* GetById(DWORD dwId) const;
  CReaMa* GetByName(const CString& name) const;
  CReaMa* FindByName(const CString& name) const;
  // The name into the buffer of nSize characters (cut to fit, always terminated) when the id
  // is known.
  BOOL GetNameById(DWORD dwId, char16_t* pszBuffer, int nSize) const;
  // Null outside 0 .. count - 1.
  CReaMa* GetAt(int nIndex) const;
  int GetCount() const { return static_cast<int>(m_order.size()); }
  // Steps through the matrices in id order: start with GetStartPosition, then GetNext while
  // the position is not null; an ended position yields none.
  POSITION GetStartPosition() const;
  CReaMa* GetNext(POSITION& pos) const;

  BOOL Rename(const CString& oldName, const CString& newName);
  // Unlinks the matrix without deleting it; FALSE for an unknown id.
  BOOL RemoveById(DWORD dwId);
  BOOL DeleteById(DWORD dwId);
  void RemoveAll();
  void DeleteAll();
  DWORD NextId() { return ++m_dwNextId; }
  DWORD GetNextIdCounter() const { return m_dwNextId; }
  // "Rema_%d" with the first number whose name is free.
  void MakeDefaultName(CString& name) const;
  // "Copy %d of %s" with the first number whose name is free.
  void MakeCopyName(CString& name) const;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  BOOL IsModified() const { return m_bModified; }
  void SetModified(BOOL bModified) { m_bModified = bModified; }

  // Automation ("IRemas"). The project has no automation object in this runtime.
  LPDISPATCH GetParentDispatch() { return nullptr; }
  LONG GetCountAuto() { return GetCount(); }
  // A text names the matrix; a number indexes the list and raises the invalid-argument error
  // outside it.
  LPDISPATCH Item(const VARIANT& index);
  // A text names the matrix, a number is its id; none when the manager lacks it.
  LPDISPATCH ItemById(const VARIANT& id);

 protected:
  DECLARE_DISPATCH_MAP()
  // The manager's end: the matrices go through ReleaseModule and the project is forgotten.
  void DetachModule() override;

 private:
  // A position holds the id of the matrix it stands at, plus one.
  static POSITION PositionOf(DWORD dwId) { return reinterpret_cast<POSITION>(static_cast<UINT_PTR>(dwId) + 1); }

  class CRemasFile : public CDateiCompile {
   public:
    CRemasFile(CReaMap& map, CProjekt* pProjekt) : CDateiCompile(pProjekt, REAMAP_FILE_NAME), m_map(map) {}
    BOOL Compile(BOOL bStore) override { return m_map.LoadFile(bStore ? 1 : 0); }

   private:
    CReaMap& m_map;
  };

  // Adds the matrices read from a file, in their order, lets those refused go and empties the list.
  void TakeMatrices(std::vector<ModuleObjectPtr<CReaMa>>& read);
  DWORD HighestId() const;

  CProjekt* m_pProjekt = nullptr;
  CRemasFile m_file;
  // In ascending id order, so that a written file does not depend on hashing.
  std::map<DWORD, CReaMa*> m_byId;
  std::unordered_map<CString, CReaMa*> m_byName;
  std::vector<CReaMa*> m_order;
  BOOL m_bFileLoad = FALSE;
  BOOL m_bModified = FALSE;
  DWORD m_dwNextId = 0;
};
