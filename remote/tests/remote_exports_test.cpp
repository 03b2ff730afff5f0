// What the built libraries show a client's loader: the product builds export their C
// interface and their class and nothing else (no door for the tests' driver, no runtime
// symbols), and every build of the class is marked to stay loaded after a dlclose.
// Read from the ELF files themselves (the dynamic symbol table and the dynamic section).

#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vorn::remote::test {
namespace {

struct DynamicView {
  std::vector<std::string> defined;  // defined global, weak and unique dynamic symbols
  bool nodelete = false;             // DF_1_NODELETE in DT_FLAGS_1
};

template <class T>
bool At(const std::vector<char>& file, uint64_t offset, T& out) {
  if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
  std::memcpy(&out, file.data() + offset, sizeof(T));
  return true;
}

// The dynamic symbols and flags of a 64-bit ELF shared object; nothing when it cannot
// be read as one.
std::optional<DynamicView> ReadDynamic(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::vector<char> file(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
  in.seekg(0);
  if (!in.read(file.data(), static_cast<std::streamsize>(file.size()))) return std::nullopt;
  Elf64_Ehdr eh{};
  if (!At(file, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
    return std::nullopt;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  for (size_t k = 0; k < sections.size(); ++k)
    if (!At(file, eh.e_shoff + k * sizeof(Elf64_Shdr), sections[k])) return std::nullopt;
  DynamicView view;
  bool sawSymbols = false;
  for (const Elf64_Shdr& sh : sections) {
    if (sh.sh_type == SHT_DYNSYM && sh.sh_link < sections.size()) {
      sawSymbols = true;
      const Elf64_Shdr& strings = sections[sh.sh_link];
      for (uint64_t off = sizeof(Elf64_Sym); off + sizeof(Elf64_Sym) <= sh.sh_size; off += sizeof(Elf64_Sym)) {
        Elf64_Sym sym{};
        if (!At(file, sh.sh_offset + off, sym)) return std::nullopt;
        const unsigned bind = ELF64_ST_BIND(sym.st_info);
        if (sym.st_shndx == SHN_UNDEF || bind == STB_LOCAL) continue;
        if (sym.st_name >= strings.sh_size || strings.sh_offset + sym.st_name >= file.size()) return std::nullopt;
        const char* name = file.data() + strings.sh_offset + sym.st_name;
        view.defined.emplace_back(name, strnlen(name, file.size() - (strings.sh_offset + sym.st_name)));
      }
    } else if (sh.sh_type == SHT_DYNAMIC) {
      for (uint64_t off = 0; off + sizeof(Elf64_Dyn) <= sh.sh_size; off += sizeof(Elf64_Dyn)) {
        Elf64_Dyn d{};
        if (!At(file, sh.sh_offset + off, d)) return std::nullopt;
        if (d.d_tag == DT_FLAGS_1 && (d.d_un.d_val & DF_1_NODELETE) != 0) view.nodelete = true;
      }
    }
  }
  if (!sawSymbols) return std::nullopt;
  return view;
}

std::string Library(const std::string& name) { return std::string(VORN_LIB_DIR) + "/lib" + name + ".so"; }

// A symbol of the class's C interface ("VornVNA_3_Invoke") or a member of the class
// (mangled "_ZN9VornVNA_3...", "_ZNK9VornVNA_3..." for const members).
bool OfTheInterface(const std::string& symbol, const std::string& cls) {
  const std::string nested = std::to_string(cls.size()) + cls;
  return symbol.rfind(cls + "_", 0) == 0 || symbol.rfind("_ZN" + nested, 0) == 0 ||
         symbol.rfind("_ZNK" + nested, 0) == 0;
}

struct BuildName {
  const char* lib;
  const char* cls;
};
constexpr BuildName kProducts[] = {
    {"VornControl3", "VornVNA_3"}, {"VornControl3_1", "VornVNA_3_1"}, {"VornControl3_2", "VornVNA_3_2"}};

TEST(RemoteExports, ProductBuildsExportTheirInterfaceAndNothingElse) {
  for (const BuildName& b : kProducts) {
    SCOPED_TRACE(b.lib);
    const std::optional<DynamicView> view = ReadDynamic(Library(b.lib));
    ASSERT_TRUE(view.has_value());
    std::string others;
    for (const std::string& sym : view->defined)
      if (!OfTheInterface(sym, b.cls)) others += " " + sym;
    EXPECT_EQ(others, "");
    const std::string prefix = b.cls;
    for (const char* fn : {"_Create", "_Release", "_Invoke", "_InvokeId", "_DispatchId", "_SetPromptCallback",
                           "_LastPrompt", "_UseDriverForTests"}) {
      const bool exported = std::find(view->defined.begin(), view->defined.end(), prefix + fn) != view->defined.end();
      EXPECT_EQ(exported, std::strcmp(fn, "_UseDriverForTests") != 0) << fn;
    }
    // The class for C++ clients: its constructor at least.
    const std::string ctor = "_ZN" + std::to_string(prefix.size()) + prefix + "C1Ev";
    EXPECT_NE(std::find(view->defined.begin(), view->defined.end(), ctor), view->defined.end());
  }
}

// Every build of the class stays loaded once loaded (its handle table is never taken
// down); the test twins take the tests' driver, the products do not (above).
TEST(RemoteExports, EveryBuildOfTheClassStaysLoaded) {
  for (const BuildName& b : kProducts) {
    for (const std::string& lib : {std::string(b.lib), std::string(b.lib) + "Test"}) {
      SCOPED_TRACE(lib);
      const std::optional<DynamicView> view = ReadDynamic(Library(lib));
      ASSERT_TRUE(view.has_value());
      EXPECT_TRUE(view->nodelete);
      const bool door = std::find(view->defined.begin(), view->defined.end(),
                                  std::string(b.cls) + "_UseDriverForTests") != view->defined.end();
      EXPECT_EQ(door, lib != b.lib);
    }
  }
  const std::optional<DynamicView> sim = ReadDynamic(Library("VornControl3Sim"));
  ASSERT_TRUE(sim.has_value());
  EXPECT_TRUE(sim->nodelete);
}

}  // namespace
}  // namespace vorn::remote::test
