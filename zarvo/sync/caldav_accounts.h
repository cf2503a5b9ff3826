// CalDAV accounts of a home, synced by vdirsyncer.
//
// An account NAME is three things, all inside the home (never the user's own vdirsyncer setup):
//   <reminders>/NAME/.source          the account's source folder in the reminders tree (identifier
//                                     and title NAME, type 2: CalDAV); one sub-folder per list
//   <home>/vdirsyncer/accounts/NAME   url=, user= and where the password comes from (one of
//                                     password-file=, password-command=, password-env=)
//   <home>/vdirsyncer/config          vdirsyncer's configuration for every account, written from the
//                                     account files; its status lives in <home>/vdirsyncer/status/
// The password itself is never stored: vdirsyncer asks for it each time it syncs, by reading the
// file, running the command, or reading the environment variable.
//
// Per account the configuration holds two pairs: "NAME" syncs the task files (a conflict goes to
// the resolver command, see conflict_resolution.h) and "NAME_meta" the lists' titles and colours
// (when both sides renamed a list, this machine's title wins).
//
// Every file is written through platform::FileSystem, atomically; the account files and vdirsyncer's
// configuration are private to the user (0600).
//
// Threads: none of its own; use an Accounts from one thread at a time. Errors: a zarvo::Error with a
// message for a person (sync_error.h).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zarvo/platform/filesystem.h"
#include "zarvo/sync/sync_error.h"

namespace zarvo::caldav {

enum class PasswordKind { file, command, environment };

struct PasswordSource {
  PasswordKind kind = PasswordKind::environment;
  // The file's absolute path, the shell command line, or the variable's name.
  std::string value;
};

struct Account {
  std::string name;
  std::string url;
  std::string user;
  PasswordSource password;

  // vdirsyncer's names for this account's pairs and storages.
  std::string pairName() const { return name; }
  std::string metaPairName() const { return name + "_meta"; }
  std::string localStorageName() const { return name + "_local"; }
  std::string remoteStorageName() const { return name + "_remote"; }
};

// Where a home keeps its accounts.
struct AccountsLayout {
  std::filesystem::path remindersRoot;  // the reminders tree
  std::filesystem::path directory;      // vdirsyncer's folder: config, status, account files

  static AccountsLayout forHome(const std::filesystem::path& home);
  std::filesystem::path configFile() const { return directory / "config"; }
  std::filesystem::path statusDirectory() const { return directory / "status"; }
  std::filesystem::path accountFile(std::string_view name) const { return directory / "accounts" / std::string(name); }
  std::filesystem::path sourceFolder(std::string_view name) const { return remindersRoot / std::string(name); }
  // Where conflicting versions that lost are kept.
  std::filesystem::path conflictsDirectory() const { return directory / "conflicts"; }
  // Held by the one sync (or account removal) running on the home.
  std::filesystem::path lockFile() const { return directory / "lock"; }
};

// Why `name` cannot name an account (it names a folder and vdirsyncer sections): nothing when it can.
// Allowed: 1 to 40 ASCII letters, digits, '-' and '_', starting with a letter or digit, not ending in
// "_meta".
std::optional<std::string> invalidAccountName(std::string_view name);

// Whether a server URL holds a user name or password ("https://me:secret@host/"): such a URL is
// refused, since it would store the password.
bool urlHasCredentials(std::string_view url);
// The URL without its user name and password, for showing an account stored before they were refused.
std::string urlWithoutCredentials(std::string_view url);

// Why the password cannot be had right now (a missing or unreadable file, an unset variable), for a
// clear error before vdirsyncer runs: nothing when it looks available. A command is not run here.
std::optional<std::string> passwordProblem(const PasswordSource& password);

class Accounts {
 public:
  // `fileSystem` null: platform::FileSystem::posix().
  explicit Accounts(AccountsLayout layout, std::shared_ptr<platform::FileSystem> fileSystem = nullptr);

  const AccountsLayout& layout() const { return layout_; }

  // Every account, by name. Account files that cannot be read are left out.
  std::vector<Account> list() const;
  std::optional<Account> find(std::string_view name) const;

  // Why `account` cannot be added (invalidAccount, credentialsInUrl, accountExists): the name is
  // invalid or taken (by an account or any folder of the reminders tree), the URL is not http(s) or
  // holds credentials, the user is empty, or a password file path is relative. Success otherwise.
  Error check(const Account& account) const;
  // Writes the account file and the source folder with its metadata, after check(); nothing is
  // written when it fails.
  Error add(const Account& account);
  // Gives an existing account (found by name) another URL, user or password source, after the checks
  // of check() other than the name's; unknownAccount when there is none. Its lists, source folder and
  // sync status stay; the next sync writes vdirsyncer's configuration from it.
  Error update(const Account& account);
  // Forgets the account: its account file and vdirsyncer status go. Its source folder stays (the
  // caller removes the lists it wants gone); its metadata turns it into a local source, since nothing
  // syncs it any more. unknownAccount when there is no such account.
  Error remove(std::string_view name);

  // vdirsyncer's configuration for `accounts`. `resolver` is the command (program and arguments)
  // vdirsyncer runs for a task changed on both sides; it appends the paths of the two versions.
  // Empty: no resolver, such a task is reported as an error and left as it is on both sides.
  std::string configText(const std::vector<Account>& accounts, const std::vector<std::string>& resolver) const;
  // Writes configText(list(), resolver) to layout().configFile(), atomically.
  Error writeConfig(const std::vector<std::string>& resolver) const;

  // The list folders of an account's source folder, sorted.
  std::vector<std::string> localCollections(std::string_view name) const;
  // The list folders the last successful discovery saw; nothing before the first one.
  std::optional<std::vector<std::string>> discoveredCollections(std::string_view name) const;
  Error setDiscoveredCollections(std::string_view name, const std::vector<std::string>& collections) const;

  // Whether the lists of this machine's local accounts are to be moved into the account on its first
  // sync (asked for when it was added, kept until that sync has done it).
  bool uploadPending(std::string_view name) const;
  Error setUploadPending(std::string_view name, bool pending) const;

 private:
  // check() without the name: what add() and update() both require.
  Error checkFields(const Account& account) const;
  Error writeAccountFile(const Account& account);
  std::filesystem::path discoveredFile(std::string_view name) const;
  std::filesystem::path uploadFile(std::string_view name) const;
  Error write(const std::filesystem::path& path, std::string_view text) const;
  std::optional<std::string> read(const std::filesystem::path& path) const;

  AccountsLayout layout_;
  std::shared_ptr<platform::FileSystem> files_;
};

}  // namespace zarvo::caldav
