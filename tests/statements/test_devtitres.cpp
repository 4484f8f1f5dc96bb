#include "../app/support/DialogueEssai.h"
#include "../report/support/ImprimanteEnregistreuse.h"
#include "BitBtn.h"
#include "CEdit.h"
#include "DetailDevSoldeCteTitres.h"
#include "DetailTicketsDevSoldeCteTitres.h"
#include "DraltStringGrid.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmEtatDevSoldeCompteTitre.h"
#include "VisuEtatDevSoldeCteTitres.h"
#include "support/CadreMdi.h"
#include "support/DocumentLu.h"
#include "support/FixtureDeveloppements.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace UdmEtatDevSoldeCompteTitre;

namespace {

// The inactive values of an establishment of the test's own, by hand:
//   861 (TVALP) debit 4.50 (10.00 taken over, 5.50 sold): 3 tickets at 1.50, printed;
//   8621 and 8622, two accounts of one reference account (TVALC), debit 20.00 and 10.00: 10 tickets at
//     2.00, and 3 at 3.33 (9.99, one cent short); both printed;
//   863 (TVALC), its tickets all sold (7.00 in and out): its development goes.
class ValeursInactives : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        portefeuille = d.Reference("861", {u"TVALP"_s});
        const int c861 = d.Compte("861", portefeuille);
        d.Mouvement(c861, "10", "0");
        d.Mouvement(c861, "0", "5.50");
        correspondants = d.Reference("862", {u"TVALC"_s});
        c8621 = d.Compte("8621", correspondants);
        d.Mouvement(c8621, "20", "0");
        c8622 = d.Compte("8622", correspondants);
        d.Mouvement(c8622, "10", "0");
        const int c863 = d.Compte("863", d.Reference("863", {u"TVALC"_s}));
        d.Mouvement(c863, "7", "7");
        dev861 = d.DeveloppementTitre(c861, true, {{"Repas élèves", 3, "1.50"}});
        dev8621 = d.DeveloppementTitre(c8621, true, {{"Série A", 10, "2"}});
        dev8622 = d.DeveloppementTitre(c8622, true, {{"Série B", 3, "3.33"}});
        dev863 = d.DeveloppementTitre(c863, false, {{"Série C", 7, "1"}});
        d.Entrer();
    }

    // "number|balance|state" of each row of the list of that mode.
    static std::string Lignes(TdmEtatDevSoldeCompteTitre& module, const char* mode) {
        const QStandardItemModel* modele =
            module.ChargerGrille(EtablissementCourant->Id, QString::fromLatin1(mode));
        QStringList lignes;
        for (int ligne = 0; ligne < modele->rowCount(); ++ligne)
            lignes << modele->index(ligne, 1).data().toString() + u'|' +
                          modele->index(ligne, 3).data().toString() + u'|' +
                          modele->index(ligne, 5).data().toString();
        return lignes.join(u", ").toStdString();
    }
    void Controler(TdmEtatDevSoldeCompteTitre& module) {
        dmMain->StartTrans(true);
        module.ControlerDeveloppementsTitres(d.etab);
        dmMain->CommitTrans();
    }

    FixtureDeveloppements d;
    EnregistreurMessages messages;
    int portefeuille = 0;
    int correspondants = 0;
    int c8621 = 0, c8622 = 0;
    int dev861 = 0, dev8621 = 0, dev8622 = 0, dev863 = 0;
};

// On "saisie" each account in debit with "Oui" while its tickets do not make up its balance, to the
// cent; on "document" a reference account only when its tickets cover all its accounts' debit balances:
// the one a cent short is left out and its developments become unprinted, with the piece.
TEST_F(ValeursInactives, LesTotauxDesTicketsSurLesDeuxPages) {
    d.MarquerPiece("19", true);
    TdmEtatDevSoldeCompteTitre module;
    Controler(module);
    EXPECT_EQ(d.Nombre(u"SELECT COUNT(*) FROM DEVELOPPEMENTS_TITRES WHERE DEVELOPPEMENT_TITRE_ID = %1"_s.arg(
                  dev863)),
              0);
    const std::string p861 = d.f.NumeroReference(portefeuille).toStdString();
    EXPECT_EQ(Lignes(module, "saisie"), "861|4.50|, 8621|20.00|, 8622|10.00|Oui");
    EXPECT_EQ(Lignes(module, "document"), p861 + "|4.50|Oui");
    EXPECT_EQ(d.Edite(dev8621, true), u"N"_s);
    EXPECT_EQ(d.Edite(dev8622, true), u"N"_s);
    EXPECT_EQ(d.Edite(dev861, true), u"O"_s);
    EXPECT_EQ(d.PieceEditee("19"), u"N"_s);

    // The missing cent entered: both accounts of the reference account are covered.
    d.f.Executer(u"UPDATE LIGNES_DEVELOPPEMENTS_TITRES SET NOMBRE = 1, VALEUR_UNITAIRE = 10"
                 u" WHERE DEVELOPPEMENT_TITRE_ID = :D"_s,
                 {{u"D"_s, dev8622}});
    EXPECT_EQ(Lignes(module, "saisie"), "861|4.50|, 8621|20.00|, 8622|10.00|");
    EXPECT_EQ(Lignes(module, "document"),
              p861 + "|4.50|Oui, " + d.f.NumeroReference(correspondants).toStdString() + "|30.00|");
}

// Printing every reference account listed, to a printer, with full rights: each printed, the piece
// marked once none of the establishment's developments is left unprinted. The statement's date, left
// unset, is the 1st of January; a line of 3 tickets at 1.50 shows 4.50, the totals add the lines.
TEST_F(ValeursInactives, LImpressionDeToutMarqueLaPiece) {
    d.f.Executer(u"UPDATE LIGNES_DEVELOPPEMENTS_TITRES SET NOMBRE = 1, VALEUR_UNITAIRE = 10"
                 u" WHERE DEVELOPPEMENT_TITRE_ID = :D"_s,
                 {{u"D"_s, dev8622}});
    d.f.Executer(
        u"UPDATE DEVELOPPEMENTS_TITRES SET EDITE = 'N' WHERE DEVELOPPEMENT_TITRE_ID IN (:A, :B, :C)"_s,
        {{u"A"_s, dev861}, {u"B"_s, dev8621}, {u"C"_s, dev8622}});
    d.Utilisateur(FixtureDeveloppements::Admin);
    TInstallationImprimante imprimante;
    TdmEtatDevSoldeCompteTitre module;
    ASSERT_EQ(module.ChargerGrille(d.etab, u"document"_s)->rowCount(), 2);
    module.ImprimerPiece19(u"tout"_s, true);
    const QList<LigneLue> lignes = LignesDocument(module.pprDocument.generer());
    const QString reference = d.f.NumeroReference(correspondants);
    const LigneLue premiere = LigneOu(lignes, u"ppDBNumRef"_s, d.f.NumeroReference(portefeuille));
    EXPECT_EQ(premiere.Page, 1);
    EXPECT_EQ(premiere.Texte(u"pplEtat"_s), u"ETAT DE DEVELOPPEMENT DU SOLDE DU COMPTE"_s);
    EXPECT_EQ(premiere.Texte(u"pplDateEtat"_s), u" AU 01/01/2016"_s);
    EXPECT_EQ(LigneOu(lignes, u"ppmTitre"_s, u"DEVELOPPEMENT DU SOLDE DU COMPTE"_s).Page, 1);
    const LigneLue ligne = LigneOu(lignes, u"ppDBNature"_s, u"Repas élèves"_s);
    EXPECT_EQ(ligne.Texte(u"ppDBNombre"_s), u"3"_s);
    EXPECT_EQ(ligne.Texte(u"ppDBValeur"_s), u"1.50"_s);
    EXPECT_EQ(ligne.Texte(u"ppDBMontant"_s), u"4.50"_s);
    EXPECT_EQ(LigneOu(lignes, u"ppDBTotalNumRef"_s, d.f.NumeroReference(portefeuille)).Texte(u"ppDBTotal"_s),
              u"4.50"_s);
    EXPECT_EQ(LigneOu(lignes, u"ppDBNumRef"_s, reference).Page, 2);
    const LigneLue total = LigneOu(lignes, u"ppDBTotalNumRef"_s, reference);
    EXPECT_EQ(total.Texte(u"pplTotal"_s), u"Total égal au solde débiteur du compte"_s);
    EXPECT_EQ(total.Texte(u"ppDBTotal"_s), u"30.00"_s);

    const auto vu = PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, u"btImprimer"_s); });
    module.ImprimerPiece19(u"tout"_s, false);
    EXPECT_TRUE(*vu);
    ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
    EXPECT_EQ(imprimante.imprimante().travaux.first().nomDocument, u"VZ-Piece 19"_s);
    for (const int developpement : {dev861, dev8621, dev8622})
        EXPECT_EQ(d.Edite(developpement, true), u"O"_s);
    EXPECT_EQ(d.PieceEditee("19"), u"O"_s);
    EXPECT_FALSE(dmMain->EnTransaction());
}

// The window of piece 19: a ticket entered in the development form (the ticket form refuses a missing
// nature, a count or a unit value not above zero), a save the server refuses keeps the form on the
// account with its tickets, "Suivant" then saves and goes to the next account; cancelling writes nothing.
class EcransPiece19 : public ValeursInactives {
protected:
    TfrmVisuEtatDevSoldeCteTitres* Ouvrir(TFormMode niveau) {
        OuvrirVisuEtatDevSoldeCteTitres(u"Etat de développement solde comptes valeurs inactives"_s, niveau);
        return ChercherVisu<TfrmVisuEtatDevSoldeCteTitres>();
    }
    static void Ticket(TfrmDetailTicketsDevSoldeCteTitres& ticket, const QString& nature, const char* nombre,
                       const char* valeur) {
        ticket.edNature->setText(nature);
        ticket.edNombre->setText(QString::fromLatin1(nombre));
        ticket.edValeurUnitaire->SetValue(M(valeur));
    }

    CadreMdi cadre;
    EnregistreurJournal journal;
};

TEST_F(EcransPiece19, UnTicketSaisiUnEnregistrementRefuseSuivant) {
    // Made before the form opens its transaction, which keeps the table from any change of definition;
    // while the session's variable says so, it makes the row one the table refuses.
    const ModificationTemporaire declencheur(
        u"CREATE TRIGGER essai_refus_tickets BEFORE INSERT ON LIGNES_DEVELOPPEMENTS_TITRES FOR EACH ROW"
        u" SET NEW.NOMBRE = IF(@essai_refus = 1, NULL, NEW.NOMBRE)"_s,
        u"DROP TRIGGER IF EXISTS essai_refus_tickets"_s);
    const auto refuser = [](bool oui) {
        QSqlQuery(dmMain->MyConnection())
            .exec(oui ? u"SET @essai_refus = 1"_s : u"SET @essai_refus = NULL"_s);
    };
    TfrmVisuEtatDevSoldeCteTitres* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    ASSERT_EQ(fenetre->dsGrilleVisu->DataSet()->rowCount(), 3);
    fenetre->PositionnerSurId(c8622);
    EXPECT_TRUE(fenetre->ActionDevelopper->isEnabled());
    Dialoguer<TfrmDetailDevSoldeCteTitres>(
        [fenetre] {
            fenetre->ActionDevelopper->trigger();
            return mrNone;
        },
        [&](TfrmDetailDevSoldeCteTitres& form) {
            EXPECT_EQ(form.edNumero->text(), u"8622"_s);
            EXPECT_EQ(form.edSoldeAJustifier->text(), u"10.00"_s);
            EXPECT_EQ(form.edTotalSaisi->text(), u"9.99"_s);
            Dialoguer<TfrmDetailTicketsDevSoldeCteTitres>(
                [&form] {
                    form.ActionAjouter->trigger();
                    return mrNone;
                },
                [this](TfrmDetailTicketsDevSoldeCteTitres& ticket) {
                    struct {
                        const char* nature;
                        const char* nombre;
                        const char* valeur;
                        QString message;
                    } refus[] = {
                        {"", "1", "1", u"Vous devez renseigner la nature."_s},
                        {"Série D", "0", "1", u"Le nombre de tickets doit être strictement positif."_s},
                        {"Série D", "1", "0",
                         u"La valeur unitaire du ticket doit être strictement supérieure à zéro !"_s}};
                    for (const auto& r : refus) {
                        messages.vider();
                        Ticket(ticket, QString::fromUtf8(r.nature), r.nombre, r.valeur);
                        ticket.btOk->click();
                        EXPECT_EQ(messages.unique().texte, r.message);
                        EXPECT_TRUE(ticket.isVisible());
                    }
                    messages.vider();
                    Ticket(ticket, u"Série D"_s, "1", "0.01");
                    EXPECT_EQ(ticket.edMontant->text(), u"0.01"_s);
                    ticket.btOk->click();
                });
            EXPECT_EQ(form.edTotalSaisi->text(), u"10.00"_s);
            refuser(true);
            form.ctBoutonSuivant->click();
            refuser(false);
            EXPECT_TRUE(messages.unique().texte.contains(u"NOMBRE"_s))
                << messages.textes().join(u'|').toStdString();
            EXPECT_EQ(journal.unique().Emplacement, u"TfrmDetailDevSoldeCteTitres.modifier"_s);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.edNumero->text(), u"8622"_s);
            EXPECT_EQ(form.sgGrid->RowCount(), 3);
            EXPECT_EQ(
                d.Nombre(
                    u"SELECT COUNT(*) FROM LIGNES_DEVELOPPEMENTS_TITRES WHERE DEVELOPPEMENT_TITRE_ID = %1"_s
                        .arg(dev8622)),
                1);
            messages.vider();
            // The last account: "Suivant" saves and closes.
            form.ctBoutonSuivant->click();
            EXPECT_FALSE(form.isVisible());
        });
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
    EXPECT_EQ(
        d.Nombre(u"SELECT COUNT(*) FROM LIGNES_DEVELOPPEMENTS_TITRES WHERE DEVELOPPEMENT_TITRE_ID = %1"_s.arg(
            dev8622)),
        2);
    EXPECT_FALSE(dmMain->EnTransaction());
    const QAbstractItemModel* liste = fenetre->dsGrilleVisu->DataSet();
    EXPECT_EQ(liste->index(2, 5).data().toString(), QString());
    fenetre->pcVisuOnglet->setCurrentIndex(TfrmVisuDeveloppements::Document);
    EXPECT_EQ(fenetre->dsGrilleVisu->DataSet()->rowCount(), 2);
    EXPECT_EQ(fenetre->dsGrilleVisu->DataSet()->headerData(5, Qt::Horizontal).toString(), u"Edité        "_s);
}

// Tickets added and the form cancelled: nothing is written. An account whose debit balance went away since
// the list was shown cannot be developed any more.
TEST_F(EcransPiece19, AnnulerNEcritRienEtUnCompteSoldeNeSeDeveloppePlus) {
    TfrmVisuEtatDevSoldeCteTitres* fenetre = Ouvrir(fmReadWrite);
    ASSERT_NE(fenetre, nullptr);
    fenetre->PositionnerSurId(c8621);
    Dialoguer<TfrmDetailDevSoldeCteTitres>(
        [fenetre] {
            fenetre->Developper();
            return mrNone;
        },
        [](TfrmDetailDevSoldeCteTitres& form) {
            form.Lignes().append({-1, u"Série E"_s, 5, M("1"), M("5"), elNouvelle});
            form.initialiserGrille();
            EXPECT_EQ(form.edTotalSaisi->text(), u"25.00"_s);
            // The form holds no transaction between its reading and its save.
            EXPECT_FALSE(dmMain->EnTransaction());
            form.btAnnuler->click();
        });
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(
        d.Nombre(u"SELECT COUNT(*) FROM LIGNES_DEVELOPPEMENTS_TITRES WHERE DEVELOPPEMENT_TITRE_ID = %1"_s.arg(
            dev8621)),
        1);

    d.Mouvement(c8621, "0", "20");
    fenetre->Developper();
    EXPECT_EQ(messages.unique().texte, u"Le compte que vous voulez afficher n'est plus à justifier."_s);
}

} // namespace
