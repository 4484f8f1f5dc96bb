#pragma once

#include "MessageKelm.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class TdmMain;
class TEtablissement;
class TEtablissements;

// A session of the application on the test server that the ORDANEL_TEST_DB_* variables name (the large
// demo year, see bench/README.md): the main connection as the application opens it, the central module,
// the list of establishments and the session establishment.
class TSessionBench {
public:
    TSessionBench();
    ~TSessionBench();
    TSessionBench(const TSessionBench&) = delete;
    TSessionBench& operator=(const TSessionBench&) = delete;

    // False (and a message on stderr) when the server cannot be reached.
    bool Ouverte() const { return m_ouverte; }
    QSqlDatabase Connexion() const;

    // The year, the decimals and the date format that the documents' headers and amounts show.
    void ChargerConstantes();
    // Makes the establishment the session's; an establishment whose budget accounting is imported gets
    // its imported budget database connected.
    void Entrer(const QString& etablissement);
    // The agency's establishments (the agency first), and the establishment with the most ledger lines.
    QStringList Etablissements() const;
    QString PlusGrand() const;
    // The ledger lines of the establishment's accounts.
    int LignesEcritures(const QString& etablissement) const;

    // For a document that commits its transaction: the main connection goes through the server's
    // socket, where the application does not journal its transactions, so that the commit asks for
    // nothing the benchmark's session lacks (the journal's lock is prepared only by the application's own
    // connection); the year, the decimals and the date format of the header and the amounts are read,
    // and the establishment entered (the one with the most ledger lines when none is given). False when
    // that connection cannot be opened.
    bool EntrerPourDocument(QString& etablissement);

private:
    bool m_ouverte = false;
    std::unique_ptr<TdmMain> m_main;
    std::unique_ptr<TEtablissements> m_liste;
    std::unique_ptr<TEtablissement> m_etablissement;
};

// The warnings a benchmark's run may raise are answered at once: nobody is there to read them.
class TMessagesMuets final : public IAfficheurMessages {
public:
    TModalResult Afficher(const QString&, TMsgDlgType, TMsgDlgButtons, int) override { return mrOk; }
};
