// The main frame as the core's frame interface and library bar interface.
#include <ctime>

#include "core/AssemblyDoc.h"
#include "core/KvtModel.h"
#include "core/LibraryCatalogue.h"
#include "platform/Format.h"
#include "shell/LibraryBar.h"
#include "shell/ListTreeCtrl.h"
#include "shell/MainFrame.h"
#include "shell/QNListCtrl.h"

namespace {

// tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as "2024/01"; the seconds are
// left out.
std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return qm::FormatText("%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour, local.tm_min);
}

}  // namespace

// Takes finished text: the two formatting methods expand theirs first, and AppendToLastMessage
// passes its text as it is, so a percent sign in it is not read as a format here.
void CMainFrame::AddMessageRow(int type, std::string text) {
  AssemblyMsg msg;
  msg.time = LocalTimeText();
  msg.message = std::move(text);
  // The tool keeps this backslash when there is no document, no current tool or no tool with that
  // id; the pick is replaced below in each case.
  msg.spare1 = msg.pick = msg.tool = msg.spare2 = "\\";
  if (g_pAssemblyDoc) {
    const std::string toolId = g_pAssemblyDoc->GetCurrentToolId();
    if (!toolId.empty())
      if (const KVT::ToolObject* tool = g_pAssemblyDoc->m_model.FindToolById(toolId)) msg.tool = tool->m_name;
  }
  msg.pick = GetLibraryPick().displayText;
  msg.type = type;
  if (m_msgList) m_msgList->AddMessage(msg);
}

void CMainFrame::AddWarningMessage(std::string_view format, const qm::FormatArgs& args) {
  AddMessageRow(AssemblyMsg::kWarning, qm::FormatTextV(format, args));
}

void CMainFrame::AddNormalMessage(std::string_view format, const qm::FormatArgs& args) {
  AddMessageRow(AssemblyMsg::kNormal, qm::FormatTextV(format, args));
}

void CMainFrame::SetPartAssembled(const std::string& name, int assembled) {
  if (m_partList) m_partList->SetPartCheck(name, assembled != 0);
}

// The count is read before an instance is taken, so an element with none left takes nothing and
// gives 0. Both branches rebuild the bar; the second refreshes the selection first.
int CMainFrame::TakeLibraryElement(const std::string& id) {
  if (GetLibraryElementCount(id) > 0) {
    TakeElementInstance(id);
    RebuildLibraryBar();
    return 1;
  }
  RefreshLibrarySelection();
  RebuildLibraryBar();
  return 0;
}

// The pick ends before the instance goes back, and the bar is rebuilt even when
// ReturnElementInstance gives false.
int CMainFrame::ReturnLibraryElement(const std::string& id) {
  EndLibraryPick();
  const bool known = ReturnElementInstance(id);
  RebuildLibraryBar();
  return known ? 1 : 0;
}

void CMainFrame::AppendToLastMessage(const std::string& text, int toNewest) {
  if (text.empty()) return;
  // A nonzero toNewest adds no row: without a message list the text is dropped.
  if (toNewest) {
    if (m_msgList) m_msgList->AppendToFirstRow(text);
  } else {
    AddMessageRow(AssemblyMsg::kNormal, text);
  }
}

void CMainFrame::ReleaseLibraryElement(const std::string& id) {
  UnlockComponentElement(id);
  RebuildLibraryBar();
}

void CMainFrame::ExhaustLibrary() {
  ZeroLibraryCounts();
  RebuildLibraryBar();
}

int CMainFrame::GetLibraryElementCount(const std::string& id) { return GetElementRemaining(id); }

void CMainFrame::ViewStateChanged(int) {}

void CMainFrame::RebuildLibraryBar() {
  if (m_libraryBar) m_libraryBar->RebuildProductTabs(false);
}

void CMainFrame::ShowItemInPreview(const std::string& name) {
  if (m_libraryBar) m_libraryBar->ShowItemInPreview(name);
}
