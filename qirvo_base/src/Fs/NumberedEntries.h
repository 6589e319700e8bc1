#pragma once

#include <dirent.h>

#include <cctype>
#include <string>

#include "Handle.h"

namespace Qirvo {

/// Calls visit with the name of each entry of a folder of /proc that starts with a digit: the processes of /proc, the
/// descriptors of a process. Processes and their files come and go meanwhile, and those of other users may not be
/// readable: each is skipped.
template <class Visit>
void forEachNumberIn(const std::string& folder, Visit visit) {
  const Handle<DIR, closedir> listing{opendir(folder.c_str())};
  if (!listing) return;
  for (const dirent* entry = readdir(listing.get()); entry; entry = readdir(listing.get())) {
    if (std::isdigit(static_cast<unsigned char>(entry->d_name[0])) != 0) visit(std::string{entry->d_name});
  }
}

}  // namespace Qirvo
