// The screen alarm states' parts: the key of a screen instance (CBildKey), the counters of one
// alarm class (CBaZaehler), a state variable's link with its bit pattern (CBaVariable) and the
// state of one target with its counters and links (CBaStatus). Each class occupies two bits of
// a state variable: active, then unacknowledged.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "platform/framework.h"

class CBaEintrag;
class CProjekt;
class CVariableRT;

// A screen instance: its name, its project, and the screen-switch function (with its project)
// that opened it with variable substitution; function 0 for the plain screen.
struct CBildKey {
  CString m_strBild;
  CProjekt* m_pProjekt = nullptr;
  DWORD m_dwFunktion = 0;
  CProjekt* m_pFktProjekt = nullptr;

  bool operator==(const CBildKey& other) const {
    return m_strBild == other.m_strBild && m_pProjekt == other.m_pProjekt && m_dwFunktion == other.m_dwFunktion &&
           m_pFktProjekt == other.m_pFktProjekt;
  }
};

// The framework's string hash of the name alone: h = h * 33 + character.
struct CBildKeyHash {
  std::size_t operator()(const CBildKey& key) const;
};

// A count that stops at 0 going down and at 4294967295 going up. The alarm processing counts
// on the main thread; the screens' drawing threads read the count.
class CBaZahl {
 public:
  CBaZahl() = default;
  CBaZahl(const CBaZahl& other) : m_dw(other.Get()) {}
  CBaZahl& operator=(const CBaZahl& other) {
    m_dw = other.Get();
    return *this;
  }
  void Plus() {
    if (m_dw != 0xFFFFFFFFu) ++m_dw;
  }
  void Minus() {
    if (m_dw != 0) --m_dw;
  }
  void Null() { m_dw = 0; }
  DWORD Get() const { return m_dw; }

 private:
  std::atomic<DWORD> m_dw{0};
};

struct CBaZaehler {
  CBaZahl m_dwAktiv;
  CBaZahl m_dwUnquittiert;
};

// The deltas of one alarm transition: +1, -1 or 0 for each counter (only the sign counts).
struct CBaDelta {
  LONG nAktiv = 0;
  LONG nUnquittiert = 0;
};

class CBaVariable {
 public:
  // From a cache item: its first class (the class list decides when it is 65535).
  CBaVariable(const CBaEintrag& eintrag, CVariableRT* pVariable);
  // Plainly: class c on bits 2(c-1) and 2(c-1)+1.
  explicit CBaVariable(CVariableRT* pVariable) : m_pVariable(pVariable) {}

  // The position (1 to 16) of the class on this link; 0 when the class drives no bits.
  WORD Position(WORD wKlasse) const;

  DWORD m_dwBits = 0;
  WORD m_wBasis = 0;
  std::map<WORD, WORD> m_Positionen;
  CVariableRT* m_pVariable = nullptr;
};

class CBaStatus {
 public:
  // The counter of the class, created (and the class counted) when the state has none.
  CBaZaehler& Zaehler(WORD wKlasse);
  BOOL HatZaehler(WORD wKlasse) const { return m_Zaehler.count(wKlasse) != 0; }
  // Counts the transition on the class's counter; when the class's state changed, its bits
  // follow, and with bSchreiben changed patterns are written. TRUE when the state changed.
  BOOL Zaehle(WORD wKlasse, const CBaDelta& delta, BOOL bSchreiben);
  // Every counter and bit pattern to 0, the received mark cleared; nothing is written.
  void Ruecksetzen();
  // Writes every link's pattern.
  void SchreibeAlle() const;
  BOOL HatVariable(const CVariableRT* pVariable) const;
  void AddVariable(std::unique_ptr<CBaVariable> pLink) { m_Variablen.push_back(std::move(pLink)); }

  // The classes in ascending order.
  std::vector<WORD> GetKlassen() const;
  DWORD GetKlassenAnzahl() const { return m_dwKlassen.Get(); }
  const std::map<WORD, std::unique_ptr<CBaZaehler>>& GetZaehler() const { return m_Zaehler; }
  const std::vector<std::unique_ptr<CBaVariable>>& GetVariablen() const { return m_Variablen; }

  BYTE m_bEmpfangen = 0;

 private:
  void SetzeBits(WORD wKlasse, const CBaZaehler& zaehler, BOOL bSchreiben);

  CBaZahl m_dwKlassen;
  std::map<WORD, std::unique_ptr<CBaZaehler>> m_Zaehler;
  std::vector<std::unique_ptr<CBaVariable>> m_Variablen;
};

// Writes a link's pattern into its variable where the project acts as server, through the
// interlocking check, while the interlocking switch is on.
void SchreibeBaMuster(const CBaVariable& link);
