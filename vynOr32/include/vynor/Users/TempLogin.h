// The acting user of one function execution: a copy of the user who logged in temporarily for
// it and the text of the action (the signature comment), carried by the function queue's entry.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Users/User.h"

class CProjekt;

class CTempLogin {
 public:
  CTempLogin(const CUser& user, const CString& text) : m_user(user), m_strText(text) {}
  CTempLogin(const CTempLogin& other) : m_user(other.m_user), m_strText(other.m_strText) {}
  CTempLogin& operator=(const CTempLogin&) = delete;

  const CUser& GetUser() const { return m_user; }
  const CString& GetText() const { return m_strText; }


 private:
  CUser m_user;
  CString m_strText;
};

// An owned copy of a temporary login, or none; a copy of the holder holds a copy of its own.
class CTempLoginPtr {
 public:
  CTempLoginPtr() = default;
  explicit CTempLoginPtr(const CTempLogin* pLogin) : m_pLogin(Copy(pLogin)) {}
  CTempLoginPtr(const CTempLoginPtr& other) : m_pLogin(Copy(other.get())) {}
  CTempLoginPtr(CTempLoginPtr&&) = default;
  CTempLoginPtr& operator=(const CTempLoginPtr& other) {
    if (this != &other) m_pLogin = Copy(other.get());
    return *this;
  }
  CTempLoginPtr& operator=(CTempLoginPtr&&) = default;

  CTempLogin* get() const { return m_pLogin.get(); }

 private:
  static std::unique_ptr<CTempLogin> Copy(const CTempLogin* pLogin) {
    return pLogin != nullptr ? std::make_unique<CTempLogin>(*pLogin) : nullptr;
  }

  std::unique_ptr<CTempLogin> m_pLogin;
};

// A copy of the user of the project's running temporary login with the text, or with the
// signature comment when the login signed the action; none while no temporary login runs.
std::unique_ptr<CTempLogin> CurrentTempLogin(CProjekt* pProjekt, const CString& text);
