#include "kernel/application.h"
#include "kernel/messages.h"
#include "platform/error.h"
#include "ui/dialogs.h"

namespace {

void signale(const QString& erreur)
{
    // An error raised while its message is on screen is not said again over it.
    static bool enCours = false;
    if (enCours)
        return;
    enCours = true;
    try {
        ui::MsgBox(QStringLiteral("Une erreur imprévue a arrêté l'opération en cours : ") + erreur
                       + QStringLiteral(". Ce qu'elle n'avait pas encore écrit ne l'a pas été, et aucun fichier n'est "
                                        "resté à moitié écrit. Vous pouvez continuer ; si l'erreur revient, notez ce "
                                        "message et quittez Perlinor."),
                   ui::vbCritical, QStringLiteral("Perlinor"));
    } catch (...) {
        // No way left to say it: the box itself failed. The operation is already stopped and
        // its files whole, so the program goes on all the same.
    }
    enCours = false;
}

} // namespace

bool DernierRecours(const std::function<bool()>& f)
{
    try {
        return f();
    } catch (const plat::Error& e) {
        signale(TexteErreur(e));
    } catch (const plat::LockRefusal& e) {
        signale(e.description());
    } catch (const std::exception& e) {
        signale(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // Said, as an error of no known kind.
        signale(QStringLiteral("erreur inconnue"));
    }
    return false;
}

ApplicationPerlinor::ApplicationPerlinor(int& argc, char** argv) : QApplication(argc, argv) {}

bool ApplicationPerlinor::notify(QObject* receiver, QEvent* event)
{
    return DernierRecours([&] { return QApplication::notify(receiver, event); });
}
