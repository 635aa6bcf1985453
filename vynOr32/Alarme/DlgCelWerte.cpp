// CDlgCel: the values a driver hands over for the event evaluation, and the status states that
// variables report into the event list.
#include <cstring>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/W.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr UINT kWertSatzBytes = 40;

// One value record as the drivers lay it out, little-endian; the bytes between are not read.
struct WertSatz {
  DWORD dwSek;
  WORD wMs;
  DWORD dwWert;
  DWORD dwStatus;
  DWORD dwVariable;
};

DWORD LeseDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

WertSatz LeseWertSatz(CArchive& ar) {
  BYTE bytes[kWertSatzBytes];
  ar.RequireBytes(kWertSatzBytes);
  ar.Read(bytes, kWertSatzBytes);
  WertSatz satz{};
  satz.dwSek = LeseDword(bytes);
  satz.wMs = static_cast<WORD>(bytes[4] | bytes[5] << 8);
  satz.dwWert = LeseDword(bytes + 16);
  satz.dwStatus = LeseDword(bytes + 24);
  satz.dwVariable = LeseDword(bytes + 28);
  return satz;
}

W WertAus(const WertSatz& satz, const CVariableRT& variable) {
  W wert;
  wert.SetDataType(variable.GetDataType());
  wert.SetWert(satz.dwWert);
  wert.SetStatus(satz.dwStatus);
  wert.SetTimeSek(satz.dwSek);
  wert.SetTimeMilliSek(satz.wMs);
  return wert;
}

}  // namespace

void CDlgCel::ApplyValueRecords(CArchive& ar) {
  DWORD dwAnzahl = 0;
  ar >> dwAnzahl;
  if (static_cast<ULONGLONG>(dwAnzahl) * kWertSatzBytes > ar.GetBytesLeft()) {
    CString text;
    text.Format(u"Value records for the event list refused: %u records announced, %u bytes left", dwAnzahl,
                static_cast<DWORD>(ar.GetBytesLeft()));
    qv_ErrorLog(u"CEL", __LINE__, text);
    return;
  }
  CVarVerw* pVarVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  for (DWORD i = 0; i < dwAnzahl; ++i) {
    const WertSatz satz = LeseWertSatz(ar);
    CVariableRT* pVariable = pVarVerw != nullptr ? pVarVerw->FindVariableRT(satz.dwVariable) : nullptr;
    if (pVariable != nullptr) BewerteGrenzwerte(*pVariable, WertAus(satz, *pVariable));
  }
}

BOOL CDlgCel::MeldeStatusZustand(CVariableRT* pVariable, const CZustand& state, LONG nStateId) {
  if (!state.HasStatus(ZUSTAND_CEL) || !m_bAktiv || GetListe() == nullptr || pVariable == nullptr) return TRUE;
  return GetListe()->MeldeMitWert(pVariable, static_cast<DWORD>(nStateId), pVariable->GetStoredValue());
}

namespace {

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  modules.events.pfnReadDriverEvents = [](CDlgCel& events, CArchive& ar) { events.ApplyValueRecords(ar); };
});

}  // namespace
