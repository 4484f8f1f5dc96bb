/*
 * Turns one revenue reduction into rows of the budget tables and hands back the orders to book.
 * ordres leads: it may first write a rejected order, then sets a part aside for a memoir or an
 * external invoice, cancels the rest on the imputation and passes the part to surPiece. Two
 * counters live across calls, m_reductions for the shape of the reduction and m_numeros for the
 * order numbers, so the sequence of calls decides what is written.
 */
#include "Reductions.h"

namespace {

// Works in whole cents and drops the fraction: 30 per cent of 10.01 is 1001 * 30 / 100 = 300
// cents, so 3.00.
Montant Part(Montant montant, int pourcent) {
    return Montant::depuisDixMilliemes(montant.dixMilliemes() / 100 * pourcent / 100 * 100);
}

} // namespace

ReductionsDemo::ReductionsDemo(Annee& annee, const Etablissement& e, const FeuilletsDemo& recettes,
                               TBordereau bordereau, TReception reception)
    : m_annee(annee), m_e(e), m_base(Annee::baseBudget(e)), m_recettes(recettes),
      m_bordereau(std::move(bordereau)), m_reception(std::move(reception)) {}

Table& ReductionsDemo::table(const QString& nom, const QStringList& colonnes) {
    return m_annee.sortie.table(m_base, nom, colonnes);
}

// The number also sets the attachment count: 5 for a multiple of 7, otherwise 1 to 3, so order 8
// has 3.
void ReductionsDemo::ecrireOrdre(int id, int numero, QDate date, Montant montant, const QString& reference,
                                 Valeur rejet) {
    // The attachments the budget application counted; a few were corrected here since.
    const int pieces = numero % 7 == 0 ? 5 : 1 + numero % 3;
    table(QStringLiteral("ORDRES_ANNUL_RECETTES"),
          {QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), QStringLiteral("BORDEREAU_ID"), QStringLiteral("NUMERO"),
           QStringLiteral("MONTANT"), QStringLiteral("REFERENCE"), QStringLiteral("NB_PIECES_MODIFIE"),
           QStringLiteral("REJET_ID")})
        .ligne({id, m_bordereau(QStringLiteral("AR"), date), numero, montant, reference, pieces, rejet});
}

void ReductionsDemo::annulation(int ordre, const Imputation& i, Montant montant) {
    table(QStringLiteral("ANNULS_RECETTES_SAISIES"),
          {QStringLiteral("ANNUL_RECETTE_SAISIE_ID"), QStringLiteral("ORDRE_ANNUL_RECETTE_ID"),
           QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("IMPUTATION_ID"), QStringLiteral("MONTANT")})
        .ligne({m_annee.nouvelId(), ordre, m_e.id, i.id, montant});
}

// A piece of exactly `montant` is accepted; a smaller one is replaced by a default Piece, which
// ordres tells by its id of 0.
FeuilletsDemo::Piece ReductionsDemo::piece(int source, Montant montant) const {
    const FeuilletsDemo::Piece piece =
        source == 2 ? m_recettes.dernierMemoire() : m_recettes.derniereFactureExt();
    return piece.montant < montant ? FeuilletsDemo::Piece() : piece;
}

// The order takes its own number, after the main order's, and its id links the correction row to
// it. The Ordre returned carries the piece's imputation, which need not be the one ordres was
// given.
ReductionsDemo::Ordre ReductionsDemo::surPiece(int source, const FeuilletsDemo::Piece& piece, QDate date,
                                               Montant montant) {
    const int id = m_annee.nouvelId();
    const int numero = ++m_numeros;
    if (source == 2) {
        // A correction that lowers the memoir is negative; the order that issues it is not.
        ecrireOrdre(id, numero, date, montant, QStringLiteral("Rectificatif de mémoire"), std::nullopt);
        table(QStringLiteral("RECTIFS_MEMOIRE"),
              {QStringLiteral("RECTIF_MEMOIRE_ID"), QStringLiteral("MEMOIRE_ID"),
               QStringLiteral("ORDRE_RECETTES_ID"), QStringLiteral("ORDRE_ANNUL_RECETTE_ID"),
               QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("MONTANT")})
            .ligne({m_annee.nouvelId(), piece.id, std::nullopt, id, m_e.id, -montant});
    } else {
        ecrireOrdre(id, numero, date, montant, QStringLiteral("Avoir sur facture externe"), std::nullopt);
        table(QStringLiteral("AVOIRS_EXT"),
              {QStringLiteral("AVOIR_EXT_ID"), QStringLiteral("RECETTE_IMPUTATION_ID"),
               QStringLiteral("ORDRE_ANNUL_RECETTE_ID"), QStringLiteral("MONTANT")})
            .ligne({m_annee.nouvelId(), piece.id, id, montant});
    }
    return Ordre{numero, piece.imputation, montant};
}

std::vector<ReductionsDemo::Ordre> ReductionsDemo::ordres(Imputation& i, QDate date, Montant montant) {
    ++m_reductions;
    // The second reduction of the year comes after one the accountant rejected: meals cancelled twice.
    if (m_reductions == 2) {
        const int rejete = m_annee.nouvelId();
        const int rejet = m_annee.nouvelId();
        table(QStringLiteral("REJETS"),
              {QStringLiteral("REJET_ID"), QStringLiteral("BORDEREAU_ID"), QStringLiteral("RECEPTION_ID")})
            .ligne({rejet, m_bordereau(QStringLiteral("RJ"), date.addDays(3)), m_reception(date.addDays(2))});
        // This half comes on top of the reduction: the order uses up a number but stays out of the
        // returned list, and `montant` is still reduced in full below.
        const Montant montantRejete = Part(montant, 50);
        const int numero = ++m_numeros;
        ecrireOrdre(rejete, numero, date, montantRejete, QStringLiteral("Remise d'ordre n° %1").arg(numero),
                    rejet);
        annulation(rejete, i, montantRejete);
    }
    // Two reductions in three take part of it off an external invoice, or off a memoir.
    const int source = m_reductions % 3 == 1 ? 3 : m_reductions % 3 == 2 ? 2 : 1;
    const Montant partPiece = Part(montant, 30);
    const FeuilletsDemo::Piece corrigee = source == 1 ? FeuilletsDemo::Piece() : piece(source, partPiece);
    // For 100.00, a large enough piece takes 30.00 and leaves 70.00 here; without one, the whole
    // 100.00 is cancelled on `i`.
    const Montant annule = corrigee.id != 0 ? montant - partPiece : montant;
    const int id = m_annee.nouvelId();
    const int numero = ++m_numeros;
    ecrireOrdre(id, numero, date, annule, QStringLiteral("Remise d'ordre n° %1").arg(numero), std::nullopt);
    if (m_reductions % 3 == 1) {
        // The same meals cancelled for two boarders, and the rest of the term for a third.
        const Montant repas = Part(annule, 33);
        annulation(id, i, repas);
        annulation(id, i, repas);
        // The last line takes the remainder, so the lines add up to the order: 70.00 gives 23.10,
        // 23.10 and 23.80.
        annulation(id, i, annule - repas - repas);
    } else {
        annulation(id, i, annule);
    }
    // The order keeps the address of `i`, so the imputation must outlive the returned list.
    std::vector<Ordre> ordres{{numero, &i, annule}};
    if (corrigee.id != 0)
        ordres.push_back(surPiece(source, corrigee, date, partPiece));
    return ordres;
}
