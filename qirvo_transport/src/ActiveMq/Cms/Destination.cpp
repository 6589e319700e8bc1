#include "ActiveMq/Cms/Destination.h"

#include <algorithm>
#include <utility>

#include "ActiveMq/Cms/CMSException.h"
#include "ActiveMq/OpenWire/JavaText.h"
#include "StringUtil.h"

namespace Qirvo::cms {
namespace {

/// Short enough for the broker's 16-bit lengths even if every byte doubles on the wire.
constexpr std::size_t MAX_NAME_SIZE = 32'767;

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool hasWildcard(std::string name) {
  std::erase_if(name, isBlank);
  StringUtil segments{std::move(name)};
  for (segments.Split("."); segments.MoreTokens();) {
    if (const std::string segment = segments.NextToken(); segment == "*" || segment == ">") return true;
  }
  return false;
}

// To the broker a comma makes a list of queues and a question mark starts options.
bool namesOneQueue(const std::string& name) {
  return !std::ranges::all_of(name, [](char c) { return isBlank(c) || c == '.'; }) && name.size() <= MAX_NAME_SIZE &&
         OpenWire::JavaText::encode(name) && name.find_first_of(",?") == std::string::npos && !hasWildcard(name);
}

}  // namespace

Destination Destination::queue(std::string name) {
  if (!namesOneQueue(name)) throw InvalidDestinationException("[" + name + "] is not the name of one queue");
  return {QUEUE, std::move(name)};
}

}  // namespace Qirvo::cms
