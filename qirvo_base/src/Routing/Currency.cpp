#include "Routing/Currency.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

bool consistsOf(std::string_view characters, std::string_view text) {
  return text.find_first_not_of(characters) == std::string_view::npos;
}

}  // namespace

void Currency::setAmount(const std::string& amount) {
  const std::size_t separator = amount.find_first_of(".,");
  std::string whole = amount.substr(0, separator);
  std::string fraction = separator == std::string::npos ? "" : amount.substr(separator + 1);
  if (whole.empty() || !consistsOf("0123456789", whole + fraction)) {
    throw std::runtime_error("Unable to find an amount in [" + amount + "] [no match]");
  }
  m_Whole = std::move(whole);
  m_Fraction = fraction.empty() ? "0" : std::move(fraction);
}

bool Currency::isZero() const { return consistsOf("0", m_Whole + m_Fraction); }
