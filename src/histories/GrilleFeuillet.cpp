/*
 * Copies the rows of an executed query into memory and serves them to a Qt view as a read-only
 * table. The constructor reads the query to its end into one flat array and keeps no reference to
 * it. Column descriptions are matched to the query's fields by position, so the order of the
 * descriptions must follow that of the SELECT list. Both ways of reading a cell end in ValeurLue:
 * data formats the value for display, while Valeur finds it by field name and returns it raw.
 */
#include "GrilleFeuillet.h"

#include "UdmMain.h"

#include <QSqlQuery>
#include <QSqlRecord>

QVector<TColonneGrille> ColonnesDocuments(int cles, const QString& numero, int largeurMontant,
                                          const QString& reference) {
    using A = TColonneGrille::TAffichage;
    // These entries take the leading fields of the SELECT: with cles = 1, field 0 is the key and
    // field 1 falls on "Date".
    QVector<TColonneGrille> colonnes(cles, TColonneGrille{{}, A::Cachee});
    colonnes << TColonneGrille{QStringLiteral("Date"), A::Date, Qt::AlignHCenter, Qt::AlignHCenter}
             << TColonneGrille{QStringLiteral("Bordereau"), A::Texte, Qt::AlignHCenter, Qt::AlignHCenter}
             << TColonneGrille{numero, A::Texte, Qt::AlignHCenter, Qt::AlignHCenter}
             << TColonneGrille{QStringLiteral("Montant"), A::Montant, Qt::AlignRight, Qt::AlignRight,
                               largeurMontant}
             << TColonneGrille{reference, A::Texte}
             << TColonneGrille{QStringLiteral("Nb pièces justificatives"), A::Texte, Qt::AlignHCenter,
                               Qt::AlignHCenter};
    return colonnes;
}

TModeleGrilleFeuillet::TModeleGrilleFeuillet(QVector<TColonneGrille> colonnes, QSqlQuery& requete,
                                             QObject* parent)
    : QAbstractTableModel(parent), m_colonnes(std::move(colonnes)) {
    const QSqlRecord enregistrement = requete.record();
    m_nombreChamps = enregistrement.count();
    // Names are upper-cased here and again in Valeur, which makes the lookup case-insensitive. If
    // two fields share a name, the later position replaces the earlier one.
    for (int colonne = 0; colonne < m_nombreChamps; ++colonne)
        m_champs.insert(enregistrement.fieldName(colonne).toUpper(), colonne);
    // size() is -1 when the driver cannot tell the number of rows; the array then simply grows as
    // rows arrive.
    if (requete.size() > 0)
        m_valeurs.reserve(qsizetype(requete.size()) * m_nombreChamps);
    while (TdmModeleModule::Suivant(requete))
        for (int colonne = 0; colonne < m_nombreChamps; ++colonne)
            m_valeurs.append(requete.value(colonne));
}

QVariant TModeleGrilleFeuillet::ValeurLue(int ligne, int colonne) const {
    if (ligne < 0 || ligne >= rowCount() || colonne < 0 || colonne >= m_nombreChamps)
        return {};
    // With 8 fields a row, row 2 and column 3 give 2 * 8 + 3 = 19. The product is computed in
    // qsizetype so that a large list does not overflow an int.
    return m_valeurs[qsizetype(ligne) * m_nombreChamps + colonne];
}

bool TModeleGrilleFeuillet::Cachee(int colonne) const {
    return colonne < m_colonnes.size() && m_colonnes[colonne].affichage == TColonneGrille::TAffichage::Cachee;
}

QVariant TModeleGrilleFeuillet::Valeur(int ligne, const QString& champ) const {
    const auto colonne = m_champs.constFind(champ.toUpper());
    // An unknown field and a row out of range both give an invalid variant, which differs from the
    // null variant of a NULL field.
    return colonne == m_champs.constEnd() ? QVariant() : ValeurLue(ligne, *colonne);
}

int TModeleGrilleFeuillet::rowCount(const QModelIndex& parent) const {
    // The test for zero fields also protects the division. A valid parent has no rows, since the
    // table is flat.
    return parent.isValid() || m_nombreChamps == 0 ? 0 : static_cast<int>(m_valeurs.size() / m_nombreChamps);
}

int TModeleGrilleFeuillet::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nombreChamps;
}

QVariant TModeleGrilleFeuillet::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const QVariant valeur = ValeurLue(index.row(), index.column());
    // value() returns a default description for a field beyond the described ones, which is then
    // shown as left-aligned text.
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
    // Row headers and undescribed columns get the base class's default, their number.
    if (orientation != Qt::Horizontal || section >= m_colonnes.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_colonnes[section].titre;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_colonnes[section].alignementTitre | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}
