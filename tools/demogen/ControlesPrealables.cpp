#include "Annee.h"
#include "Familles.h"

namespace {

const QString Operation = QStringLiteral("OD");

// The agency supplies its cash box from the Treasury account through the internal transfers account,
// which the transfer leaves settled (control 19).
const QString Virements = QStringLiteral("581");
const Montant Approvisionnement = Montant::depuisEntier(300);

// The college carried into the year a receipt of 2015 that it could not allocate, and paid it back in
// March (control 22 lists the account, non-blocking).
const QString CollegeRecettes = QStringLiteral("0690002B");
const QString RecettesAnterieures = QStringLiteral("4731");
const Montant RecettesARegulariser = Montant::depuisDixMilliemes(1'204'500); // 120.45

void approvisionnerCaisse(Annee& annee, const Etablissement& e) {
    GrandLivre& livre = annee.grandLivre;
    const QDate jour = Annee::date(10, 10);
    livre.ouvrir(e.id, Operation, jour, QStringLiteral("Virement interne - retrait au Trésor"));
    livre.debit(Virements, Approvisionnement);
    livre.credit(e.compteTresorerie(), Approvisionnement);
    livre.clore();
    livre.ouvrir(e.id, Operation, jour, QStringLiteral("Virement interne - approvisionnement de la caisse"));
    livre.debit(QStringLiteral("531"), Approvisionnement);
    livre.credit(Virements, Approvisionnement);
    livre.clore();
}

void regulariserRecettesAnterieures(Annee& annee, const Etablissement& e) {
    GrandLivre& livre = annee.grandLivre;
    // Carried forward as the opening entries carry every balance: against the opening-balance account.
    const QDate ouverture = Annee::date(1, 1);
    livre.ouvrir(e.id, QStringLiteral("BE"), ouverture,
                 QStringLiteral("Bilan d'entrée - recettes à classer"));
    livre.debit(e.compteTresorerie(), RecettesARegulariser);
    livre.credit(QStringLiteral("890"), RecettesARegulariser);
    livre.clore();
    livre.ouvrir(e.id, QStringLiteral("BE"), ouverture,
                 QStringLiteral("Bilan d'entrée - recettes à classer"));
    livre.debit(QStringLiteral("890"), RecettesARegulariser);
    livre.credit(RecettesAnterieures, RecettesARegulariser);
    livre.clore();
    livre.ouvrir(e.id, Operation, Annee::date(3, 15),
                 QStringLiteral("Remboursement d'un trop-perçu de 2015"));
    livre.debit(RecettesAnterieures, RecettesARegulariser);
    livre.credit(e.compteTresorerie(), RecettesARegulariser);
    livre.clore();
}

} // namespace

void genererControlesPrealables(Annee& annee) {
    for (const Etablissement& e : annee.etablissements) {
        if (e.agence)
            approvisionnerCaisse(annee, e);
        if (e.id == CollegeRecettes)
            regulariserRecettesAnterieures(annee, e);
    }
}
