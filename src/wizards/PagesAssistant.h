#pragma once

#include "Exceptions.h"
#include "ModeleAssistant.h"
#include "UdmMain.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QLabel;
class QWidget;

// Pieces of the closing wizards' pages and of their transaction.

// A wrapped text on a page, as high as its text needs in its width.
QLabel* LibellePage(QWidget* page, const char* nom, const QString& texte, int gauche, int haut, int largeur);
// A sunken rule across a page.
void TraitPage(QWidget* page, const char* nom, int haut);
// A new page after the wizard's last one.
QWidget* AjouterPage(QTabWidget* pages, const char* nom);
// The last page of a wizard that writes: "<operation> est terminée." or "<operation> n'a pas été
// effectuée.", both hidden until Terminer shows one.
struct TTextesFin {
    QLabel* Reussite;
    QLabel* Echec;
};
TTextesFin ConstruirePageFin(QWidget* page, const char* nomReussite, const char* nomEchec,
                             const QString& operation);
// After a failure already reported: the transaction goes, whatever the connection says (a failure of the
// rollback itself is reported at `localisation`).
void AnnulerTransactionAssistant(const QString& localisation);
// A failure nobody reported yet, at `localisation`.
void ReporterErreurAssistant(std::exception& erreur, const QString& localisation);

// The writes of a wizard at its opening, in the transaction that the wizard keeps open (started when none
// is): a failure is reported at `localisation` with `log`, rolled back, and EAbort is raised, so that no
// wizard shows and Terminer can never commit part of them.
void EcrireAOuverture(const std::function<void()>& ecriture, const QString& localisation, int log);
// Terminer: commits the wizard's transaction, shows `reussite` and logs `logReussite`; when the commit is
// refused, rolls back, shows `echec` and reports the failure with `logEchec`. True when committed.
bool ValiderTransactionAssistant(QLabel* reussite, QLabel* echec, const QString& localisation,
                                 int logReussite, int logEchec);

// The opener of a wizard that writes: the wizard's module, created for the run, decides whether it may
// open (its check tells the user why not); the wizard then runs modally with it. The check runs in the
// transaction that the wizard's writes then use, so that it reads what other runs committed and what it
// locks stays locked. Whatever way it ends, a transaction still open is rolled back and nothing is
// raised. The modal result, 0 when refused or failed.
template <class Assistant, class Module>
int OuvrirAssistantEcriture(const QString& caption, bool (Module::*controle)(), const QString& localisation) {
    int resultat = 0;
    try {
        auto module = std::make_unique<Module>();
        dmMain->StartTrans(true);
        if (((*module).*controle)())
            resultat = OuvrirAssistant<Assistant>(caption, std::move(module));
    } catch (const EAbort&) {
        // Reported where it happened.
    } catch (std::exception& erreur) {
        ReporterErreurAssistant(erreur, localisation);
    }
    AnnulerTransactionAssistant(localisation);
    return resultat;
}
