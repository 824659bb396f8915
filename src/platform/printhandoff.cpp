#include "platform/printhandoff.h"
#include "platform/etatfichier.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/textfile.h"

namespace plat {

namespace {

std::function<void(const QString&)>& handOffNotice()
{
    static std::function<void(const QString&)> notice;
    return notice;
}

QString programOf(const QString& line1)
{
    // The program and its document are separate arguments here, so the blanks around line 1
    // have no meaning; a leading "\" is dropped as the file's readers always did.
    QString p = line1.trimmed();
    if (p.startsWith(u'\\'))
        p.remove(0, 1);
    return p;
}

} // namespace

PrintProgram readPrintProgram(const QString& dataFolder, const HandOffOptions& options)
{
    QString folder = dataFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'\\') && !folder.endsWith(u'/') && !folder.endsWith(u':'))
        folder += u'\\';
    const QString file = folder + PrintProgramFile;
    // Only a missing file takes the default; a folder, a FIFO or a closed file is named.
    const ReadPath lu = toRead(file);
    if (!lu.readable()) {
        if (!options.useDefault)
            throw Error(FileNotFound);
        return {programOf(DefaultPrintProgram), DefaultPrintKeys};
    }
    TextReader r(lu);
    PrintProgram p;
    p.program = programOf(r.readLine()); // an empty file raises 62
    if (!r.atEnd())
        p.keys = r.readLine();
    else if (options.requireKeysLine)
        throw Error(62);
    return p;
}

PrintProgramLines readPrintProgramLines(const ReadPath& file)
{
    TextReader r(file);
    PrintProgramLines l;
    if (!r.atEnd())
        l.program = r.readLine();
    if (!r.atEnd())
        l.keys = r.readLine();
    return l;
}

void writePrintProgramLines(const WritePath& file, const PrintProgramLines& lines)
{
    writeLines(file, {lines.program, lines.keys});
}

bool createPrintProgramLines(const WritePath& file, const PrintProgramLines& lines)
{
    return createLines(file, {lines.program, lines.keys});
}

bool createPrintProgramLines(const NewOnlyPath& file, const PrintProgramLines& lines)
{
    return createLines(file, {lines.program, lines.keys});
}

void handOffDocument(const QString& dataFolder, const QString& winDocument, const HandOffOptions& options)
{
    const PrintProgram p = readPrintProgram(dataFolder, options);
    ProcessService& s = processes();
    s.start(p.program, QStringList{winDocument}, WindowStyle::Maximized);
    if (!p.keys.isEmpty())
        s.sendKeys(p.keys);
    if (handOffNotice())
        handOffNotice()(winDocument);
}

void setHandOffNotice(std::function<void(const QString&)> notice)
{
    handOffNotice() = std::move(notice);
}

} // namespace plat
