/*
 * Turns the progress of an assembly into INI text and restores it from there. AssemblyStateText is
 * the one writer and ReadAssemblyState the one reader, so a change of section or key names has to
 * be made in both. Objects are matched by id and not by position, which lets the model order
 * differ between saving and loading. Restoring sets flags in the model and, on request, rebuilds
 * the library counts of the frame; it displays no shapes itself.
 */
#include "core/AssemblyState.h"

#include <cstdio>

#include "core/AssemblyFrame.h"
#include "core/AssemblyModel.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Report.h"

std::string AssemblyStateText(const AssemblyModel& model) {
  std::string out = "[GENERAL]\n";
  out += qm::FormatText("PARTNUM=%d\n", static_cast<int>(model.m_parts.size()));
  out += qm::FormatText("COMPNUM=%d\n", static_cast<int>(model.m_components.size()));
  if (model.m_currentComponent)
    out += qm::FormatText("CURRCOMP=%s\n\n", model.m_currentComponent->m_id);
  else
    out += "CURRCOMP=NULL\n";
  // Numbers start at 1 and run without gaps, as ReadSections expects; the components start again
  // at 1.
  int n = 1;
  for (const KVT::ModelPart* part : model.m_parts)
    out += qm::FormatText("[PART%d]\nID=%s\nSHOW=%d\nANIMSHOW=%d\nASSEMBLED=%d\n\n", n++, part->m_id, part->SHOW,
                          part->ANIMSHOW, part->ASSEMBLED);
  out += "\n";
  n = 1;
  for (const KVT::Component* comp : model.m_components)
    out += qm::FormatText("[COMP%d]\nID=%s\nDONE=%d\nASSEMBLED=%d\n\n", n++, comp->m_id, comp->DONE, comp->ASSEMBLED);
  return out;
}

bool WriteAssemblyState(const AssemblyModel& model, const std::string& path) {
  return qm::WriteWholeFileAtomic(path, AssemblyStateText(model));
}

namespace {

void Report(const char* key, const std::string& id) {
  qm::ShowSystemMessage(qm::FormatText(LangText().GetValueNoMark("AssemblyDoc", key), id));
}

// Applies the numbered sections "<prefix>1", "<prefix>2", ... up to the count
// of the key in GENERAL. The sections run without gaps: the first one missing
// ends the list with one message, however many the count claims.
template <class Apply>
void ReadSections(const CIniFile& state, const char* countKey, const std::string& prefix, const char* missingKey,
                  Apply apply) {
  long long count = state.GetValueI("GENERAL", countKey);
  for (long long i = 1; i <= count; ++i) {
    std::string section = prefix + std::to_string(i);
    if (state.FindKey(section) < 0) {
      Report(missingKey, section);
      return;
    }
    std::string id = state.GetValue(section, "ID");
    // An unknown id costs one message and the reading goes on, whereas a missing section ends it.
    if (!apply(section, id)) Report(missingKey, id);
  }
}

}  // namespace

// Objects that the text does not mention keep the flags they had.
void ReadAssemblyState(AssemblyModel& model, const CIniFile& state, bool refresh) {
  ReadSections(state, "PARTNUM", "PART", "TIP49", [&](const std::string& section, const std::string& id) {
    KVT::ModelPart* part = model.FindPart(id);
    if (!part) return false;
    part->SHOW = state.GetValueI(section, "SHOW");
    part->ANIMSHOW = state.GetValueI(section, "ANIMSHOW");
    part->ASSEMBLED = state.GetValueI(section, "ASSEMBLED");
    // Not stored in the text but derived: whatever is still to be assembled is a candidate.
    part->CandidateFlag = part->ASSEMBLED == 0 ? 1 : 0;
    return true;
  });
  ReadSections(state, "COMPNUM", "COMP", "TIP50", [&](const std::string& section, const std::string& id) {
    KVT::Component* comp = model.FindComponentById(id);
    if (!comp) return false;
    comp->DONE = state.GetValueI(section, "DONE");
    comp->ASSEMBLED = state.GetValueI(section, "ASSEMBLED");
    comp->CandidateFlag = comp->ASSEMBLED == 0 ? 1 : 0;
    return true;
  });
  std::string current = state.GetValue("GENERAL", "CURRCOMP");
  if (current == "NULL") {
    model.m_currentComponent = nullptr;
  } else if (KVT::Component* comp = model.FindComponentById(current)) {
    model.m_currentComponent = comp;
  } else {
    // An id that is not found leaves the current component of the model unchanged.
    Report("TIP50", current);
  }
  // The placement rules read this flag: it must agree with the restored
  // components.
  model.m_allComponentsDone = model.AllComponentsDone() ? 1 : 0;

  if (refresh && g_pAssemblyFrame) {
    CAssemblyFrame& frame = *g_pAssemblyFrame;
    // The library is emptied first and then gets one element back for each unassembled instance.
    // Four bolts with one assembled give three returns; without the emptying they would be added
    // to the old count.
    frame.ExhaustLibrary();
    for (KVT::ModelPart* part : model.m_parts) {
      if (!part->ASSEMBLED && part->m_libraryPart) frame.ReturnLibraryElement(part->m_libraryPart->m_id);
      frame.SetPartAssembled(part->m_name, part->ASSEMBLED);
    }
    for (KVT::Component* comp : model.m_components) {
      // Only a component that is built but not placed lies in the library; an unfinished one is
      // not yet available there.
      if (comp->DONE && !comp->ASSEMBLED) frame.ReturnLibraryElement(comp->m_id);
      frame.SetPartAssembled(comp->m_name, comp->ASSEMBLED);
    }
  }
}

std::string ExplodeStatePath(const std::string& fileName) { return qm::JoinPath(GetUserDataDir(), fileName); }

void SaveExplodeState(const AssemblyModel& model, const std::string& fileName) {
  std::string path = ExplodeStatePath(fileName);
  // The old file goes first, so that a failed write leaves no earlier state to be loaded by
  // mistake.
  std::remove(path.c_str());
  WriteAssemblyState(model, path);
}

// Text that cannot be read returns false before the model is touched.
bool ReadAssemblyStateText(AssemblyModel& model, const std::string& text, bool refresh) {
  CIniFile state;
  if (!state.ReadFromBytes(text)) return false;
  ReadAssemblyState(model, state, refresh);
  return true;
}

// A missing or unreadable file also leaves the model as it was. A true result means the file was
// read, even if single ids in it were reported as unknown.
bool LoadExplodeState(AssemblyModel& model, const std::string& fileName, bool refresh) {
  std::string path = ExplodeStatePath(fileName);
  if (!qm::PathExists(path)) return false;
  CIniFile state(path);
  if (!state.ReadFile()) return false;
  ReadAssemblyState(model, state, refresh);
  return true;
}
