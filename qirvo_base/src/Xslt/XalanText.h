/*
 * Converts between UTF-8 and Xalan's UTF-16 strings; both directions pass an explicit length, so a
 * zero inside the text does not cut it short.
 */
#pragma once

#include <string>
#include <string_view>
#include <xalanc/XalanDOM/XalanDOMString.hpp>

#include "Narrow.h"
#include "Utf8.h"

namespace Qirvo {

inline xalanc::XalanDOMString toXalan(std::string_view text) {
  // The length counts UTF-16 units: the euro sign has three bytes but gives one.
  const std::u16string units = Utf8::toUtf16(text);
  return xalanc::XalanDOMString{units.c_str(), xalanc::XalanMemMgrs::getDefaultXercesMemMgr(),
                                narrow<xalanc::XalanDOMString::size_type>(units.size())};
}

/// Throws std::runtime_error on half a surrogate pair.
inline std::string fromXalan(const xalanc::XalanDOMString& text) {
  return Utf8::fromUtf16({text.c_str(), text.length()});
}

}  // namespace Qirvo
