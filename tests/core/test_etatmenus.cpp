/*
 * Runs the refresh of the main window's menus against a test database and checks which actions end
 * up enabled or hidden, which messages appear and which year-end flags are rewritten. A test
 * writes its rows through the fixture, logs a user in with Entrer, calls Actualiser and compares
 * sorted lists of action names. The helpers share the establishment held in etab, so it has to be
 * set before the year-end account is written or the session entered. EtatMenus covers accounting
 * preconditions, fixed rules and profiles, while EtatOrdanel adds a small ledger to check how the
 * control and balance flags follow the accounts.
 */
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UActionsMain.h"
#include "UGlobals.h"
#include "UdmEtatMenus.h"
#include "UdmMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace {

using TEtatOrdre = FixtureComptable::TEtatOrdre;

// Shown when the preconditions hold but the control flag is N. The first entry into the
// establishment stays silent, as ControleNonRealise checks.
const QString NonControle = QStringLiteral("Le contrôle n'a pas été réalisé ou rend un état bloquant.");

// The actions that stay enabled whatever the state: the establishment choice and the refresh (with
// quitting, which has no category).
const QStringList Toujours = {QStringLiteral("ActionActualiserMenus"),
                              QStringLiteral("ActionSelectionnerEtablissement")};

// Sorting both the actual and the expected names makes the comparison independent of creation
// order. Duplicates are kept, so a name listed twice still makes the lists differ.
QStringList Tri(QStringList liste) {
    liste.sort();
    return liste;
}

// The main window's actions for a new establishment of the demo agency whose budget is executory and
// where nothing is pending; each test writes the case it needs on top.
class EtatMenus : public TestAvecBase {
protected:
    // The order matters: the fixture is built once the base class has set up, and the
    // establishment and its budget are written through f, which must exist by then.
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        CreerActionsMain(&m_actions);
        etab = NouvelEtablissement();
        Budget(etab, QStringLiteral("EXECUTOIRE"));
    }

    // ReglesFixes changes these two globals, so they go back to the values of its mainland case
    // and cannot affect the tests that follow.
    void TearDown() override {
        CodeReseau = 2;
        CodeMetropole = QLatin1Char('M');
        f.reset();
    }

    // Creates the establishment with its access rows but without a budget, so a caller that needs
    // the preconditions to hold must also call Budget. Users 1, 2 and 3 receive the profile with
    // their own number, which is what lets one establishment serve the three logins of
    // DroitsDuProfil.
    QString NouvelEtablissement(int typeStructure = 2, const QString& comptaBud = QStringLiteral("O")) {
        const QString id = FixtureComptable::NouvelEtablissement();
        f->Etablissement(id, QStringLiteral("0690001A"), typeStructure, comptaBud);
        for (int utilisateur : {1, 2, 3})
            f->Inserer(QStringLiteral("ACCEDE"), {{QStringLiteral("UTILISATEUR_ID"), utilisateur},
                                                  {QStringLiteral("ETABLISSEMENT_ID"), id},
                                                  {QStringLiteral("PROFIL_ID"), utilisateur}});
        return id;
    }

    // The budget is a pair of rows sharing one operation id: OPERATIONS carries the establishment,
    // OPERATIONS_BI the state. Cases that change or remove the budget therefore find the second
    // row through the first.
    void Budget(const QString& etablissement, const QString& etat) {
        const int operation = FixtureComptable::NouvelId();
        f->Inserer(QStringLiteral("OPERATIONS"), {{QStringLiteral("OPERATION_ID"), operation},
                                                  {QStringLiteral("ETABLISSEMENT_ID"), etablissement},
                                                  {QStringLiteral("ORIGINE"), QStringLiteral("I")}});
        f->Inserer(QStringLiteral("OPERATIONS_BI"), {{QStringLiteral("OPERATION_ID"), operation},
                                                     {QStringLiteral("PROVISOIRE_EXECUTOIRE"), etat}});
    }

    // The year-end account with its flags: CONTROLE, SOLDE6_7, SOLDE_MANUEL ("OON"...).
    int Ordanel(const QString& drapeaux) {
        // The demo year has the year-end account of some establishments already.
        const QVariant existant =
            f->Valeur(QStringLiteral("SELECT ORDANEL_ID FROM ORDANELS WHERE ETABLISSEMENT_ID = :E"),
                      {{QStringLiteral("E"), etab}});
        // Reusing the existing row keeps a single year-end account for the establishment; creating
        // one blindly could give a second.
        const int id = existant.isNull() ? f->CreerOrdanel(etab) : existant.toInt();
        // REMONTEE_FAITE is set to O whatever the flags, so that a test can see the refresh take
        // it back. With "OON" the row becomes CONTROLE = O, SOLDE6_7 = O, SOLDE_MANUEL = N, and
        // Drapeaux reads "OONO" until something changes it.
        f->Executer(QStringLiteral("UPDATE ORDANELS SET CONTROLE = :C, SOLDE6_7 = :S, SOLDE_MANUEL = :M, "
                                   "REMONTEE_FAITE = 'O' WHERE ORDANEL_ID = :ID"),
                    {{QStringLiteral("C"), drapeaux.mid(0, 1)},
                     {QStringLiteral("S"), drapeaux.mid(1, 1)},
                     {QStringLiteral("M"), drapeaux.mid(2, 1)},
                     {QStringLiteral("ID"), id}});
        return id;
    }

    // Reads the flags back from the database rather than from the session's object. The result has
    // four letters, one more than Ordanel takes: the last is REMONTEE_FAITE.
    QString Drapeaux(int ordanel) {
        return f
            ->Valeur(QStringLiteral(
                         "SELECT CONCAT(CONTROLE, SOLDE6_7, SOLDE_MANUEL, REMONTEE_FAITE) FROM ORDANELS "
                         "WHERE ORDANEL_ID = :ID"),
                     {{QStringLiteral("ID"), ordanel}})
            .toString();
    }

    // Logs the user in, enters the establishment as the session's and loads his rights there.
    void Entrer(const QString& utilisateur = QStringLiteral("ADMIN"),
                const QString& motDePasse = QStringLiteral("admin2016")) {
        // A failed assertion leaves this helper but not the test that called it, so a wrong login
        // is reported here and the following expectations then run without the new session.
        ASSERT_TRUE(dmMain->VerifierUtilisateur(utilisateur, motDePasse));
        f->Entrer(etab);
        UtilisateurCourant->ChargerDroits();
    }

    // Builds a new TEtatMenus for the call but hands it the same actions, so their enabled and
    // visible states carry over from one refresh to the next. The result tells whether the session
    // can go on, not whether messages were shown.
    bool Actualiser(bool premiereEntree = false) {
        TEtatMenus etat(&m_actions);
        return etat.Actualiser(premiereEntree);
    }

    // The enabled actions of the documents' categories.
    QStringList ActionsDocuments() const {
        // The actions in Toujours belong to these categories, hence their presence in the expected
        // lists. ActionQuitter has no category and is left out, so it needs a check of its own.
        QStringList noms;
        for (const QAction* action : m_actions.findChildren<QAction*>()) {
            const QString categorie = CategorieAction(action);
            if (action->isEnabled() &&
                (categorie == CategoriesActions::Ordanel || categorie == CategoriesActions::Ordanel2))
                noms << action->objectName();
        }
        return Tri(noms);
    }

    QStringList Masquees() const {
        // Looks at the visible property across all categories, independently of what the state
        // enables. The comparison is exact: one action hidden in excess fails as surely as one
        // missing.
        QStringList noms;
        for (const QAction* action : m_actions.findChildren<QAction*>()) {
            if (!action->isVisible())
                noms << action->objectName();
        }
        return Tri(noms);
    }

    // Searches by object name and gives a null pointer when nothing matches. The tests dereference
    // the result directly, so the name has to be spelled exactly as the action was created.
    QAction* Action(const QString& nom) const { return m_actions.findChild<QAction*>(nom); }

    // Every document action, except those given.
    static QStringList ToutesSauf(const QStringList& exclues) {
        // The expected list is derived from the application's own definitions, so a new document
        // action is expected to be enabled after the control unless a test names it among the
        // exceptions.
        QStringList noms;
        for (const TDefinitionAction& definition : DefinitionsActionsMain()) {
            if ((definition.Categorie == CategoriesActions::Ordanel ||
                 definition.Categorie == CategoriesActions::Ordanel2) &&
                !exclues.contains(definition.Nom))
                noms << definition.Nom;
        }
        return Tri(noms);
    }

    // Created in SetUp and released in TearDown, so the helpers that use it can run only between
    // the two.
    std::unique_ptr<FixtureComptable> f;
    // Records the messages shown. Tests that refresh several times empty it after logging in, so
    // that the list holds what the next refresh produced and nothing earlier.
    EnregistreurMessages m_messages;
    // Parent object under which the actions are looked up by name or enumerated.
    QObject m_actions;
    // The establishment the helpers work on. Loops replace it for each case, which keeps the rows
    // of one case from weighing on the next.
    QString etab;
};

// ---- Accounting preconditions

struct Prealable {
    // Appended to the failed expectations, since the cases share one loop and the line number
    // alone would not tell which one failed.
    const char* nom;
    // Writes the pending rows for the establishment it receives. It runs after the budget and the
    // year-end account exist, so it may alter them as well as add to them.
    std::function<void(FixtureComptable&, const QString&)> cas;
    QString avertissement; // empty: the preconditions hold
};

// Budget rows of the establishment, written with the columns of each case.
int Ligne(FixtureComptable& f, const QString& table, const QString& cle, QVariantMap colonnes) {
    // The map is taken by value so that the key can be added without touching the caller's copy.
    // The new id is returned because several cases chain rows, for example a liquidation and then
    // its line.
    const int id = FixtureComptable::NouvelId();
    colonnes[cle] = id;
    f.Inserer(table, colonnes);
    return id;
}

// An empty mandate means the liquidation still awaits one; cases that test something else pass 1
// so that this warning does not appear as well.
int Liquidation(FixtureComptable& f, const QString& etab, const QVariant& mandat,
                const QVariant& rejet = {}) {
    return Ligne(f, QStringLiteral("LIQUIDATIONS"), QStringLiteral("LIQUIDATION_ID"),
                 {{QStringLiteral("ETABLISSEMENT_ID"), etab},
                  {QStringLiteral("MANDAT_ID"), mandat},
                  {QStringLiteral("REJET_ID"), rejet}});
}

// The line is what makes a liquidation count as pending: without it, the case "liquidation without
// lines" expects no warning.
int LigneLiquidation(FixtureComptable& f, int liquidation, const QVariant& reimputation = {}) {
    return Ligne(f, QStringLiteral("LIQUIDATIONS_IMPUTATIONS"), QStringLiteral("LIQUIDATION_IMPUTATION_ID"),
                 {{QStringLiteral("LIQUIDATION_ID"), liquidation},
                  {QStringLiteral("IMPUTATION_ID"), 1},
                  {QStringLiteral("REIMPUTATION_ID"), reimputation}});
}

// An empty order leaves the receipt pending.
int RecetteSaisie(FixtureComptable& f, const QString& etab, const QVariant& ordre) {
    return Ligne(f, QStringLiteral("RECETTES_SAISIES"), QStringLiteral("RECETTE_SAISIE_ID"),
                 {{QStringLiteral("ETABLISSEMENT_ID"), etab}, {QStringLiteral("ORDRE_RECETTES_ID"), ordre}});
}

// An empty order makes the memoir itself pending; Rectificatif passes 1 so that it is not.
int Memoire(FixtureComptable& f, const QString& etab, const QVariant& ordre) {
    return Ligne(f, QStringLiteral("MEMOIRES"), QStringLiteral("MEMOIRE_ID"),
                 {{QStringLiteral("ETABLISSEMENT_ID"), etab},
                  {QStringLiteral("ORDRE_RECETTES_ID"), ordre},
                  {QStringLiteral("IMPUTATION_ID"), 1}});
}

// The memoir gets order 1, so only the correction is left without one. The sign of the amount
// picks the warning: "12" is reported among the receipt orders, "-5" among the reduction orders.
void Rectificatif(FixtureComptable& f, const QString& etab, const char* montant) {
    Ligne(f, QStringLiteral("RECTIFS_MEMOIRE"), QStringLiteral("RECTIF_MEMOIRE_ID"),
          {{QStringLiteral("MEMOIRE_ID"), Memoire(f, etab, 1)},
           {QStringLiteral("ETABLISSEMENT_ID"), etab},
           {QStringLiteral("MONTANT"), QString::fromLatin1(montant)}});
}

// The establishment column is ETAB_ID here, unlike the neighbouring tables. The letter N marks an
// accounting re-imputation, which waits for a printed certificate, and O a budgetary one, which
// waits for its validation date.
int Reimputation(FixtureComptable& f, const QString& etab, const QString& budgetaire,
                 const QVariant& certificat, const QVariant& validation, const QVariant& rejet = {}) {
    return Ligne(f, QStringLiteral("REIMPUTATIONS"), QStringLiteral("REIMPUTATION_ID"),
                 {{QStringLiteral("ETAB_ID"), etab},
                  {QStringLiteral("BUDGETAIRE"), budgetaire},
                  {QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), certificat},
                  {QStringLiteral("DATE_VALIDATION"), validation},
                  {QStringLiteral("REJET_ID"), rejet}});
}

// An empty edition date means the certificate has not been printed, which keeps its re-imputation
// pending.
int Certificat(FixtureComptable& f, const QString& etab, const QVariant& edition) {
    return Ligne(f, QStringLiteral("CERTIFICATS_REIMPUTATION"), QStringLiteral("CERTIFICAT_REIMPUTATION_ID"),
                 {{QStringLiteral("ETABLISSEMENT_ID"), etab},
                  {QStringLiteral("NUMERO"), 1},
                  {QStringLiteral("DATE_EDITION"), edition}});
}

// The operation has origin M, where the initial budget written by Budget has I, and it belongs to
// no DBM yet. The value of io chooses the warning: N for a budget modification, O for an office
// entry, and none at all when it is empty.
void OperationDBM(FixtureComptable& f, const QString& etab, const QVariant& io) {
    const int operation =
        Ligne(f, QStringLiteral("OPERATIONS"), QStringLiteral("OPERATION_ID"),
              {{QStringLiteral("ETABLISSEMENT_ID"), etab}, {QStringLiteral("ORIGINE"), QStringLiteral("M")}});
    f.Inserer(QStringLiteral("OPERATIONS_DBM"), {{QStringLiteral("OPERATION_ID"), operation},
                                                 {QStringLiteral("DBM_ID"), QVariant()},
                                                 {QStringLiteral("IO"), io}});
}

// The three values decide together. F as the agent's result gives the warning and R does not; with
// no agent's result, a board result of R gives it when the edition flag is O and not when it is N.
void DBM(FixtureComptable& f, const QString& etab, const QVariant& ac, const QVariant& ca,
         const QVariant& editionAc) {
    Ligne(f, QStringLiteral("DBM"), QStringLiteral("DBM_ID"),
          {{QStringLiteral("ETABLISSEMENT_ID"), etab},
           {QStringLiteral("NUMERO"), 1},
           {QStringLiteral("TYPE"), QStringLiteral("V")},
           {QStringLiteral("RESULTAT_AC_GLOBAL"), ac},
           {QStringLiteral("RESULTAT_CA_GLOBAL"), ca},
           {QStringLiteral("EDITION_AC"), editionAc}});
}

// A reject not yet on a slip.
int Rejet(FixtureComptable& f, const QString& etab) {
    // The reception is created first because the reject refers to it. The reject still has to be
    // attached to a liquidation or a refund order, which the calling case does.
    return Ligne(
        f, QStringLiteral("REJETS"), QStringLiteral("REJET_ID"),
        {{QStringLiteral("RECEPTION_ID"), f.Reception(etab)}, {QStringLiteral("BORDEREAU_ID"), QVariant()}});
}

// Both texts end on an open parenthesis, which each case completes with the kinds pending. The
// endings differ by a final space, absent for receipts and present for reductions, and the
// comparison is exact. These constants must stay above Prealables, whose initialisation reads
// them.
const QString Recettes = QStringLiteral("Il reste des ordres de recettes non édités (");
const QString Reductions = QStringLiteral("Il reste des ordres de réduction de recettes non édités (");

// Each entry is a name, the rows to write and the exact warning expected. Pairs that differ by one
// value, such as a certificate printed or not, show which column decides.
const Prealable Prealables[] = {
    {"nothing pending", [](FixtureComptable&, const QString&) {}, {}},
    {"budget not entered",
     [](FixtureComptable& f, const QString& etab) {
         f.Executer(QStringLiteral("DELETE FROM OPERATIONS_BI WHERE OPERATION_ID IN "
                                   "(SELECT OPERATION_ID FROM OPERATIONS WHERE ETABLISSEMENT_ID = :E)"),
                    {{QStringLiteral("E"), etab}});
     },
     QStringLiteral("Budget non saisi. ")},
    {"budget provisional",
     [](FixtureComptable& f, const QString& etab) {
         // The budget is still there but in the other state, which must give its own message and
         // not the one for a missing budget.
         f.Executer(QStringLiteral(
                        "UPDATE OPERATIONS_BI SET PROVISOIRE_EXECUTOIRE = 'PROVISOIRE' WHERE OPERATION_ID IN "
                        "(SELECT OPERATION_ID FROM OPERATIONS WHERE ETABLISSEMENT_ID = :E)"),
                    {{QStringLiteral("E"), etab}});
     },
     QStringLiteral("Budget non exécutoire. ")},
    {"liquidation awaiting its mandate",
     [](FixtureComptable& f, const QString& etab) { LigneLiquidation(f, Liquidation(f, etab, {})); },
     QStringLiteral("Il reste des liquidations en attente de mandatement. ")},
    {"liquidation without lines",
     [](FixtureComptable& f, const QString& etab) { Liquidation(f, etab, {}); },
     {}},
    {"refund without order",
     [](FixtureComptable& f, const QString& etab) {
         // No refund order is named, and that is what leaves the refund pending.
         Ligne(f, QStringLiteral("REVERSEMENTS"), QStringLiteral("REVERSEMENT_ID"),
               {{QStringLiteral("ETABLISSEMENT_ID"), etab}, {QStringLiteral("IMPUTATION_ID"), 1}});
     },
     QStringLiteral("Il reste des ordres de reversements non édités. ")},
    {"receipts and memoirs without order",
     [](FixtureComptable& f, const QString& etab) {
         // The memoir is written before the receipts, and there are two receipts. The message
         // still names receipts first and once, so its list follows the kinds and not the rows.
         Memoire(f, etab, {});
         RecetteSaisie(f, etab, {});
         RecetteSaisie(f, etab, {});
     },
     Recettes + QStringLiteral("recettes saisies, recettes mémoires).")},
    {"external invoice and positive correction without order",
     [](FixtureComptable& f, const QString& etab) {
         // Again written in the opposite order to the message, which names external receipts
         // before positive corrections.
         Rectificatif(f, etab, "12");
         Ligne(f, QStringLiteral("FACTURES_EXT"), QStringLiteral("FACTURE_EXT_ID"),
               {{QStringLiteral("ETABLISSEMENT_ID"), etab}});
     },
     Recettes + QStringLiteral("recettes externes, rectificatifs mémoires positifs).")},
    {"cancellation and credit note without order",
     [](FixtureComptable& f, const QString& etab) {
         // The invoice has an order, so it is not pending as a receipt. It is there to carry the
         // credit note, which reaches the establishment through the receipt line and then the
         // invoice.
         const int facture =
             Ligne(f, QStringLiteral("FACTURES_EXT"), QStringLiteral("FACTURE_EXT_ID"),
                   {{QStringLiteral("ETABLISSEMENT_ID"), etab}, {QStringLiteral("ORDRE_RECETTES_ID"), 1}});
         const int ligne =
             Ligne(f, QStringLiteral("RECETTES_IMPUTATIONS"), QStringLiteral("RECETTE_IMPUTATION_ID"),
                   {{QStringLiteral("FACTURE_EXT_ID"), facture}, {QStringLiteral("IMPUTATION_ID"), 1}});
         // Neither the credit note nor the cancellation below has an order. They are expected
         // under the reductions, as external receipts and entered receipts respectively.
         Ligne(f, QStringLiteral("AVOIRS_EXT"), QStringLiteral("AVOIR_EXT_ID"),
               {{QStringLiteral("RECETTE_IMPUTATION_ID"), ligne}});
         Ligne(f, QStringLiteral("ANNULS_RECETTES_SAISIES"), QStringLiteral("ANNUL_RECETTE_SAISIE_ID"),
               {{QStringLiteral("ETABLISSEMENT_ID"), etab}, {QStringLiteral("IMPUTATION_ID"), 1}});
     },
     Reductions + QStringLiteral("recettes saisies, recettes externes). ")},
    {"negative correction without order",
     [](FixtureComptable& f, const QString& etab) { Rectificatif(f, etab, "-5"); },
     Reductions + QStringLiteral("rectificatifs mémoires négatifs). ")},
    {"reception of a DAO not confirmed",
     [](FixtureComptable& f, const QString& etab) {
         // Two things are needed: a reception marked as not confirmed and a DAO row pointing to
         // it.
         const int reception = f.Reception(etab);
         f.Executer(QStringLiteral("UPDATE RECEPTIONS SET CONFIRME = 'N' WHERE RECEPTION_ID = :R"),
                    {{QStringLiteral("R"), reception}});
         Ligne(f, QStringLiteral("DAO"), QStringLiteral("DAO_ID"),
               {{QStringLiteral("RECEPTION_ID"), reception}});
     },
     QStringLiteral("Il reste des DAO non validées. ")},
    {"accounting re-imputation of a liquidation without certificate",
     [](FixtureComptable& f, const QString& etab) {
         // The liquidation has its mandate, so the re-imputation on its line is the one thing
         // pending. Linked this way it gives the longer message that covers both kinds, unlike the
         // next case, where no liquidation refers to it.
         LigneLiquidation(f, Liquidation(f, etab, 1), Reimputation(f, etab, QStringLiteral("N"), {}, {}));
     },
     QStringLiteral("Il reste des réimputations comptables non éditées ou des réimputations budgétaires non "
                    "validées. ")},
    {"certificate not printed",
     [](FixtureComptable& f, const QString& etab) {
         // A certificate exists but has no edition date, so the re-imputation is still reported,
         // with the shorter message.
         Reimputation(f, etab, QStringLiteral("N"), Certificat(f, etab, {}), {});
     },
     QStringLiteral("Il reste des réimputations comptables non éditées. ")},
    {"certificate printed",
     [](FixtureComptable& f, const QString& etab) {
         // Same rows as the previous case plus an edition date; the validation date is still
         // empty, which does not matter for an accounting re-imputation.
         Reimputation(f, etab, QStringLiteral("N"), Certificat(f, etab, QDate(2016, 6, 1)), {});
     },
     {}},
    {"budgetary re-imputation not validated",
     [](FixtureComptable& f, const QString& etab) { Reimputation(f, etab, QStringLiteral("O"), {}, {}); },
     QStringLiteral("Il reste des réimputations budgétaires non validées. ")},
    {"reject of a liquidation not on a slip",
     [](FixtureComptable& f, const QString& etab) { Liquidation(f, etab, 1, Rejet(f, etab)); },
     QStringLiteral("Il reste des rejets non édités. ")},
    {"reject of a refund order not on a slip",
     [](FixtureComptable& f, const QString& etab) {
         // The reject hangs on the refund order instead of a liquidation. The refund names that
         // order, so the warning about refunds without order does not come up.
         const int ordre =
             Ligne(f, QStringLiteral("ORDRES_REVERSEMENT"), QStringLiteral("ORDRE_REVERSEMENT_ID"),
                   {{QStringLiteral("NUMERO"), 1}, {QStringLiteral("REJET_ID"), Rejet(f, etab)}});
         Ligne(f, QStringLiteral("REVERSEMENTS"), QStringLiteral("REVERSEMENT_ID"),
               {{QStringLiteral("ETABLISSEMENT_ID"), etab},
                {QStringLiteral("IMPUTATION_ID"), 1},
                {QStringLiteral("ORDRE_REVERSEMENT_ID"), ordre}});
     },
     QStringLiteral("Il reste des rejets non édités. ")},
    {"budget modification not validated",
     [](FixtureComptable& f, const QString& etab) { OperationDBM(f, etab, QStringLiteral("N")); },
     QStringLiteral("Il reste des DO ou des DBM non validées. ")},
    {"office entry not validated",
     [](FixtureComptable& f, const QString& etab) { OperationDBM(f, etab, QStringLiteral("O")); },
     QStringLiteral("Il reste des inscriptions d'office non validées. ")},
    {"operation whose kind is unknown",
     [](FixtureComptable& f, const QString& etab) { OperationDBM(f, etab, {}); },
     {}},
    {"vote refused by the agent",
     [](FixtureComptable& f, const QString& etab) { DBM(f, etab, QStringLiteral("F"), {}, {}); },
     QStringLiteral("Il reste des DBM pour vote non validées. ")},
    {"vote without the agent's result, board refused, printed",
     [](FixtureComptable& f, const QString& etab) {
         // Differs from the next case by the edition flag alone, O here and N there, and that flag
         // is what makes the refused vote count as pending.
         DBM(f, etab, {}, QStringLiteral("R"), QStringLiteral("O"));
     },
     QStringLiteral("Il reste des DBM pour vote non validées. ")},
    {"vote without the agent's result, board refused, not printed",
     [](FixtureComptable& f, const QString& etab) {
         DBM(f, etab, {}, QStringLiteral("R"), QStringLiteral("N"));
     },
     {}},
    {"vote refused by the agent's result",
     [](FixtureComptable& f, const QString& etab) { DBM(f, etab, QStringLiteral("R"), {}, {}); },
     {}},
};

// One case written on top of a clean establishment: the precondition's warning, and every document action
// disabled (the refresh is refused); or, when they hold, the state of the Ordanel decides (not stamped:
// only the prior controls).
TEST_F(EtatMenus, Prealables) {
    for (const Prealable& p : Prealables) {
        // A fresh establishment for each case: the rows of the previous ones stay in the database
        // but belong to other establishments.
        etab = NouvelEtablissement();
        Budget(etab, QStringLiteral("EXECUTOIRE"));
        Ordanel(QStringLiteral("NNN"));
        // Comes after the budget, which two of the cases change, and before the login, so that the
        // session starts on the finished data.
        p.cas(*f, etab);
        Entrer();
        m_messages.vider();
        const bool ok = Actualiser();
        // With nothing pending the refresh goes on to the year-end account. Its flags are NNN, so
        // the missing control is reported and the prior controls become available.
        if (p.avertissement.isEmpty()) {
            EXPECT_TRUE(ok) << p.nom;
            EXPECT_EQ(m_messages.textes(), QStringList{NonControle}) << p.nom;
            EXPECT_EQ(ActionsDocuments(), Tri(Toujours + QStringList{QStringLiteral("ActionControles")}))
                << p.nom;
            continue;
        }
        EXPECT_FALSE(ok) << p.nom;
        // Fatal on purpose: the checks below take the one recorded message and would mean nothing
        // with none or several.
        ASSERT_EQ(m_messages.messages().size(), 1)
            << p.nom << " " << m_messages.textes().join(u'|').toStdString();
        EXPECT_EQ(m_messages.unique().texte, p.avertissement) << p.nom;
        EXPECT_EQ(m_messages.unique().type, mtWarning) << p.nom;
        EXPECT_EQ(m_messages.unique().boutons, mbOK) << p.nom;
        EXPECT_EQ(ActionsDocuments(), Tri(Toujours)) << p.nom;
        // Quitting must remain possible even when the refresh is refused, and ActionsDocuments
        // does not cover it.
        EXPECT_TRUE(Action(QStringLiteral("ActionQuitter"))->isEnabled()) << p.nom;
    }
}

// A service handover in progress refuses the refresh even though the budget is in order, and not
// even the prior controls are offered.
TEST_F(EtatMenus, PassationsEnCours) {
    Ordanel(QStringLiteral("NNN"));
    // This touches the whole PASSATIONS table, not just one establishment, so the value is put
    // back right after the refresh and before the expectations.
    f->Executer(QStringLiteral("UPDATE PASSATIONS SET PASS_GRP_TERM = 'N'"));
    Entrer();
    const bool ok = Actualiser();
    f->Executer(QStringLiteral("UPDATE PASSATIONS SET PASS_GRP_TERM = 'O'"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(m_messages.textes(), QStringList{QStringLiteral("Des passations de service sont en cours.")});
    EXPECT_EQ(ActionsDocuments(), Tri(Toujours));
}

// Budget accounting in an imported database: its preconditions are not checked here; without the
// database, the session cannot go on.
TEST_F(EtatMenus, ComptabiliteBudgetaireImportee) {
    const QString importe = QStringLiteral("0690003C");
    // The helpers work on etab, so the imported establishment takes the place of the one made by
    // SetUp. It gets no budget rows here, and none are asked for.
    etab = importe;
    Ordanel(QStringLiteral("NNN"));
    // Pending in the yearly database, where this establishment's budget tables are not read.
    Liquidation(*f, importe, {});
    // With a line, this liquidation would give the mandate warning in an ordinary establishment.
    // Here the refresh succeeds and reports nothing but the missing control.
    LigneLiquidation(*f, Liquidation(*f, importe, {}));
    Entrer();
    EXPECT_TRUE(Actualiser());
    EXPECT_EQ(m_messages.textes(), QStringList{NonControle});

    // COMPTA_BUD-style accounting is switched off by the N argument, but this new establishment
    // has no imported database, so the refresh is refused with that single message.
    etab = NouvelEtablissement(2, QStringLiteral("N"));
    Ordanel(QStringLiteral("NNN"));
    Entrer();
    m_messages.vider();
    EXPECT_FALSE(Actualiser());
    EXPECT_EQ(m_messages.textes(),
              QStringList{QStringLiteral("La base importée de comptabilité budgétaire est introuvable.")});
    EXPECT_EQ(ActionsDocuments(), Tri(Toujours));
}

// Online payment: a reminder at each refresh, whatever the preconditions give.
TEST_F(EtatMenus, Telepaiement) {
    Ordanel(QStringLiteral("NNN"));
    f->Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET TELEPAIEMENT = 'O' WHERE ETABLISSEMENT_ID = :E"),
                {{QStringLiteral("E"), etab}});
    // A provisional budget makes the refresh fail, which shows that the reminder does not depend
    // on its success. The warning about the budget comes first and the reminder second.
    f->Executer(
        QStringLiteral("UPDATE OPERATIONS_BI SET PROVISOIRE_EXECUTOIRE = 'PROVISOIRE' WHERE OPERATION_ID IN "
                       "(SELECT OPERATION_ID FROM OPERATIONS WHERE ETABLISSEMENT_ID = :E)"),
        {{QStringLiteral("E"), etab}});
    Entrer();
    EXPECT_FALSE(Actualiser());
    EXPECT_EQ(m_messages.textes(),
              (QStringList{
                  QStringLiteral("Budget non exécutoire. "),
                  QStringLiteral("Vérifiez que depuis le dernier transfert des créances vers le téléservice "
                                 "de paiement, aucune modification de créances ni aucun encaissement n'a été "
                                 "fait.")}));
}

// ---- The state of the Ordanel

class EtatOrdanel : public EtatMenus {
protected:
    // The accounts need the establishment and the fixture, so they are written after the parent's
    // SetUp.
    void SetUp() override {
        EtatMenus::SetUp();
        Comptes();
    }

    // A charge paid from the bank.
    void Comptes() {
        const int charges = f->CompteReference(QStringLiteral("6061"));
        const int banque = f->CompteReference(QStringLiteral("512"));
        const int resultat = f->CompteReference(QStringLiteral("120"));
        c6061 = f->Compte(etab, QStringLiteral("6061"), charges);
        c512 = f->Compte(etab, QStringLiteral("512"), banque);
        c120 = f->Compte(etab, QStringLiteral("120"), resultat);
        // Account 6061 is debited 100 and 512 credited 100. This leaves class 6 with a balance, so
        // the ledger starts out as not balanced.
        f->Ecriture(etab, QStringLiteral("MD"), {{c6061, M("100"), M("0")}, {c512, M("0"), M("100")}});
    }

    // Class 6 closed into the result, without this application's closing entries.
    void SolderClasses67() {
        // Account 6061 is credited 100 against its debit of 100 and falls to 0, while 120 takes
        // the 100 as a loss. The refresh can find this only by reading the ledger.
        f->Ecriture(etab, QStringLiteral("OD"), {{c6061, M("0"), M("100")}, {c120, M("100"), M("0")}});
    }

    // A mandate issued since the controls were stamped.
    void NouveauMandat() {
        // The columns prepared for an issued order are reused for a MANDATS row: REJET_ID is taken
        // out and the row gets its own key and number before the insert.
        QVariantMap mandat = f->Ordre(etab, TEtatOrdre::Emis);
        mandat.remove(QStringLiteral("REJET_ID"));
        mandat[QStringLiteral("MANDAT_ID")] = FixtureComptable::NouvelId();
        mandat[QStringLiteral("NUMERO")] = 7;
        f->Inserer(QStringLiteral("MANDATS"), mandat);
    }

    // A new establishment with its charge, its classes 6 and 7 balanced or not, and its year-end account
    // with these flags; the user entered and the messages so far forgotten.
    int Cas(const QString& drapeaux, bool soldees) {
        // Replaces etab and, through Comptes, the three account ids, so later calls in the same
        // iteration work on the new establishment. The session has to be entered afterwards, once
        // the data is complete.
        etab = NouvelEtablissement();
        Budget(etab, QStringLiteral("EXECUTOIRE"));
        Comptes();
        if (soldees)
            SolderClasses67();
        return Ordanel(drapeaux);
    }

    // Ids of the accounts written by the last call to Comptes; they belong to the current
    // establishment and are overwritten with the next one.
    int c6061 = 0, c512 = 0, c120 = 0;
};

// The missing control is reported on a later refresh but not on the first entry. Both leave the
// session usable, with the prior controls as the one extra action.
TEST_F(EtatOrdanel, ControleNonRealise) {
    struct Cas {
        bool premiereEntree;
        QStringList messages;
    };
    const Cas cas[] = {{true, {}}, {false, {NonControle}}};
    const int ordanel = Ordanel(QStringLiteral("NNN"));
    for (const Cas& c : cas) {
        Entrer();
        m_messages.vider();
        // The session can go on: the prior controls are the way forward.
        EXPECT_TRUE(Actualiser(c.premiereEntree));
        EXPECT_EQ(m_messages.textes(), c.messages);
        EXPECT_EQ(ActionsDocuments(), Tri(Toujours + QStringList{QStringLiteral("ActionControles")}));
    }
    // Two refreshes have run and the flags are as written: without a valid control, nothing is
    // recomputed or taken back here.
    EXPECT_EQ(Drapeaux(ordanel), QStringLiteral("NNNO"));
}

// The control holds: the class 6/7 flags follow the ledger unless this application's closing entries set
// them.
TEST_F(EtatOrdanel, SoldeDesClasses6Et7) {
    struct Cas {
        const char* nom;
        QString drapeaux;
        bool soldees;
        QString attendus;
        QStringList desactivees;
    };
    // These need classes 6 and 7 to be balanced, so they are disabled as long as the flag is N.
    const QStringList avantSolde = {QStringLiteral("ActionBalValGen"), QStringLiteral("ActionBilan"),
                                    QStringLiteral("ActionEltAnalFin"),
                                    QStringLiteral("ActionTransfertBilanS")};
    // Once the classes are balanced, the closing entries have no more use and their two actions
    // are disabled instead.
    const QStringList apresSolde = {QStringLiteral("ActionSoldePreparation"),
                                    QStringLiteral("ActionSoldeValidation")};
    // Take "ONN" with a balanced ledger: the second flag becomes O and so does the third, since
    // the closing was found and not made here, giving "OOOO". "OOO" with an open ledger falls back
    // to "ONNO". "OON" stays as it is although the ledger is open, because a closing entry flag
    // without the manual one is not questioned.
    const Cas cas[] = {
        {"not balanced", QStringLiteral("ONN"), false, QStringLiteral("ONNO"), avantSolde},
        {"found balanced", QStringLiteral("ONN"), true, QStringLiteral("OOOO"), apresSolde},
        {"said balanced by hand, no longer", QStringLiteral("OOO"), false, QStringLiteral("ONNO"),
         avantSolde},
        {"balanced by the closing entries", QStringLiteral("OON"), false, QStringLiteral("OONO"), apresSolde},
    };
    for (const Cas& c : cas) {
        // The qualified name is needed because the local struct Cas hides the method of the same
        // name.
        const int ordanel = EtatOrdanel::Cas(c.drapeaux, c.soldees);
        Entrer();
        m_messages.vider();
        EXPECT_TRUE(Actualiser()) << c.nom;
        EXPECT_TRUE(m_messages.messages().isEmpty()) << c.nom << m_messages.textes().join(u'|').toStdString();
        EXPECT_EQ(Drapeaux(ordanel), c.attendus) << c.nom;
        // The session's object must agree with the row just rewritten; positions 1 and 2 of the
        // expected text are the balance and manual flags.
        EXPECT_EQ(EtablissementCourant->Ordanel.Solde67(), c.attendus.at(1) == QLatin1Char('O')) << c.nom;
        EXPECT_EQ(EtablissementCourant->Ordanel.SoldeManuel(), c.attendus.at(2) == QLatin1Char('O')) << c.nom;
        EXPECT_EQ(ActionsDocuments(), ToutesSauf(c.desactivees)) << c.nom;
    }
}

// New documents since the control: it no longer holds.
TEST_F(EtatOrdanel, ControleObsolete) {
    struct Cas {
        const char* nom;
        QString drapeaux;
        bool soldees;
        QString attendus;
        QStringList messages;
    };
    const QString mandats = QStringLiteral(
        "De nouveaux mandats ont été pris en compte depuis que le contrôle a été déclaré non bloquant.");
    // The control and the REMONTEE_FAITE flag fall to N in all four cases. The middle flags follow
    // the earlier rule: "OON" keeps its balance and gives "NONN", "OOO" gives "NOON" if the ledger
    // is still balanced and "NNNN" if not. The closing entries alone bring a second message, after
    // the one about mandates.
    const Cas cas[] = {
        {"balanced by the closing entries",
         QStringLiteral("OON"),
         false,
         QStringLiteral("NONN"),
         {mandats, dmMain->GetTexteMessage(841)}},
        {"balanced by hand, still", QStringLiteral("OOO"), true, QStringLiteral("NOON"), {mandats}},
        {"balanced by hand, no longer", QStringLiteral("OOO"), false, QStringLiteral("NNNN"), {mandats}},
        {"not balanced", QStringLiteral("ONN"), false, QStringLiteral("NNNN"), {mandats}},
    };
    for (const Cas& c : cas) {
        const int ordanel = EtatOrdanel::Cas(c.drapeaux, c.soldees);
        // Written after the year-end account and before the login, so the refresh meets a mandate
        // that the control did not cover.
        NouveauMandat();
        Entrer();
        m_messages.vider();
        EXPECT_TRUE(Actualiser()) << c.nom;
        EXPECT_EQ(m_messages.textes(), c.messages) << c.nom;
        EXPECT_EQ(Drapeaux(ordanel), c.attendus) << c.nom;
        EXPECT_FALSE(EtablissementCourant->Ordanel.Controle()) << c.nom;
        // Although classes 6 and 7 may still be balanced, the lost control decides: the user is
        // sent back to the prior controls.
        EXPECT_EQ(ActionsDocuments(), Tri(Toujours + QStringList{QStringLiteral("ActionControles")}))
            << c.nom;
    }
}

// The complete edition needs every balance justified and the title developments consistent.
TEST_F(EtatOrdanel, DeveloppementsComplets) {
    // Control made and classes balanced by the closing entries, so the developments are the
    // condition left to decide on the complete edition.
    Ordanel(QStringLiteral("OON"));
    Entrer();
    EXPECT_TRUE(Actualiser());
    EXPECT_TRUE(Action(QStringLiteral("ActionEditionComplete"))->isEnabled());

    // A bank account always justified, with its balance and no development.
    f->Executer(QStringLiteral("INSERT INTO AUTORISE_COMPTE (COMPTE_REFERENCE_ID, AUTORISATION_ID) "
                               "SELECT COMPTE_REFERENCE_ID, 'ZJUST' FROM COMPTES_CG WHERE COMPTE_CG_ID = :C"),
                {{QStringLiteral("C"), c512}});
    // The bank account holds a credit of 100 from Comptes and now requires a justification it does
    // not have. The refresh still succeeds; only the complete edition is withdrawn, and no new
    // login is needed for that.
    EXPECT_TRUE(Actualiser());
    EXPECT_FALSE(Action(QStringLiteral("ActionEditionComplete"))->isEnabled());
    // The refresh must not leave a transaction open behind it, whatever its checks did.
    EXPECT_FALSE(dmMain->EnTransaction());
}

// ---- Fixed rules and the user's profile

TEST_F(EtatMenus, ReglesFixes) {
    // Actions hidden when CodeReseau is 0, the other conditions being those of the mainland case.
    const QStringList sunda = {QStringLiteral("ActionEtatConso"),        QStringLiteral("ActionEtatModif"),
                               QStringLiteral("ActionInvAppro"),         QStringLiteral("ActionRapportChef"),
                               QStringLiteral("ActionRapportComptable"), QStringLiteral("ActionSignatures"),
                               QStringLiteral("ActionVarStocks")};
    struct Cas {
        const char* nom;
        int reseau;
        QChar metropole;
        int typeStructure;
        bool sansPersonnaliteJuridique;
        QStringList masquees;
    };
    // Each case departs from the first by one condition, so the hidden actions can be traced to
    // it. ActionPvCaisse and ActionCompteTresor each appear under two different conditions.
    const Cas cas[] = {
        {"establishment of the mainland", 2, QLatin1Char('M'), 2, false, {}},
        {"edition \"+Sunda\"", 0, QLatin1Char('M'), 2, false, sunda},
        {"abroad",
         2,
         QLatin1Char('E'),
         2,
         false,
         {QStringLiteral("ActionEtatConcordance"), QStringLiteral("ActionPvCaisse")}},
        {"annex budget",
         2,
         QLatin1Char('M'),
         3,
         false,
         {QStringLiteral("ActionCompteTresor"), QStringLiteral("ActionPvCaisse")}},
        {"without legal personality", 2, QLatin1Char('M'), 2, true, {QStringLiteral("ActionCompteTresor")}},
    };
    for (const Cas& c : cas) {
        etab = NouvelEtablissement(c.typeStructure);
        Budget(etab, QStringLiteral("EXECUTOIRE"));
        Ordanel(QStringLiteral("NNN"));
        if (c.sansPersonnaliteJuridique)
            f->Inserer(QStringLiteral("SACD_SANS_PJ"),
                       {{QStringLiteral("SACD_ID"), etab},
                        {QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("0690001A")}});
        // Both globals are set for each case, before the login and the refresh, so nothing remains
        // from the previous one.
        CodeReseau = c.reseau;
        CodeMetropole = c.metropole;
        Entrer();
        // The result does not matter here: the test looks at visibility, which does not depend on
        // the control being made.
        Actualiser();
        // The same actions serve all the cases, so this also checks that what an earlier case hid
        // is shown again. The user is ADMIN, whose profile hides nothing, which leaves the fixed
        // rules as the sole cause.
        EXPECT_EQ(Masquees(), Tri(c.masquees)) << c.nom;
    }
}

// What each demo profile sees, and what the handlers refuse: an action hidden by the profile, and the
// writing actions given in consultation only.
TEST_F(EtatMenus, DroitsDuProfil) {
    // Writing actions that the reader's profile gives for consultation. They are hidden, and the
    // refusal is LectureSeule and not Profil.
    const QStringList consultation = {
        QStringLiteral("ActionControles"), QStringLiteral("ActionRemonteeAcademique"),
        QStringLiteral("ActionResultat"), QStringLiteral("ActionSoldePreparation"),
        QStringLiteral("ActionSoldeValidation")};
    // Actions that the accountant's profile does not give at all: hidden as well, but refused with
    // Profil.
    const QStringList sansCloture = {
        QStringLiteral("ActionParamApplicationTAVO"), QStringLiteral("ActionRemonteeAcademique"),
        QStringLiteral("ActionSoldePreparation"), QStringLiteral("ActionSoldeValidation"),
        QStringLiteral("ActionTransfertBilanS")};
    struct Cas {
        QString utilisateur;
        QString motDePasse;
        QStringList masquees;
        QList<QPair<QString, TRefusAction>> refus;
    };
    // The lower-case "actionsoldevalidation" checks that the lookup ignores case. ActionBilan
    // stays open to the reader because it is not among the writing actions, and ActionAPropos is
    // not refused either.
    const Cas cas[] = {
        {QStringLiteral("ADMIN"),
         QStringLiteral("admin2016"),
         {},
         {{QStringLiteral("ActionControles"), TRefusAction::Aucun},
          {QStringLiteral("ActionBilan"), TRefusAction::Aucun}}},
        {QStringLiteral("LECTEUR"),
         QStringLiteral("lecture"),
         consultation,
         {{QStringLiteral("ActionControles"), TRefusAction::LectureSeule},
          {QStringLiteral("actionsoldevalidation"), TRefusAction::LectureSeule},
          {QStringLiteral("ActionBilan"), TRefusAction::Aucun},
          {QStringLiteral("ActionAPropos"), TRefusAction::Aucun}}},
        {QStringLiteral("COMPTABLE"),
         QStringLiteral("compta"),
         sansCloture,
         {{QStringLiteral("ActionSoldePreparation"), TRefusAction::Profil},
          {QStringLiteral("ActionParamApplicationTAVO"), TRefusAction::Profil},
          {QStringLiteral("ActionControles"), TRefusAction::Aucun}}},
    };
    Ordanel(QStringLiteral("NNN"));
    for (const Cas& c : cas) {
        // The three users enter the same establishment in turn. Logging in reloads the rights,
        // which both the refresh and RefusAction then go by.
        Entrer(c.utilisateur, c.motDePasse);
        Actualiser();
        EXPECT_EQ(Masquees(), Tri(c.masquees)) << c.utilisateur.toStdString();
        for (const auto& [action, refus] : c.refus)
            EXPECT_EQ(RefusAction(action), refus)
                << c.utilisateur.toStdString() << " " << action.toStdString();
    }
}

// A user with no profile for the establishment sees the actions always accessible, those of a menu line
// whose access is not stated, and those that no menu line names; a level the application does not know
// refuses the action.
TEST_F(EtatMenus, SansProfilPourLEtablissement) {
    Ordanel(QStringLiteral("NNN"));
    f->Executer(QStringLiteral("DELETE FROM ACCEDE WHERE UTILISATEUR_ID = 1 AND ETABLISSEMENT_ID = :E"),
                {{QStringLiteral("E"), etab}});
    // Two exceptions are prepared: ActionBilan keeps its menu line but with no stated access, and
    // ActionEtatModif loses its line altogether. Both must remain visible.
    f->Executer(QStringLiteral("UPDATE LIGNES_MENUS SET TOUJOURS_ACCES = NULL WHERE NAME = 'ActionBilan'"));
    f->Executer(QStringLiteral("DELETE FROM LIGNES_MENUS WHERE NAME = 'ActionEtatModif'"));
    Entrer();
    Actualiser();
    // Taken before the menu lines are put back, so the list reflects the altered menu.
    const QStringList masquees = Masquees();
    f->Executer(QStringLiteral("UPDATE LIGNES_MENUS SET TOUJOURS_ACCES = 'N' WHERE NAME = 'ActionBilan'"));
    f->Executer(QStringLiteral("INSERT INTO LIGNES_MENUS VALUES (424, 'ActionEtatModif', 4, 'N')"));

    QStringList attendues;
    // The menu lines are read after they were restored, so ActionBilan and ActionEtatModif say N
    // again and have to be excluded by name. An action without a menu line gives an empty text and
    // is not expected to be hidden.
    for (const TDefinitionAction& definition : DefinitionsActionsMain()) {
        const QString toujours =
            f->Valeur(QStringLiteral("SELECT TOUJOURS_ACCES FROM LIGNES_MENUS WHERE NAME = :N"),
                      {{QStringLiteral("N"), definition.Nom}})
                .toString();
        if (toujours == QLatin1String("N") && definition.Nom != QLatin1String("ActionBilan") &&
            definition.Nom != QLatin1String("ActionEtatModif"))
            attendues << definition.Nom;
    }
    EXPECT_EQ(masquees, Tri(attendues));
    EXPECT_FALSE(masquees.contains(QStringLiteral("ActionBilan")));
    // Hiding is not the only barrier: the handlers refuse the action too.
    EXPECT_EQ(RefusAction(QStringLiteral("ActionBalValGen")), TRefusAction::Profil);

    // Level 2 is the one the application does not know. The access row is then given back, so that
    // the refusal comes from the level and not from a missing profile.
    f->Executer(QStringLiteral(
        "UPDATE DONNE_ACCES SET NIVEAU_ACCES = 2 WHERE PROFIL_ID = 1 AND LIGNE_MENU_ID = 410"));
    f->Inserer(QStringLiteral("ACCEDE"), {{QStringLiteral("UTILISATEUR_ID"), 1},
                                          {QStringLiteral("ETABLISSEMENT_ID"), etab},
                                          {QStringLiteral("PROFIL_ID"), 1}});
    // The new level counts once the rights are loaded again; no refresh is needed, since
    // RefusAction is asked directly.
    Entrer();
    EXPECT_EQ(RefusAction(QStringLiteral("ActionBilan")), TRefusAction::Profil);
    f->Executer(QStringLiteral(
        "UPDATE DONNE_ACCES SET NIVEAU_ACCES = 1 WHERE PROFIL_ID = 1 AND LIGNE_MENU_ID = 410"));
}

// An action whose screen this version lacks is never enabled, whatever the state allows.
TEST_F(EtatMenus, ActionIndisponible) {
    Ordanel(QStringLiteral("NNN"));
    // Marked before the refresh, which has to respect it. With the flags NNN, this is precisely
    // the action that the state would otherwise enable.
    Action(QStringLiteral("ActionControles"))->setProperty("Indisponible", true);
    Entrer();
    // The refresh still lets the session go on: the prior controls are what the state asks for.
    EXPECT_TRUE(Actualiser());
    EXPECT_FALSE(Action(QStringLiteral("ActionControles"))->isEnabled());
}

} // namespace
