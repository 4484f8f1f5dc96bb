/*
 * Computes the stock variations of an establishment, fills the report rows from them and checks
 * the class 3 variations against the budget of their 603x account. CalculerVariations reads the
 * stock account pairs, has LireSommes gather the ledger and budget sums, then passes both to
 * Matieres and Produits. Both write into the same report list through AjouterLigne, under keys
 * that start with 16 or 17. The table model receives the rows of unbalanced 603x accounts alone,
 * and ControlerVariationsSaisies can then replace their variations with the stored ones and test
 * the balance again.
 */
#include "UdmCalculVariation.h"

#include "UGlobals.h"
#include "UUtils.h"
#include "UdmTavoModIBSql.h"

#include <QSet>
#include <QSqlQuery>

using namespace UdmCalculVariation;
using CalculsSql::MontantColonne;

namespace {

// These codes become part of the lookup keys of the operation sums, so they have to equal the
// TYPE_SERVICE values that the query in LireSommes keeps.
const QString TypeGeneral = QStringLiteral("G");
const QString TypeSpecial = QStringLiteral("S");

} // namespace

// ---- The variation table ------------------------------------------------------------------------------

int TTableVariations::rowCount(const QModelIndex& parent) const {
    // The model is flat: a valid parent is a cell, and a cell has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_lignes.size());
}

int TTableVariations::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 8;
}

QVariant TTableVariations::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const TLigneVariation& ligne = m_lignes.at(index.row());
    // The three amounts sit in column order, so the column minus ColEG63M picks the right one.
    // ColEG63M, ColES63M and ColS3M must therefore stay consecutive and in this order.
    const Montant* montants[] = {&ligne.EG63M, &ligne.ES63M, &ligne.S3M};
    const bool montant = index.column() >= ColEG63M && index.column() <= ColS3M;
    if (role == Qt::TextAlignmentRole && montant)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColNumero:
        return ligne.Numero;
    case ColLibelle:
        return ligne.Libelle;
    case ColEG63M:
    case ColES63M:
    case ColS3M:
        return FormaterMontant(*montants[index.column() - ColEG63M]);
    case ColCompte6:
        return ligne.NumeroCompte6;
    case ColServGen:
        return FormaterMontant(ligne.ServGen);
    case ColServSpe:
        return FormaterMontant(ligne.ServSpe);
    default:
        return {};
    }
}

QVariant TTableVariations::headerData(int section, Qt::Orientation orientation, int role) const {
    // Default titles, indexed by column number: their order has to follow the Col constants used
    // in data(), and their number the count given by columnCount.
    static const char* const Champs[] = {"NUMERO", "LIBELLE",       "EG63M",    "ES63M",
                                         "S3M",    "NumeroCompte6", "Serv_Gen", "Serv_Spe"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 8)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A title stored by setHeaderData wins over the default one.
    return m_titres.value(section, QString::fromLatin1(Champs[section]));
}

// Keeps a title of its own for a column. The edit and display roles share one stored text, so
// setting either changes what headerData shows; a vertical header, an unknown column or another
// role is refused with false.
bool TTableVariations::setHeaderData(int section, Qt::Orientation orientation, const QVariant& valeur,
                                     int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= 8 ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_titres.insert(section, valeur.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

void TTableVariations::Ajouter(const TLigneVariation& ligne) {
    // The new row goes last, so its index is the current size. It has to be announced before the
    // append for attached views to stay in step.
    const int rang = static_cast<int>(m_lignes.size());
    beginInsertRows({}, rang, rang);
    m_lignes << ligne;
    endInsertRows();
}

// Replaces the two variations of an existing row and leaves its balance and budget amounts alone.
// The change signal covers just the two cells written.
void TTableVariations::EcrireVariations(int ligne, const Montant& generale, const Montant& speciale) {
    TLigneVariation& l = m_lignes[ligne];
    l.EG63M = generale;
    l.ES63M = speciale;
    emit dataChanged(index(ligne, ColEG63M), index(ligne, ColES63M));
}

// ---- The computation ----------------------------------------------------------------------------------

struct TdmCalculVariation::TSommesStocks {
    // Debit minus credit, by class 3 reference account: the opening entries, and every entry.
    QHash<int, Montant> Ouverture;
    QHash<int, Montant> Cloture;
    // Debit minus credit of every entry, by general account.
    QHash<int, Montant> Solde;
    // The budget operations' sums by kind (1 the mandates paid on a class 3 account, 2 the reversal orders
    // and reversed mandates linked to one), service type, class 3 account and, for the mandates, 603x
    // account: for each account the operations are booked on, in account order.
    QHash<QString, QMap<int, Montant>> Operations;

    // Builds the text key shared by the writing in LireSommes and the reading in Operation. The
    // separators keep neighbouring numbers apart: accounts 1 and 23 give "1|G|1|23", accounts 12
    // and 3 give "1|G|12|3".
    static QString Cle(int genre, const QString& type, int compte3, int compte6) {
        return QStringLiteral("%1|%2|%3|%4").arg(genre).arg(type).arg(compte3).arg(compte6);
    }
    // The sum of the first account the operations are booked on; 0 when none.
    Montant Operation(int genre, const QString& type, int compte3, int compte6) const {
        // QMap sorts its keys, so first() is the sum for the lowest account id, whatever order the
        // query returned the rows in.
        const QMap<int, Montant> comptes = Operations.value(Cle(genre, type, compte3, compte6));
        return comptes.isEmpty() ? Montant() : comptes.first();
    }
    // Reversal orders and reversed mandates, which raise the stock, less the mandates that lower it.
    Montant Variation(const QString& type, const TStockEnCours& paire) const {
        // Kind 2 is stored with 0 as its 603x account, hence the 0 in this key. With reversals of
        // 120 and mandates of 500 the variation is 120 - 500 = -380, a fall in stock.
        return Operation(2, type, paire.CompteCgId, 0) -
               Operation(1, type, paire.CompteCgId, paire.CompteCgIdVariation);
    }
    bool AjouterLigne(TListeReportC6& liste, const QString& prefixe, const QString& nature,
                      const TStockEnCours& paire, const Montant& generale, const Montant& speciale,
                      QString& precedent, QString& cle) const;
};

TdmCalculVariation::TdmCalculVariation(QObject* owner) : TdmTavoModIB(owner) {}

TdmCalculVariation::~TdmCalculVariation() = default;

// Returns true when every 603x account balances, and the table is then null. Returns false when at
// least one does not, and the caller then owns a table holding the rows to look at. The report
// list is emptied first and filled in both cases.
bool TdmCalculVariation::CalculerVariations(std::unique_ptr<TTableVariations>& table, TListeReportC6& liste) {
    liste.clear();
    table = std::make_unique<TTableVariations>();
    const QList<TStockEnCours> paires6 = SelectStocksEnCours(6, true);
    const QList<TStockEnCours> paires7 = SelectStocksEnCours(7, true);
    const TSommesStocks sommes = LireSommes(paires6, paires7);
    Matieres(paires6, sommes, *table, liste);
    Produits(paires7, sommes, liste);
    // Matieres adds rows for unbalanced accounts and for nothing else, so an empty table means
    // that all is balanced.
    if (table->rowCount() > 0)
        return false;
    table.reset();
    return true;
}

// Reads all the sums at once so that the loops over the pairs need no ledger query of their own.
// Ledger balances cover the pairs of both classes, while budget operations are read for the class
// 6 pairs alone, since Produits takes its variations from the receipts.
TdmCalculVariation::TSommesStocks TdmCalculVariation::LireSommes(const QList<TStockEnCours>& paires6,
                                                                 const QList<TStockEnCours>& paires7) {
    TSommesStocks sommes;
    // Sets, because several pairs can share an account and each id should appear once in the SQL
    // lists.
    QSet<int> references;
    QSet<int> comptes3;
    for (const TStockEnCours& paire : paires6 + paires7)
        references << paire.CompteReferenceId;
    for (const TStockEnCours& paire : paires6)
        comptes3 << paire.CompteCgId;
    // An empty IN () list is not valid SQL, so the sums go back empty and lookups in them give
    // zero amounts.
    if (references.isEmpty())
        return sommes;

    // The stocks of each class 3 account and the balance of each of the establishment's accounts of it,
    // in one round trip (a stock account has few lines).
    TParametresSql parametres = CalculsSql::ParametresEtablissement();
    QSqlQuery grandLivre;
    AffecterConnexion(grandLivre, true);
    grandLivre.setForwardOnly(true);
    TdmModeleModule::Executer(
        grandLivre,
        QStringLiteral("SELECT CCG.COMPTE_REFERENCE_ID, CCG.COMPTE_CG_ID,"
                       " CAST(SUM(L.DEBIT) AS DECIMAL(19,5)), CAST(SUM(L.CREDIT) AS DECIMAL(19,5)),"
                       " CAST(SUM(IF(E.ORIGINE = 'BE', L.DEBIT, 0)) AS DECIMAL(19,5)),"
                       " CAST(SUM(IF(E.ORIGINE = 'BE', L.CREDIT, 0)) AS DECIMAL(19,5))"
                       " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES L ON L.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                       " JOIN ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID"
                       " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CCG.COMPTE_REFERENCE_ID IN (") +
            CalculsSql::ListeSql(QStringLiteral("R"), references.values(), parametres) +
            QStringLiteral(") GROUP BY CCG.COMPTE_REFERENCE_ID, CCG.COMPTE_CG_ID"),
        parametres);
    while (TdmModeleModule::Suivant(grandLivre)) {
        const int reference = grandLivre.value(0).toInt();
        // A row is one account of the establishment, while opening and closing add up over its
        // reference account. Two accounts of one reference with debit less credit of 300 and 50
        // keep their own Solde, and Cloture becomes 350.
        const Montant solde = MontantColonne(grandLivre, 2) - MontantColonne(grandLivre, 3);
        sommes.Solde.insert(grandLivre.value(1).toInt(), solde);
        sommes.Cloture[reference] += solde;
        sommes.Ouverture[reference] += MontantColonne(grandLivre, 4) - MontantColonne(grandLivre, 5);
    }
    if (comptes3.isEmpty())
        return sommes;

    // The budget operations passed to the general accounting that move the class 3 accounts: mandates
    // paid on one, reversal orders and reversed mandates linked to one; rejected ones left out.
    parametres = CalculsSql::ParametresEtablissement();
    // The list is built once and its text used twice in the statement, for the mandates and for
    // the linked operations.
    const QString ids = CalculsSql::ListeSql(QStringLiteral("C"), comptes3.values(), parametres);
    QSqlQuery operations;
    AffecterConnexion(operations, true);
    operations.setForwardOnly(true);
    TdmModeleModule::Executer(
        operations,
        QStringLiteral(
            "SELECT IF(OB.ECRCOD = 'MD', 1, 2) AS GENRE, SR.TYPE_SERVICE,"
            " IF(OB.ECRCOD = 'MD', OB.COMPTE_PAIEMENT_ID, OB.COMPTE_LIAISON_ID) AS COMPTE3,"
            " IF(OB.ECRCOD = 'MD', OB.COMPTE_PRISE_EN_CHARGE_ID, 0) AS COMPTE6, CCG.COMPTE_CG_ID,"
            " CAST(SUM(OB.MONTANT) AS DECIMAL(19,5))"
            " FROM OPERATIONS_BUDGETAIRES OB"
            " JOIN COMPTES_CG CCG ON CCG.NUMERO = OB.NCMPTE AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " JOIN SERVICES_REFERENCES SR ON SR.CODE = OB.SERVCODE"
            " AND SR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND SR.TYPE_SERVICE IN ('G', 'S')"
            " WHERE OB.ETSNUM = :ETABLISSEMENT_ID AND OB.ECRCOD IN ('MD', 'RV', 'MX') AND OB.REJET = ''"
            " AND ((OB.ECRCOD = 'MD' AND OB.COMPTE_PAIEMENT_ID IN (") +
            ids + QStringLiteral(")) OR (OB.ECRCOD <> 'MD' AND OB.COMPTE_LIAISON_ID IN (") + ids +
            QStringLiteral("))) GROUP BY GENRE, SR.TYPE_SERVICE, COMPTE3, COMPTE6, CCG.COMPTE_CG_ID"),
        parametres);
    while (TdmModeleModule::Suivant(operations)) {
        // The type is trimmed because Variation looks it up with the bare code; padding left in
        // the key would make the sum unfindable. For kinds other than mandates the query returns 0
        // as COMPTE6, which matches the key Variation builds.
        const QString cle =
            TSommesStocks::Cle(operations.value(0).toInt(), operations.value(1).toString().trimmed(),
                               operations.value(2).toInt(), operations.value(3).toInt());
        sommes.Operations[cle][operations.value(4).toInt()] += MontantColonne(operations, 5);
    }
    return sommes;
}

// The report row of the pair's class 3 account under the key's prefix: a new row for a new class 3 number
// (a key already present keeps its first row), otherwise the variations added to the row of the previous
// pair, another account of the establishment under the same class 3 account. True for a new number.
bool TdmCalculVariation::TSommesStocks::AjouterLigne(TListeReportC6& liste, const QString& prefixe,
                                                     const QString& nature, const TStockEnCours& paire,
                                                     const Montant& generale, const Montant& speciale,
                                                     QString& precedent, QString& cle) const {
    // precedent and cle belong to the caller and carry the previous pair from one call to the
    // next, so they must start empty and serve one loop. The pairs of one class 3 number have to
    // follow each other to be merged. Checking the key first keeps liste[cle] from creating a
    // blank row.
    if (paire.NumeroCptRefPlan == precedent && liste.contains(cle)) {
        TDonneesReportC6& ligne = liste[cle];
        // Opening and closing are left as they are: they were read for the whole reference account
        // and already include this account of the establishment.
        ligne.ServGen += generale;
        ligne.ServSpe += speciale;
        return false;
    }
    // For prefix 16 and number 311 the key is "16311".
    cle = prefixe + paire.NumeroCptRefPlan;
    if (!liste.contains(cle))
        liste.insert(cle, TDonneesReportC6{1, paire.NumeroCptRefPlan, nature, paire.Libelle,
                                           Ouverture.value(paire.CompteReferenceId), generale, speciale,
                                           Cloture.value(paire.CompteReferenceId)});
    precedent = paire.NumeroCptRefPlan;
    return true;
}

// Walks the pairs one 603x account at a time, adding a report row per class 3 number and comparing
// the summed variations with the budget of the 603x account. The pairs must arrive grouped by 603x
// account, because a change of number closes the group and a number that came back later would be
// compared on part of its sum.
void TdmCalculVariation::Matieres(const QList<TStockEnCours>& paires, const TSommesStocks& sommes,
                                  TTableVariations& table, TListeReportC6& liste) {
    if (paires.isEmpty()) {
        // With no pairs the report still gets one entry, under the bare prefix, with its nature
        // and otherwise default values.
        TDonneesReportC6 vide;
        vide.Nature = NatureMatieres;
        liste.insert(QStringLiteral("16"), vide);
        return;
    }
    // The class 3 accounts of one 603x account, and what their variations add up to.
    QString compte6;
    Montant budgetGeneral;
    Montant budgetSpecial;
    Montant cumulGeneral;
    Montant cumulSpecial;
    QList<TLigneVariation> groupe;
    // Ends a 603x account: if either service type differs from the budget, all its rows go to the
    // table, not just one, since the gap belongs to the account as a whole. With a budget of -380,
    // variations of -300 and -80 add nothing, while -300 and -70 send both rows.
    const auto fermer = [&] {
        // Exact: a ten-thousandth apart is unbalanced.
        if (cumulGeneral != budgetGeneral || cumulSpecial != budgetSpecial)
            for (const TLigneVariation& ligne : std::as_const(groupe))
                table.Ajouter(ligne);
        cumulGeneral = Montant();
        cumulSpecial = Montant();
        groupe.clear();
    };
    QString precedent;
    QString cle;
    for (const TStockEnCours& paire : paires) {
        if (paire.NumeroCptRef != compte6) {
            // On the first pair there is no account to close yet.
            if (!compte6.isEmpty())
                fermer();
            // The previous group has to be closed before this point, because fermer compares with
            // the budget amounts that are replaced just below.
            compte6 = paire.NumeroCptRef;
            const QHash<QString, Montant> budget =
                ReversementsMoinsLiquidationsParType(compte6, {TypeGeneral, TypeSpecial});
            budgetGeneral = budget.value(TypeGeneral);
            budgetSpecial = budget.value(TypeSpecial);
        }
        const Montant generale = sommes.Variation(TypeGeneral, paire);
        const Montant speciale = sommes.Variation(TypeSpecial, paire);
        const Montant solde = sommes.Solde.value(paire.CompteCgId);
        cumulGeneral += generale;
        cumulSpecial += speciale;
        const bool nouveau = sommes.AjouterLigne(liste, QStringLiteral("16"), NatureMatieres, paire, generale,
                                                 speciale, precedent, cle);
        // The second test matters when a class 3 number continues under a new 603x account:
        // AjouterLigne then returns false, but the group has just been emptied and groupe.last()
        // would have no row to return.
        if (nouveau || groupe.isEmpty()) {
            groupe << TLigneVariation{
                paire.NumeroCptRefPlan, paire.Libelle, generale, speciale, solde, compte6,
                budgetGeneral,          budgetSpecial};
        } else {
            TLigneVariation& stock = groupe.last();
            // The budget amounts are not added up here: they are those of the whole 603x account,
            // repeated on each of its rows.
            stock.EG63M += generale;
            stock.ES63M += speciale;
            stock.S3M += solde;
        }
    }
    // No change of number follows the last account, so it is closed here.
    fermer();
}

// Fills the product rows of the report, with net receipts as the variations. Nothing is compared
// with a budget here, so the result of AjouterLigne is not used.
void TdmCalculVariation::Produits(const QList<TStockEnCours>& paires, const TSommesStocks& sommes,
                                  TListeReportC6& liste) {
    if (paires.isEmpty()) {
        TDonneesReportC6 vide;
        vide.Nature = NatureProduits;
        liste.insert(QStringLiteral("17"), vide);
        return;
    }
    // The receipts of a 713x account, read once for all its class 3 accounts.
    QHash<QString, QPair<Montant, Montant>> recettes;
    QString precedent;
    QString cle;
    for (const TStockEnCours& paire : paires) {
        if (!recettes.contains(paire.NumeroCptRef))
            recettes.insert(paire.NumeroCptRef, {RecettesNettes(paire.NumeroCptRef, TypeGeneral),
                                                 RecettesNettes(paire.NumeroCptRef, TypeSpecial)});
        const auto [generale, speciale] = recettes.value(paire.NumeroCptRef);
        sommes.AjouterLigne(liste, QStringLiteral("17"), NatureProduits, paire, generale, speciale, precedent,
                            cle);
    }
}

// Receipts less their cancellations for one account and one service type; both amounts use the
// same filter so that they cover the same scope.
Montant TdmCalculVariation::RecettesNettes(const QString& compte7, const QString& typeService) {
    TValeursJointure filtre;
    filtre.Numero = compte7;
    filtre.TypeService = typeService;
    return MontantRecettes(filtre, false) - MontantAnnulationsRecettes(filtre);
}

// Reads the stored variations of the establishment, general then special, by account number. The
// numbers are trimmed so that they match those of the table rows, and if a number occurs twice the
// last row read wins.
QHash<QString, QPair<Montant, Montant>> TdmCalculVariation::VariationsSaisies() {
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT NUMERO, VARIATION_SERV_GENE, VARIATION_SERV_SPE FROM VARIATIONS_STOCKS_ENCOURS"
                       " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        CalculsSql::ParametresEtablissement());
    QHash<QString, QPair<Montant, Montant>> variations;
    while (TdmModeleModule::Suivant(requete))
        variations.insert(requete.value(0).toString().trimmed(),
                          {MontantColonne(requete, 1), MontantColonne(requete, 2)});
    return variations;
}

// Puts the stored variations into the table and returns true if, for every 603x account in it,
// they add up exactly to the budget amounts held in its rows. The table is modified even when the
// answer is false. An account with no stored value sums to zero, and so passes only if its budget
// is zero too.
bool TdmCalculVariation::ControlerVariationsSaisies(TTableVariations& table) {
    const QHash<QString, QPair<Montant, Montant>> saisies = VariationsSaisies();
    bool egales = true;
    QString compte6;
    Montant budgetGeneral;
    Montant budgetSpecial;
    Montant sommeGenerale;
    Montant sommeSpeciale;
    const auto fermer = [&] {
        if (sommeGenerale != budgetGeneral || sommeSpeciale != budgetSpecial)
            egales = false;
    };
    // The rows of one 603x account follow each other because Matieres adds them a whole group at a
    // time; the change of number below relies on that.
    for (int i = 0; i < table.rowCount(); ++i) {
        const TLigneVariation& ligne = table.Ligne(i);
        if (ligne.NumeroCompte6 != compte6) {
            // On the first row this compares zero with zero and changes nothing.
            fermer();
            budgetGeneral = ligne.ServGen;
            budgetSpecial = ligne.ServSpe;
            compte6 = ligne.NumeroCompte6;
            sommeGenerale = Montant();
            sommeSpeciale = Montant();
        }
        // The rows without stored values keep their computed variations and count for nothing.
        const auto saisie = saisies.constFind(ligne.Numero);
        if (saisie == saisies.cend())
            continue;
        table.EcrireVariations(i, saisie->first, saisie->second);
        sommeGenerale += saisie->first;
        sommeSpeciale += saisie->second;
    }
    // Checks the last account, which no later row closes. With an empty table it compares zeros
    // and the result stays true.
    fermer();
    return egales;
}
