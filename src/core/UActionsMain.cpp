/*
 * Describes the main window's actions as one static table and turns each row into a configured
 * QAction. CreerActionsMain walks the table from DefinitionsActionsMain in order, so a change to a
 * row reaches the menu text, tips, shortcut and initial check state without other edits here. The
 * category travels on the action itself as a dynamic property, written during creation and read
 * back by CategorieAction, so no separate lookup from action to category is kept. The QAction
 * objects belong to the owner passed in, while the table lives until the program ends.
 */
#include "UActionsMain.h"

#include <QAction>
#include <QKeySequence>

using namespace CategoriesActions;

// The table is a function-local static: it is built on the first call, and later calls return a
// reference to the same list. Callers may therefore keep references to its rows, and must not
// expect a rebuilt table.
const QList<TDefinitionAction>& DefinitionsActionsMain() {
    // Each row is positional: name, category, label, help, shortcut, check mark. An empty {} holds
    // the place of a skipped field, so ActionAide has {} for its help before "F1"; without it,
    // "F1" would become the help text. ActionQuitter and ActionConvertisseur use {} as category
    // and so belong to none. Row order is also the order of the created actions.
    static const QList<TDefinitionAction> actions = {
        {QStringLiteral("ActionSelectionnerEtablissement"), Ordanel,
         QStringLiteral("&Sélectionner un établissement..."), QStringLiteral("Choix d'un établissement")},
        {QStringLiteral("ActionControles"), Ordanel, QStringLiteral("&Contrôles..."),
         QStringLiteral("Contrôles préalables au ordanel ")},
        {QStringLiteral("ActionResultat"), Ordanel, QStringLiteral("&Compte de résultat..."),
         QStringLiteral("Edition du compte de résultat")},
        {QStringLiteral("ActionSoldePreparation"), Ordanel, QStringLiteral("&Préparation..."),
         QStringLiteral("Préparation du solde classes 6 et 7")},
        {QStringLiteral("ActionSoldeValidation"), Ordanel, QStringLiteral("&Validation..."),
         QStringLiteral("Validation du solde classes 6 et 7")},
        {QStringLiteral("ActionBalValGen"), Ordanel, QStringLiteral("Balance des valeurs &générales...")},
        {QStringLiteral("ActionDevcharges"), Ordanel, QStringLiteral("Développement des &charges...")},
        {QStringLiteral("ActionDevProduits"), Ordanel, QStringLiteral("Développement des &produits...")},
        {QStringLiteral("ActionExecBudget"), Ordanel, QStringLiteral("&Exécution du budget...")},
        {QStringLiteral("ActionBilan"), Ordanel, QStringLiteral("&Bilan")},
        {QStringLiteral("ActionBalValInactives"), Ordanel, QStringLiteral("Balance des valeurs &inactives")},
        {QStringLiteral("ActionRapportChef"), Ordanel, QStringLiteral("&Rapport du chef d'établissement")},
        {QStringLiteral("ActionRapportComptable"), Ordanel, QStringLiteral("Rapport de l'&agent comptable")},
        {QStringLiteral("ActionTabImmobilisations"), Ordanel, QStringLiteral("&Tableau des immobilisations")},
        {QStringLiteral("ActionInvAppro"), Ordanel, QStringLiteral("&Inventaire des approvisionnements...")},
        {QStringLiteral("ActionVarStocks"), Ordanel, QStringLiteral("&Variation des stocks et en-cours")},
        {QStringLiteral("ActionPvCaisse"), Ordanel, QStringLiteral("&PV caisse et portefeuille...")},
        {QStringLiteral("ActionCompteTresor"), Ordanel, QStringLiteral("Etat développement compte Trésor")},
        {QStringLiteral("ActionEtatConcordance"), Ordanel, QStringLiteral("&Etat de concordance...")},
        {QStringLiteral("ActionSoldeCompte"), Ordanel2,
         QStringLiteral("Etat de développement solde du &compte...")},
        {QStringLiteral("ActionSoldeTitres"), Ordanel2,
         QStringLiteral("Etat &développement comptes valeurs inactives")},
        {QStringLiteral("ActionEtatConso"), Ordanel2, QStringLiteral("&Etat des consommations...")},
        {QStringLiteral("ActionSignatures"), Ordanel2, QStringLiteral("&Signatures")},
        {QStringLiteral("ActionEtatModif"), Ordanel2, QStringLiteral("&Etat des modifications...")},
        {QStringLiteral("ActionDevChargesChap"), Ordanel,
         QStringLiteral("Développement des &charges par service")},
        {QStringLiteral("ActionDevProduitsChap"), Ordanel,
         QStringLiteral("Développement des &produits par service ")},
        {QStringLiteral("ActionRemonteeAcademique"), Ordanel2, QStringLiteral("&Remontée académique")},
        {QStringLiteral("ActionEditionComplete"), Ordanel2, QStringLiteral("Edition complète...")},
        {QStringLiteral("ActionBordereauGeneral"), Ordanel2, QStringLiteral("&Bordereau général..."),
         QStringLiteral("Edition des bordereaux généraux Autorités de contrôle et Juge de Compte")},
        {QStringLiteral("ActionParamApplicationTAVO"), Parametres, QStringLiteral("&Application"),
         QStringLiteral("Paramètres de l'application")},
        {QStringLiteral("ActionParamEtablissement"), Parametres, QStringLiteral("&Etablissement"),
         QStringLiteral("Paramètres de l'établissement")},
        {QStringLiteral("ActionAfficherBarreOutils"),
         Affichage,
         QStringLiteral("Barre d'outils"),
         QStringLiteral("Afficher/Masquer la barre d'outils"),
         {},
         true},
        {QStringLiteral("ActionAfficherBarreEtat"),
         Affichage,
         QStringLiteral("Barre d'état"),
         QStringLiteral("Afficher/Masquer la barre d'état"),
         {},
         true},
        {QStringLiteral("ActionOptions"), Affichage, QStringLiteral("&Options")},
        {QStringLiteral("ActionAide"), Aide, QStringLiteral("Rubriques d'aide"), {}, QStringLiteral("F1")},
        {QStringLiteral("ActionCascade"), Fenetre, QStringLiteral("&Cascade")},
        {QStringLiteral("ActionMosaiqueHorizontale"), Fenetre, QStringLiteral("Mosaïque &horizontale")},
        {QStringLiteral("ActionMosaiqueVerticale"), Fenetre, QStringLiteral("Mosaïque &verticale")},
        {QStringLiteral("ActionToutReduire"), Fenetre, QStringLiteral("&Tout réduire")},
        {QStringLiteral("ActionToutReorganiser"), Fenetre, QStringLiteral("Tout &réorganiser")},
        {QStringLiteral("ActionActualiserMenus"), Ordanel, QStringLiteral("&Actualiser menus"),
         QStringLiteral("Actualisation des fonctions autorisées ")},
        {QStringLiteral("ActionQuitter"),
         {},
         QStringLiteral("&Quitter"),
         QStringLiteral("Quitter|Quitter l'application du Ordanel")},
        {QStringLiteral("ActionFeuilletLurvMandats"), Ordanel2, QStringLiteral("&Mandats...")},
        {QStringLiteral("ActionFeuilletLurvRevers"), Ordanel2, QStringLiteral("&Reversements...")},
        {QStringLiteral("ActionFeuilletLurvRecettes"), Ordanel2, QStringLiteral("R&ecettes...")},
        {QStringLiteral("ActionFeuilletLurvReductionR"), Ordanel2,
         QStringLiteral("Ré&ductions de recettes...")},
        {QStringLiteral("ActionFeuilletTesmoOrdresPmt"), Ordanel2, QStringLiteral("&Ordres de paiement...")},
        {QStringLiteral("ActionConvertisseur"), {}, QStringLiteral("&Euro..."), {}, QStringLiteral("F2")},
        {QStringLiteral("ActionAidePDF"), Aide, QStringLiteral("Aide en ligne"),
         QStringLiteral("Affichage de l'aide en ligne au format PDF")},
        {QStringLiteral("ActionManuelPDF"), Aide, QStringLiteral("Manuel utilisateur"),
         QStringLiteral("Affichage du manuel utilisateur au format PDF")},
        {QStringLiteral("ActionTabProvision"), Ordanel, QStringLiteral("Tableau des provisions")},
        {QStringLiteral("ActionEltAnalFin"), Ordanel, QStringLiteral("Eléments d'analyse financière")},
        {QStringLiteral("ActionTransfertBilanS"), Ordanel2,
         QStringLiteral("Transfert des bilans de sortie...")},
        {QStringLiteral("ActionAPropos"), Aide, QStringLiteral("&A propos..."),
         QStringLiteral("A propos|Afficher des informations sur le module")},
    };
    return actions;
}

// Every call creates a fresh set of actions with the same object names and shortcuts, so a second
// call for the same owner would give it duplicates. The returned list only points to the actions:
// destroying it deletes none of them, since their parent does that. With a null owner, the caller
// has to delete them.
QList<QAction*> CreerActionsMain(QObject* proprietaire) {
    QList<QAction*> actions;
    for (const TDefinitionAction& definition : DefinitionsActionsMain()) {
        auto* action = new QAction(definition.Libelle, proprietaire);
        // The object name is the table's key, which lets code holding only the QAction find the
        // name used for access rights.
        action->setObjectName(definition.Nom);
        // QAction declares no such property, so Qt creates it dynamically from this string.
        // CategorieAction must use exactly the same spelling, because a mismatch compiles and
        // merely yields an empty category.
        action->setProperty("Categorie", definition.Categorie);
        // Splitting an empty help text still gives one empty element, so constFirst and constLast
        // are valid on every row.
        const QStringList aide = definition.Aide.split(QLatin1Char('|'));
        // Without help, the tool tip falls back to the label stripped of its mnemonic marker:
        // "&Bilan" gives "Bilan". The label is copied first because remove() edits the string in
        // place and the table is const.
        action->setToolTip(aide.constFirst().isEmpty() ? QString(definition.Libelle).remove(QLatin1Char('&'))
                                                       : aide.constFirst());
        // With no bar in the help, first and last are the same element. "Quitter|Quitter
        // l'application du Ordanel" gives the tool tip "Quitter" and the longer text here. A row
        // without help keeps an empty status tip, as the label fallback applies only to the tool
        // tip.
        action->setStatusTip(aide.constLast());
        if (!definition.Raccourci.isEmpty())
            action->setShortcut(QKeySequence(definition.Raccourci));
        // One flag sets both properties, so a checkable action necessarily starts checked.
        // Checkable comes first because a check state only takes effect on a checkable action.
        action->setCheckable(definition.Cochee);
        action->setChecked(definition.Cochee);
        actions << action;
    }
    return actions;
}

QString CategorieAction(const QAction* action) {
    // An action without the property yields an invalid QVariant, hence an empty string, the same
    // result as for an action created with no category. The pointer is dereferenced directly and
    // must not be null.
    return action->property("Categorie").toString();
}
