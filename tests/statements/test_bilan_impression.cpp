#include "../report/support/ImprimanteEnregistreuse.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmBilan.h"
#include "support/DocumentLu.h"
#include "support/TraceAppels.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include <memory>

namespace {

// The annex budget of the demo is closed as far as the balance sheet: its year-end account exists with
// every piece not printed. ADMIN has every action in full rights, LECTEUR every action read-only.
const QString Annexe = QStringLiteral("0690004D");
constexpr int Admin = 1;
constexpr int Lecteur = 2;

const QString TexteMarquage =
    QStringLiteral("VZAL : Erreur lors de la mise à jour du flag d'édition du rapport de bilan. : ");
const QString TexteImpression = QStringLiteral("VZAL : Erreur lors de l'impression du rapport de bilan. : ");

class BilanImprime : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        f.Entrer(Annexe);
        ordanel = EtablissementCourant->Ordanel.Id();
        ASSERT_NE(ordanel, 0);
        Piece7(QStringLiteral("EDITEE = 'N'"));
    }
    void TearDown() override { UtilisateurCourant = nullptr; }

    void Utilisateur(int id) {
        utilisateur = std::make_unique<TUser>(id, QStringLiteral("ESSAI"), QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
    }
    // Piece 7 of the annex budget's year-end account: a column read, or columns set.
    QVariant Piece7Lue(const QString& colonne) {
        return f.Valeur(
            QStringLiteral("SELECT EP.%1 FROM EDITES_PIECES EP"
                           " JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = '7'"
                           " WHERE EP.ORDANEL_ID = :ORDANEL")
                .arg(colonne),
            {{QStringLiteral("ORDANEL"), ordanel}});
    }
    void Piece7(const QString& affectation) {
        f.Executer(
            QStringLiteral("UPDATE EDITES_PIECES SET %1 WHERE ORDANEL_ID = :ORDANEL AND PIECE_TAVO_ID ="
                           " (SELECT PIECE_TAVO_ID FROM PIECES_TAVO WHERE NUMERO = '7')")
                .arg(affectation),
            {{QStringLiteral("ORDANEL"), ordanel}});
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TInstallationImprimante imprimante;
    std::unique_ptr<TUser> utilisateur;
    int ordanel = 0;
};

// The piece is marked printed only when a printing to a printer completed from the preview, for a user
// whose level on "ActionBilan" is full; a printing to a file is no printed document. A printer that fails
// is reported and logged. Whatever the outcome, the run ends with its transaction closed.
TEST_F(BilanImprime, MarqueeSeulementImprimeeParUnUtilisateurAuxDroitsComplets) {
    using TEtat = TResultatImpression::TEtat;
    const QString panne = QStringLiteral("l'imprimante « Bureau » n'a pas accepté le document");
    const QString nonImprime =
        QStringLiteral("Le document « VZ-Piece 7 » n'a pas été imprimé : ") + panne + QLatin1Char('.');
    const struct {
        const char* cas;
        int utilisateur;
        bool imprimer;
        TResultatImpression reponse; // what became of the job
        const char* editee;
        QString message; // shown and logged
    } cas[] = {
        {"aperçu refermé", Admin, false, {TEtat::Imprime, {}}, "N", {}},
        {"imprimé, droits complets", Admin, true, {TEtat::Imprime, {}}, "O", {}},
        {"imprimé, lecture seule", Lecteur, true, {TEtat::Imprime, {}}, "N", {}},
        {"impression annulée", Admin, true, {}, "N", {}},
        {"imprimé dans un fichier", Admin, true, {TEtat::Fichier, {}}, "N", {}},
        {"quelques pages seulement", Admin, true, {TEtat::Partiel, {}}, "N", {}},
        {"imprimante en panne", Admin, true, TResultatImpression::echec(panne), "N", nonImprime},
    };
    for (const auto& c : cas) {
        Piece7(QStringLiteral("EDITEE = 'N'"));
        Utilisateur(c.utilisateur);
        imprimante.imprimante().travaux.clear();
        imprimante.imprimante().reponse = c.reponse;
        messages.vider();
        const qsizetype lignesAvant = journal.lignes().size();
        TdmBilan bilan;
        const auto vu = PendantLApercu([&c](TfrmApercuRapport& apercu) {
            if (c.imprimer)
                Cliquer(apercu, QStringLiteral("btImprimer"));
        });
        bilan.Initialiser(true);
        EXPECT_TRUE(*vu) << c.cas;
        EXPECT_EQ(Piece7Lue(QStringLiteral("EDITEE")).toString(), QString::fromLatin1(c.editee)) << c.cas;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.cas;
        const bool travail = c.imprimer && c.reponse.etat != TEtat::Annule && c.reponse.etat != TEtat::Echec;
        ASSERT_EQ(imprimante.imprimante().travaux.size(), travail ? 1 : 0) << c.cas;
        if (travail) {
            const auto& job = imprimante.imprimante().travaux.first();
            EXPECT_EQ(job.nomDocument, QStringLiteral("VZ-Piece 7"));
            EXPECT_EQ(job.pages, 5);
            EXPECT_TRUE(job.textesPremierePage.contains(QStringLiteral("Etablissement support : ")));
        }
        const QList<LigneJournal> lignes = journal.lignes().mid(lignesAvant);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty()) << c.cas << messages.textes().join(u'|').toStdString();
            EXPECT_TRUE(lignes.isEmpty()) << c.cas;
            continue;
        }
        const MessageAffiche message = messages.unique();
        EXPECT_EQ(message.texte, c.message) << c.cas;
        EXPECT_EQ(message.type, mtError) << c.cas;
        ASSERT_EQ(lignes.size(), 1) << c.cas;
        EXPECT_EQ(lignes.at(0).Texte, QStringLiteral("VZAL : ") + c.message) << c.cas;
        EXPECT_EQ(lignes.at(0).Niveau, TServerLog::NiveauErreur) << c.cas;
    }
}

// The marking fails: its error is shown and logged with its own message, the transaction is rolled back,
// the commit step still runs (on no transaction) and the run ends quietly; the document was printed.
TEST_F(BilanImprime, UnMarquageRefuseEstSignaleEtAnnule) {
    const ModificationTemporaire refus(
        QStringLiteral("CREATE TRIGGER essai_refus_marquage BEFORE UPDATE ON EDITES_PIECES FOR EACH ROW"
                       " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Marquage refuse par le serveur'"),
        QStringLiteral("DROP TRIGGER IF EXISTS essai_refus_marquage"));
    const TraceAppels appels;
    Utilisateur(Admin);
    TdmBilan bilan;
    PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, QStringLiteral("btImprimer")); });
    bilan.Initialiser(true);

    EXPECT_EQ(imprimante.imprimante().travaux.size(), 1);
    const MessageAffiche message = messages.unique();
    EXPECT_EQ(message.type, mtWarning);
    EXPECT_TRUE(message.texte.contains(QStringLiteral("Marquage refuse par le serveur")))
        << message.texte.toStdString();
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte, TexteMarquage + message.texte);
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TdmBilan.Initialiser"));
    EXPECT_EQ(Piece7Lue(QStringLiteral("EDITEE")).toString(), QStringLiteral("N"));
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(appels.Routines(), std::string("new_transaction rollback_transaction fin_transaction "
                                             "test_concurrence RAZ_transaction"));
}

// Another user changes the piece's state while the preview is on screen: the commit's check refuses,
// the user is told, nothing of this run is kept and the other user's change stays.
TEST_F(BilanImprime, UnChangementConcurrentPendantLApercuEstRefuseSansRienEcrire) {
    const int pieces = Piece7Lue(QStringLiteral("NB_PJ")).toInt();
    Utilisateur(Admin);
    TdmBilan bilan;
    PendantLApercu([this](TfrmApercuRapport& apercu) {
        QSqlQuery autre(TestDatabase::session(QStringLiteral("autre-utilisateur")));
        ASSERT_TRUE(
            autre.exec(QStringLiteral("UPDATE EDITES_PIECES SET NB_PJ = NB_PJ + 1 WHERE ORDANEL_ID = %1"
                                      " AND PIECE_TAVO_ID = (SELECT PIECE_TAVO_ID FROM PIECES_TAVO"
                                      " WHERE NUMERO = '7')")
                           .arg(ordanel)))
            << autre.lastError().text().toStdString();
        Cliquer(apercu, QStringLiteral("btImprimer"));
    });
    bilan.Initialiser(true);
    TestDatabase::fermer(QStringLiteral("autre-utilisateur"));

    const MessageAffiche message = messages.unique();
    EXPECT_TRUE(message.texte.startsWith(
        QStringLiteral("Les informations que vous manipulez ont été modifiées par un autre utilisateur.")))
        << message.texte.toStdString();
    const LigneJournal ligne = journal.unique();
    EXPECT_TRUE(
        ligne.Texte.startsWith(TexteImpression + QStringLiteral("Les informations que vous manipulez")))
        << ligne.Texte.toStdString();
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TdmBilan.Initialiser"));
    EXPECT_EQ(Piece7Lue(QStringLiteral("EDITEE")).toString(), QStringLiteral("N"));
    EXPECT_EQ(Piece7Lue(QStringLiteral("NB_PJ")).toInt(), pieces + 1);
    EXPECT_FALSE(dmMain->EnTransaction());
}

// The working-capital page cannot be filled: the failure is reported with its message and the run
// stops there, so that no document with a blank page is printed or marked.
TEST_F(BilanImprime, SansPageDuFondsDeRoulementRienNEstImprimeNiMarque) {
    const ModificationTemporaire sansCodes(
        QStringLiteral("RENAME TABLE AUTORISE_COMPTE TO AUTORISE_COMPTE_ESSAI"),
        QStringLiteral("RENAME TABLE AUTORISE_COMPTE_ESSAI TO AUTORISE_COMPTE"));
    Utilisateur(Admin);
    TdmBilan bilan;
    // Straight to the printer: had the run gone on, the job and the mark would show it.
    bilan.pprDocument.peripherique = TPeripherique::Imprimante;
    bilan.Initialiser(true);

    EXPECT_TRUE(imprimante.imprimante().travaux.isEmpty());
    EXPECT_EQ(Piece7Lue(QStringLiteral("EDITEE")).toString(), QStringLiteral("N"));
    EXPECT_FALSE(dmMain->EnTransaction());
    const MessageAffiche message = messages.unique();
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte,
              QStringLiteral("VZAL : Erreur lors de l'impression du rapport du chef d'établissement. : ") +
                  message.texte);
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TdmBilan.Initialiser"));
}

} // namespace
