#include "NameValueCollection.h"

#include "Expectations.h"

namespace Qirvo {
namespace {

TEST(NameValueCollection, ActsOnTheFirstPairOfAName) {
  NameValueCollection pairs{{"k", "1"}, {"k", "2"}};
  pairs.ChangeValue("k", "3");
  pairs.ChangeValue("K", "4");
  EXPECT_EQ(pairs.ToString(), "[k] = [3]; [k] = [2]; [K] = [4]; ");

  pairs.Remove("k");
  pairs.Remove("absent");
  EXPECT_EQ(pairs["k"], "2");
  EXPECT_EQ(pairs[1].first, "K");
  EXPECT_EQ(pairs["k "], "");
  EXPECT_FALSE(pairs.ContainsKey("k "));
}

TEST(NameValueCollection, ConvertsToXml) {
  EXPECT_THAT((NameValueCollection{{"A", "  x<é "}, {"B", ""}}.ConvertToXml("Params")),
              testing::EndsWith("?><Params><A>x&lt;é</A><B></B></Params>"));
  EXPECT_THROW((NameValueCollection{{"1st", "x"}}.ConvertToXml("Params")), std::runtime_error);
  EXPECT_THROW(NameValueCollection{}.ConvertToXml("no name"), std::runtime_error);
}

}  // namespace
}  // namespace Qirvo
