/*
 * Converts filter kinds and input data types to and from text through two constant tables. Each
 * conversion looks up a row by name or by value and passes the result through one shared check, so
 * a miss surfaces as an exception.
 */
#include "FilterType.h"

#include <stdexcept>

#include "NameTable.h"

namespace Qirvo {
namespace {

// A kind added to the enum needs a row here too: without one, both Parse and ToString throw for
// it.
constexpr Named<FilterType::FilterTypeEnum> FILTER_NAMES[] = {{FilterType::MQ, "MQ"},
                                                              {FilterType::XSLT, "XSLT"},
                                                              {FilterType::XSD, "XSD"},
                                                              {FilterType::BASE64, "BASE64"},
                                                              {FilterType::TEMPLATE, "TEMPLATE"},
                                                              {FilterType::SSL, "SSL"},
                                                              {FilterType::CHAIN, "CHAIN"},
                                                              {FilterType::P7M, "P7M"},
                                                              {FilterType::ZIP, "ZIP"},
                                                              {FilterType::SWIFTFORMAT, "SWIFTFORMAT"}};

constexpr Named<FilterType::FilterInputDataType> INPUT_NAMES[] = {{FilterType::Xml, "Xml"},
                                                                  {FilterType::Buffer, "Buffer"}};

// Unwraps a lookup: the name "ZIP" finds its row and yields FilterType::ZIP, while a name without
// a row throws, with the same text for either table.
template <class T>
T known(std::optional<T> found) {
  if (!found) throw std::invalid_argument("type");
  return *found;
}

}  // namespace

FilterType::FilterTypeEnum FilterType::Parse(std::string_view name) { return known(valueOf(FILTER_NAMES, name)); }

std::string FilterType::ToString(FilterTypeEnum type) { return std::string{known(nameOf(FILTER_NAMES, type))}; }

std::string FilterType::ToString(FilterInputDataType type) { return std::string{known(nameOf(INPUT_NAMES, type))}; }

}  // namespace Qirvo
