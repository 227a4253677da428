// The control object model: layout arithmetic, attributes read from the
// description by type code, state, visibility and the tree links.
#include "SkinFixtures.h"

#include <tinyxml.h>

#include "GermanLocale.h"
#include "skin/PropertyGroup.h"

using namespace skintest;

namespace {

// Checks how controls turn a parsed description into rectangles, attributes, state and tree links.
// The arithmetic of one axis is tested alone through a table, with this struct as its row. Most
// other tests call SkinModel::Build, which registers the control types, parses XML and hands back
// a root without a host window; they then read or change that tree and compare it with numbers
// worked out by hand. Documents and roots stay in the fixture until the test ends, because
// controls keep working on their XML elements. Two tests use a bare property group and a bare
// control to pin the behaviour without an element or item.
struct AxisCase {
  const char* what;
  int first, second, anchor, size;
  int wantStart, wantEnd;
};

// The anchor selects how the size is found: 0 takes it as a length, 1 as a percentage of the
// parent, 2 ignores it and stretches to the second margin. A negative first value counts from the
// far edge, so -30 in 0..200 starts at 170. A negative second value counts from the near edge, so
// -40 ends at 40. Centring halves the remainder with truncation: (200 - 41) / 2 gives 79.
TEST(SkinLayout, AxisArithmeticFollowsAnchorsAndSigns) {
  // Parent area 0..200 (and 100..300 to see the offset).
  const AxisCase cases[] = {
      {"centre, 50 percent", DU_POS_CENTER, 0, 1, 50, 50, 150},
      {"centre, stretched with margin 10", DU_POS_CENTER, 10, 2, 0, 10, 190},
      {"centre, fixed 40", DU_POS_CENTER, 0, 0, 40, 80, 120},
      {"centre, fixed odd", DU_POS_CENTER, 0, 0, 41, 79, 120},
      {"from the right, fixed", -30, 0, 0, 20, 170, 190},
      {"from the right, percent", -50, 0, 1, 10, 150, 170},
      {"from the right, stretched", -50, 10, 2, 0, 150, 190},
      {"right edge from the left", 5, -40, 2, 0, 5, 40},
      {"plain fixed", 5, 0, 0, 20, 5, 25},
      {"plain percent truncates", 5, 0, 1, 33, 5, 71},
      {"stretched", 5, 15, 2, 0, 5, 185},
      {"centre, stretched, negative margin", DU_POS_CENTER, -10, 2, 0, -10, 10},
  };
  for (const auto& c : cases) {
    LONG s = 0, e = 0;
    ASSERT_TRUE(duLayoutAxis(0, 200, c.first, c.second, c.anchor, c.size, &s, &e)) << c.what;
    EXPECT_EQ(s, c.wantStart) << c.what;
    EXPECT_EQ(e, c.wantEnd) << c.what;
    // The same case in a parent that starts at 100 must give the same result shifted by 100, which
    // shows that the values are relative to the parent's start and not to zero.
    ASSERT_TRUE(duLayoutAxis(100, 300, c.first, c.second, c.anchor, c.size, &s, &e)) << c.what;
    EXPECT_EQ(s, c.wantStart + 100) << c.what;
    EXPECT_EQ(e, c.wantEnd + 100) << c.what;
  }
  // An unknown anchor is refused and must leave both outputs alone, so they start with values that
  // no layout here would produce.
  LONG s = 7, e = 9;
  EXPECT_FALSE(duLayoutAxis(0, 200, 5, 0, 3, 20, &s, &e));
  EXPECT_FALSE(duLayoutAxis(0, 200, 5, 0, -1, 20, &s, &e));
  EXPECT_EQ(s, 7);
  EXPECT_EQ(e, 9);
}

// Fixture for tests on control trees. It owns the documents and the roots that Build creates, so
// one test may build several trees and need not free them.
class SkinModel : public SkinTest {
 protected:
  // Builds a detached tree from XML (no host window) with the test types.
  duPlugin* Build(const std::string& xml) {
    // Registering a type again under the same name is refused and changes nothing, so these calls
    // may be repeated by each Build in a test.
    duWindowManager* mgr = duWindowManager::Instance();
    mgr->duAddPlugin("duwindow", duCreateObject);
    mgr->duAddPlugin("layout", skintest_CreateObject);
    mgr->duAddPlugin("button", skintest_CreateObject);
    // The document must outlive the tree: controls hold pointers to its elements, and
    // SaveProperties writes into them.
    m_docs.push_back(std::make_unique<TiXmlDocument>());
    TiXmlDocument& doc = *m_docs.back();
    doc.Parse(xml.c_str());
    // The root is created by its element name, then filled from that element; the parse also
    // creates the children below it.
    duPlugin* root = mgr->duCreatePlugin(doc.RootElement()->Value());
    ParseXmlElement(root->GetItem(), doc.RootElement());
    m_roots.push_back(root);
    return root;
  }
  // Trees go first, while the documents they point into still exist, since the members are
  // destroyed only after TearDown. The base fixture is taken down last.
  void TearDown() override {
    // A window destroys its whole tree.
    for (duPlugin* r : m_roots) duDestroyPlugin(r);
    SkinTest::TearDown();
  }
  // Returns the child at position n, counted from 0, or null when there are fewer children. The
  // parent itself must not be null.
  duPlugin* Child(duPlugin* p, int n) {
    duPlugin* c = p->GetFirstChild();
    while (c && n-- > 0) c = c->GetNextSibling();
    return c;
  }
  // Held through unique_ptr so that a document keeps its address when the vector grows.
  std::vector<std::unique_ptr<TiXmlDocument>> m_docs;
  std::vector<duPlugin*> m_roots;
};

TEST_F(SkinModel, BuildsTheTreeAndLaysItOut) {
  duPlugin* w = Build(
      "<duwindow name=\"w\" width=\"200\" height=\"100\">"
      "  <layout name=\"a\" left=\"center\" top=\"center\" width=\"50%\" height=\"40\" horzanchor=\"1\" />"
      "  <layout name=\"b\" left=\"CENTER\" top=\"-30\" width=\"20\" height=\"20\" />"
      "  <layout name=\"c\" left=\"5\" top=\"5\" right=\"-40\" bottom=\"5\" horzanchor=\"2\" vertanchor=\"2\">"
      "    <button name=\"d\" left=\"-10\" top=\"0\" width=\"10\" height=\"10\" />"
      "  </layout>"
      "  <unknown name=\"e\"><button name=\"f\" /></unknown>"
      "</duwindow>");
  RECT r;
  w->GetRect(&r);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 100);
  EXPECT_EQ(w->GetChildCount(), 3);  // the unknown element and its subtree are skipped
  // Rectangles are in the root's coordinates, not the parent's. The third child spans 5..40
  // across, so its button with left -10 starts at 40 - 10 = 30; its top of 0 lands on the parent's
  // top, 5.
  struct Want {
    duPlugin* p;
    LONG l, t, r, b;
  } wants[] = {
      {Child(w, 0), 50, 30, 150, 70},
      {Child(w, 1), 0, 70, 20, 90},
      {Child(w, 2), 5, 5, 40, 95},
      {Child(Child(w, 2), 0), 30, 5, 40, 15},
  };
  for (const auto& x : wants) {
    ASSERT_NE(x.p, nullptr);
    x.p->GetRect(&r);
    EXPECT_EQ(r.left, x.l) << x.p->get_name();
    EXPECT_EQ(r.top, x.t) << x.p->get_name();
    EXPECT_EQ(r.right, x.r) << x.p->get_name();
    EXPECT_EQ(r.bottom, x.b) << x.p->get_name();
  }
  // The flag is matched by case, so the other spelling is read as a number and gives 0.
  EXPECT_EQ(Child(w, 1)->get_pos_left(), 0);  // "CENTER" is not the centre flag
  EXPECT_EQ(Child(w, 0)->get_pos_left(), DU_POS_CENTER);
  EXPECT_EQ(Child(w, 0)->get_pos_width(), 50);
  // A resize against another area moves the whole subtree.
  RECT area{0, 0, 400, 100};
  duPlugin* c = Child(w, 2);
  c->Resize(&area);
  Child(c, 0)->GetRect(&r);
  EXPECT_EQ(r.left, c->get_right() - 10);
}

TEST_F(SkinModel, ReadsCommonAttributes) {
  std::string longName(200, 'n');
  duPlugin* w = Build("<duwindow name=\"" + longName +
                      "\" style=\"s\" cursor=\"c\" text=\"hello\" visible=\"FALSE\" zorder=\"3\" clonefrom=\"x\" />");
  // Names are cut to 127 bytes; 200 were given.
  EXPECT_EQ(std::string(w->get_name()), std::string(127, 'n'));
  EXPECT_STREQ(w->get_style(), "s");
  EXPECT_STREQ(w->get_cursor(), "c");
  EXPECT_STREQ(w->get_text(), "hello");
  // Unlike the centre flag, the boolean is read without regard to case.
  EXPECT_FALSE(w->get_visible());
  EXPECT_EQ(w->GetZorder(), 3);
  EXPECT_EQ(w->GetItem()->m_cloneFrom, "x");
  EXPECT_STREQ(w->GetType(), "duwindow");
  // Unusable text does not fail the build: an unknown boolean leaves the control visible, a number
  // without digits becomes 0, and trailing letters after digits are dropped.
  duPlugin* v = Build("<duwindow visible=\"maybe\" zorder=\"x\" left=\"12px\" />");
  EXPECT_TRUE(v->get_visible());
  EXPECT_EQ(v->GetZorder(), 0);
  EXPECT_EQ(v->get_pos_left(), 12);
  EXPECT_STREQ(v->get_text(), "");
}

// The limit is 127 bytes, so only one of the three bytes would fit. The cut has to step back to
// 126, or the name would end in a broken UTF-8 sequence.
TEST_F(SkinModel, CutsLongNamesWithoutSplittingCharacters) {
  // 126 ASCII bytes and a three-byte character: the character does not fit.
  std::string name = std::string(126, 'a') + "\xE4\xB8\xAD";
  duPlugin* w = Build("<duwindow name=\"" + name + "\" />");
  EXPECT_EQ(std::string(w->get_name()), std::string(126, 'a'));
}

// A missing or empty attribute keeps the member's default, while text that is present but not
// numeric is still stored: ratio "abc" gives 0, not 0.5. A colour with two parts gets 0 for the
// third.
TEST_F(SkinModel, ReadsDeclaredAttributesByTypeCode) {
  struct Case {
    const char* attrs;
    std::int32_t count;
    float ratio;
    double precise;
    COLORREF colour;
    const char* caption;
    int flag;
  } cases[] = {
      {"", 7, 0.5f, 0.25, RGB(1, 2, 3), "default", 1},
      {"count=\"42\" ratio=\"2.5\" precise=\"-1.125\" colour=\"RGB(10,20,30)\" caption=\"hi\" flag=\"false\"", 42, 2.5f,
       -1.125, RGB(10, 20, 30), "hi", 0},
      {"count=\" -5x\" ratio=\"abc\" colour=\"RGB(10,20)\" flag=\"TRUE\"", -5, 0.0f, 0.25, RGB(10, 20, 0), "default",
       1},
      {"count=\"\" caption=\"\" flag=\"true\"", 7, 0.5f, 0.25, RGB(1, 2, 3), "default", 1},
  };
  for (const auto& c : cases) {
    duPlugin* w = Build(std::string("<duwindow><button ") + c.attrs + " /></duwindow>");
    // The checked cast proves that the test type was created for the element; the later static
    // casts rely on the same registration.
    auto* b = dynamic_cast<RecordingPlugin*>(w->GetFirstChild());
    ASSERT_NE(b, nullptr) << c.attrs;
    EXPECT_EQ(b->m_count, c.count) << c.attrs;
    EXPECT_FLOAT_EQ(b->m_ratio, c.ratio) << c.attrs;
    EXPECT_DOUBLE_EQ(b->m_precise, c.precise) << c.attrs;
    EXPECT_EQ(b->m_colour, c.colour) << c.attrs;
    EXPECT_EQ(b->m_caption, c.caption) << c.attrs;
    EXPECT_EQ(b->m_flag, c.flag) << c.attrs;
  }
  duPlugin* w = Build("<duwindow><button image=\"" + std::string(300, 'i') + "\" /></duwindow>");
  auto* b = static_cast<RecordingPlugin*>(w->GetFirstChild());
  // String properties share the 127-byte limit of names.
  EXPECT_EQ(b->m_image.size(), 127u);
  EXPECT_EQ(b->GetPropertyCount(), 7);
  EXPECT_STREQ(b->GetPropertyAt(0), "count");
  EXPECT_STREQ(b->GetPropertyAt(6), "image");
  // An index on either side of the range 0..6 gives null.
  EXPECT_EQ(b->GetPropertyAt(7), nullptr);
  EXPECT_EQ(b->GetPropertyAt(-1), nullptr);
}

// Saving goes from the members to the element's attributes. A zero count leaves the old "3" in
// place, but a zero flag is written as "false", so the zero rule does not extend to booleans.
TEST_F(SkinModel, WritesDeclaredAttributesBack) {
  duPlugin* w = Build("<duwindow><button count=\"3\" /></duwindow>");
  auto* b = static_cast<RecordingPlugin*>(w->GetFirstChild());
  b->m_count = 0;  // zero keeps the element's text
  b->m_ratio = 1.5f;
  b->m_colour = RGB(7, 8, 9);
  b->m_caption = "\xE4\xB8\xAD";
  b->m_flag = 0;
  ASSERT_TRUE(b->SaveProperties());
  TiXmlElement* e = b->GetItem()->GetElement();
  EXPECT_STREQ(e->Attribute("count"), "3");
  EXPECT_STREQ(e->Attribute("ratio"), "1.500000");
  // This attribute was absent from the description; saving adds it with the default and six
  // decimals.
  EXPECT_STREQ(e->Attribute("precise"), "0.250000");
  EXPECT_STREQ(e->Attribute("colour"), "RGB(7,8,9)");
  EXPECT_STREQ(e->Attribute("caption"), "\xE4\xB8\xAD");
  EXPECT_STREQ(e->Attribute("flag"), "false");
  EXPECT_STREQ(e->Attribute("image"), "");
}

// German uses a comma as decimal separator. Locale-dependent conversion would stop reading "1.5"
// at the dot and would write "0,750000", so a saved description would no longer load elsewhere.
TEST_F(SkinModel, RealsStayInTheCLocaleUnderAGermanLocale) {
  qmtest::GermanLocale german;
  QM_REQUIRE_GERMAN_LOCALE(german);
  duPlugin* w = Build("<duwindow><button ratio=\"1.5\" precise=\"-1234.25\" /></duwindow>");
  auto* b = static_cast<RecordingPlugin*>(w->GetFirstChild());
  EXPECT_FLOAT_EQ(b->m_ratio, 1.5f);
  EXPECT_DOUBLE_EQ(b->m_precise, -1234.25);
  b->m_ratio = 0.75f;
  b->m_precise = 12345.5;
  ASSERT_TRUE(b->SaveProperties());
  TiXmlElement* e = b->GetItem()->GetElement();
  EXPECT_STREQ(e->Attribute("ratio"), "0.750000");
  EXPECT_STREQ(e->Attribute("precise"), "12345.500000");
}

TEST(SkinProperties, RefusesBadDeclarations) {
  int v = 0;
  duPropertyGroup g(nullptr);
  EXPECT_FALSE(g.AddProperty(nullptr, 1, &v));
  EXPECT_FALSE(g.AddProperty("a", 1, nullptr));
  // The accepted type codes have gaps, so a range check would not be enough: 7 is refused between
  // 6 and 8. The accepted calls all reuse one name and one variable, which shows that duplicates
  // are not rejected here.
  for (int bad : {0, 7, 10, 15, 22, -1}) EXPECT_FALSE(g.AddProperty("a", bad, &v)) << bad;
  for (int good : {1, 2, 3, 4, 5, 6, 8, 9, 16, 21}) EXPECT_TRUE(g.AddProperty("a", good, &v)) << good;
  EXPECT_FALSE(g.LoadProperties());  // no element
  EXPECT_FALSE(g.SaveProperties());
}

// get_state computes the shown value from three stored fields. Disable wins over focus: stored 4
// with both set shows 16. Focus shows only over the stored values 1 and 256, giving 8 and 4096; a
// stored 2 stays 2. Values from 256 up have their own disabled result, 8192.
TEST_F(SkinModel, StateIsDerivedFromFocusAndDisable) {
  duPlugin* w = Build("<duwindow><button /></duwindow>");
  duPlugin* b = w->GetFirstChild();
  struct Case {
    int stored, focus, disable, shown;
  } cases[] = {
      {1, 0, 0, 1},     {1, 1, 0, 8},      {2, 1, 0, 2},       {1, 0, 1, 16},     {4, 1, 1, 16},
      {256, 0, 0, 256}, {256, 1, 0, 4096}, {1024, 1, 0, 1024}, {256, 0, 1, 8192}, {2048, 1, 1, 8192},
  };
  for (const auto& c : cases) {
    b->GetItem()->m_state = c.stored;
    b->GetItem()->m_focus = c.focus;
    b->GetItem()->m_disable = c.disable;
    EXPECT_EQ(b->get_state(), c.shown) << c.stored << " " << c.focus << " " << c.disable;
  }
  b->GetItem()->m_focus = 0;
  b->GetItem()->m_disable = 0;
  b->put_state(2);
  // Derived values cannot be stored: put_state ignores them, so the 2 set before survives.
  // Otherwise a control would keep looking focused or disabled after the field was cleared.
  for (int derived : {8, 16, 4096, 8192}) {
    b->put_state(derived);
    EXPECT_EQ(b->GetItem()->m_state, 2) << derived;
  }
  b->put_state(1024);
  EXPECT_EQ(b->GetItem()->m_state, 1024);
  // Focus is refused to a disabled control.
  b->put_disable(TRUE);
  b->put_focus(TRUE);
  EXPECT_FALSE(b->get_focus());
  b->put_disable(FALSE);
  b->put_focus(TRUE);
  EXPECT_TRUE(b->get_focus());
}

TEST_F(SkinModel, VisibilityNeedsEveryAncestor) {
  duPlugin* w = Build("<duwindow><layout visible=\"false\"><layout><button /></layout></layout></duwindow>");
  duPlugin* inner = w->GetFirstChild()->GetFirstChild();
  duPlugin* leaf = inner->GetFirstChild();
  // The control's own flag stays set; get_visible combines it with those of its ancestors, so
  // hiding a parent does not write to the children.
  EXPECT_TRUE(leaf->GetItem()->m_visible);
  EXPECT_FALSE(leaf->get_visible());
  w->GetFirstChild()->put_visible(TRUE);
  EXPECT_TRUE(leaf->get_visible());
  w->put_visible(FALSE);
  EXPECT_FALSE(leaf->get_visible());
}

TEST_F(SkinModel, TreeLinksAppendAndUnlink) {
  duPlugin* w = Build("<duwindow><button name=\"a\"/><button name=\"b\"/><button name=\"c\"/></duwindow>");
  duPlugin* a = Child(w, 0);
  duPlugin* b = Child(w, 1);
  duPlugin* c = Child(w, 2);
  EXPECT_EQ(w->GetFirstChild(), a);
  EXPECT_EQ(w->GetLastChild(), c);
  EXPECT_EQ(b->GetPreSibling(), a);
  EXPECT_EQ(b->GetNextSibling(), c);
  // A control with a parent is not moved by another SetParent.
  b->SetParent(a);
  EXPECT_EQ(b->GetParent(), w);
  // Unlinking a middle child must join its neighbours and clear its own parent.
  b->SetParent(nullptr);
  EXPECT_EQ(a->GetNextSibling(), c);
  EXPECT_EQ(c->GetPreSibling(), a);
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_EQ(w->GetChildCount(), 2);
  // Removing the last children must reset both ends of the list, or a later append would link to a
  // control that has left.
  a->SetParent(nullptr);
  c->SetParent(nullptr);
  EXPECT_EQ(w->GetFirstChild(), nullptr);
  EXPECT_EQ(w->GetLastChild(), nullptr);
  // All three are attached again, now in the order b, a, c, so that destroying the root also frees
  // them.
  b->SetParent(w);
  EXPECT_EQ(w->GetFirstChild(), b);
  a->SetParent(w);
  c->SetParent(w);
  EXPECT_EQ(w->GetLastChild(), c);
  EXPECT_EQ(w->GetChildCount(), 3);
}

TEST_F(SkinModel, SetParentRefusesTheControlItselfAndItsDescendants) {
  duPlugin* w =
      Build("<duwindow><layout name=\"a\"><layout name=\"b\"><button name=\"c\"/></layout></layout></duwindow>");
  duPlugin* a = w->GetFirstChild();
  duPlugin* b = a->GetFirstChild();
  duPlugin* c = b->GetFirstChild();
  // The root has no parent, so only the loop stops it; a refused call
  // leaves its links as they were.
  for (duPlugin* loop : {w, a, b, c}) {
    w->SetParent(loop);
    EXPECT_EQ(w->GetParent(), nullptr) << loop->get_name();
    EXPECT_EQ(w->GetFirstChild(), a) << loop->get_name();
  }
  EXPECT_EQ(a->GetFirstChild(), b);
  EXPECT_EQ(c->GetChildCount(), 0);
}

TEST_F(SkinModel, ResizeReachesEveryControlByItsOwnResize) {
  duPlugin* w = Build(
      "<duwindow width=\"100\" height=\"100\">"
      "  <layout name=\"a\" right=\"10\" bottom=\"10\" horzanchor=\"2\" vertanchor=\"2\">"
      "    <layout name=\"b\" left=\"-20\" width=\"10\" height=\"10\"><button name=\"c\" width=\"5\" "
      "height=\"5\"/></layout>"
      "  </layout>"
      "  <button name=\"d\" width=\"5\" height=\"5\"/>"
      "</duwindow>");
  // Drops what was recorded so far, so that only this resize is counted.
  Journal().clear();
  RECT wide{0, 0, 300, 100};
  w->SetRect(&wide);
  w->Resize(nullptr);
  std::vector<std::string> resized;
  for (const Seen& s : Journal())
    if (s.what == "resize") resized.push_back(s.control);
  // Parents come before their children and siblings keep their order. The root is missing because
  // its type is not one of the recording test types.
  EXPECT_EQ(resized, (std::vector<std::string>{"a", "b", "c", "d"}));
  RECT r;
  w->GetFirstChild()->GetFirstChild()->GetFirstChild()->GetRect(&r);
  // With a root width of 300, a spans 0..290, b starts at 290 - 20 = 270, and c starts at b's left
  // edge.
  EXPECT_EQ(r.left, 270);
}

TEST_F(SkinModel, EdgesChangeTheRectangleOnly) {
  duPlugin* w = Build("<duwindow width=\"100\" height=\"50\"><button left=\"1\" width=\"9\" height=\"9\"/></duwindow>");
  duPlugin* b = w->GetFirstChild();
  b->put_left(20);
  // The width is measured from the current left edge: 20 + 30 gives a right edge of 50. The
  // position read from the description stays at 1 and 9.
  b->put_width(30);
  b->put_top(5);
  b->put_height(6);
  RECT r;
  b->GetRect(&r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.right, 50);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.bottom, 11);
  EXPECT_EQ(b->get_pos_left(), 1);
  EXPECT_EQ(b->get_pos_width(), 9);
}

// A control made directly has no item behind it. Getters must give null, 0 or false, and setters
// must return without touching anything.
TEST(SkinPlugin, WithoutAnItemEverythingIsEmpty) {
  duPlugin p;
  EXPECT_EQ(p.get_name(), nullptr);
  EXPECT_FALSE(p.get_visible());
  EXPECT_EQ(p.get_state(), 0);
  EXPECT_EQ(p.GetChildCount(), 0);
  EXPECT_FALSE(p.RegisterEvent(1, "x", 0, 0));
  EXPECT_EQ(p.FireEvent(&p, 1, 0, 0), 0);
  RECT r;
  EXPECT_FALSE(p.GetRect(&r));
  p.put_name("x");
  p.SetParent(nullptr);
  EXPECT_EQ(p.Clone(nullptr, 1), nullptr);
}

TEST_F(SkinModel, DeclaredEventsAreUniqueAndCommonIdsTaken) {
  duPlugin* w = Build("<duwindow><button /></duwindow>");
  duPlugin* b = w->GetFirstChild();  // declared 1 "Click" already
  // An id can be declared once, and the common events already occupy theirs, so even a new name is
  // refused for them.
  EXPECT_FALSE(b->RegisterEvent(1, "Again", 0, 0));
  EXPECT_FALSE(b->RegisterEvent(DU_EVENT_MOUSEIN, "Mine", 0, 0));
  EXPECT_FALSE(b->RegisterEvent(2, "", 0, 0));
  EXPECT_TRUE(b->RegisterEvent(2, "Other", DU_SCRIPT_OBJECT, 0));
  EXPECT_TRUE(b->RegisterEvent(0xF0A, "Unused", 0, 0));
  // This event was never declared by the test, yet it is found with its name and argument type.
  const duEventInfo* e = b->GetItem()->GetEventInfo(DU_EVENT_KILLFOCUS);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "KillFocus");
  EXPECT_EQ(e->firstType, DU_SCRIPT_OBJECT);
  EXPECT_EQ(b->GetItem()->GetEventInfo(2)->name, "Other");
  EXPECT_EQ(b->GetItem()->GetEventInfo(99), nullptr);
}

}  // namespace
