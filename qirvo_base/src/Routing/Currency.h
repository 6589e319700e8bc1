#pragma once

#include <string>

#include "BaseExport.h"

/// An amount, kept as the digits before and after its decimal separator.
class QIRVO_BASE_API Currency {
 public:
  Currency() = default;
  explicit Currency(const std::string& amount) { setAmount(amount); }

  /// Takes digits, optionally followed by "." or "," and further digits. Anything else throws std::runtime_error and
  /// changes nothing.
  void setAmount(const std::string& amount);

  /// The digits before the separator, as they were written.
  const std::string& getBDPPart() const { return m_Whole; }
  /// The digits after it, or "0" when there are none.
  const std::string& getADPPart() const { return m_Fraction; }
  /// True when every digit is 0.
  bool isZero() const;

 private:
  std::string m_Whole = "0";
  std::string m_Fraction = "0";
};
