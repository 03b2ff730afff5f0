/*
 * Checks word lengths and bandwidth index before RxWordValue reads four bytes or indexes the
 * factor table, and sets both outputs on either path.
 */
#include "instrument/raw_decode.h"

namespace vorn {

bool DecodeRxValue(std::string_view iBytes, std::string_view qBytes, int bwIndex, double scale,
                   double& outI, double& outQ) {
  if (iBytes.size() != 4 || qBytes.size() != 4 || !ValidBandwidthIndex(bwIndex)) {
    outI = 0.0;
    outQ = 0.0;
    return false;
  }
  outI = RxWordValue(iBytes.data(), bwIndex, scale);
  outQ = RxWordValue(qBytes.data(), bwIndex, scale);
  return true;
}

}  // namespace vorn
