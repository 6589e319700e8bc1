#pragma once

#include <string>

#include "Transactions/AbstractStatePersistence.h"

namespace Qirvo {

/// Stores nothing: every value reads back empty, and every count as -1.
class QIRVO_BASE_API FileMetadataStatePersist : public AbstractStatePersistence {
 protected:
  void internalSet(const std::string& /*storage*/, Entry /*entry*/) override {}
  Entry internalGet(const std::string& /*storage*/, const std::string& key) override { return {key, ""}; }
  int internalGetItemCount(const std::string& /*storage*/) const override { return -1; }
  void internalInitStorage(const std::string& /*storage*/) override {}
  void internalReleaseStorage(const std::string& /*storage*/) override {}
};

}  // namespace Qirvo
