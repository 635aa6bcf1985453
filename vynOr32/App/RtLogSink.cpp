#include "vynor/App/RtLogSink.h"

#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"

namespace {

// In the order of their module numbers from 16 on.
constexpr const char16_t* kModuleNames[] = {
    u"Project", u"User",      u"Stringlist", u"Connections", u"Histrorian", u"Variables",     u"Data types", u"DIZ",
    u"Multiuser", u"Properties", u"Power",    u"Screens",     u"EMS",        u"SAP Interface", u"Supervisor", u"Kestrin",
};

constexpr struct {
  WORD wID;
  const char* pszName;
} kFields[] = {
    {1024, "Archive"},     {1025, "Arv short"},   {1026, "Arv var idx"},   {1027, "ID"},
    {1028, "Type id"},     {1029, "Type name"},   {1030, "Parent id"},     {1031, "Parent name"},
    {1032, "Driver id"},   {1033, "Driver name"}, {1034, "Driver descr."}, {1036, "Action"},
    {1037, "Command"},     {1038, "Picture"},     {1039, "ILock state"},   {1040, "Optimization Name"},
};

}  // namespace

void CRtLogSink::FillClientModules(CStringArray& arrNames) {
  CLogSink::FillClientModules(arrNames);
  for (const char16_t* pszName : kModuleNames) arrNames.Add(pszName);
}

void CRtLogSink::FillClientFields(CLogRec* pRec) {
  CLogSink::FillClientFields(pRec);
  for (const auto& field : kFields)
    if (CLogField* pField = CLogField::CreateLogField(field.wID, field.pszName, BYTE{1})) pRec->AddField(pField);
}
