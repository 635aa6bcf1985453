/*
 * Builds the description of the runtime's type library from the static rows and hands it out. On
 * the first call of VynorTypeLibrary the Library constructor turns each interface row into a
 * DispInterface: AddMember expands the row's own members and AddGroups appends the shared ones.
 * Only then are the classes added, since they refer to interfaces by name and Find must already
 * know them. The finished description holds plain pointers into the Library, which lives as a
 * static until the program ends.
 */
#include "vynor/RiDira32/VynorTypeLib.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VynorTypeLibRows.h"
#include "platform/wstring.h"

namespace {

using vyn_typelib::InterfaceRow;
using vyn_typelib::MemberRow;

constexpr WORD kPlainProperty = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;

// Copies field by field because the order differs: ParamRow has the type before the optional flag,
// DispParam after it.
std::vector<vyn::DispParam> ParamsOf(const MemberRow& row) {
  std::vector<vyn::DispParam> params;
  for (const vyn_typelib::ParamRow& param : row.params)
    params.push_back({param.name, param.vt, param.optional, param.type});
  return params;
}

// The null after the parameters is where a served member, such as those of ProjectSink, has its
// handler; these members only describe.
vyn::DispMember Member(DISPID id, LPCOLESTR name, WORD kind, VARTYPE vt, std::vector<vyn::DispParam> params,
                       LPCOLESTR doc = nullptr, bool hidden = false, LPCOLESTR type = nullptr) {
  return {id, name, kind, vt, std::move(params), nullptr, doc, hidden, type};
}

// A plain property becomes one member with both the get and the put flag. Property functions
// become separate members under the same id and name: a kGetPut row with one index parameter and
// VT_BSTR yields a get with one parameter returning VT_BSTR and a put with two returning nothing.
void AddMember(const MemberRow& row, std::vector<vyn::DispMember>& members) {
  const auto add = [&](WORD kind, VARTYPE vt, LPCOLESTR type, std::vector<vyn::DispParam> params) {
    members.push_back(Member(row.id, row.name, kind, vt, std::move(params), row.doc, row.hidden, type));
  };
  switch (row.kind) {
    case vyn_typelib::kProperty:
      add(kPlainProperty, row.vt, row.type, {});
      break;
    case vyn_typelib::kMethod:
      add(DISPATCH_METHOD, row.vt, row.type, ParamsOf(row));
      break;
    case vyn_typelib::kGet:
    case vyn_typelib::kPut:
    case vyn_typelib::kGetPut:
      if (row.kind != vyn_typelib::kPut) add(DISPATCH_PROPERTYGET, row.vt, row.type, ParamsOf(row));
      if (row.kind != vyn_typelib::kGet) {
        std::vector<vyn::DispParam> params = ParamsOf(row);
        // The new value comes last, after the index parameters.
        params.push_back({u"value", row.vt, false, row.type});
        add(DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, std::move(params));
      }
      break;
  }
}

// The member groups: the dynamic properties that the automation base serves, the editor's
// module control and Export/Import.
void AddGroups(const InterfaceRow& row, std::vector<vyn::DispMember>& members) {
  if (row.groups & vyn_typelib::kDynamicPropertiesRead) {
    members.push_back(Member(264, u"DynPropertiesEnum", DISPATCH_PROPERTYGET, VT_VARIANT, {{u"bsPath", VT_BSTR}}));
    members.push_back(Member(254, u"DynProperties", DISPATCH_PROPERTYGET, VT_VARIANT, {{u"bsPath", VT_BSTR}}));
    members.push_back(
        Member(254, u"DynProperties", DISPATCH_PROPERTYPUT, VT_EMPTY, {{u"bsPath", VT_BSTR}, {u"value", VT_VARIANT}}));
  }
  // kDynamicProperties is 1 | 2 = 3, so both bits are required: a row with only the read group, 1,
  // gets no CreateDynProperty.
  if ((row.groups & vyn_typelib::kDynamicProperties) == vyn_typelib::kDynamicProperties)
    members.push_back(Member(253, u"CreateDynProperty", DISPATCH_METHOD, VT_BOOL, {{u"bsPath", VT_BSTR}}));
  if (row.groups & vyn_typelib::kEditorControl) {
    static constexpr LPCOLESTR kControl[] = {u"Get",      u"CheckOut",     u"CheckIn",    u"UndoCheckOut",
                                             u"IsLocked", u"IsCheckedOut", u"IsDifferent"};
    // Ids and names are paired by position, so kControl must keep the order of
    // InterfaceRow::editorIds.
    for (size_t i = 0; i < row.editorIds.size(); ++i)
      members.push_back(Member(row.editorIds[i], kControl[i], DISPATCH_METHOD, VT_BOOL, {}));
  }
  if (row.groups & vyn_typelib::kExportImport) {
    members.push_back(Member(255, u"Export", DISPATCH_METHOD, VT_BOOL, {{u"bsFileName", VT_BSTR}}));
    members.push_back(Member(256, u"Import", DISPATCH_METHOD, VT_BOOL, {{u"bsFileName", VT_BSTR}}));
  }
}

// The library's interfaces, built once from the rows, and its description over them.
class Library {
 public:
  Library() {
    // This order is also the order of the interfaces in the description.
    for (const auto& rows :
         {vyn_typelib::CoreInterfaces(), vyn_typelib::ModuleInterfaces(), vyn_typelib::EventInterfaces()})
      for (const InterfaceRow& row : rows) AddInterface(row);
    for (const vyn::TypeLibEnum& enumeration : vyn_typelib::Enumerations()) m_desc.enums.push_back(&enumeration);
    for (const vyn_typelib::ClassRow& row : vyn_typelib::Classes())
      m_desc.classes.push_back(
          {row.clsid, row.name, nullptr, Find(row.defaultInterface), Find(row.eventInterface), row.flags});
  }

  const vyn::TypeLibDesc& Desc() const { return m_desc; }

 private:
  void AddInterface(const InterfaceRow& row) {
    std::vector<vyn::DispMember> members;
    for (const MemberRow& member : row.members) AddMember(member, members);
    AddGroups(row, members);
    // Each interface is allocated on its own, so its address stays valid for m_desc and m_byName
    // when the vector grows.
    m_interfaces.push_back(
        std::make_unique<vyn::DispInterface>(*row.iid, row.name, std::move(members), row.doc, row.dual));
    m_desc.interfaces.push_back(m_interfaces.back().get());
    m_byName[row.name] = m_interfaces.back().get();
  }

  // Null stands for a class without such an interface; a name that no row carries gives null as
  // well.
  const vyn::DispInterface* Find(LPCOLESTR name) const {
    if (name == nullptr) return nullptr;
    const auto found = m_byName.find(name);
    return found != m_byName.end() ? found->second : nullptr;
  }

  std::vector<std::unique_ptr<vyn::DispInterface>> m_interfaces;
  std::map<std::u16string, const vyn::DispInterface*> m_byName;
  // The id, version 1.0 and the language id also make up the registry key under which the tests'
  // RegisteredTypeLibrary enters the library.
  vyn::TypeLibDesc m_desc{LIBID_vynOr, u"vynOr", u"vynOr-RT Objektbibliothek", 1, 0, 0x0409, {}, {}};
};

}  // namespace

const vyn::TypeLibDesc& VynorTypeLibrary() {
  // Built once, on first use, even if several threads arrive together; the returned reference
  // stays valid until the program ends.
  static const Library library;
  return library.Desc();
}

// All three pointers must be valid, as they are written without a test.
BOOL VynorTypeLibraryId(GUID* pLibId, WORD* pwMajor, WORD* pwMinor) {
  const vyn::TypeLibDesc& library = VynorTypeLibrary();
  *pLibId = library.libid;
  *pwMajor = library.majorVersion;
  *pwMinor = library.minorVersion;
  return TRUE;
}
