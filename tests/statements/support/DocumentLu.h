#pragma once

#include <PageRapport.h>

#include <QApplication>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class TfrmApercuRapport;

// One printed line of a document, read on the page model: the texts that one band placed at one height
// of one page, by element name. An element that the line hides has no text at all; an empty cell has
// an empty text.
struct LigneLue {
    int Page = 0; // from 1
    QString Bande;
    Longueur Haut = 0;
    QMap<QString, QString> Textes;
    QMap<QString, Longueur> Gauches;

    bool Montre(const QString& nom) const { return Textes.contains(nom); }
    QString Texte(const QString& nom) const { return Textes.value(nom); }
    // The four amount cells of a balance-sheet line ("pplMnt" + infix + Brut, Depre, Net, Net_N1), each
    // text or "masqué" when the line hides it.
    QStringList Montants(const QString& infixe = {}) const;
};

// Every line of the document, page by page, top to bottom.
QList<LigneLue> LignesDocument(const TDocumentRapport& document);

// The first line on which element `nom` reads `texte` (on that page when one is given); an empty line
// (page 0) when there is none.
LigneLue LigneOu(const QList<LigneLue>& lignes, const QString& nom, const QString& texte, int page = 0);

// Runs `action` on the modal window of class T once it is on screen: the test of a screen that waits for
// a modal window (a preview, a dialog) before it goes on. Gives up after a few seconds without one; the
// flag tells whether it was seen.
template <class T> std::shared_ptr<bool> PendantLaModale(std::function<void(T&)> action) {
    auto vu = std::make_shared<bool>(false);
    auto essais = std::make_shared<int>(500);
    auto attendre = std::make_shared<std::function<void()>>();
    // The function holds itself only while it waits, so that it goes once done.
    *attendre = [action, vu, essais, attendre]() mutable {
        auto* modale = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!modale && --*essais > 0) {
            QTimer::singleShot(10, [attendre] { (*attendre)(); });
            return;
        }
        const auto fin = std::move(attendre);
        if (!modale)
            return;
        *vu = true;
        action(*modale);
    };
    QTimer::singleShot(0, [attendre] { (*attendre)(); });
    return vu;
}

// Runs `action` once the preview of the report is on screen, then closes the preview: the test of a
// document that previews before it goes on.
std::shared_ptr<bool> PendantLApercu(std::function<void(TfrmApercuRapport&)> action);
// Clicks a button of the preview ("btImprimer").
void Cliquer(TfrmApercuRapport& apercu, const QString& bouton);
