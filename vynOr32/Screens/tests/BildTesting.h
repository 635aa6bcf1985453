// Helpers of the screen document tests: screen records and streams laid out by hand, an element
// class of the tests' own, and the application kind held while a test runs.
#pragma once

#include <cstring>
#include <functional>

#include "ScreensTesting.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Dynele32/EleSymb.h"
#include "vynor/Dynele32/EleVect.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/BildDoc.h"

namespace screens_test {

// An element of the tests: the common record and a counter of living elements; it connects
// unless told not to, and can defer its document's deletion while it connects.
class TestElement : public CEleObj {
  DECLARE_SERIAL(TestElement)

 public:
  TestElement() { ++Living(); }
  explicit TestElement(DWORD dwId, WORD wSymbol = ELE_NO_SYMBOL) : m_wSymbol(wSymbol) {
    ++Living();
    m_dwId = dwId;
  }
  ~TestElement() override { --Living(); }

  static int& Living() {
    static int n = 0;
    return n;
  }

  BOOL ConnectVariables() override {
    if (m_pDeleteWhileConnecting != nullptr) {
      EXPECT_FALSE(m_pDeleteWhileConnecting->DeleteOrDefer());
    }
    return m_bConnects;
  }
  DWORD GetId() override { return m_dwId; }
  WORD GetSymbolId() override { return m_wSymbol; }
  void SetStates(BOOL bEnabled, BOOL bSecond) override {
    m_bEnabled = bEnabled;
    m_bSecondEnabled = bSecond;
  }
  // The common record, then the symbol id.
  void Serialize(CArchive& ar) override {
    CEleObj::Serialize(ar);
    if (m_bFailStoring && ar.IsStoring()) AfxThrowUserException();
    if (ar.IsStoring()) {
      ar << m_wSymbol;
    } else {
      ar >> m_wSymbol;
    }
  }

  WORD m_wSymbol = ELE_NO_SYMBOL;
  BOOL m_bConnects = TRUE;
  BOOL m_bFailStoring = FALSE;
  CBildDoc* m_pDeleteWhileConnecting = nullptr;
};

// A symbol of the tests: answers for its own id.
class TestSymbol : public CEleSymb {
  DECLARE_SERIAL(TestSymbol)

 public:
  TestSymbol() = default;
  explicit TestSymbol(WORD wId) : m_wId(wId) {}
  CEleObj* FindBySymbolId(WORD wId) override { return wId == m_wId ? this : nullptr; }
  void Serialize(CArchive& ar) override {
    CEleObj::Serialize(ar);
    if (ar.IsStoring()) {
      ar << m_wId;
    } else {
      ar >> m_wId;
    }
  }
  void FixEmptyRect() override { ++m_nFixed; }

  WORD m_wId = 0;
  int m_nFixed = 0;
};

// Holds the application kind and gives the old one back afterwards.
class KindScope {
 public:
  explicit KindScope(BYTE byKind) : m_byKind(CProjektListe::Get().GetApplicationKind()) {
    CProjektListe::Get().SetApplicationKind(byKind);
  }
  ~KindScope() { CProjektListe::Get().SetApplicationKind(m_byKind); }
  KindScope(const KindScope&) = delete;
  KindScope& operator=(const KindScope&) = delete;

 private:
  BYTE m_byKind;
};

// A wide text in a record field of n units, zero-filled.
inline void PutText(Bytes& bytes, size_t offset, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[offset + 2 * i] = static_cast<BYTE>(text[i]);
    bytes[offset + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}

inline void PutDword(Bytes& bytes, size_t offset, DWORD value) {
  const Bytes b = Dword(value);
  std::copy(b.begin(), b.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The 376 bytes of a screen record: options at 8, the range at 16 (X0, X1, Y0, Y1), the name
// at 48, the style at 152, the screen type at 156, the rectangle at 296 and the frame name at 312.
struct ScreenRecordBytes {
  std::u16string name;
  std::u16string frame;
  CRect rect{0, 0, 0, 0};
  DWORD dwStyle = 0;
  DWORD dwType = 0;
  WORD wOptions = 0;
  WORD wWordC = 0;
  double range[4] = {0, 0, 0, 0};

  Bytes Get() const {
    Bytes bytes(376, 0x00);
    bytes[4] = static_cast<BYTE>(wWordC);
    bytes[8] = static_cast<BYTE>(wOptions);
    bytes[9] = static_cast<BYTE>(wOptions >> 8);
    for (int i = 0; i < 4; ++i) std::memcpy(bytes.data() + 16 + 8 * i, &range[i], 8);
    PutText(bytes, 48, name);
    PutDword(bytes, 152, dwStyle);
    PutDword(bytes, 156, dwType);
    PutDword(bytes, 296, static_cast<DWORD>(rect.left));
    PutDword(bytes, 300, static_cast<DWORD>(rect.top));
    PutDword(bytes, 304, static_cast<DWORD>(rect.right));
    PutDword(bytes, 308, static_cast<DWORD>(rect.bottom));
    PutText(bytes, 312, frame);
    return bytes;
  }

  // The same record as the document holds it.
  TemplateRecord Record() const {
    TemplateRecord record{};
    const Bytes bytes = Get();
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
  }
};

// A function link without GUID: link tag 6500/1, no GUID, own tag 6500/1, the number.
inline Bytes FunctionLink(DWORD dwNumber) {
  return Word(6500) + Word(1) + Bytes{0x00} + Word(6500) + Word(1) + Dword(dwNumber);
}

// An element variable link without variable, written without a project: its tag, the variable
// link's tag, no GUID, id 0, two empty texts and three zero doubles.
inline Bytes EmptyVariableLink() {
  return Word(6500) + Word(1) + Word(6500) + Word(3) + Bytes{0x00} + Dword(0) + Wide(u"") + Wide(u"") + Bytes(24, 0x00);
}

inline const Bytes kTestElementClass =
    Bytes{0xFF, 0xFF, 0x00, 0x00, 11, 0} + Bytes{'T', 'e', 's', 't', 'E', 'l', 'e', 'm', 'e', 'n', 't'};

// The common element record of version 6500 sub-version 7 with the rectangle, the name and the
// identifier, every other field at its default, no extra objects and no dynamic properties;
// then the test element's symbol id.
inline Bytes ElementRecord(const CRect& rect, const std::u16string& name, DWORD dwId) {
  Bytes bytes = Word(6500) + Word(7) + Rect(rect.left, rect.top, rect.right, rect.bottom) + Word(0) + Wide(name) +
                Dword(dwId) + Wide(u"") + Word(0xFFFF) + Word(0xFFFF) + Bytes{1, 1};
  bytes = bytes + Dword(0) + Word(30) + Word(1);  // frame colour, distance, width
  bytes = bytes + Dword(0) + Word(0);             // fill angle, fill percentage
  for (int i = 0; i < 4; ++i) bytes = bytes + Dword(0xFFFFFFFF) + Dword(0xFFFFFFFF);
  bytes = bytes + Dword(0) + Dword(0) + Bytes{0x00, 0x00};       // default radius, relative, frame mode
  bytes = bytes + Dword(0x40AFEDDF) + Bytes{102, 0} + Dword(0);  // mode-2 angle 315°, level, byte, word
  return bytes + Word(0) + Word(0) + Word(ELE_NO_SYMBOL);        // extra objects, dynamic properties, symbol
}

}  // namespace screens_test
