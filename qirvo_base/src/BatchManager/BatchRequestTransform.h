#pragma once

#include <string>
#include <utility>

#include "BaseExport.h"

namespace Qirvo {

/// A stylesheet or a text template that belongs to a batch request.
class QIRVO_BASE_API BatchRequestTransform {
 public:
  enum TransformType : int {
    SingleTemplate = 0,  ///< applies to each item
    Batch = 1,           ///< applies to the whole batch
  };

  BatchRequestTransform() = default;
  BatchRequestTransform(TransformType type, std::string file) : m_Type(type), m_File(std::move(file)) {}

  /// Reads "single-template" or "batch". Throws std::invalid_argument on any other text.
  static TransformType Parse(const std::string& text);

  TransformType getType() const { return m_Type; }
  std::string getFile() const { return m_File; }

 private:
  TransformType m_Type = SingleTemplate;
  std::string m_File;
};

}  // namespace Qirvo
