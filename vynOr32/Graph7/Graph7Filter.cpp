// The step-chain screen filter: its record, copy, file paths, owned readers and properties.
#include "vynor/Graph7/Graph7Filter.h"

#include "qvtools/QV_Version.h"
#include "vynor/App/Schrift.h"
#include "vynor/Graph7/Graph7File.h"
#include "vynor/Graph7/Graph7InstanceDB.h"
#include "vynor/Graph7/ZuliFile.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/vynFunctions/FktBild.h"

// Keeps the settings of one step-chain screen and supplies the objects that work with them.
// Serialize, Assign and InitPropEntries each go over the same set of settings, so a new setting
// has to be added to all three. The two file readers, the instance block image and the font are
// created or looked up at the first request and then kept. Assign leaves them out, so a copied
// filter builds its own.
IMPLEMENT_SERIAL(CGraph7Filter, CBildFilter, VERSIONABLE_SCHEMA | 0)

CPropStatic CGraph7Filter::m_cStatic(u"CGraph7Filter");

namespace {

constexpr WORD kClassVersion = 1;
constexpr DWORD kEntryFlags = 6;
// Where the step-chain files lie when the filter names them without a folder.
constexpr char16_t kFolder[] = u"\\vynor\\custom\\additional\\S7-Graph";

// One call serves both directions, so the order of writing and the order of reading cannot drift
// apart.
template <class T>
void SerializeField(CArchive& ar, T& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

}  // namespace

CGraph7Filter::CGraph7Filter(CProjekt* pProjekt) : CBildFilter(pProjekt), m_comBlock(pProjekt) {}

// The base starts out empty here; Assign then brings in the base part as well as the fields of
// this class.
CGraph7Filter::CGraph7Filter(const CGraph7Filter& other) : CBildFilter() { Assign(&other); }

// Destroying these owned objects needs their complete types, which the includes of this file
// supply.
CGraph7Filter::~CGraph7Filter() {
  m_pZuliReader.reset();
  m_pSourceReader.reset();
  m_pInstanceDB.reset();
}

// The order of the calls is the storage format. Moving, adding or dropping a field makes data
// stored earlier unreadable unless the version is used to tell the layouts apart.
void CGraph7Filter::Serialize(CArchive& ar) {
  CBildFilter::Serialize(ar);
  QV_CVersion version(kClassVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  m_comBlock.Serialize(ar);
  SerializeField(ar, m_strG7File);
  SerializeField(ar, m_strZuliFile);
  SerializeField(ar, m_nLineWidth);
  SerializeField(ar, m_wDisplayFUP);
  for (COLORREF* p : {&m_colorWait, &m_colorDone, &m_colorSymbol}) SerializeField(ar, *p);
  SerializeField(ar, m_dwFont);
}

// The base part is taken over from whatever filter is given; the fields below follow only if the
// source is a CGraph7Filter too. A null source fails the cast and ends there.
void CGraph7Filter::Assign(const CBildFilter* pOther) {
  CBildFilter::Assign(pOther);
  const auto* p = dynamic_cast<const CGraph7Filter*>(pOther);
  if (p == nullptr || p == this) return;
  m_comBlock = p->m_comBlock;
  m_strG7File = p->m_strG7File;
  m_strZuliFile = p->m_strZuliFile;
  m_colorWait = p->m_colorWait;
  m_colorDone = p->m_colorDone;
  m_colorSymbol = p->m_colorSymbol;
  m_dwFont = p->m_dwFont;
  m_nLineWidth = p->m_nLineWidth;
  m_wDisplayFUP = p->m_wDisplayFUP;
}

// The name comes from the filter of the given function, not from this object, and is put in
// brackets before the base adds its part.
BOOL CGraph7Filter::Parameter(CString& strText, CFktBild* pFkt) {
  if (pFkt != nullptr) {
    if (const auto* pFilter = dynamic_cast<const CGraph7Filter*>(pFkt->GetFilter()))
      strText += u" [" + pFilter->m_strG7File + u"]";
  }
  return CBildFilter::Parameter(strText, pFkt);
}

// An empty name gives an empty path. With bFullPath, "chain.txt" is placed in kFolder, while
// "sub\chain.txt" already names a folder and stays as it is. Without bFullPath the name is
// returned just as it was entered.
void CGraph7Filter::FilePath(const CString& strName, CString& strPath, BOOL bFullPath) const {
  strPath.Empty();
  if (strName.IsEmpty()) return;
  if (!bFullPath || strName.FindOneOf(u"/\\") >= 0) {
    strPath = strName;
    return;
  }
  if (GetProjekt() != nullptr)
    GetProjekt()->MakeFilePath(strPath, kFolder, strName);
  else
    strPath = CString(kFolder) + u"\\" + strName;
}

void CGraph7Filter::GetG7FilePath(CString& strPath, BOOL bFullPath) const { FilePath(m_strG7File, strPath, bFullPath); }

void CGraph7Filter::GetZuliFilePath(CString& strPath, BOOL bFullPath) const {
  FilePath(m_strZuliFile, strPath, bFullPath);
}

// The path is fixed when the reader is created; later calls return the same object. The filter
// owns it, so callers must not delete it.
CGraph7File* CGraph7Filter::GetSourceReader() {
  if (m_pSourceReader == nullptr) {
    CString strPath;
    GetG7FilePath(strPath, TRUE);
    m_pSourceReader = std::make_unique<CGraph7File>(strPath);
  }
  return m_pSourceReader.get();
}

CZuliFile* CGraph7Filter::GetZuliReader() {
  if (m_pZuliReader == nullptr) {
    CString strPath;
    GetZuliFilePath(strPath, TRUE);
    m_pZuliReader = std::make_unique<CZuliFile>(strPath);
  }
  return m_pZuliReader.get();
}

// The image starts without data; CGraph7View fills it through SetData when a value arrives.
CGraph7InstanceDB* CGraph7Filter::GetInstanceDB() {
  if (m_pInstanceDB == nullptr) m_pInstanceDB = std::make_unique<CGraph7InstanceDB>();
  return m_pInstanceDB.get();
}

const LOGFONT* CGraph7Filter::GetLogFont() {
  // A font that was not found is looked up again at the next call, so the result can be null and
  // callers have to check it.
  if (m_pLogFont == nullptr && GetProjekt() != nullptr && GetProjekt()->GetSchriften() != nullptr)
    m_pLogFont = GetProjekt()->GetSchriften()->GetLogFont(static_cast<WORD>(m_dwFont));
  return m_pLogFont;
}

void CGraph7Filter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base gets 0 instead of nFlag, since the entries are to be completed only after those of
  // this class have been added.
  CBildFilter::InitPropEntries(pInfo, 0);
  typedef CGraph7Filter F;
  const DWORD g = PROP_NO_GROUP;
// Expands to the getter and setter pair for a plain member, so that both always name the same
// field.
#define G7_MEMBER(T, m) &F::GetMemberProp<T, &F::m>, &F::SetMemberProp<T, &F::m>
  pInfo->AddEntry(new CPropEntryZT_VARIABLE(G7_MEMBER(CProjektVariable, m_comBlock), u"ComBlock", 25559, g, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(G7_MEMBER(CString, m_strG7File), u"G7File", 25560, g, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(G7_MEMBER(CString, m_strZuliFile), u"ZuliFile", 25561, g, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(G7_MEMBER(COLORREF, m_colorWait), u"ColorWait", 25562, g, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(G7_MEMBER(COLORREF, m_colorDone), u"ColorDone", 25563, g, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(G7_MEMBER(COLORREF, m_colorSymbol), u"ColorSymbol", 25564, g, kEntryFlags));
  // The font number goes through its own accessors because the property is 16 bits wide, as is the
  // number GetLogFont looks up.
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetFontProp, &F::SetFontProp, u"Font", 25565, g, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_I4(G7_MEMBER(LONG, m_nLineWidth), u"LineWidth", 25566, g, kEntryFlags));
  pInfo->AddEntry(
      new CPropEntryVT_BOOL(&F::GetDisplayFUPProp, &F::SetDisplayFUPProp, u"DisplayFUP", 25567, g, kEntryFlags));
#undef G7_MEMBER
  if (nFlag != 0) pInfo->CompleteEntries();
}
