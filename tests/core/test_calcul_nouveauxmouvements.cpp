/*
 * Checks two controls of TdmTavoModIB: the search for documents that appeared after the numbers
 * recorded in the Ordanel, and the agreement between the accounts of a main establishment and
 * those of its annex budget. For the first, tests write numbered documents, enter the
 * establishment, run the control and look at its answer and at the message or journal line it
 * leaves. For the second, the set-up writes the main side and the link, and the tests vary the
 * annex side. Recorders stand in place before the call whose messages or log lines they capture.
 */
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmTavoModIB.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TEtatOrdre = FixtureComptable::TEtatOrdre;

// Starts with a space because it is glued to the end of each message. It must stay defined before
// MsgEcritures, which is built from it: objects at namespace scope in one file are initialised in
// the order of their definitions.
const QString Suite = QStringLiteral(" depuis que le contrôle a été déclaré non bloquant.");
const QString MsgEcritures = QStringLiteral("De nouvelles écritures ont été saisies") + Suite;

class CalculNouveauxMouvements : public TestAvecBase {
public: // the cases below reach the builders through the fixture
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        NouvelEtablissement();
    }

    // Replaces etab and compte together, so the helpers below write for the newest establishment.
    // Called again before each case of a table, it gives a fresh Ordanel and keeps the documents
    // of earlier cases out of the count.
    void NouvelEtablissement() {
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
        f->CreerOrdanel(etab);
        compte = f->Compte(etab, QStringLiteral("512"), f->CompteReference(QStringLiteral("512")));
    }

    // Debits and credits 1 on the same account, so the entry is balanced and leaves no balance.
    // Only its origin, its kind of values and its number matter to the control.
    void Ecriture(const QVariant& origine, const QString& valeurs, int numero) {
        f->Ecriture(etab, origine, {{compte, M("1"), M("0")}, {compte, M("0"), M("1")}}, valeurs, numero);
    }
    // An order of a budget table, in a batch of the establishment.
    void Ordre(const QString& table, const QString& cle, int numero) {
        // The call returns the columns shared by the order tables, while the key column has
        // another name in each table and comes from the caller. It also writes to the database by
        // itself: the rejection case below makes only this call and drops the result.
        QVariantMap colonnes = f->Ordre(etab, TEtatOrdre::Emis);
        colonnes[cle] = FixtureComptable::NouvelId();
        colonnes[QStringLiteral("NUMERO")] = numero;
        colonnes.remove(QStringLiteral("REJET_ID"));
        f->Inserer(table, colonnes);
    }
    // DBM and DO are rows of one table, told apart by TYPE: V leads to the DBM message and D to
    // the DO message.
    void Dbm(const char* type, int numero) {
        f->Inserer(QStringLiteral("DBM"), {{QStringLiteral("DBM_ID"), FixtureComptable::NouvelId()},
                                           {QStringLiteral("NUMERO"), numero},
                                           {QStringLiteral("TYPE"), QString::fromLatin1(type)},
                                           {QStringLiteral("ETABLISSEMENT_ID"), etab}});
    }

    std::unique_ptr<FixtureComptable> f;
    QString etab;
    int compte = 0;
    TdmTavoModIB module;
};

// With the ten numbers of a fresh Ordanel at 0, each kind of document that appears is told by its own
// message; the closing entries of this application are not new entries, an entry without origin is.
TEST_F(CalculNouveauxMouvements, ChaqueNouveauDocumentEstSignaleParSonMessage) {
    struct Cas {
        const char* nom;
        // Receives the fixture when it is run and not when the table is built, so it writes for
        // the establishment created just before it.
        std::function<void(CalculNouveauxMouvements&)> ajouter;
        QString message; // empty: nothing new
    };
    const Cas cas[] = {
        {"rien", [](auto&) {}, {}},
        {"ecriture", [](auto& t) { t.Ecriture(QStringLiteral("OR"), QStringLiteral("G"), 4); }, MsgEcritures},
        {"ecriture sans origine", [](auto& t) { t.Ecriture(QVariant(), QStringLiteral("G"), 4); },
         MsgEcritures},
        {"ecriture de solde", [](auto& t) { t.Ecriture(QStringLiteral("VZ"), QStringLiteral("G"), 4); }, {}},
        {"valeurs inactives", [](auto& t) { t.Ecriture(QStringLiteral("OR"), QStringLiteral("I"), 2); },
         MsgEcritures},
        {"mandat", [](auto& t) { t.Ordre(QStringLiteral("MANDATS"), QStringLiteral("MANDAT_ID"), 3); },
         QStringLiteral("De nouveaux mandats ont été pris en compte") + Suite},
        {"ordre de reversement",
         [](auto& t) {
             t.Ordre(QStringLiteral("ORDRES_REVERSEMENT"), QStringLiteral("ORDRE_REVERSEMENT_ID"), 3);
         },
         QStringLiteral("De nouveaux ordres de reversement ont été pris en compte") + Suite},
        {"ordre de recettes",
         [](auto& t) { t.Ordre(QStringLiteral("ORDRES_RECETTES"), QStringLiteral("ORDRE_RECETTES_ID"), 3); },
         QStringLiteral("De nouveaux ordres de recettes ont été pris en compte") + Suite},
        {"ordre d'annulation",
         [](auto& t) {
             t.Ordre(QStringLiteral("ORDRES_ANNUL_RECETTES"), QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), 3);
         },
         QStringLiteral("De nouveaux ordres d'annulation de recettes ont été pris en compte") + Suite},
        {"certificat",
         [](auto& t) {
             // Written straight to its table with the establishment on the row; unlike the orders,
             // it needs no batch.
             t.f->Inserer(QStringLiteral("CERTIFICATS_REIMPUTATION"),
                          {{QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), FixtureComptable::NouvelId()},
                           {QStringLiteral("NUMERO"), 2},
                           {QStringLiteral("ETABLISSEMENT_ID"), t.etab}});
         },
         QStringLiteral("De nouveaux certificats de réimputations ont été pris en compte") + Suite},
        {"rejet", [](auto& t) { t.f->Ordre(t.etab, TEtatOrdre::Rejete); },
         QStringLiteral("De nouveaux rejets ont été pris en compte") + Suite},
        {"DBM", [](auto& t) { t.Dbm("V", 1); },
         QStringLiteral("De nouvelles DBM ont été prises en compte") + Suite},
        {"DO", [](auto& t) { t.Dbm("D", 1); },
         QStringLiteral("De nouvelles DO ont été prises en compte") + Suite},
        {"ecriture et mandat",
         [](auto& t) {
             // Two kinds are new at once and one message is expected, the one for entries,
             // although the mandate is written first. The order of the checks decides, not the
             // order of writing.
             t.Ordre(QStringLiteral("MANDATS"), QStringLiteral("MANDAT_ID"), 3);
             t.Ecriture(QStringLiteral("OR"), QStringLiteral("G"), 4);
         },
         MsgEcritures},
    };
    for (const Cas& c : cas) {
        // The order of these steps matters: new establishment, then the document, then the entry
        // into the establishment, and the recorder last so that it holds only what the control
        // shows.
        NouvelEtablissement();
        c.ajouter(*this);
        f->Entrer(etab);
        EnregistreurMessages messages;
        // The answer is true when nothing is new. An empty expected message therefore means both a
        // true answer and silence.
        EXPECT_EQ(module.ControlerNouveauxMouvements(), c.message.isEmpty()) << c.nom;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty()) << c.nom;
        } else {
            // The control warns and offers only OK: it informs the user and asks nothing.
            const MessageAffiche message = messages.unique();
            EXPECT_EQ(message.texte, c.message) << c.nom;
            EXPECT_EQ(message.type, mtWarning) << c.nom;
            EXPECT_EQ(message.boutons, TMsgDlgButtons(mbOK)) << c.nom;
        }
    }
}

// The numbers recorded at the stamp of the controls are the present ones: nothing new.
TEST_F(CalculNouveauxMouvements, LesNumerosEnregistresAuControleSontLesNumerosActuels) {
    // The three entries have different numbers so that each reader shows which ones it counts: the
    // closing entry 13 is above the general entry 12, and the inactive one has its own series.
    Ecriture(QStringLiteral("OR"), QStringLiteral("G"), 12);
    Ecriture(QStringLiteral("VZ"), QStringLiteral("G"), 13);
    Ecriture(QStringLiteral("OR"), QStringLiteral("I"), 5);
    Ordre(QStringLiteral("MANDATS"), QStringLiteral("MANDAT_ID"), 31);
    Dbm("V", -2);
    Dbm("D", 7);
    f->Entrer(etab);
    // The closing entry is left out here, hence 12, while the reader of all entries on the next
    // line gives 13.
    EXPECT_EQ(module.MaxValeur(TMaxValeur::NumeroEcritureGenerale), 12);
    EXPECT_EQ(module.MaxValeur(TMaxValeur::NumeroEcriture), 13);
    EXPECT_EQ(module.MaxValeur(TMaxValeur::NumeroEcritureInactive), 5);
    // A negative highest number is returned as it is. A search for the maximum that started from 0
    // would answer 0 and lose it.
    EXPECT_EQ(module.MaxValeur(TMaxValeur::NumeroDBM), -2);
    EXPECT_EQ(module.MaxValeur(TMaxValeur::NumeroDO), 7);
    // With no document of the kind the answer is 0, the same as the number in a fresh Ordanel, so
    // an absent kind never looks new.
    EXPECT_EQ(module.MaxValeur(TMaxValeur::NumeroCertificatReimputation), 0);
    EXPECT_EQ(module.selectMaxNumMandats(), 31);
    EXPECT_EQ(module.selectMaxNumRejets(), 0);

    // Records the numbers read above; the kinds without documents keep their 0. The general entry
    // number is set to 12 although an entry 13 exists, and the control must still find nothing new
    // because 13 is a closing entry.
    f->Executer(QStringLiteral(
                    "UPDATE ORDANELS SET DERNIER_NUMERO_ECRITURE_GEN = 12, DERNIER_NUMERO_ECRITURE_INA = 5,"
                    " DERNIER_NUMERO_MANDAT = 31, DERNIER_NUMERO_DBM = -2, DERNIER_NUMERO_DO = 7"
                    " WHERE ETABLISSEMENT_ID = :E"),
                {{QStringLiteral("E"), etab}});
    // The row was changed by plain SQL behind the module's back, so the establishment is entered
    // again before the control is run.
    f->Entrer(etab);
    EnregistreurMessages messages;
    EXPECT_TRUE(module.ControlerNouveauxMouvements());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A budget table that the imported budget database lacks: the reader of that kind logs its failure, which
// goes on to the caller.
TEST_F(CalculNouveauxMouvements, UnLecteurBudgetaireEnEchecJournaliseSonEchec) {
    const QString importee = QStringLiteral("lurvtavo16a0690003c");
    // A fixed establishment instead of a new one, because the test needs one whose budget database
    // has been imported.
    f->Entrer(QStringLiteral("0690003C"));
    // Must hold before the table is renamed: otherwise a failed connection could pass for the
    // missing table.
    ASSERT_TRUE(f->Session().ConnecterBaseLurv());
    TestDatabase::executerSql(QStringLiteral("RENAME TABLE MANDATS TO MANDATS_ABSENTS"), importee);
    EnregistreurJournal journal;
    // A check that lets the test go on, so the table gets its name back even when the expected
    // exception does not come.
    EXPECT_THROW(module.ControlerNouveauxMouvements(), EMyError);
    // Put back before the journal is examined. The imported database is not made by this test, and
    // a rename left in place would break later users of MANDATS.
    TestDatabase::executerSql(QStringLiteral("RENAME TABLE MANDATS_ABSENTS TO MANDATS"), importee);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte, QStringLiteral("VZAL : Erreur à la vérification des nouveaux mandats. "));
    // Only the end of the location is compared. The class name logged is TdmMain, not the type of
    // the module that is called.
    EXPECT_TRUE(ligne.Emplacement.endsWith(QStringLiteral(" TdmMain.selectMaxNumMandats")));
}

// A main establishment linked to its annex budget by two accounts: 4581 (debit 300), whose twin is the
// annex's treasury account (credit 300), and the liaison account 185 (credit 120), whose twin is the
// annex's liaison account (debit 120). Opposite balances: coherent.
class CalculConcordance : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        support = FixtureComptable::NouvelEtablissement();
        sacd = FixtureComptable::NouvelEtablissement();
        f->Etablissement(support, support);
        f->Etablissement(sacd, support, 3);
        referenceSupport = f->CompteReference(QStringLiteral("4581"));
        c4581 = f->Compte(support, QStringLiteral("4581"), referenceSupport);
        c185 = f->Compte(support, QStringLiteral("185"), f->CompteReference(QStringLiteral("185")));
        // The codes TRSRV and LIAET mark the annex's treasury and liaison accounts. The link row
        // below names only the two accounts of the main establishment, so the twins have to be
        // found from the annex's own accounts.
        tresorerieSacd = f->Compte(sacd, QStringLiteral("515"),
                                   f->CompteReference(QStringLiteral("515"), {QStringLiteral("TRSRV")}));
        liaisonSacd = f->Compte(sacd, QStringLiteral("1851"),
                                f->CompteReference(QStringLiteral("1851"), {QStringLiteral("LIAET")}));
        f->Inserer(QStringLiteral("SACD_SANS_PJ"), {{QStringLiteral("SACD_ID"), sacd},
                                                    {QStringLiteral("ETABLISSEMENT_ID"), support},
                                                    {QStringLiteral("COMPTE_CG_ID"), c4581},
                                                    {QStringLiteral("COMPTE_LIAISON_ID"), c185}});
        // Accounts 471 serve as counterparts on both sides: 300 in debit against 120 + 180 in
        // credit. They belong to no link and must not appear among the lines.
        attenteSupport = f->Compte(support, QStringLiteral("471"), f->CompteReference(QStringLiteral("471")));
        attenteSacd = f->Compte(sacd, QStringLiteral("471"), f->CompteReference(QStringLiteral("471")));
        f->Ecriture(
            support, QStringLiteral("OR"),
            {{c4581, M("300"), M("0")}, {c185, M("0"), M("120")}, {attenteSupport, M("0"), M("180")}});
    }

    // Writes the annex side, which the set-up leaves empty so that each test can choose it. Debit
    // and credit are swapped on the counterpart, which keeps the entry balanced.
    void EcritureSacd(int compte, const char* debit, const char* credit) {
        f->Ecriture(sacd, QStringLiteral("OR"),
                    {{compte, M(debit), M(credit)}, {attenteSacd, M(credit), M(debit)}});
    }

    std::unique_ptr<FixtureComptable> f;
    QString support;
    QString sacd;
    int referenceSupport = 0, c4581 = 0, c185 = 0, tresorerieSacd = 0, liaisonSacd = 0, attenteSupport = 0,
        attenteSacd = 0;
    TdmTavoModIB module;
};

TEST_F(CalculConcordance, LesComptesDeLiaisonEtLeursJumeaux) {
    EcritureSacd(tresorerieSacd, "0", "300");
    EcritureSacd(liaisonSacd, "120", "0");
    f->Entrer(support);
    QList<TConcordance> lignes;
    EXPECT_TRUE(module.ConstruireConcordance(support, lignes));
    // One link row gives two lines, one for each account it names. They come in the order of the
    // account numbers as text, so 185 stands before 4581.
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0].CompteSupport(), QStringLiteral("185"));
    // Balances are signed, debit less credit: 0 − 120 here and 120 − 0 for the twin. A line is
    // coherent when the two add up to nil.
    EXPECT_EQ(lignes[0].SoldeSupport(), M("-120"));
    EXPECT_EQ(lignes[0].CompteJumeau(), QStringLiteral("1851"));
    EXPECT_EQ(lignes[0].SoldeJumeau(), M("120"));
    EXPECT_EQ(lignes[1].CompteSupport(), QStringLiteral("4581"));
    EXPECT_EQ(lignes[1].DebitSupport(), M("300"));
    EXPECT_EQ(lignes[1].CompteJumeau(), QStringLiteral("515"));
    EXPECT_EQ(lignes[1].CreditJumeau(), M("300"));
    EXPECT_EQ(lignes[1].EtabJumeau(), sacd);
    EXPECT_TRUE(lignes[0].Coherent() && lignes[1].Coherent());

    // The annex budget itself lists the links where it is the annex.
    f->Entrer(sacd);
    // A separate list for the second call, so that its two lines cannot be confused with those
    // found from the main establishment.
    QList<TConcordance> annexe;
    EXPECT_TRUE(module.ConstruireConcordance(sacd, annexe));
    EXPECT_EQ(annexe.size(), 2);
}

TEST_F(CalculConcordance, UnJumeauDontLeSoldeNEstPasOpposeRendLaConcordanceIncoherente) {
    EcritureSacd(tresorerieSacd, "0", "300");
    EcritureSacd(liaisonSacd, "100", "0");
    f->Entrer(support);
    QList<TConcordance> lignes;
    // One incoherent line is enough to make the whole answer false, yet both lines are still built
    // and each keeps its own verdict.
    EXPECT_FALSE(module.ConstruireConcordance(support, lignes));
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_FALSE(lignes[0].Coherent()); // −120 against 100
    EXPECT_TRUE(lignes[1].Coherent());
}

// The annex budget has no treasury account with lines: the twin is its account of the main account's
// reference account, with no amount, and the line holds only if the main account is balanced.
TEST_F(CalculConcordance, SansJumeauLeCompteCorrespondantEstProposeAvecDesMontantsNuls) {
    // Its number differs from 4581, so the match can only come from the shared reference account.
    // Account 515 still exists in the annex, but without lines it is not taken as the twin.
    f->Compte(sacd, QStringLiteral("4582"), referenceSupport);
    EcritureSacd(liaisonSacd, "120", "0");
    f->Entrer(support);
    QList<TConcordance> lignes;
    EXPECT_FALSE(module.ConstruireConcordance(support, lignes));
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[1].CompteJumeau(), QStringLiteral("4582"));
    EXPECT_EQ(lignes[1].SoldeJumeau(), M("0"));
    EXPECT_FALSE(lignes[1].Coherent()); // 300 against nothing
}

// An establishment without a link answers true with no lines. The link written by the set-up is
// still in the database, so this also shows that links between other establishments are not
// listed.
TEST_F(CalculConcordance, SansLienAucuneLigne) {
    const QString seul = FixtureComptable::NouvelEtablissement();
    f->Etablissement(seul, seul);
    f->Entrer(seul);
    QList<TConcordance> lignes;
    EXPECT_TRUE(module.ConstruireConcordance(seul, lignes));
    EXPECT_TRUE(lignes.isEmpty());
}

} // namespace
