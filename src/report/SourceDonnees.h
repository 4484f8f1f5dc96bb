#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <stdexcept>

class QSqlQuery;

// A row of a query that the driver could not fetch: the report would otherwise print the rows before it as
// the whole result. The message is French, for the handler that shows it.
class ELectureSource : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The records that feed a report's detail: a count and the value of a field of a record. Records are
// read by index, so that the layout can look ahead (groups kept together) and come back.
class TSourceDonnees {
public:
    virtual ~TSourceDonnees() = default;
    virtual int nombreEnregistrements() const = 0;
    virtual QVariant valeur(int enregistrement, const QString& champ) const = 0;
};

// Records fed by code: a count and a callback that answers a field of a record (the document modules
// keep their rows in lists of objects).
class TSourceCode final : public TSourceDonnees {
public:
    using TLecteur = std::function<QVariant(int enregistrement, const QString& champ)>;

    TSourceCode(int nombre, TLecteur lecteur) : m_nombre(nombre), m_lecteur(std::move(lecteur)) {}
    int nombreEnregistrements() const override { return m_nombre; }
    QVariant valeur(int enregistrement, const QString& champ) const override {
        return m_lecteur(enregistrement, champ);
    }

private:
    int m_nombre;
    TLecteur m_lecteur;
};

// The rows of an executed query, read once (the query's connection and transaction are the caller's).
// Fields are found by name, case-insensitively as the server names them; an unknown field is NULL.
// Decimal columns stay as the driver gives them: executed with QSql::HighPrecision they are exact texts.
class TSourceRequete final : public TSourceDonnees {
public:
    explicit TSourceRequete(QSqlQuery& requete);
    int nombreEnregistrements() const override { return static_cast<int>(m_lignes.size()); }
    QVariant valeur(int enregistrement, const QString& champ) const override;
    const QStringList& champs() const { return m_champs; }

private:
    QStringList m_champs;
    QHash<QString, int> m_colonnes; // upper-cased name -> column
    QVector<QVector<QVariant>> m_lignes;
};
