/*
 * Works out the main window's actions in layers, where a later layer can take back what an earlier
 * one gave. Actualiser shows everything, lets the profile hide, disables the documents, runs the
 * establishment's checks, re-enables by category when the Ordanel allows it, and ends with fixed
 * rules that can only hide or disable. The flags in EtablissementCourant->Ordanel are shared by
 * these steps: a change is committed through Valider first and copied to memory afterwards, so a
 * failed write leaves memory as it was. RefusAction gives the profile's verdict from the user and
 * dmMain alone, without looking at the QAction objects.
 */
#include "UdmEtatMenus.h"

#include "AnnulationSurEchec.h"
#include "MessageKelm.h"
#include "TypeDefs.h"
#include "UActionsMain.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIB.h"

#include <QAction>

using namespace CategoriesActions;

namespace {

// Serves both the menu, which hides these names at read-only level, and ActionEcriture, through
// which RefusAction refuses them: a name added here changes both.
const QStringList ActionsDeConsultationMasquees = {
    QStringLiteral("ActionControles"), QStringLiteral("ActionResultat"),
    QStringLiteral("ActionSoldePreparation"), QStringLiteral("ActionSoldeValidation"),
    QStringLiteral("ActionRemonteeAcademique")};

// One write of the Ordanel's flags, committed on its own.
template <typename Ecriture> void Valider(Ecriture ecriture) {
    // Outside the try: a start that raises goes straight to the caller, without the cancellation
    // below.
    dmMain->StartTrans(true);
    try {
        ecriture();
        dmMain->CommitTrans();
    } catch (...) {
        // Cancelled before the exception goes on, so the caller's updates of the flags in memory,
        // placed after Valider, are skipped.
        AnnulerTransactionOuverte();
        throw;
    }
}

void Avertir(const QString& texte) {
    AfficherMessage(texte, mtWarning, mbOK);
}

} // namespace

// The children are collected once, here: an action added to the list object later is unknown to
// this class, and the pointers are not owned.
TEtatMenus::TEtatMenus(QObject* actions)
    : m_liste(actions), m_actions(actions->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {}

// Ignores case and gives null for an unknown name. Activer and Montrer then do nothing, so a
// misspelt name passes silently.
QAction* TEtatMenus::Action(const QString& nom) const {
    for (QAction* action : m_actions) {
        if (action->objectName().compare(nom, Qt::CaseInsensitive) == 0)
            return action;
    }
    return nullptr;
}

// "Indisponible" wins over `actif`. An action without the property reads as false there and
// follows `actif`.
void TEtatMenus::Activer(const QString& nom, bool actif) {
    if (QAction* action = Action(nom))
        action->setEnabled(actif && !action->property("Indisponible").toBool());
}

void TEtatMenus::Montrer(const QString& nom, bool visible) {
    if (QAction* action = Action(nom))
        action->setVisible(visible);
}

void TEtatMenus::AfficherActions(bool visible) {
    for (QAction* action : std::as_const(m_actions))
        action->setVisible(visible);
}

// Two passes, so a category present in both lists ends disabled. Enabling goes through Activer to
// respect "Indisponible"; disabling needs no such test.
void TEtatMenus::ActiverCategories(const QStringList& activer, const QStringList& desactiver) {
    for (QAction* action : std::as_const(m_actions)) {
        if (activer.contains(CategorieAction(action)))
            Activer(action->objectName(), true);
    }
    for (QAction* action : std::as_const(m_actions)) {
        if (desactiver.contains(CategorieAction(action)))
            action->setEnabled(false);
    }
}

void TEtatMenus::DesactiverDocuments() {
    ActiverCategories({}, {Ordanel, Ordanel2});
    // After the category pass, which would otherwise disable these three again if they belong to
    // one of its categories.
    for (const QString& nom : {QStringLiteral("ActionSelectionnerEtablissement"),
                               QStringLiteral("ActionActualiserMenus"), QStringLiteral("ActionQuitter")})
        Activer(nom, true);
}

bool TEtatMenus::Actualiser(bool premiereEntree) {
    bool ok = true;
    bool controlesSeuls = false;
    // Clears what an earlier refresh hid, since the profile step just below hides actions and
    // would not bring any back for another user.
    AfficherActions(true);
    dmMain->ConstruireMenuProfil(m_liste);
    DesactiverDocuments();

    TEtablissement& etablissement = *EtablissementCourant;
    // The budget data is either checked in place or loaded from the imported database; `ok` stays
    // true when that load succeeds.
    if (etablissement.ComptaBud == QLatin1Char('O')) {
        ok = dmMain->ControlerPrealables(etablissement.Id);
    } else if (dmMain->ConnecterBaseLurv()) {
        etablissement.ChargerDepuisLurv();
    } else {
        Avertir(QStringLiteral("La base importée de comptabilité budgétaire est introuvable."));
        ok = false;
    }
    // Not queried once a precondition has failed, so the user gets one refusal at a time.
    if (ok && dmMain->existePassations()) {
        Avertir(QStringLiteral("Des passations de service sont en cours."));
        ok = false;
    }
    // A reminder alone: it is shown whether or not the checks passed, and changes nothing in the
    // result.
    if (etablissement.Telepaiement)
        Avertir(
            QStringLiteral("Vérifiez que depuis le dernier transfert des créances vers le téléservice de "
                           "paiement, aucune modification de créances ni aucun encaissement n'a été fait."));
    if (ok) {
        // False here is not a refusal of the session. With no valid control, for instance, ok
        // becomes false, ActionControles alone is enabled again, controlesSeuls becomes true and
        // Actualiser returns true.
        ok = EtatOrdanel(premiereEntree);
        if (ok) {
            ActiverCategories({Ordanel, Ordanel2}, {});
            // Read after EtatOrdanel, which may have just changed these flags.
            const TOrdanel& ordanel = etablissement.Ordanel;
            if (!ordanel.Solde67()) {
                for (const QString& nom : {QStringLiteral("ActionBalValGen"), QStringLiteral("ActionBilan"),
                                           QStringLiteral("ActionEltAnalFin")})
                    Activer(nom, false);
            }
            if (!ordanel.Solde67() && !ordanel.SoldeManuel())
                Activer(QStringLiteral("ActionTransfertBilanS"), false);
            Activer(QStringLiteral("ActionEditionComplete"), DeveloppementsComplets());
        } else {
            Activer(QStringLiteral("ActionControles"), true);
            controlesSeuls = true;
        }
    }
    // Runs whatever the outcome, and last, so that no earlier step can show or enable again what
    // these rules remove.
    AppliquerReglesFixes();
    return ok || controlesSeuls;
}

void TEtatMenus::AppliquerReglesFixes() {
    const TEtablissement& etablissement = *EtablissementCourant;
    const bool budgetAnnexe = etablissement.TypeStructure == 3;
    // The visibility reached so far is combined with each rule below. Passing the rule alone to
    // Montrer would show an action that the profile had hidden.
    const auto visible = [this](const QString& nom) {
        const QAction* action = Action(nom);
        return action && action->isVisible();
    };
    Montrer(QStringLiteral("ActionPvCaisse"), visible(QStringLiteral("ActionPvCaisse")) && !budgetAnnexe);
    Montrer(QStringLiteral("ActionCompteTresor"),
            visible(QStringLiteral("ActionCompteTresor")) && !budgetAnnexe && dmMain->IsEtabAvecPJ());
    // Balanced classes 6/7 leave nothing to close, so both actions are disabled whatever the
    // category pass gave them.
    if (etablissement.Ordanel.Solde67()) {
        Activer(QStringLiteral("ActionSoldePreparation"), false);
        Activer(QStringLiteral("ActionSoldeValidation"), false);
    }
    for (const QString& nom : ActionsDeConsultationMasquees) {
        if (UtilisateurCourant && UtilisateurCourant->NiveauAcces(nom) == fmReadOnly)
            Montrer(nom, false);
    }
    if (CodeMetropole == QLatin1Char('E')) {
        Montrer(QStringLiteral("ActionEtatConcordance"), false);
        Montrer(QStringLiteral("ActionPvCaisse"), false);
    }
    if (CodeReseau == 0) {
        for (const QString& nom : {QStringLiteral("ActionRapportChef"),
                                   QStringLiteral("ActionRapportComptable"), QStringLiteral("ActionInvAppro"),
                                   QStringLiteral("ActionVarStocks"), QStringLiteral("ActionEtatConso"),
                                   QStringLiteral("ActionSignatures"), QStringLiteral("ActionEtatModif")})
            Montrer(nom, false);
    }
}

// Brings both flags to what the ledger says: balanced gives Manuel and true/true, otherwise
// NonSolde and false/false. Callers must skip it for a balance made by validation, which it would
// turn into a manual one.
void TEtatMenus::ResynchroniserSoldes() {
    TOrdanel& ordanel = EtablissementCourant->Ordanel;
    TdmTavoModIB module;
    const bool soldees = module.Classes67Soldees();
    Valider(
        [&] { module.MajSolde67(ordanel.Id(), soldees ? TModeSolde67::Manuel : TModeSolde67::NonSolde); });
    ordanel.SetSolde67(soldees);
    ordanel.SetSoldeManuel(soldees);
}

bool TEtatMenus::EtatOrdanel(bool premiereEntree) {
    TOrdanel& ordanel = EtablissementCourant->Ordanel;
    // Balanced by this application's closing entries: only a new validation changes the flags.
    const bool soldeParValidation = ordanel.Solde67() && !ordanel.SoldeManuel();
    // Without a control, new movements need not be looked for; the class 6/7 flags are still
    // brought up to date.
    if (!ordanel.Controle()) {
        if (!soldeParValidation)
            ResynchroniserSoldes();
        // No warning on first entry, when the caller asks for silence; the result is the same.
        if (!premiereEntree)
            Avertir(QStringLiteral("Le contrôle n'a pas été réalisé ou rend un état bloquant."));
        return false;
    }
    TdmTavoModIB module;
    if (module.ControlerNouveauxMouvements()) {
        if (!soldeParValidation)
            ResynchroniserSoldes();
        return true;
    }
    // New movements since the control: it no longer holds, nor does the upload made after it.
    Valider([&] {
        // Both writes share one transaction, so neither flag can change without the other.
        module.MajControle(ordanel.Id(), false);
        module.MajRemonteeFaite(ordanel.Id(), false);
    });
    ordanel.SetControle(false);
    // A manual balance is tested again, as the new movements may have undone it: flags true/true
    // with a ledger no longer balanced become false/false.
    if (ordanel.Solde67() && ordanel.SoldeManuel()) {
        if (!module.Classes67Soldees()) {
            Valider([&] { module.MajSolde67(ordanel.Id(), TModeSolde67::NonSolde); });
            ordanel.SetSolde67(false);
            ordanel.SetSoldeManuel(false);
        }
    } else if (ordanel.Solde67()) {
        // A balance made by validation keeps its flags even with new movements; the user is told
        // by message instead.
        dmMain->GetMessage(841);
    }
    return false;
}

bool TEtatMenus::DeveloppementsComplets() {
    TdmTavoModIB module;
    QList<TCompteDev> comptes;
    int nombre = 0;
    int soldes = 0;
    int titres = 0;
    // The checks delete the developments that no longer match an account: one transaction, committed.
    Valider([&] {
        // `comptes` and `nombre` are filled for the call but not used here; the two return codes
        // decide.
        soldes = module.ControlerDeveloppementsSoldes(false, comptes, nombre, 1);
        titres = module.ControlerDeveloppementsTitres(EtablissementCourant->Id);
    });
    // Both codes must be among the accepted ones: 2 with -2 gives true, while 1 with 1 gives false
    // because of the first.
    return (soldes == 0 || soldes == 2) && (titres == 1 || titres == -2);
}

bool ActionEcriture(const QString& nom) {
    return ActionsDeConsultationMasquees.contains(nom, Qt::CaseInsensitive);
}

// The order of the tests sets the reason given: a hidden action answers Profil even at read-only
// level. Without a session user or data module everything is refused. At fmReadOnly,
// ActionControles gives LectureSeule, but ActionBilan, which is not in the writing list, gives
// Aucun.
TRefusAction RefusAction(const QString& nom) {
    if (!UtilisateurCourant || !dmMain || dmMain->ActionsMasqueesProfil().contains(nom, Qt::CaseInsensitive))
        return TRefusAction::Profil;
    const TFormMode niveau = UtilisateurCourant->NiveauAcces(nom);
    if (niveau == fmNone)
        return TRefusAction::Profil;
    if (niveau == fmReadOnly && ActionEcriture(nom))
        return TRefusAction::LectureSeule;
    return TRefusAction::Aucun;
}
