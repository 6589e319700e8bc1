#pragma once

#include <functional>

#include "NameValueCollection.h"
#include "PublisherList.h"

namespace Qirvo {

/// Adds the file and syslog publishers that the "Log." settings ask for, in the order of the settings.
/// A publisher that cannot be built is left out and reported as an event.
void addConfiguredPublishers(const NameValueCollection& settings, PublisherList& publishers,
                             const std::function<void(const AppException&)>& report);

}  // namespace Qirvo
