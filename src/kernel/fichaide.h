#pragma once
// The help files of the program folder: the title index Fichaide.aid (one TitreAide record per
// page, record N = page N) and the page files aide1.aid, aide2.aid ... (RTF). The index is only
// read: a missing index has no page, and nothing is created in the program folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct TitreAide {
    static constexpr int Length = 100;
    QString titre; // Windows-1252, padded with blanks; kept with its blanks when read

    static TitreAide read(const QByteArray& rec);
    // Raises 5 when the title holds more than 100 characters or one outside Windows-1252.
    QByteArray write() const;
};

class FichierAide {
public:
    // programFolder: DossierProgramme, a Windows folder ending with "\". Reads the index at once;
    // raises 75 when it exists but cannot be read.
    explicit FichierAide(const QString& programFolder);

    static QString nomIndex() { return QStringLiteral("Fichaide.aid"); }
    // "aide", the number without blanks, ".aid", in the program folder.
    static QString cheminPage(const QString& programFolder, int page);

    int nombrePages() const { return int(titres_.size()); } // file length / 100
    QString titre(int page) const;                          // 1 to nombrePages()
    const QStringList& titres() const { return titres_; }   // page order
    // The first page whose title equals titre exactly (blanks included); 0 when none.
    int premierePage(const QString& titre) const;

private:
    QStringList titres_;
};
