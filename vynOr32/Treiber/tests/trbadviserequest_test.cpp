// The advise command written straight from the variables: its bytes are those of the command
// whose list holds the driver's descriptions of the same variables, for variables that differ
// in every described field, one after the other (each description is made in the object the one
// before used), with and without a connection name; its release leaves no variable behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "VerbindungTesting.h"
#include "qvtools/DrvVariable.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Treiber/TrbAdviseRequest.h"

using namespace treiber_test;

namespace {

std::vector<BYTE> RequestBytes(CCmdDrv& cmd, WORD wVersion) {
  QV_CMemFile file;
  EXPECT_TRUE(cmd.Write(file, wVersion));
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

class TrbAdviseRequestTest : public ConnectionTest {
 protected:
  // Variables that differ in every field the description carries; a field set in one is unset
  // in the next, so a description that kept something of the one before would show.
  std::vector<CVariableRT*> Variables() {
    CVariableRT* pFull = AddVariable(11);
    pFull->SetName(u"A_name_longer_than_any_inline_text_of_a_string_0123456789");
    pFull->SetIdDriverTyp(7);
    pFull->SetDataType(3);
    pFull->SetHystNeg(0.25);
    pFull->SetHystPos(1.5);
    pFull->SetUpdatePriority(2);
    pFull->SetArraySizeOld(16);
    pFull->SetFlag(VARPAR_IS_KDA_ACTIV, TRUE);
    pFull->SetFlag(VARPAR_NORMAL_STATE, TRUE);
    pFull->SetFlag(VARPAR_NORMAL_STATE_ACTIVE, TRUE);
    pFull->SetAlternateValue(-4.5);
    pFull->SetAlternateValueString(u"replacement");
    auto* pDump = new CAddressDump;
    const BYTE raw[] = {0x5A, 0xA5, 0x01};
    pDump->Write(raw, sizeof(raw));
    const CAddressInfo dumped(3, 4, 5, 6, pDump);
    pFull->SetAddressInfo(&dumped);
    CVariableRT* pPlain = AddVariable(12);
    CVariableRT* pOther = AddVariable(13);
    pOther->SetFlag(VARPAR_NORMAL_STATE_ACTIVE, TRUE);
    const CAddressInfo plain(0, 9, 100, 1, nullptr);
    pOther->SetAddressInfo(&plain);
    return {pFull, pPlain, pOther, AddVariable(14)};
  }
};

TEST_F(TrbAdviseRequestTest, ItsBytesAreThoseOfTheCommandListingTheDriversDescriptions) {
  const std::vector<CVariableRT*> variables = Variables();
  for (LPCWSTR pszVerbName : {u"", u"Screen 1"}) {
    SCOPED_TRACE(testing::Message() << "connection name length " << CString(pszVerbName).GetLength());
    CDrvCmdAdviseVar listed;
    CTrbAdviseRequest request(driver);
    for (CVariableRT* pVariable : variables) {
      listed.Add(driver->MakeDrvVariable(*pVariable));
      request.AddVariable(*pVariable);
    }
    listed.SetVerbName(pszVerbName);
    request.SetVerbName(pszVerbName);
    ASSERT_TRUE(request.HasVariables());
    const WORD wVersion = projekt->GetVersion();
    const std::vector<BYTE> expected = RequestBytes(listed, wVersion);
    EXPECT_EQ(RequestBytes(request, wVersion), expected);
    // Written twice, the same bytes: writing keeps the variables.
    EXPECT_EQ(RequestBytes(request, wVersion), expected);
    request.ReleaseRequest();
    EXPECT_FALSE(request.HasVariables());
  }
}

TEST_F(TrbAdviseRequestTest, AnEmptyRequestIsTheEmptyCommand) {
  CDrvCmdAdviseVar listed;
  CTrbAdviseRequest request(driver);
  EXPECT_FALSE(request.HasVariables());
  const WORD wVersion = projekt->GetVersion();
  EXPECT_EQ(RequestBytes(request, wVersion), RequestBytes(listed, wVersion));
}

// A connection's advise reaches the plug-in as one command with the variables it advises.
TEST_F(TrbAdviseRequestTest, AConnectionsAdviseReachesThePluginWithItsVariables) {
  const std::vector<CVariableRT*> variables = Variables();
  CVerbindung* pScreen = Make(VERB_KIND_SCREEN, u"B1");
  Vars advised{variables[0], variables[1], variables[2], variables[3]};
  plugin.record().advised.clear();
  ASSERT_TRUE(pScreen->Advise(&advised, TRUE));
  EXPECT_EQ(plugin.record().codes, (std::vector<LONG>{CCmdDrv::CMD_ADVISE_VAR}));
  ASSERT_EQ(plugin.record().advised.size(), 1u);
  std::vector<DWORD> ids = plugin.record().advised[0];
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<DWORD>{11, 12, 13, 14}));
  EXPECT_TRUE(CVerbindung::RemoveVerbindung(liste, VERB_KIND_SCREEN, u"B1"));
}

}  // namespace
