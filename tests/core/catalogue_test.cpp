// The library element catalogue on small packages in a temporary data root:
// counting, taking and returning instances, picks and the tool bars. No
// display is needed: the document is made without a graphic device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "PackageFixture.h"
#include "core/AssemblyDoc.h"
#include "core/KvtModel.h"
#include "core/LibraryCatalogue.h"
#include "core/MainView.h"
#include "core/ScopedOverride.h"
#include "platform/Report.h"

using qmtest::CoreEnvironment;

namespace {

// Records what the catalogue asks of the view, the bar and the cursor.
struct RecordingHost : ILibraryView, ILibraryBar, IMainView {
  // One object plays view, bar and main view and writes to one list, so tests can check the order
  // of calls across the three interfaces. The overrides with empty bodies leave no trace in it.
  std::vector<std::string> events;

  void SetPendingPartName(const std::string& id) override { events.push_back("pending:" + id); }
  void FlyToObjectView(const std::string& id) override { events.push_back("fly:" + id); }
  void UseDragCursor(bool drag) override { events.push_back(drag ? "drag" : "arrow"); }
  void RebuildLibraryBar() override { events.push_back("rebuild"); }
  void ShowItemInPreview(const std::string& name) override { events.push_back("preview:" + name); }
  void FitAll() override { events.push_back("fitall"); }
  void FlyTo(const KVT::ViewState&) override {}
  bool IsFlying() const override { return false; }
  void Redraw() override { events.push_back("redraw"); }
  void StopAnimationTimers() override {}
  void StartAnimationTimer(unsigned) override {}
  void SetWaitCursor(bool) override {}
};

// The document without a graphic device, so the test runs on any machine.
std::unique_ptr<CAssemblyDoc> MakeDocWithoutDisplay() {
  // The value is copied because the pointer from getenv need not stay valid once the variable is
  // removed. An empty optional means DISPLAY was not set and must not be created afterwards.
  std::optional<std::string> display;
  if (const char* d = std::getenv("DISPLAY")) display = d;
  ::unsetenv("DISPLAY");
  // Whatever the constructor reports without a display is dropped, so it can't reach the messages
  // the tests count.
  auto previous = qm::SetSystemMessageHandler([](const std::string&) {});
  auto doc = std::make_unique<CAssemblyDoc>();
  qm::SetSystemMessageHandler(previous);
  if (display) ::setenv("DISPLAY", display->c_str(), 1);
  return doc;
}

// One entry of a picture catalogue. An empty picname makes the loader name the picture after the
// id.
struct Entry {
  std::string id;
  std::string picname;
  int picid;
};

struct Catalogue : ::testing::Test {
  CoreEnvironment env;
  // Declared after env, so the document is built while the environment stands and is destroyed
  // before it.
  std::unique_ptr<CAssemblyDoc> doc = MakeDocWithoutDisplay();
  RecordingHost host;
  // The overrides sit in optionals so that SetUp can start them and TearDown can end them at a
  // chosen moment, before the members they point to are destroyed.
  std::optional<qm::ScopedOverride<CAssemblyDoc>> docSlot;
  std::optional<qm::ScopedOverride<ILibraryView>> libraryViewSlot;
  std::optional<qm::ScopedOverride<ILibraryBar>> barSlot;
  std::optional<qm::ScopedOverride<IMainView>> viewSlot;
  std::vector<std::string> messages;
  qm::SystemMessageHandler previousHandler;
  DragCursorMaker previousMaker;

  void SetUp() override {
    InitLibraryCatalogue();
    docSlot.emplace(g_pAssemblyDoc, doc.get());
    libraryViewSlot.emplace(g_pLibraryView, &host);
    barSlot.emplace(g_pLibraryBar, &host);
    viewSlot.emplace(g_pMainView, &host);
    previousHandler = qm::SetSystemMessageHandler([this](const std::string& t) { messages.push_back(t); });
    // Stands in for making a real cursor: it logs the picture path, or "cursor:-" when there is
    // none, and reports success.
    previousMaker = SetDragCursorMaker([this](const std::string* path) {
      host.events.push_back(path ? "cursor:" + *path : "cursor:-");
      return true;
    });
  }
  void TearDown() override {
    // The catalogue is freed while document, view and bar are still installed; the overrides then
    // end in the reverse of the order they began.
    FreeLibraryCatalogue();
    // Tests install openers that capture their own local variables, so one left in place would
    // refer to dead objects.
    SetComponentOpener(nullptr);
    SetDragCursorMaker(previousMaker);
    qm::SetSystemMessageHandler(previousHandler);
    viewSlot.reset();
    barSlot.reset();
    libraryViewSlot.reset();
    docSlot.reset();
  }

  // model.ini with these part and component ids, library.ini and model
  // texts naming each library part and component.
  void WriteModel(const std::vector<std::string>& partIds, const std::vector<std::string>& compIds = {},
                  const std::vector<std::string>& libraryIds = {}) {
    // Model, component and library sections are numbered from 1, unlike the picture catalogue
    // entries, which start at ENT0.
    std::string model = "[GENERAL]\nNUMMODEL=" + std::to_string(partIds.size()) +
                        "\nCOMPONENTNUM=" + std::to_string(compIds.size()) + "\n";
    for (size_t i = 0; i < partIds.size(); ++i)
      model += "[MODEL" + std::to_string(i + 1) + "]\nID=" + partIds[i] + "\n";
    std::string texts = "[m1]\n";
    for (size_t i = 0; i < compIds.size(); ++i) {
      model += "[COMP" + std::to_string(i + 1) + "]\nID=" + compIds[i] + "\n";
      texts += "COMP_NAME" + std::to_string(i + 1) + "=Unit " + compIds[i] + "\n";
    }
    std::string library = "[GENERAL]\nNUMMODEL=" + std::to_string(libraryIds.size()) + "\n";
    for (size_t i = 0; i < libraryIds.size(); ++i) {
      library += "[MODEL" + std::to_string(i + 1) + "]\nID=" + libraryIds[i] + "\n";
      // The number in PART_NAME is the position in the library list, not among the model's parts:
      // gear*1, gear*2 and shaft share the names of two library parts.
      texts += "PART_NAME" + std::to_string(i + 1) + "=Name of " + libraryIds[i] + "\n";
    }
    env.WritePackage("model.ini", model);
    env.WritePackage("library.ini", library);
    // The texts go straight into memory, while the model and library files are written to the
    // package on disk.
    ModelText().ReadFromBytes(texts);
  }

  void WriteCatalogue(const std::string& kindFolder, const std::vector<Entry>& entries) {
    std::string text = "[GENERAL]\nNUM=" + std::to_string(entries.size()) + "\n";
    for (size_t e = 0; e < entries.size(); ++e)
      text += "[ENT" + std::to_string(e) + "]\nID=" + entries[e].id + "\nPICNAME=" + entries[e].picname +
              "\nPICID=" + std::to_string(entries[e].picid) + "\n";
    env.Write("pictures/m1/" + kindFolder + "/model.ini", text);
  }

  // A pump: gear (2 copies), shaft, bolt as connection (3 copies), unit as
  // component.
  void WritePump() {
    WriteModel({"gear*1", "gear*2", "shaft", "bolt*1", "bolt*2", "bolt*3"}, {"unit"}, {"gear", "shaft", "bolt"});
    WriteCatalogue("parts", {{"gear", "gear", 11}, {"shaft", "", 12}});
    WriteCatalogue("connections", {{"bolt", "bolt", 21}});
    WriteCatalogue("components", {{"unit", "unit", 31}});
    // Loading comes last, since it reads the files written above. The totals become gear 2, shaft
    // 1 and bolt 3.
    LoadPictureCatalogues();
  }

  // at() throws on a bad index, so a wrong list size fails the test instead of reading past the
  // end.
  CPartElement& Element(int kind, int index) { return *CatalogueElements(kind).at(index); }
  std::string Root() const { return env.root.path(); }
};

}  // namespace

TEST_F(Catalogue, CountsCopiesOfTheLibraryElementFromTheModelFile) {
  struct Case {
    std::vector<std::string> ids;
    int total;
  };
  // An id counts when its text before the first '*' equals the library id. A plain id sets the
  // total to 1 whatever was counted before it, so B*1, B*2, B gives 1 and not 3. "BB*1", "B1" and
  // "*B" don't match B.
  const Case cases[] = {
      {{"B*1", "B*2", "B*3"}, 3}, {{"B", "B*1"}, 1}, {{"B*1", "B*2", "B"}, 1},  // the plain id ends the count
      {{"b*1", "B*2"}, 2},                                                      // ids ignore case
      {{"B*1*2", "B*3"}, 2},                                                    // the first '*' starts the copy suffix
      {{"BB*1", "B1", "*B"}, 0},  {{}, 0},
  };
  for (const Case& c : cases) {
    WriteModel(c.ids, {}, {"B"});
    std::string name;
    EXPECT_EQ(LookupLibraryName("B", 1, name), c.total) << ::testing::PrintToString(c.ids);
    EXPECT_EQ(name, "Name of B");
  }
  // The lookup goes to the model file at the time of the call: once the file is gone, the same id
  // counts 0.
  std::filesystem::remove(env.Package() + "/model.ini");
  std::string name;
  EXPECT_EQ(LookupLibraryName("B", 1, name), 0);
}

TEST_F(Catalogue, LoadsOnlyTheElementsTheModelUses) {
  WriteModel({"gear*1", "gear*2", "shaft"}, {"unit"}, {"gear", "shaft", "spare"});
  // The unused entry stands first, so position and entry number part ways: gear is at index 0 of
  // the loaded list but keeps entry number 2.
  WriteCatalogue("parts", {{"spare", "spare", 10}, {"gear", "gear_pic", 11}, {"shaft", "", 12}});
  // An empty catalogue still needs its file, because a missing one is reported and this test
  // expects no messages.
  WriteCatalogue("connections", {});
  WriteCatalogue("components", {{"unit", "", 31}, {"other", "", 32}});
  LoadPictureCatalogues();
  EXPECT_TRUE(messages.empty());

  ASSERT_EQ(CatalogueElements(1).size(), 2u);  // "spare" has no instance in the model
  const CPartElement& gear = Element(1, 0);
  EXPECT_EQ(gear.m_id, "gear");
  EXPECT_EQ(gear.m_entryNumber, 2);
  EXPECT_EQ(gear.m_pictureId, 11);
  EXPECT_EQ(gear.m_total, 2);
  EXPECT_EQ(gear.m_remaining, 2);
  EXPECT_EQ(gear.m_displayName, "Name of gear");
  EXPECT_EQ(gear.m_picturePath, Root() + "/pictures/m1/parts/gear_pic.png");
  EXPECT_EQ(gear.m_defaultPicturePath, Root() + "/pictures/default.png");
  EXPECT_FALSE(gear.m_locked);

  const CPartElement& shaft = Element(1, 1);  // an empty PICNAME names the picture after the id
  EXPECT_EQ(shaft.m_pictureName, "shaft");
  EXPECT_EQ(shaft.m_picturePath, Root() + "/pictures/m1/parts/shaft.png");

  ASSERT_EQ(CatalogueElements(3).size(), 1u);
  EXPECT_TRUE(Element(3, 0).m_locked);  // components wait until built
  EXPECT_EQ(Element(3, 0).m_displayName, "Unit unit");
  EXPECT_TRUE(CatalogueElements(2).empty());

  FreePictureCatalogues();
  for (int kind = 1; kind <= 3; ++kind) EXPECT_TRUE(CatalogueElements(kind).empty());
}

TEST_F(Catalogue, MissingPictureCatalogueIsReportedAndGivesNoElements) {
  WriteModel({"gear", "bolt"}, {}, {"gear", "bolt"});
  // Parts and components get no catalogue file. Each gap brings one message, and the kind between
  // them still loads.
  WriteCatalogue("connections", {{"bolt", "", 21}});
  LoadPictureCatalogues();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Failed to read file " + Root() + "/pictures/m1/parts/model.ini");
  EXPECT_EQ(messages[1], "Failed to read file " + Root() + "/pictures/m1/components/model.ini");
  EXPECT_TRUE(CatalogueElements(1).empty());
  EXPECT_EQ(CatalogueElements(2).size(), 1u);
}

TEST_F(Catalogue, QueriesByIndexStayInsideTheLists) {
  WritePump();
  // Mind the argument order: GetElementDisplayName and ClearElementCount take the index first,
  // GetElementCount and GetElementPicture take the kind first.
  EXPECT_EQ(GetElementDisplayName(1, 1), "Name of shaft");
  EXPECT_EQ(GetElementCount(2, 0), 3);
  std::string name, path;
  EXPECT_TRUE(GetElementPicture(1, 0, name, path));
  EXPECT_EQ(name, "gear");
  EXPECT_EQ(path, Root() + "/pictures/m1/parts/gear.png");
  // The pairs are kind and index: one past the two parts, a negative index, kinds just outside 1
  // to 3, and one past the single component.
  for (auto [kind, index] : {std::pair{1, 2}, {1, -1}, {0, 0}, {4, 0}, {3, 1}}) {
    EXPECT_EQ(GetElementDisplayName(index, kind), "");
    EXPECT_EQ(GetElementCount(kind, index), 0);
    EXPECT_FALSE(GetElementPicture(kind, index, name, path));
    // The path still held gear's picture from the call above, so an empty string shows that a
    // failed query clears it.
    EXPECT_EQ(path, "");
    ClearElementCount(index, kind);  // harmless
  }
  // Clearing sets the total to 0 along with the remaining count, so the element has no copies left
  // to give back.
  ClearElementCount(0, 2);
  EXPECT_EQ(Element(2, 0).m_remaining, 0);
  EXPECT_EQ(Element(2, 0).m_total, 0);

  // The path comes first and the name second here, the reverse of GetElementPicture.
  GetPictureFolderInfo(path, name);
  EXPECT_EQ(path, Root() + "/pictures/default.png");
  EXPECT_EQ(name, "default");
}

TEST_F(Catalogue, ElementKindOfAnObjectId) {
  WriteModel({"gear*7", "bolt*1", "*7"}, {"unit"}, {"gear", "bolt", "*7"});
  WriteCatalogue("parts", {{"gear", "", 1}});
  WriteCatalogue("connections", {{"bolt", "", 2}});
  WriteCatalogue("components", {{"unit", "", 3}});
  LoadPictureCatalogues();
  // The id is matched without its copy suffix and without regard to case, but as a whole:
  // "gearbox" is not gear. "*7" gives -1 although the model has it, because no catalogue lists it
  // yet.
  const std::pair<const char*, int> cases[] = {
      {"GEAR*7", 1}, {"gear", 1}, {"bolt*1", 2}, {"UNIT", 3}, {"*7", -1}, {"unknown", -1}, {"", -1}, {"gearbox", -1},
  };
  for (auto [id, kind] : cases) EXPECT_EQ(GetElementKind(id), kind) << id;

  // An id that begins with '*' names a library part of that whole id, as
  // the model reader reads it.
  WriteCatalogue("parts", {{"gear", "", 1}, {"*7", "", 4}});
  FreePictureCatalogues();
  LoadPictureCatalogues();
  EXPECT_EQ(GetElementKind("*7"), 1);
}

TEST_F(Catalogue, TakingAndReturningPartInstances) {
  WriteModel({"B*1", "B*2", "C"}, {}, {"B", "C"});
  // B is entered twice on purpose. Both elements get a total of 2, which lets the test see which
  // of the twins a call works on.
  WriteCatalogue("parts", {{"B", "", 1}, {"B", "", 2}});
  WriteCatalogue("connections", {{"C", "", 3}});
  WriteCatalogue("components", {});
  LoadPictureCatalogues();
  ASSERT_EQ(CatalogueElements(1).size(), 2u);
  // With one copy left in the first twin, a single take empties it while the second still has two.
  Element(1, 0).m_remaining = 1;

  EXPECT_TRUE(TakeElementInstance("b"));
  EXPECT_EQ(Element(1, 0).m_remaining, 0);
  // The first unlocked element decides, even when a later one has instances.
  EXPECT_FALSE(TakeElementInstance("B"));
  EXPECT_EQ(Element(1, 1).m_remaining, 2);
  EXPECT_EQ(GetElementRemaining("B"), 0);

  EXPECT_TRUE(TakeElementInstance("C"));
  EXPECT_FALSE(TakeElementInstance("C"));
  EXPECT_FALSE(TakeElementInstance("nothing"));

  // The result says that the element was found, not that the count rose: from 0, four returns give
  // 1, 2, 2, 2 and are true throughout.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ReturnElementInstance("B"));
  EXPECT_EQ(Element(1, 0).m_remaining, 2);  // never above the total
  EXPECT_TRUE(ReturnElementInstance("C"));
  EXPECT_TRUE(ReturnElementInstance("C"));
  EXPECT_EQ(Element(2, 0).m_remaining, 1);
  EXPECT_FALSE(ReturnElementInstance("nothing"));

  // A locked element is passed over.
  Element(1, 0).m_locked = true;
  // With the first twin locked, the answer comes from the second, which the calls above left at 2.
  EXPECT_EQ(GetElementRemaining("B"), 2);
  EXPECT_TRUE(TakeElementInstance("B"));
  EXPECT_EQ(Element(1, 1).m_remaining, 1);
}

TEST_F(Catalogue, ComponentIsLockedUntilBuiltAndWhileTaken) {
  WritePump();
  CPartElement& unit = Element(3, 0);
  ASSERT_TRUE(unit.m_locked);
  EXPECT_EQ(GetElementRemaining("unit"), 0);  // a locked element offers nothing

  // The bar clears component counts when it is rebuilt after a load.
  ClearElementCount(0, 3);
  EXPECT_FALSE(TakeElementInstance("unit"));

  UnlockComponentElement("UNIT");
  EXPECT_FALSE(unit.m_locked);
  EXPECT_EQ(unit.m_remaining, 1);
  EXPECT_EQ(unit.m_total, 1);
  EXPECT_EQ(GetElementRemaining("unit"), 1);

  // Taking a component locks it again, which taking a part does not do. Returning it lifts the
  // lock.
  EXPECT_TRUE(TakeElementInstance("unit"));
  EXPECT_TRUE(unit.m_locked);
  EXPECT_EQ(unit.m_remaining, 0);
  EXPECT_FALSE(TakeElementInstance("unit"));

  EXPECT_TRUE(ReturnElementInstance("unit"));
  EXPECT_FALSE(unit.m_locked);
  EXPECT_EQ(unit.m_remaining, 1);
  // A second return finds the component already back; it is still true, and the count stays at 1.
  EXPECT_TRUE(ReturnElementInstance("unit"));
  EXPECT_EQ(unit.m_remaining, 1);
  EXPECT_FALSE(ReturnElementInstance("none"));
  UnlockComponentElement("none");  // harmless
}

TEST_F(Catalogue, PickingAnElementInAssembly) {
  WritePump();
  env.Write("pictures/m1/parts/Icon/GEAR.bmp", "BM");  // the icon's folder and name differ in case
  ASSERT_TRUE(SelectLibraryElement(1, 0, true));
  // The reference shows the current pick, so the checks after later calls read it without fetching
  // it again.
  const LibraryPick& pick = GetLibraryPick();
  const std::string icon = Root() + "/pictures/m1/parts/Icon/GEAR.bmp";
  EXPECT_EQ(pick.kind, 1);
  EXPECT_EQ(pick.pictureId, 11);
  EXPECT_EQ(pick.entryNumber, 1);
  EXPECT_EQ(pick.displayText, "Name of gear");
  // The path derived from the picture is icon/gear.bmp. The file on disk is spelled Icon/GEAR.bmp,
  // and the pick must hold that spelling to open it where file names are case-sensitive.
  EXPECT_EQ(pick.elementIconPath, icon);
  EXPECT_TRUE(Element(1, 0).m_selected);
  EXPECT_EQ(host.events, (std::vector<std::string>{"cursor:" + icon, "pending:gear", "redraw", "drag", "fly:gear",
                                                   "preview:gear", "rebuild"}));

  // Picking another element of the kind unpicks the first.
  host.events.clear();
  ASSERT_TRUE(SelectLibraryElement(1, 1, true));
  EXPECT_FALSE(Element(1, 0).m_selected);
  EXPECT_TRUE(Element(1, 1).m_selected);
  EXPECT_EQ(pick.pictureId, 12);
  // No icon file exists for shaft, so the derived lower-case path is kept as it is.
  EXPECT_EQ(pick.elementIconPath, Root() + "/pictures/m1/parts/icon/shaft.bmp");
  // An empty pending name at the front shows that the earlier pick is ended before the new one
  // begins.
  EXPECT_EQ(host.events.front(), "pending:");

  // Ending the pick drops the element and rebuilds the cursor from the pick.
  host.events.clear();
  EndLibraryPick();
  EXPECT_EQ(pick.elementIconPath, "");
  EXPECT_EQ(host.events, (std::vector<std::string>{"pending:", "cursor:-", "arrow"}));
  host.events.clear();
  // With nothing picked, ending again must not touch the view or the cursor.
  EndLibraryPick();
  EXPECT_TRUE(host.events.empty());
}

TEST_F(Catalogue, ElementsWithoutInstancesOrLockedAreNotPicked) {
  WritePump();
  Element(1, 0).m_remaining = 0;
  // True means that kind and index name an element, not that it was picked. An element without
  // copies left gets no more than a rebuild of the bar.
  ASSERT_TRUE(SelectLibraryElement(1, 0, true));
  EXPECT_FALSE(Element(1, 0).m_selected);
  ASSERT_TRUE(SelectLibraryElement(3, 0, true));  // still locked
  EXPECT_FALSE(Element(3, 0).m_selected);
  EXPECT_FALSE(Element(3, 0).m_reshow);
  EXPECT_EQ(host.events, (std::vector<std::string>{"rebuild", "rebuild"}));
  EXPECT_EQ(GetLibraryPick().elementIconPath, "");

  // The same call that was refused above now picks the component, so the lock alone stood in the
  // way.
  UnlockComponentElement("unit");
  ASSERT_TRUE(SelectLibraryElement(3, 0, true));
  EXPECT_TRUE(Element(3, 0).m_selected);
  EXPECT_TRUE(Element(3, 0).m_reshow);
  EXPECT_EQ(GetLibraryPick().kind, 3);
}

TEST_F(Catalogue, SelectionOutsideTheListsIsRefused) {
  WritePump();
  LoadToolbarCatalogue();  // no tool bar file: no tools
  // The fields are kind, index and catalogue or tool. With false, the first number is a tool bar
  // counted from 1: {1, 0, false} fails because no bar is loaded, and the same call picks a tool
  // in later tests.
  const std::tuple<int, int, bool> cases[] = {
      {1, 2, true}, {1, -1, true}, {2, 1, true},  {3, 5, true},  {0, 0, true},
      {4, 0, true}, {1, 0, false}, {0, 0, false}, {5, 0, false}, {-1, 0, false},
  };
  for (auto [kind, index, catalogue] : cases) {
    EXPECT_FALSE(SelectLibraryElement(kind, index, catalogue)) << kind << " " << index << " " << catalogue;
  }
  // A refused selection leaves no trace: no bar rebuild, no pick text and no tool.
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(GetLibraryPick().displayText, "");
  EXPECT_EQ(doc->GetCurrentToolId(), "");
}

TEST_F(Catalogue, PickingInTheDisassemblyDirectionOpensTheComponent) {
  WritePump();
  env.settings->m_disassembly = true;
  UnlockComponentElement("unit");
  std::vector<std::string> opened;
  bool result = false;
  // The opener captures result by reference, so setting it later changes the answer without
  // installing a new opener.
  SetComponentOpener([&](const std::string& id) {
    opened.push_back(id);
    return result;
  });

  ASSERT_TRUE(SelectLibraryElement(3, 0, true));  // refused by the rules
  EXPECT_EQ(opened, std::vector<std::string>{"unit"});
  // When the opener refuses, the component keeps its count of 1 and the view is not fitted, but
  // the call still returns true.
  EXPECT_EQ(Element(3, 0).m_remaining, 1);
  EXPECT_EQ(host.events, (std::vector<std::string>{"fly:unit", "preview:unit", "rebuild"}));

  host.events.clear();
  result = true;
  ASSERT_TRUE(SelectLibraryElement(3, 0, true));
  EXPECT_EQ(Element(3, 0).m_remaining, 0);
  // On success the view is fitted before it flies to the component, and the count drops from 1 to
  // 0.
  EXPECT_EQ(host.events, (std::vector<std::string>{"fitall", "fly:unit", "preview:unit", "rebuild"}));
  EXPECT_EQ(GetLibraryPick().elementIconPath, "");  // nothing is carried to the view

  // Without an opener the pick ends as a refusal does. The count is put back by hand because the
  // successful opening used it up.
  SetComponentOpener(nullptr);
  Element(3, 0).m_remaining = 1;
  ASSERT_TRUE(SelectLibraryElement(3, 0, true));
  EXPECT_EQ(Element(3, 0).m_remaining, 1);
}

TEST_F(Catalogue, ToolBarsFromTheToolBarFile) {
  LangText().ReadFromBytes("[TOOLBAR]\nTOOLBAR0=Wrenches\nTOOLBAR1=Keys\n");
  // Tools are looked up in two steps: ID0 gives the id W17, and the key W17 then gives the picture
  // name wrench17. Bars and ids are numbered from 0.
  env.Write("pic/toolbar.ini",
            "[GENERAL]\nTOOLBAENUM=2\n[TOOLBAR0]\nNUM=2\nID0=W17\nID1=W13\nW17=wrench17\nW13=wrench13\n"
            "[TOOLBAR1]\nNUM=1\nID0=K5\nK5=key5\n");
  for (int load = 0; load < 2; ++load) {  // a reload replaces the tool bars
    LoadToolbarCatalogue();
    ASSERT_EQ(ToolBarElements(0).size(), 2u);
    ASSERT_EQ(ToolBarElements(1).size(), 1u);
    EXPECT_TRUE(ToolBarElements(2).empty());
    EXPECT_EQ(ToolBarCaptions(), (std::vector<std::string>{"Wrenches", "Keys"}));
  }
  const CPartElement& w17 = ToolBarElements(0)[0];
  EXPECT_EQ(w17.m_id, "W17");
  // The tool's own id serves as its display name; the language text supplies captions for the
  // bars.
  EXPECT_EQ(w17.m_displayName, "W17");
  EXPECT_EQ(w17.m_pictureName, "wrench17");
  EXPECT_EQ(w17.m_toolBitmapPath, Root() + "/pictures/tools/wrench17.bmp");
  EXPECT_EQ(w17.m_toolIconPath, Root() + "/pictures/tools/Icon/wrench17.bmp");
  EXPECT_EQ(w17.m_picturePath, "");
  EXPECT_TRUE(ToolBarElements(5).empty());
  EXPECT_TRUE(ToolBarElements(-1).empty());

  // More than five tool bars: the first five are kept.
  std::string text = "[GENERAL]\nTOOLBAENUM=7\n";
  // Bars 2 to 6 have no caption in the language text and the tools no picture key, yet a kept bar
  // still gets a caption entry, so the list has five.
  for (int t = 0; t < 7; ++t) text += "[TOOLBAR" + std::to_string(t) + "]\nNUM=1\nID0=T" + std::to_string(t) + "\n";
  env.Write("pic/toolbar.ini", text);
  LoadToolbarCatalogue();
  EXPECT_EQ(ToolBarCaptions().size(), 5u);
  EXPECT_EQ(ToolBarElements(4).at(0).m_id, "T4");

  std::filesystem::remove(env.root / "pic/toolbar.ini");
  // A missing tool bar file empties the bars without a message, whereas a missing picture
  // catalogue is reported.
  LoadToolbarCatalogue();
  EXPECT_TRUE(ToolBarElements(0).empty());
  EXPECT_TRUE(ToolBarCaptions().empty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(Catalogue, HoldingAndReleasingAHandTool) {
  WritePump();
  env.Write("pic/toolbar.ini", "[GENERAL]\nTOOLBAENUM=1\n[TOOLBAR0]\nNUM=1\nID0=W17\nW17=wrench17\n");
  LoadToolbarCatalogue();
  const std::string bitmap = Root() + "/pictures/tools/wrench17.bmp";

  ASSERT_TRUE(SelectLibraryElement(1, 0, true));  // an element first, then the tool
  host.events.clear();
  // Tool bar 1 in this call is section TOOLBAR0 in the file.
  ASSERT_TRUE(SelectLibraryElement(1, 0, false));
  const LibraryPick& pick = GetLibraryPick();
  EXPECT_EQ(doc->GetCurrentToolId(), "W17");
  // Kind 0 and entry number 0 mark the pick as a tool, while the icon path of the gear picked
  // before stays in the same record.
  EXPECT_EQ(pick.kind, 0);
  EXPECT_EQ(pick.entryNumber, 0);
  EXPECT_EQ(pick.toolBitmapPath, bitmap);
  EXPECT_EQ(pick.toolIconPath, Root() + "/pictures/tools/Icon/wrench17.bmp");
  EXPECT_FALSE(pick.elementIconPath.empty());  // the element is still held
  // Picking a tool rebuilds the cursor from the tool's bitmap, even with an element held, and does
  // not touch view or bar.
  EXPECT_EQ(host.events, std::vector<std::string>{"cursor:" + bitmap});

  host.events.clear();
  ReleaseCurrentTool();
  EXPECT_EQ(doc->GetCurrentToolId(), "");
  EXPECT_EQ(pick.toolBitmapPath, "");
  EXPECT_EQ(host.events, std::vector<std::string>{"cursor:-"});
  host.events.clear();
  // A second release finds no tool and must not build the cursor again.
  ReleaseCurrentTool();
  EXPECT_TRUE(host.events.empty());
}

TEST_F(Catalogue, ResetAndZeroEndEveryPick) {
  WritePump();
  env.Write("pic/toolbar.ini", "[GENERAL]\nTOOLBAENUM=1\n[TOOLBAR0]\nNUM=1\nID0=W17\nW17=wrench17\n");
  LoadToolbarCatalogue();
  // The unit is unlocked, an element and a tool are held and two copies are taken, so the resets
  // below have something of each sort to undo.
  UnlockComponentElement("unit");
  ASSERT_TRUE(SelectLibraryElement(2, 0, true));
  ASSERT_TRUE(SelectLibraryElement(1, 0, false));
  ASSERT_TRUE(TakeElementInstance("bolt"));
  ASSERT_TRUE(TakeElementInstance("gear"));

  ZeroLibraryCounts();
  for (int kind = 1; kind <= 3; ++kind)
    for (const auto& e : CatalogueElements(kind)) {
      EXPECT_EQ(e->m_remaining, 0) << e->m_id;
      // Zeroing lifts locks as well as picks, so a count of 0, not a lock, is what keeps the
      // elements from being taken.
      EXPECT_FALSE(e->m_selected || e->m_reshow || e->m_locked) << e->m_id;
    }
  // The total survives zeroing, which lets the reset below bring bolt back from 0 to 3.
  EXPECT_EQ(Element(2, 0).m_total, 3);
  EXPECT_EQ(GetLibraryPick().elementIconPath, "");
  EXPECT_EQ(GetLibraryPick().toolBitmapPath, "");
  EXPECT_EQ(doc->GetCurrentToolId(), "");

  ASSERT_TRUE(SelectLibraryElement(1, 0, false));
  ResetLibraryCounts();
  EXPECT_EQ(Element(1, 0).m_remaining, 2);
  EXPECT_EQ(Element(2, 0).m_remaining, 3);
  EXPECT_FALSE(Element(1, 0).m_locked);
  // A reset returns to the state after loading, in which parts are free and components wait to be
  // built.
  EXPECT_TRUE(Element(3, 0).m_locked);
  EXPECT_EQ(doc->GetCurrentToolId(), "");
}

TEST_F(Catalogue, RecountFollowsTheModel) {
  WritePump();
  AssemblyModel& model = doc->m_model;
  // The order matters: addPart names its library part by position, 0 for gear, 1 for shaft and 2
  // for bolt.
  for (const char* id : {"gear", "shaft", "bolt"})
    model.m_libraryParts.push_back(new KVT::LibraryPart(id, id, "", "", TopoDS_Shape(), 0, 0));
  auto addPart = [&](const char* id, int library, int assembled) {
    auto* part = new KVT::ModelPart(id, id, "", nullptr, 0, 0, model.m_libraryParts[library]);
    part->ASSEMBLED = assembled;
    model.m_parts.push_back(part);
    return part;
  };
  KVT::ModelPart* gear1 = addPart("gear*1", 0, 1);
  KVT::ModelPart* gear2 = addPart("gear*2", 0, 0);
  addPart("shaft", 1, 1);
  for (const char* id : {"bolt*1", "bolt*2", "bolt*3", "bolt*4"}) addPart(id, 2, 0);  // more than the catalogue has
  // One of the unit's two gears is not assembled, so the counts below show that the component's
  // own flags decide, not its parts.
  auto* unit = new KVT::Component("unit", "Unit", "", nullptr, {gear1, gear2});
  model.m_components.push_back(unit);

  RecountLibraryElements();
  // Copies not yet assembled remain: one of two gears, no shaft, and four loose bolts held down to
  // the catalogue's total of 3.
  EXPECT_EQ(Element(1, 0).m_remaining, 1);
  EXPECT_EQ(Element(1, 1).m_remaining, 0);
  EXPECT_EQ(Element(2, 0).m_remaining, 3);  // never above the total
  EXPECT_EQ(Element(3, 0).m_remaining, 0);  // not built

  unit->DONE = 1;
  RecountLibraryElements();
  // A component is on offer while it is done but not assembled, so it goes from 0 to 1 and back to
  // 0 in these steps.
  EXPECT_EQ(Element(3, 0).m_remaining, 1);
  unit->ASSEMBLED = 1;
  RecountLibraryElements();
  EXPECT_EQ(Element(3, 0).m_remaining, 0);
}

TEST_F(Catalogue, SelectionRefreshAndCancel) {
  WritePump();
  ASSERT_TRUE(SelectLibraryElement(1, 0, true));
  host.events.clear();
  RefreshLibrarySelection();
  // Refreshing marks the selected element to be shown again while it has copies left; with the
  // count at 0, below, the mark stays off.
  EXPECT_TRUE(Element(1, 0).m_reshow);
  EXPECT_EQ(host.events, std::vector<std::string>{"pending:"});

  Element(1, 0).m_reshow = false;
  Element(1, 0).m_remaining = 0;
  RefreshLibrarySelection();
  EXPECT_FALSE(Element(1, 0).m_reshow);

  // Flags are set by hand in a second kind to show that cancelling reaches beyond the kind of the
  // last pick.
  Element(2, 0).m_selected = Element(2, 0).m_reshow = true;
  CancelLibraryPicks();
  EXPECT_FALSE(Element(1, 0).m_selected);
  EXPECT_FALSE(Element(2, 0).m_selected || Element(2, 0).m_reshow);

  // Unpicking by picture id and entry number.
  Element(1, 1).m_selected = true;
  // The arguments are kind 1, entry number 2 and picture id 12, which together name shaft; false
  // takes the mark away.
  MarkLibraryPick(1, 2, 12, false);
  EXPECT_FALSE(Element(1, 1).m_selected);
}

TEST_F(Catalogue, SelectedComponent) {
  WritePump();
  // Starts as true, so the false expected below must have been written by the call.
  bool unlocked = true;
  EXPECT_EQ(GetSelectedComponentIndex(unlocked), -1);
  EXPECT_FALSE(unlocked);
  EXPECT_EQ(GetSelectedComponentId(), "");

  SetSelectedComponentIndex(0);
  // A locked component can still be the selected one; the flag reports the lock apart from the
  // index.
  EXPECT_EQ(GetSelectedComponentIndex(unlocked), 0);
  EXPECT_FALSE(unlocked);
  UnlockComponentElement("unit");
  EXPECT_EQ(GetSelectedComponentIndex(unlocked), 0);
  EXPECT_TRUE(unlocked);
  EXPECT_EQ(GetSelectedComponentId(), "unit");

  // The list has one component, so index 3 names none, and reading it back gives -1 rather than 3.
  SetSelectedComponentIndex(3);  // beyond the list
  EXPECT_EQ(GetSelectedComponentId(), "");
  EXPECT_EQ(GetSelectedComponentIndex(unlocked), -1);
}

TEST(CatalogueIcon, IconLiesInTheIconFolderBesideThePicture) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/pictures/m1/parts/gear.png", "/data/pictures/m1/parts/icon/gear.bmp"},
      {"pictures\\m1\\parts\\gear.png", "pictures/m1/parts/icon/gear.bmp"},
      {"gear.png", "icon/gear.bmp"},
  };
  // Backslashes come out as forward slashes, and a bare file name gets the icon folder in front.
  // These pictures don't exist, so the derived spelling stands.
  for (auto [picture, icon] : cases) EXPECT_EQ(IconPathForPicture(picture), icon) << picture;
}
