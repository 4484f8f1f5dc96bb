/*
 * Writes a reversal order with its lines and returns the number it was given. ordre leads: it
 * writes the lines first, adds up the attachment counts that ligne hands back, then writes the
 * order with that total. m_ordres decides between one line and two and when the rejected order
 * appears, while m_numeros numbers the orders, so the result depends on how many calls came
 * before.
 */
#include "Reversements.h"

ReversementsDemo::ReversementsDemo(Annee& annee, const Etablissement& e, TBordereau bordereau,
                                   TReception reception)
    : m_annee(annee), m_e(e), m_base(Annee::baseBudget(e)), m_bordereau(std::move(bordereau)),
      m_reception(std::move(reception)) {}

Table& ReversementsDemo::table(const QString& nom, const QStringList& colonnes) {
    return m_annee.sortie.table(m_base, nom, colonnes);
}

// `rang` is the line's place in its order, so two lines of one order get different counts: order 3
// has 2 and 1, order 6 has 1 and 5.
int ReversementsDemo::pieces(int numero, int rang) {
    return (numero + rang) % 7 == 0 ? 5 : 1 + (numero + rang) % 2;
}

void ReversementsDemo::ecrireOrdre(int id, int numero, QDate date, Montant montant, Valeur rejet,
                                   int pieces) {
    table(QStringLiteral("ORDRES_REVERSEMENT"),
          {QStringLiteral("ORDRE_REVERSEMENT_ID"), QStringLiteral("BORDEREAU_ID"), QStringLiteral("NUMERO"),
           QStringLiteral("MONTANT"), QStringLiteral("REJET_ID"), QStringLiteral("NB_PIECES")})
        .ligne({id, m_bordereau(QStringLiteral("RV"), date), numero, montant, rejet, pieces});
}

int ReversementsDemo::ligne(int ordre, const Imputation& i, Montant montant, QDate date, int pieces) {
    table(QStringLiteral("REVERSEMENTS"),
          {QStringLiteral("REVERSEMENT_ID"), QStringLiteral("ORDRE_REVERSEMENT_ID"),
           QStringLiteral("IMPUTATION_ID"), QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("MONTANT"),
           QStringLiteral("REFERENCE"), QStringLiteral("NB_PIECES_MODIFIE"), QStringLiteral("DATE_SAISIE")})
        .ligne({m_annee.nouvelId(), ordre, i.id, m_e.id, montant, QStringLiteral("Avoir fournisseur"), pieces,
                date});
    return pieces;
}

int ReversementsDemo::ordre(const Imputation& i, QDate date, Montant montant) {
    ++m_ordres;
    // The second refund of the year comes after one the accountant rejected: a credit note for energy
    // that was never billed.
    if (m_ordres == 2) {
        const int rejete = m_annee.nouvelId();
        const int numero = ++m_numeros;
        const int rejet = m_annee.nouvelId();
        table(QStringLiteral("REJETS"),
              {QStringLiteral("REJET_ID"), QStringLiteral("BORDEREAU_ID"), QStringLiteral("RECEPTION_ID")})
            .ligne({rejet, m_bordereau(QStringLiteral("RJ"), date.addDays(3)), m_reception(date.addDays(2))});
        // Half the amount, cut to whole cents: 100.01 gives 50.00. The rejected order takes a
        // number that is not returned, and the full amount is still written below.
        const Montant montantRejete = Montant::depuisDixMilliemes(montant.dixMilliemes() / 200 * 100);
        const int compte = ligne(rejete, i, montantRejete, date.addDays(-5), pieces(numero, 0));
        ecrireOrdre(rejete, numero, date, montantRejete, rejet, compte);
    }
    const int id = m_annee.nouvelId();
    const int numero = ++m_numeros;
    int total = 0;
    if (m_ordres % 2 == 0) {
        // A credit note and its complement on the same account: two lines of one order.
        const Montant premiere = Montant::depuisDixMilliemes(montant.dixMilliemes() / 100 * 60 / 100 * 100);
        total += ligne(id, i, premiere, date.addDays(-3), pieces(numero, 0));
        // The second line is the remainder, so no cent is lost: 100.01 splits into 60.00 and
        // 40.01.
        total += ligne(id, i, montant - premiere, date, pieces(numero, 1));
    } else {
        total += ligne(id, i, montant, date, pieces(numero, 0));
    }
    // Comes after the lines because it needs their total; they already refer to the order through
    // `id`, drawn beforehand.
    ecrireOrdre(id, numero, date, montant, std::nullopt, total);
    return numero;
}
