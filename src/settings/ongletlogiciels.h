#pragma once
// The page "Logiciels externes" of the start module's parameters: the outside programs of
// LOGEXT.INI, listed with their numbers in settings mode (add, remove) or bare in launch mode,
// where a double click starts one.
#include <QByteArray>
#include <QList>
#include <QWidget>

class HoteParametres;
class QLabel;
class QListWidget;
class QPushButton;
namespace ui {
class Panel;
}

class OngletLogiciels : public QWidget {
    Q_OBJECT
public:
    OngletLogiciels(HoteParametres& depart, QWidget* parent);

    void ListeLogicielsParam();
    void ListeLogicielsLancement();
    void ListLogExt_DblClick();
    void AjouterLogExt_Click();
    void RetirerLogExt_Click();

    qint16 ModeLogiciels = 0; // 1 launch mode, 0 settings mode
    ui::Panel* VoirLgExt = nullptr;
    QListWidget* ListLogExt = nullptr;
    ui::Panel* Panel3D1 = nullptr;
    QPushButton* AjouterLogExt = nullptr;
    QPushButton* RetirerLogExt = nullptr;
    QLabel* logInfo = nullptr;

private:
    // How the list shows its programs: numbered (" 1 - name"), by name trimmed, or by name as stored.
    enum class Affichage { Numerote, Nom, NomStocke };
    // The list refilled from the file, each line bound to the record it shows.
    void remplit(Affichage affichage);
    HoteParametres& depart_;
};
