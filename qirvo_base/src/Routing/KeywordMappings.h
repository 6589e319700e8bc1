#pragma once

#include <map>
#include <string>

namespace Qirvo::KeywordMappings {

/// The XPath under the keyword itself, else under the first key that matches it with "?" for any one character, else
/// the empty text. The message type only serves the trace.
std::string xpathOf(const std::map<std::string, std::string>& mappings, const std::string& messageType,
                    const std::string& keyword);

}  // namespace Qirvo::KeywordMappings
