/*
 * Checks the general schedule of supporting documents against an establishment built from nothing,
 * with so few orders and attachments that each printed figure can be worked out by hand. The
 * fixture writes the accounting rows first and makes the establishment current last. Tests then
 * prepare the document through TdmBordereauGene and read the printed elements back page by page,
 * or drive the preview, the list window and its dialog through callbacks set up before the call
 * that opens them. What was saved is read again from the database, while messages, log lines and
 * print jobs come from recorders. Server refusals are provoked by temporary triggers and a
 * replaced procedure.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "CEdit.h"
#include "DetailBordereauGene.h"
#include "DetailChoixDestBordereauGene.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmBordereauGene.h"
#include "VisuBordereauGene.h"
#include "support/CadreMdi.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

// GoogleTest finds PrintTo through the namespace of its argument's type. QString lives in the
// global one, so this overload stands outside the anonymous namespace below; inside it, a failed
// comparison would no longer show the text in quotes.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;

// The title's year line as printed (blanks run together on the page).
const QString AnneeTitre = u"ORDANEL DE L'EXERCICE 2016"_s;
// Joined at start-up from AnneeTitre, as are the three titles below. Constants of one source file
// are initialised in the order they are written, so AnneeTitre must stay above them.
const QString TitreListe = AnneeTitre + u"\nBORDEREAU GENERAL DES PIECES PRODUITES"_s;
const QString TitreDepenses =
    AnneeTitre + u"\nPIECES JUSTIFICATIVES DES DEPENSES (MANDATS ET ORDRES DE REVERSEMENTS)"_s;
const QString TitreRecettes =
    AnneeTitre + u"\nPIECES JUSTIFICATIVES DES RECETTES (ORDRES DE RECETTES ET ATTENUATIONS DE RECETTES)"_s;
// The longest title: the year line followed by two more lines. The line breaks count in the
// comparison, since Titre trims the ends of the text and leaves its inside alone.
const QString TitreOrdres = AnneeTitre +
                            u"\nPIECES JUSTIFICATIVES DES COMPTES DES CLASSES 1, 2 ET 4\n"_s
                            u"ORDRES DE PAIEMENT ETABLIS PAR L'ORDONNATEUR OU L'AGENT COMPTABLE"_s;

// What element `nom` prints on `page`, its lines joined ("masqué" when it prints nothing there).
QString Texte(const QList<LigneLue>& lignes, const QString& nom, int page) {
    // An element printed with blank text still adds an entry, so the result is then an empty
    // string and not "masqué". LesTitresSuiventLaSection relies on that difference to tell an
    // element that is present from one that is hidden.
    QStringList textes;
    for (const LigneLue& ligne : lignes)
        if (ligne.Page == page && ligne.Montre(nom))
            textes << ligne.Texte(nom);
    return textes.isEmpty() ? u"masqué"_s : textes.join(u'\n');
}

// The title of a page, its blank last line left out.
QString Titre(const QList<LigneLue>& lignes, int page) {
    // A page that does not print the title gives "masqué", which trimming leaves as it is; an
    // empty result therefore means the title is printed but blank, as expected on the cover.
    return Texte(lignes, u"ppmTitre"_s, page).trimmed();
}

// The cells of a row of a service page: code, designation and the seven counts.
QString LigneService(const LigneLue& ligne, const QString& prefixe) {
    // The prefix picks the section: "ppDep" reads ppDepDBCODE, then ppDepDBN0 to ppDepDBN6, and
    // gives for example "DA 2 1 5 8 1 5 6". The fourth count is the sum of the three before it (2
    // + 1 + 5) and the seventh the sum of the two before it (1 + 5).
    QStringList cellules{ligne.Texte(prefixe + u"DBCODE"_s)};
    for (int i = 0; i < 7; ++i)
        cellules << ligne.Texte(prefixe + u"DBN"_s + QString::number(i));
    return cellules.join(u' ');
}

// An establishment of the test's own whose supporting documents are counted by hand:
// - expenses, service "DA" (type 'G'): mandates 1 (3 attachments, two lines in the service) and 2 (2
//   attachments), one re-imputation counted and one budgetary left out, one reversal order of two lines
//   (4 and 1 attachments): 2 1 5 8 1 5 6; services "DB" (type 'I', capital) and "DC" (type 'S') without
//   any order: all zeros; journal bordereaux: mandates no 3, reversals no 2;
// - receipts, service "RA" (type 'G'): receipt order 1 (2 attachments) reached both by an entry and by a
//   memo, order 2 (1 attachment) by an external invoice, a reduction order (1 attachment): 2 0 3 5 1 1 2;
//   bordereaux: receipts no 5, reductions no 1;
// - payment orders on one link account: orders 1 (2 + 1 attachments) and 2 (none), bordereau no 4;
// - every document of the list carries 1 attachment, the schedule 2.
class Bordereau : public TestAvecBase {
protected:
    // The order matters: the establishment comes before the rows that carry its id, CreerOrdanel
    // before the update of the attachment counts, and Entrer after everything, so that the
    // establishment becomes current with its SIRET, its signatories and its documents already
    // written.
    void SetUp() override {
        TestAvecBase::SetUp();
        etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab);
        f.Executer(
            u"UPDATE ETABLISSEMENTS SET SIRET = '19690001200011', CHEF_ETABLISSEMENT = 'M. Paul Durand',"
            u" COMPTABLE = 'Mme Anne Roux' WHERE ETABLISSEMENT_ID = :E"_s,
            {{u"E"_s, etab}});
        ordanel = f.CreerOrdanel(etab);
        // Users 1 and 2 each get the profile of the same number on the new establishment: 1 is the
        // user with full rights in these tests, 2 the reader.
        for (const int id : {1, 2})
            f.Inserer(u"ACCEDE"_s,
                      {{u"UTILISATEUR_ID"_s, id}, {u"ETABLISSEMENT_ID"_s, etab}, {u"PROFIL_ID"_s, id}});
        // This is an update, so the document rows must already exist once CreerOrdanel has run.
        // Piece 2 is the schedule itself; with 25 documents listed, the general pieces add up to
        // 24 x 1 + 2 = 26 in the recapitulation.
        f.Executer(u"UPDATE EDITES_PIECES SET NB_PJ = IF(PIECE_TAVO_ID = 2, 2, 1) WHERE ORDANEL_ID = :O"_s,
                   {{u"O"_s, ordanel}});
        Depenses();
        Recettes();
        OrdresPaiement();
        f.Entrer(etab);
    }
    // UtilisateurCourant borrows the object held by `utilisateur`, which is destroyed with the
    // fixture right after this. Resetting the global keeps it from pointing at a dead user when
    // the next test starts.
    void TearDown() override { UtilisateurCourant = nullptr; }

    // The code, rank and label belong to the reference row behind the service, hence the join from
    // the service's id. The rank does not decide the printed order alone: "DB" has rank 2 and "DC"
    // rank 3, yet "DC" is expected first because its type is grouped with the general service.
    int Service(const char* code, const char* type, const char* utilisation, int ordre) {
        const int service = f.Service(etab, QString::fromLatin1(type), QString::fromLatin1(utilisation));
        f.Executer(u"UPDATE SERVICES_REFERENCES SR JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = "
                   u"SR.SERVICE_REFERENCE_ID SET SR.CODE = :C, SR.ORDRE = :O, SR.LIBELLE = :L"
                   u" WHERE S.SERVICE_ID = :S"_s,
                   {{u"C"_s, QString::fromLatin1(code)},
                    {u"O"_s, ordre},
                    {u"L"_s, u"Service "_s + QString::fromLatin1(code)},
                    {u"S"_s, service}});
        return service;
    }
    // The number given here is itself a figure of the report: it is printed under the section's
    // totals and added to them. With mandates no 3, the expense total of 8 becomes 11.
    int BordereauJournal(const char* origine, int numero) {
        const int id = FixtureComptable::NouvelId();
        f.Inserer(u"BORDEREAUX"_s, {{u"BORDEREAU_ID"_s, id},
                                    {u"NUMERO"_s, numero},
                                    {u"ETABLISSEMENT_ID"_s, etab},
                                    {u"ORIGINE"_s, QString::fromLatin1(origine)}});
        return id;
    }
    // Creates the mandate and the liquidation attached to it, and returns the liquidation's id,
    // not the mandate's, because the imputation lines hang from the liquidation.
    int Mandat(int bordereau, int numero, int pieces) {
        const int mandat = FixtureComptable::NouvelId();
        f.Inserer(u"MANDATS"_s, {{u"MANDAT_ID"_s, mandat},
                                 {u"BORDEREAU_ID"_s, bordereau},
                                 {u"NUMERO"_s, numero},
                                 {u"NB_PIECES"_s, pieces}});
        const int liquidation = FixtureComptable::NouvelId();
        f.Inserer(
            u"LIQUIDATIONS"_s,
            {{u"LIQUIDATION_ID"_s, liquidation}, {u"ETABLISSEMENT_ID"_s, etab}, {u"MANDAT_ID"_s, mandat}});
        return liquidation;
    }
    // Several lines may share one liquidation, which is how a mandate comes to appear more than
    // once in a service. Without a third argument the line carries no re-imputation.
    int LigneLiquidation(int liquidation, int imputation, const QVariant& reimputation = {}) {
        const int id = FixtureComptable::NouvelId();
        f.Inserer(u"LIQUIDATIONS_IMPUTATIONS"_s, {{u"LIQUIDATION_IMPUTATION_ID"_s, id},
                                                  {u"LIQUIDATION_ID"_s, liquidation},
                                                  {u"IMPUTATION_ID"_s, imputation},
                                                  {u"REIMPUTATION_ID"_s, reimputation}});
        return id;
    }
    // Gives service "DA" its row "2 1 5 8 1 5 6": two mandates, one re-imputation and 3 + 2
    // attachments make 8; one reversal order and 4 + 1 attachments make 6.
    void Depenses() {
        const int da = Service("DA", "G", "D", 1);
        // "DB" and "DC" receive no imputation, so nothing can be charged to them; they are there
        // to show that a service without orders is still printed, with zeros.
        Service("DB", "I", "D", 2);
        Service("DC", "S", "D", 3);
        const int imputation = f.Imputation(etab, da, u"6064"_s);
        const int mandats = BordereauJournal("MD", 3);
        // Mandate 1 ends up with four lines on the same imputation: the two below and the two
        // re-imputed ones of the loop. Its 3 attachments must still count once; summed per line
        // they would give 12.
        const int l1 = Mandat(mandats, 1, 3);
        LigneLiquidation(l1, imputation);
        LigneLiquidation(l1, imputation);
        LigneLiquidation(Mandat(mandats, 2, 2), imputation);
        // One pass for each value of BUDGETAIRE: the "N" re-imputation is the one counted, the "O"
        // one must not be. Were both taken, the second figure of the row would be 2 and the fourth
        // 9.
        for (const char* budgetaire : {"N", "O"}) {
            const int reimputation = FixtureComptable::NouvelId();
            f.Inserer(u"REIMPUTATIONS"_s, {{u"REIMPUTATION_ID"_s, reimputation},
                                           {u"ETAB_ID"_s, etab},
                                           {u"BUDGETAIRE"_s, QString::fromLatin1(budgetaire)}});
            // The line and the re-imputation refer to each other, so the re-imputation is inserted
            // without its line, then the line with the re-imputation's id, and the update closes
            // the loop.
            const int ligne = LigneLiquidation(l1, imputation, reimputation);
            f.Executer(
                u"UPDATE REIMPUTATIONS SET LIQUIDATION_IMPUTATION_ID = :L WHERE REIMPUTATION_ID = :R"_s,
                {{u"L"_s, ligne}, {u"R"_s, reimputation}});
        }
        const int ordre = FixtureComptable::NouvelId();
        f.Inserer(u"ORDRES_REVERSEMENT"_s, {{u"ORDRE_REVERSEMENT_ID"_s, ordre},
                                            {u"BORDEREAU_ID"_s, BordereauJournal("RV", 2)},
                                            {u"NUMERO"_s, 1}});
        // Two lines under a single reversal order: the attachments add up to 5 while the order
        // counts once, which gives 1 + 5 = 6 and not 2 + 5 = 7.
        for (const int pieces : {4, 1})
            f.Inserer(u"REVERSEMENTS"_s, {{u"REVERSEMENT_ID"_s, FixtureComptable::NouvelId()},
                                          {u"ORDRE_REVERSEMENT_ID"_s, ordre},
                                          {u"IMPUTATION_ID"_s, imputation},
                                          {u"ETABLISSEMENT_ID"_s, etab},
                                          {u"NB_PIECES_MODIFIE"_s, pieces}});
    }
    // Each call adds a journal bordereau row of its own, with the same number 5. Two orders are
    // created this way, yet the section expects 5 under its total and not 10: 5 + 5 = 10 for the
    // general total.
    int OrdreRecettes(int numero, int pieces) {
        const int id = FixtureComptable::NouvelId();
        f.Inserer(u"ORDRES_RECETTES"_s, {{u"ORDRE_RECETTES_ID"_s, id},
                                         {u"NUMERO"_s, numero},
                                         {u"BORDEREAU_ID"_s, BordereauJournal("RC", 5)},
                                         {u"NB_PIECES_MODIFIE"_s, pieces}});
        return id;
    }
    // Gives service "RA" its row "2 0 3 5 1 1 2": two receipt orders with 2 + 1 attachments make
    // 5, one reduction order with 1 attachment makes 2.
    void Recettes() {
        const int ra = Service("RA", "G", "R", 1);
        const int imputation = f.Imputation(etab, ra, u"7067"_s);
        // This order is tied to the service twice, by the entry and by the memo that follow.
        // Counted once per path, it would turn 2 orders and 3 attachments into 3 orders and 5
        // attachments.
        const int ordre1 = OrdreRecettes(1, 2);
        const int saisie = FixtureComptable::NouvelId();
        f.Inserer(u"RECETTES_SAISIES"_s, {{u"RECETTE_SAISIE_ID"_s, saisie},
                                          {u"ETABLISSEMENT_ID"_s, etab},
                                          {u"ORDRE_RECETTES_ID"_s, ordre1}});
        f.Inserer(u"RECETTES_IMPUTATIONS"_s, {{u"RECETTE_IMPUTATION_ID"_s, FixtureComptable::NouvelId()},
                                              {u"RECETTE_SAISIE_ID"_s, saisie},
                                              {u"IMPUTATION_ID"_s, imputation}});
        // Unlike an entry, whose imputation sits in a separate RECETTES_IMPUTATIONS row, a memo
        // carries the imputation itself.
        f.Inserer(u"MEMOIRES"_s, {{u"MEMOIRE_ID"_s, FixtureComptable::NouvelId()},
                                  {u"ETABLISSEMENT_ID"_s, etab},
                                  {u"ORDRE_RECETTES_ID"_s, ordre1},
                                  {u"IMPUTATION_ID"_s, imputation}});
        const int facture = FixtureComptable::NouvelId();
        f.Inserer(u"FACTURES_EXT"_s, {{u"FACTURE_EXT_ID"_s, facture},
                                      {u"ETABLISSEMENT_ID"_s, etab},
                                      {u"ORDRE_RECETTES_ID"_s, OrdreRecettes(2, 1)}});
        // Same table as for the entry above, but the row is tied to the external invoice through
        // FACTURE_EXT_ID and leaves RECETTE_SAISIE_ID out. This is the one path that leads to
        // order 2.
        f.Inserer(u"RECETTES_IMPUTATIONS"_s, {{u"RECETTE_IMPUTATION_ID"_s, FixtureComptable::NouvelId()},
                                              {u"FACTURE_EXT_ID"_s, facture},
                                              {u"IMPUTATION_ID"_s, imputation}});
        const int reduction = FixtureComptable::NouvelId();
        f.Inserer(u"ORDRES_ANNUL_RECETTES"_s, {{u"ORDRE_ANNUL_RECETTE_ID"_s, reduction},
                                               {u"BORDEREAU_ID"_s, BordereauJournal("AR", 1)},
                                               {u"NUMERO"_s, 1},
                                               {u"NB_PIECES_MODIFIE"_s, 1}});
        f.Inserer(u"ANNULS_RECETTES_SAISIES"_s, {{u"ANNUL_RECETTE_SAISIE_ID"_s, FixtureComptable::NouvelId()},
                                                 {u"ORDRE_ANNUL_RECETTE_ID"_s, reduction},
                                                 {u"ETABLISSEMENT_ID"_s, etab},
                                                 {u"IMPUTATION_ID"_s, imputation}});
    }
    // Gives account 4718 its figures: 2 orders and 2 + 1 + 0 attachments, so 5, to which bordereau
    // no 4 is added for a general total of 9.
    void OrdresPaiement() {
        const int reference = f.CompteReference(u"4718"_s, {u"PMLOS"_s});
        const int compte = f.Compte(etab, u"4718"_s, reference);
        const int bordereau = BordereauJournal("OP", 4);
        // The first element is written as a std::pair so that the type of the list can be deduced;
        // the second follows it. QList<int>{0} is a list of one payment without attachment, not an
        // empty list: order 2 gets its payment row and counts as an order.
        for (const auto& [numero, pieces] : {std::pair{1, QList<int>{2, 1}}, {2, QList<int>{0}}}) {
            const int ordre = FixtureComptable::NouvelId();
            f.Inserer(
                u"ORDRES_PAIEMENTS"_s,
                {{u"ORDRE_PAIEMENT_ID"_s, ordre}, {u"BORDEREAU_ID"_s, bordereau}, {u"NUMERO"_s, numero}});
            for (const int nombre : pieces)
                f.Inserer(u"PAIEMENTS_MANUELS"_s, {{u"PAIEMENT_ID"_s, FixtureComptable::NouvelId()},
                                                   {u"ORDRE_PAIEMENT_ID"_s, ordre},
                                                   {u"COMPTE_LIAISON_ID"_s, compte},
                                                   {u"NB_PIECES"_s, nombre}});
        }
    }
    // The fixture owns the user and the global merely points at it. The rights are loaded before
    // the user becomes current; calling this again replaces the previous user.
    void Utilisateur(int id) {
        utilisateur = std::make_unique<TUser>(id, u"ESSAI"_s, QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
    }
    // Reads the count from the table, so a test can tell what was saved from what a window
    // displays.
    int NbPJ(int piece) {
        return f
            .Valeur(u"SELECT NB_PJ FROM EDITES_PIECES WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = :P"_s,
                    {{u"O"_s, ordanel}, {u"P"_s, piece}})
            .toInt();
    }
    // The 2 is the schedule's row id, not its printed number: in the list the same document
    // appears as number 1.
    QString Editee() {
        return f
            .Valeur(u"SELECT EDITEE FROM EDITES_PIECES WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = 2"_s,
                    {{u"O"_s, ordanel}})
            .toString();
    }

    FixtureComptable f;
    QString etab;
    int ordanel = 0;
    std::unique_ptr<TUser> utilisateur;
};

// The judge's copy: the counts of each service, of each link account and their recapitulation, worked
// out by hand above; a receipt order reached by two paths and a reversal order of two lines count once.
// A write that fails, then a rollback that fails in turn: the write's failure is the one the caller
// gets, the rollback's is logged.
TEST_F(Bordereau, UneAnnulationEnEchecNeMasquePasLEchecDeLEcriture) {
    TdmBordereauGene module;
    // The grid is filled while the server still accepts everything, so the failures below can come
    // from MajNbPJ alone.
    module.RemplirGrille();
    const ModificationTemporaire ecritureRefusee(
        u"CREATE TRIGGER EDITES_PIECES_REFUS BEFORE UPDATE ON EDITES_PIECES FOR EACH ROW"
        " SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ECRITURE REFUSEE'"_s,
        u"DROP TRIGGER EDITES_PIECES_REFUS"_s);
    // The rollback procedure is replaced by one that fails. The second script rebuilds the
    // procedure with its tracing call and its clean-up of JOURNAL_TRANSACTIONS; it switches the
    // delimiter because the body itself contains semicolons. If the shared procedure changes, this
    // copy must change with it.
    const ModificationTemporaire annulationRefusee(
        u"DROP PROCEDURE rollback_transaction;"
        " CREATE PROCEDURE rollback_transaction() SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ANNULATION REFUSEE'"_s,
        u"DROP PROCEDURE rollback_transaction;\nDELIMITER //\n"
        "CREATE PROCEDURE rollback_transaction() MODIFIES SQL DATA BEGIN"
        " CALL journal_tracer('rollback_transaction');"
        " DELETE FROM JOURNAL_TRANSACTIONS WHERE CONNEXION_ID = CONNECTION_ID(); END //\nDELIMITER ;"_s);
    EnregistreurJournal journal;
    try {
        // The trigger refuses the update, and the rollback that follows is refused too. The line
        // after this one is reached when no exception is thrown, and a test that caught nothing
        // would otherwise pass.
        module.MajNbPJ(2, 5);
        ADD_FAILURE() << "no failure raised";
    } catch (const EMyError& erreur) {
        EXPECT_TRUE(erreur.Message().contains(u"ECRITURE REFUSEE"_s)) << erreur.what();
    }
    // Even with a refused rollback, the connection must not be left marked as in a transaction, or
    // the next write would start in the wrong state.
    EXPECT_FALSE(dmMain->EnTransaction());
    const LigneJournal ligne = journal.unique();
    EXPECT_TRUE(
        ligne.Texte.startsWith(u"VZAL : Annulation de la transaction impossible après un échec : "_s));
    EXPECT_TRUE(ligne.Texte.contains(u"ANNULATION REFUSEE"_s)) << ligne.Texte.toStdString();
}

TEST_F(Bordereau, ExemplaireDuJugeCompteChaquePieceUneFois) {
    TdmBordereauGene module;
    // The first argument selects the copy, 1 for the judge and 0 for the control authorities. With
    // true as the second, the document is prepared without a preview, and the test generates the
    // pages itself.
    module.Initialiser(1, true);
    EXPECT_EQ(module.pprDocument.nomDocument, u"VZ-Bordereau juge du compte"_s);
    const QList<LigneLue> l = LignesDocument(module.pprDocument.generer());

    // A row is recognised by its code element, so headings and totals are skipped and the services
    // stay in printed order, which the comparison below also checks.
    QStringList depenses;
    QStringList recettes;
    for (const LigneLue& ligne : l) {
        if (ligne.Montre(u"ppDepDBCODE"_s))
            depenses << LigneService(ligne, u"ppDep"_s);
        if (ligne.Montre(u"ppRecDBCODE"_s))
            recettes << LigneService(ligne, u"ppRec"_s);
    }
    // The special service "DC" with the general one, before the capital service "DB" whose type sorts
    // between them.
    EXPECT_EQ(depenses.join(u" | "_s), u"DA 2 1 5 8 1 5 6 | DC 0 0 0 0 0 0 0 | DB 0 0 0 0 0 0 0"_s);
    EXPECT_EQ(recettes.join(u" | "_s), u"RA 2 0 3 5 1 1 2"_s);
    // The operating section's heading, then the capital operations'.
    QStringList sections;
    // The double bar in the expected text is a heading entry that is printed but blank; a heading
    // that is not printed would leave no entry at all.
    for (const LigneLue& ligne : l)
        if (ligne.Montre(u"ppDepTitreSection"_s))
            sections << ligne.Texte(u"ppDepTitreSection"_s);
    EXPECT_EQ(sections.join(u'|'),
              u"Services budgétaires|Section de Fonctionnement||Section Opérations en capital"_s);

    // Takes the first place in the document where the element is printed. The word "absent" makes
    // a missing total fail the comparison visibly, where an empty text could be mistaken for a
    // blank cell.
    const auto total = [&l](const QString& nom) {
        for (const LigneLue& ligne : l)
            if (ligne.Montre(nom))
                return ligne.Texte(nom);
        return u"absent"_s;
    };
    // Column totals, the journal bordereaux under the totals, the general totals.
    EXPECT_EQ(total(u"ppDepTotal03"_s) + u' ' + total(u"ppDepTotal13"_s) + u' ' + total(u"ppDepTotal23"_s),
              u"8 3 11"_s);
    // Reversals: the 6 of service "DA" plus bordereau no 2 gives 8. Together with the 11 of the
    // mandates this is the 19 shown for expenses in the recapitulation.
    EXPECT_EQ(total(u"ppDepTotal06"_s) + u' ' + total(u"ppDepTotal16"_s) + u' ' + total(u"ppDepTotal26"_s),
              u"6 2 8"_s);
    // Receipts: 5 plus bordereau no 5 gives 10, and reductions 2 plus bordereau no 1 gives 3,
    // hence the 13 of the recapitulation.
    EXPECT_EQ(total(u"ppRecTotal23"_s) + u' ' + total(u"ppRecTotal26"_s), u"10 3"_s);
    // The account cell holds more than its number, so its first four characters alone are
    // compared. Two orders and three attachments give 5.
    EXPECT_EQ(total(u"ppOpDBNUMERO"_s).left(4) + u' ' + total(u"ppOpDBORDRES"_s) + u' ' +
                  total(u"ppOpDBPIECES"_s) + u' ' + total(u"ppOpDBTOTAL"_s),
              u"4718 2 3 5"_s);
    EXPECT_EQ(total(u"ppOpBordereaux"_s) + u' ' + total(u"ppOpTotalGeneral"_s), u"4 9"_s);
    // General pieces 25 documents (24 at 1, the schedule at 2), expenses 19, receipts 13, payments 9.
    EXPECT_EQ(total(u"ppRecap0"_s) + u' ' + total(u"ppRecap1"_s) + u' ' + total(u"ppRecap2"_s) + u' ' +
                  total(u"ppRecap3"_s) + u' ' + total(u"ppRecap4"_s),
              u"26 19 13 9 67"_s);
    // Judge's copy: the schedule's own row with its count, the judge's comment.
    const LigneLue premier = LigneOu(l, u"ppDBListeNUMERO"_s, u"1"_s);
    EXPECT_EQ(premier.Texte(u"ppmDesignation"_s), u"Bordereau général des pièces"_s);
    EXPECT_EQ(premier.Texte(u"ppDBListeNB_PJ"_s), u"2"_s);
    EXPECT_EQ(total(u"ppmCommentaire"_s), u"Exemplaire destiné au juge du Compte ou pôle d'apurement"_s);
    const LigneLue logements = LigneOu(l, u"ppDBListeNUMERO"_s, u"20"_s);
    EXPECT_EQ(logements.Texte(u"ppmDesignation"_s), u"Etat de consommation des logements"_s);
    // The search covers all the designations of the page that lists the housing statement, so the
    // heading must be there and must not be repeated for each document under it.
    EXPECT_EQ(Texte(l, u"ppmDesignation"_s, logements.Page).count(u"POUR UNE GESTION SCINDEE"_s), 1);
}

// The titles and header labels follow the section, not the page number: with a list of two pages, its
// second page keeps the list's title, and each later section its own. The cover shows the SIRET and no
// page number; the other pages number from 1.
TEST_F(Bordereau, LesTitresSuiventLaSection) {
    // Adds twenty documents, ids 901 to 920, to each ordanel so that the list runs over one page:
    // the usual 25 fit on a single one. They carry 0 attachments. The undo script deletes the
    // EDITES_PIECES rows first, since they refer to the documents.
    const ModificationTemporaire documents(
        u"INSERT INTO PIECES_TAVO (PIECE_TAVO_ID, NUMERO, LIBELLE, NB_PJ_DEFAUT, BORDEREAU_GENERAL, "
        u"EDITION_GLOBALE)"
        u" SELECT 900 + SEQ, CONCAT('E', SEQ), CONCAT('Document d''essai ', SEQ), 0, 100 + SEQ, 0"
        u" FROM seq_1_to_20; INSERT INTO EDITES_PIECES (ORDANEL_ID, PIECE_TAVO_ID, NB_PJ, EDITEE)"
        u" SELECT O.ORDANEL_ID, P.PIECE_TAVO_ID, 0, 'N' FROM ORDANELS O, PIECES_TAVO P WHERE P.PIECE_TAVO_ID > 900"_s,
        u"DELETE FROM EDITES_PIECES WHERE PIECE_TAVO_ID > 900; DELETE FROM PIECES_TAVO WHERE PIECE_TAVO_ID > 900"_s);
    TdmBordereauGene module;
    module.Initialiser(1, true);
    const TDocumentRapport document = module.pprDocument.generer();
    const QList<LigneLue> l = LignesDocument(document);
    // The section of each page, by what its body shows.
    QStringList pages;
    // Each page is named after the element its body shows. When the title does not match, the
    // title found is stored in place of the section's name, so the final comparison shows what was
    // printed; "?" marks a page whose body was not recognised.
    for (int page = 1; page <= document.nombrePages(); ++page) {
        const auto montre = [&l, page](const QString& nom) { return Texte(l, nom, page) != u"masqué"_s; };
        const QString titre = Titre(l, page);
        QString section = u"?"_s;
        if (montre(u"pplBGPresentePar"_s))
            section = titre.isEmpty() ? u"couverture"_s : u"couverture titrée"_s;
        else if (montre(u"ppDBListeNUMERO"_s))
            section = titre == TitreListe ? u"liste"_s : titre;
        else if (montre(u"ppDepDBCODE"_s))
            section = titre == TitreDepenses ? u"dépenses"_s : titre;
        else if (montre(u"ppRecDBCODE"_s))
            section = titre == TitreRecettes ? u"recettes"_s : titre;
        else if (montre(u"ppOpDBNUMERO"_s))
            section = titre == TitreOrdres ? u"paiements"_s : titre;
        else if (montre(u"ppRecap0"_s))
            section = titre == u"RECAPITULATIF"_s ? u"récapitulatif"_s : titre;
        pages << section;
        // The cover is page 1 and has no number, so page 2 prints 1, page 3 prints 2 and so on.
        EXPECT_EQ(Texte(l, u"pplNumPage"_s, page), page == 1 ? u"masqué"_s : QString::number(page - 1));
        EXPECT_EQ(Texte(l, u"pplNumPiece"_s, page), page == 1 ? u"masqué"_s : u"1"_s);
        EXPECT_EQ(Texte(l, u"pplSiret"_s, page), page == 1 ? u"19690001200011"_s : u"masqué"_s);
    }
    // With a single list page, the case this test is about, a second page keeping its title, would
    // not occur.
    EXPECT_GE(pages.count(u"liste"_s), 2);
    // Keeps the first occurrence of each name, so the joined text gives the order in which the
    // sections first appear, however many pages each one takes.
    pages.removeDuplicates();
    EXPECT_EQ(pages.join(u", "_s), u"couverture, liste, dépenses, recettes, paiements, récapitulatif"_s);
    EXPECT_EQ(Texte(l, u"pplOrdonnateur"_s, 1), u"M. Paul Durand, Ordonnateur"_s);
    EXPECT_EQ(Texte(l, u"pplAgentComptable"_s, 1), u"Mme Anne Roux, Agent comptable"_s);
    // The list's headings on each of its pages.
    EXPECT_EQ(Texte(l, u"ppListeTitre1a"_s, 3), u"Désignation des pièces"_s);
}

// The control authorities' copy: the cover and the list alone; the schedule's own row is called out and
// counts no attachment there. An annex budget lists neither the cash count nor the deposit accounts.
TEST_F(Bordereau, ExemplaireDesAutoritesEtBudgetAnnexe) {
    // The ordinary establishment goes first, because the change to an annex budget is made on the
    // same row and stays for the rest of the test.
    for (const bool annexe : {false, true}) {
        SCOPED_TRACE(annexe ? "budget annexe" : "établissement");
        if (annexe) {
            f.Executer(u"UPDATE ETABLISSEMENTS SET TYPE_STRUCTURE = 3 WHERE ETABLISSEMENT_ID = :E"_s,
                       {{u"E"_s, etab}});
            // The establishment is entered again after the update, so that the current one
            // reflects the new structure type before the module is created.
            f.Entrer(etab);
        }
        TdmBordereauGene module;
        module.Initialiser(0, true);
        EXPECT_EQ(module.pprDocument.nomDocument, u"VZ-Bordereau Autorites"_s);
        const TDocumentRapport document = module.pprDocument.generer();
        const QList<LigneLue> l = LignesDocument(document);
        QStringList numeros;
        for (const LigneLue& ligne : l)
            if (ligne.Montre(u"ppDBListeNUMERO"_s))
                numeros << ligne.Texte(u"ppDBListeNUMERO"_s);
        EXPECT_EQ(numeros.contains(u"15"_s), !annexe);
        EXPECT_EQ(numeros.contains(u"16"_s), !annexe);
        // Numbers 15 and 16 are the two documents left out for an annex budget: 25 - 2 = 23.
        // Checking the size as well shows that nothing else disappeared.
        EXPECT_EQ(numeros.size(), annexe ? 23 : 25);
        const LigneLue premier = LigneOu(l, u"ppDBListeNUMERO"_s, u"1"_s);
        EXPECT_EQ(premier.Texte(u"ppmDesignation"_s), u"Bordereau général des pièces (1)"_s);
        // SetUp stored 2 for the schedule, so this 0 is decided for this copy and is not what the
        // table holds.
        EXPECT_EQ(premier.Texte(u"ppDBListeNB_PJ"_s), u"0"_s);
        for (const LigneLue& ligne : l)
            EXPECT_FALSE(ligne.Montre(u"ppDepDBCODE"_s) || ligne.Montre(u"ppRecap0"_s));
        EXPECT_EQ(Texte(l, u"ppmCommentaire"_s, document.nombrePages()),
                  u"Exemplaire destiné aux autorités de contrôle\n(1) Ces pièces ne sont pas à produire à "
                  u"l'occasion de la transmission du ordanel aux autorités de contrôle."_s);
        EXPECT_EQ(Titre(l, 2), TitreListe);
        // The cover and the list, on one page.
        EXPECT_EQ(document.nombrePages(), 2);
    }
}

// The schedule is marked printed only after a complete print to a printer by a user with full rights.
TEST_F(Bordereau, MarquageApresUneImpressionComplete) {
    // One row per condition: the mark needs the print button, an outcome of "Imprime" and full
    // rights. The first three cases each lack one of them, the last has all three.
    struct Cas {
        const char* nom;
        int utilisateur; // 1 full rights, 2 read-only
        bool imprimer;
        TEtat issue;
        bool marque;
    };
    const Cas cas[] = {{"aperçu refermé", 1, false, TEtat::Imprime, false},
                       {"imprimé dans un fichier", 1, true, TEtat::Fichier, false},
                       {"lecteur", 2, true, TEtat::Imprime, false},
                       {"droits complets", 1, true, TEtat::Imprime, true}};
    TInstallationImprimante imprimante;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The cases share one database, so the mark is put back to "N" first; otherwise a mark
        // left by one case would be read as the result of the next.
        f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N' WHERE ORDANEL_ID = :O"_s, {{u"O"_s, ordanel}});
        Utilisateur(c.utilisateur);
        imprimante.imprimante().reponse = {c.issue, {}};
        // The printer is shared by all the cases as well; without this the count of one job below
        // would include earlier jobs.
        imprimante.imprimante().travaux.clear();
        EnregistreurMessages messages;
        TdmBordereauGene module;
        const bool imprimer = c.imprimer;
        // The callback is set up before Initialiser, which opens the preview. `vu` tells
        // afterwards whether the preview was really shown: without that check, a preview that
        // never opened would look like one that was closed without printing.
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        });
        module.Initialiser(1, false);
        EXPECT_TRUE(*vu);
        EXPECT_EQ(Editee(), c.marque ? u"O"_s : u"N"_s);
        // The file and the reader's print both produce a job like the full-rights one; what sets
        // the cases apart is the mark, not the printing.
        if (c.imprimer) {
            ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
            EXPECT_EQ(imprimante.imprimante().travaux.first().nomDocument, u"VZ-Bordereau juge du compte"_s);
        }
        EXPECT_FALSE(dmMain->EnTransaction());
    }
    // Prepared for the complete edition, it is never marked here.
    Utilisateur(1);
    TdmBordereauGene module;
    module.Initialiser(1, true);
    f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N' WHERE ORDANEL_ID = :O"_s, {{u"O"_s, ordanel}});
    EXPECT_EQ(Editee(), u"N"_s);
}

// The list window: the documents with their counts; a count saved from the dialog; a save the server
// refuses keeps the dialog open with the count typed; without a SIRET the copy is not asked.
TEST_F(Bordereau, FenetreEtCorrectionDesPiecesJointes) {
    CadreMdi cadre;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    Utilisateur(1);
    ASSERT_TRUE(OuvrirVisuBordereauGene(u"Bordereau Général"_s, fmReadWrite));
    auto* fenetre = ChercherVisu<TfrmVisuBordereauGene>();
    ASSERT_NE(fenetre, nullptr);
    const QAbstractItemModel* liste = fenetre->DBGrid_VisuListe->model();
    ASSERT_EQ(liste->rowCount(), 25);
    // Columns 0 and 3 are in the model but hidden from the user; the designation is in column 1
    // and the count in column 2, as the checks below read them.
    EXPECT_TRUE(fenetre->DBGrid_VisuListe->isColumnHidden(0));
    EXPECT_TRUE(fenetre->DBGrid_VisuListe->isColumnHidden(3));
    EXPECT_EQ(liste->headerData(2, Qt::Horizontal).toString(), u"Nb de pièces jointes"_s);
    EXPECT_EQ(liste->index(12, 1).data().toString(), u"Variation des stocks et en-cours"_s);
    EXPECT_TRUE(fenetre->ActionModifier->isEnabled());

    fenetre->PositionnerSurId(5);
    // Registered before ActionModifierExecute because the dialog is modal: the checks inside run
    // while that call is still waiting for the dialog to close.
    auto vu = PendantLaModale<TfrmDetailBordereauGene>([](TfrmDetailBordereauGene& dialogue) {
        EXPECT_EQ(dialogue.EdDocument->text(), u"Développement des produits"_s);
        EXPECT_EQ(dialogue.SpNbPJ->maximum(), 999);
        dialogue.SpNbPJ->setValue(7);
        dialogue.btOk->click();
    });
    fenetre->ActionModifierExecute();
    // If the dialog had not opened, the expectations in the callback would simply not have run, so
    // this line is what makes them count.
    EXPECT_TRUE(*vu);
    // The count went from the 1 written by SetUp to 7. It is checked in the table, then in the
    // grid, where piece 5 must still be the current row after the refresh.
    EXPECT_EQ(NbPJ(5), 7);
    EXPECT_EQ(fenetre->GetIdCourant(), 5);
    EXPECT_EQ(liste->index(fenetre->dsGrilleVisu->Courant(), 2).data().toInt(), 7);

    {
        // The inner block limits the trigger's life, so the refusal applies to this one save and
        // the rest of the test runs on an unchanged table.
        const ModificationTemporaire refus(
            u"CREATE TRIGGER essai_refus_nbpj BEFORE UPDATE ON EDITES_PIECES FOR EACH ROW"
            u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nombre refuse par le serveur'"_s,
            u"DROP TRIGGER IF EXISTS essai_refus_nbpj"_s);
        vu = PendantLaModale<TfrmDetailBordereauGene>([](TfrmDetailBordereauGene& dialogue) {
            dialogue.SpNbPJ->setValue(12);
            dialogue.btOk->click();
            // The click is handled before it returns, so the refusal has already happened here:
            // the dialog must still be open with the 12 typed in it. It then has to be cancelled,
            // or the modal call would not return.
            EXPECT_TRUE(dialogue.isVisible());
            EXPECT_EQ(dialogue.SpNbPJ->value(), 12);
            dialogue.btAnnuler->click();
        });
        fenetre->ActionModifierExecute();
        EXPECT_TRUE(*vu);
    }
    EXPECT_EQ(NbPJ(5), 7);
    // One message for the whole test so far: the first save went through silently and the refused
    // one was reported once.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().texte.contains(u"Nombre refuse par le serveur"_s));
    EXPECT_EQ(journal.unique().Emplacement, u"TfrmDetailBordereauGene.modifier"_s);
    EXPECT_FALSE(dmMain->EnTransaction());

    // Empties the SIRET of the establishment held in memory, not the one in the table, which is
    // enough for the print action to refuse.
    EtablissementCourant->Siret.clear();
    // The dialog is not expected; the callback cancels it so that, should it open after all, the
    // test fails on `vu` instead of waiting for ever.
    vu = PendantLaModale<TfrmdetailChoixDestBordereauGene>(
        [](TfrmdetailChoixDestBordereauGene& dialogue) { dialogue.btAnnuler->click(); });
    fenetre->ActionImprimerExecute();
    // Lets pending events run first, so that a dialog opened with a delay would be noticed before
    // `vu` is read.
    QApplication::processEvents();
    EXPECT_FALSE(*vu);
    EXPECT_EQ(messages.messages().last().texte,
              u"Vous devez renseigner le numéro SIRET dans les paramètres établissement."_s);
}

// Below full rights the counts are read, not corrected.
TEST_F(Bordereau, LecteurSansCorrection) {
    CadreMdi cadre;
    Utilisateur(2);
    // The window is opened read-only for a user whose own profile is read-only too.
    ASSERT_TRUE(OuvrirVisuBordereauGene(u"Bordereau Général"_s, fmReadOnly));
    auto* fenetre = ChercherVisu<TfrmVisuBordereauGene>();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_FALSE(fenetre->ActionModifier->isEnabled());
    // Printing stays available to a reader; as MarquageApresUneImpressionComplete shows, such a
    // print leaves the schedule unmarked.
    EXPECT_TRUE(fenetre->ActionImprimer->isEnabled());
}

} // namespace
