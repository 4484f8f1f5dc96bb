#include "Annee.h"
#include "Familles.h"

#include <vector>

namespace {

// The college that has declared a lodging it has not entered yet.
const QString CollegeLogements = QStringLiteral("0690003C");

// ---- The cash count at the agency

// The euro denominations of the installation (NUMERAIRES), notes then coins, in cents.
struct Denomination {
    int numeraire;
    int centimes;
};
const Denomination Denominations[] = {{1, 50000}, {2, 20000}, {3, 10000}, {4, 5000}, {5, 2000},
                                      {6, 1000},  {7, 500},   {8, 200},   {9, 100},  {10, 50},
                                      {11, 20},   {12, 10},   {13, 5},    {14, 2},   {15, 1}};
// A float of coins as a cash box keeps it, by denomination: 2 euros to 1 cent.
const int FondDeCaisse[] = {10, 12, 8, 10, 10, 6, 5, 4};

// The count of `total` in a cash box: its float of coins when the total allows, then the rest in as few
// notes of 100 euros and less and coins as possible (no note of 200 or 500 in a school's cash box).
std::vector<int> compter(std::int64_t total) {
    std::vector<int> nombres(std::size(Denominations), 0);
    std::int64_t fond = 0;
    for (std::size_t i = 0; i < std::size(FondDeCaisse); ++i)
        fond += std::int64_t{FondDeCaisse[i]} * Denominations[7 + i].centimes;
    if (total >= fond) {
        for (std::size_t i = 0; i < std::size(FondDeCaisse); ++i)
            nombres[7 + i] = FondDeCaisse[i];
        total -= fond;
    }
    for (std::size_t i = 2; i < std::size(Denominations); ++i) {
        nombres[i] += static_cast<int>(total / Denominations[i].centimes);
        total %= Denominations[i].centimes;
    }
    return nombres;
}

// The agency's cash counted at 31 December, equal to the cash balance of the establishments it keeps
// (annex budgets hold none), one row per euro denomination as the first save writes them; two active
// values held by the agent.
void compterCaisse(Annee& annee) {
    const Etablissement& agence = annee.agence();
    Montant caisse;
    for (const Etablissement& e : annee.etablissements)
        if (e.typeStructure != 3)
            caisse += annee.grandLivre.solde(e.id, QStringLiteral("531"));
    Table& pvcaisse = annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("PVCAISSE"),
                                         {QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("AGENCE_ID"),
                                          QStringLiteral("NUMERAIRE_ID"), QStringLiteral("NOMBRE")});
    const std::vector<int> nombres = compter(caisse.dixMilliemes() / 100);
    for (std::size_t i = 0; i < nombres.size(); ++i)
        pvcaisse.ligne({agence.id, agence.id, Denominations[i].numeraire, nombres[i]});

    Table& valeurs = annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("VALEURS_ACTIVES"),
                                        {QStringLiteral("VALEUR_ACTIVE_ID"), QStringLiteral("AGENCE_ID"),
                                         QStringLiteral("LIBELLE"), QStringLiteral("MONTANT"),
                                         QStringLiteral("ETABLISSEMENT_ID")});
    valeurs.ligne(
        {annee.nouvelId(), agence.id, "Timbres-poste", Montant::depuisDixMilliemes(528'000), agence.id});
    valeurs.ligne({annee.nouvelId(), agence.id, "Chèques-vacances à remettre",
                   Montant::depuisDixMilliemes(2'300'000), agence.id});
}

// ---- The deposit accounts at the Treasury

// The key of a French bank account number (RIB) of digits only.
int cleRib(const QString& banque, const QString& guichet, const QString& compte) {
    const std::int64_t somme =
        89 * banque.toLongLong() + 15 * guichet.toLongLong() + 3 * (compte.toLongLong() % 97);
    return static_cast<int>(97 - somme % 97);
}

// The French IBAN of a bank account number: its check digits over the account number, then "FR00".
QString iban(const QString& rib) {
    const QString chiffres = rib + QStringLiteral("152700"); // F = 15, R = 27, 00
    int reste = 0;
    for (const QChar c : chiffres)
        reste = (reste * 10 + c.digitValue()) % 97;
    return QStringLiteral("FR%1").arg(98 - reste, 2, 10, QLatin1Char('0')) + rib;
}

// Each college its own deposit account, kept by the same Treasury accountant as the agency's (the annex
// budget's treasury is held by its support); the agency keeps the account the establishments were created
// with.
void ouvrirComptesDepots(Annee& annee) {
    Table& depots = annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("COMPTES_DEPOTS"));
    int rang = 0;
    for (const Etablissement& e : annee.etablissements) {
        if (e.agence || e.typeStructure == 3)
            continue;
        const QString banque = QStringLiteral("10071");
        const QString guichet = QStringLiteral("69000");
        const QString compte = QStringLiteral("000010002%1").arg(++rang, 2, 10, QLatin1Char('0'));
        const QString cle =
            QStringLiteral("%1").arg(cleRib(banque, guichet, compte), 2, 10, QLatin1Char('0'));
        const int depot = annee.nouvelId();
        depots.ligne({depot, banque + u' ' + guichet + u' ' + compte + u' ' + cle, "TRPUFRP1",
                      iban(banque + guichet + compte + cle), 1});
        annee.sortie.instruction(
            QStringLiteral(
                "UPDATE kelm2016.ETABLISSEMENTS SET COMPTE_DEPOT_ID = %1 WHERE ETABLISSEMENT_ID = '%2';")
                .arg(depot)
                .arg(e.id));
    }
}

QString litteral(const QString& texte) {
    QString echappe = texte;
    echappe.replace(u'\\', QStringLiteral("\\\\"));
    echappe.replace(u'\'', QStringLiteral("''"));
    return u'\'' + echappe + u'\'';
}

QString date(int annee, int mois, int jour) {
    return litteral(QDate(annee, mois, jour).toString(QStringLiteral("yyyy-MM-dd")));
}

// The reconciling operations of the agency's deposit account: receipts and expenses booked by the Treasury
// accountant at the end of the year and by the agent in January (section II), and the other way round
// (section III).
void developperCompteTresor(Annee& annee) {
    const int an = Annee::Exercice;
    struct Operation {
        const char* type;
        const char* nature;
        const char* montant;
        QString exterieur;
        QString comptable;
    };
    const Operation operations[] = {
        {"EA", "Subvention Région du 30/12", "12500.00", date(an, 12, 30), date(an + 1, 1, 3)},
        {"EA", "Virement famille du 31/12", "86.50", date(an, 12, 31), date(an + 1, 1, 4)},
        {"DD", "Frais de tenue de compte", "38.40", date(an, 12, 31), date(an + 1, 1, 2)},
        {"ED", "Remise de chèques du 30/12", "1845.60", date(an + 1, 1, 3), date(an, 12, 30)},
        {"DA", "Mandats payés le 29/12", "3210.75", date(an + 1, 1, 2), date(an, 12, 29)},
        {"DA", "Virement fournisseur du 30/12", "640.00", date(an + 1, 1, 3), date(an, 12, 30)},
    };
    const Etablissement& agence = annee.agence();
    for (const Operation& o : operations)
        annee.sortie.instruction(
            QStringLiteral(
                "INSERT INTO kelm2016.DEVELOPPEMENTS_CCP_TRESOR_FARPI (DEV_CCP_TRESOR_FARPI_ID,"
                " AGENCE_ID, CCP_TRESOR, NATURE, MONTANT, DATE_SERVICE_EXTERIEUR, DATE_COMPTABLE,"
                " TYPE_OPERATION, COMPTE_DEPOT_ID) SELECT %1, %2, 'T', %3, %4, %5, %6, %7, COMPTE_DEPOT_ID"
                " FROM kelm2016.ETABLISSEMENTS WHERE ETABLISSEMENT_ID = %2;")
                .arg(annee.nouvelId())
                .arg(litteral(agence.id), litteral(QString::fromUtf8(o.nature)),
                     QString::fromLatin1(o.montant), o.exterieur, o.comptable,
                     litteral(QString::fromLatin1(o.type))));
}

// ---- The lodgings

// The lodgings declared, each entered with its periods of occupation; the college leaves its second one
// to enter.
void occuperLogements(Annee& annee) {
    const int an = Annee::Exercice;
    struct Periode {
        QString etablissement;
        int numero;
        const char* beneficiaire;
        const char* qualite;
        QString debut;
        QString fin;
        const char* consommations;
        int nature;
        const char* allocations;
        const char* remboursement;
    };
    const QString agence = annee.agence().id;
    const Periode periodes[] = {
        {agence, 1, "Mme Hélène Garnier", "Proviseure", date(an, 1, 1), date(an, 12, 31), "1842.60", 1,
         "1500.00", "OR n° 118 du 16/01/2017"},
        {agence, 2, "M. Bernard Lefèvre", "Agent comptable", date(an, 1, 1), date(an, 8, 31), "1120.35", 1,
         "1250.00", ""},
        {agence, 2, "Mme Sophie Marchal", "Conseillère principale d'éduc.", date(an, 9, 1), date(an, 12, 31),
         "412.90", 2, "0", "OR n° 131 du 20/01/2017"},
        {agence, 3, "M. Karim Benali", "Agent d'accueil", date(an, 1, 1), date(an, 12, 31), "980.00", 3, "0",
         "OR n° 119 du 16/01/2017"},
        {CollegeLogements, 1, "Mme Claire Dubreuil", "Principale", date(an, 1, 1), date(an, 12, 31),
         "1356.20", 1, "1100.00", "OR n° 64 du 12/01/2017"},
    };
    for (const Periode& p : periodes)
        annee.sortie.instruction(
            QStringLiteral(
                "INSERT INTO kelm2016.LOGEMENTS (LOGEMENT_ID, ORDANEL_ID, NUMERO, BENEFICIAIRE,"
                " QUALITE_BENEFICIAIRE, DEBUT_OCCUPATION, FIN_OCCUPATION, CONSOMMATIONS, NATURE_CONCESSION,"
                " ALLOCATIONS, REMBOURSEMENT) SELECT %1, ORDANEL_ID, %2, %3, %4, %5, %6, %7, %8, %9, %10"
                " FROM kelm2016.ORDANELS WHERE ETABLISSEMENT_ID = %11;")
                .arg(annee.nouvelId())
                .arg(p.numero)
                .arg(litteral(QString::fromUtf8(p.beneficiaire)), litteral(QString::fromUtf8(p.qualite)),
                     p.debut, p.fin, QString::fromLatin1(p.consommations))
                .arg(p.nature)
                .arg(QString::fromLatin1(p.allocations), litteral(QString::fromUtf8(p.remboursement)),
                     litteral(p.etablissement)));
    for (const auto& [etablissement, logements] : {std::pair{agence, 3}, std::pair{CollegeLogements, 2}})
        annee.sortie.instruction(
            QStringLiteral("UPDATE kelm2016.ORDANELS SET LOGEMENTS_OCCUPES = %1 WHERE ETABLISSEMENT_ID = %2;")
                .arg(logements)
                .arg(litteral(etablissement)));
}

} // namespace

void genererAnnexesSaisies(Annee& annee) {
    compterCaisse(annee);
    ouvrirComptesDepots(annee);
    developperCompteTresor(annee);
    occuperLogements(annee);
}
