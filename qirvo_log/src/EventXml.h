#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "AppException.h"
#include "Dom.h"

/// The XML form in which events travel between programs. AbstractLogPublisher offers it and states the contracts.
namespace Qirvo::EventXml {

using Field = std::pair<std::string_view, std::string>;

/// The element name and value of each fixed field, in document order.
std::array<Field, 7> fields(const AppException& event);

DocumentPtr toDocument(const AppException& event);
std::string toText(const AppException& event);
std::string format(const AppException& event);
AppException read(const xercesc::DOMDocument* document);

}  // namespace Qirvo::EventXml
