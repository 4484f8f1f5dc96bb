#include "Annee.h"
#include "Familles.h"

#include <vector>

namespace {

// The two establishments whose year-end accounts open their menus (Cloture.cpp, EtatsOrdanel.cpp) and
// whose balances are justified: the annex budget and the college.
const QString Annexe = QStringLiteral("0690004D");
const QString College = QStringLiteral("0690003C");

const QString Origine = QStringLiteral("OD");

struct Operation {
    int annee;
    QString libelle;
    Montant debit;
    Montant credit;
};

enum class Etat {
    ImprimeCoherent,    // matches the balance, printed
    NonImprimeCoherent, // matches the balance, not printed yet
    UnCentime,          // one cent short of the balance
};

Montant centimes(qint64 n) {
    return Montant::depuisDixMilliemes(n * 100);
}

// `part` per cent of an amount, to the cent below.
Montant part(const Montant& montant, int pourcent) {
    return Montant::depuisDixMilliemes(montant.dixMilliemes() / 100 * pourcent / 100 * 100);
}

class DeveloppementsSoldes {
public:
    explicit DeveloppementsSoldes(Annee& annee)
        : m_annee(annee), m_developpements(annee.sortie.table(
                              Annee::baseAnnuelle(), QStringLiteral("DEVELOPPEMENTS"),
                              {QStringLiteral("DEVELOPPEMENT_ID"), QStringLiteral("COMPTE_CG_ID"),
                               QStringLiteral("COMPTE_REFERENCE_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                               QStringLiteral("EDITE"), QStringLiteral("ETAT_JOINT_DEBIT"),
                               QStringLiteral("ETAT_JOINT_CREDIT")})),
          m_lignes(annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("LIGNES_DEVELOPPEMENTS"),
                                      {QStringLiteral("LIGNE_DEVELOPPEMENT_ID"),
                                       QStringLiteral("DEVELOPPEMENT_ID"), QStringLiteral("ANNEE_EXERCICE"),
                                       QStringLiteral("NUMERO"), QStringLiteral("LIBELLE"),
                                       QStringLiteral("DEBIT"), QStringLiteral("CREDIT")})),
          m_titres(annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("DEVELOPPEMENTS_TITRES"),
                                      {QStringLiteral("DEVELOPPEMENT_TITRE_ID"),
                                       QStringLiteral("COMPTE_CG_ID"), QStringLiteral("EDITE")})),
          m_tickets(annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("LIGNES_DEVELOPPEMENTS_TITRES"),
                                       {QStringLiteral("LIGNE_DEVELOPPEMENT_TITRE_ID"),
                                        QStringLiteral("DEVELOPPEMENT_TITRE_ID"), QStringLiteral("NATURE"),
                                        QStringLiteral("NOMBRE"), QStringLiteral("VALEUR_UNITAIRE")})) {}

    void annexe();
    void college();
    // The agency: every account to justify developed and printed, its tickets in stock matching their
    // balance, so that its complete edition opens at once (and the large year's benchmarks read a full
    // development).
    void agence();

private:
    // Year-end reclassifications between third-party accounts: the families' advances out of the customer
    // subdivisions (which leaves both in debit: their development is grouped under 411), and a subsidy
    // notified and not received yet against the amount owed in return.
    void reclassements(const QString& etablissement, Montant usagers, Montant familles, Montant subvention);
    // The development of one account (or, with `groupe`, of its reference account for its subdivisions),
    // whose operations make up `solde` (debit minus credit) after the attached statement, in the given state.
    void developper(const QString& etablissement, const QString& numero, bool groupe,
                    std::vector<Operation> operations, Etat etat, Montant etatJointDebit = {});
    // The tickets in stock of an inactive-value account.
    void tickets(const QString& etablissement, const QString& numero,
                 const std::vector<std::pair<QString, std::pair<int, Montant>>>& lignes);
    Montant solde(const QString& etablissement, const QString& numero) const {
        return m_annee.grandLivre.solde(etablissement, numero);
    }

    Annee& m_annee;
    Table& m_developpements;
    Table& m_lignes;
    Table& m_titres;
    Table& m_tickets;
};

void DeveloppementsSoldes::reclassements(const QString& etablissement, Montant usagers, Montant familles,
                                         Montant subvention) {
    // On the eve of the last day: the closing entries of classes 6 and 7 (Cloture.cpp) stay the year's
    // last, numbered after every other entry as the validation numbers them.
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(etablissement, Origine, Annee::date(12, 30),
                 QStringLiteral("Reclassement des avances des familles"));
    livre.debit(QStringLiteral("4111"), usagers);
    livre.debit(QStringLiteral("4112"), familles);
    livre.credit(QStringLiteral("419"), usagers + familles);
    livre.clore();
    livre.ouvrir(etablissement, Origine, Annee::date(12, 30),
                 QStringLiteral("Subvention notifiée restant à percevoir"));
    livre.debit(QStringLiteral("4411"), subvention);
    livre.credit(QStringLiteral("4672"), subvention);
    livre.clore();
}

void DeveloppementsSoldes::developper(const QString& etablissement, const QString& numero, bool groupe,
                                      std::vector<Operation> operations, Etat etat, Montant etatJointDebit) {
    const int id = m_annee.nouvelId();
    if (etat == Etat::UnCentime) {
        // The last operation was typed one cent short.
        Operation& derniere = operations.back();
        (derniere.debit.estNul() ? derniere.credit : derniere.debit) -= centimes(1);
    }
    const Valeur compte = groupe ? Valeur(std::nullopt) : Valeur(m_annee.compteCg(etablissement, numero));
    const Valeur reference = groupe ? Valeur(m_annee.compteReferencePlan(numero)) : Valeur(std::nullopt);
    m_developpements.ligne({id, compte, reference, etablissement, etat == Etat::ImprimeCoherent ? "O" : "N",
                            etatJointDebit, Montant()});
    int numeroOperation = 0;
    for (const Operation& operation : operations)
        m_lignes.ligne({m_annee.nouvelId(), id, operation.annee,
                        operation.annee == Annee::Exercice ? Valeur(++numeroOperation) : Valeur(std::nullopt),
                        operation.libelle, operation.debit, operation.credit});
}

void DeveloppementsSoldes::tickets(const QString& etablissement, const QString& numero,
                                   const std::vector<std::pair<QString, std::pair<int, Montant>>>& lignes) {
    const int id = m_annee.nouvelId();
    m_titres.ligne({id, m_annee.compteCg(etablissement, numero), "N"});
    for (const auto& [nature, ticket] : lignes)
        m_tickets.ligne({m_annee.nouvelId(), id, nature, ticket.first, ticket.second});
}

// The tickets whose amounts make up `solde`: the pupils' meals at 3.30, the staff's at 4.40, and what is
// left in the books already begun.
std::vector<std::pair<QString, std::pair<int, Montant>>> ticketsRepas(const Montant& solde) {
    const Montant eleve = centimes(330);
    const Montant commensal = centimes(440);
    const int eleves = int(part(solde, 70).dixMilliemes() / eleve.dixMilliemes());
    Montant reste = solde - eleve * eleves;
    const int commensaux = int(reste.dixMilliemes() / commensal.dixMilliemes());
    reste -= commensal * commensaux;
    std::vector<std::pair<QString, std::pair<int, Montant>>> lignes = {
        {QStringLiteral("Elèves série A 12001-%1").arg(12000 + eleves), {eleves, eleve}},
        {QStringLiteral("Commensaux série C 501-%1").arg(500 + commensaux), {commensaux, commensal}}};
    if (!reste.estNul())
        lignes.push_back({QStringLiteral("Reliquat de carnets entamés"), {1, reste}});
    return lignes;
}

void DeveloppementsSoldes::annexe() {
    reclassements(Annexe, centimes(12340), centimes(85620), centimes(150000));
    // Meal tickets of the trainees, held at the support's restaurant; 10 of them were used since their
    // development was entered.
    GrandLivre& livre = m_annee.grandLivre;
    livre.ouvrir(Annexe, Origine, Annee::date(12, 1),
                 QStringLiteral("Prise en charge de tickets repas stagiaires"), u'I');
    livre.debit(QStringLiteral("862"), centimes(60000));
    livre.credit(QStringLiteral("865"), centimes(60000));
    livre.clore();
    tickets(Annexe, QStringLiteral("862"),
            {{QStringLiteral("Stagiaires série F 2001-2140"), {140, centimes(400)}}});

    // The suppliers' balance the other families leave, when there is one.
    if (const Montant fournisseurs = -solde(Annexe, QStringLiteral("401")); !fournisseurs.estNul())
        developper(Annexe, QStringLiteral("401"), false,
                   {{Annee::Exercice, QStringLiteral("Factures de décembre, réglées en janvier"),
                     fournisseurs.estNegatif() ? -fournisseurs : Montant(),
                     fournisseurs.estNegatif() ? Montant() : fournisseurs}},
                   Etat::ImprimeCoherent);
    const Montant usagers = solde(Annexe, QStringLiteral("4111"));
    const Montant clients = usagers + solde(Annexe, QStringLiteral("4112"));
    developper(Annexe, QStringLiteral("411"), true,
               {{Annee::Exercice, QStringLiteral("Stage bureautique de novembre - entreprises"), usagers, {}},
                {Annee::Exercice,
                 QStringLiteral("Stagiaires individuels - frais de formation, recouvrement janvier"),
                 clients - usagers,
                 {}}},
               Etat::ImprimeCoherent);
    developper(Annexe, QStringLiteral("419"), false,
               {{Annee::Exercice,
                 QStringLiteral("Acomptes reçus sur les sessions de 2017"),
                 {},
                 -solde(Annexe, QStringLiteral("419"))}},
               Etat::ImprimeCoherent);
    // The notified subsidy: 1 000.00 are justified by the statement of the region attached.
    const Montant subvention = solde(Annexe, QStringLiteral("4411"));
    developper(Annexe, QStringLiteral("4411"), false,
               {{Annee::Exercice,
                 QStringLiteral("Subvention Etat formation continue - notifiée le 14/11/2016"),
                 subvention - centimes(100000),
                 {}}},
               Etat::NonImprimeCoherent, centimes(100000));
    const Montant debiteurs = solde(Annexe, QStringLiteral("4671"));
    developper(Annexe, QStringLiteral("4671"), false,
               {{Annee::Exercice - 1,
                 QStringLiteral("Ordre de paiement 2015 - avance sur frais"),
                 part(debiteurs, 40),
                 {}},
                {Annee::Exercice,
                 QStringLiteral("Ordres de paiement de décembre à régulariser"),
                 debiteurs - part(debiteurs, 40),
                 {}}},
               Etat::UnCentime);
    // 4672, the subsidy owed in return, is not developed yet.
}

void DeveloppementsSoldes::college() {
    reclassements(College, centimes(6450), centimes(123780), centimes(84000));
    tickets(College, QStringLiteral("861"), ticketsRepas(solde(College, QStringLiteral("861"))));

    const Montant usagers = solde(College, QStringLiteral("4111"));
    const Montant clients = usagers + solde(College, QStringLiteral("4112"));
    developper(College, QStringLiteral("411"), true,
               {{Annee::Exercice, QStringLiteral("Usagers - locations de salles de décembre"), usagers, {}},
                {Annee::Exercice,
                 QStringLiteral("Familles - demi-pension du 4e trimestre"),
                 part(clients - usagers, 60),
                 {}},
                {Annee::Exercice,
                 QStringLiteral("Familles - voyages scolaires"),
                 clients - usagers - part(clients - usagers, 60),
                 {}}},
               Etat::ImprimeCoherent);
    developper(College, QStringLiteral("419"), false,
               {{Annee::Exercice,
                 QStringLiteral("Avances des familles sur la demi-pension 2017"),
                 {},
                 -solde(College, QStringLiteral("419"))}},
               Etat::ImprimeCoherent);
    const Montant fournisseurs = -solde(College, QStringLiteral("401"));
    developper(
        College, QStringLiteral("401"), false,
        {{Annee::Exercice,
          QStringLiteral("Factures de denrées de décembre - paiement janvier"),
          {},
          part(fournisseurs, 55)},
         {Annee::Exercice, QStringLiteral("Factures d'énergie du 4e trimestre"), {}, part(fournisseurs, 30)},
         {Annee::Exercice,
          QStringLiteral("Fournitures administratives"),
          {},
          fournisseurs - part(fournisseurs, 55) - part(fournisseurs, 30)}},
        Etat::ImprimeCoherent);
    developper(College, QStringLiteral("4672"), false,
               {{Annee::Exercice,
                 QStringLiteral("Part du fonds social à reverser à la collectivité"),
                 {},
                 -solde(College, QStringLiteral("4672"))}},
               Etat::ImprimeCoherent);
    const Montant subventions = solde(College, QStringLiteral("4411"));
    developper(College, QStringLiteral("4411"), false,
               {{Annee::Exercice - 1,
                 QStringLiteral("Reliquat de la dotation 2015 de l'Etat"),
                 part(subventions, 35),
                 {}},
                {Annee::Exercice,
                 QStringLiteral("Aide à la scolarité - 3e acompte à percevoir"),
                 subventions - part(subventions, 35),
                 {}}},
               Etat::NonImprimeCoherent);
    developper(College, QStringLiteral("4671"), false,
               {{Annee::Exercice,
                 QStringLiteral("Ordres de paiement de l'ordonnateur à régulariser"),
                 solde(College, QStringLiteral("4671")),
                 {}}},
               Etat::UnCentime);
    developper(College, QStringLiteral("4678"), false,
               {{Annee::Exercice,
                 QStringLiteral("Hébergement et licences des sorties à régulariser"),
                 solde(College, QStringLiteral("4678")),
                 {}}},
               Etat::ImprimeCoherent);
    // 486, the charges paid in advance, is not developed yet.
}

// A balance (debit minus credit) in 24 operations, one per fortnight of the year.
std::vector<Operation> quinzaines(const Montant& reste) {
    constexpr int Operations = 24;
    std::vector<Operation> operations;
    const Montant part = Montant::depuisDixMilliemes(reste.dixMilliemes() / Operations / 100 * 100);
    for (int i = 1; i <= Operations; ++i) {
        const Montant montant = i < Operations ? part : reste - part * (Operations - 1);
        operations.push_back({Annee::Exercice, QStringLiteral("Opération de la quinzaine %1").arg(i),
                              montant.estNegatif() ? Montant() : montant,
                              montant.estNegatif() ? -montant : Montant()});
    }
    return operations;
}

void DeveloppementsSoldes::agence() {
    const QString id = m_annee.agence().id;
    for (const char* numero : {"401", "404", "409", "419", "421", "431", "4411", "4412", "4671", "4672",
                               "4678", "4686", "4687", "486", "487"}) {
        const Montant reste = solde(id, QString::fromLatin1(numero));
        if (!reste.estNul())
            developper(id, QString::fromLatin1(numero), false, quinzaines(reste), Etat::ImprimeCoherent);
    }
    // The customers' subdivisions, grouped under their reference account.
    Montant clients;
    for (const QString& numero : m_annee.grandLivre.comptes(id))
        if (numero.startsWith(QLatin1String("411")) && numero.size() > 3)
            clients += solde(id, numero);
    if (!clients.estNul())
        developper(id, QStringLiteral("411"), true, quinzaines(clients), Etat::ImprimeCoherent);
    // The canteen tickets in stock.
    if (const Montant repas = solde(id, QStringLiteral("861")); !repas.estNul())
        tickets(id, QStringLiteral("861"), ticketsRepas(repas));
}

} // namespace

void genererDeveloppementsSoldes(Annee& annee) {
    DeveloppementsSoldes developpements(annee);
    developpements.annexe();
    developpements.college();
    developpements.agence();
}
