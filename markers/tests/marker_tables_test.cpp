#include <gtest/gtest.h>
#include "markers/marker_tables.h"
namespace vorn { TEST(MarkerTables, Placeholder) { VnaState s; EXPECT_EQ(GetMarkerPoint(s, -1, 0), 0); } }
