#pragma once
// A field of a recordset's current row read as text, the one way the writers of bytes (the
// exports, the dBASE files, the lists) read one: a Text or Memo field's UTF-8 bytes as the file
// holds them when the recordset gives them (no QVariant, no text made), else its value, seen as
// a text.
#include "db/recordset.h"
#include <QAnyStringView>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace db {

class FieldText {
public:
    // Field `index` of the current row; by `name` when index < 0, so that a field the
    // recordset lacks raises its own 3265. Whatever the recordset raises goes through.
    void read(const Recordset& rs, int index, QAnyStringView name);
    // A value read some other way (a field by name through a callback), seen the same way.
    void assign(QVariant v);

    bool isUtf8() const { return utf8_; }
    // When isUtf8(): good as long as Recordset::textUtf8 says (until the recordset's next
    // move, edit or value read); a view that checks its life at every read where views are
    // checked, copies of it too.
    const Utf8View& bytes() const { return bytes_.checked(); }
    // When !isUtf8(): the value read (invalid for Null).
    const QVariant& value() const { return value_; }
    // When !isUtf8(): the text the value holds, seen in place; any other value's toString()
    // (a number, a date); empty for Null. Good until the next read.
    QStringView letters() const { return letters_; }
    // Neither Null nor the empty text (a text of blanks is present).
    bool present() const;

private:
    Utf8View bytes_;
    QVariant value_;
    QString other_;
    QStringView letters_;
    bool utf8_ = false;
};

} // namespace db
