// The history of the payment orders: the list of the manual payments gathered into edited payment
// orders (always in the yearly database), the correction of a payment's count and how its failures reach
// the user, and the history by liaison account, 25 payments a page, with the recap of the accounts.

#include "support/FeuilletsLus.h"
#include "support/FixtureFeuillets.h"

#include "../templates/support/CadreEssai.h"
#include "ApercuRapport.h"
#include "DetailOrdreDePaiement.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "ExpandButton.h"
#include "TestDatabase.h"
#include "UdmHistoOrdresPaiement.h"
#include "UdmOrdresDePaiement.h"
#include "VisuHistoOrdresPaiement.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

// The payments of a new establishment on two liaison accounts, 4671 and 4678, to a beneficiary (B), an
// addressee (D) and the sundry creditors (O); 'OP' bordereaux 1 (31/01) and 2 (29/02) and a reversal
// bordereau 3:
//   order 1 (bordereau 1): 100 to the beneficiary on 4671 (1 attachment), 50 to the addressee on 4671 (2);
//   order 2 (bordereau 1): 30 to the sundry creditors on 4678 (1);
//   order 3 (bordereau 2): 20 to the addressee on 4671 (0), and 7 of a payee type the list does not know
//                          on 4678 (1);
//   order 4 (bordereau 3, not a payment-order bordereau): 9 to the beneficiary on 4671 (1);
//   a payment of 5 in no order.
struct Annee {
    int c4671 = 0, c4678 = 0;
    int p100 = 0, p50 = 0, p30 = 0, p20 = 0, p7 = 0, p9 = 0, p5 = 0;
};

Annee Construire(FixtureFeuillets& x) {
    Annee a;
    a.c4671 = x.CompteLiaison(QStringLiteral("4671"), QStringLiteral("Ordres de paiement de l'ordonnateur"));
    a.c4678 = x.CompteLiaison(QStringLiteral("4678"), QStringLiteral("Ordres de paiement divers"));
    const int association = x.Beneficiaire(QStringLiteral("Association sportive"));
    const int transports = x.Destinataire(QStringLiteral("Transports Dupont"));
    const int b1 = x.Bordereau(1, QStringLiteral("OP"), QDate(2016, 1, 31));
    const int b2 = x.Bordereau(2, QStringLiteral("OP"), QDate(2016, 2, 29));
    const int b3 = x.Bordereau(3, QStringLiteral("RV"), QDate(2016, 3, 31));
    const int o1 = x.OrdrePaiement(1, b1);
    a.p100 = x.Paiement(o1, a.c4671, "B", association, "100", 1, QStringLiteral("Avance AS"));
    a.p50 = x.Paiement(o1, a.c4671, "D", transports, "50", 2, QStringLiteral("Transport aller"));
    a.p30 = x.Paiement(x.OrdrePaiement(2, b1), a.c4678, "O", 0, "30", 1, QStringLiteral("Remboursement"));
    const int o3 = x.OrdrePaiement(3, b2);
    a.p20 = x.Paiement(o3, a.c4671, "D", transports, "20", 0, QStringLiteral("Transport retour"));
    a.p7 = x.Paiement(o3, a.c4678, "X", 0, "7", 1, QStringLiteral("Frais"));
    a.p9 =
        x.Paiement(x.OrdrePaiement(4, b3), a.c4671, "B", association, "9", 1, QStringLiteral("Hors ordre"));
    a.p5 = x.Paiement(0, a.c4671, "B", association, "5", 1, QStringLiteral("Sans ordre"));
    return a;
}

// A line of the history: "date|order|bordereau|amount|attachments|reference"; of the recap:
// "account|label|amount|attachments|orders".
QStringList LignesHistorique(const QList<LigneLue>& lignes, int page) {
    QStringList table;
    const auto cellules = [](const LigneLue& ligne, std::initializer_list<const char*> noms) {
        QStringList textes;
        for (const char* nom : noms)
            textes << ligne.Texte(QString::fromLatin1(nom));
        return textes.join(u'|');
    };
    for (const LigneLue& ligne : lignes) {
        if (ligne.Page != page)
            continue;
        if (ligne.Montre(QStringLiteral("ppDBReference")))
            table << cellules(ligne, {"ppDBDateEdition", "ppDBNumeroOrdre", "ppDBNumeroBordereau",
                                      "ppDBMontant", "ppDBNbPieces", "ppDBReference"});
        else if (ligne.Montre(QStringLiteral("ppDBCompteRecap")))
            table << cellules(ligne, {"ppDBCompteRecap", "ppDBLibelleRecap", "ppDBMontantRecap",
                                      "ppDBPiecesRecap", "ppDBOrdresRecap"});
    }
    return table;
}

// An account's totals, "TOTAUX|orders|amount|attachments", or the recap's, "TOTAL DU
// RECAPITULATIF|amount|attachments|orders".
QString TotauxHistorique(const QList<LigneLue>& lignes, int page) {
    for (const LigneLue& ligne : lignes) {
        if (ligne.Page != page)
            continue;
        if (ligne.Montre(QStringLiteral("pplTotaux")))
            return QStringList{ligne.Texte(QStringLiteral("pplTotaux")),
                               ligne.Texte(QStringLiteral("ppLabel2")),
                               ligne.Texte(QStringLiteral("ppDBCalcTotalMontant")),
                               ligne.Texte(QStringLiteral("ppDBCalcTotalPieces"))}
                .join(u'|');
        if (ligne.Montre(QStringLiteral("pplTotalRecap")))
            return QStringList{ligne.Texte(QStringLiteral("pplTotalRecap")),
                               ligne.Texte(QStringLiteral("ppDBCalcTotalMontantRecap")),
                               ligne.Texte(QStringLiteral("ppDBCalcTotalPiecesRecap")),
                               ligne.Texte(QStringLiteral("ppDBCalcTotalOrdresRecap"))}
                .join(u'|');
    }
    return {};
}

class OrdresPaiement : public TestFeuillets {
protected:
    static TDocumentRapport Historique(const QString& etablissement) {
        TdmHistoOrdresPaiement module;
        module.RechercheReportHistoOrdres(etablissement);
        module.RechercheReportHistoOrdresRecap(etablissement);
        TEditionOrdresPaiement edition;
        edition.DefinirSources(module.qrHistoOrdres, module.qrHistoOrdresRecap);
        return edition.Generer();
    }

    int Pieces(FixtureFeuillets& x, int paiement) {
        return x.Entier(QStringLiteral("PAIEMENTS_MANUELS"), QStringLiteral("NB_PIECES"),
                        QStringLiteral("PAIEMENT_ID"), paiement);
    }
};

// ---- The list

// The payments of the establishment's payment-order bordereaux, by date and order, with their payee by
// its type; not a payment of another type, in no order or in an order of another bordereau. Always the
// yearly database, even for an establishment whose budget accounting is imported.
TEST_F(OrdresPaiement, LaListeDesPaiementsOrdonnances) {
    FixtureFeuillets x = Entrer(false);
    const Annee a = Construire(x);
    TdmHistoOrdresPaiement module;
    module.DefinirRequeteGrilleVisuOrdres(x.Etablissement());
    const TModeleGrilleFeuillet& grille = *module.Grille();
    QStringList lignes;
    for (int ligne = 0; ligne < grille.rowCount(); ++ligne) {
        QStringList cellules;
        for (int colonne = 1; colonne < 8; ++colonne)
            cellules << grille.index(ligne, colonne).data().toString();
        lignes << cellules.mid(1).join(u'|');
    }
    EXPECT_EQ(lignes, Textes({"1|1|100.00|Association sportive|Avance AS|1",
                              "1|1|50.00|Transports Dupont|Transport aller|2",
                              "1|2|30.00|DIVERS CREANCIERS|Remboursement|1",
                              "2|3|20.00|Transports Dupont|Transport retour|0"}));
    EXPECT_EQ(grille.Valeur(0, QStringLiteral("PAIEMENT_ID")).toInt(), a.p100);
    QStringList titres;
    for (int colonne = 0; colonne < grille.columnCount(); ++colonne)
        if (!grille.Cachee(colonne))
            titres << grille.headerData(colonne, Qt::Horizontal).toString();
    EXPECT_EQ(titres, Textes({"Etablissement", "Bordereau", "Ordre", "Montant", "Destinataire", "Référence",
                              "Nb Pièces Jointes"}));

    f->Entrer(QStringLiteral("0690003C"));
    EXPECT_TRUE(f->Session().ConnecterBaseLurv());
    module.DefinirRequeteGrilleVisuOrdres(QStringLiteral("0690003C"));
    EXPECT_GT(module.Grille()->rowCount(), 0);
}

// ---- The history

// A sheet per liaison account: its payments on payment-order bordereaux by order, then its totals, two
// payments of one order counting as one order; the recap counts every payment of an order, whatever its
// bordereau, and closes with its total.
TEST_F(OrdresPaiement, LHistoriqueParCompteEtSonRecapitulatif) {
    FixtureFeuillets x = Entrer(false);
    Construire(x);
    const TDocumentRapport document = Historique(x.Etablissement());
    EXPECT_EQ(document.nomDocument, QStringLiteral("VZ-Feuillets bud ordres paiement"));
    const QList<LigneLue> lignes = LignesDocument(document);
    ASSERT_EQ(document.nombrePages(), 3);
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("ppmTitre")),
              QStringLiteral("HISTORIQUE DES ORDRES DE PAIEMENT"));
    EXPECT_EQ(Entete(lignes, 1, QStringLiteral("ppLCompte_Liaison")),
              QStringLiteral("Compte : 4671 - Ordres de paiement de l'ordonnateur"));
    EXPECT_EQ(LignesHistorique(lignes, 1),
              Textes({"31/01/2016|1|1|100.00|1|Avance AS", "31/01/2016|1|1|50.00|2|Transport aller",
                      "29/02/2016|3|2|20.00|0|Transport retour"}));
    EXPECT_EQ(TotauxHistorique(lignes, 1), QStringLiteral("TOTAUX|2|170.00|3"));
    EXPECT_EQ(Entete(lignes, 2, QStringLiteral("ppLCompte_Liaison")),
              QStringLiteral("Compte : 4678 - Ordres de paiement divers"));
    EXPECT_EQ(LignesHistorique(lignes, 2),
              Textes({"31/01/2016|2|1|30.00|1|Remboursement", "29/02/2016|3|2|7.00|1|Frais"}));
    EXPECT_EQ(TotauxHistorique(lignes, 2), QStringLiteral("TOTAUX|2|37.00|2"));
    EXPECT_EQ(Entete(lignes, 3, QStringLiteral("ppmTitre")),
              QStringLiteral("RECAPITULATIF DES ORDRES DE PAIEMENT"));
    EXPECT_EQ(Entete(lignes, 3, QStringLiteral("pplNumPage")), QStringLiteral("3"));
    EXPECT_EQ(LignesHistorique(lignes, 3), Textes({"4671|Ordres de paiement de l'ordonnateur|179.00|4|3",
                                                   "4678|Ordres de paiement divers|37.00|2|2"}));
    EXPECT_EQ(TotauxHistorique(lignes, 3), QStringLiteral("TOTAL DU RECAPITULATIF|216.00|6|5"));
}

// 25 payments a page: 60 payments of one account fill two pages and part of a third, each headed by the
// account and the column titles; the totals close the third.
TEST_F(OrdresPaiement, VingtCinqPaiementsParPage) {
    FixtureFeuillets x = Entrer(false);
    const int compte = x.CompteLiaison(QStringLiteral("4671"), QStringLiteral("Ordres de paiement"));
    const int destinataire = x.Destinataire(QStringLiteral("Cars du Rhône"));
    const int bordereau = x.Bordereau(1, QStringLiteral("OP"), QDate(2016, 9, 30));
    for (int numero = 1; numero <= 60; ++numero)
        x.Paiement(x.OrdrePaiement(numero, bordereau), compte, "D", destinataire, "10.50", 1,
                   QStringLiteral("Sortie %1").arg(numero));
    const QList<LigneLue> lignes = LignesDocument(Historique(x.Etablissement()));
    for (const auto& [page, nombre, premier] : {std::tuple{1, 25, "1"}, {2, 25, "26"}, {3, 10, "51"}}) {
        EXPECT_EQ(LignesHistorique(lignes, page).size(), nombre) << page;
        EXPECT_EQ(LignesHistorique(lignes, page).value(0).section(u'|', 1, 1), QString::fromLatin1(premier))
            << page;
        EXPECT_EQ(Entete(lignes, page, QStringLiteral("pplTitreBordereauSuite")),
                  QStringLiteral("bordereau"));
        EXPECT_EQ(Entete(lignes, page, QStringLiteral("pplNumPage")), QString::number(page));
    }
    EXPECT_EQ(TotauxHistorique(lignes, 2), QString());
    EXPECT_EQ(TotauxHistorique(lignes, 3), QStringLiteral("TOTAUX|60|630.00|60"));
    EXPECT_EQ(TotauxHistorique(lignes, 4), QStringLiteral("TOTAL DU RECAPITULATIF|630.00|60|60"));
}

// ---- The detail and the correction

// The detail shows the payment; OK stores its count, and only its count.
TEST_F(OrdresPaiement, LeDetailEtLaCorrection) {
    FixtureFeuillets x = Entrer(false);
    const Annee a = Construire(x);
    TdmOrdresDePaiement module;
    QStringList champs;
    const auto vu = PendantLaModale<TfrmDetailOrdreDePaiement>([&champs](TfrmDetailOrdreDePaiement& detail) {
        champs << detail.windowTitle() << detail.edEtablissement->text() << detail.edCompte->text()
               << detail.edBordereau->text() << detail.edOrdre->text() << detail.edDate->text()
               << detail.edMontant->text() << detail.edDestinataire->text() << detail.edReference->text()
               << QString::number(detail.seNbPiecesJointes->value());
        detail.seNbPiecesJointes->setValue(5);
        detail.btOK->click();
    });
    EXPECT_EQ(OuvrirDetailOrdreDePaiement(&module, 1, a.p30), mrOk);
    EXPECT_TRUE(*vu);
    EXPECT_EQ(champs,
              (QStringList{QStringLiteral("Modification d'un feuillet d'ordre de paiement"),
                           x.Etablissement() + QStringLiteral("  -  Établissement ") + x.Etablissement()} +
               Textes({"4678  -  Ordres de paiement divers", "1", "2", "31/01/2016", "30.00",
                       "DIVERS CREANCIERS", "Remboursement", "1"})));
    EXPECT_EQ(Pieces(x, a.p30), 5);
    EXPECT_FALSE(f->Session().EnTransaction());

    const auto visualise = PendantLaModale<TfrmDetailOrdreDePaiement>([](TfrmDetailOrdreDePaiement& detail) {
        EXPECT_EQ(detail.windowTitle(), QStringLiteral("Visualisation d'un feuillet d'ordre de paiement"));
        EXPECT_TRUE(detail.btOK->isHidden());
        EXPECT_FALSE(detail.seNbPiecesJointes->isEnabled());
        EXPECT_EQ(detail.btAnnuler->text(), QStringLiteral("Fermer"));
        QTest::keyClick(&detail, Qt::Key_Escape);
    });
    EXPECT_EQ(OuvrirDetailOrdreDePaiement(&module, 2, a.p50), mrCancel);
    EXPECT_TRUE(*visualise);
}

// What keeps the count from being stored is said to the user, once, and the form stays open with the
// count typed, the database unchanged: a commit the journal refuses, a statement that waits on another
// user's lock, a payment gone meanwhile.
TEST_F(OrdresPaiement, UnEnregistrementRefuseEstSignaleEtLaSaisieGardee) {
    FixtureFeuillets x = Entrer(false);
    const Annee a = Construire(x);
    TdmOrdresDePaiement module;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    enum class TCas { ValidationRefusee, Verrou, Disparu };
    for (const TCas cas : {TCas::ValidationRefusee, TCas::Verrou, TCas::Disparu}) {
        SCOPED_TRACE(static_cast<int>(cas));
        messages.vider();
        const int paiement = cas == TCas::Disparu ? a.p20 : a.p50;
        switch (cas) {
        case TCas::ValidationRefusee:
            f->Executer(QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = 1"));
            break;
        case TCas::Verrou: {
            f->Executer(QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = NULL"));
            Bloquer(x.Base(),
                    QStringLiteral("SELECT * FROM PAIEMENTS_MANUELS WHERE PAIEMENT_ID = %1 FOR UPDATE")
                        .arg(paiement));
            break;
        }
        case TCas::Disparu:
            Liberer();
            break;
        }
        bool ouvert = false;
        QString saisie;
        const auto vu = PendantLaModale<TfrmDetailOrdreDePaiement>([&](TfrmDetailOrdreDePaiement& detail) {
            if (cas == TCas::Disparu)
                x.Executer(QStringLiteral("DELETE FROM PAIEMENTS_MANUELS WHERE PAIEMENT_ID = :ID"),
                           {{QStringLiteral("ID"), paiement}});
            detail.seNbPiecesJointes->setValue(8);
            detail.btOK->click();
            ouvert = detail.isVisible();
            saisie = detail.seNbPiecesJointes->text();
            detail.btAnnuler->click();
        });
        EXPECT_EQ(OuvrirDetailOrdreDePaiement(&module, 1, paiement), mrCancel);
        EXPECT_TRUE(*vu);
        EXPECT_TRUE(ouvert);
        EXPECT_EQ(saisie, QStringLiteral("8"));
        EXPECT_EQ(messages.messages().size(), 1) << messages.textes().join(u'|').toStdString();
        EXPECT_FALSE(f->Session().EnTransaction());
        EXPECT_EQ(Pieces(x, paiement), cas == TCas::Disparu ? -1 : 2);
        const QString texte = messages.messages().value(0).texte;
        switch (cas) {
        case TCas::ValidationRefusee:
            EXPECT_EQ(texte, EConcurrence().Message());
            break;
        case TCas::Verrou: {
            EXPECT_FALSE(texte.isEmpty());
            QStringList textes;
            for (const LigneJournal& ligne : journal.lignes())
                textes << ligne.Texte;
            EXPECT_FALSE(textes
                             .filter(QStringLiteral("TESMO : Erreur lors de la récupération des données du "
                                                    "Détail des paiements manuels : "))
                             .isEmpty());
            break;
        }
        case TCas::Disparu:
            EXPECT_EQ(texte,
                      QStringLiteral("Le paiement n'existe plus.\nVeuillez rafraîchir votre affichage."));
            break;
        }
    }
}

// A payment gone since the list was read opens no detail, and says so.
TEST_F(OrdresPaiement, UnPaiementDisparuNEstPasMontre) {
    FixtureFeuillets x = Entrer(false);
    const Annee a = Construire(x);
    x.Executer(QStringLiteral("DELETE FROM PAIEMENTS_MANUELS WHERE PAIEMENT_ID = :ID"),
               {{QStringLiteral("ID"), a.p100}});
    TdmOrdresDePaiement module;
    EnregistreurMessages messages;
    EXPECT_EQ(OuvrirDetailOrdreDePaiement(&module, 1, a.p100), mrCancel);
    EXPECT_EQ(messages.unique().texte,
              QStringLiteral("Le paiement n'existe plus.\nVeuillez rafraîchir votre affichage."));
}

// ---- The window

class FenetreOrdresPaiement : public OrdresPaiement {
protected:
    void SetUp() override {
        OrdresPaiement::SetUp();
        cadre = std::make_unique<TCadreEssai>();
        cadre->show();
    }

    void TearDown() override {
        cadre->ZoneMdi()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cadre.reset();
        OrdresPaiement::TearDown();
    }

    static TfrmVisuHistoOrdresPaiement* Ouvrir(TFormMode niveau) {
        return OuvrirVisu<TfrmVisuHistoOrdresPaiement>(
            QStringLiteral("Feuillets budgétaires des ordres de paiement"), niveau, voSelectionner | voTrier,
            true);
    }

    std::unique_ptr<TCadreEssai> cadre;
};

// No selection; read-only shows the detail in visualisation by Return; Modifier saves, the list is read
// again and the payment stays current; Imprimer previews the history.
TEST_F(FenetreOrdresPaiement, LaFenetreDesOrdresDePaiement) {
    FixtureFeuillets x = Entrer(false);
    const Annee a = Construire(x);
    TfrmVisuHistoOrdresPaiement* fenetre = Ouvrir(fmReadOnly);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_FALSE(fenetre->pnSelection->isVisibleTo(fenetre));
    EXPECT_EQ(fenetre->DBGrid_VisuListe->model()->rowCount(), 4);
    EXPECT_EQ(fenetre->ColumnToResize(), 6);
    EXPECT_FALSE(fenetre->ActionModifier->isVisible());
    EXPECT_EQ(fenetre->sbtnAjouter, nullptr);
    fenetre->dsGrilleVisu->AllerA(2);
    QString titre;
    const auto vu = PendantLaModale<TfrmDetailOrdreDePaiement>([&titre](TfrmDetailOrdreDePaiement& detail) {
        titre = detail.windowTitle();
        detail.btAnnuler->click();
    });
    QTest::keyClick(fenetre->DBGrid_VisuListe, Qt::Key_Return);
    EXPECT_TRUE(*vu);
    EXPECT_EQ(titre, QStringLiteral("Visualisation d'un feuillet d'ordre de paiement"));
    cadre->ZoneMdi()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    fenetre->dsGrilleVisu->AllerA(1);
    const auto modifie = PendantLaModale<TfrmDetailOrdreDePaiement>([](TfrmDetailOrdreDePaiement& detail) {
        detail.seNbPiecesJointes->setValue(4);
        detail.btOK->click();
    });
    fenetre->ActionModifierExecute();
    EXPECT_TRUE(*modifie);
    EXPECT_EQ(fenetre->GetIdCourant(), a.p50);
    EXPECT_EQ(fenetre->HistoOrdres()->Grille()->Valeur(1, QStringLiteral("NB_PIECES")).toInt(), 4);

    QString legende;
    const auto apercu = PendantLApercu([&legende](TfrmApercuRapport& vue) { legende = vue.windowTitle(); });
    fenetre->ActionImprimerExecute();
    EXPECT_TRUE(*apercu);
    EXPECT_EQ(legende,
              QStringLiteral("Aperçu avant impression des feuillets budgétaires des ordres de paiement"));
}

// An establishment without any ordered payment: nothing to view, modify or print.
TEST_F(FenetreOrdresPaiement, SansPaiementRienNEstOffert) {
    Entrer(false);
    TfrmVisuHistoOrdresPaiement* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->DBGrid_VisuListe->model()->rowCount(), 0);
    for (QAction* action : {fenetre->ActionModifier, fenetre->ActionVisualiser, fenetre->ActionImprimer})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(fenetre->ActionActualiser->isEnabled());
}

} // namespace
