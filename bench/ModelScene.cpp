/*
 * Sets up two windows showing the same model and pumps the messages they need. StartOnDisplay must
 * run first, since it registers the window class that ProgramScene creates its frame with.
 * BareScene is then built from the program's document, taking over its graphic driver and mesh
 * precision, and reads the shapes straight from the package. Either LoadAndShow can be called
 * repeatedly, as it starts by emptying its scene.
 */
#include "bench/ModelScene.h"

#include <AIS_Shape.hxx>
#include <BinTools_ShapeSet.hxx>
#include <Graphic3d_GraphicDriver.hxx>

#include <fstream>

#include "platform/win/Application.h"
#include "views/QMAssemblyView.h"

namespace qmbench {

void StartOnDisplay(int& argc, char** argv) {
  qm::win::StartApplication(argc, argv);
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "QmBenchFrame";
  RegisterClassEx(&wc);
}

void RunEventLoop(HWND anyWindow, unsigned ms) {
  constexpr UINT_PTR kEnd = 0xBE7C;
  SetTimer(anyWindow, kEnd, ms, nullptr);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    // The end timer is caught here and goes no further; timers with another id or window are
    // dispatched as usual.
    if (msg.message == WM_TIMER && msg.hwnd == anyWindow && msg.wParam == kEnd) break;
    DispatchMessage(&msg);
  }
  KillTimer(anyWindow, kEnd);
}

ProgramScene::ProgramScene(ViewKind kind) : m_doc(std::make_unique<CAssemblyDoc>()) {
  g_pAssemblyDoc = m_doc.get();
  m_frame = CreateWindowEx(0, "QmBenchFrame", "bench", WS_POPUP | WS_VISIBLE, 0, 0, kViewWidth, kViewHeight, nullptr,
                           nullptr, nullptr, nullptr);
  RECT r{0, 0, kViewWidth, kViewHeight};
  if (kind == ViewKind::kMainView) {
    auto view = std::make_unique<Counting<CAssemblyOpenglView>>();
    view->Create(m_frame, r, m_doc.get());
    // The counter sits inside the view object, out of reach of the base pointer in m_window.
    // Moving the unique_ptr leaves the object where it is, so this address stays good.
    m_paints = &view->paints;
    m_window = std::move(view);
  } else {
    auto view = std::make_unique<Counting<qm::OcctViewWindow>>();
    view->Create(m_frame, r, m_doc->GetViewer());
    m_paints = &view->paints;
    m_window = std::move(view);
  }
}

ProgramScene::~ProgramScene() {
  // The view goes while its frame and document still exist; m_doc is freed after this body, when
  // the global no longer points to it.
  m_window.reset();
  DestroyWindow(m_frame);
  g_pAssemblyDoc = nullptr;
}

bool ProgramScene::LoadAndShow() {
  m_doc->ClearAssemblyModel();
  if (!m_doc->LoadAssemblyModel() || !m_doc->m_model.ShowByName("PART", true)) return false;
  if (!m_window->View().IsNull()) m_window->View()->FitAll(0.01, false);
  m_window->Redraw();
  return true;
}

void ProgramScene::Redraw() {
  if (m_window->View().IsNull()) return;
  m_window->View()->Invalidate();
  m_window->Redraw();
}

BareScene::BareScene(const CAssemblyDoc& program) {
  const Handle(Graphic3d_GraphicDriver)& driver = program.GetGraphicDevice();
  m_viewer = new V3d_Viewer(driver);
  m_viewer->SetDefaultLights();
  m_viewer->SetLightOn();
  m_context = new AIS_InteractiveContext(m_viewer);
  m_context->SetDeviationCoefficient(program.GetContext()->DeviationCoefficient());
  m_window = new Xw_Window(driver->GetDisplayConnection(), "bare", 0, 0, kViewWidth, kViewHeight);
  m_view = m_viewer->CreateView();
  m_view->SetWindow(m_window);
  m_window->Map();
}

BareScene::~BareScene() { m_view->Remove(); }

void BareScene::LoadAndShow(const ModelPackage& package) {
  m_context->RemoveAll(false);
  // A new set is read on each call, so its shapes carry no mesh yet and meshing is part of the
  // work every time. Copies of one library part share the underlying shape.
  BinTools_ShapeSet set;
  std::ifstream in(package.ShapeSetPath(), std::ios::binary);
  set.Read(in);
  for (const ModelPackage::Part& part : package.Parts()) {
    Handle(AIS_Shape) shape = new AIS_Shape(set.Shape(part.shape).Located(TopLoc_Location(part.placement)));
    m_context->Display(shape, AIS_Shaded, 0, false);
  }
  m_view->FitAll(0.01, false);
  m_view->Redraw();
}

void BareScene::Redraw() {
  m_view->Invalidate();
  m_view->Redraw();
}

}  // namespace qmbench
