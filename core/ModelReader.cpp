/*
 * Turns a package's model file into linked parts, components, dependencies and mate rings, and
 * parses the tool-use texts found in it. ReadAssemblyStructure binds the file, then runs four
 * passes whose order matters: parts, the components that group them, dependencies that may name
 * either, and mate groups that compare owners and dependencies. The passes share the model being
 * filled and the ModelFile() reader, and number their sections from 1. A pass that finds an
 * inconsistency reports it and calls Fail, which empties the model and throws;
 * ReadAssemblyStructure catches that and returns false.
 */
#include "core/ModelReader.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <set>

#include "core/AssemblyFrame.h"
#include "core/AssemblyModel.h"
#include "core/CoreMessages.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/MainView.h"
#include "core/PackageReaders.h"
#include "core/Shapes.h"
#include "core/TransformText.h"
#include "platform/Format.h"
#include "platform/Paths.h"

namespace {

using coremsg::Note;
using coremsg::Tip;
using coremsg::Warn;

// Takes its argument by value because the two trim helpers change the text in place.
std::string Trimmed(std::string text) {
  TrimLeftSpaces(text);
  TrimRightSpaces(text);
  return text;
}

// Splits a part id into its library part and suffix: the text before the
// first '*' (when it is not the first character) and the text after it.
void SplitPartId(const std::string& id, std::string& library, std::string& suffix) {
  // "BOLT*2" gives "BOLT" and "2", and "A*B*C" gives "A" and "B*C". "*X" stays whole with an empty
  // suffix.
  size_t star = id.find('*');
  if (star == std::string::npos || star == 0) {
    library = id;
    suffix.clear();
  } else {
    library = id.substr(0, star);
    suffix = id.substr(star + 1);
  }
}

// The stored view a VIEWID names; none without a VIEWID, even when a view
// has no name.
KVT::ViewState* ViewStateOf(const AssemblyModel& model, const std::string& section) {
  std::string name = ModelFile().GetValue(section, "VIEWID");
  return name.empty() ? nullptr : model.FindViewState(name);
}

// Carries no data, because the message has been reported by the time it is thrown.
struct ReadFailure {};

// Every part and component made so far goes; the read then fails.
[[noreturn]] void Fail(AssemblyModel& model) {
  // Callers must format their message before calling Fail, since the names they print belong to
  // objects that go here.
  model.ClearParts();
  model.ClearComponents();
  throw ReadFailure{};
}

// A dependency cycle: the first object found on one, or null.
KVT::AssemblyObject* FindDependencyCycle(const AssemblyModel& model) {
  // Depth-first walk along m_dependencies only; component membership is not followed. The map is
  // shared by all starting objects, so a finished object is not walked again. With A depending on
  // B and B on A, visiting A marks it 1, B is marked 1, and the second visit to A finds the 1 and
  // returns A.
  std::map<const KVT::AssemblyObject*, int> state;  // 1 on the path, 2 done
  std::function<KVT::AssemblyObject*(KVT::AssemblyObject*)> visit =
      [&](KVT::AssemblyObject* o) -> KVT::AssemblyObject* {
    // An unseen object starts at 0. The reference stays valid while deeper visits insert, because
    // std::map does not move its entries.
    int& s = state[o];
    if (s == 1) return o;
    if (s == 2) return nullptr;
    s = 1;
    for (KVT::AssemblyObject* d : o->m_dependencies)
      if (KVT::AssemblyObject* hit = visit(d)) return hit;
    state[o] = 2;
    return nullptr;
  };
  for (KVT::ModelPart* p : model.m_parts)
    if (KVT::AssemblyObject* hit = visit(p)) return hit;
  for (KVT::Component* c : model.m_components)
    if (KVT::AssemblyObject* hit = visit(c)) return hit;
  return nullptr;
}

// Makes one part per MODELn section, in file order. ReadDependencies later pairs m_parts[i] with
// section MODEL(i+1), so the list must be empty on entry and no section may be skipped without
// failing.
void ReadParts(AssemblyModel& model, const std::string& packageFolder) {
  int num = ModelFile().GetValueI("GENERAL", "NUMMODEL");
  for (int i = 1; i <= num; ++i) {
    std::string section = "MODEL" + std::to_string(i);
    std::string id = Trimmed(ModelFile().GetValue(section, "ID"));
    std::string refId = ModelFile().GetValue(section, "REF");
    if (id.empty()) {
      Note(Tip("TIP42"), section, packageFolder);
      Fail(model);
    }
    std::string libraryId, suffix;
    SplitPartId(id, libraryId, suffix);
    KVT::LibraryPart* library = model.FindLibraryPartById(libraryId);
    if (!library) {
      Note(Tip("TIP43"), libraryId);
      Fail(model);
    }
    KVT::LibraryRef* ref = nullptr;
    if (!refId.empty()) {
      ref = model.FindLibraryRefById(refId);
      if (!ref) {
        Note(Tip("TIP44"), refId);
        Fail(model);
      }
    }
    // A copy is told apart by its suffix: library name "Bolt" with suffix "2" becomes "Bolt_2".
    std::string name = library->m_name;
    if (!suffix.empty()) name += "_" + suffix;
    // The test is on the text being empty, not on its value, so a written 0 still overrides the
    // library's colour or material.
    COLORREF color =
        ModelFile().GetValue(section, "COLOR").empty() ? library->m_color : ModelFile().GetValueRGB(section, "COLOR");
    int material =
        ModelFile().GetValue(section, "MAT").empty() ? library->m_material : ModelFile().GetValueI(section, "MAT");
    auto* part = new KVT::ModelPart(id, name, library->m_tip, ref, color, material, library);
    // The model gets the part before its tools are checked, so a failure further down removes this
    // part along with the others.
    model.m_parts.push_back(part);

    part->m_viewState = ViewStateOf(model, section);
    ReadPathList(ModelFile(), section, "MODELEXPLOSE", PathKind::Assembly, *part);
    ReadPlacementList(ModelFile(), section, "MODELTRANS", PlacementKind::Object, part->m_placement);
    ReadPlacementList(ModelFile(), section, "REFTRANS", PlacementKind::Object, part->m_targetPlacement);
    // One part with an exploded path is enough to raise the flag for the whole model.
    if (ReadPathList(ModelFile(), section, "VIEWEXPLODE", PathKind::Exploded, *part) > 0) model.m_hasExplodedView = 1;

    for (const std::string& use : SplitIdList(ModelFile().GetValue(section, "TOOL"))) {
      ToolUseText parsed = ParseToolUse(use);
      KVT::ToolObject* tool = model.FindToolById(parsed.toolId);
      if (!tool) {
        Note(Tip("TIP45"), parsed.toolId, part->m_id);
        Fail(model);
      }
      // A tool without a model counts 0 positions, so the first two tests reject every number and
      // the third never dereferences the null m_toolModel. The third also keeps the position
      // inside the list when m_workPosNum is larger than it.
      int count = tool->m_toolModel ? tool->m_toolModel->m_workPosNum : 0;
      if (parsed.position < 1 || parsed.position > count ||
          static_cast<size_t>(parsed.position) > tool->m_toolModel->m_workPositions.size()) {
        Note(Tip("TIP46"), parsed.toolId, part->m_id);
        Fail(model);
      }
      part->m_toolUses.push_back(KVT::UseTool{tool, parsed.position});
    }
  }
}

// Builds the components in section order. A sub-component is found only if an earlier section made
// it, so inner components have to come before the ones that contain them.
void ReadComponents(AssemblyModel& model, const std::string& modelName) {
  int num = ModelFile().GetValueI("GENERAL", "COMPONENTNUM");
  for (int l = 1; l <= num; ++l) {
    std::string section = "COMP" + std::to_string(l);
    std::string n = std::to_string(l);
    std::string name = ModelText().GetValue(modelName, "COMP_NAME" + n);
    std::string tip = ModelText().GetValue(modelName, "COMP_TIP" + n);
    std::string id = Trimmed(ModelFile().GetValue(section, "ID"));

    // Null for a new id; a repeated id updates the component already made. A component that lists
    // itself in its first section is therefore not found below and fails as an unknown member.
    KVT::Component* existing = model.FindComponentById(id);
    std::vector<KVT::ModelPart*> parts;
    std::vector<KVT::Component*> subs;
    int members = ModelFile().GetValueI(section, "PARTNUM");
    for (int k = 1; k <= members; ++k) {
      std::string value = Trimmed(ModelFile().GetValue(section, "PART" + std::to_string(k)));
      // Parts are tried first, so an id shared by a part and a component means the part.
      if (KVT::ModelPart* part = model.FindPart(value)) {
        parts.push_back(part);
      } else if (KVT::Component* sub = model.FindComponentById(value)) {
        // A component inside itself, or listed twice, would make every walk
        // of the tree run for ever or count it twice.
        if (sub == existing) {
          Warn("组件\"%s\"不能包含自己", sub->m_name);
          Fail(model);
        }
        bool repeated = false;
        for (KVT::Component* s : subs) repeated = repeated || s == sub;
        // For a new component existing is null, so a sub-component with any owner fails. A
        // repeated section may list again the sub-components it already owns.
        if (repeated || (sub->m_owner && sub->m_owner != existing)) {
          Warn("组件\"%s\"被多次列为子组件", sub->m_name);
          Fail(model);
        }
        subs.push_back(sub);
      } else {
        Warn(Tip("TIP36"), value, section);
        Fail(model);
      }
    }
    std::string refId = ModelFile().GetValue(section, "REF");
    KVT::LibraryRef* ref = nullptr;
    if (!refId.empty()) {
      ref = model.FindLibraryRefById(refId);
      if (!ref) {
        Warn(Tip("TIP37"), refId);
        Fail(model);
      }
    }
    KVT::Component* comp = existing;
    if (!comp) {
      comp = new KVT::Component(id, name, tip, ref, parts);
      model.m_components.push_back(comp);
    }
    comp->m_viewState = ViewStateOf(model, section);
    for (KVT::Component* sub : subs) sub->m_owner = comp;
    comp->SetMembers(ref, parts, subs);
    for (KVT::ModelPart* part : parts) {
      // This also catches a part listed twice in one component: the first round sets its owner and
      // the second finds it set.
      if (part->m_owner) {
        Warn(Tip("TIP38"), part->m_name, part->m_owner->m_name, comp->m_name);
        Fail(model);
      }
      part->m_owner = comp;
    }
    ReadPathList(ModelFile(), section, "MODELEXPLOSE", PathKind::Assembly, *comp);
    ReadPathList(ModelFile(), section, "VIEWEXPLODE", PathKind::Exploded, *comp);
  }
  // Checked after all sections because a repeated one can close a loop: B takes A, then a second
  // section for A takes B.
  for (KVT::Component* comp : model.m_components) {
    if (comp->Contains(comp)) {
      Warn("组件\"%s\"不能包含自己", comp->m_name);
      Fail(model);
    }
  }
}

// Needs all parts and components in place, since an id may name an object from a later section.
void ReadDependencies(AssemblyModel& model) {
  for (size_t i = 0; i < model.m_parts.size(); ++i) {
    KVT::ModelPart* part = model.m_parts[i];
    std::string section = "MODEL" + std::to_string(i + 1);
    std::vector<std::string> ids = SplitIdList(Trimmed(ModelFile().GetValue(section, "DEPENDENCY")));
    if (ids.empty()) {
      if (part->m_refSource) {
        Warn("零件\"%s\"没有依赖零件或组件，它的装配基准应为空", part->m_name);
        Fail(model);
      }
      if (!part->m_assemblyPath.atoms.empty()) {
        Warn("零件\"%s\"没有依赖零件或组件，它的装配方向应为空", part->m_name);
        Fail(model);
      }
      continue;
    }
    for (const std::string& id : ids) {
      KVT::AssemblyObject* dep = model.FindObjectByExactId(id);
      if (!dep) {
        Warn(Tip("TIP47"), id, part->m_id);
        Fail(model);
      }
      if (dep == part) {
        Warn("零件%s的依赖零件不能指向自己", part->m_name);
        Fail(model);
      }
      part->m_dependencies.push_back(dep);
    }
  }
  int num = ModelFile().GetValueI("GENERAL", "COMPONENTNUM");
  std::set<KVT::Component*> done;  // a repeated section adds nothing twice
  for (int l = 1; l <= num; ++l) {
    std::string section = "COMP" + std::to_string(l);
    KVT::Component* comp = model.FindComponentById(Trimmed(ModelFile().GetValue(section, "ID")));
    // The insert reports false for a component already handled, so the first section's
    // dependencies are the ones that count.
    if (!comp || !done.insert(comp).second) continue;
    std::vector<std::string> ids = SplitIdList(Trimmed(ModelFile().GetValue(section, "DEPENDENCY")));
    if (ids.empty()) {
      if (comp->m_refSource) {
        Warn("组件\"%s\"没有依赖零件或组件，它的装配基准应为空", comp->m_name);
        Fail(model);
      }
      continue;
    }
    for (const std::string& id : ids) {
      KVT::AssemblyObject* dep = model.FindObjectByExactId(id);
      if (!dep) {
        Warn(Tip("TIP39"), id, section);
        Fail(model);
      }
      // The cycle search below would miss a dependency on the component's own content, because it
      // does not follow membership.
      if (dep == comp || comp->Contains(dep)) {
        Warn("组件\"%s\"的依赖零件或组件，不能指向自己或者自己包含的零件或组件\"%s\"", comp->m_name, dep->m_name);
        Fail(model);
      }
      comp->m_dependencies.push_back(dep);
    }
  }
  // A cycle of dependencies can never be assembled.
  if (KVT::AssemblyObject* hit = FindDependencyCycle(model)) {
    Warn("零件或组件\"%s\"的依赖关系形成循环", hit->m_name);
    Fail(model);
  }
}

void ReadMateGroups(AssemblyModel& model) {
  // Groups are read up to the first missing number: with MATE1 and MATE3 present, only MATE1 is
  // read.
  for (int g = 1; ModelFile().FindKey("MATE" + std::to_string(g)) >= 0; ++g) {
    std::string section = "MATE" + std::to_string(g);
    std::vector<KVT::AssemblyObject*> members;
    for (int k = 1;; ++k) {
      std::string key = "MODLE" + std::to_string(k);
      std::string value = Trimmed(ModelFile().GetValue(section, key));
      if (value.empty()) break;
      KVT::AssemblyObject* member = model.FindObjectById(value);
      if (!member) {
        Warn("[%s]中的[%s]=\"%s\"装配件不存在", section, key, value);
        Fail(model);
      }
      // Repeats within the group need their own test, since m_nextMate is not set until the group
      // is linked at the end.
      for (KVT::AssemblyObject* m : members)
        if (m == member) {
          Warn("[%s]中的装配件%s有重复", section, member->m_name);
          Fail(model);
        }
      // One ring per object: a member of two groups would join two rings
      // into a loop that never returns to its start.
      if (member->m_nextMate) {
        Warn("[%s]中的装配件%s已经属于另一个装配组", section, member->m_name);
        Fail(model);
      }
      members.push_back(member);
    }
    if (members.size() < 2) {
      Warn("[%s]中的装配件数量应该在两个及两个以上", section);
      Fail(model);
    }
    // Comparing each member with the first is enough, as equality with it makes them all agree.
    for (size_t k = 1; k < members.size(); ++k) {
      if (!KVT::SameObjectSet(members[0]->m_dependencies, members[k]->m_dependencies)) {
        Warn("[%s]中的装配件%s与%s的依赖零件或组件不一致", section, members[0]->m_name, members[k]->m_name);
        Fail(model);
      }
      // Members are placed together, so they must belong to one component.
      if (members[0]->m_owner != members[k]->m_owner) {
        Warn("[%s]中的装配件%s与%s不属于同一个组件", section, members[0]->m_name, members[k]->m_name);
        Fail(model);
      }
    }
    KVT::LinkMateRing(members);
  }
}

}  // namespace

// "T1" gives position 1 and "T1@P3" gives position 3. "T1@3" gives 0, because the 3 is the skipped
// character.
ToolUseText ParseToolUse(const std::string& text) {
  ToolUseText out;
  size_t at = text.find('@');
  if (at == std::string::npos || at == 0) {
    out.toolId = text;
    return out;
  }
  out.toolId = text.substr(0, at);
  // The character right after the '@' is skipped; the number starts after it.
  size_t start = at + 2;
  // Stays 0 when no number can be read, since from_chars leaves its target unchanged on failure.
  // ReadParts rejects 0.
  out.position = 0;
  // For a text ending in '@', start lies beyond the end and substr would throw.
  if (start < text.size()) {
    // A C-locale integer after blanks, as the files are written everywhere.
    std::string_view digits = std::string_view(text).substr(start);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front()))) digits.remove_prefix(1);
    // from_chars accepts a minus sign but not a plus, so the plus is removed first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::from_chars(digits.data(), digits.data() + digits.size(), out.position);
  }
  return out;
}

bool ReadAssemblyStructure(AssemblyModel& model, const std::string& packageFolder) {
  model.m_hasExplodedView = 0;
  if (!BindModelFile(packageFolder)) {
    Note("%s", Tip("TIP5"));
    if (g_pMainView) g_pMainView->Redraw();
    return false;
  }
  std::string modelName = g_pGlobalInfor ? g_pGlobalInfor->GetModelName() : std::string();
  try {
    ReadParts(model, packageFolder);
    ReadComponents(model, modelName);
    ReadDependencies(model);
    // With no components there is nothing left to complete, so the flag is set at once.
    if (model.m_components.empty()) model.m_allComponentsDone = 1;
    ReadMateGroups(model);
  } catch (const ReadFailure&) {
    // ReadMateGroups can fail after the flag was set, so it is taken back here.
    model.m_allComponentsDone = 0;
    return false;
  }
  return true;
}
