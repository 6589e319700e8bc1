/*
 * Returns fixed texts; the time is when the compiler processed this source.
 */
#include "VersionInfo.h"

namespace Qirvo {

std::string VersionInfo::Name() { return "Qirvo Base Library"; }

std::string VersionInfo::Id() { return {}; }

std::string VersionInfo::Url() { return {}; }

std::string VersionInfo::BuildDate() { return __TIME__; }

}  // namespace Qirvo
