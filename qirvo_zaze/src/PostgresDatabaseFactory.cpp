#include "PostgresDatabaseFactory.h"

#include "PostgresDatabase.h"

namespace Qirvo {

Database* PostgresDatabaseFactory::createDatabase() { return new PostgresDatabase; }

}  // namespace Qirvo
