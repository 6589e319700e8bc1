#include <stdexcept>

#include "BatchManager/BatchManager.h"
#include "BatchManager/Storages/BatchFlatfileStorage.h"
#include "BatchManager/Storages/BatchMQStorage.h"
#include "BatchManager/Storages/BatchXMLfileStorage.h"
#include "BatchManager/Storages/BatchZipArchiveStorage.h"

namespace Qirvo {

BatchManagerBase* BatchManagerBase::CreateBatchManager(StorageCategory category) {
  switch (category) {
    case Flatfile: return new BatchManager<BatchFlatfileStorage>{category};
    case XMLfile: return new BatchManager<BatchXMLfileStorage>{category};
    case MQ: return new BatchManager<BatchMQStorage>{category};
    case ZipArchive: return new BatchManager<BatchZipArchiveStorage>{category};
  }
  throw std::runtime_error("Invalid batch storage specified.");
}

}  // namespace Qirvo
