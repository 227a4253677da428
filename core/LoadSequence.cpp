/*
 * Fills the document's model stage by stage, with the shapes, tools, library and stored views in
 * place before the structure that refers to them.
 */
#include "core/AssemblyDoc.h"
#include "core/MainView.h"
#include "core/ModelReader.h"
#include "core/PackageReaders.h"
#include "core/Shapes.h"

int CAssemblyDoc::LoadAssemblyModel() {
  if (g_pMainView) g_pMainView->SetWaitCursor(true);
  ModelFileReading reading;
  ReadShapeSet();
  ReadToolFile(m_model, ToolPackageFolder());
  std::string package = CurrentPackageFolder();
  if (!ReadModelLibrary(m_model, package)) return 0;  // the wait cursor stays; the caller reports
  ReadViewStates(m_model, package);
  // A failed structure skips the procedures but still redraws and returns 1.
  if (ReadAssemblyStructure(m_model, package)) ReadProcedures(package, m_model);
  if (g_pMainView) {
    g_pMainView->FitAll();
    g_pMainView->Redraw();
    g_pMainView->SetWaitCursor(false);
  }
  return 1;
}
