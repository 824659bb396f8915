/*
 * Reads a field as raw UTF-8 when the recordset offers it, else as a value with a text view over
 * it, and clears the form not used.
 */
#include "db/fieldtext.h"

namespace db {

void FieldText::read(const Recordset& rs, int index, QAnyStringView name)
{
    utf8_ = index >= 0 && rs.textUtf8(index, bytes_);
    if (utf8_) {
        value_.clear();
        letters_ = {};
        return;
    }
    bytes_ = {};
    assign(index < 0 ? rs.value(name.toString()) : rs.value(index));
}

void FieldText::assign(QVariant v)
{
    utf8_ = false;
    bytes_ = {};
    value_ = std::move(v);
    if (value_.metaType().id() == QMetaType::QString) {
        // The view points into value_ itself, so value_ is set first and must not change while
        // letters_ is in use.
        letters_ = *static_cast<const QString*>(value_.constData());
    } else if (value_.isNull()) {
        letters_ = {};
    } else {
        other_ = value_.toString();
        letters_ = other_;
    }
}

bool FieldText::present() const
{
    if (utf8_)
        return !bytes_.isEmpty();
    return !value_.isNull() && !(value_.metaType().id() == QMetaType::QString && letters_.isEmpty());
}

} // namespace db
