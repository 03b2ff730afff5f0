// Stands in for the kit writer until it is merged.
#include "remote/remote_kit_store.h"

namespace vorn::remote {

std::string StoreKit(Session&, const std::string&) { return "Error"; }

}  // namespace vorn::remote
