#include "../report/support/ImprimanteEnregistreuse.h"
#include "CEdit.h"
#include "DraltStringGrid.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmConcordance.h"
#include "VisuConcordance.h"
#include "support/CadreMdi.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QAction>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// Texts read as texts in the test reports.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;

// A main budget and its annex budget of the test's own, linked on the main budget's 1851 (treasury held
// for the annex) and 1852 (liaison); the annex's counterparts are its TRSRV account 1851 and its LIAET
// account 185. Each case writes the balances it states, against a suspense account on each side.
class ConcordanceCalculee : public TestAvecBase {
protected:
    // A new pair of establishments, with their accounts.
    void Creer() {
        principal = FixtureComptable::NouvelEtablissement();
        annexe = FixtureComptable::NouvelEtablissement();
        f.Etablissement(principal, principal);
        f.Etablissement(annexe, principal, 3);
        f.Executer(
            u"UPDATE ETABLISSEMENTS SET PATRONYME = 'Centre de formation' WHERE ETABLISSEMENT_ID = :E"_s,
            {{u"E"_s, annexe}});
        const int refTresor = f.CompteReference(u"1851"_s, {u"TRSRV"_s});
        const int refLiaison = f.CompteReference(u"185"_s, {u"LIAET"_s});
        tresorPrincipal = f.Compte(principal, u"1851"_s, refTresor);
        liaisonPrincipal = f.Compte(principal, u"1852"_s, refLiaison);
        tresorAnnexe = f.Compte(annexe, u"1851"_s, refTresor);
        liaisonAnnexe = f.Compte(annexe, u"185"_s, refLiaison);
        attentePrincipal = f.Compte(principal, u"471"_s, f.CompteReference(u"471"_s));
        attenteAnnexe = f.Compte(annexe, u"471"_s, f.CompteReference(u"471"_s));
    }

    void Lier() {
        f.Inserer(u"SACD_SANS_PJ"_s, {{u"SACD_ID"_s, annexe},
                                      {u"ETABLISSEMENT_ID"_s, principal},
                                      {u"COMPTE_CG_ID"_s, tresorPrincipal},
                                      {u"COMPTE_LIAISON_ID"_s, liaisonPrincipal}});
    }
    void Solde(const QString& etab, int compte, int attente, const char* debit, const char* credit) {
        f.Ecriture(etab, u"OD"_s, {{compte, M(debit), M(credit)}, {attente, M(credit), M(debit)}});
    }

    FixtureComptable f;
    QString principal;
    QString annexe;
    int tresorPrincipal = 0, liaisonPrincipal = 0, tresorAnnexe = 0, liaisonAnnexe = 0, attentePrincipal = 0,
        attenteAnnexe = 0;
};

// The grid and the document of three main budgets: a coherent pair on each link, the treasury off by one
// cent in the opposite sense, and no annex budget at all. A zero balance reads "0.00" on the screen and
// "000.00" on the document; an incoherent concordance prints nothing.
TEST_F(ConcordanceCalculee, GrilleEtDocument) {
    struct Cas {
        const char* nom;
        bool lie;
        const char* debitAnnexe; // on the annex's 1851; the main budget owes it 1 000 on its own 1851
        bool coherent;
        QList<QStringList> grille;
        QStringList titre;
        QList<QStringList> document; // COMPTE_ETJUM .. SOLDE_C_SUPPORT of each line
    };
    const QString centre = u"Centre de formation"_s;
    const Cas cas[] = {
        {"paire cohérente",
         true,
         "1000",
         true,
         {{u"1851 - "_s + centre, u"1 000.00"_s, u"0.00"_s, u"1851 - Compte 1851"_s, u"0.00"_s,
           u"1 000.00"_s},
          {u"185 - "_s + centre, u"120.00"_s, u"0.00"_s, u"1852 - Compte 1852"_s, u"0.00"_s, u"120.00"_s}},
         {u"ETAT DE CONCORDANCE DES COMPTES DES BUDGETS ANNEXES / BUDGET PRINCIPAL"_s},
         {{u"1851"_s, centre, u"1 000.00"_s, u"000.00"_s, u"1851"_s, u"Compte 1851"_s, u"000.00"_s,
           u"1 000.00"_s},
          {u"185"_s, centre, u"120.00"_s, u"000.00"_s, u"1852"_s, u"Compte 1852"_s, u"000.00"_s,
           u"120.00"_s}}},
        {"un centime d'écart",
         true,
         "999.99",
         false,
         {{u"1851 - "_s + centre, u"999.99"_s, u"0.00"_s, u"1851 - Compte 1851"_s, u"0.00"_s, u"1 000.00"_s},
          {u"185 - "_s + centre, u"120.00"_s, u"0.00"_s, u"1852 - Compte 1852"_s, u"0.00"_s, u"120.00"_s}},
         {},
         {}},
        {"sans budget annexe",
         false,
         "1000",
         true,
         {},
         {u"ETAT DE CONCORDANCE DES COMPTES DES BUDGETS ANNEXES / BUDGET PRINCIPAL"_s, u"ETAT NEANT"_s},
         {}},
    };
    for (const Cas& c : cas) {
        Creer();
        if (c.lie)
            Lier();
        f.Executer(u"UPDATE COMPTES_CG SET LIBELLE = CONCAT('Compte ', NUMERO) WHERE ETABLISSEMENT_ID = :E"_s,
                   {{u"E"_s, principal}});
        Solde(principal, tresorPrincipal, attentePrincipal, "0", "1000");
        Solde(principal, liaisonPrincipal, attentePrincipal, "0", "120");
        Solde(annexe, tresorAnnexe, attenteAnnexe, c.debitAnnexe, "0");
        Solde(annexe, liaisonAnnexe, attenteAnnexe, "120", "0");
        f.Entrer(principal);

        TdmConcordance concordance;
        QList<QStringList> grille;
        EXPECT_EQ(concordance.RemplirGrille(principal, grille), c.coherent) << c.nom;
        EXPECT_EQ(grille, c.grille) << c.nom;

        EXPECT_EQ(concordance.EditerConcordance(false, principal), c.coherent) << c.nom;
        if (!c.coherent)
            continue;
        const QList<LigneLue> lignes = LignesDocument(concordance.pprDocument.generer());
        const LigneLue entete = LigneOu(lignes, u"pplNumPiece"_s, u"17"_s);
        EXPECT_EQ(entete.Page, 1) << c.nom;
        EXPECT_EQ(concordance.ppmTitre->texte.split(u'\n'), c.titre) << c.nom;
        QList<QStringList> document;
        for (const LigneLue& ligne : lignes) {
            if (!ligne.Montre(u"ppDBCompteEtJum"_s) || ligne.Texte(u"ppDBCompteEtJum"_s).isEmpty())
                continue;
            QStringList cellules;
            for (const char* nom :
                 {"ppDBCompteEtJum", "ppDBPatronymeEtJum", "ppDBSoldeDEtJum", "ppDBSoldeCEtJum",
                  "ppDBCompteSupport", "ppDBLibelleSupport", "ppDBSoldeDSupport", "ppDBSoldeCSupport"})
                cellules << ligne.Texte(QString::fromLatin1(nom));
            document << cellules;
        }
        EXPECT_EQ(document, c.document) << c.nom;
        EXPECT_FALSE(LigneOu(lignes, u"pplAnnexeDebit"_s, u"Solde débiteur"_s).Textes.isEmpty()) << c.nom;
        EXPECT_FALSE(
            LigneOu(lignes, u"pplTitrePrincipal"_s, u"Compte(s) budget principal"_s).Textes.isEmpty())
            << c.nom;
    }
}

// The window shows the pairs and offers "Editer" only when they are coherent; a pair that became
// incoherent since the last refresh makes the print answer message 452 and "Editer" go grey.
TEST_F(ConcordanceCalculee, FenetreEtEditionRefusee) {
    Creer();
    Lier();
    Solde(principal, tresorPrincipal, attentePrincipal, "0", "1000");
    Solde(annexe, tresorAnnexe, attenteAnnexe, "1000", "0");
    f.Entrer(principal);
    CadreMdi cadre;
    EnregistreurMessages messages;
    OuvrirVisuConcordance(u"Etat de concordance Budget principal / Budget(s) annexe(s)"_s, fmReadWrite);
    auto* fenetre = ChercherVisu<TfrmVisuConcordance>();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->edEtablissement->text(), principal + u" - "_s + EtablissementCourant->Patronyme);
    TDraltStringGrid& grille = *fenetre->sgVisu;
    EXPECT_EQ(grille.Cells(0, 0), u"Comptes budget(s) annexe(s)"_s);
    EXPECT_EQ(grille.Cells(3, 0), u"Comptes budget principal"_s);
    ASSERT_EQ(grille.RowCount(), 3);
    EXPECT_EQ(grille.Cells(0, 1), u"1851 - Centre de formation"_s);
    EXPECT_EQ(grille.Cells(1, 1), u"1 000.00"_s);
    EXPECT_EQ(grille.Cells(5, 1), u"1 000.00"_s);
    // The liaison has no entry on either side: balanced, its counterpart shown with zeros.
    EXPECT_EQ(grille.Cells(0, 2), u"185 - Centre de formation"_s);
    EXPECT_EQ(grille.Cells(4, 2), u"0.00"_s);
    EXPECT_TRUE(fenetre->ActionImprimer->isEnabled());
    EXPECT_EQ(fenetre->ActionImprimer->text(), u"Editer"_s);
    EXPECT_FALSE(fenetre->ActionAjouter->isEnabled());

    Solde(annexe, tresorAnnexe, attenteAnnexe, "0.01", "0");
    fenetre->ActionImprimerExecute();
    EXPECT_EQ(
        messages.textes(),
        QStringList{u"Impossible d'éditer l'état de concordance car la cohérence n'est pas vérifiée."_s});
    EXPECT_FALSE(fenetre->ActionImprimer->isEnabled());

    fenetre->ActionActualiserExecute();
    EXPECT_EQ(grille.Cells(1, 1), u"1 000.01"_s);
    EXPECT_FALSE(fenetre->ActionImprimer->isEnabled());
}

// Piece 17 of the demo: the agency and its annex budget, and a college without annex ("ETAT NEANT").
// Only a complete print to a printer by a user with full rights marks it; a reader prints all the same.
class ConcordanceImprimee : public TestAvecBase {
protected:
    void TearDown() override { UtilisateurCourant = nullptr; }

    QString Piece17(const QString& etab) {
        return f
            .Valeur(u"SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN ORDANELS O ON O.ORDANEL_ID = EP.ORDANEL_ID"
                    u" JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = '17'"
                    u" WHERE O.ETABLISSEMENT_ID = :E"_s,
                    {{u"E"_s, etab}})
            .toString();
    }

    FixtureComptable f;
    TInstallationImprimante imprimante;
    std::unique_ptr<TUser> utilisateur;
};

TEST_F(ConcordanceImprimee, MarquageSelonLeNiveau) {
    struct Cas {
        const char* nom;
        const char* etab;
        int utilisateur; // 1 ADMIN, full rights; 2 LECTEUR, read-only
        bool imprimer;
        TEtat issue;
        const char* editee;
        int pages;
    };
    const Cas cas[] = {
        {"agence, aperçu refermé", "0690001A", 1, false, TEtat::Imprime, "N", 0},
        {"agence, impression annulée", "0690001A", 1, true, TEtat::Annule, "N", 0},
        {"agence, lecteur", "0690001A", 2, true, TEtat::Imprime, "N", 1},
        {"agence, droits complets", "0690001A", 1, true, TEtat::Imprime, "O", 1},
        {"collège sans budget annexe", "0690003C", 1, true, TEtat::Imprime, "O", 1},
    };
    for (const Cas& c : cas) {
        const QString etab = QString::fromLatin1(c.etab);
        f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
        f.Entrer(etab);
        utilisateur = std::make_unique<TUser>(c.utilisateur, u"ESSAI"_s, QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
        imprimante.imprimante().reponse = {c.issue, {}};
        imprimante.imprimante().travaux.clear();
        EnregistreurMessages messages;
        EnregistreurJournal journal;
        TdmConcordance concordance;
        const bool imprimer = c.imprimer;
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        });
        EXPECT_TRUE(concordance.EditerConcordance(true, etab)) << c.nom;
        EXPECT_TRUE(*vu) << c.nom;
        EXPECT_EQ(Piece17(etab), QString::fromLatin1(c.editee)) << c.nom;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.nom;
        EXPECT_TRUE(messages.messages().isEmpty()) << c.nom;
        EXPECT_TRUE(journal.lignes().isEmpty()) << c.nom;
        const auto& travaux = imprimante.imprimante().travaux;
        EXPECT_EQ(travaux.size(), c.pages > 0 ? 1 : 0) << c.nom;
        if (!travaux.isEmpty()) {
            EXPECT_EQ(travaux.first().nomDocument, u"VZ-Piece 17"_s) << c.nom;
            EXPECT_EQ(travaux.first().pages, c.pages) << c.nom;
            EXPECT_EQ(travaux.first().textesPremierePage.contains(u"ETAT NEANT"_s) ||
                          travaux.first().textesPremierePage.join(u'\n').contains(u"ETAT NEANT"_s),
                      etab == u"0690003C"_s)
                << c.nom;
        }
    }
}

// The marking is refused by the server: the print is told as failed (message 453), logged, and the piece
// stays unprinted; another user's change in progress (a lock wait time-out, a deadlock) is told as such
// (message 240).
TEST_F(ConcordanceImprimee, UnMarquageRefuseEstSignale) {
    struct Cas {
        const char* nom;
        const char* signal; // what the server answers the marking
        const char* detail; // its text, in the log line
        const char* message;
    };
    const Cas cas[] = {
        {"refus", "SQLSTATE '45000' SET MESSAGE_TEXT = 'Marquage refuse par le serveur'",
         "Marquage refuse par le serveur",
         "Une erreur est survenue lors de l'édition de l'état de concordance."},
        {"interblocage",
         "SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found when trying to get lock'",
         "Deadlock found when trying to get lock",
         "Les informations que vous manipulez ont été modifiées par un autre utilisateur et ne peuvent pas "
         "être sauvegardées."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
        f.Entrer(u"0690001A"_s);
        utilisateur = std::make_unique<TUser>(1, u"ESSAI"_s, QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
        const ModificationTemporaire refus(
            u"CREATE TRIGGER essai_refus_marquage BEFORE UPDATE ON EDITES_PIECES FOR EACH ROW SIGNAL "_s +
                QString::fromLatin1(c.signal),
            u"DROP TRIGGER IF EXISTS essai_refus_marquage"_s);
        CadreMdi cadre;
        EnregistreurMessages messages;
        EnregistreurJournal journal;
        OuvrirVisuConcordance(u"Etat de concordance"_s, fmReadWrite);
        auto* fenetre = ChercherVisu<TfrmVisuConcordance>();
        ASSERT_NE(fenetre, nullptr);
        ASSERT_TRUE(fenetre->ActionImprimer->isEnabled());
        const auto vu = PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, u"btImprimer"_s); });
        fenetre->ActionImprimerExecute();
        EXPECT_TRUE(*vu);
        EXPECT_EQ(messages.textes(), QStringList{QString::fromUtf8(c.message)});
        const LigneJournal ligne = journal.unique();
        EXPECT_EQ(ligne.Emplacement, u"EditerConcordance"_s);
        EXPECT_TRUE(ligne.Texte.startsWith(u"VZAL : Erreur lors du rafraîchissement de la grille. : "_s))
            << ligne.Texte.toStdString();
        EXPECT_TRUE(ligne.Texte.contains(QString::fromLatin1(c.detail))) << ligne.Texte.toStdString();
        EXPECT_EQ(Piece17(u"0690001A"_s), u"N"_s);
        EXPECT_FALSE(dmMain->EnTransaction());
        fenetre->close();
    }
}

} // namespace
