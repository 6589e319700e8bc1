/*
 * Reads a message's typed properties as the type that the caller asks for. The other getters parse
 * the text that getStringProperty makes of the stored value, so the number 5 and the text "5" read
 * alike.
 */
#include "ActiveMq/Cms/Message.h"

#include <concepts>

#include "StringUtil.h"

namespace Qirvo::cms {
namespace {

struct AsText {
  std::string operator()(bool value) const { return value ? "true" : "false"; }
  // An int8_t is printed as a number too: 65 gives "65", not "A".
  std::string operator()(std::signed_integral auto value) const { return std::to_string(value); }
  std::string operator()(const std::string& value) const { return value; }
  std::string operator()(const EncodedValue&) const { return {}; }
};

}  // namespace

std::string Message::getStringProperty(std::string_view name) const {
  const auto property = properties.find(name);
  return property == properties.end() ? std::string{} : std::visit(AsText{}, property->second);
}

std::int64_t Message::getLongProperty(std::string_view name) const {
  return StringUtil::ParseLong(getStringProperty(name));
}

int Message::getIntProperty(std::string_view name) const { return StringUtil::ParseInt(getStringProperty(name)); }

bool Message::getBooleanProperty(std::string_view name) const {
  return StringUtil::ToLower(getStringProperty(name)) == "true";
}

}  // namespace Qirvo::cms
