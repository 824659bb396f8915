/*
 * Loads the help titles into memory once and answers from that list, without going back to the
 * index. A page number is the record's position counted from 1, so the order of the records must
 * not change. TitreAide converts one title to and from its fixed-length record.
 */
#include "kernel/fichaide.h"
#include "platform/drivemap.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/recordfile.h"
#include <QFile>
#include <QFileInfo>

TitreAide TitreAide::read(const QByteArray& rec)
{
    return {plat::FieldReader(rec).text(Length, false)};
}

QByteArray TitreAide::write() const
{
    if (titre.size() > Length)
        throw plat::Error(5, QStringLiteral("Titre d'aide de plus de %1 caractères : %2").arg(Length).arg(titre));
    // The title must survive the conversion there and back; a character that Windows-1252 lacks
    // would come back different.
    if (plat::fromAnsi(plat::toAnsi(titre)) != titre)
        throw plat::Error(5, QStringLiteral("Titre d'aide hors du jeu de caractères Windows-1252 : %1").arg(titre));
    return plat::FieldWriter().text(titre, Length).data();
}

FichierAide::FichierAide(const QString& programFolder)
{
    const QString chemin = plat::DriveMap::instance().resolve(programFolder + nomIndex());
    if (!QFileInfo(chemin).isFile())
        return;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        throw plat::Error(
            75, QStringLiteral("Lecture impossible : %1 (%2)").arg(programFolder + nomIndex(), f.errorString()));
    // Only whole records count: 250 bytes give two titles.
    const QByteArray tout = f.readAll();
    // A trailing partial record is not a page.
    for (qsizetype at = 0; at + TitreAide::Length <= tout.size(); at += TitreAide::Length)
        titres_ << TitreAide::read(tout.mid(at, TitreAide::Length)).titre;
}

QString FichierAide::cheminPage(const QString& programFolder, int page)
{
    return programFolder + QStringLiteral("aide") + QString::number(page) + QStringLiteral(".aid");
}

QString FichierAide::titre(int page) const
{
    return page >= 1 && page <= nombrePages() ? titres_.at(page - 1) : QString();
}

int FichierAide::premierePage(const QString& titre) const
{
    const qsizetype i = titres_.indexOf(titre);
    // Titles keep their padding, so a short title is found only when given with the same blanks.
    return i < 0 ? 0 : int(i) + 1;
}
