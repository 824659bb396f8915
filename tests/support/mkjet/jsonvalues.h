#pragma once
// The description's notations for the values JSON has no type for; shared by mkjet and the fixtures'
// check of what mdb-export reads back.
#include <QDate>
#include <QJsonValue>
#include <QTime>
#include <optional>
#include <utility>

namespace mkjet {

// A currency amount in ten-thousandths: a text "-123.4567" exactly, a JSON number rounded.
std::optional<qint64> moneyUnits(const QJsonValue& v);

// A date "yyyy-MM-dd", with optionally a time "THH:mm" or "THH:mm:ss" (a space for the T).
std::optional<std::pair<QDate, QTime>> isoDateTime(const QJsonValue& v);

} // namespace mkjet
