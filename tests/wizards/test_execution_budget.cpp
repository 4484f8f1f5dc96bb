/*
 * Checks piece 5, the budget's execution and its financing table, on budgets small enough to work
 * out by hand. Construire and Depots put services, movements and ledger entries in the database,
 * Entrer sets the establishment and the user, and TdmAssistExecutionBudget is then run directly or
 * through the wizard while a scripted preview prints or closes. The results are compared at three
 * levels: the rows held in memory, the exported dBase files read back through dbfread, and the
 * generated report. The last test follows the printed mark and the files left for different users
 * and outcomes.
 */
#include "AssistExecutionBudget.h"
#include "CEdit.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistExecutionBudget.h"
#include "UdmMain.h"
#include "support/BudgetEssai.h"
#include "support/DocumentLu.h"
#include "support/OutilsExternes.h"

#include "../report/support/ImprimanteEnregistreuse.h"

#include <ApercuRapport.h>

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// User numbers given to TUser, whose rights are then loaded from their number. The wizard test
// relies on the first having full rights and on the second being allowed to print without touching
// the printed mark.
constexpr int Admin = 1;
constexpr int Lecteur = 2;

QStringList Textes(std::initializer_list<const char*> textes) {
    QStringList liste;
    for (const char* texte : textes)
        liste << QString::fromUtf8(texte);
    return liste;
}

// Field descriptions are appended to `champs`, not put in place of what it holds, so a caller that
// reuses a list has to clear it first. With a null pointer the fields are skipped.
QStringList Enregistrements(const QString& chemin, QStringList* champs = nullptr) {
    const QJsonObject table = LireAvecDbfread(chemin);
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
        // toInt gives 0 for a number with a fraction; the amounts, expected as "900.000",
        // therefore have to arrive as JSON strings.
        for (const QJsonValue& valeur : enregistrement.toArray())
            valeurs << (valeur.isDouble() ? QString::number(valeur.toInt()) : valeur.toString());
        lignes << valeurs.join(u'|');
    }
    return lignes;
}

// Section, service type, code, net expenses and net receipts, so that "A|G|AP|900.00|1850.00"
// reads as one general service of the first section.
QString Decrire(const TBudget& b) {
    return QStringList{b.Section, b.TypeService, b.Code, b.DepensesNettes.versTexte(2),
                       b.RecettesNettes.versTexte(2)}
        .join(u'|');
}

// The amounts sit side by side between the two labels, an order different from that of the
// exported file, where each label comes just before its amount.
QString Decrire(const TFinancement& l) {
    return QStringList{l.LibelleEmploi, l.MontantEmploi.versTexte(2), l.MontantRessource.versTexte(2),
                       l.LibelleRessource}
        .join(u'|');
}

// The two overloads above have to stay declared before this template: the call in it finds those
// already declared here and, later, the ones in the namespace of T, not an overload added further
// down.
template <class T> QStringList Decrire(const QList<T>& lignes) {
    QStringList textes;
    for (const T& l : lignes)
        textes << Decrire(l);
    return textes;
}

class ExecutionBudget : public TestAvecBase {
protected:
    // The global points to the object owned by `user`; it is cleared before the fixture destroys
    // that object.
    void TearDown() override { UtilisateurCourant = nullptr; }

    // A college's budget worked out by hand. Operating section: AP (an expense and a receipt service of
    // one code), ALO (two expense services of one code, which add up), SRH and a special service coded
    // "RES" like a total; capital: OPC, whose expenses buy fixed assets (2183) and whose receipts are a
    // subsidy (1312; its share carried to the result, 139, left out), a contribution (102) and a sale of
    // fixed assets (775). Deposits in the ledger: 1 500 received (165), 800 paid (275).
    void Construire(TBudgetEssai& b) {
        const int ap = b.Service(QStringLiteral("G"), QStringLiteral("AP"),
                                 QStringLiteral("Activités pédagogiques"), 1, QStringLiteral("D"), "5000");
        const int apR = b.Service(QStringLiteral("G"), QStringLiteral("AP"),
                                  QStringLiteral("Activités pédagogiques"), 1, QStringLiteral("R"), "3000");
        const int alo1 = b.Service(QStringLiteral("G"), QStringLiteral("ALO"),
                                   QStringLiteral("Administration"), 2, QStringLiteral("D"), "800");
        // Same code, label and position as the service before it, so the report is expected to
        // merge the two: 400 + 250 = 650 on one ALO line.
        const int alo2 = b.Service(QStringLiteral("G"), QStringLiteral("ALO"),
                                   QStringLiteral("Administration"), 2, QStringLiteral("D"), "800");
        const int srh = b.Service(QStringLiteral("S"), QStringLiteral("SRH"), QStringLiteral("Restauration"),
                                  1, QStringLiteral("D"), "4000");
        const int srhR = b.Service(QStringLiteral("S"), QStringLiteral("SRH"), QStringLiteral("Restauration"),
                                   1, QStringLiteral("R"), "4000");
        const int res = b.Service(QStringLiteral("S"), QStringLiteral("RES"), QStringLiteral("Résidence"), 2,
                                  QStringLiteral("R"), "200");
        const int opc = b.Service(QStringLiteral("Z"), QStringLiteral("OPC"),
                                  QStringLiteral("Opérations en capital"), 1, QStringLiteral("D"), "9000");
        const int opcR = b.Service(QStringLiteral("Z"), QStringLiteral("OPC"),
                                   QStringLiteral("Opérations en capital"), 1, QStringLiteral("R"), "9000");
        const int i6067 = b.Imputation(ap, QStringLiteral("6067"), 0);
        b.Liquidation(i6067, "1000");
        // A rejected liquidation must not count: AP's net expenses are 1000 - 100 = 900, with no
        // trace of these 50.
        b.Liquidation(i6067, "50", "0", QVariant(), "N", TBudgetEssai::TEtat::Rejete);
        b.Reversement(i6067, "100");
        const int i7067 = b.Imputation(apR, QStringLiteral("7067"), 0);
        b.Recette(i7067, "2000");
        b.AnnulationRecette(i7067, "150");
        b.Liquidation(b.Imputation(alo1, QStringLiteral("6061"), 0), "400");
        b.Liquidation(b.Imputation(alo2, QStringLiteral("6064"), 0), "250");
        b.Liquidation(b.Imputation(srh, QStringLiteral("601"), 0), "3000");
        b.Recette(b.Imputation(srhR, QStringLiteral("7062"), 0), "3500");
        b.Recette(b.Imputation(res, QStringLiteral("7588"), 0), "120");
        const int i2183 = b.Imputation(opc, QStringLiteral("2183"), 0);
        b.Liquidation(i2183, "3000");
        b.Reversement(i2183, "200");
        // The four receipts of OPC add up to 6650 in the execution, but the financing table takes
        // 5000, 1000 and 250 on separate lines and leaves out the 400 on account 139. This is what
        // tells apart a sum by service from a sum by account.
        b.Recette(b.Imputation(opcR, QStringLiteral("1312"), 0), "5000");
        b.Recette(b.Imputation(opcR, QStringLiteral("139"), 0), "400");
        b.Recette(b.Imputation(opcR, QStringLiteral("102"), 0), "1000");
        b.Recette(b.Imputation(opcR, QStringLiteral("775"), 0), "250");
        // The pairs are debit then credit, seen from 165 or 275: money received is a credit on
        // 165, money paid out a debit on 275.
        Depots(b.Etablissement(), {{"0", "1500"}}, {{"800", "0"}});
    }

    // Ledger movements on 165 and 275 against 515 (origin 'OD'); an opening entry and a closing entry on
    // each, which the financing table leaves out.
    void Depots(const QString& etab, std::initializer_list<std::pair<const char*, const char*>> d165,
                std::initializer_list<std::pair<const char*, const char*>> d275) {
        // Finds the reference account by its number in the plan; the new account is tied to it
        // through the id returned.
        const auto reference = [this](const char* numero) {
            return f
                .Valeur(QStringLiteral(
                            "SELECT COMPTE_REFERENCE_ID FROM COMPTES_REFERENCES_PLAN WHERE NUMERO = :N"),
                        {{QStringLiteral("N"), QString::fromLatin1(numero)}})
                .toInt();
        };
        const int c165 = f.Compte(etab, QStringLiteral("165"), reference("165"));
        const int c275 = f.Compte(etab, QStringLiteral("275"), reference("275"));
        const int c515 = f.Compte(etab, QStringLiteral("515"), f.CompteReference(QStringLiteral("515")));
        for (const auto& [compte, mouvements] :
             {std::pair{c165, std::vector(d165)}, std::pair{c275, std::vector(d275)}}) {
            // The line on 515 swaps debit and credit, so every entry balances.
            for (const auto& [debit, credit] : mouvements)
                f.Ecriture(etab, QStringLiteral("OD"),
                           {{compte, M(debit), M(credit)}, {c515, M(credit), M(debit)}});
            // These two entries would show if they were counted: with 1500 credited on 165, the
            // 300 debited and the 70 credited would bring the movement to 1270 instead of the 1500
            // expected.
            f.Ecriture(etab, QStringLiteral("BE"), {{compte, M("300"), M("0")}, {c515, M("0"), M("300")}});
            f.Ecriture(etab, QStringLiteral("VZ"), {{compte, M("0"), M("70")}, {c515, M("70"), M("0")}});
        }
    }

    // Called once the budget is built. It keeps the ordanel's id for Editee and replaces the user
    // of an earlier call, re-pointing the global to the new one.
    void Entrer(const QString& etablissement, int utilisateur) {
        ordanel = f.CreerOrdanel(etablissement);
        f.Entrer(etablissement);
        user = std::make_unique<TUser>(utilisateur, QStringLiteral("ESSAI"), QString());
        user->ChargerDroits();
        UtilisateurCourant = user.get();
    }

    // The mark of piece 5 for the current ordanel, so Entrer must have run before.
    QString Editee() {
        return f
            .Valeur(QStringLiteral("SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN PIECES_TAVO P"
                                   " ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = '5'"
                                   " WHERE EP.ORDANEL_ID = :ORDANEL"),
                    {{QStringLiteral("ORDANEL"), ordanel}})
            .toString();
    }

    // An export's name is its prefix followed by the last three characters of the establishment's
    // number.
    QString Export(const QTemporaryDir& dossier, const QString& prefixe, const QString& etab) {
        return dossier.filePath(prefixe + etab.right(3) + QStringLiteral(".DBF"));
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TInstallationImprimante imprimante;
    std::unique_ptr<TUser> user;
    int ordanel = 0;
};

// The execution's rows, the financing table's lines, and both exports read back by an independent reader:
// the services in report order with the totals of the general and special services, of the first section,
// its result and capacity, the service coded "RES" kept beside the result's line, the general total; the
// financing lines with their totals and the contribution to the working capital.
TEST_F(ExecutionBudget, Piece5SurUnPetitExercice) {
    TBudgetEssai budget(f);
    Construire(budget);
    Entrer(budget.Etablissement(), Admin);
    QTemporaryDir dossier;
    TdmAssistExecutionBudget execution;
    execution.CheminTransfert = AjouterBackslash(dossier.path());
    // Set up before the print routine, which opens the preview; the check of `vu` afterwards
    // proves that the preview really appeared.
    const auto vu =
        PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, QStringLiteral("btImprimer")); });
    execution.ImprimerPiece5(false);
    EXPECT_TRUE(*vu);

    // Net amounts by section, type and service: 2000 - 150 = 1850 for the receipts of AP, 3000 -
    // 200 = 2800 for the expenses of OPC. RES stays an ordinary row here although a line of the
    // export bears the same code.
    EXPECT_EQ(Decrire(execution.Services),
              Textes({"A|G|AP|900.00|1850.00", "A|G|ALO|650.00|0.00", "A|S|SRH|3000.00|3500.00",
                      "A|S|RES|0.00|120.00", "Z|Z|OPC|2800.00|6650.00"}));
    // The sale is booked on the capital service, outside the 920 (5470 - 4550), and is still taken
    // off: 920 - 250 = 670.
    EXPECT_EQ(execution.CAF, M("670")); // the operating result, 920, less the sale of fixed assets (775)
    EXPECT_EQ(
        Decrire(execution.LignesFinancement),
        Textes(
            {"Insuffisance d'autofinancement|0.00|670.00|Capacité d'autofinancement",
             "Immobilisations (C20 à 23)|2800.00|1000.00|Apports (C102, C103)",
             "Participations et autres immobilisations financières (C26 à 27) sauf 275|0.00|5000.00|"
             "Subventions (C13)",
             "|0.00|250.00|Aliénation ou cessions immobilières (C775)",
             "Remboursements des dettes financières (C16)|0.00|1500.00|Augmentation des dettes financières "
             "(C16)",
             "Dépôts et cautionnement versés (C275)|0.00|700.00|Dépôts et cautionnement remboursés (C275)"}));

    QStringList champs;
    const QString e = budget.Etablissement();
    // General services give 1550 and 1850, special ones 3000 and 3620, together 4550 and 5470 for
    // the first section. The result and the capacity are shown for information and do not enter
    // the last line, which adds only the capital service: 4550 + 2800 = 7350 and 5470 + 6650 =
    // 12120.
    EXPECT_EQ(
        Enregistrements(Export(dossier, QStringLiteral("VZ_Execution_Budget"), e), &champs),
        Textes({"AP|Activités pédagogiques|900.000|1850.000", "ALO|Administration|650.000|0.000",
                "TSG|TOTAL DES SERVICES GENERAUX|1550.000|1850.000", "SRH|Restauration|3000.000|3500.000",
                "RES|Résidence|0.000|120.000", "TSS|TOTAL DES SERVICES SPECIAUX|3000.000|3620.000",
                "T1S|TOTAL DE LA 1ERE SECTION|4550.000|5470.000", "RES|RESULTAT|0.000|920.000",
                "CAF|CAF|0.000|670.000", "OPC|Opérations en capital|2800.000|6650.000",
                "TEB|TOTAL EXECUTION BUDGETAIRE|7350.000|12120.000"}));
    EXPECT_EQ(champs, Textes({"CDSERV C 6 0", "CDLIB C 40 0", "CDMONTD N 19 3", "CDMONTR N 19 3"}));
    // Enregistrements appends, so the fields of the first file would otherwise precede those of
    // the second.
    champs.clear();
    const QStringList financement =
        Enregistrements(Export(dossier, QStringLiteral("VZ_Budget_Financement"), e), &champs);
    EXPECT_EQ(champs, Textes({"CDLIBEMP C 75 0", "CDMNTEMP N 19 3", "CDLIBRES C 75 0", "CDMNTRES N 19 3"}));
    // The six financing lines, their totals and the working capital line. The assertion stops the
    // test here because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(financement.size(), 8);
    EXPECT_EQ(financement.at(3), QStringLiteral("|0.000|Aliénation ou cessions immobilières (C775)|250.000"));
    // Resources add up to 670 + 1000 + 5000 + 250 + 1500 + 700 = 9120, against the single
    // employment of 2800.
    EXPECT_EQ(financement.at(6), QStringLiteral("Total des emplois|2800.000|Total des ressources|9120.000"));
    // The surplus of resources, 9120 - 2800 = 6320, goes to the contribution side and the
    // withdrawal side stays at zero.
    EXPECT_EQ(financement.at(7),
              QStringLiteral("Apports au fonds de roulement|6320.000|Prélèvements sur le fonds de "
                             "roulement|0.000"));

    // The report: the first section's footer, the financing table with no employment on the sales' line.
    const QList<LigneLue> lignes = LignesDocument(execution.pprDocument.generer());
    // The line is found by the text of one component, and the amount is then read from another
    // component on that line. The report groups thousands with a space, which the file does not.
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppRegTotalSectionTitre"),
                      QStringLiteral("Total de la première section"))
                  .Texte(QStringLiteral("ppRegTotalSectionRecettes")),
              QStringLiteral("5 470.00"));
    EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppRegCAFTitre"), QStringLiteral("CAF"))
                  .Texte(QStringLiteral("ppRegCAFRecettes")),
              QStringLiteral("670.00"));
    const LigneLue alienation = LigneOu(lignes, QStringLiteral("pplRessource4"),
                                        QStringLiteral("Aliénation ou cessions immobilières (C775)"));
    // The amount is 0.00 in LignesFinancement but prints as an empty text, not as a zero.
    EXPECT_EQ(alienation.Texte(QStringLiteral("pplMontantEmploi4")), QString());
    EXPECT_EQ(alienation.Texte(QStringLiteral("pplMontantRessource4")), QStringLiteral("250.00"));
    EXPECT_EQ(imprimante.imprimante().travaux.value(0).nomDocument, QStringLiteral("VZ-Piece 5"));
}

// An annex budget prints neither the first section's total nor the service types' totals, and its
// execution file has no "TSG", "TSS" or "T1S" line. A negative capacity prints as "IAF", fills the first
// employment and goes signed into the file; the debt movements change side with their sign.
TEST_F(ExecutionBudget, BudgetAnnexeInsuffisanceEtSensDesDettes) {
    const struct {
        const char* cas;
        // Debit and credit on account 165.
        std::pair<const char*, const char*> mouvement165;
        // The expected fifth financing line, at index 4, where the debt movements stand.
        const char* ligne5;
    } cas[] = {
        {"dette remboursée",
         {"400", "0"},
         "Remboursements des dettes financières (C16)|400.00|0.00|"
         "Augmentation des dettes financières (C16)"},
        {"dette contractée",
         {"0", "900"},
         "Remboursements des dettes financières (C16)|0.00|900.00|"
         "Augmentation des dettes financières (C16)"},
    };
    for (const auto& c : cas) {
        TBudgetEssai annexe(f, 3);
        const int ap = annexe.Service(QStringLiteral("G"), QStringLiteral("AP"), QStringLiteral("Activités"),
                                      1, QStringLiteral("D"), "5000");
        const int srh = annexe.Service(QStringLiteral("S"), QStringLiteral("SRH"),
                                       QStringLiteral("Restauration"), 2, QStringLiteral("R"), "100");
        // One expense of 1000 and one receipt of 80 give a result of -920; with nothing on 775,
        // the capacity is the same amount.
        annexe.Liquidation(annexe.Imputation(ap, QStringLiteral("6067"), 0), "1000");
        annexe.Recette(annexe.Imputation(srh, QStringLiteral("7062"), 0), "80");
        // Account 275 gets no movement of the year, just the opening and closing entries that
        // Depots adds to both accounts.
        Depots(annexe.Etablissement(), {c.mouvement165}, {});
        Entrer(annexe.Etablissement(), Admin);
        QTemporaryDir dossier;
        TdmAssistExecutionBudget execution;
        execution.CheminTransfert = AjouterBackslash(dossier.path());
        const auto vu =
            PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, QStringLiteral("btImprimer")); });
        execution.ImprimerPiece5(false);
        EXPECT_TRUE(*vu) << c.cas;
        EXPECT_EQ(execution.CAF, M("-920")) << c.cas;
        // The insufficiency appears unsigned as an employment, and the resource side of the same
        // line is zero.
        EXPECT_EQ(Decrire(execution.LignesFinancement.at(0)),
                  QStringLiteral("Insuffisance d'autofinancement|920.00|0.00|Capacité d'autofinancement"));
        // The line keeps both of its labels in either case and the amount changes side: 400
        // debited is an employment, 900 credited a resource.
        EXPECT_EQ(Decrire(execution.LignesFinancement.at(4)), QString::fromUtf8(c.ligne5)) << c.cas;
        // The code stays "CAF" and the label alone becomes "IAF". The result and the capacity keep
        // their minus sign in the receipts column, and the final total is the plain sum of the two
        // services.
        EXPECT_EQ(
            Enregistrements(Export(dossier, QStringLiteral("VZ_Execution_Budget"), annexe.Etablissement())),
            Textes({"AP|Activités|1000.000|0.000", "SRH|Restauration|0.000|80.000",
                    "RES|RESULTAT|0.000|-920.000", "CAF|IAF|0.000|-920.000",
                    "TEB|TOTAL EXECUTION BUDGETAIRE|1000.000|80.000"}))
            << c.cas;
        const QList<LigneLue> lignes = LignesDocument(execution.pprDocument.generer());
        // Page 0 stands for a line not found in the document, so these two checks assert that the
        // totals were not printed.
        EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppRegTotalSectionTitre"),
                          QStringLiteral("Total de la première section"))
                      .Page,
                  0);
        EXPECT_EQ(
            LigneOu(lignes, QStringLiteral("ppRegTotalTypeTitre"), QStringLiteral("Total services généraux"))
                .Page,
            0);
        EXPECT_EQ(LigneOu(lignes, QStringLiteral("ppRegCAFTitre"), QStringLiteral("IAF"))
                      .Texte(QStringLiteral("ppRegCAFRecettes")),
                  QStringLiteral("-920.00"));
    }
}

// The wizard: a printing by a user with full rights marks the piece printed and writes both exports; a
// preview closed without printing marks it not printed and writes nothing; a user below full rights who
// prints gets the exports and leaves the mark as it was.
TEST_F(ExecutionBudget, AssistantMarqueEtExporte) {
    const struct {
        const char* cas;
        int utilisateur;
        bool imprimer;
        // "X" is the value put in before the run, so expecting it means that the mark was not
        // written.
        const char* editee;
        int fichiers;
        const char* fin;
    } cas[] = {
        {"imprimé", Admin, true, "O", 2, "L'édition est terminée."},
        {"aperçu refermé", Admin, false, "N", 0, "L'édition n'a pas été effectuée."},
        {"imprimé en lecture seule", Lecteur, true, "X", 2, "L'édition est terminée."},
    };
    for (const auto& c : cas) {
        TBudgetEssai budget(f);
        Construire(budget);
        Entrer(budget.Etablissement(), c.utilisateur);
        // "X" is neither of the values the wizard writes. A mark left alone can thus be told from
        // one set to "N", which an initial "N" would not allow.
        f.Executer(QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = 'X' WHERE ORDANEL_ID = :O"),
                   {{QStringLiteral("O"), ordanel}});
        QTemporaryDir dossier;
        TfrmAssistExecutionBudget assistant;
        // The wizard has to be walked page by page: the transfer folder is entered after the first
        // step, and the second step leads to the page from which the edition is started.
        assistant.btNextClick();
        assistant.edDossierTransfert->setText(dossier.path());
        assistant.btNextClick();
        // Stops the test if a step was refused, since ending the wizard from another page would
        // make the checks below meaningless.
        ASSERT_EQ(assistant.pcReception->currentIndex(), 2) << c.cas;
        // Set up before btEndClick, which opens the preview. `c` is captured by reference and
        // outlives the call, as both stay within one turn of the loop.
        const auto vu = PendantLApercu([&c](TfrmApercuRapport& apercu) {
            if (c.imprimer)
                Cliquer(apercu, QStringLiteral("btImprimer"));
        });
        assistant.btEndClick();
        EXPECT_TRUE(*vu) << c.cas;
        EXPECT_EQ(assistant.lbFin->text(), QString::fromUtf8(c.fin)) << c.cas;
        EXPECT_EQ(Editee(), QString::fromLatin1(c.editee)) << c.cas;
        EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files).size(), c.fichiers) << c.cas;
        // Printed or not, the wizard must have closed its transaction, or the next case would
        // start inside it.
        EXPECT_FALSE(dmMain->EnTransaction()) << c.cas;
    }
    // Covers the three cases together: none of them may have shown the user a message, and the
    // text is printed if one did.
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'|').toStdString();
}

} // namespace
