#include "vynor/Prop/PropEntryFont.h"

#include <cstring>

#include "vynor/Prop/PropEntryLookup.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_DYNCREATE(CPropEntryZT_LOGSCHRIFT, CPropEntryBase)

namespace {

constexpr int kFaceChars = LF_FACESIZE - 1;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

const char16_t* SkipBlanks(const char16_t* p) {
  while (*p && IsBlank(*p)) ++p;
  return p;
}

// The next number of the text; false (p unchanged) when none stands there.
bool NextNumber(const char16_t*& p, LONG& nValue) {
  char16_t* pEnd = nullptr;
  const char16_t* pStart = SkipBlanks(p);
  nValue = wcstol(pStart, &pEnd, 10);
  if (pEnd == pStart) return false;
  p = pEnd;
  return true;
}

}  // namespace

CString CPropEntryZT_LOGSCHRIFT::FontText(const LOGFONT& font) {
  CString strText;
  strText.Format(u"%d %d %d %d %d %d %d %d %d %d %d %d %d %s", font.lfHeight, font.lfWidth, font.lfEscapement,
                 font.lfOrientation, font.lfWeight, font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet,
                 font.lfOutPrecision, font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily, font.lfFaceName);
  return strText;
}

LOGFONT CPropEntryZT_LOGSCHRIFT::ParseFont(const CString& strText) {
  LOGFONT font;
  std::memset(&font, 0, sizeof(font));
  LONG* const longs[5] = {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight};
  BYTE* const bytes[8] = {&font.lfItalic,        &font.lfUnderline,     &font.lfStrikeOut, &font.lfCharSet,
                          &font.lfOutPrecision, &font.lfClipPrecision, &font.lfQuality,   &font.lfPitchAndFamily};
  const char16_t* p = strText.GetString();
  LONG nValue = 0;
  for (LONG* pField : longs) {
    if (!NextNumber(p, nValue)) return font;
    *pField = nValue;
  }
  for (BYTE* pField : bytes) {
    if (!NextNumber(p, nValue)) return font;
    *pField = static_cast<BYTE>(nValue & 0xFF);
  }
  p = SkipBlanks(p);
  for (int i = 0; i < kFaceChars && p[i] != 0 && p[i] != u'\n'; ++i) font.lfFaceName[i] = p[i];
  return font;
}

void CPropEntryZT_LOGSCHRIFT::GetText(CPropBase* pHolder, CString& strText) {
  strText = FontText(ReadValue(pHolder, 1));
}

tagPropError CPropEntryZT_LOGSCHRIFT::WriteText(CPropBase* pHolder, const CString& strText, int nFlag) {
  if (strText.IsEmpty()) return PROP_OK;
  return CallSetter(pHolder, ParseFont(strText), nFlag);
}

bool CPropEntryZT_LOGSCHRIFT::GetVariant(CPropBase* pHolder, VARIANT* pVar) {
  VariantInit(pVar);
  if (pHolder == nullptr) return false;
  pVar->vt = VT_BSTR;
  pVar->bstrVal = SysAllocString(FontText(ReadValue(pHolder, 1)).GetString());
  return true;
}

tagPropError CPropEntryZT_LOGSCHRIFT::SetVariant(CPropBase* pHolder, const VARIANT& var) {
  if (pHolder == nullptr) return PROP_NOTAVAILABLE;
  return WriteText(pHolder, PropVariantText(var), 1);
}

bool CPropEntryZT_LOGSCHRIFT::IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) {
  return FontText(ReadValue(pHolderA, 0)) == FontText(ReadValue(pHolderB, 0));
}

CString CPropEntryZT_LOGSCHRIFT::CompareText(CPropBase* pHolder) {
  const LOGFONT font = ReadValue(pHolder, 0);
  if (font.lfHeight != 0) return FontText(font);
  CProjekt* pProjekt = pHolder ? pHolder->GetPropProject() : nullptr;
  const WORD wNumber = static_cast<WORD>(static_cast<SHORT>(font.lfWidth));
  CString strName;
  if (PropFindFontName(pProjekt, wNumber, strName)) return strName;
  LOGFONT stored;
  return PropFindLogFont(pProjekt, wNumber, stored) ? FontText(stored) : CString();
}

int CPropEntryZT_LOGSCHRIFT::Compare(CPropBase* pHolderA, CPropBase* pHolderB) {
  return CompareText(pHolderA).CompareNoCase(CompareText(pHolderB));
}

tagPropError CPropEntryZT_LOGSCHRIFT::CopyValue(CPropBase* pSource, CPropBase* pTarget) {
  LOGFONT font{};
  int nArg = 1;
  CallGetter(pSource, font, nullptr, nArg);
  return CallSetter(pTarget, font, nArg);
}

tagPropError CPropEntryZT_LOGSCHRIFT::Reapply(CPropBase* pHolder, int nFlag) {
  return CallSetter(pHolder, ReadValue(pHolder, 1), nFlag);
}
