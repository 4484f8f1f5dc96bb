/*
 * Feeds the report benchmark with trial balance rows from one of two places: a pseudo-random
 * generator that needs no server, or the ledger lines of a MySQL database. Both fill a vector of
 * rows completely, then move it into a data source that answers by row number and field name. From
 * then on the source is read-only and needs no database connection.
 */
#include "DonneesRapportBench.h"

#include <Montant.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

#include <cstdio>

namespace {

struct TLigne {
    QString classe;
    QString compte;
    QString libelle;
    // Indexed in the order of Champs: 0 and 1 the opening debit and credit, 2 and 3 those of the
    // year, 4 and 5 the balance by side. The two orders must change together.
    Montant montants[6];
};

const char* const Champs[] = {"DEBIT_BE", "CREDIT_BE", "DEBIT", "CREDIT", "SOLDE_DEBIT", "SOLDE_CREDIT"};

class TSourceLignes final : public TSourceDonnees {
public:
    explicit TSourceLignes(QVector<TLigne> lignes) : m_lignes(std::move(lignes)) {}
    int nombreEnregistrements() const override { return static_cast<int>(m_lignes.size()); }
    // The row number must lie between 0 and nombreEnregistrements() - 1. An unknown field gives an
    // invalid QVariant, not an error.
    QVariant valeur(int enregistrement, const QString& champ) const override {
        const TLigne& ligne = m_lignes[enregistrement];
        if (champ == QLatin1String("CLASSE"))
            return ligne.classe;
        if (champ == QLatin1String("COMPTE"))
            return ligne.compte;
        if (champ == QLatin1String("LIBELLE"))
            return ligne.libelle;
        for (int i = 0; i < 6; ++i) {
            if (champ == QLatin1String(Champs[i]))
                return QVariant::fromValue(ligne.montants[i]);
        }
        return {};
    }

private:
    QVector<TLigne> m_lignes;
};

} // namespace

std::shared_ptr<TSourceDonnees> lignesBalanceGenerees(int pages) {
    QVector<TLigne> lignes;
    const int nombre = pages * 23;
    lignes.reserve(nombre);
    // A fixed seed gives the same rows at each run, so timings compare.
    quint32 graine = 2016;
    const auto suivant = [&graine] {
        graine = graine * 1664525u + 1013904223u;
        // The low bits of such a generator modulo 2^32 repeat in short cycles, so they are
        // dropped.
        return graine >> 8;
    };
    for (int i = 0; i < nombre; ++i) {
        TLigne ligne;
        // Integer division yields classes 1 to 8 in ascending order: with 46 rows, row 5 gives 40
        // / 46 = 0, class 1, and row 45 gives 360 / 46 = 7, class 8.
        const int classe = 1 + i * 8 / nombre;
        ligne.classe = QString::number(classe);
        ligne.compte = QString::number(classe * 100000 + i);
        ligne.libelle =
            QStringLiteral("Compte de la classe %1 n° %2 — opérations de l'exercice").arg(classe).arg(i);
        for (Montant& montant : ligne.montants)
            montant = Montant::depuisDixMilliemes(static_cast<qint64>(suivant() % 100000000u) * 100);
        lignes.append(std::move(ligne));
    }
    return std::make_shared<TSourceLignes>(std::move(lignes));
}

std::shared_ptr<TSourceDonnees> lignesBalanceDepuisBase(int lignes) {
    QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench_rapport"));
    base.setHostName(QStringLiteral("127.0.0.1"));
    base.setPort(qEnvironmentVariableIntValue("ORDANEL_TEST_DB_PORT"));
    base.setDatabaseName(QStringLiteral("kelm2016"));
    base.setUserName(qEnvironmentVariable("ORDANEL_TEST_DB_USER"));
    base.setPassword(qEnvironmentVariable("ORDANEL_TEST_DB_PASSWORD"));
    if (!base.open()) {
        std::fprintf(stderr, "bench_report: no database: %s\n", qPrintable(base.lastError().text()));
        return nullptr;
    }
    QSqlQuery requete(base);
    requete.setForwardOnly(true);
    // Decimals arrive as text instead of passing through a double, which would round them.
    requete.setNumericalPrecisionPolicy(QSql::HighPrecision);
    requete.prepare(
        QStringLiteral("SELECT C.CLASSE, C.NUMERO, C.LIBELLE, E.ORIGINE, L.DEBIT, L.CREDIT "
                       "FROM LIGNES_ECRITURES L JOIN ECRITURES E ON E.ECRITURE_ID = L.ECRITURE_ID "
                       "JOIN COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID "
                       "ORDER BY C.CLASSE, C.NUMERO, L.LIGNE_ECRITURE_ID LIMIT :NOMBRE"));
    requete.bindValue(QStringLiteral(":NOMBRE"), lignes);
    if (!requete.exec()) {
        std::fprintf(stderr, "bench_report: query failed: %s\n", qPrintable(requete.lastError().text()));
        return nullptr;
    }
    QVector<TLigne> resultat;
    resultat.reserve(lignes);
    while (requete.next()) {
        TLigne ligne;
        ligne.classe = requete.value(0).toString().trimmed();
        ligne.compte = requete.value(1).toString().trimmed();
        ligne.libelle = requete.value(2).toString().trimmed();
        const bool ouverture = requete.value(3).toString() == QLatin1String("BE");
        const Montant debit = Montant::depuisSql(requete.value(4));
        const Montant credit = Montant::depuisSql(requete.value(5));
        ligne.montants[ouverture ? 0 : 2] = debit;
        ligne.montants[ouverture ? 1 : 3] = credit;
        const Montant solde = debit - credit;
        // A balance goes to one side, as a positive amount: debit 50 and credit 120 give -70,
        // stored as 70 at index 5.
        ligne.montants[solde.estNegatif() ? 5 : 4] = solde.valeurAbsolue();
        resultat.append(std::move(ligne));
    }
    return std::make_shared<TSourceLignes>(std::move(resultat));
}
