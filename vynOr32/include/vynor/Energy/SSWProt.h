// CSSWProt: the switching protocol (function type 61). Each execution writes a text report of
// the project folder anew: a header from a template file with the date and time filled in,
// then one line per variable of a reference file that passes its value and status conditions,
// with name, identification, value or state text and unit in the template's columns.
#pragma once

#include <array>

#include "vynor/vynFunctions/FktBase.h"

inline constexpr BYTE FKT_TYPE_SWITCHING_PROTOCOL = 61;

class CVariableRT;

class CSSWProt : public CFktBase {
  DECLARE_SERIAL(CSSWProt)

 public:
  explicit CSSWProt(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), then the protocol, reference and template
  // file names.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_SWITCHING_PROTOCOL; }
  // Writes the report through a temporary file renamed over the old one; FALSE without a
  // protocol name, with a name that leaves the project folder, or when it cannot be written.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  // The report acts on no process value: every computer may write it.
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // "reference,template,protocol" when the protocol and reference names are set, else the
  // language text 2208.
  BOOL GetParamText(CString& strText) override;

  // Names relative to the project folder.
  const CString& GetProtocolFile() const { return m_strProtocolFile; }
  const CString& GetReferenceFile() const { return m_strReferenceFile; }
  const CString& GetTemplateFile() const { return m_strTemplateFile; }
  void SetFiles(const CString& strProtocol, const CString& strReference, const CString& strTemplate);

  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CSSWProt"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 private:
  // The report line's fields, in the template's order of placeholders.
  enum Field { kName, kTag, kValue, kUnit, kStatus, kFieldCount };
  struct Column {
    int nStart;
    int nWidth;
  };
  struct Layout {
    std::array<Column, kFieldCount> columns;
    int nLength;
    CString strPattern;  // the line every report line starts from, line break included
  };

  // The full path of a name of the project folder; empty (and logged) for a name that leaves it.
  CString ProjectFile(const CString& strName) const;
  // The header lines into the report and the field layout from the template.
  void ReadTemplate(CString& report, Layout& layout) const;
  void ReadReference(CString& report, const Layout& layout) const;
  // The report line of a reference line, empty when the line reports nothing.
  CString ReportLine(const CString& strLine, const Layout& layout) const;
  static void ReadFieldLine(const CString& strLine, Layout& layout);
  static void WriteField(CString& line, const Column& column, const CString& strText);

  CString m_strProtocolFile;
  CString m_strReferenceFile;
  CString m_strTemplateFile;
};
