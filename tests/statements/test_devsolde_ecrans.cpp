#include "../app/support/DialogueEssai.h"
#include "BitBtn.h"
#include "CEdit.h"
#include "DetailDevSoldeCompte.h"
#include "DetailLigneDevSoldeCompte.h"
#include "DraltStringGrid.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmEtatDevSoldeCompte.h"
#include "VisuEtatDevSoldeCompte.h"
#include "support/CadreMdi.h"
#include "support/FixtureDeveloppements.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The main window, counting the refreshes of its menu that the list windows ask for.
class CadreMenus : public CadreMdi {
public:
    void RafraichirMenus() override { ++rafraichissements; }
    int rafraichissements = 0;
};

// The list window of piece 18 on an establishment of the test's own: 4671 debit 100.00 and 4686 credit
// 20.00 without development, 4672 credit 70.00 developed.
class EcransPiece18 : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        c4671 = d.Compte("4671", d.Reference("4671", {}, {u"SJUST"_s}));
        d.Mouvement(c4671, "100", "0");
        const int c4672 = d.Compte("4672", d.Reference("4672", {}, {u"SJUST"_s}));
        d.Mouvement(c4672, "0", "70");
        d.Developpement(c4672, 0, false, {{2016, "Dû", "0", "70"}});
        c4686 = d.Compte("4686", d.Reference("4686", {}, {u"SJUST"_s}));
        d.Mouvement(c4686, "0", "20");
        d.Entrer();
    }

    TfrmVisuEtatDevSoldeCompte* Ouvrir(TFormMode niveau) {
        OuvrirVisuEtatDevSoldeCompte(u"Etat de développement solde du compte"_s, niveau);
        return ChercherVisu<TfrmVisuEtatDevSoldeCompte>();
    }
    static QStringList Colonne(const TDraltStringGrid& grille, int colonne) {
        QStringList cellules;
        for (int ligne = 1; ligne < grille.RowCount(); ++ligne)
            cellules << grille.Cells(colonne, ligne);
        return cellules;
    }
    // Types one operation in the line form, then validates it with `bouton`.
    static void Operation(TfrmDetailLigneDevSoldeCompte& ligne, const QString& texte, const char* debit,
                          const char* credit, TBitBtn* bouton) {
        ligne.edDetailOperation->setText(texte);
        ligne.edDebit->SetValue(M(debit));
        ligne.edCredit->SetValue(M(credit));
        bouton->click();
    }
    int Developpements(int compte) {
        return d.Nombre(
            u"SELECT COUNT(*) FROM LIGNES_DEVELOPPEMENTS L JOIN DEVELOPPEMENTS D"
            u" ON D.DEVELOPPEMENT_ID = L.DEVELOPPEMENT_ID WHERE D.COMPTE_CG_ID = %1"_s.arg(compte));
    }

    FixtureDeveloppements d;
    CadreMenus cadre;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    int c4671 = 0;
    int c4686 = 0;
};

// A new account developed operation by operation ("Appliquer" adds and starts the next one), then
// "Suivant": the development is saved, the list's "OUI" of the account cleared, the list and the form
// on the next account. Closing the list window asks the main window to recompute its menu.
TEST_F(EcransPiece18, UnCompteDeveloppeLigneParLigneEtSuivant) {
    TfrmVisuEtatDevSoldeCompte* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    TDraltStringGrid& liste = *fenetre->stVisuListe;
    EXPECT_EQ(Colonne(liste, 0), (QStringList{u"4671"_s, u"4672"_s, u"4686"_s}));
    EXPECT_EQ(Colonne(liste, 2), (QStringList{u"100.00"_s, u"0.00"_s, u"0.00"_s}));
    EXPECT_EQ(Colonne(liste, 3), (QStringList{u"0.00"_s, u"70.00"_s, u"20.00"_s}));
    EXPECT_EQ(Colonne(liste, 4), (QStringList{u"OUI"_s, QString(), u"OUI"_s}));
    EXPECT_EQ(liste.Cells(4, 0), u"A développer "_s);
    EXPECT_TRUE(fenetre->ActionDevelopper->isVisible() && fenetre->ActionDevelopper->isEnabled());
    EXPECT_FALSE(fenetre->ActionEditer->isEnabled());
    EXPECT_FALSE(fenetre->ActionEditerTout->isEnabled());

    liste.FocusCell(0, 1);
    Dialoguer<TfrmDetailDevSoldeCompte>(
        [fenetre] {
            fenetre->ActionDevelopper->trigger();
            return mrNone;
        },
        [this](TfrmDetailDevSoldeCompte& form) {
            EXPECT_EQ(form.edNumero->text(), u"4671"_s);
            EXPECT_EQ(form.edSoldeJustifDebit->text(), u"100.00"_s);
            Dialoguer<TfrmDetailLigneDevSoldeCompte>(
                [&form] {
                    form.ActionAjouter->trigger();
                    return mrNone;
                },
                [](TfrmDetailLigneDevSoldeCompte& ligne) {
                    EXPECT_EQ(ligne.edExercice->text(), u"2016"_s);
                    Operation(ligne, u"Avance"_s, "60", "0", ligne.BtAppliquer);
                    EXPECT_TRUE(ligne.isVisible());
                    EXPECT_TRUE(ligne.edDetailOperation->text().isEmpty());
                    Operation(ligne, u"Reste"_s, "40", "0", ligne.btOk);
                });
            EXPECT_EQ(form.sgGrid->RowCount(), 3);
            EXPECT_EQ(form.edSoldeDetailDebit->text(), u"100.00"_s);
            form.ctBoutonSuivant->click();
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.edNumero->text(), u"4672"_s);
            EXPECT_EQ(form.sgGrid->Cells(1, 1), u"Dû"_s);
            EXPECT_EQ(Developpements(c4671), 2);
            form.btAnnuler->click();
        });
    EXPECT_EQ(Colonne(liste, 4), (QStringList{QString(), QString(), u"OUI"_s}));
    EXPECT_EQ(liste.Row(), 2);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();

    EXPECT_EQ(cadre.rafraichissements, 0);
    fenetre->close();
    EXPECT_EQ(cadre.rafraichissements, 1);
}

// Operations that do not make up the balance to justify are refused (message 510) and a save the server
// refuses is told: in both cases the form stays on the account with what the user entered, nothing is
// written and the list keeps its "OUI"; once the server accepts, the same operations are saved. On the
// last account "Suivant" saves and closes.
TEST_F(EcransPiece18, UnEnregistrementRefuseGardeLaSaisie) {
    TfrmVisuEtatDevSoldeCompte* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    TDraltStringGrid& liste = *fenetre->stVisuListe;
    liste.FocusCell(0, 3);
    Dialoguer<TfrmDetailDevSoldeCompte>(
        [fenetre] {
            fenetre->ActionDevelopper->trigger();
            return mrNone;
        },
        [&](TfrmDetailDevSoldeCompte& form) {
            Dialoguer<TfrmDetailLigneDevSoldeCompte>(
                [&form] {
                    form.ActionAjouter->trigger();
                    return mrNone;
                },
                [](TfrmDetailLigneDevSoldeCompte& ligne) {
                    Operation(ligne, u"Dû"_s, "0", "19.99", ligne.btOk);
                });
            form.ctBoutonSuivant->click();
            EXPECT_EQ(messages.unique().texte,
                      u"Le solde des opérations saisies ne correspond pas au solde à justifier"_s);
            messages.vider();
            EXPECT_TRUE(form.isVisible());

            form.Lignes()[0].Credit = M("20");
            form.initialiserGrille();
            {
                const ModificationTemporaire refus(
                    u"CREATE TRIGGER essai_refus_lignes BEFORE INSERT ON LIGNES_DEVELOPPEMENTS FOR EACH ROW"
                    u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Enregistrement refuse'"_s,
                    u"DROP TRIGGER IF EXISTS essai_refus_lignes"_s);
                form.ctBoutonSuivant->click();
            }
            EXPECT_TRUE(messages.unique().texte.contains(u"Enregistrement refuse"_s));
            EXPECT_EQ(journal.unique().Emplacement, u"TfrmDetailDevSoldeCompte.modifier"_s);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.edNumero->text(), u"4686"_s);
            EXPECT_EQ(form.sgGrid->Cells(3, 1), u"20.00"_s);
            EXPECT_EQ(d.Nombre(u"SELECT COUNT(*) FROM DEVELOPPEMENTS WHERE COMPTE_CG_ID = %1"_s.arg(c4686)),
                      0);
            EXPECT_FALSE(dmMain->EnTransaction());
            EXPECT_EQ(liste.Cells(4, 3), u"OUI"_s);

            form.ctBoutonSuivant->click();
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(form.ModalResult(), mrOk);
        });
    EXPECT_EQ(Developpements(c4686), 1);
    EXPECT_EQ(liste.Cells(4, 3), QString());
}

// A user who may only read sees "Visualiser..." and no "Développer..."; a double-click opens the account
// in viewing: no "Suivant", nothing to validate. "Editer..." is for the document page with accounts on it.
TEST_F(EcransPiece18, EnLectureSeuleOnVisualise) {
    TfrmVisuEtatDevSoldeCompte* fenetre = Ouvrir(fmReadOnly);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_FALSE(fenetre->ActionDevelopper->isVisible());
    EXPECT_TRUE(fenetre->ActionVisualiser->isEnabled());
    fenetre->stVisuListe->FocusCell(0, 2);
    Dialoguer<TfrmDetailDevSoldeCompte>(
        [fenetre] {
            emit fenetre->stVisuListe->cellDoubleClicked(1, 0);
            return mrNone;
        },
        [](TfrmDetailDevSoldeCompte& form) {
            EXPECT_EQ(form.FormAcces(), fmVisualisation);
            EXPECT_EQ(form.edNumero->text(), u"4672"_s);
            EXPECT_TRUE(form.ctBoutonSuivant->isHidden());
            EXPECT_TRUE(form.btOk->isHidden());
            EXPECT_FALSE(form.ActionAjouter->isEnabled());
            EXPECT_FALSE(form.ActionSupprimer->isEnabled());
            form.btFermer->click();
        });
    fenetre->pcVisuOnglet->setCurrentIndex(TfrmVisuDeveloppements::Document);
    EXPECT_EQ(fenetre->stVisuListe->Cells(0, 1), u"4672"_s);
    EXPECT_EQ(fenetre->stVisuListe->Cells(4, 0), u"Edité "_s);
    EXPECT_TRUE(fenetre->ActionEditer->isEnabled());
    EXPECT_FALSE(fenetre->ActionVisualiser->isEnabled());
    // No account is left on the document page: nothing to print.
    d.f.Executer(u"DELETE FROM LIGNES_DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID IN (SELECT DEVELOPPEMENT_ID FROM"
                 u" DEVELOPPEMENTS WHERE ETABLISSEMENT_ID = :E)"_s,
                 {{u"E"_s, d.etab}});
    fenetre->ActionActualiser->trigger();
    EXPECT_TRUE(fenetre->stVisuListe->Cells(0, 1).isEmpty());
    EXPECT_EQ(fenetre->stVisuListe->RowCount(), 2);
    EXPECT_FALSE(fenetre->ActionEditer->isEnabled());
    EXPECT_FALSE(fenetre->ActionEditerTout->isEnabled());
}

} // namespace
