/*
 * Drives the two wizards that prepare and validate the closing of classes 6 and 7, against a real
 * test database, down to the commit or the refusal. Preparation writes proposals, and validation
 * copies them into the ledger as entries of origin VZ. Both work inside a transaction held open
 * while the wizard is shown, so the tests compare what the session reads with what another
 * connection sees committed. Some tests build a wizard directly and click through its pages.
 * Others go through the opener functions, which may refuse or fail before a wizard shows.
 * Messages, journal lines and print jobs are recorded and checked at the end.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "../statements/support/DocumentLu.h"
#include "AssistPrepaSolde67.h"
#include "AssistValidSolde67.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UdmAssistSolde67.h"
#include "UdmValidSolde67.h"
#include "support/Solde67Essai.h"

#include <ApercuRapport.h>
#include <CButton.h>
#include <UGlobals.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

// The titles serve three times: they are passed to the opener, compared with the window's title,
// and expected inside the question asked on leaving.
const QString TitrePreparation = QStringLiteral("Assistant de préparation du solde des classes 6 et 7");
const QString TitreValidation = QStringLiteral("Assistant de validation du solde des classes 6 et 7");

// Adds to the shared closing fixture an establishment ready to close, counts of committed rows,
// and the means to act on modal windows from a test that is itself blocked by them.
class AssistantsSolde67 : public EssaiSolde67 {
protected:
    // An establishment with a surplus of 700.00 (or a zero result, its budget result as given) and its
    // two result accounts; made the session's.
    std::unique_ptr<EtablissementSolde67> Etablissement(bool resultatNul = false,
                                                        const char* budget = "700") {
        // A positive amount is a debit and a negative one a credit: 300 - 1000 = -700 is the
        // surplus of 700.00, while 300 - 300 gives the zero result. The budget is a separate
        // figure, so a caller can make it disagree with the ledger.
        auto e = std::make_unique<EtablissementSolde67>(f);
        e->ComptesResultat();
        if (resultatNul)
            e->Mouvements({{"6061", "300"}, {"7067", "-300"}});
        else
            e->Mouvements({{"6061", "300"}, {"7067", "-1000"}});
        e->Service(QStringLiteral("G"), QStringLiteral("AP"), 1, budget);
        e->Entrer();
        return e;
    }

    // Committed rows of the establishment, as another user sees them.
    int Committees(const char* sql, const QString& cle) {
        // The read goes through the fixture, apart from the session's transaction. Rows a wizard
        // has written but not committed therefore count as 0 here, although PropositionsLues and
        // EcrituresClotureLues already list them.
        return f.Valeur(QString::fromLatin1(sql), {{QStringLiteral("C"), cle}}).toInt();
    }
    int PropositionsCommittees(const EtablissementSolde67& e) {
        // This counts entries, whereas PropositionsLues returns one text per line: two entries of
        // two lines give 2 here and 4 there.
        return Committees("SELECT COUNT(*) FROM ECRITURES_SOLDES WHERE ORDANEL_ID = :C",
                          QString::number(e.Ordanel()));
    }
    int EcrituresClotureCommittees(const EtablissementSolde67& e) {
        return Committees("SELECT COUNT(*) FROM ECRITURES WHERE ETABLISSEMENT_ID = :C AND ORIGINE = 'VZ'",
                          e.Id());
    }

    // Opens the print preview from the wizard and, on request, prints from it. The action on the
    // preview is registered before the click, because the flag is read as soon as click() returns
    // and the preview must have come and gone by then.
    static void Imprimer(TfrmAssistPrepaSolde67& assistant, bool versImprimante) {
        const auto vu = PendantLApercu([versImprimante](TfrmApercuRapport& apercu) {
            if (versImprimante)
                Cliquer(apercu, QStringLiteral("btImprimer"));
        });
        assistant.btEditer->click();
        EXPECT_TRUE(*vu);
    }

    // Runs the opener; `pendant` acts on the wizard once it is on screen (never called when none shows).
    template <class Assistant>
    bool Ouvrir(int (*ouvrir)(const QString&), const QString& titre,
                std::function<void(Assistant&)> pendant) {
        // The opener blocks while its wizard is modal, so the callback is queued beforehand and
        // runs in the wizard's own event loop. It is also what has to close the wizard and let the
        // opener return.
        bool vu = false;
        QTimer::singleShot(0, [&] {
            // The cast gives null when no modal window is up or when it is of another class; `vu`
            // then stays false and `pendant` is not called.
            if (auto* a = qobject_cast<Assistant*>(QApplication::activeModalWidget())) {
                vu = true;
                EXPECT_EQ(a->windowTitle(), titre);
                pendant(*a);
            }
        });
        ouvrir(titre);
        // When the opener returns without running an event loop, the timer is still pending. It
        // has to fire here, while the locals that its lambda captures by reference still exist; it
        // then finds no wizard and leaves `vu` false.
        QCoreApplication::processEvents();
        // Holds for each outcome, whether cancelled, refused or failed at the opening: the opener
        // must not leave its transaction open behind it.
        EXPECT_FALSE(dmMain->EnTransaction());
        return vu;
    }

    // Each test gets a fresh fixture, so both recorders start anew with it. Within one test they
    // accumulate, which is why the tests with several rounds compare the journal's size before and
    // after.
    EnregistreurJournal journal;
    TInstallationImprimante imprimante;
};

// ---- Preparation

TEST_F(AssistantsSolde67, PreparationRunsToTheCommitOnceTheProposalsArePrinted) {
    const auto e = Etablissement();
    TfrmAssistPrepaSolde67 assistant(std::make_unique<TdmAssistSolde67>());
    assistant.PlacerAnnulerSurFermer();
    assistant.show();
    // Written at once, in the wizard's transaction.
    EXPECT_TRUE(dmMain->EnTransaction());
    // Two entries of two lines: one closes 6061 for 300.00, the other 7067 for 1000.00, each
    // against the result account. The session sees its own four lines while the other connection
    // still sees none.
    EXPECT_EQ(PropositionsLues(e->Ordanel()).size(), 4);
    EXPECT_EQ(PropositionsCommittees(*e), 0);
    EXPECT_EQ(assistant.pcReception->currentIndex(), 0);
    EXPECT_TRUE(assistant.btNext->isEnabled());

    assistant.btNext->click();
    // Page 1 is the incoherence page. A surplus of 700.00 with a budget result of 700 does not
    // call for it, so the click goes from page 0 straight to page 2.
    ASSERT_EQ(assistant.pcReception->currentIndex(), 2);
    // Finishing is locked until the proposals have really been printed: opening the preview and
    // closing it leaves the button disabled, and printing from it enables it.
    EXPECT_FALSE(assistant.btEnd->isEnabled());
    Imprimer(assistant, false);
    EXPECT_FALSE(assistant.btEnd->isEnabled()) << "a preview alone";
    Imprimer(assistant, true);
    EXPECT_TRUE(assistant.btEnd->isEnabled());
    // Two previews but one job, since the first was closed without printing. The size is asserted
    // first because at(0) on an empty list would abort the run.
    ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
    EXPECT_EQ(imprimante.imprimante().travaux.at(0).nomDocument, QStringLiteral("VZ-Ecritures solde 6-7"));

    assistant.btEnd->click();
    EXPECT_EQ(assistant.pcReception->currentIndex(), 3);
    // Page 3 closes the wizard's path on success and on failure alike; Label4 tells the success
    // and Label5 the failure.
    EXPECT_TRUE(assistant.Label4->isVisible());
    EXPECT_FALSE(assistant.Label5->isVisible());
    EXPECT_FALSE(dmMain->EnTransaction());
    // The same four lines as before, now counted as two entries and visible from the other
    // connection.
    EXPECT_EQ(PropositionsCommittees(*e), 2);
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TfrmAssistPrepaSolde67.Executer"));
    EXPECT_TRUE(ligne.Texte.contains(
        QStringLiteral("La préparation du solde des classes 6 et 7 s'est correctement effectuée.")));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// A zero general result that the result accounts do not explain: the wizard shows both results and can
// only go back.
TEST_F(AssistantsSolde67, IncoherencePageStopsThePreparation) {
    // The ledger gives 300 - 300 = 0.00 while the budget result is 800.00, the two amounts
    // expected in the labels below.
    Etablissement(true, "800");
    TfrmAssistPrepaSolde67 assistant(std::make_unique<TdmAssistSolde67>());
    assistant.show();
    assistant.btNext->click();
    ASSERT_EQ(assistant.pcReception->currentWidget(), assistant.TabSheet4);
    // The page's tab has to be shown as well as selected; in the normal path the wizard passes
    // over this index.
    EXPECT_TRUE(assistant.pcReception->isTabVisible(1));
    EXPECT_EQ(assistant.Label6->text(), QStringLiteral("INCOHERENCE entre les deux comptabilités"));
    EXPECT_EQ(assistant.lbResultatGeneral->text(), QStringLiteral("0.00"));
    EXPECT_EQ(assistant.lbResultatBudgetaire->text(), QStringLiteral("800.00"));
    for (const QLabel* montant : {assistant.lbResultatGeneral, assistant.lbResultatBudgetaire})
        EXPECT_GE(montant->height(), montant->sizeHint().height()) << "the amount shows whole";
    EXPECT_FALSE(assistant.btNext->isVisible());
    EXPECT_FALSE(assistant.btEnd->isVisible());
    EXPECT_TRUE(assistant.btAnnuler->isVisible());
    // Going back must undo what the incoherence page hid: the Next button is visible again on page
    // 0.
    assistant.btPrevious->click();
    EXPECT_EQ(assistant.pcReception->currentIndex(), 0);
    EXPECT_TRUE(assistant.btNext->isVisible());
}

// Cancelled, the new proposals go and those of the last completed preparation stay.
TEST_F(AssistantsSolde67, CancellingKeepsThePreviousCommittedProposals) {
    const auto e = Etablissement();
    // Amounts are given as debit, then credit. An empty Montant() is read back as "-", so this
    // line becomes "1.1 6061 - 250.00", a text that cannot be mistaken for one of the wizard's own
    // four lines.
    e->Propositions(1, {{e->Compte(QStringLiteral("6061")), Montant(), M("250")}});
    const QStringList avant = PropositionsLues(e->Ordanel());
    ASSERT_EQ(avant, Textes({"1.1 6061 - 250.00"}));
    const bool vu = Ouvrir<TfrmAssistPrepaSolde67>(&OuvrirAssistPrepaSolde67, TitrePreparation,
                                                   [&](TfrmAssistPrepaSolde67& a) {
                                                       // While the wizard is open its four new lines have
                                                       // replaced the old one, but just inside its
                                                       // transaction; the rollback on cancelling is what
                                                       // brings the old line back.
                                                       EXPECT_EQ(PropositionsLues(e->Ordanel()).size(), 4);
                                                       a.btNext->click();
                                                       // The answer is queued before the click, because the
                                                       // confirmation is asked during click() and needs its
                                                       // reply at once.
                                                       messages.repondre({mrYes});
                                                       a.btAnnuler->click();
                                                   });
    EXPECT_TRUE(vu);
    EXPECT_EQ(PropositionsLues(e->Ordanel()), avant);
    EXPECT_TRUE(messages.unique().texte.startsWith(QStringLiteral("Quitter \"") + TitrePreparation));
}

// No surplus account: the failure is reported and rolled back at the opening, and no wizard shows, so
// that nothing can be committed; the previous proposals stay.
TEST_F(AssistantsSolde67, AFailureAtTheOpeningShowsNoWizard) {
    // Built by hand, as Etablissement() would create both result accounts. Only 129, marked DEFIC,
    // exists here, while 300 - 1000 is a surplus and needs the other one.
    EtablissementSolde67 e(f);
    e.Compte(QStringLiteral("129"), {QStringLiteral("DEFIC")});
    e.Mouvements({{"6061", "300"}, {"7067", "-1000"}});
    e.Propositions(1, {{e.Compte(QStringLiteral("6061")), Montant(), M("250")}});
    e.Entrer();
    EXPECT_FALSE(Ouvrir<TfrmAssistPrepaSolde67>(&OuvrirAssistPrepaSolde67, TitrePreparation,
                                                [](TfrmAssistPrepaSolde67&) {}));
    EXPECT_EQ(PropositionsLues(e.Ordanel()), Textes({"1.1 6061 - 250.00"}));
    EXPECT_TRUE(messages.unique().texte.startsWith(QStringLiteral("Aucun compte de l'établissement")));
    const LigneJournal ligne = journal.unique();
    // The journal places the failure in Create, not in Executer: it happened while the wizard was
    // being opened, before a page could be shown.
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TfrmAssistPrepaSolde67.Create"));
    EXPECT_TRUE(ligne.Texte.contains(
        QStringLiteral("Erreur lors de l'ouverture de la fenêtre de proposition des écritures.")));
}

TEST_F(AssistantsSolde67, AClosingMadeByHandIsNotPrepared) {
    const auto e = Etablissement();
    // The flags are set after Etablissement(), which is what makes the new establishment the
    // current one.
    EtablissementCourant->Ordanel.SetSolde67(true);
    EtablissementCourant->Ordanel.SetSoldeManuel(true);
    EXPECT_FALSE(Ouvrir<TfrmAssistPrepaSolde67>(&OuvrirAssistPrepaSolde67, TitrePreparation,
                                                [](TfrmAssistPrepaSolde67&) {}));
    EXPECT_EQ(messages.unique().texte,
              QStringLiteral("Le solde des classes 6 et 7 a été effectué manuellement."));
    // The refusal comes before anything is written, so no proposal is left to remove.
    EXPECT_TRUE(PropositionsLues(e->Ordanel()).isEmpty());
}

// ---- Validation

TEST_F(AssistantsSolde67, ValidationRunsToTheCommit) {
    const auto e = Etablissement();
    // Validation copies existing proposals, so they are made here directly by the data module,
    // without going through the preparation wizard and its printing.
    TdmAssistSolde67().PreparerEcritures();
    {
        // The inner block destroys the wizard before the final checks, which therefore see what
        // outlives it: the committed rows and the session's flags.
        TfrmAssistValidSolde67 assistant(std::make_unique<TdmValidSolde67>());
        assistant.show();
        // The ledger rows exist, uncommitted, while the wizard is shown.
        EXPECT_EQ(EcrituresClotureLues(e->Id()).size(), 4);
        EXPECT_EQ(EcrituresClotureCommittees(*e), 0);
        assistant.btNext->click();
        ASSERT_EQ(assistant.pcReception->currentIndex(), 1);
        // Unlike the preparation, nothing has to be printed here: finishing is possible as soon as
        // page 1 is reached.
        EXPECT_TRUE(assistant.btEnd->isEnabled());
        assistant.btEnd->click();
        EXPECT_EQ(assistant.pcReception->currentIndex(), 2);
        // The labels are shifted compared with the other wizard: here Label5 tells the success and
        // Label6 the failure, on page 2.
        EXPECT_TRUE(assistant.Label5->isVisible());
        EXPECT_FALSE(assistant.Label6->isVisible());
    }
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(EcrituresClotureCommittees(*e), 2);
    // Beyond the ledger rows, finishing updates the session's own copy of the flags: closed, and
    // not by hand.
    EXPECT_TRUE(EtablissementCourant->Ordanel.Solde67());
    EXPECT_FALSE(EtablissementCourant->Ordanel.SoldeManuel());
    // A fresh module finds the classes balanced: 6061 comes to 300 - 300 = 0 and 7067 to -1000 +
    // 1000 = 0.
    EXPECT_TRUE(TdmValidSolde67().Classes67Soldees());
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TfrmAssistValidSolde67.Executer"));
    EXPECT_TRUE(ligne.Texte.contains(
        QStringLiteral("La validation du solde des classes 6 et 7 s'est correctement effectuée.")));
}

// Closed on its first or second page, the wizard leaves no ledger row and no flag.
TEST_F(AssistantsSolde67, ValidationClosedBeforeTerminerLeavesNothing) {
    // Each round takes a new establishment and empties the recorded messages, so that one round's
    // outcome does not weigh on the next.
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        messages.vider();
        const auto e = Etablissement();
        TdmAssistSolde67().PreparerEcritures();
        const bool vu = Ouvrir<TfrmAssistValidSolde67>(&OuvrirAssistValidSolde67, TitreValidation,
                                                       [&](TfrmAssistValidSolde67& a) {
                                                           if (page == 1)
                                                               a.btNext->click();
                                                           messages.repondre({mrYes});
                                                           a.btAnnuler->click();
                                                       });
        EXPECT_TRUE(vu);
        EXPECT_TRUE(EcrituresClotureLues(e->Id()).isEmpty());
        EXPECT_EQ(Committees("SELECT SOLDE6_7 FROM ORDANELS WHERE ETABLISSEMENT_ID = :C", e->Id()), 0);
        EXPECT_FALSE(EtablissementCourant->Ordanel.Solde67());
    }
}

// Another user changed the data meanwhile: the commit is refused, the wizard says the job was not done,
// nothing is committed and the session's flags stay.
TEST_F(AssistantsSolde67, AConcurrentChangeAtTheCommit) {
    const QString refus =
        QStringLiteral("Les informations que vous manipulez ont été modifiées par un autre utilisateur.");
    // The returned object carries the forced conflict: the first statement switches it on and the
    // second switches it off again. How long the caller keeps the object decides which operations
    // meet the conflict.
    const auto concurrence = [] {
        return std::make_unique<ModificationTemporaire>(
            QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = 1;"),
            QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = NULL;"));
    };
    {
        SCOPED_TRACE("preparation");
        const auto e = Etablissement();
        TfrmAssistPrepaSolde67 assistant(std::make_unique<TdmAssistSolde67>());
        assistant.show();
        assistant.btNext->click();
        // Without this printing the finishing button would stay disabled, and the click below
        // would not reach the commit.
        Imprimer(assistant, true);
        {
            // The conflict covers the click alone, so the wizard's opening and the checks that
            // follow run under normal conditions.
            const auto c = concurrence();
            assistant.btEnd->click();
        }
        EXPECT_EQ(assistant.pcReception->currentIndex(), 3);
        EXPECT_TRUE(assistant.Label5->isVisible());
        EXPECT_FALSE(assistant.Label4->isVisible());
        EXPECT_FALSE(dmMain->EnTransaction());
        // The four lines written at the opening go with the refused commit; no part of the
        // preparation remains.
        EXPECT_EQ(PropositionsCommittees(*e), 0);
        EXPECT_TRUE(messages.unique().texte.startsWith(refus));
        const LigneJournal ligne = journal.unique();
        EXPECT_EQ(ligne.Emplacement, QStringLiteral("TfrmAssistPrepaSolde67.Executer"));
        EXPECT_TRUE(ligne.Texte.contains(
            QStringLiteral("Erreur lors de la préparation du solde des classes 6 et 7.")));
    }
    messages.vider();
    // Messages can be emptied but the journal keeps the line from the preparation above, so the
    // validation is checked as one line more than this count.
    const qsizetype lignes = journal.lignes().size();
    const auto e = Etablissement();
    TdmAssistSolde67().PreparerEcritures();
    TfrmAssistValidSolde67 assistant(std::make_unique<TdmValidSolde67>());
    assistant.show();
    assistant.btNext->click();
    {
        const auto c = concurrence();
        assistant.btEnd->click();
    }
    EXPECT_EQ(assistant.pcReception->currentIndex(), 2);
    EXPECT_TRUE(assistant.Label6->isVisible());
    EXPECT_FALSE(assistant.Label5->isVisible());
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(EcrituresClotureCommittees(*e), 0);
    // The comparison gives 1 or 0, a number that Committees can return as it is.
    EXPECT_EQ(Committees("SELECT SOLDE6_7 = 'O' FROM ORDANELS WHERE ETABLISSEMENT_ID = :C", e->Id()), 0);
    EXPECT_FALSE(EtablissementCourant->Ordanel.Solde67());
    EXPECT_TRUE(messages.unique().texte.startsWith(refus));
    ASSERT_EQ(journal.lignes().size(), lignes + 1);
    const LigneJournal ligne = journal.lignes().constLast();
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TfrmAssistValidSolde67.Executer"));
    EXPECT_TRUE(ligne.Texte.contains(
        QStringLiteral("Erreur lors de la validation des écritures pour les comptes de classe 6 et 7.")));
}

// ---- A closing done by another run

// This run entered the establishment before another run committed its closing: the menus it loaded still
// offer the two wizards. Neither opens; the closing stays as the other run committed it and the session's
// flags take it.
TEST_F(AssistantsSolde67, AClosingCommittedByAnotherRunIsNotRedone) {
    // One case is a wizard to open, a kind of closing already committed, and the refusal expected.
    // The message depends on the closing, not on the wizard.
    struct Cas {
        const char* nom;
        bool preparation;
        bool manuel;
        QString message;
    };
    const QString valide = QStringLiteral("Le solde des classes 6 et 7 a déjà été validé.");
    const QString manuel = QStringLiteral("Le solde des classes 6 et 7 a été effectué manuellement.");
    const Cas cas[] = {{"preparation after a validation", true, false, valide},
                       {"validation after a validation", false, false, valide},
                       {"preparation after a closing by hand", true, true, manuel},
                       {"validation after a closing by hand", false, true, manuel}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        messages.vider();
        const qsizetype lignesJournal = journal.lignes().size();
        const auto e = Etablissement();
        const int resultat = e->Compte(QStringLiteral("120"));
        const int charge = e->Compte(QStringLiteral("6061"));
        const int produit = e->Compte(QStringLiteral("7067"));
        // The other run's work, each row committed on a connection of its own.
        e->Propositions(1, {{resultat, M("300"), Montant()}, {charge, Montant(), M("300")}});
        // Together the two entries close both accounts and leave 120 with 1000 - 300 = 700 in
        // credit, the surplus.
        e->Propositions(2, {{produit, M("1000"), Montant()}, {resultat, Montant(), M("1000")}});
        // A closing by hand gets no VZ entry, so the count taken below is 0 in that case and 2
        // after a validation.
        if (!c.manuel) {
            e->Ecriture(QStringLiteral("VZ"),
                        {{resultat, M("300"), Montant()}, {charge, Montant(), M("300")}});
            e->Ecriture(QStringLiteral("VZ"),
                        {{produit, M("1000"), Montant()}, {resultat, Montant(), M("1000")}});
        }
        // Written straight to the database, so that the session's flags go stale; the assertion on
        // Solde67() below makes sure they really are before the opener runs.
        f.Executer(
            QStringLiteral("UPDATE ORDANELS SET SOLDE6_7 = 'O', SOLDE_MANUEL = :M WHERE ORDANEL_ID = :O"),
            {{QStringLiteral("M"), c.manuel ? QStringLiteral("O") : QStringLiteral("N")},
             {QStringLiteral("O"), e->Ordanel()}});
        // Snapshots of the other run's work: the opener must neither replace its proposals nor add
        // ledger entries to it.
        const QStringList propositions = PropositionsLues(e->Ordanel());
        const int ecritures = EcrituresClotureCommittees(*e);
        ASSERT_EQ(propositions.size(), 4);
        ASSERT_FALSE(EtablissementCourant->Ordanel.Solde67());

        // Needed if a wizard shows against expectation: it is cancelled, so the opener returns and
        // the case ends as a failed check instead of waiting for a user.
        const auto fermer = [this](TfrmModeleAssistant& a) {
            messages.repondre({mrYes});
            a.btAnnuler->click();
        };
        // The common base class is asked for, so a wizard of either kind would be noticed
        // whichever opener runs.
        const bool vu = c.preparation
                            ? Ouvrir<TfrmModeleAssistant>(&OuvrirAssistPrepaSolde67, TitrePreparation, fermer)
                            : Ouvrir<TfrmModeleAssistant>(&OuvrirAssistValidSolde67, TitreValidation, fermer);
        EXPECT_FALSE(vu);
        ASSERT_EQ(messages.messages().size(), 1) << messages.textes().join(u'|').toStdString();
        EXPECT_EQ(messages.messages().at(0).texte, c.message);
        EXPECT_EQ(messages.messages().at(0).type, mtWarning);
        EXPECT_EQ(PropositionsLues(e->Ordanel()), propositions);
        EXPECT_EQ(EcrituresClotureCommittees(*e), ecritures);
        EXPECT_EQ(Committees("SELECT COUNT(*) FROM ORDANELS WHERE ETABLISSEMENT_ID = :C AND SOLDE6_7 = 'O'",
                             e->Id()),
                  1);
        // The refusal also refreshes the session: its flags, still false before the call, now
        // match what the other run committed, including whether it was done by hand.
        EXPECT_TRUE(EtablissementCourant->Ordanel.Solde67());
        EXPECT_EQ(EtablissementCourant->Ordanel.SoldeManuel(), c.manuel);
        EXPECT_EQ(journal.lignes().size(), lignesJournal) << "a refusal is no failure";
    }
}

// A copy that fails half-way at the opening is reported and rolled back, and no wizard shows.
TEST_F(AssistantsSolde67, AFailedCopyShowsNoWizardAndLeavesNothing) {
    const auto e = Etablissement();
    TdmAssistSolde67().PreparerEcritures();
    // The last line of the second entry cannot be written.
    ModificationTemporaire panne(
        QStringLiteral(
            "DELIMITER //\nCREATE TRIGGER ESSAI_PANNE BEFORE INSERT ON LIGNES_ECRITURES FOR EACH ROW"
            " IF NEW.CREDIT = 1000 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Panne du disque';"
            " END IF//\nDELIMITER ;\n"),
        QStringLiteral("DROP TRIGGER ESSAI_PANNE;"));
    // The trigger rejects a credit of 1000, which among the four lines is the one on the result
    // account in the second entry. The first entry has been copied by then, so finding no closing
    // line afterwards proves that the partial copy was rolled back.
    EXPECT_FALSE(Ouvrir<TfrmAssistValidSolde67>(&OuvrirAssistValidSolde67, TitreValidation,
                                                [](TfrmAssistValidSolde67&) {}));
    EXPECT_TRUE(EcrituresClotureLues(e->Id()).isEmpty());
    EXPECT_FALSE(EtablissementCourant->Ordanel.Solde67());
    // The text raised by the trigger reaches the user's message, while the journal line below
    // carries the wizard's own wording.
    EXPECT_TRUE(messages.unique().texte.contains(QStringLiteral("Panne du disque")));
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TfrmAssistValidSolde67.Create"));
    EXPECT_TRUE(ligne.Texte.contains(
        QStringLiteral("Erreur lors de l'ouverture de la fenêtre de validation des écritures.")));
}

} // namespace
