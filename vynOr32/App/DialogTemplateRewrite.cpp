/*
 * Produces a changed copy of a dialog template, going through the source once from front to back.
 * CTemplateCopy holds the read position in the source and the growing copy, and
 * RewriteDialogTemplate drives it in the order of the format: header, menu, class, caption, font
 * block, then the items. Texts and font may change their length, so the positions in source and
 * copy drift apart and are aligned separately. The result is handed out after the last item has
 * been read, and the style is patched in it at the end.
 */
#include "DialogTemplateRewrite.h"

#include <cstdlib>
#include <optional>

#include "platform/ui.h"
#include "vynor/App/QV_TranslateDlg.h"

namespace {

// Sizes of the fixed parts that precede the first text of variable length. The plain header is its
// count at offset 8, the two bytes of that count and four words of position and size: 8 + 2 + 8 =
// 18; the extended one is 16 + 2 + 8 = 26.
constexpr std::size_t kPlainHeader = 18;
constexpr std::size_t kExtendedHeader = 26;
constexpr std::size_t kPlainItemHeader = 18;
constexpr std::size_t kExtendedItemHeader = 24;
constexpr std::size_t kPlainCountOffset = 8;
constexpr std::size_t kExtendedCountOffset = 16;
constexpr std::size_t kExtendedStyleOffset = 12;
constexpr int kFaceNameMax = 32;

// Rounds up to a multiple of four: 18 becomes 20, and 20 stays 20.
std::size_t Align4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

void PutWord(std::vector<BYTE>& out, WORD w) {
  out.push_back(static_cast<BYTE>(w & 0xFF));
  out.push_back(static_cast<BYTE>(w >> 8));
}

void PutText(std::vector<BYTE>& out, const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) PutWord(out, static_cast<WORD>(text[i]));
  PutWord(out, 0);
}

// Walks the source, copying what it passes into the copy; every read is checked against the
// source's size.
class CTemplateCopy {
 public:
  CTemplateCopy(const BYTE* pSource, std::size_t nSize) : m_pSource(pSource), m_nSize(nSize) {}

  std::optional<WORD> WordAt(std::size_t pos) const {
    if (pos + 2 > m_nSize) return std::nullopt;
    return static_cast<WORD>(m_pSource[pos] | (m_pSource[pos + 1] << 8));
  }
  std::optional<DWORD> DwordAt(std::size_t pos) const {
    const auto lo = WordAt(pos), hi = WordAt(pos + 2);
    if (!lo || !hi) return std::nullopt;
    return static_cast<DWORD>(*lo) | (static_cast<DWORD>(*hi) << 16);
  }

  // Copies count bytes unchanged.
  bool Copy(std::size_t count) {
    if (count > m_nSize - m_pos) return false;
    m_out.insert(m_out.end(), m_pSource + m_pos, m_pSource + m_pos + count);
    m_pos += count;
    return true;
  }
  // Moves on in the source without writing. Together with Put it replaces a block: Put adds the
  // new bytes and Skip passes the old ones.
  bool Skip(std::size_t count) {
    if (count > m_nSize - m_pos) return false;
    m_pos += count;
    return true;
  }
  // A zero-terminated text at the current place, read without copying.
  std::optional<CString> ReadText() {
    CString text;
    // The read position moves only once the zero is found; a text that runs into the end of the
    // source leaves it where it was.
    for (std::size_t pos = m_pos;; pos += 2) {
      const auto unit = WordAt(pos);
      if (!unit) return std::nullopt;
      if (*unit == 0) {
        m_pos = pos + 2;
        return text;
      }
      text += static_cast<WCHAR>(*unit);
    }
  }
  // A menu, class or title: 0xFFFF and an ordinal, copied, or a text, copied.
  bool CopyNameOrOrdinal() {
    const auto first = WordAt(m_pos);
    if (!first) return false;
    if (*first == 0xFFFF) return Copy(4);
    const std::size_t nStart = m_pos;
    if (!ReadText()) return false;
    // ReadText served only to find the end; the position is set back so that Copy takes the raw
    // bytes. "OK" is three words with its zero, so 6 bytes; an empty name is 2 bytes.
    const std::size_t nLength = m_pos - nStart;
    m_pos = nStart;
    return Copy(nLength);
  }
  // A caption or control title: an ordinal stays, a non-empty text is translated.
  bool TranslateNameOrOrdinal(CProjekt* pProjekt, bool& bChanged) {
    const auto first = WordAt(m_pos);
    if (!first) return false;
    if (*first == 0xFFFF) return Copy(4);
    auto text = ReadText();
    if (!text) return false;
    if (!text->IsEmpty()) {
      QV_CTranslateDlg::TranslateString(pProjekt, *text);
      // Set for each non-empty text, whether or not the translation differs from it.
      bChanged = true;
    }
    PutText(m_out, *text);
    return true;
  }
  // Items start on a DWORD in the source and in the copy; the gap in the copy stays zero.
  bool AlignBoth() {
    // The two sides may need different gaps: with the source at 46 and the copy at 52, the source
    // moves to 48 and the copy stays.
    const std::size_t nSource = Align4(m_pos);
    if (nSource > m_nSize) return false;
    m_pos = nSource;
    m_out.resize(Align4(m_out.size()), 0);
    return true;
  }
  void Put(const std::vector<BYTE>& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }
  // The rest of the source after the last item.
  void CopyRest() { Copy(m_nSize - m_pos); }

  std::size_t Position() const { return m_pos; }
  std::vector<BYTE>& Out() { return m_out; }

 private:
  const BYTE* m_pSource;
  std::size_t m_nSize;
  // Never exceeds m_nSize, since each method checks before it moves on; the subtractions m_nSize -
  // m_pos rely on this and would wrap around otherwise.
  std::size_t m_pos = 0;
  std::vector<BYTE> m_out;
};

// The length of the font block at the current place: the words before the face name and the
// name with its zero.
std::optional<std::size_t> FontBlockLength(const CTemplateCopy& copy, std::size_t pos, bool bExtended) {
  // The plain form has one word before the name, the extended form three. A plain block with
  // "Arial" is 2 + 10 + 2 = 14 bytes long.
  const std::size_t nWords = bExtended ? 3 : 1;
  for (std::size_t p = pos + nWords * 2;; p += 2) {
    const auto unit = copy.WordAt(p);
    if (!unit) return std::nullopt;
    if (*unit == 0) return p + 2 - pos;
  }
}

}  // namespace

std::vector<BYTE> DialogFontBlock(const LOGFONT& font, BOOL bExtended, int nLogPixelsY) {
  std::vector<BYTE> block;
  // The height may be negative, hence the absolute value; the division truncates: -13 at 96 pixels
  // per inch gives 936 / 96 = 9 points. A resolution of zero or less gives 0 instead of a division
  // by zero.
  const int nPoints = nLogPixelsY > 0 ? std::abs(font.lfHeight) * 72 / nLogPixelsY : 0;
  PutWord(block, static_cast<WORD>(nPoints));
  if (bExtended) {
    PutWord(block, static_cast<WORD>(font.lfWeight));
    // The italic flag is the low byte and the character set the high byte, so the flag comes first
    // in the block.
    PutWord(block, static_cast<WORD>((font.lfItalic ? 1 : 0) | (font.lfCharSet << 8)));
  }
  // Stops after 32 characters even if the name has no closing zero.
  for (int i = 0; i < kFaceNameMax && font.lfFaceName[i] != 0; ++i) PutWord(block, font.lfFaceName[i]);
  PutWord(block, 0);
  return block;
}

BOOL RewriteDialogTemplate(const BYTE* pSource, std::size_t nSize, CProjekt* pProjekt, const LOGFONT* pFont,
                           int nLogPixelsY, std::vector<BYTE>& result) {
  result.clear();
  if (pSource == nullptr) return FALSE;
  CTemplateCopy copy(pSource, nSize);
  const auto signature = copy.WordAt(2);
  if (!signature) return FALSE;
  // In a plain template the same word is the upper half of the style, which starts at offset 0.
  const bool bExtended = *signature == 0xFFFF;
  const std::size_t nStyleOffset = bExtended ? kExtendedStyleOffset : 0;
  const auto style = copy.DwordAt(nStyleOffset);
  const auto count = copy.WordAt(bExtended ? kExtendedCountOffset : kPlainCountOffset);
  if (!style || !count) return FALSE;

  // A font or a single item is enough to count as a change. FALSE for want of change is therefore
  // left to templates without items and without a new font, whose caption is empty or an ordinal.
  bool bChanged = pFont != nullptr || *count > 0;
  if (!copy.Copy(bExtended ? kExtendedHeader : kPlainHeader) || !copy.CopyNameOrOrdinal() ||
      !copy.CopyNameOrOrdinal() || !copy.TranslateNameOrOrdinal(pProjekt, bChanged))
    return FALSE;
  if (*style & DS_SETFONT) {
    const auto nLength = FontBlockLength(copy, copy.Position(), bExtended);
    if (!nLength) return FALSE;
    if (pFont != nullptr) {
      copy.Put(DialogFontBlock(*pFont, bExtended, nLogPixelsY));
      // Cannot fail, because FontBlockLength found the closing zero within the source.
      copy.Skip(*nLength);
    } else if (!copy.Copy(*nLength)) {
      return FALSE;
    }
  } else if (pFont != nullptr) {
    // The template had no font block, so one is inserted where the format expects it, right after
    // the caption; the style bit that announces it is set at the end.
    copy.Put(DialogFontBlock(*pFont, bExtended, nLogPixelsY));
  }

  for (WORD n = 0; n < *count; ++n) {
    if (!copy.AlignBoth() || !copy.Copy(bExtended ? kExtendedItemHeader : kPlainItemHeader) ||
        !copy.CopyNameOrOrdinal() || !copy.TranslateNameOrOrdinal(pProjekt, bChanged))
      return FALSE;
    const auto nData = copy.WordAt(copy.Position());
    // The length word counts the bytes that follow it, not itself: a value of 4 means 6 bytes to
    // copy, and 0 just the word.
    if (!nData || !copy.Copy(2u + *nData)) return FALSE;
  }
  if (!bChanged) return FALSE;
  copy.CopyRest();

  result = std::move(copy.Out());
  if (pFont != nullptr) {
    // The block in the copy is announced by DS_SETFONT; without the bit, a reader would take the
    // font for the first item. DS_FIXEDSYS goes because together with DS_SETFONT it would mean
    // DS_SHELLFONT. The offset is still valid, as the header was copied unchanged to the front.
    const DWORD dwStyle = (*style & ~static_cast<DWORD>(DS_FIXEDSYS)) | DS_SETFONT;
    for (int i = 0; i < 4; ++i) result[nStyleOffset + i] = static_cast<BYTE>(dwStyle >> (8 * i));
  }
  return TRUE;
}

BOOL LoadDialogResource(HINSTANCE hInst, LPCTSTR lpszName, std::vector<BYTE>& bytes) {
  bytes.clear();
  if (lpszName == nullptr) return FALSE;
  HRSRC hInfo = ::FindResource(hInst, lpszName, RT_DIALOG);
  if (hInfo == nullptr) return FALSE;
  HGLOBAL hData = ::LoadResource(hInst, hInfo);
  const auto* pData = static_cast<const BYTE*>(::LockResource(hData));
  const DWORD dwSize = ::SizeofResource(hInst, hInfo);
  // Copied before the resource is released, so the caller's vector does not depend on the module's
  // memory.
  if (pData != nullptr) bytes.assign(pData, pData + dwSize);
  ::FreeResource(hData);
  return pData != nullptr;
}

int ScreenPixelsPerInchY() {
  HDC hdc = ::GetDC(nullptr);
  const int nPixels = ::GetDeviceCaps(hdc, LOGPIXELSY);
  ::ReleaseDC(nullptr, hdc);
  return nPixels;
}
