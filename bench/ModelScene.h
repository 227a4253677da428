#pragma once
// The two sides of the model benchmarks on the X display: the program's
// document shown in a 3-D window of the window layer, and bare Open
// CASCADE (a viewer, a context and a view of its own window on the same
// graphic driver) showing the same parts.
#include <AIS_InteractiveContext.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <memory>

#include "bench/ModelPackage.h"
#include "core/AssemblyDoc.h"
#include "platform/win/WinApi.h"
#include "views/OcctViewWindow.h"

namespace qmbench {

constexpr int kViewWidth = 1024, kViewHeight = 768;

// A 3-D window of the given kind that counts the paint messages it handles.
template <class View>
class Counting : public View {
 public:
  int paints = 0;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_PAINT) ++paints;
    return View::WindowProc(msg, wParam, lParam);
  }
};

class ProgramScene {
 public:
  // The 3-D window: the plain base of the 3-D windows, or the program's
  // main view (with its bars, hover tip and timers).
  enum class ViewKind { kBase, kMainView };
  explicit ProgramScene(ViewKind kind = ViewKind::kBase);
  ~ProgramScene();
  ProgramScene(const ProgramScene&) = delete;
  ProgramScene& operator=(const ProgramScene&) = delete;

  // Clears the document, loads the current package, shows every part and
  // draws the fitted view; false when the package did not load.
  bool LoadAndShow();
  void Redraw();
  HWND Frame() const { return m_frame; }
  CAssemblyDoc& Doc() { return *m_doc; }
  // Paint messages the 3-D window handled so far.
  int Paints() const { return *m_paints; }

 private:
  std::unique_ptr<CAssemblyDoc> m_doc;
  HWND m_frame = nullptr;
  std::unique_ptr<qm::OcctViewWindow> m_window;
  const int* m_paints = nullptr;
};

class BareScene {
 public:
  // The view on the program's graphic driver, meshing with the deviation
  // of the program's context (the same picture, the same work).
  explicit BareScene(const CAssemblyDoc& program);
  ~BareScene();
  BareScene(const BareScene&) = delete;
  BareScene& operator=(const BareScene&) = delete;

  // Reads the package's shape set, shows every part as its library shape
  // at its placement and draws the fitted view.
  void LoadAndShow(const ModelPackage& package);
  void Redraw();
  const Handle(Xw_Window) & Window() const { return m_window; }

 private:
  Handle(V3d_Viewer) m_viewer;
  Handle(AIS_InteractiveContext) m_context;
  Handle(V3d_View) m_view;
  Handle(Xw_Window) m_window;
};

// Starts the program's application object on the X display.
void StartOnDisplay(int& argc, char** argv);

// Runs the window layer's event loop for `ms` milliseconds.
void RunEventLoop(HWND anyWindow, unsigned ms);

}  // namespace qmbench
