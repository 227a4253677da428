// The whole sample model loaded by the document's load sequence, then shown,
// hidden, made translucent and picked in a real 3-D view.
#include <gtest/gtest.h>

#include <AIS_ListOfInteractive.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Xw_Window.hxx>

#include <memory>

#include "RecordingFrame.h"
#include "SampleEnvironment.h"
#include "core/AssemblyDoc.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/Shapes.h"
#include "platform/Format.h"
#include "platform/Utility.h"

namespace {

// Drives a loaded assembly model through its document in a real graphic context and checks what
// ends up in the model's flags, in the display and in the messages. The fixture supplies the
// document and a frame that records calls, and hands the model out by pointer. Tests of placement
// first set the library counts in that frame, then go through ClickObject, which marks candidates
// before it clicks. Tests of picking build an X11 window and a fitted view, and use pixel
// positions inside it.
struct SampleModel : ::testing::Test {
  qmtest::RecordingFrame frame;
  // Members are built in declaration order: env takes the address of frame, and the three members
  // below read from env, so this order must stay.
  qmtest::SampleEnvironment env{&frame};
  CGlobalInfor* settings = env.settings.get();
  std::unique_ptr<CAssemblyDoc>& doc = env.doc;
  // Points into the document env holds, so it is valid only while that document is not replaced.
  AssemblyModel* model = &env.doc->m_model;

  // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a null
  // context.
  void SetUp() override { ASSERT_TRUE(env.HasContext()) << "no graphic device (is DISPLAY set?)"; }
  std::string Messages() const { return frame.MessageText(); }
  int Displayed() const {
    AIS_ListOfInteractive shown;
    doc->GetContext()->DisplayedObjects(shown);
    return shown.Extent();
  }
};

}  // namespace

TEST_F(SampleModel, LoadsWithoutAWarning) {
  ASSERT_EQ(doc->LoadAssemblyModel(), 1);
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(model->m_tools.size(), 3u);
  EXPECT_GE(model->m_parts.size(), 20u);
  EXPECT_EQ(model->m_components.size(), 3u);
  EXPECT_EQ(model->m_procedures.size(), 2u);
  EXPECT_EQ(model->m_currentProcedureIndex, 0);
  EXPECT_EQ(model->m_hasExplodedView, 1);
  EXPECT_EQ(model->m_allComponentsDone, 0);
  // The id is upper case here and lower case in the display test; both must find the same
  // component.
  KVT::Component* gears = model->FindComponentById("GEAR_SET");
  ASSERT_NE(gears, nullptr);
  EXPECT_FALSE(gears->m_subComponents.empty());
  int rings = 0;
  // Counts parts that have a mate link, not separate rings: two parts linked to each other add 2.
  for (KVT::ModelPart* p : model->m_parts) rings += p->m_nextMate ? 1 : 0;
  EXPECT_GE(rings, 2);
  for (KVT::ModelPart* p : model->m_parts) EXPECT_TRUE(BindPartShape(p)) << p->m_id;
}

TEST_F(SampleModel, DisplayHideTranslucentAndPick) {
  ASSERT_EQ(doc->LoadAssemblyModel(), 1);
  ASSERT_TRUE(model->ShowByName("PART", true));
  EXPECT_TRUE(model->AllShown());
  EXPECT_EQ(Displayed(), static_cast<int>(model->m_parts.size()));

  // Shown again only sets the flag; hiding a part whose flag is clear changes nothing.
  KVT::ModelPart* housing = model->FindPart("housing");
  ASSERT_NE(housing, nullptr);
  EXPECT_TRUE(model->DisplayObject(housing, true, true));
  EXPECT_EQ(housing->ANIMSHOW, 1);
  EXPECT_EQ(Displayed(), static_cast<int>(model->m_parts.size()));
  housing->ANIMSHOW = 0;
  EXPECT_TRUE(model->DisplayObject(housing, false, true));
  EXPECT_TRUE(doc->GetContext()->IsDisplayed(housing->m_shape));

  model->SetTranslucent(true);
  EXPECT_NEAR(housing->m_shape->Transparency(), 0.6, 1e-6);
  // The whole model is made opaque again first; otherwise the housing would still carry its flag
  // and the check that only the gear set changed would mean nothing.
  model->SetTranslucent(false);
  model->SetTranslucentByName("GEAR_SET", true);
  KVT::Component* gears = model->FindComponentById("gear_set");
  std::vector<KVT::ModelPart*> gearParts;
  gears->CollectParts(gearParts);
  ASSERT_FALSE(gearParts.empty());
  for (KVT::ModelPart* p : gearParts) EXPECT_EQ(p->m_translucent, 1) << p->m_id;
  EXPECT_EQ(housing->m_translucent, 0);

  // Pick the part under the middle of a view fitted to the whole model.
  Handle(OpenGl_GraphicDriver) driver = Handle(OpenGl_GraphicDriver)::DownCast(doc->GetGraphicDevice());
  // The window is 400 by 400 pixels, so 200, 200 below is its centre and 2, 2 lies in a corner,
  // outside the fitted model.
  Handle(Xw_Window) window = new Xw_Window(driver->GetDisplayConnection(), "pick", 0, 0, 400, 400);
  Handle(V3d_View) view = doc->GetViewer()->CreateView();
  view->SetWindow(window);
  window->Map();
  view->SetProj(V3d_Xpos);
  view->FitAll(0.01, false);
  view->Redraw();
  KVT::ModelPart* picked = model->PickObject(view, 200, 200, false);
  ASSERT_NE(picked, nullptr);
  std::string tip = model->GetObjectTip(picked->m_shape);
  // Searching backwards from position 0 can match only at the start, so this tests that the tip
  // begins with the part's name.
  EXPECT_EQ(tip.rfind(picked->m_name, 0), 0u);
  EXPECT_EQ(tip.find('$'), std::string::npos);
  EXPECT_EQ(model->PickObject(view, 2, 2, false), nullptr);  // the corner shows no part

  model->ShowByName("PART", false);
  EXPECT_EQ(Displayed(), 0);
  EXPECT_TRUE(model->NoneShown());
  view->Remove();
}

TEST_F(SampleModel, ObjectTipLines) {
  KVT::ModelPart part("x", "Bolt", "Hex$M8", nullptr, 0, 0, nullptr);
  // An empty shape is enough because the tip is looked up by the AIS object itself; the second
  // model part below shares this handle and so is the one found.
  part.m_shape = new AIS_Shape(TopoDS_Shape());
  model->m_parts.push_back(new KVT::ModelPart("y", "Nut", "Nut", nullptr, 0, 0, nullptr));
  model->m_parts.back()->m_shape = new AIS_Shape(TopoDS_Shape());
  model->m_parts.push_back(new KVT::ModelPart("x", "Bolt", "Hex$M8", nullptr, 0, 0, nullptr));
  model->m_parts.back()->m_shape = part.m_shape;
  EXPECT_EQ(model->GetObjectTip(model->m_parts[0]->m_shape), "Nut");  // a tip equal to the name adds nothing
  // The name comes first, then the description with each $ turned into a line break: "Bolt" and
  // "Hex$M8" give three lines.
  EXPECT_EQ(model->GetObjectTip(part.m_shape), "Bolt\nHex\nM8");
}

namespace {

// Places one object by click as the library bar and the view would: the
// element picked, its candidates marked, the object's candidate shape under
// the pointer and its first tool held.
bool ClickObject(AssemblyModel& model, KVT::AssemblyObject* object) {
  // A part is chosen in the library by its library part's id, which several parts can share, while
  // a component goes by its own id.
  std::string element = object->IsPart() ? static_cast<KVT::ModelPart*>(object)->m_libraryPart->m_id : object->m_id;
  std::string tool = object->m_toolUses.empty() ? std::string() : object->m_toolUses[0].tool->m_id;
  model.MarkCandidates(element);
  return model.ClickPlace(
      element, [&] { return object->m_refShape; }, tool);
}

bool Placeable(const AssemblyModel& model, const KVT::AssemblyObject* o) {
  if (o->ASSEMBLED) return false;
  if (o->IsComponent() && !static_cast<const KVT::Component*>(o)->IsComplete()) return false;
  return model.CanAssembleNow(o);
}

}  // namespace

TEST_F(SampleModel, AssembledWholeInALegalOrder) {
  ASSERT_EQ(doc->LoadAssemblyModel(), 1);
  settings->m_animInAssembly = false;
  // Each library element starts with the number of parts that use it, and components start at 0;
  // the final loop expects every count to be 0 once all is placed.
  for (const KVT::LibraryPart* lib : model->m_libraryParts)
    frame.SetElement(lib->m_id, static_cast<int>(model->CollectPartsByLibraryId(lib->m_id).size()));
  for (const KVT::Component* c : model->m_components) frame.SetElement(c->m_id, 0);

  // Out of order: a top-level part while the components are still unbuilt.
  KVT::ModelPart* housing = model->FindPart("housing");
  frame.Clear();
  EXPECT_FALSE(ClickObject(*model, housing));
  ASSERT_EQ(frame.Of("AddWarningMessage").size(), 1u);
  EXPECT_EQ(frame.Of("AddWarningMessage")[0].text,
            qm::FormatText(LangText().GetValueNoMark("AssemblyDoc", "TIP27"), housing->m_libraryPart->m_name));

  frame.Clear();
  size_t total = model->m_parts.size() + model->m_components.size();
  size_t placed = 0;
  // A round that is not stuck places at least one object, so total rounds are enough. Three parts
  // listed in reverse order of dependency take three rounds, one each. A stuck model also leaves
  // the loop and fails the count below.
  for (size_t round = 0; round < total && placed < total; ++round) {
    for (KVT::AssemblyObject* o : [&] {
           std::vector<KVT::AssemblyObject*> all(model->m_parts.begin(), model->m_parts.end());
           all.insert(all.end(), model->m_components.begin(), model->m_components.end());
           return all;
         }()) {
      // Asked again just before each click, since a placement earlier in the same round can free
      // this object or already have placed it.
      if (!Placeable(*model, o)) continue;
      ASSERT_TRUE(ClickObject(*model, o)) << o->m_id << ": " << frame.calls.back().text;
    }
    // Recounted from the flags rather than once per click, so it stays right if one click places
    // several objects.
    placed = 0;
    for (const KVT::ModelPart* p : model->m_parts) placed += p->ASSEMBLED ? 1 : 0;
    for (const KVT::Component* c : model->m_components) placed += c->ASSEMBLED ? 1 : 0;
  }
  EXPECT_EQ(placed, total);
  // The streamed text is evaluated only on failure, so at(0) is never reached with an empty list.
  EXPECT_TRUE(frame.Of("AddWarningMessage").empty()) << frame.Of("AddWarningMessage").at(0).text;
  auto hints = frame.Of("AppendToLastMessage");
  ASSERT_FALSE(hints.empty());
  EXPECT_EQ(hints.back().text, LangText().GetValueNoMark("AssemblyDoc", "TIP1"));
  EXPECT_EQ(model->m_allComponentsDone, 1);
  for (const auto& [id, n] : frame.counts) EXPECT_EQ(n, 0) << id;
}

TEST_F(SampleModel, PickAtFindsTheCandidateUnderThePoint) {
  ASSERT_EQ(doc->LoadAssemblyModel(), 1);
  // The first part with a reference shape, its dependencies in place.
  KVT::ModelPart* part = nullptr;
  for (KVT::ModelPart* p : model->m_parts)
    if (p->m_refSource && !part) part = p;
  ASSERT_NE(part, nullptr);
  // Set by hand, without placing anything, so that the part can become a candidate when its
  // element is marked.
  for (KVT::AssemblyObject* d : part->m_dependencies) d->ASSEMBLED = 1;
  model->MarkCandidates(part->m_libraryPart->m_id);
  ASSERT_EQ(part->CandidateFlag, 1);
  ASSERT_FALSE(part->m_refShape.IsNull());
  EXPECT_FALSE(doc->GetContext()->IsDisplayed(part->m_refShape));  // prepared, not shown

  Handle(OpenGl_GraphicDriver) driver = Handle(OpenGl_GraphicDriver)::DownCast(doc->GetGraphicDevice());
  Handle(Xw_Window) window = new Xw_Window(driver->GetDisplayConnection(), "pick", 0, 0, 400, 400);
  Handle(V3d_View) view = doc->GetViewer()->CreateView();
  view->SetWindow(window);
  window->Map();
  view->SetProj(V3d_Xpos);
  // The candidates are shown only while the view is fitted, so that their bounds count. They are
  // hidden again before the pick, which therefore has to display them itself and erase them
  // afterwards.
  model->ShowCandidates(true);
  view->FitAll(0.01, false);
  model->ShowCandidates(false);
  view->Redraw();
  EXPECT_EQ(model->PickAt(view, 200, 200), part->m_refShape);
  EXPECT_FALSE(doc->GetContext()->IsDisplayed(part->m_refShape));  // erased again
  EXPECT_TRUE(model->PickAt(view, 2, 2).IsNull());
  view->Remove();
}

TEST_F(SampleModel, TheClickedBoltIsTheOnePlaced) {
  ASSERT_EQ(doc->LoadAssemblyModel(), 1);
  settings->m_animInAssembly = false;
  for (const KVT::LibraryPart* lib : model->m_libraryParts)
    frame.SetElement(lib->m_id, static_cast<int>(model->CollectPartsByLibraryId(lib->m_id).size()));
  // Everything the second washer stands on is in place.
  std::vector<KVT::AssemblyObject*> below = {model->FindObjectById("washer*2")};
  // Walks down through the dependencies of dependencies, marking each as assembled but not the
  // washer itself. A shared dependency may be visited twice without harm, but a cycle would never
  // end.
  while (!below.empty()) {
    KVT::AssemblyObject* o = below.back();
    below.pop_back();
    for (KVT::AssemblyObject* d : o->m_dependencies) {
      d->ASSEMBLED = 1;
      below.push_back(d);
    }
  }
  // Puts the model in the top-level phase; with components still unbuilt, a top-level part would
  // be refused.
  for (KVT::Component* c : model->m_components) c->DONE = 1;
  model->m_allComponentsDone = 1;
  ASSERT_TRUE(ClickObject(*model, model->FindObjectById("washer*2"))) << frame.calls.back().text;
  // The first bolt waits for the first washer; the second bolt's candidate
  // is clicked.
  KVT::AssemblyObject* bolt2 = model->FindObjectById("bolt*2");
  frame.Clear();
  // The click passes the second bolt's own candidate shape, so that shape must decide which bolt
  // is placed, not the order of the parts.
  ASSERT_TRUE(ClickObject(*model, bolt2)) << frame.Of("AddWarningMessage").at(0).text;
  EXPECT_EQ(bolt2->ASSEMBLED, 1);
  EXPECT_EQ(model->FindObjectById("bolt*1")->ASSEMBLED, 0);
}
