#include "../report/support/ImprimanteEnregistreuse.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmCompteResultat.h"
#include "support/DocumentLu.h"
#include "support/TraceAppels.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using TEtat = TResultatImpression::TEtat;

// The annex budget of the demo: classes 6 and 7 balanced by this application's closing (mode RG3), the
// income statement not printed yet; the next year's database knows it, with its previous years' result
// amounts and its capacity of 2015. ADMIN has every action in full rights, LECTEUR every action
// read-only.
const QString Annexe = QStringLiteral("0690004D");
const QString AnneeSuivante = QStringLiteral("kelm2017");
constexpr int Admin = 1;
constexpr int Lecteur = 2;

class ResultatImprime : public TestAvecBase {
public: // the cases below prepare the session through the fixture
    void SetUp() override {
        TestAvecBase::SetUp();
        f.Entrer(Annexe);
        ordanel = EtablissementCourant->Ordanel.Id();
        ASSERT_NE(ordanel, 0);
        Utilisateur(Admin);
    }
    void TearDown() override {
        UtilisateurCourant = nullptr;
        BaseAnneeSuivante(AnneeSuivante);
    }

    void Utilisateur(int id) {
        utilisateur = std::make_unique<TUser>(id, QStringLiteral("ESSAI"), QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
    }
    QString Piece6() {
        return f
            .Valeur(
                QStringLiteral("SELECT EP.EDITEE FROM EDITES_PIECES EP"
                               " JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = '6'"
                               " WHERE EP.ORDANEL_ID = :ORDANEL"),
                {{QStringLiteral("ORDANEL"), ordanel}})
            .toString();
    }
    void Piece6NonEditee() {
        f.Executer(QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = 'N' WHERE ORDANEL_ID = :ORDANEL"),
                   {{QStringLiteral("ORDANEL"), ordanel}});
    }
    // The next year's figures of the establishment: "R type amount" and "CAF year value", sorted.
    std::string Suivante() {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("suivante"), AnneeSuivante));
        requete.prepare(
            QStringLiteral("SELECT CONCAT('R ', TYPE_RESULTAT_ID, ' ', MONTANT) FROM RAPPELS_RESULTATS"
                           " WHERE ETABLISSEMENT_ID = :E UNION ALL"
                           " SELECT CONCAT('CAF ', ANNEE, ' ', VALEUR) FROM ELEMENTS_FINANCIERS"
                           " WHERE ETABLISSEMENT_ID = :E AND CODE = 'CAF-IAF' ORDER BY 1"));
        requete.bindValue(QStringLiteral(":E"), Annexe);
        EXPECT_TRUE(requete.exec()) << requete.lastError().text().toStdString();
        QStringList lignes;
        while (requete.next())
            lignes << requete.value(0).toString();
        return lignes.join(u'|').toStdString();
    }
    // The next year's figures as the year's rows give them: each type computed from accounts with its
    // amount, each sub-type with its own, the year's capacity; the capacity of 2015 stays.
    std::string SuivanteAttendue(const TdmCompteResultat& resultat) {
        QStringList lignes{QString::fromStdString(avant).split(u'|').filter(u"CAF 2015"_s).value(0)};
        for (const TDonneesReportCptRes& ligne : resultat.Lignes()) {
            if (ligne.TypeResultatId == UdmCompteResultat::TypeCaf) {
                lignes << u"CAF 2016 "_s + ligne.Montant.versTexte();
                continue;
            }
            if (ligne.AvecComptes)
                lignes << QStringLiteral("R %1 %2").arg(ligne.TypeResultatId).arg(ligne.Montant.versTexte());
            if (ligne.SousTypeResultatId != 0)
                lignes << QStringLiteral("R %1 %2")
                              .arg(ligne.SousTypeResultatId)
                              .arg(ligne.MontantSousType.versTexte());
        }
        lignes.sort();
        return lignes.join(u'|').toStdString();
    }
    void BaseAnneeSuivante(const QString& base) {
        f.Installation().EcrireFichier(QStringLiteral("connexion.ini"),
                                       "[Base]\nPort=" + TestDatabase::port().toUtf8() + "\nMotDePasse=\"" +
                                           TestDatabase::motDePasse().toUtf8() +
                                           "\"\nBaseAnneeSuivante=" + base.toUtf8() + "\n");
    }
    // Runs the document with its preview; `imprimer` prints it from there.
    void Imprimer(TdmCompteResultat& resultat, bool imprimer) {
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, QStringLiteral("btImprimer"));
        });
        resultat.Initialiser(true);
        EXPECT_TRUE(*vu);
    }

    FixtureComptable f;
    TInstallationImprimante imprimante;
    std::unique_ptr<TUser> utilisateur;
    int ordanel = 0;
    std::string avant;
};

// The piece is marked printed after a print to a printer, whatever the user's level, and the year's
// figures then become the next year's previous-year amounts; a preview alone, a cancelled print, a print
// to a file, a year of mode RG2 (whose amounts are not computed), an establishment that this application
// does not close or a next year that does not exist leave the next year as it was, quietly.
TEST_F(ResultatImprime, MarquageEtCopieVersLAnneeSuivante) {
    struct Cas {
        const char* nom;
        int utilisateur;
        bool imprimer;
        std::function<void(ResultatImprime&)> preparer;
        const char* editee;
        bool copie;
    };
    const auto rien = [](ResultatImprime&) {};
    const Cas cas[] = {
        {"aperçu refermé", Admin, false, rien, "N", false},
        {"impression annulée", Admin, true,
         [](ResultatImprime& t) {
             t.imprimante.imprimante().reponse = {TEtat::Annule, {}};
         },
         "N", false},
        {"imprimé dans un fichier", Admin, true,
         [](ResultatImprime& t) {
             t.imprimante.imprimante().reponse = {TEtat::Fichier, {}};
         },
         "N", false},
        {"imprimé, lecture seule", Lecteur, true, rien, "O", true},
        {"imprimé, droits complets", Admin, true, rien, "O", true},
        {"mode RG2", Admin, true,
         [](ResultatImprime&) { EtablissementCourant->Ordanel.SetSoldeManuel(true); }, "O", false},
        {"établissement hors application", Admin, true,
         [](ResultatImprime&) { EtablissementCourant->Tavon = true; }, "O", false},
        {"année suivante absente", Admin, true,
         [](ResultatImprime& t) { t.BaseAnneeSuivante(QStringLiteral("kelm2099")); }, "O", false},
    };
    for (const Cas& c : cas) {
        // The next year's rows of the previous years, then those of a copy of another year's figures.
        f.Executer(
            QStringLiteral("UPDATE RAPPELS_RESULTATS SET MONTANT = MONTANT + 1 WHERE ETABLISSEMENT_ID = :E"),
            {{QStringLiteral("E"), Annexe}}, AnneeSuivante);
        avant = Suivante();
        Piece6NonEditee();
        Utilisateur(c.utilisateur);
        imprimante.imprimante().reponse = {TEtat::Imprime, {}};
        imprimante.imprimante().travaux.clear();
        c.preparer(*this);
        EnregistreurMessages messages;
        EnregistreurJournal journal;
        TdmCompteResultat resultat;
        Imprimer(resultat, c.imprimer);
        EXPECT_EQ(Piece6(), QString::fromLatin1(c.editee)) << c.nom;
        EXPECT_FALSE(dmMain->EnTransaction()) << c.nom;
        EXPECT_EQ(Suivante(), c.copie ? SuivanteAttendue(resultat) : avant) << c.nom;
        EXPECT_TRUE(messages.messages().isEmpty()) << c.nom << messages.textes().join(u'|').toStdString();
        EXPECT_TRUE(journal.lignes().isEmpty()) << c.nom;
        if (c.imprimer && c.editee == std::string("O")) {
            ASSERT_EQ(imprimante.imprimante().travaux.size(), 1) << c.nom;
            EXPECT_EQ(imprimante.imprimante().travaux.first().nomDocument, u"VZ-Piece 6"_s);
            EXPECT_EQ(imprimante.imprimante().travaux.first().pages, 2);
        }
        EtablissementCourant->Ordanel.SetSoldeManuel(false);
        EtablissementCourant->Tavon = false;
        BaseAnneeSuivante(AnneeSuivante);
    }
}

// The next year's database refuses the copy half-way: the user is told, the next year keeps what it had,
// this year's mark stays.
TEST_F(ResultatImprime, UneCopieRefuseeLaisseLAnneeSuivanteInchangee) {
    Piece6NonEditee();
    avant = Suivante();
    const ModificationTemporaire refus(
        QStringLiteral("CREATE TRIGGER essai_refus_rappel BEFORE INSERT ON RAPPELS_RESULTATS FOR EACH ROW"
                       " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Rappel refuse par le serveur'"),
        QStringLiteral("DROP TRIGGER IF EXISTS essai_refus_rappel"), AnneeSuivante);
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TdmCompteResultat resultat;
    Imprimer(resultat, true);
    EXPECT_EQ(Piece6(), u"O"_s);
    EXPECT_EQ(Suivante(), avant);
    const MessageAffiche message = messages.unique();
    EXPECT_EQ(message.type, mtError);
    EXPECT_TRUE(message.texte.startsWith(u"Le transfert des résultats vers l'exercice 2017 a échoué"_s))
        << message.texte.toStdString();
    EXPECT_EQ(journal.unique().Texte,
              u"VZAL : Erreur lors du traitement des résultats de l'année N vers l'année N+1"_s);
}

// The marking fails: its error is shown and logged with its own message and the run stops at the
// rollback: nothing is committed, nothing reaches the next year.
TEST_F(ResultatImprime, UnMarquageRefuseArreteLaSuite) {
    Piece6NonEditee();
    avant = Suivante();
    const ModificationTemporaire refus(
        QStringLiteral("CREATE TRIGGER essai_refus_marquage BEFORE UPDATE ON EDITES_PIECES FOR EACH ROW"
                       " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Marquage refuse par le serveur'"),
        QStringLiteral("DROP TRIGGER IF EXISTS essai_refus_marquage"));
    const TraceAppels appels;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TdmCompteResultat resultat;
    Imprimer(resultat, true);

    const MessageAffiche message = messages.unique();
    EXPECT_EQ(message.type, mtWarning);
    EXPECT_TRUE(message.texte.contains(u"Marquage refuse par le serveur"_s)) << message.texte.toStdString();
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte, u"VZAL : Erreur lors de la mise à jour du flag d'édition du rapport du compte de "
                           u"résultat. : "_s +
                               message.texte);
    EXPECT_EQ(ligne.Emplacement, u"TdmCompteResultat.Initialiser"_s);
    EXPECT_EQ(Piece6(), u"N"_s);
    EXPECT_EQ(Suivante(), avant);
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(appels.Routines(), std::string("new_transaction rollback_transaction"));
}

// Another user changes the piece's state while the preview is on screen: the commit's check refuses,
// the user is told, nothing of this run is kept and nothing reaches the next year.
TEST_F(ResultatImprime, UneValidationRefuseeNeCopieRien) {
    Piece6NonEditee();
    avant = Suivante();
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TdmCompteResultat resultat;
    const auto vu = PendantLApercu([this](TfrmApercuRapport& apercu) {
        QSqlQuery autre(TestDatabase::session(QStringLiteral("autre-utilisateur")));
        EXPECT_TRUE(
            autre.exec(QStringLiteral("UPDATE EDITES_PIECES SET NB_PJ = NB_PJ + 1 WHERE ORDANEL_ID = %1"
                                      " AND PIECE_TAVO_ID = (SELECT PIECE_TAVO_ID FROM PIECES_TAVO"
                                      " WHERE NUMERO = '6')")
                           .arg(ordanel)))
            << autre.lastError().text().toStdString();
        Cliquer(apercu, QStringLiteral("btImprimer"));
    });
    resultat.Initialiser(true);
    TestDatabase::fermer(QStringLiteral("autre-utilisateur"));
    EXPECT_TRUE(*vu);
    EXPECT_TRUE(messages.unique().texte.startsWith(
        u"Les informations que vous manipulez ont été modifiées par un autre utilisateur."_s));
    EXPECT_TRUE(journal.unique().Texte.startsWith(
        u"VZAL : Erreur lors de l'impression du rapport du compte de résultat. : Les informations"_s));
    EXPECT_EQ(Piece6(), u"N"_s);
    EXPECT_EQ(Suivante(), avant);
    EXPECT_FALSE(dmMain->EnTransaction());
}

} // namespace
