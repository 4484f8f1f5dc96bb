/*
 * Builds the rows of the statement of budget modifications and hands them to the report.
 * LireServices sums the detail query into one TService per service code, with its initial budget
 * and its DBMs by kind; Construire then cuts each service type into pages of four columns and
 * writes a budget line per page, followed by the DBM lines from AjouterLignesDBM. Column indexes
 * link the two steps: a positive one is a service, 0 an empty column, -1 the totals. Preparer must
 * run before printing, because it fills Lignes and then gives the report its row count.
 */
#include "UdmEtatModifications.h"

#include "ChampsRequete.h"
#include "CurseurSablier.h"
#include "UGlobals.h"
#include "UdmTavoModIBSql.h"

#include <QMap>
#include <QSet>

#include <memory>

using namespace CalculsSql;

namespace {

const QString CodeTotaux = QStringLiteral("TOTAUX");
const QString BudgetExercice = QStringLiteral("Budget de l'exercice");

// The kinds of DBM in the order the statement lists them, with their texts.
struct TGenreDBM {
    int Genre;
    const char* Texte;
};
// The order of this array alone sets the order of the lines on a page. The numbers are those
// LireServices stores in Genre and DBMsDuGenre chooses by, so the three must change together.
const TGenreDBM Genres[] = {
    {2, "DBM soumises au Vote du CA"}, {1, "DBM pour Information du CA"}, {3, "Inscriptions d'office"}};

const TDBMs& DBMsDuGenre(const TService& service, int genre) {
    switch (genre) {
    case 1:
        return service.DBMInformation;
    case 3:
        return service.DBMOffice;
    default:
        return service.DBMVote;
    }
}

// The last text serves "Z", the value the query gives to every type other than G and S.
QString TexteType(const QString& type) {
    if (type == QLatin1String("G"))
        return QStringLiteral("SERVICES GENERAUX");
    if (type == QLatin1String("S"))
        return QStringLiteral("SERVICES SPECIAUX");
    return QStringLiteral("OPERATIONS EN CAPITAL");
}

// The expenses and receipts of one line of the statement for one service: the item of that number and
// code, or with no code every item of the number.
std::pair<Montant, Montant> MontantsLigne(const TDBMs& dbms, int numero, std::optional<int> typeOp) {
    // Both stay at zero when the service has no matching item, so a service without this DBM shows
    // zero amounts and not an empty cell. A code of -1 (no operation code) is a value to match,
    // unlike an empty optional, which matches every code.
    Montant depenses, recettes;
    for (const TDBM& dbm : dbms.Items()) {
        if (dbm.NoDBM != numero || (typeOp && dbm.TypeOp != *typeOp))
            continue;
        depenses += dbm.Depenses;
        recettes += dbm.Recettes;
    }
    return {depenses, recettes};
}

} // namespace

// ---- The collections --------------------------------------------------------------------------------------

TDBM& TDBMs::Trouver(int noDBM, int typeOp) {
    // Finds the item of that number and code or appends a new one. The reference points into the
    // list, so it must not be kept across a later call that may append.
    for (TDBM& dbm : m_items)
        if (dbm.NoDBM == noDBM && dbm.TypeOp == typeOp)
            return dbm;
    TDBM dbm;
    dbm.NoDBM = noDBM;
    dbm.TypeOp = typeOp;
    m_items << dbm;
    return m_items.last();
}

// Puts a marker at index 0, the index Construire gives to a column without a service; real
// services therefore start at 1.
TServices::TServices() {
    // A code longer than any service code.
    TService marqueur;
    marqueur.Code = QStringLiteral("<colonne vide>");
    m_items << marqueur;
}

TService& TServices::Trouver(const QString& code) {
    // Skips the marker at 0. Codes that differ only in case are one service, and new ones are
    // appended in reading order, which Construire relies on to find each type's services side by
    // side.
    for (qsizetype i = 1; i < m_items.size(); ++i)
        if (m_items[i].Code.compare(code, Qt::CaseInsensitive) == 0)
            return m_items[i];
    TService service;
    service.Code = code;
    m_items << service;
    return m_items.last();
}

// Gives the report a field by name, compared with its case. Values not set (no number, no valid
// date, no operation code, an empty column's amounts) come back as an invalid QVariant, so they
// can be told from a real zero.
QVariant TLigneEtatModif::Champ(const QString& nom) const {
    if (nom == QLatin1String("NUM_PAGE"))
        return NUM_PAGE;
    if (nom == QLatin1String("TYPE_SERVICE"))
        return TYPE_SERVICE;
    if (nom == QLatin1String("VOTE_INFO"))
        return VOTE_INFO;
    if (nom == QLatin1String("NO_DBM"))
        return NO_DBM.isEmpty() ? QVariant() : QVariant(NO_DBM);
    if (nom == QLatin1String("DATE_VALID"))
        return DATE_VALID.isValid() ? QVariant(DATE_VALID) : QVariant();
    if (nom == QLatin1String("TYPE_OP"))
        return TYPE_OP ? QVariant(*TYPE_OP) : QVariant();
    // The report numbers its columns from 1 and the arrays from 0: CREDIT1 reads CREDIT[0],
    // CREDIT4 reads CREDIT[3].
    for (int n = 0; n < 4; ++n) {
        const QString suffixe = QString::number(n + 1);
        if (nom == QStringLiteral("SCODE") + suffixe)
            return SCODE[n];
        if (nom == QStringLiteral("CREDIT") + suffixe)
            return CREDIT[n] ? QVariant::fromValue(*CREDIT[n]) : QVariant();
        if (nom == QStringLiteral("RECETTE") + suffixe)
            return RECETTE[n] ? QVariant::fromValue(*RECETTE[n]) : QVariant();
    }
    return {};
}

// ---- The module -------------------------------------------------------------------------------------------

TdmEtatModifications::TdmEtatModifications(QObject* owner) : TdmTavoModIB(owner) {
    // The layout is built here once; Preparer later changes only the rows behind it.
    ConstruireRapport();
}

TdmEtatModifications::~TdmEtatModifications() = default;

// The operation lines of the establishment's services, summed per DBM, operation code, service and use.
// Every type other than "G" and "S" is read as "Z", the capital operations, so that the capital services
// share their pages and come after the special ones. The items of one number come by date, so that the
// date a line shows is its number's first.
QString TdmEtatModifications::RequeteDetail() {
    // The left joins keep operations without a DBM, such as the initial budget, and the explicit
    // IS NULL test keeps them past the exclusion of code 11, since a comparison with NULL is not
    // true. Negative DBM numbers are all read as 0. The sort by type comes first so that the
    // services of one type are read together.
    return QStringLiteral(
        "SELECT O.ORIGINE, CAST(SUM(LO.MONTANT) AS DECIMAL(19,5)) AS MONTANT, LO.SENS,"
        " CO.EMETTEUR_PLUS_MOINS AS EMETTEUR, OD.CODE_OPERATION_ID AS TYPE_OP,"
        " CASE WHEN D.NUMERO < 0 THEN 0 ELSE D.NUMERO END AS NO_DBM, D.DATE_VALIDATION AS DATE_VALID,"
        " O.DATE_SAISIE, D.TYPE AS INFO_VOTE, SR.CODE AS SCODE,"
        " CASE WHEN SR.TYPE_SERVICE IN ('G', 'S') THEN SR.TYPE_SERVICE ELSE 'Z' END AS TYPE_SERVICE,"
        " S.UTILISATION"
        " FROM SERVICES_REFERENCES SR"
        " JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
        " JOIN IMPUTATIONS IMP ON IMP.SERVICE_ID = S.SERVICE_ID"
        " JOIN LIGNES_OPERATIONS LO ON LO.IMPUTATION_ID = IMP.IMPUTATION_ID"
        " JOIN OPERATIONS O ON O.OPERATION_ID = LO.OPERATION_ID"
        " LEFT JOIN OPERATIONS_DBM OD ON OD.OPERATION_ID = O.OPERATION_ID"
        " LEFT JOIN DBM D ON D.DBM_ID = OD.DBM_ID"
        " LEFT JOIN CODES_OPERATIONS CO ON CO.CODE_OPERATION_ID = OD.CODE_OPERATION_ID"
        " WHERE SR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
        " AND (OD.CODE_OPERATION_ID IS NULL OR OD.CODE_OPERATION_ID <> 11)"
        " AND (IMP.VALIDE = 'O' OR IMP.BUDGETISE <> 0 OR IMP.CHARGES_BRUTES <> 0 OR IMP.REVERSEMENTS <> 0"
        " OR IMP.ENGAGEMENTS_EN_COURS <> 0 OR IMP.ENGAGEMENTS_EXERCICE <> 0 OR IMP.LIQUIDATIONS_EN_COURS <> 0"
        " OR IMP.RECETTES_BRUTES <> 0 OR IMP.ANNULATIONS_RECETTES <> 0)"
        " GROUP BY O.ORIGINE, LO.SENS, CO.EMETTEUR_PLUS_MOINS, NO_DBM, D.DATE_VALIDATION, O.DATE_SAISIE,"
        " D.TYPE, SR.CODE, TYPE_SERVICE, SR.ORDRE, S.UTILISATION, OD.CODE_OPERATION_ID"
        " ORDER BY TYPE_SERVICE, SR.ORDRE, SR.CODE, O.ORIGINE, NO_DBM, S.UTILISATION, D.DATE_VALIDATION,"
        " OD.CODE_OPERATION_ID");
}

// One row of any origin is enough: it makes LireServices create a service, and Construire writes
// at least one page for it.
bool TdmEtatModifications::ExisteModifications() {
    const auto requete =
        OuvrirRequeteBudget(RequeteDetail() + QStringLiteral(" LIMIT 1"), ParametresEtablissement());
    return Suivant(*requete);
}

void TdmEtatModifications::LireServices(TServices& services) {
    const auto requete = OuvrirRequeteBudget(RequeteDetail(), ParametresEtablissement());
    // The detail's columns.
    enum {
        // Positions in the SELECT list of RequeteDetail, in the same order; a column added or
        // moved there must be added or moved here too.
        origine,
        montant,
        sens,
        emetteur,
        typeOp,
        noDbm,
        dateValid,
        dateSaisie,
        infoVote,
        code,
        type,
        utilisation
    };
    while (Suivant(*requete)) {
        // The service is created before the origin is looked at, so one whose lines are all
        // skipped below still gets its column, with zero amounts.
        TService& service = services.Trouver(DroiteSansBlancs(requete->value(code).toString()));
        service.TypeService = requete->value(type).toString().trimmed();
        const QString o = requete->value(origine).toString().trimmed();
        const bool depense = requete->value(utilisation).toString().trimmed() == QLatin1String("D");
        const Montant m = MontantColonne(*requete, montant);
        if (o == QLatin1String("I")) {
            (depense ? service.BudgetDepenses : service.BudgetRecettes) += m;
            continue;
        }
        // Only origins M and O with a validation date count as modifications; a DBM not yet
        // validated stays out of the statement.
        if ((o != QLatin1String("M") && o != QLatin1String("O")) || requete->value(dateValid).isNull())
            continue;
        // A line of direction 'E' whose operation code decreases takes from its service.
        const bool diminution = requete->value(sens).toString().trimmed() == QLatin1String("E") &&
                                requete->value(emetteur).toString().trimmed() == QLatin1String("M");
        const QString genre = requete->value(infoVote).toString().trimmed();
        TDBMs& dbms = genre == QLatin1String("I")   ? service.DBMInformation
                      : genre == QLatin1String("O") ? service.DBMOffice
                                                    : service.DBMVote;
        // A missing operation code becomes -1, so these lines share an item of their own. With a
        // decreasing code and direction E, an amount of 500 is added to that item as -500.
        TDBM& dbm = dbms.Trouver(requete->value(noDbm).toInt(),
                                 requete->value(typeOp).isNull() ? -1 : requete->value(typeOp).toInt());
        dbm.DateValid = requete->value(dateValid).toDate();
        dbm.Genre = genre == QLatin1String("I") ? 1 : genre == QLatin1String("O") ? 3 : 2;
        (depense ? dbm.Depenses : dbm.Recettes) += diminution ? -m : m;
    }
}

// Rebuilds Lignes from the database. Page numbers start at 0 and run on from one type to the next,
// and a type always begins a new page. With no service read, only the marker is in the list and no
// line is written.
void TdmEtatModifications::Construire() {
    Lignes.clear();
    TServices services;
    LireServices(services);
    const QList<TService>& liste = services.Items();

    int page = 0;
    int index = 1;
    while (index < liste.size()) {
        // The services of the type that begins here.
        const int premier = index;
        // Extends the run while the type stays the same, which is enough only because the services
        // arrive sorted by type.
        int dernier = premier;
        while (dernier + 1 < liste.size() && liste[dernier + 1].TypeService == liste[premier].TypeService)
            ++dernier;
        const int n = dernier - premier + 1;
        const QString typeTexte = TexteType(liste[premier].TypeService);
        bool termine = false;
        while (!termine) {
            std::array<int, 4> colonnes{};
            // Gives the next service of the type, or 0 once there is none left. That first miss
            // also ends the type, so the current page is its last.
            const auto suivant = [&] {
                if (index <= dernier)
                    return index++;
                termine = true;
                return 0;
            };
            for (int c = 0; c < 3; ++c)
                colonnes[c] = suivant();
            // The fourth column never holds a service when the type's count is a multiple of four: the
            // type's last page then keeps it for the totals.
            colonnes[3] = n % 4 != 0 || index > dernier ? suivant() : 0;
            // Once a miss has occurred the fourth column is 0 as well, so the totals never take a
            // service's place. Five services give 1 2 3 4, then 5, two empty columns and the
            // totals; four give 1 2 3 and an empty column, then 4 and the totals.
            const bool totaux = termine;

            TLigneEtatModif budget;
            budget.NUM_PAGE = page;
            budget.TYPE_SERVICE = typeTexte;
            budget.VOTE_INFO = BudgetExercice;
            for (int c = 0; c < 4; ++c) {
                const int s = colonnes[c];
                if (c == 3 && totaux) {
                    budget.SCODE[c] = CodeTotaux;
                    Montant depenses, recettes;
                    // Adds up the whole type from its first service to its last, not just the
                    // services on this page.
                    for (int i = premier; i <= dernier; ++i) {
                        depenses += liste[i].BudgetDepenses;
                        recettes += liste[i].BudgetRecettes;
                    }
                    budget.CREDIT[c] = depenses;
                    budget.RECETTE[c] = recettes;
                } else if (!services.Marqueur(s) || c == 0) {
                    budget.SCODE[c] = services.Marqueur(s) ? QString() : liste[s].Code;
                    budget.CREDIT[c] = liste[s].BudgetDepenses;
                    budget.RECETTE[c] = liste[s].BudgetRecettes;
                }
            }
            Lignes << budget;
            // Done only after the budget line, which uses the totaux flag; for AjouterLignesDBM,
            // -1 tells the totals column from an empty one.
            if (totaux)
                colonnes[3] = -1;
            for (const TGenreDBM& genre : Genres)
                AjouterLignesDBM(services, genre.Genre, page, colonnes, premier, dernier, typeTexte);
            ++page;
        }
    }
}

void TdmEtatModifications::AjouterLignesDBM(const TServices& services, int genre, int page,
                                            const std::array<int, 4>& colonnes, int premier, int dernier,
                                            const QString& typeTexte) {
    const QList<TService>& liste = services.Items();
    // Every number of the kind over the type's services, so that all the pages of a type show the same
    // lines; as texts, in text order ("10" before "2").
    QStringList numeros;
    // Gathers from all the type's services, including those on other pages; a number used by
    // several services is kept once.
    for (int i = premier; i <= dernier; ++i)
        for (const TDBM& dbm : DBMsDuGenre(liste[i], genre).Items())
            numeros << QString::number(dbm.NoDBM);
    numeros.removeDuplicates();
    numeros.sort();
    // The result of the search is used unchecked, so the kind must be one of Genres; Construire
    // takes it from that array.
    const QString vote =
        QString::fromUtf8(std::find_if(std::begin(Genres), std::end(Genres), [genre](const TGenreDBM& g) {
                              return g.Genre == genre;
                          })->Texte);

    for (const QString& texteNumero : numeros) {
        const int numero = texteNumero.toInt();
        QList<std::optional<int>> types;
        // Either one line per operation code or a single line for the number. With 100 under code
        // 3 and 50 under code 7, the first way prints 100 and 50, the second 150 with no code.
        // Codes are sorted as text too, so 10 comes before 2.
        if (ParTypeOperation) {
            QStringList codes;
            for (int i = premier; i <= dernier; ++i)
                for (const TDBM& dbm : DBMsDuGenre(liste[i], genre).Items())
                    if (dbm.NoDBM == numero)
                        codes << QString::number(dbm.TypeOp);
            codes.removeDuplicates();
            codes.sort();
            for (const QString& code : codes)
                types << code.toInt();
        } else {
            types << std::nullopt;
        }
        // The date of the first item of the number, in service order.
        QDate date;
        // Searches the whole type and not just the page, so the line carries the same date on each
        // of the type's pages.
        for (int i = premier; i <= dernier && !date.isValid(); ++i)
            for (const TDBM& dbm : DBMsDuGenre(liste[i], genre).Items())
                if (dbm.NoDBM == numero) {
                    date = dbm.DateValid;
                    break;
                }
        for (const std::optional<int>& typeOp : types) {
            TLigneEtatModif ligne;
            ligne.NUM_PAGE = page;
            ligne.TYPE_SERVICE = typeTexte;
            ligne.VOTE_INFO = vote;
            ligne.NO_DBM = texteNumero;
            ligne.TYPE_OP = typeOp;
            ligne.DATE_VALID = date;
            for (int c = 0; c < 4; ++c) {
                const int s = colonnes[c];
                // Sums the same line over every service of the type, so the total also covers the
                // services printed on earlier pages.
                if (s == -1) {
                    ligne.SCODE[c] = CodeTotaux;
                    Montant depenses, recettes;
                    for (int i = premier; i <= dernier; ++i) {
                        const auto [d, r] = MontantsLigne(DBMsDuGenre(liste[i], genre), numero, typeOp);
                        depenses += d;
                        recettes += r;
                    }
                    ligne.CREDIT[c] = depenses;
                    ligne.RECETTE[c] = recettes;
                } else if (!services.Marqueur(s) || c == 0) {
                    // An empty column does not get here: its code and amounts stay unset, and
                    // Champ returns no amount for it.
                    const auto [d, r] = MontantsLigne(DBMsDuGenre(liste[s], genre), numero, typeOp);
                    ligne.SCODE[c] = services.Marqueur(s) ? QString() : liste[s].Code;
                    ligne.CREDIT[c] = d;
                    ligne.RECETTE[c] = r;
                }
            }
            Lignes << ligne;
        }
    }
}

void TdmEtatModifications::Preparer() {
    {
        // The inner block ends the wait cursor as soon as the rows are built.
        const TCurseurSablier sablier;
        Construire();
    }
    // The row count is fixed at this moment, while the values are read from Lignes at each
    // request. Construire must therefore come first, and after any rebuild the source must be set
    // again; the bounds test covers a record outside the current rows.
    pprDocument.definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(Lignes.size()), [this](int enregistrement, const QString& champ) {
            return enregistrement >= 0 && enregistrement < Lignes.size()
                       ? Lignes.at(enregistrement).Champ(champ)
                       : QVariant();
        }));
}

// Prepares again at each printing, so the document shows the data as it stands then.
void TdmEtatModifications::Imprimer() {
    Preparer();
    pprDocument.imprimer();
}
