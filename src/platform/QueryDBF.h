#pragma once

#include "Dbf.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// SQL over dBase files. The statement names its files with their ".dbf" extension, in any case, with or
// without quotes and without a folder (" SELECT COUNT(*) FROM FVZAC1.dbf"); they are read from TablePath
// into an in-memory SQLite database, where the statement runs with ".dbf" read as "__dbf" (FVZAC1__dbf).
// Character fields become text, numeric fields integers (no decimals) or floating numbers, dates ISO text.
//
// Opening runs the statement and writes its result to a temporary dBase file of the working folder, which
// the component then reads (Table()). Closing, reopening or destroying the component removes that file.
// A statement that is not a SELECT changes the first file it names: the file is written back with its own
// fields, and the component shows its new content. Every failure raises EFichier.
class TQueryDBF {
public:
    // `repertoireTravail`: the run's working folder, where the result files go.
    explicit TQueryDBF(QString repertoireTravail);
    ~TQueryDBF();
    TQueryDBF(const TQueryDBF&) = delete;
    TQueryDBF& operator=(const TQueryDBF&) = delete;

    const QString& SQL() const { return m_sql; }
    // Parses the statement's parameters (":NAME") anew; a parameter kept by the new text keeps its value.
    void SetSQL(const QString& sql);
    const QList<QPair<QString, QVariant>>& Params() const { return m_params; }
    QVariant& ParamByName(const QString& nom);

    const QString& TablePath() const { return m_tablePath; }
    void SetTablePath(const QString& dossier) { m_tablePath = dossier; }

    void Open();
    void Close();
    bool Active() const { return m_table.has_value(); }
    const TTableDbf& Table() const;

private:
    struct Resultat;

    QString NomFichierTemporaire() const;
    Resultat ExecuterSQL() const;

    QString m_repertoireTravail;
    QString m_sql;
    QString m_tablePath;
    QList<QPair<QString, QVariant>> m_params;
    std::optional<TTableDbf> m_table;
};
