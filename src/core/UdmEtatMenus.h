#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QObject;

// Which actions of the main window the session user sees and may run for the session establishment: the
// user's profile hides, the accounting preconditions and the state of the Ordanel enable, fixed rules by
// kind of establishment, territory and edition hide. It also keeps the Ordanel's flags in line with the
// accounts (a control made obsolete by new movements is withdrawn, the class 6/7 flags follow the ledger),
// each write committed on its own.
//
// An action without a handler carries the dynamic property "Indisponible": it is never enabled, whatever
// the state allows.
class TEtatMenus {
public:
    // `actions`: the main window's action list, whose direct children are its actions.
    explicit TEtatMenus(QObject* actions);

    // Recomputes every action. False when the session cannot go on: a precondition refused, the imported
    // budget database is missing or a hand-over of service is in progress. Database errors are raised,
    // with the document actions left disabled.
    bool Actualiser(bool premiereEntree);

    void AfficherActions(bool visible);
    // Every action whose category is one of `activer` is enabled, then every one of `desactiver` disabled.
    void ActiverCategories(const QStringList& activer, const QStringList& desactiver);
    // The safe state: every document action disabled; the establishment choice, the refresh and quitting
    // stay enabled.
    void DesactiverDocuments();

    QAction* Action(const QString& nom) const;

    // The balance developments are justified (or nothing needs it) and the title developments consistent
    // (or there are none): the complete edition may run. Deletes obsolete developments, committed.
    static bool DeveloppementsComplets();

private:
    // The state of the Ordanel; false when only the prior controls may run.
    bool EtatOrdanel(bool premiereEntree);
    void ResynchroniserSoldes();
    void Activer(const QString& nom, bool actif);
    void Montrer(const QString& nom, bool visible);
    void AppliquerReglesFixes();

    QObject* m_liste;
    QList<QAction*> m_actions;
};

// Why the session user may not run an action now.
enum class TRefusAction {
    Aucun,
    Profil,      // the profile hides the action, or refuses it
    LectureSeule // a writing action, and the profile gives it in consultation only
};

// The actions that write while their level is read-only (they receive no level to pass on): the menu hides
// them from a user whose level is read-only.
bool ActionEcriture(const QString& nom);

// The profile's verdict for the session user, read again from the database.
TRefusAction RefusAction(const QString& nom);
