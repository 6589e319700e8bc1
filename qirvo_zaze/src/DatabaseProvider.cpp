#include "DatabaseProvider.h"

#include <stdexcept>

#include "InformixDatabaseFactory.h"
#include "NameTable.h"
#include "PostgresDatabaseFactory.h"
#include "SqlServerDatabaseFactory.h"

namespace Qirvo {
namespace {

using enum DatabaseProvider::PROVIDER_TYPE;

constexpr Named<DatabaseProvider::PROVIDER_TYPE> NAMES[] = {
    {None, "None"},           {DB2, "DB2"},          {Oracle, "Oracle"}, {Fox, "Fox"}, {Informix, "Informix"},
    {SqlServer, "SqlServer"}, {Postgres, "Postgres"}};

std::invalid_argument notFound(const std::string& provider) {
  return std::invalid_argument("Database provider [" + provider + "] not found.");
}

}  // namespace

DatabaseProvider::PROVIDER_TYPE DatabaseProvider::Parse(const std::string& name) {
  const PROVIDER_TYPE provider = valueOf(NAMES, name).value_or(None);
  if (provider == None || provider == Fox) throw notFound(name);
  return provider;
}

std::string DatabaseProvider::ToString(PROVIDER_TYPE provider) {
  if (const auto name = nameOf(NAMES, provider)) return std::string{*name};
  return "Unknown provider definition [" + std::to_string(provider) + "]";
}

DatabaseProviderFactory* DatabaseProvider::GetFactory(const PROVIDER_TYPE& provider) {
  switch (provider) {
    case None: throw std::logic_error("Database provider not set [None]");
    case Informix: return new InformixDatabaseFactory;
    case SqlServer: return new SqlServerDatabaseFactory;
    case Postgres: return new PostgresDatabaseFactory;
    default: throw notFound(std::to_string(provider));
  }
}

}  // namespace Qirvo
