#pragma once

#include <string>

#include "Files.h"

namespace Qirvo::Testing {

/// An ISO 20022 credit transfer (pacs.008) of about 2 KB.
inline std::string paymentMessage() { return readFile(sourcePath("testing/data/pacs.008.xml")); }

}  // namespace Qirvo::Testing
