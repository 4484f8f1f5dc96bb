/*
 * Turns the page model of a generated report into printed lines that can be searched by element
 * name, and drives the preview window. LignesDocument builds the list, LigneOu searches it and
 * Montants reads cells from one line of it, while PendantLApercu and Cliquer work on the live
 * window instead.
 */
#include "DocumentLu.h"

#include <ApercuRapport.h>

#include <QPushButton>

#include <memory>
#include <tuple>

QStringList LigneLue::Montants(const QString& infixe) const {
    QStringList cellules;
    for (const char* colonne : {"Brut", "Depre", "Net", "Net_N1"}) {
        const QString nom = QStringLiteral("pplMnt") + infixe + QString::fromLatin1(colonne);
        cellules << (Montre(nom) ? Texte(nom) : QStringLiteral("masqué"));
    }
    return cellules;
}

QList<LigneLue> LignesDocument(const TDocumentRapport& document) {
    QList<LigneLue> lignes;
    for (const TPageRapport& page : document.pages) {
        // The key sorts by height first, then band, so values() comes out top to bottom and two
        // bands at the same height stay separate lines. A new map per page keeps equal heights on
        // different pages apart.
        QMap<std::tuple<Longueur, QString>, LigneLue> parHauteur;
        for (const TItemPlace& item : page.items) {
            if (item.type != TItemPlace::Type::Texte)
                continue;
            LigneLue& ligne = parHauteur[{item.y, item.bande}];
            ligne.Page = page.numeroAbsolu;
            ligne.Bande = item.bande;
            ligne.Haut = item.y;
            // If a name occurs twice on one line, the later item replaces the earlier one.
            ligne.Textes.insert(item.nom, item.texte);
            ligne.Gauches.insert(item.nom, item.x);
        }
        lignes << parHauteur.values();
    }
    return lignes;
}

LigneLue LigneOu(const QList<LigneLue>& lignes, const QString& nom, const QString& texte, int page) {
    for (const LigneLue& ligne : lignes)
        if ((page == 0 || ligne.Page == page) && ligne.Montre(nom) && ligne.Texte(nom) == texte)
            return ligne;
    return {};
}

std::shared_ptr<bool> PendantLApercu(std::function<void(TfrmApercuRapport&)> action) {
    return PendantLaModale<TfrmApercuRapport>([action](TfrmApercuRapport& apercu) {
        action(apercu);
        // Clicked after the action, so the action still finds the preview open.
        Cliquer(apercu, QStringLiteral("btFermer"));
    });
}

void Cliquer(TfrmApercuRapport& apercu, const QString& bouton) {
    apercu.findChild<QPushButton*>(bouton)->click();
}
