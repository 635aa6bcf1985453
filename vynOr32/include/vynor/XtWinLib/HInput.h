// Keystroke rules of the widget library's typed edit fields: a typed character or a delete
// changes the text in place so that it stays a valid picture of its format. The caller owns
// the text buffer, large enough for the format's full width; positions are character indices.
#pragma once

#include "platform/types.h"

// "changed" value meaning the whole text from the caret on.
constexpr int kHInputAll = 1000;

// 0 when the character was taken, 1 when it is refused (advance and changed then 0).
int HInputChar(WCHAR cls, WCHAR sub, LPWSTR text, LPCWSTR format, int caret, WCHAR character, int* advance,
               int* changed);
// Deletes or blanks the character at position; 1 when the caret should step over it. A refusal beeps.
int HInputDelete(WCHAR cls, WCHAR sub, LPWSTR text, LPCWSTR format, int position);

int HBoolInputChar(LPWSTR text, LPCWSTR list, WCHAR character);
int HDateInputChar(LPWSTR text, LPCWSTR userFormat, BOOL wantDate, BOOL wantTime, int caret, WCHAR character,
                   int* advance, int* changed);
int HNumInputChar(LPWSTR text, LPCWSTR format, int caret, WCHAR character, int* advance, int* changed);
int HFixInputChar(LPWSTR text, LPCWSTR format, int caret, WCHAR character, int* advance, int* changed);
int HMaskInputChar(LPWSTR text, LPCWSTR mask, int caret, WCHAR character, int* advance, int* changed);

// Verdicts of the delete rules.
enum HDeleteVerdict { kHDeleteRefuse = 0, kHDeleteRemove = 1, kHDeleteStep = 2, kHDeleteDone = 3 };
int HNumInputDelete(LPWSTR text, LPCWSTR format, int position);
int HFixInputDelete(LPWSTR text, LPCWSTR format, int position);
int HMaskInputDelete(LPWSTR text, LPCWSTR mask, int position);
