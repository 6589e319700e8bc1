/*
 * Checks how a keyword uses named groups to cut a field out of a text and report its type. Each
 * keyword holds a list of types and two expressions, a plain and an ISO one, and Evaluate's last
 * argument picks between them. Construction checks groups against types, but the expressions are
 * compiled only on use.
 */
#include "Expectations.h"
#include "Routing/RoutingKeyword.h"

namespace {

using testing::Pair;

TEST(RoutingKeyword, CutsTypedFieldsOutOfAValue) {
  const RoutingKeyword keyword{"Amount", "date, String ,CURRENCY", R"((?<date>\d{6})?(?<ccy>[A-Z]{3})(?<value>[\d,]+))",
                               R"((?<value>\d{4}-\d\d-\d\d))"};
  // Group names are taken out of the stored expression, leaving plain groups that are told apart
  // by position.
  EXPECT_EQ(keyword.getRegex(), R"((\d{6})?([A-Z]{3})([\d,]+))");

  // Types belong to groups by position, with blanks and case ignored. The match may start anywhere
  // in the text. An optional group that took no part gives an empty value but keeps its type,
  // DATE; an unknown field or a failed match gives an empty STRING.
  const struct {
    const char *text, *field;
    bool iso;
    const char* value;
    RoutingKeyword::EVALUATOR_TYPE type;
  } cases[] = {{":32A:260102EUR1250,75\r\n", "value", false, "1250,75", RoutingKeyword::CURRENCY},
               {"260102EUR1250,75", "ccy", false, "EUR", RoutingKeyword::STRING},
               {"260102EUR1250,75", "date", false, "260102", RoutingKeyword::DATE},
               {"EUR1250,75", "date", false, "", RoutingKeyword::DATE},
               {"EUR1250,75", "other", false, "", RoutingKeyword::STRING},
               {"no amount", "value", false, "", RoutingKeyword::STRING},
               {"on 2026-01-02", "value", true, "2026-01-02", RoutingKeyword::DATE}};
  for (const auto& c : cases) {
    EXPECT_THAT(keyword.Evaluate(c.text, c.field, c.iso), Pair(c.value, c.type)) << c.field << " of " << c.text;
  }
}

TEST(RoutingKeyword, RefusesAFieldWithoutTypeAndAKeywordWithoutField) {
  EXPECT_THROW_TEXT(RoutingKeyword("K", " number ", "(?<a>.)", ""), std::logic_error, "Invalid field type : [number]");
  // The second group has no type in the list, hence the empty name in the message.
  EXPECT_THROW_TEXT(RoutingKeyword("K", "STRING", "", "(?<a>.)(?<b>.)"), std::logic_error, "Invalid field type : []");
  EXPECT_THROW_TEXT(RoutingKeyword("K", "STRING", "(.)", "."), std::logic_error,
                    "Keyword [K] should have at least a capture group defined. Check regex definition [(.)]");
}

TEST(RoutingKeyword, AMalformedExpressionFailsOnlyWhenItIsUsed) {
  RoutingKeyword keyword{"K", "STRING", "(?<value>[a-", "(?<value>.)"};
  EXPECT_EQ(keyword.Evaluate("abc", "value", true).first, "a");
  EXPECT_THROW(keyword.Evaluate("abc", "value", false), std::runtime_error);

  const RoutingKeyword copy = keyword;
  keyword.setRegex("a(.)");
  // Unlike the constructor, the setter accepts an expression without a group; evaluating it just
  // gives an empty value.
  keyword.setRegexIso("no group");
  EXPECT_EQ(keyword.Evaluate("abc", "value", false).first, "b");
  EXPECT_EQ(keyword.Evaluate("no group", "value", true).first, "");
  EXPECT_EQ(copy.Evaluate("abc", "value", true).first, "a");
  EXPECT_EQ(RoutingKeyword{}.Evaluate("abc", "value", false).first, "");
}

}  // namespace
