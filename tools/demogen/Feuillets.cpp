/*
 * Writes the rows behind each revenue order of one establishment and queues the SQL that carries
 * attachment counts from bordereau to bordereau. preparer() comes before the execution, then
 * ordreRecettes() is called once per order and picks by service, account and running counters
 * whether the order becomes an external invoice, a memoir, a memoir correction, a rejected order
 * or a plain revenue entry. The counters belong to the object, so one instance must serve all the
 * orders of an establishment for the patterns to hold. The last memoir and last external invoice
 * are remembered for later corrections.
 */
#include "Feuillets.h"

#include <algorithm>

namespace {

// The agency's energy purchases are mandated invoice by invoice: enough for three sheets of mandates.
constexpr int LiquidationsEnergieAgence = 90;

// Works in whole cents and truncates, so that a share never has more than two decimals: 20 % of
// 10.03 is 100300 ten-thousandths, 1003 cents, 200 cents after the division, hence 2.00 and not
// 2.006.
Montant Pourcentage(Montant montant, int pourcent) {
    return Montant::depuisDixMilliemes(montant.dixMilliemes() / 100 * pourcent / 100 * 100);
}

} // namespace

// The year and the establishment are kept by reference and must outlive this object.
FeuilletsDemo::FeuilletsDemo(Annee& annee, const Etablissement& e, TBordereau bordereau, TReception reception)
    : m_annee(annee), m_e(e), m_base(Annee::baseBudget(e)), m_bordereau(std::move(bordereau)),
      m_reception(std::move(reception)) {}

Table& FeuilletsDemo::table(const QString& nom, const QStringList& colonnes) {
    return m_annee.sortie.table(m_base, nom, colonnes);
}

// Returns the first imputation of this establishment that matches, as a pointer into the year's
// own list so that callers can change it; null when there is none, which callers must test.
Imputation* FeuilletsDemo::imputation(const char* service, QChar utilisation, const char* compte) {
    for (Imputation& i : m_annee.imputations)
        if (i.etablissement == m_e.id && i.utilisation == utilisation &&
            i.service == QLatin1String(service) && i.compte == QLatin1String(compte))
            return &i;
    return nullptr;
}

// The volume has to be set before the execution reads it, while the SQL instructions act on rows
// that are loaded later. The NULL test on the liquidations fills only the counts left empty and
// keeps a corrected one.
void FeuilletsDemo::preparer() {
    if (m_e.agence) {
        if (Imputation* energie = imputation("ALO", u'D', "6061"))
            energie->pieces = LiquidationsEnergieAgence;
    }
    // A mandate's liquidation carries the mandate's attachments; each bordereau carries those of the
    // earlier bordereaux of its origin.
    m_annee.sortie.instruction(
        QStringLiteral("UPDATE `%1`.LIQUIDATIONS L JOIN `%1`.MANDATS M ON M.MANDAT_ID = L.MANDAT_ID"
                       " SET L.NB_PIECES_MODIFIE = M.NB_PIECES"
                       " WHERE L.ETABLISSEMENT_ID = '%2' AND L.NB_PIECES_MODIFIE IS NULL;")
            .arg(m_base, m_e.id));
    // The column to sum depends on the table: revenue orders and their reductions are counted on
    // the corrected number, mandates and reversals on NB_PIECES.
    reporterPieces(QStringLiteral("MD"), QStringLiteral("MANDATS"), QStringLiteral("NB_PIECES"));
    reporterPieces(QStringLiteral("RC"), QStringLiteral("ORDRES_RECETTES"),
                   QStringLiteral("NB_PIECES_MODIFIE"));
    reporterPieces(QStringLiteral("RV"), QStringLiteral("ORDRES_REVERSEMENT"), QStringLiteral("NB_PIECES"));
    reporterPieces(QStringLiteral("AR"), QStringLiteral("ORDRES_ANNUL_RECETTES"),
                   QStringLiteral("NB_PIECES_MODIFIE"));
}

// The inner query totals the attachments of each bordereau, then the window adds up those of lower
// number, leaving out the current one. Bordereaux of 3, 5 and 2 attachments thus carry 0, 3 and 8;
// COALESCE gives the first its 0. The join leaves a bordereau without documents untouched.
void FeuilletsDemo::reporterPieces(const QString& origine, const QString& documents, const QString& pieces) {
    m_annee.sortie.instruction(
        QStringLiteral(
            "UPDATE `%1`.BORDEREAUX B JOIN (SELECT P.BORDEREAU_ID, COALESCE(SUM(P.PIECES) OVER (ORDER BY "
            "P.NUMERO"
            " ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS ANTERIEURS FROM (SELECT "
            "BX.BORDEREAU_ID,"
            " BX.NUMERO, SUM(COALESCE(D.%4, 0)) AS PIECES FROM `%1`.BORDEREAUX BX JOIN `%1`.%3 D"
            " ON D.BORDEREAU_ID = BX.BORDEREAU_ID WHERE BX.ETABLISSEMENT_ID = '%2' AND BX.ORIGINE = '%5'"
            " GROUP BY BX.BORDEREAU_ID, BX.NUMERO) P) T ON T.BORDEREAU_ID = B.BORDEREAU_ID"
            " SET B.TOTAL_NB_PIECES_ANTERIEURS = T.ANTERIEURS;")
            .arg(m_base, m_e.id, documents, pieces, origine));
}

// Ordinary orders get 1 to 3 attachments from their number, and multiples of 11 get 4, a value the
// ordinary rule cannot produce: order 10 has 2, order 11 has 4, order 12 has 1.
void FeuilletsDemo::ordre(int id, int numero, QDate date, Montant montant, const QString& reference,
                          Valeur rejet) {
    // The attachments the budget application counted; a few were corrected here since.
    const int pieces = numero % 11 == 0 ? 4 : 1 + numero % 3;
    table(QStringLiteral("ORDRES_RECETTES"),
          {QStringLiteral("ORDRE_RECETTES_ID"), QStringLiteral("NUMERO"), QStringLiteral("BORDEREAU_ID"),
           QStringLiteral("MONTANT"), QStringLiteral("REFERENCE"), QStringLiteral("NB_PIECES_MODIFIE"),
           QStringLiteral("REJET_ID")})
        .ligne({id, numero, m_bordereau(QStringLiteral("RC"), date), montant, reference, pieces, rejet});
}

// The entry and its line share the full amount; `reimpute` is only the part of it that a
// certificate moves elsewhere, zero otherwise. Both identifiers are returned because certificat()
// needs them.
std::pair<int, int> FeuilletsDemo::recette(int ordre, const Imputation& i, Montant montant,
                                           Montant reimpute) {
    const int saisie = m_annee.nouvelId();
    table(QStringLiteral("RECETTES_SAISIES"),
          {QStringLiteral("RECETTE_SAISIE_ID"), QStringLiteral("ETABLISSEMENT_ID"),
           QStringLiteral("ORDRE_RECETTES_ID"), QStringLiteral("ORIGINE"), QStringLiteral("MONTANT"),
           QStringLiteral("EURO_ID")})
        .ligne({saisie, m_e.id, ordre, std::nullopt, montant, std::nullopt});
    const int ligne = m_annee.nouvelId();
    ligneRecette(ligne, saisie, i, montant, reimpute, std::nullopt, std::nullopt);
    return {saisie, ligne};
}

// A line hangs either from a revenue entry (`saisie`) or from an external invoice (`facture`), the
// other being null. `reimputation` is set only on the line that receives a re-imputed part.
void FeuilletsDemo::ligneRecette(int id, Valeur saisie, const Imputation& i, Montant montant,
                                 Montant reimpute, Valeur facture, Valeur reimputation) {
    table(QStringLiteral("RECETTES_IMPUTATIONS"),
          {QStringLiteral("RECETTE_IMPUTATION_ID"), QStringLiteral("RECETTE_SAISIE_ID"),
           QStringLiteral("IMPUTATION_ID"), QStringLiteral("FACTURE_EXT_ID"), QStringLiteral("MONTANT"),
           QStringLiteral("MONTANT_REIMPUTE"), QStringLiteral("REIMPUTATION_ID"),
           QStringLiteral("RECETTE_EXTOURNE_ID"), QStringLiteral("DEPASSEMENT")})
        .ligne({id, saisie, i.id, facture, montant, reimpute, reimputation, std::nullopt, "N"});
}

// Moves `montant` from one imputation to the other under the same revenue entry. The source line
// keeps its full amount with the moved part beside it, and a new line carries that part: for a
// grant of 1000.00, the source shows 1000.00 with 200.00 re-imputed and the target 200.00.
void FeuilletsDemo::certificat(int saisie, int source, Imputation& depuis, Imputation& vers, Montant montant,
                               QDate date) {
    // Certificates are numbered from 1 and dated ten days after the order, but never beyond the
    // year: an order of 26 December gives 31 December.
    const int certificat = m_annee.nouvelId();
    table(QStringLiteral("CERTIFICATS_REIMPUTATION"),
          {QStringLiteral("CERTIFICAT_REIMPUTATION_ID"), QStringLiteral("NUMERO"),
           QStringLiteral("DATE_EDITION"), QStringLiteral("ETABLISSEMENT_ID")})
        .ligne({certificat, ++m_certificats, std::min(date.addDays(10), Annee::date(12, 31)), m_e.id});
    // The re-imputation points back to the source line, and the new line points to the
    // re-imputation, so its identifier is needed before that line is written.
    const int reimputation = m_annee.nouvelId();
    table(QStringLiteral("REIMPUTATIONS"),
          {QStringLiteral("REIMPUTATION_ID"), QStringLiteral("CERTIFICAT_REIMPUTATION_ID"),
           QStringLiteral("REJET_ID"), QStringLiteral("BUDGETAIRE"), QStringLiteral("DATE_VALIDATION"),
           QStringLiteral("ETAB_ID"), QStringLiteral("LIQUIDATION_IMPUTATION_ID"),
           QStringLiteral("RECETTE_IMPUTATION_ID")})
        .ligne({reimputation, certificat, std::nullopt, "N", std::nullopt, m_e.id, std::nullopt, source});
    ligneRecette(m_annee.nouvelId(), saisie, vers, montant, Montant(), std::nullopt, reimputation);
    // What one imputation loses the other gains, so the total of gross revenue is unchanged.
    depuis.recettesBrutes -= montant;
    vers.recettesBrutes += montant;
}

bool FeuilletsDemo::ordreRecettes(Imputation& i, QDate date, Montant montant, int numero) {
    const int id = m_annee.nouvelId();
    const auto est = [&i](const char* service, const char* compte) {
        return i.service == QLatin1String(service) && i.compte == QLatin1String(compte);
    };
    // Sales of the teaching activities: one in three billed through the external invoicing, the second
    // of the year rejected by the accountant.
    if (est("AP", "7067")) {
        ++m_ventes;
        // The rejected order still gets its row and its revenue entry, linked to a rejection on an
        // RJ bordereau; returning false tells the caller to make no ledger entry.
        if (m_ventes == 2) {
            const int rejet = m_annee.nouvelId();
            table(QStringLiteral("REJETS"), {QStringLiteral("REJET_ID"), QStringLiteral("BORDEREAU_ID"),
                                             QStringLiteral("RECEPTION_ID")})
                .ligne({rejet, m_bordereau(QStringLiteral("RJ"), date.addDays(3)),
                        m_reception(date.addDays(2))});
            ordre(id, numero, date, montant, QStringLiteral("Vente sans bon de commande"), rejet);
            recette(id, i, montant, Montant());
            return false;
        }
        // Sales 1, 4, 7 and so on; the rejected second sale is never among them. The others leave
        // this block and end as plain orders.
        if (m_ventes % 3 == 1) {
            ordre(id, numero, date, montant, QStringLiteral("Facture externe %1").arg(numero), std::nullopt);
            const int facture = m_annee.nouvelId();
            table(QStringLiteral("FACTURES_EXT"),
                  {QStringLiteral("FACTURE_EXT_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                   QStringLiteral("ORDRE_RECETTES_ID"), QStringLiteral("MONTANT")})
                .ligne({facture, m_e.id, id, montant});
            // The identifier kept is that of the revenue imputation line, not of the invoice, and
            // that line has no revenue entry.
            m_derniereFacture = {m_annee.nouvelId(), &i, montant};
            ligneRecette(m_derniereFacture.id, std::nullopt, i, montant, Montant(), facture, std::nullopt);
            return true;
        }
    }
    // Sundry products are billed by memoirs; every third order corrects the last memoir.
    if (est("ALO", "7588")) {
        ++m_produitsDivers;
        // Orders 1 and 2 are memoirs and 3 corrects memoir 2, then 4 and 5 are memoirs and 6
        // corrects memoir 5. A correction does not replace the remembered memoir.
        if (m_produitsDivers % 3 == 0 && m_dernierMemoire.id != 0) {
            ordre(id, numero, date, montant, QStringLiteral("Rectificatif de mémoire"), std::nullopt);
            // A memoir corrected by a revenue reduction has its reduction order instead.
            table(QStringLiteral("RECTIFS_MEMOIRE"),
                  {QStringLiteral("RECTIF_MEMOIRE_ID"), QStringLiteral("MEMOIRE_ID"),
                   QStringLiteral("ORDRE_RECETTES_ID"), QStringLiteral("ORDRE_ANNUL_RECETTE_ID"),
                   QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("MONTANT")})
                .ligne({m_annee.nouvelId(), m_dernierMemoire.id, id, std::nullopt, m_e.id, montant});
            return true;
        }
        ordre(id, numero, date, montant, QStringLiteral("Mémoire %1").arg(numero), std::nullopt);
        // The memoir row names its imputation itself, so no revenue entry is written for it.
        m_dernierMemoire = {m_annee.nouvelId(), &i, montant};
        table(QStringLiteral("MEMOIRES"), {QStringLiteral("MEMOIRE_ID"), QStringLiteral("ETABLISSEMENT_ID"),
                                           QStringLiteral("ORDRE_RECETTES_ID"),
                                           QStringLiteral("IMPUTATION_ID"), QStringLiteral("MONTANT")})
            .ligne({m_dernierMemoire.id, m_e.id, id, i.id, montant});
        return true;
    }
    ordre(id, numero, date, montant, QStringLiteral("Titre %1").arg(numero), std::nullopt);
    // Every other grant of the teaching activities is shared with the administration by a certificate.
    Imputation* administration = est("AP", "7442") ? imputation("ALO", u'R', "7442") : nullptr;
    // The counter moves only for grants that have an administration counterpart, as the null test
    // comes first; grants 1, 3, 5 and so on are shared.
    if (administration && ++m_subventions % 2 == 1) {
        const Montant part = Pourcentage(montant, 20);
        const auto [saisie, ligne] = recette(id, i, montant, part);
        certificat(saisie, ligne, i, *administration, part, date);
        return true;
    }
    recette(id, i, montant, Montant());
    return true;
}
