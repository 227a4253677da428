// The script bridge on duktape: named items and global members, argument
// conversion by declared type, function calls and garbage collection, the
// engine's creation, event and skin-change calls, and references to engine
// objects that have been destroyed.
#include "SkinFixtures.h"

#include "skin/Resources.h"
#include "skin/ScriptHost.h"
#include "skin/ScriptTable.h"

using namespace skintest;

namespace {

// The result is what duCallScript takes for a string parameter. Run passes source code this way,
// and the skin-change tests pass archive paths.
duScriptArg Text(const std::string& s) {
  duScriptArg a;
  a.type = DU_SCRIPT_STRING;
  a.text = s;
  return a;
}

// An engine object whose members record how they were called.
class Probe : public duIDispatchImpl {
 public:
  // Defined below the class, because the table's rows take the addresses of these members and so
  // need the complete class first.
  const duDispTable* GetDispTable() const override;
  void TakeInt(int v) { seen = "int " + std::to_string(v); }
  void TakeFloat(float v) { seen = "float " + du::FormatReal(v); }
  void TakeBool(BOOL v) { seen = "bool " + std::to_string(v); }
  void TakeString(const char* v) { seen = std::string("string ") + (v ? v : "(null)"); }
  void TakeControl(duPlugin* p) { seen = std::string("control ") + (p ? p->get_name() : "(null)"); }
  void TakeTwo(int a, const char* b) { seen = "two " + std::to_string(a) + " " + (b ? b : "(null)"); }
  // Returns 5 rather than 1, so the test can tell a conversion by the declared result type (true)
  // from a plain number reaching the script.
  BOOL GiveBool() const { return 5; }
  // The row declares a string result, so the script must get an empty string here and not null.
  const char* GiveNull() const { return nullptr; }
  float GiveFloat() const { return 0.25f; }
  // The exception has to be caught in the bridge and turned into a script error. It must not
  // travel through the interpreter's own frames.
  void Throw() { throw std::runtime_error("member failed"); }
  // What duktape does on a fatal error, from inside a call.
  void Die() {
    // Does nothing until the fatal-error test sets host, so the other tests can expose the same
    // probe without one.
    if (host) host->Fatal("stopped by the test");
  }
  int get_fixed() const { return fixed; }
  int get_other() const { return other; }
  void put_other(int v) { other = v; }

  // Keeps the last recorded call until a test clears it. A test that wants to show a member was
  // not called must empty it first.
  std::string seen;
  // Borrowed from the window manager by the fatal-error test; the probe does not own it.
  duJavaScript* host = nullptr;
  // The two properties start with different values (3 and 4), so a get or put that lands on the
  // wrong row shows up.
  int fixed = 3;
  int other = 4;
};

// Each row holds a name, an id, a result type, the parameter types and the member. The tests pass
// the ids straight to duDispInvoke, so renumbering 1, 11 or 12 breaks them. Parameter types are
// adjacent string literals that join into one, so TakeTwo declares an int followed by a string,
// and u"" declares no parameters. The get and put rows of "other" share id 12 and differ in their
// kind.
const duDispRow kProbeRows[] = {
    DU_METHOD("TakeInt", 1, DU_SCRIPT_NONE, DU_T_INT, &Probe::TakeInt),
    DU_METHOD("TakeFloat", 2, DU_SCRIPT_NONE, DU_T_FLOAT, &Probe::TakeFloat),
    DU_METHOD("TakeBool", 3, DU_SCRIPT_NONE, DU_T_BOOL, &Probe::TakeBool),
    DU_METHOD("TakeString", 4, DU_SCRIPT_NONE, DU_T_STRING, &Probe::TakeString),
    DU_METHOD("TakeControl", 5, DU_SCRIPT_NONE, DU_T_OBJECT, &Probe::TakeControl),
    DU_METHOD("TakeTwo", 6, DU_SCRIPT_NONE, DU_T_INT DU_T_STRING, &Probe::TakeTwo),
    DU_METHOD("GiveBool", 7, DU_SCRIPT_BOOL, u"", &Probe::GiveBool),
    DU_METHOD("GiveNull", 8, DU_SCRIPT_STRING, u"", &Probe::GiveNull),
    DU_METHOD("GiveFloat", 9, DU_SCRIPT_FLOAT, u"", &Probe::GiveFloat),
    DU_METHOD("Throw", 10, DU_SCRIPT_NONE, u"", &Probe::Throw),
    DU_METHOD("Die", 13, DU_SCRIPT_NONE, u"", &Probe::Die),
    // A read-only property directly followed by another property's put row.
    DU_GET("fixed", 11, DU_SCRIPT_INT, &Probe::get_fixed),
    {"other", 12, DU_DISP_GET, DU_SCRIPT_INT, u"", &du::disp::Call<&Probe::get_other>},
    {"other", 12, DU_DISP_PUT, DU_SCRIPT_NONE, DU_T_INT, &du::disp::Call<&Probe::put_other>},
    DU_END};
const duDispTable kProbeTable = {nullptr, kProbeRows};
const duDispTable* Probe::GetDispTable() const { return &kProbeTable; }

// The evaluator every test script has: the value of an expression, or the
// name of the error it throws, written to the text of "log".
const char* kRun = "function run(code) { try { log.text = String(eval(code)); } catch (e) { log.text = e.name; } }\n";

// Fixture that runs a skin script and reads back what it did through the text of a static control.
// Open has to succeed before Run is used, since Run works on m_log without a check.
class SkinScript : public SkinTest {
 protected:
  void SetUp() override {
    SkinTest::SetUp();
    // Must come before a test opens a skin, so that the manager makes its script host with
    // duMakeJavaScript.
    duSetScriptHostFactory(duMakeJavaScript);
  }
  void TearDown() override {
    SkinTest::TearDown();
    // The log belongs to the fixture, as no window holds it. It is still null in tests that do not
    // get through Open, such as the one on the sample script.
    if (m_log) duDestroyPlugin(m_log);
  }
  // Opens a skin of this script and controls and exposes "log" and "probe".
  duWindowManager* Open(const std::string& script, const std::string& controls = "") {
    // The evaluator is put in front of the script, so run exists whatever the test's own code
    // does. A script that throws half way still leaves it usable, because function declarations
    // take effect before the first statement runs.
    std::string path =
        Archive("skin.zip", {{"config.xml", Description(controls, StandardPlugins())}, {"RuriveRI.js", kRun + script}});
    // The top-level code has already run when this returns. The names added below are therefore
    // usable inside functions called later, but not in the script's top-level statements.
    duWindowManager* m = duWindowManager::Instance()->duOpenSkin(path.c_str());
    if (!m) return nullptr;
    m_log = m->duCreatePlugin("static");
    m_log->put_name("log");
    EXPECT_TRUE(m->duAddNamedObject("log", m_log));
    EXPECT_TRUE(m->duAddNamedObject("probe", &m_probe));
    return m;
  }
  // Evaluates an expression in the script.
  std::string Run(const std::string& code) {
    // Cleared first so that a call which does not reach the script yields an empty string instead
    // of the previous answer. The fatal-error test depends on this.
    m_log->put_text("");
    // The result of the call is not checked: run catches what the code throws and writes the
    // error's name, so "TypeError" comes back as ordinary text.
    duWindowManager::Instance()->duCallScript("run", {Text(code)});
    return m_log->get_text();
  }
  duPlugin* m_log = nullptr;
  Probe m_probe;
};

TEST_F(SkinScript, NamedItemsAndTheirMembersAsGlobals) {
  ASSERT_NE(Open("var early = typeof winManager;\n"
                 "function duGetSkinPath() { return 'the script wins'; }\n"),
            nullptr);
  // The cases share one script. The typeof words are joined without separators, so three objects
  // give "objectobjectobject". In "log.name + ':' + name" the bare name resolves to the log's
  // property, which gives "log:log".
  struct Case {
    const char* code;
    const char* expected;
  } cases[] = {
      // Top-level code runs before the names exist.
      {"early", "undefined"},
      {"typeof winManager + typeof resManager + typeof log", "objectobjectobject"},
      {"winManager.GetWindowCount()", "0"},
      // Members of named items are global names too ...
      {"GetWindowCount()", "0"},
      {"duGetResObjCount(5)", "0"},
      {"log.name + ':' + name", "log:log"},
      // ... unless the script defines the name itself.
      {"duGetSkinPath()", "the script wins"},
      {"winManager.duGetSkinPath() != ''", "true"},
      {"typeof CollectGarbage", "function"},
      // Names are exact.
      {"typeof log.Name", "undefined"},
      {"log.Name()", "TypeError"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;

  duWindowManager* m = duWindowManager::Instance();
  // Refused although the object is a different one: the name alone decides.
  EXPECT_FALSE(m->duAddNamedObject("log", &m_probe)) << "a duplicate name";
  duScriptHost* host = m->GetScriptHost();
  // Asks the host directly, so its own check is tested apart from the manager's.
  EXPECT_FALSE(host->AddNamedItem(&m_probe, "probe")) << "a duplicate in the host";
  // The longest accepted name has 1023 characters: 1024 is refused here and 1023 passes on the
  // next line.
  EXPECT_FALSE(host->AddNamedItem(&m_probe, std::string(1024, 'n')));
  EXPECT_TRUE(host->AddNamedItem(&m_probe, std::string(1023, 'n')));
  // An empty name and a null object are each refused, with the other argument valid.
  EXPECT_FALSE(host->AddNamedItem(&m_probe, ""));
  EXPECT_FALSE(host->AddNamedItem(nullptr, "nothing"));
}

TEST_F(SkinScript, ArgumentsConvertByTheDeclaredType) {
  ASSERT_NE(Open(""), nullptr);
  // Numbers are cut toward zero for an int, so 2.5 gives 2 and -2.5 gives -2. Any non-zero number
  // becomes 1 for a bool, and the character U+00E9 arrives as its two UTF-8 bytes. A Take member
  // returns nothing, hence "undefined"; a refused call gives the name of the error. The Give
  // members do run but record nothing, so their seen column is empty too.
  struct Case {
    const char* code;
    const char* seen;  // what the member saw; empty: it was not called
    const char* result;
  } cases[] = {
      {"probe.TakeInt(2.5)", "int 2", "undefined"},
      {"probe.TakeInt(-2.5)", "int -2", "undefined"},
      {"probe.TakeInt(true)", "int 1", "undefined"},
      {"probe.TakeInt('12')", "int 12", "undefined"},
      {"probe.TakeFloat(2.5)", "float 2.500000", "undefined"},
      {"probe.TakeFloat(3)", "float 3.000000", "undefined"},
      {"probe.TakeBool(2)", "bool 1", "undefined"},
      {"probe.TakeBool(0)", "bool 0", "undefined"},
      {"probe.TakeBool('')", "bool 0", "undefined"},
      {"probe.TakeString('h\\u00e9')", "string h\xC3\xA9", "undefined"},
      {"probe.TakeString(12)", "string 12", "undefined"},
      {"probe.TakeString(null)", "string (null)", "undefined"},
      {"probe.TakeControl(log)", "control log", "undefined"},
      {"probe.TakeControl(null)", "control (null)", "undefined"},
      {"probe.TakeTwo(7, 'x')", "two 7 x", "undefined"},
      // A number never becomes an object, nor an object of another class.
      {"probe.TakeControl(5)", "", "TypeError"},
      {"probe.TakeControl(winManager)", "", "TypeError"},
      {"probe.TakeControl({})", "", "TypeError"},
      {"probe.TakeInt({})", "", "TypeError"},
      // A wrong count is refused without calling the member.
      {"probe.TakeInt(1, 2)", "", "RangeError"},
      {"probe.TakeInt()", "", "RangeError"},
      {"probe.TakeTwo(1)", "", "RangeError"},
      // Results by the declared result type.
      {"probe.GiveBool()", "", "true"},
      {"probe.GiveNull() === ''", "", "true"},
      {"probe.GiveFloat()", "", "0.25"},
      {"typeof log.visible", "", "boolean"},
      // A member that throws raises a script error, not a C++ exception.
      {"probe.Throw()", "", "TypeError"},
      // A method taken off its object has no object to run on.
      {"(function () { var f = probe.TakeInt; return f(1); })()", "", "TypeError"},
  };
  for (const Case& c : cases) {
    // Without this a refused call would still show the text left by the case before it.
    m_probe.seen.clear();
    EXPECT_EQ(Run(c.code), c.result) << c.code;
    EXPECT_EQ(m_probe.seen, c.seen) << c.code;
  }
}

TEST_F(SkinScript, PropertiesGetPutAndRefuseReadOnlyPuts) {
  ASSERT_NE(Open(""), nullptr);
  // The put takes a number, but the get returns a boolean because of the declared type, so the
  // answer is "false" and not "0".
  EXPECT_EQ(Run("log.visible = 0; log.visible"), "false");
  EXPECT_EQ(m_log->get_visible(), 0);
  // The property is an int, so 7.9 is cut to 7 as a method argument would be.
  EXPECT_EQ(Run("log.pos_left = 7.9; log.pos_left"), "7");
  EXPECT_EQ(Run("probe.other = 9; probe.other"), "9");
  // Refused in the script ...
  EXPECT_EQ(Run("probe.fixed = 8; probe.fixed + ',' + probe.other"), "3,9");
  // A put on a read-only property is silently ignored in ordinary code, as in the line above, and
  // throws in strict mode.
  EXPECT_EQ(Run("(function () { 'use strict'; probe.fixed = 8; })()"), "TypeError");
  // ... and by the table: the put row after "fixed" belongs to "other".
  duScriptValue v;
  v.i = 5;
  // Id 11 has a get row and nothing else. The search for a put row must compare ids and not simply
  // move on to the next row, which would change "other".
  EXPECT_EQ(duDispInvoke(&m_probe, 11, DU_DISP_PUT, &v, 1, nullptr), duDispResult::kMemberNotFound);
  EXPECT_EQ(m_probe.other, 9);
  // The same value under id 12 finds the put row, which shows that the refusal above came from the
  // id and not from the value.
  EXPECT_EQ(duDispInvoke(&m_probe, 12, DU_DISP_PUT, &v, 1, nullptr), duDispResult::kOk);
  EXPECT_EQ(m_probe.other, 5);
  // Names resolve exactly; a wrong count does not call the member.
  EXPECT_EQ(duDispGetIdOfName(m_log->GetDispTable(), "Name"), -1);
  // The exact spelling finds id 1, so the -1 above is due to the capital letter alone.
  EXPECT_EQ(duDispGetIdOfName(m_log->GetDispTable(), "name"), 1);
  m_probe.seen.clear();
  duScriptValue two[2];
  // TakeInt declares one parameter and gets two, so the count is checked before the member is
  // reached and seen stays empty.
  EXPECT_EQ(duDispInvoke(&m_probe, 1, DU_DISP_METHOD, two, 2, nullptr), duDispResult::kBadParamCount);
  EXPECT_EQ(m_probe.seen, "");
}

TEST_F(SkinScript, FunctionCallsAndTheCollector) {
  ASSERT_NE(Open("var calls = 0;\n"
                 "function boom() { calls++; throw new Error('boom'); }\n"
                 "function cycle() { var a = {}; var b = {a: a}; a.b = b; a.keep = log; a.other = probe; }\n"),
            nullptr);
  duWindowManager* m = duWindowManager::Instance();
  // A function the script does not define and a function that throws both give false; the caller
  // cannot tell them apart by the result.
  EXPECT_FALSE(m->duCallScript("nothing_here", {}));
  EXPECT_FALSE(m->duCallScript("boom", {}));
  // The count is 1 because boom raises it before throwing: the function did run, and its failure
  // left the interpreter ready for the next call.
  EXPECT_EQ(Run("calls"), "1") << "the call after a throwing one works";
  // Wrappers held only by a cycle of garbage are collected after the call.
  int before = duJavaScript::LiveReferences();
  // The two objects refer to each other, so reference counting alone would not free them, nor the
  // wrappers for log and probe that one of them holds. The count returns to its old value only if
  // a full collection runs.
  EXPECT_TRUE(m->duCallScript("cycle", {}));
  EXPECT_EQ(duJavaScript::LiveReferences(), before);
}

TEST_F(SkinScript, StartingFailsOnASyntaxErrorOnly) {
  duJavaScript broken;
  // Source that does not parse leaves the host stopped, and a stopped host answers false to calls
  // and new names instead of failing harder.
  EXPECT_FALSE(broken.Start("function ("));
  EXPECT_FALSE(broken.IsRunning());
  EXPECT_FALSE(broken.CallFunction("anything", {}));
  EXPECT_FALSE(broken.AddNamedItem(&m_probe, "probe"));

  // A run-time error at the top level is different: the statements before it keep their effect and
  // the host goes on running. "after" was declared but not yet assigned, so its type is
  // "undefined".
  ASSERT_NE(Open("var before = 1; notDefinedAnywhere(); var after = 2;"), nullptr);
  EXPECT_TRUE(duWindowManager::Instance()->GetScriptHost()->IsRunning());
  EXPECT_EQ(Run("before + ',' + typeof after"), "1,undefined");
}

TEST_F(SkinScript, AFatalErrorEndsTheScriptNotTheProgram) {
  ASSERT_NE(Open("function die() { probe.Die(); log.text = 'went on'; }\n"), nullptr);
  duWindowManager* m = duWindowManager::Instance();
  // Fatal belongs to the duktape host and not to the general interface, hence the cast. The script
  // must be open already, as opening it creates the host.
  m_probe.host = dynamic_cast<duJavaScript*>(m->GetScriptHost());
  ASSERT_NE(m_probe.host, nullptr);
  EXPECT_EQ(Run("1 + 1"), "2");
  // The call comes back with false, so control has left the script in the middle of Die and
  // returned to the program.
  EXPECT_FALSE(m->duCallScript("die", {}));
  // Still the answer from before the call: the statement after probe.Die() was not run, or the
  // text would be "went on".
  EXPECT_EQ(std::string(m_log->get_text()), "2");
  EXPECT_FALSE(m->GetScriptHost()->IsRunning());
  EXPECT_EQ(Run("1 + 1"), "") << "the script has ended";
  // An ended script takes no further names.
  EXPECT_FALSE(m->duAddNamedObject("late", &m_probe));
}

TEST_F(SkinScript, TheSampleScriptHandlesTheCaptionButtonsOfEveryLayout) {
  // The sample skin is opened directly and not through Open, so this script has neither run, log
  // nor probe, and the test supplies its own log.
  duWindowManager* m = duWindowManager::Instance()->duOpenSkin(SampleArchive().c_str());
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->GetScriptHost()->IsRunning());
  std::unique_ptr<duPlugin, void (*)(duPlugin*)> log(m->duCreatePlugin("duwindow"), duDestroyPlugin);
  std::unique_ptr<duPlugin, void (*)(duPlugin*)> button(m->duCreatePlugin("duwindow"), duDestroyPlugin);
  ASSERT_TRUE(log && button);
  // The sample script writes to this name what it did to the window.
  ASSERT_TRUE(m->duAddNamedObject("skinLog", log.get()));
  WNDCLASSEX wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SkinSampleHost";
  RegisterClassEx(&wc);
  HWND h =
      CreateWindowEx(0, "SkinSampleHost", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr, nullptr, nullptr);
  // All three handlers get this one button, so they act on the same window and its state carries
  // over from call to call. The order of the names in the loop matters.
  button->put_hwnd(h);
  for (const char* fn :
       {"plain_window_sysMax_MouseLUp", "layout_window_sysMax_MouseLUp", "demo_window_sysMin_MouseLUp"})
    EXPECT_TRUE(m->duCallScript(fn, {duScriptArg::Object(button.get()), duScriptArg::Int(1), duScriptArg::Int(2)}))
        << fn;
  // One host: maximised by the first layout's button, restored by the next.
  EXPECT_STREQ(log->get_text(), "plain_window maximise;layout_window restore;demo_window minimise;");
  // The current resource manager stands in for the old one; the test checks just that the handler
  // runs without an error.
  EXPECT_TRUE(m->duCallScript("OnSkinChange", {duScriptArg::Object(m->duGetResManager())}));
  // Done here because log and button are destroyed at the end of the function, before TearDown.
  // Otherwise the manager would still know "skinLog" when its object is gone.
  duWindowManager::DestroyInstance();
  ::DestroyWindow(h);
}

TEST_F(SkinScript, CreationAndEventCallsReachTheScript) {
  ASSERT_NE(Open("function win_btn_OnCreate(c) { log.text = log.text + 'create ' + c.name + ';'; }\n"
                 "function win_btn_Click(c, a, b) {\n"
                 "  log.text = c.name + ' ' + typeof a + ' ' + a + ' ' + typeof b + ' ' + b +\n"
                 "    ' in ' + duGetWindow(c.hwnd).name + ' ' + c.GetParent().GetPluginCount(); }\n",
                 "<duwindow name=\"win\" width=\"100\" height=\"80\">"
                 "<button name=\"btn\" left=\"1\" top=\"1\" width=\"20\" height=\"10\" zorder=\"2\" /></duwindow>"),
            nullptr);
  // A window class is registered for the whole process and a second attempt fails, so a repeated
  // run of this test skips it.
  static bool registered = false;
  if (!registered) {
    WNDCLASSEX wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "SkinScriptHost";
    ASSERT_NE(RegisterClassEx(&wc), 0);
    registered = true;
  }
  HWND h = CreateWindowEx(0, "SkinScriptHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr, nullptr,
                          nullptr);
  // Attaching builds the controls of "win" and calls win_btn_OnCreate, named after window, control
  // and event. The handler appends to the log, so a second creation call would show in the text
  // checked next.
  ASSERT_TRUE(duWindowManager::Instance()->duAttach(h, "win"));
  EXPECT_EQ(std::string(m_log->get_text()), "create btn;");
  duPlugin* btn = duWindowManager::Instance()->duGetWindow(h)->FindPlugin("btn");
  ASSERT_NE(btn, nullptr);
  // Event 1 reaches the script as Click. The 7 arrives as a number, while the 1 in the last
  // argument arrives as the boolean true.
  btn->FireEvent(btn, 1, 7, 1);
  EXPECT_EQ(std::string(m_log->get_text()), "btn number 7 boolean true in win 2");
  // Detach the skin's window while the host window still exists.
  duWindowManager::Instance()->duDeleteWindow(h);
  ::DestroyWindow(h);
}

TEST_F(SkinScript, ReferencesToDestroyedObjectsDoNothing) {
  ASSERT_NE(Open("var kept, res;\n"
                 "function keep(c) { kept = c; }\n"
                 "function keepRes() { res = resManager.duCreateResObj('pic', 1); resManager.duAddResObj(res); }\n"),
            nullptr);
  duPlugin* victim = duWindowManager::Instance()->duCreatePlugin("static");
  victim->put_name("victim");
  // The script now holds a wrapper in a global, which outlives the call and does not keep the
  // control alive.
  duWindowManager::Instance()->duCallScript("keep", {duScriptArg::Object(victim)});
  EXPECT_EQ(Run("kept.name"), "victim");
  duDestroyPlugin(victim);
  // The wrapper stays a valid script value, but reads and method calls on it give undefined
  // without raising an error.
  EXPECT_EQ(Run("kept.name"), "undefined");
  EXPECT_EQ(Run("kept.Redraw()"), "undefined");
  // A dead reference is not treated as null: TakeControl(null) is accepted, while this raises a
  // TypeError.
  EXPECT_EQ(Run("kept.name = 'x'; probe.TakeControl(kept)"), "TypeError");

  duWindowManager::Instance()->duCallScript("keepRes", {});
  EXPECT_EQ(Run("res.name + ' ' + res.GetType()"), "pic 1");
  // The resource was added once in keepRes already, so the second attempt is refused.
  EXPECT_EQ(Run("resManager.duAddResObj(res)"), "false") << "a resource joins one manager once";
  // Deleting by name and type destroys the object, and the script's reference to it then behaves
  // like the one to the destroyed control.
  EXPECT_EQ(Run("resManager.duDeleteResObj('pic', 1)"), "true");
  EXPECT_EQ(Run("res.value"), "undefined");
}

TEST_F(SkinScript, ChangingTheSkinFromTheScript) {
  ASSERT_NE(Open("function change(path) { var old = resManager;\n"
                 "  log.text = winManager.ChangeSkin(path, false) + ' ' + typeof old.duGetResObjCount(5); }\n"),
            nullptr);
  // One group in the style section makes the new skins' count for type 5 equal to 1, while the
  // first skin has none. The two resource managers can be told apart by this.
  std::string theme = "<theme><dsstyle><group name=\"g\" /></dsstyle></theme>";
  std::string withHandler = Archive(
      "with.zip", {{"config.xml", Description("", StandardPlugins(), theme)},
                   {"RuriveRI.js", std::string(kRun) + "var note = 'none';\n"
                                                       "function OnSkinChange(old) {\n"
                                                       "  note = typeof old + ' ' + old.duGetResObjCount(5) + ' ' + "
                                                       "resManager.duGetResObjCount(5); }\n"}});
  std::string without = Archive("without.zip", {{"config.xml", Description("", StandardPlugins(), theme)},
                                                {"RuriveRI.js", std::string(kRun) + "var note = 'plain';\n"}});
  duWindowManager* m = duWindowManager::Instance();
  // The call replaces the script that is executing it. The old one must still be able to finish
  // its statement and write to the log.
  m->duCallScript("change", {Text(withHandler)});
  // The old resources live through the call that changed the skin.
  EXPECT_EQ(std::string(m_log->get_text()), "true number");
  // The new script runs with the names, and its OnSkinChange saw the old
  // resource manager while it still existed.
  EXPECT_EQ(Run("note"), "object 0 1");
  EXPECT_EQ(Run("typeof winManager + typeof probe"), "objectobject");

  // This time the change happens inside eval, under run itself, so the old run still has to write
  // its result after the replacement.
  m->duCallScript("run", {Text("winManager.ChangeSkin('" + without + "', true)")});
  EXPECT_EQ(std::string(m_log->get_text()), "true");
  // The new script has no OnSkinChange, which must not stop the skin from being changed.
  EXPECT_EQ(Run("note"), "plain");
}

TEST_F(SkinScript, OpeningTheSkinAgainFromTheScriptStartsAFreshScript) {
  ASSERT_NE(Open("var generation = 'first';\n"
                 "function reopen(path) { var old = resManager; generation = 'changed';\n"
                 "  log.text = (winManager.duOpenSkin(path) !== null) + ' ' + typeof old.duGetResObjCount(5); }\n"),
            nullptr);
  // The very archive that Open wrote, so a different answer can come only from the script being
  // started again.
  std::string path = m_dir / "skin.zip";
  duWindowManager::Instance()->duCallScript("reopen", {Text(path)});
  EXPECT_EQ(std::string(m_log->get_text()), "true number");
  // The old script had set this to "changed" just before reopening. Reading "first" shows that no
  // globals were carried over.
  EXPECT_EQ(Run("generation"), "first");
}

}  // namespace
