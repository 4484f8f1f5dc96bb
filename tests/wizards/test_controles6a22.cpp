/*
 * Checks controls 6, 16, 19, 21 and 22, whose sections print tables of accounts. Each case gives a
 * function that enters data, then the expected result, case, state text and rows; Verifier runs it
 * and compares them with the columns named in the Champs lists. The tests then run the data again
 * to read what lies around the table: totals, notes, headings and order. Cells are compared as
 * printed text, so an empty cell and "0.00" are different expectations. One test also changes the
 * global country and network codes, which are set before the module runs.
 */
#include "UGlobals.h"
#include "UdmAssistControles19.h"
#include "UdmAssistControles6a22.h"
#include "support/SectionsEssai.h"

#include <gtest/gtest.h>

namespace {

using Donnees = DonneesEssai;
using Cas = CasSection;
using ControlesSixASeize = EssaiSections;

// ---- Control 6 ------------------------------------------------------------------------------------------

const QStringList ChampsC20 = {
    QStringLiteral("NUMERO_COMPTE_C20"), QStringLiteral("BEDEBIT_C20"),  QStringLiteral("OPDEBIT_C20"),
    QStringLiteral("TOTDEBIT_C20"),      QStringLiteral("BECREDIT_C20"), QStringLiteral("OPCREDIT_C20"),
    QStringLiteral("TOTCREDIT_C20"),     QStringLiteral("SLDDEBIT_C20"), QStringLiteral("SLDCREDIT_C20")};

// This control informs and does not judge: finding entries moves the case from 1 to 2 and changes
// the text, but the result stays 0.
TEST_F(ControlesSixASeize, Control6ListsTheInactiveValuesForInformation) {
    // The code given to the accounts that the table must list.
    const QStringList valin{QStringLiteral("VALIN")};
    const Cas cas[] = {
        {"no inactive value",
         [](EtablissementEssai& e) {
             // A movement on an ordinary account: the establishment is not empty, yet the section
             // must still report no entry.
             e.Ecriture(QStringLiteral("OD"), {{e.Compte(QStringLiteral("4111")), M("10"), Montant()}});
         },
         0,
         1,
         QStringLiteral("PAS D'ANOMALIE : Aucune écriture"),
         {}},
        {"three accounts: taken over, sold and received",
         [valin](EtablissementEssai& e) {
             const int tickets = e.Compte(QStringLiteral("861"), valin);
             // Has both codes and still gets a row of its own here, whereas control 5 leaves it
             // out of the inactive values.
             const int priseEnCharge =
                 e.Compte(QStringLiteral("865"), {QStringLiteral("VALIN"), QStringLiteral("PCHAR")});
             // The "BE" entry fills the opening columns: 100 in debit for 861 and 100 in credit
             // for 865.
             e.Ecriture(QStringLiteral("BE"),
                        {{tickets, M("100"), Montant()}, {priseEnCharge, Montant(), M("100")}},
                        QStringLiteral("I"));
             // Entries of the year fill the operation columns. The 30 sold leaves 861 with 100 -
             // 30 = 70 in debit.
             e.Ecriture(QStringLiteral("OD"),
                        {{priseEnCharge, M("30"), Montant()}, {tickets, Montant(), M("30")}},
                        QStringLiteral("I"));
             // Brings 865 to 100 + 50 = 150 in credit against 30 in debit, a credit balance of
             // 120.
             e.Ecriture(QStringLiteral("OD"),
                        {{e.Compte(QStringLiteral("862"), valin), M("50"), Montant()},
                         {priseEnCharge, Montant(), M("50")}},
                        QStringLiteral("I"));
         },
         0, 2, QStringLiteral("DES ECRITURES DE VALEURS INACTIVES ONT ETE DETECTEES."),
         Lignes({{"861", "100.00", "0.00", "100.00", "0.00", "30.00", "30.00", "70.00", "0.00"},
                 {"862", "0.00", "50.00", "50.00", "0.00", "0.00", "0.00", "50.00", "0.00"},
                 {"865", "0.00", "30.00", "30.00", "100.00", "50.00", "150.00", "0.00", "120.00"}})},
    };
    for (const Cas& c : cas)
        Verifier(6, c, QStringLiteral("ppRTEtatC20"), ChampsC20);

    // The totals under the accounts, the reminder below, all before the next section.
    const auto module = Executer(cas[1].donnees);
    const ListeLue liste = LireListe(*module);
    QStringList totaux;
    // Starts at 1 because the first column holds the account number, which has no total.
    for (qsizetype i = 1; i < ChampsC20.size(); ++i)
        totaux << liste.Textes.value(QStringLiteral("ppLTotal") + ChampsC20.at(i));
    // The eight totals are wrapped in a list to have the shape that Lignes builds. The operations
    // come to 50 + 30 = 80 in debit and 30 + 50 = 80 in credit; the balances to 70 + 50 = 120 and
    // 120.
    EXPECT_EQ(QList<QStringList>{totaux},
              Lignes({{"100.00", "80.00", "180.00", "100.00", "80.00", "180.00", "120.00", "120.00"}}));
    EXPECT_EQ(liste.Textes.value(QStringLiteral("ppLSurTitreBEDEBIT_C20")), QStringLiteral("Débit"));
    EXPECT_EQ(liste.Textes.value(QStringLiteral("ppLSurTitreBECREDIT_C20")), QStringLiteral("Crédit"));
    // Ends with the title of the following section, so a table or reminder printed too late would
    // show. Names are matched to the letter, and this title begins with "ppm" where the first has
    // "ppM".
    const QStringList ordre{QStringLiteral("ppMTitreC20"),           QStringLiteral("ppRTEtatC20"),
                            QStringLiteral("ppDBNUMERO_COMPTE_C20"), QStringLiteral("ppLTotalC20"),
                            QStringLiteral("ppRTCommentaireC20"),    QStringLiteral("ppmTitreC17")};
    EXPECT_EQ(liste.Ordre(ordre), ordre);
    EXPECT_TRUE(liste.Textes.value(QStringLiteral("ppRTCommentaireC20"))
                    .startsWith(QStringLiteral("Vérifiez si vous avez passé les dernières écritures")));
    // No account, no table: neither its totals nor its reminder.
    const ListeLue vide = LireListe(*Executer(cas[0].donnees));
    EXPECT_FALSE(vide.Montre(QStringLiteral("ppLTotalC20")));
    EXPECT_FALSE(vide.Montre(QStringLiteral("ppRTCommentaireC20")));
    EXPECT_FALSE(vide.Montre(QStringLiteral("ppLTitreNUMERO_COMPTE_C20")));
}

// ---- Control 16 -----------------------------------------------------------------------------------------

const QStringList ChampsC17 = {QStringLiteral("COMPTEI_C17"),    QStringLiteral("SOLDEI_C17"),
                               QStringLiteral("COMPTEA_C17"),    QStringLiteral("SOLDEA_C17"),
                               QStringLiteral("DIFFERENCE_C17"), QStringLiteral("RESULTAT_C17")};

// Assets and their amortisation as opening balances.
Donnees Immobilisations(const char* actif, const char* amortissement) {
    // The function runs later, from Executer, and keeps only the two pointers: pass string
    // literals, which outlive it.
    return [actif, amortissement](EtablissementEssai& e) {
        // The codes IMMOB and AMDPI go in the third argument of Compte, not in the second as VALIN
        // does.
        e.Ecriture(QStringLiteral("BE"),
                   {{e.Compte(QStringLiteral("2183"), {}, {QStringLiteral("IMMOB")}), M(actif), Montant()},
                    {e.Compte(QStringLiteral("28183"), {}, {QStringLiteral("AMDPI")}), Montant(),
                     M(amortissement)}});
    };
}

// The rows of the depreciation table of the installation data, with nothing on their accounts.
QList<QStringList> RangsDepreciation(int premier = 1) {
    // With nothing on either side a row shows a difference of 0.00 and no anomaly: only a
    // depreciation above the asset is one.
    const QList<QStringList> rangs = Lignes({{"211", "0.00", "2911", "0.00", "0.00", ""},
                                             {"23", "0.00", "293", "0.00", "0.00", ""},
                                             {"26", "0.00", "296", "0.00", "0.00", ""},
                                             {"27", "0.00", "297", "0.00", "0.00", ""}});
    // Counted from 1: premier = 1 keeps the four rows and premier = 3 would keep the last two.
    return rangs.mid(premier - 1);
}

// Each row sets assets against their amortisation or depreciation. When the assets are at least
// equal the difference is printed; when they are lower the difference stays empty and "ANOMALIE"
// appears. One such row makes the result 1, and otherwise it is 0 with a text that still asks for
// a check.
TEST_F(ControlesSixASeize, Control16ComparesTheFixedAssetsWithTheirDepreciation) {
    // The label of the first row, which takes the assets other than 211 and 217; account 2183
    // falls into it.
    const char* const tout = "20 - 21 (sauf 211 et 217)";
    // Assets of 1200 less 1000 leave 200, while 1000 against 1200 is an anomaly. The cases keep to
    // this order because the table of notes below is read by the same index.
    const Cas cas[] = {
        {"amortisation above the assets", Immobilisations("1000", "1200"), 1, 0,
         QStringLiteral("ANOMALIE(S) NON BLOQUANTE(S)"),
         Lignes({{tout, "1 000.00", "28 - 29", "1 200.00", "", "ANOMALIE"}}) + RangsDepreciation()},
        {"a residual value", Immobilisations("1200", "1000"), 0, 0,
         QStringLiteral("PAS D'ANOMALIE : A vérifier"),
         Lignes({{tout, "1 200.00", "28 - 29", "1 000.00", "200.00", ""}}) + RangsDepreciation()},
        {"the second row of the depreciation table, and a negative asset on the fourth",
         [](EtablissementEssai& e) {
             // Calls the returned function at once, which leaves the first row sound at 200: the
             // anomalies can then only come from the rows added next.
             Immobilisations("1200", "1000")(e);
             // Account 231 falls in row 23 and 2931 in row 293: 100 is below 150. The credit of 10
             // on 2718 makes row 27 worth -10, which is below a depreciation of 0 and so also an
             // anomaly.
             e.Ecriture(QStringLiteral("OD"), {{e.Compte(QStringLiteral("231")), M("100"), Montant()},
                                               {e.Compte(QStringLiteral("2931")), Montant(), M("150")},
                                               {e.Compte(QStringLiteral("2718")), Montant(), M("10")}});
         },
         1, 0, QStringLiteral("ANOMALIE(S) NON BLOQUANTE(S)"),
         Lignes({{tout, "1 200.00", "28 - 29", "1 000.00", "200.00", ""},
                 {"211", "0.00", "2911", "0.00", "0.00", ""},
                 {"23", "100.00", "293", "150.00", "", "ANOMALIE"},
                 {"26", "0.00", "296", "0.00", "0.00", ""},
                 {"27", "-10.00", "297", "0.00", "", "ANOMALIE"}})},
    };
    for (const Cas& c : cas)
        Verifier(16, c, QStringLiteral("ppLEtatC17"), ChampsC17);

    // The note is the first row's: amortisation above the assets.
    const QString note = QStringLiteral(
        "Anomalies : amortissement et dépréciation supérieurs à la valeur initiale des biens immobilisés");
    // The third case has anomalies but not on the first row, so its result is 1 and the note is
    // still absent.
    const bool notes[] = {true, false, false};
    for (size_t i = 0; i < std::size(cas); ++i) {
        const ListeLue liste = LireListe(*Executer(cas[i].donnees));
        // TextesDe gives an empty list when nothing was printed, so this checks the absence of the
        // note as well as its text.
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppLNoteC17")), notes[i] ? QStringList{note} : QStringList())
            << cas[i].nom;
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppLEnteteC17")),
                  QStringLiteral("Cohérence des valeurs nettes comptables des immobilisations"));
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppLSurTitreCOMPTEI_C17")),
                  QStringLiteral("Immobilisations"));
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppLSurTitreCOMPTEA_C17")),
                  QStringLiteral("Amortissements"));
    }
}

// Abroad the control is not applicable: it no longer counts in the verdict, and its section says so
// (nothing at all in the edition whose network code is 0).
TEST_F(ControlesSixASeize, Control16AbroadIsNotApplicable) {
    // Has to be set before the module runs, and NomRegion, though static, also answers according
    // to it.
    CodeMetropole = QLatin1Char('E');
    // The two editions give the same result and differ only in what they print.
    for (const int reseau : {2, 0}) {
        SCOPED_TRACE(reseau);
        CodeReseau = reseau;
        // Data that give an anomaly in the previous test, so the absence of a verdict cannot come
        // from a lack of entries.
        const auto module = Executer(Immobilisations("1000", "1200"));
        // Another region than the C17 one used at home. The E matters: plain C21 names belong to
        // control 21.
        EXPECT_EQ(TdmAssistControles::NomRegion(16), QStringLiteral("ppRegionC21E"));
        EXPECT_EQ(module->Resultat(16).Resultat, ResultatSansObjet);
        EXPECT_EQ(module->Resultat(16).Cas, 0);
        const ListeLue liste = LireListe(*module);
        EXPECT_FALSE(liste.Montre(QStringLiteral("ppDBCOMPTEI_C17")));
        if (reseau == 0) {
            EXPECT_TRUE(liste.TextesDe(QStringLiteral("ppmTitreC21E")).isEmpty());
            EXPECT_FALSE(liste.Montre(QStringLiteral("ppRTEtatC21E")));
        } else {
            // value(0) gives an empty text if no title was printed, so the comparison fails
            // cleanly where at(0) would abort.
            EXPECT_EQ(liste.TextesDe(QStringLiteral("ppmTitreC21E")).value(0),
                      TdmAssistControles::TitreImprime(16).trimmed());
            EXPECT_EQ(liste.Textes.value(QStringLiteral("ppRTEtatC21E")), QStringLiteral("SANS OBJET"));
        }
    }
}

// ---- Control 19 -----------------------------------------------------------------------------------------

const QStringList ChampsC12 = {QStringLiteral("NUMERO_C12"), QStringLiteral("LIBELLE_C12"),
                               QStringLiteral("DEBIT_C12"), QStringLiteral("CREDIT_C12")};
const QString Bloquant = QStringLiteral("ANOMALIE BLOQUANTE");
// Does not tell the result by itself: control 16 prints this same text with 0, and control 19 with
// 4.
const QString AVerifier = QStringLiteral("PAS D'ANOMALIE : A vérifier");
const QString AucuneAnomalie = QStringLiteral("AUCUNE ANOMALIE CONSTATEE");
// The supporting document of account 5151; it appears in the rows whether or not its credit
// blocks.
const char* const Tresor = "Nouveau solde du dernier avis d'opérations du trésor Principal";

// Treasury accounts are known by a code in the second argument, which leaves the third free for
// authorisations such as SBLQ.
int Treso(EtablissementEssai& e, const QString& numero, const QStringList& autorisations = {}) {
    return e.Compte(numero, {QStringLiteral("TRESO")}, autorisations);
}

// Here the code is an authorisation, the third argument: the account counts as a transfer account
// and gets no row in the treasury table.
int Virco(EtablissementEssai& e, const QString& numero) {
    return e.Compte(numero, {}, {QStringLiteral("VIRCO")});
}

// The result is 0 with nothing to check, 4 when balances are only to be verified and 2 when one
// blocks. Mouvement takes a signed amount: positive is a debit, negative a credit.
TEST_F(ControlesSixASeize, Control19TreasuryOfAnEstablishment) {
    const Cas cas[] = {
        {"nothing to check", [](EtablissementEssai&) {}, 0, 0, AucuneAnomalie, {}},
        {"treasury balances to verify; 5151 in credit does not block",
         [](EtablissementEssai& e) {
             // A treasury balance in debit is listed to be verified; on its own it gives result 4.
             Mouvement(e, QStringLiteral("OD"), Treso(e, QStringLiteral("515")), "1000");
             // In credit but without SBLQ: the row gets a star in place of a blocking result, and
             // the star calls for the note below the table.
             Mouvement(e, QStringLiteral("OD"), Treso(e, QStringLiteral("5151")), "-40");
         },
         4, 0, AVerifier, Lignes({{"515  ", "", "1 000.00", ""}, {"5151 *", Tresor, "", "40.00"}})},
        {"a treasury account in credit that must not be",
         [](EtablissementEssai& e) {
             // The same account and amount as in the case before; SBLQ alone turns the result from
             // 4 to 2 and removes the star.
             Mouvement(e, QStringLiteral("OD"), Treso(e, QStringLiteral("5151"), {QStringLiteral("SBLQ")}),
                       "-40");
         },
         2, 0, Bloquant, Lignes({{"5151  ", Tresor, "", "40.00"}})},
        {"one transfer account settled is enough",
         [](EtablissementEssai& e) {
             Mouvement(e, QStringLiteral("OD"), Treso(e, QStringLiteral("531")), "25");
             const int virement = Virco(e, QStringLiteral("581"));
             // Equal debit and credit leave a nil balance, which is what settled means here.
             e.Ecriture(QStringLiteral("OD"), {{virement, M("30"), M("30")}});
             // Still open by 5, but 581 is settled and one is enough, so the result stays 4.
             Mouvement(e, QStringLiteral("OD"), Virco(e, QStringLiteral("5811")), "5");
         },
         4, 0, AVerifier, Lignes({{"531  ", "Solde de caisse du registre de trésorerie", "25.00", ""}})},
        {"transfers not settled",
         [](EtablissementEssai& e) {
             Mouvement(e, QStringLiteral("OD"), Virco(e, QStringLiteral("581")), "10");
             // Neither transfer account is nil, so the control blocks although its table is empty.
             // This account is read last, and its 25 is the amount printed further down.
             Mouvement(e, QStringLiteral("OD"), Virco(e, QStringLiteral("5812")), "-25");
         },
         2,
         0,
         Bloquant,
         {}},
    };
    for (const Cas& c : cas)
        Verifier(19, c, QStringLiteral("ppLEtatC12"), ChampsC12);

    // The note on the marked accounts, and the line of the transfer account read last.
    const QString note = QStringLiteral("(*) Les anomalies constatées aux comptes 5151 et 585 ne sont pas "
                                        "bloquantes pour l'édition du ordanel.");
    // Follows the index of the cases: only the second has a starred row.
    const bool notes[] = {false, true, false, false, false};
    for (size_t i = 0; i < std::size(cas); ++i) {
        const ListeLue liste = LireListe(*Executer(cas[i].donnees));
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppLNoteC12")), notes[i] ? QStringList{note} : QStringList())
            << cas[i].nom;
        // Printed only when no transfer account is settled. The amount is that of 5812, read last,
        // though the label says 581.
        EXPECT_EQ(liste.Rangees({QStringLiteral("ppLCompte581C12"), QStringLiteral("ppLDeuxPoints581C12"),
                                 QStringLiteral("ppLMnt581C12")}),
                  i == 4 ? Lignes({{"Compte 581 créditeur", " : ", "25.00"}}) : QList<QStringList>())
            << cas[i].nom;
        // The heading goes with the rows: the first and last cases have an empty table and no
        // heading.
        EXPECT_EQ(liste.Textes.value(QStringLiteral("ppSousRapportC12_Entete")),
                  i == 1 || i == 2 || i == 3 ? QStringLiteral("Vérifier les soldes obtenus sur les documents "
                                                              "correspondants")
                                             : QString())
            << cas[i].nom;
    }
}

// The accounts of expenses to settle in debit, and an annex budget's class 5, each in a table of its own
// with the state text below it.
TEST_F(ControlesSixASeize, Control19ThreeTables) {
    const QStringList champsBis = {QStringLiteral("NUMERO_C12_BIS"), QStringLiteral("LIBELLE_C12_BIS"),
                                   QStringLiteral("DEBIT_C12_BIS"), QStringLiteral("CREDIT_C12_BIS")};
    const QStringList champsTer = {QStringLiteral("NUMERO_C12_TER"), QStringLiteral("LIBELLE_C12_TER"),
                                   QStringLiteral("DEBIT_C12_TER"), QStringLiteral("CREDIT_C12_TER")};
    const QStringList pmecr{QStringLiteral("PMECR")};
    // Only the debit of 4728 is an expense to settle; 4729, in credit by 5, must not be listed.
    // The 515 balance alone would give 4, and the expected 2 shows that the blocking result wins.
    const Donnees depenses = [pmecr](EtablissementEssai& e) {
        Mouvement(e, QStringLiteral("OD"), Treso(e, QStringLiteral("515")), "500");
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("4728"), pmecr), "70");
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("4729"), pmecr), "-5");
    };
    {
        const Cas c{"expenses to settle in debit",
                    depenses,
                    2,
                    0,
                    Bloquant,
                    Lignes({{"4728", "Compte 4728", "70.00", ""}})};
        Verifier(19, c, QStringLiteral("ppLEtatC12_Bis"), champsBis);
        const ListeLue liste = LireListe(*Executer(depenses));
        // The state text moves under the second table when that one is printed, and the first must
        // not repeat it.
        EXPECT_FALSE(liste.Montre(QStringLiteral("ppLEtatC12")));
        // The treasury table is still printed, with its own rows, above the second one.
        EXPECT_EQ(liste.Rangees(Cellules(ChampsC12)), Lignes({{"515  ", "", "500.00", ""}}));
        EXPECT_FALSE(liste.Montre(QStringLiteral("ppDBNUMERO_C12_TER")));
        EXPECT_EQ(liste.Ordre({QStringLiteral("ppDBNUMERO_C12"), QStringLiteral("ppDBNUMERO_C12_BIS"),
                               QStringLiteral("ppLEtatC12_Bis")}),
                  (QStringList{QStringLiteral("ppDBNUMERO_C12"), QStringLiteral("ppDBNUMERO_C12_BIS"),
                               QStringLiteral("ppLEtatC12_Bis")}));
    }
    // Neither class 5 account has the TRESO code, so they have to be found without it. 531 has a
    // balance and is listed; 515, with 5 on each side, is nil and is not. 4728 would fill the
    // second table in an establishment.
    const Donnees classe5 = [](EtablissementEssai& e) {
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("531")), "-10");
        e.Ecriture(QStringLiteral("OD"), {{e.Compte(QStringLiteral("515")), M("5"), M("5")}});
        Mouvement(e, QStringLiteral("OD"), e.Compte(QStringLiteral("4728"), {QStringLiteral("PMECR")}), "70");
    };
    const Cas annexe{"an annex budget holds no cash",
                     classe5,
                     2,
                     0,
                     Bloquant,
                     Lignes({{"531", "Compte 531", "", "10.00"}})};
    // The last argument is the structure type, here the annex budget. Verifier and Executer must
    // be given the same one, or the list read below would be of another kind.
    Verifier(19, annexe, QStringLiteral("ppLEtatC12_Ter"), champsTer, 3);
    const ListeLue liste = LireListe(*Executer(classe5, 3));
    EXPECT_FALSE(liste.Montre(QStringLiteral("ppLEtatC12")));
    EXPECT_EQ(liste.Textes.value(QStringLiteral("ppLRegiesC12_Ter")),
              QStringLiteral("Le solde des comptes de régie d'avance et de régie de recette peuvent avoir un "
                             "solde temporairement débiteur"));
    // An annex budget's expenses to settle are not its checks.
    EXPECT_FALSE(liste.Montre(QStringLiteral("ppDBNUMERO_C12_BIS")));

    // Kept as designed: another structure type has nothing checked.
    const Cas autre{"structure type 4", classe5, 0, 0, AucuneAnomalie, {}};
    // The same data as for type 3, so the empty result comes from the type alone.
    Verifier(19, autre, QStringLiteral("ppLEtatC12"), ChampsC12, 4);
}

// The text is chosen from the account number alone, without an entry. Some numbers have none: 515
// and 5159 give an empty text, while 5151 has one in the cases above.
TEST_F(ControlesSixASeize, Control19SupportingDocuments) {
    const std::pair<const char*, const char*> cas[] = {
        {"5001", "Justificatif des placements fournis par le gestionnaire de fonds"},
        {"51151",
         "Cartes bancaires comptabilisées par le GIE carte bancaire et non créditées sur le compte DFT"},
        {"5159", ""},
        {"543", "Justificatif des avances"},
        {"5851", "Justificatif des virements"},
        {"515", ""},
    };
    for (const auto& [numero, texte] : cas)
        EXPECT_EQ(TControle19::SelectLibelleCompteC12(QString::fromLatin1(numero)), QString::fromUtf8(texte))
            << numero;
}

// ---- Control 21 -----------------------------------------------------------------------------------------

const QStringList ChampsC21 = {QStringLiteral("NUMEROCOMPTE3"), QStringLiteral("SOLDEDEBIT3"),
                               QStringLiteral("SOLDECREDIT3"),  QStringLiteral("NUMEROCOMPTE67"),
                               QStringLiteral("SOLDEDEBIT67"),  QStringLiteral("SOLDECREDIT67"),
                               QStringLiteral("DIFFERENCE")};

// Adds what control 21 needs: stock accounts tied to their reference account, and an entry of a
// variation with its stocks.
class ControleVingtEtUn : public ControlesSixASeize {
protected:
    // The establishment's stock account on the reference account of the plan that the stock table names.
    int Stock(EtablissementEssai& e, const QString& numero) {
        // Found by its number in the plan. A number missing there would give 0, and the account
        // would then be tied to no reference.
        const int reference =
            f.Valeur(
                 QStringLiteral("SELECT COMPTE_REFERENCE_ID FROM COMPTES_REFERENCES_PLAN WHERE NUMERO = :N"),
                 {{QStringLiteral("N"), numero}})
                .toInt();
        // Goes through the fixture rather than e.Compte, because the reference has to be given
        // explicitly.
        return f.Compte(e.Id(), numero, reference);
    }
    // A variation account debited (positive) or credited and its stock accounts the other way.
    Donnees Variation(const char* variation, QList<std::pair<QString, const char*>> stocks) {
        // The amounts are kept by value or as literals but the fixture by its address, so the
        // function must run while the test is alive.
        return [this, variation, stocks](EtablissementEssai& e) {
            // The sign chooses the account: a credit is a production, on 7133, and a debit a
            // purchase variation, on 6032.
            const bool production = M(variation).estNegatif();
            Mouvement(e, QStringLiteral("OD"),
                      e.Compte(production ? QStringLiteral("7133") : QStringLiteral("6032")), variation);
            // Each stock gets an entry of its own and its sign is the caller's: nothing here makes
            // the stocks match the variation.
            for (const auto& [numero, montant] : stocks)
                Mouvement(e, QStringLiteral("OD"), Stock(e, numero), montant);
        };
    }
};

// The stocks tied to a variation account are added together and must be opposite to it: 500 in
// debit matches 200 + 300 in credit. A group that matches gets no row.
TEST_F(ControleVingtEtUn, Control21ComparesTheVariationsWithTheStocks) {
    // With 400 in credit against 500 in debit, 100 is missing. With both in debit the amounts add
    // up instead: 500 + 500 = 1000, printed in this column as "1000.00", without the space used
    // for thousands in other tables.
    const Cas cas[] = {
        {"the stocks of a variation account credited as much",
         Variation("500", {{QStringLiteral("321"), "-200"}, {QStringLiteral("322"), "-300"}}),
         0,
         0,
         QString(),
         {}},
        {"a production stocked as much",
         Variation("-300", {{QStringLiteral("331"), "300"}}),
         0,
         0,
         QString(),
         {}},
        {"stocks credited for less", Variation("500", {{QStringLiteral("321"), "-400"}}), 2, 0, Bloquant,
         Lignes({{"32", "", "400.00", "6032", "500.00", "", "100.00"}})},
        {"both debited", Variation("500", {{QStringLiteral("321"), "500"}}), 2, 0, Bloquant,
         Lignes({{"32", "500.00", "", "6032", "500.00", "", "1000.00"}})},
        {"the opening entries of the stocks and the closing entries of the variation do not count",
         [this](EtablissementEssai& e) {
             // Starts from a pair that agrees, so either entry added below would break the
             // agreement if it were counted.
             Variation("500", {{QStringLiteral("321"), "-500"}})(e);
             // Counted, this opening would turn the stocks from 500 in credit to 400 in debit.
             e.Ecriture(QStringLiteral("BE"), {{Stock(e, QStringLiteral("322")), M("900"), Montant()}});
             // Counted, this closing would bring the variation account back to 0 against stocks of
             // 500.
             e.Ecriture(QStringLiteral("VZ"), {{e.Compte(QStringLiteral("6032")), Montant(), M("500")}});
         },
         0,
         0,
         QString(),
         {}},
    };
    for (const Cas& c : cas) {
        // The state text of an anomaly and that of an agreement are two separate elements: this
        // one is empty when nothing is wrong, and the other is read below.
        Verifier(21, c, QStringLiteral("ppLEtatC21"), ChampsC21);
        const ListeLue liste = LireListe(*Executer(c.donnees));
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppRTEtatC21")),
                  c.resultat == 0 ? QStringList{AucuneAnomalie} : QStringList())
            << c.nom;
    }
}

TEST_F(ControleVingtEtUn, Control21AfterAManualClosingOfClasses6And7) {
    const Donnees donnees = [this](EtablissementEssai& e) {
        // A difference of 100 that blocks in the previous test: the weaker result and the empty
        // table can only come from the manual closing.
        Variation("500", {{QStringLiteral("321"), "-400"}})(e);
        const int ordanel = f.CreerOrdanel(e.Id());
        // Both columns are set: classes 6 and 7 balanced, and balanced by hand.
        f.Executer(
            QStringLiteral("UPDATE ORDANELS SET SOLDE6_7 = 'O', SOLDE_MANUEL = 'O' WHERE ORDANEL_ID = :O"),
            {{QStringLiteral("O"), ordanel}});
    };
    const Cas c{"classes 6 and 7 balanced by hand",
                donnees,
                1,
                0,
                QStringLiteral("CONTROLE IMPOSSIBLE : Solde des classes 6 et 7 effectué manuellement"),
                {}};
    Verifier(21, c, QStringLiteral("ppLEtatC21"), ChampsC21);
    // A control that could not be made must not print that no anomaly was found.
    EXPECT_FALSE(LireListe(*Executer(donnees)).Montre(QStringLiteral("ppRTEtatC21")));
}

// ---- Control 22 -----------------------------------------------------------------------------------------

const QStringList ChampsC22 = {
    QStringLiteral("NUMERO_COMPTE_C4"),      QStringLiteral("LIBELLE_COMPTE_C4"),
    QStringLiteral("BILAN_ENTREE_DEBIT_C4"), QStringLiteral("BILAN_ENTREE_CREDIT_C4"),
    QStringLiteral("OPERATIONS_DEBIT_C4"),   QStringLiteral("OPERATIONS_CREDIT_C4")};

// An account is listed for a credit brought forward or a debit of the year. Its other two sides do
// not matter, and their columns stay empty.
TEST_F(ControlesSixASeize, Control22ListsThePriorYearAccounts) {
    const QStringList rcexa{QStringLiteral("RCEXA")};
    const Cas cas[] = {
        {"a debit opening and a credit of the year are not listed",
         [rcexa](EtablissementEssai& e) {
             // Has just the two sides that do not count, a debit opening of 80 and a credit of 20,
             // so it gives no row and result 0.
             const int compte = e.Compte(QStringLiteral("4731"), rcexa);
             e.Ecriture(QStringLiteral("BE"), {{compte, M("80"), Montant()}});
             e.Ecriture(QStringLiteral("OD"), {{compte, Montant(), M("20")}});
         },
         0,
         0,
         QString(),
         {}},
        {"two accounts, each carried forward and settled; a third with its year's debit only",
         [rcexa](EtablissementEssai& e) {
             // Created in reverse order, so the rows come out sorted only if the control sorts
             // them.
             for (const char* numero : {"4732", "4731"}) {
                 const int compte = e.Compte(QString::fromLatin1(numero), rcexa);
                 // A credit opening, reported in full: the 100 debited afterwards has a column of
                 // its own and is not deducted.
                 e.Ecriture(QStringLiteral("BE"), {{compte, Montant(), M("120.45")}});
                 e.Ecriture(QStringLiteral("OD"), {{compte, M("100"), Montant()}});
             }
             // Listed for its debit of 7 without any opening; the credit of 2 does not appear and
             // does not reduce the 7.
             e.Ecriture(QStringLiteral("OD"), {{e.Compte(QStringLiteral("4733"), rcexa), M("7"), M("2")}});
         },
         1, 0, QStringLiteral("ANOMALIE NON BLOQUANTE"),
         Lignes({{"4731", "Compte 4731", "", "120.45", "100.00", ""},
                 {"4732", "Compte 4732", "", "120.45", "100.00", ""},
                 {"4733", "Compte 4733", "", "", "7.00", ""}})},
    };
    for (const Cas& c : cas) {
        Verifier(22, c, QStringLiteral("ppLEtatC22"), ChampsC22);
        const ListeLue liste = LireListe(*Executer(c.donnees));
        // The agreement has its own element here too, so the first two expectations of a sound
        // case are an empty state text and no row.
        EXPECT_EQ(liste.TextesDe(QStringLiteral("ppRTEtatC22")),
                  c.resultat == 0 ? QStringList{AucuneAnomalie} : QStringList())
            << c.nom;
        // The column titles follow the rows: a table without an account must not leave its
        // headings behind.
        EXPECT_EQ(liste.Montre(QStringLiteral("ppLTitreNUMERO_COMPTE_C4")), c.resultat != 0) << c.nom;
    }
}

} // namespace
