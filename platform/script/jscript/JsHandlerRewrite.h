// JScript's event handlers, "function Item::Event(…)", in the form the engine compiles.
#pragma once

#include <string>

namespace vyn::script {

// The function name a handler of the item's event is compiled under.
std::u16string HandlerFunctionName(const std::u16string& item, const std::u16string& event);

// The text with every "function Item::Event" declaration renamed to its handler function
// name; strings, comments and regular expressions are left as they are, and so are the
// lengths of the lines (the names keep their columns).
std::u16string RewriteHandlerDeclarations(const std::u16string& code);

}  // namespace vyn::script
