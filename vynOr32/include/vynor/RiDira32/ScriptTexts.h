// The language library's texts of the script host.
#pragma once

// "%s - Syntaxerror(s):%s Src:%s Line:%d Error:%d Scode:%x": script file, description,
// source, line (from 1), error code, SCODE.
#define IDS_SCRIPT_SYNTAX_ERROR 3903
