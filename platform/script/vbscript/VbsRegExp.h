// RegExp, the script's regular expression object (New RegExp), and what its Execute gives: a
// Matches collection of Match objects, each with its SubMatches. The patterns are ECMAScript's,
// matched by Duktape's regular expressions; a match that backtracks without end is ended by
// the matcher's step limit, as error 28. Texts are indexed in UTF-16 units.
#pragma once

#include <memory>

#include "platform/oaidl.h"

namespace vbscript {

// The Duktape heap that the RegExp objects of one interpreter match on.
class RegExpMatcher;
std::shared_ptr<RegExpMatcher> NewRegExpMatcher();

// A new RegExp object (Pattern "", IgnoreCase, Global and Multiline False), with one reference
// for the caller.
IDispatch* NewRegExp(std::shared_ptr<RegExpMatcher> matcher);

}  // namespace vbscript
