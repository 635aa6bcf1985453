#include "qvtools/DrvCfg.h"

#include <cstring>
#include <string_view>

#include "platform/text.h"

IMPLEMENT_SERIAL(CDrvCfgProp, CObject, 0)
IMPLEMENT_SERIAL(CDrvCfgVer, CObject, 0)
IMPLEMENT_SERIAL(CDrvCfg, CObject, 0)

namespace {

template <class T>
T ReadLe(const BYTE* p) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value | (static_cast<T>(p[i]) << (8 * i)));
  return value;
}

template <class T>
void WriteLe(BYTE* p, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<BYTE>(static_cast<ULONGLONG>(value) >> (8 * i));
}

// A zero-terminated 8-bit text in a fixed field (no terminator: the whole field), widened.
CString NarrowField(const BYTE* p, std::size_t nMax) {
  const void* end = std::memchr(p, 0, nMax);
  const std::size_t n = end ? static_cast<std::size_t>(static_cast<const BYTE*>(end) - p) : nMax;
  const std::u16string wide = vyn::AnsiToUtf16(std::string_view(reinterpret_cast<const char*>(p), n));
  return CString(wide.c_str());
}

void SerializeBool(CArchive& ar, bool& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

}  // namespace

// --- serial control block ---

void vyn::DrvDcb::ToBytes(BYTE* out) const {
  WriteLe(out + 0, DCBlength);
  WriteLe(out + 4, BaudRate);
  WriteLe(out + 8, Flags);
  WriteLe(out + 12, wReserved);
  WriteLe(out + 14, XonLim);
  WriteLe(out + 16, XoffLim);
  const BYTE tail[] = {ByteSize, Parity, StopBits, XonChar, XoffChar, ErrorChar, EofChar, EvtChar};
  std::memcpy(out + 18, tail, sizeof tail);
  WriteLe(out + 26, wReserved1);
}

void vyn::DrvDcb::FromBytes(const BYTE* in) {
  DCBlength = ReadLe<DWORD>(in + 0);
  BaudRate = ReadLe<DWORD>(in + 4);
  Flags = ReadLe<DWORD>(in + 8);
  wReserved = ReadLe<WORD>(in + 12);
  XonLim = ReadLe<WORD>(in + 14);
  XoffLim = ReadLe<WORD>(in + 16);
  BYTE* tail[] = {&ByteSize, &Parity, &StopBits, &XonChar, &XoffChar, &ErrorChar, &EofChar, &EvtChar};
  for (std::size_t i = 0; i < std::size(tail); ++i) *tail[i] = in[18 + i];
  wReserved1 = ReadLe<WORD>(in + 26);
}

// --- CDrvCfgProp ---

void CDrvCfgProp::Init(LPCTSTR lpszName, void* pValue, WORD vt) {
  m_strName = lpszName;
  m_pValue = pValue;
  m_vt = vt;
}

void CDrvCfgProp::GetValue(QV_CVariant& value) const {
  value.Clear();
  value.vt = m_vt;
  switch (m_vt) {
    case VT_I2:
    case VT_UI2: std::memcpy(&value.uiVal, m_pValue, 2); break;
    case VT_I4:
    case VT_R4:
    case VT_UI4: std::memcpy(&value.ulVal, m_pValue, 4); break;
    case VT_R8: std::memcpy(&value.dblVal, m_pValue, 8); break;
    case VT_BSTR: value.bstrVal = static_cast<const CString*>(m_pValue)->AllocSysString(); break;
    case VT_BOOL: value.boolVal = *static_cast<const bool*>(m_pValue) ? 1 : 0; break;
    case VT_I1:
    case VT_UI1: std::memcpy(&value.bVal, m_pValue, 1); break;
    default: break;
  }
}

bool CDrvCfgProp::SetValue(const QV_CVariant& value) {
  QV_CVariant converted(value);
  converted.ChangeType(m_vt);
  switch (m_vt) {
    case VT_I2:
    case VT_UI2: std::memcpy(m_pValue, &converted.uiVal, 2); break;
    case VT_I4:
    case VT_R4:
    case VT_UI4: std::memcpy(m_pValue, &converted.ulVal, 4); break;
    case VT_R8: std::memcpy(m_pValue, &converted.dblVal, 8); break;
    case VT_BSTR: *static_cast<CString*>(m_pValue) = CString(converted.bstrVal); break;
    case VT_BOOL: *static_cast<bool*>(m_pValue) = converted.boolVal != 0; break;
    case VT_I1:
    case VT_UI1: std::memcpy(m_pValue, &converted.bVal, 1); break;
    default: break;
  }
  return true;
}

// --- CDrvCfgVer ---

void CDrvCfgVer::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_dwDate;
  else
    ar >> m_dwDate;
}

bool CDrvCfgVer::ArchiveHolds(const CArchive& ar, DWORD dwDate) {
  const CObject* pDocument = ar.m_pDocument;
  return pDocument != nullptr && pDocument->IsKindOf(RUNTIME_CLASS(CDrvCfgVer)) &&
         static_cast<const CDrvCfgVer*>(pDocument)->CheckVersion(dwDate);
}

// --- CDrvCfg ---

CDrvCfg::CDrvCfg() = default;

CDrvCfg::CDrvCfg(const CDrvCfg& source) : CObject() { Assign(source); }

CDrvCfg& CDrvCfg::operator=(const CDrvCfg& source) {
  Assign(source);
  return *this;
}

CDrvCfg::~CDrvCfg() = default;

void CDrvCfg::Assign(const CDrvCfg& source) {
  if (this == &source) return;
  m_PropList.RemoveAll();
  m_GenGlobalUpdateTime = source.m_GenGlobalUpdateTime;
  m_ComDevice = source.m_ComDevice;
  m_ComPortID = source.m_ComPortID;
  m_ComDcb = source.m_ComDcb;
  m_ComPhoneNumber = source.m_ComPhoneNumber;
  m_ComRxIdleTime = source.m_ComRxIdleTime;
  m_ComNetAddress = source.m_ComNetAddress;
  m_ComReCallIdleTime = source.m_ComReCallIdleTime;
  m_ComConnectTime = source.m_ComConnectTime;
  m_PrioCount = source.m_PrioCount;
  std::memcpy(m_GenPrioUpdateTime, source.m_GenPrioUpdateTime, sizeof m_GenPrioUpdateTime);
  m_GenUseGlobalUpdateTime = source.m_GenUseGlobalUpdateTime;
  m_GenKeepUpdatelist = source.m_GenKeepUpdatelist;
  m_ComModem = source.m_ComModem;
  m_ComAutoConnect = source.m_ComAutoConnect;
  m_ComCallback = source.m_ComCallback;
  m_GenOutputWriteable = source.m_GenOutputWriteable;
  m_GenRemanentImage = source.m_GenRemanentImage;
  m_GenDriverMode = source.m_GenDriverMode;
}

bool CDrvCfg::Compare(const CDrvCfg& o) const {
  return m_GenGlobalUpdateTime == o.m_GenGlobalUpdateTime && m_ComDevice == o.m_ComDevice &&
         m_ComPortID == o.m_ComPortID && m_ComDcb == o.m_ComDcb && m_ComPhoneNumber == o.m_ComPhoneNumber &&
         m_ComRxIdleTime == o.m_ComRxIdleTime && m_ComNetAddress == o.m_ComNetAddress &&
         m_ComReCallIdleTime == o.m_ComReCallIdleTime && m_ComConnectTime == o.m_ComConnectTime &&
         m_PrioCount == o.m_PrioCount &&
         std::memcmp(m_GenPrioUpdateTime, o.m_GenPrioUpdateTime, sizeof m_GenPrioUpdateTime) == 0 &&
         m_GenUseGlobalUpdateTime == o.m_GenUseGlobalUpdateTime && m_GenKeepUpdatelist == o.m_GenKeepUpdatelist &&
         m_ComModem == o.m_ComModem && m_ComAutoConnect == o.m_ComAutoConnect && m_ComCallback == o.m_ComCallback &&
         m_GenOutputWriteable == o.m_GenOutputWriteable && m_GenRemanentImage == o.m_GenRemanentImage &&
         m_GenDriverMode == o.m_GenDriverMode;
}

void CDrvCfg::Serialize(CArchive& ar) {
  BYTE dcb[vyn::DrvDcb::kSize];
  BYTE prio[16];
  if (ar.IsStoring()) {
    m_ComDcb.ToBytes(dcb);
    for (int i = 0; i < 4; ++i) WriteLe(prio + 4 * i, m_GenPrioUpdateTime[i]);
    ar << BYTE{1} << m_GenGlobalUpdateTime << m_ComDevice << m_ComPortID;
    ar.Write(dcb, sizeof dcb);
    ar << m_ComPhoneNumber << m_ComRxIdleTime << m_ComNetAddress << m_ComReCallIdleTime << m_ComConnectTime;
    ar << m_PrioCount << static_cast<BYTE>(m_GenDriverMode);
    ar.Write(prio, sizeof prio);
  } else {
    BYTE schema = 0;
    BYTE mode = 0;
    ar >> schema >> m_GenGlobalUpdateTime >> m_ComDevice >> m_ComPortID;
    if (ar.Read(dcb, sizeof dcb) != sizeof dcb) AfxThrowArchiveException(CArchiveException::endOfFile);
    m_ComDcb.FromBytes(dcb);
    ar >> m_ComPhoneNumber >> m_ComRxIdleTime >> m_ComNetAddress >> m_ComReCallIdleTime >> m_ComConnectTime;
    ar >> m_PrioCount >> mode;
    m_GenDriverMode = static_cast<DRV_MODES>(mode);
    if (ar.Read(prio, sizeof prio) != sizeof prio) AfxThrowArchiveException(CArchiveException::endOfFile);
    for (int i = 0; i < 4; ++i) m_GenPrioUpdateTime[i] = ReadLe<DWORD>(prio + 4 * i);
  }
  for (bool* flag : {&m_GenUseGlobalUpdateTime, &m_GenKeepUpdatelist, &m_ComModem, &m_ComAutoConnect, &m_ComCallback,
                     &m_GenOutputWriteable})
    SerializeBool(ar, *flag);
  if (CDrvCfgVer::ArchiveHolds(ar, DRVCFG_DATE_REMANENT)) SerializeBool(ar, m_GenRemanentImage);
}

void CDrvCfg::SerializeOld(CArchive& ar) {
  if (ar.IsStoring()) return;
  NEWINITSTRUCT block;
  // A short block is a damaged form: nothing of it is taken.
  if (ar.Read(block.bytes, DRVCFG_OLD_SIZE) != DRVCFG_OLD_SIZE) AfxThrowArchiveException(CArchiveException::endOfFile);
  AssignOldStruct(block);
}

void CDrvCfg::AssignOldStruct(const NEWINITSTRUCT& block) {
  const BYTE* p = block.bytes;
  m_GenGlobalUpdateTime = ReadLe<DWORD>(p + 212);
  m_GenUseGlobalUpdateTime = ReadLe<WORD>(p + 216) != 0;
  m_GenDriverMode = static_cast<DRV_MODES>(p[218]);
  m_GenKeepUpdatelist = ReadLe<WORD>(p + 220) != 0;
  m_ComModem = ReadLe<WORD>(p + 222) != 0;
  m_ComDevice = NarrowField(p + 224, 100);
  m_ComPortID = ReadLe<DWORD>(p + 324);
  m_ComDcb.FromBytes(p + 328);
  m_ComAutoConnect = p[378] != 0;
  m_ComCallback = p[379] != 0;
  m_ComPhoneNumber = NarrowField(p + 380, 21);
  m_ComRxIdleTime = ReadLe<WORD>(p + 401);
  m_ComNetAddress = ReadLe<DWORD>(p + 403);
  m_ComReCallIdleTime = ReadLe<WORD>(p + 407);
  m_ComConnectTime = ReadLe<WORD>(p + 409);
  m_GenOutputWriteable = p[411] != 0;
  m_PrioCount = p[412] == 0 ? 1 : p[412];
  bool anyPrio = false;
  for (int i = 0; i < 4; ++i) {
    m_GenPrioUpdateTime[i] = ReadLe<DWORD>(p + 413 + 4 * i);
    anyPrio = anyPrio || m_GenPrioUpdateTime[i] != 0;
  }
  if (!anyPrio) {
    const DWORD defaults[4] = {1000, 500, 300, 100};
    std::memcpy(m_GenPrioUpdateTime, defaults, sizeof defaults);
  }
  GetOldDummy(p + DRVCFG_OLD_DUMMY_OFFSET);
}

void CDrvCfg::GetOldDummy(const BYTE*) {}

void CDrvCfg::CreatePropertyList() {
  AddProperty(new CDrvCfgProp(_T("GenGlobalUpdateTime"), &m_GenGlobalUpdateTime));
  AddProperty(new CDrvCfgProp(_T("ComDevice"), &m_ComDevice));
  AddProperty(new CDrvCfgProp(_T("ComPortID"), &m_ComPortID));
  AddProperty(new CDrvCfgProp(_T("ComBaudRate"), &m_ComDcb.BaudRate));
  AddProperty(new CDrvCfgProp(_T("ComByteSize"), &m_ComDcb.ByteSize));
  AddProperty(new CDrvCfgProp(_T("ComParity"), &m_ComDcb.Parity));
  AddProperty(new CDrvCfgProp(_T("ComStopBits"), &m_ComDcb.StopBits));
  AddProperty(new CDrvCfgProp(_T("ComPhoneNumber"), &m_ComPhoneNumber));
  AddProperty(new CDrvCfgProp(_T("ComRxIdleTime"), &m_ComRxIdleTime));
  AddProperty(new CDrvCfgProp(_T("ComNetAddress"), &m_ComNetAddress));
  AddProperty(new CDrvCfgProp(_T("ComReCallIdleTime"), &m_ComReCallIdleTime));
  AddProperty(new CDrvCfgProp(_T("ComConnectTime"), &m_ComConnectTime));
  AddProperty(new CDrvCfgProp(_T("GenPrioUpdateTime0"), &m_GenPrioUpdateTime[0]));
  AddProperty(new CDrvCfgProp(_T("GenPrioUpdateTime1"), &m_GenPrioUpdateTime[1]));
  AddProperty(new CDrvCfgProp(_T("GenPrioUpdateTime2"), &m_GenPrioUpdateTime[2]));
  AddProperty(new CDrvCfgProp(_T("GenPrioUpdateTime3"), &m_GenPrioUpdateTime[3]));
  AddProperty(new CDrvCfgProp(_T("GenUseGlobalUpdateTime"), &m_GenUseGlobalUpdateTime));
  AddProperty(new CDrvCfgProp(_T("GenKeepUpdatelist"), &m_GenKeepUpdatelist));
  AddProperty(new CDrvCfgProp(_T("ComModem"), &m_ComModem));
  AddProperty(new CDrvCfgProp(_T("ComAutoConnect"), &m_ComAutoConnect));
  AddProperty(new CDrvCfgProp(_T("ComCallback"), &m_ComCallback));
  AddProperty(new CDrvCfgProp(_T("GenOutputWriteable"), &m_GenOutputWriteable));
  AddProperty(new CDrvCfgProp(_T("GenRemanentImage"), &m_GenRemanentImage));
  AddProperty(new CDrvCfgProp(_T("GenDriverMode"), reinterpret_cast<BYTE*>(&m_GenDriverMode)));
}

void CDrvCfg::EnsurePropertyList() {
  if (m_PropList.IsEmpty()) CreatePropertyList();
}

CDrvCfgProp* CDrvCfg::FindProperty(LPCTSTR lpszName) {
  for (POSITION pos = m_PropList.GetHeadPosition(); pos != nullptr;) {
    CDrvCfgProp* pProp = m_PropList.GetNext(pos);
    if (pProp->Name().CompareNoCase(lpszName) == 0) return pProp;
  }
  return nullptr;
}

void CDrvCfg::GetPropertyList(CStringList& names, CList<WORD, WORD>& types) {
  EnsurePropertyList();
  names.RemoveAll();
  types.RemoveAll();
  for (POSITION pos = m_PropList.GetHeadPosition(); pos != nullptr;) {
    const CDrvCfgProp* pProp = m_PropList.GetNext(pos);
    names.AddTail(pProp->Name());
    types.AddTail(pProp->GetType());
  }
}

bool CDrvCfg::GetPropertyValue(LPCTSTR lpszName, QV_CVariant& value) {
  EnsurePropertyList();
  const CDrvCfgProp* pProp = FindProperty(lpszName);
  if (pProp == nullptr) return false;
  pProp->GetValue(value);
  return true;
}

bool CDrvCfg::SetPropertyValue(LPCTSTR lpszName, const QV_CVariant& value) {
  EnsurePropertyList();
  CDrvCfgProp* pProp = FindProperty(lpszName);
  return pProp != nullptr && pProp->SetValue(value);
}

bool CDrvCfg::Store(QV_CMemFile& file, CDrvCfg& cfg, DWORD dwDate) {
  try {
    CDrvCfgVer version(dwDate);
    CArchive ar(&file, CArchive::store, 4096);
    ar.m_pDocument = &version;
    if (dwDate == DRVCFG_DATE_OLD) {
      ar << DRVCFG_SIGNATURE_OLD;
    } else {
      ar << DRVCFG_SIGNATURE << dwDate;
    }
    cfg.Serialize(ar);
    ar.Close();
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

bool CDrvCfg::Load(QV_CMemFile& file, CDrvCfg& cfg) {
  try {
    if (file.GetLength() < file.GetPosition() + 4) return true;
    CDrvCfgVer version;
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_pDocument = &version;
    DWORD signature = 0;
    ar >> signature;
    if (signature == DRVCFG_SIGNATURE_OLD) {
      cfg.Serialize(ar);
    } else if (signature == DRVCFG_SIGNATURE) {
      version.Serialize(ar);
      cfg.Serialize(ar);
    } else {
      ar.Flush();
      file.Seek(-4, CFile::current);
      CArchive arOld(&file, CArchive::load, 4096);
      cfg.SerializeOld(arOld);
    }
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}
