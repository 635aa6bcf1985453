#include "vynor/Archiv/QV_ArvNet.h"

#include <memory>

#include "../Projekt/ProjektPaths.h"
#include "ArchivLog.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Archiv/ActiveArchives.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_SERIAL(QV_CArvNet, CObject, 0)
IMPLEMENT_SERIAL(QV_CVarDaten, CObject, 0)
IMPLEMENT_SERIAL(QV_CInitDaten, CObject, 0)
IMPLEMENT_SERIAL(QV_CArchivWert, CObject, 0)
IMPLEMENT_SERIAL(QV_CInitObjektAnfordern, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CInitObjektSchicken, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CArvStartInit, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CArvStart, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CArvEnde, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CArchWerteSB, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CArchWertSB, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CArchChargeSB, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CArchivLoeschenSB, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CArchivBegZeitSB, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CUmbenennenSB, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CDateiStatusArchiv, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CArchivSchreiben, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CDateiAbgleichArv, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CExportFileSB, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CListeSpeichern, QV_CArvNet, 0)
IMPLEMENT_SERIAL(QV_CListeSpeichernAntwort, QV_CArvNet, 0)

namespace {

constexpr char kSource[] = "Archiv\\archiv_net";
constexpr BYTE kLevelWarning = 2;

void SerializeBool(CArchive& ar, BOOL& bValue) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(bValue ? 1 : 0);
    return;
  }
  BYTE nValue = 0;
  ar >> nValue;
  bValue = nValue != 0;
}

// The calculation state in its current form, or its old 120-byte form.
void SerializeBerVar(CArchive& ar, CBerVar& state, BOOL bCurrent) {
  if (bCurrent)
    state.Serialize(ar);
  else
    state.SerializeFixed(ar);
}

// An embedded file status writes the tag of its message's project.
void SerializeStatus(CArchive& ar, QV_CDateiStatus& status, CProjekt* pProjekt) {
  status.SetProjekt(pProjekt);
  status.Serialize(ar);
}

// A file a peer names lies in the receiver's data folder: a plain name, logged otherwise.
BOOL IsPeerFileName(const CProjekt* pProjekt, const CString& strName, int nLine) {
  if (IsPlainNamePart(strName) && !strName.IsEmpty()) return TRUE;
  archiv_log::Record(pProjekt, u"File name with a folder part refused", strName, nullptr, kSource, nLine,
                     kLevelWarning);
  return FALSE;
}

// Every file of the data a peer sent has a plain name; the first that has not is logged.
BOOL HasPeerFileNames(const CProjekt* pProjekt, const CArchivDaten& daten, int nLine) {
  for (INT_PTR i = 0; i < daten.GetFileCount(); ++i)
    if (!IsPeerFileName(pProjekt, daten.GetFile(i)->GetName(), nLine)) return FALSE;
  return TRUE;
}

QV_CVarArv* VariableAt(const QV_CArchiv& archiv, INT nIndex) {
  return nIndex >= 0 && nIndex < archiv.GetCount() ? archiv.GetVariable(nIndex) : nullptr;
}

}  // namespace

// ---- the base -------------------------------------------------------------------------------

void QV_CArvNet::TakeContextProjekt(CArchive& ar) {
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_projekt.SetProjekt(pContext->GetProjekt());
}

void QV_CArvNet::Serialize(CArchive& ar) {
  if (ar.IsStoring()) return;
  m_bReceived = TRUE;
  TakeContextProjekt(ar);
}

BOOL QV_CArvNet::Execute(CArchivVerw&) { return TRUE; }

QV_CVersion QV_CArvNet::SerializeHead(CArchive& ar, WORD wSubVersion) {
  if (ar.IsLoading()) TakeContextProjekt(ar);
  QV_CVersion version(wSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  QV_CArvNet::Serialize(ar);
  return version;
}

QV_CArchiv* QV_CArvNet::FindArchiv(CArchivVerw& verw, const CString& strName, int nLine) const {
  QV_CArchiv* pArchiv = nullptr;
  if (verw.LookupUnderLock(strName, pArchiv)) return pArchiv;
  archiv_log::Record(GetProjekt(), u"Archive don't exist", strName, nullptr, kSource, nLine, kLevelWarning);
  return nullptr;
}

// ---- payloads ---------------------------------------------------------------------------------

QV_CVarDaten::QV_CVarDaten(const QV_CVarArv& variable) : m_Record(variable.m_Record), m_BerVar(variable.m_BerVar) {}

void QV_CVarDaten::Serialize(CArchive& ar) {
  QV_CVersion version(2, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  SerializeBerVar(ar, m_BerVar, version.IstVersion(6500, 2));
  m_Record.Serialize(ar);
}

QV_CInitDaten::QV_CInitDaten(QV_CArchiv& archiv) : QV_CInitDaten() {
  // The archive thread writes the current records under the archive's lock.
  CSingleLock lock(&archiv.GetLock(), TRUE);
  m_strName = archiv.m_strShortName;
  m_nRunning = archiv.IsRunning();
  m_nStartedOnce = archiv.IsStartedOnce();
  m_dwLastCycleTime = archiv.m_dwLastCycleTime;
  m_dwCycle = archiv.m_dwCycle;
  m_dwBeginTime = archiv.m_dwBeginTime;
  m_nModus = archiv.m_nModus;
  for (POSITION pos = archiv.GetHeadPosition(); pos != nullptr;)
    m_variables.AddTail(new QV_CVarDaten(*static_cast<const QV_CVarArv*>(archiv.GetNext(pos))));
}

void QV_CInitDaten::Serialize(CArchive& ar) {
  QV_CVersion version(2, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsLoading()) m_variables.Freigeben();
  m_variables.Serialize(ar);
  if (ar.IsStoring())
    ar << m_strName << m_nRunning << m_nStartedOnce << m_dwLastCycleTime << m_dwBeginTime << m_dwCycle << m_nModus;
  else
    ar >> m_strName >> m_nRunning >> m_nStartedOnce >> m_dwLastCycleTime >> m_dwBeginTime >> m_dwCycle >> m_nModus;
}

void QV_CInitDaten::ApplyTo(QV_CArchiv& archiv) const {
  archiv.SetRunning(m_nRunning);
  archiv.SetStartedOnce(m_nStartedOnce);
  archiv.m_dwLastCycleTime = m_dwLastCycleTime;
  archiv.m_dwBeginTime = m_dwBeginTime;
  archiv.m_dwCycle = m_dwCycle;
  archiv.m_nModus = m_nModus;
  if (archiv.GetWriteFile() == nullptr && archiv.IsRunning()) archiv.CreateWriteFile();
  POSITION data = m_variables.GetHeadPosition();
  for (POSITION pos = archiv.GetHeadPosition(); pos != nullptr && data != nullptr;) {
    auto* pVariable = static_cast<QV_CVarArv*>(archiv.GetNext(pos));
    const auto* pData = static_cast<const QV_CVarDaten*>(m_variables.GetNext(data));
    pVariable->m_Record = pData->m_Record;
    pVariable->m_BerVar = pData->m_BerVar;
  }
  active_archives::UpdateActiveArchive(&archiv, archiv.IsRunning());
}

QV_CArchivWert::QV_CArchivWert(const QV_CVarArv& variable, INT nIndex)
    : m_nIndex(nIndex), m_Record(variable.m_Record), m_BerVar(variable.m_BerVar) {}

void QV_CArchivWert::Serialize(CArchive& ar) {
  QV_CVersion version(3, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nIndex;
  } else {
    m_nFormat = static_cast<BYTE>(version.GetSubVersion());
    ar >> m_nIndex;
  }
  if (version.IstVersion(6500, 3))
    SerializeBerVar(ar, m_BerVar, TRUE);
  else if (version.IstVersion(6202, 2))
    SerializeBerVar(ar, m_BerVar, FALSE);
  else if (ar.IsLoading())
    m_BerVar = CBerVar();
  m_Record.Serialize(ar);
}

// ---- messages ---------------------------------------------------------------------------------

BOOL QV_CInitObjektAnfordern::Execute(CArchivVerw& verw) {
  QV_CInitObjektSchicken answer(GetProjekt(), verw);
  archiv_net::Send({archiv_net::Message::InitObjektSchicken, verw.GetProjektRT(), nullptr, CString(), 0, &answer});
  return TRUE;
}

QV_CInitObjektSchicken::QV_CInitObjektSchicken(CProjekt* pProjekt, const CArchivVerw& verw)
    : QV_CArvNet(pProjekt) {
  m_archive.SetElementClass(RUNTIME_CLASS(QV_CInitDaten));
  for (POSITION pos = verw.GetStartPosition(); pos != nullptr;) {
    CString strName;
    QV_CArchiv* pArchiv = nullptr;
    verw.GetNextArchiv(pos, strName, pArchiv);
    if (pArchiv != nullptr && pArchiv->IsRunning()) m_archive.AddTail(new QV_CInitDaten(*pArchiv));
  }
}

void QV_CInitObjektSchicken::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsLoading()) m_archive.Freigeben();
  m_archive.Serialize(ar);
}

BOOL QV_CInitObjektSchicken::Execute(CArchivVerw& verw) {
  for (POSITION pos = m_archive.GetHeadPosition(); pos != nullptr;) {
    const auto* pInit = static_cast<const QV_CInitDaten*>(m_archive.GetNext(pos));
    if (QV_CArchiv* pArchiv = FindArchiv(verw, pInit->m_strName, __LINE__)) pInit->ApplyTo(*pArchiv);
  }
  // The standby's wait for these states ends.
  verw.SetStandbyWaitDeadline(0);
  return TRUE;
}

QV_CArvStartInit::QV_CArvStartInit(CProjekt* pProjekt, QV_CArchiv& archiv)
    : QV_CArvNet(pProjekt), m_pInit(new QV_CInitDaten(archiv)) {}

QV_CArvStartInit::~QV_CArvStartInit() { delete m_pInit; }

void QV_CArvStartInit::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring()) {
    ar.WriteObject(m_pInit);
    return;
  }
  std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CInitDaten)));
  auto* pInit = dynamic_cast<QV_CInitDaten*>(pObject.get());
  if (pInit == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
  pObject.release();
  delete m_pInit;
  m_pInit = pInit;
}

BOOL QV_CArvStartInit::Execute(CArchivVerw& verw) {
  if (m_pInit == nullptr) return TRUE;
  if (QV_CArchiv* pArchiv = FindArchiv(verw, m_pInit->m_strName, __LINE__)) m_pInit->ApplyTo(*pArchiv);
  return TRUE;
}

QV_CArvStart::QV_CArvStart(CProjekt* pProjekt, const QV_CArchiv& archiv)
    : QV_CArvNet(pProjekt),
      m_strName(archiv.m_strShortName),
      m_dwBeginTime(archiv.m_dwBeginTime),
      m_dwLastCycleTime(archiv.m_dwLastCycleTime) {}

void QV_CArvStart::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeHead(ar, 2);
  const BOOL bLastCycle = version.IstVersion(6210, 2);
  if (ar.IsStoring()) {
    ar << m_strName << m_dwBeginTime;
    if (bLastCycle) ar << m_dwLastCycleTime;
    return;
  }
  ar >> m_strName >> m_dwBeginTime;
  // An older server sends no last cycle time: the period begins with it.
  m_dwLastCycleTime = m_dwBeginTime;
  if (bLastCycle) ar >> m_dwLastCycleTime;
}

BOOL QV_CArvStart::Execute(CArchivVerw& verw) {
  QV_CArchiv* pArchiv = FindArchiv(verw, m_strName, __LINE__);
  if (pArchiv == nullptr) return FALSE;
  pArchiv->SetRunning(TRUE);
  pArchiv->m_dwBeginTime = m_dwBeginTime;
  pArchiv->m_dwLastCycleTime = m_dwLastCycleTime;
  active_archives::UpdateActiveArchive(pArchiv, TRUE);
  return TRUE;
}

QV_CArvEnde::QV_CArvEnde(CProjekt* pProjekt, const CString& strName) : QV_CArvNet(pProjekt), m_strName(strName) {}

void QV_CArvEnde::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring())
    ar << m_strName;
  else
    ar >> m_strName;
}

BOOL QV_CArvEnde::Execute(CArchivVerw& verw) {
  if (QV_CArchiv* pArchiv = FindArchiv(verw, m_strName, __LINE__)) {
    pArchiv->SetRunning(FALSE);
    active_archives::UpdateActiveArchive(pArchiv, FALSE);
  }
  return TRUE;
}

QV_CArchWerteSB::QV_CArchWerteSB(CProjekt* pProjekt, const CString& strName, DWORD dwTime)
    : QV_CArvNet(pProjekt), m_strName(strName), m_dwTime(dwTime) {
  m_werte.SetElementClass(RUNTIME_CLASS(QV_CArchivWert));
}

void QV_CArchWerteSB::Add(const QV_CVarArv& variable, INT nIndex) {
  m_werte.AddTail(new QV_CArchivWert(variable, nIndex));
}

void QV_CArchWerteSB::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsLoading()) m_werte.Freigeben();
  m_werte.Serialize(ar);
  if (ar.IsStoring())
    ar << m_strName << m_dwTime;
  else
    ar >> m_strName >> m_dwTime;
}

BOOL QV_CArchWerteSB::Execute(CArchivVerw& verw) {
  QV_CArchiv* pArchiv = FindArchiv(verw, m_strName, __LINE__);
  if (pArchiv == nullptr) return FALSE;
  if (CArchivWriteFile* pFile = pArchiv->GetWriteFile()) {
    for (POSITION pos = m_werte.GetHeadPosition(); pos != nullptr;) {
      const auto* pWert = static_cast<const QV_CArchivWert*>(m_werte.GetNext(pos));
      QV_CVarArv* pVariable = VariableAt(*pArchiv, pWert->m_nIndex);
      if (pVariable == nullptr) {
        archiv_log::Record(GetProjekt(), u"Variable index out of range", m_strName, nullptr, kSource, __LINE__, 1,
                           &pWert->m_nIndex);
        continue;
      }
      pVariable->m_Record = pWert->m_Record;
      if (verw.IsStandbyReady()) pFile->WriteRecord(*pVariable, static_cast<WORD>(pWert->m_nIndex), FALSE);
      if (pWert->m_nFormat > 1) pVariable->m_BerVar = pWert->m_BerVar;
    }
  }
  pArchiv->m_dwLastCycleTime = m_dwTime;
  return TRUE;
}

QV_CArchWertSB::QV_CArchWertSB(CProjekt* pProjekt, const CString& strName, INT nIndex, const CArchivRecord& record)
    : QV_CArvNet(pProjekt), m_strName(strName), m_nIndex(nIndex), m_Record(record) {}

void QV_CArchWertSB::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring())
    ar << m_strName << m_nIndex;
  else
    ar >> m_strName >> m_nIndex;
  m_Record.Serialize(ar);
}

BOOL QV_CArchWertSB::Execute(CArchivVerw& verw) {
  QV_CArchiv* pArchiv = FindArchiv(verw, m_strName, __LINE__);
  if (pArchiv == nullptr) return FALSE;
  CArchivWriteFile* pFile = pArchiv->GetWriteFile();
  if (pFile == nullptr) return TRUE;
  QV_CVarArv* pVariable = VariableAt(*pArchiv, m_nIndex);
  if (pVariable == nullptr) {
    archiv_log::Record(GetProjekt(), u"Value for not existing channel.", m_strName, nullptr, kSource, __LINE__,
                       kLevelWarning, &m_nIndex);
    return TRUE;
  }
  pVariable->m_Record = m_Record;
  if (verw.IsStandbyReady()) pFile->WriteRecord(*pVariable, static_cast<WORD>(m_nIndex), FALSE);
  pArchiv->m_dwLastCycleTime = m_Record.GetTime();
  return TRUE;
}

void QV_CArchChargeSB::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring())
    ar << m_strName << m_strCharge;
  else
    ar >> m_strName >> m_strCharge;
}

BOOL QV_CArchChargeSB::Execute(CArchivVerw& verw) {
  return verw.IsStandbyReady() && FindArchiv(verw, m_strName, __LINE__) != nullptr;
}

QV_CArchivLoeschenSB::QV_CArchivLoeschenSB(CProjekt* pProjekt, const CString& strFileName, BOOL bStringFile)
    : QV_CArvNet(pProjekt), m_strFileName(strFileName), m_bStringFile(bStringFile) {}

void QV_CArchivLoeschenSB::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring())
    ar << m_strFileName;
  else
    ar >> m_strFileName;
  SerializeBool(ar, m_bStringFile);
}

BOOL QV_CArchivLoeschenSB::Execute(CArchivVerw& verw) {
  if (!IsPeerFileName(GetProjekt(), m_strFileName, __LINE__)) return FALSE;
  CArchivFile file(verw.GetProjektRT(), FALSE, m_strFileName, m_bStringFile);
  file.Delete();
  return TRUE;
}

QV_CUmbenennenSB::QV_CUmbenennenSB(CProjekt* pProjekt, const CString& strArchiv, DWORD dwEndTime,
                                   const CString& strNewName, BOOL bStringFile)
    : QV_CArvNet(pProjekt),
      m_valueStatus(pProjekt),
      m_strName(strArchiv),
      m_dwEndTime(dwEndTime),
      m_bStringFile(bStringFile),
      m_stringStatus(pProjekt) {
  m_valueStatus.SetFile(strNewName + u".ARX");
  if (bStringFile) m_stringStatus.SetFile(strNewName + u".ARS");
}

void QV_CUmbenennenSB::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  SerializeStatus(ar, m_valueStatus, GetProjekt());
  if (ar.IsStoring())
    ar << m_strName << m_dwEndTime;
  else
    ar >> m_strName >> m_dwEndTime;
  SerializeBool(ar, m_bStringFile);
  if (m_bStringFile) SerializeStatus(ar, m_stringStatus, GetProjekt());
}

BOOL QV_CUmbenennenSB::Execute(CArchivVerw& verw) {
  QV_CArchiv* pArchiv = FindArchiv(verw, m_strName, __LINE__);
  if (pArchiv == nullptr) return FALSE;
  CProjektRT* pProjekt = verw.GetProjektRT();
  std::unique_ptr<CArchivWriteFile> pTemporary;
  CArchivWriteFile* pFile = pArchiv->GetWriteFile();
  if (pFile == nullptr) {
    pTemporary = std::make_unique<CArchivWriteFile>(pProjekt, *pArchiv);
    pFile = pTemporary.get();
  }
  const BOOL bReady = verw.IsStandbyReady();
  if (bReady) pFile->FinishFile(m_dwEndTime);
  if (pArchiv->m_dwCycle != 0 && (pArchiv->m_nModus & 1) != 0) {
    pArchiv->m_dwBeginTime = m_dwEndTime;
    pArchiv->m_dwLastCycleTime = m_dwEndTime;
  }
  if (bReady) {
    m_valueStatus.Execute(pProjekt);
    if (m_bStringFile) m_stringStatus.Execute(pProjekt);
  }
  if (verw.IsStandbyCompareRunning()) {
    CString strClosed;
    pFile->GetClosedFileName(m_dwEndTime, strClosed);
    verw.NoteRenamedFile(pFile->GetValueFileName(), strClosed);
  }
  return TRUE;
}

QV_CDateiStatusArchiv::QV_CDateiStatusArchiv(CProjekt* pProjekt, const CString& strValueName,
                                             const CString& strStringName)
    : QV_CArvNet(pProjekt), m_valueStatus(pProjekt), m_bStringFile(!strStringName.IsEmpty()), m_stringStatus(pProjekt) {
  m_valueStatus.SetFile(strValueName);
  if (m_bStringFile) m_stringStatus.SetFile(strStringName);
}

void QV_CDateiStatusArchiv::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  SerializeStatus(ar, m_valueStatus, GetProjekt());
  SerializeBool(ar, m_bStringFile);
  if (m_bStringFile) SerializeStatus(ar, m_stringStatus, GetProjekt());
}

BOOL QV_CDateiStatusArchiv::Execute(CArchivVerw& verw) {
  verw.CloseFiles();
  if (!verw.IsStandbyReady()) return FALSE;
  CProjektRT* pProjekt = verw.GetProjektRT();
  BOOL bResult = m_valueStatus.Execute(pProjekt);
  if (bResult && m_bStringFile) bResult = m_stringStatus.Execute(pProjekt);
  return bResult;
}

QV_CArchivSchreiben::QV_CArchivSchreiben(CProjekt* pProjekt, const CString& strFileName, CArchDat* pDaten)
    : QV_CArvNet(pProjekt),
      m_valueStatus(pProjekt),
      m_strFileName(strFileName),
      m_pDaten(pDaten),
      m_stringStatus(pProjekt) {
  m_valueStatus.SetFile(strFileName);
  if (pDaten != nullptr && pDaten->HasStringFile())
    m_stringStatus.SetFile(QV_FileSystem::GetBaseFileName(strFileName) + u".ARS");
}

QV_CArchivSchreiben::~QV_CArchivSchreiben() {
  if (m_bOwnsDaten) delete m_pDaten;
}

void QV_CArchivSchreiben::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  SerializeStatus(ar, m_valueStatus, GetProjekt());
  if (ar.IsStoring()) {
    ar << m_strFileName;
    ar.WriteObject(m_pDaten);
  } else {
    ar >> m_strFileName;
    std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(RUNTIME_CLASS(CArchDat)));
    auto* pDaten = dynamic_cast<CArchDat*>(pObject.get());
    if (pDaten == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
    pObject.release();
    if (m_bOwnsDaten) delete m_pDaten;
    m_pDaten = pDaten;
    m_bOwnsDaten = TRUE;
  }
  if (m_pDaten->HasStringFile()) SerializeStatus(ar, m_stringStatus, GetProjekt());
}

BOOL QV_CArchivSchreiben::Execute(CArchivVerw& verw) {
  if (m_pDaten == nullptr || !IsPeerFileName(GetProjekt(), m_strFileName, __LINE__)) return FALSE;
  CProjektRT* pProjekt = verw.GetProjektRT();
  m_pDaten->WriteArchivFile(m_strFileName);
  m_valueStatus.Execute(pProjekt);
  if (m_pDaten->HasStringFile()) m_stringStatus.Execute(pProjekt);
  return TRUE;
}

QV_CArchivBegZeitSB::QV_CArchivBegZeitSB(CProjekt* pProjekt, const CString& strName, DWORD dwTime)
    : QV_CArvNet(pProjekt), m_strName(strName), m_dwTime(dwTime) {}

void QV_CArchivBegZeitSB::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring())
    ar << m_strName << m_dwTime;
  else
    ar >> m_strName >> m_dwTime;
}

BOOL QV_CArchivBegZeitSB::Execute(CArchivVerw& verw) {
  QV_CArchiv* pArchiv = FindArchiv(verw, m_strName, __LINE__);
  if (pArchiv == nullptr) return FALSE;
  pArchiv->m_dwBeginTime = m_dwTime;
  pArchiv->m_dwLastCycleTime = m_dwTime;
  return TRUE;
}

QV_CDateiAbgleichArv::QV_CDateiAbgleichArv(CProjekt* pProjekt, BYTE nPriority)
    : QV_CArvNet(pProjekt), m_nPriority(nPriority) {}

void QV_CDateiAbgleichArv::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring())
    ar << m_nPriority;
  else
    ar >> m_nPriority;
}

BOOL QV_CDateiAbgleichArv::Execute(CArchivVerw& verw) {
  verw.SetPartnerPriority(m_nPriority);
  return TRUE;
}

QV_CExportFileSB::QV_CExportFileSB(CProjekt* pProjekt, const CString& strPath)
    : QV_CArvNet(pProjekt), m_pFile(new QV_CBackupFile) {
  m_pFile->BackupFile(strPath, nullptr, 1, QV_CBackupFile::kindNone, nullptr, nullptr);
  m_pFile->SetEntry(strPath, QV_FileSystem::GetFileName(strPath), u"", QV_CBackupFile::kindNone);
}

QV_CExportFileSB::~QV_CExportFileSB() { delete m_pFile; }

void QV_CExportFileSB::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring()) {
    ar.WriteObject(m_pFile);
    return;
  }
  std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(RUNTIME_CLASS(QV_CBackupFile)));
  auto* pFile = dynamic_cast<QV_CBackupFile*>(pObject.get());
  if (pFile == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
  pObject.release();
  delete m_pFile;
  m_pFile = pFile;
}

BOOL QV_CExportFileSB::Execute(CArchivVerw&) {
  if (m_pFile == nullptr || GetProjekt() == nullptr) return FALSE;
  CString strFolder;
  GetProjekt()->GetConfiguredPath(strFolder, u"EXPORTARV", nullptr, TRUE);
  QV_FileSystem::MakePath(strFolder);
  return m_pFile->RestoreFileBelow(strFolder);
}

QV_CListeSpeichern::QV_CListeSpeichern(CProjekt* pProjekt, WORD wListenerId, CArchivDaten* pDaten,
                                       const CString& strComputer)
    : QV_CArvNet(pProjekt), m_wListenerId(wListenerId), m_pDaten(pDaten), m_strComputer(strComputer) {}

QV_CListeSpeichern::~QV_CListeSpeichern() {
  if (m_bOwnsDaten) delete m_pDaten;
}

void QV_CListeSpeichern::Serialize(CArchive& ar) {
  SerializeHead(ar, 1);
  if (ar.IsStoring()) {
    ar << m_wListenerId;
    ar.WriteObject(m_pDaten);
    ar << m_strComputer;
    return;
  }
  ar >> m_wListenerId;
  std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(RUNTIME_CLASS(CArchivDaten)));
  auto* pDaten = dynamic_cast<CArchivDaten*>(pObject.get());
  if (pDaten == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
  pObject.release();
  if (m_bOwnsDaten) delete m_pDaten;
  m_pDaten = pDaten;
  m_bOwnsDaten = TRUE;
  ar >> m_strComputer;
}

BOOL QV_CListeSpeichern::Execute(CArchivVerw& verw) {
  if (m_pDaten == nullptr) return FALSE;
  // Only a save that wrote everything counts as done; one that was not possible is none. A
  // save naming a file outside the data folder is refused whole and answered as not done.
  const BOOL bPlainNames = HasPeerFileNames(GetProjekt(), *m_pDaten, __LINE__);
  const int nSaved = bPlainNames ? m_pDaten->Save(TRUE, TRUE) : CArchivDaten::kNotPossible;
  QV_CListeSpeichernAntwort answer(GetProjekt(), m_wListenerId, nSaved == CArchivDaten::kSaved ? 1 : 0);
  for (INT_PTR i = 0; bPlainNames && i < m_pDaten->GetFileCount(); ++i) {
    const CArchDat* pFile = m_pDaten->GetFile(i);
    answer.m_fileTimes.SetAt(pFile->GetName(), static_cast<DWORD>(pFile->GetFileStatus().m_mtime.GetTime()));
  }
  archiv_net::Send({archiv_net::Message::ListeSpeichernAntwort, verw.GetProjektRT(), nullptr, m_strComputer, 0,
                    &answer});
  return TRUE;
}

QV_CListeSpeichernAntwort::QV_CListeSpeichernAntwort(CProjekt* pProjekt, WORD wListenerId, INT nResult)
    : QV_CArvNet(pProjekt), m_wListenerId(wListenerId), m_nResult(nResult) {}

void QV_CListeSpeichernAntwort::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeHead(ar, 2);
  const BOOL bTimes = version.IstVersion(6201, 2);
  if (ar.IsStoring()) {
    ar << m_wListenerId << m_nResult;
    if (!bTimes) return;
    ar << WORD{1} << BYTE{0};
    ar.WriteCount(static_cast<DWORD_PTR>(m_fileTimes.GetCount()));
    for (POSITION pos = m_fileTimes.GetStartPosition(); pos != nullptr;) {
      CString strName;
      DWORD dwTime = 0;
      m_fileTimes.GetNextAssoc(pos, strName, dwTime);
      ar << strName << dwTime;
    }
    return;
  }
  ar >> m_wListenerId >> m_nResult;
  m_fileTimes.RemoveAll();
  if (!bTimes) return;
  WORD wVersion = 0;
  BYTE nOwner = 0;
  ar >> wVersion >> nOwner;
  // A name takes at least its length byte, a time four bytes.
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(nCount * 5);
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    CString strName;
    DWORD dwTime = 0;
    ar >> strName >> dwTime;
    m_fileTimes.SetAt(strName, dwTime);
  }
}

BOOL QV_CListeSpeichernAntwort::Execute(CArchivVerw& verw) {
  CProjektRT* pProjekt = verw.GetProjektRT();
  if (m_nResult == 0) {
    CString strText;
    strText.LoadString(IDS_ARCHIV_NOT_SAVED_CHANGED);
    QV_MessageBox(pProjekt, strText);
  }
  if (pProjekt == nullptr) return FALSE;
  CProjektListener* pListener = pProjekt->GetListenerRegistry().Find(m_wListenerId);
  if (pListener == nullptr) return FALSE;
  if (auto* pDaten = dynamic_cast<CArchivDaten*>(pListener)) {
    for (INT_PTR i = 0; i < pDaten->GetFileCount(); ++i) {
      CArchDat* pFile = pDaten->GetFile(i);
      DWORD dwTime = 0;
      if (m_fileTimes.Lookup(pFile->GetName(), dwTime)) pFile->SetModificationTime(dwTime);
    }
  }
  pProjekt->GetListenerRegistry().Remove(m_wListenerId);
  return TRUE;
}
