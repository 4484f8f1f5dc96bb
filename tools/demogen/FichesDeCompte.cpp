#include "Annee.h"
#include "Familles.h"

namespace {

// The cards are printed monthly, January to November; December's lines wait for the year-end card.
constexpr int DerniereFiche = 11;
// The agency left a payment of its November supplier card off the card: control 3 lists it.
const QString CompteEcart = QStringLiteral("401");
const QString EcartCredit = QStringLiteral("12.50");

bool CompteDeTiers(const QString& numero) {
    return numero.startsWith(u'4');
}

} // namespace

void genererFichesDeCompte(Annee& annee) {
    Table& fiches = annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("FICHES_DE_COMPTE"),
                                       {QStringLiteral("FICHE_DE_COMPTE_ID"), QStringLiteral("COMPTE_CG_ID"),
                                        QStringLiteral("NUMERO_FICHE"), QStringLiteral("TOTAL_DEBITEUR"),
                                        QStringLiteral("TOTAL_CREDITEUR")});
    int ficheEcart = 0;
    for (const Etablissement& e : annee.etablissements) {
        for (const QString& numero : annee.grandLivre.comptes(e.id)) {
            if (!CompteDeTiers(numero))
                continue;
            const int compte = annee.compteCg(e.id, numero);
            for (int mois = 1; mois <= DerniereFiche; ++mois) {
                const int id = annee.nouvelId();
                // The totals are the card's running totals, read once the lines are loaded.
                fiches.ligne({id, compte, mois, Montant(), Montant()});
                if (e.agence && numero == CompteEcart && mois == DerniereFiche)
                    ficheEcart = id;
            }
        }
    }

    Sortie& sortie = annee.sortie;
    // Each line of January to November is on the card of its month.
    sortie.instruction(
        QStringLiteral("UPDATE kelm2016.LIGNES_ECRITURES LEC"
                       " JOIN kelm2016.ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
                       " JOIN kelm2016.FICHES_DE_COMPTE FDC ON FDC.COMPTE_CG_ID = LEC.COMPTE_CG_ID"
                       " AND FDC.NUMERO_FICHE = MONTH(ECR.DATE_SAISIE)"
                       " SET LEC.FICHE_DE_COMPTE_ID = FDC.FICHE_DE_COMPTE_ID;"));
    // A card carries the totals of its account from January to its month.
    sortie.instruction(QStringLiteral(
        "UPDATE kelm2016.FICHES_DE_COMPTE FDC JOIN ("
        "SELECT F.FICHE_DE_COMPTE_ID, SUM(S.DEBIT) AS DEBIT, SUM(S.CREDIT) AS CREDIT"
        " FROM kelm2016.FICHES_DE_COMPTE F JOIN ("
        "SELECT P.COMPTE_CG_ID, P.NUMERO_FICHE, SUM(LEC.DEBIT) AS DEBIT, SUM(LEC.CREDIT) AS CREDIT"
        " FROM kelm2016.FICHES_DE_COMPTE P"
        " JOIN kelm2016.LIGNES_ECRITURES LEC ON LEC.FICHE_DE_COMPTE_ID = P.FICHE_DE_COMPTE_ID"
        " GROUP BY P.FICHE_DE_COMPTE_ID) S ON S.COMPTE_CG_ID = F.COMPTE_CG_ID"
        " AND S.NUMERO_FICHE <= F.NUMERO_FICHE GROUP BY F.FICHE_DE_COMPTE_ID) T"
        " ON T.FICHE_DE_COMPTE_ID = FDC.FICHE_DE_COMPTE_ID"
        " SET FDC.TOTAL_DEBITEUR = IFNULL(T.DEBIT, 0), FDC.TOTAL_CREDITEUR = IFNULL(T.CREDIT, 0);"));
    if (ficheEcart != 0)
        sortie.instruction(QStringLiteral("UPDATE kelm2016.FICHES_DE_COMPTE SET TOTAL_CREDITEUR ="
                                          " TOTAL_CREDITEUR - %1 WHERE FICHE_DE_COMPTE_ID = %2;")
                               .arg(EcartCredit)
                               .arg(ficheEcart));
}
