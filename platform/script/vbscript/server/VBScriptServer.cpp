// vbscript.so: the VBScript engine's in-process server.
#include "shell/EngineServer.h"
#include "vbscript/server/VBScriptLanguage.h"

VYN_SCRIPT_ENGINE_SERVER(CLSID_VBScript, vyn::script::CreateVBScript, u"VB Script Language", u"VBScript")
