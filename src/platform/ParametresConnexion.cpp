/*
 * Reads the database connection settings from an INI file over the defaults of the struct; Lire
 * returns even unusable settings, so Valides has to be asked afterwards.
 */
#include "ParametresConnexion.h"

#include "FichierIni.h"

bool TParametresConnexion::Valides() const {
    return Port > 0 && Port <= 65535 && !Base.isEmpty() && !Utilisateur.isEmpty() &&
           !PrefixeUtilisateurLurv.isEmpty() && !UtilisateurAdministration.isEmpty();
}

TParametresConnexion TParametresConnexion::Lire(const QString& fichier) {
    const TFichierIni ini(fichier);
    const QString section = QStringLiteral("Base");
    TParametresConnexion p;
    // A missing port keeps the default, while one that is present but unreadable becomes 0, which
    // Valides refuses, instead of silently falling back on 3306.
    if (ini.ValeurExiste(section, QStringLiteral("Port"))) {
        bool ok = false;
        p.Port = ini.LireTexte(section, QStringLiteral("Port")).trimmed().toInt(&ok);
        if (!ok)
            p.Port = 0;
    }
    p.Base = ini.LireTexte(section, QStringLiteral("Base"), p.Base).trimmed();
    p.Utilisateur = ini.LireTexte(section, QStringLiteral("Utilisateur"), p.Utilisateur).trimmed();
    // Not trimmed, unlike the other texts: blanks can belong to a password.
    p.MotDePasse = ini.LireTexte(section, QStringLiteral("MotDePasse"));
    p.Socket = ini.LireTexte(section, QStringLiteral("Socket")).trimmed();
    p.PrefixeUtilisateurLurv =
        ini.LireTexte(section, QStringLiteral("PrefixeUtilisateurLurv"), p.PrefixeUtilisateurLurv).trimmed();
    p.UtilisateurAdministration =
        ini.LireTexte(section, QStringLiteral("UtilisateurAdministration"), p.UtilisateurAdministration)
            .trimmed();
    return p;
}
