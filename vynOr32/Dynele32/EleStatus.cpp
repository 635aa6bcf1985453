/*
 * Runs the status element, which turns variable values into a look chosen from a table of rows.
 * ConnectVariables binds the variables, CheckChange copies new values into snapshots, and
 * EvaluateStates takes the first matching row from index 1 on, with row 0 as fallback. The outcome
 * is kept as text, picture, characters or symbols with their colours, and Draw paints from that
 * state without choosing a row again. Mouse handling writes the first variable or runs the linked
 * function, and sets the held and just-written flags behind the pressed look. Evaluation and the
 * drawing of entries share m_lock, which the same thread must be able to enter twice.
 */
#include "vynor/Dynele32/EleStatus.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Taste.h"
#include "vynor/App/Vynor.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Bilder/GrafikCache.h"
#include "vynor/Bilder/QV_Image.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleSymb.h"
#include "vynor/Dynele32/EleTypeTable.h"
#include "vynor/Dynele32/EleValueText.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/ScreenSubstitution.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/InterlockSwitch.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

IMPLEMENT_SERIAL(CStatusElemZustand, CObject, 0xFFFF)
IMPLEMENT_SERIAL(CEle_Status, CEleDyn, 0)

namespace {

// Bytes a stored row takes at least: tag, patterns, colours, flags, texts and formula.
constexpr ULONGLONG kMinRowSize = 40;
// Bytes a stored snapshot takes at least.
constexpr ULONGLONG kMinSnapshotSize = 16;

// Input bits of the process-linked record that projects below 6220 read in their own way.
constexpr WORD kOldProjectFlags = 0x0100 | 0x0800;
constexpr BYTE kCommandBits = 0x07;

// A 64-bit field, stored as 32 bits (the upper half 0 on reading) when bWide is false.
void SerializeWide(CArchive& ar, ULONGLONG& qwValue, bool bWide) {
  if (bWide) {
    vyn::SerializeValue(ar, qwValue);
    return;
  }
  DWORD dwLow = static_cast<DWORD>(qwValue);
  // Reading and writing share this path: the call either writes the low half or fills it from the
  // archive.
  vyn::SerializeValue(ar, dwLow);
  qwValue = dwLow;
}

// A flag stored as 32 bits.
void SerializeDwordFlag(CArchive& ar, BOOL& bFlag) {
  // The flag is reduced to 0 or 1 before writing and again after reading, so a stored 5 comes back
  // as TRUE.
  DWORD dwValue = bFlag != 0;
  vyn::SerializeValue(ar, dwValue);
  bFlag = dwValue != 0;
}

}  // namespace

// The CObject base is built fresh, since it cannot be copied. The symbol stays behind too: the
// copy gets its name and path but no symbol object, because the row owns that through a unique
// pointer.
CStatusElemZustand::CStatusElemZustand(const CStatusElemZustand& other) : CObject(), CPropBase(other) {
  CopyFields(other);
}

CStatusElemZustand& CStatusElemZustand::operator=(const CStatusElemZustand& other) {
  if (this == &other) return *this;
  CPropBase::operator=(other);
  CopyFields(other);
  // The old symbol belongs to the replaced contents and must not outlive them; as with the copy
  // constructor, the new row starts without one.
  m_pSymbol.reset();
  return *this;
}

CStatusElemZustand::~CStatusElemZustand() = default;

void CStatusElemZustand::CopyFields(const CStatusElemZustand& other) {
  m_pProjekt = other.m_pProjekt;
  m_dwValue = other.m_dwValue;
  m_dwValueMask = other.m_dwValueMask;
  m_qwStatus = other.m_qwStatus;
  m_qwStatusMask = other.m_qwStatusMask;
  m_color = other.m_color;
  m_bkColor = other.m_bkColor;
  m_byFlags = other.m_byFlags;
  m_dwAdditive = other.m_dwAdditive;
  m_dwAdditiveMask = other.m_dwAdditiveMask;
  m_strTextOrBitmap = other.m_strTextOrBitmap;
  m_strDownText = other.m_strDownText;
  m_strSymbolName = other.m_strSymbolName;
  m_strSymbolPath = other.m_strSymbolPath;
  m_formula.CopyElements(other.m_formula);
  m_strExtra1 = other.m_strExtra1;
  m_strExtra2 = other.m_strExtra2;
  m_dwExtra1 = other.m_dwExtra1;
  m_dwExtra2 = other.m_dwExtra2;
  m_dwExtra3 = other.m_dwExtra3;
}

void CStatusElemZustand::SetSymbol(std::unique_ptr<CEleSymbImCombi> pSymbol) { m_pSymbol = std::move(pSymbol); }

void CStatusElemZustand::Serialize(CArchive& ar) {
  if (ar.IsLoading())
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  // A row without a project, or with a project whose version is 0, is treated as version 6500. The
  // version settles which of the fields below are present, so it must be known before the first of
  // them.
  const WORD wVersion = m_pProjekt != nullptr && m_pProjekt->GetVersion() != 0 ? m_pProjekt->GetVersion() : 6500;
  QV_CVersion version(STATUS_ZUSTAND_SUBVERSION, wVersion);
  version.SerializeDW(ar);
  vyn::SerializeValue(ar, m_dwValue);
  vyn::SerializeValue(ar, m_dwValueMask);
  // The check is made once so that status and status mask are stored in the same width.
  const bool bWide = version.IstVersion(6210, 6) != 0;
  SerializeWide(ar, m_qwStatus, bWide);
  SerializeWide(ar, m_qwStatusMask, bWide);
  vyn::SerializeValue(ar, m_color);
  vyn::SerializeValue(ar, m_bkColor);
  vyn::SerializeValue(ar, m_byFlags);
  vyn::SerializeValue(ar, m_dwAdditive);
  vyn::SerializeValue(ar, m_dwAdditiveMask);
  vyn::SerializeValue(ar, m_strTextOrBitmap);
  if (version.IstVersion(6200, 5)) {
    vyn::SerializeValue(ar, m_strDownText);
  } else if (ar.IsLoading()) {
    // A record without this text must leave it empty, because DrawText prefers a filled down text
    // in the pressed look.
    m_strDownText.Empty();
  }
  SerializeSymbol(ar, version);
  // The formula is written in any case, but read only if the version check says that the record
  // holds one.
  if (ar.IsStoring() || version.IstVersion(0, 2)) m_formula.Serialize(ar);
  if (version.IstVersion(6220, 7)) {
    vyn::SerializeValue(ar, m_strExtra1);
    vyn::SerializeValue(ar, m_strExtra2);
    vyn::SerializeValue(ar, m_dwExtra1);
    vyn::SerializeValue(ar, m_dwExtra2);
    vyn::SerializeValue(ar, m_dwExtra3);
  }
  if (version.IstVersion(6010, 4)) CPropBase::Serialize(ar);
}

// A row stores either an embedded symbol or a reference by name and path, and a leading byte tells
// which. When a symbol is embedded, name and path are not written.
void CStatusElemZustand::SerializeSymbol(CArchive& ar, const QV_CVersion& version) {
  BYTE byEmbedded = m_pSymbol != nullptr;
  if (ar.IsStoring() || version.IstVersion(0, 3)) vyn::SerializeValue(ar, byEmbedded);
  if (ar.IsLoading()) m_pSymbol.reset();
  if (byEmbedded == 0) {
    vyn::SerializeValue(ar, m_strSymbolName);
    vyn::SerializeValue(ar, m_strSymbolPath);
    return;
  }
  // On storing the symbol exists, because byEmbedded was taken from it; on loading an empty one is
  // created to read into.
  if (ar.IsLoading()) m_pSymbol = std::make_unique<CEleSymbImCombi>();
  m_pSymbol->Serialize(ar);
}

// The three masks are compared before the formula, which is evaluated only if they fit. A mask of
// 0 matches everything. With row value 5 and mask 4, an incoming 6 matches, since both have bit 4
// set, while 3 does not.
BOOL CStatusElemZustand::Matches(double dValue, ULONGLONG qwStatus, DWORD dwAdditive, CVarWertArray& snapshots) {
  const DWORD dwValue = EleToDword(dValue);
  return (qwStatus & m_qwStatusMask) == (m_qwStatus & m_qwStatusMask) &&
         (dwValue & m_dwValueMask) == (m_dwValue & m_dwValueMask) &&
         (dwAdditive & m_dwAdditiveMask) == (m_dwAdditive & m_dwAdditiveMask) &&
         m_formula.Evaluate(snapshots) == CCombiFormel::EVAL_TRUE;
}

CStatusElemZustand& CStatusZustandArray::ElementAt(INT_PTR nIndex) {
  // An index outside the array raises an exception, so callers receive a valid reference or none
  // at all.
  if (nIndex < 0 || nIndex >= GetSize()) AfxThrowInvalidArgException();
  return *m_rows[static_cast<size_t>(nIndex)];
}

INT_PTR CStatusZustandArray::Add(const CStatusElemZustand& row) {
  // The array owns its rows through pointers, so a row keeps its address when the vector grows.
  // The added copy carries no symbol object.
  m_rows.push_back(std::make_unique<CStatusElemZustand>(row));
  return GetSize() - 1;
}

void CStatusZustandArray::SetSize(INT_PTR nSize) {
  if (nSize < 0) AfxThrowInvalidArgException();
  const size_t nOld = m_rows.size();
  m_rows.resize(static_cast<size_t>(nSize));
  // New places are filled with empty rows at once, because ElementAt and Serialize dereference
  // them without a null test. Existing rows keep their contents.
  for (size_t i = nOld; i < m_rows.size(); ++i) m_rows[i] = std::make_unique<CStatusElemZustand>();
}

void CStatusZustandArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(m_rows.size());
  } else {
    const DWORD_PTR nCount = ar.ReadCount();
    // The count is checked against the bytes needed before anything is allocated: 1000 rows ask
    // for at least 40,000 bytes.
    ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinRowSize);
    SetSize(static_cast<INT_PTR>(nCount));
  }
  for (auto& pRow : m_rows) pRow->Serialize(ar);
}

// Loading and projects from 6220 on use the base record unchanged. Storing for an older project
// puts adjusted values into three members for the duration of the base call and then restores
// them.
void CEle_Status::SerializeBase(CArchive& ar, WORD wVersion) {
  if (ar.IsLoading() || wVersion >= 6220) {
    CEleDyn::Serialize(ar);
    return;
  }
  const WORD wFlags = m_wFlags;
  const SHORT nLockWord = m_nLockWord;
  const BYTE byCommandMode = m_byCommandMode;
  m_wFlags |= kOldProjectFlags;
  m_nLockWord = 0;
  m_byCommandMode &= static_cast<BYTE>(~kCommandBits);
  try {
    CEleDyn::Serialize(ar);
  } catch (...) {
    // The members are restored on failure as well; otherwise a failed save would leave the running
    // element with the adjusted flags.
    m_wFlags = wFlags, m_nLockWord = nLockWord, m_byCommandMode = byCommandMode;
    throw;
  }
  m_wFlags = wFlags, m_nLockWord = nLockWord, m_byCommandMode = byCommandMode;
}

// The order of the blocks is the record layout. Later blocks rely on earlier ones: the defaults
// for older records look at the display mode and the write mode, which must already have been
// read.
void CEle_Status::Serialize(CArchive& ar) {
  const WORD wVersion = GetProjekt() != nullptr ? GetProjekt()->GetVersion() : QV_CSerialize::ProjektVersion(ar);
  SerializeBase(ar, wVersion);
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_STATUS_SUBVERSION);
  vyn::SerializeValue(ar, m_wDisplayMode);
  vyn::SerializeValue(ar, m_wOptions);
  m_rows.Serialize(ar);
  SerializeSnapshots(ar);
  SerializeOperation(ar, version);
  if (version.IstVersion(6200, 8)) {
    vyn::SerializeValue(ar, m_ownBackColor);
  } else if (ar.IsLoading() && m_wDisplayMode != 2 && m_wDisplayMode != 3) {
    // This record carries no background colour of its own, so the option is switched off except in
    // display modes 2 and 3.
    m_wOptions &= static_cast<WORD>(~ELESTATUS_OWN_BACKGROUND);
  }
  if (version.IstVersion(6203, 9)) {
    vyn::SerializeValue(ar, m_wTopologyLink);
    vyn::SerializeValue(ar, m_wTopologyWord2);
  }
  if (version.IstVersion(6220, 10)) {
    SerializeBoolByte(ar, m_bReleaseOnLeave);
  } else if (ar.IsLoading()) {
    // Without this block the lock word follows from the write mode: an element that does not write
    // gets 1. This works only after SerializeOperation has set m_dwWriteMode.
    if (m_dwWriteMode == 0) m_nLockWord = 1;
    m_byExtraB = 0;
  }
  if (version.IstVersion(6500, 11)) {
    SerializeBoolByte(ar, m_bSubstituteTopologyName);
    vyn::SerializeValue(ar, m_strTopologyName);
  }
  if (version.IstVersion(6500, 12)) vyn::SerializeValue(ar, m_wFurther[0]);
  if (version.IstVersion(6500, 13)) {
    vyn::SerializeValue(ar, m_wFurther[1]);
    vyn::SerializeValue(ar, m_wFurther[2]);
    // Links 3 and 7 are missing here because they belong to the later version block below; the
    // list order is the order in the archive.
    SerializeLinks(ar, {0, 1, 2, 4, 5, 6});
  }
  if (version.IstVersion(6500, 14)) {
    SerializeBoolByte(ar, m_bFurther);
    SerializeLinks(ar, {3, 7});
  }
}

void CEle_Status::SerializeSnapshots(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_snapshots.GetSize()));
  } else {
    const DWORD_PTR nCount = ar.ReadCount();
    ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinSnapshotSize);
    // Shrinking to zero first discards the old entries, so the loaded ones do not inherit values
    // or variable pointers.
    m_snapshots.SetSize(0);
    m_snapshots.SetSize(static_cast<INT_PTR>(nCount));
  }
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  const DWORD dwStoredVersion = pContext != nullptr && QV_CSerialize::ProjektVersion(ar) >= 6210 ? 2 : 1;
  for (INT_PTR i = 0; i < m_snapshots.GetSize(); ++i) {
    CVarWert& entry = m_snapshots.ElementAt(i);
    // When storing, this number is written with the entry; when loading, the stored number
    // replaces it. The width of the status mask therefore follows the entry itself and not the
    // project version.
    DWORD dwEntryVersion = dwStoredVersion;
    vyn::SerializeValue(ar, dwEntryVersion);
    // An entry stores just its masks and flags. The variable pointer is set by ConnectVariables,
    // and value and status by CheckChange.
    vyn::SerializeValue(ar, entry.m_dwValueMask);
    SerializeWide(ar, entry.m_qwStatusMask, dwEntryVersion >= 2);
    vyn::SerializeValue(ar, entry.m_dwFlags);
  }
}

void CEle_Status::SerializeOperation(CArchive& ar, const QV_CVersion& version) {
  if (!version.IstVersion(6200, 7)) {
    // Without this block nothing is written, and a loaded element becomes a display without write
    // mode, hot key or function.
    if (!ar.IsLoading()) return;
    m_dwWriteMode = 0;
    m_bImmediateLook = m_bFunctionOnPress = m_bHeldLook = m_bMatrixColor = FALSE;
    m_wHotkeyCode = 0;
    m_dwReserved = m_dwHotkeyModifiers = 0;
    m_function.SetFktNr(0);
    return;
  }
  vyn::SerializeValue(ar, m_dwWriteMode);
  SerializeDwordFlag(ar, m_bImmediateLook);
  SerializeDwordFlag(ar, m_bFunctionOnPress);
  vyn::SerializeValue(ar, m_nShortF);
  SerializeDwordFlag(ar, m_bHeldLook);
  SerializeDwordFlag(ar, m_bMatrixColor);
  vyn::SerializeValue(ar, m_wHotkeyCode);
  vyn::SerializeValue(ar, m_dwReserved);
  vyn::SerializeValue(ar, m_dwHotkeyModifiers);
  m_function.Serialize(ar);
}

void CEle_Status::SerializeLinks(CArchive& ar, std::initializer_list<int> indexes) {
  for (const int nIndex : indexes) m_furtherLinks[nIndex].Serialize(ar);
}

CEle_Status::~CEle_Status() {
  // The engine holds this element's address after registration, so it must be told before the
  // element goes away. An element that was not registered skips this.
  if (m_pTopologyRecord != nullptr)
    if (CALCEngine* pEngine = GetLineColouring()) pEngine->UnregisterEdgeElement(this);
  ReleaseElementPicture(GetProjekt(), m_pPicture);
}

CALCEngine* CEle_Status::GetLineColouring() const {
  const CProjekt* pProjekt = GetProjekt();
  return pProjekt != nullptr ? pProjekt->GetALCEngine() : nullptr;
}

CEle_Status::SnapshotState& CEle_Status::StateOf(INT_PTR nIndex) {
  // The list grows on demand, so a non-negative index is valid here. Growing can move the entries,
  // so a returned reference must not be kept across a call with a higher index.
  if (nIndex >= static_cast<INT_PTR>(m_snapshotState.size())) m_snapshotState.resize(static_cast<size_t>(nIndex) + 1);
  return m_snapshotState[static_cast<size_t>(nIndex)];
}

void CEle_Status::SetSnapshotState(INT_PTR nIndex, BYTE byFlag, bool bValid) {
  StateOf(nIndex) = {byFlag, bValid};
  // The flag is worked out over the whole list, because one valid entry says nothing about the
  // others; without snapshots it is TRUE.
  m_bAllValid = TRUE;
  for (INT_PTR i = 0; i < m_snapshots.GetSize(); ++i) m_bAllValid = m_bAllValid && StateOf(i).bValid;
}

// Works out settings that depend on the configuration and stay fixed afterwards. A successful call
// is remembered and later calls return at once; without rows it fails and is tried again next
// time.
BOOL CEle_Status::Prepare() {
  if (m_bPrepared) return TRUE;
  m_bConfigurationSide = CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_CONFIGURATION;
  if (!m_bConfigurationSide && GetDocument() != nullptr) m_screenBackColor = GetDocument()->m_ScreenRecord.backgroundColor;
  if (m_dwWriteMode != 0) m_nLockWord = 0;
  const INT_PTR nRows = m_rows.GetSize();
  if (nRows == 0) return FALSE;
  if (m_wDisplayMode == ELESTATUS_MODE_CHARACTERS || m_wDisplayMode == ELESTATUS_MODE_SYMBOLS)
    m_entries.reserve((m_wOptions & ELESTATUS_SEVERAL_ENTRIES) != 0 ? std::max<INT_PTR>(1, nRows - 1) : 1);
  BOOL bTransparentRow = FALSE;
  // Row 0 is left out: the search covers the rows that can match.
  for (INT_PTR i = 1; i < nRows; ++i) bTransparentRow |= (m_rows.ElementAt(i).m_byFlags & STATUSZ_BK_TRANSPARENT) != 0;
  switch (m_wDisplayMode) {
    case ELESTATUS_MODE_SYMBOL:
    case ELESTATUS_MODE_SYMBOLS:
      m_bNeedsAreaRepaint = (m_wFlags & ELEDYN_STATUS_MARKER) != 0 && (m_wOptions & ELESTATUS_ERASE_AND_MARK) != 0;
      break;
    default:
      m_bNeedsAreaRepaint = (m_wOptions & (ELESTATUS_HIDDEN_NO_BACK | ELESTATUS_OWN_BACKGROUND)) != 0 ||
                            (m_wDisplayMode != ELESTATUS_MODE_PICTURE && bTransparentRow);
      break;
  }
  m_bOwnSymbolColorsAllowed =
      (m_wOptions & ELESTATUS_SEVERAL_ENTRIES) == 0 || (m_wOptions & ELESTATUS_OWN_ENTRY_COLORS) != 0;
  // A link word alone is not enough; without an engine in the project the element works without
  // its colours.
  m_bTopologyEngine = m_wTopologyLink != 0 && GetLineColouring() != nullptr;
  m_bPrepared = TRUE;
  return TRUE;
}

BOOL CEle_Status::ConnectVariables() {
  const QV_CBildumschaltung* pParams = GetDocument() != nullptr ? GetDocument()->GetSwitchParams() : nullptr;
  // The function number is replaced first, so that everything after it, including the press and
  // cursor tests, sees the number valid for this screen call.
  if (pParams != nullptr && m_function.GetFktNr() != 0)
    m_function.SetFktNr(pParams->SubstituteFunction(m_function.GetFktNr()));
  // Snapshots and links belong together by index, so differing counts make the connection fail.
  if (!Prepare() || m_snapshots.GetSize() != GetLinks().GetSize()) return FALSE;
  if (!m_bConfigurationSide && !CEleDyn::ConnectVariables()) return FALSE;
  for (INT_PTR i = 0; i < m_snapshots.GetSize(); ++i) {
    CVariableRT* pVariable = GetVariable(static_cast<int>(i));
    if (pVariable == nullptr) return FALSE;
    m_snapshots.ElementAt(i).m_pVar = pVariable;
  }
  // Values start as invalid after connecting, so the element shows no row until they have arrived.
  // An element without variables counts as valid at once.
  m_snapshotState.assign(static_cast<size_t>(m_snapshots.GetSize()), SnapshotState{});
  m_bAllValid = m_snapshots.GetSize() == 0;
  if (!m_bConfigurationSide) ConnectOperation();
  RegisterTopology();
  return TRUE;
}

// The hot key, and the row symbols (symbol mode) or the linked symbol.
void CEle_Status::ConnectOperation() {
  CTastenListe* pHotkeys = CVynor::GetHotkeyList();
  // The position is tested so that connecting again does not register the hot key twice.
  if (m_wHotkeyCode != 0 && m_posHotKey == nullptr && pHotkeys != nullptr)
    m_posHotKey = pHotkeys->AddElementHotkey(m_wHotkeyCode, m_dwHotkeyModifiers & 0x7, this);
  if (m_wDisplayMode == ELESTATUS_MODE_SYMBOLS) {
    for (INT_PTR i = 0; i < m_rows.GetSize(); ++i) {
      CStatusElemZustand& row = m_rows.ElementAt(i);
      CEleSymbImCombi* pSymbol = row.GetSymbol();
      if (pSymbol == nullptr) continue;
      if (!pSymbol->ConnectVariables()) {
        // A symbol whose variables cannot be connected is removed from its row; the row itself
        // stays and can still match.
        row.SetSymbol(nullptr);
        continue;
      }
      pSymbol->SetParentElement(this);
      pSymbol->MarkSymbolDirty();
      pSymbol->SetSymbolColors(SymbolColorUnchanged(), SymbolColorUnchanged(), FALSE);
    }
  } else if (((m_wOptions & ELESTATUS_ALWAYS_COLOR_SYMBOL) != 0 || m_wDisplayMode == ELESTATUS_MODE_SYMBOL) &&
             m_wSymbolId != ELE_NO_SYMBOL && m_wSymbolId != ELE_NO_SYMBOL2 && GetDocument() != nullptr) {
    m_pLinkedSymbol = GetDocument()->FindSymbolById(m_wSymbolId);
    if (m_pLinkedSymbol != nullptr) m_pLinkedSymbol->MarkSymbolDirty();
  }
}

void CEle_Status::RegisterTopology() {
  CALCEngine* pEngine = GetLineColouring();
  // An existing record is kept, so the element is registered once even if this is called again.
  if (!m_bTopologyEngine || pEngine == nullptr || m_pTopologyRecord != nullptr) return;
  BOOL bTopologyRow = FALSE;
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i)
    bTopologyRow |= (m_rows.ElementAt(i).m_byFlags & (STATUSZ_TOPOLOGY_COLOR | STATUSZ_TOPOLOGY_BK_COLOR)) != 0;
  // Without a row that uses topology colours, a registration would bring notifications that cannot
  // change the look.
  if (!bTopologyRow) return;
  CString strName = m_strTopologyName;
  CScreenSubstitution* pSubstitution = GetDocument() != nullptr ? GetDocument()->GetSubstitution() : nullptr;
  if (pSubstitution != nullptr && m_bSubstituteTopologyName && !strName.IsEmpty())
    strName = pSubstitution->TranslateName(strName);
  m_pTopologyRecord = pEngine->RegisterEdgeElement(this, strName);
}

// Copies the new value into the snapshots and tells whether the look may have changed. Without a
// variable it compares just the option bit of the bound variables, which is how OnBlink uses it.
BOOL CEle_Status::CheckChange(CVariableRT* pVariable) {
  BOOL bChanged = FALSE;
  if (pVariable == nullptr) {
    for (INT_PTR i = 0; i < m_snapshots.GetSize(); ++i) {
      const CVarWert& snapshot = m_snapshots.ElementAt(i);
      const BYTE byFlag = snapshot.m_pVar != nullptr && snapshot.m_pVar->IsOptionBit5() ? 0xFF : 0;
      SnapshotState& state = StateOf(i);
      // The option bit is spread to 0xFF or 0, so any mask bit in the low byte of m_dwFlags makes
      // a change count, while a mask of 0 ignores it.
      if (((state.byAdditive ^ byFlag) & snapshot.m_dwFlags) == 0) continue;
      state.byAdditive = byFlag;
      bChanged = TRUE;
    }
    return bChanged;
  }
  BOOL bAllValid = TRUE;
  for (INT_PTR i = 0; i < m_snapshots.GetSize(); ++i) {
    CVarWert& snapshot = m_snapshots.ElementAt(i);
    SnapshotState& state = StateOf(i);
    // Entries of other variables are not touched, but their validity counts towards m_bAllValid.
    // The loop runs on, since one variable may fill several snapshots.
    if (snapshot.m_pVar != pVariable) {
      bAllValid = bAllValid && state.bValid;
      continue;
    }
    const W& value = pVariable->GetStoredValue();
    if (value.GetTimeSek() == 0) {
      // No value yet: the previous look stays; an element that loses its values repaints once.
      state.bValid = false;
      const BOOL bWasValid = m_bAllValid;
      m_bAllValid = FALSE;
      return bWasValid;
    }
    const double dValue = value.COleVariantToDouble(0);
    const ULONGLONG qwStatus = value.GetStatus();
    const BYTE byFlag = pVariable->IsOptionBit5() ? 0xFF : 0;
    // The first valid value counts as a change whatever it is, because nothing has been shown for
    // it yet.
    if (!state.bValid) {
      state.bValid = true;
      bChanged = TRUE;
    } else {
      // With the full mask the doubles are compared exactly, so a change in the fraction counts
      // even if the DWORD stays the same. With a narrower mask only the masked bits decide.
      const BOOL bSame = (snapshot.m_dwValueMask != 0xFFFFFFFF || dValue == snapshot.m_dValue) &&
                         ((snapshot.m_qwStatus ^ qwStatus) & snapshot.m_qwStatusMask) == 0 &&
                         ((EleToDword(snapshot.m_dValue) ^ EleToDword(dValue)) & snapshot.m_dwValueMask) == 0 &&
                         ((state.byAdditive ^ byFlag) & snapshot.m_dwFlags) == 0;
      bChanged = bChanged || !bSame;
    }
    // The snapshot is updated even when nothing relevant changed, so the row formulas, which
    // receive the snapshots, work with current values.
    snapshot.m_dValue = dValue;
    snapshot.m_qwStatus = qwStatus;
    state.byAdditive = byFlag;
  }
  m_bAllValid = bAllValid;
  // The matrix colour and the pressed look depend on the first variable beyond what the snapshot
  // masks cover, so its values force a new evaluation.
  if (pVariable == GetVariable(0) && (m_bMatrixColor || m_dwWriteMode != 0)) bChanged = TRUE;
  return bChanged;
}

// The masks of a row are compared with the first snapshot alone; the other variables take part
// through the row's formula. Without snapshots, value, status and option bits count as 0.
BOOL CEle_Status::RowMatches(int nRow) {
  const bool bSnapshot = m_snapshots.GetSize() > 0;
  const CVarWert* pFirst = bSnapshot ? &m_snapshots.ElementAt(0) : nullptr;
  const DWORD dwAdditive = bSnapshot ? StateOf(0).byAdditive : 0;
  return m_rows.ElementAt(nRow).Matches(pFirst != nullptr ? pFirst->m_dValue : 0.0,
                                         pFirst != nullptr ? pFirst->m_qwStatus : 0, dwAdditive, m_snapshots);
}

int CEle_Status::FindRow() {
  if (m_rows.GetSize() == 0) return -1;
  // The first match wins, so the order of the rows is their priority: if rows 2 and 3 both match,
  // the result is 2. Row 0 is not tested and stands for no match; -1 means that there are no rows.
  for (int nRow = 1; nRow < m_rows.GetSize(); ++nRow)
    if (RowMatches(nRow)) return nRow;
  return 0;
}

// Sets the current colour, with the matrix state's colour taking precedence over the row's. The
// result is TRUE if the matrix supplied it or a row matched, so FALSE means the plain colour of
// the fallback row.
BOOL CEle_Status::ApplyColorRule(int nRow, BOOL bFound) {
  CVariableRT* pFirst = m_bMatrixColor ? GetVariable(0) : nullptr;
  const CVarMatrixState* pHolder = pFirst != nullptr ? pFirst->GetMatrixState() : nullptr;
  const CMatrix* pTable = pHolder != nullptr ? pHolder->GetMatrix() : nullptr;
  LONG color = 0;
  if (pTable != nullptr && GetStateColor(*pTable, static_cast<DWORD>(pHolder->GetCurrentState()), color)) {
    m_currentColor = static_cast<COLORREF>(color);
    return TRUE;
  }
  m_currentColor = m_rows.ElementAt(nRow).m_color;
  return bFound;
}

BOOL CEle_Status::BlinkingApplies() {
  // With row blinking the evaluated row decides and the variables are not asked. Otherwise one
  // blinking variable is enough, out of all of them or just the first, depending on the option.
  if ((m_wOptions & ELESTATUS_ROW_BLINKING) != 0) return m_bCurrentBlinking;
  const INT_PTR nCount = (m_wOptions & ELESTATUS_ALL_VARIABLES) != 0 ? m_snapshots.GetSize() : std::min<INT_PTR>(1, m_snapshots.GetSize());
  for (INT_PTR i = 0; i < nCount; ++i) {
    const CVariableRT* pVariable = m_snapshots.ElementAt(i).m_pVar;
    if (pVariable != nullptr && pVariable->IsBlinking()) return TRUE;
  }
  return FALSE;
}

// Without a document there is no phase, and the element counts as switched on.
BOOL CEle_Status::IsBlinkOn() { return GetDocument() == nullptr || GetDocument()->GetViewBlinkPhase() != 0; }

// Rebuilds the displayed state from the snapshots. The update rectangle receives the area to
// repaint in picture mode; the other modes leave it as the caller passed it.
BOOL CEle_Status::EvaluateStates(CRect& update) {
  CSingleLock lock(&m_lock, TRUE);
  if (m_wDisplayMode == ELESTATUS_MODE_SYMBOLS)
    for (const CStatusEntry& entry : m_entries)
      if (entry.pSymbol != nullptr) entry.pSymbol->SetSymbolColors(SymbolColorUnchanged(), SymbolColorUnchanged(), FALSE);
  m_bTopologyValid = FALSE;
  // As long as a value is missing, the previous text, picture and colours stay as they are.
  if (!m_bAllValid) return TRUE;
  CALCEngine* pEngine = m_bTopologyEngine ? GetLineColouring() : nullptr;
  COLORREF line = 0, fill = 0;
  // Both colours are fetched into locals and taken over together, so a failure of the second does
  // not leave a mixed pair.
  if (pEngine != nullptr && m_pTopologyRecord != nullptr && pEngine->GetLineColor(m_pTopologyRecord, line, FALSE) &&
      pEngine->GetFillColor(m_pTopologyRecord, fill, FALSE)) {
    m_topologyLine = line;
    m_topologyFill = fill;
    m_bTopologyValid = TRUE;
  }
  const int nWinner = FindRow();
  if (nWinner < 0) return TRUE;
  const BOOL bFound = nWinner > 0;
  const CStatusElemZustand& winner = m_rows.ElementAt(nWinner);
  const BOOL bColorRule = ApplyColorRule(nWinner, bFound);
  // The row's topology bits and its blink bit must be set before the mode-specific methods run,
  // since these build their entries from them.
  m_byRowTopology = TopologySourceActive() ? winner.m_byFlags & (STATUSZ_TOPOLOGY_COLOR | STATUSZ_TOPOLOGY_BK_COLOR) : 0;
  m_bUsesTopology = m_byRowTopology != 0;
  m_bLayerTransparent = (winner.m_byFlags & STATUSZ_LAYER_TRANSPARENT) != 0;
  m_bCurrentBlinking = (winner.m_byFlags & STATUSZ_BLINKING) != 0;
  switch (m_wDisplayMode) {
    case ELESTATUS_MODE_SYMBOL:
      m_bSymbolOwnColor = (winner.m_byFlags & STATUSZ_SYMBOL_COLOR) != 0;
      break;
    case ELESTATUS_MODE_PICTURE:
      // The picture is loaded when its name changes and not with each value. OnNotify clears
      // m_strText to force a reload through this comparison.
      if (m_strText != winner.m_strTextOrBitmap) {
        m_strText = winner.m_strTextOrBitmap;
        update = m_rect;
        LoadPicture(update);
      } else if ((m_wFlags & ELEDYN_STATUS_MARKER) != 0 && (m_wOptions & ELESTATUS_ERASE_AND_MARK) != 0) {
        update = m_rect;
      } else {
        update.SetRectEmpty();
      }
      break;
    case ELESTATUS_MODE_TEXT:
      EvaluateTexts(nWinner, bFound);
      break;
    case ELESTATUS_MODE_CHARACTERS:
      EvaluateCharacters(nWinner, bFound);
      break;
    case ELESTATUS_MODE_SYMBOLS:
      EvaluateSymbols(nWinner, bFound, bColorRule);
      break;
    default:
      break;
  }
  return TRUE;
}

void CEle_Status::EvaluateTexts(int nWinner, BOOL bFound) {
  const CStatusElemZustand& winner = m_rows.ElementAt(nWinner);
  m_currentBackColor = winner.m_bkColor;
  m_bRowBackTransparent = (winner.m_byFlags & STATUSZ_BK_TRANSPARENT) != 0;
  TranslateText(m_strText, winner.m_strTextOrBitmap);
  TranslateText(m_strDownText, winner.m_strDownText);
  if ((m_wOptions & ELESTATUS_APPEND_TEXTS) == 0 || !bFound) return;
  // The first further match also sets the text colour. If rows 1, 3 and 4 match, the text is that
  // of 1, 3 and 4 joined, the colour comes from row 3 and the background stays that of row 1.
  bool bFirstFurther = true;
  for (int nRow = nWinner + 1; nRow < m_rows.GetSize(); ++nRow) {
    if (!RowMatches(nRow)) continue;
    const CStatusElemZustand& row = m_rows.ElementAt(nRow);
    CString text;
    TranslateText(text, row.m_strTextOrBitmap);
    m_strText += text;
    TranslateText(text, row.m_strDownText);
    m_strDownText += text;
    if (bFirstFurther) ApplyColorRule(nRow, TRUE);
    bFirstFurther = false;
  }
}

// Tells whether an entry disappears in the dark phase. Without row blinking it goes with the
// element, with row blinking it follows the winning row, and with entry blinking it follows its
// own bit.
BYTE CEle_Status::EntryBlink(const CStatusElemZustand& row) {
  if ((m_wOptions & ELESTATUS_ROW_BLINKING) == 0) return 1;
  if ((m_wOptions & ELESTATUS_ENTRY_BLINKING) == 0) return m_bCurrentBlinking ? 1 : 0;
  const BOOL bBlinking = (row.m_byFlags & STATUSZ_BLINKING) != 0;
  // One blinking entry makes the element count as blinking, so BlinkingApplies keeps the phase
  // running even if the winning row is steady.
  m_bCurrentBlinking = m_bCurrentBlinking || bBlinking;
  return bBlinking ? 1 : 0;
}

void CEle_Status::EvaluateCharacters(int nWinner, BOOL bFound) {
  const CStatusElemZustand& winner = m_rows.ElementAt(nWinner);
  m_currentBackColor = winner.m_bkColor;
  m_bRowBackTransparent = (winner.m_byFlags & STATUSZ_BK_TRANSPARENT) != 0;
  const auto entryOf = [this](const CStatusElemZustand& row, BYTE byBlink) {
    CStatusEntry entry;
    entry.ch = row.m_strTextOrBitmap.IsEmpty() ? 0 : row.m_strTextOrBitmap[0];
    entry.color = row.m_color;
    entry.byTopology = TopologySourceActive() && (row.m_byFlags & STATUSZ_TOPOLOGY_COLOR) != 0 ? 1 : 0;
    entry.byBlink = byBlink;
    m_bUsesTopology = m_bUsesTopology || entry.byTopology != 0;
    return entry;
  };
  m_entries.clear();
  // The winner is entered even without a character, so the list is not empty; drawing skips a
  // character of 0. Its blink flag is taken before further entries can change m_bCurrentBlinking.
  m_entries.push_back(entryOf(winner, m_bCurrentBlinking ? 1 : 0));
  if ((m_wOptions & ELESTATUS_SEVERAL_ENTRIES) == 0 || !bFound) return;
  for (int nRow = nWinner + 1; nRow < m_rows.GetSize(); ++nRow) {
    const CStatusElemZustand& row = m_rows.ElementAt(nRow);
    // Rows without a character are dropped before the match test, which saves evaluating their
    // formula.
    if (row.m_strTextOrBitmap.IsEmpty() || row.m_strTextOrBitmap[0] == 0 || !RowMatches(nRow)) continue;
    m_entries.push_back(entryOf(row, EntryBlink(row)));
  }
}

void CEle_Status::EvaluateSymbols(int nWinner, BOOL bFound, BOOL bColorRule) {
  m_bHidden = !IsBlinkOn() && BlinkingApplies();
  m_entries.clear();
  // The colours a row's symbol takes: its own back and fore colour, or the topology colours
  // for the bits of its topology byte.
  const auto colorsOf = [this](const CStatusElemZustand& row, BYTE byTopology, COLORREF& fill, COLORREF& line) {
    fill = (byTopology & STATUSZ_TOPOLOGY_BK_COLOR) != 0 ? (m_bTopologyEngine ? m_topologyFill : m_topologyLine) : row.m_bkColor;
    line = (byTopology & STATUSZ_TOPOLOGY_COLOR) != 0 ? m_topologyLine : row.m_color;
  };
  const CStatusElemZustand& winner = m_rows.ElementAt(nWinner);
  CStatusEntry first;
  first.pSymbol = winner.GetSymbol();
  first.byBlink = m_bCurrentBlinking ? 1 : 0;
  COLORREF firstFill = 0, firstLine = 0;
  const BOOL bOwnColors = (winner.m_byFlags & STATUSZ_SYMBOL_COLOR) != 0 && m_bOwnSymbolColorsAllowed;
  if (!bOwnColors) {
    first.byTopology = m_byRowTopology;
    colorsOf(winner, first.byTopology, firstFill, firstLine);
    // If no row matched but the matrix supplied a colour, that colour replaces the fallback row's
    // background, unless topology already determines it.
    if (!bFound && bColorRule && (first.byTopology & STATUSZ_TOPOLOGY_BK_COLOR) == 0) firstFill = m_currentColor;
  }
  if (first.pSymbol != nullptr) {
    if (bOwnColors) {
      // Null colours leave the symbol with its own; otherwise fill and line are passed together.
      first.pSymbol->SetSymbolColors(nullptr, nullptr, TRUE);
    } else {
      first.pSymbol->SetSymbolColors(&firstFill, &firstLine, TRUE);
    }
    m_entries.push_back(first);
  }
  if ((m_wOptions & ELESTATUS_SEVERAL_ENTRIES) != 0 && bFound) {
    for (int nRow = nWinner + 1; nRow < m_rows.GetSize(); ++nRow) {
      const CStatusElemZustand& row = m_rows.ElementAt(nRow);
      if (row.GetSymbol() == nullptr || !RowMatches(nRow)) continue;
      CStatusEntry entry;
      entry.pSymbol = row.GetSymbol();
      entry.byBlink = EntryBlink(row);
      // The winner's colours are certainly set in this branch: bOwnColors needs the same
      // permission, so without it firstFill and firstLine were computed above.
      if (!m_bOwnSymbolColorsAllowed) {
        entry.byTopology = first.byTopology;
        entry.pSymbol->SetSymbolColors(&firstFill, &firstLine, TRUE);
      } else if ((row.m_byFlags & STATUSZ_SYMBOL_COLOR) != 0) {
        entry.pSymbol->SetSymbolColors(nullptr, nullptr, TRUE);
      } else {
        entry.byTopology =
            TopologySourceActive() ? row.m_byFlags & (STATUSZ_TOPOLOGY_COLOR | STATUSZ_TOPOLOGY_BK_COLOR) : 0;
        COLORREF fill = 0, line = 0;
        colorsOf(row, entry.byTopology, fill, line);
        entry.pSymbol->SetSymbolColors(&fill, &line, TRUE);
      }
      m_entries.push_back(entry);
    }
  }
  for (const CStatusEntry& entry : m_entries) m_bUsesTopology = m_bUsesTopology || entry.byTopology != 0;
}

// Replaces the picture and, unless the size is fixed, fits the element to it. The caller passes
// the old rectangle as update area, and this method extends it where the element grows.
void CEle_Status::LoadPicture(CRect& update) {
  ReleaseElementPicture(GetProjekt(), m_pPicture);
  CString name = m_strText;
  name.MakeUpper();
  if (name.IsEmpty() || name.Right(3) == u"WMF") return;
  m_pPicture = GetGrafikCache().GetImage(GetProjekt(), name);
  if (m_pPicture == nullptr || (m_wFlags & ELESTATUS_FIXED_SIZE) != 0) return;
  m_rect.NormalizeRect();
  const CSize size = PictureSize(m_pPicture);
  const CRect old = m_rect;
  m_rect.right = m_rect.left + size.cx;
  m_rect.bottom = m_rect.top + size.cy;
  // The area is enlarged but not reduced, so the old picture is covered too. At position (10,10),
  // going from 100 by 50 to 120 by 40 moves the right edge of the area from 110 to 130 and leaves
  // the bottom at 60.
  if (m_rect.right > old.right) update.right = m_rect.right;
  if (m_rect.bottom > old.bottom) update.bottom = m_rect.bottom;
}

COLORREF CEle_Status::TextColor() const {
  return (m_byRowTopology & STATUSZ_TOPOLOGY_COLOR) != 0 ? m_topologyLine : m_currentColor;
}

// Passes the current state on to the linked symbol, which paints itself. In the dark phase it is
// either made invisible or shown in the background colour.
void CEle_Status::RecolorLinkedSymbol() {
  if (m_pLinkedSymbol == nullptr) return;
  BOOL bShown = FALSE;
  COLORREF color = 0;
  if (!m_bHidden) {
    bShown = !m_bLayerTransparent;
    color = TextColor();
  } else {
    bShown = (m_wOptions & ELESTATUS_HIDDEN_NO_BACK) == 0;
    color = m_backColor;
  }
  m_pLinkedSymbol->SetVisible(bShown);
  if (bShown) {
    if (m_wDisplayMode == ELESTATUS_MODE_SYMBOL && m_bSymbolOwnColor) {
      m_pLinkedSymbol->SetSymbolColors(nullptr, nullptr, TRUE);
    } else {
      // With ELESTATUS_FILL_ONLY no line colour is passed; otherwise fill and line take the same
      // colour.
      m_pLinkedSymbol->SetSymbolColors(&color, (m_wFlags & ELESTATUS_FILL_ONLY) != 0 ? nullptr : &color, TRUE);
    }
  }
  m_pLinkedSymbol->Invalidate(TRUE);
}

void CEle_Status::InvalidateEnlarged(const CRect& rect) {
  CBildDoc* pDoc = GetDocument();
  if (pDoc == nullptr) return;
  CRect area;
  GetRect(area, TRUE, FALSE, TRUE);
  area.NormalizeRect();
  // The size of the passed rectangle is added on the right and at the bottom. An element of 100 by
  // 50 with an update of 120 by 50 marks 220 by 100, plus the margin; an empty update leaves its
  // own size.
  area.right += rect.Width();
  area.bottom += rect.Height();
  const int nMargin = GetInvalidateMargin();
  area.InflateRect(nMargin, nMargin);
  pDoc->AddUpdateRect(area);
}

void CEle_Status::RequestRepaint(const CRect& update) {
  switch (m_wDisplayMode) {
    case ELESTATUS_MODE_SYMBOL:
      // The linked symbol has already been invalidated by RecolorLinkedSymbol, so the element
      // itself needs repainting just for its background and marker.
      if ((m_wOptions & ELESTATUS_ERASE_AND_MARK) != 0) Invalidate(TRUE);
      break;
    case ELESTATUS_MODE_PICTURE:
      InvalidateEnlarged(update);
      break;
    default:
      Invalidate(FALSE);
      break;
  }
}

void CEle_Status::OnNewValue(CVariableRT* pVariable) {
  CEleRect::OnNewValue(pVariable);
  if (!CheckChange(pVariable)) return;
  CRect update(0, 0, 0, 0);
  if (!EvaluateStates(update)) return;
  // The phase is applied after the evaluation, because the blink bit of the new row decides with
  // row blinking. Recolouring and repainting then use the finished state.
  m_bHidden = !IsBlinkOn() && BlinkingApplies();
  RecolorLinkedSymbol();
  RequestRepaint(update);
}

BOOL CEle_Status::ReevaluateTopology() {
  CSingleLock lock(&m_lock, TRUE);
  const COLORREF line = m_topologyLine, fill = m_topologyFill;
  const BOOL bValid = m_bTopologyValid;
  CRect update(0, 0, 0, 0);
  EvaluateStates(update);
  // A gain or loss of valid colours counts as a change, but the colours themselves are compared
  // only while they are valid.
  const BOOL bChanged =
      bValid != m_bTopologyValid || (m_bTopologyValid && (line != m_topologyLine || fill != m_topologyFill));
  if (bChanged && m_wDisplayMode == ELESTATUS_MODE_SYMBOL) RecolorLinkedSymbol();
  return bChanged;
}

BOOL CEle_Status::RefreshALCState() {
  // This path repaints on a change, whereas OnTopologyChanged merely brings the state up to date.
  if (ReevaluateTopology()) RequestRepaint(m_rect);
  return TRUE;
}

BOOL CEle_Status::OnTopologyChanged() {
  ReevaluateTopology();
  return TRUE;
}

void CEle_Status::OnBlinkPhase() {
  if (BlinkingApplies()) {
    m_bHidden = !IsBlinkOn();
    RecolorLinkedSymbol();
    // In symbol mode RecolorLinkedSymbol has already invalidated the visible part.
    if (m_wDisplayMode != ELESTATUS_MODE_SYMBOL) Invalidate(FALSE);
  }
  if (m_wDisplayMode == ELESTATUS_MODE_SYMBOLS) ForEachRowSymbol([](CEleSymbImCombi& symbol) { symbol.OnBlinkPhase(); });
}

void CEle_Status::OnBlink() {
  // The null variable makes CheckChange compare the option bit alone, without waiting for a new
  // value.
  OnNewValue(nullptr);
  if (m_wDisplayMode == ELESTATUS_MODE_SYMBOLS) ForEachRowSymbol([](CEleSymbImCombi& symbol) { symbol.OnBlink(); });
  // If blinking ends in the dark phase, OnBlinkPhase does nothing more and the element would stay
  // hidden. The lines below bring it back.
  if ((m_wOptions & ELESTATUS_ROW_BLINKING) != 0 || !m_bHidden || BlinkingApplies()) return;
  m_bHidden = FALSE;
  RecolorLinkedSymbol();
  if (m_wDisplayMode == ELESTATUS_MODE_SYMBOLS) {
    Invalidate(FALSE);
  } else if (m_wDisplayMode != ELESTATUS_MODE_SYMBOL) {
    Invalidate(TRUE);
  }
}

void CEle_Status::OnNotify(UINT nCode, LPARAM lFirst, LPARAM lSecond) {
  CRect update(0, 0, 0, 0);
  if (nCode == 0x473 || nCode == 0x51B) {
    Invalidate(FALSE);
  } else if (nCode == 0x4EE && m_wDisplayMode == ELESTATUS_MODE_PICTURE && (lFirst & 2) != 0) {
    // An empty name differs from the row's file name, so the evaluation loads the picture again
    // even though the row has not changed.
    m_strText.Empty();
    EvaluateStates(update);
    Invalidate(FALSE);
  } else if (nCode == 0x4EE && m_wDisplayMode == ELESTATUS_MODE_TEXT) {
    // The new evaluation translates the row's texts again, since m_strText holds the translated
    // form.
    EvaluateStates(update);
    Invalidate(FALSE);
  }
  if (m_wDisplayMode == ELESTATUS_MODE_SYMBOLS)
    ForEachRowSymbol([&](CEleSymbImCombi& symbol) { symbol.OnNotify(nCode, lFirst, lSecond); });
}

void CEle_Status::ForEachRowSymbol(const std::function<void(CEleSymbImCombi&)>& visit) {
  for (INT_PTR i = 0; i < m_rows.GetSize(); ++i)
    if (CEleSymbImCombi* pSymbol = m_rows.ElementAt(i).GetSymbol()) visit(*pSymbol);
}

void CEle_Status::Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) {
  CEleDyn::Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY);
  if (!Prepare() || m_wDisplayMode != ELESTATUS_MODE_SYMBOLS) return;
  ForEachRowSymbol([&](CEleSymbImCombi& symbol) { symbol.Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY); });
}

BOOL CEle_Status::HasVariable(CVariableRT* pVariable) {
  for (INT_PTR i = 0; i < m_snapshots.GetSize(); ++i)
    if (m_snapshots.ElementAt(i).m_pVar == pVariable) return TRUE;
  if (m_wDisplayMode != ELESTATUS_MODE_SYMBOLS) return FALSE;
  BOOL bFound = FALSE;
  // The row symbols have variables of their own that are not in the snapshots, so they are asked
  // as well.
  ForEachRowSymbol([&](CEleSymbImCombi& symbol) { bFound = bFound || symbol.HasVariable(pVariable); });
  return bFound;
}

// ---- Drawing ----

void CEle_Status::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  if (!Prepare()) return;
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  rect.NormalizeRect();
  // Without valid values the background, picture, entries and button border are left out; text
  // mode still draws the last text.
  if (m_bAllValid) {
    DrawStateBackground(pDC, rect, bAlone);
    const BOOL bSymbolMode = m_wDisplayMode == ELESTATUS_MODE_SYMBOL || m_wDisplayMode == ELESTATUS_MODE_SYMBOLS;
    if (bSymbolMode && bAlone && (m_wOptions & ELESTATUS_ERASE_AND_MARK) != 0 && !m_bHidden) {
      const COLORREF back = (m_wOptions & ELESTATUS_OWN_BACKGROUND) != 0 ? m_ownBackColor : m_screenBackColor;
      pDC->FillSolidRect(rect, GetRGBValue(GetProjekt(), back));
    }
    if (m_wDisplayMode == ELESTATUS_MODE_PICTURE) DrawPicture(pDC, rect);
    if (m_wDisplayMode == ELESTATUS_MODE_CHARACTERS) DrawCharacters(pDC, rect);
    if (m_wDisplayMode == ELESTATUS_MODE_SYMBOLS) DrawSymbols(pDC, bAlone);
    if ((m_wFlags & ELESTATUS_BUTTON_LOOK) != 0) {
      // The pressed look is worked out before DrawText further down, which chooses between normal
      // and down text by it.
      ComputePressedLook();
      if (!m_bHidden) {
        RECT border = {rect.left, rect.top, rect.right - 1, rect.bottom - 1};
        DrawBorder3D(0, pDC->GetSafeHdc(), &border, m_bPressedLook ? 1 : 0, m_bPressedLook ? 1 : 3);
      }
    }
  }
  if (m_wDisplayMode == ELESTATUS_MODE_TEXT) DrawText(pDC, rect);
  DrawElementOutline(pDC);
  if (m_bHidden) return;
  if ((m_wOptions & ELESTATUS_ERASE_AND_MARK) != 0) DrawStatusMarker(pDC, nullptr, 0xFFFFFFFF);
  DrawLockMarker(pDC, nullptr);
  DrawFocusFrame(pDC);
}

// First chooses the colour, then fills only with the own-background option or in character mode.
// No colour means that what lies underneath shows through.
void CEle_Status::DrawStateBackground(CDC* pDC, const CRect& rect, BOOL bAlone) {
  const BOOL bOwn = (m_wOptions & ELESTATUS_OWN_BACKGROUND) != 0;
  std::optional<COLORREF> color;
  if (!m_bHidden) {
    if (!bOwn) {
      color = m_screenBackColor;
    } else if (m_wDisplayMode == ELESTATUS_MODE_SYMBOL || m_wDisplayMode == ELESTATUS_MODE_SYMBOLS) {
      color = m_ownBackColor;
    } else if (!m_bRowBackTransparent) {
      color = (m_byRowTopology & STATUSZ_TOPOLOGY_BK_COLOR) != 0 ? (m_bTopologyEngine ? m_topologyFill : m_topologyLine)
                                                                  : m_currentBackColor;
    } else if (bAlone) {
      color = m_screenBackColor;
    }
  } else if ((m_wOptions & ELESTATUS_HIDDEN_NO_BACK) == 0) {
    color = m_backColor;
  } else if (bAlone) {
    color = m_screenBackColor;
  }
  if (color.has_value() && (bOwn || m_wDisplayMode == ELESTATUS_MODE_CHARACTERS))
    pDC->FillSolidRect(rect, GetRGBValue(GetProjekt(), *color));
}

void CEle_Status::DrawPicture(CDC* pDC, CRect rect) {
  if (m_bHidden) return;
  CSingleLock lock(&m_lock, TRUE);
  if (m_pPicture == nullptr) return;
  if ((m_wFlags & ELESTATUS_BUTTON_LOOK) != 0) {
    // The button border takes 3 pixels at the top left and 4 at the bottom right, so 100 by 50
    // leaves 93 by 43 for the picture.
    rect.left += 3, rect.top += 3;
    rect.right -= 4, rect.bottom -= 4;
  }
  m_pPicture->Draw(pDC, rect.left, rect.top, rect.Width(), rect.Height(), 0, SRCCOPY);
}

void CEle_Status::DrawText(CDC* pDC, const CRect& rect) {
  if (m_bHidden) return;
  CSingleLock lock(&m_lock, TRUE);
  const CEleFontScope font(pDC, *this);
  const COLORREF oldColor = pDC->SetTextColor(GetRGBValue(GetProjekt(), TextColor()));
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  // Bit 0x02 goes before 0x04, and without either the text is centred. Vertically, 0x10 counts
  // only together with 0x08: a value of 0x1A gives left and vertically centred, while 0x10 alone
  // gives bottom.
  const UINT nHorizontal = (m_wFlags2 & 0x02) != 0 ? DT_LEFT : (m_wFlags2 & 0x04) != 0 ? DT_RIGHT : DT_CENTER;
  const UINT nVertical = (m_wFlags2 & 0x08) == 0 ? DT_BOTTOM : (m_wFlags2 & 0x10) != 0 ? DT_VCENTER : DT_TOP;
  const CString& text = m_bPressedLook && !m_strDownText.IsEmpty() ? m_strDownText : m_strText;
  DrawTextLinebreak(pDC, text, rect, nHorizontal | DT_NOPREFIX, nVertical, (m_wFlags2 & ELETEXT_WORD_WRAP) != 0);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(oldColor);
}

void CEle_Status::DrawCharacters(CDC* pDC, const CRect& rect) {
  constexpr WORD kBlinkEach = ELESTATUS_ROW_BLINKING | ELESTATUS_SEVERAL_ENTRIES | ELESTATUS_ENTRY_BLINKING;
  // Entries can blink separately only with all three options set; in the other cases the dark
  // phase hides the whole list.
  if (m_bHidden && (m_wOptions & kBlinkEach) != kBlinkEach) return;
  // The entry list changes with every evaluation: it is read under the element's lock.
  CSingleLock lock(&m_lock, TRUE);
  const CEleFontScope font(pDC, *this);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  const BOOL bOwnColors = (m_wOptions & ELESTATUS_OWN_ENTRY_COLORS) != 0;
  const COLORREF oldColor = pDC->SetTextColor(GetRGBValue(GetProjekt(), TextColor()));
  for (const CStatusEntry& entry : m_entries) {
    if (entry.ch == 0 || (m_bHidden && entry.byBlink != 0)) continue;
    if (bOwnColors) pDC->SetTextColor(GetRGBValue(GetProjekt(), entry.byTopology != 0 ? m_topologyLine : entry.color));
    // Each character goes to the same bottom left corner, so several entries are laid over one
    // another and do not form a word.
    CRect target = rect;
    pDC->DrawText(CString(entry.ch), target, DT_SINGLELINE | DT_BOTTOM | DT_LEFT | DT_NOPREFIX);
  }
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(nOldMode);
}

void CEle_Status::DrawSymbols(CDC* pDC, BOOL bAlone) {
  CSingleLock lock(&m_lock, TRUE);
  const BOOL bEach = (m_wOptions & ELESTATUS_ROW_BLINKING) != 0;
  // Without row blinking the symbols disappear together; with it, the blink flag of the entry
  // decides.
  const BOOL bAllHidden = !bEach && m_bHidden && BlinkingApplies();
  for (const CStatusEntry& entry : m_entries) {
    if (entry.pSymbol == nullptr || bAllHidden || (bEach && m_bHidden && entry.byBlink != 0)) continue;
    entry.pSymbol->DrawDirect(pDC, bAlone);
  }
}

// Decides whether the button is drawn pressed. Without write mode the held mouse button counts;
// otherwise it is the variable's value, bridged by the just-written flag until that value has
// caught up.
void CEle_Status::ComputePressedLook() {
  if ((m_wFlags & ELESTATUS_BUTTON_LOOK) == 0) {
    m_bPressedLook = FALSE;
    return;
  }
  if (m_dwWriteMode == 0) {
    m_bPressedLook = m_bHeld;
    return;
  }
  double dValue = 0.0;
  if (CVariableRT* pFirst = GetVariable(0)) pFirst->GetValue(dValue, 0);
  // The fraction is cut off, so 0.7 counts as off, while -1 counts as on.
  const BOOL bValueOn = std::trunc(dValue) != 0.0;
  const BOOL bJustWritten = m_bJustWritten;
  if ((m_wFlags & ELESTATUS_PUSH_BUTTON) == 0) {
    // Right after its own write a toggle shows the value it wrote until the variable follows.
    m_bJustWritten = FALSE;
    m_bPressedLook = m_bImmediateLook && bJustWritten ? m_bWrittenOn : bValueOn;
  } else if (!m_bImmediateLook) {
    m_bPressedLook = bValueOn;
  } else if (m_bHeld && (m_bHeldLook || bJustWritten)) {
    m_bJustWritten = FALSE;
    m_bPressedLook = (m_wFlags & ELESTATUS_PRESS_WRITES_ONE) != 0;
  } else if (!m_bHeld && bJustWritten) {
    m_bJustWritten = FALSE;
    m_bPressedLook = FALSE;
  } else {
    m_bPressedLook = bValueOn;
  }
}

// ---- Operation ----

BOOL CEle_Status::MayWrite(CVariableRT* pVariable) {
  return pVariable != nullptr && pVariable->IsSelectedByOwnCommand((m_byCommandMode & 3) == 2) &&
         GetInterlockSwitch() != 0 && EleTokenAllows(*this, pVariable);
}

BOOL CEle_Status::CanOperate(int nKind) {
  if (nKind == 2 || nKind == 3 || nKind > 4) return TRUE;
  if (nKind == 1 && m_dwWriteMode == 0 && m_nLockWord == 0) return CEleDyn::CanOperate(1);
  if (GetLockState() != ELE_LOCK_FREE) return FALSE;
  // In plain terms, the element must be visible and have a write mode or a function.
  return !((m_dwWriteMode == 0 || m_bHidden) && (m_function.GetFktNr() == 0 || m_bHidden));
}

HCURSOR CEle_Status::GetCursor() {
  // A hidden element has no cursor of its own, nor has one that neither writes nor has a function
  // while its lock word is set.
  if (((m_dwWriteMode == 0 && m_nLockWord != 0) || m_bHidden) && (m_function.GetFktNr() == 0 || m_bHidden))
    return nullptr;
  return GetEleTypeTable().GetTypeCursor(16);
}

BOOL CEle_Status::OnLButtonDown(UINT, CPoint point) {
  CVariableRT* pFirst = GetVariable(0);
  if (m_bHeld || m_bHidden || (m_function.GetFktNr() == 0 && m_dwWriteMode == 0) || pFirst == nullptr) return TRUE;
  m_bHeld = TRUE;
  CRect update(0, 0, 0, 0);
  EvaluateStates(update);
  if (m_dwWriteMode != 0) {
    if (!MayWrite(pFirst)) return FALSE;
    if (m_bImmediateLook) m_bJustWritten = TRUE;
    // The release does not write before this time. The cast to WORD makes the delay count as 0 to
    // 65535 milliseconds.
    m_dwReleaseTime = GetTickCount() + static_cast<WORD>(m_nShortF);
    // A toggle writes on release, so the press ends here. A push button writes at once, and its
    // release writes the opposite value.
    if ((m_wFlags & ELESTATUS_PUSH_BUTTON) == 0) return TRUE;
    Invalidate(TRUE);
    return EleWriteSetValue(*this, (m_wFlags & ELESTATUS_PRESS_WRITES_ONE) != 0 ? 1 : 0, &point);
  }
  CBildView* pView = GetView();
  if (!IsOperable() || !m_bShown || (m_function.GetFktNr() == 0 && m_dwControlId == 0) || !IsVisible() ||
      (pView != nullptr && pView->GetParent() != nullptr && !pView->GetParent()->IsWindowEnabled()))
    return FALSE;
  // Depending on the flag the function runs on press or on release; OnLButtonUp tests the same
  // flag, so it does not run twice.
  if (m_bFunctionOnPress) ExecuteFunction(point);
  Invalidate(TRUE);
  return TRUE;
}

void CEle_Status::Release() {
  m_bHeld = FALSE;
  CRect update = m_rect;
  EvaluateStates(update);
  RequestRepaint(update);
}

BOOL CEle_Status::OnLButtonUp(UINT nFlags, CPoint point) {
  // In write mode a release without a preceding press belongs to another element and must not
  // write anything.
  if (!m_bHeld && m_dwWriteMode != 0) return FALSE;
  CVariableRT* pFirst = GetVariable(0);
  // The conditions under which a press is ignored are tested again, since hiding may have changed
  // in between. Such a release is handled only if it lies on the element.
  const BOOL bIgnoredPress = m_bHidden || (m_function.GetFktNr() == 0 && m_dwWriteMode == 0) || pFirst == nullptr;
  if (bIgnoredPress && HitTest(point, 0) == nullptr) return FALSE;
  if (m_dwWriteMode == 0) {
    if (m_nLockWord == 0) CEleDyn::OnLButtonUp(nFlags, point);
    // The button comes back up before the function runs.
    Release();
    if (!m_bFunctionOnPress) ExecuteFunction(point);
    return TRUE;
  }
  if (pFirst == nullptr) {
    Release();
    return TRUE;
  }
  if (!MayWrite(pFirst)) return FALSE;
  // This keeps a short click from overwriting the pressed value too early. After a FALSE the
  // method returns without touching another member.
  if (!EleWaitUntil(*this, m_deleteWatch, m_dwReleaseTime)) return FALSE;
  return ReleaseWrite(pFirst, point);
}

BOOL CEle_Status::ReleaseWrite(CVariableRT* pVariable, CPoint point) {
  CRect update(0, 0, 0, 0);
  if ((m_wFlags & ELESTATUS_PUSH_BUTTON) != 0) {
    if (m_bImmediateLook || m_bHeldLook) m_bJustWritten = TRUE;
    // A push button writes its release value wherever the mouse is let go, so the variable does
    // not remain in the pressed state.
    EleWriteSetValue(*this, (m_wFlags & ELESTATUS_PRESS_WRITES_ONE) != 0 ? 0 : 1, nullptr);
  } else if (HitTest(point, 0) != nullptr) {
    // The toggle goes by the variable's current value: 0 becomes 1, and any other value, such as
    // 7, becomes 0. Released outside the element, it writes nothing.
    const DWORD dwValue = EleVariableDword(pVariable) == 0 ? 1 : 0;
    // The look flags are set before the write, so a repaint during it already finds them.
    if (m_bImmediateLook) m_bJustWritten = TRUE, m_bWrittenOn = dwValue != 0;
    EleWriteSetValue(*this, dwValue, &point);
  }
  m_bHeld = FALSE;
  EvaluateStates(update);
  Invalidate(TRUE);
  return TRUE;
}

void CEle_Status::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bHeld || !m_bReleaseOnLeave || (m_wFlags & ELESTATUS_PUSH_BUTTON) == 0) return;
  // Leaving the element, or moving under another one that lies on top, counts as letting go and
  // writes the release value.
  if (EleTopmostAt(*this, point) != this) OnLButtonUp(nFlags, point);
}

void CEle_Status::OnRButtonDblClk(UINT nFlags, CPoint point) {
  if ((m_wOptions & ELESTATUS_ALL_VARIABLES) != 0 && (m_wOptions & ELESTATUS_ROW_BLINKING) == 0)
    for (INT_PTR i = 1; i < m_snapshots.GetSize(); ++i) AcknowledgeVariable(m_snapshots.ElementAt(i).m_pVar);
  CEleDyn::OnRButtonDblClk(nFlags, point);
}

void CEle_Status::ExecuteFunction(CPoint point) {
  if (HitTest(point, 0) == nullptr) return;
  if (m_dwControlId == 0 && m_function.GetFunction() == nullptr) return;
  // Authorization comes last, so it is not requested for a release outside the element or when
  // there is nothing to run.
  if (!CUserRights::Get().Authorize(GetProjekt(), GetView(), m_wPasswordLevel, m_bySignature != 0, m_strSignature)) return;
  EleRunAuthorized(*this, m_function, point);
}
