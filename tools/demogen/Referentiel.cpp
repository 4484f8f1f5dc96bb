#include "Annee.h"
#include "Familles.h"

namespace {

// One account of the reference plan: its codes (space-separated function codes of FONCTION_COMPTE and
// authorisation codes of AUTORISE_COMPTE), the subdivisions the establishments keep instead of it
// ("number:label|..."), and whether the budget nomenclature holds it.
struct CompteDuPlan {
    const char* numero;
    const char* libelle;
    const char* fonctions;
    const char* autorisations;
    const char* subdivisions;
    bool budget;
};

// A plausible extract of the chart of accounts of public school establishments, classes 1 to 8.
//
// The working-capital codes follow the balance sheet's own split, so that the working-capital page
// agrees with its pages:
// - working capital = credit minus debit of 'FDRC1' less credit minus debit of 'FDRC2': every account of
//   classes 1 and 2 carries 'FDRC1' (stable resources in credit, fixed assets in debit, their
//   depreciation in credit), the liaison and treasury accounts between budgets excepted; no account of
//   this plan has to be taken back out, so none carries 'FDRC2' (on a fixed asset it would add the asset
//   to the resources);
// - requirement = debit balances of 'BFDR1' less credit balances of 'BFDR2': classes 3 and 4 and the
//   liaison between budgets, which the balance sheet lists among the current receivables and debts. A
//   third-party account counts on the side of its balance, as the balance sheet takes it, so it carries
//   both; stocks and prepaid charges only 'BFDR1', deferred income and the depreciation of customers only
//   'BFDR2';
// - the accounts of classes 6 and 7 carry 'FDRC1' as well: until they are balanced into the result, the
//   year's result is in them, and the working capital must count it for its variation to be the budget's
//   (once they are balanced they hold nothing). The budget's variation adds the calculated charges back
//   and takes the calculated products off (the CAF, 'CAFD' and 'CAFR'), which holds when their
//   counterpart is a working-capital account (28x, 15x); the depreciation of customers' counterpart,
//   491, is not one, so its allocation and write-back carry 'FDRBD' and 'FDRBR' as well, which take them
//   back into the budget's variation, as an investment is;
// - treasury: working capital less requirement is then the class 5 balance plus the treasury that one
//   budget holds for another (1851, function 'TRSRV', in neither figure). An annex budget holds no cash:
//   its treasury is its debit on 1851, which its support owes it in credit beside the cash it holds in
//   its class 5; the support's total treasury (its own plus its annex budgets' |1851|) is its class 5.
const CompteDuPlan Plan[] = {
    {"102", "Financement de l'actif par l'Etat", "", "FDRC1 APPOR SNDEB", "", false},
    {"103", "Financement de l'actif par des tiers", "", "FDRC1 APPOR SNDEB", "", false},
    {"10682", "Réserves du service général", "AFRES", "FDRC1 SNDEB", "", false},
    {"10687", "Réserves des services spéciaux", "AFRES", "FDRC1 SNDEB", "", false},
    {"110", "Report à nouveau (solde créditeur)", "REPNC", "FDRC1", "", false},
    {"119", "Report à nouveau (solde débiteur)", "REPND", "FDRC1", "", false},
    {"120", "Résultat de l'exercice (excédent)", "EXCED", "FDRC1", "", false},
    {"129", "Résultat de l'exercice (déficit)", "DEFIC", "FDRC1", "", false},
    {"1311", "Subventions d'investissement de l'Etat", "SUBIN", "FDRC1 SUBV SNDEB FDRBR", "", true},
    {"1312", "Subventions d'investissement de la région", "SUBIN", "FDRC1 SUBV SNDEB FDRBR", "", true},
    {"139", "Subventions d'investissement inscrites au compte de résultat", "AMFIN", "FDRC1 SUBV SNCRD", "",
     false},
    {"151", "Provisions pour risques", "", "FDRC1 PRVRC", "", false},
    {"158", "Autres provisions pour charges", "", "FDRC1 PRVRC", "", false},
    {"165", "Dépôts et cautionnements reçus", "", "FDRC1 DETFI DEPCT FDRNB", "", false},
    {"185", "Compte de liaison avec les budgets annexes", "LIAET", "BFDR1 BFDR2 ZJUST NTAVO", "", false},
    {"1851", "Opérations de trésorerie entre budget principal et budgets annexes", "TRSRV", "ZJUST NTAVO", "",
     false},
    {"205", "Concessions et droits similaires, logiciels", "", "IMMOB IMMO2 FDRC1 FDRBD", "", true},
    {"2135", "Installations générales, agencements des constructions", "", "IMMOB IMMO2 FDRC1 FDRBD", "",
     true},
    {"2154", "Matériel industriel", "", "IMMOB IMMO2 FDRC1 FDRBD", "", true},
    {"2181", "Installations générales, agencements et aménagements divers", "", "IMMOB IMMO2 FDRC1 FDRBD", "",
     true},
    {"2183", "Matériel de bureau et matériel informatique", "", "IMMOB IMMO2 FDRC1 FDRBD", "", true},
    {"2184", "Mobilier", "", "IMMOB IMMO2 FDRC1 FDRBD", "", true},
    {"231", "Immobilisations corporelles en cours", "", "IMMOB IMMO2 FDRC1 FDRBD", "", true},
    {"275", "Dépôts et cautionnements versés", "", "FDRC1 DEPCT FDRNB", "", false},
    {"2805", "Amortissements des logiciels", "", "AMDPI FDRC1", "", false},
    {"28135", "Amortissements des installations des constructions", "", "AMDPI FDRC1", "", false},
    {"28154", "Amortissements du matériel industriel", "", "AMDPI FDRC1", "", false},
    {"28181", "Amortissements des installations générales", "", "AMDPI FDRC1", "", false},
    {"28183", "Amortissements du matériel de bureau et informatique", "", "AMDPI FDRC1", "", false},
    {"28184", "Amortissements du mobilier", "", "AMDPI FDRC1", "", false},
    {"311", "Matières premières", "", "STOCK BFDR1", "", false},
    {"321", "Denrées et matières consommables", "", "STOCK BFDR1", "", false},
    {"322", "Fournitures consommables", "", "STOCK BFDR1", "", false},
    {"331", "En-cours de production de biens", "", "STOCK BFDR1", "", false},
    {"355", "Produits finis", "", "STOCK BFDR1", "", false},
    {"371", "Marchandises", "", "STOCK BFDR1", "", false},
    {"401", "Fournisseurs", "", "BFDR1 BFDR2 SNDEB SJUST", "", false},
    {"404", "Fournisseurs d'immobilisations", "", "BFDR1 BFDR2 SNDEB SJUST", "", false},
    {"408", "Fournisseurs - factures non parvenues", "", "BFDR1 BFDR2 SJUST", "", false},
    {"409", "Fournisseurs débiteurs", "", "BFDR1 BFDR2 SNCRD SJUST", "", false},
    {"411", "Clients", "CLIEN", "BFDR1 BFDR2 SNCRD SJUST", "4111:Clients - usagers|4112:Clients - familles",
     false},
    {"416", "Clients douteux ou litigieux", "CLIEN", "BFDR1 BFDR2 SJUST", "", false},
    {"419", "Clients créditeurs", "", "BFDR1 BFDR2 SNDEB SJUST", "", false},
    {"421", "Personnel - rémunérations dues", "", "BFDR1 BFDR2 SJUST", "", false},
    {"431", "Sécurité sociale", "", "BFDR1 BFDR2 SJUST", "", false},
    {"4411", "Etat - subventions à recevoir", "", "BFDR1 BFDR2 SJUST", "", false},
    {"4412", "Collectivités - subventions à recevoir", "", "BFDR1 BFDR2 SJUST", "", false},
    {"4671", "Autres comptes débiteurs - ordres de paiement de l'ordonnateur", "PMLON", "BFDR1 BFDR2 SJUST",
     "", false},
    {"4672", "Autres comptes créditeurs", "", "BFDR1 BFDR2 SJUST", "", false},
    {"4678", "Autres comptes débiteurs - ordres de paiement divers", "PMLOS", "BFDR1 BFDR2 SJUST", "", false},
    {"4686", "Charges à payer", "", "BFDR1 BFDR2 SJUST", "", false},
    {"4687", "Produits à recevoir", "", "BFDR1 BFDR2 SJUST", "", false},
    {"4718", "Autres recettes à classer", "", "BFDR1 BFDR2 FDRNB ZJUST", "", false},
    {"4728", "Autres dépenses à régulariser", "PMECR", "BFDR1 BFDR2 FDRNB ZJUST", "", false},
    {"4731", "Recettes des exercices antérieurs à régulariser", "RCEXA", "BFDR1 BFDR2 ZJUST", "", false},
    {"486", "Charges constatées d'avance", "", "BFDR1 SJUST", "", false},
    {"487", "Produits constatés d'avance", "", "BFDR2 SJUST", "", false},
    {"491", "Dépréciations des comptes de clients", "", "BFDR2 PRVDT", "", false},
    {"514", "Chèques postaux", "DEPCC TRESO", "", "", false},
    {"515", "Compte au Trésor", "DEPTR TRESO", "", "", false},
    {"5159", "Trésor - fonds déposés", "FARPI TRESO", "", "", false},
    {"531", "Caisse", "CAISS TRESO", "", "", false},
    {"543", "Régies d'avances et accréditifs", "TRESO", "", "", false},
    {"581", "Virements internes de fonds", "", "VIRCO", "", false},
    {"601", "Achats stockés - denrées et matières premières", "", "JFDR", "", true},
    {"6032", "Variation des stocks des autres approvisionnements", "", "JFDR", "", true},
    {"6061", "Fournitures non stockables (eau, énergie)", "", "JFDR", "", true},
    {"6064", "Fournitures administratives", "", "JFDR", "", true},
    {"6067", "Fournitures et matériels d'enseignement", "", "JFDR", "", true},
    {"6068", "Autres matières et fournitures", "", "JFDR", "", true},
    {"611", "Sous-traitance générale", "", "JFDR", "", true},
    {"6135", "Locations mobilières", "", "JFDR", "", true},
    {"6152", "Entretien et réparations sur biens immobiliers", "", "JFDR", "", true},
    {"616", "Primes d'assurance", "", "JFDR", "", true},
    {"6181", "Documentation générale et administrative", "", "JFDR", "", true},
    {"6247", "Transports collectifs d'élèves", "", "JFDR", "", true},
    {"6251", "Voyages et déplacements", "", "JFDR", "", true},
    {"626", "Frais postaux et frais de télécommunications", "", "JFDR", "", true},
    {"6411", "Salaires et appointements", "", "JFDR", "", true},
    {"6451", "Cotisations à l'URSSAF", "", "JFDR", "", true},
    {"6571", "Bourses et primes", "", "JFDR", "", true},
    {"6588", "Charges diverses de la gestion courante", "", "JFDR", "", true},
    {"671", "Charges exceptionnelles sur opérations de gestion", "", "", "", true},
    {"675", "Valeurs comptables des éléments d'actif cédés", "", "CAFD", "", false},
    {"6811", "Dotations aux amortissements des immobilisations", "", "CAFD", "", true},
    {"6815", "Dotations aux provisions pour risques et charges", "", "CAFD", "", true},
    {"6817", "Dotations aux dépréciations des actifs circulants", "", "CAFD FDRBD", "", true},
    {"7062", "Prestations d'hébergement et de restauration", "VPRES", "TMCP", "", true},
    {"7067", "Participation des familles aux activités", "VPRES", "TMCP", "", true},
    {"708", "Produits des activités annexes", "", "", "", true},
    {"7411", "Subventions de l'Etat", "", "", "", true},
    {"7442", "Subventions de la collectivité de rattachement", "", "", "", true},
    {"7588", "Autres produits divers de gestion courante", "", "", "", true},
    {"775", "Produits des cessions d'éléments d'actif", "", "CAFR ALCIM", "", true},
    {"776", "Neutralisation des amortissements", "", "CAFR", "", true},
    {"777", "Quote-part des subventions d'investissement virée au résultat", "", "CAFR", "", true},
    {"7815", "Reprises sur provisions pour risques et charges", "", "CAFR", "", true},
    {"7817", "Reprises sur dépréciations des actifs circulants", "", "CAFR FDRBR", "", true},
    {"861", "Titres et valeurs en portefeuille", "VALIN TVALP", "", "", false},
    {"862", "Titres et valeurs chez les correspondants", "VALIN TVALC", "", "", false},
    {"865", "Comptes de prise en charge des valeurs inactives", "VALIN PCHAR", "", "", false},
    {"890", "Bilan d'ouverture", "BLOUV", "", "", false},
    {"891", "Bilan de clôture", "BLCLO", "", "", false},
};

QStringList codes(const char* texte) {
    return QString::fromUtf8(texte).split(u' ', Qt::SkipEmptyParts);
}

// The support of an annex budget mirrors the annex budget's liaison account (185) on a subdivision of
// 185; the treasury it holds for it is on 1851, an account of the plan on both sides.
struct Subdivision {
    QString numero;
    QString libelle;
};

std::vector<Subdivision> subdivisions(const CompteDuPlan& c, const Etablissement& e, const Annee& annee) {
    std::vector<Subdivision> liste;
    for (const QString& s : QString::fromUtf8(c.subdivisions).split(u'|', Qt::SkipEmptyParts))
        liste.push_back({s.section(u':', 0, 0), s.section(u':', 1)});
    if (QLatin1String(c.numero) == QLatin1String("185")) {
        for (const Etablissement& sacd : annee.etablissements)
            if (sacd.support == e.id) {
                liste.push_back({QStringLiteral("1852"),
                                 QStringLiteral("Liaison ") + sacd.abrege + QStringLiteral(" - opérations")});
            }
    }
    return liste;
}

void comptesGeneraux(Annee& annee) {
    Table& comptes =
        annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("COMPTES_CG"),
                           {QStringLiteral("COMPTE_CG_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                            QStringLiteral("NUMERO"), QStringLiteral("LIBELLE"), QStringLiteral("CLASSE"),
                            QStringLiteral("SUBDIVISION"), QStringLiteral("COMPTE_REFERENCE_ID")});
    for (const Etablissement& e : annee.etablissements) {
        for (const CompteDuPlan& c : Plan) {
            const QString numero = QString::fromUtf8(c.numero);
            const int reference = annee.compteReferencePlan(numero);
            const QString classe = numero.left(1);
            const std::vector<Subdivision> liste = subdivisions(c, e, annee);
            // The account itself stays beside the support's liaison subdivisions, not beside the
            // subdivisions that replace it.
            if (liste.empty() || numero == QStringLiteral("185")) {
                const int id = annee.nouvelId();
                comptes.ligne({id, e.id, numero, QString::fromUtf8(c.libelle), classe, "N", reference});
                annee.noterCompteCg(e.id, numero, id);
            }
            for (const Subdivision& s : liste) {
                const int id = annee.nouvelId();
                comptes.ligne({id, e.id, s.numero, s.libelle, classe, "O", reference});
                annee.noterCompteCg(e.id, s.numero, id);
            }
        }
    }
}

} // namespace

void genererReferentiel(Annee& annee) {
    Sortie& sortie = annee.sortie;
    Table& plan = sortie.table(Annee::baseAnnuelle(), QStringLiteral("COMPTES_REFERENCES_PLAN"),
                               {QStringLiteral("COMPTE_REFERENCE_ID"), QStringLiteral("NUMERO"),
                                QStringLiteral("LIBELLE"), QStringLiteral("COMPTE_EX_ANT")});
    Table& fonctions = sortie.table(Annee::baseAnnuelle(), QStringLiteral("FONCTION_COMPTE"),
                                    {QStringLiteral("COMPTE_REFERENCE_ID"), QStringLiteral("FONCTION_ID")});
    Table& autorisations =
        sortie.table(Annee::baseAnnuelle(), QStringLiteral("AUTORISE_COMPTE"),
                     {QStringLiteral("COMPTE_REFERENCE_ID"), QStringLiteral("AUTORISATION_ID")});
    for (const CompteDuPlan& c : Plan) {
        const int id = annee.nouvelId();
        const QString numero = QString::fromUtf8(c.numero);
        plan.ligne({id, numero, QString::fromUtf8(c.libelle), 0});
        annee.noterCompteReferencePlan(numero, id);
        for (const QString& f : codes(c.fonctions))
            fonctions.ligne({id, f});
        QStringList autorisationsCompte = codes(c.autorisations);
        if (numero.startsWith(u'6') || numero.startsWith(u'7'))
            autorisationsCompte << QStringLiteral("FDRC1");
        for (const QString& a : autorisationsCompte)
            autorisations.ligne({id, a});
    }

    // The budget nomenclature: the same numbers under keys of their own, in every database that holds
    // budget tables.
    const QStringList bases = annee.basesBudget();
    for (const CompteDuPlan& c : Plan) {
        if (!c.budget)
            continue;
        const int id = annee.nouvelId();
        annee.noterCompteReferenceBudget(QString::fromUtf8(c.numero), id);
        for (const QString& base : bases)
            sortie
                .table(base, QStringLiteral("COMPTES_REFERENCES"),
                       {QStringLiteral("COMPTE_REFERENCE_ID"), QStringLiteral("NUMERO"),
                        QStringLiteral("LIBELLE")})
                .ligne({id, QString::fromUtf8(c.numero), QString::fromUtf8(c.libelle)});
    }

    comptesGeneraux(annee);
}
