/*
 * Keeps the pickable elements (kind 1 parts, 2 connections, 3 components) and the toolbar tools,
 * counts the instances left of each element and runs the pick of one of them. Loading joins a
 * picture list with the package's model and library files; display names are copied from the
 * language texts at that moment, so those must be loaded first. A pick marks its element, then
 * either passes the id to the opener in disassembly mode or marks candidates in the model and sets
 * up the drag cursor. The functions share one static Catalogue, whose remaining counts the take
 * and return calls move.
 */
#include "core/LibraryCatalogue.h"

#include <algorithm>
#include <array>

#include "core/AssemblyDoc.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/MainView.h"
#include "core/PackageReaders.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Report.h"
#include "platform/Utility.h"

// Either slot may be null; each use in the functions below tests it first.
ILibraryView* g_pLibraryView = nullptr;
ILibraryBar* g_pLibraryBar = nullptr;

namespace {

// The element lists own their elements through pointers, while the toolbars hold tools by value.
// selectedComponent is an index into components, or -1 for none.
struct Catalogue {
  ElementList parts;
  ElementList connections;
  ElementList components;
  std::array<std::vector<CPartElement>, kToolBarCount> toolBars;
  std::vector<std::string> toolBarCaptions;
  LibraryPick pick;
  int selectedComponent = -1;
};

// Built on first use, so callers do not depend on the order in which static objects are
// initialized.
Catalogue& Cat() {
  static Catalogue catalogue;
  return catalogue;
}

DragCursorMaker& CursorMaker() {
  static DragCursorMaker maker;
  return maker;
}

ComponentOpener& Opener() {
  static ComponentOpener opener;
  return opener;
}

// Indexed by kind minus 1.
const char* const kKindFolders[] = {"parts", "connections", "components"};

ElementList* ListOf(int kind) {
  switch (kind) {
    case 1:
      return &Cat().parts;
    case 2:
      return &Cat().connections;
    case 3:
      return &Cat().components;
    default:
      return nullptr;
  }
}

// Null for an unknown kind or an index outside the list; the queries below turn that into an empty
// text, 0 or false.
CPartElement* ElementAt(int kind, int index) {
  ElementList* list = ListOf(kind);
  if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
  return (*list)[index].get();
}

std::string ModelFolder() { return g_pGlobalInfor ? g_pGlobalInfor->GetModelFolder() : std::string(); }
std::string ModelName() { return g_pGlobalInfor ? g_pGlobalInfor->GetModelName() : std::string(); }

// A path under the data root, as it exists on disk.
std::string DataPath(const std::string& rel) { return qm::ResolvePath(qm::JoinPath(GetLanIniPath(), rel)); }

std::string PictureFolder(const std::string& kindFolder) {
  return qm::JoinPath(GetLanIniPath(), "pictures/" + ModelFolder() + "/" + kindFolder);
}

AssemblyModel* Model() { return g_pAssemblyDoc ? &g_pAssemblyDoc->m_model : nullptr; }

void SetPending(const std::string& id) {
  if (g_pLibraryView) g_pLibraryView->SetPendingPartName(id);
}

// The first element of the list with that id, optionally only unlocked ones.
CPartElement* FindIn(ElementList& list, const std::string& id, bool unlockedOnly) {
  for (auto& e : list)
    if ((!unlockedOnly || !e->m_locked) && qm::EqualsNoCase(e->m_id, id)) return e.get();
  return nullptr;
}

void ForEachElement(const std::function<void(CPartElement&, int kind)>& f) {
  for (int kind = 1; kind <= 3; ++kind)
    for (auto& e : *ListOf(kind)) f(*e, kind);
}

// The cap keeps remaining at or below total: 2 of 2 stays 2. A total of 0 keeps the count at 0.
void GiveBack(CPartElement& e) { e.m_remaining = std::min(e.m_remaining + 1, e.m_total); }

// The model and library files of the current package, read once for a
// whole catalogue.
struct PackageTexts {
  CIniFile model;
  CIniFile library;
  bool modelRead = false;
  bool libraryRead = false;

  // The two reads do not depend on each other. Without the model file LookupIn gives 0 for each
  // id, so LoadPictureCatalogue adds nothing.
  PackageTexts() {
    std::string folder = CurrentPackageFolder();
    model.SetPath(PackageFilePath(folder, "model"));
    modelRead = model.ReadFile();
    library.SetPath(PackageFilePath(folder, "library"));
    libraryRead = library.ReadFile();
  }
};

// Returns the number of instances of id in the model file and sets its display name. The name goes
// by position: if the id stands in section 4 of the library file, PART_NAME4 is used, so the
// language texts must keep the order of that file. Components take their position from the model
// file and use COMP_NAME.
int LookupIn(const PackageTexts& texts, const std::string& id, int kind, std::string& displayName) {
  const bool component = kind == 3;
  const char* sectionFormat = component ? "COMP%d" : "MODEL%d";
  const char* countKey = component ? "COMPONENTNUM" : "NUMMODEL";

  displayName.clear();
  const CIniFile& names = component ? texts.model : texts.library;
  int n = names.GetValueI("GENERAL", countKey);
  for (int i = 1; i <= n; ++i) {
    if (!qm::EqualsNoCase(names.GetValue(qm::FormatText(sectionFormat, i), "ID"), id)) continue;
    displayName = ModelText().GetValueNoMark(ModelName(), qm::FormatText(component ? "COMP_NAME%d" : "PART_NAME%d", i));
    break;
  }

  if (!texts.modelRead) return 0;
  int count = 0;
  n = texts.model.GetValueI("GENERAL", countKey);
  for (int i = 1; i <= n; ++i) {
    std::string objectId = texts.model.GetValue(qm::FormatText(sectionFormat, i), "ID");
    // Copies carry a star suffix: BOLT*1 and BOLT*2 count as two of BOLT. A star in first place is
    // not a suffix, so such an id is compared whole.
    size_t star = objectId.find('*');
    if (star != std::string::npos && star > 0) {
      if (qm::EqualsNoCase(objectId.substr(0, star), id)) ++count;
    } else if (qm::EqualsNoCase(objectId, id)) {
      // The element itself without a copy suffix: it has one instance.
      count = 1;
      break;
    }
  }
  return count;
}

// The three steps that end every pick after the counts were set again.
void EndAllPicks() {
  EndLibraryPick();
  ReleaseCurrentTool();
}

}  // namespace

// ------------------------------------------------------------ hooks

DragCursorMaker SetDragCursorMaker(DragCursorMaker maker) {
  // The old maker is moved out before the slot is overwritten, so a caller can install its own for
  // a while and put the old one back.
  DragCursorMaker old = std::move(CursorMaker());
  CursorMaker() = std::move(maker);
  return old;
}

// Without a maker the call counts as success. The overload below passes null instead of a path; it
// is the one used when a pick ends.
bool MakeDragCursor(const std::string& picturePath) { return CursorMaker() ? CursorMaker()(&picturePath) : true; }

bool MakeDragCursor() { return CursorMaker() ? CursorMaker()(nullptr) : true; }

ComponentOpener SetComponentOpener(ComponentOpener opener) {
  ComponentOpener old = std::move(Opener());
  Opener() = std::move(opener);
  return old;
}

// ------------------------------------------------------------ lifetime

void InitLibraryCatalogue() { Cat() = Catalogue(); }

// Destroys the elements, so pointers and references to them must not be used afterwards. The
// reference from GetLibraryPick stays valid, because the pick is assigned in place.
void FreeLibraryCatalogue() {
  FreePictureCatalogues();
  Catalogue& c = Cat();
  for (auto& bar : c.toolBars) bar.clear();
  c.toolBarCaptions.clear();
  c.pick = LibraryPick();
  c.selectedComponent = -1;
}

// ------------------------------------------------------------ loading

void LoadPictureCatalogues() {
  LoadPictureCatalogue(kKindFolders[0], 1, false);
  LoadPictureCatalogue(kKindFolders[1], 2, false);
  LoadPictureCatalogue(kKindFolders[2], 3, true);
}

// Appends to the list of that kind without clearing it, so a reload needs FreePictureCatalogues
// first or the elements appear twice.
void LoadPictureCatalogue(const std::string& kindFolder, int kind, bool locked) {
  ElementList* list = ListOf(kind);
  if (!list) return;
  const std::string folder = PictureFolder(kindFolder);
  CIniFile catalogue(PackageFilePath(folder, "model"));
  if (!catalogue.ReadFile()) {
    qm::ShowSystemMessage(qm::FormatText("Failed to read file %s", catalogue.GetPath()));
    return;
  }
  // Built once for the whole loop, and only after the picture list could be read.
  PackageTexts texts;
  const std::string defaultPicture = DataPath("pictures/default.png");
  int n = catalogue.GetValueI("GENERAL", "NUM");
  for (int e = 0; e < n; ++e) {
    std::string section = qm::FormatText("ENT%d", e);
    std::string id = catalogue.GetValue(section, "ID");
    std::string pictureName = catalogue.GetValue(section, "PICNAME");
    if (pictureName.empty()) pictureName = id;
    std::string displayName;
    int count = LookupIn(texts, id, kind, displayName);
    // An element without an instance in the model is left out, but its entry number stays used. If
    // ENT0 is skipped, ENT1 sits at list index 0 with entry number 2, so the two must not be mixed
    // up.
    if (count <= 0) continue;
    auto element = std::make_unique<CPartElement>();
    element->m_entryNumber = e + 1;
    element->m_pictureId = catalogue.GetValueI(section, "PICID");
    element->m_picturePath = qm::ResolvePath(qm::JoinPath(folder, pictureName + ".png"));
    element->m_defaultPicturePath = defaultPicture;
    element->m_id = id;
    element->m_pictureName = pictureName;
    element->m_locked = locked;
    element->m_total = element->m_remaining = count;
    element->m_displayName = displayName;
    list->push_back(std::move(element));
  }
}

void FreePictureCatalogues() {
  Catalogue& c = Cat();
  c.parts.clear();
  c.connections.clear();
  c.components.clear();
}

// Reads both package files again on each call; for many ids, share one PackageTexts as
// LoadPictureCatalogue does.
int LookupLibraryName(const std::string& id, int kind, std::string& displayName) {
  PackageTexts texts;
  return LookupIn(texts, id, kind, displayName);
}

void LoadToolbarCatalogue() {
  Catalogue& c = Cat();
  // Cleared before the read, so a repeated call does not double the tools and a failed read leaves
  // the bars empty.
  for (auto& bar : c.toolBars) bar.clear();
  c.toolBarCaptions.clear();

  CIniFile file(DataPath("pic/toolbar.ini"));
  if (!file.ReadFile()) return;
  // The limit keeps t inside the fixed array of toolbars.
  int bars = std::min(file.GetValueI("GENERAL", "TOOLBAENUM"), kToolBarCount);
  for (int t = 0; t < bars; ++t) {
    std::string section = qm::FormatText("TOOLBAR%d", t);
    c.toolBarCaptions.push_back(LangText().GetValueNoMark("TOOLBAR", section));
    int n = file.GetValueI(section, "NUM");
    for (int k = 0; k < n; ++k) {
      CPartElement tool;
      tool.m_id = tool.m_displayName = file.GetValue(section, qm::FormatText("ID%d", k));
      // The tool's id is itself the key that gives its picture name.
      tool.m_pictureName = file.GetValue(section, tool.m_id);
      tool.m_toolBitmapPath = DataPath("pictures/tools/" + tool.m_pictureName + ".bmp");
      tool.m_toolIconPath = DataPath("pictures/tools/Icon/" + tool.m_pictureName + ".bmp");
      c.toolBars[t].push_back(std::move(tool));
    }
  }
}

// BOLT*2 gives BOLT; an id without a star, or with it in first place, comes back unchanged.
std::string StripCopySuffix(const std::string& id) {
  size_t star = id.find('*');
  if (star == std::string::npos || star == 0) return id;
  return id.substr(0, star);
}

// ------------------------------------------------------------ queries

const ElementList& CatalogueElements(int kind) {
  // The static empty list allows a reference to be returned for an unknown kind too.
  static const ElementList empty;
  const ElementList* list = ListOf(kind);
  return list ? *list : empty;
}

const std::vector<CPartElement>& ToolBarElements(int bar) {
  static const std::vector<CPartElement> empty;
  if (bar < 0 || bar >= kToolBarCount) return empty;
  return Cat().toolBars[bar];
}

const std::vector<std::string>& ToolBarCaptions() { return Cat().toolBarCaptions; }

LibraryPick& GetLibraryPick() { return Cat().pick; }

// Locked elements are found as well. The lists are searched in the order of the kinds, so an id
// present in two of them gives the lower kind.
int GetElementKind(const std::string& id) {
  const std::string element = StripCopySuffix(id);
  for (int kind = 1; kind <= 3; ++kind)
    if (FindIn(*ListOf(kind), element, false)) return kind;
  return -1;
}

// Sees only unlocked elements, so a locked component gives 0 whatever its count. Unlike
// GetElementKind it does not strip a copy suffix.
int GetElementRemaining(const std::string& id) {
  for (int kind = 1; kind <= 3; ++kind)
    if (CPartElement* e = FindIn(*ListOf(kind), id, true)) return e->m_remaining;
  return 0;
}

// Takes index before kind, as ClearElementCount does, while GetElementCount and GetElementPicture
// take kind first. Both are int, so the compiler does not notice a swap.
std::string GetElementDisplayName(int index, int kind) {
  CPartElement* e = ElementAt(kind, index);
  return e ? e->m_displayName : std::string();
}

int GetElementCount(int kind, int index) {
  CPartElement* e = ElementAt(kind, index);
  return e ? e->m_remaining : 0;
}

bool GetElementPicture(int kind, int index, std::string& pictureName, std::string& picturePath) {
  pictureName.clear();
  picturePath.clear();
  CPartElement* e = ElementAt(kind, index);
  if (!e) return false;
  pictureName = e->m_pictureName;
  picturePath = e->m_picturePath;
  return true;
}

// The total goes to 0 as well, so neither GiveBack nor ResetLibraryCounts can raise the count
// again; for a component UnlockComponentElement can.
void ClearElementCount(int index, int kind) {
  if (CPartElement* e = ElementAt(kind, index)) e->m_remaining = e->m_total = 0;
}

void GetPictureFolderInfo(std::string& path, std::string& name) {
  path = DataPath("pictures/default.png");
  name.clear();
  size_t slash = path.rfind('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (const char* ext : {".png", ".bmp"}) {
    // The size test comes first because size() - 4 would wrap around for a shorter name.
    if (name.size() >= 4 && qm::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ext)) {
      name.resize(name.size() - 4);
      break;
    }
  }
}

void SetSelectedComponentIndex(int index) { Cat().selectedComponent = index < 0 ? -1 : index; }

int GetSelectedComponentIndex(bool& unlocked) {
  Catalogue& c = Cat();
  unlocked = false;
  // The upper bound is tested here and not when the index is set, since the list may have become
  // shorter in between. A stale index is dropped for later calls too.
  if (c.selectedComponent >= static_cast<int>(c.components.size())) c.selectedComponent = -1;
  if (c.selectedComponent >= 0) unlocked = !c.components[c.selectedComponent]->m_locked;
  return c.selectedComponent;
}

std::string GetSelectedComponentId() {
  bool unlocked = false;
  int index = GetSelectedComponentIndex(unlocked);
  return index >= 0 ? Cat().components[index]->m_id : std::string();
}

// ------------------------------------------------------------ counting

bool TakeElementInstance(const std::string& id) {
  Catalogue& c = Cat();
  // Only unlocked elements match here, and a match with nothing left fails at once without trying
  // the components.
  for (ElementList* list : {&c.parts, &c.connections}) {
    if (CPartElement* e = FindIn(*list, id, true)) {
      if (e->m_remaining <= 0) return false;
      --e->m_remaining;
      return true;
    }
  }
  // Components are searched whether locked or not.
  CPartElement* e = FindIn(c.components, id, false);
  if (!e || e->m_remaining <= 0) return false;
  // Taking the last instance locks the component. GetElementRemaining skips locked elements, so
  // the open one is locked first and the sum of what is left is asked afterwards.
  if (--e->m_remaining == 0) {
    if (CPartElement* open = FindIn(c.components, id, true)) open->m_locked = true;
    if (GetElementRemaining(id) == 0) e->m_locked = true;
  }
  return true;
}

// True means that an element of that id was found, even if its count already stood at the total.
bool ReturnElementInstance(const std::string& id) {
  Catalogue& c = Cat();
  for (ElementList* list : {&c.parts, &c.connections}) {
    if (CPartElement* e = FindIn(*list, id, true)) {
      GiveBack(*e);
      return true;
    }
  }
  CPartElement* e = FindIn(c.components, id, false);
  if (!e) return false;
  GiveBack(*e);
  UnlockComponentElement(id);
  if (GetElementRemaining(id) > 0) e->m_locked = false;
  return true;
}

// Sets the count to 1 instead of adding to it, so a second call in a row changes nothing more.
void UnlockComponentElement(const std::string& id) {
  CPartElement* e = FindIn(Cat().components, id, false);
  if (!e) return;
  e->m_locked = false;
  e->m_remaining = 1;
  // The bar may have cleared the total of a component not yet built.
  e->m_total = std::max(e->m_total, 1);
}

void ResetLibraryCounts() {
  ForEachElement([](CPartElement& e, int kind) {
    e.m_remaining = e.m_total;
    e.m_selected = false;
    e.m_reshow = false;
    e.m_locked = kind == 3;
  });
  EndAllPicks();
}

// Totals are kept, so ResetLibraryCounts can bring the full counts back. The elements are
// unlocked, but a count of 0 still stops PickLibraryElement.
void ZeroLibraryCounts() {
  ForEachElement([](CPartElement& e, int) {
    e.m_remaining = 0;
    e.m_selected = false;
    e.m_reshow = false;
    e.m_locked = false;
  });
  EndAllPicks();
}

// Takes the counts from the state of the model, whatever was taken or returned before. With 5
// unassembled and a total of 3 the count becomes 3. Locks and marks stay, and without a document
// nothing changes.
void RecountLibraryElements() {
  AssemblyModel* model = Model();
  if (!model) return;
  ForEachElement([model](CPartElement& e, int kind) {
    int n = kind == 3 ? model->CountComponentUnassembled(e.m_id) : model->CountUnassembledParts(e.m_id);
    e.m_remaining = std::min(n, e.m_total);
  });
}

// ------------------------------------------------------------ picks

bool SelectLibraryElement(int kind, int index, bool catalogue) {
  if (!catalogue) {
    if (kind < 1 || kind > 4) return false;
    // For tools, kind is the toolbar number from 1, so kind 2 reads toolBars[1].
    const std::vector<CPartElement>& bar = Cat().toolBars[kind - 1];
    if (index < 0 || index >= static_cast<int>(bar.size())) return false;
    // A copy, so the tool stays valid even if something called during the pick reloads the
    // toolbars.
    CPartElement tool = bar[index];
    StartToolPick(tool);
    return true;
  }
  CPartElement* e = ElementAt(kind, index);
  if (!e) return false;
  if (kind == 3) {
    PickLibraryElement(*e, kind);
    // Tested after the pick, because in disassembly mode the pick itself may have used the last
    // instance.
    if (e->m_selected && e->m_remaining > 0) e->m_reshow = true;
  } else if (!e->m_locked) {
    PickLibraryElement(*e, kind);
  }
  if (g_pLibraryBar) g_pLibraryBar->RebuildLibraryBar();
  // True says that the element exists, not that the pick took place; a locked or used-up one gives
  // true as well.
  return true;
}

// Turns a/b/c.png into a/b/icon/c.bmp.
std::string IconPathForPicture(const std::string& picturePath) {
  std::string path = qm::ToSlashes(picturePath);
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // Cuts the last four characters, a dot and three letters; a shorter name becomes empty instead
  // of wrapping to a huge size.
  file.resize(file.size() >= 4 ? file.size() - 4 : 0);
  return qm::ResolvePath(qm::JoinPath(folder, "icon/" + file + ".bmp"));
}

// Does nothing for a locked or used-up element. In disassembly mode one instance is used as soon
// as the opener succeeds; otherwise the count is left alone here and TakeElementInstance lowers
// it.
void PickLibraryElement(CPartElement& element, int kind) {
  if (element.m_remaining <= 0 || element.m_locked) return;
  element.m_selected = true;
  // Must run before SetPending(id) below: it clears the other marked elements of this kind through
  // ClearElementPick, which empties the pending name.
  MarkLibraryPick(kind, element.m_entryNumber, element.m_pictureId, true);
  std::string icon = IconPathForPicture(element.m_picturePath);
  const std::string id = element.m_id;

  if (g_pGlobalInfor && g_pGlobalInfor->m_disassembly) {
    if (Opener() && Opener()(id)) {
      if (element.m_remaining > 0) --element.m_remaining;
      if (g_pMainView) g_pMainView->FitAll();
    }
  } else {
    // Also serves as the sign of a running element pick, which EndLibraryPick tests.
    Cat().pick.elementIconPath = icon;
    if (AssemblyModel* model = Model()) model->MarkCandidates(id);
    MakeDragCursor(icon);
    SetPending(id);
    if (g_pMainView) g_pMainView->Redraw();
    if (g_pLibraryView) g_pLibraryView->UseDragCursor(true);
  }
  if (g_pLibraryView) g_pLibraryView->FlyToObjectView(id);
  if (g_pLibraryBar) g_pLibraryBar->ShowItemInPreview(id);
}

// Entry number and picture id together identify the element. With on set, the match is selected
// and recorded as the pick while the others of its kind lose their mark; with on clear, only the
// match loses it.
void MarkLibraryPick(int kind, int entryNumber, int pictureId, bool on) {
  ElementList* list = ListOf(kind);
  if (!list) return;
  for (auto& e : *list) {
    bool same = e->m_entryNumber == entryNumber && e->m_pictureId == pictureId;
    if (on && same) {
      e->m_selected = true;
      LibraryPick& pick = Cat().pick;
      pick.kind = kind;
      pick.pictureId = pictureId;
      pick.displayText = e->m_displayName;
      pick.entryNumber = entryNumber;
    } else if ((on || same) && e->m_selected && e->m_remaining > 0) {
      ClearElementPick(*e);
    }
  }
}

void ClearElementPick(CPartElement& element) {
  element.m_selected = false;
  element.m_reshow = false;
  SetPending("");
}

void StartToolPick(const CPartElement& element) {
  LibraryPick& pick = Cat().pick;
  // Kind 0 has no element list, so RefreshLibrarySelection marks nothing after a tool pick.
  pick.kind = 0;
  pick.entryNumber = 0;
  if (g_pAssemblyDoc) g_pAssemblyDoc->SetCurrentToolId(element.m_displayName);
  pick.toolBitmapPath = element.m_toolBitmapPath;
  pick.toolIconPath = element.m_toolIconPath;
  MakeDragCursor(pick.toolBitmapPath);
}

void EndLibraryPick() {
  LibraryPick& pick = Cat().pick;
  // Without a running element pick it returns here, so repeated calls do no harm and the cursor of
  // a held tool stays.
  if (pick.elementIconPath.empty()) return;
  pick.elementIconPath.clear();
  SetPending("");
  MakeDragCursor();
  if (g_pLibraryView) g_pLibraryView->UseDragCursor(false);
}

void ReleaseCurrentTool() {
  LibraryPick& pick = Cat().pick;
  // The cursor is reset only if a tool was held, which leaves an element's drag cursor alone. The
  // document's tool id is emptied in either case.
  if (!pick.toolBitmapPath.empty()) {
    pick.toolBitmapPath.clear();
    pick.toolIconPath.clear();
    MakeDragCursor();
  }
  if (g_pAssemblyDoc) g_pAssemblyDoc->SetCurrentToolId("");
}

// Clears marks and the pending name only; the drag cursor and icon path stay until EndLibraryPick.
void CancelLibraryPicks() {
  ForEachElement([](CPartElement& e, int) {
    e.m_selected = false;
    e.m_reshow = false;
  });
  SetPending("");
}

void RefreshLibrarySelection() {
  // Covers only the kind of the last pick, and flags those marked elements that still have
  // instances. The pending name is emptied even when there is no list.
  if (ElementList* list = ListOf(Cat().pick.kind))
    for (auto& e : *list)
      if (e->m_selected && e->m_remaining > 0) e->m_reshow = true;
  SetPending("");
}
