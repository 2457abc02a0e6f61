#include "game/app/RunOptions.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// With no server the run has no network client at all: nothing can be requested, not even
// a name looked up. A server given at run time wins over the build's.
TEST(RunOptions, ARunWithoutAServerIsOffline) {
  RunOptions o;
  o.network = true;
  o.serverBase = "https://localhost:8443";
  EXPECT_EQ(ServerBase(o), "https://localhost:8443");
  EXPECT_NE(MakeBackends(o).http, nullptr);
  o.serverBase.clear();
  EXPECT_EQ(ServerBase(o), DefaultServer());
  if (!DefaultServer().empty()) GTEST_SKIP() << "this build has a server of its own";
  EXPECT_EQ(MakeBackends(o).http, nullptr);
}

}  // namespace
}  // namespace game
