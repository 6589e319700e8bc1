#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "Trace.h"
#include "TypeName.h"
#include "XmlUtil.h"

namespace Qirvo {

/// The document of a configuration file, or of the contents given in its place. A failure is traced and passed on.
inline DocumentPtr parseConfigFile(const std::string& file, std::string_view contents = {}) {
  try {
    return DocumentPtr{contents.empty() ? XmlUtil::DeserializeFromFile(file)
                                        : XmlUtil::DeserializeFromString(contents)};
  } catch (const std::exception& error) {
    QIRVO_TRACE(typeName(error) << " exception [" << error.what() << "] while parsing config file.");
    throw;
  } catch (...) {
    QIRVO_TRACE("Unhandled exception while parsing config file");
    throw;
  }
}

}  // namespace Qirvo
