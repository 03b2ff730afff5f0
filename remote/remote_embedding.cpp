#include "remote/remote_embedding.h"

#include "base/text_file.h"
#include "measfiles/touchstone_reader.h"
#include "setup/enhancement/deembed_loader.h"
#include "sweep/enhancements.h"

namespace vorn::remote {

std::string LoadEmbeddingNetwork(Session& s, int port, const std::string& path) {
  if (port != 0 && port != 1) return "Error";
  EnhancementState& e = s.state().enh;
  bool& loaded = port == 0 ? e.Port1NetworkLoaded : e.Port2NetworkLoaded;
  // The library's rules: 64-bit frequencies, the spline's messages shown, two to 1001
  // rows, and rows of mixed counts taken by the last row's count.
  EmbedTableRules rules;
  rules.xPrecision = CSplineObject::XPrecision::Double;
  rules.splinePrompter = &s.prompter();
  rules.flatSingleRow = false;
  rules.maxRows = kEmbedMaxRows;
  rules.sameCountEveryRow = false;
  std::string bytes, error;
  EmbedStaged staged;
  bool ok = ReadWholeFile(path, bytes).ok;
  if (ok) {
    const TouchstoneReadResult r = TouchstoneReader(bytes);
    ok = r.ok && StageEmbedNetwork(r.table, s.state().plan, rules, staged, error);
  }
  if (!ok) {
    loaded = false;
    PrepareDeembedding(e);
    return "Error";
  }
  CommitEmbedNetwork(e, port, staged);
  loaded = true;
  PrepareDeembedding(e);
  return "OK";
}

}  // namespace vorn::remote
