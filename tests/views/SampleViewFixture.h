#pragma once
// A fixture for the main 3-D views on the sample gear pump: the core's
// program-wide objects with the sample model loaded, and a top-level window
// of its own for the views. Derived fixtures destroy their views before
// calling TearDown.
#include <gtest/gtest.h>
#include <optional>

#include <QApplication>

#include <memory>

#include "RecordingFrame.h"
#include "SampleEnvironment.h"
#include "platform/win/WinApi.h"

namespace qmtest {

class SampleViewTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "sample_view_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    WNDCLASSEX wc;
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
      return DefWindowProc(hwnd, msg, wParam, lParam);
    };
    wc.lpszClassName = "QmSampleViewTestFrame";
    RegisterClassEx(&wc);
  }
  // The sample model of the data root loaded and a shown top-level window
  // of the size.
  void SetUpSample(int width, int height, const std::string& root = QM_TEST_DATA_ROOT) {
    m_env = std::make_unique<Env>(root);
    ASSERT_TRUE(m_env->env.HasContext()) << "no graphic device (is DISPLAY set?)";
    docSlot.emplace(g_pAssemblyDoc, m_env->env.doc.get());
    ASSERT_EQ(Doc().LoadAssemblyModel(), 1);
    m_top = CreateWindowEx(0, "QmSampleViewTestFrame", "frame", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(m_top, nullptr);
    qm::win::PumpMessages();
  }
  void TearDown() override {
    if (m_top) DestroyWindow(m_top);
    docSlot.reset();
    m_env.reset();
  }
  CAssemblyDoc& Doc() { return *m_env->env.doc; }
  std::optional<qm::ScopedOverride<CAssemblyDoc>> docSlot;
  AssemblyModel& Model() { return Doc().m_model; }
  RecordingFrame& Frame() { return m_env->frame; }

  struct Env {
    explicit Env(const std::string& root) : env(&frame, root) {}
    RecordingFrame frame;
    SampleEnvironment env;
  };
  std::unique_ptr<Env> m_env;
  HWND m_top = nullptr;
};

}  // namespace qmtest
