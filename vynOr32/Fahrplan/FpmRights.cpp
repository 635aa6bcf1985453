/*
 * Decides whether a user may act on an item, by testing the item's level as a bit number in four
 * 32-bit masks. MayAct puts a token check in front of HasLevel, which picks the masks and passes
 * them to TestRightBit.
 */
#include "vynor/Fahrplan/FpmRights.h"

#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

bool TestRightBit(DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3, int n) {
  if (n < 0 || n > 127) return false;
  const DWORD masks[4] = {mask0, mask1, mask2, mask3};
  // Level 37 is bit 5 of mask1, as 37 / 32 is 1 and 37 % 32 is 5.
  return (masks[n / 32] >> (n % 32) & 1) != 0;
}

IMPLEMENT_SERIAL(CBaseRights, CObject, 0)

void CBaseRights::Assign(const CBaseRights& other) {
  m_pProjekt = other.m_pProjekt;
  CreateLevel = other.CreateLevel;
  RenameLevel = other.RenameLevel;
  ChangeLevel = other.ChangeLevel;
  DeleteLevel = other.DeleteLevel;
  DisplayLevel = other.DisplayLevel;
}

void CBaseRights::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(0) << CreateLevel << RenameLevel << ChangeLevel << DeleteLevel << DisplayLevel;
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  WORD wVersion = 0;
  ar >> wVersion >> CreateLevel >> RenameLevel >> ChangeLevel >> DeleteLevel >> DisplayLevel;
}

bool CBaseRights::HasLevel(int nLevel, DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3) const {
  // A record without a project grants the level, while a project without a user list refuses it.
  if (m_pProjekt == nullptr) return true;
  const CUserListe* pUsers = m_pProjekt->GetUserListe();
  if (pUsers == nullptr) return false;
  CUserRightsMasks masks{mask0, mask1, mask2, mask3};
  // Four masks with all bits set ask for the active user's own rights in place of the passed ones.
  if (masks == CUserRightsMasks{~0u, ~0u, ~0u, ~0u}) masks = pUsers->GetActiveUserRights();
  return TestRightBit(masks[0], masks[1], masks[2], masks[3], nLevel);
}

bool CBaseRights::MayAct(int nLevel, DWORD mask0, DWORD mask1, DWORD mask2, DWORD mask3) const {
  auto* pRunning = dynamic_cast<CProjektRT*>(m_pProjekt);
  // The token is checked just for a CProjektRT; other projects go straight to the level test.
  if (pRunning != nullptr && !pRunning->CheckToken(0)) return false;
  return HasLevel(nLevel, mask0, mask1, mask2, mask3);
}
