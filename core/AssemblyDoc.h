#pragma once
// CAssemblyDoc: the single document. It owns the Open CASCADE graphic
// driver, the main viewer and the interactive context that every 3-D view of
// the main window shares, the model container, and the id of the hand tool
// the user holds.
#include <AIS_InteractiveContext.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>

#include <string>

#include "core/AssemblyModel.h"
#include "core/QMDocument.h"

class CAssemblyDoc : public QMDocument {
 public:
  CAssemblyDoc();
  ~CAssemblyDoc() override;

  const Handle(Graphic3d_GraphicDriver) & GetGraphicDevice() const { return m_device; }
  const Handle(V3d_Viewer) & GetViewer() const { return m_viewer; }
  const Handle(AIS_InteractiveContext) & GetContext() const { return m_context; }
  std::string GetCurrentToolId() const { return m_heldTool; }
  void SetCurrentToolId(const std::string& id) { m_heldTool = id; }

  // Stops the main view's animation timers, removes every displayed object
  // and deletes everything the model holds.
  void ClearAssemblyModel();
  // Loads the current model package (settings: data root and model folder);
  // 0 when its model or library file cannot be read.
  int LoadAssemblyModel();

  AssemblyModel m_model;

 private:
  std::string m_heldTool;
  Handle(Graphic3d_GraphicDriver) m_device;
  Handle(V3d_Viewer) m_viewer;
  Handle(AIS_InteractiveContext) m_context;
};

// The document, set by the program's start-up (and by tests).
extern CAssemblyDoc* g_pAssemblyDoc;
