/*
 * Takes a named server lock in the constructor and gives it back in the destructor, both on the
 * same connection, because GET_LOCK belongs to the session that called it.
 */
#include "VerrouServeur.h"

#include "Exceptions.h"
#include "ModeleModule.h"

#include <QSqlQuery>

TVerrouServeur::TVerrouServeur(QSqlDatabase connexion, const QString& nom, int delai)
    : m_connexion(std::move(connexion)), m_nom(nom) {
    QSqlQuery verrou(m_connexion);
    TdmModeleModule::Executer(verrou, QStringLiteral("SELECT GET_LOCK(:NOM, :DELAI)"),
                              {{QStringLiteral(":NOM"), m_nom}, {QStringLiteral(":DELAI"), delai}});
    // NULL (an error on the server) and 0 (the delay went by) both mean not obtained.
    if (!TdmModeleModule::Suivant(verrou) || verrou.isNull(0) || verrou.value(0).toInt() != 1)
        throw Exception(QStringLiteral("Verrou \"%1\" non obtenu : délai d'attente dépassé.").arg(m_nom));
}

// Runs only for a lock that was obtained, since a constructor that throws leaves no object to
// destroy.
TVerrouServeur::~TVerrouServeur() {
    QSqlQuery liberation(m_connexion);
    if (liberation.prepare(QStringLiteral("SELECT RELEASE_LOCK(:NOM)"))) {
        liberation.bindValue(QStringLiteral(":NOM"), m_nom);
        liberation.exec();
    }
}
