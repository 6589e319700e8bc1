/*
 * Fixes the time text when this source is compiled, not when BuildDate is called.
 */
#include "WSVersionInfo.h"

std::string QirvoWS::VersionInfo::BuildDate() { return __TIME__; }
