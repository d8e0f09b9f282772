#include "TestDatabases.h"

#include <QDir>

#include <stdexcept>

namespace testing_support {

TempFolder::TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/norel-test-XXXXXX")) {
    if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
}

TestDatabase::TestDatabase(schema::DatabaseKind kind)
    : path_(folder_.file(schema::fileName(kind))) {
    schema::createDatabase(database_, path_, kind);
}

std::string kindName(const ::testing::TestParamInfo<schema::DatabaseKind>& info) {
    return info.param == schema::DatabaseKind::Catalogue ? "Catalogue" : "Estimates";
}

} // namespace testing_support
