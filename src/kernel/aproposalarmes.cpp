#include "kernel/aproposalarmes.h"
#include "db/database.h"
#include "kernel/configuration.h"
#include "kernel/globals.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/recordfile.h"
#include "platform/vb.h"
#include "ui/dialogs.h"
#include <QDateTime>
#include <memory>

QString TexteBonjour(const QDate& jour, const QTime& heure)
{
    return QStringLiteral("Bonjour !\n\nNous sommes ") + vb::longDate(jour) + QStringLiteral("\nIl est ")
        + vb::longTime(heure);
}

bool GrandesVacances(const QDate& jour)
{
    const int d = 100 * jour.month() + jour.day();
    return d > 710 && d < 820;
}

QString RemarqueDuJour(const QDate& jour)
{
    const bool dimanche = jour.dayOfWeek() == Qt::Sunday;
    const bool vacances = GrandesVacances(jour);
    QString phrase;
    if (vacances && dimanche)
        phrase = QStringLiteral("Ils travaillent le dimanche et même pendant les grandes vacances!");
    else if (vacances)
        phrase = QStringLiteral("Ils travaillent même pendant les grandes vacances!");
    else if (dimanche)
        phrase = QStringLiteral("Ils travaillent même le dimanche!");
    else
        return QString();
    return QStringLiteral("Les enseignants sont formidables!\n") + phrase;
}

QString DossierDesAlarmes()
{
    if (!DossierDonnees.isEmpty())
        return DossierDonnees;
    // At program start the configuration has not been read yet: its first record names the
    // data folder whose notepad holds the alarms.
    try {
        if (!ConfigurationLisible(CheminConfig()))
            return QString();
        plat::RecordReader f(plat::toRead(CheminConfig()), FicheConfig::Length);
        if (f.count() < 1)
            return QString();
        const QString dossier = FicheConfig::read(f.read(1)).texte;
        f.close();
        return dossier.isEmpty() ? QString() : DossierAvecSeparateur(dossier);
    } catch (const plat::Error&) {
        return QString(); // no readable configuration: no alarm at this start
    }
}

bool AlarmeDuJour(const QVariant& date, const QVariant& alarme, const QDate& jour)
{
    if (!alarme.isValid() || alarme.isNull() || alarme.toInt() == 0)
        return false;
    QDate d;
    if (date.typeId() == QMetaType::QDate)
        d = date.toDate();
    else if (date.typeId() == QMetaType::QDateTime)
        d = date.toDateTime().date();
    else if (date.typeId() == QMetaType::QString) {
        if (const auto lu = vb::parseDate(date.toString()))
            d = *lu;
    }
    return d.isValid() && d == jour;
}

int AfficheAlarmesDuJour(const QString& dossier, const QDate& jour)
{
    std::shared_ptr<db::Database> base;
    std::unique_ptr<db::Recordset> notes;
    try {
        base = db::Database::open(dossier + QStringLiteral("BLOCAGEN.MDB"));
        notes = base->openRecordset(QStringLiteral("Select * from BLOCNOTES order by DATE"));
        if (notes->isEOF())
            return 0;
        notes->MoveFirst();
    } catch (const plat::Error&) {
        return 0; // no notepad, no alarm: the box goes on as usual
    }
    int montrees = 0;
    while (!notes->isEOF()) {
        QVariant date, alarme, nom;
        bool lue = true;
        try {
            date = notes->value(QStringLiteral("date"));
            alarme = notes->value(QStringLiteral("Alarme"));
            nom = notes->value(QStringLiteral("nom"));
        } catch (const plat::Error&) {
            lue = false; // a note that cannot be read is passed over
        }
        if (lue && AlarmeDuJour(date, alarme, jour)) {
            ++montrees;
            plat::processes().beep();
            const int r = ui::MsgBox(QStringLiteral("Vous avez programmé ce message pour aujourd'hui:\n\n")
                                         + nom.toString()
                                         + QStringLiteral("\n\nVoulez-vous ne plus voir apparaître ce message ?"),
                                     ui::vbYesNo + ui::vbInformation, QStringLiteral("MESSAGE PROGRAMME"));
            if (r == ui::vbYes) {
                try {
                    notes->Edit();
                    notes->setValue(QStringLiteral("alarme"), 0);
                    notes->Update();
                } catch (const plat::Error& e) {
                    // The user asked for the alarm to stop: say it could not be done.
                    try {
                        notes->CancelUpdate();
                    } catch (const plat::Error&) {
                        // The Update's own error is said below; the row was not changed.
                    }
                    AfficheErreur(e, ui::vbExclamation);
                }
            }
        }
        try {
            notes->MoveNext();
        } catch (const plat::Error&) {
            // A move that fails ends the alarms' walk: those left are shown at the next start.
            break;
        }
    }
    try {
        notes->Close();
        base->close();
    } catch (const plat::Error&) {
        // closing a set that was only read loses nothing
    }
    return montrees;
}
