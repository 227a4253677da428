// Placing a part from the library bar in the main frame on the sample gear
// pump, with the real pointer: a click on the part's button in the bar, then
// a click in the main 3-D view places it and the message list tells what can
// follow; a part that must wait is refused with a warning row. A left click
// gives the view the keyboard focus.
#include <gtest/gtest.h>

#include "XPointer.h"
#include "core/KvtModel.h"
#include "core/LibraryCatalogue.h"
#include "settings_frame_fixture.h"
#include "shell/MainFrame.h"
#include "shell/QNListCtrl.h"
#include "skin/Window.h"
#include "tests/platform/WinTestUtil.h"
#include "views/QMAssemblyView.h"

using namespace qmtest;

namespace {

class PlacingFrame : public SampleMainFrame {
 protected:
  void SetUp() override {
    SampleMainFrame::SetUp();
    ASSERT_TRUE(hwnd);
    frame->SetMessageSink([](const std::string&) {});
    ASSERT_TRUE(env.doc->LoadAssemblyModel());
    frame->RefreshForModel();
    frame->EnterPracticeMode();
    frame->MoveWindow(0, 0, 1280, 800);
    frame->ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitExposed(hwnd));
  }

  // The middle of a skin control on the screen.
  POINT ControlOnScreen(const char* name) const {
    RECT r{};
    if (duPlugin* c = frame->Control(name)) c->GetRect(&r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(hwnd, &p);
    return p;
  }
  POINT ViewCentreOnScreen() const {
    RECT r;
    ::GetWindowRect(frame->MainView()->GetSafeHwnd(), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static bool Click(POINT p) { return ClickOnScreen(p.x, p.y); }

  // The middle of the bar's button of the element on the screen.
  POINT ButtonOnScreen(const std::string& element) const {
    const ElementList& parts = CatalogueElements(1);
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i]->m_id == element) {
        const std::string name = "ltp_layout_btn_0_" + std::to_string(i % 2) + "_0" + std::to_string(i / 2);
        return ControlOnScreen(name.c_str());
      }
    ADD_FAILURE() << "no button for " << element;
    return POINT{0, 0};
  }
  // The first part of the element, not placed yet.
  KVT::ModelPart* PartOf(const std::string& element) const {
    for (KVT::ModelPart* p : env.doc->m_model.m_parts)
      if (p->m_libraryPart && p->m_libraryPart->m_id == element && !p->ASSEMBLED) return p;
    return nullptr;
  }
};

// The parameter: whether placing is animated.
class PlacingTest : public PlacingFrame, public ::testing::WithParamInterface<bool> {};
using PlacingFocus = PlacingFrame;

TEST_P(PlacingTest, ABarClickThenAClickInTheViewPlacesThePartThatMayGoNow) {
  g_pGlobalInfor->m_animInAssembly = GetParam();
  CAssemblyOpenglView* view = frame->MainView();
  const std::vector<AssemblyMsg>& messages = frame->MessageList()->Messages();

  // The pump housing, the bar's first part, waits for the shaft units: it is
  // refused with a warning row.
  ASSERT_TRUE(Click(ButtonOnScreen("housing")));
  ASSERT_TRUE(PumpUntil([&] { return view->GetPendingPartName() == "housing"; }, 5000))
      << "the bar click left no pending element with the view";
  ASSERT_TRUE(Click(ViewCentreOnScreen()));
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }, 5000)) << "the refusal reported nothing";
  EXPECT_EQ(messages.front().type, AssemblyMsg::kWarning);
  ASSERT_NE(PartOf("housing"), nullptr) << "the housing was placed";

  // The drive shaft starts its unit and needs no tool: placed.
  KVT::ModelPart* shaft = PartOf("drive_shaft");
  ASSERT_NE(shaft, nullptr);
  ASSERT_TRUE(env.doc->m_model.CanAssembleNow(shaft));
  const size_t rows = messages.size();
  ASSERT_TRUE(Click(ButtonOnScreen("drive_shaft")));
  ASSERT_TRUE(PumpUntil([&] { return view->GetPendingPartName() == "drive_shaft"; }, 5000));
  // The camera flies to the part; the view takes clicks again after it.
  ASSERT_TRUE(PumpUntil([&] { return !view->IsFlying(); }, 5000));
  ASSERT_TRUE(Click(ViewCentreOnScreen()));
  ASSERT_TRUE(PumpUntil([&] { return shaft->ASSEMBLED == 1; }, 10000)) << "the click in the view placed nothing";
  EXPECT_GT(messages.size(), rows) << "the placement reported nothing";
}

TEST_F(PlacingFocus, ALeftClickGivesTheViewTheFocus) {
  HWND view = frame->MainView()->GetSafeHwnd();
  frame->MessageList()->SetFocus();
  ASSERT_NE(::GetFocus(), view);
  ::SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 200));
  ::SendMessage(view, WM_LBUTTONUP, 0, MAKELPARAM(20, 200));
  EXPECT_EQ(::GetFocus(), view);
}

INSTANTIATE_TEST_SUITE_P(Placing, PlacingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Animated" : "Instant";
                         });

}  // namespace
