#include "zarvo/sync/caldav_accounts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "zarvo/reminders/event_store.h"
#include "zarvo/testing/files.h"
#include "zarvo/testing/scoped_env.h"
#include "zarvo/testing/temp_dir.h"

namespace zarvo::caldav {
namespace {

using testing::readFile;
using testing::ScopedEnv;
using testing::snapshot;
using testing::TempDir;
using testing::writeFile;

class AccountsTest : public ::testing::Test {
 protected:
  Account account(std::string name = "work") {
    return Account{std::move(name), "https://dav.example.com/", "me", {PasswordKind::environment, "DAV_PASSWORD"}};
  }
  TempDir home_;
  Accounts accounts_{AccountsLayout::forHome(home_.path())};
};

// vdirsyncer reads every value as JSON: `key = value` lines of the configuration, by section.
std::map<std::string, nlohmann::json> configValues(const std::string& text) {
  std::map<std::string, nlohmann::json> out;
  std::string section;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.starts_with("[")) section = line.substr(1, line.size() - 2);
    const size_t eq = line.find(" = ");
    if (line.starts_with("#") || eq == std::string::npos) continue;
    out[section + "." + line.substr(0, eq)] = nlohmann::json::parse(line.substr(eq + 3));
  }
  return out;
}

TEST_F(AccountsTest, AnAccountIsASyncedSourceOfTheRemindersTree) {
  ASSERT_TRUE(accounts_.add(account()).ok());
  reminders::EventStoreOptions options;
  options.root = home_.path() / "reminders";
  options.watchForChanges = false;
  reminders::EventStore store(options);
  ASSERT_EQ(store.sources().size(), 1u);
  EXPECT_EQ(store.sources()[0]->title(), "work");
  EXPECT_EQ(store.sources()[0]->sourceType(), reminders::SourceType::calDAV);
  ASSERT_TRUE(accounts_.find("work"));
  EXPECT_EQ(accounts_.find("work")->password.value, "DAV_PASSWORD");
}

TEST_F(AccountsTest, ConfigurationValuesSurviveQuotesAndBackslashesAndNeverHoldThePassword) {
  TempDir odd("zarvo \"quoted\" back\\slash");
  Accounts accounts(AccountsLayout::forHome(odd.path()));
  writeFile(odd.path() / "pw", "s3cret\n");
  Account a = account();
  a.user = "me \"the\" user";
  a.password = {PasswordKind::file, (odd.path() / "pw").string()};
  ASSERT_TRUE(accounts.add(a).ok());
  Account b = account("home");
  b.password = {PasswordKind::command, "pass show \"dav\" | head -n1"};
  ASSERT_TRUE(accounts.add(b).ok());

  const std::string text = accounts.configText(accounts.list(), {"/opt/zarvo \"x\"", "--home", "h", "sync-conflict"});
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  const auto values = configValues(text);
  EXPECT_EQ(values.at("storage work_local.path"), (odd.path() / "reminders" / "work").string() + "/");
  EXPECT_EQ(values.at("storage work_remote.username"), a.user);
  EXPECT_EQ(values.at("storage work_remote.password.fetch"), nlohmann::json({"command", "cat", a.password.value}));
  EXPECT_EQ(values.at("storage home_remote.password.fetch"), nlohmann::json({"shell", b.password.value}));
  EXPECT_EQ(values.at("general.status_path"), (odd.path() / "vdirsyncer" / "status").string() + "/");
  EXPECT_EQ(values.at("pair work.conflict_resolution"),
            nlohmann::json({"command", "/opt/zarvo \"x\"", "--home", "h", "sync-conflict"}));
  EXPECT_EQ(values.at("pair home_meta.metadata"), nlohmann::json({"displayname", "color"}));
  // Without a resolver the pair names none: a command without a program is refused by vdirsyncer.
  EXPECT_FALSE(configValues(accounts.configText(accounts.list(), {})).contains("pair work.conflict_resolution"));
}

TEST_F(AccountsTest, RefusedAccountsWriteNothing) {
  writeFile(home_.path() / "reminders" / "local" / ".source", "identifier=local\ntitle=Local\ntype=0\n");
  ASSERT_TRUE(accounts_.add(account("taken")).ok());
  const auto before = snapshot(home_.path());
  struct Case {
    const char* why;
    Account account;
  };
  Account relativeFile = account("x1");
  relativeFile.password = {PasswordKind::file, "pw.txt"};
  Account ftp = account("x2");
  ftp.url = "ftp://dav.example.com/";
  Account noUser = account("x3");
  noUser.user = "";
  Account twoLines = account("x4");
  twoLines.url = "https://a/\n[storage evil]";
  Account badVariable = account("x5");
  badVariable.password = {PasswordKind::environment, "A=B"};
  Account withPassword = account("x6");
  withPassword.url = "https://me:s3cret@dav.example.com/";
  const auto atUrl = [&](const char* url) {
    Account a = account("x7");
    a.url = url;
    return a;
  };
  const Case cases[] = {
      {"empty name", account("")},        {"a path", account("../up")},       {"a slash", account("a/b")},
      {"hidden", account(".x")},          {"dash first", account("-x")},      {"meta suffix", account("x_meta")},
      {"too long", account(std::string(41, 'a'))}, {"an existing folder", account("local")},
      {"an existing account", account("taken")},    {"relative password file", relativeFile},
      {"not http", ftp},                  {"no user", noUser},                {"line break", twoLines},
      {"not a variable", badVariable},    {"a password in the URL", withPassword},
      {"an empty port", atUrl("http://127.0.0.1:/")},      {"an empty port, no path", atUrl("http://127.0.0.1:")},
      {"no host", atUrl("https:///dav/")},                   {"only a port", atUrl("https://:8443/")},
      {"a port that is a word", atUrl("https://dav.example.com:https/")},
      {"a port out of range", atUrl("https://dav.example.com:65536/")}, {"port zero", atUrl("http://host:0/")},
      {"an empty IPv6 port", atUrl("http://[::1]:/")},     {"an unclosed IPv6 address", atUrl("http://[::1/")},
  };
  for (const auto& c : cases) {
    const Error refused = accounts_.add(c.account);
    EXPECT_FALSE(refused.ok()) << c.why;
    EXPECT_FALSE(refused.message().empty()) << c.why;
  }
  // What it says of a URL with a password leaves the password out.
  EXPECT_TRUE(accounts_.add(withPassword) == SyncErrc::credentialsInUrl);
  EXPECT_EQ(accounts_.add(withPassword).message().find("s3cret"), std::string::npos);
  EXPECT_EQ(urlWithoutCredentials(withPassword.url), "https://dav.example.com/");
  EXPECT_EQ(urlWithoutCredentials("https://dav.example.com/a@b"), "https://dav.example.com/a@b");
  EXPECT_EQ(snapshot(home_.path()), before);
  // What an empty port is refused with says which URL and what is missing.
  const std::string said = accounts_.add(atUrl("http://127.0.0.1:/")).message();
  EXPECT_NE(said.find("'http://127.0.0.1:/'"), std::string::npos) << said;
  EXPECT_NE(said.find("no port number after ':'"), std::string::npos) << said;
}

TEST_F(AccountsTest, URLsWithAHostAndAnyValidPortAreTaken) {
  int n = 0;
  for (const char* url : {"https://dav.example.com", "https://dav.example.com/remote.php/dav/",
                          "http://127.0.0.1:5232/", "http://[::1]:5232/", "http://[::1]/", "https://host:1/?x=a:b",
                          "https://host:65535#frag"}) {
    Account a = account("ok" + std::to_string(++n));
    a.url = url;
    EXPECT_TRUE(accounts_.add(a).ok()) << url;
  }
}

TEST_F(AccountsTest, RemovingAnAccountKeepsItsTasksAsALocalSource) {
  ASSERT_TRUE(accounts_.add(account()).ok());
  const auto folder = accounts_.layout().sourceFolder("work");
  writeFile(folder / "list" / "displayname", "Work");
  writeFile(folder / "list" / "a.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  writeFile(accounts_.layout().statusDirectory() / "work.collections", "{}");
  writeFile(accounts_.layout().statusDirectory() / "work" / "list.items", "x");
  ASSERT_TRUE(accounts_.setDiscoveredCollections("work", {"list"}).ok());
  ASSERT_TRUE(accounts_.setUploadPending("work", true).ok());

  ASSERT_TRUE(accounts_.remove("work").ok());
  EXPECT_FALSE(accounts_.find("work"));
  EXPECT_FALSE(accounts_.discoveredCollections("work"));
  EXPECT_FALSE(accounts_.uploadPending("work"));
  EXPECT_FALSE(std::filesystem::exists(accounts_.layout().statusDirectory() / "work.collections"));
  EXPECT_FALSE(std::filesystem::exists(accounts_.layout().statusDirectory() / "work"));
  EXPECT_EQ(readFile(folder / "list" / "a.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  EXPECT_NE(readFile(folder / ".source").find("type=0"), std::string::npos);
  EXPECT_TRUE(accounts_.remove("work") == SyncErrc::unknownAccount);
}

TEST_F(AccountsTest, UpdatingAnAccountKeepsItsListsAndStatus) {
  ASSERT_TRUE(accounts_.add(account()).ok());
  const auto folder = accounts_.layout().sourceFolder("work");
  writeFile(folder / "list" / "a.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  writeFile(accounts_.layout().statusDirectory() / "work.collections", "{}");
  const std::string source = readFile(folder / ".source");

  Account changed = account();
  changed.url = "https://other.example.com/dav/";
  changed.user = "me2";
  changed.password = {PasswordKind::command, "print-it 'me2'"};
  ASSERT_TRUE(accounts_.update(changed).ok());
  const auto stored = accounts_.find("work");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->url, changed.url);
  EXPECT_EQ(stored->user, "me2");
  EXPECT_EQ(stored->password.kind, PasswordKind::command);
  EXPECT_EQ(stored->password.value, "print-it 'me2'");
  EXPECT_EQ(accounts_.list().size(), 1u);
  EXPECT_EQ(readFile(folder / ".source"), source);
  EXPECT_EQ(readFile(folder / "list" / "a.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  EXPECT_EQ(readFile(accounts_.layout().statusDirectory() / "work.collections"), "{}");

  // The same checks as adding, and nothing written when they fail.
  const auto before = snapshot(home_.path());
  Account withPassword = changed;
  withPassword.url = "https://me:s3cret@dav.example.com/";
  EXPECT_TRUE(accounts_.update(withPassword) == SyncErrc::credentialsInUrl);
  Account twoLines = changed;
  twoLines.password.value = "a\nb";
  EXPECT_FALSE(accounts_.update(twoLines).ok());
  EXPECT_TRUE(accounts_.update(account("nobody")) == SyncErrc::unknownAccount);
  EXPECT_EQ(snapshot(home_.path()), before);
}

TEST_F(AccountsTest, PasswordProblemsAreFoundBeforeSyncing) {
  ScopedEnv unset("ZARVO_TEST_UNSET_PASSWORD", nullptr), set("ZARVO_TEST_SET_PASSWORD", "x");
  EXPECT_TRUE(passwordProblem({PasswordKind::environment, "ZARVO_TEST_UNSET_PASSWORD"}));
  EXPECT_FALSE(passwordProblem({PasswordKind::environment, "ZARVO_TEST_SET_PASSWORD"}));
  EXPECT_TRUE(passwordProblem({PasswordKind::file, home_.file("missing")}));
  writeFile(home_.path() / "pw", "x");
  EXPECT_FALSE(passwordProblem({PasswordKind::file, home_.file("pw")}));
}

TEST_F(AccountsTest, LocalListsAreTheAccountsFoldersOnly) {
  ASSERT_TRUE(accounts_.add(account()).ok());
  const auto folder = accounts_.layout().sourceFolder("work");
  writeFile(folder / "b" / "displayname", "B");
  writeFile(folder / "a" / "displayname", "A");
  writeFile(folder / ".hidden" / "x", "");
  EXPECT_EQ(accounts_.localCollections("work"), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(accounts_.discoveredCollections("work"));
  ASSERT_TRUE(accounts_.setDiscoveredCollections("work", {"a", "b"}).ok());
  EXPECT_EQ(accounts_.discoveredCollections("work"), accounts_.localCollections("work"));
}

}  // namespace
}  // namespace zarvo::caldav
