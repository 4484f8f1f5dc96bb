#pragma once

#include "UdmTavoModIB.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

// The figures of piece "12", the stock variation. Other units have classes of the same names for other
// documents: these live in the unit's namespace.
namespace UdmCalculVariation {

const QString NatureMatieres = QStringLiteral("MATIERES PREMIERES ET AUTRES APPROVISIONNEMENTS");
const QString NatureProduits = QStringLiteral("PRODUITS ou SERVICES EN COURS ou EN STOCKS");

// One row of piece 12: a class 3 account of the materials section (fed by a 603x account) or of the
// products section (713x), with its stocks at both ends of the year and its variation by kind of service.
struct TDonneesReportC6 {
    int Ordre = 1;  // 1 computed, 2 a blank row of the printed-blank piece
    QString Numero; // empty on the row that stands for an empty section and on blank rows
    QString Nature;
    QString Libelle;
    Montant Stock1;
    Montant ServGen;
    Montant ServSpe;
    Montant Stock31;
};

} // namespace UdmCalculVariation

// The rows of piece 12 by their key: the order, "6" or "7" for the section, then the class 3 number
// ("16311"), so that the materials come first, each section by account number. A key keeps its first row.
using TListeReportC6 = QMap<QString, UdmCalculVariation::TDonneesReportC6>;

// One class 3 account of a 603x account whose variations do not balance against the budget: what the
// user enters by hand (VT_CPTE).
struct TLigneVariation {
    QString Numero;
    QString Libelle;
    Montant EG63M; // variation for general services
    Montant ES63M; // variation for special services
    Montant S3M;   // ledger balance of the establishment's accounts of the class 3 account
    QString NumeroCompte6;
    Montant ServGen; // the 603x account's budget totals
    Montant ServSpe;
};

// The variation table: the rows of each unbalanced 603x account, consecutive, in the order of the pairs.
// Its columns are its fields in order (NUMERO, LIBELLE, EG63M, ES63M, S3M, NumeroCompte6, Serv_Gen,
// Serv_Spe); amounts show as the application shows amounts.
class TTableVariations : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColonne { ColNumero, ColLibelle, ColEG63M, ColES63M, ColS3M, ColCompte6, ColServGen, ColServSpe };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The title a screen gives a column (the field's name until then).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& valeur,
                       int role = Qt::EditRole) override;

    const QList<TLigneVariation>& Lignes() const { return m_lignes; }
    const TLigneVariation& Ligne(int ligne) const { return m_lignes.at(ligne); }
    void Ajouter(const TLigneVariation& ligne);
    // The row's two variations, written in place.
    void EcrireVariations(int ligne, const Montant& generale, const Montant& speciale);

private:
    QList<TLigneVariation> m_lignes;
    QHash<int, QString> m_titres;
};

// The computation of piece 12: for each class 3 account of the stock pairs (STOCKS_ENCOURS) its opening
// and closing stocks from the ledger and its variations from the budget operations passed to the general
// accounting, the 603x variations checked against the budget totals of their 603x account.
class TdmCalculVariation : public TdmTavoModIB {
    Q_OBJECT
public:
    explicit TdmCalculVariation(QObject* owner = nullptr);
    ~TdmCalculVariation() override;

    // Fills the report rows (emptied first). True when every 603x account balances, `table` then none;
    // false with `table` holding the class 3 accounts of the unbalanced 603x accounts. Failures go to the
    // caller.
    bool CalculerVariations(std::unique_ptr<TTableVariations>& table, TListeReportC6& liste);
    // Writes the stored variations into the rows that have some, and answers whether, for every 603x
    // account, the stored variations add up to its budget totals.
    bool ControlerVariationsSaisies(TTableVariations& table);

    // The stored variations of the establishment by class 3 number: general, then special.
    static QHash<QString, QPair<Montant, Montant>> VariationsSaisies();

private:
    // What the ledger and the budget operations give for the class 3 accounts of the pairs.
    struct TSommesStocks;
    TSommesStocks LireSommes(const QList<TStockEnCours>& paires6, const QList<TStockEnCours>& paires7);
    void Matieres(const QList<TStockEnCours>& paires, const TSommesStocks& sommes, TTableVariations& table,
                  TListeReportC6& liste);
    void Produits(const QList<TStockEnCours>& paires, const TSommesStocks& sommes, TListeReportC6& liste);
    // Receipts net of their cancellations of the 713x account for a kind of service.
    Montant RecettesNettes(const QString& compte7, const QString& typeService);
};
