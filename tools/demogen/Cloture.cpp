/*
 * Writes the year-end account of the establishments that have reached closing, in one of two
 * states. Where Close holds, the proposals balancing classes 6 and 7 are computed, written and
 * validated before the account is recorded as balanced; where only pretACloturer holds, the
 * account is recorded as not balanced yet. Other establishments get nothing. ecrireOrdanel inserts
 * the account row, then adds SQL instructions that fill in its last document numbers and its list
 * of pieces from the loaded data.
 */
#include "Cloture.h"

#include "Annee.h"
#include "Familles.h"
#include "Solde67.h"

namespace {

// The establishments whose closing has gone as far as the balance sheet: the annex budget (whose header
// names its support). The others stay as before their first entry, but the colleges ready to close
// (Solde67.h) and those of EtatsOrdanel.cpp.
bool Close(const Etablissement& e) {
    return e.typeStructure == 3;
}

} // namespace

void ecrireOrdanel(Annee& annee, const Etablissement& e, int ordanel, SoldeOrdanel solde) {
    const char* const solde67 = solde == SoldeOrdanel::NonSolde ? "N" : "O";
    const char* const soldeManuel = solde == SoldeOrdanel::Manuel ? "O" : "N";
    annee.sortie
        .table(Annee::baseAnnuelle(), QStringLiteral("ORDANELS"),
               {QStringLiteral("ORDANEL_ID"), QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("CONTROLE"),
                QStringLiteral("SOLDE6_7"), QStringLiteral("SOLDE_MANUEL"), QStringLiteral("REMONTEE_FAITE"),
                QStringLiteral("DATE_INVENTAIRE"), QStringLiteral("DATE_DEV_CPT_TITRES")})
        .ligne({ordanel, e.id, "O", solde67, soldeManuel, "N", Annee::date(12, 31), Annee::date(12, 31)});

    const QString id = QStringLiteral("'") + e.id + QStringLiteral("'");
    const QString budget = QStringLiteral("`") + Annee::baseBudget(e) + QStringLiteral("`");
    // Highest number in one kind of order; the join to BORDEREAUX is what ties an order to its
    // establishment. COALESCE turns the null of an empty set into 0.
    const QString ordre =
        QStringLiteral("(SELECT COALESCE(MAX(ORD.NUMERO), 0) FROM %1.%2 ORD JOIN %1.BORDEREAUX BDX"
                       " ON BDX.BORDEREAU_ID = ORD.BORDEREAU_ID AND BDX.ETABLISSEMENT_ID = %3)");
    // The null test is needed: in SQL a comparison with null is not true, so entries without an
    // origin would otherwise be left out of the maximum.
    const QString ecritures =
        QStringLiteral("(SELECT COALESCE(MAX(NUMERO_ECRITURE), 0) FROM kelm2016.ECRITURES"
                       " WHERE ETABLISSEMENT_ID = %1 AND VALEURS = '%2'"
                       " AND (ORIGINE IS NULL OR ORIGINE <> 'VZ'))");
    // The comparison operator is itself a parameter: '<>' and '=' separate type 'D' from the other
    // modifications, as each series has its own numbering and both may hold a number 1.
    const QString dbm =
        QStringLiteral("(SELECT COALESCE(MAX(NUMERO), 0) FROM %1.DBM WHERE ETABLISSEMENT_ID = %2"
                       " AND TYPE %3 'D')");
    // The first arg call fills %1 to %9 together; the two chained ones then take the lowest places
    // left, %10 and %11. Text already inserted must therefore contain no percent sign followed by
    // a digit.
    annee.sortie.instruction(
        QStringLiteral(
            "UPDATE kelm2016.ORDANELS SET DERNIER_NUMERO_ECRITURE_GEN = %1, DERNIER_NUMERO_ECRITURE_INA = %2,"
            " DERNIER_NUMERO_MANDAT = %3, DERNIER_NUMERO_ORDRE_REVERSEMEN = %4,"
            " DERNIER_NUMERO_ORDRE_RECETTE = %5, DERNIER_NUMERO_ORDRE_ANNUL_RECE = %6,"
            " DERNIER_NUMERO_CERTIF_REIMP = %7, DERNIER_REJET = %8, DERNIER_NUMERO_DBM = %9,"
            " DERNIER_NUMERO_DO = %10 WHERE ORDANEL_ID = %11;")
            .arg(ecritures.arg(id, QStringLiteral("G")), ecritures.arg(id, QStringLiteral("I")),
                 ordre.arg(budget, QStringLiteral("MANDATS"), id),
                 ordre.arg(budget, QStringLiteral("ORDRES_REVERSEMENT"), id),
                 ordre.arg(budget, QStringLiteral("ORDRES_RECETTES"), id),
                 ordre.arg(budget, QStringLiteral("ORDRES_ANNUL_RECETTES"), id),
                 QStringLiteral("(SELECT COALESCE(MAX(NUMERO), 0) FROM %1.CERTIFICATS_REIMPUTATION"
                                " WHERE ETABLISSEMENT_ID = %2)")
                     .arg(budget, id),
                 QStringLiteral(
                     "(SELECT COALESCE(MAX(REJ.REJET_ID), 0) FROM %1.REJETS REJ JOIN %1.RECEPTIONS RCP"
                     " ON RCP.RECEPTION_ID = REJ.RECEPTION_ID AND RCP.ETABLISSEMENT_ID = %2)")
                     .arg(budget, id),
                 dbm.arg(budget, id, QStringLiteral("<>")))
            .arg(dbm.arg(budget, id, QStringLiteral("=")))
            .arg(ordanel));
    // One row for each piece in PIECES_TAVO, with its default number of attachments.
    annee.sortie.instruction(
        QStringLiteral("INSERT INTO kelm2016.EDITES_PIECES (ORDANEL_ID, PIECE_TAVO_ID, NB_PJ, EDITEE)"
                       " SELECT %1, PIECE_TAVO_ID, NB_PJ_DEFAUT, 'N' FROM kelm2016.PIECES_TAVO;")
            .arg(ordanel));
}

void genererCloture(Annee& annee) {
    for (const Etablissement& e : annee.etablissements) {
        if (Close(e)) {
            // Prepared and validated on the last day of the year.
            const int ordanel = annee.nouvelId();
            // Computed once, so that the proposals validated are the very ones written. They are
            // written under the identifier taken above, before the account row itself is added.
            const auto propositions = propositionsSolde67(annee, e);
            ecrirePropositionsSolde67(annee, e, ordanel, propositions, Annee::date(12, 31));
            validerPropositionsSolde67(annee, e, propositions, Annee::date(12, 31));
            ecrireOrdanel(annee, e, ordanel, SoldeOrdanel::Validation);
        } else if (pretACloturer(e)) {
            const int ordanel = annee.nouvelId();
            ecrireOrdanel(annee, e, ordanel, SoldeOrdanel::NonSolde);
            // Comes after ecrireOrdanel, whose instruction creates the piece rows of this account
            // with EDITEE at 'N'.
            marquerCompteResultatEdite(annee, ordanel);
        }
    }
}
