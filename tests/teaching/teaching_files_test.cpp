// The course files and the package: menutree.xml read into items, page
// addresses kept inside their folders, the previous teaching folder deleted
// only below the TMP folder, and the package run by argument vector with a
// time limit.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "PackageScript.h"
#include "TempDir.h"
#include "teaching/MenuTree.h"
#include "teaching/PageAddress.h"
#include "teaching/TeachingPackage.h"

using namespace qm::teaching;

namespace {

// "title(icon,web,parts)[children]" of every item, in document order.
std::string Shape(const std::vector<MenuItem>& items) {
  // Items follow one another with no separator and only an item with children gets brackets, so a
  // sibling and a child of the same title give different text. Commas inside a part list are
  // copied as they are.
  std::string out;
  for (const MenuItem& m : items) {
    out += m.title + "(" + std::to_string(m.iconIndex) + "," + m.webAddr + "," + m.partList + ")";
    if (!m.children.empty()) out += "[" + Shape(m.children) + "]";
  }
  return out;
}

// One row of the loader table: the file to read, the result ReadMenuTree must return and the tree
// it must leave behind. Shape is compared for failing rows too, where it is the empty string.
struct LoaderCase {
  const char* name;
  const char* xml;  // null: no file
  bool ok;
  const char* shape;
};

class Loader : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(Loader, ReadsTheItemsOfTheFile) {
  qmtest::TempDir dir;
  std::string path = dir / "menutree.xml";
  // A null text leaves the path without a file, while an empty text still writes a file of no
  // bytes; the NoFile and EmptyFile rows need that difference.
  if (GetParam().xml) dir.Write("menutree.xml", GetParam().xml);
  // The vector starts with one blank item, whose shape is not empty. A row expecting an empty
  // shape therefore also proves that the loader drops old items, even when it returns false.
  std::vector<MenuItem> roots{MenuItem{}};
  EXPECT_EQ(ReadMenuTree(path, roots), GetParam().ok);
  EXPECT_EQ(Shape(roots), GetParam().shape);
}

// In the Nesting row, A11 stands in A1's brackets and A1 in A's, while B follows the closing
// bracket as a second root. The last argument takes each test's name from its row, so names must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, Loader,
    ::testing::Values(
        LoaderCase{"Nesting",
                   "<XML><Items><Item IconIndex=\"1\" Title=\"A\" WebAddr=\"a.html\" PartList=\"p1,p2;p3\">"
                   "<Item IconIndex=\"2\" Title=\"A1\" WebAddr=\"sub/a1.html\"><Item IconIndex=\"3\" Title=\"A11\" "
                   "WebAddr=\"x.html\"/></Item></Item><Item IconIndex=\"4\" Title=\"B\" WebAddr=\"b.html\"/>"
                   "</Items></XML>",
                   true, "A(1,a.html,p1,p2;p3)[A1(2,sub/a1.html,)[A11(3,x.html,)]]B(4,b.html,)"},
        LoaderCase{"NoIconIndexSkipsTheSubtree",
                   "<XML><Items><Item Title=\"gone\" WebAddr=\"g.html\"><Item IconIndex=\"1\" Title=\"under\"/>"
                   "</Item><Item IconIndex=\"0\" Title=\"kept\" WebAddr=\"k.html\"/></Items></XML>",
                   true, "kept(0,k.html,)"},
        LoaderCase{"EmptyOrMissingWebAddrIsWelcome",
                   "<XML><Items><Item IconIndex=\"5\" Title=\"e\" WebAddr=\"\"/><Item IconIndex=\"5\" Title=\"m\"/>"
                   "</Items></XML>",
                   true, "e(5,welcome.html,)m(5,welcome.html,)"},
        LoaderCase{"NamesMatchExactly",
                   "<XML><Items><item IconIndex=\"1\" Title=\"lower\"/><Item iconindex=\"1\" Title=\"attr\"/>"
                   "</Items></XML>",
                   true, ""},
        LoaderCase{"ChineseTitles",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><XML><Items><Item IconIndex=\"2\" "
                   "Title=\"\xE9\xBD\xBF\xE8\xBD\xAE\" WebAddr=\"cn/p.html\"/></Items></XML>",
                   true, "\xE9\xBD\xBF\xE8\xBD\xAE(2,cn/p.html,)"},
        LoaderCase{"BrokenFile", "<XML><Items><Item IconIndex=\"1\" Title=\"A\"></Items>", false, ""},
        LoaderCase{"OtherRoot", "<Menu><Items><Item IconIndex=\"1\" Title=\"A\"/></Items></Menu>", false, ""},
        LoaderCase{"EmptyFile", "", false, ""}, LoaderCase{"NoFile", nullptr, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A teaching folder with pages, a data root with the language's welcome
// page and a folder beside the teaching folder that must stay out of reach.
class Addresses : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("tmp/course/page.html", "p");
    dir.Write("tmp/course/Sub/Page Two.html", "p2");
    dir.Write("tmp/secret.html", "s");
    dir.Write("root/teachingfile/English/welcome.html", "w");
    // The link's own path lies inside the course folder but its target lies outside, so comparing
    // path text alone would accept it. The link.html row expects a refusal.
    std::filesystem::create_symlink(dir / "tmp/secret.html", dir / "tmp/course/link.html");
    // The order is teaching folder, data root, language name. Resolving the language's welcome
    // page joins the last two as root/teachingfile/English.
    folders = {dir / "tmp/course", dir / "root", "English"};
  }
  qmtest::TempDir dir;
  PageFolders folders;
};

TEST_F(Addresses, ResolveInsideTheirFolders) {
  // Address and target are std::string rather than char pointers because several rows are built
  // from the temporary folder's path at run time.
  struct Case {
    std::string address;
    PageAddress::Kind kind;
    std::string target;
  };
  const Case cases[] = {
      {"page.html", PageAddress::kLocal, dir / "tmp/course/page.html"},
      {"sub\\page two.html", PageAddress::kLocal, dir / "tmp/course/Sub/Page Two.html"},
      {"./Sub/../page.html", PageAddress::kLocal, dir / "tmp/course/page.html"},
      {"missing.html", PageAddress::kLocal, dir / "tmp/course/missing.html"},
      {"welcome.html", PageAddress::kLocal, dir / "root/teachingfile/English/welcome.html"},
      {"../secret.html", PageAddress::kRefused, ""},
      {"Sub/../../secret.html", PageAddress::kRefused, ""},
      {"..\\secret.html", PageAddress::kRefused, ""},
      {dir / "tmp/secret.html", PageAddress::kRefused, ""},
      {"link.html", PageAddress::kRefused, ""},
      {"file:///etc/passwd", PageAddress::kRefused, ""},
      {"../welcome.html", PageAddress::kRefused, ""},
      {"", PageAddress::kRefused, ""},
      {"http://www.example.com/a", PageAddress::kWeb, "http://www.example.com/a"},
      {"HTTPS://www.example.com", PageAddress::kWeb, "HTTPS://www.example.com"},
      {"www.example.com/x", PageAddress::kWeb, "http://www.example.com/x"},
      {"file:///www.example/x.html", PageAddress::kRefused, ""},
      {"javascript:www.x()", PageAddress::kRefused, ""},
      {"pages/www.local.html", PageAddress::kRefused, ""},
  };
  for (const Case& c : cases) {
    // The expectations let the loop go on after a failure, so the trace is what tells which
    // address failed.
    SCOPED_TRACE(c.address);
    PageAddress got = ResolvePageAddress(c.address, folders);
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.target, c.target);
  }
}

// The course folder has no welcome page until this test writes one, so the first expectation shows
// it winning over the language's page. mywelcome.html exists only in the language folder and is
// found there because its name contains welcome.html.
TEST_F(Addresses, WelcomeFromThePackageFirstAndByContainedName) {
  dir.Write("tmp/course/welcome.html", "own");
  dir.Write("root/teachingfile/English/mywelcome.html", "lang");
  EXPECT_EQ(ResolvePageAddress("welcome.html", folders).target, dir / "tmp/course/welcome.html");
  EXPECT_EQ(ResolvePageAddress("mywelcome.html", folders).target, dir / "root/teachingfile/English/mywelcome.html");
  // With no teaching folder, a welcome page still comes from the language folder, but an ordinary
  // page has nowhere to be looked up and is refused.
  folders.teachingFolder.clear();
  EXPECT_EQ(ResolvePageAddress("welcome.html", folders).target, dir / "root/teachingfile/English/welcome.html");
  EXPECT_EQ(ResolvePageAddress("page.html", folders).kind, PageAddress::kRefused);
}

// The program is read from the data root, while the folder it fills lies below TMP in the user's
// folder. Both share the tail teachingfile, language, model folder.
TEST(TeachingFolder, PathsOfThePackage) {
  TeachingPackage p = MakeTeachingPackage("/data", "/home/u/.local/share/QMASM", "English", "gearpump", "GearPump");
  EXPECT_EQ(p.program, "/data/teachingfile/English/gearpump/GearPump.exe");
  EXPECT_EQ(p.folder, "/home/u/.local/share/QMASM/TMP/teachingfile/English/gearpump");
  // The model folder as the settings keep it.
  p = MakeTeachingPackage("/data", "/u", "English", ".\\gearpump\\", "gearpump");
  EXPECT_EQ(p.program, "/data/teachingfile/English/gearpump/gearpump.exe");
  EXPECT_EQ(p.folder, "/u/TMP/teachingfile/English/gearpump");
  // An empty folder is the sign that no usable path could be made. It results here from an empty
  // user folder, a model folder that climbs out with .., one that names nothing but the current
  // folder, and an empty language.
  EXPECT_TRUE(MakeTeachingPackage("/data", "", "English", "gearpump", "GearPump").folder.empty());
  EXPECT_TRUE(MakeTeachingPackage("/data", "/u", "English", "..\\..", "GearPump").folder.empty());
  EXPECT_TRUE(MakeTeachingPackage("/data", "/u", "English", ".\\", "GearPump").folder.empty());
  EXPECT_TRUE(MakeTeachingPackage("/data", "/u", "", "gearpump", "GearPump").folder.empty());
}

TEST(TeachingFolder, DeletedOnlyStrictlyBelowTheTmpFolder) {
  qmtest::TempDir dir;
  const std::string tmp = dir / "QMASM/TMP";
  dir.Write("QMASM/TMP/teachingfile/English/gear/menutree.xml", "x");
  dir.Write("QMASM/keep.ini", "k");
  dir.Write("outside/keep.txt", "k");
  // The link sits below TMP but leads to a folder holding a real file, so a deletion that followed
  // it would remove keep.txt.
  std::filesystem::create_symlink(dir / "outside", dir / "QMASM/TMP/link");
  struct Case {
    std::string folder;
    bool below;
  };
  // Strictly below leaves out TMP itself, with or without a trailing slash. Paths with .., a
  // doubled slash or a dot segment are turned down even where they would lead to an existing
  // folder below TMP, and so are links and folders that do not exist.
  const Case cases[] = {
      {tmp + "/teachingfile/English/gear", true},
      {tmp + "/teachingfile/English/gear/", true},
      {tmp, false},
      {tmp + "/", false},
      {tmp + "/teachingfile/../..", false},
      {tmp + "/teachingfile/English/../../../QMASM", false},
      {tmp + "//teachingfile", false},
      {tmp + "/./teachingfile", false},
      {tmp + "/link", false},
      {tmp + "/missing", false},
      {"", false},
      {dir / "QMASM", false},
      {"/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(IsStrictlyBelow(c.folder, tmp), c.below);
  }
  // An empty TMP path has nothing below it, so it must not act as a prefix that matches
  // everything.
  EXPECT_FALSE(IsStrictlyBelow(tmp + "/teachingfile", ""));
  // Each refusal must return false and also leave the disk alone, which the check for keep.txt
  // confirms after both calls.
  EXPECT_FALSE(DeletePreviousTeachingFolder(dir / "outside", tmp));
  EXPECT_FALSE(DeletePreviousTeachingFolder(tmp + "/link", tmp));
  EXPECT_TRUE(std::filesystem::exists(dir / "outside/keep.txt"));
  EXPECT_TRUE(DeletePreviousTeachingFolder(tmp + "/teachingfile/English/gear", tmp));
  EXPECT_FALSE(std::filesystem::exists(tmp + "/teachingfile/English/gear"));
  // A file beside TMP must survive the one deletion that is allowed.
  EXPECT_TRUE(std::filesystem::exists(dir / "QMASM/keep.ini"));
}

// Waits for the package's end as the window would be told of it.
struct EndWaiter {
  // Guards done and end, which the callback writes and the waiting test reads.
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  PackageEnd end = PackageEnd::kExited;
  PackageProcess::Ended Callback() {
    // The lambda holds a bare pointer to this waiter, so the waiter must outlive every call of the
    // callback.
    return [this](PackageEnd e, int) {
      std::lock_guard lock(m);
      end = e;
      done = true;
      // Notifying under the lock keeps Wait from returning, and the waiter from being destroyed,
      // before the notification is finished.
      cv.notify_all();
    };
  }
  PackageEnd Wait() {
    std::unique_lock lock(m);
    // The predicate covers an end reported before Wait is called, as well as spurious wakeups.
    // There is no time limit here, so a callback that never comes would hang the test.
    cv.wait(lock, [this] { return done; });
    return end;
  }
};

TEST(Package, GetsTheFolderAsOneArgumentWithoutAShell) {
  qmtest::TempDir dir;
  // The name holds a blank, a semicolon and a command substitution, each of which a shell would
  // act on if the path were pasted into a command line.
  std::string folder = dir / "course $(touch pwned) ; x";
  std::filesystem::create_directories(folder);
  // The script writes its argument count and first argument into the folder it was given. A path
  // split at its blanks would give a count above 1 and a different folder.
  std::string program = qmtest::PackageScript(dir, "pack.exe", "printf '%s|%s' \"$#\" \"$1\" > \"$1/args\"\n");
  PackageProcess run;
  EndWaiter waiter;
  // An assertion, not an expectation: after a failed start, Wait could block for good.
  ASSERT_TRUE(run.Start({program, folder}, std::chrono::seconds(60), waiter.Callback()));
  EXPECT_EQ(waiter.Wait(), PackageEnd::kExited);
  EXPECT_EQ(dir.Read("course $(touch pwned) ; x/args"), "1|" + folder);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

TEST(Package, ThatNeverEndsIsEndedAfterTheLimit) {
  qmtest::TempDir dir;
  // With exec, sleep takes the place of the script's shell, so the process that was started is the
  // one that has to be ended and no child stays behind.
  std::string program = qmtest::PackageScript(dir, "hang.exe", "exec sleep 1000\n");
  PackageProcess run;
  EndWaiter waiter;
  ASSERT_TRUE(run.Start({program, dir.path()}, std::chrono::milliseconds(200), waiter.Callback()));
  EXPECT_TRUE(run.Running());  // Start came back while the package runs
  EXPECT_EQ(waiter.Wait(), PackageEnd::kTimedOut);
  EXPECT_FALSE(run.Running());
}

TEST(Package, FailuresToStartAndFailedRuns) {
  qmtest::TempDir dir;
  std::string plain = dir.Write("plain.exe", "not a program");
  PackageProcess run;
  EXPECT_FALSE(run.Start({plain, dir.path()}, std::chrono::seconds(5), nullptr));
  EXPECT_FALSE(run.Start({dir / "missing.exe", dir.path()}, std::chrono::seconds(5), nullptr));
  std::string ok = qmtest::PackageScript(dir, "ok.exe", "exit 0\n");
  // This script would run and exit with 0, so the refusal comes from the empty folder argument
  // alone.
  EXPECT_FALSE(run.Start({ok, ""}, std::chrono::seconds(5), nullptr));
  EndWaiter waiter;
  // The same object starts a program after three refused starts. Exit code 3 counts as a failed
  // run although the start itself succeeded.
  ASSERT_TRUE(run.Start({qmtest::PackageScript(dir, "fail.exe", "exit 3\n"), dir.path()}, std::chrono::seconds(60),
                        waiter.Callback()));
  EXPECT_EQ(waiter.Wait(), PackageEnd::kFailed);
}

TEST(Package, StillRunningWhenDestroyedIsEnded) {
  qmtest::TempDir dir;
  std::string program = qmtest::PackageScript(dir, "hang.exe", "exec sleep 1000\n");
  // Declared outside the inner block so that it is still alive when the destructor of the process
  // reports the end. The limit of five minutes rules out a timeout as the cause, hence kFailed.
  EndWaiter waiter;
  {
    PackageProcess run;
    ASSERT_TRUE(run.Start({program, dir.path()}, std::chrono::minutes(5), waiter.Callback()));
  }
  EXPECT_EQ(waiter.Wait(), PackageEnd::kFailed);
}

}  // namespace
