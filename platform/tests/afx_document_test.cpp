// The framework's document class and the creation context that hands a document to the
// windows created for it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/afx_archive.h"
#include "platform/afx_document.h"
#include "platform/afx_file.h"
#include "platform/afx_splitter.h"
#include "platform/afx_view.h"
#include "uiwin_test_util.h"

// A document that carries one number and a font handle, the way a table document does.
class TestFontDoc : public CDocument {
  DECLARE_DYNCREATE(TestFontDoc)
 public:
  DWORD m_dwData = 0;
  HFONT m_hFont = nullptr;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_dwData;
    else
      ar >> m_dwData;
  }
};
IMPLEMENT_DYNCREATE(TestFontDoc, CDocument)

namespace {

// What a window procedure saw of its creation parameter.
struct Seen {
  // Null stands both for a message that has not come and for a creation without a context, so the
  // creates count is what shows that WM_CREATE really arrived.
  void* ncCreate = nullptr;
  void* create = nullptr;
  int creates = 0;
};
Seen g_seen;

// Records the creation parameter from both creation messages and then passes them on.
// DefWindowProc has to answer WM_NCCREATE, because a zero result there would make the creation of
// the window fail.
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) g_seen.ncCreate = reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams;
  if (msg == WM_CREATE) {
    g_seen.create = reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams;
    ++g_seen.creates;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

const char16_t* RecordingClass() {
  // The static initialiser registers the class on the first call only. A second registration under
  // the same name would fail, so later calls reuse the stored result; null tells the caller that
  // registration failed.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"AfxDocumentTestWindow";
    return RegisterClass(&wc) != 0;
  }();
  return registered ? u"AfxDocumentTestWindow" : nullptr;
}

}  // namespace

// A view that takes the font of the current document named by its creation context.
class TestFontView : public CView {
  DECLARE_DYNCREATE(TestFontView)
 public:
  // Static because the splitter makes the view from its runtime class and the test holds no object
  // of its own to ask. The values outlive the views, so a test must reset them first.
  static HFONT s_font;
  static int s_withoutContext;

 protected:
  void OnDraw(CDC*) override {}
  // Reached through the ON_WM_CREATE entry of the message map. It must read the context here,
  // while the creation parameter is at hand, and still call the base so that the view finishes its
  // own creation.
  int OnCreate(LPCREATESTRUCT cs) {
    auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
    if (!context) ++s_withoutContext;
    // The kind check guards the static_cast below: a context may carry no document or one of
    // another class, and then s_font stays as it was.
    if (context && context->m_pCurrentDoc && context->m_pCurrentDoc->IsKindOf(RUNTIME_CLASS(TestFontDoc)))
      s_font = static_cast<TestFontDoc*>(context->m_pCurrentDoc)->m_hFont;
    return CView::OnCreate(cs);
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestFontView, CView)
BEGIN_MESSAGE_MAP(TestFontView, CView)
ON_WM_CREATE()
END_MESSAGE_MAP()
HFONT TestFontView::s_font = nullptr;
int TestFontView::s_withoutContext = 0;

namespace {

TEST(AfxDocument, IsARunTimeClassCommandTargetThatSerializesThroughItsOverride) {
  EXPECT_STREQ(RUNTIME_CLASS(CDocument)->m_lpszClassName, "CDocument");
  std::unique_ptr<CObject> made(RUNTIME_CLASS(TestFontDoc)->CreateObject());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDocument)));
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
  CDocument plain;
  EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(TestFontDoc)));

  // Serialize is reached through the base class and moves the field both ways.
  static_cast<TestFontDoc*>(made.get())->m_dwData = 0x11223344;
  CMemFile file;
  {
    // The inner block destroys the archive before the file length is checked, since an archive may
    // keep bytes in its buffer until it closes.
    CArchive ar(&file, CArchive::store);
    made->Serialize(ar);
  }
  ASSERT_EQ(file.GetLength(), 4u);
  BYTE bytes[4] = {};
  file.SeekToBegin();
  file.Read(bytes, 4);
  // The number is stored with its low byte first, so 0x11223344 becomes 44 33 22 11.
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 4), (std::vector<BYTE>{0x44, 0x33, 0x22, 0x11}));
  TestFontDoc loaded;
  // The check above left the file position at 4, the end of the data; loading needs it back at the
  // start.
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    // The cast to CObject makes the call go through the virtual function, so it passes only if
    // TestFontDoc overrides the right signature.
    static_cast<CObject&>(loaded).Serialize(ar);
  }
  EXPECT_EQ(loaded.m_dwData, 0x11223344u);
}

TEST(AfxDocument, CreateHandsTheContextToTheWindowProcedure) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  TestFontDoc doc;
  CCreateContext context;
  context.m_pCurrentDoc = &doc;
  struct Case {
    CCreateContext* context;
  } cases[] = {{&context}, {nullptr}};
  for (const Case& c : cases) {
    // A fresh record for each case: otherwise the null case could see the pointer of the case
    // before it, and creates would reach 2.
    g_seen = Seen{};
    CWnd child;
    ASSERT_TRUE(child.Create(RecordingClass(), u"child", WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 7, c.context));
    EXPECT_EQ(g_seen.ncCreate, c.context);
    EXPECT_EQ(g_seen.create, c.context);
    EXPECT_EQ(g_seen.creates, 1);
    EXPECT_EQ(child.GetDlgCtrlID(), 7);
    // The call passes only WS_VISIBLE, so the child style must have been added by Create itself.
    EXPECT_TRUE(child.GetStyle() & WS_CHILD);
  }
}

TEST(AfxDocument, SplitterPanesSeeTheCurrentDocumentOfTheContext) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
  CSplitterWnd splitter;
  ASSERT_TRUE(splitter.CreateStatic(&frame, 1, 2));
  TestFontDoc doc;
  doc.m_hFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  CCreateContext context;
  context.m_pCurrentDoc = &doc;
  TestFontView::s_font = nullptr;
  TestFontView::s_withoutContext = 0;
  ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(TestFontView), CSize(100, 100), &context));
  EXPECT_EQ(TestFontView::s_font, doc.m_hFont);
  // Without a context the view is made all the same and learns of no document.
  ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(TestFontView), CSize(100, 100), nullptr));
  // The first pane had a context and added nothing, so the count of 1 comes from the second pane
  // alone.
  EXPECT_EQ(TestFontView::s_withoutContext, 1);
  EXPECT_NE(splitter.GetPane(0, 1), nullptr);
}

}  // namespace
