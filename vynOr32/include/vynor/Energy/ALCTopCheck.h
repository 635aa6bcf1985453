// The topological interlocking test of a switching command: whether closing or opening the
// switch of the command's variable would connect voltage to ground, switch in an area of
// undefined state, let a disconnector break or make load, or leave a supplied sink dead. Each
// test runs when its number is active in the settings and not yet passed for the command.
#pragma once

#include "platform/framework.h"

class CALCEdge;
class CALCEngine;
class CALCSettings;
class CTopVerCheck;

class CALCTopCheck : public CObject {
 public:
  CALCTopCheck(CALCEngine* pEngine, CALCSettings* pSettings) : m_pEngine(pEngine), m_pSettings(pSettings) {}
  ~CALCTopCheck() override = default;

  // The request names the command's variable (its number in m_dwElement), the new value (0
  // open, 1 close) and the numbers passed so far (its data block). The result, a copy of the
  // request handed to the caller, carries 1 (free), 13 (no switch of the topology), or 16/17
  // (unlockable/locked) with the failed number as rule and the passed list extended by it.
  // Always TRUE.
  BOOL Check(const CTopVerCheck& request, CTopVerCheck*& pResult) const;
  // The language text of the number; any number without its own text gets "unknown
  // interlocking".
  static void GetText(WORD wNumber, CString& text);

  void Assign(const CALCTopCheck& other) {
    m_pEngine = other.m_pEngine;
    m_pSettings = other.m_pSettings;
  }

  // The passed list as an archived word array, and back; a missing or unreadable block is
  // an empty list.
  static void WritePassedList(const CWordArray& passed, CTopVerCheck& result);
  static void ReadPassedList(const CTopVerCheck& request, CWordArray& passed);

 private:
  // The number of the first failed test, 0 when all pass.
  WORD FailedTest(CALCEdge& edge, DWORD dwValue, const CWordArray& passed) const;
  BOOL Runs(WORD wNumber, const CWordArray& passed) const;
  void Report(WORD wNumber, CWordArray& passed, CTopVerCheck& result) const;
  CALCEdge* FindSwitch(DWORD dwVariable) const;

  CALCEngine* m_pEngine;
  CALCSettings* m_pSettings;
};
