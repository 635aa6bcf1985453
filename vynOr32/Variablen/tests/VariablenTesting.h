// Helpers of the variable tests: records laid out by hand, field by field, little-endian, as
// the archive writes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "platform/framework.h"
#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropEntryTime.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

namespace variablen_test {

using archive_bytes::Lay;

// The record of an object written, or read, under the context of a project.
inline Bytes StoredFor(CProjekt* pProjekt, CObject& object) {
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
    object.Serialize(ar);
  });
}
inline void LoadFor(CProjekt* pProjekt, CObject& object, const Bytes& bytes) {
  Loaded(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
    object.Serialize(ar);
  });
}

// A call through IDispatch::Invoke; arguments in their natural order.
inline HRESULT Call(IDispatch* pDispatch, DISPID id, WORD wFlags, std::vector<VARIANT> args, VARIANT* pResult) {
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), wFlags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                    static_cast<UINT>(reversed.size()), wFlags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  return pDispatch->Invoke(id, IID_NULL, 0, wFlags, &params, pResult, nullptr, nullptr);
}

// A project with its own variable manager, installed while the fixture lives.
struct Installed {
  explicit Installed(CProjekt* pProjekt) : pProjekt(pProjekt), verw(pProjekt) { pProjekt->SetVarVerw(&verw); }
  ~Installed() { pProjekt->SetVarVerw(nullptr); }
  CProjekt* pProjekt;
  CVarVerw verw;
};

// A manager that records what reaches the drivers and answers reads with a fixed raw value.
class RecordingVarVerw : public CVarVerw {
 public:
  using CVarVerw::CVarVerw;
  struct TextWrite {
    int nKind;
    CString text;
    ULONGLONG ullStatus;
    DWORD dwSeconds;
    BOOL bWithStatus;
  };
  struct Request {
    DWORD dwChannel;
    std::vector<std::optional<double>> elements;
  };

  BOOL ReadVariableValue(W& value, CVariableBase*) override {
    ++nReads;
    if (!bAnswers) return FALSE;
    value.SetWert(dRaw, false, 0);
    value.SetTimeSek(5);
    return TRUE;
  }
  BOOL WriteValueList(SL& values) override {
    for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
      auto* pRequest = static_cast<WP*>(values.GetNext(pos));
      Request request{pRequest->GetKanalNummer(), {}};
      for (DWORD n = 0; n < pRequest->dwGetArrSize(); ++n) {
        const VARIANT* pElement = pRequest->GetArrayValue(static_cast<int>(n));
        const bool bSet = pElement != nullptr && pElement->vt != VT_EMPTY;
        request.elements.push_back(bSet ? std::optional<double>(c_funktionVariantToDouble(pElement)) : std::nullopt);
      }
      requests.push_back(request);
    }
    return TRUE;
  }
  BOOL WriteVariableText(int nKind, LPCWSTR pszText, CVariableBase*, DWORD dwLow, DWORD dwHigh, DWORD dwSeconds, WORD,
                         BOOL bWithStatus, BOOL) override {
    texts.push_back({nKind, pszText, static_cast<ULONGLONG>(dwHigh) << 32 | dwLow, dwSeconds, bWithStatus});
    return TRUE;
  }

  int nReads = 0;
  bool bAnswers = true;
  double dRaw = 500;
  std::vector<Request> requests;
  std::vector<TextWrite> texts;
};

inline constexpr BYTE SET = 0xFF;
inline constexpr BYTE CLEAR = 0x00;

// The entry class of a property, most derived first.
inline const char* EntryKindOf(CPropEntryBase* p) {
  if (dynamic_cast<CPropEntryZT_KNOTEN*>(p)) return "KNOTEN";
  if (dynamic_cast<CPropEntryZT_BSTR_REF*>(p)) return "BSTR_REF";
  if (dynamic_cast<CPropEntryZT_FILE*>(p)) return "FILE";
  if (dynamic_cast<CPropEntryVT_BSTR*>(p)) return "BSTR";
  if (dynamic_cast<CPropEntryZT_AKZ*>(p)) return "AKZ";
  if (dynamic_cast<CPropEntryZT_MEMFILE*>(p)) return "MEMFILE";
  if (dynamic_cast<CPropEntryZT_VBAMAKRO*>(p)) return "VBAMAKRO";
  if (dynamic_cast<CPropEntryZT_VARIABLE*>(p)) return "VARIABLE";
  if (dynamic_cast<CPropEntryZT_FUNCTION*>(p)) return "FUNCTION";
  if (dynamic_cast<CPropEntryZT_COLOR*>(p)) return "COLOR";
  if (dynamic_cast<CPropEntryVT_VARIANT*>(p)) return "VARIANT";
  if (dynamic_cast<CPropEntryZT_DATETIME*>(p)) return "DATETIME";
  if (dynamic_cast<CPropEntryVT_UI8*>(p)) return "UI8";
  if (dynamic_cast<CPropEntryVT_BOOL*>(p)) return "BOOL";
  if (dynamic_cast<CPropEntryVT_UI1*>(p)) return "UI1";
  if (dynamic_cast<CPropEntryVT_UI2*>(p)) return "UI2";
  if (dynamic_cast<CPropEntryVT_UI4*>(p)) return "UI4";
  if (dynamic_cast<CPropEntryVT_R4*>(p)) return "R4";
  if (dynamic_cast<CPropEntryVT_R8*>(p)) return "R8";
  return "?";
}

// The entries whose flags depend on the OEM module file.
inline bool IsOemEntry(const CString& name) {
  return name == u"GRP_PictureAlarm" || name == u"AlarmPV0" || name == u"AlarmPV1" || name == u"AlarmPV2";
}

// The attributes every description table gives; the flags of the OEM entries are left to the
// test of the OEM rule.
inline void ExpectEntry(CPropEntryBase* pEntry, const char16_t* pszName, const char* pszKind, DWORD dwId, DWORD dwGroup,
                        DWORD dwFlags, LONG nMaxLength) {
  EXPECT_EQ(pEntry->GetName(), CString(pszName));
  EXPECT_STREQ(EntryKindOf(pEntry), pszKind);
  EXPECT_EQ(pEntry->GetId(), dwId);
  EXPECT_EQ(pEntry->GetGroup(), dwGroup);
  if (!IsOemEntry(pEntry->GetName())) {
    EXPECT_EQ(pEntry->GetFlags(), dwFlags);
  }
  EXPECT_EQ(pEntry->GetMaxLength(), nMaxLength);
}

// A row of the descriptions of the data types and the structure members.
struct TypeRow {
  const char16_t* name;
  DWORD group;
  const char* kind;
  DWORD id;
  DWORD flags;
  LONG maxLength;
  DWORD option;
  LONG width;  // 0: not set by the description
};

// The holder's description against the table; only the entry named pszAction has an action.
inline void ExpectTypeDescription(CPropBase& holder, const std::vector<TypeRow>& rows, const char16_t* pszAction) {
  CPropEntryList* pList = holder.GetPropList();
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(static_cast<size_t>(pList->GetCount()), rows.size());
  POSITION pos = pList->GetHeadPosition();
  for (const TypeRow& row : rows) {
    CPropEntryBase* pEntry = pList->GetNext(pos);
    SCOPED_TRACE(CStringA(CString(row.name)).GetString());
    ExpectEntry(pEntry, row.name, row.kind, row.id, row.group, row.flags, row.maxLength);
    EXPECT_EQ(pEntry->GetOptionWord(), row.option);
    if (row.width != 0) {
      EXPECT_EQ(pEntry->GetDisplayWidth(), row.width);
    }
    EXPECT_EQ(pEntry->HasCallback(), row.name == CString(pszAction));
  }
  EXPECT_EQ(holder.GetCurrentEntry(), holder.FindPropByName(u"Name"));
}

// The flags of the screen-alarming heading and its three variables in a new holder's
// description, one byte each, heading first.
template <class Holder>
DWORD OemEntryFlags() {
  Holder holder;
  DWORD dwFlags = 0;
  for (const char16_t* pszName : {u"GRP_PictureAlarm", u"AlarmPV0", u"AlarmPV1", u"AlarmPV2"})
    dwFlags = dwFlags << 8 | holder.FindPropByName(pszName)->GetFlags();
  return dwFlags;
}

// A description is built once per process, so each state of the OEM module file beside the
// program is looked at by a child process: without the file the four entries lose bits 0
// and 4, with it they keep their flags.
template <class Holder>
void ExpectOemRule(DWORD dwWithout, DWORD dwWith) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CString strPath = QV_DirManager::GetManager()->GetExePath() + CVariableBase::kOemModuleFile;
  strPath.Replace(u'\\', u'/');  // the program's folder ends with the device separator
  const std::string path = CStringA(strPath).GetString();
  std::remove(path.c_str());
  EXPECT_EXIT(std::exit(OemEntryFlags<Holder>() == dwWithout ? 0 : 1), ::testing::ExitedWithCode(0), "");
  FILE* pFile = std::fopen(path.c_str(), "wb");
  ASSERT_NE(pFile, nullptr);
  std::fclose(pFile);
  EXPECT_EXIT(std::exit(OemEntryFlags<Holder>() == dwWith ? 0 : 1), ::testing::ExitedWithCode(0), "");
  std::remove(path.c_str());
}

}  // namespace variablen_test
