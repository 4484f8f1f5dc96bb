#pragma once

#include "Montant.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

// One value of a generated row: NULL, a number, a text, an amount or a date, already in the text form
// that LOAD DATA reads.
class Valeur {
public:
    Valeur(std::nullopt_t) : m_nul(true) {}
    Valeur(int v) : m_texte(QString::number(v)) {}
    Valeur(qint64 v) : m_texte(QString::number(v)) {}
    Valeur(const char* v) : m_texte(QString::fromUtf8(v)) {}
    Valeur(const QString& v) : m_texte(v) {}
    Valeur(Montant v) : m_texte(v.versTexte()) {}
    Valeur(QDate v) : m_texte(v.toString(QStringLiteral("yyyy-MM-dd"))) {}

    // The field as LOAD DATA reads it with its default escapes: \N for NULL, backslash escapes for the
    // tab, the line feed and the backslash itself.
    QByteArray champ() const;

private:
    bool m_nul = false;
    QString m_texte;
};

// The rows of one table of one database, written to a tab-separated file as they come.
class Table {
public:
    Table(const QString& fichier, QStringList colonnes);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    void ligne(std::initializer_list<Valeur> valeurs);
    // A row given by column name (a family adding rows to a table that another one opened); the columns
    // it does not name are NULL.
    void ligne(const std::map<QString, Valeur>& valeurs);
    const QStringList& colonnes() const { return m_colonnes; }
    const QString& fichier() const { return m_fichier; }
    qint64 nombreLignes() const { return m_lignes; }
    void fermer();

private:
    void vider();

    QString m_fichier;
    QStringList m_colonnes;
    QFile m_sortie;
    QByteArray m_tampon;
    qint64 m_lignes = 0;
};

// The output folder: one file per table and database, the loading statements (charger.sql) and the
// list of the establishments whose budget accounting lives in an imported database.
class Sortie {
public:
    explicit Sortie(const QString& dossier);

    Table& table(const QString& base, const QString& nom, const QStringList& colonnes);
    // A table that an earlier family opened.
    Table& table(const QString& base, const QString& nom);
    // A statement that charger.sql runs once every table is loaded (figures read from the loaded year).
    void instruction(const QString& sql) { m_instructions << sql; }
    void terminer(const QStringList& etablissementsImportes);

    qint64 nombreLignes(const QString& base, const QString& nom) const;

private:
    QString m_dossier;
    // Keyed by database then table, so that charger.sql loads in a stable order.
    std::map<std::pair<QString, QString>, std::unique_ptr<Table>> m_tables;
    QStringList m_instructions;
};
