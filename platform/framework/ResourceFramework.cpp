// The framework's calls that load resources through the resource chain, and the wait cursor.
#include "platform/afx_cursor.h"
#include "platform/afx_gdi.h"
#include "platform/afx_resource.h"
#include "platform/framework_threads.h"
#include "platform/ui_cursor.h"

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
  return Attach(::LoadBitmapW(AfxFindResourceHandle(lpszResourceName, RT_BITMAP), lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  return ::LoadIconW(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEW(nIDResource)); }

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
  return ::LoadCursorW(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCEW(nIDResource)); }

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconW(nullptr, lpszIconName); }

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorW(nullptr, lpszCursorName); }

void CCmdTarget::BeginWaitCursor() { vyn::BeginWaitCursor(); }
void CCmdTarget::EndWaitCursor() { vyn::EndWaitCursor(); }
void CCmdTarget::RestoreWaitCursor() { vyn::RestoreWaitCursor(); }

CWaitCursor::CWaitCursor() { vyn::BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { vyn::EndWaitCursor(); }
void CWaitCursor::Restore() { vyn::RestoreWaitCursor(); }
