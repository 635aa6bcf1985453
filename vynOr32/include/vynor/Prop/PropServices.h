// What the property entries look up in a project's modules: equipment model, fonts,
// palettes, screen list, reaction matrices, functions, and variables and functions by
// their automation interface. The project's modules answer through the resolver the
// project installs; until a module exists its lookups find nothing.
#pragma once

#include "platform/framework.h"
#include "platform/ui_gdiobj.h"

class CPictureInfosRT;
class CProjekt;
class CSystemModelManager;
struct IDispatch;

class IPropProjectServices {
 public:
  virtual ~IPropProjectServices() = default;

  virtual CSystemModelManager* GetSystemModelManager(CProjekt*) { return nullptr; }

  // The name of the font with this number in the project's font list; false when none.
  virtual bool FindFontName(CProjekt*, WORD, CString&) { return false; }
  // The number of the first font of the project's list with exactly this name.
  virtual bool FindFontNumber(CProjekt*, const CString&, WORD&) { return false; }
  // The font description stored under the number in the project's font list.
  virtual bool FindLogFont(CProjekt*, WORD, LOGFONT&) { return false; }

  // Whether the project has palettes at all.
  virtual bool HasPalettes(CProjekt*) { return false; }
  // The name and the colour of the palette colour with this index.
  virtual bool GetPaletteColorName(CProjekt*, DWORD, CString&) { return false; }
  virtual bool GetPaletteColor(CProjekt*, DWORD, COLORREF&) { return false; }

  virtual CPictureInfosRT* GetPictureInfos(CProjekt*) { return nullptr; }

  // The name of the first reaction matrix with this number, and the number of the first one
  // with exactly this name.
  virtual bool FindReaMaName(CProjekt*, DWORD, CString&) { return false; }
  virtual bool FindReaMaNumber(CProjekt*, const CString&, DWORD&) { return false; }

  // The parameter description and the type name of the function with this number.
  virtual bool GetFunctionParamText(CProjekt*, DWORD, CString&) { return false; }
  virtual bool GetFunctionTypeName(CProjekt*, DWORD, CString&) { return false; }

  // The variable or function object registered under this automation interface.
  virtual CObject* FindVariableByDispatch(CProjekt*, IDispatch*) { return nullptr; }
  virtual CObject* FindFunctionByDispatch(CProjekt*, IDispatch*) { return nullptr; }
};

typedef IPropProjectServices* (*PropServicesResolver)(CProjekt* pProjekt);

// The services of a project: what the resolver answers, else (and without a project) the
// services that find nothing. Never null.
IPropProjectServices* GetPropServices(CProjekt* pProjekt);
// Installs the resolver (null: none) and returns the one it replaces.
PropServicesResolver SetPropServicesResolver(PropServicesResolver resolver);

// An RGB value with red and blue exchanged (the text forms read red first).
inline DWORD PropSwapRedBlue(DWORD dwColor) {
  return (dwColor & 0xFF00FF00) | ((dwColor & 0xFF) << 16) | ((dwColor >> 16) & 0xFF);
}

// The RGB colour to paint for a colour value: an RGB value unchanged, a palette reference
// (bit 31) the colour of the project's active palette (white beyond its last entry; the word
// unchanged without an active palette).
COLORREF GetRGBValue(CProjekt* pProjekt, DWORD dwColor);
// The name of a colour: a palette colour's name (the global project's palettes standing in
// when the project has none or no name), text 8074 without a name, 8075 without palettes; an
// RGB colour as "#RRGGBB".
void GetColorText(CString& strText, CProjekt* pProjekt, DWORD dwColor);
