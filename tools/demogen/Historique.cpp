#include "Annee.h"
#include "Familles.h"
#include "ResultatsAnterieurs.h"

namespace {

// Result types of the installation data that carry account roots (their sub-types included).
const int TypesResultats[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 30,
                              31, 40, 41, 42, 43, 44, 45, 46, 50, 60, 61, 62};

const char* const CodesAnalyse[] = {"FDR", "BFDR", "SOLDE60-65", "TXCHAR", "TXNREC", "CAF-IAF"};

} // namespace

void genererHistorique(Annee& annee) {
    Hasard& h = annee.hasard;
    Table& rappels = annee.sortie.table(
        Annee::baseAnnuelle(), QStringLiteral("RAPPELS_RESULTATS"),
        {QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("TYPE_RESULTAT_ID"), QStringLiteral("MONTANT")});
    const QStringList colonnesAnalyse{QStringLiteral("ANNEE"), QStringLiteral("ETABLISSEMENT_ID"),
                                      QStringLiteral("CODE"), QStringLiteral("VALEUR")};
    Table& analyse =
        annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("ELEMENTS_FINANCIERS"), colonnesAnalyse);
    Table& analyseSuivante =
        annee.sortie.table(Annee::baseSuivante(), QStringLiteral("ELEMENTS_FINANCIERS"), colonnesAnalyse);

    for (const Etablissement& e : annee.etablissements) {
        // 2015's amounts, as last year's run of the application copied them.
        for (int type : TypesResultats)
            rappels.ligne({e.id, type, montantResultatAnterieur(annee, e, type)});

        for (int an = Annee::Exercice - 3; an < Annee::Exercice; ++an) {
            for (const char* code : CodesAnalyse) {
                const QString c = QString::fromLatin1(code);
                // Ratios and days are small figures with four decimals; the others are amounts.
                const bool ratio = c.startsWith(QStringLiteral("TX")) || c == QStringLiteral("SOLDE60-65");
                const Montant valeur = ratio ? Montant::depuisDixMilliemes(h.entier(50000, 950000))
                                             : h.centimes(2000000, 30000000) * annee.echelle;
                analyse.ligne({an, e.id, c, valeur});
                // The next year's database keeps the self-financing capacity of the year before.
                if (an == Annee::Exercice - 1 && c == QStringLiteral("CAF-IAF"))
                    analyseSuivante.ligne({an, e.id, c, valeur});
            }
        }
    }
}
