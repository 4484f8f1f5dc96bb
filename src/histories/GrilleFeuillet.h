#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class QSqlQuery;

// How a column of a budget-sheet list shows its field.
struct TColonneGrille {
    enum class TAffichage { Cachee, Texte, Date, Montant };

    QString titre;
    TAffichage affichage = TAffichage::Texte;
    Qt::Alignment alignement = Qt::AlignLeft;
    Qt::Alignment alignementTitre = Qt::AlignLeft;
    int largeurCaracteres = 0; // 0: the grid's default width
};

// The columns of a budget-sheet list of documents: `cles` hidden keys, then "Date", "Bordereau" and the
// document's number (centred), "Montant" of `largeurMontant` characters (right-aligned), the reference
// (which takes the free width) and "Nb pièces justificatives" (centred).
QVector<TColonneGrille> ColonnesDocuments(int cles, const QString& numero, int largeurMontant,
                                          const QString& reference);

// The rows of a budget-sheet list as the grid shows them: hidden keys, titles, alignments, and the date
// and amount columns in the session's formats (TdmMain::ChampDateGetText, ChampMontantGetText). The rows
// are read once and kept: the list outlives its query and its connection.
class TModeleGrilleFeuillet : public QAbstractTableModel {
    Q_OBJECT
public:
    TModeleGrilleFeuillet(QVector<TColonneGrille> colonnes, QSqlQuery& requete, QObject* parent);

    const QVector<TColonneGrille>& Colonnes() const { return m_colonnes; }
    bool Cachee(int colonne) const;
    // The value of a field of a row as the query gave it (a NULL as a null variant).
    QVariant Valeur(int ligne, const QString& champ) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant ValeurLue(int ligne, int colonne) const;

    QVector<TColonneGrille> m_colonnes;
    QHash<QString, int> m_champs; // upper-cased name -> column
    int m_nombreChamps = 0;
    QVector<QVariant> m_valeurs; // row after row
};
