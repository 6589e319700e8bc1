/*
 * Carries the data source name, user and password as plain values. Nothing here connects or builds
 * a string from them; the setters accept any text, and isValid tells whether all three are filled
 * in.
 */
#pragma once

#include <string>
#include <utility>

namespace Qirvo {

/// Which ODBC data source to connect to, and as whom.
class ConnectionString {
 public:
  // Not explicit, so a lone string converts to a data source name with empty user and password,
  // for which isValid is false.
  ConnectionString(std::string databaseName = {}, std::string userName = {}, std::string userPassword = {})
      : m_DatabaseName(std::move(databaseName)),
        m_UserName(std::move(userName)),
        m_UserPassword(std::move(userPassword)) {}

  const std::string& getDatabaseName() const { return m_DatabaseName; }
  void setDatabaseName(const std::string& name) { m_DatabaseName = name; }

  const std::string& getUserName() const { return m_UserName; }
  void setUserName(const std::string& name) { m_UserName = name; }

  const std::string& getUserPassword() const { return m_UserPassword; }
  void setUserPassword(const std::string& password) { m_UserPassword = password; }

  // Looks only for empty parts, so a data source that needs no password still counts as invalid.
  // Whether the values are right shows only when connecting.
  bool isValid() const { return !m_DatabaseName.empty() && !m_UserName.empty() && !m_UserPassword.empty(); }

 private:
  std::string m_DatabaseName;
  std::string m_UserName;
  std::string m_UserPassword;
};

}  // namespace Qirvo
