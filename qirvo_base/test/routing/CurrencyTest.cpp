/*
 * Checks how an amount is split into its whole and fractional digits, and that a refused amount
 * changes nothing.
 */
#include "Expectations.h"
#include "Routing/Currency.h"

namespace {

// Digits are kept as written, so "007." gives "007". A missing fraction becomes "0", and zero is
// recognised however many zeros spell it.
TEST(Currency, SplitsAnAmountAtItsSeparator) {
  const struct {
    const char *amount, *whole, *fraction;
    bool isZero;
  } cases[] = {{"1234", "1234", "0", false}, {"12,50", "12", "50", false}, {"007.", "007", "0", false},
               {"0,01", "0", "01", false},   {"0", "0", "0", true},        {"0,00", "0", "00", true},
               {"000.", "000", "0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    const Currency currency{c.amount};
    EXPECT_EQ(currency.getBDPPart(), c.whole);
    EXPECT_EQ(currency.getADPPart(), c.fraction);
    EXPECT_EQ(currency.isZero(), c.isZero);
  }
}

TEST(Currency, KeepsItsAmountWhenTheNewOneIsMalformed) {
  Currency currency{"12,50"};
  for (const std::string amount : {"", "-1", "1 000", "1.000,50", ",5", "7\n", "7\n8", "EUR7"}) {
    EXPECT_THROW_TEXT(currency.setAmount(amount), std::runtime_error,
                      "Unable to find an amount in [" + amount + "] [no match]");
  }
  // All eight refusals hit the same object, so a setter that stored anything before matching would
  // show here.
  EXPECT_EQ(currency.getBDPPart() + "," + currency.getADPPart(), "12,50");
}

}  // namespace
