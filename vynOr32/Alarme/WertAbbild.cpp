// Capturing and reading the value snapshot of an entry.
#include "vynor/Alarme/WertAbbild.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/W.h"
#include "vynor/Alarme/SatzPuffer.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr DWORD kKopf = 8;
constexpr BYTE kGueltig = 0x1;
constexpr BYTE kAbgeschnitten = 0x2;

enum class Form { Nichts, Int32, Uint32, Uint16, Single, Double, Uint8, Int8, Text };

// How a value of the data type is stored.
Form FormFuer(BYTE byTyp) {
  switch (byTyp) {
    case 1: return Form::Int32;
    case 3: return Form::Uint32;  // read back signed
    case 4: case 17: case 18: case 19: case 24: return Form::Uint32;
    case 2: case 23: return Form::Uint16;
    case 5: case 7: return Form::Single;
    case 6: case 20: case 25: case 26: case 27: return Form::Double;
    case 8: case 9: case 15: case 22: return Form::Uint8;
    case 10: return Form::Int8;
    case 12: case 21: return Form::Text;
    default: return Form::Nichts;
  }
}

BYTE LaengeFuer(Form form) {
  switch (form) {
    case Form::Int32: case Form::Uint32: case Form::Single: return 4;
    case Form::Uint16: return 2;
    case Form::Double: return 8;
    case Form::Uint8: case Form::Int8: return 1;
    default: return 0;
  }
}

void SchreibeLe(BYTE* p, ULONGLONG qw, int nBytes) {
  for (int i = 0; i < nBytes; ++i) p[i] = static_cast<BYTE>(qw >> (8 * i));
}

ULONGLONG LeseLe(const BYTE* p, int nBytes) { return CSatzLeser(p, static_cast<UINT>(nBytes)).Zahl(static_cast<UINT>(nBytes)); }

// The number as the form stores it; integers are truncated towards zero.
void SchreibeZahl(BYTE* p, Form form, double d) {
  const ULONGLONG qwGanz = static_cast<ULONGLONG>(static_cast<LONGLONG>(d));
  if (form == Form::Single) {
    const float f = static_cast<float>(d);
    DWORD dw = 0;
    std::memcpy(&dw, &f, sizeof dw);
    SchreibeLe(p, dw, 4);
  } else if (form == Form::Double) {
    ULONGLONG qw = 0;
    std::memcpy(&qw, &d, sizeof qw);
    SchreibeLe(p, qw, 8);
  } else {
    SchreibeLe(p, qwGanz, LaengeFuer(form));
  }
}

double LeseZahl(const BYTE* p, Form form, BYTE byTyp) {
  switch (form) {
    case Form::Int32: return static_cast<int32_t>(LeseLe(p, 4));
    case Form::Uint32: return byTyp == 3 ? static_cast<double>(static_cast<int32_t>(LeseLe(p, 4))) : static_cast<double>(LeseLe(p, 4));
    case Form::Uint16: return static_cast<double>(LeseLe(p, 2));
    case Form::Uint8: return p[0];
    case Form::Int8: return static_cast<signed char>(p[0]);
    case Form::Single: {
      const DWORD dw = static_cast<DWORD>(LeseLe(p, 4));
      float f = 0;
      std::memcpy(&f, &dw, sizeof f);
      return f;
    }
    case Form::Double: {
      const ULONGLONG qw = LeseLe(p, 8);
      double d = 0;
      std::memcpy(&d, &qw, sizeof d);
      return d;
    }
    default: return 0.0;
  }
}

}  // namespace

void CWertAbbildSchreiber::SetzeLaenge(DWORD dwSatz, BYTE byLaenge) {
  m_bytes[dwSatz + 1] = byLaenge;
  if (!m_bAlt) return;
  const BYTE byNibble = std::min<BYTE>(byLaenge, 15);
  m_bytes[dwSatz + 1] = byNibble;
  m_bytes[dwSatz] = static_cast<BYTE>((byNibble << 4) | (m_bytes[dwSatz] & 0x0F));
}

BOOL CWertAbbildSchreiber::Erfasse(const CVariableRT* pVariable) {
  const DWORD dwKapazitaet = static_cast<DWORD>(m_bytes.size());
  m_bytes[0] = WERTABBILD_MARKE;
  const DWORD dwSatz = m_dwPosition;
  m_dwPosition += kKopf;
  if (m_dwPosition >= dwKapazitaet) return FALSE;
  m_bytes[dwSatz] = 0;
  SchreibeLe(&m_bytes[dwSatz + 4], pVariable != nullptr ? pVariable->GetId() : 0, 4);
  if (pVariable == nullptr) {
    SetzeLaenge(dwSatz, 0);
    return TRUE;
  }
  const W& wert = pVariable->GetStoredValue();
  if (wert.GetTimeSek() != 0) m_bytes[dwSatz] |= kGueltig;
  const Form form = FormFuer(pVariable->GetDataType());
  std::string text;
  DWORD dwLaenge = LaengeFuer(form);
  if (form == Form::Text) {
    CString strWert;
    wert.COleVariantToCString(strWert, 0);
    text = vyn::Utf16ToAnsi(strWert.View());
    dwLaenge = std::min<DWORD>(static_cast<DWORD>(text.size()) + 1, dwKapazitaet - m_dwPosition);
  }
  // The older layout counts at most 15 value bytes, so it keeps no more.
  if (m_bAlt) dwLaenge = std::min<DWORD>(dwLaenge, 15);
  if (m_dwPosition + dwLaenge >= dwKapazitaet) {
    m_bytes[dwSatz] |= kAbgeschnitten;
    SetzeLaenge(dwSatz, static_cast<BYTE>(dwKapazitaet - m_dwPosition));
    return FALSE;
  }
  SetzeLaenge(dwSatz, static_cast<BYTE>(dwLaenge));
  BYTE* pWert = &m_bytes[m_dwPosition];
  if (form == Form::Text) {
    // The text with its terminator, as far as the length allows.
    std::fill(pWert, pWert + dwLaenge, 0);
    std::copy_n(text.begin(), std::min<size_t>(text.size(), dwLaenge), pWert);
  } else {
    SchreibeZahl(pWert, form, wert.COleVariantToDouble(0));
  }
  m_dwPosition += dwLaenge;
  return TRUE;
}

CString CWertAbbildLeser::Naechster(const CVariableRT* pVariable, BOOL bSekundaer) {
  if (m_dwPosition + kKopf >= m_bytes.size() || m_bytes[0] != 1) return u">>>";
  const DWORD dwSatz = m_dwPosition;
  m_dwPosition += kKopf + (m_bAlt ? (m_bytes[dwSatz] >> 4) : m_bytes[dwSatz + 1]);
  const BYTE byFlags = m_bytes[dwSatz];
  if (pVariable == nullptr) return u"xxx";
  if ((byFlags & kGueltig) == 0) return u"---";
  if ((byFlags & kAbgeschnitten) != 0) return u">>>";
  return WertText(dwSatz, *pVariable, bSekundaer);
}

CString CWertAbbildLeser::WertText(DWORD dwSatz, const CVariableRT& variable, BOOL bSekundaer) const {
  const DWORD dwLaenge = m_bAlt ? (m_bytes[dwSatz] >> 4) : m_bytes[dwSatz + 1];
  const DWORD dwWert = dwSatz + kKopf;
  const DWORD dwEnde = std::min<DWORD>(dwWert + dwLaenge, static_cast<DWORD>(m_bytes.size()));
  const BYTE byTyp = variable.GetDataType();
  const Form form = FormFuer(byTyp);
  if (form == Form::Text) {
    std::string text(m_bytes.begin() + dwWert, m_bytes.begin() + dwEnde);
    text = text.substr(0, text.find('\0'));
    return CString(vyn::AnsiToUtf16(text).c_str());
  }
  if (dwEnde - dwWert < LaengeFuer(form)) return u">>>";
  double d = variable.RawToValue(LeseZahl(&m_bytes[dwWert], form, byTyp));
  int nStellen = variable.GetDigits();
  if (bSekundaer) {
    d = variable.ToSecondaryUnit(d);
    nStellen = variable.GetDecimals();
  }
  std::vector<TCHAR> puffer(QV_FlotostrChars(nStellen));
  FunktionFlotostr(d, puffer.data(), nStellen);
  return CString(puffer.data());
}

void WandleAltesAbbild(std::vector<BYTE>& bytes) {
  constexpr size_t kAlteGrenze = 80;
  if (bytes.empty() || bytes[0] != WERTABBILD_MARKE) return;
  for (size_t nSatz = 1; nSatz + kKopf <= std::min(kAlteGrenze, bytes.size());) {
    const BYTE byLaenge = static_cast<BYTE>(bytes[nSatz] >> 4);
    bytes[nSatz + 1] = byLaenge;
    nSatz += kKopf + byLaenge;
  }
}

std::vector<BYTE> TextAlsBytes(const TCHAR (&szText)[80]) {
  std::vector<BYTE> bytes(WERTABBILD_IM_TEXT);
  for (size_t i = 0; i < 80; ++i) SchreibeLe(&bytes[2 * i], szText[i], 2);
  return bytes;
}

void BytesAlsText(const std::vector<BYTE>& bytes, TCHAR (&szText)[80]) {
  for (size_t i = 0; i < 80 && 2 * i + 1 < bytes.size(); ++i) szText[i] = static_cast<TCHAR>(LeseLe(&bytes[2 * i], 2));
}
