/*
 * Exercises the two account balances, piece 2 (general values) and piece 8 (inactive values), from
 * ledger lines in a test database through to computed rows, report pages, DBF file and edition
 * mark. PetitExercice fills a fresh establishment with hand-computed entries. The Balances fixture
 * then enters it as a chosen user, and the tests drive the data modules directly or through the
 * wizard. Expected values are compared as text joined with "|", so that a failure shows whole
 * rows. An establishment and its entries must exist before Entrer is called, and a preview handler
 * must be set up before the call that opens the preview. A last comparison sets piece 2 against
 * SQL sums over the demo year.
 */
#include "AssistBalanceValGen.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistBalanceValGen.h"
#include "UdmAssistBalanceValIna.h"
#include "UdmMain.h"
#include "support/DocumentLu.h"
#include "support/OutilsExternes.h"

#include "../report/support/ImprimanteEnregistreuse.h"

#include <ApercuRapport.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// These two are the UTILISATEUR_ID values that PetitExercice links to its establishment through
// ACCEDE: user 1 with profile 1, user 2 with profile 2. The wizard test expects marking and
// writing for the first and neither for the second.
constexpr int Admin = 1;
constexpr int Lecteur = 2;

// Goes through fromUtf8 because the expected texts hold accented letters, as in "L'édition est
// terminée.".
QStringList Textes(std::initializer_list<const char*> textes) {
    QStringList liste;
    for (const char* texte : textes)
        liste << QString::fromUtf8(texte);
    return liste;
}

// Two fixed decimals make amounts comparable as text: a zero reads "0.00" in every expected row.
QString Texte(const Montant& m) {
    return m.versTexte(2);
}

// A row as the expectations write it: number, label, the six amounts.
QString Decrire(const TObjBalance& l) {
    return QStringList{l.Numero,
                       l.Libelle,
                       Texte(l.DebitEntree),
                       Texte(l.CreditEntree),
                       Texte(l.DebitExercice),
                       Texte(l.CreditExercice),
                       Texte(l.DebitSortie),
                       Texte(l.CreditSortie)}
        .join(u'|');
}

// Keeps the order of the list, so a comparison with the expected rows also checks how the balance
// sorts its accounts and where it puts the class totals.
QStringList Decrire(const QList<TObjBalance>& lignes) {
    QStringList textes;
    for (const TObjBalance& l : lignes)
        textes << Decrire(l);
    return textes;
}

// Same six amounts in the same order as a row, without number and label; a class total can
// therefore be appended to a "4|TOTAUX CLASSE 4|" prefix or compared alone.
QString Decrire(const TObjTotaux& t) {
    return QStringList{Texte(t.DebitEntree),    Texte(t.CreditEntree), Texte(t.DebitExercice),
                       Texte(t.CreditExercice), Texte(t.DebitSortie),  Texte(t.CreditSortie)}
        .join(u'|');
}

// The records of a DBF file as Debian's dbfread reads them, the values separated by "|".
QStringList Enregistrements(const QString& chemin, QStringList* champs = nullptr) {
    const QJsonObject table = LireAvecDbfread(chemin);
    // The field descriptions are wanted by one caller only, so the default null pointer skips
    // them. Each is an array of name, type, length and decimals, giving for example "VZVZ1 N 15
    // 2".
    if (champs)
        for (const QJsonValue& champ : table.value(QStringLiteral("fields")).toArray()) {
            const QJsonArray c = champ.toArray();
            *champs << QStringLiteral("%1 %2 %3 %4")
                           .arg(c.at(0).toString(), c.at(1).toString())
                           .arg(c.at(2).toInt())
                           .arg(c.at(3).toInt());
        }
    QStringList lignes;
    for (const QJsonValue& enregistrement : table.value(QStringLiteral("records")).toArray()) {
        QStringList valeurs;
        // A JSON number is rendered through toInt, which yields 0 for a fraction, so this suits
        // whole numbers such as the 9 of TRIM. The amounts keep their decimals because they arrive
        // as strings. A null value becomes an empty text, which leaves two separators side by
        // side.
        for (const QJsonValue& valeur : enregistrement.toArray())
            valeurs << (valeur.isDouble() ? QString::number(valeur.toInt()) : valeur.toString());
        lignes << valeurs.join(u'|');
    }
    return lignes;
}

// A small year worked out by hand: opening entries, the year's entries, the closing entries of classes 6
// and 7, and inactive values. Subdivisions of 411 merge (a zero balance never conflicts); those of 401
// have balances of opposite signs, those of 416 opening balances of opposite signs; 443's are never
// merged ('NRGRP'); 419 is no subdivision, so 4191 stays beside it; 4686 moves by nothing.
class PetitExercice {
public:
    // Builds everything in the constructor, in a new establishment on each construction, so
    // several instances in one test do not share entries or edition marks. Accounts come first and
    // entries second, because Ecrire looks up the account ids in m_comptes.
    explicit PetitExercice(FixtureComptable& f) : m_f(f), m_etab(FixtureComptable::NouvelEtablissement()) {
        f.Etablissement(m_etab, m_etab, 2);
        // The access rows must be in place before Entrer loads the user's rights.
        for (const auto& [utilisateur, profil] : {std::pair{1, 1}, std::pair{2, 2}})
            f.Inserer(QStringLiteral("ACCEDE"), {{QStringLiteral("UTILISATEUR_ID"), utilisateur},
                                                 {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
                                                 {QStringLiteral("PROFIL_ID"), profil}});
        Reference411 = f.CompteReference(QStringLiteral("411"));
        const int r401 = f.CompteReference(QStringLiteral("401"));
        const int r416 = f.CompteReference(QStringLiteral("416"));
        const int r419 = f.CompteReference(QStringLiteral("419"));
        // 4431 and 4432 both end in credit, 100 and 50, so their signs alone would let them merge.
        // Finding two rows in the result shows that the reference account's 'NRGRP' is what keeps
        // them apart.
        const int r443 = f.CompteReference(QStringLiteral("443"), {}, {QStringLiteral("NRGRP")});
        const int r861 = f.CompteReference(QStringLiteral("861"));
        // 'BLOUV' sets 890 apart as the opening-balance account: piece 2 leaves it out of its
        // rows, while piece 8 lists it.
        const int blouv = f.CompteReference(QStringLiteral("890"), {QStringLiteral("BLOUV")});
        // Creates an account and remembers its id under its number. A reference of 0 means that
        // the account gets a reference account of its own number; subdivisions pass the shared one
        // instead.
        const auto compte = [&](const QString& numero, int reference = 0, bool subdivision = false) {
            m_comptes[numero] =
                f.Compte(m_etab, numero, reference ? reference : f.CompteReference(numero), subdivision);
        };
        for (const char* n : {"102", "120", "2183", "515", "601", "706", "4686", "865", "862"})
            compte(QString::fromLatin1(n));
        compte(QStringLiteral("890"), blouv);
        compte(QStringLiteral("4111"), Reference411, true);
        compte(QStringLiteral("4112"), Reference411, true);
        compte(QStringLiteral("4011"), r401, true);
        compte(QStringLiteral("4012"), r401, true);
        compte(QStringLiteral("4161"), r416, true);
        compte(QStringLiteral("4162"), r416, true);
        // 419 carries the number of its own reference account and is not flagged as a subdivision,
        // unlike 4191 below. Both end in credit, 30 and 20, so it is the flag and not the sign
        // that prevents the merge.
        compte(QStringLiteral("419"), r419);
        compte(QStringLiteral("4191"), r419, true);
        compte(QStringLiteral("4431"), r443, true);
        compte(QStringLiteral("4432"), r443, true);
        compte(QStringLiteral("8611"), r861, true);
        compte(QStringLiteral("8612"), r861, true);

        // Opening entries. Without the 500 on both sides of 890 they come to 10020 in debit (6000
        // + 300 + 50 + 3670) and 10020 in credit (10000 + 20), the opening totals piece 2 must
        // show.
        Ecrire("BE", {{"102", "0", "10000"},
                      {"2183", "6000", "0"},
                      {"4111", "300", "0"},
                      {"4161", "50", "0"},
                      {"4162", "0", "20"},
                      {"515", "3670", "0"},
                      {"890", "500", "0"},
                      {"890", "0", "500"}});
        // Each entry from here on has equal debits and credits. That is what makes the general
        // totals balance, so an amount changed on one line needs its counterpart, and the expected
        // rows and totals with it.
        Ecrire("MD", {{"2183", "1500", "0"}, {"515", "0", "1500"}});
        Ecrire("RC", {{"4111", "1000", "0"}, {"706", "0", "1000"}});
        Ecrire("EN", {{"515", "800", "0"}, {"4111", "0", "800"}});
        Ecrire("RC", {{"4112", "200", "0"}, {"706", "0", "200"}});
        Ecrire("EN", {{"515", "50", "0"}, {"4112", "0", "50"}});
        Ecrire("MD", {{"601", "700", "0"}, {"4011", "0", "700"}});
        Ecrire("OD", {{"4012", "100", "0"}, {"515", "0", "100"}, {"4686", "0", "0"}});
        Ecrire("OD", {{"515", "150", "0"}, {"4431", "0", "100"}, {"4432", "0", "50"}});
        // After this entry 4161 stands at 50 - 10 = 40 in debit and 4162 at 60 - 20 = 40 in debit.
        // Their closing balances agree, so only the opening ones, 50 in debit against 20 in
        // credit, keep the two rows separate.
        Ecrire("OD", {{"4161", "0", "10"}, {"4162", "60", "0"}, {"515", "10", "0"}, {"515", "0", "60"}});
        Ecrire("OD", {{"419", "0", "30"}, {"4191", "0", "20"}, {"515", "50", "0"}});
        // Closes 706 (1000 + 200 = 1200) and 601 (700) and carries the difference of 500 to 120.
        // Accounts 601 and 706 then end at zero but still appear in piece 2, because they did
        // move.
        Ecrire("VZ", {{"706", "1200", "0"}, {"601", "0", "700"}, {"120", "0", "500"}});
        // Inactive values: a subdivision run that is never merged, an account moved by nothing.
        Ecrire("BE", {{"8611", "100", "0"}, {"865", "0", "100"}}, QStringLiteral("I"));
        // 8611 and 8612 have balances on the same side and share a reference account, so the signs
        // would allow a merge; 862 has a line of zero on both sides. Piece 8 must still show the
        // three of them as separate rows.
        Ecrire("OD", {{"8611", "20", "0"}, {"8612", "5", "0"}, {"865", "0", "25"}, {"862", "0", "0"}},
               QStringLiteral("I"));
    }

    const QString& Etablissement() const { return m_etab; }
    int Reference411 = 0;

private:
    // Amounts are written as decimal text and handed to the database as such, without passing
    // through a binary floating-point value.
    struct TLigne {
        const char* numero;
        const char* debit;
        const char* credit;
    };
    // Inserts one entry header and its lines for this establishment, in general values "G" unless
    // told otherwise. The new id also serves as entry number, which keeps the numbers distinct.
    void Ecrire(const char* origine, std::initializer_list<TLigne> lignes,
                const QString& valeurs = QStringLiteral("G")) {
        const int ecriture = FixtureComptable::NouvelId();
        m_f.Inserer(QStringLiteral("ECRITURES"), {{QStringLiteral("ECRITURE_ID"), ecriture},
                                                  {QStringLiteral("ETABLISSEMENT_ID"), m_etab},
                                                  {QStringLiteral("VALEURS"), valeurs},
                                                  {QStringLiteral("NUMERO_ECRITURE"), ecriture},
                                                  {QStringLiteral("ORIGINE"), QString::fromLatin1(origine)}});
        // The account must already be in m_comptes: value() returns 0 for an unknown number
        // instead of failing here.
        for (const TLigne& l : lignes)
            m_f.Inserer(QStringLiteral("LIGNES_ECRITURES"),
                        {{QStringLiteral("LIGNE_ECRITURE_ID"), FixtureComptable::NouvelId()},
                         {QStringLiteral("ECRITURE_ID"), ecriture},
                         {QStringLiteral("COMPTE_CG_ID"), m_comptes.value(QString::fromLatin1(l.numero))},
                         {QStringLiteral("DEBIT"), QString::fromLatin1(l.debit)},
                         {QStringLiteral("CREDIT"), QString::fromLatin1(l.credit)}});
    }

    FixtureComptable& m_f;
    QString m_etab;
    QHash<QString, int> m_comptes;
};

class Balances : public TestAvecBase {
protected:
    // Runs before the fixture's members are destroyed, so the global pointer never outlives the
    // TUser held by user.
    void TearDown() override { UtilisateurCourant = nullptr; }

    // Puts the test in the position of a logged-in user: it creates the ORDANEL record whose marks
    // Editee reads, enters the establishment, loads the rights and only then publishes the user.
    // Tests may call it again to change establishment or user.
    void Entrer(const QString& etablissement, int utilisateur) {
        ordanel = f.CreerOrdanel(etablissement);
        f.Entrer(etablissement);
        user = std::make_unique<TUser>(utilisateur, QStringLiteral("ESSAI"), QString());
        user->ChargerDroits();
        UtilisateurCourant = user.get();
        dossierEtab = CheminDossierEtab(etablissement);
        // Clears files left by earlier runs, so a FVZAC1.DBF found afterwards was written by the
        // code under test.
        QDir(dossierEtab).removeRecursively();
    }

    // Reads the edition mark of one piece for the current ordanel, "O" once marked and "N"
    // otherwise. It depends on Entrer having set ordanel.
    QString Editee(const QString& numero) {
        return f
            .Valeur(QStringLiteral("SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN PIECES_TAVO P"
                                   " ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = :NUMERO"
                                   " WHERE EP.ORDANEL_ID = :ORDANEL"),
                    {{QStringLiteral("NUMERO"), numero}, {QStringLiteral("ORDANEL"), ordanel}})
            .toString();
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    // Stands in for a real printer and records the jobs, whose document name one test reads back.
    TInstallationImprimante imprimante;
    std::unique_ptr<TUser> user;
    QString dossierEtab;
    int ordanel = 0;
};

// Rows of class 4, with "%1" in place of the number of the merged 411 row, which is known only
// once the fixture has created the reference account. That row adds 4111 and 4112: 1000 + 200 =
// 1200 in debit, 800 + 50 = 850 in credit, and 300 + 1200 - 850 = 650 left in debit.
const QStringList Classe4 = Textes({
    "4011|Compte 4011|0.00|0.00|0.00|700.00|0.00|700.00",
    "4012|Compte 4012|0.00|0.00|100.00|0.00|100.00|0.00",
    "%1|Compte 411|300.00|0.00|1200.00|850.00|650.00|0.00",
    "4161|Compte 4161|50.00|0.00|0.00|10.00|40.00|0.00",
    "4162|Compte 4162|0.00|20.00|60.00|0.00|40.00|0.00",
    "419|Compte 419|0.00|0.00|0.00|30.00|0.00|30.00",
    "4191|Compte 4191|0.00|0.00|0.00|20.00|0.00|20.00",
    "4431|Compte 4431|0.00|0.00|0.00|100.00|0.00|100.00",
    "4432|Compte 4432|0.00|0.00|0.00|50.00|0.00|50.00",
});

// Piece 2 on the small year: every row (merged or not), the class totals, the recapitulation and the
// general totals, which balance; FVZAC1.DBF read back by an independent reader holds the same rows, the
// eight recapitulation records and the "TCLASSE" record. Prepared for the complete edition by a user
// with full rights: the file is written, nothing is marked.
TEST_F(Balances, Piece2SurUnPetitExercice) {
    PetitExercice exercice(f);
    Entrer(exercice.Etablissement(), Admin);
    TdmAssistBalanceValGen balance;
    balance.ImprimerPiece2(1);

    // Accounts follow in text order of their numbers, so 2183 comes after 120. 4686 is absent
    // because its only line is zero, and 890 and the inactive accounts because they do not belong
    // to this piece.
    QStringList attendu = Textes({"102|Compte 102|0.00|10000.00|0.00|0.00|0.00|10000.00",
                                  "120|Compte 120|0.00|0.00|0.00|500.00|0.00|500.00",
                                  "2183|Compte 2183|6000.00|0.00|1500.00|0.00|7500.00|0.00"});
    const QString numero411 = f.NumeroReference(exercice.Reference411);
    for (const QString& l : Classe4)
        attendu << QString(l).replace(QStringLiteral("%1"), numero411);
    // For 515 the debits are 800 + 50 + 150 + 10 + 50 = 1060 and the credits 1500 + 100 + 60 =
    // 1660, hence 3670 + 1060 - 1660 = 3070.
    attendu << QStringLiteral("515|Compte 515|3670.00|0.00|1060.00|1660.00|3070.00|0.00")
            << QStringLiteral("601|Compte 601|0.00|0.00|700.00|700.00|0.00|0.00")
            << QStringLiteral("706|Compte 706|0.00|0.00|1200.00|1200.00|0.00|0.00");
    // Totals of classes 1 to 8, zero for classes 3 and 8 which have no row. The closing columns
    // add up the closing balances of the rows without netting them: class 4 gives 100 + 650 + 40 +
    // 40 = 830 in debit beside 900 in credit.
    const QStringList totaux =
        Textes({"0.00|10000.00|0.00|500.00|0.00|10500.00", "6000.00|0.00|1500.00|0.00|7500.00|0.00",
                "0.00|0.00|0.00|0.00|0.00|0.00", "350.00|20.00|1360.00|1760.00|830.00|900.00",
                "3670.00|0.00|1060.00|1660.00|3070.00|0.00", "0.00|0.00|700.00|700.00|0.00|0.00",
                "0.00|0.00|1200.00|1200.00|0.00|0.00", "0.00|0.00|0.00|0.00|0.00|0.00"});
    // The class totals sit at the end of Comptes itself, after the accounts. Both "%1" are filled
    // by the single arg call.
    for (int c = 1; c <= 8; ++c)
        attendu << QStringLiteral("%1|TOTAUX CLASSE %1|").arg(c) + totaux.at(c - 1);
    EXPECT_EQ(Decrire(balance.Comptes).join(u'\n'), attendu.join(u'\n'));
    // TotauxClasses counts from 0, so classes 1 to 8 take indexes 0 to 7 and index 8 holds the
    // general totals.
    EXPECT_EQ(Decrire(balance.TotauxClasses[8]),
              QStringLiteral("10020.00|10020.00|5820.00|5820.00|11400.00|11400.00"));
    // Counts the account rows alone, although Comptes also holds the eight recapitulation rows.
    EXPECT_EQ(balance.NombreLignesComptes(), 15);

    QStringList champs;
    const QStringList fichier = Enregistrements(dossierEtab + QStringLiteral("/FVZAC1.DBF"), &champs);
    EXPECT_EQ(champs, Textes({"ANEX D 8 0", "TRIM N 1 0", "VZETAB C 8 0", "VZNCPT C 10 0", "LVZNCPT C 30 0",
                              "VZVZ1 N 15 2", "VZVZ2 N 15 2", "VZVZ3 N 15 2", "VZVZ4 N 15 2", "VZVZ5 N 15 2",
                              "VZVZ6 N 15 2", "AGNUM C 8 0", "NUMORD N 4 0"}));
    // A fatal check, because the fixed indexes used below would be out of range in a shorter file.
    ASSERT_EQ(fichier.size(), 15 + 8 + 1);
    const QString e = exercice.Etablissement();
    // Opening debit, year debit, opening credit, year credit, exit debit, exit credit.
    EXPECT_EQ(fichier.at(3),
              QStringLiteral("|9|%1|4011|Compte 4011|0.00|0.00|0.00|700.00|0.00|700.00||").arg(e));
    // The account number is cut to ten characters, the width of VZNCPT in the file. The row is at
    // index 5, after 102, 120, 2183, 4011 and 4012.
    EXPECT_EQ(fichier.at(5), QStringLiteral("|9|%1|%2|Compte 411|300.00|1200.00|0.00|850.00|650.00|0.00||")
                                 .arg(e, numero411.left(10)));
    // The fifteen accounts take indexes 0 to 14, so class 1 is at 15 and class 4 at 18.
    // Recapitulation records have an empty label.
    EXPECT_EQ(fichier.at(18), QStringLiteral("|9|%1|4||350.00|1360.00|20.00|1760.00|830.00|900.00||").arg(e));
    EXPECT_EQ(fichier.last(),
              QStringLiteral("|9|%1|TCLASSE||10020.00|5820.00|10020.00|5820.00|11400.00|11400.00||").arg(e));
    EXPECT_EQ(Editee(QStringLiteral("2")), QStringLiteral("N"));
}

// The report of piece 2: each class on debit pages, then on the credit pages that face them, numbered
// from the first credit page; the recapitulation with "TCLASSE"; starting from class 4 with the first
// credit page numbered 7 prints classes 4 to 8 and the recapitulation of all eight, the file keeping
// every class; without a page number the credit pages show none.
TEST_F(Balances, Piece2ImprimeeDepuisUneClasse) {
    PetitExercice exercice(f);
    Entrer(exercice.Etablissement(), Admin);
    // A premiereCredit of 0 numbers the credit pages from 1, a positive value is itself the first
    // number, and -1 prints none. Classes 3 and 8 have no rows and therefore no chapter.
    const struct {
        const char* cas;
        int classe;
        int premiereCredit;
        QStringList chapitres; // of the debit pages, which the credit pages repeat
        QStringList pages;     // numbers shown on the credit pages
    } cas[] = {
        {"tout", 1, 0,
         Textes({"CLASSE 1 - Comptes de capitaux", "CLASSE 2 - Comptes d'immobilisations",
                 "CLASSE 4 - Comptes de tiers", "CLASSE 5 - Comptes financiers",
                 "CLASSE 6 - Comptes de charges", "CLASSE 7 - Comptes de produits", "RECAPITULATION"}),
         Textes({"1", "2", "3", "4", "5", "6", "7"})},
        {"depuis la classe 4, page 7", 4, 7,
         Textes({"CLASSE 4 - Comptes de tiers", "CLASSE 5 - Comptes financiers",
                 "CLASSE 6 - Comptes de charges", "CLASSE 7 - Comptes de produits", "RECAPITULATION"}),
         Textes({"7", "8", "9", "10", "11"})},
        {"sans numéro de page",
         6,
         -1,
         Textes({"CLASSE 6 - Comptes de charges", "CLASSE 7 - Comptes de produits", "RECAPITULATION"}),
         {}},
    };
    for (const auto& c : cas) {
        // The same establishment serves the three cases, so its folder is emptied for the 24
        // records counted below to come from this case.
        QDir(dossierEtab).removeRecursively();
        TdmAssistBalanceValGen balance;
        balance.SelectionnerComptes(QStringLiteral("not "));
        balance.ClasseDepart = c.classe;
        balance.PremierNumeroPage = c.premiereCredit;
        // Registered before printing because the preview opens inside ImprimerPiece2. The returned
        // flag tells afterwards whether the handler ran; without that check a preview that never
        // opened could go unnoticed.
        const auto vu =
            PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, QStringLiteral("btImprimer")); });
        balance.ImprimerPiece2(0);
        EXPECT_TRUE(*vu) << c.cas;
        // The pages are generated again from the report that was just printed, which allows
        // reading them item by item.
        const TDocumentRapport document = balance.pprDocument.generer();
        const int n = static_cast<int>(c.chapitres.size());
        // One debit and one credit page per chapter: seven chapters give 14 pages, and starting
        // from class 4 leaves five chapters and 10 pages. The check is fatal because the loop
        // below relies on this count.
        ASSERT_EQ(document.nombrePages(), 2 * n) << c.cas;
        QStringList chapitres;
        QStringList numeros;
        for (int p = 0; p < 2 * n; ++p) {
            const TPageRapport& page = document.pages.at(p);
            const bool credit = p >= n;
            EXPECT_EQ(page.premierItem(QStringLiteral("ppmTitre"))->texte,
                      credit ? QStringLiteral("DES COMPTES DU GRAND LIVRE")
                             : QStringLiteral("BALANCE DEFINITIVE"))
                << c.cas << p;
            EXPECT_EQ(page.premierItem(QStringLiteral("pplNumPiece")) != nullptr, credit) << c.cas << p;
            // The debit pages form the first half, so their chapters are already collected here
            // and page p faces page p - n. With seven chapters, page 9 must repeat the chapter of
            // page 2.
            if (credit) {
                EXPECT_EQ(page.premierItem(QStringLiteral("pplChapitre"))->texte, chapitres.at(p - n))
                    << c.cas;
                // The item is missing when numbering is off, and numeros then stays empty as the
                // third case expects.
                if (const TItemPlace* numero = page.premierItem(QStringLiteral("pplNumPage")))
                    numeros << numero->texte;
            } else {
                chapitres << page.premierItem(QStringLiteral("pplChapitre"))->texte;
            }
        }
        EXPECT_EQ(chapitres, c.chapitres) << c.cas;
        EXPECT_EQ(numeros, c.pages) << c.cas;
        // The recapitulation's totals under "TCLASSE", on its debit and its credit page.
        const TPageRapport& recapitulation = document.pages.at(2 * n - 1);
        EXPECT_EQ(recapitulation.premierItem(QStringLiteral("pplTotNumeroCredit"))->texte,
                  QStringLiteral("TCLASSE"));
        EXPECT_EQ(recapitulation.premierItem(QStringLiteral("pplTotCredit4"))->texte,
                  QStringLiteral("11 400.00"));
        // One line for each of the eight classes, even when printing starts from a later class.
        EXPECT_EQ(recapitulation.itemsNommes(QStringLiteral("ppDBNumeroCredit")).size(), 8);
        // 15 accounts, 8 class totals and the "TCLASSE" record, whatever the starting class.
        EXPECT_EQ(Enregistrements(dossierEtab + QStringLiteral("/FVZAC1.DBF")).size(), 24) << c.cas;
    }
    EXPECT_EQ(imprimante.imprimante().travaux.value(0).nomDocument, QStringLiteral("VZ-Piece 2"));
}

// The wizard: a printing by a user with full rights marks the piece and writes the file; a preview closed
// without printing, or a user below full rights, neither marks nor writes; the result page says whether
// the edition was done, whatever the user's rights.
TEST_F(Balances, AssistantMarqueEtEcritSelonLeDroitEtLImpression) {
    // Crosses the two users with printing and closing. The mark and the file depend on both, while
    // the final text depends only on whether the printing took place.
    const struct {
        const char* cas;
        int utilisateur;
        bool imprimer;
        const char* editee;
        bool fichier;
        const char* fin;
    } cas[] = {
        {"imprimé", Admin, true, "O", true, "L'édition est terminée."},
        {"aperçu refermé", Admin, false, "N", false, "L'édition n'a pas été effectuée."},
        {"imprimé en lecture seule", Lecteur, true, "N", false, "L'édition est terminée."},
        {"refermé en lecture seule", Lecteur, false, "N", false, "L'édition n'a pas été effectuée."},
    };
    for (const auto& c : cas) {
        // A new establishment for each case, so a mark set by the first one cannot be read by the
        // next.
        PetitExercice exercice(f);
        Entrer(exercice.Etablissement(), c.utilisateur);
        TfrmAssistBalanceValGen assistant;
        // The buttons' handlers are called directly, in the order a user would follow: two steps
        // forward, then the end button, which opens the preview.
        assistant.btNextClick();
        ASSERT_EQ(assistant.pcReception->currentIndex(), 1) << c.cas;
        EXPECT_EQ(assistant.cbClasse->count(), 6) << c.cas; // classes 1, 2, 4, 5, 6, 7
        EXPECT_FALSE(assistant.cbClasse->isEnabled()) << c.cas;
        assistant.btNextClick();
        // When the case is not to print, the handler does nothing and the preview closes with no
        // job sent. Capturing c by reference is fine because the preview runs within this turn of
        // the loop.
        const auto vu = PendantLApercu([&c](TfrmApercuRapport& apercu) {
            if (c.imprimer)
                Cliquer(apercu, QStringLiteral("btImprimer"));
        });
        assistant.btEndClick();
        EXPECT_TRUE(*vu) << c.cas;
        EXPECT_EQ(assistant.lbFin->text(), QString::fromUtf8(c.fin)) << c.cas;
        EXPECT_EQ(Editee(QStringLiteral("2")), QString::fromLatin1(c.editee)) << c.cas;
        EXPECT_EQ(QFileInfo::exists(dossierEtab + QStringLiteral("/FVZAC1.DBF")), c.fichier) << c.cas;
        // Holds for the four outcomes: neither printing nor giving up may leave a transaction open
        // on the main data module.
        EXPECT_FALSE(dmMain->EnTransaction()) << c.cas;
    }
    // Checked once after the loop, as the recorder gathers the messages of the four cases
    // together.
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// An establishment without any account line: the wizard's first page says so and goes no further.
TEST_F(Balances, AssistantSansBalance) {
    const QString vide = FixtureComptable::NouvelEtablissement();
    f.Etablissement(vide, vide, 2);
    Entrer(vide, Admin);
    TfrmAssistBalanceValGen assistant;
    EXPECT_EQ(assistant.lbIntroduction->text(),
              QStringLiteral("Pas de balance disponible : aucun compte n'a travaillé."));
    EXPECT_FALSE(assistant.btNext->isEnabled());
    // The data module refuses an empty balance by itself, so a caller that bypasses the wizard's
    // disabled button gets EErrorPiece. Piece 8 behaves differently and prints a blank balance.
    TdmAssistBalanceValGen balance;
    balance.SelectionnerComptes(QStringLiteral("not "));
    EXPECT_THROW(balance.ImprimerPiece2(0), EErrorPiece);
}

// Piece 8: the inactive values without merge and without leaving out the account moved by nothing, the
// opening entries of the opening-balance account among the year's movements; printed by a user with full
// rights it is marked in a transaction of its own. An establishment without inactive values prints a
// blank balance: "CLASSE 8 - " and zero totals.
TEST_F(Balances, Piece8SansRegroupementEtBalanceBlanche) {
    PetitExercice exercice(f);
    Entrer(exercice.Etablissement(), Admin);
    {
        TdmAssistBalanceValIna inactives;
        const auto vu =
            PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, QStringLiteral("btImprimer")); });
        inactives.ImprimerPiece8(false);
        EXPECT_TRUE(*vu);
        // 8611 and 8612 stay apart and 862 is kept with zeros. The 500 on each side of 890 were
        // opening entries, yet they appear in the year columns.
        EXPECT_EQ(Decrire(inactives.Comptes), Textes({"8611|Compte 8611|100.00|0.00|20.00|0.00|120.00|0.00",
                                                      "8612|Compte 8612|0.00|0.00|5.00|0.00|5.00|0.00",
                                                      "862|Compte 862|0.00|0.00|0.00|0.00|0.00|0.00",
                                                      "865|Compte 865|0.00|100.00|0.00|25.00|0.00|125.00",
                                                      "890|Compte 890|0.00|0.00|500.00|500.00|0.00|0.00"}));
        // Index 7 is class 8. The year columns are 20 + 5 + 500 in debit and 25 + 500 in credit,
        // both 525; the closing ones are 120 + 5 and 125. The general totals at index 8 stay at
        // zero for this piece.
        EXPECT_EQ(Decrire(inactives.TotauxClasses[7]),
                  QStringLiteral("100.00|100.00|525.00|525.00|125.00|125.00"));
        EXPECT_EQ(Decrire(inactives.TotauxClasses[8]), QStringLiteral("0.00|0.00|0.00|0.00|0.00|0.00"));
        const TDocumentRapport document = inactives.pprDocument.generer();
        ASSERT_EQ(document.nombrePages(), 2);
        EXPECT_EQ(document.pages.at(1).premierItem(QStringLiteral("ppmTitre"))->texte,
                  QStringLiteral("DES COMPTES DE VALEURS INACTIVES"));
        EXPECT_EQ(document.pages.at(1).premierItem(QStringLiteral("pplTotNumeroCredit"))->texte,
                  QStringLiteral("TOTAUX"));
        EXPECT_TRUE(document.pages.at(1).contientTexte(QStringLiteral("CREDITEURS")));
    }
    EXPECT_EQ(Editee(QStringLiteral("8")), QStringLiteral("O"));
    EXPECT_FALSE(dmMain->EnTransaction());

    const QString vide = FixtureComptable::NouvelEtablissement();
    f.Etablissement(vide, vide, 2);
    Entrer(vide, Admin);
    TdmAssistBalanceValIna blanche;
    // The handler prints nothing; it only lets the flag show that a preview opens even for a blank
    // balance.
    const auto vu = PendantLApercu([](TfrmApercuRapport&) {});
    blanche.ImprimerPiece8(false);
    EXPECT_TRUE(*vu);
    EXPECT_TRUE(blanche.Comptes.isEmpty());
    const TDocumentRapport document = blanche.pprDocument.generer();
    ASSERT_EQ(document.nombrePages(), 2);
    // Both the debit and the credit page must carry the chapter title without a single account
    // line.
    for (const TPageRapport& page : document.pages) {
        EXPECT_EQ(page.premierItem(QStringLiteral("pplChapitre"))->texte, QStringLiteral("CLASSE 8 - "));
        EXPECT_EQ(page.itemsNommes(QStringLiteral("ppDBNumero")).size() +
                      page.itemsNommes(QStringLiteral("ppDBNumeroCredit")).size(),
                  0);
    }
    EXPECT_EQ(document.pages.at(1).premierItem(QStringLiteral("pplTotCredit5"))->texte,
              QStringLiteral("0.00"));
    EXPECT_EQ(Editee(QStringLiteral("8")), QStringLiteral("N")); // closed without printing
}

// Over the demo year: piece 2 of every establishment is the ledger summed account by account (the
// opening entries apart), the subdivisions grouped under their reference account where the piece merged
// them, and its debits equal its credits.
TEST_F(Balances, Piece2DeLAnneeDeDemonstrationEstLeGrandLivre) {
    for (const char* id : {"0690001A", "0690002B", "0690003C", "0690004D"}) {
        const QString e = QString::fromLatin1(id);
        // Enters the establishment without creating a user or an ordanel: the balance is built but
        // neither printed nor marked here.
        f.Entrer(e);
        TdmAssistBalanceValGen balance;
        balance.SelectionnerComptes(QStringLiteral("not "));
        balance.ConstruireBalance();
        // Numbers that the piece shows as rows of their own; they decide below whether a ledger
        // account is compared alone or under its reference account.
        QHash<QString, QStringList> lues;
        QSet<QString> numeros;
        for (const TObjBalance& l : balance.Comptes)
            if (!l.EstRecapitulation())
                numeros.insert(l.Numero);
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("balances-demo")));
        // Set before the query runs, so that the driver returns the decimal sums as text rather
        // than as rounded doubles.
        requete.setNumericalPrecisionPolicy(QSql::HighPrecision);
        ASSERT_TRUE(requete.prepare(QStringLiteral(
            "SELECT C.NUMERO, R.NUMERO, SUM(IF(E.ORIGINE = 'BE', L.DEBIT, 0)), SUM(IF(E.ORIGINE = 'BE', "
            "L.CREDIT, 0)),"
            " SUM(IF(E.ORIGINE = 'BE', 0, L.DEBIT)), SUM(IF(E.ORIGINE = 'BE', 0, L.CREDIT))"
            " FROM kelm2016.LIGNES_ECRITURES L JOIN kelm2016.ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID"
            " JOIN kelm2016.COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID"
            " JOIN kelm2016.COMPTES_REFERENCES_PLAN R ON R.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
            " WHERE C.ETABLISSEMENT_ID = ? AND C.CLASSE <> '8' GROUP BY C.NUMERO, R.NUMERO")));
        requete.addBindValue(e);
        ASSERT_TRUE(requete.exec());
        QMap<QString, std::array<Montant, 4>> grandLivre;
        while (requete.next()) {
            const QString numero = requete.value(0).toString();
            // An account the piece did not list is added to its reference account. With the small
            // year, 4011 would keep its own number while 4111 and 4112 would both add to their
            // reference account.
            auto& sommes = grandLivre[numeros.contains(numero) ? numero : requete.value(1).toString()];
            for (int i = 0; i < 4; ++i)
                sommes[i] += Montant::depuisSql(requete.value(2 + i));
        }
        QMap<QString, std::array<Montant, 4>> piece;
        for (const TObjBalance& l : balance.Comptes)
            if (!l.EstRecapitulation())
                piece[l.Numero] = {l.DebitEntree, l.CreditEntree, l.DebitExercice, l.CreditExercice};
        // The piece leaves out accounts moved by nothing, so zero sums are removed before the keys
        // are compared. There is no increment in the loop header because erase already returns the
        // next position.
        for (auto it = grandLivre.begin(); it != grandLivre.end();)
            it = std::all_of(it->begin(), it->end(), [](const Montant& m) { return m.estNul(); })
                     ? grandLivre.erase(it)
                     : std::next(it);
        // QMap returns its keys sorted, so the two lists can be compared directly; an account
        // missing on either side shows up here.
        EXPECT_EQ(piece.keys(), grandLivre.keys()) << id;
        for (auto it = piece.cbegin(); it != piece.cend(); ++it)
            EXPECT_TRUE(it.value() == grandLivre.value(it.key())) << id << " " << it.key().toStdString();
        const TObjTotaux& t = balance.TotauxClasses[8];
        // Opening and year are added together before debit and credit are compared, so neither
        // part is required to balance by itself in the demo data.
        EXPECT_EQ(t.DebitEntree + t.DebitExercice, t.CreditEntree + t.CreditExercice) << id;
        EXPECT_EQ(t.DebitSortie, t.CreditSortie) << id;
        // Guards against a balance without amounts, for which the two equalities above would hold
        // trivially.
        EXPECT_FALSE(t.DebitSortie.estNul()) << id;
    }
}

// What the plan of accounts may lack or hold: without a root of inactive values piece 2 takes every
// account and piece 8 none; an account of a class outside 1 to 8 is refused with a clear message.
class BalancesPlanIncomplet : public Balances {};

TEST_F(BalancesPlanIncomplet, SansRacineDeValeursInactivesEtClasseInconnue) {
    PetitExercice exercice(f);
    Entrer(exercice.Etablissement(), Admin);
    // The deletion precedes the selection of accounts, since the roots decide which accounts each
    // piece takes.
    f.Executer(QStringLiteral("DELETE FROM FONCTION_RACINE WHERE FONCTION_ID = 'VALIN'"));
    TdmAssistBalanceValGen balance;
    balance.SelectionnerComptes(QStringLiteral("not "));
    balance.ConstruireBalance();
    // 862 remains absent because its only line is zero. 890 is counted here, whereas it was left
    // out while the root existed.
    EXPECT_EQ(balance.NombreLignesComptes(), 15 + 3); // 861 (8611 and 8612 merged), 865, 890
    TdmAssistBalanceValIna inactives;
    inactives.ImprimerPiece8(true);
    EXPECT_TRUE(inactives.Comptes.isEmpty());

    // Gives class 9 a label, so that the refusal below comes from the limit of 1 to 8 and not from
    // an undescribed class.
    f.Inserer(QStringLiteral("PARAMETRES"),
              {{QStringLiteral("PAR_TYPE"), QStringLiteral("CLASS_LIB")},
               {QStringLiteral("PAR_CODE"), QStringLiteral("9")},
               {QStringLiteral("PAR_VALEUR"), QStringLiteral("Comptes analytiques")}});
    const int compte =
        f.Compte(exercice.Etablissement(), QStringLiteral("901"), f.CompteReference(QStringLiteral("901")));
    // Account 901 ends at zero but has moved by 10 on each side, so it is not dropped as an
    // account moved by nothing before its class is examined.
    f.Ecriture(exercice.Etablissement(), QStringLiteral("OD"),
               {{compte, M("10"), M("0")}, {compte, M("0"), M("10")}});
    balance.SelectionnerComptes(QStringLiteral("not "));
    // Written as try and catch instead of EXPECT_THROW because the message must be checked too; it
    // has to name both the account and its class. Reaching the line after the call counts as a
    // failure.
    try {
        balance.ConstruireBalance();
        ADD_FAILURE() << "classe 9 acceptée";
    } catch (const EErrorPiece& erreur) {
        EXPECT_EQ(erreur.Message(),
                  QStringLiteral(
                      "Le compte 901 est de la classe 9 : la balance ne connaît que les classes 1 à 8."));
    }
}

} // namespace
