/*
 * Writes ledger entries and saved developments by hand, runs the checks of TdmTavoModIB, and
 * verifies both their verdict and what they change in the database. The balance check lists the
 * accounts to justify, puts subdivisions together where it may, and compares each item with its
 * development; on the way it deletes developments that no longer apply and removes the printed
 * mark from wrong ones and from their piece. The check of title accounts does the same from
 * quantities and unit values. Because the checks write, the tests read rows and marks back through
 * the fixture.
 */
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmTavoModIB.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSqlQuery>

namespace {

// The accounts whose balance a development must justify, and the developments saved for them, built by
// hand for one establishment with its Ordanel.
class CalculDeveloppements : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
        ordanel = f->CreerOrdanel(etab);
        // CodeReseau is a global that one test changes and that decides how accounts are grouped.
        // Its value is kept here so that TearDown can restore it for the tests that follow.
        codeReseau = CodeReseau;
    }
    void TearDown() override {
        // A test that ends with a transaction still open must not hand it on to the next one.
        if (dmMain && dmMain->EnTransaction())
            dmMain->RollbackTrans();
        CodeReseau = codeReseau;
    }

    // Creates the account in whatever establishment etab holds at the time of the call. The
    // subdivision flag matters: accounts of one reference that lack it are not grouped.
    int Compte(const char* numero, int reference, bool subdivision = false) {
        return f->Compte(etab, QString::fromLatin1(numero), reference, subdivision);
    }
    // An entry on the account, balanced on the establishment's bank account.
    void Mouvement(int compte, const char* debit, const char* credit,
                   const QString& origine = QStringLiteral("OR")) {
        // The bank account is made once for an establishment and kept under its id, since a test
        // may change etab on the way. Its reference carries no authorisation code, so it never
        // joins the accounts to justify although every movement passes through it.
        if (!banques.contains(etab))
            banques.insert(etab, Compte("512", f->CompteReference(QStringLiteral("512"))));
        f->Ecriture(etab, origine,
                    {{compte, M(debit), M(credit)}, {banques.value(etab), M(credit), M(debit)}});
    }

    struct LigneDev {
        const char* debit;
        const char* credit;
    };
    // A development of one account (or, with `compte` 0, of a reference account for the establishment).
    int Developpement(int compte, int reference, bool edite, std::initializer_list<LigneDev> lignes,
                      const char* etatJointDebit = "0", const char* etatJointCredit = "0") {
        const int id = FixtureComptable::NouvelId();
        // One of COMPTE_CG_ID and COMPTE_REFERENCE_ID is filled and the other left null. This is
        // what tells the development of a single account from that of a group, and the deletion
        // tests depend on it.
        f->Inserer(QStringLiteral("DEVELOPPEMENTS"),
                   {{QStringLiteral("DEVELOPPEMENT_ID"), id},
                    {QStringLiteral("COMPTE_CG_ID"), compte ? QVariant(compte) : QVariant()},
                    {QStringLiteral("COMPTE_REFERENCE_ID"), compte ? QVariant() : QVariant(reference)},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("EDITE"), edite ? QStringLiteral("O") : QStringLiteral("N")},
                    {QStringLiteral("ETAT_JOINT_DEBIT"), QString::fromLatin1(etatJointDebit)},
                    {QStringLiteral("ETAT_JOINT_CREDIT"), QString::fromLatin1(etatJointCredit)}});
        for (const LigneDev& ligne : lignes)
            f->Inserer(QStringLiteral("LIGNES_DEVELOPPEMENTS"),
                       {{QStringLiteral("LIGNE_DEVELOPPEMENT_ID"), FixtureComptable::NouvelId()},
                        {QStringLiteral("DEVELOPPEMENT_ID"), id},
                        {QStringLiteral("DEBIT"), QString::fromLatin1(ligne.debit)},
                        {QStringLiteral("CREDIT"), QString::fromLatin1(ligne.credit)}});
        return id;
    }

    // A line is worth its number times its unit value: 3 titles of 100 count for 300.
    struct Titre {
        int nombre;
        const char* valeur;
    };
    int DeveloppementTitre(int compte, bool edite, std::initializer_list<Titre> titres) {
        const int id = FixtureComptable::NouvelId();
        // Unlike DEVELOPPEMENTS, this row has no establishment column: it belongs to an
        // establishment only through its account.
        f->Inserer(QStringLiteral("DEVELOPPEMENTS_TITRES"),
                   {{QStringLiteral("DEVELOPPEMENT_TITRE_ID"), id},
                    {QStringLiteral("COMPTE_CG_ID"), compte},
                    {QStringLiteral("EDITE"), edite ? QStringLiteral("O") : QStringLiteral("N")}});
        for (const Titre& titre : titres)
            f->Inserer(QStringLiteral("LIGNES_DEVELOPPEMENTS_TITRES"),
                       {{QStringLiteral("LIGNE_DEVELOPPEMENT_TITRE_ID"), FixtureComptable::NouvelId()},
                        {QStringLiteral("DEVELOPPEMENT_TITRE_ID"), id},
                        {QStringLiteral("NOMBRE"), titre.nombre},
                        {QStringLiteral("VALEUR_UNITAIRE"), QString::fromLatin1(titre.valeur)}});
        return id;
    }

    bool Existe(const QString& table, const QString& cle, int id) {
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // id is bound. The key may be that of the parent, which lets the same method look for
        // leftover lines of a deleted development.
        return f->Valeur(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :ID").arg(table, cle),
                         {{QStringLiteral("ID"), id}})
                   .toInt() > 0;
    }
    QString Edite(const QString& table, const QString& cle, int id) {
        return f
            ->Valeur(QStringLiteral("SELECT EDITE FROM %1 WHERE %2 = :ID").arg(table, cle),
                     {{QStringLiteral("ID"), id}})
            .toString();
    }
    QString PieceEditee(const char* numero) {
        // The printed mark is kept for each Ordanel and piece, while the number stands in
        // PIECES_TAVO, hence the join.
        return f
            ->Valeur(QStringLiteral(
                         "SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN PIECES_TAVO P"
                         " ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID WHERE EP.ORDANEL_ID = :O AND P.NUMERO = :N"),
                     {{QStringLiteral("O"), ordanel}, {QStringLiteral("N"), QString::fromLatin1(numero)}})
            .toString();
    }
    void MarquerPieces() {
        // This is an update, so it reaches only rows that already exist for the Ordanel. With
        // every piece marked 'O', an 'N' found afterwards was written by the module.
        f->Executer(QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = 'O' WHERE ORDANEL_ID = :O"),
                    {{QStringLiteral("O"), ordanel}});
    }

    // Keeps the order of the list, so comparing the result checks the order of the accounts as
    // well as their presence.
    static QStringList Numeros(const QList<TCompteDev>& liste) {
        QStringList numeros;
        for (const TCompteDev& compte : liste)
            numeros << compte.Numero;
        return numeros;
    }

    std::unique_ptr<FixtureComptable> f;
    QString etab;
    int ordanel = 0;
    int codeReseau = 0;
    // Bank account by establishment, filled by Mouvement on first use.
    QHash<QString, int> banques;
    TdmTavoModIB module;
};

TEST_F(CalculDeveloppements, SansCompteAJustifierLeCompteRenduEst2EtLeNombreNeChangePas) {
    // Account 4011 has a movement, but its reference has neither 'ZJUST' nor 'SJUST', so nothing
    // is to be justified.
    Mouvement(Compte("4011", f->CompteReference(QStringLiteral("401"))), "10", "0");
    f->Entrer(etab);
    QList<TCompteDev> liste;
    // Any value other than a plausible count would do: finding 7 again shows that the call left
    // the variable alone.
    int nombre = 7;
    EXPECT_EQ(module.ControlerDeveloppementsSoldes(false, liste, nombre, 0), 2);
    EXPECT_EQ(nombre, 7);
}

// Which accounts are listed: 'ZJUST' always, 'SJUST' unless also 'ZJUST', never 'NTAVO', only with
// lines; their totals are the year's lines plus the opening ones, an entry without origin being one of
// the year's.
TEST_F(CalculDeveloppements, LesComptesAJustifierEtLeursTotaux) {
    const int zjust = f->CompteReference(QStringLiteral("4631"), {}, {QStringLiteral("ZJUST")});
    const int sjust = f->CompteReference(QStringLiteral("4632"), {}, {QStringLiteral("SJUST")});
    const int lesDeux =
        f->CompteReference(QStringLiteral("4633"), {}, {QStringLiteral("ZJUST"), QStringLiteral("SJUST")});
    const int exclu =
        f->CompteReference(QStringLiteral("4634"), {}, {QStringLiteral("ZJUST"), QStringLiteral("NTAVO")});
    const int c4631 = Compte("4631", zjust);
    Mouvement(c4631, "100", "0", QStringLiteral("BE"));
    Mouvement(c4631, "30", "12");
    // Goes to the fixture directly because the origin must be a null variant, which the QString
    // parameter of Mouvement does not express.
    f->Ecriture(etab, QVariant(), {{c4631, M("5"), M("0")}});
    Mouvement(Compte("4632", sjust), "0", "40");
    Mouvement(Compte("4633", lesDeux), "8", "0");
    Mouvement(Compte("4634", exclu), "9", "0");
    Compte("4635", zjust); // no line
    f->Entrer(etab);

    QList<TCompteDev> liste;
    ASSERT_TRUE(module.ChargerComptesAJustifier(liste));
    // The assertion stops the test when the list is shorter than expected; the lines below index
    // it up to 2.
    ASSERT_EQ(Numeros(liste),
              (QStringList{QStringLiteral("4631"), QStringLiteral("4632"), QStringLiteral("4633")}));
    EXPECT_EQ(liste[0].Autorisation, QStringLiteral("ZJUST"));
    EXPECT_EQ(liste[0].Debit, M("135")); // 100 + 30 + 5
    // The opening 100 is already part of the total debit of 135: DebitBE is a share of Debit, not
    // an amount to add to it.
    EXPECT_EQ(liste[0].DebitBE, M("100"));
    EXPECT_EQ(liste[0].Credit, M("12"));
    EXPECT_EQ(liste[1].Autorisation, QStringLiteral("SJUST"));
    // An account with both codes is listed once, under 'ZJUST'.
    EXPECT_EQ(liste[2].Autorisation, QStringLiteral("ZJUST"));
}

// Subdivision accounts of one reference account stand together when their balances, and their opening
// balances, all go the same way.
TEST_F(CalculDeveloppements, LesSubdivisionsDeMemeSensSontRegroupees) {
    struct Cas {
        const char* nom;
        const char* d4111;
        const char* c4111;
        const char* d4112;
        const char* c4112;
        const char* ouverture4111; // opening debit of 4111
        const char* ouverture4112; // opening credit of 4112
        int nombre;                // items after grouping
    };
    // The sense of an account is that of debit less credit. In the first case 100 and 50 are both
    // in debit and become one item; in the second, 4112 at −50 goes the other way and both remain.
    // At 50 / 50 account 4112 has no sense and cannot oppose 4111. In the last case the balances
    // agree but the opening ones, 10 in debit and 5 in credit, are enough to keep the accounts
    // apart.
    const Cas cas[] = {
        {"deux soldes debiteurs", "100", "0", "50", "0", "0", "0", 1},
        {"un solde crediteur", "100", "0", "0", "50", "0", "0", 2},
        {"un solde nul ne compte pas", "100", "0", "50", "50", "0", "0", 1},
        // Both balances in debit (110 and 45), but the opening balances go both ways.
        {"ouvertures de sens contraire", "100", "0", "50", "0", "10", "5", 2},
    };
    for (const Cas& c : cas) {
        // Compte and Mouvement work on the member, so replacing it moves the whole case to a new
        // establishment, free of the accounts of the previous one.
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
        const int reference = f->CompteReference(QStringLiteral("411"), {}, {QStringLiteral("ZJUST")});
        const int c4111 = Compte("4111", reference, true);
        const int c4112 = Compte("4112", reference, true);
        Mouvement(c4111, c.d4111, c.c4111);
        Mouvement(c4112, c.d4112, c.c4112);
        // In the first three cases the opening amounts are 0, so these entries give the opening
        // balances no sense and do not influence the grouping.
        Mouvement(c4111, c.ouverture4111, "0", QStringLiteral("BE"));
        Mouvement(c4112, "0", c.ouverture4112, QStringLiteral("BE"));
        f->Entrer(etab);

        QList<TCompteDev> liste;
        module.ChargerComptesAJustifier(liste);
        // Grouping is a separate step that rewrites the list in place, and it needs the list
        // ChargerComptesAJustifier has filled.
        module.RegrouperComptes(liste);
        ASSERT_EQ(liste.size(), c.nombre) << c.nom;
        if (c.nombre == 1) {
            // A grouped item takes the number of the reference account and the sums of its
            // accounts, opening amounts included: 150 in debit for the first case. The number is
            // asked of the fixture, not assumed to be the 411 requested.
            EXPECT_TRUE(liste[0].Regroupe) << c.nom;
            EXPECT_EQ(liste[0].Numero, f->NumeroReference(reference)) << c.nom;
            EXPECT_EQ(liste[0].Debit, M(c.d4111) + M(c.d4112) + M(c.ouverture4111)) << c.nom;
            EXPECT_EQ(liste[0].Credit, M(c.c4111) + M(c.c4112) + M(c.ouverture4112)) << c.nom;
        } else {
            EXPECT_EQ(Numeros(liste), (QStringList{QStringLiteral("4111"), QStringLiteral("4112")})) << c.nom;
        }
    }
}

TEST_F(CalculDeveloppements, UnCompteMarqueNRGRPNEstRegroupeQuePourLEditionQuiLIgnore) {
    const int reference =
        f->CompteReference(QStringLiteral("411"), {}, {QStringLiteral("ZJUST"), QStringLiteral("NRGRP")});
    // Both balances are in debit, so without 'NRGRP' the two accounts would form one item.
    Mouvement(Compte("4111", reference, true), "100", "0");
    Mouvement(Compte("4112", reference, true), "50", "0");
    f->Entrer(etab);
    // Pairs of a CodeReseau value and the number of items expected: with 0 the mark is ignored and
    // one item is left, with 1 and 2 it is obeyed and both accounts stay.
    for (const auto& [code, nombre] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 2}}) {
        CodeReseau = code;
        QList<TCompteDev> liste;
        module.ChargerComptesAJustifier(liste);
        module.RegrouperComptes(liste);
        EXPECT_EQ(liste.size(), nombre) << "edition " << code;
    }
}

// 4011: balance 300, of which 100 justified by an attached statement, lines 200: justified. 4012:
// balance 300, lines 150: not justified, set back to unprinted with piece 18. 4013 ('SJUST') balanced:
// its development goes and it leaves the list.
TEST_F(CalculDeveloppements, LaVerificationCompareChaqueDeveloppementAuSolde) {
    const int zjust = f->CompteReference(QStringLiteral("401"), {}, {QStringLiteral("ZJUST")});
    const int sjust = f->CompteReference(QStringLiteral("4013"), {}, {QStringLiteral("SJUST")});
    // 4011 and 4012 share a reference account and a sense, but they are not subdivisions, so each
    // is checked on its own.
    const int c4011 = Compte("4011", zjust);
    const int c4012 = Compte("4012", zjust);
    const int c4013 = Compte("4013", sjust);
    Mouvement(c4011, "300", "0");
    Mouvement(c4012, "300", "0");
    Mouvement(c4013, "70", "70");
    const int juste = Developpement(c4011, 0, true, {{"120", "0"}, {"80", "0"}}, "100");
    const int faux = Developpement(c4012, 0, true, {{"150", "0"}});
    const int obsolete = Developpement(c4013, 0, true, {{"70", "0"}});
    // The marks must be set before the check runs, since the test looks at which of them the check
    // removes.
    MarquerPieces();
    f->Entrer(etab);

    QList<TCompteDev> liste;
    int nombre = 0;
    // A verdict of 1 means that at least one account is not justified, here 4012.
    EXPECT_EQ(module.ControlerDeveloppementsSoldes(false, liste, nombre, 0), 1);
    EXPECT_FALSE(dmMain->EnTransaction()); // its own deletions committed
    EXPECT_EQ(nombre, 2);
    ASSERT_EQ(Numeros(liste), (QStringList{QStringLiteral("4011"), QStringLiteral("4012")}));
    EXPECT_TRUE(liste[0].Coherent);
    EXPECT_TRUE(liste[0].Edite);
    EXPECT_EQ(liste[0].DeveloppementId, juste);
    // The total of the lines alone: the 100 of the attached statement is not in it, although it
    // counts in the comparison, 200 + 100 = 300.
    EXPECT_EQ(liste[0].DebitLignes, M("200"));
    EXPECT_FALSE(liste[1].Coherent);
    EXPECT_FALSE(liste[1].Edite);
    EXPECT_EQ(Edite(QStringLiteral("DEVELOPPEMENTS"), QStringLiteral("DEVELOPPEMENT_ID"), faux),
              QStringLiteral("N"));
    EXPECT_EQ(PieceEditee("18"), QStringLiteral("N"));
    EXPECT_EQ(PieceEditee("20"), QStringLiteral("O")); // the lodgings' piece is left alone
    // The development agreed with neither side of a live balance: 70 − 70 leaves nothing to
    // justify. It must go together with its lines, or these would be left without a parent.
    EXPECT_FALSE(Existe(QStringLiteral("DEVELOPPEMENTS"), QStringLiteral("DEVELOPPEMENT_ID"), obsolete));
    EXPECT_FALSE(
        Existe(QStringLiteral("LIGNES_DEVELOPPEMENTS"), QStringLiteral("DEVELOPPEMENT_ID"), obsolete));

    // Filtered, only the justified account stays; the count is still that of the accounts to justify.
    liste.clear();
    // The verdict stays 1 although the list shows only a justified account: the filter shortens
    // the list, it does not change what was judged.
    EXPECT_EQ(module.ControlerDeveloppementsSoldes(true, liste, nombre, 0), 1);
    EXPECT_EQ(Numeros(liste), QStringList{QStringLiteral("4011")});
    EXPECT_EQ(nombre, 2);
}

// Without any saved development, an 'SJUST' account without balance has nothing to justify: when no
// other account is left, everything is justified.
TEST_F(CalculDeveloppements, SansDeveloppementUnCompteSJUSTSoldeNeBloquePas) {
    const int sjust = f->CompteReference(QStringLiteral("4013"), {}, {QStringLiteral("SJUST")});
    Mouvement(Compte("4013", sjust), "70", "70");
    f->Entrer(etab);
    QList<TCompteDev> liste;
    int nombre = 5;
    // Here the verdict is 0 and not 2: an account to justify does exist, it merely has no balance.
    // The count is also written, 5 becoming 0, whereas a verdict of 2 leaves it as it was.
    EXPECT_EQ(module.ControlerDeveloppementsSoldes(false, liste, nombre, 0), 0);
    EXPECT_EQ(nombre, 0);

    // A second account on the same reference, this time with a balance of 70 and no development,
    // turns the verdict to 1. 4013 still does not appear in the list.
    Mouvement(Compte("4014", sjust), "70", "0");
    EXPECT_EQ(module.ControlerDeveloppementsSoldes(false, liste, nombre, 0), 1);
    EXPECT_EQ(Numeros(liste), QStringList{QStringLiteral("4014")});
}

// A development saved for the other shape no longer applies: account by account once the accounts are
// grouped, grouped once they are not.
TEST_F(CalculDeveloppements, UnDeveloppementDeLAutreFormeEstSupprime) {
    const int reference = f->CompteReference(QStringLiteral("411"), {}, {QStringLiteral("ZJUST")});
    const int c4111 = Compte("4111", reference, true);
    const int c4112 = Compte("4112", reference, true);
    Mouvement(c4111, "100", "0");
    Mouvement(c4112, "50", "0");
    // Two developments are saved for the same accounts, one in each shape. Both accounts are in
    // debit, so the grouped shape applies: its 150 matches 100 + 50, while the one for 4111 alone
    // is out of place even though its 100 is right.
    const int parCompte = Developpement(c4111, 0, false, {{"100", "0"}});
    const int groupe = Developpement(0, reference, true, {{"150", "0"}});
    f->Entrer(etab);

    QList<TCompteDev> liste;
    int nombre = 0;
    EXPECT_EQ(module.ControlerDeveloppementsSoldes(false, liste, nombre, 0), 0);
    ASSERT_EQ(liste.size(), 1);
    EXPECT_EQ(liste[0].DeveloppementId, groupe);
    EXPECT_FALSE(Existe(QStringLiteral("DEVELOPPEMENTS"), QStringLiteral("DEVELOPPEMENT_ID"), parCompte));
    EXPECT_FALSE(
        Existe(QStringLiteral("LIGNES_DEVELOPPEMENTS"), QStringLiteral("DEVELOPPEMENT_ID"), parCompte));

    // 4112 turns to a credit balance: the accounts part, and the grouped development goes.
    Mouvement(c4112, "0", "80");
    // The balance of 4112 is now 50 − 80 = −30 against 100 in debit on 4111. Neither account has a
    // development of its own any more, as the first call deleted the one of 4111, hence the
    // verdict of 1.
    EXPECT_EQ(module.ControlerDeveloppementsSoldes(false, liste, nombre, 0), 1);
    // The list still held the grouped item when it was passed in; finding just the two accounts
    // shows that the call replaces its contents.
    EXPECT_EQ(Numeros(liste), (QStringList{QStringLiteral("4111"), QStringLiteral("4112")}));
    EXPECT_FALSE(Existe(QStringLiteral("DEVELOPPEMENTS"), QStringLiteral("DEVELOPPEMENT_ID"), groupe));
}

// Inside the caller's transaction (the main window's menu refresh), the deletions stay the caller's to
// commit or to roll back.
TEST_F(CalculDeveloppements, DansLaTransactionDeLAppelantLesSuppressionsLuiReviennent) {
    const int sjust = f->CompteReference(QStringLiteral("4013"), {}, {QStringLiteral("SJUST")});
    const int c4013 = Compte("4013", sjust);
    Mouvement(c4013, "70", "70");
    const int obsolete = Developpement(c4013, 0, true, {{"70", "0"}});
    f->Entrer(etab);
    // The transaction is opened here, before the check, and the check is given 1 as its last
    // argument where the other tests give 0.
    ASSERT_TRUE(dmMain->StartTrans(true));
    QList<TCompteDev> liste;
    int nombre = 0;
    // The verdict already treats the balanced account as settled, before anything is committed.
    EXPECT_EQ(module.ControlerDeveloppementsSoldes(false, liste, nombre, 1), 0);
    EXPECT_TRUE(dmMain->EnTransaction());
    EXPECT_TRUE(Existe(QStringLiteral("DEVELOPPEMENTS"), QStringLiteral("DEVELOPPEMENT_ID"),
                       obsolete)); // not committed
    // After the rollback the development is back in force, so a caller that rolls back must not
    // rely on the verdict it received before.
    dmMain->RollbackTrans();
    EXPECT_TRUE(Existe(QStringLiteral("DEVELOPPEMENTS"), QStringLiteral("DEVELOPPEMENT_ID"), obsolete));
}

// Title accounts: 861 holds 5 titles of 100 (a debit balance of 500) and its development says so; 862
// holds nothing any more and keeps an old development; 863 holds 300 without development.
TEST_F(CalculDeveloppements, LesDeveloppementsDeTitres) {
    const int titres = f->CompteReference(QStringLiteral("861"), {QStringLiteral("TVALP")});
    const int contrepartie = f->CompteReference(QStringLiteral("862"), {QStringLiteral("TVALC")});
    const int c861 = Compte("861", titres);
    Mouvement(c861, "500", "0");
    // The lines add up: 3 × 100 + 2 × 100 = 500, the balance of 861.
    DeveloppementTitre(c861, true, {{3, "100"}, {2, "100"}});
    f->Entrer(etab);
    // A verdict of 1 means that there are title accounts to justify and that their developments
    // agree.
    EXPECT_EQ(module.ControlerDeveloppementsTitres(etab), 1);

    const int c862 = Compte("8621", contrepartie);
    Mouvement(c862, "0", "20");
    // One title of 20 equals the credit on 8621, yet the development is removed below: on this
    // credit balance, matching amounts are not enough to keep it.
    const int ancien = DeveloppementTitre(c862, true, {{1, "20"}});
    EXPECT_EQ(module.ControlerDeveloppementsTitres(etab), 0);
    // −1 stands for an account without a development; the lines must have gone with it.
    EXPECT_EQ(module.IdDeveloppementTitre(c862), -1);
    EXPECT_FALSE(Existe(QStringLiteral("LIGNES_DEVELOPPEMENTS_TITRES"),
                        QStringLiteral("DEVELOPPEMENT_TITRE_ID"), ancien));

    Mouvement(Compte("863", titres), "300", "0");
    // One account without a development is enough for −1, although that of 861 still agrees.
    EXPECT_EQ(module.ControlerDeveloppementsTitres(etab), -1);
}

TEST_F(CalculDeveloppements, UnDeveloppementDeTitresFauxRedevientNonEdite) {
    const int titres = f->CompteReference(QStringLiteral("861"), {QStringLiteral("TVALP")});
    const int c861 = Compte("861", titres);
    Mouvement(c861, "500", "0");
    const int dev = DeveloppementTitre(c861, true, {{4, "100"}}); // 400 for a balance of 500
    MarquerPieces();
    f->Entrer(etab);
    EXPECT_EQ(module.ControlerDeveloppementsTitres(etab), -1);
    EXPECT_EQ(Edite(QStringLiteral("DEVELOPPEMENTS_TITRES"), QStringLiteral("DEVELOPPEMENT_TITRE_ID"), dev),
              QStringLiteral("N"));
    // A wrong title development takes the mark off piece 19, where those of ordinary accounts
    // affect piece 18. Piece 21 keeps its mark, so the change is limited to the piece concerned.
    EXPECT_EQ(PieceEditee("19"), QStringLiteral("N"));
    EXPECT_EQ(PieceEditee("21"), QStringLiteral("O"));
    EXPECT_TRUE(module.ExisteDeveloppementTitreNonEdite());
}

TEST_F(CalculDeveloppements, SansCompteDeTitresLeCompteRenduEstMoinsDeux) {
    f->Entrer(etab);
    // No title account at all has its own verdict, −2, distinct from the −1 of an account that is
    // not justified.
    EXPECT_EQ(module.ControlerDeveloppementsTitres(etab), -2);
}

// The printed marks of the establishment's developments, and only of them.
TEST_F(CalculDeveloppements, LesMarquesDEditionDesDeveloppements) {
    const int reference = f->CompteReference(QStringLiteral("411"), {}, {QStringLiteral("ZJUST")});
    const int c4111 = Compte("4111", reference, true);
    const int titres = Compte("861", f->CompteReference(QStringLiteral("861"), {QStringLiteral("TVALP")}));
    // The developments are saved without lines because marks alone are tested here; their amounts
    // play no part.
    Developpement(c4111, 0, true, {});
    Developpement(0, reference, true, {});
    const int titre = DeveloppementTitre(titres, true, {});
    // Another establishment's developments are neither counted nor changed.
    const QString autre = FixtureComptable::NouvelEtablissement();
    f->Etablissement(autre, autre);
    // These title accounts use the same reference account as the first establishment's 4111, so
    // nothing but the establishment of the account tells them apart. One is printed and the other
    // not, so a change in either direction would show.
    const int autreNonEdite =
        DeveloppementTitre(f->Compte(autre, QStringLiteral("861"), reference), false, {});
    const int autreEdite = DeveloppementTitre(f->Compte(autre, QStringLiteral("862"), reference), true, {});
    MarquerPieces();
    f->Entrer(etab);

    // The count covers the development of 4111 and the grouped one, not the title development. It
    // falls to 0 once their marks are removed, so it is a count of printed developments, not of
    // saved ones.
    EXPECT_EQ(module.NbDeveloppements(), 2);
    EXPECT_FALSE(module.ExisteDeveloppementTitreNonEdite());
    // With −1 for the account, the call reaches all those of the establishment entered. The second
    // argument chooses between ordinary and title developments, the third is the mark to write.
    // Removing the mark also unmarks the matching piece, 18 here and 19 for titles.
    module.MajEditeDeveloppementsCompte(-1, false, false);
    EXPECT_EQ(module.NbDeveloppements(), 0);
    EXPECT_EQ(PieceEditee("18"), QStringLiteral("N"));
    module.MajEditeDeveloppementsCompte(-1, true, false);
    EXPECT_EQ(Edite(QStringLiteral("DEVELOPPEMENTS_TITRES"), QStringLiteral("DEVELOPPEMENT_TITRE_ID"), titre),
              QStringLiteral("N"));
    EXPECT_EQ(PieceEditee("19"), QStringLiteral("N"));
    EXPECT_EQ(
        Edite(QStringLiteral("DEVELOPPEMENTS_TITRES"), QStringLiteral("DEVELOPPEMENT_TITRE_ID"), autreEdite),
        QStringLiteral("O"));
    EXPECT_EQ(Edite(QStringLiteral("DEVELOPPEMENTS_TITRES"), QStringLiteral("DEVELOPPEMENT_TITRE_ID"),
                    autreNonEdite),
              QStringLiteral("N"));
    // Passing 0 marks the account development and the grouped one together, which brings the count
    // back to 2.
    module.MajEditeDeveloppements(0, true);
    EXPECT_EQ(module.NbDeveloppements(), 2);
}

} // namespace
