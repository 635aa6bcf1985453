// JScript on Duktape: one heap per engine.
#pragma once

#include <memory>

#include "shell/ScriptLanguage.h"

namespace vyn::script {

std::unique_ptr<Language> CreateJScript(LanguageHost& host);

}  // namespace vyn::script
