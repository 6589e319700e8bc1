#pragma once

namespace Qirvo {

/// Owns an ODBC environment, connection or statement handle. Empty until it is allocated.
class ODBCHandle {
 public:
  /// The type is one of the SQL_HANDLE_ codes.
  explicit ODBCHandle(short type) : m_Type(type) {}
  ODBCHandle(const ODBCHandle&) = delete;
  ODBCHandle& operator=(const ODBCHandle&) = delete;
  ~ODBCHandle() { free(); }

  short type() const { return m_Type; }
  void* get() const { return m_Handle; }
  explicit operator bool() const { return m_Handle != nullptr; }

  /// These say whether they succeeded. After free the object is empty either way.
  [[nodiscard]] bool allocate(void* parent);
  bool free() noexcept;

 private:
  short m_Type;
  void* m_Handle = nullptr;
};

}  // namespace Qirvo
