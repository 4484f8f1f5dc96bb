/*
 * Exercises the login, the list of establishments offered and the entry into an establishment,
 * against a real database and with a scripted main window. `Demarrer` builds the session, then
 * `Entrer` queues a choice and the answers to the questions and runs `TEntreeEtablissement`. The
 * outcome is read from the window's record, the messages, the log and the tables, the latter
 * through a separate administrator connection. The usage counter runs through most cases: entering
 * raises it, leaving lowers it. The later cases add a second run, in a child process or a thread,
 * to check the locks that keep two runs apart.
 */
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "InstallationEssai.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UEntreeEtablissement.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "VerrouServeur.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// Establishments of the demo data. `Annexe` is an annex budget attached to `Agence`, and `College`
// is outside their group. Some SQL texts below repeat these identifiers as literals.
const QString Agence = QStringLiteral("0690001A");
const QString College = QStringLiteral("0690002B");
const QString Importe = QStringLiteral("0690003C");
const QString Annexe = QStringLiteral("0690004D");

// Compared as whole texts, so the blank at the end counts.
const QString Occupe = QStringLiteral("Impossible de lancer le Ordanel de cet établissement. D'autres "
                                      "utilisateurs travaillent sur l'établissement. ");
const QString ErreurEntree = QStringLiteral("Erreur lors de l'entrée dans le ordanel. ");

// The main window as the entry sees it: the choice dialog picks the identifiers the test gives (an empty
// one cancels), the menu refresh answers what the test says, and leaving releases the counter given, as
// the main window does.
class FenetreEssai : public IFenetreEntree {
public:
    // Consumed from the front, one choice each time the dialog opens; what remains shows that the
    // dialog was not reached.
    QStringList Choix;
    // Receives whether this is a first entry. It may return false to refuse, or throw to simulate
    // a failure at that point.
    std::function<bool(bool)> Menus = [](bool) { return true; };
    bool FermetureAcceptee = true;
    // One item per exit: the establishment whose counter was to be released, or an empty string
    // when the run held none. An empty list means that the run goes on.
    QStringList Quitte;
    QList<bool> PremieresEntrees;
    int Affichages = 0;

    bool FermerFenetres() override { return FermetureAcceptee; }
    TModalResult ChoisirEtablissement() override {
        // An exhausted list gives an empty choice, which cancels, so an unplanned opening of the
        // dialog ends quietly.
        const QString choix = Choix.isEmpty() ? QString() : Choix.takeFirst();
        if (choix.isEmpty())
            return mrCancel;
        // The session establishment is loaded before OK is returned, because the entry then works
        // on it.
        EtablissementCourant->Charger(choix);
        return mrOk;
    }
    bool ActualiserMenus(bool premiereEntree) override {
        PremieresEntrees << premiereEntree;
        return Menus(premiereEntree);
    }
    void QuitterApplication(const QString& tenu) override {
        Quitte << tenu;
        dmMain->MajNbUtilisateurs(tenu, -1);
    }
    void AfficherEtablissement() override { ++Affichages; }
};

class Entree : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        // The entries commit what they write, so each case first removes what earlier ones left.
        // The printed pieces go before the year-end accounts they refer to, and the counters of
        // the three applications return to zero.
        TestDatabase::executerSql(QStringLiteral(
            "DELETE FROM EDITES_PIECES; DELETE FROM ORDANELS; DELETE FROM PVCAISSE; "
            "DELETE FROM VALEURS_ACTIVES; "
            "UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0, NB_UTIL_TESMO = 0, NB_UTIL_LURV = 0"));
        f = std::make_unique<FixtureComptable>();
    }

    // The entry object goes first, while what it works with still exists. The two globals point
    // into members of this fixture and are cleared so that they do not outlive them.
    void TearDown() override {
        m_entree.reset();
        EtablissementCourant = nullptr;
        ListeEtablissements = nullptr;
        f.reset();
    }

    // The session as the main window builds it before the first entry: the user logged in, the session
    // establishment empty, the list of establishments loaded.
    void Demarrer(const QString& nom = QStringLiteral("ADMIN"),
                  const QString& motDePasse = QStringLiteral("admin2016")) {
        ASSERT_TRUE(dmMain->VerifierUtilisateur(nom, motDePasse));
        // A case may call this again to play a new run of the application: the list, the session
        // establishment and the entry object are replaced, and the new entry holds no
        // establishment yet.
        m_liste = std::make_unique<TEtablissements>();
        m_liste->SelEtablissements();
        ListeEtablissements = m_liste.get();
        m_etablissement = std::make_unique<TEtablissement>();
        EtablissementCourant = m_etablissement.get();
        m_entree = std::make_unique<TEntreeEtablissement>(m_fenetre);
    }

    // Chooses the establishment and enters it, answering the first entry's questions: stay, and the
    // recovery answer given.
    void Entrer(const QString& etablissement, TModalResult recuperation = mrYes) {
        m_fenetre.Choix << etablissement;
        // The questions come only when the establishment has no year-end account. Queuing answers
        // in other cases would leave them for some later message.
        if (Nombre(QStringLiteral("SELECT COUNT(*) FROM ORDANELS WHERE ETABLISSEMENT_ID = '%1'")
                       .arg(etablissement)) == 0)
            m_messages.repondre({mrNo, recuperation});
        m_entree->Executer();
    }

    // Reads this application's counter only; those of the sibling applications are in other
    // columns.
    static int Compteur(const QString& etablissement) {
        return Valeur(QStringLiteral("SELECT NB_UTIL_TAVO FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '%1'")
                          .arg(etablissement))
            .toInt();
    }

    // Gives the first column of the first row. Without a row the result is an invalid variant,
    // which reads as 0 or as an empty text.
    static QVariant Valeur(const QString& sql) {
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("essai")));
        EXPECT_TRUE(requete.exec(sql)) << requete.lastError().text().toStdString();
        return requete.next() ? requete.value(0) : QVariant();
    }

    static int Nombre(const QString& sql) { return Valeur(sql).toInt(); }

    // A new establishment of the demo agency, with general accounting, opened to the demo users.
    QString NouvelEtablissement(int typeStructure = 2, const QString& comptaBud = QStringLiteral("O")) {
        const QString id = FixtureComptable::NouvelEtablissement();
        f->Etablissement(id, Agence, typeStructure, comptaBud);
        // A user is offered only the establishments he has a row for here. Each of the three users
        // gets the profile that bears his own number.
        for (int utilisateur : {1, 2, 3})
            f->Inserer(QStringLiteral("ACCEDE"), {{QStringLiteral("UTILISATEUR_ID"), utilisateur},
                                                  {QStringLiteral("ETABLISSEMENT_ID"), id},
                                                  {QStringLiteral("PROFIL_ID"), utilisateur}});
        return id;
    }

    // Compares the beginning only, as the details of the error may follow.
    bool Journalise(const QString& debut) const {
        for (const LigneJournal& ligne : f->Installation().LignesJournal()) {
            if (ligne.Texte.startsWith(debut))
                return true;
        }
        return false;
    }

    std::unique_ptr<FixtureComptable> f;
    // Records for the whole case, so a case that enters several times empties it before checking
    // the messages of one entry.
    EnregistreurMessages m_messages;
    FenetreEssai m_fenetre;
    std::unique_ptr<TEtablissements> m_liste;
    std::unique_ptr<TEtablissement> m_etablissement;
    // Declared after the window and the session objects, hence destroyed before them.
    std::unique_ptr<TEntreeEtablissement> m_entree;
};

// ---- Login

TEST_F(Entree, Connexion) {
    // A user whose password is empty: a password made only of blanks is trimmed to it.
    f->Inserer(QStringLiteral("UTILISATEURS"), {{QStringLiteral("UTILISATEUR_ID"), 9},
                                                {QStringLiteral("NOM"), QStringLiteral("STAGIAIRE")},
                                                {QStringLiteral("MOT_DE_PASSE"), QStringLiteral("")}});
    // Gives this user a right on an establishment, so that the password alone decides his case.
    f->Executer(QStringLiteral("INSERT INTO ACCEDE VALUES (9, '0690002B', 2)"));
    struct Cas {
        const char* nom;
        QString utilisateur;
        QString motDePasse;
        int id; // 0: refused
    };
    // Case and surrounding blanks are ignored in both fields: "  admin " opens the session of user
    // 1. A correct password is not enough without a right in this module.
    const Cas cas[] = {
        {"as stored", QStringLiteral("ADMIN"), QStringLiteral("admin2016"), 1},
        {"other case and blanks", QStringLiteral("  admin "), QStringLiteral(" ADMIN2016  "), 1},
        {"wrong password", QStringLiteral("ADMIN"), QStringLiteral("admin2017"), 0},
        {"another user's password", QStringLiteral("ADMIN"), QStringLiteral("lecture"), 0},
        {"read-only profile", QStringLiteral("lecteur"), QStringLiteral("lecture"), 2},
        {"rights in other modules only", QStringLiteral("ORDONNATEUR"), QStringLiteral("ordo"), 0},
        {"unknown user", QStringLiteral("PERSONNE"), QStringLiteral("admin2016"), 0},
        {"blank password", QStringLiteral("STAGIAIRE"), QStringLiteral("   "), 9},
    };
    for (const Cas& c : cas) {
        // Cleared before each login, so that a refusal cannot pass by leaving the previous user in
        // place.
        UtilisateurCourant = nullptr;
        EXPECT_EQ(dmMain->VerifierUtilisateur(c.utilisateur, c.motDePasse), c.id != 0) << c.nom;
        if (c.id == 0) {
            EXPECT_EQ(UtilisateurCourant, nullptr) << c.nom;
            continue;
        }
        ASSERT_NE(UtilisateurCourant, nullptr) << c.nom;
        EXPECT_EQ(UtilisateurCourant->Id(), c.id) << c.nom;
        // The session keeps the name as typed.
        EXPECT_EQ(UtilisateurCourant->Nom(), c.utilisateur) << c.nom;
    }
    // A refusal is told by the return value alone, without a message.
    EXPECT_TRUE(m_messages.messages().isEmpty());
    // The log must not hold the password, in whatever case it was typed.
    for (const LigneJournal& ligne : f->Installation().LignesJournal())
        EXPECT_FALSE(ligne.versTexte().contains(QStringLiteral("admin2016"), Qt::CaseInsensitive));
}

TEST_F(Entree, UtilisateursEtAgences) {
    EXPECT_TRUE(dmMain->ExisteUtilisateurs());
    EXPECT_TRUE(dmMain->ExisteAgence());
    // The rows are set aside and the table is emptied, not dropped: a table created from a
    // `SELECT` does not carry over the keys, so the original definition has to survive.
    TestDatabase::executerSql(
        QStringLiteral("CREATE TABLE AGENCES_SAUVE AS SELECT * FROM AGENCES; DELETE FROM AGENCES"));
    EXPECT_FALSE(dmMain->ExisteAgence());
    // A read that fails is an error, never "no agency".
    TestDatabase::executerSql(QStringLiteral("RENAME TABLE AGENCES TO AGENCES_VIDE"));
    // With the table renamed the read itself fails, which must be told apart from the empty table
    // just tested.
    EXPECT_THROW(dmMain->ExisteAgence(), EMyError);
    // Put back before the remaining checks, since other cases need the agencies.
    TestDatabase::executerSql(
        QStringLiteral("RENAME TABLE AGENCES_VIDE TO AGENCES; "
                       "INSERT INTO AGENCES SELECT * FROM AGENCES_SAUVE; DROP TABLE AGENCES_SAUVE"));
    EXPECT_TRUE(
        Journalise(QStringLiteral("VZAL : Erreur à la vérification de l'existence d'une agence  - ")));
    EXPECT_TRUE(dmMain->ExisteAgence());
}

// ---- The choice list

TEST_F(Entree, ListeDesEtablissementsProposes) {
    // An agency of its own, to which only user 1 gets access further down; the second user must
    // therefore not see it.
    const QString autreAgence = FixtureComptable::NouvelEtablissement();
    f->Etablissement(autreAgence, autreAgence);
    const QString horsOrdanel = NouvelEtablissement();
    // Taken out of this application by its `TAVON` flag, so it is expected in neither list.
    f->Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET TAVON = 'O' WHERE ETABLISSEMENT_ID = :ID"),
                {{QStringLiteral("ID"), horsOrdanel}});
    const QString sansCompta = NouvelEtablissement();
    // Without general accounting, so it is expected in neither list either.
    f->Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET COMPTA_GENE = 'N' WHERE ETABLISSEMENT_ID = :ID"),
                {{QStringLiteral("ID"), sansCompta}});
    const QString nouveau = NouvelEtablissement();
    f->Inserer(QStringLiteral("ACCEDE"), {{QStringLiteral("UTILISATEUR_ID"), 1},
                                          {QStringLiteral("ETABLISSEMENT_ID"), autreAgence},
                                          {QStringLiteral("PROFIL_ID"), 1}});
    struct Cas {
        QString utilisateur;
        QString motDePasse;
        QStringList attendus;
    };
    const Cas cas[] = {
        // The agencies first (by identifier, the new one after the demo's), then the others.
        {QStringLiteral("ADMIN"),
         QStringLiteral("admin2016"),
         {Agence, autreAgence, College, Importe, Annexe, nouveau}},
        {QStringLiteral("LECTEUR"), QStringLiteral("lecture"), {Agence, College, Importe, Annexe, nouveau}},
    };
    for (const Cas& c : cas) {
        ASSERT_TRUE(dmMain->VerifierUtilisateur(c.utilisateur, c.motDePasse));
        QSqlQuery requete(dmMain->MyConnection());
        // The query is the only argument: the list depends on the user logged in just before.
        dmMain->SelectRegie(requete);
        // The establishments that the other tests of the suite created are left aside.
        const QStringList connus = {Agence,      College,     Importe,    Annexe,
                                    autreAgence, horsOrdanel, sansCompta, nouveau};
        QStringList lus;
        while (requete.next()) {
            const QString id = requete.value(0).toString().trimmed();
            if (connus.contains(id))
                lus << id;
        }
        EXPECT_EQ(lus, c.attendus) << c.utilisateur.toStdString();
    }
}

// ---- Entry

TEST_F(Entree, PremiereEntreeCreeLOrdanel) {
    // The initial state is an establishment without a year-end account. The entry must create it,
    // fill its list of pieces, commit and raise the counter.
    Demarrer();
    Entrer(College);
    EXPECT_TRUE(m_fenetre.Quitte.isEmpty()) << m_messages.textes().join(u'|').toStdString();
    EXPECT_EQ(m_fenetre.PremieresEntrees, QList<bool>{true});
    EXPECT_EQ(m_fenetre.Affichages, 1);
    // The first entry writes inside a transaction, which must be closed by the time the
    // establishment is shown.
    EXPECT_FALSE(dmMain->EnTransaction());
    const int ordanel = EtablissementCourant->Ordanel.Id();
    ASSERT_NE(ordanel, 0);
    // The four flags start at N, and both dates on the last day of the year.
    EXPECT_EQ(Valeur(QStringLiteral(
                         "SELECT CONCAT(CONTROLE, SOLDE6_7, SOLDE_MANUEL, REMONTEE_FAITE, ' ', "
                         "DATE_INVENTAIRE, ' ', DATE_DEV_CPT_TITRES) FROM ORDANELS WHERE ORDANEL_ID = %1")
                         .arg(ordanel))
                  .toString(),
              QStringLiteral("NNNN 2016-12-31 2016-12-31"));
    // One row per known piece, not printed and with the default number of attachments. The
    // condition is part of the count, so a single row with another value would make the totals
    // differ.
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM EDITES_PIECES E JOIN PIECES_TAVO P "
                                    "ON P.PIECE_TAVO_ID = E.PIECE_TAVO_ID WHERE E.ORDANEL_ID = %1 "
                                    "AND E.EDITEE = 'N' AND E.NB_PJ = P.NB_PJ_DEFAUT")
                         .arg(ordanel)),
              Nombre(QStringLiteral("SELECT COUNT(*) FROM PIECES_TAVO")));
    EXPECT_EQ(Compteur(College), 1);

    // The next entry into it is not a first one.
    m_fenetre.Choix << College;
    // Emptied so that the silence of the second entry can be checked: once the account exists
    // there are no questions.
    m_messages.vider();
    m_entree->Executer();
    EXPECT_EQ(m_fenetre.PremieresEntrees, (QList<bool>{true, false}));
    EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.textes().join(u'|').toStdString();
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM ORDANELS")), 1);
}

TEST_F(Entree, QuestionsDeLaPremiereEntree) {
    struct Cas {
        const char* nom;
        QList<TModalResult> reponses;
        bool entre;
    };
    // The first answer "No" means staying, the second chooses what becomes of the data carried
    // over. "Yes" to the first question or "Cancel" to the second leaves the application with
    // nothing written.
    const Cas cas[] = {
        {"leave to transfer the developments", {mrYes}, false},
        {"cancel the recovery question", {mrNo, mrCancel}, false},
        {"recover", {mrNo, mrYes}, true},
        {"purge", {mrNo, mrNo}, true},
    };
    for (const Cas& c : cas) {
        // Each case must be a first entry again, so the account that the preceding one may have
        // created is deleted.
        TestDatabase::executerSql(QStringLiteral("DELETE FROM EDITES_PIECES; DELETE FROM ORDANELS; "
                                                 "UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
        Demarrer();
        // Assigned in place: the entry object built by `Demarrer` keeps working with this same
        // window.
        m_fenetre = FenetreEssai();
        m_fenetre.Choix << College;
        m_messages.vider();
        for (TModalResult reponse : c.reponses)
            m_messages.repondre({reponse});
        m_entree->Executer();
        // As many messages as answers, so leaving at the first question must not bring up the
        // second.
        ASSERT_EQ(m_messages.messages().size(), c.reponses.size()) << c.nom;
        EXPECT_EQ(m_messages.messages().at(0).boutons, mbYes | mbNo) << c.nom;
        if (c.reponses.size() > 1) {
            EXPECT_EQ(m_messages.messages().at(1).boutons, mbYes | mbNo | mbCancel) << c.nom;
        }
        EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM ORDANELS")), c.entre ? 1 : 0) << c.nom;
        // An abandoned entry exits with an empty string, as this new run held no establishment
        // yet.
        EXPECT_EQ(m_fenetre.Quitte, c.entre ? QStringList() : QStringList{QString()}) << c.nom;
        EXPECT_EQ(Compteur(College), c.entre ? 1 : 0) << c.nom;
    }
}

// What general accounting carried over: kept and re-attached on "Yes", deleted on "No".
class Recuperation : public Entree {
protected:
    // Builds an establishment with accounts, one balanced entry, developments marked as printed, a
    // securities development, an inventory and cash counts. The two cases that follow differ only
    // in the answer given.
    void SetUp() override {
        Entree::SetUp();
        etab = NouvelEtablissement();
        // 4111 and 4112 are justified together under their reference account; 4711 by itself.
        const int reference = f->CompteReference(QStringLiteral("411"), {}, {QStringLiteral("ZJUST")});
        const int seul = f->CompteReference(QStringLiteral("471"), {}, {QStringLiteral("ZJUST")});
        const int banque = f->CompteReference(QStringLiteral("512"));
        c4111 = f->Compte(etab, QStringLiteral("4111"), reference, true);
        c4112 = f->Compte(etab, QStringLiteral("4112"), reference, true);
        c4711 = f->Compte(etab, QStringLiteral("4711"), seul);
        const int c512 = f->Compte(etab, QStringLiteral("512"), banque);
        // The entry balances: debits of 100, 50 and 30 against a credit of 180 on 512.
        f->Ecriture(etab, QStringLiteral("BE"),
                    {{c4111, M("100"), M("0")},
                     {c4112, M("50"), M("0")},
                     {c4711, M("30"), M("0")},
                     {c512, M("0"), M("180")}});
        // An entry still waiting for validation would have the establishment refused before any
        // question.
        f->Executer(QStringLiteral(
                        "UPDATE ECRITURES SET DATE_VALIDATION = '2016-01-04' WHERE ETABLISSEMENT_ID = :ID"),
                    {{QStringLiteral("ID"), etab}});
        // The first development explains 60 of the 100 on its account, the other two the full
        // amounts of theirs.
        d4111 = Developpement(c4111, "60");
        d4112 = Developpement(c4112, "50");
        d4711 = Developpement(c4711, "30");
        titre = FixtureComptable::NouvelId();
        // Marked as printed, so that its return to "N" after a recovery can be seen.
        f->Inserer(QStringLiteral("DEVELOPPEMENTS_TITRES"),
                   {{QStringLiteral("DEVELOPPEMENT_TITRE_ID"), titre},
                    {QStringLiteral("COMPTE_CG_ID"), c4711},
                    {QStringLiteral("EDITE"), QStringLiteral("O")}});
        // Three units at 10 make the 30 of account 4711.
        f->Inserer(QStringLiteral("LIGNES_DEVELOPPEMENTS_TITRES"),
                   {{QStringLiteral("LIGNE_DEVELOPPEMENT_TITRE_ID"), FixtureComptable::NouvelId()},
                    {QStringLiteral("DEVELOPPEMENT_TITRE_ID"), titre},
                    {QStringLiteral("NOMBRE"), 3},
                    {QStringLiteral("VALEUR_UNITAIRE"), QStringLiteral("10")}});
        f->Inserer(QStringLiteral("INVENTAIRES"),
                   {{QStringLiteral("INVENTAIRE_ID"), FixtureComptable::NouvelId()},
                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                    {QStringLiteral("COMPTE_REFERENCE_CG_ID"), reference}});
        // Cash counts: the college's and the annex budget's.
        for (const QString& id : {etab, Annexe})
            f->Inserer(QStringLiteral("PVCAISSE"), {{QStringLiteral("ETABLISSEMENT_ID"), id},
                                                    {QStringLiteral("AGENCE_ID"), Agence},
                                                    {QStringLiteral("NUMERAIRE_ID"), 1},
                                                    {QStringLiteral("NOMBRE"), 4}});
    }

    // Creates a development of one line, attached to the account itself and marked as printed, and
    // returns its identifier.
    int Developpement(int compte, const char* debit) {
        const int id = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("DEVELOPPEMENTS"), {{QStringLiteral("DEVELOPPEMENT_ID"), id},
                                                      {QStringLiteral("COMPTE_CG_ID"), compte},
                                                      {QStringLiteral("EDITE"), QStringLiteral("O")}});
        f->Inserer(QStringLiteral("LIGNES_DEVELOPPEMENTS"),
                   {{QStringLiteral("LIGNE_DEVELOPPEMENT_ID"), FixtureComptable::NouvelId()},
                    {QStringLiteral("DEVELOPPEMENT_ID"), id},
                    {QStringLiteral("DEBIT"), QString::fromLatin1(debit)}});
        return id;
    }

    // One item per development left, in the form identifier:account:reference
    // account:establishment:printed:number of lines, with "-" for a null. When none is left
    // `GROUP_CONCAT` gives null, hence an empty text.
    QString Developpements() {
        return Valeur(QStringLiteral(
                          "SELECT GROUP_CONCAT(CONCAT(D.DEVELOPPEMENT_ID, ':', "
                          "COALESCE(D.COMPTE_CG_ID, '-'), ':', COALESCE(D.COMPTE_REFERENCE_ID, '-'), ':', "
                          "COALESCE(D.ETABLISSEMENT_ID, '-'), ':', D.EDITE, ':', "
                          "(SELECT COUNT(*) FROM LIGNES_DEVELOPPEMENTS L "
                          "WHERE L.DEVELOPPEMENT_ID = D.DEVELOPPEMENT_ID)) ORDER BY D.DEVELOPPEMENT_ID) "
                          "FROM DEVELOPPEMENTS D WHERE D.DEVELOPPEMENT_ID IN (%1, %2, %3)")
                          .arg(d4111)
                          .arg(d4112)
                          .arg(d4711))
            .toString();
    }

    QString etab;
    int c4111 = 0, c4112 = 0, c4711 = 0;
    int d4111 = 0, d4112 = 0, d4711 = 0, titre = 0;
};

TEST_F(Recuperation, Oui) {
    // Read back from 4111, which shares this reference account with 4112.
    const int reference = Nombre(
        QStringLiteral("SELECT COMPTE_REFERENCE_ID FROM COMPTES_CG WHERE COMPTE_CG_ID = %1").arg(c4111));
    Demarrer();
    Entrer(etab, mrYes);
    ASSERT_TRUE(m_fenetre.Quitte.isEmpty()) << m_messages.textes().join(u'|').toStdString();
    // The first development of the grouped accounts stands for their reference account with both lines;
    // every development is to be printed again.
    EXPECT_EQ(Developpements(), QStringLiteral("%1:-:%2:%3:N:2,%4:%5:-:%3:N:1")
                                    .arg(d4111)
                                    .arg(reference)
                                    .arg(etab)
                                    .arg(d4711)
                                    .arg(c4711));
    EXPECT_EQ(
        Valeur(QStringLiteral("SELECT EDITE FROM DEVELOPPEMENTS_TITRES WHERE DEVELOPPEMENT_TITRE_ID = %1")
                   .arg(titre))
            .toString(),
        QStringLiteral("N"));
    EXPECT_EQ(
        Nombre(QStringLiteral("SELECT COUNT(*) FROM INVENTAIRES WHERE ETABLISSEMENT_ID = '%1'").arg(etab)),
        1);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM PVCAISSE")), 2);
}

TEST_F(Recuperation, Non) {
    Demarrer();
    Entrer(etab, mrNo);
    ASSERT_TRUE(m_fenetre.Quitte.isEmpty()) << m_messages.textes().join(u'|').toStdString();
    // An empty text means that none of the three developments is left.
    EXPECT_EQ(Developpements(), QString());
    EXPECT_EQ(
        Nombre(QStringLiteral("SELECT COUNT(*) FROM DEVELOPPEMENTS_TITRES WHERE DEVELOPPEMENT_TITRE_ID = %1")
                   .arg(titre)),
        0);
    // The lines are counted apart, as they could remain after the development they belong to.
    EXPECT_EQ(
        Nombre(QStringLiteral(
                   "SELECT COUNT(*) FROM LIGNES_DEVELOPPEMENTS_TITRES WHERE DEVELOPPEMENT_TITRE_ID = %1")
                   .arg(titre)),
        0);
    EXPECT_EQ(
        Nombre(QStringLiteral("SELECT COUNT(*) FROM INVENTAIRES WHERE ETABLISSEMENT_ID = '%1'").arg(etab)),
        0);
    // The cash counts are the agency's: a college's answer leaves them.
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM PVCAISSE")), 2);
}

// The active values and the cash counts belong to the agency: only its own first entry answered "No"
// deletes them, and then the cash counts of every establishment but the annex budgets.
TEST_F(Entree, ValeursActivesEtPVCaisseDeLAgence) {
    f->Inserer(QStringLiteral("VALEURS_ACTIVES"),
               {{QStringLiteral("VALEUR_ACTIVE_ID"), FixtureComptable::NouvelId()},
                {QStringLiteral("AGENCE_ID"), Agence},
                {QStringLiteral("MONTANT"), QStringLiteral("12")}});
    // One cash count for the agency and one for the annex budget; the second must outlive the
    // agency's own "No".
    for (const QString& id : {Agence, Annexe})
        f->Inserer(QStringLiteral("PVCAISSE"), {{QStringLiteral("ETABLISSEMENT_ID"), id},
                                                {QStringLiteral("AGENCE_ID"), Agence},
                                                {QStringLiteral("NUMERAIRE_ID"), 1},
                                                {QStringLiteral("NOMBRE"), 4}});
    Demarrer();
    // The college answers "No" first and nothing of the agency's may move; only then does the
    // agency give the same answer.
    Entrer(College, mrNo);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM VALEURS_ACTIVES")), 1);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM PVCAISSE")), 2);
    Entrer(Agence, mrNo);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM VALEURS_ACTIVES")), 0);
    EXPECT_EQ(Valeur(QStringLiteral("SELECT GROUP_CONCAT(ETABLISSEMENT_ID) FROM PVCAISSE")).toString(),
              Annexe);
}

// Entries waiting for validation refuse the establishment; the run ends releasing only the counter it
// held.
TEST_F(Entree, ControlesBloquants) {
    struct Cas {
        const char* nom;
        QString table;
        QVariantMap colonnes;
        QString message;
    };
    // An automatic entry is judged on two columns. With an empty state it blocks even when dated;
    // in state "C" it blocks as long as it has no validation date.
    const Cas cas[] = {
        {"entry not validated",
         QStringLiteral("ECRITURES"),
         {{QStringLiteral("NUMERO_ECRITURE"), 1}, {QStringLiteral("DATE_VALIDATION"), QVariant()}},
         QStringLiteral(
             "Impossible de lancer le ordanel. Il existe des écritures en attente de validation de "
             "session pour l'établissement.")},
        {"automatic entry not confirmed",
         QStringLiteral("OPERATIONS_BUDGETAIRES"),
         {{QStringLiteral("ECRCOD"), QStringLiteral("MD")},
          {QStringLiteral("ETAT_ECRITURE"), QString()},
          {QStringLiteral("DATE_VALIDATION"), QDate(2016, 5, 2)}},
         QStringLiteral(
             "Impossible de lancer le ordanel. Il existe des écritures automatiques non confirmées pour "
             "l'établissement.")},
        {"automatic entry confirmed, not validated",
         QStringLiteral("OPERATIONS_BUDGETAIRES"),
         {{QStringLiteral("ECRCOD"), QStringLiteral("MD")},
          {QStringLiteral("ETAT_ECRITURE"), QStringLiteral("C")},
          {QStringLiteral("DATE_VALIDATION"), QVariant()}},
         QStringLiteral(
             "Impossible de lancer le ordanel. Il existe des écritures automatiques confirmées non "
             "validées pour l'établissement.")},
    };
    for (const Cas& c : cas) {
        // A new establishment for each case, so that the blocking row of one does not explain the
        // refusal of the next.
        const QString etab = NouvelEtablissement();
        QVariantMap colonnes = c.colonnes;
        // The two tables name the establishment's column differently, `ETABLISSEMENT_ID` in one
        // and `ETSNUM` in the other.
        if (c.table == QLatin1String("ECRITURES")) {
            colonnes[QStringLiteral("ECRITURE_ID")] = FixtureComptable::NouvelId();
            colonnes[QStringLiteral("ETABLISSEMENT_ID")] = etab;
        } else {
            colonnes[QStringLiteral("OPERATION_BUDGETAIRE_ID")] = FixtureComptable::NouvelId();
            colonnes[QStringLiteral("ETSNUM")] = etab;
        }
        f->Inserer(c.table, colonnes);
        Demarrer();
        m_fenetre = FenetreEssai();
        // Entered first so that the run holds a counter when the refusal comes.
        Entrer(College);
        ASSERT_EQ(Compteur(College), 1) << c.nom;
        m_messages.vider();
        Entrer(etab);
        // The refusal is the only message, so it comes ahead of the first entry's questions.
        EXPECT_EQ(m_messages.textes(), QStringList{c.message}) << c.nom;
        // The exit names the establishment held, not the one refused, whose counter was not left
        // raised.
        EXPECT_EQ(m_fenetre.Quitte, QStringList{College}) << c.nom;
        EXPECT_EQ(Compteur(College), 0) << c.nom;
        EXPECT_EQ(Compteur(etab), 0) << c.nom;
        EXPECT_EQ(
            Nombre(QStringLiteral("SELECT COUNT(*) FROM ORDANELS WHERE ETABLISSEMENT_ID = '%1'").arg(etab)),
            0)
            << c.nom;
    }
}

// ---- Usage counters

TEST_F(Entree, CompteursDUneSession) {
    // Follows one run through successive choices, so each step relies on the state left by the one
    // before.
    Demarrer();
    Entrer(College);
    EXPECT_EQ(m_entree->EtablissementTenu(), College);
    EXPECT_EQ(Compteur(College), 1);

    // Choosing it again changes nothing, even while a sibling application works on it.
    TestDatabase::executerSql(
        QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TESMO = 1 WHERE ETABLISSEMENT_ID = '0690002B'"));
    m_fenetre.Choix << College;
    m_entree->Executer();
    EXPECT_TRUE(m_fenetre.Quitte.isEmpty());
    EXPECT_EQ(Compteur(College), 1);

    // Another establishment: the counter moves.
    Entrer(Agence);
    EXPECT_EQ(m_entree->EtablissementTenu(), Agence);
    EXPECT_EQ(Compteur(College), 0);
    EXPECT_EQ(Compteur(Agence), 1);

    // A cancelled choice keeps the establishment entered and its counter.
    m_fenetre.Choix << QString();
    m_entree->Executer();
    EXPECT_TRUE(m_fenetre.Quitte.isEmpty());
    EXPECT_EQ(EtablissementCourant->Id, Agence);
    // Shown four times so far: twice for the college, once for the agency and once more after the
    // cancelled choice.
    EXPECT_EQ(m_fenetre.Affichages, 4);
    EXPECT_EQ(Compteur(Agence), 1);

    // A child window that refuses to close keeps everything as it was.
    m_fenetre.FermetureAcceptee = false;
    m_fenetre.Choix << College;
    m_entree->Executer();
    // The choice is still in the list: the dialog did not open, because closing the windows comes
    // first.
    EXPECT_EQ(m_fenetre.Choix, QStringList{College});
    EXPECT_EQ(EtablissementCourant->Id, Agence);
    EXPECT_EQ(Compteur(Agence), 1);
}

// An unexpected error during the entry rolls back what the first entry wrote and releases the counter
// the run held.
TEST_F(Entree, ErreurPendantLEntree) {
    Demarrer();
    Entrer(College);
    ASSERT_EQ(Compteur(College), 1);
    // Hiding this table makes the filling of the printed pieces fail once the year-end account has
    // been inserted, so there is something to roll back.
    TestDatabase::executerSql(QStringLiteral("RENAME TABLE PIECES_TAVO TO PIECES_TAVO_ABSENTES"));
    Entrer(Agence, mrNo);
    // Put back at once, before the checks, as the other cases need it.
    TestDatabase::executerSql(QStringLiteral("RENAME TABLE PIECES_TAVO_ABSENTES TO PIECES_TAVO"));
    EXPECT_EQ(m_messages.textes().constLast(), ErreurEntree);
    EXPECT_EQ(m_fenetre.Quitte, QStringList{College});
    EXPECT_EQ(Compteur(College), 0);
    EXPECT_EQ(Compteur(Agence), 0);
    EXPECT_FALSE(dmMain->EnTransaction());
    // The account inserted before the failure must have gone with the rollback.
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM ORDANELS WHERE ETABLISSEMENT_ID = '0690001A'")), 0);
    // Two lines are logged, one by the step that failed and one by the entry as a whole.
    EXPECT_TRUE(Journalise(QStringLiteral("VZAL : Erreur à l'initialisation de la table EDITES_PIECES. ")));
    EXPECT_TRUE(Journalise(QStringLiteral("VZAL : Erreur lors de l'entrée dans le ordanel : ")));

    // After the first entry's commit: the year-end account stays, the counter goes all the same.
    Demarrer();
    m_fenetre = FenetreEssai();
    Entrer(College);
    ASSERT_EQ(Compteur(College), 1);
    // The window throws this, the real connection stays up, and the counter can therefore still be
    // lowered.
    m_fenetre.Menus = [](bool) -> bool { throw EMyError(2013, QStringLiteral("Lost connection to server")); };
    Entrer(Agence);
    EXPECT_EQ(m_messages.textes().constLast(), ErreurEntree);
    EXPECT_EQ(m_fenetre.Quitte, QStringList{College});
    EXPECT_EQ(Compteur(College), 0);
    EXPECT_EQ(Compteur(Agence), 0);
}

TEST_F(Entree, MenusRefuses) {
    Demarrer();
    Entrer(College);
    // A refresh that answers false ends the run as an error would: the college's counter is
    // released and none stays raised on the agency.
    m_fenetre.Menus = [](bool) { return false; };
    Entrer(Agence);
    EXPECT_EQ(m_fenetre.Quitte, QStringList{College});
    EXPECT_EQ(Compteur(College), 0);
    EXPECT_EQ(Compteur(Agence), 0);
}

// The group of an establishment (its support and the establishments attached to it) is busy when any of
// them is open in this application or a sibling one. In this application, a counter counts only while the
// run that raised it lives: one left raised by a run that ended without lowering it is brought back.
TEST_F(Entree, GroupeOccupe) {
    struct Cas {
        const char* nom;
        QString choisi;
        QString occupe;
        const char* colonne;
        bool vivant; // raised by a run that still holds the establishment (this application only)
        bool refuse;
    };
    // The annex budget and its support block each other in both directions, through any of the
    // three counters. The fourth case is the exception, a counter of this application with no run
    // behind it, and the last one is outside the group.
    const Cas cas[] = {
        {"annex budget, support in general accounting", Annexe, Agence, "NB_UTIL_TESMO", false, true},
        {"support, annex budget in budget accounting", Agence, Annexe, "NB_UTIL_LURV", false, true},
        {"support, annex budget in this application", Agence, Annexe, "NB_UTIL_TAVO", true, true},
        {"annex budget, support left by an ended run", Annexe, Agence, "NB_UTIL_TAVO", false, false},
        {"outside the group", College, Annexe, "NB_UTIL_TESMO", false, false},
    };
    for (const Cas& c : cas) {
        TestDatabase::executerSql(
            QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0, NB_UTIL_TESMO = 0, "
                           "NB_UTIL_LURV = 0"));
        // Declared at the level of the loop body so that the other session lives until the end of
        // the case; were it closed earlier, its counter would no longer count.
        std::unique_ptr<TdmMain> autreRun;
        if (c.vivant) {
            autreRun = f->Installation().OuvrirSession(QStringLiteral("autre-run"));
            autreRun->MajNbUtilisateurs(c.occupe, 1);
        } else {
            // Writes the column directly, with no run that holds the establishment: enough for a
            // sibling application, but for this one it is a leftover.
            TestDatabase::executerSql(
                QStringLiteral("UPDATE ETABLISSEMENTS SET %1 = 1 WHERE ETABLISSEMENT_ID = '%2'")
                    .arg(QLatin1String(c.colonne), c.occupe));
        }
        Demarrer();
        m_fenetre = FenetreEssai();
        m_messages.vider();
        Entrer(c.choisi);
        EXPECT_EQ(m_messages.textes().contains(Occupe), c.refuse) << c.nom;
        // The run has just started and holds nothing, so a refusal exits with an empty string.
        EXPECT_EQ(m_fenetre.Quitte, c.refuse ? QStringList{QString()} : QStringList()) << c.nom;
        EXPECT_EQ(Compteur(c.choisi), c.refuse ? 0 : 1) << c.nom;
        // This reads one column only: 0 for the cases of the sibling applications, 1 while the
        // other run lives, and back to 0 for the counter left by an ended run.
        EXPECT_EQ(Compteur(c.occupe), c.vivant ? 1 : 0) << c.nom;
        // Leaves the establishment as the main window would, so that this run does not weigh on
        // the next case.
        if (!c.refuse)
            dmMain->MajNbUtilisateurs(c.choisi, -1);
    }
}

// ---- A run killed while it holds an establishment

// Another run of the application, in a child process: it enters the establishment named by
// ORDANEL_TEST_RUN_TUE as the entry does (busy test, lock and counter), says "PRET" with its connection's
// number, then waits to be killed. Run only by RunTue below.
TEST(RunEnfant, DISABLED_EntrerPuisAttendre) {
    // The `DISABLED_` prefix keeps this out of ordinary runs; the parent asks for it by name and
    // passes the establishment through the environment.
    const QString etablissement = qEnvironmentVariable("ORDANEL_TEST_RUN_TUE");
    ASSERT_FALSE(etablissement.isEmpty());
    InstallationEssai installation;
    const std::unique_ptr<TdmMain> session = installation.OuvrirSession();
    ASSERT_TRUE(session->OccuperEtablissement(etablissement));
    QSqlQuery numero(session->MyConnection());
    // The connection number lets the parent watch the server's list until this session has really
    // ended.
    ASSERT_TRUE(numero.exec(QStringLiteral("SELECT CONNECTION_ID()")) && numero.next());
    std::printf("PRET %d\n", numero.value(0).toInt());
    // Output to a pipe is buffered, so without the flush the parent would not see the line while
    // this process sleeps.
    std::fflush(stdout);
    // Also a limit: the child ends by itself if the parent does not kill it.
    QThread::sleep(120);
}

// A run killed while it held an establishment leaves its counter raised; the next entry is not refused
// and finds the counter at this run's own 1.
TEST_F(Entree, UnRunTueNeBloquePasLEtablissement) {
    // With the account already there, the entries below are not first ones and ask nothing.
    f->CreerOrdanel(College);
    QProcess enfant;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("ORDANEL_TEST_RUN_TUE"), College);
    enfant.setProcessEnvironment(environnement);
    // The child is this same test program, limited to the one disabled case.
    enfant.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=RunEnfant.DISABLED_EntrerPuisAttendre")});
    int connexion = 0;
    // Waits at most 30 seconds, 300 times 100 ms, and gives up as soon as the child has ended.
    for (int i = 0; i < 300 && connexion == 0 && enfant.state() != QProcess::NotRunning; ++i) {
        enfant.waitForReadyRead(100);
        while (enfant.canReadLine()) {
            // The test framework writes lines of its own to the same output; only the one
            // beginning with "PRET " counts, and the number follows those five characters.
            const QString ligne = QString::fromUtf8(enfant.readLine()).trimmed();
            if (ligne.startsWith(QLatin1String("PRET ")))
                connexion = ligne.mid(5).toInt();
        }
    }
    ASSERT_NE(connexion, 0) << "the child run never entered: " << enfant.readAll().toStdString();
    EXPECT_EQ(Compteur(College), 1);

    // Busy while the other run lives.
    Demarrer();
    Entrer(College);
    EXPECT_EQ(m_messages.textes(), QStringList{Occupe});
    EXPECT_EQ(Compteur(College), 1);

    // SIGKILL cannot be caught, so the child has no chance to lower its counter or close its
    // connection.
    kill(static_cast<pid_t>(enfant.processId()), SIGKILL);
    ASSERT_TRUE(enfant.waitForFinished(10000));
    // The server ends the dead run's connection, and frees its lock, once it sees the socket closed.
    const QString fin =
        QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1").arg(connexion);
    // Up to 10 seconds. Entering sooner could find the establishment still held and be refused for
    // a reason other than the one tested.
    for (int i = 0; i < 100 && Nombre(fin) > 0; ++i)
        QThread::msleep(100);
    ASSERT_EQ(Nombre(fin), 0);
    EXPECT_EQ(Compteur(College), 1); // nobody lowered it

    Demarrer();
    m_fenetre = FenetreEssai();
    m_messages.vider();
    Entrer(College);
    EXPECT_FALSE(m_messages.textes().contains(Occupe)) << m_messages.textes().join(u'|').toStdString();
    EXPECT_TRUE(m_fenetre.Quitte.isEmpty());
    // It is 1 and not 2: the leftover was brought back before this run added its own.
    EXPECT_EQ(Compteur(College), 1);
    EXPECT_EQ(m_entree->EtablissementTenu(), College);
}

// The dialog's busy test leaves the session establishment out: this run's own counter does not make its
// group busy.
TEST_F(Entree, OccupationALaSelection) {
    Demarrer();
    // Before any entry, nothing is left out.
    TestDatabase::executerSql(
        QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TESMO = 1 WHERE ETABLISSEMENT_ID = '0690001A'"));
    EXPECT_TRUE(dmMain->EtablissementOccupe(Annexe, true));
    // Cleared so that the counter raised by the entry below is the only one in the group.
    TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TESMO = 0"));
    Entrer(Agence);
    ASSERT_EQ(Compteur(Agence), 1);
    // With true the session establishment is ignored, so the agency's counter, raised by this run,
    // does not count; with false it does.
    EXPECT_FALSE(dmMain->EtablissementOccupe(Annexe, true));
    EXPECT_TRUE(dmMain->EtablissementOccupe(Annexe, false));
    TestDatabase::executerSql(
        QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_LURV = 1 WHERE ETABLISSEMENT_ID = '0690004D'"));
    // The annex budget is not the session establishment, so its counter makes the group busy even
    // with true.
    EXPECT_TRUE(dmMain->EtablissementOccupe(Annexe, true));
}

// ---- Two runs at once

// Another run of this application, on its own connection in its own thread.
class AutreSession {
public:
    explicit AutreSession(std::function<void(TdmMain&)> travail) {
        // Started in the constructor's body, when the other members are initialised, because the
        // thread writes to them.
        m_fil = std::thread([this, travail] {
            {
                // Created inside the thread, as a Qt database connection may be used only by the
                // thread that opened it. The inner block closes the session before the clean-up
                // that follows.
                TdmMain session(nullptr, QStringLiteral("AutreSession"));
                m_connectee = session.Connecter();
                if (m_connectee) {
                    try {
                        travail(session);
                    } catch (const std::exception& erreur) {
                        // An exception leaving the thread's function would end the whole program,
                        // so it is kept as a text for the test to check.
                        m_erreur = QString::fromUtf8(erreur.what());
                    }
                }
            }
            // Closes the connections opened by `AttendreAttente`, here because they belong to this
            // thread.
            for (const QString& nom : QSqlDatabase::connectionNames())
                if (nom.startsWith(QLatin1String("attente")))
                    TestDatabase::fermer(nom);
        });
    }
    // Destroying a thread that has not been joined would end the program, so this also covers a
    // test that stops early.
    ~AutreSession() { Terminer(); }
    void Terminer() {
        // Makes a second call harmless, as the destructor repeats the one made by the test.
        if (m_fil.joinable())
            m_fil.join();
    }
    bool Connectee() const { return m_connectee; }
    QString Erreur() const { return m_erreur; }

    // In the other run's thread: waits until the server's view given counts some row (a session waiting
    // on a lock), at most 30 seconds.
    static bool AttendreAttente(const QString& sql) {
        // Polls every 100 ms and returns false when the time is up. To be called from the other
        // run's thread, which closes this connection when it ends.
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("attente")));
        for (int i = 0; i < 300; ++i) {
            requete.exec(sql);
            if (requete.next() && requete.value(0).toInt() > 0)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // Set once a step of the other run is done.
    std::atomic<bool> Pret{false};

private:
    std::thread m_fil;
    // Atomic because the thread writes it and the test reads it.
    std::atomic<bool> m_connectee{false};
    // An ordinary string without protection: read it only after `Terminer`.
    QString m_erreur;
};

// The counterpart on the test's side, waiting up to 30 seconds. It returns nothing because
// `ASSERT_TRUE` requires it.
void Attendre(const std::atomic<bool>& pret) {
    for (int i = 0; i < 300 && !pret; ++i)
        QThread::msleep(100);
    ASSERT_TRUE(pret) << "the other run never got ready";
}

// Two users enter a new establishment at the same moment: first entries run one at a time, and the one
// who comes second finds the year-end account the other created and enters it as it stands.
TEST_F(Entree, DeuxPremieresEntreesSimultanees) {
    const QString etab = NouvelEtablissement();
    Demarrer();
    AutreSession autre([&](TdmMain& session) {
        // The lock that makes first entries run one at a time. Declared first, it is held until
        // after the commit, so the waiting run finds the new account.
        const TVerrouServeur verrou(session.MyConnection(), QStringLiteral("ordanel_premiere_entree"));
        session.StartTrans(true);
        // The same two writes as a real first entry, the account and then its pieces, left
        // uncommitted for now.
        session.insererOrdanel(etab);
        QSqlQuery lecture(session.MyConnection());
        lecture.exec(
            QStringLiteral("SELECT ORDANEL_ID FROM ORDANELS WHERE ETABLISSEMENT_ID = '%1'").arg(etab));
        lecture.next();
        session.insererEditePiece(lecture.value(0).toInt());
        // Lets the test go on while the account exists but cannot yet be seen from its connection.
        autre.Pret = true;
        // Commits once this run waits for its turn.
        AutreSession::AttendreAttente(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE = 'User lock'"));
        session.CommitTrans();
    });
    Attendre(autre.Pret);
    Entrer(etab, mrNo);
    // The thread must have ended before its error text is read.
    autre.Terminer();
    ASSERT_TRUE(autre.Connectee());
    EXPECT_EQ(autre.Erreur(), QString());

    // Both questions were asked, as no account was visible when the entry began. The menus are
    // nevertheless told that this is not a first entry, since the account was there once the lock
    // was obtained.
    EXPECT_EQ(m_messages.messages().size(), 2) << m_messages.textes().join(u'|').toStdString();
    EXPECT_TRUE(m_fenetre.Quitte.isEmpty());
    EXPECT_EQ(m_fenetre.PremieresEntrees, QList<bool>{false});
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM ORDANELS WHERE ETABLISSEMENT_ID = '%1'").arg(etab)),
              1);
    EXPECT_EQ(
        EtablissementCourant->Ordanel.Id(),
        Nombre(QStringLiteral("SELECT ORDANEL_ID FROM ORDANELS WHERE ETABLISSEMENT_ID = '%1'").arg(etab)));
    // One set of rows: the second run added none of its own.
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM EDITES_PIECES")),
              Nombre(QStringLiteral("SELECT COUNT(*) FROM PIECES_TAVO")));
    EXPECT_EQ(Compteur(etab), 1);
}

// Whatever happens, the database keeps one year-end account per establishment.
TEST_F(Entree, UnSeulOrdanelParEtablissement) {
    Demarrer();
    // Called directly, without the lock and the test that protect an entry, so that the database's
    // own constraint is what answers.
    dmMain->insererOrdanel(College);
    try {
        dmMain->insererOrdanel(College);
        ADD_FAILURE() << "a second year-end account was created";
    } catch (const EMyError& erreur) {
        // 1062 is MySQL's code for a duplicate key.
        EXPECT_EQ(erreur.ErrorCode(), 1062);
    }
    EXPECT_TRUE(Journalise(QStringLiteral("VZAL : Erreur à la création du ordanel. ")));
    EXPECT_EQ(Nombre(QStringLiteral("SELECT COUNT(*) FROM ORDANELS WHERE ETABLISSEMENT_ID = '0690002B'")), 1);
}

// The busy test and the raise of the counter of two runs never interleave: a run that finds the lock
// taken waits, then sees the counter the other run raised meanwhile.
TEST_F(Entree, TestDOccupationEtCompteurIndivisibles) {
    const QString etab = NouvelEtablissement();
    // With the account in place the entry asks no questions, and the refusal is the only message
    // expected.
    f->CreerOrdanel(etab);
    Demarrer();
    std::atomic<bool> entre{false};
    AutreSession autre([&](TdmMain& session) {
        QSqlQuery verrou(session.MyConnection());
        // Taken by hand, so that the steps which an entry runs together can be spread out here.
        verrou.exec(QStringLiteral("SELECT GET_LOCK('ordanel_occupation', 30)"));
        autre.Pret = true;
        // The counter is raised only once the entry is seen waiting. An entry that tested the
        // counter before taking the lock would have found 0 and gone in.
        AutreSession::AttendreAttente(
            QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE = 'User lock'"));
        session.MajNbUtilisateurs(etab, 1);
        verrou.exec(QStringLiteral("SELECT RELEASE_LOCK('ordanel_occupation')"));
        // The other run lives on while this one enters: a counter only counts while its run lives.
        for (int i = 0; i < 300 && !entre; ++i)
            QThread::msleep(100);
    });
    Attendre(autre.Pret);
    Entrer(etab);
    // Set before `Terminer`, as the other run waits for it and joining first would last until its
    // time limit.
    entre = true;
    autre.Terminer();
    ASSERT_TRUE(autre.Connectee());
    EXPECT_EQ(m_messages.textes(), QStringList{Occupe});
    EXPECT_EQ(m_fenetre.Quitte, QStringList{QString()});
    // Only the other run's raise is counted; the refused entry added nothing.
    EXPECT_EQ(Compteur(etab), 1);
}

// ---- Reminder and "SBN"

TEST_F(Entree, RappelDeLaRemontee) {
    struct Cas {
        const char* nom;
        QString utilisateur;
        QString motDePasse;
        QString imprimees;
        QString remonteeFaite;
        bool rappel;
    };
    // The reminder needs three things together: pieces 2, 3 and 4 printed, the upload not done,
    // and a user who may write. Each of the other cases lacks one of them.
    const Cas cas[] = {
        {"pieces 2, 3, 4 printed, not uploaded", QStringLiteral("ADMIN"), QStringLiteral("admin2016"),
         QStringLiteral("'2','3','4'"), QStringLiteral("N"), true},
        {"uploaded", QStringLiteral("ADMIN"), QStringLiteral("admin2016"), QStringLiteral("'2','3','4'"),
         QStringLiteral("O"), false},
        {"piece 4 not printed", QStringLiteral("ADMIN"), QStringLiteral("admin2016"),
         QStringLiteral("'2','3'"), QStringLiteral("N"), false},
        {"read-only user", QStringLiteral("LECTEUR"), QStringLiteral("lecture"),
         QStringLiteral("'2','3','4'"), QStringLiteral("N"), false},
    };
    // Created once for the four cases, so none of them is a first entry and the reminder is the
    // only message that can be expected.
    const int ordanel = f->CreerOrdanel(College);
    for (const Cas& c : cas) {
        // Sets every piece of the account to "O" or "N", so nothing stays printed from the
        // preceding case.
        TestDatabase::executerSql(
            QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0; "
                           "UPDATE ORDANELS SET REMONTEE_FAITE = '%1' WHERE ORDANEL_ID = %2; "
                           "UPDATE EDITES_PIECES E JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = "
                           "E.PIECE_TAVO_ID SET E.EDITEE = IF(P.NUMERO IN (%3), 'O', 'N') "
                           "WHERE E.ORDANEL_ID = %2")
                .arg(c.remonteeFaite)
                .arg(ordanel)
                .arg(c.imprimees));
        Demarrer(c.utilisateur, c.motDePasse);
        m_fenetre = FenetreEssai();
        m_messages.vider();
        Entrer(College);
        EXPECT_EQ(m_messages.textes(),
                  c.rappel ? QStringList{QStringLiteral("Pensez à effectuer la remontée académique. ")}
                           : QStringList())
            << c.nom;
    }
}

TEST_F(Entree, ResultatDuServiceDesBoursesNationales) {
    const QString etab = NouvelEtablissement();
    const int bourses = f->Service(etab, QStringLiteral("S"), QStringLiteral("R"));
    // The check recognises the service by the code of its reference, so the reference of the new
    // service gets that code.
    f->Executer(QStringLiteral("UPDATE SERVICES_REFERENCES SET CODE = 'SBN' WHERE SERVICE_REFERENCE_ID = "
                               "(SELECT SERVICE_REFERENCE_ID FROM SERVICES WHERE SERVICE_ID = :S)"),
                {{QStringLiteral("S"), bourses}});
    const int imputation = f->Imputation(etab, bourses, QStringLiteral("7411"));
    QVariantMap ordre = f->Ordre(etab, FixtureComptable::TEtatOrdre::Emis);
    const int ordreId = FixtureComptable::NouvelId();
    // The new identifier also serves as the number of the order.
    ordre[QStringLiteral("ORDRE_RECETTES_ID")] = ordreId;
    ordre[QStringLiteral("NUMERO")] = ordreId;
    f->Inserer(QStringLiteral("ORDRES_RECETTES"), ordre);
    const int saisie = FixtureComptable::NouvelId();
    f->Inserer(QStringLiteral("RECETTES_SAISIES"), {{QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                                                    {QStringLiteral("ETABLISSEMENT_ID"), etab},
                                                    {QStringLiteral("ORDRE_RECETTES_ID"), ordreId},
                                                    {QStringLiteral("MONTANT"), QStringLiteral("0.004")}});
    // The same 0.004 as on the receipt line, charged to the service's account; this is the row
    // that the second part changes.
    f->Inserer(QStringLiteral("RECETTES_IMPUTATIONS"),
               {{QStringLiteral("RECETTE_IMPUTATION_ID"), FixtureComptable::NouvelId()},
                {QStringLiteral("RECETTE_SAISIE_ID"), saisie},
                {QStringLiteral("IMPUTATION_ID"), imputation},
                {QStringLiteral("MONTANT"), QStringLiteral("0.004")}});
    Demarrer();
    // Below a cent the result rounds to zero.
    Entrer(etab);
    EXPECT_TRUE(m_fenetre.Quitte.isEmpty()) << m_messages.textes().join(u'|').toStdString();
    // Only the charged amount changes, not the receipt's own, and that is enough to give the
    // service a result of 250.
    f->Executer(QStringLiteral("UPDATE RECETTES_IMPUTATIONS SET MONTANT = 250 WHERE RECETTE_SAISIE_ID = :S"),
                {{QStringLiteral("S"), saisie}});
    // Choosing the establishment already entered would change nothing, so the run goes through the
    // college first. This also gives it a counter to release when the refusal comes.
    Entrer(College);
    m_messages.vider();
    Entrer(etab);
    // The account exists by now, so the check also applies to entries that are not first ones.
    EXPECT_EQ(m_messages.textes(),
              QStringList{QStringLiteral("Le résultat du service des Bourses Nationales doit être nul.")});
    EXPECT_EQ(m_fenetre.Quitte, QStringList{College});
    EXPECT_EQ(Compteur(College), 0);
    EXPECT_EQ(Compteur(etab), 0);
}

// Budget accounting held in an imported database that cannot be opened: the "SBN" check is skipped
// without a message.
TEST_F(Entree, BaseImporteeIntrouvable) {
    // "N" says that budget accounting is not held in this database, which sends the check to the
    // imported one.
    const QString etab = NouvelEtablissement(2, QStringLiteral("N"));
    Demarrer();
    Entrer(etab);
    // The two messages are the questions of the first entry; the skipped check adds none and does
    // not prevent the entry.
    EXPECT_TRUE(m_messages.messages().size() == 2) << m_messages.textes().join(u'|').toStdString();
    EXPECT_TRUE(m_fenetre.Quitte.isEmpty());
    EXPECT_EQ(Compteur(etab), 1);
}

} // namespace
