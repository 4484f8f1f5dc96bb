#include "GrilleFeuillet.h"

#include "UdmMain.h"

#include <QSqlRecord>

TModeleGrilleFeuillet::TModeleGrilleFeuillet(QVector<TColonneGrille> colonnes, QObject* parent)
    : QSqlQueryModel(parent), m_colonnes(std::move(colonnes)) {}

bool TModeleGrilleFeuillet::Cachee(int colonne) const {
    return colonne < m_colonnes.size() && m_colonnes[colonne].affichage == TColonneGrille::TAffichage::Cachee;
}

QVariant TModeleGrilleFeuillet::Valeur(int ligne, const QString& champ) const {
    const int colonne = record().indexOf(champ);
    if (colonne < 0)
        return {};
    return QSqlQueryModel::data(index(ligne, colonne), Qt::DisplayRole);
}

QVariant TModeleGrilleFeuillet::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= m_colonnes.size())
        return QSqlQueryModel::data(index, role);
    const TColonneGrille& colonne = m_colonnes[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant valeur = QSqlQueryModel::data(index, role);
        switch (colonne.affichage) {
        case TColonneGrille::TAffichage::Date:
            return TdmMain::ChampDateGetText(valeur);
        case TColonneGrille::TAffichage::Montant:
            return TdmMain::ChampMontantGetText(valeur);
        case TColonneGrille::TAffichage::Texte:
            return valeur.isNull() ? QVariant(QString()) : QVariant(valeur.toString().trimmed());
        case TColonneGrille::TAffichage::Cachee:
            return valeur;
        }
        return valeur;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(colonne.alignement | Qt::AlignVCenter);
    default:
        return QSqlQueryModel::data(index, role);
    }
}

QVariant TModeleGrilleFeuillet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section >= m_colonnes.size())
        return QSqlQueryModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_colonnes[section].titre;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_colonnes[section].alignementTitre | Qt::AlignVCenter);
    return QSqlQueryModel::headerData(section, orientation, role);
}
