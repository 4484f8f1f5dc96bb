/*
 * Prints pieces 3 and 4 on small hand-built budgets and compares the dBase files they leave, read
 * back through dbfread, with records worked out by hand. Once a budget is built, Entrer creates
 * the ordanel, enters the establishment, sets the current user and clears the establishment's
 * folder; the checks of marks and files rest on that state. Imprimer then runs a print routine
 * inside a transaction with a scripted preview, while a complete edition calls the routine
 * directly. Lire, Document and the field lists bring both sides of a comparison to the same
 * "|"-separated text.
 */
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistCharges.h"
#include "UdmAssistProduits.h"
#include "UdmMain.h"
#include "support/DeveloppementsEssai.h"
#include "support/DocumentLu.h"
#include "support/OutilsExternes.h"

#include "../report/support/ImprimanteEnregistreuse.h"

#include <ApercuRapport.h>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// User numbers given to TUser, whose rights ChargerDroits then loads. The tests count on user 1
// having full rights, and on user 2 being able to print and export without writing the document
// files or the printed mark.
constexpr int Admin = 1;
constexpr int Lecteur = 2;

// A dBase file as an independent reader (Debian's dbfread) sees it: its fields ("NAME C 6 0") and its
// records, one line each, the values separated by "|" (empty for an empty field).
struct TFichierLu {
    // Name, type, length and decimals in file order, so that a comparison also catches a field
    // that moved or changed size.
    QStringList Champs;
    QStringList Enregistrements;
};

TFichierLu Lire(const QString& chemin) {
    const QJsonObject table = LireAvecDbfread(chemin);
    TFichierLu lu;
    for (const QJsonValue& champ : table.value(QStringLiteral("fields")).toArray()) {
        const QJsonArray c = champ.toArray();
        lu.Champs << QStringLiteral("%1 %2 %3 %4")
                         .arg(c.at(0).toString(), c.at(1).toString())
                         .arg(c.at(2).toInt())
                         .arg(c.at(3).toInt());
    }
    for (const QJsonValue& enregistrement : table.value(QStringLiteral("records")).toArray()) {
        QStringList valeurs;
        // toInt gives 0 for a number with a fraction, so this branch suits whole-number fields
        // such as TRIM. Amounts are compared with their decimals, as in "1700.00", and therefore
        // have to arrive as JSON strings. A null value becomes an empty text through toString.
        for (const QJsonValue& valeur : enregistrement.toArray())
            valeurs << (valeur.isDouble() ? QString::number(valeur.toInt()) : valeur.toString());
        lu.Enregistrements << valeurs.join(u'|');
    }
    return lu;
}

// The literals are decoded as UTF-8 because labels such as "Activités pédagogiques" are compared
// letter by letter; read as Latin-1, an accented letter would become two characters.
QStringList Textes(std::initializer_list<const char*> textes) {
    QStringList liste;
    for (const char* texte : textes)
        liste << QString::fromUtf8(texte);
    return liste;
}

// Thirteen fields, in the order in which Document lays out its values. In the charges records
// VZVZ1 to VZVZ5 hold the gross amount, the refunds, the net, the credits and what is left of
// them.
const QStringList ChampsCharges = Textes(
    {"ANEX D 8 0", "TRIM N 1 0", "VZETAB C 8 0", "EXT C 1 0", "VZSERV C 6 0", "VZNCPT C 10 0", "VZVZ1 N 15 2",
     "VZVZ2 N 15 2", "VZVZ3 N 15 2", "VZVZ4 N 15 2", "VZVZ5 N 15 2", "AGNUM C 8 0", "NUMORD N 4 0"});
// An activity record has the single code VZACT in place of EXT, VZSERV and VZNCPT, hence eleven
// fields and no separate extourne records.
const QStringList ChampsChargesActivites =
    Textes({"ANEX D 8 0", "TRIM N 1 0", "VZETAB C 8 0", "VZACT C 5 0", "VZVZ1 N 15 2", "VZVZ2 N 15 2",
            "VZVZ3 N 15 2", "VZVZ4 N 15 2", "VZVZ5 N 15 2", "AGNUM C 8 0", "NUMORD N 4 0"});

// The list is taken by value, so the shared constants stay unchanged. The text searched for must
// match an entry exactly: indexOf would otherwise give -1 and the new field would land at the
// front.
QStringList AvecVZVZ6(QStringList champs) {
    champs.insert(champs.indexOf(QStringLiteral("VZVZ5 N 15 2")) + 1, QStringLiteral("VZVZ6 N 15 2"));
    return champs;
}

// The export gives amounts three decimals where the document files have two, so the same refund is
// expected as "700.050" in one and "700.05" in the other.
QStringList ChampsExport(const QStringList& montants) {
    QStringList champs = {QStringLiteral("CDSERV C 6 0"), QStringLiteral("CDNCPT C 10 0"),
                          QStringLiteral("CDLIB C 30 0")};
    for (const QString& montant : montants)
        champs << montant + QStringLiteral(" N 19 3");
    return champs;
}

// A document record: the fixed fields around its own ("|9|<etab>|" ... "||").
QString Document(const QString& etab, const QString& propres) {
    // For a charges line, `propres` starts with the value of EXT.
    // "|AP|6067|1700.00|700.05|999.95|0.00|0.00" thus means an empty EXT, service AP, account 6067
    // and five amounts; with the empty ANEX, the 9 of TRIM and the establishment before it, and
    // the empty AGNUM and NUMORD after it, that makes the thirteen fields.
    return QStringLiteral("|9|") + etab + u'|' + propres + QStringLiteral("||");
}
QString Document(const QString& etab, const char* propres) {
    return Document(etab, QString::fromUtf8(propres));
}

class FichiersDeveloppements : public TestAvecBase {
protected:
    // UtilisateurCourant points to the object owned by `user`, which is destroyed with the
    // fixture; clearing it here keeps the global from outliving its object.
    void TearDown() override { UtilisateurCourant = nullptr; }

    // The establishment entered with its year-end account, as the user `utilisateur`.
    void Entrer(const TBudgetEssai& budget, int utilisateur) {
        ordanel = f.CreerOrdanel(budget.Etablissement());
        f.Entrer(budget.Etablissement());
        // A second call in one test destroys the previous TUser here, so the global has to be
        // pointed at the new one before anything reads it.
        user = std::make_unique<TUser>(utilisateur, QStringLiteral("ESSAI"), QString());
        user->ChargerDroits();
        UtilisateurCourant = user.get();
        dossierEtab = CheminDossierEtab(budget.Etablissement());
        // Files of an earlier run would be counted by Fichiers and could hide that a routine wrote
        // nothing.
        QDir(dossierEtab).removeRecursively();
    }

    // A print routine run as the wizard runs it, in a transaction, the user printing or only closing the
    // preview.
    void Imprimer(const std::function<void()>& imprimer, bool imprimerDepuisApercu) {
        // The callback has to be in place before the print routine opens the preview. With the
        // flag false it clicks nothing, which is the case of a preview closed without printing.
        const auto vu = PendantLApercu([imprimerDepuisApercu](TfrmApercuRapport& apercu) {
            if (imprimerDepuisApercu)
                Cliquer(apercu, QStringLiteral("btImprimer"));
        });
        dmMain->StartTrans(true);
        imprimer();
        dmMain->CommitTrans();
        // Without this check a routine that showed no preview could still satisfy the tests that
        // expect no files and no mark.
        EXPECT_TRUE(*vu);
    }

    // Reads the mark of one piece for the current ordanel. A missing row would not give "N", so
    // expecting "N" also checks that the row of a piece not yet printed exists.
    QString Editee(const QString& numero) {
        return f
            .Valeur(QStringLiteral("SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN PIECES_TAVO P"
                                   " ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = :NUMERO"
                                   " WHERE EP.ORDANEL_ID = :ORDANEL"),
                    {{QStringLiteral("NUMERO"), numero}, {QStringLiteral("ORDANEL"), ordanel}})
            .toString();
    }

    // Sorted by name so that the result can be compared with a fixed list. A folder that does not
    // exist gives an empty list, which matters after Entrer has removed the establishment's one.
    QStringList Fichiers(const QString& dossier) const {
        return QDir(dossier).entryList(QDir::Files, QDir::Name);
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TInstallationImprimante imprimante;
    std::unique_ptr<TUser> user;
    // Receives the exports; Qt deletes it with its content when the fixture is destroyed.
    QTemporaryDir transfert;
    QString dossierEtab;
    int ordanel = 0;
};

// Piece 3 printed by a user with full rights: the piece is marked printed, the two document files hold
// every account line with an amount and two records for each total but the first section's, the
// activity file the activities and its total; the export of the transfer folder every row.
TEST_F(FichiersDeveloppements, Piece3ImprimeeFichiersEtExport) {
    TBudgetEssai budget(f);
    ConstruireCharges(budget);
    Entrer(budget, Admin);
    const QString e = budget.Etablissement();
    TdmAssistCharges charges;
    charges.CheminTransfert = AjouterBackslash(transfert.path());
    Imprimer([&charges] { charges.ImprimerPiece3(true); }, true);
    EXPECT_EQ(Editee(QStringLiteral("3")), QStringLiteral("O"));
    // Printing one piece must leave the mark of the other alone.
    EXPECT_EQ(Editee(QStringLiteral("4")), QStringLiteral("N"));
    EXPECT_EQ(Fichiers(dossierEtab), Textes({"FVZAC2.DBF", "FVZAC21.DBF"}));

    const TFichierLu fvzac2 = Lire(dossierEtab + QStringLiteral("/FVZAC2.DBF"));
    EXPECT_EQ(fvzac2.Champs, ChampsCharges);
    // Service AP adds its accounts: 1700.00 + 300.35 = 2000.35, less 700.05 refunded gives 1300.30
    // net, and 10000.00 - 1300.30 leaves 8699.70. Extourne goes to records of its own with "X" in
    // EXT, where 1200.00 - 600.40 leaves 599.60. The general total takes in the capital service as
    // well: credits 10000 + 5000 + 3000 = 18000.
    EXPECT_EQ(fvzac2.Enregistrements.join(u'\n'),
              QStringList({
                              Document(e, "|AP|6067|1700.00|700.05|999.95|0.00|0.00"),
                              Document(e, "|AP|6068|300.35|0.00|300.35|0.00|0.00"),
                              Document(e, "|AP||2000.35|700.05|1300.30|10000.00|8699.70"),
                              Document(e, "X|AP||0.00|0.00|0.00|0.00|0.00"),
                              Document(e, "|SRH|601|2500.99|0.00|2500.99|0.00|0.00"),
                              // An extourne line: no refund, no budgeted extourne on an account line.
                              Document(e, "X|SRH|601|600.40|0.00|600.40|0.00|0.00"),
                              Document(e, "|SRH||2500.99|0.00|2500.99|5000.00|2499.01"),
                              Document(e, "X|SRH||600.40|0.00|600.40|1200.00|599.60"),
                              Document(e, "|OPC||0.00|0.00|0.00|3000.00|3000.00"),
                              Document(e, "X|OPC||0.00|0.00|0.00|0.00|0.00"),
                              Document(e, "|TDEP||4501.34|700.05|3801.29|18000.00|14198.71"),
                              Document(e, "X|TDEPEX||600.40|0.00|600.40|1200.00|599.60"),
                          })
                  .join(u'\n'));

    const TFichierLu fvzac21 = Lire(dossierEtab + QStringLiteral("/FVZAC21.DBF"));
    EXPECT_EQ(fvzac21.Champs, ChampsChargesActivites);
    // Activity VS gathers lines of two services, 300.35 from AP and 2500.99 from SRH, which makes
    // 2801.34. The total's credits are 15000, without the 3000 of the capital service, and the
    // extourne amount of 600.40 does not enter it.
    EXPECT_EQ(fvzac21.Enregistrements, QStringList({
                                           Document(e, "13PED|1700.00|700.05|999.95|6000.00|5000.05"),
                                           Document(e, "VS|2801.34|0.00|2801.34|9000.00|6198.66"),
                                           Document(e, "TDEP|4501.34|700.05|3801.29|15000.00|11198.71"),
                                       }));

    const QString nomExport = QStringLiteral("VZ_Charges") + e.right(3) + QStringLiteral(".DBF");
    EXPECT_EQ(Fichiers(transfert.path()), QStringList{nomExport});
    const TFichierLu vzCharges = Lire(transfert.filePath(nomExport));
    EXPECT_EQ(vzCharges.Champs, ChampsExport(Textes({"CDMDT", "CDLIQEXT", "CDRV", "CDMDEXT", "CDNET", "CDBUD",
                                                     "CDNEMP", "CDNEMPEXT"})));
    // Unlike the document file, the export shows the budgeted extourne on the account line
    // (1000.000) and has a "T1S" total before the capital service. Ordinary and extourne amounts
    // share a service's line but sit in different columns. CDLIB holds 30 characters, which is why
    // the label of SRH stops at "d'h".
    EXPECT_EQ(
        vzCharges.Enregistrements.join(u'\n'),
        Textes(
            {
                "AP|6067|Compte 6067|1700.000|0.000|700.050|0.000|999.950|0.000|0.000|0.000",
                "AP|6068|Compte 6068|300.350|0.000|0.000|0.000|300.350|0.000|0.000|0.000",
                "AP||Activités pédagogiques|2000.350|0.000|700.050|0.000|1300.300|10000.000|8699.700|0.000",
                "SRH|601|Compte 601|2500.990|0.000|0.000|0.000|2500.990|0.000|0.000|0.000",
                "SRH|601|Compte 601|0.000|600.400|0.000|1000.000|0.000|0.000|0.000|0.000",
                "SRH||Service de restauration et d'h|2500.990|600.400|0.000|1200.000|2500.990|5000.000|"
                "2499.010|599.600",
                "T1S||TOTAUX DE LA PREMIERE SECTION|4501.340|600.400|700.050|1200.000|3801.290|15000.000|"
                "11198.710|599.600",
                "OPC||Opérations en capital|0.000|0.000|0.000|0.000|0.000|3000.000|3000.000|0.000",
                "TOT||TOTAUX GENERAUX DES DEPENSES|4501.340|600.400|700.050|1200.000|3801.290|18000.000|"
                "14198.710|599.600",
            })
            .join(u'\n'));
    EXPECT_EQ(imprimante.imprimante().travaux.value(0).nomDocument, QStringLiteral("VZ-Piece 3"));
    EXPECT_TRUE(journal.lignes().isEmpty());
}

// Piece 4 likewise, with the realisation differences split by sign into the plus- and minus-value fields.
TEST_F(FichiersDeveloppements, Piece4ImprimeeFichiersEtExport) {
    TBudgetEssai budget(f);
    ConstruireProduits(budget);
    Entrer(budget, Admin);
    const QString e = budget.Etablissement();
    TdmAssistProduits produits;
    produits.CheminTransfert = AjouterBackslash(transfert.path());
    Imprimer([&produits] { produits.ImprimerPiece4(true); }, true);
    EXPECT_EQ(Editee(QStringLiteral("4")), QStringLiteral("O"));
    EXPECT_EQ(Editee(QStringLiteral("3")), QStringLiteral("N"));
    EXPECT_EQ(Fichiers(dossierEtab), Textes({"FVZAC3.DBF", "FVZAC31.DBF"}));

    const TFichierLu fvzac3 = Lire(dossierEtab + QStringLiteral("/FVZAC3.DBF"));
    EXPECT_EQ(fvzac3.Champs, AvecVZVZ6(ChampsCharges));
    // The last two amounts hold the difference between net and forecast without a sign: AP has
    // 2395.25 against 2000.00, so 395.25 goes to VZVZ5, while its extourne has 300.00 against
    // 500.00, so 200.00 goes to VZVZ6. The general total nets the services first: 395.25 + 1000.00
    // - 4500.00 = -3104.75, hence 3104.75 in VZVZ6 and zero in VZVZ5.
    EXPECT_EQ(fvzac3.Enregistrements.join(u'\n'),
              QStringList({
                              Document(e, "|AP|7067|1750.50|120.25|1630.25|0.00|0.00|0.00"),
                              Document(e, "|AP|7442|790.00|25.00|765.00|0.00|0.00|0.00"),
                              Document(e, "X|AP|7442|300.00|0.00|300.00|0.00|0.00|0.00"),
                              // Above the forecasts on the year, below them on extourne.
                              Document(e, "|AP||2540.50|145.25|2395.25|2000.00|395.25|0.00"),
                              Document(e, "X|AP||300.00|0.00|300.00|500.00|0.00|200.00"),
                              Document(e, "|SRH|7062|12000.00|1000.00|11000.00|0.00|0.00|0.00"),
                              Document(e, "|SRH||12000.00|1000.00|11000.00|10000.00|1000.00|0.00"),
                              Document(e, "X|SRH||0.00|0.00|0.00|0.00|0.00|0.00"),
                              Document(e, "|OPC|1312|500.00|0.00|500.00|0.00|0.00|0.00"),
                              Document(e, "|OPC||500.00|0.00|500.00|5000.00|0.00|4500.00"),
                              Document(e, "X|OPC||0.00|0.00|0.00|0.00|0.00|0.00"),
                              Document(e, "|TREC||15040.50|1145.25|13895.25|17000.00|0.00|3104.75"),
                              Document(e, "X|TRECEX||300.00|0.00|300.00|500.00|0.00|200.00"),
                          })
                  .join(u'\n'));

    const TFichierLu fvzac31 = Lire(dossierEtab + QStringLiteral("/FVZAC31.DBF"));
    EXPECT_EQ(fvzac31.Champs, AvecVZVZ6(ChampsChargesActivites));
    // The total covers the two activities, 235.00 + 369.75 = 604.75 below forecast; the 12000.00
    // of service SRH is not part of it.
    EXPECT_EQ(fvzac31.Enregistrements, QStringList({
                                           Document(e, "13PED|790.00|25.00|765.00|1000.00|0.00|235.00"),
                                           Document(e, "VS|1750.50|120.25|1630.25|2000.00|0.00|369.75"),
                                           Document(e, "TREC|2540.50|145.25|2395.25|3000.00|0.00|604.75"),
                                       }));

    const QString nomExport = QStringLiteral("VZ_Produits") + e.right(3) + QStringLiteral(".DBF");
    const TFichierLu vzProduits = Lire(transfert.filePath(nomExport));
    EXPECT_EQ(vzProduits.Champs, ChampsExport(Textes({"CDORC", "CDORCEXT", "CDARC", "CDREXT", "CDNET",
                                                      "CDBUD", "CDNEMPEXT", "CDPMVAL"})));
    // Here one column, CDPMVAL, keeps the sign, so the capital service shows -4500.000 where the
    // document file had 4500.00 in VZVZ6. CDNEMPEXT is the extourne forecast less what was
    // realised: 500 - 300 = 200.
    EXPECT_EQ(vzProduits.Enregistrements.join(u'\n'),
              Textes({
                         "AP|7067|Compte 7067|1750.500|0.000|120.250|0.000|1630.250|0.000|0.000|0.000",
                         "AP|7442|Compte 7442|790.000|0.000|25.000|0.000|765.000|0.000|0.000|0.000",
                         "AP|7442|Compte 7442|0.000|300.000|0.000|500.000|0.000|0.000|0.000|0.000",
                         "AP||Activités pédagogiques|2540.500|300.000|145.250|500.000|2395.250|2000.000|"
                         "200.000|395.250",
                         "SRH|7062|Compte 7062|12000.000|0.000|1000.000|0.000|11000.000|0.000|0.000|0.000",
                         "SRH||Service de restauration et d'h|12000.000|0.000|1000.000|0.000|11000.000|"
                         "10000.000|0.000|1000.000",
                         "T1S||TOTAUX DE LA PREMIERE SECTION|14540.500|300.000|1145.250|500.000|13395.250|"
                         "12000.000|200.000|1395.250",
                         "OPC|1312|Compte 1312|500.000|0.000|0.000|0.000|500.000|0.000|0.000|0.000",
                         "OPC||Opérations en capital|500.000|0.000|0.000|0.000|500.000|5000.000|0.000|"
                         "-4500.000",
                         "TOT||TOTAUX GENERAUX DES RECETTES|15040.500|300.000|1145.250|500.000|13895.250|"
                         "17000.000|200.000|-3104.750",
                     })
                  .join(u'\n'));
}

// What each kind of run leaves: a preview closed without printing, nothing; a read-only user's printing,
// the export alone; the complete edition (no preview) with full rights, the document files alone, no mark.
TEST_F(FichiersDeveloppements, CeQueLaisseChaqueEdition) {
    const struct {
        const char* cas;
        int utilisateur;
        bool apercu;  // previewed (the wizard), or prepared (the complete edition)
        bool imprime; // printed from the preview
        const char* editee;
        bool documents;
        bool exportation;
    } cas[] = {
        {"aperçu refermé", Admin, true, false, "N", false, false},
        {"imprimé en lecture seule", Lecteur, true, true, "N", false, true},
        {"édition complète", Admin, false, false, "N", true, false},
        {"édition complète en lecture seule", Lecteur, false, false, "N", false, false},
    };
    for (const auto& c : cas) {
        TBudgetEssai budget(f);
        ConstruireCharges(budget);
        ConstruireProduits(budget);
        Entrer(budget, c.utilisateur);
        // A folder per case, so that the export count below starts from zero; the fixture's own
        // `transfert` is not used here.
        QTemporaryDir dossier;
        TdmAssistCharges charges;
        TdmAssistProduits produits;
        charges.CheminTransfert = produits.CheminTransfert = AjouterBackslash(dossier.path());
        if (c.apercu) {
            Imprimer([&] { charges.ImprimerPiece3(true); }, c.imprime);
            Imprimer([&] { produits.ImprimerPiece4(true); }, c.imprime);
        } else {
            // Called without Imprimer, so no transaction is opened around it and no preview is
            // awaited.
            charges.ImprimerPiece3(false);
            produits.ImprimerPiece4(false);
        }
        EXPECT_EQ(Editee(QStringLiteral("3")), QString::fromLatin1(c.editee)) << c.cas;
        EXPECT_EQ(Editee(QStringLiteral("4")), QString::fromLatin1(c.editee)) << c.cas;
        // Four files are two for each piece, FVZAC2 and FVZAC21, then FVZAC3 and FVZAC31; the
        // export count below is one for each piece.
        EXPECT_EQ(Fichiers(dossierEtab).size(), c.documents ? 4 : 0) << c.cas;
        EXPECT_EQ(Fichiers(dossier.path()).size(), c.exportation ? 2 : 0) << c.cas;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.cas;
    }
}

// An annex budget never writes the first section's total into its exports; an establishment without any
// budget writes its zero totals only.
TEST_F(FichiersDeveloppements, BudgetAnnexeEtEtablissementVide) {
    TBudgetEssai annexe(f, 3);
    ConstruireCharges(annexe);
    Entrer(annexe, Admin);
    TdmAssistCharges charges;
    charges.CheminTransfert = AjouterBackslash(transfert.path());
    Imprimer([&charges] { charges.ImprimerPiece3(true); }, true);
    const TFichierLu vzCharges = Lire(transfert.filePath(
        QStringLiteral("VZ_Charges") + annexe.Etablissement().right(3) + QStringLiteral(".DBF")));
    // The same budget gives nine export lines when it is not an annex one; the missing line is
    // "T1S".
    EXPECT_EQ(vzCharges.Enregistrements.size(), 8);
    EXPECT_TRUE(vzCharges.Enregistrements.filter(QStringLiteral("T1S")).isEmpty());
    EXPECT_TRUE(Lire(dossierEtab + QStringLiteral("/FVZAC2.DBF"))
                    .Enregistrements.filter(QStringLiteral("T1S"))
                    .isEmpty());

    TBudgetEssai vide(f);
    // Entering again replaces the user, the ordanel and dossierEtab, so the paths below are those
    // of the empty establishment.
    Entrer(vide, Admin);
    const QString e = vide.Etablissement();
    TdmAssistCharges sansCharges;
    TdmAssistProduits sansProduits;
    sansCharges.ImprimerPiece3(false);
    sansProduits.ImprimerPiece4(false);
    // The leading "|" closes the field before it: after "|TDEP|" it leaves VZNCPT empty, after
    // "TDEP" it ends VZACT. The products files add a sixth zero for VZVZ6.
    const QString zeros5 = QStringLiteral("|0.00|0.00|0.00|0.00|0.00");
    EXPECT_EQ(Lire(dossierEtab + QStringLiteral("/FVZAC2.DBF")).Enregistrements,
              QStringList({Document(e, QStringLiteral("|TDEP|") + zeros5),
                           Document(e, QStringLiteral("X|TDEPEX|") + zeros5)}));
    EXPECT_EQ(Lire(dossierEtab + QStringLiteral("/FVZAC21.DBF")).Enregistrements,
              QStringList({Document(e, QStringLiteral("TDEP") + zeros5)}));
    EXPECT_EQ(Lire(dossierEtab + QStringLiteral("/FVZAC3.DBF")).Enregistrements,
              QStringList({Document(e, QStringLiteral("|TREC|") + zeros5 + QStringLiteral("|0.00")),
                           Document(e, QStringLiteral("X|TRECEX|") + zeros5 + QStringLiteral("|0.00"))}));
    EXPECT_EQ(Lire(dossierEtab + QStringLiteral("/FVZAC31.DBF")).Enregistrements,
              QStringList({Document(e, QStringLiteral("TREC") + zeros5 + QStringLiteral("|0.00"))}));

    sansProduits.CheminTransfert = AjouterBackslash(transfert.path());
    Imprimer([&sansProduits] { sansProduits.ImprimerPiece4(true); }, true);
    QStringList enregistrements;
    // Keeps service, account and label and drops the amounts.
    for (const QString& ligne :
         Lire(transfert.filePath(QStringLiteral("VZ_Produits") + e.right(3) + QStringLiteral(".DBF")))
             .Enregistrements)
        enregistrements << ligne.section(u'|', 0, 2);
    EXPECT_EQ(enregistrements,
              Textes({"T1S||TOTAUX DE LA PREMIERE SECTION", "TOT||TOTAUX GENERAUX DES RECETTES"}));
}

} // namespace
