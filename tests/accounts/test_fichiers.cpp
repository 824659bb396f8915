// The records byte for byte, the count and compaction rules, and the creation of the files.
#include "accounts/creation.h"
#include "comptesfixture.h"
#include "support/autreprogramme.h"
#include "support/interruption.h"
#include <functional>

// write() is compared with bytes set out by hand, then read() is given those same bytes, so that a
// mistake made alike in both directions still shows.
TEST(FichesFinances, OperationBytes)
{
    FicheOperation op;
    op.classe = u("CP");
    op.chapitre = u("Fête des écoles");
    op.compte = u("Banque postale à 30 caractères et plus");
    op.reference = u("CHQ 0012345678");
    op.but = u("Mairie");
    op.libelle = u("Subvention");
    op.montant = E(150);
    op.setJour(QDate(2024, 9, 2));
    op.pointee = -1;
    // The 190 bytes: six texts of 30, 30, 30, 10, 20 and 50, the amount at 170, the date at 178,
    // the mark at 186, the reserve at 188. Texts take one byte a character; the literal is split
    // after \xE9 because the c of "coles" would be read as one more hex digit. 150 € is 1500000
    // ten-thousandths, 0x16E360, low byte first. The date is a double counting days from 30
    // December 1899, here 45537.
    const QByteArray attendu = texte("CP", 30) + texte("F\xEAte des \xE9""coles", 30)
        + texte("Banque postale \xE0 30 caract\xE8res et plus", 30) + texte("CHQ 001234", 10)
        + texte("Mairie", 20) + texte("Subvention", 50) + QByteArray::fromHex("60E3160000000000")
        + QByteArray::fromHex("00000000203CE640") + QByteArray::fromHex("FFFF") + QByteArray::fromHex("0000");
    ASSERT_EQ(attendu.size(), FicheOperation::Length);
    EXPECT_EQ(op.write().toHex(' '), attendu.toHex(' '));
    // Read back: names keep their trailing blanks, the date its day.
    const FicheOperation lu = FicheOperation::read(attendu);
    EXPECT_EQ(lu.classe, u("CP").leftJustified(30));
    EXPECT_EQ(lu.compte, u("Banque postale à 30 caractères et plus").left(30));
    EXPECT_EQ(lu.montant, E(150));
    EXPECT_EQ(lu.jour(), QDate(2024, 9, 2));
    EXPECT_EQ(lu.pointee, -1);
    // Padded or cut texts go back to the very same bytes.
    EXPECT_EQ(lu.write(), attendu);
    // A debit; the reserve is written 0 whatever was read.
    QByteArray debit = operation("A", "B", "C", E(-25));
    // -25 € is -250000 ten-thousandths, in two's complement over eight bytes.
    EXPECT_EQ(debit.mid(170, 8).toHex(' '), QByteArray("70 2f fc ff ff ff ff ff"));
    // The low byte of the reserve; mid(186) below takes the mark and the reserve together, four
    // zero bytes.
    debit[188] = '\x07';
    EXPECT_EQ(FicheOperation::read(debit).write().mid(186).toHex(), QByteArray("00000000"));
}

TEST(FichesFinances, CompteBytes)
{
    FicheCompte c;
    c.nom = u("Epargne");
    c.depart = E(150);
    c.solde = E(125);
    c.bilan = E(-25);
    // 54 bytes: the name over 30, then the starting sum, the balance and the total, eight bytes
    // each. The three amounts differ, so two fields exchanged would show.
    const QByteArray attendu = texte("Epargne", 30) + QByteArray::fromHex("60E3160000000000")
        + monnaie(E(125)) + QByteArray::fromHex("702FFCFFFFFFFFFF");
    ASSERT_EQ(attendu.size(), FicheCompte::Length);
    EXPECT_EQ(c.write().toHex(' '), attendu.toHex(' '));
    const FicheCompte lu = FicheCompte::read(attendu);
    EXPECT_EQ(lu.nom, u("Epargne").leftJustified(30));
    EXPECT_EQ(lu.bilan, E(-25));
}

TEST_F(Comptes, CountsAndCompaction)
{
    EXPECT_EQ(fichiers_.nombre(Fichier::Finances), 0); // missing
    EXPECT_FALSE(fichiers_.existe(Fichier::Finances));
    ecrit(Fichier::Finances, {operation("A", "B", "C", E(1)), operation("A", "B", "C", E(2))});
    // Two records of 190 bytes.
    EXPECT_EQ(lit(Fichier::Finances).size(), 380);
    EXPECT_EQ(fichiers_.nombre(Fichier::Finances), 2);
    ecrit(Fichier::Comptes, {compte("A", E(0), E(0), E(0)), compte("B", E(0), E(0), E(0)),
                             compte("C", E(0), E(0), E(0)), compte("D", E(0), E(0), E(0))});
    // Records are numbered from 1 and the function returns true for those to drop: here 2, "B".
    // The lock is a temporary that lives to the end of the full expression, so it is held
    // throughout the compaction.
    fichiers_.compacte(VerrouComptes(Donnees), Fichier::Comptes, [](int n) { return n == 2; });
    EXPECT_EQ(lit(Fichier::Comptes), compte("A", E(0), E(0), E(0)) + compte("C", E(0), E(0), E(0))
                                         + compte("D", E(0), E(0), E(0)));
    // Nothing of its own left beside the files.
    EXPECT_EQ(interruption::fichiers(root_.native(Donnees)).keys(), QStringList({u("comptes.fin"), u("finances.fin")}));
    // 162 bytes, three accounts; a short tail after them: the file is cut, named, never counted short
    root_.writeFile(fichiers_.chemin(Fichier::Classes), QByteArray(162, 'x'));
    EXPECT_EQ(fichiers_.nombre(Fichier::Classes), 3);
    root_.writeFile(fichiers_.chemin(Fichier::Classes), QByteArray(162 + 20, 'x'));
    EXPECT_TRUE(descriptionOf([this] { fichiers_.nombre(Fichier::Classes); })
                    .startsWith(QStringLiteral("Le fichier ") + fichiers_.chemin(Fichier::Classes)
                                + QStringLiteral(" est endommagé : ")));
}

TEST_F(Comptes, CompactionThatCannotWriteLeavesTheFile)
{
    ecrit(Fichier::Comptes, {compte("A", E(0), E(0), E(0)), compte("B", E(0), E(0), E(0))});
    // No new file can be made beside it: the file stays whole.
    {
        autreprogramme::DossierFige fige(root_.path(), root_.native(Donnees));
        EXPECT_NE(errorOf([this] { fichiers_.compacte(VerrouComptes(Donnees), Fichier::Comptes, [](int n) { return n == 1; }); }), 0);
    }
    EXPECT_EQ(fichiers_.nombre(Fichier::Comptes), 2);
    // The accounts' file is alone in the folder: the failed attempt leaves no part-written file.
    EXPECT_EQ(interruption::fichiers(root_.native(Donnees)).size(), 1);
}

TEST_F(Comptes, CreationInEurosAndFrancs)
{
    // 100 F / 6.55957 = 15.2449 €, held as 152449. A name that is empty or all blanks becomes
    // "Compte", an empty sum 0, and a long name is cut at 30 characters. "1 234,56 €" is read
    // despite its space and its sign.
    const struct {
        const char* nom;
        bool euros;
        const char* somme;
        const char* nomAttendu;
        vb::Currency attendu;
    } cas[] = {
        {"Epargne", true, "150", "Epargne", E(150)},
        {"Epargne", false, "100", "Epargne", vb::Currency(152449)},
        {"   ", true, "", "Compte", E(0)},
        {"", true, "12,5", "Compte", E(12, 50)},
        {"Un nom de compte bien plus long que trente", true, "1 234,56 €", "Un nom de compte bien plus lon",
         E(1234, 56)},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // All four go, since a file found in place is kept: the next case would otherwise ask
        // nothing and leave its answers in the queue.
        for (Fichier f : {Fichier::Finances, Fichier::Comptes, Fichier::Classes, Fichier::Chapitres})
            QFile::remove(root_.native(fichiers_.chemin(f)));
        boites_->input(u(c.nom));
        boites_->answer(c.euros ? ui::vbYes : ui::vbNo);
        boites_->input(u(c.somme));
        CreeFichiersFinanciers(fichiers_);
        EXPECT_EQ(lit(Fichier::Finances), QByteArray());
        // The operations' file is created empty, so its content alone would not prove that it is
        // there.
        EXPECT_TRUE(fichiers_.existe(Fichier::Finances));
        EXPECT_EQ(lit(Fichier::Comptes), compte(c.nomAttendu, c.attendu, c.attendu, E(0)));
        EXPECT_EQ(lit(Fichier::Classes), compte("Sans classe", E(0), E(0), E(0)));
        EXPECT_EQ(lit(Fichier::Chapitres), compte("Sans chapitre", E(0), E(0), E(0)));
    }
    EXPECT_EQ(boites_->transcript().at(0), u("INPUTBOX Création de compte | Entrez le nom d'un compte | Compte -> Epargne"));
    EXPECT_EQ(boites_->transcript().at(1),
              u("MSGBOX Choix de la monnaie | Est-ce que la somme que vous entrez est en € (euros) ? -> yes"));
    EXPECT_EQ(boites_->transcript().at(2),
              u("INPUTBOX Création de compte | Entrez la somme de départ de votre compte en € (EUROS) |  -> 150"));
    // Three boxes for each case: 5 is the sum asked in the second case, the one in francs.
    EXPECT_EQ(boites_->transcript().at(5),
              u("INPUTBOX Création de compte | Entrez la somme de départ de votre compte en F (FRANCS) |  -> 100"));
}

TEST_F(Comptes, CreationKeepsExistingFilesAndAsksAgainForABadAmount)
{
    ecrit(Fichier::Comptes, {compte("Banque", E(5), E(5), E(0))});
    // Only the accounts exist: the other files are created beside them without a question, as the
    // boxes serve the first account alone.
    CreeFichiersFinanciers(fichiers_);
    EXPECT_TRUE(boites_->transcript().isEmpty());
    EXPECT_EQ(lit(Fichier::Comptes), compte("Banque", E(5), E(5), E(0)));
    EXPECT_EQ(fichiers_.nombre(Fichier::Classes), 1);

    QFile::remove(root_.native(fichiers_.chemin(Fichier::Comptes)));
    boites_->input(u("Epargne"));
    boites_->answer(ui::vbYes);
    // Name and currency are asked once; only the sum comes back after a bad answer. "1.2.3" is
    // refused, while "12.5" passes: a point serves as decimal mark as the comma does.
    boites_->input(u("douze"));
    boites_->answer(ui::vbOK);
    boites_->input(u("1.2.3"));
    boites_->answer(ui::vbOK);
    boites_->input(u("12.5"));
    CreeFichiersFinanciers(fichiers_);
    EXPECT_EQ(lit(Fichier::Comptes), compte("Epargne", E(12, 50), E(12, 50), E(0)));
    EXPECT_EQ(boites_->transcript().at(3),
              u("MSGBOX Montant non valide | Ce montant n'est pas un nombre : douze -> ok"));
    // The sum is asked again in the same words; only the answer differs.
    EXPECT_EQ(boites_->transcript().at(4), QString(boites_->transcript().at(2)).replace(u("douze"), u("1.2.3")));
}

// The accounts are written only under their own folder's lock: a lock of another folder proves
// nothing of these files, and a write under it stops the program, naming the writer.
TEST_F(Comptes, AWriteUnderAnotherFoldersLockStops)
{
    const QString ailleurs = QStringLiteral("C:\\Perlinor\\ailleurs\\");
    QDir().mkpath(root_.native(ailleurs));
    const QByteArray banque = compte("Banque", E(5), E(5), E(0));
    const struct {
        const char* dit;
        // Kept as functions so that nothing runs while the table is built: each call stops the
        // program it runs in.
        std::function<void()> ecrit;
    } cas[] = {
        {"FichiersFinanciers::ecrit: the accounts' lock is another folder's",
         [&] { fichiers_.ecrit(VerrouComptes(ailleurs), Fichier::Comptes, 1, banque); }},
        {"FichiersFinanciers::remplace: the accounts' lock is another folder's",
         [&] { fichiers_.remplace(VerrouComptes(ailleurs), Fichier::Comptes, banque); }},
        {"ChangementComptes: the accounts' lock is another folder's", [&] {
             ChangementComptes change;
             change.ecrit(Fichier::Comptes, 1, banque);
             change.ecrit(Fichier::Classes, 1, banque);
             change.applique(fichiers_, VerrouComptes(ailleurs));
         }},
        {"TermineChangementInterrompu: the accounts' lock is another folder's",
         [&] { TermineChangementInterrompu(fichiers_, VerrouComptes(ailleurs)); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.dit);
        // EXPECT_DEATH runs the call in a process of its own and looks for c.dit in its stderr, so
        // this test goes on to the next case.
        EXPECT_DEATH(c.ecrit(), c.dit);
    }
    // The lock is checked before the file is touched: the stopped calls left no accounts' file
    // behind.
    EXPECT_FALSE(existe(QStringLiteral("comptes.fin")));
    // Under its own folder's lock, written, whatever the spelling of the folder.
    fichiers_.ecrit(VerrouComptes(QStringLiteral("C:\\Perlinor\\DATAS")), Fichier::Comptes, 1, banque);
    EXPECT_EQ(lit(Fichier::Comptes), banque);
}

