// VBScript over the language core (vbscript::Engine): one core per engine.
#pragma once

#include <memory>

#include "shell/ScriptLanguage.h"

namespace vyn::script {

std::unique_ptr<Language> CreateVBScript(LanguageHost& host);

}  // namespace vyn::script
