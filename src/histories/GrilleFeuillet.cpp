#include "GrilleFeuillet.h"

#include "UdmMain.h"

#include <QSqlQuery>
#include <QSqlRecord>

TModeleGrilleFeuillet::TModeleGrilleFeuillet(QVector<TColonneGrille> colonnes, QSqlQuery& requete,
                                             QObject* parent)
    : QAbstractTableModel(parent), m_colonnes(std::move(colonnes)) {
    const QSqlRecord enregistrement = requete.record();
    const int nombre = enregistrement.count();
    for (int colonne = 0; colonne < nombre; ++colonne)
        m_champs.insert(enregistrement.fieldName(colonne).toUpper(), colonne);
    while (TdmModeleModule::Suivant(requete)) {
        QVector<QVariant> ligne;
        ligne.reserve(nombre);
        for (int colonne = 0; colonne < nombre; ++colonne)
            ligne.append(requete.value(colonne));
        m_lignes.append(std::move(ligne));
    }
}

bool TModeleGrilleFeuillet::Cachee(int colonne) const {
    return colonne < m_colonnes.size() && m_colonnes[colonne].affichage == TColonneGrille::TAffichage::Cachee;
}

QVariant TModeleGrilleFeuillet::Valeur(int ligne, const QString& champ) const {
    const auto colonne = m_champs.constFind(champ.toUpper());
    if (ligne < 0 || ligne >= m_lignes.size() || colonne == m_champs.constEnd())
        return {};
    return m_lignes[ligne].value(*colonne);
}

int TModeleGrilleFeuillet::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size());
}

int TModeleGrilleFeuillet::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_champs.size());
}

QVariant TModeleGrilleFeuillet::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const QVariant valeur = m_lignes[index.row()].value(index.column());
    const TColonneGrille colonne = m_colonnes.value(index.column());
    switch (role) {
    case Qt::DisplayRole:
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
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(colonne.alignement | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TModeleGrilleFeuillet::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section >= m_colonnes.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_colonnes[section].titre;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_colonnes[section].alignementTitre | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}
