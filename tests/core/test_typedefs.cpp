/*
 * Checks the objects that a session loads from its database: an establishment, the list of them,
 * the year-end account and the rights of a user; a last test covers the copy of a list item's
 * state. The load methods are given no connection, so the fixture opens a session before each
 * test. Expected values come from the demo data or from rows the test has just written. The
 * fixture clears only the two global pointers, so a test that changes rows has to put them back
 * itself, by SQL or by rebuilding the database.
 */
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "InstallationEssai.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"

#include <gtest/gtest.h>

namespace {

// The SQL texts below repeat these identifiers literally, so both must change together.
const QString Agence = QStringLiteral("0690001A");
const QString College = QStringLiteral("0690002B");
const QString Importe = QStringLiteral("0690003C");
const QString BudgetAnnexe = QStringLiteral("0690004D");

// Session objects loaded from the demo year; each test restores what it changes.
class ObjetsSession : public TestAvecBase {
protected:
    // The base class prepares the database first, then the session opens on it; the objects loaded
    // in the tests read through that session.
    void SetUp() override {
        TestAvecBase::SetUp();
        m_session = m_installation.OuvrirSession();
    }
    // The tests point these globals at local objects, which are already gone when TearDown runs.
    // Clearing them keeps the session's destruction, which comes later, and the next test from
    // following a dead pointer.
    void TearDown() override {
        EtablissementCourant = nullptr;
        ListeEtablissements = nullptr;
    }

    InstallationEssai m_installation;
    EnregistreurMessages m_messages;
    std::unique_ptr<TdmMain> m_session;
};

TEST_F(ObjetsSession, Agence) {
    QString affiche;
    // The callback receives the identifier being loaded. It writes into affiche, which is declared
    // first so that it outlives the object holding a reference to it.
    TEtablissement agence([&affiche](const QString& id) { affiche = id; });
    agence.Charger(Agence);
    EXPECT_EQ(affiche, Agence);
    EXPECT_EQ(agence.Id, Agence);
    // An agency is its own agency: both identifiers are the same.
    EXPECT_EQ(agence.AgenceId, Agence);
    EXPECT_EQ(agence.Patronyme, QStringLiteral("Lycée polyvalent des Tilleuls"));
    EXPECT_EQ(agence.ComptaBud, QLatin1Char('O'));
    EXPECT_EQ(agence.ComptaGene, QLatin1Char('O'));
    EXPECT_EQ(agence.TypeStructure, 1);
    EXPECT_EQ(agence.MinistereId, 1);
    EXPECT_EQ(agence.LibMinistere, QStringLiteral("Ministère de l'Education nationale"));
    EXPECT_EQ(agence.AbregeMinistere, QStringLiteral("MEN"));
    EXPECT_EQ(agence.AcademieId, QStringLiteral("10"));
    EXPECT_EQ(agence.LibAcademie, QStringLiteral("Académie de Lyon"));
    EXPECT_EQ(agence.LibCollectivite, QStringLiteral("Région Auvergne-Rhône-Alpes"));
    EXPECT_EQ(agence.RegionId, 84);
    // A region has no department.
    EXPECT_EQ(agence.DepartementId, QString());
    // Filled only when an establishment depends on a principal budget, as in the next test.
    EXPECT_TRUE(agence.BudgetPrincipal.isEmpty());
    EXPECT_TRUE(agence.PatronymeBudgetPrincipal.isEmpty());
    EXPECT_TRUE(agence.VilleBudgetPrincipal.isEmpty());
    EXPECT_FALSE(agence.Tavon);
    // Its year-end account: controls stamped, classes 6 and 7 balanced by its general accounting.
    EXPECT_NE(agence.Ordanel.Id(), 0);
    EXPECT_TRUE(agence.Ordanel.Controle());
    EXPECT_TRUE(agence.Ordanel.Solde67());
    EXPECT_TRUE(agence.Ordanel.SoldeManuel());
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

TEST_F(ObjetsSession, BudgetAnnexeEtSonSupport) {
    TEtablissement annexe;
    annexe.Charger(BudgetAnnexe);
    EXPECT_EQ(annexe.TypeStructure, 3);
    EXPECT_EQ(annexe.BudgetPrincipal, Agence);
    // The name and the town come from the row of the principal budget, which here is the agency:
    // the same name as in the previous test.
    EXPECT_EQ(annexe.PatronymeBudgetPrincipal, QStringLiteral("Lycée polyvalent des Tilleuls"));
    EXPECT_EQ(annexe.VilleBudgetPrincipal, QStringLiteral("69100 Villeurbanne"));
    // The department keeps its three characters, "069", and is not cut to the "69" that begins the
    // postcode.
    EXPECT_EQ(annexe.DepartementId, QStringLiteral("069"));
    EXPECT_EQ(annexe.LibDepartement, QStringLiteral("Rhône"));
    // A null string equals an empty one in this comparison, so either is accepted for an address
    // line without text.
    EXPECT_EQ(annexe.Adresse2, QString());
    EXPECT_EQ(annexe.LettreEncaissements, QStringLiteral("4D"));
}

// The imported budget database gives the address and attachments, never the accounting agent, and the
// SIRET only when this database has none.
TEST_F(ObjetsSession, EtablissementABudgetImporte) {
    // The second argument names the imported budget's database; without it the statement goes to
    // the main one. Each value differs from the main database's, so the checks can tell where a
    // field came from.
    TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET GESTIONNAIRE = 'Gestion importée', "
                                             "COMPTABLE = 'Comptable importé', VILLE = 'Oullins', "
                                             "SIRET = '11111111111111' WHERE ETABLISSEMENT_ID = '0690003C'"),
                              QStringLiteral("lurvtavo16a0690003c"));
    TestDatabase::executerSql(
        QStringLiteral("UPDATE ETABLISSEMENTS SET SIRET = NULL, COMPTABLE = 'Agent du collège' "
                       "WHERE ETABLISSEMENT_ID = '0690003C'"));
    TEtablissements liste;
    liste.SelEtablissements();
    ListeEtablissements = &liste;
    TEtablissement importe;
    importe.Charger(Importe);
    // ConnecterBaseLurv takes the name of the database from the current establishment, so this
    // must be set before it is called.
    EtablissementCourant = &importe;
    EXPECT_EQ(importe.ComptaBud, QLatin1Char('N'));
    EXPECT_EQ(importe.Comptable, QStringLiteral("Agent du collège"));
    ASSERT_TRUE(m_session->ConnecterBaseLurv());
    importe.ChargerDepuisLurv();
    EXPECT_EQ(importe.Gestionnaire, QStringLiteral("Gestion importée"));
    EXPECT_EQ(importe.Ville, QStringLiteral("Oullins"));
    // Neither of the two values written above: the import replaces the establishment's own "Agent
    // du collège", but not with the imported "Comptable importé".
    EXPECT_EQ(importe.Comptable, QStringLiteral("M. Bernard Lefèvre"));
    EXPECT_EQ(importe.Siret, QStringLiteral("11111111111111"));
    // The name is still the main database's; the update of the imported one did not touch it.
    EXPECT_EQ(importe.Patronyme, QStringLiteral("Collège Les Érables"));
    TestDatabase::reinitialiser();
}

// Without a ministry of its own an establishment shows its agency's; an agency without one shows none.
TEST_F(ObjetsSession, MinistereDeLAgence) {
    // The establishment loses its ministry while its agency gets another one, so the texts
    // expected below can come only from the agency.
    TestDatabase::executerSql(
        QStringLiteral("UPDATE ETABLISSEMENTS SET MINISTERE_ID = NULL WHERE ETABLISSEMENT_ID = '0690002B'; "
                       "UPDATE ETABLISSEMENTS SET MINISTERE_ID = 2 WHERE ETABLISSEMENT_ID = '0690001A'"));
    TEtablissement college;
    college.Charger(College);
    // A NULL ministry reads as -1. Only the texts are borrowed from the agency, not its
    // identifier, so the two do not go together here.
    EXPECT_EQ(college.MinistereId, -1);
    EXPECT_EQ(college.LibMinistere, QStringLiteral("Ministère de l'Agriculture"));
    EXPECT_EQ(college.AbregeMinistere, QStringLiteral("MAAF"));

    // Without a WHERE clause, the establishment and its agency both lose their ministry. The same
    // object is loaded again, which also shows that the texts of the first load are cleared.
    TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET MINISTERE_ID = NULL"));
    college.Charger(College);
    EXPECT_EQ(college.LibMinistere, QString());
    EXPECT_EQ(college.AbregeMinistere, QString());
    TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET MINISTERE_ID = 1"));
}

TEST_F(ObjetsSession, EtablissementIntrouvable) {
    TEtablissement etablissement;
    etablissement.Charger(College);
    etablissement.Charger(QStringLiteral("0999999Z"));
    const MessageAffiche message = m_messages.unique();
    EXPECT_EQ(message.texte, QStringLiteral("L'établissement \"0999999Z\" est introuvable !"));
    EXPECT_EQ(message.type, mtCustom);
    EXPECT_EQ(message.boutons, TMsgDlgButtons(mbOK));
    // A load that finds nothing leaves the object as it was: the establishment loaded first keeps
    // its identifier and its name.
    EXPECT_EQ(etablissement.Id, College);
    EXPECT_EQ(etablissement.Patronyme, QStringLiteral("Collège du Parc"));
}

TEST_F(ObjetsSession, CompteDeFinDAnnee) {
    // The test's year-end account takes the place of the demo's.
    TestDatabase::executerSql(QStringLiteral("DELETE FROM ORDANELS WHERE ETABLISSEMENT_ID = '0690002B'; "
                                             "INSERT INTO ORDANELS (ORDANEL_ID, ETABLISSEMENT_ID, CONTROLE, "
                                             "SOLDE6_7, SOLDE_MANUEL, DATE_INVENTAIRE, "
                                             "DERNIER_NUMERO_MANDAT, DERNIER_NUMERO_DO) VALUES (4242, "
                                             "'0690002B', 'O', 'N', 'O', '2016-12-31', 17, 0)"));
    TOrdanel ordanel;
    ordanel.Charger(College);
    // Each value read back is one written above: 'O' gives true, 'N' gives false.
    EXPECT_EQ(ordanel.Id(), 4242);
    EXPECT_TRUE(ordanel.Controle());
    EXPECT_FALSE(ordanel.Solde67());
    EXPECT_TRUE(ordanel.SoldeManuel());
    EXPECT_EQ(ordanel.DateInventaire(), QDate(2016, 12, 31));
    EXPECT_EQ(ordanel.DernierNumeroMandat(), 17);
    // NULL reads as 0, like a stored 0.
    EXPECT_EQ(ordanel.DernierNumeroEcritureGen(), 0);
    EXPECT_EQ(ordanel.DernierNumeroDO(), 0);

    // A reload of an establishment without a row forgets everything.
    ordanel.Charger(QStringLiteral("0999999Z"));
    EXPECT_EQ(ordanel.Id(), 0);
    EXPECT_FALSE(ordanel.Controle());
    EXPECT_FALSE(ordanel.DateInventaire().isValid());
    EXPECT_EQ(ordanel.DernierNumeroMandat(), 0);
}

// Every agency first (lowest identifier first), then the establishments with general accounting.
TEST_F(ObjetsSession, ListeDesEtablissements) {
    // The rows are chosen to defeat a plain sort by identifier: 0010001A is the lowest but is not
    // an agency, so it must come after both agencies, and 0380002L has no general accounting, so
    // it must not appear at all.
    TestDatabase::executerSql(QStringLiteral(
        "INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, AGENCE_ID, PATRONYME, COMPTA_GENE) VALUES "
        "('0380001K', '0380001K', 'Agence de Grenoble', 'O'), ('0380002L', '0380001K', 'Sans comptabilité', "
        "'N'), "
        "('0010001A', '0380001K', 'Collège de l''Ain', 'O')"));
    TEtablissements liste;
    liste.SelEtablissements();
    QStringList ordre;
    for (int i = 0; i < liste.Count(); ++i)
        ordre << liste.Items(i)->Id;
    EXPECT_EQ(ordre, (QStringList{QStringLiteral("0380001K"), Agence, QStringLiteral("0010001A"), College,
                                  Importe, BudgetAnnexe}));
    ASSERT_NE(liste.Agence(), nullptr);
    // The list gives its first agency, here the one added by the test, not the demo's.
    EXPECT_EQ(liste.Agence()->Id, QStringLiteral("0380001K"));
    // Every element is fully loaded.
    EXPECT_EQ(liste.Items(5)->PatronymeBudgetPrincipal, QStringLiteral("Lycée polyvalent des Tilleuls"));
    TestDatabase::executerSql(QStringLiteral("DELETE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID IN "
                                             "('0380001K', '0380002L', '0010001A')"));
}

TEST_F(ObjetsSession, NiveauxDAcces) {
    TEtablissement agence;
    agence.Charger(Agence);
    // The constructor of TUser takes no establishment: the profile is looked up for the current
    // one, so this comes before ChargerDroits.
    EtablissementCourant = &agence;
    TestDatabase::executerSql(QStringLiteral(
        "UPDATE DONNE_ACCES SET NIVEAU_ACCES = 2 WHERE PROFIL_ID = 3 AND LIGNE_MENU_ID = "
        "(SELECT LIGNE_MENU_ID FROM LIGNES_MENUS WHERE NAME = 'ActionBilan' AND MODULE_ID = 4)"));

    // Each case gives a user, an action and the level expected. An action that the profile does
    // not give, or whose name is unknown, comes out as read-only and not as refused; only a stored
    // level of 2 refuses.
    const struct {
        int utilisateur;
        const char* action;
        TFormMode niveau;
    } cas[] = {
        {1, "ActionSoldePreparation", fmReadWrite},
        {1, "actionsoldepreparation", fmReadWrite}, // names compare without regard to case
        {2, "ActionSoldePreparation", fmReadOnly},
        {3, "ActionSoldePreparation", fmReadOnly}, // not given by the profile
        {3, "ActionBilan", fmNone},                // a level of 2 refuses the action
        {3, "ActionInconnue", fmReadOnly},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.action);
        TUser utilisateur(c.utilisateur, QStringLiteral(" nom saisi "), QStringLiteral("secret"));
        utilisateur.ChargerDroits();
        // For these three users the profile has the same number as the user, and only the first
        // one is special.
        EXPECT_EQ(utilisateur.ProfilId(), c.utilisateur);
        EXPECT_EQ(utilisateur.Special(), c.utilisateur == 1);
        EXPECT_EQ(utilisateur.NiveauAcces(QString::fromUtf8(c.action)), c.niveau);
        // The name is kept as typed, blanks included.
        EXPECT_EQ(utilisateur.Nom(), QStringLiteral(" nom saisi "));
    }
    TestDatabase::executerSql(QStringLiteral(
        "UPDATE DONNE_ACCES SET NIVEAU_ACCES = 1 WHERE PROFIL_ID = 3 AND LIGNE_MENU_ID = "
        "(SELECT LIGNE_MENU_ID FROM LIGNES_MENUS WHERE NAME = 'ActionBilan' AND MODULE_ID = 4)"));

    // No profile for the establishment, or rights that cannot be read: every action reads read-only.
    TUser sansProfil(99, QStringLiteral("INCONNU"), QString());
    sansProfil.ChargerDroits();
    EXPECT_EQ(sansProfil.ProfilId(), -1);
    EXPECT_TRUE(sansProfil.Droits().isEmpty());
    TUser administrateur(1, QStringLiteral("ADMIN"), QString());
    administrateur.ChargerDroits();
    // The rights must be there before the connection is closed, or the empty list expected below
    // would prove nothing.
    ASSERT_FALSE(administrateur.Droits().isEmpty());
    m_session->MyConnection().close();
    // This reload fails for want of a connection. The rights of the first load must not survive
    // it: an administrator falls back to read-only like a user without a profile.
    administrateur.ChargerDroits();
    EXPECT_EQ(administrateur.ProfilId(), -1);
    EXPECT_TRUE(administrateur.Droits().isEmpty());
    EXPECT_FALSE(administrateur.Special());
    EXPECT_EQ(administrateur.NiveauAcces(QStringLiteral("ActionBilan")), fmReadOnly);
}

TEST(ElementsDeListe, CopieDeLEtat) {
    TItemUpdatable source;
    source.SetModified(2);
    TItemUpdatable copie;
    copie.Assign(source);
    EXPECT_EQ(copie.Modified(), 2);
    const TItem autre;
    // A plain TItem can be passed to Assign but has no modified state to copy, so it is refused
    // with an exception rather than ignored.
    EXPECT_THROW(copie.Assign(autre), EConvertError);
    // A new item starts at 0, so the 2 read above came from Assign.
    EXPECT_EQ(TItemUpdatable().Modified(), 0);
}

} // namespace
