#include "Annee.h"
#include "Cloture.h"
#include "Familles.h"

namespace {

// The college whose controls are stamped and whose classes 6 and 7 are not balanced yet.
const QString CollegeControle = QStringLiteral("0690003C");

// The agency's general accounting balanced classes 6 and 7 by itself, at the year's end: one entry that
// brings every class 6 and 7 account to zero against the result, a surplus (120) or a deficit (129).
void solderALaMain(Annee& annee, const Etablissement& e) {
    GrandLivre& livre = annee.grandLivre;
    Montant charges; // debit minus credit of classes 6 and 7: a deficit when positive
    livre.ouvrir(e.id, QStringLiteral("OD"), Annee::date(12, 31),
                 QStringLiteral("Détermination du résultat de l'exercice"));
    for (const QString& numero : livre.comptes(e.id)) {
        if (!numero.startsWith(u'6') && !numero.startsWith(u'7'))
            continue;
        const Montant solde = livre.solde(e.id, numero);
        charges += solde;
        if (solde > Montant())
            livre.credit(numero, solde);
        else
            livre.debit(numero, -solde);
    }
    if (charges > Montant())
        livre.debit(QStringLiteral("129"), charges);
    else
        livre.credit(QStringLiteral("120"), -charges);
    livre.clore();
}

} // namespace

void genererEtatsOrdanel(Annee& annee) {
    const Etablissement& agence = annee.agence();
    solderALaMain(annee, agence);
    ecrireOrdanel(annee, agence, annee.nouvelId(), SoldeOrdanel::Manuel);
    ecrireOrdanel(annee, annee.etablissement(CollegeControle), annee.nouvelId(), SoldeOrdanel::NonSolde);
}
