/*
 * Tests the checks made before the year-end account, first on the module TdmAssistControles alone,
 * then through its wizard. Running the controls gives a list of results, the results give a
 * verdict, and the verdict is stamped with ten last numbers on the establishment's ORDANELS row
 * and on the session's object. In the wizard, the stamp also needs the list to have been sent to
 * the printer from its latest preview. The tests take a Tampon from the row and one from the
 * session, and compare them before and after. Rows must be prepared before the establishment is
 * entered, and answers or preview handlers before the click that needs them.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "../statements/support/DocumentLu.h"
#include "AssistControles.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "support/ControlesEssai.h"

#include <ApercuRapport.h>
#include <CButton.h>
#include <CPanel.h>
#include <UGlobals.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

namespace {

// Belongs to the demo data, so its row may already carry a stamp; OrdanelNeufAgence replaces it
// when a test needs a blank one.
const QString Agence = QStringLiteral("0690001A");

// The stamp columns of an establishment's Ordanel, read outside the session.
struct Tampon {
    QString controle;
    // In the order of ColonnesTampon. The comparison goes by position, so TamponLu, TamponSession
    // and the expected lists have to keep that same order.
    QList<int> numeros;
    bool operator==(const Tampon&) const = default;
};
// Lets GoogleTest print both stamps in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Tampon& t) {
    os << t.controle.toStdString() << " [";
    for (int n : t.numeros)
        os << n << ' ';
    return os << ']';
}

// A column added here must be added at the same place in TamponSession and in the expected values.
// The shortened names are the ones the queries send to the server.
const char* const ColonnesTampon[] = {"DERNIER_NUMERO_ECRITURE_GEN",  "DERNIER_NUMERO_ECRITURE_INA",
                                      "DERNIER_NUMERO_MANDAT",        "DERNIER_NUMERO_ORDRE_REVERSEMEN",
                                      "DERNIER_NUMERO_ORDRE_RECETTE", "DERNIER_NUMERO_ORDRE_ANNUL_RECE",
                                      "DERNIER_NUMERO_CERTIF_REIMP",  "DERNIER_REJET",
                                      "DERNIER_NUMERO_DBM",           "DERNIER_NUMERO_DO"};

// Reads the row by establishment, one query per column, and so counts on a single ORDANELS row for
// it.
Tampon TamponLu(FixtureComptable& f, const QString& etablissement) {
    Tampon t;
    const TParametresSql cle{{QStringLiteral("E"), etablissement}};
    t.controle =
        f.Valeur(QStringLiteral("SELECT CONTROLE FROM ORDANELS WHERE ETABLISSEMENT_ID = :E"), cle).toString();
    // A column name cannot be a bound parameter, hence arg(). IFNULL turns a number not stamped
    // yet into 0, so that it compares with the integers of the session's object.
    for (const char* colonne : ColonnesTampon)
        t.numeros << f.Valeur(QStringLiteral("SELECT IFNULL(%1, 0) FROM ORDANELS WHERE ETABLISSEMENT_ID = :E")
                                  .arg(QString::fromLatin1(colonne)),
                              cle)
                         .toInt();
    return t;
}

// The same values as the application holds them in memory. Comparing them with TamponLu shows
// whether the session and the row still agree after a stamp or a failure.
Tampon TamponSession() {
    const TOrdanel& o = EtablissementCourant->Ordanel;
    return {o.Controle() ? QStringLiteral("O") : QStringLiteral("N"),
            {o.DernierNumeroEcritureGen(), o.DernierNumeroEcritureIna(), o.DernierNumeroMandat(),
             o.DernierNumeroOrdreReversement(), o.DernierNumeroOrdreRecette(),
             o.DernierNumeroOrdreAnnulRecette(), o.DernierNumeroCertifReimp(), o.DernierRejet(),
             o.DernierNumeroDBM(), o.DernierNumeroDO()}};
}

class AvecSession : public TestAvecBase {
protected:
    void TearDown() override {
        // A test stopped by a fatal assertion can leave the wizard's transaction open, and the
        // next test would inherit it. dmMain is tested first because it may be null.
        if (dmMain && dmMain->EnTransaction())
            dmMain->RollbackTrans();
        // A global outlives the test, so the next one must enter its own establishment. The
        // members of the fixture, including the wizard of AssistantControles, are destroyed after
        // this point.
        EtablissementCourant = nullptr;
    }
    // The agency's year-end account as its first entry creates it: the demo's, stamped, is replaced. The
    // menu refresh of that entry finds classes 6 and 7 balanced by the agency's own entry.
    void OrdanelNeufAgence() {
        const TParametresSql cle{{QStringLiteral("E"), Agence}};
        // Has to come before the ORDANELS deletion: the subquery finds the pieces through the rows
        // that deletion removes.
        f.Executer(QStringLiteral("DELETE FROM EDITES_PIECES WHERE ORDANEL_ID IN"
                                  " (SELECT ORDANEL_ID FROM ORDANELS WHERE ETABLISSEMENT_ID = :E)"),
                   cle);
        f.Executer(QStringLiteral("DELETE FROM ORDANELS WHERE ETABLISSEMENT_ID = :E"), cle);
        // CreerOrdanel runs first, as an argument, and gives the identifier to update. With
        // SOLDE_MANUEL at 'O', a validated result entry does not close the way to the controls.
        f.Executer(
            QStringLiteral("UPDATE ORDANELS SET SOLDE6_7 = 'O', SOLDE_MANUEL = 'O' WHERE ORDANEL_ID = :O"),
            {{QStringLiteral("O"), f.CreerOrdanel(Agence)}});
    }
    FixtureComptable f;
    EnregistreurMessages messages;
};

// ---- The engine
// ---------------------------------------------------------------------------------------------

using MoteurControles = AvecSession;

// The verdict is 2 as soon as one result is 2, otherwise 1 as soon as one is 1, otherwise 0.
// Results 3 and 4 do not count: {4, 1, 4} gives 1 and {0, 3, 0, 4} gives 0. Position does not
// matter, as {0, 2, 1} still gives 2, and an empty list gives 0.
TEST_F(MoteurControles, VerdictFromTheResults) {
    struct Cas {
        QList<quint8> resultats;
        quint8 verdict;
    };
    const Cas cas[] = {
        {{0, 3, 0, 4}, 0}, {{0, 1, 3}, 1}, {{2, 0, 0}, 2}, {{1, 1, 2}, 2},
        {{0, 2, 1}, 2},    {{4, 1, 4}, 1}, {{}, 0},
    };
    for (const Cas& c : cas) {
        QList<TListesControles> liste;
        // Numbers start at 1 as in the real list; the other fields are constant, so the results
        // alone decide.
        for (qsizetype i = 0; i < c.resultats.size(); ++i)
            liste.append({int(i + 1), c.resultats[i], 0, true});
        EXPECT_EQ(TdmAssistControles::ResultatGlobal(liste), c.verdict)
            << ::testing::PrintToString(c.resultats);
    }
}

TEST_F(MoteurControles, PreCheckRefusesOnceAResultEntryIsValidated) {
    struct Cas {
        const char* nom;
        bool valide;
        // Empty when the case has no result entry; the flags of the new row are then left as
        // created.
        QString solde67;
        QString manuel;
        bool autorise;
    };
    // The refusal takes both a validated entry and a balance not made by hand: changing either one
    // lets the controls start.
    const Cas cas[] = {
        {"no result entry", false, {}, {}, true},
        {"result entry not validated", false, QStringLiteral("O"), QStringLiteral("N"), true},
        {"result entry validated by this application", true, QStringLiteral("O"), QStringLiteral("N"), false},
        {"result entry validated, classes 6 and 7 balanced by hand", true, QStringLiteral("O"),
         QStringLiteral("O"), true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EtablissementEssai e(f);
        const int ordanel = f.CreerOrdanel(e.Id());
        if (!c.solde67.isEmpty()) {
            // Balanced at 50 on each side: the charge account 6068 is closed against the deficit
            // account 129.
            const int ecriture = e.Ecriture(
                QStringLiteral("VZ"),
                {{e.Compte(QStringLiteral("6068")), Montant(), M("50")},
                 {e.Compte(QStringLiteral("129"), {QStringLiteral("DEFIC")}), M("50"), Montant()}});
            // Validation is just this date being filled in; the entry itself is the same in the
            // cases that have one.
            if (c.valide)
                f.Executer(QStringLiteral(
                               "UPDATE ECRITURES SET DATE_VALIDATION = '2016-12-31' WHERE ECRITURE_ID = :E"),
                           {{QStringLiteral("E"), ecriture}});
            f.Executer(
                QStringLiteral("UPDATE ORDANELS SET SOLDE6_7 = :S, SOLDE_MANUEL = :M WHERE ORDANEL_ID = :O"),
                {{QStringLiteral("S"), c.solde67},
                 {QStringLiteral("M"), c.manuel},
                 {QStringLiteral("O"), ordanel}});
        }
        // After the entry and the flags are written, so that the session starts from the final
        // state of the case.
        e.Entrer();
        TdmAssistControles module;
        EXPECT_EQ(module.ControlerAvantControles(), c.autorise);
    }
}

TEST_F(MoteurControles, StampRecordsTheTenLastNumbersAndTheVerdict) {
    EtablissementEssai e(f);
    f.CreerOrdanel(e.Id());
    // One account and one-sided entries are enough, since this test looks at the numbers and not
    // at the amounts.
    const int compte = e.Compte(QStringLiteral("4111"));
    e.Ecriture(QStringLiteral("OD"), {{compte, M("1"), Montant()}}, QStringLiteral("G"), 5);
    // A NULL origin has to count as an ordinary entry. In SQL, a plain "different from 'VZ'" is
    // not true for NULL, and would lose number 7.
    e.Ecriture(QVariant(), {{compte, M("1"), Montant()}}, QStringLiteral("G"), 7);
    // A closing entry not validated yet is no new entry.
    e.Ecriture(QStringLiteral("VZ"), {{compte, M("1"), Montant()}}, QStringLiteral("G"), 9);
    e.Ecriture(QStringLiteral("BE"), {{compte, M("1"), Montant()}}, QStringLiteral("I"), 3);
    // Type 'B' gets 4 and then 1, so the highest number has to be kept and not the last one
    // inserted. Type 'D' is counted apart.
    for (const auto& [type, numero] : {std::pair{"B", 4}, std::pair{"D", 2}, std::pair{"B", 1}})
        f.Inserer(QStringLiteral("DBM"), {{QStringLiteral("DBM_ID"), FixtureComptable::NouvelId()},
                                          {QStringLiteral("NUMERO"), numero},
                                          {QStringLiteral("TYPE"), QString::fromLatin1(type)},
                                          {QStringLiteral("ETABLISSEMENT_ID"), e.Id()}});
    e.Entrer();
    TdmAssistControles module;
    // General entries: the highest of 5 and 7, with the closing entry 9 left out. Inactive
    // entries: 3. Seven kinds have no document and stay at 0. The last two are DBM 4, from type
    // 'B', and DO 2, from type 'D'.
    const Tampon attendu{QStringLiteral("O"), {7, 3, 0, 0, 0, 0, 0, 0, 4, 2}};
    struct Cas {
        quint8 verdict;
        QString controle;
    };
    // A blocking verdict writes 'N' and the other two 'O'. Starting with 2 shows that a later
    // stamp turns 'N' back into 'O'.
    for (const Cas& c :
         {Cas{2, QStringLiteral("N")}, Cas{1, QStringLiteral("O")}, Cas{0, QStringLiteral("O")}}) {
        ASSERT_TRUE(module.EnregistrerControle(c.verdict));
        Tampon t = attendu;
        t.controle = c.controle;
        // The row and the session's object must both carry the new stamp.
        EXPECT_EQ(TamponLu(f, e.Id()), t) << int(c.verdict);
        EXPECT_EQ(TamponSession(), t) << int(c.verdict);
    }
}

TEST_F(MoteurControles, StampFailsAndLeavesTheSessionOrdanelAlone) {
    // An establishment without its Ordanel row: the stamp updates nothing, which is a failure.
    EtablissementEssai sansOrdanel(f);
    sansOrdanel.Entrer();
    {
        // The block ends this module's life before the second half enters another establishment.
        TdmAssistControles module;
        const Tampon avant = TamponSession();
        // A try block and not EXPECT_THROW, because the text of the error is checked too.
        // ADD_FAILURE is reached when the stamp wrongly goes through.
        try {
            module.EnregistrerControle(0);
            ADD_FAILURE() << "stamped without an Ordanel row";
        } catch (const Exception& erreur) {
            EXPECT_TRUE(erreur.Message().contains(QStringLiteral("introuvable"))) << erreur.what();
        }
        // The session's object must not be updated ahead of a write that then fails.
        EXPECT_EQ(TamponSession(), avant);
    }
    // While a control has no check, the run goes on without it but nothing can be stamped.
    OrdanelNeufAgence();
    f.Entrer(Agence);
    TdmAssistControles module;
    // Empty functions take the check of control 7 away, which is what ControlesManquants reports.
    module.DefinirControle(7, {}, {});
    ASSERT_EQ(module.ControlesManquants(), QList<int>{7});
    const auto& resultats = module.ExecuterControles();
    ASSERT_EQ(resultats.size(), TdmAssistControles::NombreControles);
    // The missing control keeps its place in the list, marked as not verified, while the others
    // are verified as usual.
    for (const TListesControles& r : resultats)
        EXPECT_EQ(r.Verifie, !module.ControlesManquants().contains(r.Numero)) << r.Numero;
    EXPECT_TRUE(resultats.at(0).Verifie);
    const Tampon base = TamponLu(f, Agence);
    const Tampon session = TamponSession();
    // Verdict 0 is passed on purpose: even with no anomaly to report, the missing check is enough
    // to refuse the stamp.
    EXPECT_THROW(module.EnregistrerControle(0), Exception);
    EXPECT_EQ(TamponLu(f, Agence), base);
    EXPECT_EQ(TamponSession(), session);
}

TEST_F(MoteurControles, ListTitlesEachFollowedByOneEmptyLine) {
    f.Entrer(Agence);
    TdmAssistControles module;
    module.ExecuterControles();
    // Read after the run, which fills the document.
    const ListeLue liste = LireListe(module);
    EXPECT_EQ(module.pprDocument.nomDocument, QStringLiteral("VZ-Controles prealables"));
    EXPECT_EQ(liste.TextesDe(QStringLiteral("ppmTitre")).value(0),
              QStringLiteral("CONTROLES PREALABLES AU ORDANEL"));
    for (int numero = 1; numero <= 5; ++numero) {
        const QString memo = TdmAssistControles::NomTitreRegion(numero);
        // The whole text list is compared, so a second empty line, or none, fails. TitreImprime
        // may end with blanks, as title 21 does below, hence trimmed().
        EXPECT_EQ(liste.TextesDe(memo),
                  (QStringList{TdmAssistControles::TitreImprime(numero).trimmed(), QString()}))
            << numero;
    }
    // The printed titles that differ from the table's.
    EXPECT_EQ(TdmAssistControles::TitreImprime(17), QStringLiteral("17) Contrôle des reports à nouveau"));
    EXPECT_EQ(TdmAssistControles::TitreImprime(21),
              QStringLiteral("21) Cohérence des variations de stock  : "));
}

// ---- The wizard
// ---------------------------------------------------------------------------------------------

class AssistantControles : public AvecSession {
protected:
    // The establishment is entered first because the wizard works on the session's current one. On
    // a second call, the new wizard is built before the assignment destroys the earlier one, whose
    // transaction is over by then, as the failed stamp test checks.
    void Preparer(const QString& etablissement) {
        f.Entrer(etablissement);
        assistant = std::make_unique<TfrmAssistControles>();
        assistant->PlacerAnnulerSurFermer();
        // isVisible() is false for a child of a window that is not shown, and the tests rely on it
        // for the message panel.
        assistant->show();
    }
    // Prints the list from its preview, to the printer or not.
    void Imprimer(bool versImprimante) {
        // Set up before the click, because the preview is modal and holds the click until it
        // closes.
        const auto vu = PendantLApercu([versImprimante](TfrmApercuRapport& apercu) {
            if (versImprimante)
                Cliquer(apercu, QStringLiteral("btImprimer"));
        });
        assistant->btEditer->click();
        EXPECT_TRUE(*vu);
    }
    int Page() const { return assistant->pcReception->currentIndex(); }

    // Declared before the wizard and so destroyed after it: the recording printer stays installed
    // as long as the wizard exists.
    TInstallationImprimante imprimante;
    std::unique_ptr<TfrmAssistControles> assistant;
};

TEST_F(AssistantControles, RunsToTheStampOnTheAgency) {
    // Before Preparer, since the wizard judges at its opening whether the controls may start.
    OrdanelNeufAgence();
    Preparer(Agence);
    int executions = 0;
    // Replaces control 6 by one that counts its runs and does not weigh on the verdict. The
    // counter shows below that coming back to page 1 does not run the controls again.
    assistant->Module().DefinirControle(
        6, [&executions](int&) { return ++executions, quint8(ResultatSansObjet); },
        [this](int n) { assistant->Module().MasquerRegion(n); });

    EXPECT_TRUE(assistant->btNext->isEnabled());
    EXPECT_FALSE(assistant->CPanelMessage->isVisible());
    // The transaction is already open on the first page, before any control has run.
    EXPECT_TRUE(dmMain->EnTransaction());
    assistant->btNext->click();
    ASSERT_EQ(Page(), 1);
    EXPECT_EQ(executions, 1);
    EXPECT_EQ(assistant->pbBarreProgression->value(), TdmAssistControles::NombreControles);
    // The agency's supplier card misses a payment, and its classes 6 and 7 balanced by hand leave controls
    // 9 and 15 impossible: non-blocking anomalies.
    EXPECT_TRUE(assistant->rbErreursNonBloquantes->isChecked());
    EXPECT_EQ(assistant->Verdict(), ResultatNonBloquant);
    EXPECT_FALSE(assistant->btEnd->isEnabled());

    // btEnd follows the latest preview: off after a plain preview, on after a print, and off again
    // when a later preview is closed without printing.
    Imprimer(false);
    EXPECT_FALSE(assistant->btEnd->isEnabled()) << "a preview alone";
    Imprimer(true);
    EXPECT_TRUE(assistant->btEnd->isEnabled());
    Imprimer(false);
    EXPECT_FALSE(assistant->btEnd->isEnabled()) << "the last preview went to no printer";
    // Three previews but a single job: the two that were just closed sent nothing to the printer.
    ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
    EXPECT_EQ(imprimante.imprimante().travaux.at(0).nomDocument, QStringLiteral("VZ-Controles prealables"));

    // Back and forth: same verdict, the controls do not run again, the transaction goes on.
    assistant->btPrevious->click();
    ASSERT_EQ(Page(), 0);
    EXPECT_TRUE(assistant->btNext->isEnabled());
    assistant->btNext->click();
    ASSERT_EQ(Page(), 1);
    EXPECT_EQ(executions, 1);
    EXPECT_TRUE(assistant->rbErreursNonBloquantes->isChecked());
    EXPECT_FALSE(assistant->btEnd->isEnabled());
    EXPECT_TRUE(dmMain->EnTransaction());

    // Needed again before Terminer, as the latest preview was not printed.
    Imprimer(true);
    // Taken before the click, as the reference for what the stamp must write.
    const TdmAssistControles::TDerniersNumeros n = assistant->Module().DerniersNumeros();
    assistant->btEnd->click();
    EXPECT_EQ(Page(), 2);
    EXPECT_FALSE(dmMain->EnTransaction());
    // 'O' although anomalies were found, because they are non-blocking. The numbers are listed in
    // the order of ColonnesTampon.
    const Tampon attendu{QStringLiteral("O"),
                         {n.EcritureGenerale, n.EcritureInactive, n.Mandat, n.OrdreReversement,
                          n.OrdreRecette, n.OrdreAnnulRecette, n.CertifReimp, n.Rejet, n.DBM, n.DO}};
    EXPECT_EQ(TamponLu(f, Agence), attendu);
    EXPECT_EQ(TamponSession(), attendu);
    // Without these checks, the comparisons above would also pass on a stamp made of zeros.
    EXPECT_GT(n.EcritureGenerale, 0);
    EXPECT_GT(n.Mandat, 0);
    EXPECT_GT(n.DBM, 0);
    EXPECT_GT(n.DO, 0);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'\n').toStdString();
}

TEST_F(AssistantControles, FailedStampIsReportedAndNothingIsStamped) {
    struct Cas {
        const char* nom;
        // Whether the establishment gets an ORDANELS row. Without one, the stamp has nothing to
        // update.
        bool ordanel;
        bool concurrence;
        QString message;
    };
    const Cas cas[] = {
        {"another user changed the data", true, true, QStringLiteral("modifiées par un autre utilisateur")},
        {"no Ordanel row", false, false, QStringLiteral("introuvable")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        messages.vider();
        EtablissementEssai e(f);
        if (c.ordanel)
            f.CreerOrdanel(e.Id());
        // Balanced, 10 on each account.
        e.Ecriture(QStringLiteral("OD"), {{e.Compte(QStringLiteral("4111")), M("10"), Montant()},
                                          {e.Compte(QStringLiteral("7061")), Montant(), M("10")}});
        Preparer(e.Id());
        assistant->btNext->click();
        ASSERT_EQ(Page(), 1);
        // Terminer is enabled only once the list has gone to the printer.
        Imprimer(true);
        // With no row there is nothing to read, so that case compares the session alone.
        const Tampon base = c.ordanel ? TamponLu(f, e.Id()) : Tampon{};
        const Tampon session = TamponSession();
        {
            // The pointer makes the change conditional, and the braces limit it to the click, so
            // that the checks below run without the forced conflict.
            std::unique_ptr<ModificationTemporaire> concurrence;
            if (c.concurrence)
                concurrence = std::make_unique<ModificationTemporaire>(
                    QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = 1;"),
                    QStringLiteral("UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = NULL;"));
            assistant->btEnd->click();
        }
        ASSERT_EQ(messages.messages().size(), 1) << messages.textes().join(u'\n').toStdString();
        EXPECT_TRUE(messages.messages().at(0).texte.contains(c.message))
            << messages.messages().at(0).texte.toStdString();
        // The wizard does not say the controls are done; nothing is left to print or stamp.
        EXPECT_EQ(Page(), 1);
        EXPECT_FALSE(assistant->btEnd->isEnabled());
        // Page 1 stays on display, but its buttons are off: the transaction the list was based on
        // has ended.
        EXPECT_FALSE(assistant->btEditer->isEnabled());
        EXPECT_FALSE(dmMain->EnTransaction());
        if (c.ordanel) {
            EXPECT_EQ(TamponLu(f, e.Id()), base);
        }
        EXPECT_EQ(TamponSession(), session);
    }
}

// An exception in a control ends the run: later controls are not reached, the transaction is
// closed and the wizard stays on its first page.
TEST_F(AssistantControles, AControlThatFailsStopsTheRun) {
    EtablissementEssai e(f);
    f.CreerOrdanel(e.Id());
    Preparer(e.Id());
    // Both start as true, so the checks below also fail if control 6 was never called.
    bool fermable = true;
    bool suivantActif = true;
    int apres = 0;
    TdmAssistControles& module = assistant->Module();
    // While the controls run, the wizard can neither close nor start them again.
    module.DefinirControle(
        6,
        [&](int&) -> quint8 {
            // close() returns false when the window refuses to close, which is expected while a
            // control is running.
            fermable = assistant->close();
            suivantActif = assistant->btNext->isEnabled();
            throw Exception(QStringLiteral("Panne du serveur"));
        },
        [&module](int n) { module.MasquerRegion(n); });
    // Placed after the failing control; its counter must stay at 0.
    module.DefinirControle(
        7, [&apres](int&) { return ++apres, quint8(0); }, [&module](int n) { module.MasquerRegion(n); });
    assistant->btNext->click();
    EXPECT_FALSE(fermable);
    EXPECT_FALSE(suivantActif);
    EXPECT_EQ(apres, 0);
    EXPECT_TRUE(assistant->isVisible());
    // The server's error is the message expected here; the refused close() must not have added a
    // question of its own.
    EXPECT_EQ(messages.unique().texte, QStringLiteral("Panne du serveur"));
    EXPECT_EQ(Page(), 0);
    // The controls cannot be started again after the failure; Annuler is the button left.
    EXPECT_FALSE(assistant->btNext->isEnabled());
    EXPECT_TRUE(assistant->btAnnuler->isEnabled());
    EXPECT_FALSE(dmMain->EnTransaction());
    // Once the run is over, the same close() is accepted, after the usual question, which needs
    // its answer queued.
    messages.repondre({mrYes});
    EXPECT_TRUE(assistant->close());
}

TEST_F(AssistantControles, AValidatedResultEntryLeavesOnlyTheWayOut) {
    // The demo's annex budget is closed by this application's validation.
    Preparer(QStringLiteral("0690004D"));
    // The same rule as in the pre-check test: a validated result entry, with classes 6 and 7 not
    // balanced by hand, refuses the controls. Here the page shows it by disabling Suivant and
    // displaying the warning.
    EXPECT_FALSE(assistant->btNext->isEnabled());
    EXPECT_TRUE(assistant->CPanelMessage->isVisible());
    EXPECT_TRUE(assistant->Memo1->text().startsWith(QStringLiteral("ATTENTION\n")));
}

TEST_F(AssistantControles, CancelThroughTheOpenerLeavesTheOrdanelAlone) {
    EtablissementEssai e(f);
    f.CreerOrdanel(e.Id());
    f.Entrer(e.Id());
    const Tampon avant = TamponLu(f, e.Id());
    bool vu = false;
    // OuvrirAssistControles does not return until the wizard closes, so the clicks are posted
    // beforehand and run inside its modal loop.
    QTimer::singleShot(0, [&] {
        auto* a = qobject_cast<TfrmAssistControles*>(QApplication::activeModalWidget());
        // A fatal assertion leaves only the lambda, not the test. vu is set after it, so that the
        // check below notices when the wizard was not found.
        ASSERT_NE(a, nullptr);
        vu = true;
        // Makes control 1 answer with a blocking result, so that the run ends on a verdict that
        // could have been stamped 'N'.
        RemplacerControle(a->Module(), 1, ResultatBloquant);
        a->btNext->click();
        EXPECT_TRUE(a->rbErreursBloquantes->isChecked());
        // Before the click on Annuler, which raises the question about leaving.
        messages.repondre({mrYes});
        a->btAnnuler->click();
    });
    OuvrirAssistControles(QStringLiteral("Assistant des contrôles préalables au Ordanel"));
    EXPECT_TRUE(vu);
    EXPECT_FALSE(dmMain->EnTransaction());
    // The run had a verdict, but cancelling must write neither it nor the numbers.
    EXPECT_EQ(TamponLu(f, e.Id()), avant);
    // The template asks before leaving.
    EXPECT_TRUE(messages.unique().texte.startsWith(
        QStringLiteral("Quitter \"Assistant des contrôles préalables au Ordanel\" sans terminer")));
}

} // namespace
