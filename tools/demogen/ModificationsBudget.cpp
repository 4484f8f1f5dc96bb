#include "Annee.h"
#include "Familles.h"

#include <map>

namespace {

using Ligne = std::map<QString, Valeur>;

// Operation codes: 1 opens credits, 2 reduces them, 3 and 4 move them away and in.
constexpr int Ouverture = 1;
constexpr int Reduction = 2;
constexpr int VirementOrigine = 3;
constexpr int VirementDestination = 4;

// The budget modifications of one establishment beyond the two of its budget: decisions of each kind
// (vote, information of the board, inscription by office) numbered 1, 2 and 10, a number validated in two
// decisions of other dates, a decision of negative number, transfers and reductions; and a capital service
// of type 'I' that the decisions open. Each line moves the imputation's budget and its service's credits
// once the year is loaded.
class ModificationsBudget {
public:
    ModificationsBudget(Annee& annee, const Etablissement& e)
        : m_annee(annee), m_e(e), m_base(Annee::baseBudget(e)), m_sortie(annee.sortie) {}

    void generer();

private:
    Imputation* imputation(const char* service, QChar utilisation, const char* compte);
    // Whole euros, `pourcent` of the imputation's budget.
    static Montant part(const Imputation& i, int pourcent) {
        return Montant::depuisEntier(i.budgetise.dixMilliemes() / 10000 * pourcent / 100);
    }
    Imputation* serviceInvestissement(Imputation& modeleDepense, Imputation& modeleRecette);
    int dbm(int numero, const char* type, QDate validation);
    void ligne(int dbm, const char* type, QDate validation, int code, Imputation* i, const Montant& montant);

    Annee& m_annee;
    const Etablissement& m_e;
    const QString m_base;
    Sortie& m_sortie;
    std::vector<Imputation> m_nouvelles;
};

Imputation* ModificationsBudget::imputation(const char* service, QChar utilisation, const char* compte) {
    for (Imputation& i : m_annee.imputations)
        if (i.etablissement == m_e.id && i.service == QLatin1String(service) &&
            i.utilisation == utilisation && i.compte == QLatin1String(compte))
            return &i;
    return nullptr;
}

// "INV", of type 'I', read as a capital service; an expense and a receipt imputation on the capital
// accounts, without budget until the decisions open it. Returns its expense imputation; its receipt one
// follows it in m_nouvelles.
Imputation* ModificationsBudget::serviceInvestissement(Imputation& modeleDepense, Imputation& modeleRecette) {
    const int reference = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("SERVICES_REFERENCES"))
        .ligne(Ligne{{QStringLiteral("SERVICE_REFERENCE_ID"), reference},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("CODE"), "INV"},
                     {QStringLiteral("LIBELLE"), "Investissements"},
                     {QStringLiteral("TYPE_SERVICE"), "I"},
                     {QStringLiteral("ORDRE"), 7}});
    m_nouvelles.reserve(2);
    for (const Imputation* modele : {&modeleDepense, &modeleRecette}) {
        const int service = m_annee.nouvelId();
        m_sortie.table(m_base, QStringLiteral("SERVICES"))
            .ligne(Ligne{{QStringLiteral("SERVICE_ID"), service},
                         {QStringLiteral("SERVICE_REFERENCE_ID"), reference},
                         {QStringLiteral("UTILISATION"), QString(modele->utilisation)},
                         {QStringLiteral("CREDITS"), Montant()},
                         {QStringLiteral("MOUVEMENTS"), Montant()}});
        Imputation i;
        i.id = m_annee.nouvelId();
        i.etablissement = m_e.id;
        i.service = QStringLiteral("INV");
        i.typeService = QLatin1Char('I');
        i.utilisation = modele->utilisation;
        i.compte = modele->compte;
        i.serviceId = service;
        i.compteId = modele->compteId;
        i.activiteId = modele->activiteId;
        m_sortie.table(m_base, QStringLiteral("IMPUTATIONS"))
            .ligne(Ligne{{QStringLiteral("IMPUTATION_ID"), i.id},
                         {QStringLiteral("SERVICE_ID"), i.serviceId},
                         {QStringLiteral("COMPTE_ID"), i.compteId},
                         {QStringLiteral("ACTIVITE_ID"), i.activiteId},
                         {QStringLiteral("VALIDE"), "O"},
                         {QStringLiteral("BUDGETISE"), Montant()},
                         {QStringLiteral("CHARGES_BRUTES"), Montant()},
                         {QStringLiteral("RECETTES_BRUTES"), Montant()},
                         {QStringLiteral("REVERSEMENTS"), Montant()},
                         {QStringLiteral("ANNULATIONS_RECETTES"), Montant()}});
        m_nouvelles.push_back(i);
    }
    return &m_nouvelles.front();
}

int ModificationsBudget::dbm(int numero, const char* type, QDate validation) {
    const int id = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("DBM"))
        .ligne(Ligne{{QStringLiteral("DBM_ID"), id},
                     {QStringLiteral("NUMERO"), numero},
                     {QStringLiteral("TYPE"), type},
                     {QStringLiteral("DATE_VALIDATION"), validation},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("RESULTAT_AC_GLOBAL"), "A"},
                     {QStringLiteral("RESULTAT_CA_GLOBAL"), "A"},
                     {QStringLiteral("EDITION_AC"), "O"}});
    return id;
}

// One line of a decision, of direction 'E' with its amount positive: a reduction or a transfer away
// (`montant` negative) takes its sign from its operation code.
void ModificationsBudget::ligne(int dbm, const char* type, QDate validation, int code, Imputation* i,
                                const Montant& montant) {
    if (i == nullptr || montant.estNul())
        return;
    const int operation = m_annee.nouvelId();
    m_sortie.table(m_base, QStringLiteral("OPERATIONS"))
        .ligne(Ligne{{QStringLiteral("OPERATION_ID"), operation},
                     {QStringLiteral("ETABLISSEMENT_ID"), m_e.id},
                     {QStringLiteral("ORIGINE"), QLatin1String(type) == QLatin1String("O") ? "O" : "M"},
                     {QStringLiteral("DATE_SAISIE"), validation.addDays(-7)}});
    m_sortie.table(m_base, QStringLiteral("OPERATIONS_DBM"))
        .ligne(Ligne{{QStringLiteral("OPERATION_ID"), operation},
                     {QStringLiteral("DBM_ID"), dbm},
                     {QStringLiteral("CODE_OPERATION_ID"), code},
                     {QStringLiteral("IO"), QLatin1String(type) == QLatin1String("O") ? "O" : "N"}});
    m_sortie.table(m_base, QStringLiteral("LIGNES_OPERATIONS"))
        .ligne(Ligne{{QStringLiteral("LIGNE_OPERATION_ID"), m_annee.nouvelId()},
                     {QStringLiteral("OPERATION_ID"), operation},
                     {QStringLiteral("IMPUTATION_ID"), i->id},
                     {QStringLiteral("MONTANT"), montant.valeurAbsolue()},
                     {QStringLiteral("SENS"), "E"}});
    i->budgetise += montant;
    const QString id = QString::number(i->id);
    m_sortie.instruction(QStringLiteral("UPDATE `%1`.IMPUTATIONS SET BUDGETISE = BUDGETISE + %2 WHERE "
                                        "IMPUTATION_ID = %3;")
                             .arg(m_base, montant.versTexte(), id));
    m_sortie.instruction(
        QStringLiteral("UPDATE `%1`.SERVICES SET CREDITS = CREDITS + %2 WHERE SERVICE_ID = %3;")
            .arg(m_base, montant.versTexte(), QString::number(i->serviceId)));
}

void ModificationsBudget::generer() {
    Imputation* ap6067 = imputation("AP", u'D', "6067");
    Imputation* ap6247 = imputation("AP", u'D', "6247");
    Imputation* ap7067 = imputation("AP", u'R', "7067");
    Imputation* alo6061 = imputation("ALO", u'D', "6061");
    Imputation* alo6064 = imputation("ALO", u'D', "6064");
    Imputation* alo6152 = imputation("ALO", u'D', "6152");
    Imputation* alo7588 = imputation("ALO", u'R', "7588");
    Imputation* srh601 = imputation("SRH", u'D', "601");
    Imputation* srh7062 = imputation("SRH", u'R', "7062");
    Imputation* opc2183 = imputation("OPC", u'D', "2183");
    Imputation* opc1312 = imputation("OPC", u'R', "1312");
    if (ap6067 == nullptr || alo6061 == nullptr || opc2183 == nullptr || opc1312 == nullptr)
        return;
    Imputation* inv = serviceInvestissement(*opc2183, *opc1312);
    Imputation* invRecette = &m_nouvelles.back();

    // Voted: number 2 in two decisions (a transfer within the pedagogy in April, the catering's receipts
    // and purchases raised in May); number 10 in November, reducing logistics and its receipts.
    const QDate avril = Annee::date(4, 12);
    const int vote2 = dbm(2, "V", avril);
    const Montant virement = part(*ap6067, 5);
    ligne(vote2, "V", avril, VirementOrigine, ap6067, -virement);
    ligne(vote2, "V", avril, VirementDestination, ap6247, virement);
    const QDate mai = Annee::date(5, 17);
    const int vote2bis = dbm(2, "V", mai);
    if (srh601 != nullptr && srh7062 != nullptr) {
        const Montant hausse = part(*srh601, 3);
        ligne(vote2bis, "V", mai, Ouverture, srh601, hausse);
        ligne(vote2bis, "V", mai, Ouverture, srh7062, hausse);
    } else {
        const Montant hausse = part(*ap6067, 3);
        ligne(vote2bis, "V", mai, Ouverture, ap6067, hausse);
        ligne(vote2bis, "V", mai, Ouverture, ap7067, hausse);
    }
    const QDate novembre = Annee::date(11, 8);
    const int vote10 = dbm(10, "V", novembre);
    const Montant baisse = part(*alo6061, 2);
    ligne(vote10, "V", novembre, Reduction, alo6061, -baisse);
    ligne(vote10, "V", novembre, Reduction, alo7588 != nullptr ? alo7588 : ap7067, -baisse);
    // A decision of negative number, which the statement lists without its number.
    const QDate septembre = Annee::date(9, 20);
    const int correction = dbm(-1, "V", septembre);
    ligne(correction, "V", septembre, Ouverture, ap6247, part(*ap6067, 1));
    ligne(correction, "V", septembre, Ouverture, ap7067, part(*ap6067, 1));

    // For the board's information: 1, 2 and 10.
    const QDate fevrier = Annee::date(2, 10);
    const int info1 = dbm(1, "I", fevrier);
    const Montant transfert = part(*alo6061, 4);
    ligne(info1, "I", fevrier, VirementOrigine, alo6061, -transfert);
    ligne(info1, "I", fevrier, VirementDestination, alo6064, transfert);
    const QDate juillet = Annee::date(7, 4);
    const int info2 = dbm(2, "I", juillet);
    ligne(info2, "I", juillet, VirementOrigine, alo6152, -part(*alo6061, 1));
    ligne(info2, "I", juillet, VirementDestination, alo6064, part(*alo6061, 1));
    const QDate decembre = Annee::date(12, 2);
    const int info10 = dbm(10, "I", decembre);
    ligne(info10, "I", decembre, VirementOrigine, alo6064, -part(*alo6061, 1));
    ligne(info10, "I", decembre, VirementDestination, alo6061, part(*alo6061, 1));

    // By office: the investment service opened in May, then its equipment raised and the capital
    // operations' own reduced in October.
    const QDate finMai = Annee::date(5, 30);
    const int office1 = dbm(1, "O", finMai);
    const Montant equipement = part(*opc2183, 20);
    ligne(office1, "O", finMai, Ouverture, inv, equipement);
    ligne(office1, "O", finMai, Ouverture, invRecette, equipement);
    const QDate octobre = Annee::date(10, 21);
    const int office2 = dbm(2, "O", octobre);
    ligne(office2, "O", octobre, VirementOrigine, opc2183, -part(*opc2183, 5));
    ligne(office2, "O", octobre, VirementDestination, inv, part(*opc2183, 5));
    const QDate decembreOffice = Annee::date(12, 12);
    const int office10 = dbm(10, "O", decembreOffice);
    ligne(office10, "O", decembreOffice, Ouverture, inv, part(*opc2183, 2));
    ligne(office10, "O", decembreOffice, Ouverture, opc1312, part(*opc2183, 2));
}

} // namespace

void genererModificationsBudget(Annee& annee) {
    for (const Etablissement& e : annee.etablissements)
        ModificationsBudget(annee, e).generer();
}
