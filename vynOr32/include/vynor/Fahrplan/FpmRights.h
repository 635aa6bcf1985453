// The rights of a scheduler object: five authorization levels (0..127, the bit number in the
// active user's 128-bit rights value) for creating, renaming, changing, deleting and seeing it.
#pragma once

#include "platform/framework.h"

class CProjekt;

// Bit n of the 128-bit value whose bits 0..31 are in mask0, …, 96..127 in mask3; n outside
// 0..127 is not granted.
bool TestRightBit(DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3, int n);

class CBaseRights : public CObject {
  DECLARE_SERIAL(CBaseRights)

 public:
  CBaseRights() = default;
  explicit CBaseRights(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}
  CBaseRights(const CBaseRights& other) : CObject() { Assign(other); }
  CBaseRights& operator=(const CBaseRights& other) {
    Assign(other);
    return *this;
  }
  // Copies the project and the five levels.
  void Assign(const CBaseRights& other);

  // WORD version 0, then the five levels as 16-bit values in the order below; reading takes
  // the project from the archive's serialization context.
  void Serialize(CArchive& ar) override;

  // Granted without a project, refused when the project has no user manager; four masks of
  // all bits set stand for the active user's rights.
  bool HasLevel(int nLevel, DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3) const;
  bool CanDisplay(DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3) const {
    return HasLevel(DisplayLevel, mask0, mask1, mask2, mask3);
  }
  // The project's operating token, then the level; a project that is not running holds no
  // token to check.
  bool CanCreate(DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3) const {
    return MayAct(CreateLevel, mask0, mask1, mask2, mask3);
  }
  bool CanRename(DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3) const {
    return MayAct(RenameLevel, mask0, mask1, mask2, mask3);
  }
  bool CanChange(DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3) const {
    return MayAct(ChangeLevel, mask0, mask1, mask2, mask3);
  }
  bool CanDelete(DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3) const {
    return MayAct(DeleteLevel, mask0, mask1, mask2, mask3);
  }

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }

  SHORT CreateLevel = 0;
  SHORT RenameLevel = 0;
  SHORT ChangeLevel = 0;
  SHORT DeleteLevel = 0;
  SHORT DisplayLevel = 0;

 private:
  bool MayAct(int nLevel, DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3) const;

  CProjekt* m_pProjekt = nullptr;
};
