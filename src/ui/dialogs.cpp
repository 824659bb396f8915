/*
 * Shows message, input, file and font boxes through one replaceable service, kept in a single
 * static slot. The free functions at the end ask the slot at each call, so forms need not know
 * whether a real Qt window or a prepared answer replies. Both services decode the style number and
 * apply the input rule with the same helpers, so a prepared answer meets the same buttons, titles
 * and limits as a user's. The scripted service needs its answers queued before the box comes up:
 * it takes the front one, writes a transcript line and throws when there is none.
 */
#include "ui/dialogs.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/folderlock.h"
#include "platform/steplock.h"
#include "ui/boundvalue.h"
#include "ui/controls.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QHash>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QTranslator>
#include <QTreeView>
#include <QUrl>

namespace ui {

namespace {

// The service is made at the first call, with the Qt boxes as the default. The owner itself is
// handed out by reference, so that the functions at the end can put another service in its place.
std::unique_ptr<DialogService>& slot()
{
    static std::unique_ptr<DialogService> s = std::make_unique<QtDialogs>();
    return s;
}

// Transcript lines are one line each: line breaks of the text are written "\n".
QString oneLine(QString s)
{
    // CR LF must go first: taken after the single characters, one line break would be written as
    // two marks.
    s.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return s;
}

QString buttonText(int code)
{
    switch (code) {
    case vbOK: return QStringLiteral("OK");
    case vbCancel: return QStringLiteral("Annuler");
    case vbAbort: return QStringLiteral("Abandonner");
    case vbRetry: return QStringLiteral("Réessayer");
    case vbIgnore: return QStringLiteral("Ignorer");
    case vbYes: return QStringLiteral("Oui");
    case vbNo: return QStringLiteral("Non");
    }
    return {};
}

// Several codes share a role. The answer is read from the button clicked, through the codes stored
// with it, so a shared role does not confuse Abort with Cancel.
QMessageBox::ButtonRole buttonRole(int code)
{
    switch (code) {
    case vbOK: return QMessageBox::AcceptRole;
    case vbCancel: return QMessageBox::RejectRole;
    case vbAbort: return QMessageBox::RejectRole;
    case vbRetry: return QMessageBox::AcceptRole;
    case vbIgnore: return QMessageBox::AcceptRole;
    case vbYes: return QMessageBox::YesRole;
    case vbNo: return QMessageBox::NoRole;
    }
    return QMessageBox::AcceptRole;
}

QString fileDialogTitle(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Ouvrir") : title;
}

// Gives for instance "Arial 10 bold italic", the styles always in this order, so that transcripts
// compare equal.
QString fontText(const FontChoice& f)
{
    QString s = f.name + QLatin1Char(' ') + QString::number(f.size);
    if (f.bold)
        s += QStringLiteral(" bold");
    if (f.italic)
        s += QStringLiteral(" italic");
    if (f.underline)
        s += QStringLiteral(" underline");
    if (f.strikeout)
        s += QStringLiteral(" strikeout");
    return s;
}

} // namespace

void useFrenchQtTexts()
{
    // Set before the load is tried, so a missing translation file is looked for once only. A call
    // made before the application exists leaves it false, and a later call still does the work.
    static bool done = false;
    if (done || !qApp)
        return;
    done = true;
    auto* fr = new QTranslator(qApp);
    if (fr->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(fr);
    else
        delete fr; // not installed: Qt's texts stay in English
}

QString boxTitle(const QString& title)
{
    return title.isEmpty() ? AppTitle : title;
}

QList<int> buttonsOf(int style)
{
    // The low three bits choose the set of buttons; icon and default button lie in higher bits and
    // are masked off. A question with Yes and No is 32 + 4 = 36, and 36 & 7 gives 4, vbYesNo. Zero
    // and values without a case give OK alone.
    switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int defaultAnswerOf(int style)
{
    const QList<int> b = buttonsOf(style);
    // An index past the last button falls back to the first: vbYesNo with vbDefaultButton3 asks
    // for index 2 of two buttons, so the answer is Yes.
    const int index = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    return index < b.size() ? b[index] : b[0];
}

// These names go into the transcript and are read back by answerCode, so both directions stay in
// step from this one list. An unknown code gives an empty name.
QString answerName(int code)
{
    switch (code) {
    case vbOK: return QStringLiteral("ok");
    case vbCancel: return QStringLiteral("cancel");
    case vbAbort: return QStringLiteral("abort");
    case vbRetry: return QStringLiteral("retry");
    case vbIgnore: return QStringLiteral("ignore");
    case vbYes: return QStringLiteral("yes");
    case vbNo: return QStringLiteral("no");
    }
    return {};
}

int answerCode(const QString& name)
{
    // Relies on the codes from vbOK to vbNo following each other without a gap. Blanks around the
    // name and its case do not count: " Yes " gives vbYes. Zero, which is no button's code, means
    // the name is unknown.
    for (int c = vbOK; c <= vbNo; ++c)
        if (answerName(c) == name.trimmed().toLower())
            return c;
    return 0;
}

QStringList filterPatterns(const QString& filter)
{
    // "Images|*.bmp;*.jpg|Tout|*.*" splits into four parts; those at 1 and 3 are patterns, giving
    // "*.bmp", "*.jpg", "*.*". Without a bar the whole filter is taken as patterns. A last
    // description with no pattern after it is dropped, and an empty filter gives an empty list.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList fields;
    if (parts.size() == 1)
        fields = parts;
    else
        for (int i = 1; i < parts.size(); i += 2) // "Description|pattern|Description|pattern"
            fields << parts[i];
    QStringList patterns;
    for (const QString& f : fields)
        for (const QString& p : f.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                patterns << p.trimmed();
    return patterns;
}

bool matchesFilter(const QString& fileName, const QString& filter)
{
    // A filter with no pattern in it refuses nothing.
    const QStringList patterns = filterPatterns(filter);
    if (patterns.isEmpty())
        return true;
    for (const QString& p : patterns) {
        // The expression is anchored at both ends, so "*.bmp" takes "PHOTO.BMP" but not
        // "photo.bmp.bak". A star does not cross a path separator, so the name is to be given
        // without its folder.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(fileName).hasMatch())
            return true;
    }
    return false;
}

// ---- Qt boxes ----

namespace {

// The room a box's text may take: the box's bound less its icon and margins, on a screen
// smaller than 800x600 the screen's.
QSize textRoom(const QWidget* box)
{
    // On an available area of 640x480, and with a box bound no smaller than that, 40 off each side
    // leaves 600x440, and the 120 for icon, margins and buttons leaves 480x320. Without a screen
    // the box's own bound is used alone.
    QSize bound(QtDialogs::BoxMaxWidth, QtDialogs::BoxMaxHeight);
    if (const QScreen* screen = box->screen())
        bound = bound.boundedTo(screen->availableGeometry().size() - QSize(40, 40));
    return bound - QSize(120, 120);
}

// A text whose long runs without blanks (a path, an address) may break at their separators
// once a piece is long enough to read (a drive stays with its folder), or every 24 characters:
// the box's wrapping breaks only at blanks. A drive is never parted from its path. The lines
// show as written, whatever ends them (CR, LF, CR LF).
QString breakable(const QString& written)
{
    QString text = written;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A letter counts as a drive only when no word character or backslash stands before it, so the
    // "c" of "abc:\" is left alone. The backslash is only looked at, not matched, and stays in
    // place after the joiner inserted below.
    static const QRegularExpression drive(QStringLiteral("(?<![\\w\\\\])([A-Za-z]:)(?=\\\\)"));
    text.replace(drive, QStringLiteral("\\1") + QChar(0x2060)); // no break between "C:" and "\"
    // Shorter runs are copied untouched. Line ends are blanks here, so a run never spans two
    // lines.
    static const QRegularExpression run(QStringLiteral("\\S{30,}"));
    QString out;
    qsizetype from = 0;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The text between the last run and this one is copied as it is; what follows the last run
        // is added at the return.
        out += text.mid(from, m.capturedStart() - from);
        const QString word = m.captured();
        for (qsizetype i = 0, sinceBreak = 0; i < word.size(); ++i) {
            const QChar c = word[i];
            out += c;
            ++sinceBreak;
            const bool separator = c == u'\\' || c == u'/' || c == u'.' || c == u'_' || c == u'-';
            // Sixty letters without a separator get a break after the 24th and the 48th. With
            // separators at the 10th and 18th characters, the 10th is passed over as too early and
            // the break comes after the 18th. None is put after the last character, nor between
            // the two halves of a surrogate pair: the count then runs on to the next character.
            if (((separator && sinceBreak >= 16) || sinceBreak >= 24) && i + 1 < word.size()
                && !c.isHighSurrogate()) {
                out += QChar(0x200B); // a break allowed, nothing shown
                sinceBreak = 0;
            }
        }
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// The file dialog's columns in French, whatever translations the machine has: "Nom",
// "Taille" in octets, "Type" ("Dossier", "Fichier RTF"), "Dernière modification".
class FrenchFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char* const titles[] = {"Nom", "Taille", "Type", "Dernière modification"};
        // Sections past the four titles, vertical headers and other roles keep the source model's
        // answer.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromUtf8(titles[section]);
        return QIdentityProxyModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The file facts come from the source model, so with any other kind of model under it the
        // proxy passes its data through. The name column, the icons and the alignment are passed
        // through too.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        // The view hands over an index of this proxy; the file model understands only its own.
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        const QLocale fr(QLocale::French, QLocale::France);
        switch (index.column()) {
        case 1:
            // The traditional format divides by 1024 under the short unit names, so 2048 bytes
            // show as 2 of the next unit. A folder shows no size.
            return info.isDir() ? QString() : fr.formattedDataSize(info.size(), 0, QLocale::DataSizeTraditionalFormat);
        case 2:
            if (info.isDir())
                return QStringLiteral("Dossier");
            // Only what follows the last dot counts: "lettre.rtf" gives "Fichier RTF", "a.tar.gz"
            // gives "Fichier GZ".
            return info.suffix().isEmpty() ? QStringLiteral("Fichier")
                                           : QStringLiteral("Fichier %1").arg(info.suffix().toUpper());
        case 3:
            return fr.toString(info.lastModified(), QStringLiteral("dd/MM/yyyy HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

} // namespace

// Builds the box without showing it. The buttons belong to the box, so the pointers put in codes
// are good only while the box lives; codes may be null when the answers are not needed.
std::unique_ptr<QMessageBox> QtDialogs::messageBox(const QString& text, int style, const QString& title,
                                                   QHash<QAbstractButton*, int>* codes)
{
    useFrenchQtTexts();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon is a number in these bits, not a set of flags: vbExclamation (48) is vbCritical
    // (16) and vbQuestion (32) together, so the field must be compared whole.
    switch (style & 0x70) {
    case vbCritical: icon = QMessageBox::Critical; break;
    case vbQuestion: icon = QMessageBox::Question; break;
    case vbExclamation: icon = QMessageBox::Warning; break;
    case vbInformation: icon = QMessageBox::Information; break;
    }
    auto box = std::make_unique<QMessageBox>(icon, boxTitle(title), breakable(text), QMessageBox::NoButton,
                                             QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText); // a "<" in a name is no markup
    const QList<int> buttons = buttonsOf(style);
    const int def = defaultAnswerOf(style);
    for (int code : buttons) {
        QPushButton* b = box->addButton(buttonText(code), buttonRole(code));
        if (codes)
            codes->insert(b, code);
        if (code == def)
            box->setDefaultButton(b);
        // Escape answers Cancel where there is one, and OK on a box with OK alone.
        if (code == vbCancel || buttons == QList<int>{vbOK})
            box->setEscapeButton(b);
    }
    // A text taller than the screen scrolls between the icon and the buttons.
    const QSize room = textRoom(box.get());
    // Qt's own name for the label that holds the text. Should the label or a grid layout not be
    // found, the box is left as built, without scrolling.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (label && grid && box->sizeHint().height() > room.height() + 80) {
        auto* scroll = new QScrollArea;
        // The layout item it hands back is the caller's to delete.
        delete grid->replaceWidget(label, scroll);
        // Comes after the replacement: the scroll area becomes the label's parent, and a label
        // already moved out of the layout could not be found there to be replaced.
        scroll->setWidget(label);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The text keeps its natural width up to the room less 40. The scroll bar's width is added
        // on top, so that the bar does not take its place from the text.
        const int width = std::min(label->sizeHint().width(), room.width() - 40);
        scroll->setMinimumSize(width + scroll->verticalScrollBar()->sizeHint().width(), room.height());
    }
    return box;
}

int QtDialogs::msgBox(const QString& text, int style, const QString& title)
{
    QHash<QAbstractButton*, int> codes;
    const std::unique_ptr<QMessageBox> box = messageBox(text, style, title, &codes);
    box->exec();
    const QList<int> buttons = buttonsOf(style);
    // No code is 0, so 0 means that no button of the map was clicked. The answer is then Cancel
    // where the box offers it, else the default: Yes for a plain vbYesNo.
    const int code = codes.value(box->clickedButton(), 0);
    return code ? code : (buttons.contains(vbCancel) ? vbCancel : defaultAnswerOf(style));
}

namespace {

// The input box's answer held to its rule, what it refuses said under it as the forms' boxes say
// it: a key at a time, never a box to answer.
class HeldAnswer : public QObject {
public:
    // The line edit is the parent of this object and of the validator, so both go with it and the
    // caller keeps no pointer. The limit and the validator do the refusing; the event filter only
    // explains it.
    HeldAnswer(QLineEdit* box, const InputRule& rule) : QObject(box), box_(box), rule_(rule)
    {
        if (rule.length > 0)
            box->setMaxLength(rule.length);
        if (rule.digitsOnly)
            box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
        box->installEventFilter(this);
    }

protected:
    // Returns false on every path: the key still goes to the box, which takes or refuses it by its
    // own limit and validator.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != box_ || e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // The paste shortcut carries no useful text of its own, so what would be pasted is judged
        // instead.
        const QString typed = k->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text() : k->text();
        // Backspace, Enter, Escape and the arrows give no printable text and need no message.
        if (typed.isEmpty() || !typed.front().isPrint())
            return false;
        // Length 0 switches the cut off, so only a character that is no digit can make a
        // difference: "12a" comes back as "12" and the message shows.
        if (rule_.digitsOnly && takenByBox(typed, {0, true}) != typed)
            QToolTip::showText(box_->mapToGlobal(QPoint(0, box_->height())), digitsRefusedText(), box_, {}, 4000);
        else if (rule_.length > 0
                 && box_->text().size() - box_->selectedText().size() + typed.size() > rule_.length)
            sayLengthRefused(box_, rule_.length);
        return false;
    }

private:
    QLineEdit* box_;
    InputRule rule_;
};

} // namespace

QString takenByBox(const QString& typed, const InputRule& rule)
{
    // The rule in one place for the proposed text, the prepared answers and the test of typed
    // keys. Other characters go before the cut, so they use up none of the length: "1a2b3" is
    // already "123" when the length is applied. Only 0 to 9 pass, as in the validator. A length of
    // 0 means no limit.
    QString taken = typed;
    if (rule.digitsOnly)
        taken.removeIf([](QChar c) { return c < u'0' || c > u'9'; });
    return rule.length > 0 ? fieldCut(taken, rule.length) : taken;
}

QString digitsRefusedText()
{
    return QStringLiteral("Ce champ ne prend que des chiffres : ce qui est tapé d'autre n'est pas pris.");
}

std::unique_ptr<QInputDialog> QtDialogs::inputDialog(const QString& prompt, const QString& title,
                                                     const QString& def, const InputRule& rule)
{
    useFrenchQtTexts();
    auto dlg = std::make_unique<QInputDialog>(QApplication::activeWindow());
    dlg->setWindowTitle(boxTitle(title));
    dlg->setLabelText(prompt);
    // The proposed text is held to the rule before the user sees it, since the key filter judges
    // only what is typed or pasted afterwards.
    dlg->setTextValue(takenByBox(def, rule));
    if (auto* answer = dlg->findChild<QLineEdit*>(); answer && (rule.length > 0 || rule.digitsOnly))
        new HeldAnswer(answer, rule);
    dlg->setOkButtonText(QStringLiteral("OK"));
    dlg->setCancelButtonText(QStringLiteral("Annuler"));
    // Qt keeps the prompt on one line, however long.
    if (auto* label = dlg->findChild<QLabel*>()) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setText(breakable(prompt));
        const QSize room = textRoom(dlg.get());
        // The width is bounded before the height is tested below, so that the test measures the
        // prompt as it wraps.
        label->setMaximumWidth(room.width());
        // A prompt of many lines (a list to choose from) scrolls above the answer's box.
        if (dlg->sizeHint().height() > room.height() + 80 && dlg->layout()) {
            auto* scroll = new QScrollArea;
            // As in the message box, the label is replaced in the layout first and given to the
            // scroll area after.
            delete dlg->layout()->replaceWidget(label, scroll);
            scroll->setWidget(label);
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            const int width = std::min(label->sizeHint().width(), room.width() - 40);
            scroll->setMinimumSize(width + scroll->verticalScrollBar()->sizeHint().width(), room.height());
        }
    }
    return dlg;
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title, const QString& def, const InputRule& rule)
{
    const std::unique_ptr<QInputDialog> dlg = inputDialog(prompt, title, def, rule);
    // Cancel gives a null string. isEmpty() does not tell it from an empty text accepted with OK.
    return dlg->exec() == QDialog::Accepted ? dlg->textValue() : QString();
}

// The dialog works on this machine's paths and the caller on drive paths: resolve translates on
// the way in, toWindows on the way out. Returns an empty string when the user cancels.
QString QtDialogs::fileOpen(const FileDialogRequest& req)
{
    useFrenchQtTexts();
    plat::DriveMap& map = plat::DriveMap::instance();
    QString folder;
    try {
        folder = map.resolve(req.initDir.isEmpty() ? map.curDir() : req.initDir);
    } catch (const plat::Error&) {
        // A folder the drive map cannot find: the dialog opens at the root.
        folder = map.root();
    }
    // A path may resolve and still be a file or not exist; the root is then used as well.
    if (!QFileInfo(folder).isDir())
        folder = map.root();

    QFileDialog dlg(QApplication::activeWindow(), fileDialogTitle(req.title), folder);
    dlg.setOption(QFileDialog::DontUseNativeDialog); // the drives are folders of the root
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive); // "*.BMP" lists photo.bmp too
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Ouvrir"));
    dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Regarder dans :"));
    dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Type de fichier :"));

    // The details, each column whole, within an 800x600 screen.
    dlg.setViewMode(QFileDialog::Detail);
    // The column proxy and the look-ups by object name below act on Qt's own widgets, so the
    // native dialog must already be turned off. A widget not found under its name just keeps Qt's
    // look.
    dlg.setProxyModel(new FrenchFileColumns(&dlg));
    if (auto* details = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setStretchLastSection(false);
    }
    dlg.resize(std::min(760, BoxMaxWidth), 480);

    QList<QUrl> drives;
    // Only folders of the root named by a single letter are drives: "C" goes to the side bar,
    // "datas" does not.
    for (const QFileInfo& d : QDir(map.root()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (d.fileName().size() == 1 && d.fileName()[0].isLetter())
            drives << QUrl::fromLocalFile(d.absoluteFilePath());
    dlg.setSidebarUrls(drives);
    // "Regarder dans" names the folders as the program does (C:\Perlinor\datas), not as this
    // machine lays them out.
    if (auto* lookIn = dlg.findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        QAbstractItemModel* folders = lookIn->model();
        const auto rename = [folders, &map](const QModelIndex& from, const QModelIndex& to) {
            for (int row = from.row(); row <= to.row(); ++row) {
                const QModelIndex i = folders->index(row, 0);
                const QUrl url = i.data(Qt::UserRole + 1).toUrl(); // the folder of the entry
                const QString win = url.isLocalFile() ? map.toWindows(url.toLocalFile()) : QString();
                // setData raises dataChanged, which calls this function again. The comparison ends
                // that: on the second pass the text is already the wanted one and nothing is
                // written. An entry without a drive path keeps Qt's name.
                if (!win.isEmpty() && i.data().toString() != win)
                    folders->setData(i, win);
            }
        };
        // The dialog is the context of both connections, so they end with it. Qt refills and
        // rewrites this list as the user moves about, hence a new pass on each change and each
        // insertion.
        QObject::connect(folders, &QAbstractItemModel::dataChanged, &dlg, rename);
        QObject::connect(folders, &QAbstractItemModel::rowsInserted, &dlg,
                         [folders, rename](const QModelIndex&, int first, int last) {
                             rename(folders->index(first, 0), folders->index(last, 0));
                         });
        // Entries already in the list raised their signals before the connections were made, so
        // they are renamed here.
        if (folders->rowCount() > 0)
            rename(folders->index(0, 0), folders->index(folders->rowCount() - 1, 0));
    }

    // Qt lists "Description (*.a *.b)"; the proposed name, when a pattern, filters too.
    QStringList nameFilters;
    // A proposed name such as "*.bmp" is a filter, not a file: it becomes the first entry of the
    // type list and is not selected as a name below.
    const bool namePattern = req.fileName.contains(QLatin1Char('*')) || req.fileName.contains(QLatin1Char('?'));
    if (namePattern)
        nameFilters << filterPatterns(req.fileName).join(QLatin1Char(' '));
    const QStringList parts = req.filter.split(QLatin1Char('|'));
    if (parts.size() == 1 && !req.filter.isEmpty())
        nameFilters << filterPatterns(req.filter).join(QLatin1Char(' '));
    // "Images|*.bmp;*.jpg" becomes "Images (*.bmp *.jpg)". A filter without a bar has one part, so
    // the loop does not run for it, and a last description without a pattern is left out.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        nameFilters << QStringLiteral("%1 (%2)").arg(parts[i], filterPatterns(parts[i + 1]).join(QLatin1Char(' ')));
    if (!nameFilters.isEmpty())
        dlg.setNameFilters(nameFilters);
    if (!namePattern && !req.fileName.isEmpty())
        dlg.selectFile(req.fileName);
    // Qt wants the bare extension: "*.txt" and ".txt" both become "txt". The copy is needed
    // because remove changes the string it is called on.
    if (!req.defaultExt.isEmpty())
        dlg.setDefaultSuffix(QString(req.defaultExt).remove(QLatin1Char('*')).remove(QLatin1Char('.')));

    // Goes round until the file chosen has a drive path or the user cancels. The same dialog is
    // shown again, so its filters and set-up are kept.
    for (;;) {
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return {};
        const QString win = map.toWindows(dlg.selectedFiles().first());
        if (!win.isEmpty())
            return win;
        msgBox(QStringLiteral("Le fichier choisi doit se trouver sur l'un des lecteurs de Perlinor (%1).").arg(map.root()),
               vbExclamation, {});
    }
}

bool QtDialogs::font(FontChoice& choice)
{
    useFrenchQtTexts();
    QFont initial(choice.name);
    initial.setPointSizeF(choice.size);
    initial.setBold(choice.bold);
    initial.setItalic(choice.italic);
    initial.setUnderline(choice.underline);
    initial.setStrikeOut(choice.strikeout);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, QApplication::activeWindow(), QStringLiteral("Police"));
    // The choice is written only after this test, so a cancelled dialog leaves the caller's font
    // as it was.
    if (!ok)
        return false;
    choice.name = f.family();
    choice.size = f.pointSizeF();
    choice.bold = f.bold();
    choice.italic = f.italic();
    choice.underline = f.underline();
    choice.strikeout = f.strikeOut();
    return true;
}

// ---- scripted boxes ----

void ScriptedDialogs::answer(int code) { answers_.push_back(code); }
// Each kind of box has its own queue, first in, first out, so answers need to be in order only
// among boxes of the same kind.
void ScriptedDialogs::input(const QString& text) { inputs_.push_back(text); }
void ScriptedDialogs::file(const QString& winPath) { files_.push_back(winPath); }
void ScriptedDialogs::fontAnswer(const FontChoice& f) { fonts_.emplace_back(true, f); }
// The false flag is the cancel; the empty font beside it only fills the pair and is never given to
// the caller.
void ScriptedDialogs::fontCancel() { fonts_.emplace_back(false, FontChoice()); }

void ScriptedDialogs::line(const QString& l)
{
    transcript_ << l;
    if (sink_)
        sink_(l);
}

// Called before an answer is taken. A real box stays up as long as the user likes, and a lock held
// meanwhile would be held as long. The check is made only while lockCheck_ is set.
void ScriptedDialogs::checkNoLock(const QString& box)
{
    if (lockCheck_ && plat::StepLock::heldInProcess() > 0)
        fail(QStringLiteral("%1 shown while this program holds a step or group lock").arg(box));
    if (lockCheck_ && plat::FolderLock::heldWholeInProcess() > 0)
        fail(QStringLiteral("%1 shown while this program holds a data folder whole").arg(box));
}

// Does not return: it throws at the end, if the hook has not thrown already. The callers count on
// this when they read the front of a queue right after testing that it is not empty.
void ScriptedDialogs::fail(const QString& what)
{
    errors_ << what;
    if (unexpected_)
        unexpected_(what);
    throw UnexpectedDialog(what.toStdString());
}

int ScriptedDialogs::msgBox(const QString& text, int style, const QString& title)
{
    // Both texts go into a single arg call. With chained calls, a "%2" inside the title or the
    // text would be taken for a place to fill.
    const QString box = QStringLiteral("MSGBOX %1 | %2").arg(oneLine(boxTitle(title)), oneLine(text));
    checkNoLock(box);
    lastStyle_ = style;
    if (answers_.empty())
        fail(QStringLiteral("no answer for %1").arg(box));
    const int a = answers_.front();
    // Taken off the queue before it is checked, so an answer the box does not offer is used up
    // too.
    answers_.pop_front();
    if (!buttonsOf(style).contains(a))
        fail(QStringLiteral("answer %1 not offered by %2").arg(answerName(a).isEmpty() ? QString::number(a) : answerName(a), box));
    // Written only once the answer is accepted; a box that failed appears among the errors, not in
    // the transcript.
    line(QStringLiteral("%1 -> %2").arg(box, answerName(a)));
    return a;
}

QString ScriptedDialogs::inputBox(const QString& prompt, const QString& title, const QString& def, const InputRule& rule)
{
    // Recorded before any check, so the rule is known even for a box that fails.
    inputRules_.append(rule);
    const QString box = QStringLiteral("INPUTBOX %1 | %2 | %3").arg(oneLine(boxTitle(title)), oneLine(prompt), oneLine(takenByBox(def, rule)));
    checkNoLock(box);
    if (inputs_.empty())
        fail(QStringLiteral("no answer for %1").arg(box));
    // The prepared text is cut as the real box would cut typing, so the caller never receives a
    // text the rule forbids.
    const QString a = takenByBox(inputs_.front(), rule);
    inputs_.pop_front();
    line(QStringLiteral("%1 -> %2").arg(box, oneLine(a)));
    return a;
}

QString ScriptedDialogs::fileOpen(const FileDialogRequest& req)
{
    lastFileRequest_ = req;
    const QString box = QStringLiteral("FILEDIALOG %1").arg(oneLine(fileDialogTitle(req.title)));
    checkNoLock(box);
    if (files_.empty())
        fail(QStringLiteral("no answer for %1").arg(box));
    // Given back as queued, with neither the filter nor the drive map applied; an empty path plays
    // the cancel.
    const QString a = files_.front();
    files_.pop_front();
    line(QStringLiteral("%1 -> %2").arg(box, a));
    return a;
}

bool ScriptedDialogs::font(FontChoice& choice)
{
    checkNoLock(QStringLiteral("FONTDIALOG"));
    if (fonts_.empty())
        fail(QStringLiteral("no answer for FONTDIALOG"));
    // The pair is copied, not referred to, so both names stay good after the entry is removed.
    const auto [chosen, f] = fonts_.front();
    fonts_.pop_front();
    line(QStringLiteral("FONTDIALOG -> %1").arg(chosen ? fontText(f) : QString()));
    if (chosen)
        choice = f;
    return chosen;
}

// Answers still queued belong to boxes that never came up. They are listed by kind, not in the
// order they were queued; an empty list means that each one was used.
QStringList ScriptedDialogs::unused() const
{
    QStringList out;
    for (int a : answers_)
        out << QStringLiteral("UNUSED answer %1").arg(answerName(a));
    for (const QString& i : inputs_)
        out << QStringLiteral("UNUSED input %1").arg(oneLine(i));
    for (const QString& f : files_)
        out << QStringLiteral("UNUSED file %1").arg(f);
    for (const auto& [chosen, f] : fonts_)
        out << QStringLiteral("UNUSED font %1").arg(chosen ? fontText(f) : QString());
    return out;
}

// Empties the queues and the records. The sink, the hook for unexpected boxes, the lock check, the
// last style and the last file request are left as they are.
void ScriptedDialogs::clear()
{
    answers_.clear();
    inputs_.clear();
    files_.clear();
    fonts_.clear();
    transcript_.clear();
    errors_.clear();
    inputRules_.clear();
}

// ---- the service slot and the boxes the forms call ----

DialogService& dialogs() { return *slot(); }

void setDialogService(std::unique_ptr<DialogService> s)
{
    // A null service puts the Qt boxes back. The former service is destroyed here, so no reference
    // to it may be used afterwards.
    slot() = s ? std::move(s) : std::make_unique<QtDialogs>();
}

ScriptedDialogs& installScriptedDialogs()
{
    auto s = std::make_unique<ScriptedDialogs>();
    // Taken before the move: ownership passes to the slot but the object stays where it is. The
    // reference is good until another service is installed.
    ScriptedDialogs& ref = *s;
    slot() = std::move(s);
    return ref;
}

int MsgBox(const QString& text, int style, const QString& title) { return dialogs().msgBox(text, style, title); }

QString InputBox(const QString& prompt, const QString& title, const QString& def, const InputRule& rule)
{
    return dialogs().inputBox(prompt, title, def, rule);
}

QString FileOpenDialog(const FileDialogRequest& req) { return dialogs().fileOpen(req); }

bool FontDialog(FontChoice& choice) { return dialogs().font(choice); }

} // namespace ui
