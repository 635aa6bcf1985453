// CTreiberCommandPage: the page on which the driver-command function's parameters are edited:
// the driver, one of ten driver commands, and the driver-specific command text or, for a modem
// connection, the hardware address and the telephone number. It works on a copy of the record
// and writes it back on OK.
#pragma once

#include "vynor/Listen/TreiberCommandTexts.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/vynFunctions/FktParameter.h"


class CTreiberCommandPage : public CvynOrPage {
 public:
  CTreiberCommandPage(CProjekt* pProjekt, CTreiberCommand* pSource);

  BOOL OnInitDialog() override;
  // Reads the controls (a bad telephone number keeps the page open), builds the command text
  // and assigns the copy to the source record.
  void OnOK() override;

  // The line of a driver in the driver list: its name, dots to 12 characters and four more,
  // its description.
  static CString DriverLine(const CString& name, const CString& description);
  // Not empty, and only digits, A to F and the dial characters * # ! P p T t ' W w @ $.
  static BOOL IsValidPhoneNumber(const CString& number);

  const CTreiberCommand& GetCopy() const { return m_copy; }
  int GetHardwareAddress() const { return m_nHardwareAddress; }
  const CString& GetPhoneNumber() const { return m_strPhone; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnDriverChanged();
  void OnCommandChanged();
  DECLARE_MESSAGE_MAP()

 private:
  // The modem connection's command code.
  BOOL IsModemCommand() const;
  void ShowFields();
  // The command list only for a driver whose driver object runs.
  void EnableCommands();

  CProjektPtr m_projekt;
  CTreiberCommand* m_pSource;
  CTreiberCommand m_copy;
  CString m_strDriverText;
  int m_nCommand = 0;
  int m_nDriver = 0;
  int m_nShowRT = 0;
  CString m_strPhone;
  int m_nHardwareAddress = -1;
};
