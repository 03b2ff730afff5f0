// Program folders under a temporary HOME.

#include "app/program_folders.h"

#include "app/launchers.h"
#include "setup/enhancement/enhancement_dialog.h"
#include "trigger_capture/save_on_trigger_controller.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own empty home folder and clears the environment variables that
// could steer the folder set-up, then puts them back afterwards. A test varies one input (a
// variable, a user-dirs file, a folder that already exists), calls the set-up and compares both
// the names in the state and what is on disk.
class FoldersTest : public ::testing::Test {
protected:
  static constexpr const char* kVars[] = {"HOME", "XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME",
                                          "VORNVNA3_INSTALL_DIR"};
  fs::path home;
  fs::path cwd;
  // Holds the earlier values, index for index with kVars. An empty optional means the variable was
  // unset, which differs from set to an empty string, so TearDown unsets it. A name added to kVars
  // needs a larger array here and new loop bounds in SetUp and TearDown.
  std::optional<std::string> saved[4];

  void SetUp() override {
    for (int i = 0; i < 4; ++i)
      if (const char* v = std::getenv(kVars[i])) saved[i] = v;
    // The random number keeps test processes that run at the same time out of each other's home
    // folder.
    std::random_device rd;
    home = fs::temp_directory_path() / ("vorn_home_" + std::to_string(rd()));
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("VORNVNA3_INSTALL_DIR");
    cwd = fs::current_path();
  }
  void TearDown() override {
    EXPECT_EQ(fs::current_path(), cwd) << "the current folder never changes";
    fs::remove_all(home);
    for (int i = 0; i < 4; ++i) {
      if (saved[i])
        setenv(kVars[i], saved[i]->c_str(), 1);
      else
        unsetenv(kVars[i]);
    }
  }
  // Puts the line under test between a comment and two other entries, so a reader that takes the
  // first entry, or any XDG key, gets the wrong folder. $HOME goes into the file unexpanded;
  // expanding it is left to the code under test.
  void WriteUserDirs(const fs::path& configDir, const std::string& line) {
    fs::create_directories(configDir);
    std::ofstream(configDir / "user-dirs.dirs")
        << "# written by a test\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        << line << "\nXDG_MUSIC_DIR=\"$HOME/Music\"\n";
  }
  // Checks the two forms kept of each folder: Folder is absolute without a closing slash, and Path
  // is the same text plus one slash, such as /a/b and /a/b/. All five pairs must be filled, so
  // this does not suit the Library variant.
  static void ExpectPairs(const Folders& f) {
    const std::pair<const std::string*, const std::string*> pairs[] = {
        {&f.DataPath, &f.DataFolder},         {&f.DiagnosticPath, &f.DiagnosticFolder},
        {&f.CalKitsPath, &f.CalKitsFolder},   {&f.DemoPath, &f.DemoFolder},
        {&f.InstallPath, &f.InstallFolder}};
    for (auto [path, folder] : pairs) {
      EXPECT_FALSE(folder->empty());
      EXPECT_EQ(folder->front(), '/') << *folder;
      EXPECT_NE(folder->back(), '/') << *folder;
      EXPECT_EQ(*path, *folder + "/");
    }
  }
};

TEST_F(FoldersTest, FirstRunCreatesTheWholeTree) {
  VnaState state;
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  // With the XDG variables cleared and no user-dirs file in the new home, the documents folder
  // falls back to Documents under HOME.
  const std::string data = (home / "Documents" / "Vorn Technology" / "VornVNA3").string();
  EXPECT_EQ(state.folders.DataFolder, data);
  EXPECT_EQ(state.folders.DataPath, data + "/");
  EXPECT_EQ(state.folders.DiagnosticFolder, data + "/Diagnostic");
  EXPECT_EQ(state.folders.DiagnosticPath, data + "/Diagnostic/");
  EXPECT_EQ(state.folders.CalKitsFolder, data + "/CalKits");
  EXPECT_EQ(state.folders.CalKitsPath, data + "/CalKits/");
  // The names above could be right with nothing made, so the disk is checked too.
  EXPECT_TRUE(fs::is_directory(data + "/Diagnostic"));
  EXPECT_TRUE(fs::is_directory(data + "/CalKits"));
  ExpectPairs(state.folders);
}

TEST_F(FoldersTest, ExistingDataFolderIsLeftAsItIs) {
  const fs::path data = home / "Documents" / "Vorn Technology" / "VornVNA3";
  // The presence of the data folder itself decides: once it exists its subfolders are not made,
  // yet all the names are still filled in, as ExpectPairs shows at the end.
  fs::create_directories(data);
  std::ofstream(data / "DefCal.cal") << "kept";
  VnaState state;
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  EXPECT_EQ(state.folders.DataFolder, data.string());
  EXPECT_FALSE(fs::exists(data / "Diagnostic")) << "an existing data folder is not completed";
  EXPECT_FALSE(fs::exists(data / "CalKits"));
  EXPECT_TRUE(fs::exists(data / "DefCal.cal"));
  ExpectPairs(state.folders);

  // A second run over a complete tree changes nothing either.
  fs::create_directories(data / "Diagnostic");
  // The same state goes in again, so a name that was appended to instead of replaced would show
  // here.
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  EXPECT_EQ(state.folders.DiagnosticFolder, (data / "Diagnostic").string());
}

// One row of the documents-folder table. The name becomes the end of the test's name, so it must
// be unique and made of letters and digits only.
struct DocsCase {
  const char* name;
  const char* userDirsLine;  // nullptr: no user-dirs file
  bool configHomeElsewhere;
  const char* env;           // XDG_DOCUMENTS_DIR, nullptr: unset
  std::string expected;      // relative to HOME; "/..." absolute
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; otherwise it would
// dump the bytes of the struct.
void PrintTo(const DocsCase& c, std::ostream* os) { *os << c.name; }

class DocumentsTest : public FoldersTest, public ::testing::WithParamInterface<DocsCase> {};

TEST_P(DocumentsTest, DocumentsFolder) {
  const DocsCase& c = GetParam();
  fs::path config = home / ".config";
  // The file is then written only under cfg, and .config does not exist, so the case passes only
  // if XDG_CONFIG_HOME is followed.
  if (c.configHomeElsewhere) {
    config = home / "cfg";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  if (c.userDirsLine) WriteUserDirs(config, c.userDirsLine);
  if (c.env) setenv("XDG_DOCUMENTS_DIR", c.env, 1);
  const std::string expected = c.expected.front() == '/' ? c.expected : (home / c.expected).string();
  // Asked before the set-up has made anything, so the answer must not depend on the folder being
  // there.
  EXPECT_EQ(DocumentsFolder(), expected);
  VnaState state;
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  EXPECT_EQ(state.folders.DataFolder, expected + "/Vorn Technology/VornVNA3");
  EXPECT_TRUE(fs::is_directory(state.folders.CalKitsFolder));
}

// The environment wins over the user-dirs file, and $HOME is expanded in both. A relative, empty
// or commented-out entry counts as none and gives Documents. The closing slash in "${HOME}/My
// Docs/" must go, or the data folder's name would hold a double slash.
INSTANTIATE_TEST_SUITE_P(
    Folders, DocumentsTest,
    ::testing::Values(
        DocsCase{"Default", nullptr, false, nullptr, "Documents"},
        DocsCase{"UserDirsWithHome", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", false, nullptr, "Papers"},
        DocsCase{"UserDirsBracedHomeTrailingSlash", "XDG_DOCUMENTS_DIR=\"${HOME}/My Docs/\"", false,
                 nullptr, "My Docs"},
        DocsCase{"UserDirsInConfigHome", "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"", true, nullptr,
                 "Elsewhere"},
        DocsCase{"UserDirsRelative", "XDG_DOCUMENTS_DIR=\"Papers\"", false, nullptr, "Documents"},
        DocsCase{"UserDirsEmpty", "XDG_DOCUMENTS_DIR=\"\"", false, nullptr, "Documents"},
        DocsCase{"UserDirsCommentedOut", "# XDG_DOCUMENTS_DIR=\"$HOME/No\"", false, nullptr,
                 "Documents"},
        DocsCase{"EnvironmentFirst", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", false, "$HOME/FromEnv",
                 "FromEnv"},
        DocsCase{"EnvironmentRelative", nullptr, false, "docs", "Documents"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FoldersTest, HomeFromTheAccountWhenHomeIsUnsetOrRelative) {
  const passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  // The text is copied at once because getpwuid returns static storage that a later call may
  // overwrite. It is normalised because the account entry may hold doubled slashes or dots.
  const std::string account = fs::path(pw->pw_dir).lexically_normal().string();
  // From here on only names are asked for. Running SetUpProgramFolders in this test would make
  // folders in the real home of the account.
  unsetenv("HOME");
  EXPECT_EQ(HomeFolder(), account);
  EXPECT_EQ(DocumentsFolder(), (fs::path(account) / "Documents").string());
  setenv("HOME", "", 1);
  EXPECT_EQ(HomeFolder(), account);
  setenv("HOME", "relative/home", 1);
  EXPECT_EQ(HomeFolder(), account);
  EXPECT_EQ(DataFolderOf(DocumentsFolder()).front(), '/');
}

TEST_F(FoldersTest, InstallFolderBesideTheProgramsBinOrFromTheEnvironment) {
  VnaState state;
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  // On Linux this link gives the running test binary's own path. A binary at /x/bin/test gives
  // /x/share/vornvna3, whatever the current folder is.
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const std::string install = (exe.parent_path().parent_path() / "share" / "vornvna3").string();
  EXPECT_EQ(state.folders.InstallFolder, install);
  EXPECT_EQ(state.folders.InstallPath, install + "/");
  EXPECT_EQ(state.folders.DemoFolder, install + "/Demo");
  EXPECT_EQ(state.folders.DemoPath, install + "/Demo/");

  // The closing slash is deliberate: it must be dropped from InstallFolder and must not be doubled
  // in DemoPath. Using the same state again also shows that the variable is read at each call.
  setenv("VORNVNA3_INSTALL_DIR", "/opt/vorn/share/", 1);
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  EXPECT_EQ(state.folders.InstallFolder, "/opt/vorn/share");
  EXPECT_EQ(state.folders.DemoPath, "/opt/vorn/share/Demo/");
  EXPECT_FALSE(fs::exists("/opt/vorn/share/Demo")) << "nothing is created under the install folder";
  ExpectPairs(state.folders);
}

TEST_F(FoldersTest, LibrarySetsTheDataAndKitFoldersOnly) {
  VnaState state;
  state.Variant = BuildVariant::Library;
  // Marker texts: a field the Library variant should leave alone must still hold them after the
  // call.
  state.folders.DemoPath = "untouched";
  state.folders.DiagnosticFolder = "untouched";
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  const std::string data = (home / "Documents" / "Vorn Technology" / "VornVNA3").string();
  EXPECT_EQ(state.folders.DataPath, data + "/");
  EXPECT_EQ(state.folders.CalKitsFolder, data + "/CalKits");
  EXPECT_EQ(state.folders.DemoPath, "untouched");
  EXPECT_EQ(state.folders.DiagnosticFolder, "untouched");
  // The Diagnostic folder is made on disk even though its name is not written to the state.
  EXPECT_TRUE(fs::is_directory(data + "/Diagnostic"));
}

TEST_F(FoldersTest, AFolderThatCannotBeMadeIsReportedAndChangesNothing) {
  // A plain file in the way stops the folder from being made even for root, which a permission
  // change would not do.
  std::ofstream(home / "Documents") << "a file where the folder should be";
  VnaState state;
  // The old value must survive, so the state may change only once the folders have been made.
  state.folders.DataPath = "before";
  std::string result = SetUpProgramFolders(state);
  EXPECT_NE(result, "OK");
  EXPECT_NE(result.find("Documents"), std::string::npos) << result;
  EXPECT_EQ(state.folders.DataPath, "before");
}

// A PDF file whose page tree holds at least one page.
testing::AssertionResult IsPdfWithPages(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return testing::AssertionFailure() << path << " missing";
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With position 0, rfind looks only at the start of the text, so this is a prefix test.
  if (text.rfind("%PDF-", 0) != 0) return testing::AssertionFailure() << path << " is no PDF";
  if (text.find("%%EOF") == std::string::npos) return testing::AssertionFailure() << path << " is cut short";
  std::size_t pages = 0;
  // "/Type /Page" has 11 characters, and the one after it tells a page from a tree node: "/Type
  // /Pages" is passed over, "/Type /Page" and then a newline counts. The search is plain text, so
  // it relies on this exact spacing and on page objects that are not compressed.
  for (std::size_t at = 0; (at = text.find("/Type /Page", at)) != std::string::npos; at += 11)
    if (at + 11 < text.size() && text[at + 11] != 's') ++pages;
  const std::size_t count = text.find("/Count ");
  // Skips the 7 characters of "/Count " and reads the number there, so "/Count 3" gives 3. Only
  // the first count in the file is looked at.
  if (pages == 0 || count == std::string::npos || std::atoi(text.c_str() + count + 7) < 1)
    return testing::AssertionFailure() << path << " has no page";
  return testing::AssertionSuccess() << path << ": " << pages << " pages";
}

TEST_F(FoldersTest, EveryHelpDocumentIsAPdfWhereItsCommandOpensIt) {
  setenv("VORNVNA3_INSTALL_DIR", VORN_SHARE_DIR, 1);
  VnaState state;
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  // Help > Users Guide, the enhancement dialog's Help, the save-on-trigger dialog's Help.
  for (const std::string& path : {UsersManualPath(state),
                                  (fs::path(state.folders.DataFolder) / kHelpDocument).string(),
                                  state.folders.DataPath + kSaveOnTriggerHelpDocument})
    EXPECT_TRUE(IsPdfWithPages(path));
  // A further document placed in the data folder fails here until the count, and the list above,
  // take it in.
  EXPECT_EQ(DataFolderDocuments().size(), 2u);
  for (const auto& e : fs::directory_iterator(state.folders.DataFolder))
    EXPECT_NE(e.path().extension(), ".part") << "no temporary copy is left";
}

TEST_F(FoldersTest, AUsersCopyOfAHelpNoteIsKeptAndAMissingSourceIsSkipped) {
  const fs::path data = home / "Documents" / "Vorn Technology" / "VornVNA3";
  fs::create_directories(data);
  // Written just now, so newer than the installed note. The age matters: an older copy would be
  // replaced.
  std::ofstream(data / kHelpDocument) << "the user's own";
  setenv("VORNVNA3_INSTALL_DIR", VORN_SHARE_DIR, 1);
  VnaState state;
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  std::ifstream kept(data / kHelpDocument);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "the user's own");
  EXPECT_TRUE(IsPdfWithPages((data / kSaveOnTriggerHelpDocument).string()));

  // An install folder without the notes: nothing placed, the folders still set up.
  fs::remove(data / kSaveOnTriggerHelpDocument);
  setenv("VORNVNA3_INSTALL_DIR", (home / "empty_install").c_str(), 1);
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  EXPECT_FALSE(fs::exists(data / kSaveOnTriggerHelpDocument));
}

TEST_F(FoldersTest, AnOlderCopyOfAHelpNoteIsReplacedByTheInstalledOne) {
  const fs::path data = home / "Documents" / "Vorn Technology" / "VornVNA3";
  fs::create_directories(data);
  const fs::path installed = fs::path(VORN_SHARE_DIR) / kHelpDocument;
  const fs::file_time_type built = fs::last_write_time(installed);
  // A copy placed by an earlier program (its note's time, a day before this one's) and
  // a copy of the same time as the installed note.
  std::ofstream(data / kHelpDocument) << "an earlier program's note";
  // Only a copy older than the installed note is replaced: 24 hours older goes, while the equal
  // time given to the other note below keeps that one.
  fs::last_write_time(data / kHelpDocument, built - std::chrono::hours(24));
  std::ofstream(data / kSaveOnTriggerHelpDocument) << "this program's note, already placed";
  fs::last_write_time(data / kSaveOnTriggerHelpDocument, fs::last_write_time(fs::path(VORN_SHARE_DIR) /
                                                                             kSaveOnTriggerHelpDocument));
  setenv("VORNVNA3_INSTALL_DIR", VORN_SHARE_DIR, 1);
  VnaState state;
  ASSERT_EQ(SetUpProgramFolders(state), "OK");
  EXPECT_TRUE(IsPdfWithPages((data / kHelpDocument).string()));
  EXPECT_EQ(fs::file_size(data / kHelpDocument), fs::file_size(installed));
  // Keeping the time makes the next run see equal times and leave the copy alone.
  EXPECT_EQ(fs::last_write_time(data / kHelpDocument), built) << "the copy keeps the installed note's time";
  std::ifstream same(data / kSaveOnTriggerHelpDocument);
  std::string text;
  std::getline(same, text);
  EXPECT_EQ(text, "this program's note, already placed");
  for (const auto& e : fs::directory_iterator(data)) EXPECT_NE(e.path().extension(), ".part");
}

}  // namespace
}  // namespace vorn
