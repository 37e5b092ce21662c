#pragma once

#include "Database/Database.h"

#include <string>

namespace TestSupport {

// The first column of the statement's last row: "<none>" without rows, "<null>" for NULL.
inline std::string SingleValue(Norvane::JuceNorvaneLib::Database& db, const std::string& sql)
{
    std::string value = "<none>";
    db.execute(
        sql,
        [](void* argument, int, char** values, char**) {
            *static_cast<std::string*>(argument) = values[0] ? values[0] : "<null>";
            return 0;
        },
        &value);
    return value;
}

} // namespace TestSupport
