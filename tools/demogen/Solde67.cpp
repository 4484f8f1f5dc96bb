/*
 * Turns an establishment's class 6 and 7 balances into balanced closing entries, which can then be
 * stored as proposals or booked in the ledger. Both writers take the computed list as const, so
 * one result can serve for both. Compute it before booking it, because booking moves the very
 * balances it is read from.
 */
#include "Solde67.h"

#include "Annee.h"

namespace {

const QString Cloture = QStringLiteral("VZ");
const QString Excedent = QStringLiteral("120");
const QString Deficit = QStringLiteral("129");
const QString ReferenceSolde = QStringLiteral("Solde du compte");

Valeur ValeurOuNul(const std::optional<Montant>& montant) {
    return montant ? Valeur(*montant) : Valeur(std::nullopt);
}

} // namespace

// With 606 at 300.00 debit and 706 at 500.00 credit, the result is +200.00, so account 120 is
// used. Entry A debits 120 and credits 606 for 300.00; entry B debits 706 and credits 120 for
// 500.00, which leaves 120 with the 200.00 surplus.
std::vector<EcritureSolde67> propositionsSolde67(const Annee& annee, const Etablissement& e) {
    EcritureSolde67 debiteurs;
    EcritureSolde67 crediteurs;
    Montant totalDebiteurs;
    Montant totalCrediteurs;
    Montant resultat;
    bool soldeDebiteur = false;
    bool soldeCrediteur = false;
    for (const QString& numero : annee.grandLivre.comptes(e.id)) {
        if (!numero.startsWith(u'6') && !numero.startsWith(u'7'))
            continue;
        // Credit minus debit: a debit balance is negative.
        const Montant solde = -annee.grandLivre.solde(e.id, numero);
        resultat += solde;
        if (solde.estNegatif()) {
            soldeDebiteur = true;
            debiteurs.push_back({numero, std::nullopt, -solde});
            totalDebiteurs -= solde;
        } else {
            // A zero balance counts as a credit one here but adds no line, so it can bring in
            // entry B with the result account alone.
            soldeCrediteur = true;
            if (!solde.estNul()) {
                crediteurs.push_back({numero, solde, std::nullopt});
                totalCrediteurs += solde;
            }
        }
    }
    // A result of exactly zero goes to 129.
    const QString compteResultat = resultat > Montant() ? Excedent : Deficit;
    std::vector<EcritureSolde67> propositions;
    // When no class 6 or 7 account exists both flags stay false, and both entries come out with
    // only a zero result line.
    if (!(soldeCrediteur && !soldeDebiteur)) {
        debiteurs.insert(debiteurs.begin(), {compteResultat, totalDebiteurs, std::nullopt});
        propositions.push_back(debiteurs);
    }
    if (!(soldeDebiteur && !soldeCrediteur)) {
        crediteurs.push_back({compteResultat, std::nullopt, totalCrediteurs});
        propositions.push_back(crediteurs);
    }
    return propositions;
}

void ecrirePropositionsSolde67(Annee& annee, const Etablissement& e, int ordanel,
                               const std::vector<EcritureSolde67>& propositions, QDate date) {
    Table& ecritures = annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("ECRITURES_SOLDES"),
                                          {QStringLiteral("ECRITURE_SOLDE_ID"), QStringLiteral("ORDANEL_ID"),
                                           QStringLiteral("NUMERO"), QStringLiteral("DATE_ECRITURE")});
    Table& lignes =
        annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("LIGNES_ECRITURES_SOLDES"),
                           {QStringLiteral("LIGNE_ECRITURE_SOLDE_ID"), QStringLiteral("ECRITURE_SOLDE_ID"),
                            QStringLiteral("COMPTE_CG_ID"), QStringLiteral("NUMERO_LIGNE"),
                            QStringLiteral("REFERENCE"), QStringLiteral("DEBIT"), QStringLiteral("CREDIT")});
    int numero = 0;
    for (const EcritureSolde67& proposition : propositions) {
        const int id = annee.nouvelId();
        // The values follow the column order given above; only their count is checked, not their
        // order.
        ecritures.ligne({id, ordanel, ++numero, date});
        int numeroLigne = 0;
        for (const LigneSolde67& l : proposition)
            lignes.ligne({annee.nouvelId(), id, annee.compteCg(e.id, l.numero), ++numeroLigne, ReferenceSolde,
                          ValeurOuNul(l.debit), ValeurOuNul(l.credit)});
    }
}

void validerPropositionsSolde67(Annee& annee, const Etablissement& e,
                                const std::vector<EcritureSolde67>& propositions, QDate date) {
    GrandLivre& livre = annee.grandLivre;
    for (const EcritureSolde67& proposition : propositions) {
        livre.ouvrir(e.id, Cloture, date, QString());
        for (const LigneSolde67& l : proposition) {
            // The side that is set picks the call, so a line with neither side would dereference
            // an empty credit.
            if (l.debit)
                livre.debit(l.numero, *l.debit, ReferenceSolde);
            else
                livre.credit(l.numero, *l.credit, ReferenceSolde);
        }
        livre.clore();
    }
}

bool pretACloturer(const Etablissement& e) {
    return e.typeStructure == 2 && !e.budgetImporte;
}

// The statement is queued, so it runs from charger.sql after the tables are loaded.
void marquerCompteResultatEdite(Annee& annee, int ordanel) {
    annee.sortie.instruction(QStringLiteral("UPDATE kelm2016.EDITES_PIECES EP JOIN kelm2016.PIECES_TAVO P"
                                            " ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = '6'"
                                            " SET EP.EDITEE = 'O' WHERE EP.ORDANEL_ID = %1;")
                                 .arg(ordanel));
}
