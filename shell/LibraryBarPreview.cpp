// The library bar's two 3-D panes: the preview of a picked element and the
// teaching page's view of an item's parts.
#include <vector>

#include "core/AssemblyDoc.h"
#include "core/AssemblyFrame.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/Shapes.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/LibraryBar.h"
#include "views/ThreeDWnd.h"

namespace {

// A warning row with the text of a "CMainFrm" key filled with the name; the
// filled text is passed on as it is.
void WarnAbout(const char* key, const std::string& name) {
  if (!g_pAssemblyFrame) return;
  const std::string text = qm::FormatText(LangText().GetValueNoMark("CMainFrm", key), name);
  // The name is filled in first and the result goes through "%s", so a '%' in it is not taken for
  // a directive.
  g_pAssemblyFrame->Warning("%s", text);
}

// Shows the wait cursor while a shape is bound, then the arrow when the
// binding failed; true when the object has its shape.
template <class Bind>
bool BindWithWaitCursor(bool loaded, Bind bind) {
  if (loaded) return true;
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  if (bind()) return true;
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return false;
}

bool EnsurePartShape(KVT::ModelPart* part) {
  return BindWithWaitCursor(!part->m_shape.IsNull(), [part] { return BindPartShape(part); });
}

bool EnsureToolShape(KVT::ToolObject* tool) {
  // ShowTool reads the model without a check, so a binding counts only when it leaves m_toolModel
  // set as well.
  const bool loaded = tool->m_toolModel && !tool->m_toolModel->m_shape.IsNull();
  return BindWithWaitCursor(loaded, [tool] { return BindToolShape(tool) && tool->m_toolModel; });
}

void ShowPart(C3DWnd& view, KVT::ModelPart* part, bool eraseFirst, const std::string& hover) {
  // Needs a bound shape, so callers go through EnsurePartShape first.
  view.DisplayShape(part->m_color, part->m_shape->Shape(), part->m_material, eraseFirst, hover);
  view.SetShapeTransparency(part->m_shape->Shape(), part->m_translucent != 0);
}

void ShowTool(C3DWnd& view, KVT::ToolObject* tool, bool eraseFirst, const std::string& hover) {
  const KVT::ToolModel* model = tool->m_toolModel;
  view.DisplayShape(model->m_color, model->m_shape, model->m_material, eraseFirst, hover);
}

KVT::Component* FindComponent(const AssemblyModel& model, const std::string& name) {
  KVT::Component* c = model.FindComponentById(name);
  return c ? c : model.FindComponentByName(name);
}

// The text between the separators, without blanks on either side.
std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// The non-empty pieces between separators.
std::vector<std::string> Pieces(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= text.size()) {
    // Without a further separator the rest is the last piece, and setting at to end + 1 then ends
    // the loop. "a;;b" gives "a" and "b".
    const std::size_t end = std::min(text.find(separator, at), text.size());
    if (end > at) out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Shows the named objects of a teaching part list, one group after another.
class TeachingDisplay {
 public:
  // One object serves one list: m_first lasts over all its groups, so only the first shape shown
  // asks the view to erase.
  TeachingDisplay(C3DWnd& view, const AssemblyModel& model) : m_view(view), m_model(model) {}

  // False when a name stopped the display.
  bool ShowName(std::string name, std::string& hover) {
    // The search starts at 1, so a leading '#' stays part of the name. "a#key" looks up the text
    // of "key" as the hover and goes on with "a".
    const auto hash = name.find('#', 1);
    if (hash != std::string::npos) {
      hover = ModelText().GetValueNoMark("HTML", name.substr(hash + 1));
      name.resize(hash);
    }
    std::vector<KVT::ModelPart*> parts;
    // A part of that name counts alone, the first one found; only without one are the parts of
    // that library id taken.
    for (KVT::ModelPart* p : m_model.m_parts) {
      if (qm::EqualsNoCase(p->m_name, name)) {
        parts.push_back(p);
        break;
      }
    }
    if (parts.empty()) parts = m_model.CollectPartsByLibraryId(name);
    KVT::Component* component = FindComponent(m_model, name);
    // Part and component under one name cannot be told apart, so neither is shown. A tool is
    // looked up only after both fail, so it never makes a name ambiguous.
    if (!parts.empty() && component) return Warn("ERRORMSG1", name);
    if (!parts.empty()) {
      // The default hover is stored through the reference, so later names of the group without a
      // key show it too.
      if (hover.empty() && parts.front()->m_libraryPart) hover = parts.front()->m_libraryPart->m_name;
      return ShowParts(parts, hover);
    }
    if (component) {
      SetCursor(LoadCursor(nullptr, IDC_WAIT));
      std::vector<KVT::ModelPart*> members;
      component->CollectParts(members);
      if (hover.empty()) hover = component->m_name;
      return ShowParts(members, hover);
    }
    if (KVT::ToolObject* tool = FindTool(name)) {
      if (!EnsureToolShape(tool)) return Stop();
      if (hover.empty()) hover = tool->m_name;
      ShowTool(m_view, tool, TakeFirst(), hover);
      return true;
    }
    return Warn("ERRORMSG2", name);
  }

 private:
  bool ShowParts(const std::vector<KVT::ModelPart*>& parts, const std::string& hover) {
    // A part that cannot be bound ends the whole list; the parts shown before it stay.
    for (KVT::ModelPart* part : parts) {
      if (!EnsurePartShape(part)) return Stop();
      ShowPart(m_view, part, TakeFirst(), hover);
    }
    return true;
  }

  KVT::ToolObject* FindTool(const std::string& name) const {
    // The ids of all tools are compared before any name, so an id beats the name of an earlier
    // tool.
    for (KVT::ToolObject* t : m_model.m_tools) {
      if (qm::EqualsNoCase(t->m_id, name)) return t;
    }
    for (KVT::ToolObject* t : m_model.m_tools) {
      if (qm::EqualsNoCase(t->m_name, name)) return t;
    }
    return nullptr;
  }

  bool TakeFirst() {
    const bool first = m_first;
    m_first = false;
    return first;
  }

  bool Warn(const char* key, const std::string& name) {
    WarnAbout(key, name);
    return Stop();
  }

  bool Stop() {
    // ShowTeachingParts returns at once on false and skips its own fit, so what is shown so far is
    // fitted here.
    m_view.FitAll();
    return false;
  }

  C3DWnd& m_view;
  const AssemblyModel& m_model;
  bool m_first = true;
};

}  // namespace

void CLibraryBar::ShowItemInPreview(const std::string& name) {
  if (!m_preview || !g_pAssemblyDoc) return;
  const AssemblyModel& model = g_pAssemblyDoc->m_model;
  KVT::ModelPart* part = model.FindPart(name);
  if (!part) part = model.FindPartByName(name);
  KVT::Component* component = FindComponent(model, name);
  KVT::ToolObject* tool = model.FindToolById(name);
  if (!tool) tool = model.FindToolByName(name);
  // Only a part and a component clash; a tool of the same name gives way to either without a
  // warning.
  if (part && component) {
    WarnAbout("ERRORMSG1", name);
  } else if (part) {
    if (!EnsurePartShape(part)) return;
    ShowPart(*m_preview, part, true, {});
    m_preview->FitAll();
  } else if (component) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    std::vector<KVT::ModelPart*> members;
    component->CollectParts(members);
    bool first = true;
    for (KVT::ModelPart* member : members) {
      if (!EnsurePartShape(member)) return;
      // Only the first member erases the pane; erasing with each would leave just the last part.
      ShowPart(*m_preview, member, first, {});
      first = false;
    }
    m_preview->FitAll();
  } else if (tool) {
    if (!EnsureToolShape(tool)) return;
    ShowTool(*m_preview, tool, true, {});
    m_preview->FitAll();
  } else {
    WarnAbout("ERRORMSG2", name);
  }
}

void CLibraryBar::ShowTeachingParts(const std::string& partList) {
  if (!m_teaching || !g_pAssemblyDoc) return;
  // Emptied first, so an empty list leaves an empty view.
  m_teaching->RemoveAll();
  TeachingDisplay display(*m_teaching, g_pAssemblyDoc->m_model);
  for (const std::string& rawGroup : Pieces(partList, ';')) {
    // The hover lives for one group. In "a#key,b;c" a and b share the text of "key", while c
    // starts empty and falls back to its own default.
    std::string hover;
    for (const std::string& piece : Pieces(Trimmed(rawGroup), ',')) {
      // A blank between two commas names nothing.
      const std::string name = Trimmed(piece);
      if (!name.empty() && !display.ShowName(name, hover)) return;
    }
  }
  m_teaching->FitAll();
}
