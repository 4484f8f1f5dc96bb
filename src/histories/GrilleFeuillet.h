#pragma once

#include <QSqlQueryModel>
#include <QString>
#include <QVector>

// How a column of a budget-sheet list shows its field.
struct TColonneGrille {
    enum class TAffichage { Cachee, Texte, Date, Montant };

    QString titre;
    TAffichage affichage = TAffichage::Texte;
    Qt::Alignment alignement = Qt::AlignLeft;
    Qt::Alignment alignementTitre = Qt::AlignLeft;
    int largeurCaracteres = 0; // 0: the grid's default width
};

// The rows of a budget-sheet list as the grid shows them: hidden keys, titles, alignments, and the date
// and amount columns in the session's formats (TdmMain::ChampDateGetText, ChampMontantGetText).
class TModeleGrilleFeuillet : public QSqlQueryModel {
    Q_OBJECT
public:
    TModeleGrilleFeuillet(QVector<TColonneGrille> colonnes, QObject* parent);

    const QVector<TColonneGrille>& Colonnes() const { return m_colonnes; }
    bool Cachee(int colonne) const;
    // The value of a field of a row as the query gives it (a NULL as a null variant).
    QVariant Valeur(int ligne, const QString& champ) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<TColonneGrille> m_colonnes;
};
