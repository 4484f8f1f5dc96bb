/*
 * Gives the wizards their page building blocks and the life of their transaction. EcrireAOuverture
 * opens it and writes, ValiderTransactionAssistant commits it, and AnnulerTransactionAssistant
 * undoes it when either fails.
 */
#include "PagesAssistant.h"

#include "CurseurSablier.h"
#include "UdmMain.h"

#include <QFrame>
#include <QLabel>
#include <QTabWidget>

QLabel* LibellePage(QWidget* page, const char* nom, const QString& texte, int gauche, int haut, int largeur) {
    auto* libelle = new QLabel(texte, page);
    libelle->setObjectName(QString::fromLatin1(nom));
    // Must precede the measurement below, which would otherwise be that of unwrapped text.
    libelle->setWordWrap(true);
    libelle->setGeometry(gauche, haut, largeur, libelle->heightForWidth(largeur));
    return libelle;
}

void TraitPage(QWidget* page, const char* nom, int haut) {
    auto* trait = new QFrame(page);
    trait->setObjectName(QString::fromLatin1(nom));
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Sunken);
    trait->setGeometry(16, haut, 330, 2);
}

QWidget* AjouterPage(QTabWidget* pages, const char* nom) {
    // Created without a parent: addTab gives the page to the tab widget, which then owns it.
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(nom));
    pages->addTab(page, QString());
    return page;
}

TTextesFin ConstruirePageFin(QWidget* page, const char* nomReussite, const char* nomEchec,
                             const QString& operation) {
    // The two texts share one position, so at most one may be visible.
    const TTextesFin textes{
        LibellePage(page, nomReussite, operation + QStringLiteral(" est terminée."), 16, 16, 330),
        LibellePage(page, nomEchec, operation + QStringLiteral(" n'a pas été effectuée."), 16, 16, 330)};
    textes.Reussite->hide();
    textes.Echec->hide();
    TraitPage(page, "Bevel3", 60);
    return textes;
}

// Called from error handlers, so a failing rollback is reported here and not thrown over the first
// error. Does nothing when no transaction is open.
void AnnulerTransactionAssistant(const QString& localisation) {
    try {
        if (dmMain->EnTransaction())
            dmMain->RollbackTrans();
    } catch (std::exception& erreur) {
        ReporterErreurAssistant(erreur, localisation);
    }
}

void ReporterErreurAssistant(std::exception& erreur, const QString& localisation) {
    dmMain->GererErreur(erreur, -1, localisation, -1);
}

void EcrireAOuverture(const std::function<void()>& ecriture, const QString& localisation, int log) {
    try {
        // A transaction already open is joined, not nested.
        if (!dmMain->EnTransaction())
            dmMain->StartTrans(true);
        // Declared inside the try block, so it is destroyed before the handler reports an error.
        TCurseurSablier sablier;
        ecriture();
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, localisation, log);
        AnnulerTransactionAssistant(localisation);
        // The error has already been reported; EAbort only stops the caller.
        throw EAbort();
    }
}

bool ValiderTransactionAssistant(QLabel* reussite, QLabel* echec, const QString& localisation,
                                 int logReussite, int logEchec) {
    try {
        dmMain->CommitTrans();
    } catch (std::exception& erreur) {
        // Closes the transaction that the failed commit may have left open.
        AnnulerTransactionAssistant(localisation);
        echec->show();
        dmMain->GererErreur(erreur, -1, localisation, logEchec);
        return false;
    }
    reussite->show();
    dmMain->GetLog(logReussite, QString(), localisation);
    return true;
}
