#include "Annee.h"
#include "Familles.h"

namespace {

const QString Cloture = QStringLiteral("VZ");
const QString Excedent = QStringLiteral("120");
const QString Deficit = QStringLiteral("129");
const QString ReferenceSolde = QStringLiteral("Solde du compte");

// The establishments whose closing has gone as far as the balance sheet: the annex budget (whose header
// names its support). The others stay as before their first entry.
bool Close(const Etablissement& e) {
    return e.typeStructure == 3;
}

// The establishments whose prior controls alone are stamped: the agency and the establishment whose budget
// accounting is imported, whose documents and budget sheets a demo user opens. The others stay as before
// their first entry.
bool Controle(const Etablissement& e) {
    return e.agence || e.budgetImporte;
}

struct LigneSolde {
    QString numero;
    Montant debit;
    Montant credit;
};

// What the closing wizards leave: the proposals committed by the preparation, then the entries that
// the validation copied from them into the ledger, dated the last day of the year.
void ecrireEcriture(Annee& annee, const Etablissement& e, int ordanel, int numero, const QString& libelle,
                    const std::vector<LigneSolde>& lignes) {
    const QDate jour = Annee::date(12, 31);
    const int proposition = annee.nouvelId();
    annee.sortie
        .table(Annee::baseAnnuelle(), QStringLiteral("ECRITURES_SOLDES"),
               {QStringLiteral("ECRITURE_SOLDE_ID"), QStringLiteral("ORDANEL_ID"), QStringLiteral("NUMERO"),
                QStringLiteral("DATE_ECRITURE")})
        .ligne({proposition, ordanel, numero, jour});
    Table& lignesProposees =
        annee.sortie.table(Annee::baseAnnuelle(), QStringLiteral("LIGNES_ECRITURES_SOLDES"),
                           {QStringLiteral("LIGNE_ECRITURE_SOLDE_ID"), QStringLiteral("ECRITURE_SOLDE_ID"),
                            QStringLiteral("COMPTE_CG_ID"), QStringLiteral("NUMERO_LIGNE"),
                            QStringLiteral("REFERENCE"), QStringLiteral("DEBIT"), QStringLiteral("CREDIT")});
    GrandLivre& livre = annee.grandLivre;
    livre.ouvrir(e.id, Cloture, jour, libelle);
    int numeroLigne = 0;
    for (const LigneSolde& l : lignes) {
        lignesProposees.ligne({annee.nouvelId(), proposition, annee.compteCg(e.id, l.numero), ++numeroLigne,
                               ReferenceSolde, l.debit.estNul() ? Valeur(std::nullopt) : Valeur(l.debit),
                               l.credit.estNul() ? Valeur(std::nullopt) : Valeur(l.credit)});
        livre.debit(l.numero, l.debit, ReferenceSolde);
        livre.credit(l.numero, l.credit, ReferenceSolde);
    }
    livre.clore();
}

// The class 6 and 7 accounts balanced into the year's result: the debit balances against the result
// account first, then the credit balances.
void solderClasses67(Annee& annee, const Etablissement& e, int ordanel) {
    std::vector<LigneSolde> debiteurs;
    std::vector<LigneSolde> crediteurs;
    Montant totalDebiteurs;
    Montant totalCrediteurs;
    for (const QString& numero : annee.grandLivre.comptes(e.id)) {
        if (!numero.startsWith(u'6') && !numero.startsWith(u'7'))
            continue;
        const Montant solde = annee.grandLivre.solde(e.id, numero);
        if (solde > Montant()) {
            debiteurs.push_back({numero, Montant(), solde});
            totalDebiteurs += solde;
        } else if (solde < Montant()) {
            crediteurs.push_back({numero, -solde, Montant()});
            totalCrediteurs -= solde;
        }
    }
    const QString resultat = totalCrediteurs > totalDebiteurs ? Excedent : Deficit;
    debiteurs.insert(debiteurs.begin(), {resultat, totalDebiteurs, Montant()});
    crediteurs.push_back({resultat, Montant(), totalCrediteurs});
    ecrireEcriture(annee, e, ordanel, 1, QStringLiteral("Solde des comptes de charges"), debiteurs);
    ecrireEcriture(annee, e, ordanel, 2, QStringLiteral("Solde des comptes de produits"), crediteurs);
}

// The year-end account as the prior controls and the closing wizards leave it: controls stamped with the
// highest document numbers of that moment (read once the year is loaded, as the stamp reads them), and
// when `solde`, classes 6 and 7 balanced by the validation and the income statement printed; every other
// piece not yet.
void ecrireOrdanel(Annee& annee, const Etablissement& e, int ordanel, bool solde) {
    annee.sortie
        .table(Annee::baseAnnuelle(), QStringLiteral("ORDANELS"),
               {QStringLiteral("ORDANEL_ID"), QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("CONTROLE"),
                QStringLiteral("SOLDE6_7"), QStringLiteral("SOLDE_MANUEL"), QStringLiteral("REMONTEE_FAITE"),
                QStringLiteral("DATE_INVENTAIRE"), QStringLiteral("DATE_DEV_CPT_TITRES")})
        .ligne({ordanel, e.id, "O", solde ? "O" : "N", "N", "N", Annee::date(12, 31), Annee::date(12, 31)});

    const QString id = QStringLiteral("'") + e.id + QStringLiteral("'");
    const QString budget = QStringLiteral("`") + Annee::baseBudget(e) + QStringLiteral("`");
    const QString ordre =
        QStringLiteral("(SELECT COALESCE(MAX(ORD.NUMERO), 0) FROM %1.%2 ORD JOIN %1.BORDEREAUX BDX"
                       " ON BDX.BORDEREAU_ID = ORD.BORDEREAU_ID AND BDX.ETABLISSEMENT_ID = %3)");
    const QString ecritures =
        QStringLiteral("(SELECT COALESCE(MAX(NUMERO_ECRITURE), 0) FROM kelm2016.ECRITURES"
                       " WHERE ETABLISSEMENT_ID = %1 AND VALEURS = '%2'"
                       " AND (ORIGINE IS NULL OR ORIGINE <> 'VZ'))");
    const QString dbm =
        QStringLiteral("(SELECT COALESCE(MAX(NUMERO), 0) FROM %1.DBM WHERE ETABLISSEMENT_ID = %2"
                       " AND TYPE %3 'D')");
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
    annee.sortie.instruction(
        QStringLiteral(
            "INSERT INTO kelm2016.EDITES_PIECES (ORDANEL_ID, PIECE_TAVO_ID, NB_PJ, EDITEE)"
            " SELECT %1, PIECE_TAVO_ID, NB_PJ_DEFAUT, CASE WHEN %2 AND NUMERO = '6' THEN 'O' ELSE 'N' END"
            " FROM kelm2016.PIECES_TAVO;")
            .arg(ordanel)
            .arg(solde ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
}

} // namespace

void genererCloture(Annee& annee) {
    for (const Etablissement& e : annee.etablissements) {
        if (Close(e)) {
            const int ordanel = annee.nouvelId();
            solderClasses67(annee, e, ordanel);
            ecrireOrdanel(annee, e, ordanel, true);
        } else if (Controle(e)) {
            ecrireOrdanel(annee, e, annee.nouvelId(), false);
        }
    }
}
