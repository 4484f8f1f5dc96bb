#include "Exceptions.h"
#include "FixtureComptable.h"
#include "LignesEnMemoire.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmAssistTableauImmo.h"
#include "UdmCalculVariation.h"
#include "UdmDevCCPTresorEtFarpi.h"
#include "UdmEtatConso.h"
#include "UdmFeuilletSignatures.h"
#include "UdmInventaireAppro.h"
#include "UdmMain.h"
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
