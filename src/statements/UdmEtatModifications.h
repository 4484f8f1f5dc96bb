#pragma once

#include "Montant.h"
#include "UdmTavoModIB.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

// ---- What the statement gathers per service -------------------------------------------------------------

// One budget modification decision (DBM) of one service, for one operation code.
struct TDBM {
    int NoDBM = -1; // the DBM's number, 0 for a negative one
    int TypeOp = -1;
    QDate DateValid; // of the last line added
    Montant Depenses;
    Montant Recettes;
    int Genre = 0; // 1 information, 2 vote, 3 office
};

// The DBMs of one kind of a service, in the order they were met.
class TDBMs {
public:
    // The item of that number and operation code, added when there is none.
    TDBM& Trouver(int noDBM, int typeOp);
    const QList<TDBM>& Items() const { return m_items; }

private:
    QList<TDBM> m_items;
};

// One budget service: its initial budget and its DBMs of each kind.
struct TService {
    QString Code;
    QString TypeService; // "G", "S", or "Z" for every other type (capital operations)
    Montant BudgetDepenses;
    Montant BudgetRecettes;
    TDBMs DBMVote;
    TDBMs DBMInformation;
    TDBMs DBMOffice;
};

// The services in the order they were met; item 0 is the marker of an empty column, which no real service
// matches.
class TServices {
public:
    TServices();
    // The service of that code (case ignored), added when there is none.
    TService& Trouver(const QString& code);
    const QList<TService>& Items() const { return m_items; }
    bool Marqueur(int index) const { return index == 0; }

private:
    QList<TService> m_items;
};

// One printed line of the statement: a page group of a service type, its kind of line, the DBM's number,
// date and operation code, then four columns (a service's code, "TOTAUX" for the type's totals, or nothing),
// each with its credit openings and receipt forecasts (none for a column without service).
struct TLigneEtatModif {
    int NUM_PAGE = 0;
    QString TYPE_SERVICE;
    QString VOTE_INFO;
    QString NO_DBM;
    QDate DATE_VALID;
    std::optional<int> TYPE_OP;
    std::array<QString, 4> SCODE;
    std::array<std::optional<Montant>, 4> CREDIT;
    std::array<std::optional<Montant>, 4> RECETTE;

    // A field by its name (CREDIT1 ... RECETTE4, SCODE1 ... SCODE4 and the others); NULL when unset.
    QVariant Champ(const QString& nom) const;
};

// The statement of the modifications made to the budget: for each service of the establishment, the
// initial budget and every validated DBM (vote, information, office) as credit openings and receipt
// forecasts, four columns a page, one page group per service type with its total column. Reads the
// establishment's budget on its budget route; marks nothing, writes nothing.
class TdmEtatModifications : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmEtatModifications(QObject* owner = nullptr);
    ~TdmEtatModifications() override;

    // The layout: a line per DBM number ("par DBM"), or per number and operation code.
    bool ParTypeOperation = false;

    // Some budget operation line concerns the establishment's services.
    bool ExisteModifications();
    // Reads the operations and builds the lines of the statement.
    void Construire();
    // Builds the lines and binds them to the report.
    void Preparer();
    // Prepares, then previews the statement.
    void Imprimer();

    QList<TLigneEtatModif> Lignes;

private:
    static QString RequeteDetail();
    void LireServices(TServices& services);
    // The lines of one kind of DBM for the page whose columns are `colonnes` (indexes of `services`, the
    // marker or the total column `total`), the type's services being `premier` to `dernier`.
    void AjouterLignesDBM(const TServices& services, int genre, int page, const std::array<int, 4>& colonnes,
                          int premier, int dernier, const QString& typeTexte);
    void ConstruireRapport();
};
