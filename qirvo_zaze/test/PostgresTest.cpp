#include <gmock/gmock.h>

#include "PrivateDatabase.h"

namespace Qirvo {
namespace {

TEST(PrivateDatabase, KeepsItsDataOverARestart) {
  Testing::PrivateDatabase server;
  server.sql("create table t as select 1 as id, 'ă' as name");
  server.stop();
  EXPECT_THROW(server.sql("select 1"), std::runtime_error);
  server.start();
  EXPECT_EQ(server.sql("table t"), "1|ă");
}

}  // namespace
}  // namespace Qirvo
