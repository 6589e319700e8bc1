#pragma once

#include <string>
#include <string_view>

#include "ActiveMq/OpenWire/Writer.h"

/// The content field of text and bytes messages. Decoding throws cms::CMSException when it is malformed.
namespace Qirvo::OpenWire::Body {

/// Text that is not valid UTF-8 travels unchanged, although a Java receiver cannot read it.
void writeText(Writer& out, std::string_view text);

std::string decodeText(std::string_view content, bool compressed);
std::string decodeBytes(std::string_view content, bool compressed);

}  // namespace Qirvo::OpenWire::Body
