// user.ini of the login window: remembered logins are kept and forgotten as
// the two check boxes say, the file never holds a password in the clear,
// and the language and tab read back within their ranges.
#include <gtest/gtest.h>

#include <vector>

#include "TempDir.h"
#include "platform/secret/PasswordStore.h"
#include "shell/UserSettings.h"

using qm::secret::PasswordStore;
using qm::secret::Scheme;
using qm::shell::RememberChoice;
using qm::shell::RememberedUser;
using qm::shell::UserSettings;
using qmtest::TempDir;

namespace {

// The tests write a user.ini, let UserSettings read and change it, and mostly check the outcome
// through a second object that reads the file again. That way they cover what was really stored
// and not just what is in memory. Passwords pass through one key-file store kept in the same
// temporary folder, so the fixture and the settings can read each other's values. Changes made by
// Remember and Forget reach the file only with Write.
class UserIni : public ::testing::Test {
 protected:
  TempDir dir;
  // The store and the path are both built from the temporary folder, so the folder has to be
  // declared before them.
  PasswordStore store{dir / "QMASM", Scheme::KeyFile};
  std::string path = dir / "user.ini";

  // A user.ini with the entries (passwords stored protected), CURUSER and
  // USERCOUNT as given (the count defaults to the number of entries).
  void WriteEntries(const std::vector<RememberedUser>& entries, int current, int count = -1) {
    // A count given by the caller may differ from the number of entries; a negative one means the
    // real number.
    std::string text = "[SETTINGS]\nUSERCOUNT=" + std::to_string(count < 0 ? entries.size() : count) +
                       "\nCURUSER=" + std::to_string(current) + "\n";
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string n = std::to_string(i);
      text += "QMASMUSERNAME" + n + "=" + entries[i].user + "\n";
      text += "QMASMPASSWORD" + n + "=" + *store.Protect(entries[i].password) + "\n";
      text += "QMASMSERVER" + n + "=" + entries[i].server + "\n";
    }
    dir.Write("user.ini", text);
  }
  UserSettings Reread() {
    // A fresh object holds nothing from earlier calls, so its values can only come from the file.
    UserSettings settings(path, store);
    EXPECT_TRUE(settings.Read());
    return settings;
  }
  std::string FileText() const { return dir.Read("user.ini"); }
};

void ExpectEntry(const UserSettings& s, int i, const RememberedUser& want) {
  RememberedUser got = s.Entry(i);
  EXPECT_EQ(got.user, want.user) << "entry " << i;
  EXPECT_EQ(got.password, want.password) << "entry " << i;
  EXPECT_EQ(got.server, want.server) << "entry " << i;
}

const RememberedUser kAnna{"anna", "Secret1", "10.0.0.5"};
const RememberedUser kBen{"ben", "pw-ben", "classroom.local"};

}  // namespace

TEST_F(UserIni, RememberTable) {
  struct Case {
    const char* what;
    RememberedUser login;
    RememberChoice choice;
    int entry;  // -1: nothing kept
    int count;
    int current;
    RememberedUser stored;  // what the entry reads back as
  };
  // Each case starts with anna as entry 0, ben as entry 1 and entry 0 current. Names and servers
  // match without regard to case, passwords match exactly, so "PW-BEN" becomes entry 2 instead of
  // rewriting entry 1. An entry kept without its name does not become current, which is why dora's
  // case ends with three entries and current 0.
  const Case cases[] = {
      {"a new login goes after the others",
       {"carl", "Carl pw", "srv"},
       {true, true},
       2,
       3,
       2,
       {"carl", "Carl pw", "srv"}},
      {"a login equal to entry 1 rewrites it (name and server without regard to case)",
       {"BEN", "pw-ben", "Classroom.Local"},
       {true, true},
       1,
       2,
       1,
       {"BEN", "pw-ben", "Classroom.Local"}},
      {"a password differing in case is another login",
       {"ben", "PW-BEN", "classroom.local"},
       {true, true},
       2,
       3,
       2,
       {"ben", "PW-BEN", "classroom.local"}},
      {"without remember-me a new entry holds no name",
       {"dora", "d", "srv2"},
       {false, true},
       2,
       3,
       0,
       {"", "d", "srv2"}},
      {"without remember-password a new entry holds no password",
       {"eve", "e", "srv3"},
       {true, false},
       2,
       3,
       2,
       {"eve", "", "srv3"}},
      {"unchecking remember-password erases the stored one",
       kBen,
       {true, false},
       1,
       2,
       1,
       {"ben", "", "classroom.local"}},
      {"neither box checked adds nothing", {"fay", "f", "srv4"}, {false, false}, -1, 2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteEntries({kAnna, kBen}, 0);
    UserSettings settings(path, store);
    ASSERT_TRUE(settings.Read());
    EXPECT_EQ(settings.Remember(c.login, c.choice), c.entry);
    ASSERT_TRUE(settings.Write());
    UserSettings back = Reread();
    EXPECT_EQ(back.UserCount(), c.count);
    EXPECT_EQ(back.CurrentUser(), c.current);
    // With neither box checked there is no entry to compare; the count and the two old entries
    // cover that case.
    if (c.entry >= 0) ExpectEntry(back, c.entry, c.stored);
    // The entries not written to are untouched.
    if (c.entry != 0) ExpectEntry(back, 0, kAnna);
    if (c.entry != 1) ExpectEntry(back, 1, kBen);
    const std::string text = FileText();
    // Only the longer passwords are searched for; single letters such as "d" could turn up in any
    // name or server.
    for (const char* plain : {"Secret1", "pw-ben", "PW-BEN", "Carl pw"})
      EXPECT_EQ(text.find(plain), std::string::npos) << plain << " in\n" << text;
  }
}

TEST_F(UserIni, AnEntryKeptWithoutPasswordIsReusedByItsUser) {
  WriteEntries({kAnna, {"ben", "", "classroom.local"}}, 0);
  UserSettings settings(path, store);
  ASSERT_TRUE(settings.Read());
  // An entry with no stored password matches by name and server alone. If the empty password were
  // compared with the one typed in, every such login would add another entry.
  EXPECT_EQ(settings.Remember(kBen, {true, false}), 1);
  EXPECT_EQ(settings.UserCount(), 2);
}

TEST_F(UserIni, RememberOnAMissingFileStartsTheList) {
  UserSettings settings(path, store);
  // Read reports the missing file, but the object stays usable and starts from an empty list.
  EXPECT_FALSE(settings.Read());
  EXPECT_EQ(settings.Remember(kAnna, {true, true}), 0);
  ASSERT_TRUE(settings.Write());
  UserSettings back = Reread();
  EXPECT_EQ(back.UserCount(), 1);
  EXPECT_EQ(back.CurrentUser(), 0);
  ExpectEntry(back, 0, kAnna);
  EXPECT_EQ(FileText().find("Secret1"), std::string::npos);
}

TEST_F(UserIni, ForgetTable) {
  const RememberedUser carl{"carl", "c", "s3"};
  struct Case {
    const char* what;
    int current;
    int forget;
    bool done;
    std::vector<RememberedUser> left;
    int currentAfter;
  };
  // The current index follows its user. With carl current at 2, forgetting entry 0 moves him to 1,
  // so 1 is expected. Forgetting the current user gives -1, and removing a later entry changes
  // nothing. An index out of range is refused and leaves the list as it was.
  const Case cases[] = {
      {"the middle one: the last moves down", 1, 1, true, {kAnna, carl}, -1},
      {"the first with a later one current", 2, 0, true, {kBen, carl}, 1},
      {"the last with an earlier one current", 0, 2, true, {kAnna, kBen}, 0},
      {"past the end: nothing", 1, 3, false, {kAnna, kBen, carl}, 1},
      {"a negative index: nothing", 1, -1, false, {kAnna, kBen, carl}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteEntries({kAnna, kBen, carl}, c.current);
    UserSettings settings(path, store);
    ASSERT_TRUE(settings.Read());
    EXPECT_EQ(settings.Forget(c.forget), c.done);
    ASSERT_TRUE(settings.Write());
    UserSettings back = Reread();
    ASSERT_EQ(back.UserCount(), static_cast<int>(c.left.size()));
    for (size_t i = 0; i < c.left.size(); ++i) ExpectEntry(back, static_cast<int>(i), c.left[i]);
    EXPECT_EQ(back.CurrentUser(), c.currentAfter);
    // No keys are left behind for an entry past the count.
    const std::string gone = std::to_string(c.left.size());
    // After a removal from three entries the first free number is 2, the place the last entry had
    // before the others closed up.
    EXPECT_FALSE(back.Document().HasValue("SETTINGS", "QMASMUSERNAME" + gone));
    EXPECT_FALSE(back.Document().HasValue("SETTINGS", "QMASMPASSWORD" + gone));
    EXPECT_FALSE(back.Document().HasValue("SETTINGS", "QMASMSERVER" + gone));
  }
}

TEST_F(UserIni, ForgetOnAnEmptyListDoesNothing) {
  // A negative count reads as zero, so even index 0 is out of range: Forget refuses it and Entry
  // returns an empty record.
  dir.Write("user.ini", "[SETTINGS]\nUSERCOUNT=-4\n");
  UserSettings settings(path, store);
  ASSERT_TRUE(settings.Read());
  EXPECT_EQ(settings.UserCount(), 0);
  EXPECT_FALSE(settings.Forget(0));
  EXPECT_EQ(settings.Entry(0).user, "");
}

TEST_F(UserIni, APlainPasswordOfAnOlderReleaseIsReadAndWrittenBackProtected) {
  // Entry 0 has a plain password and entry 1 a protected one, so both forms have to be told apart
  // in one file. The password numbered 7 lies past the count of 2 and belongs to no entry, so it
  // must be gone after writing.
  dir.Write("user.ini",
            "[SETTINGS]\nUSERCOUNT=2\nCURUSER=1\nQMASMUSERNAME0=anna\nQMASMPASSWORD0=OldPlain\nQMASMSERVER0=s\n"
            "QMASMUSERNAME1=ben\nQMASMPASSWORD1=" +
                *store.Protect("pw-ben") + "\nQMASMSERVER1=t\nQMASMPASSWORD7=stray\n");
  UserSettings settings(path, store);
  ASSERT_TRUE(settings.Read());
  EXPECT_EQ(settings.Entry(0).password, "OldPlain");
  // Remembering another login writes the whole file: the old value goes
  // protected with it.
  settings.SetLanguage(1);
  ASSERT_TRUE(settings.Write());
  const std::string text = FileText();
  EXPECT_EQ(text.find("OldPlain"), std::string::npos) << text;
  EXPECT_EQ(text.find("stray"), std::string::npos) << text;
  UserSettings back = Reread();
  // The raw value is checked here, since Entry returns the clear password whether or not it was
  // stored protected.
  EXPECT_TRUE(PasswordStore::IsProtected(back.Document().GetValue("SETTINGS", "QMASMPASSWORD0")));
  ExpectEntry(back, 0, {"anna", "OldPlain", "s"});
  ExpectEntry(back, 1, {"ben", "pw-ben", "t"});
}

TEST_F(UserIni, APasswordThatDoesNotDecodeReadsEmpty) {
  // The value is marked as protected but cannot be decoded. Only the password is lost: Read still
  // succeeds and the name stays available to the login window.
  dir.Write("user.ini", "[SETTINGS]\nUSERCOUNT=1\nQMASMUSERNAME0=anna\nQMASMPASSWORD0=sodium:AAAAAAAA\n");
  UserSettings settings(path, store);
  ASSERT_TRUE(settings.Read());
  EXPECT_EQ(settings.Entry(0).user, "anna");
  EXPECT_EQ(settings.Entry(0).password, "");
}

TEST_F(UserIni, LanguageAndTabReadWithinTheirRanges) {
  // The two settings treat bad values differently. The language is limited to 0 and 1, so 3
  // becomes 1 and -2 becomes 0. The mode counts only when it is exactly 1, so 2 falls back to 0
  // and not to the nearest value. Text that is not a number gives 0.
  struct Case {
    const char* language;
    int wantLanguage;
    const char* mode;
    int wantMode;
  } cases[] = {
      {"3", 1, "1", 1}, {"-2", 0, "2", 0}, {"0", 0, "-1", 0}, {"1", 1, "0", 0}, {"x", 0, "", 0},
  };
  for (const Case& c : cases) {
    dir.Write("user.ini", std::string("[SETTINGS]\nLANGUAGE=") + c.language + "\nVERSIONMODE=" + c.mode + "\n");
    UserSettings settings(path, store);
    ASSERT_TRUE(settings.Read());
    EXPECT_EQ(settings.Language(), c.wantLanguage) << c.language;
    EXPECT_EQ(settings.VersionMode(), c.wantMode) << c.mode;
  }
}

TEST_F(UserIni, FindUserIgnoresCase) {
  WriteEntries({kAnna, kBen}, 0);
  UserSettings settings = Reread();
  // The result is the entry's index, which Entry and Forget take as well; -1 means no such user.
  EXPECT_EQ(settings.FindUser("BEN"), 1);
  EXPECT_EQ(settings.FindUser("anna"), 0);
  EXPECT_EQ(settings.FindUser("carl"), -1);
}
