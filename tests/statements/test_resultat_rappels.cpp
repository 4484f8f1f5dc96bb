#include "BitBtn.h"
#include "CEdit.h"
#include "DetailCompteResultat.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmCompteResultat.h"
#include "VisuCompteResultat.h"
#include "support/CadreMdi.h"
#include "support/DocumentLu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QTableView>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs `action` on the dialog once it is on screen (it must close it); false when none showed.
std::shared_ptr<bool> PendantLeDialogue(std::function<void(TfrmDetailCompteResultat&)> action) {
    auto vu = std::make_shared<bool>(false);
    QTimer::singleShot(0, [action, vu] {
        if (auto* dialogue = dynamic_cast<TfrmDetailCompteResultat*>(QApplication::activeModalWidget())) {
            *vu = true;
            action(*dialogue);
        }
    });
    return vu;
}

// An establishment of the test's own on the installation's layout, whose previous year's amounts of
// types 14 (650.25) and 40 (1 200) were copied by last year's run.
class RappelsResultats : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab);
        f.CreerOrdanel(etab);
        for (const auto& [type, montant] : {std::pair{14, "650.25"}, {40, "1200"}})
            f.Inserer(u"RAPPELS_RESULTATS"_s, {{u"ETABLISSEMENT_ID"_s, etab},
                                               {u"TYPE_RESULTAT_ID"_s, type},
                                               {u"MONTANT"_s, QString::fromLatin1(montant)}});
        f.Entrer(etab);
    }

    // "type amount" of the establishment's rows, by type.
    std::string Rappels() {
        QStringList lignes;
        for (const int type : {10, 11, 14, 40, 62})
            lignes << QStringLiteral("%1 %2").arg(type).arg(
                f.Valeur(u"SELECT MONTANT FROM RAPPELS_RESULTATS WHERE ETABLISSEMENT_ID = :E"
                         u" AND TYPE_RESULTAT_ID = :T"_s,
                         {{u"E"_s, etab}, {u"T"_s, type}})
                    .toString());
        lignes << QStringLiteral("rows %1").arg(
            f.Valeur(u"SELECT COUNT(*) FROM RAPPELS_RESULTATS WHERE ETABLISSEMENT_ID = :E"_s,
                     {{u"E"_s, etab}})
                .toInt());
        return lignes.join(u", ").toStdString();
    }
    TfrmVisuCompteResultat* Ouvrir(TFormMode droit) {
        EXPECT_TRUE(OuvrirVisuCompteResultat(u"Compte de résultat"_s, droit));
        return ChercherVisu<TfrmVisuCompteResultat>();
    }
    // The list's row of a type.
    static void AllerAuType(TfrmVisuCompteResultat& fenetre, int type) { fenetre.PositionnerSurId(type); }
    static QString Cellule(TfrmVisuCompteResultat& fenetre, int colonne) {
        return fenetre.DBGrid_VisuListe->model()
            ->index(fenetre.dsGrilleVisu->Courant(), colonne)
            .data()
            .toString();
    }

    FixtureComptable f;
    CadreMdi cadre;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    QString etab;
};

// The window creates a row at 0 for every type computed from accounts that had none, keeping the
// others; opening it again brings the same window forward and creates nothing more. A type without roots
// gets no row.
TEST_F(RappelsResultats, LOuvertureCreeLesLignesManquantesUneFois) {
    const ModificationTemporaire sansRacine(
        u"INSERT INTO TYPES_RESULTATS (TYPE_RESULTAT_ID, FAMILLE_RESULTAT_ID, LIBELLE, ORDRE)"
        u" VALUES (99, 1, 'Sans racine', 9)"_s,
        u"DELETE FROM RAPPELS_RESULTATS WHERE TYPE_RESULTAT_ID = 99;"
        u" DELETE FROM TYPES_RESULTATS WHERE TYPE_RESULTAT_ID = 99"_s);
    TfrmVisuCompteResultat* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(Rappels(), "10 0.0000, 11 0.0000, 14 650.2500, 40 1200.0000, 62 0.0000, rows 24");
    const QAbstractItemModel* liste = fenetre->DBGrid_VisuListe->model();
    EXPECT_EQ(liste->rowCount(), 24);
    EXPECT_EQ(fenetre->windowTitle(), u"Compte de résultat"_s);
    EXPECT_EQ(fenetre->edEtablissement->text(), etab + u" - Établissement "_s + etab);
    QStringList titres;
    for (int colonne = 0; colonne < liste->columnCount(); ++colonne)
        titres << liste->headerData(colonne, Qt::Horizontal).toString();
    EXPECT_EQ(titres.join(u'|').toStdString(), "Document_Id|Charges/Produits|Groupe|Ligne|Résultat 2015");
    EXPECT_TRUE(fenetre->DBGrid_VisuListe->isColumnHidden(0));
    // The charges first, by family and type, a sub-type after its type; the amount as the application
    // shows amounts.
    QStringList types;
    for (int ligne = 0; ligne < liste->rowCount(); ++ligne)
        types << liste->index(ligne, 0).data().toString();
    EXPECT_EQ(types.join(u' ').toStdString(),
              "10 11 12 13 14 15 16 17 18 19 20 30 31 40 41 42 43 44 45 46 50 60 61 62");
    EXPECT_EQ(Cellule(*fenetre, 1), u"CHARGES"_s);
    AllerAuType(*fenetre, 14);
    EXPECT_EQ(Cellule(*fenetre, 2), u"CHARGES D'EXPLOITATION"_s);
    EXPECT_EQ(Cellule(*fenetre, 3), u"Services extérieurs"_s);
    EXPECT_EQ(Cellule(*fenetre, 4), u"650.25"_s);
    AllerAuType(*fenetre, 40);
    EXPECT_EQ(Cellule(*fenetre, 1), u"PRODUITS"_s);

    EXPECT_EQ(Ouvrir(fmReadWrite), fenetre);
    EXPECT_EQ(cadre.ZoneMdi()->subWindowList().size(), 1);
    EXPECT_EQ(Rappels(), "10 0.0000, 11 0.0000, 14 650.2500, 40 1200.0000, 62 0.0000, rows 24");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// A correction saved from the dialog, negative amounts kept signed, is what the list shows and what
// piece 6 prints beside the type as the previous year's amount.
TEST_F(RappelsResultats, UneCorrectionEstEnregistreeEtImprimee) {
    TfrmVisuCompteResultat* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    AllerAuType(*fenetre, 14);
    ASSERT_TRUE(fenetre->ActionModifier->isEnabled());
    const auto vu = PendantLeDialogue([](TfrmDetailCompteResultat& dialogue) {
        EXPECT_EQ(dialogue.windowTitle(), u"Modification  du résultat de l'exercice précédent"_s);
        EXPECT_EQ(dialogue.CEdLigne->text(), u"Services extérieurs"_s);
        EXPECT_EQ(dialogue.EdResultat->text(), u"650.25"_s);
        EXPECT_EQ(dialogue.LbResultat->text(), u"Résultat 2015"_s);
        dialogue.EdResultat->setText(u"-1234.5"_s);
        dialogue.btOk->click();
    });
    fenetre->ActionModifierExecute();
    EXPECT_TRUE(*vu);
    EXPECT_EQ(Rappels(), "10 0.0000, 11 0.0000, 14 -1234.5000, 40 1200.0000, 62 0.0000, rows 24");
    // The list reloaded, on the row corrected.
    EXPECT_EQ(fenetre->GetIdCourant(), 14);
    EXPECT_EQ(Cellule(*fenetre, 4), u"-1 234.50"_s);

    TdmCompteResultat resultat;
    ASSERT_TRUE(resultat.Initialiser(false));
    const LigneLue ligne =
        LigneOu(LignesDocument(resultat.pprDocument.generer()), u"ppDBLibType"_s, u"Services extérieurs"_s);
    EXPECT_EQ(ligne.Texte(u"ppDBMntTypeN1"_s), u"-1 234.50"_s);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// "Appliquer" saves the row shown and walks on to the next one; it is offered only while there is one,
// and goes once the last row is reached.
TEST_F(RappelsResultats, AppliquerParcourtLaListe) {
    TfrmVisuCompteResultat* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    const int avantDerniere = fenetre->DBGrid_VisuListe->model()->rowCount() - 2;
    fenetre->dsGrilleVisu->AllerA(avantDerniere);
    const int premier = fenetre->GetIdCourant();
    const auto vu = PendantLeDialogue([](TfrmDetailCompteResultat& dialogue) {
        EXPECT_FALSE(dialogue.BtAppliquer->isHidden());
        dialogue.EdResultat->setText(u"10"_s);
        dialogue.BtAppliquer->click();
        // Now on the last row.
        EXPECT_TRUE(dialogue.BtAppliquer->isHidden());
        EXPECT_EQ(dialogue.EdResultat->text(), u"0.00"_s);
        dialogue.EdResultat->setText(u"20"_s);
        dialogue.btOk->click();
    });
    fenetre->ActionModifierExecute();
    EXPECT_TRUE(*vu);
    const int dernier = fenetre->GetIdCourant();
    EXPECT_NE(dernier, premier);
    for (const auto& [type, montant] : {std::pair{premier, "10.0000"}, {dernier, "20.0000"}})
        EXPECT_EQ(f.Valeur(u"SELECT MONTANT FROM RAPPELS_RESULTATS WHERE ETABLISSEMENT_ID = :E"
                           u" AND TYPE_RESULTAT_ID = :T"_s,
                           {{u"E"_s, etab}, {u"T"_s, type}})
                      .toString()
                      .toStdString(),
                  montant)
            << type;
}

// The server refuses the save: the user is told, the failure is logged, and the dialog stays on its row
// with the amount typed, to be saved again or given up.
TEST_F(RappelsResultats, UnEnregistrementRefuseGardeLeDialogue) {
    TfrmVisuCompteResultat* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    AllerAuType(*fenetre, 40);
    const ModificationTemporaire refus(
        u"CREATE TRIGGER essai_refus_rappel BEFORE UPDATE ON RAPPELS_RESULTATS FOR EACH ROW"
        u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Rappel refuse par le serveur'"_s,
        u"DROP TRIGGER IF EXISTS essai_refus_rappel"_s);
    const auto vu = PendantLeDialogue([](TfrmDetailCompteResultat& dialogue) {
        dialogue.EdResultat->setText(u"99"_s);
        dialogue.btOk->click();
        EXPECT_TRUE(dialogue.isVisible());
        EXPECT_EQ(dialogue.EdResultat->text(), u"99"_s);
        EXPECT_EQ(dialogue.CEdLigne->text(), u"Ventes de produits et prestations de services"_s);
        dialogue.BtAppliquer->click();
        EXPECT_EQ(dialogue.CEdLigne->text(), u"Ventes de produits et prestations de services"_s);
        dialogue.btAnnuler->click();
    });
    fenetre->ActionModifierExecute();
    EXPECT_TRUE(*vu);
    EXPECT_EQ(Rappels(), "10 0.0000, 11 0.0000, 14 650.2500, 40 1200.0000, 62 0.0000, rows 24");
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(messages.messages().first().texte.contains(u"Rappel refuse par le serveur"_s));
    ASSERT_EQ(journal.lignes().size(), 2);
    EXPECT_EQ(journal.lignes().first().Emplacement, u"TfrmDetailCompteResultat.modifier"_s);
}

// A user without the read-write level browses the list and prints piece 6, but cannot open the dialog.
TEST_F(RappelsResultats, SansDroitDEcritureOnImprimeSansCorriger) {
    TfrmVisuCompteResultat* fenetre = Ouvrir(fmReadOnly);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_FALSE(fenetre->ActionModifier->isEnabled());
    EXPECT_TRUE(fenetre->ActionImprimer->isVisible() && fenetre->ActionImprimer->isEnabled());
    const auto vu =
        PendantLeDialogue([](TfrmDetailCompteResultat& dialogue) { dialogue.btAnnuler->click(); });
    fenetre->ActionModifierExecute();
    QApplication::processEvents();
    EXPECT_FALSE(*vu);
}

// The list cannot be read: the user is told, the failure is logged, and no window is left open.
TEST_F(RappelsResultats, UneOuvertureImpossibleEstSignalee) {
    const ModificationTemporaire sansTable(u"RENAME TABLE TYPES_RESULTATS TO TYPES_RESULTATS_ESSAI"_s,
                                           u"RENAME TABLE TYPES_RESULTATS_ESSAI TO TYPES_RESULTATS"_s);
    EXPECT_FALSE(OuvrirVisuCompteResultat(u"Compte de résultat"_s, fmReadWrite));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ChercherVisu<TfrmVisuCompteResultat>(), nullptr);
    const MessageAffiche message = messages.unique();
    EXPECT_TRUE(message.texte.contains(u"types_resultats"_s, Qt::CaseInsensitive))
        << message.texte.toStdString();
    EXPECT_EQ(journal.unique().Emplacement, u"OuvrirVisuCompteResultat"_s);
}

} // namespace
