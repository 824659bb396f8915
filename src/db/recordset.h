#pragma once
// DAO recordsets. A dynaset fixes its rows and their order when opened (row ids taken then,
// with the rows themselves); a table-type recordset walks a named index.
// Fields by name, matched without regard to case (accents included); Null is an empty QVariant.
//
// Values, read and written:
//   Text, Memo         QString
//   Byte, Integer,
//   Long, Counter      int
//   Single, Double     double
//   Currency           qint64, a count of ten-thousandths (12,50 EUR is 125000). Written: a
//                      qint64 is taken as ten-thousandths, any other number or a numeric text
//                      as an amount in units.
//   DateTime           QDate (no time of day) or QDateTime; a text "dd/mm/yyyy" is accepted
//   Yes/No             int -1 or 0 (any non-zero value written is stored as -1)
// A value that cannot be converted raises 3421 when assigned, a text longer than its field
// 3163 (the field then keeps its former value).
//
// Moves follow DAO: on an empty set MoveFirst/MoveLast raise 3021, MoveNext at EOF and
// MovePrevious at BOF raise 3021. After AddNew + Update the new row joins the set at its end
// and the current row stays the one before AddNew (lastModified() is the new row's bookmark).
// After Delete there is no current row (3021) until the next move, which goes on from where
// the deleted row stood. Rows deleted through any connection of this process are passed over
// by the moves. A row another program deletes is passed over once the file is read again,
// within about 2 s of the deletion: until then a walk reaching it through rows read earlier
// (those a dynaset's SELECT read at open, those read ahead of a walk) still shows it, with its
// old values. A snapshot keeps the rows it read at open.
//
// A row while another program commits: every field read on a current row comes from the one
// read of the file that made it current, so a row never mixes two states of the file. The
// commit is seen from the next move onto a row (rows read earlier serve for about 2 s), and at
// once by Edit, which reads its row afresh.
#include "db/textview.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace plat {
class Error;
}

namespace db {

// A write (Edit, Update, Delete) refused as its row is no longer the one read, Jet's numbers
// kept on the error: deleted since (3167; another row under its id is another row), or changed
// by another program (3197; the row is then current as it now is).
enum class RowRefusal { None, Deleted, Changed };
constexpr int RowDeletedError = 3167;
constexpr int RowChangedError = 3197;
RowRefusal rowRefusal(const plat::Error& e);

class Database;

enum class EditMode { None, Edit, AddNew };

class Recordset {
public:
    virtual ~Recordset() = default;
    virtual bool isEOF() const = 0; // EOF is a C macro
    virtual bool isBOF() const = 0;
    virtual int RecordCount() const = 0;   // rows of the set (fixed at open, plus added, less deleted)
    virtual void MoveFirst() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    virtual void MoveLast() = 0;
    virtual int AbsolutePosition() const = 0; // 0-based, -1 when no current row
    virtual void setAbsolutePosition(int pos) = 0;

    virtual QStringList fieldNames() const = 0; // schema spelling, in order
    virtual int fieldIndex(const QString& name) const = 0; // -1 when unknown
    virtual QVariant value(const QString& field) const = 0; // 3265 when unknown, 3021 without current row
    virtual QVariant value(int index) const = 0;
    // A Text or Memo field's text without a QVariant: true with the text when value(index)
    // would give a QString, false otherwise (Null, a number, a date...).
    virtual bool textValue(int index, QString& text) const
    {
        const QVariant v = value(index);
        if (v.metaType().id() != QMetaType::QString)
            return false;
        text = v.toString();
        return true;
    }
    // Cheaper still: the text's UTF-8 bytes as the file holds them, without a copy; false where
    // there are none to give (the caller then reads textValue or value): the same text as
    // value(index) gives. The bytes stand in the recordset's buffers: the view holds until the
    // recordset's next move (Move*, AbsolutePosition, bookmark, Seek), edit (AddNew, Edit,
    // Update, CancelUpdate, Delete), read through value() or textValue() (neither changes the
    // bytes, but the rule is kept simple), Close or end. Other textUtf8 calls leave it standing.
    // Copy what must last longer; checked builds stop on a view read past that (db/textview.h).
    virtual bool textUtf8(int index, Utf8View& bytes) const
    {
        Q_UNUSED(index);
        Q_UNUSED(bytes);
        return false;
    }
    virtual void setValue(const QString& field, const QVariant& v) = 0; // after Edit/AddNew
    virtual void setValue(int index, const QVariant& v) = 0;

    virtual void AddNew() = 0;
    virtual void Edit() = 0;
    virtual void Update() = 0;       // 3022, 3058, 3163, 3421 ...
    virtual void CancelUpdate() = 0;
    virtual void Delete() = 0;       // leaves no current row until the next move
    virtual EditMode editMode() const = 0;
    // Table-type only: Seek "=" on the index's fields; NoMatch() after it.
    virtual void Seek(const QString& op, const QVariantList& keys) = 0;
    virtual bool NoMatch() const = 0;
    virtual void Close() = 0;
    // Bookmark of the current row (its row id) and a move back to it.
    virtual qint64 bookmark() const = 0;
    virtual void setBookmark(qint64 b) = 0;

    // Bookmark of the row last added or changed through this recordset (-1 when none).
    virtual qint64 lastModified() const { return -1; }
    // False for a recordset that cannot be written (a query over several tables, a grouping).
    virtual bool updatable() const { return true; }
};

} // namespace db
