/*
 * Works the folder out afresh for each path: the one fixed by Definir, then the environment
 * variable, then the default, the first that is not empty.
 */
#include "RacineParametres.h"

#include <QDir>

namespace {

QString& dossierFixe() {
    static QString dossier;
    return dossier;
}

} // namespace

QString TRacineParametres::Dossier() {
    QString dossier = dossierFixe();
    if (dossier.isEmpty())
        dossier = qEnvironmentVariable("ORDANEL_SETTINGS_ROOT");
    if (dossier.isEmpty())
        dossier = DossierParDefaut();
    // A relative folder counts from the current directory: "conf/" under /srv becomes "/srv/conf".
    return QDir::cleanPath(QDir(dossier).absolutePath());
}

void TRacineParametres::Definir(const QString& dossier) {
    dossierFixe() = dossier;
}

QString TRacineParametres::FichierRegistre() {
    return Fichier(QStringLiteral("registre.ini"));
}

QString TRacineParametres::FichierConnexion() {
    return Fichier(QStringLiteral("connexion.ini"));
}

QString TRacineParametres::Fichier(const QString& nom) {
    return Dossier() + QLatin1Char('/') + nom;
}
