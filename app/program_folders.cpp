#include "app/program_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "base/text_file.h"
#include "setup/enhancement/enhancement_dialog.h"
#include "trigger_capture/save_on_trigger_controller.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool IsAbsolute(const std::string& p) { return !p.empty() && p.front() == '/'; }

// Lexically normal, without a final separator (the root stays "/").
std::string Clean(const std::string& p) {
  std::string s = fs::path(p).lexically_normal().string();
  while (s.size() > 1 && s.back() == kPathSeparator) s.pop_back();
  return s;
}

std::string ExpandHome(const std::string& value, const std::string& home) {
  std::string out;
  for (size_t i = 0; i < value.size();) {
    if (value.compare(i, 7, "${HOME}") == 0) {
      out += home;
      i += 7;
    } else if (value.compare(i, 5, "$HOME") == 0 &&
               (i + 5 == value.size() || !(std::isalnum(static_cast<unsigned char>(value[i + 5])) ||
                                           value[i + 5] == '_'))) {
      out += home;
      i += 5;
    } else {
      out.push_back(value[i++]);
    }
  }
  return out;
}

// The XDG_DOCUMENTS_DIR line of a user-dirs file, unquoted; empty when there is none.
// Read through the bounded reader: a pipe or a device at the name, or a file larger than
// any settings file, is no user-dirs file (the documents folder falls back to
// ~/Documents).
std::string UserDirsDocuments(const std::string& file) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes, kMaxSmallFileBytes).ok) return {};
  std::istringstream in(bytes);
  std::string line, found;
  const std::string key = "XDG_DOCUMENTS_DIR";
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line[b] == '#') continue;
    if (line.compare(b, key.size(), key) != 0) continue;
    size_t eq = line.find_first_not_of(" \t", b + key.size());
    if (eq == std::string::npos || line[eq] != '=') continue;
    std::string v = line.substr(eq + 1);
    size_t vb = v.find_first_not_of(" \t");
    size_t ve = v.find_last_not_of(" \t");
    v = vb == std::string::npos ? std::string() : v.substr(vb, ve - vb + 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    std::string unescaped;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i] == '\\' && i + 1 < v.size()) ++i;
      unescaped.push_back(v[i]);
    }
    found = unescaped;  // the last line wins
  }
  return found;
}

std::string WithSep(const std::string& folder) {
  return folder == "/" ? folder : folder + kPathSeparator;
}

std::string Join(const std::string& folder, const std::string& name) {
  return Clean(WithSep(folder) + name);
}

// Creates folder when it does not exist; "" on success, else the reason.
std::string MakeFolder(const std::string& folder, bool withParents) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  if (withParents)
    fs::create_directories(folder, ec);
  else
    fs::create_directory(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    return "Cannot create folder " + folder + (ec ? ": " + ec.message() : std::string());
  }
  return {};
}

}  // namespace

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (IsAbsolute(home)) return Clean(home);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && IsAbsolute(pw->pw_dir))
    return Clean(pw->pw_dir);
  return "/tmp";
}

std::string DocumentsFolder() {
  const std::string home = HomeFolder();
  std::string docs = Env("XDG_DOCUMENTS_DIR");
  if (docs.empty()) {
    std::string config = Env("XDG_CONFIG_HOME");
    if (!IsAbsolute(config)) config = Join(home, ".config");
    docs = UserDirsDocuments(Join(config, "user-dirs.dirs"));
  }
  docs = ExpandHome(docs, home);
  if (!IsAbsolute(docs)) docs = Join(home, "Documents");
  return Clean(docs);
}

std::string InstallFolder() {
  std::string dir = Env("VORNVNA3_INSTALL_DIR");
  if (!dir.empty()) {
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    return Clean(ec ? dir : p.string());
  }
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return "/usr/share/vornvna3";
  return Clean((exe.parent_path().parent_path() / "share" / "vornvna3").string());
}

std::string DataFolderOf(const std::string& documentsFolder) {
  return Join(Join(documentsFolder, "Vorn Technology"), "VornVNA3");
}

namespace {

// Copies each note into the data folder from the install folder where it is missing or
// older than the installed one, through a temporary name; the copy takes the installed
// note's time, so a later program's note replaces it and a user's own newer file stays.
// A note that cannot be copied is left as it was (its dialog says when it is missing).
void PlaceDataFolderDocuments(const std::string& install, const std::string& data) {
  for (const char* name : DataFolderDocuments()) {
    const fs::path to = fs::path(data) / name;
    const fs::path from = fs::path(install) / name;
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) continue;
    const fs::file_time_type installed = fs::last_write_time(from, ec);
    if (ec) continue;
    if (fs::exists(to, ec)) {
      const fs::file_time_type placed = fs::last_write_time(to, ec);
      if (ec || placed >= installed) continue;
    } else if (ec) {
      continue;
    }
    const fs::path part = to.string() + ".part";
    if (fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec) && !ec) {
      fs::last_write_time(part, installed, ec);
      if (!ec) fs::rename(part, to, ec);
    }
    if (ec) fs::remove(part, ec);
  }
}

}  // namespace

std::span<const char* const> DataFolderDocuments() {
  static constexpr const char* kDocuments[] = {kHelpDocument, kSaveOnTriggerHelpDocument};
  return kDocuments;
}

std::string SetUpProgramFolders(VnaState& state) {
  const std::string docs = DocumentsFolder();
  const std::string data = DataFolderOf(docs);
  const std::string diagnostic = Join(data, "Diagnostic");
  const std::string calKits = Join(data, "CalKits");

  std::error_code ec;
  if (!fs::is_directory(data, ec)) {
    for (const auto& [folder, parents] :
         {std::pair{docs, true}, {Join(docs, "Vorn Technology"), false}, {data, false},
          {diagnostic, false}, {calKits, false}}) {
      if (std::string err = MakeFolder(folder, parents); !err.empty()) return err;
    }
  }

  Folders f = state.folders;
  f.DataFolder = data;
  f.DataPath = WithSep(data);
  f.CalKitsFolder = calKits;
  f.CalKitsPath = WithSep(calKits);
  if (!state.IsLibrary()) {
    f.DiagnosticFolder = diagnostic;
    f.DiagnosticPath = WithSep(diagnostic);
    const std::string install = InstallFolder();
    f.InstallFolder = install;
    f.InstallPath = WithSep(install);
    f.DemoFolder = Join(install, "Demo");
    f.DemoPath = WithSep(f.DemoFolder);
    PlaceDataFolderDocuments(install, data);
  }
  state.folders = f;
  return "OK";
}

}  // namespace vorn
