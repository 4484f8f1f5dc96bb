#include "DocumentLu.h"

#include <ApercuRapport.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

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
        QMap<std::tuple<Longueur, QString>, LigneLue> parHauteur;
        for (const TItemPlace& item : page.items) {
            if (item.type != TItemPlace::Type::Texte)
                continue;
            LigneLue& ligne = parHauteur[{item.y, item.bande}];
            ligne.Page = page.numeroAbsolu;
            ligne.Bande = item.bande;
            ligne.Haut = item.y;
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
    auto vu = std::make_shared<bool>(false);
    auto essais = std::make_shared<int>(500);
    auto attendre = std::make_shared<std::function<void()>>();
    // The function holds itself only while it waits, so that it goes once done.
    *attendre = [action, vu, essais, attendre]() mutable {
        auto* apercu = qobject_cast<TfrmApercuRapport*>(QApplication::activeModalWidget());
        if (!apercu && --*essais > 0) {
            QTimer::singleShot(10, [attendre] { (*attendre)(); });
            return;
        }
        const auto fin = std::move(attendre);
        if (!apercu)
            return;
        *vu = true;
        action(*apercu);
        Cliquer(*apercu, QStringLiteral("btFermer"));
    };
    QTimer::singleShot(0, [attendre] { (*attendre)(); });
    return vu;
}

void Cliquer(TfrmApercuRapport& apercu, const QString& bouton) {
    apercu.findChild<QPushButton*>(bouton)->click();
}
