#include "Annee.h"
#include "Familles.h"

namespace {

// The annex budget whose distribution of its 2818 and 291 balances is saved.
const QString BudgetAnnexe = QStringLiteral("0690004D");

// The accounts of the fixed-asset table that the rest of the plan lacks, with their codes (working
// capital and the fixed-asset authorisations, as the plan's other class 2 accounts).
const struct {
    const char* numero;
    const char* libelle;
    const char* autorisations;
} Comptes[] = {
    {"238", "Avances et acomptes versés sur commandes d'immobilisations corporelles",
     "IMMOB IMMO2 FDRC1 FDRBD"},
    {"261", "Titres de participation", "IMMOB IMMO2 FDRC1"},
    {"274", "Prêts", "IMMOB IMMO2 FDRC1"},
    {"2818", "Amortissements des autres immobilisations corporelles", "AMDPI FDRC1"},
    {"291", "Dépréciations des immobilisations corporelles", "AMDPI FDRC1"},
    {"293", "Dépréciations des immobilisations en cours", "AMDPI FDRC1"},
    {"296", "Dépréciations des participations et créances rattachées", "AMDPI FDRC1"},
    {"297", "Dépréciations des autres immobilisations financières", "AMDPI FDRC1"},
};

// An amount in whole cents between min and max euros for a middle-sized establishment, scaled to the
// establishment and to the year's size.
Montant montant(Annee& annee, const Etablissement& e, std::int64_t min, std::int64_t max) {
    const int pourcent = e.typeStructure == 1 ? 160 : e.typeStructure == 3 ? 40 : 100;
    const std::int64_t facteur = std::int64_t{pourcent} * annee.echelle;
    return annee.hasard.centimes(min * facteur, max * facteur);
}

// A part of an amount, in whole cents, of so many per cent of it.
Montant part(const Montant& total, int pourcent) {
    return Montant::depuisDixMilliemes(total.dixMilliemes() / 100 * pourcent / 100 * 100);
}

void ajouterComptes(Annee& annee) {
    Sortie& sortie = annee.sortie;
    Table& plan = sortie.table(Annee::baseAnnuelle(), QStringLiteral("COMPTES_REFERENCES_PLAN"),
                               {QStringLiteral("COMPTE_REFERENCE_ID"), QStringLiteral("NUMERO"),
                                QStringLiteral("LIBELLE"), QStringLiteral("COMPTE_EX_ANT")});
    Table& autorisations =
        sortie.table(Annee::baseAnnuelle(), QStringLiteral("AUTORISE_COMPTE"),
                     {QStringLiteral("COMPTE_REFERENCE_ID"), QStringLiteral("AUTORISATION_ID")});
    Table& comptes =
        sortie.table(Annee::baseAnnuelle(), QStringLiteral("COMPTES_CG"),
                     {QStringLiteral("COMPTE_CG_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                      QStringLiteral("NUMERO"), QStringLiteral("LIBELLE"), QStringLiteral("CLASSE"),
                      QStringLiteral("SUBDIVISION"), QStringLiteral("COMPTE_REFERENCE_ID")});
    for (const auto& c : Comptes) {
        const QString numero = QString::fromLatin1(c.numero);
        const int reference = annee.nouvelId();
        plan.ligne({reference, numero, QString::fromUtf8(c.libelle), 0});
        annee.noterCompteReferencePlan(numero, reference);
        for (const QString& code : QString::fromLatin1(c.autorisations).split(u' ', Qt::SkipEmptyParts))
            autorisations.ligne({reference, code});
        for (const Etablissement& e : annee.etablissements) {
            const int id = annee.nouvelId();
            comptes.ligne({id, e.id, numero, QString::fromUtf8(c.libelle), "2", "N", reference});
            annee.noterCompteCg(e.id, numero, id);
        }
    }
}

// The saved distribution of the annex budget: its 2818 balance over 2183 and 2184, its 291 balance over
// 215 and 2184, the neutralised amortisation over 2183 and 2184; every other amount of the screen at 0.
void repartition(Annee& annee, const Montant& a2183, const Montant& a2184, const Montant& d215,
                 const Montant& d2184, const Montant& neutralisation) {
    Table& table = annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("IMMOBILISATIONS"),
                                      {QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("TYPE"),
                                       QStringLiteral("RACINE"), QStringLiteral("VALEUR")});
    const Montant an2184 = part(neutralisation, 30);
    const std::map<QString, Montant> valeurs = {{QStringLiteral("A_2183"), a2183},
                                                {QStringLiteral("A_2184"), a2184},
                                                {QStringLiteral("D_215"), d215},
                                                {QStringLiteral("D_2184"), d2184},
                                                {QStringLiteral("AN_2183"), neutralisation - an2184},
                                                {QStringLiteral("AN_2184"), an2184}};
    const QStringList sous218 = {QStringLiteral("2181"), QStringLiteral("2182"), QStringLiteral("2183"),
                                 QStringLiteral("2184")};
    const QStringList racinesD =
        QStringList{QStringLiteral("212"), QStringLiteral("213"), QStringLiteral("214"),
                    QStringLiteral("215"), QStringLiteral("216")} +
        sous218;
    const QStringList racinesAN = QStringList{QStringLiteral("205")} + racinesD;
    const auto ecrire = [&](const QString& type, const QStringList& racines) {
        for (const QString& racine : racines)
            table.ligne({BudgetAnnexe, type, racine,
                         valeurs.count(type + u'_' + racine) ? valeurs.at(type + u'_' + racine) : Montant()});
    };
    ecrire(QStringLiteral("A"), sous218);
    ecrire(QStringLiteral("D"), racinesD);
    ecrire(QStringLiteral("AN"), racinesAN);
}

} // namespace

void genererImmobilisations(Annee& annee) {
    ajouterComptes(annee);
    GrandLivre& livre = annee.grandLivre;
    const QString ouverture = QStringLiteral("BE");
    const QString finAnnee = QStringLiteral("OD");
    for (const Etablissement& e : annee.etablissements) {
        const bool annexe = !e.support.isEmpty();
        // 2015's fixed assets that the other families leave out, carried forward against the opening
        // balance account and financed by the State (102). An annex budget has no financial assets (its
        // balance sheet has no line for them) and amortises its furniture of earlier years on 2818.
        const Montant materiel = montant(annee, e, 18000, 30000);
        const Montant enCours = montant(annee, e, 5000, 12000);
        const Montant avance1 = montant(annee, e, 2000, 4000);
        const Montant avance2 = montant(annee, e, 1500, 3000);
        const Montant avanceRestante = montant(annee, e, 1000, 2000);
        const Montant titres = annexe ? Montant() : montant(annee, e, 1000, 3000);
        const Montant prets = annexe ? Montant() : montant(annee, e, 800, 2000);
        const Montant depots = annexe ? Montant() : montant(annee, e, 500, 1500);
        std::vector<std::pair<QString, Montant>> actif = {
            {QStringLiteral("2154"), materiel},
            {QStringLiteral("231"), enCours},
            {QStringLiteral("238"), avance1 + avance2 + avanceRestante}};
        std::vector<std::pair<QString, Montant>> passif = {{QStringLiteral("28154"), part(materiel, 35)},
                                                           {QStringLiteral("293"), part(enCours, 10)}};
        Montant depreciation291;
        Montant amortissement2818;
        if (annexe) {
            amortissement2818 = montant(annee, e, 1500, 3000);
            depreciation291 = montant(annee, e, 800, 1600);
            passif.push_back({QStringLiteral("2818"), amortissement2818});
            passif.push_back({QStringLiteral("291"), depreciation291});
            // The furniture those amortise.
            actif.push_back({QStringLiteral("2184"), amortissement2818 * 3});
        } else {
            actif.insert(actif.end(), {{QStringLiteral("261"), titres},
                                       {QStringLiteral("274"), prets},
                                       {QStringLiteral("275"), depots}});
            passif.insert(passif.end(), {{QStringLiteral("296"), part(titres, 20)},
                                         {QStringLiteral("297"), part(prets, 15)}});
        }
        Montant totalActif;
        for (const auto& [numero, m] : actif)
            totalActif += m;
        Montant totalPassif;
        for (const auto& [numero, m] : passif)
            totalPassif += m;
        passif.push_back({QStringLiteral("102"), totalActif - totalPassif});

        livre.ouvrir(e.id, ouverture, Annee::date(1, 1),
                     QStringLiteral("Bilan d'entrée - immobilisations (actif)"));
        for (const auto& [numero, m] : actif)
            livre.debit(numero, m);
        livre.credit(QStringLiteral("890"), totalActif);
        livre.clore();
        livre.ouvrir(e.id, ouverture, Annee::date(1, 1),
                     QStringLiteral("Bilan d'entrée - immobilisations (passif)"));
        livre.debit(QStringLiteral("890"), totalActif);
        for (const auto& [numero, m] : passif)
            livre.credit(numero, m);
        livre.clore();

        // The workshop's equipment is delivered: the two advances paid on its order come into the asset.
        livre.ouvrir(e.id, finAnnee, Annee::date(12, 15),
                     QStringLiteral("Mise en service du matériel - reprise des avances"));
        livre.debit(QStringLiteral("2154"), avance1 + avance2);
        livre.credit(QStringLiteral("238"), avance1, QStringLiteral("Avance n° 1"));
        livre.credit(QStringLiteral("238"), avance2, QStringLiteral("Avance n° 2"));
        livre.clore();

        if (annexe) {
            // The annex budget keeps the amortisation of its equipment on 2818, which it distributes.
            const Montant sur2183 = -livre.solde(e.id, QStringLiteral("28183"));
            const Montant sur2184 = -livre.solde(e.id, QStringLiteral("28184"));
            livre.ouvrir(e.id, finAnnee, Annee::date(12, 31),
                         QStringLiteral("Regroupement des amortissements du matériel sur 2818"));
            if (!sur2183.estNul())
                livre.debit(QStringLiteral("28183"), sur2183);
            if (!sur2184.estNul())
                livre.debit(QStringLiteral("28184"), sur2184);
            livre.credit(QStringLiteral("2818"), sur2183 + sur2184);
            livre.clore();
            if (e.id == BudgetAnnexe) {
                const Montant d215 = part(depreciation291, 60);
                repartition(annee, sur2183, sur2184 + amortissement2818, d215, depreciation291 - d215,
                            -livre.solde(e.id, QStringLiteral("776")));
            }
        } else {
            // A deposit given back: the only financial asset that leaves during the year.
            const Montant rendu = part(depots, 40);
            livre.ouvrir(e.id, finAnnee, Annee::date(11, 10),
                         QStringLiteral("Restitution d'un dépôt de garantie"));
            livre.debit(e.compteTresorerie(), rendu);
            livre.credit(QStringLiteral("275"), rendu);
            livre.clore();
        }
    }
}
