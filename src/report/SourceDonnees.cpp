/*
 * Copies every row of the query into memory at construction, then answers by row index and field
 * name without going back to the query.
 */
#include "SourceDonnees.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

TSourceRequete::TSourceRequete(QSqlQuery& requete) {
    const QSqlRecord enregistrement = requete.record();
    const int nombreChamps = enregistrement.count();
    for (int colonne = 0; colonne < nombreChamps; ++colonne) {
        m_champs.append(enregistrement.fieldName(colonne));
        m_colonnes.insert(enregistrement.fieldName(colonne).toUpper(), colonne);
    }
    // A query already stepped through is rewound so that its first rows are not lost. A
    // forward-only query cannot go back and is read on from where it stands.
    if (requete.at() != QSql::BeforeFirstRow && !requete.isForwardOnly())
        requete.seek(QSql::BeforeFirstRow);
    while (requete.next()) {
        QVector<QVariant> ligne;
        ligne.reserve(nombreChamps);
        for (int colonne = 0; colonne < nombreChamps; ++colonne)
            ligne.append(requete.value(colonne));
        m_lignes.append(std::move(ligne));
    }
    // next() returns false both at the end of the rows and on a failed fetch; only the error tells
    // them apart.
    if (requete.lastError().isValid())
        throw ELectureSource(QStringLiteral("Lecture des données impossible : %1")
                                 .arg(requete.lastError().text())
                                 .toStdString());
}

QVariant TSourceRequete::valeur(int enregistrement, const QString& champ) const {
    if (enregistrement < 0 || enregistrement >= m_lignes.size())
        return {};
    auto colonne = m_colonnes.constFind(champ.toUpper());
    if (colonne == m_colonnes.constEnd())
        return {};
    return m_lignes[enregistrement][*colonne];
}
