#pragma once

#include <string>
#include <string_view>

#include "ActiveMq/Cms/Message.h"

/// The encoded form of message properties and of the options in a greeting.
namespace Qirvo::OpenWire::PropertyMap {

std::string encode(const cms::Properties& properties);
/// Throws cms::CMSException when the bytes are malformed.
cms::Properties decode(std::string_view bytes);

}  // namespace Qirvo::OpenWire::PropertyMap
