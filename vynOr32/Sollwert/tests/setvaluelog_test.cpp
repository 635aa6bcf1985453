// The event list's entries of set values: which changes the variable's "Logging" lets in,
// their texts with old and new value, the cut of long texts and the result of waited writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/vynFunctions/FktParameter.h"

namespace {

// Gives the plant a working event list, so that the tests can read the entries which set value
// writes leave behind.
class SetValueLogTest : public dynele_test::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    m_cel.m_bAktiv = 1;
    m_cel.LadeRingDatei();
    plant->SetAlarmModules(nullptr, &m_cel);
  }
  void TearDown() override {
    // The plant holds only a pointer to m_cel, which belongs to this fixture, so it is taken back
    // before the base class tears down.
    plant->SetAlarmModules(nullptr, nullptr);
    LinkTest::TearDown();
  }

  CVariableRT& Writable(DWORD dwId, const char16_t* pszName, BYTE byType = QV_TYPE_REAL) {
    CVariableRT& variable = Variable(dwId, pszName, pszName, 0.0, 100.0, byType);
    variable.SetFlag(VARPAR_IN_OUT, TRUE);
    // Logging 0 enters changes from every source; tests of the narrower settings override it.
    variable.SetSetValueProtocol(0);  // "All"
    return variable;
  }
  // The texts of the events entered, oldest first.
  std::vector<std::u16string> Texte() const {
    std::vector<std::u16string> texte;
    for (POSITION pos = m_cel.GetListe()->GetHeadPosition(); pos != nullptr;) {
      // Entries of another type are skipped, so the texts can be fewer than the entries in the
      // list.
      if (auto* pCel = dynamic_cast<CCel*>(m_cel.GetListe()->GetNext(pos))) texte.emplace_back(pCel->m_strText.View());
    }
    return texte;
  }
  // Needs a list whose last entry is a CCel, since the result of the cast is dereferenced
  // unchecked.
  const CCel& Letztes() const { return *dynamic_cast<const CCel*>(m_cel.GetListe()->GetTail()); }

  // Declared before m_cel so that it is constructed first and destroyed last.
  CWinApp m_app{u"setvaluelog"};  // its thread is the main thread, where events are entered
  CDlgCel m_cel{plant.get()};
};

using Texts = std::vector<std::u16string>;

TEST_F(SetValueLogTest, TheLoggingSettingDecidesWhichChangesAreEntered) {
  CVariableRT& level = Writable(1, u"Level");
  struct Fall {
    BYTE byLogging;
    BOOL bNotFromElement;
    BOOL bAlways;
    bool bEntered;
  };
  // Setting 0 enters both sources, 1 only changes that come from an element, and 2 neither.
  // bAlways overrides the setting, as the rows with 1 and 2 show.
  const Fall faelle[] = {
      {0, FALSE, FALSE, true}, {0, TRUE, FALSE, true},  {1, FALSE, FALSE, true}, {1, TRUE, FALSE, false},
      {1, TRUE, TRUE, true},   {2, FALSE, FALSE, false}, {2, TRUE, TRUE, true},
  };
  for (const Fall& fall : faelle) {
    level.SetSetValueProtocol(fall.byLogging);
    // The list grows from case to case, so only the difference counts.
    const INT_PTR nVorher = m_cel.GetListe()->GetCount();
    LogSetValueChange(&level, 1.0, 2.0, fall.bNotFromElement, nullptr, 1, fall.bAlways);
    EXPECT_EQ(m_cel.GetListe()->GetCount() - nVorher, fall.bEntered ? 1 : 0)
        << int{fall.byLogging} << fall.bNotFromElement << fall.bAlways;
  }
}

TEST_F(SetValueLogTest, AValueChangeShowsTheModeAndTheValuesWithDecimalsAndUnit) {
  CVariableRT& level = Writable(1, u"Level");
  level.SetDigits(2);
  level.SetUnit(u"kg");
  // Without VARPAR_SV_ACT only the new value is shown; two digits turn 12.5 into 12.50, and the
  // unit follows.
  LogSetValueChange(&level, 10.0, 12.5, FALSE, nullptr, 1, FALSE);
  EXPECT_EQ(Texte().back(), u"@Modify spontaneous value@: (12.50 kg)");
  // The entry keeps the number itself beside the formatted text.
  EXPECT_EQ(Letztes().m_dWert, 12.5);
  EXPECT_EQ(Letztes().GetVariable(), &level);

  level.SetFlag(VARPAR_SV_ACT, TRUE);
  level.SetUnit(u"");
  level.SetDigits(0);
  // With no digits 12.5 is shown rounded as 13. The mode, 2 instead of 1, changes the leading
  // words.
  LogSetValueChange(&level, 10.0, 12.5, FALSE, nullptr, 2, FALSE);
  EXPECT_EQ(Texte().back(), u"@Switch to and modify spontaneous value@: @Old@: (10)  @New@: (13)");
}

TEST_F(SetValueLogTest, LongTextsAreCutSoThatTheEntryFitsItsLine) {
  CVariableRT& name = Writable(1, u"Name", QV_TYPE_STRING);
  const std::u16string a60(60, u'a'), b60(60, u'b'), b10(10, u'b'), a70(70, u'a');
  struct Fall {
    BOOL bOldAndNew;
    std::u16string strOld, strNew;
    std::u16string strOldShown, strNewShown;
  };
  // L is the length of the format less 4: 24 for 1898, 4 for 1896.
  const Fall faelle[] = {
      // 60 + 60 + 24 > 79: the old text keeps 20 (76 - 60 - 24 is less), the new one 79 - 23 - 24 - 3.
      {TRUE, a60, b60, std::u16string(20, u'a') + u"...", std::u16string(29, u'b') + u"..."},
      // 10 + 40 + 24 fits: nothing is cut.
      {TRUE, b10, std::u16string(40, u'b'), b10, std::u16string(40, u'b')},
      // The old text keeps 76 - 10 - 24 = 42; the new one then fits.
      {TRUE, a70, b10, std::u16string(42, u'a') + u"...", b10},
      // Without old and new value the new text keeps 79 - 0 - 4 - 3.
      {FALSE, u"", std::u16string(90, u'b'), u"", std::u16string(72, u'b') + u"..."},
  };
  // Each cut case fills the limit of 79 exactly: 23 + 32 + 24 in the first, 45 + 10 + 24 in the
  // third and 75 + 4 in the last, with the dots counted. The second comes to 74 and stays whole.
  for (const Fall& fall : faelle) {
    name.SetFlag(VARPAR_SV_ACT, fall.bOldAndNew);
    LogSetValueTextChange(&name, fall.strOld.c_str(), fall.strNew.c_str(), FALSE, nullptr, 1, FALSE);
    const std::u16string expected = fall.bOldAndNew ? u"@Modify spontaneous value@: @Old@: (" + fall.strOldShown +
                                                          u")  @New@: (" + fall.strNewShown + u")"
                                                    : u"@Modify spontaneous value@: (" + fall.strNewShown + u")";
    EXPECT_EQ(Texte().back(), expected) << fall.strOld.size() << " " << fall.strNew.size();
  }
  // The unit goes behind both texts before they are measured.
  name.SetFlag(VARPAR_SV_ACT, TRUE);
  name.SetUnit(u"l");
  LogSetValueTextChange(&name, u"old", u"new", FALSE, nullptr, 1, FALSE);
  EXPECT_EQ(Texte().back(), u"@Modify spontaneous value@: @Old@: (old l)  @New@: (new l)");
}

TEST_F(SetValueLogTest, AScriptsWriteIsEnteredThroughTheVariablesHook) {
  CVariableRT& name = Writable(1, u"Name", QV_TYPE_STRING);
  name.SetSetValueProtocol(2);  // the hook logs always
  // The hook is a function pointer, so the test stops here if none is set, instead of calling
  // through null.
  ASSERT_NE(GetProjektModules().setValues.pfnLogSetValueEvent, nullptr);
  GetProjektModules().setValues.pfnLogSetValueEvent(name, u"", u"Pump 2", 0, 0, 1, 1);
  EXPECT_EQ(Texte(), (Texts{u"@Modify spontaneous value@: (Pump 2)"}));
}

TEST_F(SetValueLogTest, AWrittenSetValueIsEnteredAndAWaitedOneReportsItsResultWithPokeAckInCel) {
  CVariableRT& level = Writable(1, u"Level");
  level.SetFlag(VARPAR_SV_ACT, TRUE);
  CFktSwNeu parameters(CProjektVariable(plant.get(), &level));
  parameters.SetNumValue(40.0);
  parameters.SetFlags(FKTSW_DIRECT);
  ASSERT_EQ(InputParameterSetValue(nullptr, parameters, 0, 0, 0, nullptr, FALSE), 1);
  // The old value is 0 because nothing has been written to the variable before.
  EXPECT_EQ(Texte(), (Texts{u"@Modify spontaneous value@: @Old@: (0)  @New@: (40)"}));

  // From an element the function's set value passes "Only with dyn. Element".
  level.SetSetValueProtocol(1);
  ASSERT_EQ(InputParameterSetValue(nullptr, parameters, 0, 0, 0, nullptr, FALSE), 1);
  EXPECT_EQ(Texte().size(), 1u);
  // The same write with the last argument TRUE counts as coming from an element. Both calls return
  // 1, so the logging setting decides only about the entry, not about the write.
  ASSERT_EQ(InputParameterSetValue(nullptr, parameters, 0, 0, 0, nullptr, TRUE), 1);
  EXPECT_EQ(Texte().size(), 2u);

  // A waited write that nothing acknowledges is not successful; only with PokeAckInCel.
  level.SetSetValueProtocol(2);
  parameters.SetFlags(FKTSW_DIRECT | FKTSW_WRITE_SYNC);
  ASSERT_EQ(InputParameterSetValue(nullptr, parameters, 0, 0, 0, nullptr, FALSE), 1);
  EXPECT_EQ(Texte().size(), 2u);
  root.write(projekt_test::IniPathOf("Plant"),
             projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500) + "[DEFAULT]\r\nPokeAckInCel=1\r\n");
  // The plant has to read its settings again before the rewritten ini file takes effect.
  plant->ReadSettings(TRUE);
  ASSERT_TRUE(plant->IsPokeAckInCel());
  ASSERT_EQ(InputParameterSetValue(nullptr, parameters, 0, 0, 0, nullptr, FALSE), 1);
  // Logging is still 2, which keeps the value change itself out; the result of the waited write is
  // entered all the same.
  EXPECT_EQ(Texte().back(), u"@Writing to variable@ Level @not successful.");
  // Nothing acknowledges writes in this test, so the positive result is reported by a direct call.
  LogSetValueWriteResult(&level, SETVALUE_ACK_POSITIVE, nullptr);
  EXPECT_EQ(Texte().back(), u"@Writing to variable@ Level @successful.");
}

TEST_F(SetValueLogTest, AnElementsSetValueIsEnteredAsComingFromTheElement) {
  CVariableRT& level = Writable(1, u"Level");
  // With this setting an entry appears only if the change is passed on as coming from an element,
  // which makes the source visible to the test.
  level.SetSetValueProtocol(1);
  SETVALUE_ELEMENT_INPUT input;
  input.pVariable = &level;
  input.bDirect = TRUE;
  input.bHasValue = TRUE;
  input.dValue = 50.0;
  input.dMax = 100.0;
  ASSERT_EQ(ElementSetValueInput(nullptr, input, 0, 0), 1);
  EXPECT_EQ(Texte(), (Texts{u"@Modify spontaneous value@: (50)"}));
  input.nInputLock = 1;  // not written: not entered
  ASSERT_EQ(ElementSetValueInput(nullptr, input, 0, 0), 0);
  EXPECT_EQ(Texte().size(), 1u);
}

}  // namespace
