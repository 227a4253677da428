// The model's finders: ids and names in any letter case, the first of two
// equal keys, the exact-case finder, and arrays that change between look-ups.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/AssemblyModel.h"
#include "core/KvtModel.h"

namespace {

using namespace KVT;

// Three objects of each kind keyed "Gear", "GEAR" and "Shaft" (ids and
// names alike), in that order.
struct Model {
  AssemblyModel model;
  ToolModel* toolModels[3];
  // Each pass adds one object to every array below, so index 0, 1 and 2 hold Gear, GEAR and Shaft
  // in all of them. The tests compare against these positions, so a key added in the middle would
  // shift their expected results.
  Model() {
    const char* keys[] = {"Gear", "GEAR", "Shaft"};
    for (const char* k : keys) {
      auto* tm = new ToolModel(TopoDS_Shape(), k, "", 0, 0);
      model.m_toolModels.push_back(tm);
      model.m_tools.push_back(new ToolWrench(k, k, "", tm));
      auto* lib = new LibraryPart(k, k, "", "", TopoDS_Shape(), 0, 0);
      model.m_libraryParts.push_back(lib);
      model.m_libraryRefs.push_back(new LibraryRef(TopoDS_Shape(), k, ""));
      auto* view = new ViewState();
      // Only the name gets the key here and the id stays empty, so FindViewState has to match on
      // the name.
      view->m_name = k;
      model.m_viewStates.push_back(view);
      // The library part made in the same pass goes in as the last argument. A look-up by library
      // id therefore gives the same index as a look-up by the part's own id.
      model.m_parts.push_back(new ModelPart(k, k, "", nullptr, 0, 0, lib));
      model.m_components.push_back(new Component(k, k, "", nullptr));
    }
  }
};

// One row of the look-up table. Results are reduced to const void* so that finders with different
// return types fit one table; the tests compare addresses only.
struct Finder {
  const char* name;
  // The object found for a text, and the three objects in array order.
  std::function<const void*(const AssemblyModel&, const std::string&)> find;
  std::function<std::vector<const void*>(const AssemblyModel&)> objects;
};

// A vector of T* does not convert to a vector of const void*, so the range constructor converts
// item by item and keeps the array order.
template <class T>
std::vector<const void*> Objects(const std::vector<T*>& items) {
  return std::vector<const void*>(items.begin(), items.end());
}

// The array is read through a function because each test builds its own Model. A finder added as a
// row is covered by the loop in the first test, provided Model fills its array with the three
// keys.
const Finder kFinders[] = {
    {"tool by id", [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindToolById(t); },
     [](const AssemblyModel& m) { return Objects(m.m_tools); }},
    {"tool by name", [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindToolByName(t); },
     [](const AssemblyModel& m) { return Objects(m.m_tools); }},
    {"tool model", [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindToolModelById(t); },
     [](const AssemblyModel& m) { return Objects(m.m_toolModels); }},
    {"library part", [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindLibraryPartById(t); },
     [](const AssemblyModel& m) { return Objects(m.m_libraryParts); }},
    {"library reference",
     [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindLibraryRefById(t); },
     [](const AssemblyModel& m) { return Objects(m.m_libraryRefs); }},
    {"view state", [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindViewState(t); },
     [](const AssemblyModel& m) { return Objects(m.m_viewStates); }},
    {"part by id", [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindPart(t); },
     [](const AssemblyModel& m) { return Objects(m.m_parts); }},
    {"part by library id",
     [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindPart(t, true); },
     [](const AssemblyModel& m) { return Objects(m.m_parts); }},
    {"part by name", [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindPartByName(t); },
     [](const AssemblyModel& m) { return Objects(m.m_parts); }},
    {"component by id",
     [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindComponentById(t); },
     [](const AssemblyModel& m) { return Objects(m.m_components); }},
    {"component by name",
     [](const AssemblyModel& m, const std::string& t) { return (const void*)m.FindComponentByName(t); },
     [](const AssemblyModel& m) { return Objects(m.m_components); }},
};

TEST(Finders, AnyLetterCaseFindsTheFirstOfEqualKeys) {
  Model f;
  for (const Finder& finder : kFinders) {
    SCOPED_TRACE(finder.name);
    std::vector<const void*> objects = finder.objects(f.model);
    EXPECT_EQ(finder.find(f.model, "gear"), objects[0]);
    // The exact spelling sits at index 1, yet index 0 is expected: array order decides, not how
    // closely the case matches.
    EXPECT_EQ(finder.find(f.model, "GEAR"), objects[0]);
    EXPECT_EQ(finder.find(f.model, "sHAFT"), objects[2]);
    // The trailing blank counts as part of the key, so a finder must not trim its text.
    EXPECT_EQ(finder.find(f.model, "Shaft "), nullptr);
    EXPECT_EQ(finder.find(f.model, "none"), nullptr);
  }
}

TEST(Finders, ExactIdFinderComparesCaseAndPrefersParts) {
  Model f;
  // A component is keyed GEAR as well; the part is the one returned.
  EXPECT_EQ(f.model.FindObjectByExactId("GEAR"), f.model.m_parts[1]);
  // No key is spelled wholly in lower case, so the exact finder gives null where FindObjectById,
  // on the next line, finds Gear.
  EXPECT_EQ(f.model.FindObjectByExactId("gear"), nullptr);
  EXPECT_EQ(f.model.FindObjectById("gear"), f.model.m_parts[0]);
  // No part is called Pins, so both finders have to go on from the parts to the components.
  f.model.m_components.push_back(new Component("Pins", "Pins", "", nullptr));
  EXPECT_EQ(f.model.FindObjectByExactId("Pins"), f.model.m_components.back());
  EXPECT_EQ(f.model.FindObjectById("PINS"), f.model.m_components.back());
}

// The test changes the public arrays directly, without telling the model. A finder that keeps
// anything from an earlier look-up has to notice such changes by itself.
TEST(Finders, FollowTheArraysBetweenLookUps) {
  Model f;
  // This look-up comes before the first change on purpose: it gives a finder the chance to keep
  // something that then goes stale.
  ASSERT_NE(f.model.FindPart("gear"), nullptr);
  // An object added after a look-up is found, and the first of equal ids
  // still wins over it.
  auto* bolt = new ModelPart("Bolt", "Bolt", "", nullptr, 0, 0, nullptr);
  f.model.m_parts.push_back(bolt);
  EXPECT_EQ(f.model.FindPart("BOLT"), bolt);
  // Now Gear, GEAR and gear stand at index 0, 1 and 4, and the search must still stop at 0.
  f.model.m_parts.push_back(new ModelPart("gear", "x", "", nullptr, 0, 0, nullptr));
  EXPECT_EQ(f.model.FindPart("gear"), f.model.m_parts[0]);

  // Emptied and filled again with as many new objects: the old ids are
  // gone and the new ones are found.
  size_t count = f.model.m_parts.size();
  f.model.ClearParts();
  EXPECT_EQ(f.model.FindPart("bolt"), nullptr);
  // The count is 5 here (three parts from the fixture, Bolt and gear), so the new ids run from N0
  // to N4.
  for (size_t i = 0; i < count; ++i)
    f.model.m_parts.push_back(
        new ModelPart(std::string(1, 'N').append(std::to_string(i)), "", "", nullptr, 0, 0, nullptr));
  EXPECT_EQ(f.model.FindPart("n0"), f.model.m_parts[0]);
  EXPECT_EQ(f.model.FindPart("gear"), nullptr);
  // Unlike in the round before, no look-up happens while the array is empty. A finder sees five
  // parts before and five after, so the size alone cannot tell it that the objects were replaced.
  f.model.ClearParts();
  for (size_t i = 0; i < count; ++i)
    f.model.m_parts.push_back(
        new ModelPart(std::string(1, 'M').append(std::to_string(i)), "", "", nullptr, 0, 0, nullptr));
  EXPECT_EQ(f.model.FindPart("m4"), f.model.m_parts[4]);
  EXPECT_EQ(f.model.FindPart("n4"), nullptr);

  // Clear has to empty the tools and library parts too, not just the parts that ClearParts handled
  // above.
  f.model.Clear();
  EXPECT_EQ(f.model.FindToolById("gear"), nullptr);
  EXPECT_EQ(f.model.FindLibraryPartById("gear"), nullptr);
}

}  // namespace
