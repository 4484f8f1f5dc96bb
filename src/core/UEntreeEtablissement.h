#pragma once

#include "MessageKelm.h"

#include <QString>

// What the entry into an establishment asks of the main window.
class IFenetreEntree {
public:
    virtual ~IFenetreEntree() = default;
    // Closes the child windows; false when one refused.
    virtual bool FermerFenetres() = 0;
    // The choice dialog; on OK the session establishment is the chosen one, loaded.
    virtual TModalResult ChoisirEtablissement() = 0;
    virtual bool ActualiserMenus(bool premiereEntree) = 0;
    // Releases the usage counter of `etablissementTenu` (none when empty) and ends the application.
    virtual void QuitterApplication(const QString& etablissementTenu) = 0;
    // The tool bar laid out again and the caption naming the session establishment.
    virtual void AfficherEtablissement() = 0;
};

// The choice of an establishment and the entry into it: the blocking checks, the first creation of its
// Ordanel with the recovery or purge of what general accounting carried over, the user's rights for it,
// the upload reminder, the menus, the "SBN" result, and the usage counters that keep other runs of this
// application and of the sibling ones off the establishment and its group.
//
// Counters: the run holds at most one, that of the establishment entered last. Every way out that ends
// the application releases the counter the run holds, an unexpected error included.
class TEntreeEtablissement {
public:
    explicit TEntreeEtablissement(IFenetreEntree& fenetre) : m_fenetre(fenetre) {}

    void Executer();

    // The establishment whose usage counter this run raised; empty when it holds none.
    const QString& EtablissementTenu() const { return m_tenu; }

private:
    // The questions of a first entry: leave to transfer the developments first (Cancel), or recover what
    // general accounting carried over (Yes) or purge it (No); Cancel for a cancelled question too.
    TModalResult QuestionsPremiereEntree();
    // The establishment's year-end account and its documents' states, in a transaction left open.
    void CreerOrdanel(const QString& etablissementId, bool recuperer);
    // False when a check refused the establishment (the application is ending).
    bool ControlesBloquants();
    void Quitter(const QString& etablissementTenu);

    IFenetreEntree& m_fenetre;
    QString m_tenu;
};
