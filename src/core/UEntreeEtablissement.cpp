/*
 * Drives the entry into an establishment from the choice dialog to the refreshed main window.
 * Executer runs the steps in order: choice, blocking checks, creation of the account on a first
 * entry, rights, menus, result control, then the usage counter. The transaction opened by
 * CreerOrdanel is closed by Executer, by a commit or in its catch block. A refusal goes through
 * Quitter, which ends the application and hands over the counter recorded in m_tenu. That member
 * changes only when a counter is released or raised, so it can differ from EtablissementCourant in
 * between.
 */
#include "UEntreeEtablissement.h"

#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIB.h"
#include "UdmTavoModIBSql.h"
#include "VerrouServeur.h"

#include <optional>

using CalculsSql::TexteErreur;

namespace {

// The name does not depend on the establishment, so a first entry into one also holds back a first
// entry into another.
const QString VerrouPremiereEntree = QStringLiteral("ordanel_premiere_entree");

const QString EtablissementOccupe = QStringLiteral("Impossible de lancer le Ordanel de cet établissement. "
                                                   "D'autres utilisateurs travaillent sur l'établissement. ");

void Avertir(const QString& texte) {
    AfficherMessage(texte, mtWarning, mbOK);
}

} // namespace

void TEntreeEtablissement::Quitter(const QString& etablissementTenu) {
    // QuitterApplication releases the counter: the run no longer holds it, whatever happens next.
    const QString libere = etablissementTenu;
    // The argument is often m_tenu itself, passed by reference: without the copy made above,
    // clearing the member would empty the name before it is handed over.
    m_tenu.clear();
    m_fenetre.QuitterApplication(libere);
}

bool TEntreeEtablissement::ControlesBloquants() {
    // Each check returns true when blocking entries exist. The order decides which message is
    // shown, because the first check that finds something ends the run and the later ones are not
    // called.
    const QList<std::pair<bool (TdmMain::*)(), QString>> controles = {
        {&TdmMain::ExisteEcrituresEnAttente,
         QStringLiteral(
             "Impossible de lancer le ordanel. Il existe des écritures en attente de validation de "
             "session pour l'établissement.")},
        {&TdmMain::ExisteEcrituresAutoAttente,
         QStringLiteral(
             "Impossible de lancer le ordanel. Il existe des écritures automatiques non confirmées "
             "pour l'établissement.")},
        {&TdmMain::ExisteEcrituresAutoNonValidees,
         QStringLiteral(
             "Impossible de lancer le ordanel. Il existe des écritures automatiques confirmées non "
             "validées pour l'établissement.")},
    };
    for (const auto& [controle, message] : controles) {
        if ((dmMain->*controle)()) {
            Avertir(message);
            // m_tenu still names the establishment entered earlier, if there was one; no counter
            // has been raised yet for the one just refused.
            Quitter(m_tenu);
            return false;
        }
    }
    return true;
}

TModalResult TEntreeEtablissement::QuestionsPremiereEntree() {
    // Yes means leaving to do the transfer first, so it is returned as mrCancel and the second
    // question is not asked.
    if (AfficherMessage(
            QStringLiteral("Après lancement du Ordanel, le transfert des développements de solde de "
                           "l'établissement, depuis la Comptabilité Générale de l'exercice antérieur "
                           "vers la Comptabilité Générale de l'exercice en cours ne sera plus "
                           "possible. \r\nVoulez-vous sortir du Ordanel pour effectuer ce transfert ?"),
            mtConfirmation, mbYes | mbNo) == mrYes)
        return mrCancel;
    const QString recuperation =
        CodeMetropole == QLatin1Char('E')
            ? QStringLiteral("Voulez-vous récupérer, dans le Ordanel, les informations saisies dans les "
                             "Développements de solde des comptes ? ")
            : QStringLiteral(
                  "Voulez-vous récupérer, dans le Ordanel, les informations saisies dans les "
                  "Développements de solde des comptes, l'Inventaire des approvisionnements, le PV de "
                  "caisse ?");
    const TModalResult reponse = AfficherMessage(recuperation, mtConfirmation, mbYes | mbNo | mbCancel);
    // An answer other than Yes or No is reduced to mrCancel, so the caller has just three cases to
    // handle.
    return reponse == mrYes || reponse == mrNo ? reponse : mrCancel;
}

void TEntreeEtablissement::CreerOrdanel(const QString& etablissementId, bool recuperer) {
    // Executer commits this transaction once the rights are loaded, or rolls it back if an
    // exception is raised, so the steps below stand or fall together.
    dmMain->StartTrans(true);
    if (recuperer) {
        dmMain->RecupererDeveloppements();
        // What was printed last year is printed again this year: the developments of the accounts, those
        // that now stand for a reference account, and the title developments.
        TdmTavoModIB module;
        module.MajEditeDeveloppementsCompte(-1, false, false);
        module.MajEditeDeveloppements(0, false);
        module.MajEditeDeveloppementsCompte(-1, true, false);
    } else {
        dmMain->supprimerInfosPassations(etablissementId);
    }
    dmMain->insererOrdanel(etablissementId);
    // Reloading after the insertion gives the session the new account's Id, which the next call
    // needs.
    EtablissementCourant->Ordanel.Charger(etablissementId);
    dmMain->insererEditePiece(EtablissementCourant->Ordanel.Id());
}

void TEntreeEtablissement::Executer() {
    // Held from the first entry's creation until its commit or rollback.
    std::optional<TVerrouServeur> verrouPremiereEntree;
    try {
        const bool entre = !EtablissementCourant->Id.isEmpty();
        bool choisi = false;
        // Child windows are closed only if an establishment was already entered. If one refuses,
        // or the dialog is cancelled, choisi stays false and the run carries on with the current
        // establishment, without the checks or the creation.
        if (!entre || m_fenetre.FermerFenetres())
            choisi = m_fenetre.ChoisirEtablissement() == mrOk;
        if (choisi) {
            if (!ControlesBloquants())
                return;
            const QString etablissementId = EtablissementCourant->Id;
            bool premiereEntree = false;
            // An Id of 0 means that no account was loaded for this establishment, which makes this
            // a first entry.
            if (EtablissementCourant->Ordanel.Id() == 0) {
                const TModalResult reponse = QuestionsPremiereEntree();
                if (reponse == mrCancel) {
                    Quitter(m_tenu);
                    return;
                }
                // First entries run one at a time: two users entering the same new establishment would
                // otherwise both create its year-end account (the unique key of ORDANELS refuses the
                // second), and any two would wait on each other's deletions.
                verrouPremiereEntree.emplace(dmMain->MyConnection(), VerrouPremiereEntree);
                // Another user may have entered it while this one read the questions: his account stands.
                EtablissementCourant->Ordanel.Charger(etablissementId);
                // Tested again after the reload under the lock: if another user created the
                // account meanwhile, nothing is created here and the answer to the questions is
                // not used.
                premiereEntree = EtablissementCourant->Ordanel.Id() == 0;
                if (premiereEntree)
                    CreerOrdanel(etablissementId, reponse == mrYes);
            }
            // The rights are reloaded for the chosen establishment before the level is tested, and
            // VerifierRemontee is called only for a user whose access to the upload is not
            // read-only.
            UtilisateurCourant->ChargerDroits();
            if (UtilisateurCourant->NiveauAcces(QStringLiteral("ActionRemonteeAcademique")) != fmReadOnly &&
                dmMain->VerifierRemontee())
                Avertir(QStringLiteral("Pensez à effectuer la remontée académique. "));
            // A transaction is open here after a creation; an entry into an existing account may
            // have none.
            if (dmMain->EnTransaction())
                dmMain->CommitTrans();
            // Released only after the commit. Earlier, a waiting run could reload, still find no
            // account and try to create a second one.
            verrouPremiereEntree.reset();
            if (!m_fenetre.ActualiserMenus(premiereEntree)) {
                Quitter(m_tenu);
                return;
            }
        }

        const QString etablissementId = EtablissementCourant->Id;
        // Reached with an empty Id when the choice was cancelled and no establishment had been
        // entered before.
        if (etablissementId.isEmpty()) {
            Quitter(QString());
            return;
        }
        // With 'O' the control runs directly; with 'N' it runs only if ConnecterBaseLurv succeeds
        // first; any other value skips it. ControlerSBN returning true is the refusal.
        const QChar comptaBud = EtablissementCourant->ComptaBud;
        if ((comptaBud == QLatin1Char('O') ||
             (comptaBud == QLatin1Char('N') && dmMain->ConnecterBaseLurv())) &&
            dmMain->ControlerSBN()) {
            Avertir(QStringLiteral("Le résultat du service des Bourses Nationales doit être nul."));
            Quitter(m_tenu);
            return;
        }
        // Entering the same establishment again leaves its counter alone. Going from A to B lowers
        // A, empties m_tenu, then tries B; if B is occupied, the run holds nothing and Quitter
        // receives an empty name.
        if (etablissementId != m_tenu) {
            dmMain->MajNbUtilisateurs(m_tenu, -1);
            m_tenu.clear();
            if (!dmMain->OccuperEtablissement(etablissementId)) {
                Avertir(EtablissementOccupe);
                Quitter(QString());
                return;
            }
            // Recorded only once OccuperEtablissement has succeeded, so an exception raised before
            // this point does not release a counter that was never raised.
            m_tenu = etablissementId;
        }
        m_fenetre.AfficherEtablissement();
    } catch (const std::exception& erreur) {
        dmMain->ServerLog.AddMsgError(QStringLiteral("VZAL : Erreur lors de l'entrée dans le ordanel : ") +
                                          TexteErreur(erreur),
                                      QStringLiteral("TMainForm.ActionSelectionnerEtablissementExecute"));
        // The rollback has its own try block so that its failure cannot prevent the release of the
        // lock and of the counter below.
        try {
            if (dmMain->EnTransaction())
                dmMain->RollbackTrans();
        } catch (const std::exception&) {
            // Ending anyway: the server drops what the connection left open.
        }
        // The lock goes after the rollback and before the message, so that waiting runs do not
        // depend on the user answering it.
        verrouPremiereEntree.reset();
        Avertir(QStringLiteral("Erreur lors de l'entrée dans le ordanel. "));
        // The counter the run holds is released too, or the establishment would stay busy for everyone.
        Quitter(m_tenu);
    }
}
