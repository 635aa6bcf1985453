// Helpers of the shared reaction matrix tests: the records of states, matrices and the
// manager laid out by hand, and objects written and read as the matrix file holds them.
#pragma once

#include <memory>
#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/ReaMa/ReaMa.h"
#include "vynor/ReaMa/ReaMaMulti.h"
#include "vynor/ReaMa/ReaMap.h"

namespace reama_test {

using variablen_test::Lay;

// A function link of a 6500 project without GUID: its tag, no GUID, its own tag, the number.
inline Lay& FunctionLink(Lay& lay, DWORD dwNumber) { return lay.w(6500).w(1).b(0).w(6500).w(1).dw(dwNumber); }

// The state part of a 6500 record: sub-version word 6, tag 6500/6, the fields, the function
// link, delay, user properties and help texts.
inline Lay& StatePart(Lay& lay, DWORD dwStatus, const std::u16string& text, DWORD dwFunction) {
  lay.w(6).w(6500).w(6).dw(dwStatus).dw(0x0000FF).w(2).w(3).s(text);
  return FunctionLink(lay, dwFunction).dw(4).s(u"U1").s(u"U2").s(u"H.CHM").s(u"42");
}

// The conditions of a 6500 state record after its state part: tag 6500/4 and the 19 fields.
struct Conditions {
  DWORD dwCheckArt = 0;
  double dAlarm = 0.0;
  DWORD dwWert = 0, dwMaske = 0, dwStatusStd = 0, dwMaskeStd = 0;
  double dBis = 0.0;
  WORD wAllValues = 0;
  DWORD dwFlanke = 0, dwFlankeStd = 0;
  BYTE byCounter = 0;
  DWORD dwStatusExt = 0, dwMaskeExt = 0, dwFlankeExt = 0;
  double dHysterese = 0.0;
  std::u16string text;
  BYTE byCase = 0, byWildcards = 0;
};

inline Lay& ConditionPart(Lay& lay, const Conditions& c) {
  return lay.w(6500).w(4).dw(c.dwCheckArt).d(c.dAlarm).dw(c.dwWert).dw(c.dwMaske).dw(c.dwStatusStd).dw(c.dwMaskeStd)
      .d(c.dBis).w(c.wAllValues).dw(c.dwFlanke).dw(c.dwFlankeStd).b(c.byCounter).dw(c.dwStatusExt).dw(c.dwMaskeExt)
      .dw(c.dwFlankeExt).d(c.dHysterese).s(c.text).b(c.byCase).b(c.byWildcards);
}

// The CMatrix part of a 6500 matrix record up to its state count: tag 6500/1 and an empty
// variable link.
inline Lay& MatrixHead(Lay& lay, DWORD dwStates) { return lay.w(6500).w(1).w(6500).w(3).b(0).dw(0).dw(dwStates); }
// The CReaMa part after the states: tag 6500/2, the name, no equipment groups.
inline Lay& MatrixTail(Lay& lay, const std::u16string& name) { return lay.w(6500).w(2).s(name).w(0); }

// A state of the project with the conditions given through the setter.
template <class T = CReaZustand>
T* MakeState(CProjekt* pProjekt, DWORD dwStatus, const CString& text) {
  auto* pState = new T(pProjekt);
  pState->SetStatus(dwStatus);
  pState->SetText(text);
  return pState;
}

// The object written as the archive writes an object pointer, under the project's context.
inline Bytes WrittenObject(CProjekt* pProjekt, const CObject& object) {
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
    ar.WriteObject(&object);
  });
}

// The object the bytes hold, read under the project's context; null for another class.
template <class T>
std::unique_ptr<T> ReadObjectAs(CProjekt* pProjekt, const Bytes& bytes) {
  std::unique_ptr<CObject> pObject;
  Loaded(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
    pObject.reset(ar.ReadObject(nullptr));
  });
  auto* pTyped = dynamic_cast<T*>(pObject.get());
  if (pTyped != nullptr) pObject.release();
  return std::unique_ptr<T>(pTyped);
}

// A legacy 272-byte state record.
struct LegacyRecord {
  BYTE bytes[REA_LEGACY_RECORD_SIZE] = {};
  template <class T>
  LegacyRecord& Put(std::size_t nOffset, T value) {
    std::memcpy(bytes + nOffset, &value, sizeof value);
    return *this;
  }
  LegacyRecord& Text(std::size_t nOffset, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) Put<WORD>(nOffset + 2 * i, static_cast<WORD>(text[i]));
    return *this;
  }
};

class ReaMaTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt p6500 = root.Make("P6500", projekt_test::kGuidTextA, 6500);
};

}  // namespace reama_test
