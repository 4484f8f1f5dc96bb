/*
 * Collects the lines of a "|"-delimited file in memory, then encodes and writes them in one go.
 * Nothing reaches the disk before Enregistrer is called.
 */
#include "FichierPipe.h"

#include "EFichier.h"
#include "Fichiers.h"
#include "TexteAnsi.h"

// The fields "A", "" and "B" give "A||B|" and CR LF. The line is kept only once every field has
// passed, so a refused one leaves m_lignes unchanged.
void TFichierPipe::AjouterLigne(const QStringList& champs) {
    QString ligne;
    for (qsizetype i = 0; i < champs.size(); ++i) {
        const QString& champ = champs[i];
        if (champ.contains(QLatin1Char('|')) || champ.contains(QLatin1Char('\r')) ||
            champ.contains(QLatin1Char('\n')))
            throw EFichier::Echec(QStringLiteral("Impossible d'écrire"), m_chemin,
                                  QStringLiteral("la valeur « %1 » (ligne %2, champ %3) contient « | » ou un "
                                                 "retour à la ligne")
                                      .arg(champ)
                                      .arg(m_lignes.size() + 1)
                                      .arg(i + 1));
        ligne += champ + QLatin1Char('|');
    }
    m_lignes.append(ligne + QStringLiteral("\r\n"));
}

void TFichierPipe::Enregistrer() const {
    Fichiers::EcrireFichier(m_chemin, TexteAnsi::Encoder(m_lignes.join(QString())));
}
