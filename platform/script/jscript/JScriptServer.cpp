// jscript.so: the JScript engine's in-process server.
#include "jscript/JScriptLanguage.h"
#include "shell/EngineServer.h"

VYN_SCRIPT_ENGINE_SERVER(CLSID_JScript, vyn::script::CreateJScript, u"JScript Language", u"JScript")
