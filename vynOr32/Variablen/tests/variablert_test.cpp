// Run-time variables: the scaled value of scalars, strings and arrays, reads through the
// driver road, connected elements, the reload handover and the record's additions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "platform/afx_wnd.h"
#include "platform/framework_threads.h"
#include "platform/safearray.h"
#include "platform/ui.h"
#include "qvtools/QV_Alloc.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/ValueUser.h"
#include "vynor/Verrieg/VerriegVerw.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableRT.h"

using variablen_test::Lay;

namespace {

// Records what a connected element is told. CallConnectedObjectsOp20 leads to OnNewValue and
// NotifyConnectedObjects to OnBlink, so the two calls land in separate members and a test can tell
// which one reached the element.
class Element : public CEleObj {
 public:
  void OnNewValue(CVariableRT* pVariable) override { values.push_back(pVariable); }
  void OnBlink() override { ++nStates; }
  std::vector<CVariableRT*> values;
  int nStates = 0;
};

// Gives each test a project, a recording manager and one INT type. The members are built in the
// order they are declared, because verw needs the finished plant. They are destroyed in reverse,
// so the manager goes before the project it is set on.
class VariableRTTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  variablen_test::RecordingVarVerw verw{plant.get()};
  CSimpleType* pInt = nullptr;

  // The manager is set on the project before the type is added and before a test makes variables.
  // The fixture keeps pInt only as a plain pointer and deletes neither it nor the variables that
  // Scaled adds to the manager.
  void SetUp() override {
    plant->SetVarVerw(&verw);
    pInt = new CSimpleType(plant.get(), 1, u"INT", 1, TRUE);
    pInt->SetDefaultRanges();
    verw.AddType(pInt);
  }
  // The project outlives verw, so it must let go of the manager here; otherwise it would hold a
  // pointer to a destroyed object while its own teardown runs.
  void TearDown() override { plant->SetVarVerw(nullptr); }

  // 0..100 in the measuring range over 0..1000 in the signal range.
  CVariableRT& Scaled(DWORD dwId, BYTE byCode = 1) {
    auto* pVariable = new CVariableRT(plant.get(), dwId, pInt, 0, 0);
    pVariable->SetDataType(byCode);
    pVariable->SetRangeMin(0);
    pVariable->SetRangeMax(100);
    pVariable->SetSignalMin(0);
    pVariable->SetSignalMax(1000);
    pVariable->SetDigits(1);
    pVariable->SetName(u"V" + CString(std::to_string(dwId).c_str()));
    verw.AddVariable(pVariable);
    return *pVariable;
  }
  // Makes a stored value by hand, at index 0 and with a time stamp. A test that has to recognise
  // the value later passes its own seconds, as the reload test does with 99.
  static W Raw(WORD wType, double dValue, DWORD dwSeconds = 7) {
    W value(wType);
    value.SetWert(dValue, false, 0);
    value.SetTimeSek(dwSeconds);
    return value;
  }
};

}  // namespace

TEST_F(VariableRTTest, ScalarStringAndArrayValuesAreScaled) {
  CVariableRT& scalar = Scaled(1);
  // A null value is refused with FALSE instead of being taken as an empty one.
  EXPECT_FALSE(scalar.SetValueW(nullptr));
  const W raw = Raw(1, 250);
  ASSERT_TRUE(scalar.SetValueW(&raw));
  double dValue = 0;
  EXPECT_TRUE(scalar.GetValue(dValue, 0));
  EXPECT_EQ(dValue, 25.0);
  // Scaling does not overwrite the raw value: 250 stays readable beside the scaled 25.
  EXPECT_TRUE(scalar.GetStoredRawValue(dValue, 0));
  EXPECT_EQ(dValue, 250.0);
  CString text;
  EXPECT_TRUE(scalar.GetValueText(text, 0));
  EXPECT_EQ(text, CString(u"25.0"));
  EXPECT_TRUE(scalar.GetDisplayValueText(text));
  EXPECT_EQ(text, CString(u"25.0"));

  CVariableRT& textVariable = Scaled(2, 12);
  W textValue(12);
  textValue.SetWert(u"open");
  textValue.SetTimeSek(1);
  textVariable.SetValueW(&textValue);
  // A text has nothing to scale, so the scaled text is the stored text itself. The numeric read of
  // the same variable fails, since "open" is no number.
  EXPECT_TRUE(textVariable.GetScaledValueText(text, 0));
  EXPECT_EQ(text, CString(u"open"));
  EXPECT_FALSE(textVariable.GetValue(dValue, 0));

  CVariableRT& array = Scaled(3, 5);
  // The variable is told its size of 3 before the value arrives. The raw elements 100, 200 and 300
  // are scaled one by one to 10, 20 and 30.
  array.SetArraySizeOld(3);
  W values(5);
  ASSERT_TRUE(values.bCreateArray(3));
  for (int n = 0; n < 3; ++n) values.SetWert(100.0 * (n + 1), false, n);
  values.SetTimeSek(1);
  array.SetValueW(&values);
  for (LONG n = 0; n < 3; ++n) {
    EXPECT_TRUE(array.GetValue(dValue, n));
    EXPECT_DOUBLE_EQ(dValue, 10.0 * (n + 1));
  }
  // Index 3 is one past the end. The read fails and also sets the output to 0, so the 30 left from
  // the last good read cannot pass for a result.
  EXPECT_FALSE(array.GetValue(dValue, 3));
  EXPECT_EQ(dValue, 0.0);
}

namespace {

// A value of data type wType holding the variant, with a stamp and status of its own.
W Holding(WORD wType, const VARIANT& variant, ULONGLONG ullStatus) {
  W value(wType);
  value.GetSetWert() = variant;
  value.SetStatus(ullStatus);
  value.SetTimeSek(static_cast<DWORD>(ullStatus & 0xFFFF) + 100);
  value.SetTimeMilliSek(static_cast<WORD>(ullStatus % 1000));
  value.SetTelegrNr(static_cast<WORD>(ullStatus % 7));
  return value;
}

// Writes the full eight bytes whatever vt is. Narrower types use only the first bytes of the
// union, and the rest stays filled, so code that copies too much or too little has something to
// get wrong.
W Number(VARTYPE vt, LONGLONG llPayload, WORD wType, ULONGLONG ullStatus) {
  VARIANT variant;
  VariantInit(&variant);
  variant.vt = vt;
  variant.llVal = llPayload;
  return Holding(wType, variant, ullStatus);
}

W Real(double dValue, WORD wType, ULONGLONG ullStatus) {
  VARIANT variant;
  VariantInit(&variant);
  variant.vt = VT_R8;
  variant.dblVal = dValue;
  return Holding(wType, variant, ullStatus);
}

// Every kind of value a variable takes: empty, null, each number type, texts, a number in a
// text type, a text in a number type, an array, a poke acknowledgement.
std::vector<W> EveryKindOfValue() {
  // Builds 26 values: two without content, fifteen number types, eight reals and texts, and one
  // array. The test below stores each over each, so a kind added here is tried in both roles
  // without further code.
  std::vector<W> values;
  values.push_back(Holding(1, QV_CVariant(), 1));
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  values.push_back(Holding(1, null, 2));
  const VARTYPE numbers[] = {VT_I2,  VT_I4,  VT_R4,  VT_CY, VT_DATE, VT_ERROR, VT_BOOL, VT_I1,
                             VT_UI1, VT_UI2, VT_UI4, VT_I8, VT_UI8,  VT_INT,   VT_UINT};
  for (const VARTYPE vt : numbers) {
    // The two floating types get bit patterns of their own; the others get a negative number that
    // differs by type. VT_I4 is 3 and gets -1234570. VT_BOOL is 11, and the low 16 bits of its
    // payload are 10606, neither VARIANT_TRUE nor VARIANT_FALSE, so turning it into a clean truth
    // value would be noticed.
    const LONGLONG llPayload = vt == VT_R4 ? 0x40A00000 : vt == VT_DATE ? 0x40E5F4C000000000 : -1234567 - vt;
    values.push_back(Number(vt, llPayload, 1, 16 + vt));
  }
  values.push_back(Real(250.0, 1, 0x10));
  // Negative zero equals zero and a NaN does not equal itself under ==, so these two values need
  // the byte comparison in ExpectSameVariant.
  values.push_back(Real(-0.0, 5, 0x11));
  values.push_back(Real(std::numeric_limits<double>::quiet_NaN(), 5, 0x12));
  values.push_back(Real(750.5, 1, QV_STATUS_POKE_ACK | 0x13));
  values.push_back(Real(125.0, 12, 0x14));
  values.push_back(Holding(12, QV_CVariant(u"open"), 0x15));
  values.push_back(Holding(21, QV_CVariant(u"closed"), 0x16));
  values.push_back(Holding(1, QV_CVariant(u"300"), 0x17));
  W array(5);
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be used in
  // a function that returns one.
  EXPECT_TRUE(array.bCreateArray(3));
  for (int n = 0; n < 3; ++n) array.SetWert(100.0 * (n + 1), false, n);
  array.SetStatus(0x18);
  values.push_back(array);
  return values;
}

// The same type and the same bytes: a number's payload, a text, an array's shape and data.
void ExpectSameVariant(const VARIANT& left, const VARIANT& right) {
  ASSERT_EQ(left.vt, right.vt);
  if (vyn::HoldsPlainPayload(left.vt))
    EXPECT_EQ(std::memcmp(&left.llVal, &right.llVal, static_cast<size_t>(W::NumberPayloadSize(left.vt))), 0);
  else
    EXPECT_TRUE(vyn::VariantsEqual(left, right));
}

}  // namespace

// Whatever a variable held before, a new value is stored and scaled as in a variable that held
// none, bit for bit: in the measuring range and in a flat one.
TEST_F(VariableRTTest, AValueStoredOverAnyOtherIsStoredAndScaledAsInAVariableThatHeldNone) {
  // With 26 values there are 676 ordered pairs, a value over itself included, and both range
  // settings make 1352.
  const std::vector<W> values = EveryKindOfValue();
  DWORD dwId = 1;
  for (const bool bFlat : {false, true}) {
    // Each call gives a new variable under a new id, so no pair inherits state from the one
    // before. The array size suits the three-element array. A signal maximum of 0 makes the signal
    // range 0..0, which leaves no span to divide by.
    const auto make = [&]() -> CVariableRT& {
      CVariableRT& variable = Scaled(dwId++);
      variable.SetArraySizeOld(3);
      if (bFlat) variable.SetSignalMax(0);
      return variable;
    };
    for (const W& value : values) {
      // The reference for this value: a variable that takes it first. The scaled results below are
      // compared with it and not with fixed numbers, so this test shows independence from the
      // earlier value, while the scaling itself is checked elsewhere.
      CVariableRT& fresh = make();
      ASSERT_TRUE(fresh.SetValueW(&value));
      for (const W& old : values) {
        SCOPED_TRACE(testing::Message() << "flat " << bFlat << ", vt " << old.GetWert().vt << "/" << old.GetDataType()
                                        << " then " << value.GetWert().vt << "/" << value.GetDataType());
        CVariableRT& variable = make();
        ASSERT_TRUE(variable.SetValueW(&old));
        ASSERT_TRUE(variable.SetValueW(&value));
        // Type, status, both time parts and telegram number must come from the second value; one
        // kept from the first would show here.
        const W& stored = variable.GetStoredValue();
        EXPECT_EQ(stored.GetDataType(), value.GetDataType());
        EXPECT_EQ(stored.GetStatus(), value.GetStatus());
        EXPECT_EQ(stored.GetTimeSek(), value.GetTimeSek());
        EXPECT_EQ(stored.GetTimeMilliSek(), value.GetTimeMilliSek());
        EXPECT_EQ(stored.GetTelegrNr(), value.GetTelegrNr());
        ExpectSameVariant(stored.GetWert(), value.GetWert());
        ExpectSameVariant(variable.GetScaledVariant(), fresh.GetScaledVariant());
      }
    }
  }
}

TEST_F(VariableRTTest, ReadsGoThroughTheDriverUnlessAdviseClientsKeepTheValue) {
  CVariableRT& variable = Scaled(1);
  const W raw = Raw(1, 100);
  variable.SetValueW(&raw);
  W read;
  // The stored 100 is passed over: without an advise list the manager is asked, and it answers
  // 500. nReads counts these requests, which is how the test tells the two sources apart.
  EXPECT_TRUE(variable.GetValueW(read));  // no advise list: a read
  EXPECT_EQ(verw.nReads, 1);
  EXPECT_EQ(read.COleVariantToDouble(0), 500.0);
  double dValue = 0;
  EXPECT_TRUE(variable.GetRawValue(dValue, 0));
  EXPECT_EQ(dValue, 500.0);
  EXPECT_EQ(verw.nReads, 2);

  // Once an advise list with the variable in it is set, the stored value counts as current. The
  // same call now gives 100 and the read count stays at 2.
  auto* pAdvise = new CVarAdviseList;
  pAdvise->AddTail(&variable);
  variable.SetAdviseList(pAdvise);
  EXPECT_TRUE(variable.GetValueW(read));
  EXPECT_EQ(verw.nReads, 2);
  EXPECT_EQ(read.COleVariantToDouble(0), 100.0);

  CVariableRT& empty = Scaled(2);  // no stored value: read and converted
  // The driver's raw 500 is scaled on the way out, 500 * 100/1000 = 50, while the raw text read
  // below returns it unscaled.
  EXPECT_TRUE(empty.GetScaledValue(dValue, 0));
  EXPECT_EQ(dValue, 50.0);
  CString text;
  EXPECT_TRUE(empty.GetScaledValueText(text, 0));
  EXPECT_EQ(text, CString(u"50.0"));
  EXPECT_TRUE(empty.GetRawValueText(text, 0));
  EXPECT_EQ(text, CString(u"500.0"));
  // With the driver silent the calls return FALSE and reset their outputs: the 50 in dValue
  // becomes 0 and the text "500.0" becomes empty. A caller that ignores the result does not see an
  // old value.
  verw.bAnswers = false;
  EXPECT_FALSE(empty.GetScaledValue(dValue, 0));
  EXPECT_EQ(dValue, 0.0);
  EXPECT_FALSE(empty.GetRawValueText(text, 0));
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(VariableRTTest, ConnectedElementsAreCalledUnderTheListsLock) {
  CVariableRT& variable = Scaled(1);
  Element first, second;
  // Removing from a variable that has no elements yet is answered with FALSE.
  EXPECT_FALSE(variable.RemoveConnectedObject(&first));
  EXPECT_TRUE(variable.AddConnectedObject(&first));
  // Adding the same element twice is refused. A second entry would call the element twice for one
  // value, and the single entry expected in first.values below would fail.
  EXPECT_FALSE(variable.AddConnectedObject(&first));
  EXPECT_TRUE(variable.AddConnectedObject(&second));
  variable.CallConnectedObjectsOp20();
  variable.NotifyConnectedObjects();
  EXPECT_EQ(first.values, std::vector<CVariableRT*>{&variable});
  EXPECT_EQ(second.nStates, 1);
  EXPECT_TRUE(variable.RemoveConnectedObject(&first));
  // After the removal only the second element is called, so it has two values from two calls,
  // while the first stays at one.
  variable.CallConnectedObjectsOp20();
  EXPECT_EQ(first.values.size(), 1u);
  EXPECT_EQ(second.values.size(), 2u);
}

TEST_F(VariableRTTest, ReloadKeepsTheRuntimeStateOrHandsItOver) {
  CVariableRT& old = Scaled(1);
  const W raw = Raw(1, 300, 99);
  old.SetValueW(&raw);
  Element element;
  old.AddConnectedObject(&element);
  old.SetHistoryBlockSize(2);
  // The block holds two records, matching the block size set just before, and is filled with one
  // byte pattern so that a copy that stops short is found.
  auto* pHistory = static_cast<_SWERT*>(c_qvtoolsMAlloc(nullptr, 2 * sizeof(_SWERT)));
  std::memset(pHistory, 0xAB, 2 * sizeof(_SWERT));
  old.SetHistoryValues(pHistory);

  // The same binding: the old object takes the new configuration and keeps its state.
  CVariableRT same(old);
  same.SetUnit(u"bar");
  same.SetRangeMax(200);
  // FALSE means the old object stays in use and the new one can be dropped; TRUE, further down,
  // means the caller has to go on with the new object.
  EXPECT_FALSE(old.ReloadFrom(&verw, same));
  EXPECT_EQ(old.GetUnit(), CString(u"bar"));
  EXPECT_EQ(old.GetStoredValue().GetTimeSek(), 99u);
  double dValue = 0;
  // No new value arrived, so the range change itself must lead to a new scaling: raw 300 of 1000
  // in a range of 0..200 is 60, where the old range gave 30.
  old.GetValue(dValue, 0);
  EXPECT_EQ(dValue, 60.0);  // the kept value in the new range
  ASSERT_NE(old.GetConnectedObjects(), nullptr);
  EXPECT_EQ(old.GetConnectedObjects()->GetCount(), 1);
  ASSERT_NE(old.GetHistoryValues(), nullptr);
  const std::vector<BYTE> pattern(2 * sizeof(_SWERT), 0xAB);  // block size x 40 bytes
  EXPECT_EQ(std::memcmp(old.GetHistoryValues(), pattern.data(), pattern.size()), 0);

  // Another binding: the new object takes the old one's state.
  CVariableRT other(old);
  // The driver type belongs to the binding, so changing it alone turns the result to TRUE.
  other.SetIdDriverTyp(3);
  EXPECT_TRUE(old.ReloadFrom(&verw, other));
  EXPECT_EQ(other.GetStoredValue().GetTimeSek(), 99u);
  EXPECT_EQ(other.GetConnectedObjects()->GetCount(), 1);
  // The history is duplicated and not shared by pointer, so each object has a block of its own.
  EXPECT_NE(other.GetHistoryValues(), old.GetHistoryValues());
}

namespace {

// An alarm that counts its deletions; its copies are plain alarms.
class CountedAlarm : public CAlarm {
 public:
  explicit CountedAlarm(int& nDeleted) : m_nDeleted(nDeleted) {}
  ~CountedAlarm() override { ++m_nDeleted; }

 private:
  // Held by reference, so the counter must outlive the alarms made with it; the test deletes its
  // variable before nDeleted goes out of scope.
  int& m_nDeleted;
};

}  // namespace

TEST_F(VariableRTTest, TheVariableOwnsItsTextRecordsAndCopiesThemRecordByRecord) {
  int nDeleted = 0;
  // Made without adding it to the manager, so that the test can delete it itself and watch what
  // goes with it.
  auto* pVariable = new CVariableRT(plant.get(), 1, pInt, 0, 0);
  auto* pRecords = new QV_CEintraege(plant.get());
  auto* pAlarm = new CountedAlarm(nDeleted);
  pAlarm->SetZustand(3);
  pRecords->Anhaengen(pAlarm);
  pVariable->SetTextRecords(pRecords);
  // Setting the list already held must not delete it first, or the variable would keep a pointer
  // to freed records.
  pVariable->SetTextRecords(pRecords);  // the list it holds stays
  EXPECT_EQ(nDeleted, 0);

  {
    CVariableRT copy(*pVariable);
    const QV_CEintraege* pCopied = copy.GetTextRecords();
    ASSERT_NE(pCopied, nullptr);
    // Both the list and the record in it are new objects, with the state 3 carried over. Sharing
    // either would have it deleted twice, once by the copy and once by the original.
    EXPECT_NE(pCopied, pRecords);
    EXPECT_EQ(pCopied->GetProjekt(), plant.get());
    ASSERT_EQ(pCopied->GetCount(), 1);
    const auto* pRecord = dynamic_cast<const CAlarm*>(pCopied->GetHead());
    ASSERT_NE(pRecord, nullptr);
    EXPECT_NE(pRecord, pAlarm);
    EXPECT_EQ(pRecord->GetZustand(), 3);

    // Taking the state of a variable without records drops the copies.
    CVariableRT bare(plant.get(), 2, pInt, 0, 0);
    // Absence is taken over too: the source has no records, so the copy must drop its own instead
    // of keeping them.
    copy.CopyRuntimeState(bare);
    EXPECT_EQ(copy.GetTextRecords(), nullptr);
  }
  EXPECT_EQ(nDeleted, 0);  // the copies were the copy's own

  // The replacement brings a counted record of its own, so the two deletions can be told apart:
  // the first comes with the exchange, the second with the variable.
  auto* pReplacement = new QV_CEintraege(plant.get());
  pReplacement->Anhaengen(new CountedAlarm(nDeleted));
  pVariable->SetTextRecords(pReplacement);
  EXPECT_EQ(nDeleted, 1);  // the replaced list went with its record
  delete pVariable;
  EXPECT_EQ(nDeleted, 2);  // and the variable's own with the variable
}

TEST_F(VariableRTTest, ARemovedVariableShowsItsAlternateValue) {
  CVariableRT& variable = Scaled(1);
  variable.SetAlternateValue(12);  // raw 120
  const W raw = Raw(1, 300);
  variable.SetValueW(&raw);
  // The alternate value is given in the measuring range but stored raw, 12 * 1000/100 = 120, in
  // place of the 300. Reading it back through the usual scaling gives 12 again. The status is
  // replaced as well, so the value can be told from a received one.
  EXPECT_TRUE(variable.SetOffWithAlternateValue(nullptr));
  EXPECT_EQ(variable.GetStoredValue().GetStatus(), 0x28100000u);
  double dValue = 0;
  EXPECT_TRUE(variable.GetStoredRawValue(dValue, 0));
  EXPECT_EQ(dValue, 120.0);
  EXPECT_TRUE(variable.GetValue(dValue, 0));
  EXPECT_EQ(dValue, 12.0);
}

TEST_F(VariableRTTest, RecordAddsHistoryAndFlagBytes) {
  CVariableRT& variable = Scaled(1);
  variable.SetHistoryPosition(0x01020304);
  variable.SetHistoryBlockSize(8);
  variable.SetAdvised(TRUE);
  variable.SetBlinking(TRUE);
  variable.SetRunFlag(VARRT_NO_TOKEN_CHECK, TRUE);  // not stored
  // Stores only the base part, under the same project and version, by naming the base class in the
  // call. Its bytes go into the expected record as a block, which leaves this test to check just
  // what the run-time class adds.
  const Bytes configured = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), 6500);
    variable.CVariableBase::Serialize(ar);
  });
  const Bytes stored = variablen_test::StoredFor(plant.get(), variable);
  const Lay expected = Lay().w(6500).w(1).bytes(configured).dw(0x01020304).w(8);
  // Six flag bytes end the record, 0xFF for set and 0 for clear. The advised flag is the first and
  // the blinking flag the last; the flag marked as not stored leaves no trace.
  EXPECT_EQ(stored, Lay(expected).b(0xFF).b(0).b(0).b(0).b(0).b(0xFF).get());

  Bytes changed = stored;
  // The flag bytes are the last six, so size - 4 is the third of them. It is changed from 0 to 1
  // to show that a load accepts a value other than the 0xFF that is written.
  changed[changed.size() - 4] = 0x01;  // flag 3 as 0x01: set
  CVariableRT loaded;
  variablen_test::LoadFor(plant.get(), loaded, changed);
  EXPECT_EQ(loaded.GetRunFlags(), VARRT_ADVISED | VARRT_HAS_DEPENDENTS | VARRT_BLINKING);
  EXPECT_EQ(loaded.GetHistoryBlockSize(), 8);
  // The record carries no value, yet the empty stored value of the loaded variable must already
  // have the configured data type.
  EXPECT_EQ(loaded.GetStoredValue().GetDataType(), 1);
}

namespace {

// The receiving end of a worker's request. It runs on the thread that owns the window, so the
// stored value is read there and not on the worker.
LRESULT CALLBACK MainProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_VARIABLE_VALUE_REQUEST) return CVariableRT::AnswerValueRequest(wParam, lParam);
  return DefWindowProc(hwnd, uMsg, wParam, lParam);
}

// The result of GetScaledValueAndStatus on a worker thread, while this thread pumps messages.
struct WorkerRead {
  double dValue = -1;
  ULONGLONG ullStatus = 0;
  BOOL bResult = FALSE;
};
// The worker's call depends on an answer from the main window, which belongs to this thread.
// Joining at once would block the thread that has to answer, so it pumps messages until the worker
// reports that it is done.
WorkerRead ReadFromWorker(CVariableRT& variable) {
  WorkerRead read;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    read.bResult = variable.GetScaledValueAndStatus(read.dValue, read.ullStatus, 0);
    // Set last, after the results are written. The caller reads them only after the join, which
    // makes the worker's plain writes visible.
    done = true;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  MSG msg;
  while (!done && std::chrono::steady_clock::now() < deadline) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // A short pause keeps the loop from taking a full processor while it waits; messages that
    // arrive meanwhile are handled in the next round.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  return read;
}

}  // namespace

TEST_F(VariableRTTest, WorkersAskThePumpingMainWindow) {
  CWinApp app(u"VariableRTApp");
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = u"VariableRTMain";
  // The class must be registered before the window is created, and the window attached before the
  // application names it as its main window, since workers look for it there.
  RegisterClass(&wc);
  CWnd main;
  ASSERT_TRUE(main.Attach(
      CreateWindowEx(0, u"VariableRTMain", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)));
  app.m_pMainWnd = &main;

  CVariableRT& variable = Scaled(1);
  W raw = Raw(1, 400);
  raw.SetStatus(0x40);
  variable.SetValueW(&raw);
  double dValue = 0;
  ULONGLONG ullStatus = 0;
  // On the window's own thread the call returns without pumping messages, so it can be made
  // directly.
  EXPECT_TRUE(variable.GetScaledValueAndStatus(dValue, ullStatus, 0));  // the main thread's own
  EXPECT_EQ(dValue, 40.0);
  EXPECT_EQ(ullStatus, 0x40u);
  WorkerRead read = ReadFromWorker(variable);
  EXPECT_TRUE(read.bResult);
  EXPECT_EQ(read.dValue, 40.0);
  EXPECT_EQ(read.ullStatus, 0x40u);
  // The direct read and the worker's read were both served from the stored value, although the
  // variable has no advise list.
  EXPECT_EQ(verw.nReads, 0);

  // Without a stored value the main window answers 0 and the worker reads through the driver.
  CVariableRT& empty = Scaled(2);
  read = ReadFromWorker(empty);
  EXPECT_TRUE(read.bResult);
  EXPECT_EQ(read.dValue, 50.0);
  EXPECT_EQ(verw.nReads, 1);
  verw.bAnswers = false;
  // With no stored value and no driver answer the read fails, and the output is 0 and not the
  // initial -1.
  read = ReadFromWorker(empty);
  EXPECT_FALSE(read.bResult);
  EXPECT_EQ(read.dValue, 0.0);

  // The application must forget the window before it is destroyed, because app still exists after
  // this line.
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

namespace {

// Keeps what it was told about its place in a list. The position is turned into the object at
// once, so the test can check that it led to the user itself.
class User : public CValueUser {
 public:
  void OnValueUserList(CObList& list, POSITION pos) override {
    pList = &list;
    pAt = list.GetAt(pos);
  }
  CObList* pList = nullptr;
  CObject* pAt = nullptr;
};

}  // namespace

TEST_F(VariableRTTest, AReplacingVariableTakesTheValueUsers) {
  CVariableRT& old = Scaled(1);
  User first, second;
  CObList other;  // not a value user: handed over untouched
  for (CObject* p : std::initializer_list<CObject*>{&first, &other, &second})
    old.GetValueUsers()->AddTail(p);

  // A changed driver type makes the reload choose the new object. The users are then moved in a
  // separate call, after ReloadFrom.
  CVariableRT replacement(old);
  replacement.SetIdDriverTyp(3);
  EXPECT_TRUE(old.ReloadFrom(&verw, replacement));
  replacement.TakeValueUsers(old);
  EXPECT_TRUE(old.GetValueUsers()->IsEmpty());
  // Three entries, the foreign one included and none doubled. Each value user must have been given
  // its new variable, the new list and its position there, because the old ones no longer apply.
  ASSERT_EQ(replacement.GetValueUsers()->GetCount(), 3);
  for (User* pUser : {&first, &second}) {
    EXPECT_EQ(pUser->GetVariable(), &replacement);
    EXPECT_EQ(pUser->pList, replacement.GetValueUsers());
    EXPECT_EQ(pUser->pAt, pUser);
  }

  // A reload that keeps the old object keeps its users on it.
  CVariableRT same(replacement);
  replacement.GetValueUsers()->RemoveAll();
  replacement.GetValueUsers()->AddTail(&first);
  same.GetValueUsers()->RemoveAll();
  same.GetValueUsers()->AddTail(&second);
  EXPECT_FALSE(replacement.ReloadFrom(&verw, same));
  // The object that is not used gives up its users, so none is left in the list of a variable
  // about to go away.
  EXPECT_TRUE(same.GetValueUsers()->IsEmpty());
  EXPECT_EQ(first.GetVariable(), &replacement);
}

TEST_F(VariableRTTest, PropertiesDifferByTheVariablesAndTheirLimitValuesProperties) {
  CVariableRT& variable = Scaled(1);
  CVariableRT other(variable);
  EXPECT_FALSE(variable.PropertiesDiffer(other));
  other.SetUnit(u"bar");
  EXPECT_TRUE(variable.PropertiesDiffer(other));
  other.SetUnit(variable.GetUnit());
  other.AddLimit(new CVarGrenze(plant.get(), 1, &other, 0));
  EXPECT_TRUE(variable.PropertiesDiffer(other));  // the limit count is a property of its own
  EXPECT_TRUE(other.PropertiesDiffer(variable));
  variable.AddLimit(new CVarGrenze(plant.get(), 1, &variable, 0));
  // Each variable now has a limit with the same settings. They are different objects with
  // different owners, so the comparison goes by content and not by address.
  EXPECT_FALSE(variable.PropertiesDiffer(other));
  other.GetLimit(0)->SetLimitValue(80);  // a setting of a limit
  EXPECT_TRUE(variable.PropertiesDiffer(other));
}

namespace {

// A project whose interlocking list is given.
class InterlockedProjekt : public CProjekt {
 public:
  InterlockedProjekt() : CProjekt(u"Locks", u"\\Locks\\", FALSE) {}
  // Reads pList at each call, so a test can bring in the list after variables were made.
  CVerriegVerw* GetInterlockingModule() override { return pList; }
  CVerriegVerw* pList = nullptr;
};

}  // namespace

TEST_F(VariableRTTest, AVariableIsSelectedWhenItTakesSetValuesOrHasACommandGroup) {
  InterlockedProjekt projekt;
  CVariableRT variable(&projekt, 1, pInt, 0, 0);
  CVerriegVerw list(&projekt);
  auto* pGroup = new CVerrieg(&projekt, FALSE);
  ASSERT_TRUE(list.AddCommandGroup(1, pGroup));
  // A second group, so that the lookup has something wrong to find; the variable with id 1 must
  // get the group added under 1.
  ASSERT_TRUE(list.AddCommandGroup(2, new CVerrieg(&projekt, FALSE)));

  variable.AttachInterlock();  // no list yet
  EXPECT_EQ(variable.GetInterlock(), nullptr);
  projekt.pList = &list;
  variable.AttachInterlock();  // not under interlocking
  EXPECT_EQ(variable.GetInterlock(), nullptr);
  variable.SetLocking(4);
  variable.AttachInterlock();
  EXPECT_EQ(variable.GetInterlock(), pGroup);

  // With this flag cleared, only the interlock can make the variable selected, and only when the
  // argument is TRUE.
  variable.SetFlag(VARPAR_IN_OUT, FALSE);
  EXPECT_TRUE(variable.IsSelectedByOwnCommand(TRUE));
  EXPECT_FALSE(variable.IsSelectedByOwnCommand(FALSE));
  // Built with TRUE where the groups are built with FALSE. A general interlock is no command
  // group, so it selects the variable no more than having none does.
  CVerrieg general(&projekt, TRUE);
  variable.SetInterlock(&general);
  EXPECT_FALSE(variable.IsSelectedByOwnCommand(TRUE));
  variable.SetInterlock(nullptr);
  EXPECT_FALSE(variable.IsSelectedByOwnCommand(TRUE));
  // The flag is enough by itself: there is no interlock now and the argument is FALSE.
  variable.SetFlag(VARPAR_IN_OUT, TRUE);
  EXPECT_TRUE(variable.IsSelectedByOwnCommand(FALSE));
}

// The history position and block size are stored whether or not they are 0, and a load gives
// them back over whatever the variable held.
TEST_F(VariableRTTest, TheRecordsHistoryFieldsReadBackAsStoredZeroOrNot) {
  struct Case {
    DWORD dwPosition;
    // Covers both fields at 0, each one alone at 0, and neither, so a field left out when it is 0
    // would shorten the record and fail the byte comparison.
    WORD wBlockSize;
  } cases[] = {{0, 0}, {0x01020304, 0}, {0, 8}, {7, 3}};
  DWORD dwId = 1;
  for (const Case& c : cases) {
    CVariableRT& variable = Scaled(dwId++);
    variable.SetHistoryPosition(c.dwPosition);
    variable.SetHistoryBlockSize(c.wBlockSize);
    const Bytes configured = Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), 6500);
      variable.CVariableBase::Serialize(ar);
    });
    const Bytes stored = variablen_test::StoredFor(plant.get(), variable);
    const Lay expected = Lay().w(6500).w(1).bytes(configured).dw(c.dwPosition).w(c.wBlockSize);
    EXPECT_EQ(stored, Lay(expected).b(0).b(0).b(0).b(0).b(0).b(0).get()) << c.dwPosition << "/" << c.wBlockSize;

    CVariableRT loaded;
    // Starts from values found in none of the cases, so a stored 0 has to overwrite them to be
    // read back.
    loaded.SetHistoryPosition(9);
    loaded.SetHistoryBlockSize(5);
    variablen_test::LoadFor(plant.get(), loaded, stored);
    EXPECT_EQ(loaded.GetHistoryPosition(), c.dwPosition);
    EXPECT_EQ(loaded.GetHistoryBlockSize(), c.wBlockSize);
  }
}

namespace {

// Does nothing when told its place; the test only needs an object whose address it can find again.
class CountingValueUser : public CValueUser {
 public:
  void OnValueUserList(CObList&, POSITION) override {}
};

}  // namespace

// User value, conversion unit, history and value users read as a new variable's until they are
// set, and taking another variable's state gives them the other's, set or not.
TEST_F(VariableRTTest, SeldomUsedFieldsReadInitialUntilSetAndFollowTheStateTaken) {
  CVariableRT& fresh = Scaled(1);
  // A const view, so that checking the user value goes through read-only access.
  const CVariableRT& freshView = fresh;
  // Setting a field to its initial value must read the same as not having set it.
  fresh.SetUserValue(QV_CVariant());
  fresh.SetSecondaryUnit(nullptr);
  fresh.SetInterlock(nullptr);
  EXPECT_EQ(freshView.GetUserValue().vt, VT_EMPTY);
  EXPECT_EQ(fresh.GetSecondaryUnit(), nullptr);
  // Without a conversion unit the number comes back unchanged.
  EXPECT_EQ(fresh.ToSecondaryUnit(3.0), 3.0);
  EXPECT_EQ(fresh.GetHistoryValues(), nullptr);
  EXPECT_EQ(fresh.GetHistoryPosition(), 0u);
  EXPECT_EQ(fresh.GetHistoryBlockSize(), 0);
  EXPECT_EQ(fresh.GetInterlock(), nullptr);
  EXPECT_EQ(fresh.GetTextRecords(), nullptr);

  CVariableRT& rich = Scaled(2);
  VARIANT five;
  five.vt = VT_I4;
  five.lVal = 5;
  rich.SetUserValue(five);
  CSecondaryUnit unit;
  unit.SetFactor(2.0);
  unit.SetOffset(1.0);
  rich.SetSecondaryUnit(&unit);
  rich.SetHistoryPosition(4);
  // The block size is the number of records in the history block, so it has to agree with the one
  // record allocated below.
  rich.SetHistoryBlockSize(1);
  auto* pHistory = static_cast<_SWERT*>(c_qvtoolsMAlloc(nullptr, sizeof(_SWERT)));
  std::memset(pHistory, 0x5A, sizeof(_SWERT));
  rich.SetHistoryValues(pHistory);
  CountingValueUser user;
  rich.GetValueUsers()->AddTail(&user);
  // Factor first, then offset: 3 * 2 + 1 = 7.
  EXPECT_EQ(rich.ToSecondaryUnit(3.0), 7.0);
  EXPECT_EQ(std::as_const(rich).GetUserValue().lVal, 5);

  CVariableRT& taker = Scaled(3);
  taker.CopyRuntimeState(rich);
  EXPECT_EQ(std::as_const(taker).GetUserValue().lVal, 5);
  // The unit is shared by address, whereas the history below is copied into a block of the taker's
  // own.
  EXPECT_EQ(taker.GetSecondaryUnit(), &unit);
  EXPECT_EQ(taker.GetHistoryPosition(), 4u);
  EXPECT_EQ(taker.GetHistoryBlockSize(), 1);
  ASSERT_NE(taker.GetHistoryValues(), nullptr);
  EXPECT_NE(taker.GetHistoryValues(), pHistory);
  EXPECT_EQ(std::memcmp(taker.GetHistoryValues(), pHistory, sizeof(_SWERT)), 0);
  ASSERT_EQ(taker.GetValueUsers()->GetCount(), 1);
  // The list entry is the same user object; the users themselves are not duplicated.
  EXPECT_EQ(taker.GetValueUsers()->GetHead(), &user);

  // Taking a new variable's state clears what was set.
  rich.CopyRuntimeState(fresh);
  // Fields that the source does not have must be emptied and not skipped, or old history and users
  // would stay with the new state.
  EXPECT_EQ(std::as_const(rich).GetUserValue().vt, VT_EMPTY);
  EXPECT_EQ(rich.GetSecondaryUnit(), nullptr);
  EXPECT_EQ(rich.GetHistoryPosition(), 0u);
  EXPECT_EQ(rich.GetHistoryBlockSize(), 0);
  EXPECT_EQ(rich.GetHistoryValues(), nullptr);
  EXPECT_EQ(rich.GetValueUsers()->GetCount(), 0);
}

// The run flags lie in the usage counter's tail: uses taken and released leave every flag
// byte; setting and clearing flags leaves the count. The connection state reads 0 until set
// and leaves both.
TEST_F(VariableRTTest, RunFlagsAndTheUsageCountKeepApart) {
  CVariableRT& variable = Scaled(1);
  EXPECT_EQ(variable.GetConnectionState(), 0u);
  // Both rounds use the same variable: first with the flags set, then with them clear. The last
  // release brings the count back to 0 for the next round.
  for (BOOL bSet : {TRUE, FALSE}) {
    SCOPED_TRACE(bSet);
    variable.SetRunFlag(0xFF, bSet);
    variable.SetPurgePending(bSet);
    variable.SetShownInStateText(bSet);
    variable.SetPlcVariable(bSet);
    CUsageCounter& counter = variable.GetUsageCounter();
    counter.AddUse();
    counter.AddUse();
    counter.ReleaseOne();
    // Two uses less one leaves 1. The flags were set before, so a count that spilled into their
    // bytes would change the values read next.
    EXPECT_EQ(counter.GetCount(), 1);
    EXPECT_EQ(variable.GetRunFlags(), bSet ? 0xFF : 0x00);
    EXPECT_EQ(variable.IsPurgePending(), bSet);
    EXPECT_EQ(variable.IsShownInStateText(), bSet);
    EXPECT_EQ(variable.IsPlcVariable(), bSet);
    variable.SetRunFlag(0xFF, !bSet);
    // The highest and the lowest bit are both set, so a state cut short or laid over its
    // neighbours would be noticed.
    variable.SetConnectionState(bSet ? 0x80000001u : 0u);
    EXPECT_EQ(variable.GetConnectionState(), bSet ? 0x80000001u : 0u);
    EXPECT_EQ(counter.GetCount(), 1);
    counter.ReleaseOne();
  }
}


// of the variable has the same dependents, and taking another's state takes its elements.
TEST_F(VariableRTTest, ConnectedElementsAndDependentsAreNoneUntilGivenAndFollowCopies) {
  CVariableRT& plain = Scaled(1);
  EXPECT_EQ(plain.GetConnectedObjects(), nullptr);
  EXPECT_EQ(plain.FindDependents(), nullptr);
  // With no elements, removing, calling and notifying must all cope with the missing list.
  EXPECT_FALSE(plain.RemoveConnectedObject(nullptr));
  plain.CallConnectedObjectsOp20();
  plain.NotifyConnectedObjects();

  CVariableRT& shown = Scaled(2);
  Element element;
  shown.AddConnectedObject(&element);
  // GetDependents gives a list to add to, while FindDependents only looks and may return null.
  shown.GetDependents().Add(&plain);
  CVariableRT copy(shown);
  ASSERT_NE(copy.FindDependents(), nullptr);
  ASSERT_EQ(copy.FindDependents()->GetSize(), 1);
  EXPECT_EQ(copy.FindDependents()->GetAt(0), &plain);
  ASSERT_NE(copy.GetConnectedObjects(), nullptr);
  EXPECT_EQ(copy.GetConnectedObjects()->GetHead(), &element);
  // The copy has a list of its own with the same element in it, so removing an element from one
  // leaves the other as it was.
  EXPECT_NE(copy.GetConnectedObjects(), shown.GetConnectedObjects());

  // Taking a plain variable's state and configuration leaves none.
  copy.Assign(plain);
  EXPECT_EQ(copy.FindDependents(), nullptr);
  EXPECT_EQ(copy.GetConnectedObjects(), nullptr);
  copy.CallConnectedObjectsOp20();
  // The copy gave up the element when it took the plain state, and shown was not called, so the
  // element has heard nothing.
  EXPECT_TRUE(element.values.empty());
}
