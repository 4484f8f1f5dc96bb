/*
 * Checks the document module at three levels: page layout without a database, pure amount and DBF
 * helpers, then queries and transactions on a test server. The layout tests fill a global
 * establishment, have the module generate a page model and look up placed items by name to compare
 * their tops and texts. The database tests create their own establishment and Ordanel before each
 * test and read the effects back through SQL. Both fixtures work through process-wide state such
 * as the current establishment, year, date format and session, so what a test changes there has to
 * be put back or rolled back afterwards.
 */
#include "Dbf.h"
#include "EFichier.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "Imprimante.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmTavoModIB.h"
#include "UdmTavoModIBSql.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

namespace {

// ---- The common header, read on the page model --------------------------------------------------------

// The header's lines as the page shows them: tops from the sheet's corner, the 6.35 mm margin included.
class EnteteDocument : public ::testing::Test {
protected:
    // The three globals are saved before being overwritten, because TearDown restores them from
    // these members. The header reads the establishment through a global pointer to a fixture
    // member, so a test only has to edit that member and lay the page out again.
    void SetUp() override {
        anneeExercice = AnneeExercice;
        dateTravail = DateTravail;
        formatDate = FormatDateCourt;
        AnneeExercice = 2016;
        DateTravail = QDate(2017, 2, 28);
        FormatDateCourt = QStringLiteral("dd/MM/yyyy");
        etablissement.Id = QStringLiteral("0690004D");
        etablissement.Patronyme = QStringLiteral("Centre de formation");
        etablissement.Adresse1 = QStringLiteral("1 rue des Tilleuls");
        etablissement.CodePostal = QStringLiteral("69003");
        etablissement.Ville = QStringLiteral("Lyon");
        etablissement.LibMinistere = QStringLiteral("Éducation nationale");
        etablissement.LibAcademie = QStringLiteral("Lyon");
        EtablissementCourant = &etablissement;
        module.ppmTitre->texte = QStringLiteral("BILAN");
    }
    void TearDown() override {
        // The pointer targets a member of this fixture, which is destroyed just after TearDown;
        // clearing it keeps later code from following a dangling address.
        EtablissementCourant = nullptr;
        AnneeExercice = anneeExercice;
        DateTravail = dateTravail;
        FormatDateCourt = formatDate;
    }

    // Lays the document out afresh from the current globals and module settings, with the same
    // fixed text metrics each time so that tops can be compared with exact figures. The page count
    // uses EXPECT because ASSERT cannot be used in a function returning a value; with no page,
    // value(0) yields a default-built one instead of reading out of range.
    TPageRapport Page() {
        const TDocumentRapport document = module.pprDocument.generer(TMetriquesFixes(mm(2), mm(4)));
        EXPECT_GE(document.nombrePages(), 1);
        return document.pages.value(0);
    }
    // Top of an element's first line on the page, in millimetres from the sheet's top; -1 when not shown.
    static double Haut(const TPageRapport& page, const char* nom) {
        const TItemPlace* item = page.premierItem(QString::fromLatin1(nom));
        return item ? enMillimetres(item->y) : -1;
    }
    // An item that is absent and an item with no text both give an empty string here. A test that
    // must tell them apart has to check premierItem against null itself.
    static QString Texte(const TPageRapport& page, const char* nom) {
        const TItemPlace* item = page.premierItem(QString::fromLatin1(nom));
        return item ? item->texte : QString();
    }

    // Declared before the module, so it is destroyed after it.
    TEtablissement etablissement;
    TdmTavoModIB module;
    int anneeExercice = 0;
    QDate dateTravail;
    QString formatDate;
};

// The four placements: the second address line given or empty, a support establishment or none. The
// same module serves them one after the other, as the main window's modules serve the establishments
// chosen in turn.
TEST_F(EnteteDocument, LesQuatreDispositionsDeLEntete) {
    // One row of the table: the establishment data to set, then the expected tops in millimetres
    // measured inside the margin. A top of -1 means the item must not be placed at all.
    struct Cas {
        const char* nom;
        const char* adresse2;
        int typeStructure;
        const char* budgetPrincipal;
        double ville;        // top of the town
        double support;      // top of the support identifier, -1 when the block is hidden
        double villeSupport; // top of the support's town
        double titre;        // top of the title
        double decalage;     // DecalageEntete
        const char* libelleEtab;
    };
    const double marge = 6.35;
    // One line is 5.027 mm high: 28.046 − 5.027 = 23.019 for the town when the second address line
    // is empty. Without a support block, title top plus DecalageEntete is constant: 38.100 + 5.027
    // = 33.073 + 10.054 = 43.127. With the block the expected shift is 0. The label depends on the
    // structure type, while the block also needs a main budget, as the fifth row shows. The last
    // row repeats the first to prove that nothing moved by earlier rows stays moved.
    const Cas cas[] = {
        {"deux lignes d'adresse", "BP 12", 1, "", 28.046, -1, -1, 38.100, 5.027, "Etablissement : "},
        // 33.073 − 23.019: the town moves up one line, the title two
        {"une ligne d'adresse", "", 1, "", 23.019, -1, -1, 33.073, 10.054, "Etablissement : "},
        {"budget annexe avec support", "BP 12", 3, "0690001A", 28.046, 33.073, 38.100, 46.831, 0,
         "Budget annexe : "},
        {"support et une ligne d'adresse", "", 3, "0690001A", 23.019, 28.046, 33.073, 42.863, 0,
         "Budget annexe : "},
        {"budget annexe sans support", "BP 12", 3, "", 28.046, -1, -1, 38.100, 5.027, "Budget annexe : "},
        {"de nouveau deux lignes", "BP 12", 1, "", 28.046, -1, -1, 38.100, 5.027, "Etablissement : "},
    };
    for (const Cas& c : cas) {
        etablissement.Adresse2 = QString::fromLatin1(c.adresse2);
        etablissement.TypeStructure = c.typeStructure;
        etablissement.BudgetPrincipal = QString::fromLatin1(c.budgetPrincipal);
        etablissement.PatronymeBudgetPrincipal = QStringLiteral("Lycée des Tilleuls");
        etablissement.VilleBudgetPrincipal = QStringLiteral("69003 Lyon");
        // The layout must run before DecalageEntete is read below, since nothing else in the loop
        // makes the module recompute it for the new establishment.
        const TPageRapport page = Page();
        EXPECT_DOUBLE_EQ(Haut(page, "pplVilleEtab"), marge + c.ville) << c.nom;
        // The margin is added only to real positions; the -1 that marks a hidden item is compared
        // as it is, otherwise 5.35 would be expected.
        EXPECT_DOUBLE_EQ(Haut(page, "pplNumEtabSupport"), c.support < 0 ? -1 : marge + c.support) << c.nom;
        EXPECT_DOUBLE_EQ(Haut(page, "pplVilleEtabSupport"), c.villeSupport < 0 ? -1 : marge + c.villeSupport)
            << c.nom;
        EXPECT_DOUBLE_EQ(Haut(page, "ppmTitre"), marge + c.titre) << c.nom;
        EXPECT_DOUBLE_EQ(enMillimetres(module.DecalageEntete), c.decalage) << c.nom;
        EXPECT_EQ(Texte(page, "pplLibEtab"), QString::fromLatin1(c.libelleEtab)) << c.nom;
        if (c.support >= 0) {
            EXPECT_EQ(Texte(page, "pplNumEtabSupport"), QStringLiteral("0690001A")) << c.nom;
            EXPECT_EQ(Texte(page, "pplLibEtabSupport"), QStringLiteral("Etablissement support : ")) << c.nom;
        }
        EXPECT_EQ(Haut(page, "ppPositionTitre"), -1) << c.nom;
    }
}

TEST_F(EnteteDocument, LesTextesDeLEntete) {
    struct Cas {
        const char* region;
        const char* departement;
        const char* collectivite;
        QString attendu;
    };
    // Each row removes the best remaining source, which fixes the order of preference: region,
    // then department, then the bare code without a label, then nothing.
    const Cas cas[] = {
        {"Auvergne-Rhône-Alpes", "Rhône", "RHO", QStringLiteral("Région : Auvergne-Rhône-Alpes")},
        {"", "Rhône", "RHO", QStringLiteral("Département : Rhône")},
        {"", "", "RHO", QStringLiteral("RHO")},
        {"", "", "", QString()},
    };
    for (const Cas& c : cas) {
        // Region and department names hold accented letters, so they are decoded as UTF-8; reading
        // them as Latin-1 would split each accent into two characters.
        etablissement.LibRegion = QString::fromUtf8(c.region);
        etablissement.LibDepartement = QString::fromUtf8(c.departement);
        etablissement.Collectivite = QString::fromLatin1(c.collectivite);
        const TPageRapport page = Page();
        EXPECT_EQ(Texte(page, "pplCollectivite"), c.attendu);
    }
    // The town was given as "Lyon" and is expected in capitals after the postal code. The edition
    // date comes from DateTravail in the configured format, not from the system clock, which keeps
    // the result repeatable.
    const TPageRapport page = Page();
    EXPECT_EQ(Texte(page, "pplMinistere"), QStringLiteral("Éducation nationale"));
    EXPECT_EQ(Texte(page, "pplExercice"), QStringLiteral("2016"));
    EXPECT_EQ(Texte(page, "pplVilleEtab"), QStringLiteral("69003 LYON"));
    EXPECT_EQ(Texte(page, "pplDateEdition"), QStringLiteral("28/02/2017"));
    EXPECT_EQ(Texte(page, "pplLibDateEdition"), QStringLiteral("Edité le : "));
    EXPECT_EQ(Texte(page, "pplNumPage"), QString());

    // The setting takes effect at the next layout, hence the second page. Null is checked rather
    // than empty text, because these items must be left out and not merely blank, while the
    // establishment number must remain.
    module.ConfigurerEntete(1);
    const TPageRapport reduite = Page();
    for (const char* nom : {"pplLibPiece", "pplMinistere", "pplCollectivite", "pplDateEdition", "pplNumPage"})
        EXPECT_EQ(reduite.premierItem(QString::fromLatin1(nom)), nullptr) << nom;
    EXPECT_NE(reduite.premierItem(QStringLiteral("pplNumEtab")), nullptr);
}

// A printer that counts as a real one and answers what the test says.
class ImprimanteEssai final : public IImprimante {
public:
    TResultatImpression imprimer(const TDocumentRapport&, QWidget*) override { return reponse; }
    TResultatImpression reponse;
};

// Only a job that sent the whole document to a printer sets the printed flag; one that failed is
// reported to the user and logged, whatever the document.
TEST_F(EnteteDocument, LeDocumentNEstImprimeQueSiUnTravailVersLImprimanteSAcheve) {
    using TEtat = TResultatImpression::TEtat;
    auto imprimante = std::make_unique<ImprimanteEssai>();
    // The reference is taken before ownership moves to the installed printer. Moving the
    // unique_ptr leaves the object at the same address, so the answer can still be changed through
    // it until the previous printer is put back at the end.
    ImprimanteEssai& essai = *imprimante;
    auto precedente = IImprimante::installer(std::move(imprimante));
    module.pprDocument.peripherique = TPeripherique::Imprimante;
    module.pprDocument.nomDocument = QStringLiteral("VZ-Piece 9bis");
    EnregistreurMessages messages;
    EnregistreurJournal journal;

    // Starting from true is what makes the next check meaningful: a flag already false would pass
    // even if the layout did not touch it.
    module.Imprime = true;
    Page(); // laid out (as for the preview): the flag is cleared, nothing printed
    EXPECT_FALSE(module.Imprime);
    const struct {
        TResultatImpression reponse;
        bool imprime;
    } cas[] = {
        {{}, false},
        {{TEtat::Fichier, {}}, false},
        {{TEtat::Partiel, {}}, false},
        {TResultatImpression::echec(QStringLiteral("aucune imprimante n'est utilisable")), false},
        {{TEtat::Imprime, {}}, true},
    };
    // The successful row comes last, so the flag is still false when it runs and can only become
    // true through that job. A file output or a partial job leaves it false just as a failure
    // does.
    for (const auto& c : cas) {
        essai.reponse = c.reponse;
        module.pprDocument.imprimer();
        EXPECT_EQ(module.Imprime, c.imprime) << static_cast<int>(c.reponse.etat);
    }
    // The failure reason is given without a full stop and is embedded after the document's name,
    // the sentence then being closed. The log holds the same text behind a prefix, so both checks
    // share this string.
    const QString texte = QStringLiteral(
        "Le document « VZ-Piece 9bis » n'a pas été imprimé : aucune imprimante n'est utilisable.");
    const MessageAffiche message = messages.unique();
    EXPECT_EQ(message.texte, texte);
    EXPECT_EQ(message.type, mtError);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte, QStringLiteral("VZAL : ") + texte);
    EXPECT_EQ(ligne.Niveau, TServerLog::NiveauErreur);

    IImprimante::installer(std::move(precedente));
}

// The ratio of two amounts is exact to the rounding, and one too large for an amount raises instead of
// wrapping round to a wrong figure.
TEST(QuotientMontants, ArrondiOuDepassement) {
    // The third argument multiplies the ratio: 1 / 3 × 100 gives 33.3333, kept to four decimals,
    // and -2 / 3 rounds to -0.6667 rather than being cut to -0.6666. A zero divisor gives a zero
    // amount and does not raise.
    EXPECT_EQ(CalculsSql::Quotient(M("1"), M("3"), 100), M("33.3333"));
    EXPECT_EQ(CalculsSql::Quotient(M("-2"), M("3"), 1), M("-0.6667"));
    EXPECT_EQ(CalculsSql::Quotient(M("5"), Montant(), 100), Montant());
    // Dividing by 0.0001 multiplies by 10,000, giving about 10^18 before the factor of 100 and
    // 10^20 after it. The negative case uses a factor of 1, so the limit is checked on both sides
    // and without help from the factor.
    EXPECT_THROW(CalculsSql::Quotient(M("99999999999999"), M("0.0001"), 100), EMontantHorsLimites);
    EXPECT_THROW(CalculsSql::Quotient(M("-99999999999999"), M("0.0001"), 1), EMontantHorsLimites);
}

TEST(MontantDocument, UnMontantNulNAffichePasZero) {
    const int decimales = NbDecimales;
    NbDecimales = 2;
    // An invalid QVariant, standing for a null column, gives an empty string, whereas a real zero
    // is shown as 0.00. The number of decimals comes from the global set just above, which is why
    // -1234567.5 gains a trailing zero.
    EXPECT_EQ(TdmTavoModIB::ppDBMontantFormat(QVariant()), QString());
    EXPECT_EQ(TdmTavoModIB::ppDBMontantFormat(QStringLiteral("-1234567.5")), QStringLiteral("-1 234 567.50"));
    EXPECT_EQ(TdmTavoModIB::ppDBMontantFormat(QStringLiteral("0")), QStringLiteral("0.00"));
    NbDecimales = decimales;
}

// ---- Pieces, flags, connections and transactions, on the test server ------------------------------

class BaseModule : public TestAvecBase {
protected:
    // The establishment must exist before its Ordanel is created, and entering it comes last so
    // that the session opens on complete data.
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
        ordanel = f->CreerOrdanel(etab);
        f->Entrer(etab);
    }
    void TearDown() override {
        // A test stopped by a failed assertion may leave its transaction open; rolling it back
        // here keeps it from reaching the next test through the shared session.
        if (dmMain && dmMain->EnTransaction())
            dmMain->RollbackTrans();
    }

    // A column name cannot be a bound parameter, so it is spliced into the statement; callers pass
    // literals only. The Ordanel's id is bound as usual.
    QString Colonne(const char* colonne) {
        return f
            ->Valeur(QStringLiteral("SELECT %1 FROM ORDANELS WHERE ORDANEL_ID = :O")
                         .arg(QString::fromLatin1(colonne)),
                     {{QStringLiteral("O"), ordanel}})
            .toString();
    }

    std::unique_ptr<FixtureComptable> f;
    QString etab;
    int ordanel = 0;
    TdmTavoModIB module;
};

TEST_F(BaseModule, LesPiecesSontTrouveesParLeurNumeroEtMarqueesPourLOrdanel) {
    // A piece's number is not its id: number 7 has id 8, and 9BIS has id 11. An unknown number
    // gives 0. PieceEditee takes the number whereas MarquerPieceEditee takes the id, so the two
    // must not be swapped.
    EXPECT_EQ(module.IdPieceTavo(QStringLiteral("7")), 8);
    EXPECT_EQ(module.IdPieceTavo(QStringLiteral("9BIS")), 11);
    EXPECT_EQ(module.IdPieceTavo(QStringLiteral("99")), 0);

    EXPECT_FALSE(module.PieceEditee(ordanel, QStringLiteral("7")));
    // Recording starts before the first marking, so the empty check further down covers a normal
    // update as well as the one with no Ordanel.
    EnregistreurJournal journal;
    module.MarquerPieceEditee(true, ordanel, module.IdPieceTavo(QStringLiteral("7")));
    EXPECT_TRUE(module.PieceEditee(ordanel, QStringLiteral("7")));
    EXPECT_FALSE(module.PieceEditee(ordanel, QStringLiteral("8")));
    EXPECT_FALSE(module.PieceEditee(0, QStringLiteral("7")));
    // An Ordanel not created yet updates nothing and says nothing: that is the first entry's case.
    module.MarquerPieceEditee(true, 0, 8);
    EXPECT_TRUE(journal.lignes().isEmpty());
    // A piece the table does not hold is the caller's mistake: it is logged.
    module.MarquerPieceEditee(true, ordanel, module.IdPieceTavo(QStringLiteral("99")));
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte,
              QStringLiteral("VZAL : Pièce inconnue lors de la mise à jour du flag d'édition : 0"));
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TdmTavoModIB.MarquerPieceEditee"));
    module.MarquerPieceEditee(false, ordanel, 8);
    EXPECT_FALSE(module.PieceEditee(ordanel, QStringLiteral("7")));
}

TEST_F(BaseModule, LesIndicateursDeLOrdanel) {
    struct Cas {
        TModeSolde67 mode;
        const char* solde67;
        const char* manuel;
    };
    // NonSolde follows Manuel on purpose: both columns then hold O, and the last row proves that
    // each is written back to N rather than left as it was.
    for (const Cas& c : {Cas{TModeSolde67::Validation, "O", "N"}, Cas{TModeSolde67::Manuel, "O", "O"},
                         Cas{TModeSolde67::NonSolde, "N", "N"}}) {
        module.MajSolde67(ordanel, c.mode);
        EXPECT_EQ(Colonne("SOLDE6_7"), QString::fromLatin1(c.solde67));
        EXPECT_EQ(Colonne("SOLDE_MANUEL"), QString::fromLatin1(c.manuel));
    }
    module.MajControle(ordanel, true);
    module.MajRemonteeFaite(ordanel, true);
    EXPECT_EQ(Colonne("CONTROLE"), QStringLiteral("O"));
    EXPECT_EQ(Colonne("REMONTEE_FAITE"), QStringLiteral("O"));
    module.MajControle(ordanel, false);
    EXPECT_EQ(Colonne("CONTROLE"), QStringLiteral("N"));
}

// Budget tables are read in the imported budget database of an establishment that keeps its budget
// accounting there; the application's own tables always in the yearly database.
TEST_F(BaseModule, LesTablesBudgetairesSontLuesDansLaBaseDeLEtablissement) {
    // SELECT DATABASE() returns the default database of the connection the query runs on, so it
    // reveals which one AffecterConnexion chose. The connection has to be assigned before the
    // statement is executed.
    const auto base = [this](bool forcer) {
        QSqlQuery requete;
        module.AffecterConnexion(requete, forcer);
        TdmModeleModule::Executer(requete, QStringLiteral("SELECT DATABASE()"));
        return requete.next() ? requete.value(0).toString() : QString();
    };
    EXPECT_EQ(base(false), QStringLiteral("kelm2016"));
    f->Entrer(QStringLiteral("0690003C"));
    // Fatal on failure, since the expectations that follow mean nothing unless the budget database
    // is connected.
    ASSERT_TRUE(f->Session().ConnecterBaseLurv());
    EXPECT_EQ(base(false), QStringLiteral("lurvtavo16a0690003c"));
    // Forcing brings the query back to the yearly database even while the budget one is connected.
    EXPECT_EQ(base(true), QStringLiteral("kelm2016"));
    const auto requete = module.OuvrirRequeteBudget(QStringLiteral("SELECT DATABASE()"));
    ASSERT_TRUE(requete->next());
    EXPECT_EQ(requete->value(0).toString(), QStringLiteral("lurvtavo16a0690003c"));
}

// After the reset the session reads what another user committed meanwhile, in a new transaction or in
// none.
TEST_F(BaseModule, LaReinitialisationDeLaTransactionVoitCeQueLesAutresOntValide) {
    const auto patronyme = [this] {
        QSqlQuery requete(dmMain->MyConnection());
        TdmModeleModule::Executer(
            requete, QStringLiteral("SELECT PATRONYME FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :E"),
            {{QStringLiteral(":E"), etab}});
        return requete.next() ? requete.value(0).toString() : QString();
    };
    ASSERT_TRUE(dmMain->StartTrans(true));
    // This read must come before the update: under repeatable read, MySQL fixes the snapshot at
    // the first consistent read, not when the transaction starts. Without it, the later read could
    // already see the new name.
    const QString avant = patronyme();
    // Runs through the fixture, outside the session's open transaction, and so plays the other
    // user. Its parameters are named without the colon, unlike those of TdmModeleModule::Executer
    // above.
    f->Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET PATRONYME = 'Renommé' WHERE ETABLISSEMENT_ID = :E"),
                {{QStringLiteral("E"), etab}});
    EXPECT_EQ(patronyme(), avant); // repeatable read
    // With true, the old snapshot is dropped and a new transaction is opened, so the next read
    // sees the committed name. With false, the session ends up with no transaction at all.
    TdmTavoModIB::ReinitialiserTransaction(true);
    EXPECT_TRUE(dmMain->EnTransaction());
    EXPECT_EQ(patronyme(), QStringLiteral("Renommé"));
    TdmTavoModIB::ReinitialiserTransaction(false);
    EXPECT_FALSE(dmMain->EnTransaction());
}

TEST(ChampNumeriqueDBF, UnChampNumeriqueEtSonRefusJournalise) {
    TStructureDbf structure;
    // The decimals come before the width in this call: 2 then 15 gives a field 15 wide with 2
    // decimals. Swapping them would still compile, which is why both are checked.
    TdmTavoModIB::CreerChampNumDBF(structure, QStringLiteral("VZMONT"), 2, 15);
    ASSERT_EQ(structure.NombreChamps(), 1);
    EXPECT_EQ(structure.Champ(0).Type, TypeChampDbf::Numerique);
    EXPECT_EQ(structure.Champ(0).Largeur, 15);
    EXPECT_EQ(structure.Champ(0).Decimales, 2);

    EnregistreurJournal journal;
    // DBF field names hold at most 10 characters and this one has 13. The refusal is logged and
    // also reaches the caller as an exception, so both are checked.
    EXPECT_THROW(TdmTavoModIB::CreerChampNumDBF(structure, QStringLiteral("TROP_LONG_NOM"), 2, 15), EFichier);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Texte, QStringLiteral("VZAL : Erreur lors de la création d'un nouveau champ."));
    // Only the end of the location is compared, the leading space showing that other text comes
    // before the method's name.
    EXPECT_TRUE(ligne.Emplacement.endsWith(QStringLiteral(" TdmTavoModIB.CreerChampNumDBF")));
}

} // namespace
