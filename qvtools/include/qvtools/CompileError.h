// The record of one error found while the runtime builds its data: a category, an error
// number, a text and an optional object with further information (not owned by the record's
// destructor: whoever sets it frees it).
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_List.h"

class CCompileError : public CObject {
  DECLARE_SERIAL(CCompileError)

 public:
  // The library gives the values no meaning; the runtime defines them.
  enum Category : DWORD {};
  enum CompErrors : DWORD {};

  CCompileError() = default;
  CCompileError(Category kategorie, CompErrors error, const CString& strErrTxt)
      : m_Kategorie(kategorie), m_Error(error), m_strErrTxt(strErrTxt) {}
  CCompileError(const CCompileError& source);
  CCompileError& operator=(const CCompileError& source);
  ~CCompileError() override = default;

  // Error, text and category; the info object becomes a copy of the source's (or none), the
  // one held before is deleted.
  virtual void Assign(const CCompileError* pSource);

  // Sets category and error and fills the text from a format, or from a format in the string
  // resources, with the framework text's printf rules.
  template <class... A>
  void DefMsg(Category kategorie, CompErrors error, LPCTSTR pszFormat, const A&... args) {
    m_Kategorie = kategorie;
    m_Error = error;
    m_strErrTxt.Format(pszFormat, args...);
  }
  template <class... A>
  void DefMsg(Category kategorie, CompErrors error, DWORD dwStringId, const A&... args) {
    m_Kategorie = kategorie;
    m_Error = error;
    m_strErrTxt.Format(static_cast<UINT>(dwStringId), args...);
  }

  Category GetKategorie() const { return m_Kategorie; }
  void SetKategorie(Category kategorie) { m_Kategorie = kategorie; }
  CompErrors GetError() const { return m_Error; }
  void SetError(CompErrors error) { m_Error = error; }
  const CString& GetErrTxt() const { return m_strErrTxt; }
  void SetErrTxt(const CString& strErrTxt) { m_strErrTxt = strErrTxt; }
  CObject* GetInfo() const { return m_pInfo; }
  void SetInfo(CObject* pInfo) { m_pInfo = pInfo; }

  // Version tag (sub-version 1), the error as 16 bits, the text, the category as 8 bits and
  // the info object with its class record. Reading replaces the info pointer.
  void Serialize(CArchive& ar) override;

 private:
  Category m_Kategorie{};
  CompErrors m_Error{};
  CString m_strErrTxt;
  CObject* m_pInfo = nullptr;
};

// The list that ValidCompile fills.
using CCompileErrorList = QV_CList<CCompileError*, CCompileError*, CCompileError>;
