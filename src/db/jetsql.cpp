/*
 * Turns one Jet SQL statement into SQL for this layer's own database, with the pieces a recordset
 * needs to write back to a single table. translateJet has the text cut into tokens, then a
 * recursive-descent Parser builds the SQL as strings while it reads, resolving names through a
 * stack of scopes so that a subquery sees the tables around it. Expr carries, beside its SQL, what
 * later steps use to choose operators, collation and date forms. Syntax errors are thrown bare and
 * numbered by the clause being read; unknown names are collected and refused only once the whole
 * statement has parsed.
 */
#include "db/jetsql.h"
#include "db/jeterror.h"
#include "db/jettext.h"
#include <QHash>
#include <QSet>

namespace db::detail {

namespace {

// pos is the offset in the source where the token begins. It serves the error texts: Parser::enter
// keeps the pos of a clause's first token, and clauseText cuts the source between two such
// offsets.
struct Token {
    enum Type { End, Ident, Bracket, String, Number, Date, Op, Param, Bad };
    Type type = End;
    QString text; // Ident/Bracket: the name; String: the value; Date: ISO text; Op: the operator
    qsizetype pos = 0;
};

bool identStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// The $ is accepted after the first character so that Left$ or Mid$ comes out as one token;
// parseFunction takes the $ off again.
bool identPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Never fails: what cannot be read becomes a Bad token, which the parser reports in the
// clause where it stands (so a broken ORDER BY gives 3138 and a broken WHERE 3075).
std::vector<Token> tokenize(const QString& s)
{
    // The list always ends with an End token, after a Bad one too. Parser::peek and next clamp to
    // the last token and so rely on there being at least one, and on its being End.
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && s[i].isSpace())
            ++i;
        Token t;
        t.pos = i;
        if (i >= n) {
            out.push_back(t);
            break;
        }
        const QChar c = s[i];
        if (identStart(c)) {
            qsizetype j = i;
            while (j < n && identPart(s[j]))
                ++j;
            t.type = Token::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            // Digits, an optional fraction, then an exponent that is taken only when a digit
            // follows it. A sign is never part of the number: in -5 the minus is an operator that
            // parseUnary reads.
            qsizetype j = i;
            while (j < n && s[j].isDigit())
                ++j;
            if (j < n && s[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                    ++k;
                // Without a digit here j stays before the e: 2e gives the number 2 and then the
                // name e, while 2e+3 is one number.
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            t.type = Token::Number;
            t.text = s.mid(i, j - i);
            // .5 is written 0.5, so the token's text can go into the SQL as it is.
            if (t.text.startsWith(QLatin1Char('.')))
                t.text.prepend(QLatin1Char('0'));
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString v;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote stands for one and does not close the text: 'l''an' gives
                    // l'an. Only the quote that opened the text counts, so "l'an" needs no
                    // doubling.
                    if (j + 1 < n && s[j + 1] == c) {
                        v += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                v += s[j++];
            }
            // Nothing can be told of what follows an unclosed text, so reading stops here with Bad
            // and End. The same is done below for an unclosed bracket, an invalid date and an
            // unknown character.
            if (!closed) {
                t.type = Token::Bad;
                out.push_back(t);
                out.push_back(Token{Token::End, {}, n});
                break;
            }
            t.type = Token::String;
            t.text = v;
            i = j;
        } else if (c == QLatin1Char('[')) {
            // The name runs to the first closing bracket and is kept as written, spaces and
            // reserved words included: [order] is a Bracket token, which isName accepts where the
            // bare word order is refused.
            const qsizetype j = s.indexOf(QLatin1Char(']'), i + 1);
            if (j < 0) {
                t.type = Token::Bad;
                out.push_back(t);
                out.push_back(Token{Token::End, {}, n});
                break;
            }
            t.type = Token::Bracket;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype j = s.indexOf(QLatin1Char('#'), i + 1);
            // A date between # signs is read by parseUsDate, whereas a quoted text compared with a
            // date column goes through parseFrenchDate. Keeping the ISO text in the token means
            // the parser has no second reading to do.
            const QDateTime dt = j < 0 ? QDateTime() : parseUsDate(s.mid(i + 1, j - i - 1));
            if (!dt.isValid()) {
                t.type = Token::Bad;
                out.push_back(t);
                out.push_back(Token{Token::End, {}, n});
                break;
            }
            t.type = Token::Date;
            t.text = isoText(dt);
            i = j + 1;
        } else if (c == QLatin1Char('?')) {
            t.type = Token::Param;
            ++i;
        } else {
            static const char* const two[] = {"<>", "<=", ">="};
            t.type = Token::Op;
            // The two-character operators are tried first; otherwise <= would come out as <
            // followed by =, and parseCompare would meet an operator where it wants an operand.
            for (const char* op : two)
                if (s.mid(i, 2) == QLatin1String(op))
                    t.text = QLatin1String(op);
            if (t.text.isEmpty() && QStringLiteral("=<>+-*/\\^&(),.!;").contains(c))
                t.text = c;
            if (t.text.isEmpty()) {
                t.type = Token::Bad;
                out.push_back(t);
                out.push_back(Token{Token::End, {}, n});
                break;
            }
            // The step is the operator's own length, 1 or 2. The text cannot be empty here, since
            // that case left the loop just above, so the loop always moves on.
            i += t.text.size();
        }
        out.push_back(t);
    }
    return out;
}

// The words that cannot be a name unless bracketed. This is what keeps parseFromPrimary from
// taking the WHERE of FROM eleves WHERE for an alias. Entries must be lower case, as the callers
// look up the lowered word.
const QSet<QString>& reservedWords()
{
    static const QSet<QString> r = {
        QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("where"), QStringLiteral("order"),
        QStringLiteral("by"), QStringLiteral("group"), QStringLiteral("having"), QStringLiteral("and"),
        QStringLiteral("or"), QStringLiteral("xor"), QStringLiteral("not"), QStringLiteral("like"),
        QStringLiteral("is"), QStringLiteral("between"), QStringLiteral("in"), QStringLiteral("as"),
        QStringLiteral("asc"), QStringLiteral("desc"), QStringLiteral("on"), QStringLiteral("join"),
        QStringLiteral("inner"), QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("outer"),
        QStringLiteral("union"), QStringLiteral("distinct"), QStringLiteral("distinctrow"), QStringLiteral("top"),
        QStringLiteral("set"), QStringLiteral("values"), QStringLiteral("into"), QStringLiteral("update"),
        QStringLiteral("delete"), QStringLiteral("insert"), QStringLiteral("mod"), QStringLiteral("eqv"),
        QStringLiteral("imp"), QStringLiteral("exists"), QStringLiteral("null"), QStringLiteral("true"),
        QStringLiteral("false"),
    };
    return r;
}

// sql is the function called in the output, and minArgs and maxArgs are inclusive. text says that
// the result is a text, which parseFunction passes to Expr::text and parseAdd then uses to join
// with || instead of adding.
struct Function {
    const char* sql;
    int minArgs;
    int maxArgs;
    bool text;
};

// Keyed by the Jet name in lower case without its $. IIf is not here, because it becomes a CASE
// expression and not a call; parseFunction handles it before looking in this table.
const QHash<QString, Function>& functions()
{
    static const QHash<QString, Function> f = {
        {QStringLiteral("year"), {"jet_year", 1, 1, false}},
        {QStringLiteral("month"), {"jet_month", 1, 1, false}},
        {QStringLiteral("day"), {"jet_day", 1, 1, false}},
        {QStringLiteral("datevalue"), {"jet_datevalue", 1, 1, false}},
        {QStringLiteral("cdate"), {"jet_datevalue", 1, 1, false}},
        {QStringLiteral("now"), {"jet_now", 0, 0, false}},
        {QStringLiteral("date"), {"jet_date", 0, 0, false}},
        {QStringLiteral("val"), {"jet_val", 1, 1, false}},
        {QStringLiteral("ucase"), {"jet_ucase", 1, 1, true}},
        {QStringLiteral("lcase"), {"jet_lcase", 1, 1, true}},
        {QStringLiteral("left"), {"jet_left", 2, 2, true}},
        {QStringLiteral("right"), {"jet_right", 2, 2, true}},
        {QStringLiteral("mid"), {"jet_mid", 2, 3, true}},
        {QStringLiteral("len"), {"jet_len", 1, 1, false}},
        {QStringLiteral("trim"), {"jet_trim", 1, 1, true}},
        {QStringLiteral("ltrim"), {"jet_ltrim", 1, 1, true}},
        {QStringLiteral("rtrim"), {"jet_rtrim", 1, 1, true}},
        {QStringLiteral("abs"), {"jet_abs", 1, 1, false}},
        {QStringLiteral("int"), {"jet_int", 1, 1, false}},
        {QStringLiteral("fix"), {"jet_fix", 1, 1, false}},
        {QStringLiteral("cint"), {"jet_cint", 1, 1, false}},
        {QStringLiteral("clng"), {"jet_cint", 1, 1, false}},
        {QStringLiteral("cdbl"), {"jet_cdbl", 1, 1, false}},
        {QStringLiteral("csng"), {"jet_cdbl", 1, 1, false}},
        {QStringLiteral("cstr"), {"jet_cstr", 1, 1, true}},
        {QStringLiteral("str"), {"jet_str", 1, 1, true}},
        {QStringLiteral("instr"), {"jet_instr", 2, 3, false}},
        {QStringLiteral("space"), {"jet_space", 1, 1, true}},
        {QStringLiteral("sgn"), {"jet_sgn", 1, 1, false}},
        {QStringLiteral("count"), {"count", 1, 1, false}},
        {QStringLiteral("sum"), {"sum", 1, 1, false}},
        {QStringLiteral("avg"), {"avg", 1, 1, false}},
        {QStringLiteral("min"), {"min", 1, 1, false}},
        {QStringLiteral("max"), {"max", 1, 1, false}},
    };
    return f;
}

// Takes the Jet name, lowered. An aggregate among a SELECT's expressions means its rows are no
// longer rows of the table, so parseSelect then refuses to call it updatable.
bool isAggregate(const QString& f)
{
    return f == QLatin1String("count") || f == QLatin1String("sum") || f == QLatin1String("avg")
           || f == QLatin1String("min") || f == QLatin1String("max");
}

// Carries nothing: the error's number and words come from the clause the parser was in when it was
// thrown, which report() reads from clause_ and clauseStart_.
struct SyntaxError {};

// A piece of SQL under construction and what is known of it. Combining two pieces makes a new Expr
// whose table is null, so only a bare column, or one in parentheses, still counts as a column;
// text has to be set again by the operators that give a text.
struct Expr {
    Expr() = default;
    explicit Expr(QString s)
        : sql(std::move(s))
    {
    }
    QString sql;
    // Not owned: the table is kept alive by the Source it was found in, so an Expr must not be
    // used once its scope and the other holders of that table are gone.
    const TableInfo* table = nullptr; // a plain column: its table and index
    int column = -1;
    bool text = false;                // known to be a text
    // Set for a quoted text, with its unquoted value in literal. Comparisons and assignments with
    // a date column need that value to read it as a date, since sql already holds the quoted form.
    bool stringLiteral = false;
    QString literal;

    const ColumnInfo* col() const { return table ? &table->columns[size_t(column)] : nullptr; }
};

// One table of a FROM clause. With an alias, both names are the alias, so a qualifier giving the
// table's own name no longer finds it: after FROM eleves AS e, e.nom resolves and eleves.nom does
// not.
struct Source {
    QString folded;   // the name a qualifier must give
    QString sqlAlias; // how the SQL names it
    std::shared_ptr<const TableInfo> table;
};

// The whole SELECT in sql, and its clauses apart for the Translation. whereSql and orderSql come
// without their keywords, while limitSql includes its own, with a leading space. table and
// rowidSql are filled only when updatable is true.
struct SelectClauses {
    QString sql;
    bool updatable = false;
    std::shared_ptr<const TableInfo> table;
    QString rowidSql;
    std::vector<OutColumn> columns;
    QString fromSql, whereSql, orderSql, limitSql;
};

// Good for one statement: the position, the unknown names and the parameter count start from zero
// and are never reset. It keeps a reference to the connection, which must outlive it.
class Parser {
public:
    Parser(const Connection& conn, const QString& src)
        : conn_(conn)
        , src_(src)
        , t_(tokenize(src))
    {
    }

    Translation run();

private:
    // Where the parser stands, for the sake of report(): each value leads to one Jet error number.
    enum class Clause { Statement, Select, From, Where, GroupBy, Having, OrderBy, Update, Insert, Delete, Ddl };

    // Reading past the end gives End again and again, so a look two or three tokens ahead needs no
    // bounds check. The references stay good while parsing goes on, because t_ is not changed
    // after construction.
    const Token& peek(size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
    const Token& next() { return t_[std::min(i_++, t_.size() - 1)]; }
    static bool isKw(const Token& t, const char* kw)
    {
        return t.type == Token::Ident && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    static bool isOp(const Token& t, const char* op) { return t.type == Token::Op && t.text == QLatin1String(op); }
    static bool isReserved(const Token& t)
    {
        return t.type == Token::Ident && reservedWords().contains(t.text.toLower());
    }
    bool acceptKw(const char* kw)
    {
        if (!isKw(peek(), kw))
            return false;
        ++i_;
        return true;
    }
    bool acceptOp(const char* op)
    {
        if (!isOp(peek(), op))
            return false;
        ++i_;
        return true;
    }
    void expectKw(const char* kw)
    {
        if (!acceptKw(kw))
            syntax();
    }
    void expectOp(const char* op)
    {
        if (!acceptOp(op))
            syntax();
    }
    [[noreturn]] void syntax() { throw SyntaxError{}; }
    // Whether this is called before or after the keyword is consumed decides what the error
    // quotes. WHERE is entered after its keyword, so the message shows the condition alone.
    void enter(Clause c)
    {
        clause_ = c;
        clauseStart_ = peek().pos;
    }
    bool isName(const Token& t) const
    {
        return t.type == Token::Bracket || (t.type == Token::Ident && !isReserved(t));
    }
    QString expectName()
    {
        if (!isName(peek()))
            syntax();
        return next().text;
    }
    // One semicolon at most may close the statement; a second one, or any other token, is a syntax
    // error of the clause entered last.
    void expectEnd()
    {
        acceptOp(";");
        if (peek().type != Token::End)
            syntax();
    }

    [[noreturn]] void report();
    QString clauseText() const;

    SelectClauses parseSelect();
    QString parseFromList();
    QString parseJoin();
    QString parseFromPrimary();
    void parseSelectList(std::vector<OutColumn>& cols, size_t fromAt);
    std::shared_ptr<const TableInfo> parseTableName();

    Expr parseExpr() { return parseOr(); }
    // One level of left-associative operators: operands of the next level joined by combine;
    // the operator is a keyword ("and") or a symbol ("\\").
    template <typename Combine>
    Expr leftAssoc(Expr (Parser::*operand)(), const char* op, Combine combine)
    {
        Expr l = (this->*operand)();
        // The first character of op tells a keyword from a symbol. The left side grows at each
        // turn, so a or b or c becomes ((a OR b) OR c).
        while (QChar::isLetter(uchar(op[0])) ? acceptKw(op) : acceptOp(op))
            l = combine(l, (this->*operand)());
        return l;
    }
    Expr parseOr();
    Expr parseXor();
    Expr parseAnd();
    Expr parseNot();
    Expr parseCompare();
    Expr parseConcat();
    Expr parseAdd();
    Expr parseMod();
    Expr parseIntDiv();
    Expr parseMul();
    Expr parseUnary();
    Expr parsePow();
    Expr parsePrimary();
    Expr parseFunction(const QString& rawName);
    Expr parseName();
    Expr resolve(const QString& qualifier, const QString& name);
    Expr compare(const Expr& l, const QString& op, const Expr& r);
    QString parseSubquery();

    Translation parseUpdate();
    Translation parseDelete();
    Translation parseInsert();
    Translation parseCreate();
    Translation parseDrop();

    const Connection& conn_;
    QString src_;
    std::vector<Token> t_;
    size_t i_ = 0;
    Clause clause_ = Clause::Statement;
    qsizetype clauseStart_ = 0;
    // The tables in sight, the innermost SELECT last. A scope is pushed before its expressions are
    // read and popped after; an exception leaves it in place, which does no harm as the parse ends
    // there.
    std::vector<std::vector<Source>> scopes_;
    // One key for each distinct name that no scope knows; its size is the number given with error
    // 3061.
    QStringList unknown_;
    int params_ = 0;
    // The number of the next unnamed column: Expr1000, then Expr1001. The counter is shared with
    // the subqueries, so a number is not used twice in a statement.
    int exprNo_ = 1000;
    // Whether the SELECT being read has used an aggregate so far; parseSelect saves and clears it
    // around its own reading.
    bool aggregate_ = false;
};

// Only parentheses-level 0 keywords end the text, so an ORDER BY inside a subquery does not cut
// the quoted condition short.
QString Parser::clauseText() const
{
    // From the clause's start to the next clause at the same depth, as Jet quotes it.
    qsizetype end = src_.size();
    int depth = 0;
    for (const Token& t : t_) {
        if (t.pos <= clauseStart_)
            continue;
        if (isOp(t, "("))
            ++depth;
        else if (isOp(t, ")"))
            --depth;
        else if (depth == 0 && (isKw(t, "order") || isKw(t, "group") || isKw(t, "having"))) {
            end = t.pos;
            break;
        }
    }
    return src_.mid(clauseStart_, end - clauseStart_).trimmed();
}

void Parser::report()
{
    switch (clause_) {
    case Clause::Statement:
        raise(3129);
    case Clause::Select:
        raise(3141);
    case Clause::From:
        raise(3131);
    case Clause::OrderBy:
        raise(3138);
    case Clause::Update:
        raise(3144);
    case Clause::Insert:
        raise(3134);
    case Clause::Delete:
    case Clause::Ddl:
        raise(3075, QStringLiteral("Erreur de syntaxe dans l'instruction « %1 ».").arg(src_.trimmed()));
    case Clause::Where:
    case Clause::GroupBy:
    case Clause::Having:
        break;
    }
    raise(3075, QStringLiteral("Erreur de syntaxe (opérateur absent) dans l'expression « %1 ».").arg(clauseText()));
}

Translation Parser::run()
{
    // Only SyntaxError is caught here. Errors raised with their own number, such as 3078 for an
    // unknown table or 3085 for an unknown function, go straight to the caller.
    Translation tr;
    try {
        const Token& first = peek();
        if (isKw(first, "select") || (isOp(first, "(") && isKw(peek(1), "select"))) {
            const bool paren = acceptOp("(");
            SelectClauses p = parseSelect();
            if (paren) {
                // Back to the statement before the closing parenthesis is required: a missing one
                // is reported as 3129 and not as an error of the last clause read.
                clause_ = Clause::Statement;
                expectOp(")");
            }
            expectEnd();
            tr.type = Translation::Select;
            tr.sql = p.sql;
            tr.updatable = p.updatable;
            tr.table = p.table;
            tr.rowidSql = p.rowidSql;
            tr.columns = std::move(p.columns);
            tr.fromSql = p.fromSql;
            tr.whereSql = p.whereSql;
            tr.orderSql = p.orderSql;
            tr.limitSql = p.limitSql;
        } else if (isKw(first, "update")) {
            tr = parseUpdate();
        } else if (isKw(first, "delete")) {
            tr = parseDelete();
        } else if (isKw(first, "insert")) {
            tr = parseInsert();
        } else if (isKw(first, "create")) {
            tr = parseCreate();
        } else if (isKw(first, "drop")) {
            tr = parseDrop();
        } else {
            raise(3129);
        }
    } catch (const SyntaxError&) {
        // The syntax error is raised by report(), with the statement's words.
        report();
    }
    // Checked only after a complete parse, so a syntax error wins over an unknown name. Two
    // different unknown names give "2 attendu"; the same one met twice counts once. The SQL built
    // meanwhile holds NULL in their place and is never returned.
    if (!unknown_.isEmpty())
        raise(3061, QStringLiteral("Trop peu de paramètres. %1 attendu.").arg(unknown_.size()));
    tr.paramCount = params_;
    return tr;
}

// Reads a SELECT up to its end, a semicolon or a closing parenthesis, which it leaves for the
// caller. It serves the main statement and, through parseSubquery, the nested ones. The order of
// reading is FROM, the list, then the other clauses.
SelectClauses Parser::parseSelect()
{
    SelectClauses p;
    enter(Clause::Select);
    expectKw("select");
    bool distinct = false;
    if (acceptKw("distinct"))
        distinct = true;
    else if (!acceptKw("distinctrow"))
        acceptKw("all");
    if (acceptKw("top")) {
        if (peek().type != Token::Number)
            syntax();
        // TOP 5 becomes LIMIT 5, kept aside because it must come after ORDER BY in the output. TOP
        // 5 PERCENT is refused, as LIMIT counts rows.
        p.limitSql = QStringLiteral(" LIMIT ") + next().text;
        if (isKw(peek(), "percent"))
            syntax();
    }
    // The select list names the FROM clause's tables: read FROM first, then come back.
    const size_t listStart = i_;
    // 0 means not found: SELECT stands before the list, so FROM can never be token 0. Depth skips
    // the FROM of a subquery in the list, as in SELECT (SELECT x FROM t) FROM u, and the test
    // below zero keeps a subquery lacking its FROM from borrowing the outer one's.
    size_t fromAt = 0;
    int depth = 0;
    for (size_t k = i_; k < t_.size(); ++k) {
        if (isOp(t_[k], "("))
            ++depth;
        else if (isOp(t_[k], ")")) {
            if (--depth < 0)
                break;
        } else if (depth == 0 && isKw(t_[k], "from")) {
            fromAt = k;
            break;
        } else if (t_[k].type == Token::End || t_[k].type == Token::Bad)
            break;
    }
    if (fromAt == 0)
        syntax();
    // An aggregate inside a subquery must not count against the SELECT around it: with WHERE n =
    // (SELECT Max(n) FROM t), the outer rows are still rows of their table. The value is put back
    // at the end.
    const bool outerAggregate = aggregate_;
    aggregate_ = false;
    scopes_.emplace_back();
    i_ = fromAt + 1;
    enter(Clause::From);
    p.fromSql = parseFromList();
    const size_t afterFrom = i_;

    // The list is read now that the scope is filled. Clause::Select is entered again so that an
    // error in the list gives 3141 and not FROM's 3131; afterwards reading resumes where FROM
    // ended.
    i_ = listStart;
    enter(Clause::Select);
    parseSelectList(p.columns, fromAt);
    i_ = afterFrom;

    QString group, having;
    if (acceptKw("where")) {
        enter(Clause::Where);
        p.whereSql = parseExpr().sql;
    }
    if (isKw(peek(), "group")) {
        ++i_;
        enter(Clause::GroupBy);
        expectKw("by");
        do
            group += (group.isEmpty() ? QString() : QStringLiteral(", ")) + parseExpr().sql;
        while (acceptOp(","));
    }
    if (acceptKw("having")) {
        enter(Clause::Having);
        having = parseExpr().sql;
    }
    if (isKw(peek(), "order")) {
        enter(Clause::OrderBy);
        ++i_;
        expectKw("by");
        do {
            const Expr e = parseExpr();
            QString item = e.sql;
            // A plain column sorts by its own collation; anything computed has none, so it is
            // given the same one the comparisons use.
            if (!e.table)
                item += QStringLiteral(" COLLATE jet");
            if (acceptKw("desc"))
                item += QStringLiteral(" DESC");
            else
                acceptKw("asc");
            p.orderSql += (p.orderSql.isEmpty() ? QString() : QStringLiteral(", ")) + item;
        } while (acceptOp(","));
    }
    // Whatever follows belongs to the clause just read (a second ORDER BY is an ORDER BY error).
    if (!(peek().type == Token::End || isOp(peek(), ";") || isOp(peek(), ")")))
        syntax();

    // The output is put together in the order SQL wants, whatever order the parts were read in.
    // The list's SQL was held in the columns until now.
    QStringList cols;
    for (const OutColumn& c : p.columns)
        cols << c.sql;
    p.sql = QStringLiteral("SELECT ") + (distinct ? QStringLiteral("DISTINCT ") : QString()) + cols.join(QStringLiteral(", "))
            + QStringLiteral(" FROM ") + p.fromSql;
    if (!p.whereSql.isEmpty())
        p.sql += QStringLiteral(" WHERE ") + p.whereSql;
    if (!group.isEmpty())
        p.sql += QStringLiteral(" GROUP BY ") + group;
    if (!having.isEmpty())
        p.sql += QStringLiteral(" HAVING ") + having;
    if (!p.orderSql.isEmpty())
        p.sql += QStringLiteral(" ORDER BY ") + p.orderSql;
    p.sql += p.limitSql;

    const std::vector<Source>& scope = scopes_.back();
    // A result row can be written back only when it is exactly one row of one table: a single
    // source, no DISTINCT, no grouping, no aggregate. rowidSql then names the row, by the alias if
    // there is one.
    p.updatable = scope.size() == 1 && !p.fromSql.contains(QLatin1String(" JOIN ")) && !distinct && group.isEmpty()
                  && having.isEmpty() && !aggregate_;
    if (p.updatable) {
        p.table = scope.front().table;
        p.rowidSql = scope.front().sqlAlias + QStringLiteral(".rowid");
    } else {
        // Without an updatable result no output column may claim a column of a table, even one
        // that is a plain column, so the indexes set by parseSelectList are withdrawn.
        for (OutColumn& c : p.columns)
            c.tableColumn = -1;
    }
    scopes_.pop_back();
    aggregate_ = outerAggregate;
    return p;
}

QString Parser::parseFromList()
{
    QString sql = parseJoin();
    while (acceptOp(","))
        sql += QStringLiteral(", ") + parseJoin();
    return sql;
}

// Joins are read from left to right. The right-hand table enters the scope before its ON is read,
// so the condition can name it and the tables before it, but not those of a later join.
QString Parser::parseJoin()
{
    QString sql = parseFromPrimary();
    while (true) {
        QString kind;
        if (acceptKw("inner"))
            kind = QStringLiteral(" INNER JOIN ");
        else if (acceptKw("left")) {
            acceptKw("outer");
            kind = QStringLiteral(" LEFT JOIN ");
        } else if (acceptKw("right")) {
            acceptKw("outer");
            kind = QStringLiteral(" RIGHT JOIN ");
        } else if (isKw(peek(), "join"))
            kind = QStringLiteral(" INNER JOIN ");
        else
            break;
        expectKw("join");
        const QString right = parseFromPrimary();
        expectKw("on");
        const Expr on = parseExpr();
        sql += kind + right + QStringLiteral(" ON ") + on.sql;
    }
    return sql;
}

std::shared_ptr<const TableInfo> Parser::parseTableName()
{
    const QString name = expectName();
    // The connection finds the table and the callers then use its name as the table spells it, not
    // as the statement does.
    auto t = conn_.table(name);
    if (!t)
        raise(3078, QStringLiteral("Table ou requête introuvable : « %1 ».").arg(name));
    return t;
}

QString Parser::parseFromPrimary()
{
    // A join in parentheses keeps them in the output, and its tables go into the same scope as the
    // others: the names inside are seen by the whole SELECT.
    if (acceptOp("(")) {
        const QString inner = parseJoin();
        expectOp(")");
        return QLatin1Char('(') + inner + QLatin1Char(')');
    }
    auto t = parseTableName();
    QString alias;
    if (acceptKw("as"))
        alias = expectName();
    else if (isName(peek()))
        alias = next().text;
    Source s;
    s.table = t;
    s.folded = foldName(alias.isEmpty() ? t->name : alias);
    s.sqlAlias = quoteId(alias.isEmpty() ? t->name : alias);
    scopes_.back().push_back(s);
    return quoteId(t->name) + (alias.isEmpty() ? QString() : QStringLiteral(" AS ") + quoteId(alias));
}

// Needs the scope already filled by FROM. A star is spread into one output column for each column
// of its tables, so the result's columns are known without running the query.
void Parser::parseSelectList(std::vector<OutColumn>& cols, size_t fromAt)
{
    const std::vector<Source>& scope = scopes_.back();
    auto addAll = [&](const Source& s) {
        for (size_t k = 0; k < s.table->columns.size(); ++k) {
            const ColumnInfo& c = s.table->columns[k];
            cols.push_back({c.name, s.sqlAlias + QLatin1Char('.') + quoteId(c.name), int(k), c.kind});
        }
    };
    do {
        if (acceptOp("*")) {
            for (const Source& s : scope)
                addAll(s);
            // In a do-while, continue goes to the condition: the comma after the star is still
            // consumed there, and the list goes on or ends as for any other item.
            continue;
        }
        if (isName(peek()) && (isOp(peek(1), ".") || isOp(peek(1), "!")) && isOp(peek(2), "*")) {
            const QString q = foldName(next().text);
            i_ += 2;
            bool found = false;
            for (const Source& s : scope)
                if (s.folded == q) {
                    addAll(s);
                    found = true;
                }
            // An unknown table before .* is noted like an unknown name, so the statement ends in
            // 3061 once parsed.
            if (!found && !unknown_.contains(q))
                unknown_ << q;
            continue;
        }
        const Expr e = parseExpr();
        OutColumn c;
        c.sql = e.sql;
        if (acceptKw("as"))
            c.name = expectName();
        else if (e.table)
            c.name = e.col()->name;
        else
            c.name = QStringLiteral("Expr%1").arg(exprNo_++);
        if (e.table) {
            c.tableColumn = e.column;
            c.kind = e.col()->kind;
        }
        cols.push_back(c);
    } while (acceptOp(","));
    // The list must stop exactly at the FROM found by parseSelect. In SELECT a b FROM t it stops
    // at b, which makes it a syntax error instead of a forgotten word.
    if (i_ != fromAt)
        syntax();
}

Expr Parser::parseOr()
{
    return leftAssoc(&Parser::parseXor, "or", [](const Expr& l, const Expr& r) {
        return Expr{QLatin1Char('(') + l.sql + QStringLiteral(" OR ") + r.sql + QLatin1Char(')')};
    });
}

Expr Parser::parseXor()
{
    // Each side is reduced to whether it is non-zero before they are compared, so -1 and 1 count
    // as the same truth: -1 xor 1 is false, 5 xor 0 is true.
    return leftAssoc(&Parser::parseAnd, "xor", [](const Expr& l, const Expr& r) {
        return Expr{QStringLiteral("((") + l.sql + QStringLiteral(" <> 0) <> (") + r.sql + QStringLiteral(" <> 0))")};
    });
}

Expr Parser::parseAnd()
{
    return leftAssoc(&Parser::parseNot, "and", [](const Expr& l, const Expr& r) {
        return Expr{QLatin1Char('(') + l.sql + QStringLiteral(" AND ") + r.sql + QLatin1Char(')')};
    });
}

Expr Parser::parseNot()
{
    // NOT binds more loosely than a comparison, so NOT a = b is NOT (a = b). Calling itself lets
    // NOT be repeated.
    if (acceptKw("not")) {
        const Expr e = parseNot();
        return Expr{QStringLiteral("(NOT ") + e.sql + QLatin1Char(')')};
    }
    return parseCompare();
}

// Texts compare as Jet does: a text column brings its collation; when neither side is a
// column, the comparison is given it.
Expr Parser::compare(const Expr& l0, const QString& op, const Expr& r0)
{
    Expr l = l0, r = r0;
    // A date column against a text: the text is a date typed the French way.
    auto dateLiteral = [](const Expr& col, Expr& lit) {
        if (col.table && col.col()->kind == Kind::DateTime && lit.stringLiteral) {
            const QDateTime dt = parseFrenchDate(lit.literal);
            if (dt.isValid())
                lit.sql = quoteText(isoText(dt));
        }
    };
    // Tried both ways round, as the date column may stand on either side. A text that is not a
    // valid date is left as it is and compared as a text.
    dateLiteral(l, r);
    dateLiteral(r, l);
    const bool collate = !l.table && !r.table;
    return Expr{QLatin1Char('(') + l.sql + QLatin1Char(' ') + op + QLatin1Char(' ')
                + (collate ? QLatin1Char('(') + r.sql + QStringLiteral(") COLLATE jet") : r.sql) + QLatin1Char(')')};
}

// Handles the comparisons and LIKE, BETWEEN, IN and IS at one level, from left to right: a = b = c
// compares the result of a = b with c. Operands come from parseConcat, so neither AND nor NOT can
// be swallowed by one.
Expr Parser::parseCompare()
{
    Expr l = parseConcat();
    while (true) {
        const Token& t = peek();
        if (t.type == Token::Op && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("<")
                                    || t.text == QLatin1String(">") || t.text == QLatin1String("<=")
                                    || t.text == QLatin1String(">="))) {
            const QString op = next().text;
            l = compare(l, op, parseConcat());
            continue;
        }
        // NOT is taken here only with the word after it in view; anywhere else it is left unread
        // for the caller to judge.
        const bool negated = isKw(t, "not") && (isKw(peek(1), "like") || isKw(peek(1), "between") || isKw(peek(1), "in"));
        if (negated)
            ++i_;
        const QString no = negated ? QStringLiteral("NOT ") : QString();
        const QString left = l.table ? l.sql : QLatin1Char('(') + l.sql + QStringLiteral(") COLLATE jet");
        if (acceptKw("like")) {
            const Expr r = parseConcat();
            l = Expr{QLatin1Char('(') + l.sql + QLatin1Char(' ') + no + QStringLiteral("LIKE ") + r.sql + QLatin1Char(')')};
        } else if (acceptKw("between")) {
            // The bounds are read below the level of AND, which is why the first AND belongs to
            // BETWEEN: x BETWEEN 1 AND 5 AND y = 2 gives the range 1 to 5, then a separate
            // condition on y.
            Expr lo = parseConcat();
            expectKw("and");
            Expr hi = parseConcat();
            // Each bound is converted on its own, as compare does for a single text: one may be a
            // quoted date and the other a parameter or an expression.
            if (l.table && l.col()->kind == Kind::DateTime) {
                for (Expr* b : {&lo, &hi})
                    if (b->stringLiteral) {
                        const QDateTime dt = parseFrenchDate(b->literal);
                        if (dt.isValid())
                            b->sql = quoteText(isoText(dt));
                    }
            }
            l = Expr{QLatin1Char('(') + left + QLatin1Char(' ') + no + QStringLiteral("BETWEEN ") + lo.sql
                     + QStringLiteral(" AND ") + hi.sql + QLatin1Char(')')};
        } else if (acceptKw("in")) {
            expectOp("(");
            QString list;
            if (isKw(peek(), "select")) {
                list = parseSubquery();
            } else {
                do
                    list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + parseExpr().sql;
                while (acceptOp(","));
            }
            expectOp(")");
            l = Expr{QLatin1Char('(') + left + QLatin1Char(' ') + no + QStringLiteral("IN (") + list + QStringLiteral("))")};
        } else if (acceptKw("is")) {
            const bool isNot = acceptKw("not");
            expectKw("null");
            l = Expr{QLatin1Char('(') + l.sql + (isNot ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"))};
        } else {
            if (negated)
                syntax();
            return l;
        }
    }
}

Expr Parser::parseConcat()
{
    Expr l = parseAdd();
    while (acceptOp("&")) {
        const Expr r = parseAdd();
        Expr e{QStringLiteral("jet_concat(") + l.sql + QStringLiteral(", ") + r.sql + QLatin1Char(')')};
        e.text = true;
        l = e;
    }
    return l;
}

Expr Parser::parseAdd()
{
    Expr l = parseMod();
    while (isOp(peek(), "+") || isOp(peek(), "-")) {
        const bool plus = next().text == QLatin1String("+");
        const Expr r = parseMod();
        // Jet's + joins two texts (and gives Null with a Null, as || does).
        const bool texts = plus && (l.text || r.text || (l.col() && isTextKind(l.col()->kind)) || (r.col() && isTextKind(r.col()->kind)));
        Expr e{QLatin1Char('(') + l.sql + (texts ? QStringLiteral(" || ") : plus ? QStringLiteral(" + ") : QStringLiteral(" - "))
               + r.sql + QLatin1Char(')')};
        e.text = texts;
        l = e;
    }
    return l;
}

Expr Parser::parseMod()
{
    return leftAssoc(&Parser::parseIntDiv, "mod", [](const Expr& l, const Expr& r) {
        return Expr{QStringLiteral("(jet_cint(") + l.sql + QStringLiteral(") % jet_cint(") + r.sql + QStringLiteral("))")};
    });
}

Expr Parser::parseIntDiv()
{
    return leftAssoc(&Parser::parseMul, "\\", [](const Expr& l, const Expr& r) {
        return Expr{QStringLiteral("(jet_cint(") + l.sql + QStringLiteral(") / jet_cint(") + r.sql + QStringLiteral("))")};
    });
}

Expr Parser::parseMul()
{
    Expr l = parseUnary();
    while (isOp(peek(), "*") || isOp(peek(), "/")) {
        const bool times = next().text == QLatin1String("*");
        const Expr r = parseUnary();
        // / goes through jet_div, apart from \, which uses the SQL operator on converted operands.
        if (times)
            l = Expr{QLatin1Char('(') + l.sql + QStringLiteral(" * ") + r.sql + QLatin1Char(')')};
        else
            l = Expr{QStringLiteral("jet_div(") + l.sql + QStringLiteral(", ") + r.sql + QLatin1Char(')')};
    }
    return l;
}

Expr Parser::parseUnary()
{
    // The sign applies after the power: -2 ^ 2 is -(2 ^ 2), as parsePow is reached only once the
    // signs are read.
    if (acceptOp("-")) {
        const Expr e = parseUnary();
        return Expr{QStringLiteral("(-") + e.sql + QLatin1Char(')')};
    }
    if (acceptOp("+"))
        return parseUnary();
    return parsePow();
}

Expr Parser::parsePow()
{
    Expr l = parsePrimary();
    while (acceptOp("^")) {
        // A minus is allowed in the exponent, where parsePrimary alone would refuse it: 2 ^ -1
        // gives jet_pow(2, (-1)). Without signs, powers group from the left: 2 ^ 3 ^ 2 is (2 ^ 3)
        // ^ 2.
        const Expr r = isOp(peek(), "-") ? parseUnary() : parsePrimary();
        l = Expr{QStringLiteral("jet_pow(") + l.sql + QStringLiteral(", ") + r.sql + QLatin1Char(')')};
    }
    return l;
}

QString Parser::parseSubquery()
{
    // The outer clause is put back so that a later error is reported against it. When the subquery
    // itself fails the exception passes over this, and the error names the subquery's clause.
    const Clause saved = clause_;
    const qsizetype savedStart = clauseStart_;
    const SelectClauses p = parseSelect();
    clause_ = saved;
    clauseStart_ = savedStart;
    return p.sql;
}

Expr Parser::parsePrimary()
{
    const Token& t = peek();
    switch (t.type) {
    case Token::Number: {
        ++i_;
        return Expr{t.text};
    }
    case Token::String: {
        ++i_;
        Expr e{quoteText(t.text)};
        e.text = true;
        e.stringLiteral = true;
        e.literal = t.text;
        return e;
    }
    case Token::Date:
        ++i_;
        return Expr{quoteText(t.text)};
    case Token::Param:
        ++i_;
        // Parameters are numbered from 1, and params_ ends as their count, which run() hands on as
        // paramCount.
        return Expr{QStringLiteral("?%1").arg(++params_)};
    case Token::Op:
        if (isOp(t, "(")) {
            ++i_;
            if (isKw(peek(), "select")) {
                const QString sub = parseSubquery();
                expectOp(")");
                return Expr{QLatin1Char('(') + sub + QLatin1Char(')')};
            }
            // Only the SQL gains parentheses; what is known of the expression is kept, so (nom) is
            // still a column and ('01/02/2020') still a text that can be read as a date.
            Expr e = parseExpr();
            expectOp(")");
            e.sql = QLatin1Char('(') + e.sql + QLatin1Char(')');
            return e;
        }
        syntax();
    case Token::Ident:
        if (isKw(t, "true")) {
            ++i_;
            // Jet's True is -1, the value a Yes/No column holds.
            return Expr{QStringLiteral("-1")};
        }
        if (isKw(t, "false")) {
            ++i_;
            return Expr{QStringLiteral("0")};
        }
        if (isKw(t, "null")) {
            ++i_;
            return Expr{QStringLiteral("NULL")};
        }
        if (isKw(t, "exists")) {
            ++i_;
            expectOp("(");
            const QString sub = parseSubquery();
            expectOp(")");
            return Expr{QStringLiteral("(EXISTS (") + sub + QStringLiteral("))")};
        }
        // LEFT and RIGHT are reserved for the joins, yet before a parenthesis they are functions.
        // A function's name without its parenthesis is read as a column: Date() is the function,
        // Date a name to resolve.
        if (isOp(peek(1), "(") && (!isReserved(t) || isKw(t, "left") || isKw(t, "right"))) {
            ++i_;
            return parseFunction(t.text);
        }
        if (isReserved(t))
            syntax();
        return parseName();
    case Token::Bracket:
        return parseName();
    default:
        syntax();
    }
}

Expr Parser::parseFunction(const QString& rawName)
{
    QString name = rawName.toLower();
    if (name.endsWith(QLatin1Char('$')))
        name.chop(1);
    expectOp("(");
    if (name == QLatin1String("iif")) {
        const Expr c = parseExpr();
        expectOp(",");
        const Expr a = parseExpr();
        expectOp(",");
        const Expr b = parseExpr();
        expectOp(")");
        Expr e{QStringLiteral("(CASE WHEN ") + c.sql + QStringLiteral(" THEN ") + a.sql + QStringLiteral(" ELSE ") + b.sql
               + QStringLiteral(" END)")};
        // Known to be a text only when both branches are: with one number among them, + must not
        // turn into a join on the strength of the other.
        e.text = a.text && b.text;
        return e;
    }
    const auto f = functions().constFind(name);
    if (f == functions().cend())
        raise(3085, QStringLiteral("Fonction « %1 » non définie dans l'expression.").arg(rawName));
    QStringList args;
    // The star is taken as an argument only for Count; elsewhere parseExpr meets it and raises a
    // syntax error.
    if (name == QLatin1String("count") && acceptOp("*")) {
        args << QStringLiteral("*");
    } else if (!isOp(peek(), ")")) {
        do
            args << parseExpr().sql;
        while (acceptOp(","));
    }
    expectOp(")");
    // Checked after the closing parenthesis, so Mid(a) fails here with one argument where 2 or 3
    // are wanted, as a syntax error of the current clause.
    if (args.size() < f->minArgs || args.size() > f->maxArgs)
        syntax();
    if (isAggregate(name))
        aggregate_ = true;
    Expr e{QLatin1String(f->sql) + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')')};
    e.text = f->text;
    return e;
}

Expr Parser::parseName()
{
    QString qualifier;
    QString name = next().text;
    // The separator is consumed only when a name follows, so in t.* it is left for the caller.
    if ((isOp(peek(), ".") || isOp(peek(), "!")) && isName(peek(1))) {
        ++i_;
        qualifier = name;
        name = next().text;
    }
    return resolve(qualifier, name);
}

// Looks from the innermost SELECT outwards and stops at the first scope that has the name, which
// lets a subquery use the outer tables while its own hide them. Two tables of one scope sharing
// the name raise 3079 unless a qualifier chooses between them.
Expr Parser::resolve(const QString& qualifier, const QString& name)
{
    const QString q = foldName(qualifier);
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
        const Source* found = nullptr;
        int column = -1;
        for (const Source& s : *scope) {
            if (!qualifier.isEmpty() && s.folded != q)
                continue;
            const int c = s.table->column(name);
            if (c < 0)
                continue;
            if (found)
                raise(3079, QStringLiteral("Le champ « %1 » peut désigner plusieurs tables de la clause FROM.").arg(name));
            found = &s;
            column = c;
        }
        if (found) {
            Expr e{found->sqlAlias + QLatin1Char('.') + quoteId(found->table->columns[size_t(column)].name)};
            e.table = found->table.get();
            e.column = column;
            e.text = isTextKind(found->table->columns[size_t(column)].kind);
            return e;
        }
    }
    // Jet takes an unknown name (a select-list alias too) for a parameter it was not given.
    const QString key = q + QLatin1Char('.') + foldName(name);
    if (!unknown_.contains(key))
        unknown_ << key;
    return Expr{QStringLiteral("NULL")};
}

Translation Parser::parseUpdate()
{
    Translation tr;
    tr.type = Translation::Update;
    enter(Clause::Update);
    expectKw("update");
    auto t = parseTableName();
    scopes_.push_back({Source{foldName(t->name), quoteId(t->name), t}});
    expectKw("set");
    QStringList sets;
    do {
        // The target is read by parseName and not parseExpr, which would take the = that follows
        // for a comparison. In the value, on the contrary, a = is a comparison.
        const Expr target = parseName();
        expectOp("=");
        Expr value = parseExpr();
        if (!target.table)
            continue; // unknown: reported as a missing parameter
        const ColumnInfo& c = *target.col();
        if (c.kind == Kind::DateTime && value.stringLiteral) {
            const QDateTime dt = parseFrenchDate(value.literal);
            if (dt.isValid())
                value.sql = quoteText(isoText(dt));
        }
        // The column is written without its table, even if the statement qualified it: SET
        // eleves.nom = 'x' gives only the quoted column name before the equals sign.
        sets << quoteId(c.name) + QStringLiteral(" = ") + value.sql;
    } while (acceptOp(","));
    QString where;
    if (acceptKw("where")) {
        enter(Clause::Where);
        where = parseExpr().sql;
    }
    expectEnd();
    scopes_.pop_back();
    tr.targetTable = t->name;
    tr.sql = QStringLiteral("UPDATE ") + quoteId(t->name) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
             + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return tr;
}

Translation Parser::parseDelete()
{
    Translation tr;
    tr.type = Translation::Delete;
    enter(Clause::Delete);
    expectKw("delete");
    // What stands between DELETE and FROM is read and passed over; the table emptied is the one
    // named after FROM.
    if (!acceptOp("*")) {
        // DELETE eleves.* FROM eleves, or DELETE eleves FROM eleves
        if (isName(peek()) && !isKw(peek(), "from")) {
            ++i_;
            if (acceptOp(".") || acceptOp("!"))
                expectOp("*");
        }
    }
    expectKw("from");
    auto t = parseTableName();
    scopes_.push_back({Source{foldName(t->name), quoteId(t->name), t}});
    QString where;
    if (acceptKw("where")) {
        enter(Clause::Where);
        where = parseExpr().sql;
    }
    expectEnd();
    scopes_.pop_back();
    tr.targetTable = t->name;
    tr.sql = QStringLiteral("DELETE FROM ") + quoteId(t->name) + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return tr;
}

Translation Parser::parseInsert()
{
    Translation tr;
    tr.type = Translation::Insert;
    enter(Clause::Insert);
    expectKw("insert");
    expectKw("into");
    auto t = parseTableName();
    // For each value to come, the index of its column in the table. Without a list of names the
    // values follow the table's own order and must cover all its columns.
    std::vector<int> cols;
    if (acceptOp("(")) {
        do {
            const QString name = expectName();
            const int c = t->column(name);
            if (c < 0)
                raise(3127, QStringLiteral("L'instruction INSERT INTO contient le nom de champ inconnu « %1 ».").arg(name));
            cols.push_back(c);
        } while (acceptOp(","));
        expectOp(")");
    } else {
        for (size_t k = 0; k < t->columns.size(); ++k)
            cols.push_back(int(k));
    }
    QStringList names;
    for (int c : cols)
        names << quoteId(t->columns[size_t(c)].name);
    tr.sql = QStringLiteral("INSERT INTO ") + quoteId(t->name) + QStringLiteral(" (") + names.join(QStringLiteral(", "))
             + QStringLiteral(") ");
    if (acceptKw("values")) {
        expectOp("(");
        QStringList values;
        // An empty scope: VALUES has no table to draw from, so any column name there is unknown
        // and ends as a missing parameter.
        scopes_.emplace_back();
        do {
            Expr v = parseExpr();
            const size_t k = size_t(values.size());
            // The k-th value goes to the k-th listed column, whose kind decides whether a text is
            // read as a date. The bound is needed because a surplus of values is refused only
            // after the list has been read.
            if (k < cols.size() && t->columns[size_t(cols[k])].kind == Kind::DateTime && v.stringLiteral) {
                const QDateTime dt = parseFrenchDate(v.literal);
                if (dt.isValid())
                    v.sql = quoteText(isoText(dt));
            }
            values << v.sql;
        } while (acceptOp(","));
        scopes_.pop_back();
        expectOp(")");
        if (size_t(values.size()) != cols.size())
            syntax();
        tr.sql += QStringLiteral("VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else if (isKw(peek(), "select")) {
        tr.sql += parseSubquery();
    } else {
        syntax();
    }
    // Entered again so that anything left over after the values or the SELECT is reported as an
    // INSERT error, 3134.
    enter(Clause::Insert);
    expectEnd();
    tr.targetTable = t->name;
    return tr;
}

// Reads CREATE TABLE or CREATE INDEX into newTable or newIndex. No SQL text is built here, unlike
// in the other translations: the caller gets a description of what to create.
Translation Parser::parseCreate()
{
    Translation tr;
    enter(Clause::Ddl);
    expectKw("create");
    const bool unique = acceptKw("unique");
    // UNIQUE goes with an index only: CREATE UNIQUE TABLE falls through to the INDEX branch and
    // fails there.
    if (!unique && acceptKw("table")) {
        tr.type = Translation::CreateTable;
        tr.newTable.name = expectName();
        expectOp("(");
        do {
            // An item of the list is either a constraint or a field. Tested first, since
            // constraint is not a reserved word and would otherwise be taken for a field's name.
            if (acceptKw("constraint")) {
                schema::Index ix;
                ix.name = expectName();
                if (acceptKw("primary")) {
                    expectKw("key");
                    ix.primary = ix.unique = true;
                } else {
                    expectKw("unique");
                    ix.unique = true;
                }
                expectOp("(");
                do
                    ix.fields << expectName();
                while (acceptOp(","));
                expectOp(")");
                tr.newTable.indexes.push_back(ix);
                continue;
            }
            schema::Field f;
            f.name = expectName();
            const QString type = expectName().toLower();
            static const QHash<QString, schema::FieldType> types = {
                {QStringLiteral("text"), schema::FieldType::Text}, {QStringLiteral("char"), schema::FieldType::Text},
                {QStringLiteral("varchar"), schema::FieldType::Text}, {QStringLiteral("string"), schema::FieldType::Text},
                {QStringLiteral("memo"), schema::FieldType::Memo}, {QStringLiteral("longtext"), schema::FieldType::Memo},
                {QStringLiteral("longchar"), schema::FieldType::Memo}, {QStringLiteral("byte"), schema::FieldType::Byte},
                {QStringLiteral("tinyint"), schema::FieldType::Byte}, {QStringLiteral("short"), schema::FieldType::Integer},
                {QStringLiteral("smallint"), schema::FieldType::Integer}, {QStringLiteral("long"), schema::FieldType::Long},
                {QStringLiteral("int"), schema::FieldType::Long}, {QStringLiteral("integer"), schema::FieldType::Long},
                {QStringLiteral("single"), schema::FieldType::Single}, {QStringLiteral("real"), schema::FieldType::Single},
                {QStringLiteral("double"), schema::FieldType::Double}, {QStringLiteral("float"), schema::FieldType::Double},
                {QStringLiteral("number"), schema::FieldType::Double}, {QStringLiteral("currency"), schema::FieldType::Currency},
                {QStringLiteral("money"), schema::FieldType::Currency}, {QStringLiteral("datetime"), schema::FieldType::DateTime},
                {QStringLiteral("date"), schema::FieldType::DateTime}, {QStringLiteral("time"), schema::FieldType::DateTime},
                {QStringLiteral("yesno"), schema::FieldType::YesNo}, {QStringLiteral("bit"), schema::FieldType::YesNo},
                {QStringLiteral("logical"), schema::FieldType::YesNo}, {QStringLiteral("counter"), schema::FieldType::Counter},
                {QStringLiteral("autoincrement"), schema::FieldType::Counter},
            };
            const auto it = types.constFind(type);
            if (it == types.cend())
                syntax();
            f.type = *it;
            // 255 is the size of a text given without one; TEXT(50) replaces it just below.
            if (f.type == schema::FieldType::Text)
                f.size = 255;
            if (acceptOp("(")) {
                if (peek().type != Token::Number)
                    syntax();
                f.size = next().text.toInt();
                expectOp(")");
            }
            // Numbers and Yes/No start at 0, except a Counter, which gets no default. Texts, memos
            // and dates are left as schema::Field makes them.
            if (f.type == schema::FieldType::YesNo || schema::isNumeric(f.type))
                f.defaultValue = f.type == schema::FieldType::Counter ? QVariant() : QVariant(0);
            // The field's attributes may come in any order. A name after CONSTRAINT is read and
            // not kept: the key's index is called PrimaryKey, and a unique one takes the field's
            // name.
            while (true) {
                if (acceptKw("not")) {
                    expectKw("null");
                    f.required = true;
                } else if (acceptKw("constraint")) {
                    expectName();
                } else if (acceptKw("primary")) {
                    expectKw("key");
                    tr.newTable.indexes.push_back({QStringLiteral("PrimaryKey"), {f.name}, true, true});
                } else if (acceptKw("unique")) {
                    tr.newTable.indexes.push_back({f.name, {f.name}, true, false});
                } else {
                    break;
                }
            }
            tr.newTable.fields.push_back(f);
        } while (acceptOp(","));
        expectOp(")");
        expectEnd();
        return tr;
    }
    expectKw("index");
    tr.type = Translation::CreateIndex;
    tr.newIndex.name = expectName();
    tr.newIndex.unique = unique;
    expectKw("on");
    auto t = parseTableName();
    tr.targetTable = t->name;
    expectOp("(");
    do {
        const QString name = expectName();
        const int c = t->column(name);
        if (c < 0)
            raise(3061, QStringLiteral("Trop peu de paramètres. 1 attendu."));
        // Fields are kept as the table spells them, whatever the statement's case.
        tr.newIndex.fields << t->columns[size_t(c)].name;
        if (!acceptKw("asc"))
            acceptKw("desc");
    } while (acceptOp(","));
    expectOp(")");
    // A primary index is made unique too, with or without UNIQUE in the statement. DISALLOW NULL
    // and IGNORE NULL, like ASC and DESC above, are accepted and leave no trace in newIndex.
    if (acceptKw("with")) {
        if (acceptKw("primary")) {
            tr.newIndex.primary = tr.newIndex.unique = true;
        } else if (acceptKw("disallow") || acceptKw("ignore")) {
            expectKw("null");
        } else {
            syntax();
        }
    }
    expectEnd();
    return tr;
}

// The table must exist, or parseTableName raises 3078; the index's name is passed on without being
// looked up.
Translation Parser::parseDrop()
{
    Translation tr;
    enter(Clause::Ddl);
    expectKw("drop");
    if (acceptKw("table")) {
        tr.type = Translation::DropTable;
        tr.targetTable = parseTableName()->name;
    } else {
        expectKw("index");
        tr.type = Translation::DropIndex;
        tr.indexName = expectName();
        expectKw("on");
        tr.targetTable = parseTableName()->name;
    }
    expectEnd();
    return tr;
}

} // namespace

Translation translateJet(const Connection& conn, const QString& jetSql)
{
    Parser p(conn, jetSql);
    return p.run();
}

// The name when the source is nothing but a table's name, bare or bracketed, and an empty string
// otherwise. eleves gives one token and End, so the name is returned; a SELECT, a name followed by
// a semicolon, an empty source or a lone reserved word is not one. Whether the table exists is
// left to the caller.
QString loneTableName(const QString& source)
{
    const std::vector<Token> t = tokenize(source);
    if (t.size() == 2 && t[1].type == Token::End
        && (t[0].type == Token::Bracket || (t[0].type == Token::Ident && !reservedWords().contains(t[0].text.toLower()))))
        return t[0].text;
    return {};
}

} // namespace db::detail
