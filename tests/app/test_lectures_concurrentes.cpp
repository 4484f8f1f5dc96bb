#include "Exceptions.h"
#include "FixtureComptable.h"
#include "LignesEnMemoire.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmAssistTableauImmo.h"
#include "UdmBordereauGene.h"
#include "UdmCalculVariation.h"
#include "UdmCompteResultat.h"
#include "UdmDevCCPTresorEtFarpi.h"
#include "UdmElemAnalyseFinanciere.h"
#include "UdmEtatConso.h"
#include "UdmEtatDevSoldeCompte.h"
#include "UdmEtatDevSoldeCompteTitre.h"
#include "UdmFeuilletSignatures.h"
#include "UdmInventaireAppro.h"
#include "UdmMain.h"
#include "UdmOrdresDePaiement.h"
#include "UdmPVCaisse.h"
#include "UdmParamAppli.h"
#include "UdmParamEtab.h"
#include "UdmVarStockEnCours.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A's save of its own change, as the screen saves after its reading; raises when refused.
using TEnregistrement = std::function<void()>;

// One screen that saves what it showed, driven through its data module as the screen drives it. User A
// reads; user B (another run: a connection of its own, its statements committed) changes or deletes a row
// that A's screen shows; A saves its own change.
struct CasEcran {
    const char* ecran;
    QString etablissement;
    // A's reading, as the screen reads when it opens; gives back A's save.
    std::function<TEnregistrement()> lire;
    QString modificationAutre; // B's change of a row shown
    QString suppressionAutre;  // B's deletion of a row shown; empty where the screen's rows are never deleted
    QString etat;              // SQL: the state of what both users write, as one text
    QString valeurMienne;      // what A's save puts in that state when nobody else wrote
};

// ---- The screens

// Signatures of piece 24: the chairman's name on the year-end account.
CasEcran Signatures() {
    return {"signatures",
            u"0690002B"_s,
            [] {
                auto dm = std::make_shared<TdmFeuilletSignatures>();
                dm->OuvrirOrdanel();
                return [dm] { dm->MajDeliberation(u"Mme Alpha"_s, QDate(2016, 6, 30)); };
            },
            u"UPDATE ORDANELS SET NOM_PRESIDENT_CA = 'M. Beta' WHERE ETABLISSEMENT_ID = '0690002B'"_s,
            QString(),
            u"SELECT CONCAT(DELIBERATION_CA, ' ', NOM_PRESIDENT_CA) FROM ORDANELS"
            " WHERE ETABLISSEMENT_ID = '0690002B'"_s,
            u"Mme Alpha"_s};
}

// The elements of financial analysis of years N-1 to N-4 (piece 14): A changes the working capital of
// N-1, and the save writes back the twenty values shown, the missing ones inserted.
CasEcran ElementsAnalyseFinanciere(const char* ecran, const QString& modificationAutre,
                                   const QString& suppressionAutre) {
    return {ecran,
            u"0690002B"_s,
            [] {
                auto dm = std::make_shared<TdmElemAnalyseFinanciere>();
                bool trouve = false;
                auto valeurs = std::make_shared<UdmElemAnalyseFinanciere::TAnneesAnterieures>(
                    dm->OuvrirElements(trouve));
                return [dm, valeurs] {
                    (*valeurs)[0].Fdr = M("777.77");
                    dm->EnregistrerElements(*valeurs);
                };
            },
            modificationAutre,
            suppressionAutre,
            u"SELECT GROUP_CONCAT(CONCAT(ANNEE, ' ', CODE, ' ', VALEUR) ORDER BY ANNEE, CODE SEPARATOR ', ')"
            " FROM ELEMENTS_FINANCIERS WHERE ETABLISSEMENT_ID = '0690002B' AND ANNEE IN (2012, 2015)"
            " AND CODE IN ('FDR', 'BFDR')"_s,
            u"2015 FDR 777.7700"_s};
}

// B changes the need in working capital of N-1, a value A never touched.
CasEcran ElementsAnalyseFinanciereSaisis() {
    const QString besoin = u" WHERE ETABLISSEMENT_ID = '0690002B' AND ANNEE = 2015 AND CODE = 'BFDR'"_s;
    return ElementsAnalyseFinanciere("financial-analysis elements",
                                     u"UPDATE ELEMENTS_FINANCIERS SET VALEUR = 4444.44"_s + besoin,
                                     u"DELETE FROM ELEMENTS_FINANCIERS"_s + besoin);
}

// B enters a value of N-4, which A was shown as 0 for want of a row.
CasEcran ElementsAnalyseFinanciereNonSaisis() {
    return ElementsAnalyseFinanciere(
        "financial-analysis elements, a year not entered",
        u"INSERT INTO ELEMENTS_FINANCIERS (ANNEE, ETABLISSEMENT_ID, CODE, VALEUR)"
        " VALUES (2012, '0690002B', 'FDR', 4444.44)"_s,
        QString());
}

// The previous year's result amounts of piece 6: A corrects the amount of type 10 from the list.
CasEcran RappelsResultats() {
    const QString rappel = u" WHERE ETABLISSEMENT_ID = '0690002B' AND TYPE_RESULTAT_ID = 10"_s;
    return {"previous-year results",
            u"0690002B"_s,
            [] {
                auto dm = std::make_shared<TdmCompteResultat>();
                dm->CreerRappelsManquants();
                dm->OuvrirRappels();
                return [dm] { dm->MajRappel({10, M("777.77")}); };
            },
            u"UPDATE RAPPELS_RESULTATS SET MONTANT = 4444.44"_s + rappel,
            u"DELETE FROM RAPPELS_RESULTATS"_s + rappel,
            u"SELECT MONTANT FROM RAPPELS_RESULTATS"_s + rappel,
            u"777.7700"_s};
}

// The general schedule: A sets the attachment count of the list's first document.
CasEcran NombresPiecesJointes() {
    const QString document =
        u" WHERE ORDANEL_ID = (SELECT ORDANEL_ID FROM ORDANELS WHERE ETABLISSEMENT_ID ="
        " '0690002B') AND PIECE_TAVO_ID = (SELECT PIECE_TAVO_ID FROM PIECES_TAVO WHERE BORDEREAU_GENERAL <> 0"
        " ORDER BY BORDEREAU_GENERAL, PIECE_TAVO_ID LIMIT 1)"_s;
    return {"general schedule's counts",
            u"0690002B"_s,
            [] {
                auto dm = std::make_shared<TdmBordereauGene>();
                const int piece = dm->RemplirGrille()->index(0, TListeBordereau::ColId).data().toInt();
                return [dm, piece] { dm->MajNbPJ(piece, 7); };
            },
            u"UPDATE EDITES_PIECES SET NB_PJ = 4"_s + document,
            QString(),
            u"SELECT CONCAT('pieces jointes ', NB_PJ) FROM EDITES_PIECES"_s + document,
            u"pieces jointes 7"_s};
}

// The establishment settings: A changes the number of lodgings; B's deposit (the Ordanel) or SIRET (the
// establishment) must not go back to what A read.
CasEcran ParametresEtablissement(const char* ecran, const QString& modificationAutre) {
    return {
        ecran,
        u"0690002B"_s,
        [] {
            auto dm = std::make_shared<TdmParamEtab>();
            dm->ChargerDonnees();
            auto valeurs = std::make_shared<TParametresOrdanel>(dm->ValeursEcran());
            return [dm, valeurs] {
                valeurs->LogementsOccupes = 7;
                dm->Enregistrer(*valeurs, EtablissementCourant->Siret.trimmed());
            };
        },
        modificationAutre,
        QString(),
        u"SELECT CONCAT(O.CAUTIONNEMENT, ' ', E.SIRET, ' logements ', O.LOGEMENTS_OCCUPES) FROM ORDANELS O"
        " JOIN ETABLISSEMENTS E ON E.ETABLISSEMENT_ID = O.ETABLISSEMENT_ID"
        " WHERE O.ETABLISSEMENT_ID = '0690002B'"_s,
        u"logements 7"_s};
}

CasEcran ParametresEtablissementCautionnement() {
    return ParametresEtablissement(
        "establishment settings, the deposit",
        u"UPDATE ORDANELS SET CAUTIONNEMENT = 4444.44 WHERE ETABLISSEMENT_ID = '0690002B'"_s);
}

CasEcran ParametresEtablissementSiret() {
    return ParametresEtablissement(
        "establishment settings, the SIRET",
        u"UPDATE ETABLISSEMENTS SET SIRET = '19690003400022' WHERE ETABLISSEMENT_ID = '0690002B'"_s);
}

// The application settings: A changes the password of the session user, a user of the case's own.
CasEcran MotDePasse() {
    static constexpr int utilisateurId = 990417;
    const QString utilisateur = u" WHERE UTILISATEUR_ID = "_s + QString::number(utilisateurId);
    return {"application settings' password",
            u"0690002B"_s,
            [] {
                TestDatabase::executerSql(u"INSERT INTO UTILISATEURS (UTILISATEUR_ID, NOM, MOT_DE_PASSE)"
                                          " VALUES (%1, 'ESSAI', 'Secret1')"_s.arg(utilisateurId));
                // Alive until the next case's user replaces it.
                static std::unique_ptr<TUser> courant;
                courant = std::make_unique<TUser>(utilisateurId, u"ESSAI"_s, u"Secret1"_s);
                UtilisateurCourant = courant.get();
                auto dm = std::make_shared<TdmParamAppli>();
                dm->LireUtilisateur();
                EXPECT_TRUE(dm->MotPasseReconnu(u"Secret1"_s));
                return [dm] { dm->EnregistrerMotPasse(u"Alpha7"_s); };
            },
            u"UPDATE UTILISATEURS SET MOT_DE_PASSE = 'Beta8'"_s + utilisateur,
            u"DELETE FROM UTILISATEURS"_s + utilisateur,
            u"SELECT MOT_DE_PASSE FROM UTILISATEURS"_s + utilisateur,
            u"Alpha7"_s};
}

// The deposit account's reconciling operations (piece 16): A changes the amount of the first one.
CasEcran OperationsDepot() {
    const QString premiere =
        u"(SELECT MIN(DEV_CCP_TRESOR_FARPI_ID) FROM (SELECT * FROM "
        "DEVELOPPEMENTS_CCP_TRESOR_FARPI WHERE AGENCE_ID = '0690001A' AND CCP_TRESOR = 'T') D)"_s;
    return {
        "deposit operations",
        u"0690001A"_s,
        [] {
            auto dm = std::make_shared<TdmDevCCPTresorEtFarpi>(nullptr, u"Trésor"_s);
            dm->OuvrirCompteDepot(u"0690001A"_s);
            auto operations = std::make_shared<QList<TOperationDev>>(dm->LireOperations());
            return [dm, operations] {
                (*operations)[0].Montant = M("777.77");
                (*operations)[0].SetModified(EtatLigne::Modifiee);
                dm->EnregistrerOperations(*operations);
            };
        },
        u"UPDATE DEVELOPPEMENTS_CCP_TRESOR_FARPI SET MONTANT = 4444.44 WHERE DEV_CCP_TRESOR_FARPI_ID = "_s +
            premiere,
        u"DELETE FROM DEVELOPPEMENTS_CCP_TRESOR_FARPI WHERE DEV_CCP_TRESOR_FARPI_ID = "_s + premiere,
        u"SELECT GROUP_CONCAT(MONTANT ORDER BY DEV_CCP_TRESOR_FARPI_ID SEPARATOR ' ') FROM "
        "DEVELOPPEMENTS_CCP_TRESOR_FARPI WHERE AGENCE_ID = '0690001A' AND CCP_TRESOR = 'T'"_s,
        u"777.7700"_s};
}

// The agency's development of the balance of 4671 (piece 18), its first line, and both as SQL.
const QString Developpement4671 =
    u"(SELECT DEV.DEVELOPPEMENT_ID FROM DEVELOPPEMENTS DEV JOIN COMPTES_CG CCG"
    " ON CCG.COMPTE_CG_ID = DEV.COMPTE_CG_ID WHERE CCG.ETABLISSEMENT_ID = '0690001A' AND CCG.NUMERO = '4671')"_s;
const QString PremiereLigne4671 = u"(SELECT MIN(LIGNE_DEVELOPPEMENT_ID) FROM (SELECT * FROM "
                                  "LIGNES_DEVELOPPEMENTS) L WHERE DEVELOPPEMENT_ID = "_s +
                                  Developpement4671 + u')';

// A's reading of the development of 4671, as its form reads it when it opens; A's save of it, with the
// lines and the attached statement as `changer` leaves them.
TEnregistrement LireDeveloppement4671(
    const std::function<void(QList<UdmEtatDevSoldeCompte::TOperationDev>&, Montant&)>& changer) {
    auto dm = std::make_shared<TdmEtatDevSoldeCompte>();
    dm->ChargerComptes(TdmEtatDevSoldeCompte::Saisie);
    dm->IndexCourant = dm->IndexCompte(u"4671"_s);
    auto lignes = std::make_shared<QList<UdmEtatDevSoldeCompte::TOperationDev>>(dm->LireDeveloppement());
    return [dm, lignes, changer] {
        Montant etatJointDebit = dm->CompteCourant().EtatJointDebit;
        changer(*lignes, etatJointDebit);
        dm->EnregistrerDeveloppement(*lignes, etatJointDebit, dm->CompteCourant().EtatJointCredit);
    };
}

// The balance development's lines (piece 18): A changes the label of the first one.
CasEcran LignesDeveloppement() {
    return {"balance development lines",
            u"0690001A"_s,
            [] {
                return LireDeveloppement4671(
                    [](QList<UdmEtatDevSoldeCompte::TOperationDev>& lignes, Montant&) {
                        lignes[0].Libelle = u"Mme Alpha"_s;
                        MarquerModifiee(lignes[0]);
                    });
            },
            u"UPDATE LIGNES_DEVELOPPEMENTS SET LIBELLE = 'M. Beta' WHERE LIGNE_DEVELOPPEMENT_ID = "_s +
                PremiereLigne4671,
            u"DELETE FROM LIGNES_DEVELOPPEMENTS WHERE LIGNE_DEVELOPPEMENT_ID = "_s + PremiereLigne4671,
            u"SELECT GROUP_CONCAT(LIBELLE ORDER BY LIGNE_DEVELOPPEMENT_ID SEPARATOR '|')"
            " FROM LIGNES_DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = "_s +
                Developpement4671,
            u"Mme Alpha"_s};
}

// The balance development itself (piece 18): A changes the detailed statement attached to the account.
CasEcran Developpement() {
    return {"balance development",
            u"0690001A"_s,
            [] {
                return LireDeveloppement4671([](QList<UdmEtatDevSoldeCompte::TOperationDev>&,
                                                Montant& etatJointDebit) { etatJointDebit = M("777.77"); });
            },
            u"UPDATE DEVELOPPEMENTS SET ETAT_JOINT_DEBIT = 4444.44 WHERE DEVELOPPEMENT_ID = "_s +
                Developpement4671,
            u"DELETE FROM LIGNES_DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = "_s + Developpement4671 +
                u"; DELETE FROM DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID = "_s + Developpement4671,
            u"SELECT CONCAT(DEV.ETAT_JOINT_DEBIT, ' ', (SELECT COUNT(*) FROM LIGNES_DEVELOPPEMENTS LDE"
            " WHERE LDE.DEVELOPPEMENT_ID = DEV.DEVELOPPEMENT_ID)) FROM DEVELOPPEMENTS DEV"
            " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = DEV.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = '0690001A' AND CCG.NUMERO = '4671'"_s,
            u"777.7700"_s};
}

// The tickets of the agency's inactive values of 861 (piece 19): A changes the number of the first line.
CasEcran TicketsTitres() {
    const QString developpement =
        u"(SELECT DTI.DEVELOPPEMENT_TITRE_ID FROM DEVELOPPEMENTS_TITRES DTI JOIN COMPTES_CG CCG"
        " ON CCG.COMPTE_CG_ID = DTI.COMPTE_CG_ID WHERE CCG.ETABLISSEMENT_ID = '0690001A' AND CCG.NUMERO = '861')"_s;
    const QString premiere = u"(SELECT MIN(LIGNE_DEVELOPPEMENT_TITRE_ID) FROM (SELECT * FROM "
                             "LIGNES_DEVELOPPEMENTS_TITRES) L WHERE DEVELOPPEMENT_TITRE_ID = "_s +
                             developpement + u')';
    return {"inactive-value tickets",
            u"0690001A"_s,
            [] {
                auto dm = std::make_shared<TdmEtatDevSoldeCompteTitre>();
                dm->ChargerGrille(u"0690001A"_s, u"saisie"_s);
                dm->IdCourant = dm->Liste().first().Id;
                auto tickets = std::make_shared<QList<UdmEtatDevSoldeCompteTitre::TOperationDevTitre>>(
                    dm->LireTickets());
                return [dm, tickets] {
                    (*tickets)[0].Nombre = 777;
                    MarquerModifiee((*tickets)[0]);
                    dm->EnregistrerDeveloppement(*tickets);
                };
            },
            u"UPDATE LIGNES_DEVELOPPEMENTS_TITRES SET NOMBRE = 4444 WHERE LIGNE_DEVELOPPEMENT_TITRE_ID = "_s +
                premiere,
            u"DELETE FROM LIGNES_DEVELOPPEMENTS_TITRES WHERE LIGNE_DEVELOPPEMENT_TITRE_ID = "_s + premiere,
            u"SELECT GROUP_CONCAT(NOMBRE ORDER BY LIGNE_DEVELOPPEMENT_TITRE_ID SEPARATOR ' ')"
            " FROM LIGNES_DEVELOPPEMENTS_TITRES WHERE DEVELOPPEMENT_TITRE_ID = "_s +
                developpement,
            u"777"_s};
}

// A's reading of the agency's cash count (piece 15), as its dialog reads it; A's save of the count as read
// with the label of the first active value changed.
TEnregistrement LireCaisse() {
    auto dm = std::make_shared<TdmPVCaisse>();
    const QList<TNumeraire> numeraires = dm->LireComptage();
    return [dm, numeraires] {
        QList<TComptage> comptages;
        for (const TNumeraire& numeraire : numeraires)
            comptages << TComptage{numeraire.Id, numeraire.Nombre.has_value(), numeraire.Nombre.value_or(0),
                                   numeraire.ValeurUnitaire};
        dm->ListeValeursActives[0].SetLibelle(u"Mme Alpha"_s);
        Montant solde;
        EXPECT_EQ(dm->Enregistrer(comptages, solde), TdmPVCaisse::TEnregistrement::Enregistre);
    };
}

const QString ValeursActivesAgence = u"(SELECT GROUP_CONCAT(LIBELLE ORDER BY VALEUR_ACTIVE_ID SEPARATOR '|')"
                                     " FROM VALEURS_ACTIVES WHERE ETABLISSEMENT_ID = '0690001A')"_s;

// The cash count's active values (piece 15).
CasEcran ValeursActives() {
    const QString premiere = u"(SELECT MIN(VALEUR_ACTIVE_ID) FROM (SELECT * FROM VALEURS_ACTIVES) V"
                             " WHERE ETABLISSEMENT_ID = '0690001A')"_s;
    return {"cash count's active values",
            u"0690001A"_s,
            LireCaisse,
            u"UPDATE VALEURS_ACTIVES SET LIBELLE = 'M. Beta' WHERE VALEUR_ACTIVE_ID = "_s + premiere,
            u"DELETE FROM VALEURS_ACTIVES WHERE VALEUR_ACTIVE_ID = "_s + premiere,
            u"SELECT "_s + ValeursActivesAgence,
            u"Mme Alpha"_s};
}

// The cash count itself (piece 15): B changes or deletes the count of a denomination that A writes back.
CasEcran ComptageCaisse() {
    const QString premier = u"ETABLISSEMENT_ID = '0690001A' AND NUMERAIRE_ID = (SELECT MIN(NUMERAIRE_ID)"
                            " FROM (SELECT * FROM PVCAISSE) P WHERE ETABLISSEMENT_ID = '0690001A')"_s;
    return {"cash count",
            u"0690001A"_s,
            LireCaisse,
            u"UPDATE PVCAISSE SET NOMBRE = NOMBRE + 1 WHERE "_s + premier,
            u"DELETE FROM PVCAISSE WHERE "_s + premier,
            u"SELECT CONCAT((SELECT GROUP_CONCAT(NOMBRE ORDER BY NUMERAIRE_ID) FROM PVCAISSE"
            " WHERE ETABLISSEMENT_ID = '0690001A'), ' ', "_s +
                ValeursActivesAgence + u')',
            u"Mme Alpha"_s};
}

// The number of attachments of a manual payment of the payment orders. A payment deleted meanwhile is
// refused with a message of its own (the payment orders' tests).
CasEcran PiecesJointesPaiement() {
    const QString premier = u"(SELECT MIN(PAIEMENT_ID) FROM (SELECT PM.PAIEMENT_ID FROM PAIEMENTS_MANUELS PM"
                            " JOIN PAIEMENTS P ON P.PAIEMENT_ID = PM.PAIEMENT_ID"
                            " WHERE P.ETABLISSEMENT_ID = '0690001A') M)"_s;
    return {"payment order's attachments",
            u"0690001A"_s,
            [premier] {
                QSqlQuery requete(dmMain->MyConnection());
                EXPECT_TRUE(requete.exec(u"SELECT "_s + premier) && requete.next());
                const int paiement = requete.value(0).toInt();
                auto dm = std::make_shared<TdmOrdresDePaiement>();
                dm->DefinirRequeteEcranDetail(paiement);
                return [dm, paiement] { dm->EnregistrerNbPiecesJointes(paiement, 77); };
            },
            u"UPDATE PAIEMENTS_MANUELS SET NB_PIECES = 44 WHERE PAIEMENT_ID = "_s + premier,
            QString(),
            u"SELECT NB_PIECES FROM PAIEMENTS_MANUELS WHERE PAIEMENT_ID = "_s + premier,
            u"77"_s};
}

// The supply inventory's justification of account 321 of the agency (piece 11): A changes the remark of
// the account's first line.
CasEcran JustificationInventaire() {
    const QString lignes =
        u" WHERE ETABLISSEMENT_ID = '0690001A' AND COMPTE_REFERENCE_CG_ID ="
        " (SELECT COMPTE_REFERENCE_ID FROM COMPTES_REFERENCES_PLAN WHERE NUMERO = '321')"_s;
    return {
        "supply inventory",
        u"0690001A"_s,
        [] {
            auto dm = std::make_shared<TdmInventaireAPPRO>();
            QSqlQuery reference(dmMain->MyConnection());
            reference.exec(u"SELECT COMPTE_REFERENCE_ID FROM COMPTES_REFERENCES_PLAN WHERE NUMERO = '321'"_s);
            EXPECT_TRUE(reference.next());
            auto lues = std::make_shared<QList<TLignesJustif>>(dm->LireLignes(reference.value(0).toInt()));
            return [dm, lues] {
                (*lues)[0].Observations = u"Mienne"_s;
                (*lues)[0].Etat = TEtatLigneJustif::Modifiee;
                dm->EnregistrerLignes(*lues);
            };
        },
        u"UPDATE INVENTAIRES SET OBSERVATIONS = 'Sienne'"_s + lignes,
        u"DELETE FROM INVENTAIRES"_s + lignes,
        u"SELECT GROUP_CONCAT(OBSERVATIONS, ' ', VALEUR_GLOBALE ORDER BY INVENTAIRE_ID SEPARATOR '|') FROM INVENTAIRES"_s +
            lignes,
        u"Mienne"_s};
}

// The stock variations entered by hand (piece 12): A changes the general variation of account 321.
CasEcran VariationsStocks() {
    return {"stock variations",
            u"0690003C"_s,
            [] {
                // Its budget accounting lives in its imported database.
                EXPECT_TRUE(dmMain->ConnecterBaseLurv());
                auto dm = std::make_shared<TdmVarStockEnCours>();
                auto table = std::make_shared<std::unique_ptr<TTableVariations>>();
                auto liste = std::make_shared<TListeReportC6>();
                TdmCalculVariation calcul;
                EXPECT_FALSE(calcul.CalculerVariations(*table, *liste));
                dm->LireVariations(**table);
                return [dm, table, liste] {
                    TTableVariations& variations = **table;
                    for (int ligne = 0; ligne < variations.rowCount(); ++ligne)
                        if (variations.Ligne(ligne).Numero == u"321"_s)
                            variations.EcrireVariations(ligne, M("777.77"), variations.Ligne(ligne).ES63M);
                    dm->EnregistrerVariations(variations, *liste);
                };
            },
            u"UPDATE VARIATIONS_STOCKS_ENCOURS SET VARIATION_SERV_GENE = 4444.44"
            " WHERE ETABLISSEMENT_ID = '0690003C' AND NUMERO = '321'"_s,
            u"DELETE FROM VARIATIONS_STOCKS_ENCOURS WHERE ETABLISSEMENT_ID = '0690003C' AND NUMERO = '321'"_s,
            u"SELECT GROUP_CONCAT(NUMERO, ' ', VARIATION_SERV_GENE, ' ', VARIATION_SERV_SPE ORDER BY NUMERO"
            " SEPARATOR '|') FROM VARIATIONS_STOCKS_ENCOURS WHERE ETABLISSEMENT_ID = '0690003C'"_s,
            u"321 777.7700 -833.8600"_s};
}

// The distribution of the fixed-asset table (piece 10): A changes its first amount.
CasEcran RepartitionImmobilisations() {
    return {"fixed-asset distribution",
            u"0690004D"_s,
            [] {
                auto dm = std::make_shared<TdmAssistTableauImmo>();
                dm->LireRepartition();
                return [dm] {
                    dm->Repartition[0].VALEUR = M("777.77");
                    dm->EnregistrerRepartitions();
                };
            },
            u"UPDATE IMMOBILISATIONS SET VALEUR = 4444.44 WHERE ETABLISSEMENT_ID = '0690004D'"
            " AND TYPE = 'AN' AND RACINE = '2184'"_s,
            u"DELETE FROM IMMOBILISATIONS WHERE ETABLISSEMENT_ID = '0690004D' AND TYPE = 'AN'"
            " AND RACINE = '2184'"_s,
            u"SELECT GROUP_CONCAT(TYPE, RACINE, ' ', VALEUR ORDER BY TYPE, RACINE SEPARATOR '|')"
            " FROM IMMOBILISATIONS WHERE ETABLISSEMENT_ID = '0690004D'"_s,
            u"A2181 777.7700"_s};
}

// The staff lodgings' consumptions (piece 20): A changes the beneficiary of the list's first period.
CasEcran ConsommationsLogements() {
    const QString premiere =
        u"(SELECT LOGEMENT_ID FROM (SELECT L.LOGEMENT_ID FROM LOGEMENTS L JOIN ORDANELS O USING (ORDANEL_ID)"
        " WHERE O.ETABLISSEMENT_ID = '0690001A' ORDER BY L.NUMERO, L.DEBUT_OCCUPATION, L.BENEFICIAIRE"
        " LIMIT 1) P)"_s;
    return {"lodgings' consumptions",
            u"0690001A"_s,
            [] {
                auto dm = std::make_shared<TdmEtatConso>();
                auto consommation = std::make_shared<TConsommation>(dm->ChargerGrille()->Consommation(0));
                return [dm, consommation] {
                    consommation->Beneficiaire = u"Mme Alpha"_s;
                    dm->Enregistrer(*consommation);
                };
            },
            u"UPDATE LOGEMENTS SET CONSOMMATIONS = 4444.44 WHERE LOGEMENT_ID = "_s + premiere,
            u"DELETE FROM LOGEMENTS WHERE LOGEMENT_ID = "_s + premiere,
            u"SELECT GROUP_CONCAT(L.BENEFICIAIRE, ' ', L.CONSOMMATIONS ORDER BY L.LOGEMENT_ID SEPARATOR '|')"
            " FROM LOGEMENTS L JOIN ORDANELS O USING (ORDANEL_ID) WHERE O.ETABLISSEMENT_ID = '0690001A'"_s,
            u"Mme Alpha 1842.6000"_s};
}

// Every screen that saves what it showed.
const std::function<CasEcran()> Ecrans[] = {Signatures,
                                            OperationsDepot,
                                            ElementsAnalyseFinanciereSaisis,
                                            ElementsAnalyseFinanciereNonSaisis,
                                            RappelsResultats,
                                            NombresPiecesJointes,
                                            ParametresEtablissementCautionnement,
                                            ParametresEtablissementSiret,
                                            MotDePasse,
                                            LignesDeveloppement,
                                            Developpement,
                                            TicketsTitres,
                                            ValeursActives,
                                            ComptageCaisse,
                                            PiecesJointesPaiement,
                                            JustificationInventaire,
                                            VariationsStocks,
                                            RepartitionImmobilisations,
                                            ConsommationsLogements};

class LecturesConcurrentes : public TestAvecBase {
protected:
    void TearDown() override { UtilisateurCourant = nullptr; }

    // The template's data, this run in the screen's establishment.
    void Preparer(const CasEcran& cas) {
        m_f.reset();
        TestDatabase::reinitialiser();
        m_f = std::make_unique<FixtureComptable>();
        m_f->Entrer(cas.etablissement);
    }

    QString Etat(const CasEcran& cas) { return m_f->Valeur(cas.etat).toString(); }

    std::unique_ptr<FixtureComptable> m_f;
};

// A reads, B changes (then, apart, deletes) a row A's screen shows, A saves: A is refused with the
// concurrency message and B's change stays. A reads and saves alone: saved.
TEST_F(LecturesConcurrentes, UnEnregistrementNEcrasePasCeQuUnAutreAValide) {
    for (const auto& ecran : Ecrans) {
        const CasEcran cas = ecran();
        SCOPED_TRACE(cas.ecran);
        for (const QString& autre : {cas.modificationAutre, cas.suppressionAutre}) {
            if (autre.isEmpty())
                continue;
            SCOPED_TRACE(autre.toStdString());
            Preparer(cas);
            const TEnregistrement enregistrer = cas.lire();
            TestDatabase::executerSql(autre);
            const QString apresAutre = Etat(cas);
            try {
                enregistrer();
                ADD_FAILURE() << "A's save went through";
            } catch (const EConcurrence&) {
            }
            EXPECT_FALSE(dmMain->EnTransaction());
            EXPECT_EQ(Etat(cas), apresAutre);
        }
        Preparer(cas);
        const TEnregistrement enregistrer = cas.lire();
        EXPECT_NO_THROW(enregistrer());
        EXPECT_TRUE(Etat(cas).contains(cas.valeurMienne)) << Etat(cas).toStdString();
    }
}

} // namespace
