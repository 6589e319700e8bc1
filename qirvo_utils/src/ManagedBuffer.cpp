/*
 * Holds a block of bytes that is either owned or merely pointed at. All access goes through one
 * raw pointer, while a second, owning pointer is set only when the bytes must be freed here. New
 * bytes are first obtained in full and then swapped in together with size and limit, which is why
 * a failed allocation changes nothing.
 */
#include "ManagedBuffer.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace Qirvo {
namespace {

constexpr char ALLOCATION_FAILED[] = "Buffer allocation failed";
constexpr char COPY_FAILED[] = "Managed buffer alloc failed.";

/// New bytes, which are a copy of the source when there is one.
std::unique_ptr<unsigned char[]> obtain(const void* source, std::size_t size, std::size_t maxSize,
                                        const char* failure = ALLOCATION_FAILED) {
  if (size > maxSize) throw std::logic_error("Insufficient buffer size.");
  // The non-throwing new lets a failure surface as a std::runtime_error with the caller's text.
  // Without a source the bytes stay uninitialised.
  std::unique_ptr<unsigned char[]> bytes{new (std::nothrow) unsigned char[size]};
  if (!bytes) throw std::runtime_error(failure);
  if (source) std::copy_n(static_cast<const unsigned char*>(source), size, bytes.get());
  return bytes;
}

}  // namespace

ManagedBuffer::ManagedBuffer(unsigned char* bytes, BufferType type, std::size_t size, std::size_t maxSize)
    : m_Type(type), m_Size(size), m_MaxSize(maxSize) {
  if (type != ADOPT && type != REFERENCE && type != COPY) throw std::runtime_error("Invalid buffer type");
  if (type == REFERENCE) {
    // The owning pointer stays empty, so the destructor leaves these bytes alone.
    m_Bytes = bytes;
  } else if (type == ADOPT && bytes) {
    hold(Bytes{bytes}, size, maxSize);
  } else if (size > 0) {
    hold(obtain(bytes, size, maxSize, type == COPY ? COPY_FAILED : ALLOCATION_FAILED), size, maxSize);
  }
}

ManagedBuffer::ManagedBuffer(const ManagedBuffer& other) : m_Type(COPY) { *this = other; }

ManagedBuffer& ManagedBuffer::operator=(const ManagedBuffer& other) {
  if (this != &other) {
    // The size serves as its own limit, so a REFERENCE buffer that exceeds its maximum can still
    // be copied.
    hold(obtain(other.m_Bytes, other.m_Size, other.m_Size, COPY_FAILED), other.m_Size, other.m_MaxSize);
    m_Type = COPY;
  }
  return *this;
}

std::string_view ManagedBuffer::view() const {
  return m_Bytes ? std::string_view{reinterpret_cast<const char*>(m_Bytes), m_Size} : std::string_view{};
}

void ManagedBuffer::truncate(std::size_t size) { m_Size = std::min(m_Size, size); }

// The current limit applies: after copying nothing from raw bytes it is 0, and only a size of 0 is
// accepted.
void ManagedBuffer::allocate(std::size_t size) { hold(obtain(nullptr, size, m_MaxSize), size, m_MaxSize); }

void ManagedBuffer::copyFrom(std::string_view text, std::size_t maxSize) {
  copyFrom(reinterpret_cast<const unsigned char*>(text.data()), text.size(), maxSize);
}

void ManagedBuffer::copyFrom(const unsigned char* bytes, std::size_t size, std::size_t maxSize) {
  if (size == 0) return hold(nullptr, 0, 0);
  // The copy is finished before the old bytes are freed, so the source may lie inside this buffer.
  hold(obtain(bytes, size, maxSize), size, maxSize);
}

void ManagedBuffer::copyFrom(const ManagedBuffer& other) {
  if (other.view().empty()) return hold(nullptr, 0, other.m_MaxSize);
  copyFrom(other.m_Bytes, other.m_Size, other.m_MaxSize);
}

ManagedBuffer ManagedBuffer::operator+(std::size_t offset) const {
  if (offset > m_Size) throw std::out_of_range("buffer index");
  // With size 10, maximum 16 and offset 4, the result has 6 and 12. It must be returned directly,
  // as here, because copying it would make a COPY buffer.
  return ManagedBuffer{m_Bytes + offset, REFERENCE, m_Size - offset, m_MaxSize - std::min(m_MaxSize, offset)};
}

ManagedBuffer& ManagedBuffer::operator+=(std::size_t offset) {
  if (m_Type == REFERENCE) {
    const ManagedBuffer rest = *this + offset;
    // Only the view moves. If this buffer has allocated since, the owning pointer still holds the
    // start of the block and frees all of it.
    m_Bytes = rest.m_Bytes;
    m_Size = rest.m_Size;
    m_MaxSize = rest.m_MaxSize;
  }
  return *this;
}

void ManagedBuffer::hold(Bytes bytes, std::size_t size, std::size_t maxSize) {
  m_Owned = std::move(bytes);
  m_Bytes = m_Owned.get();
  m_Size = size;
  m_MaxSize = maxSize;
}

}  // namespace Qirvo
