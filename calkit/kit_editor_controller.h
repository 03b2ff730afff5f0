#pragma once
// The kit editor "Cal Kit Editor", without its window: starts a new kit or loads a kit
// file, takes measured standard data from ".dat" files or computes the thru from an
// ideal lossy line, derives the bands of TRL lines from their delays, and saves the
// kit in the editor's dialect. It works on a kit record of its own; the kit in force
// changes only when the user loads the saved file in the kit dialog.

#include <optional>
#include <string>

#include "calkit/kit_file.h"
#include "controls/dialog_control.h"
#include "platform/aux_graph.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class NewCalKitController {
public:
  // `graph` is the thru-loss plot; it may be null (no plot).
  NewCalKitController(VnaState& state, Services services, AuxGraph* graph);

  void Form_Load();
  void Command4_Click();  // New Kit
  void Command1_Click();  // Load Existing Kit
  void Command2_Click();  // Save Kit
  void Command3_Click();  // Close
  void Command5_Click();  // Calculate
  void Command6_Click();  // Compute from delay
  bool Form_QueryUnload();  // refused: hides the editor; returns true (cancel)
  // The data boxes: clearing one makes the next save ask for its data file again.
  void Check1_Click();
  void Check2_Click();
  void Check4_Click();
  void Option_Click(int k);  // 1/2 sex, 3/4 reflect standard

  // Reads a kit file as Load Existing Kit does after its file dialog.
  bool ReadKitFile(const std::string& path);
  // Collects the data files and writes the kit file. Returns true when a file was written.
  bool SaveKitFile();
  // 0 on success, 1 on failure (also Cancel), as their callers test.
  int ReadLoadDataFile();
  int ReadOpenDataFile();
  int ReadShortDataFile();
  int ReadThruDataFile();
  int ComputeIdealThru();

  // The editor's record.
  StandardDataTable EditorLoadTable, EditorShortTable, EditorOpenTable;
  ThruDataTable EditorThruTable;
  bool EditorLoadRead = false, EditorThruRead = false, EditorShortOpenRead = false;

  DialogControl Form{"Cal Kit Editor"};
  DialogControl Text1{"New kit"};
  DialogControl Option1{"Female"}, Option2{"Male"};
  DialogControl Text2{"0.0"}, Text11{"0.0"}, Text12{"0.0"}, Text13{"0.0"};
  DialogControl Text4{"0.0"}, Text5{"0.0"}, Text6{"0.0"}, Text7{"0.0"}, Text3{"0.0"};
  DialogControl Check1{"Load data available"}, Check2{"Thru data available"};
  DialogControl Check3{"Use ideal Thru model"}, Check4{"Short/Open data available"};
  DialogControl Text8{"5"}, Text9{"2.0"}, Text10{"1"};
  DialogControl Check5{"Line 1"}, Check6{"Line 2"};
  DialogControl Text14{"0"}, Text15{"0"}, Text16{"0"}, Text17{"0"}, Text18{"0"}, Text19{"0"};
  DialogControl Option3{"Short"}, Option4{"Open"};
  DialogControl Command4{"New Kit"}, Command1{"Load Existing Kit"}, Command2{"Save Kit"};
  DialogControl Command3{"Close"}, Command5{"Calculate"}, Command6{"Compute from delay"};

  // Where the remote library's build looks for the load and thru data files first (the
  // module maker's folder at the root of the system drive).
  static constexpr const char* kLibraryStandardDataFolder = "/KT52-70-60";

  // The kit name's characters that cannot stand in a kit file or a file name.
  static bool KitNameIsSafe(const std::string& name);
  // The file name proposed for a kit: the name with every unsafe character replaced.
  static std::string ProposedFileName(const std::string& name);

private:
  // "New kit", male, the load and thru boxes clear, the load data to be asked for.
  void StartNewKit();
  std::optional<std::string> ChooseDataFile(const std::string& startFolder);
  // Chooses a ".dat" file and parses it into `target`; 0 on success. The load and thru
  // files of the remote library's build start in kLibraryStandardDataFolder.
  template <class Table, class Parse>
  int ReadDataFile(Table& target, Parse parse, const char* title, bool libraryFolder = false);
  bool ContinueAfter(const char* question);
  void PreparePlot(double xMax);
  // The ideal line's delay and loss reference; empty with the failure's description.
  bool ThruModelInputs(double& tau, double& fref, std::string& error) const;
  double IdealThruStep() const;

  VnaState& state_;
  Services services_;
  AuxGraph* graph_;
};

}  // namespace vorn
