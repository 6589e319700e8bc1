#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "UtilsExport.h"

namespace Qirvo {

/// The bytes of a message, with a declared ownership and an upper size limit. Used by one thread at a time.
/// An operation that fails leaves the buffer as it was.
class QIRVO_UTILS_API ManagedBuffer {
 public:
  enum BufferType : int {
    ADOPT = 0,      ///< takes over bytes that were allocated with new[]
    REFERENCE = 1,  ///< points at bytes that must outlive it; bytes it allocates later are its own
    COPY = 2,       ///< holds its own copy
  };

  static constexpr std::size_t DEFAULT_MAX_SIZE = 25 * 1024 * 1024 - 5;

  /// Given no bytes but a size, an ADOPT or COPY buffer allocates that many.
  explicit ManagedBuffer(unsigned char* bytes = nullptr, BufferType type = ADOPT, std::size_t size = 0,
                         std::size_t maxSize = DEFAULT_MAX_SIZE);
  /// A copy is always a COPY buffer with its own bytes.
  ManagedBuffer(const ManagedBuffer& other);
  ManagedBuffer& operator=(const ManagedBuffer& other);

  unsigned char* buffer() const { return m_Bytes; }
  std::size_t size() const { return m_Size; }
  std::size_t max_size() const { return m_MaxSize; }
  BufferType type() const { return m_Type; }

  /// The bytes without copying them; valid until the buffer gets new ones.
  std::string_view view() const;
  std::string str() const { return std::string{view()}; }
  std::string str(std::size_t count) const { return std::string{view().substr(0, count)}; }

  /// Lowers the size; never raises it.
  void truncate(std::size_t size);
  /// Replaces the bytes by new, unset ones. Throws std::logic_error above the maximum size.
  void allocate(std::size_t size);

  /// Replaces the bytes by a copy and takes the new maximum size. Copying nothing sets the maximum size to 0.
  void copyFrom(std::string_view text, std::size_t maxSize = DEFAULT_MAX_SIZE);
  void copyFrom(const unsigned char* bytes, std::size_t size, std::size_t maxSize = DEFAULT_MAX_SIZE);
  /// Replaces the bytes by a copy of the other's and takes its maximum size.
  void copyFrom(const ManagedBuffer& other);
  void copyFrom(const ManagedBuffer* other) { copyFrom(*other); }

  /// A REFERENCE buffer on the same bytes.
  ManagedBuffer getRef() const { return *this + 0; }
  /// A REFERENCE buffer that starts further on. Throws std::out_of_range beyond the size.
  ManagedBuffer operator+(std::size_t offset) const;
  /// Moves the start of a REFERENCE buffer; does nothing to any other.
  ManagedBuffer& operator+=(std::size_t offset);
  /// The distance between the starts of two views of the same bytes.
  std::ptrdiff_t operator-(const ManagedBuffer& other) const { return m_Bytes - other.m_Bytes; }

 private:
  using Bytes = std::unique_ptr<unsigned char[]>;

  void hold(Bytes bytes, std::size_t size, std::size_t maxSize);

  BufferType m_Type;
  Bytes m_Owned;
  unsigned char* m_Bytes = nullptr;
  std::size_t m_Size = 0;
  std::size_t m_MaxSize = 0;
};

}  // namespace Qirvo
