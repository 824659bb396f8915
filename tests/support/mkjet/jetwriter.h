#pragma once
// Writes a Jet3 (Access 97) or Jet4 (Access 2000) database for test fixtures: tables, columns
// and rows, with the system catalog the readers walk to list the tables. No index is written.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <stdexcept>

namespace mkjet {

struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole file for a description {"format": "jet3"|"jet4", "tables": [...]}; throws DescriptionError on a
// description it cannot write, naming the table, row and column.
QByteArray build(const QJsonObject& description);

} // namespace mkjet
