/*
 * Builds the chain 3-D display rests on, in the order driver, viewer, context, then hands the
 * context to the model. Each is created from the one before, so the destructor releases them in
 * reverse, after the model has been emptied. If the driver fails, all three handles stay null; if
 * a later step fails, viewer and context are dropped and the driver is kept.
 */
#include "core/AssemblyDoc.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Standard_Failure.hxx>

#include "core/MainView.h"
#include "platform/Report.h"

CAssemblyDoc* g_pAssemblyDoc = nullptr;

CAssemblyDoc::CAssemblyDoc() {
  try {
    Handle(Aspect_DisplayConnection) display = new Aspect_DisplayConnection();
    m_device = new OpenGl_GraphicDriver(display, true);
  } catch (const Standard_Failure&) {
    m_device.Nullify();
    qm::ShowSystemMessage("Fatal Error in graphic initialisation");
  }
  if (m_device.IsNull()) return;

  try {
    m_viewer = new V3d_Viewer(m_device);
    m_viewer->SetDefaultViewSize(1000.0);
    m_viewer->SetDefaultViewProj(V3d_XposYnegZpos);
    m_viewer->SetDefaultBackgroundColor(Quantity_Color(Quantity_NOC_GRAY30));
    m_viewer->SetDefaultVisualization(V3d_ZBUFFER);
    m_viewer->SetComputedMode(true);
    m_viewer->SetDefaultComputedMode(false);
    m_viewer->SetDefaultLights();
    m_viewer->SetLightOn();
    m_viewer->SetDefaultTypeOfView(V3d_PERSPECTIVE);

    m_context = new AIS_InteractiveContext(m_viewer);
    m_context->SetIsoNumber(0, AIS_TOI_Both);
    m_context->SetDeviationCoefficient(0.1);
    m_model.m_context = m_context;
  } catch (const Standard_Failure&) {
    m_context.Nullify();
    m_viewer.Nullify();
    qm::ShowSystemMessage("Fatal Error in graphic initialisation");
  }
}

CAssemblyDoc::~CAssemblyDoc() {
  // Must come first: the model takes its shapes out through the context, which it skips once its
  // handle is null.
  ClearAssemblyModel();
  m_model.m_context.Nullify();
  m_context.Nullify();
  m_viewer.Nullify();
  m_device.Nullify();
}

void CAssemblyDoc::ClearAssemblyModel() {
  if (g_pMainView) g_pMainView->StopAnimationTimers();
  m_model.Clear();
}
