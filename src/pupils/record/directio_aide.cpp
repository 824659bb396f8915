// The help texts of the pupils' form (each control's Tag, shown in Pann as the pointer moves
// over it), its tooltips, and the hover handlers.
#include "pupils/record/directio.h"
#include "ui/controls.h"
#include "ui/datacontrol.h"
#include "ui/help.h"
#include <QLineEdit>
#include <QPushButton>

namespace {

// A row ties a control's name to one text. Aides and AidesTri use it for the Tag, Bulles for a
// tooltip, so what the text becomes depends on the loop of metAides that reads the table, not on
// the row itself.
struct Texte {
    // The name metAides looks up through ui::ControlIndex. It is the control's own name, accents
    // included, which can differ from the C++ member: "TravMère" in the table goes with the member
    // TravMere, "département" with departement.
    const char* controle;
    // UTF-8 bytes, decoded with QString::fromUtf8 where they are used. A plain Latin-1 conversion
    // would garble the accents.
    const char* texte;
};

// The Tag of each control with a hover handler.
const Texte Aides[] = {
        {"RensGen", "En vous promenant sur les différents éléments, vous aurez dans ce panneau une aide contextuelle."},
        {"Pann", "La présente aide."},
        {"ongletRens", "Choisissez l'onglet de la rubrique désirée. Quand vous validerez, vous reviendrez automatiquement au premier élève de la liste alphabétique, onglet Enfant."},
        {"Command2", "Lance le module de sélections et de tris. Vous pouvez sélectionner parmi l'ensemble des élèves ceux qui correspondent à des critères précis (classe, niveau, etc.), les trier (ordre alphabétique ...)"},
        {"jumelles", "Permet d'effectuer une recherche rapide en donnant la ou les premières lettres d'un nom."},
        {"Command3", "Permet d'obtenir l'ensemble des enfants inscrits. (mode par défaut)."},
        {"FicPhoto", "Permet de donner le chemin et le nom du fichier image de la photo de l'enfant."},
        {"Photo", "Affichage de la photo de l'enfant, si le fichier image existe."},
        {"Command1", "Pour afficher en liste tous les élèves sélectionnés. Pour changer les champs affichés, allez dans le menu Fichier - Champs à sélectionner - pour l'affichage de la liste."},
        {"Déradie2", "Ce bouton n'apparaît que lorsque vous consultez la fiche d'un élève radié. En cliquant ici, vous le réinscrivez automatiquement."},
        {"Nomel", "Dans ce panneau s'inscrit le nom de l'élève en cours."},
        {"impFormCours", "Pour imprimer le formulaire en cours. L'impression se fera dans le logiciel choisi pour l'impression (Onglet Paramètres - Logiciel d'impression), en mode texte (Impression simple) ou en mode RTF (Caractères enrichis, gras, etc.) selon votre logiciel employé pour l'impression."},
        {"Annulent", "Annule l'opération en cours sur le fichier des élèves."},
        {"ajouter", "Bouton OBLIGATOIRE pour ajouter une nouvelle fiche."},
        {"Confirmer", "Permet de valider une modification. Ne pas oublier de le faire !!!"},
        {"Radier", "Pour radier un enfant. Son nom reste dans le fichier, mais il n'apparaît plus. On peut lui faire alors un certificat de radiation dans le module OUTILS, Certificats de radiation."},
        {"supprimer", "Pour supprimer définitivement une fiche du fichier."},
        {"Sortie_module", "Pour quitter le module. Si des modifications ont été apportées au fichier, il y a une vérification pour mise à jour de certains fichiers qui se fait et demande quelques instants."},
        {"nom", "Nom de l'élève. Il sera toujours écrit en majuscules, même si vous ne le faites pas."},
        {"ordre", "N° d'ordre du registre matricule. S'il n'existe pas, entrer un nombre au hasard."},
        {"prénom", "Prénom de l'élève."},
        {"DNationalité", "Cliquer sur la bonne nationalité. Faites défiler la liste avec l'ascenceur sur la droite."},
        {"sexe", "Sexe : F ou M"},
        {"ter_élève", "Se remplit normalement automatiquement en fonction du choix précédent.  \"e\" pour une fille, rien pour un garçon. Sert lors de publipostage pour les accords."},
        {"Lieu", "Indiquez le lieu de naissance."},
        {"département", "Entrer le N° du département de naissance, ou bien le nombre 999 pour un enfant né à l'étranger. On indiquera 0 si on ne connaît pas le lieu de naissance ( On considérera l'enfant comme étant né en France.) OBLIGATOIRE pour le module \"enquête lourde\""},
        {"Nationalité", "Nationalité. Cliquer dessus pour la modifier. Les nationalités indiquées correspondent à celles répertoriées dans l'enquête de début d'année."},
        {"mail_enf", "Entrer ici l'adresse électronique de l'élève s'il en possède une."},
        {"type_responsable", "Civilités du responsable."},
        {"Nom_Responsable", "Nom et prénom du responsable (qui n'est pas forcément un des parents)"},
        {"Ter_responsable", "Terminaison à choisir en fonction du responsable : rien, e, es ou s."},
        {"mail_resp", "Entrer ici l'adresse électronique du responsable de l'élève s'il en possède une."},
        {"Dresp", "Cliquez sur le choix correct"},
        {"NomPere", "Indiquez le nom du père, qui n'est pas forcément le responsable."},
        {"NomMere", "Indiquez le nom de la mère, qui n'est pas forcément la responsable."},
        {"electeur", "Cochez la case si le responsable est électeur. Dans le cas d'une famille ayant plusieurs enfants de scolarisés, ne cochez la case que pour un seul, afin que l'on ne trouve pas cette famille autant de fois dans la liste des électeurs qu'il y a d'enfants."},
        {"DVille", "Choisissez la bonne ville en double cliquant dessus ou choisissez \"Autre\" si elle n'est pas présente. Il vous sera également demandé d'indiquer loe code postal de la ville."},
        {"dlieudit", "Choisissez le lieu dit en double cliquant dessus ou choisissez \"autre\" s'il n'est pas présent. Vous le rentrerez alors dans la base."},
        {"drue", "Cliquer sur le choix correct ou choisissez \"autre\" si vous ne trouvez pas la bonne réponse."},
        {"num_rue", "N° de la rue"},
        {"adresse", "Adresse ou rue. L'entrer directement ou la choisir dans la base existante en double-cliquant sur cette boîte."},
        {"rue", "Entrez le lieu dit directement ou choisissez-le dans la base existante en double-cliquant sur le champ à remplir."},
        {"Ville", "Choisissez la ville en cliquant dessus."},
        {"code_postal", "La case est normalement remplie automatiquement remplie. Néanmoins, si le renseignement est inexistant ou faux, double cliquez dessus pour le rentrer correctement. "},
        {"fratrie", "Indiquez la fratrie, soit par un nombre, soit par oui ou non. C'est un champ text qui accepte tous les types de réponses."},
        {"urgence", "Nom de la personne à contacter en cas d'urgence."},
        {"telephone_urg", "Téléphone de cette personne."},
        {"Dmed", "Si le nom n'est pas disponible, cliquez sur \"autre\" pour l'entrer dans la base."},
        {"medecin", "Médecin de famille. Vous entrez son nom directement ou vous choisissez dans la base, en double cliquant dessus."},
        {"AdrMéd", "Adresse, entrée automatiquement si on a choisi dans la base. "},
        {"TravPère", "Téléphone professionnel du père"},
        {"TravMère", "Téléphone au travail de la mère."},
        {"assurance", "Compagnie assurant l'enfant à l'école."},
        {"contrat", "N° du contrat d'assurance. "},
        {"enseignant", "Enseignant de l'élève. Pour modifier, cliquer une fois."},
        {"classe", "Niveau. A ne choisir qu'après avoir choisi un enseignant. Cliquer pour le modifier et choisir dans la liste proposée en cliquant une fois sur le choix effectué."},
        {"cours", "Classe. Ce  champ se remplit automatiquement en fonction du choix de l'enseignant."},
        {"Vitesse", "Ce champ est calculé automatiquement et indique si l'enfant est en avance, en retard ou dans l'âge normal de son niveau."},
        {"scolarité", "Les classes précédentes. Quand on effectue un changement d'année scolaire (Module de départ -Onglet Fichiers - Changement d'année scolaire ), ce champ est rempli automatiquement."},
        {"cantine", "Cocher si l'enfant est demi-pensionnaire."},
        {"garderiem", "Cocher si l'enfant reste à la garderie du matin."},
        {"Check1", "Cochez la case si l'enfant est inscrit à l'étude du soir."},
        {"ramassage", "Cochez la case si l'enfant prend un transport scolaire."},
        {"garderies", "Cochez la case si l'enfant est inscrit à la garderie du soir."},
        {"nourrice", "Indiquez le nom de la nourrice ou de la personne qui garde habituellement l'enfant, quand les parents travaillent."},
        {"Accompa", "Si l'enfant ne peut sortir qu'avec certaines personnes, indiquez leurs noms ici. S'il n'y a rien, c'est qu'il n'y a pas de restrictions."},
        {"prof_pere", "Indiquez la profession du père."},
        {"Prof_mere", "Indiquez la profession de la mère."},
        {"Champ1", "Ce champ peut être renommé dans le Module de Départ - Onglet paramètres - libellés - divers."},
        {"CHAMP2", "Ce champ peut être renommé dans le Module de Départ - Onglet paramètres - libellés - divers."},
        {"Champ3", "Ce champ peut être renommé dans le Module de Départ - Onglet paramètres - libellés - divers."},
        {"Champ4", "Ce champ peut être renommé dans le Module de Départ - Onglet paramètres - libellés - divers."},
        {"observ", "Entrez diverses observations dans ce champ."},
};

// The Tags of the selection and sort panel, shown in its own help panel Pann2.
const Texte AidesTri[] = {
        {"OngletTri1", "Choisissez l'action que vous désirez faire, sachant que si vous avez à faire simultanément une sélection et un tri, commencez par faire votre sélection dans l'onglet Sélections prédéfinies ou dans l'onglet Requêtes, puis passez ensuite à l'onglet Tris pour indiquer ses modalités, et enfin, terminez en cliquant sur le bouton Lancer la sélection et/ou le Tri."},
        {"SSFrame1", "Choisissez le type de sélection que vous désirez faire. 1 choix possible. Pour les choix multiples, choisissez l'onglet Requête. Si vous ne voulez faire qu'un tri, passez directement à l'onglet Tris."},
        {"sechoix", "Faites un choix dans ce menu (obligatoire)."},
        {"AnnuleTri", "Annulation de la demande de sélection ou de tri."},
        {"TrierOui", "Permet de lancer la sélection ou : et le tri."},
        {"PanneauTri", "Choisissez le tri à effectuer, sachant que lorsqu'un premier filtre est donné, vous pouvez en donner un deuxième, puis un troisième etc. (4 possibles). Attention à l'ordre des filtres. Par sexe par niveau donnera toutes les filles par niveau puis tous les garçons par niveau. Par niveau, par sexe donnera tous les niveaux avec, pour chaque niveau, les filles puis les garçons."},
        {"Annulederopé", "Annule la dernière opération entrée."},
        {"AnnulerRequête", "Annule la demande de requête."},
        {"FinRequête", "Cliquer OBLIGATOIREMENT sur ce bouton quand la requête est terminée, avant de lancer la sélection ou le tri."},
        {"SupprimerSel", "Permet de supprimer de la base une requête existante, quand elle est sélectionnée."},
        {"Ongletrequete", "Pour faire une nouvelle requête, faites vos choix dans les différentes boîtes ci-dessus, en suivant également ce qui est indiqué en bleu. Vous trouverez un exemple dans l'aide (F1). Pour utiliser une requête enregistrée précédemment, choisissez l'onglet Requête(s) existante(s), à droite."},
};
// The controls of the panel whose tooltip repeats their help text.
const char* const BullesTri[] = {"AnnuleTri", "TrierOui", "Annulederopé", "AnnulerRequête", "FinRequête"};
// The query builder's boxes: a help text and a tooltip, but no hover handler.
struct AideBulle {
    // Unlike Texte, a row carries both strings, because the Tag and the tooltip may differ and no
    // later pass corrects the tooltip of these boxes.
    const char* controle;
    const char* texte;
    // A null pointer means that the tooltip repeats texte. Only null triggers this: metAides tests
    // the pointer, not the length of the string.
    const char* bulle;
};
// Each name must belong to a control that exists whenever metAides runs, since the loop over this
// table uses the lookup's result without a null test. A box that some profiles lack would need the
// test that the loop over Aides has.
const AideBulle AidesRequete[] = {
        {"ChampsRequete", "Choisissez dans cette boîte \"combo\" un des champs de la base \"élèves\" de Perlinor.", nullptr},
        {"OpérateursRequete", "Choisissez l'opérateur que vous désirez lui appliquer.", nullptr},
        {"ConditionsRequete", "Si la codition est vrai ou fausse, choisissez la dans cette boîte. Sinon, cliquez sur Autre condition pour donner la condition désirée.", "Si la codition est vrai ou fausse, choisissez la dans cette boîte."},
        {"AutreCondition", "", "Si ce n'est pas une condition vrai ou fausse."},
};

// Tooltips shorter than the help text; the other controls of the table above repeat their
// help text, except those of SansBulle.
const Texte Bulles[] = {
        {"Déradie2", "En cliquant ici, vous réinscrivez automatiquement l'enfant radié."},
        {"Radier", "Pour radier un enfant. Son nom reste dans le fichier, mais il n'apparaît plus. "},
        {"Command1", "Pour afficher en liste tous les élèves sélectionnés."},
        {"FicPhoto", "Permet de donner le chemin et le nom du fichier image."},
        {"Nationalité", "Nationalité. Cliquer dessus pour la modifier. "},
        {"Vitesse", "Ce champ est calculé automatiquement ."},
        {"NomMere", "Indiquez le nom de la mère"},
        {"NomPere", "Indiquez le nom du père"},
        {"fratrie", "Indiquez la fratrie, soit par un nombre, soit par oui ou non. "},
        {"nourrice", "Indiquez le nom de la nourrice ou de la personne qui garde habituellement l'enfant"},
        {"Accompa", "Si l'enfant ne peut sortir qu'avec certaines personnes, indiquez leurs noms ici. "},
        {"scolarité", "Les classes précédentes. "},
        {"classe", "Niveau. A ne choisir qu'après avoir choisi un enseignant. "},
        {"medecin", "Médecin de famille. "},
        {"Nom_Responsable", "Nom et prénom du responsable "},
        {"adresse", "Adresse ou rue. "},
        {"rue", "Entrez le lieu dit directement ou choisissez-le dans la base existante"},
        {"code_postal", "La case est normalement remplie automatiquement remplie. "},
        {"nom", "Nom de l'élève. "},
        {"département", "Entrer le N° du département de naissance, ou bien le nombre 999 pour un enfant né à l'étranger. "},
        {"ordre", "N° d'ordre du registre matricule. "},
        {"impFormCours", "Pour imprimer le formulaire en cours. "},
        {"Sortie_module", "Pour quitter le module. "},
        {"telephone", "N° de téléphone"},
        {"Impvierge", "Permet l'impression d'un formulaire vierge ."},
        {"retform", "Pour revenir au mode formulaire"},
        {"Command3D1", "Sortie du module"},
        {"ImpListeAff", "Impression de la liste"},
};

// These controls are also in Aides, whose loop gives them a tooltip equal to their help text.
// metAides then empties it. Their Tag stays, so the hover help still works; only the tooltip goes.
const char* const SansBulle[] = {"RensGen", "ongletRens", "Pann", "cours", "Champ1", "CHAMP2", "Champ3", "Champ4",
                                 "mail_enf", "mail_resp", "Dresp", "DVille", "dlieudit", "drue", "Dmed", "DNationalité"};

// The sentences of the controls that call AfficheBulle, and its flag: 0 gives them the focus.
struct Bulle {
    // Used in two ways that must agree: metAides finds the control by this name to wire its hover,
    // and bulleDe compares it with the objectName of the control under the pointer.
    const char* controle;
    // Handed straight to ui::AfficheBulle at each move. It is never stored as a Tag, so changing
    // the control's Tag has no effect on it.
    const char* phrase;
    int drapeau;
};
// A row added here needs nothing more for its hover, as metAides wires each row and mouseMoveOn
// finds it through bulleDe. A tooltip is separate: "retform", "Command3D1" and "ImpListeAff" get
// theirs from Bulles, while "retard_scol" and "ListeDesEleves" get none from these tables.
const Bulle AppelsBulle[] = {
    {"retard_scol", "On peut cocher cette case si l'enfant a un retard scolaire. Cela servira par exemple dans "
                    "les statistiques.", 1},
    {"ListeDesEleves", "La liste s'affiche ici en fonction des paramètres choisis pour l'affichage des différents "
                       "champs dans le menu FICHIER - CHAMPS A SELECTIONNER - POUR L'AFFICHAGE DE LA LISTE.", 1},
    {"retform", "En appuyant ici, vous retournerez au mode formulaire.", 0},
    {"Command3D1", "Pour quitter le module de gestion des élèves sans passer par le mode formulaire. Vous retournez à "
                   "la feuille de départ. Si vous choisissez alors de retourner dans le module de gestion des élèves, "
                   "vous reviendrez en mode formulaire, mode par défaut.", 0},
    {"ImpListeAff", "La liste affichée peut être imprimée soit dans le logiciel Write si vous n'en avez pas choisi un "
                    "autre, soit dans le logiciel choisi dans le menu de la feuille de départ PARAMETRES - LOGICIEL "
                    "POUR IMPRESSIONS. En quittant ce logiciel, vous reviendrez automatiquement ici.", 0},
};

// Scans the table for an exact match on objectName, case and accents included. "retform" stops at
// the third row; "nom" passes all five and gives nullptr. The widget must not be null, since its
// name is read. The pointer returned leads into the static table, so it stays valid while the
// program runs and the caller must not delete it.
const Bulle* bulleDe(const QWidget* w)
{
    // The loop variable has to be a reference: the function returns its address, and the address
    // of a copy would dangle as soon as the loop ended.
    for (const Bulle& b : AppelsBulle)
        if (w->objectName() == QString::fromUtf8(b.controle))
            return &b;
    // An ordinary result, not an error: it is how mouseMoveOn learns that the control has no
    // sentence here and goes to the general handler.
    return nullptr;
}

} // namespace

// Works in passes whose order counts, as a later one overwrites the tooltips of an earlier one.
// "Radier" first gets its full sentence as both Tag and tooltip, then Bulles shortens the tooltip
// alone, so the long text remains for the hover. "cours" gets a tooltip and loses it in the next
// pass. The form's controls must exist before the call, because each is found by name or used
// through its member.
void directio::metAides()
{
    // Pann serves the Tags set from Aides. The selection and sort panel does not use this setting:
    // AfficheAideNote2 names Pann2 explicitly.
    setHelpPanel(Pann);
    // One index over this form serves the lookups of all the passes below. It gives null for a
    // name the form does not hold, which some of the loops rely on to skip a control.
    const ui::ControlIndex controle(*this);
    for (const Texte& a : Aides) {
        QWidget* w = controle(QString::fromUtf8(a.controle));
        if (!w)
            continue; // absent under this profile
        // Decoded once because the same sentence serves as Tag and as tooltip.
        const QString texte = QString::fromUtf8(a.texte);
        // The Tag keeps the full sentence: the passes over SansBulle and Bulles touch only
        // tooltips.
        ui::setTag(w, texte);
        // Provisional for many controls. This is the default that the next two passes empty or
        // shorten; a control named in neither keeps it.
        w->setToolTip(texte);
        // The phone at work answers a press, not a mere move, so that a click shows its help.
        hoverHelp(w, w == TravMere);
        // The control's own handler has the last word: the move goes no further up.
        w->setAttribute(Qt::WA_NoMousePropagation);
    }
    // Must follow the loop over Aides, which would otherwise put the tooltips back. Qt shows no
    // tooltip for an empty string.
    for (const char* n : SansBulle)
        if (QWidget* w = controle(QString::fromUtf8(n)))
            w->setToolTip(QString());
    // Replaces the default set from Aides, and for names that Aides lacks, such as "telephone" or
    // "Impvierge", gives the only tooltip they get here. It too must come after the loop over
    // Aides, or the long sentence would win.
    for (const Texte& b : Bulles)
        if (QWidget* w = controle(QString::fromUtf8(b.controle)))
            w->setToolTip(QString::fromUtf8(b.texte));
    // These controls are taken as present under every profile: the result of the lookup is used at
    // once, with no null test. No Tag is set either, since mouseMoveOn takes the sentence from the
    // table.
    for (const Bulle& b : AppelsBulle) {
        QWidget* w = controle(QString::fromUtf8(b.controle));
        hoverHelp(w);
        // Qt passes a mouse event that a widget does not accept on to its parent. Stopped here,
        // the move cannot reach an enclosing control that has a help text of its own and would
        // replace this one.
        w->setAttribute(Qt::WA_NoMousePropagation);
    }
    // Data1 has a hover handler but no help text: pointing at it leaves Pann as it is.
    hoverHelp(Data1);
    // This pass sets Tags but no tooltips; the next one adds them for the few controls listed in
    // BullesTri. As with AppelsBulle, each name must be found.
    for (const Texte& a : AidesTri) {
        QWidget* w = controle(QString::fromUtf8(a.controle));
        ui::setTag(w, QString::fromUtf8(a.texte));
        hoverHelp(w);
        w->setAttribute(Qt::WA_NoMousePropagation);
        // This membership is what sends the control's help to Pann2: mouseMoveOn tests the set
        // before anything else. A control that is tagged and wired but not inserted would fall
        // through to the general handler.
        surPann2_.insert(w);
    }
    // Reads back the Tags, so it must run after the loop over AidesTri. All the names in BullesTri
    // are rows of that table; one that was not would have no Tag from it to copy.
    for (const char* n : BullesTri)
        if (QWidget* w = controle(QString::fromUtf8(n)))
            w->setToolTip(ui::tag(w));
    // No hoverHelp call and no entry in surPann2_: this loop leaves the boxes without hover
    // wiring, and the tooltip is what the user sees on pointing at them.
    for (const AideBulle& a : AidesRequete) {
        QWidget* w = controle(QString::fromUtf8(a.controle));
        ui::setTag(w, QString::fromUtf8(a.texte));
        // "ChampsRequete" has a null bulle and so repeats its help text, while "ConditionsRequete"
        // shows its own shorter sentence.
        w->setToolTip(QString::fromUtf8(a.bulle ? a.bulle : a.texte));
    }
    // "Ajouter"'s own key, which its caption cannot underline, is said in its tip.
    ajouter->setToolTip(ajouter->toolTip() + QStringLiteral(" (") + ajouter->shortcut().toString() + u')');

}

// Chooses one of three routes for a move over a control: the sort panel's help, a sentence of
// AppelsBulle, or the form's general handler. Exactly one runs per call. The choice depends on
// surPann2_, so metAides must have filled it first. The position, in twips, is passed on
// unchanged.
void directio::mouseMoveOn(QWidget* control, int xTwips, int yTwips)
{
    // Tested first, and cheaper than the comparison of names in bulleDe. No control is in both
    // AidesTri and AppelsBulle, so the order of the two tests changes no result today; a name put
    // in both would go to Pann2.
    if (surPann2_.contains(control)) {
        AfficheAideNote2(control, xTwips, yTwips);
        return;
    }
    if (const Bulle* b = bulleDe(control)) {
        // A copy, because the row is const: whatever ui::AfficheBulle does with its argument, the
        // 0 or 1 in the table stays as written for the next move.
        int drapeau = b->drapeau;
        ui::AfficheBulle(control, QString::fromUtf8(b->phrase), xTwips, yTwips, drapeau);
        // Without this return the same move would also go to the general handler below.
        return;
    }
    // The route of the controls wired from Aides. For "nom", surPann2_ does not hold it and
    // bulleDe gives nullptr, so the move ends here. Data1 comes this way as well.
    ui::Form::mouseMoveOn(control, xTwips, yTwips);
}

// Passes no text, only the control and the panel: the sentence is the control's Tag, which
// metAides must have set. Its one difference from the general route is that the panel is fixed to
// Pann2.
void directio::AfficheAideNote2(QWidget* control, int xTwips, int yTwips)
{
    ui::AfficheAideNote(control, xTwips, yTwips, Pann2);
}
