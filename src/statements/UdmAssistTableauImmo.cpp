/*
 * Computes an establishment's table of fixed assets from its ledger, its budget and its saved
 * distribution, prints it and saves that distribution. For a filled table, Imprimer and
 * CalculerLignesSaisie reset m_total, then run OuvrirComptes, Calculer and CalculerTotaux in that
 * order; Calculer first fills m_sommes and m_transferts, which the row helpers read. The rows live
 * in m_cles, or in m_familles for the blank form, and m_premier and m_second point at them, so a
 * new computation invalidates pointers handed out before. No computation loads Repartition: it
 * must be set beforehand, because its amounts take precedence over the ledger balances.
 */
#include "UdmAssistTableauImmo.h"

#include "AnnulationTransaction.h"
#include "ChampsRequete.h"
#include "CurseurSablier.h"
#include "MessageKelm.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QSet>
#include <QSqlQuery>

namespace {

constexpr int LogImpression = 856; // "Erreur lors de l'impression du tableau des immobilisations."

const QString MsgEditionTerminee = QStringLiteral("L'édition du tableau des immobilisations est terminée.");
const QString MsgEditionNonEffectuee =
    QStringLiteral("L'édition du tableau des immobilisations n'a pas été effectuée.");
const QString MsgAucunCompte = QStringLiteral("Aucun compte n'a travaillé. Demandez un document vide.");

// The group of a reference number: "P1" the first table, "P2" to "P4" the families of the second, empty
// for an account the piece leaves out.
QString Groupe(const QString& numero) {
    // The codes are chosen for their text order as well: they begin the keys of m_cles, so
    // "P12181" sorts before "P22313" and the rows come out table by table.
    if (numero.startsWith(QLatin1String("205")) || numero.startsWith(QLatin1String("21")))
        return QStringLiteral("P1");
    if (numero.startsWith(QLatin1String("23")))
        return QStringLiteral("P2");
    if (numero.startsWith(QLatin1String("26")))
        return QStringLiteral("P3");
    if (numero.startsWith(QLatin1String("27")))
        return QStringLiteral("P4");
    return {};
}

// Accounts whose outgoing transfers lower their own net amount; CalculerLigne ignores Baisses for
// the other numbers.
bool EstTransfert(const QString& numero) {
    return numero.startsWith(QLatin1String("237")) || numero.startsWith(QLatin1String("238"));
}

// An amount as the printed lines show it: the totals add what the reader sees.
Montant MontantAffiche(const Montant& montant) {
    // The round trip through text drops whatever the printed form does not show, so a column's
    // total equals the sum of its printed lines.
    return TexteEnMontant(FormaterMontant(montant));
}

Montant Colonne(const QSqlQuery& requete, int colonne) {
    return Montant::depuisSql(requete.value(colonne));
}

// The sums of the establishment's general accounts CCG: N over every entry and BE over the opening ones.
// The year's lines are summed as a derived table joined to the accounts afterwards (each account summed on
// the covering account index), the opening ones read from the establishment's few entries of origin 'BE'.
const QString JointuresSommes = QStringLiteral(
    " JOIN (SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS DEBIT, SUM(LEC.CREDIT) AS CREDIT"
    " FROM LIGNES_ECRITURES LEC GROUP BY LEC.COMPTE_CG_ID) N ON N.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    " LEFT JOIN (SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS DEBIT, SUM(LEC.CREDIT) AS CREDIT"
    " FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
    " WHERE ECR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND ECR.ORIGINE = 'BE'"
    " GROUP BY LEC.COMPTE_CG_ID) BE ON BE.COMPTE_CG_ID = CCG.COMPTE_CG_ID");

} // namespace

TdmAssistTableauImmo::TdmAssistTableauImmo(QObject* owner) : TdmTavoModIB(owner) {
    // The report is built once with the module; Imprimer then prepares it again for each
    // computation.
    ConstruireRapport();
}

TdmAssistTableauImmo::~TdmAssistTableauImmo() = default;

// Runs a statement with the session establishment bound for it, so callers pass only their other
// parameters; the statements given to it here all name :ETABLISSEMENT_ID.
QSqlQuery TdmAssistTableauImmo::Requete(const QString& sql, TParametresSql parametres) const {
    parametres.insert(QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id);
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    // Must be set before the statement runs. The result can then be read only from first row to
    // last, as the loops here do.
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, sql, parametres);
    return requete;
}

// ---- Entry points ---------------------------------------------------------------------------------------

void TdmAssistTableauImmo::Imprimer(bool sansApercu) {
    TCurseurSablier sablier;
    // Calculer does not clear the totals and CalculerTotaux adds to them, so without this reset a
    // second printing would double them.
    m_total = TObjTableau();
    // What follows reads what other users committed, outside any transaction.
    ReinitialiserTransaction(false);
    if (Vide) {
        RemplirVide();
    } else {
        Calculer(OuvrirComptes());
        CalculerTotaux();
    }
    PreparerRapport();
    // The caller that wants no preview leaves before the test for an empty table: it gets a
    // prepared report and no exception, and can ask NombreComptesRetenus itself.
    if (sansApercu)
        return;
    if (!Vide && m_cles.isEmpty())
        throw EErrorPiece(MsgAucunCompte);
    // The wait cursor is put back before the preview opens; left to the end of the method, it
    // would last as long as the preview.
    sablier.Retablir();
    pprDocument.imprimer();
}

bool TdmAssistTableauImmo::Editer(const QString& localisation) {
    try {
        Imprimer(false);
        // The marking gets its own writing transaction, opened only now, because Imprimer computed
        // outside any transaction.
        if (ImprimeAPleinsDroits(QStringLiteral("ActionTabImmobilisations"))) {
            ReinitialiserTransaction(true);
            MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(), IdPieceTavo(QStringLiteral("10")));
            dmMain->CommitTrans();
        }
        if (Imprime)
            AfficherMessage(MsgEditionTerminee, mtInformation, mbOK);
        else
            AfficherMessage(MsgEditionNonEffectuee, mtWarning, mbOK);
        return Imprime;
    } catch (std::exception& erreur) {
        SignalerEchec(erreur, localisation);
        return false;
    }
}

void TdmAssistTableauImmo::SignalerEchec(std::exception& erreur, const QString& localisation) {
    dmMain->GererErreur(erreur, -1, localisation, LogImpression);
    // A marking that failed, or a commit refused, leaves its transaction open.
    try {
        // A rollback that fails is reported in its turn instead of escaping, so the user's message
        // below is still shown.
        ReinitialiserTransaction(false);
    } catch (std::exception& annulation) {
        dmMain->GererErreur(annulation, -1, localisation, LogImpression);
    }
    AfficherMessage(MsgEditionNonEffectuee, mtWarning, mbOK);
}

// TYPE is trimmed because ChercherRepartition compares it for equality. RACINE is kept as stored
// and trimmed at the time of the search. The ordering makes the first matching root the same from
// one loading to the next.
void TdmAssistTableauImmo::ChargerRepartition() {
    Repartition.clear();
    QSqlQuery requete =
        Requete(QStringLiteral("SELECT TYPE, RACINE, VALEUR FROM IMMOBILISATIONS"
                               " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID ORDER BY TYPE, RACINE"));
    while (TdmModeleModule::Suivant(requete))
        Repartition << TImmob{requete.value(0).toString().trimmed(), requete.value(1).toString(),
                              Colonne(requete, 2)};
}

void TdmAssistTableauImmo::LireRepartition() {
    // The journal reading is opened before the amounts are read, then given the key of each row
    // found: establishment, type and root. EnregistrerRepartitions passes it to StartTrans, so
    // this method has to run before a save.
    m_lecture.Ouvrir();
    ChargerRepartition();
    for (const TImmob& item : std::as_const(Repartition))
        m_lecture.Noter(QStringLiteral("IMMOBILISATIONS"),
                        {EtablissementCourant->Id, item.TYPE, item.RACINE});
}

QList<TSoldesCompteImmo> TdmAssistTableauImmo::OuvrirSoldesCompte(const QString& numero) {
    // The inner join on N leaves out an account without any entry line, while the left join on BE
    // keeps an account that has no opening entry.
    QSqlQuery requete = Requete(
        QStringLiteral(
            "SELECT CCG.COMPTE_CG_ID, N.DEBIT, N.CREDIT, BE.DEBIT, BE.CREDIT FROM COMPTES_CG CCG"
            " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " AND CRP.NUMERO = :NUMERO") +
            JointuresSommes +
            QStringLiteral(" WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID ORDER BY CCG.COMPTE_CG_ID"),
        {{QStringLiteral(":NUMERO"), numero}});
    QList<TSoldesCompteImmo> comptes;
    while (TdmModeleModule::Suivant(requete)) {
        // The year's entries other than the opening ones: every entry less the opening ones (an entry
        // without origin is one of the year's).
        const Montant debitBE = Colonne(requete, 3);
        const Montant creditBE = Colonne(requete, 4);
        // With total debits of 300 and credits of 1000, of which 100 and 400 are opening ones, the
        // row holds DebitOP 200, CreditOP 600 and CreditBE 400.
        comptes << TSoldesCompteImmo{requete.value(0).toInt(), Colonne(requete, 1) - debitBE,
                                     Colonne(requete, 2) - creditBE, creditBE};
    }
    return comptes;
}

// Opening debits take no part in the balance: CreditBE 400, CreditOP 600 and DebitOP 200 give 800.
// An empty list gives zero, and the result is negative when the year's debits exceed the credits.
// SoldeCrediteurRacine applies the same formula to the table; change both together, or the entry
// screen and the table will disagree.
Montant TdmAssistTableauImmo::SoldeCrediteur(const QList<TSoldesCompteImmo>& comptes) {
    Montant solde;
    for (const TSoldesCompteImmo& compte : comptes)
        solde += compte.CreditBE + compte.CreditOP - compte.DebitOP;
    return solde;
}

// The rows returned belong to the module: the caller reads them before the next computation and
// does not keep them. The totals are computed too, so Total() matches these rows.
const QList<const TObjTableau*>& TdmAssistTableauImmo::CalculerLignesSaisie() {
    ReinitialiserTransaction(false);
    m_total = TObjTableau();
    Calculer(OuvrirComptes());
    CalculerTotaux();
    return m_premier;
}

void TdmAssistTableauImmo::EnregistrerRepartitions() {
    // Nothing is deleted: a stored amount whose type and root are missing from Repartition keeps
    // its value.
    dmMain->StartTrans(m_lecture);
    try {
        for (const TImmob& item : std::as_const(Repartition))
            EnregistrerRepartition(item);
        dmMain->CommitTrans();
    } catch (...) {
        // The amounts are saved together or not at all: one that fails undoes those written before
        // it, and the error goes on to the caller.
        AnnulerTransactionOuverte();
        throw;
    }
}

// Looks for the row by establishment, type and root, then updates or inserts it. A zero amount is
// written like any other, and it matters: ChercherRepartition finds it, so the row shows zero
// instead of falling back on the ledger balance.
void TdmAssistTableauImmo::EnregistrerRepartition(const TImmob& item) {
    TParametresSql valeurs{{QStringLiteral(":TYPE"), item.TYPE}, {QStringLiteral(":RACINE"), item.RACINE}};
    const QString cle =
        QStringLiteral(" WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND TYPE = :TYPE AND RACINE = :RACINE");
    QSqlQuery existe = Requete(QStringLiteral("SELECT COUNT(*) FROM IMMOBILISATIONS") + cle, valeurs);
    const bool miseAJour = TdmModeleModule::Suivant(existe) && existe.value(0).toInt() > 0;
    // Added after the existence query, whose text has no :VALEUR; both the update and the insert
    // need it.
    valeurs.insert(QStringLiteral(":VALEUR"), item.VALEUR.versSql());
    Requete(miseAJour ? QStringLiteral("UPDATE IMMOBILISATIONS SET VALEUR = :VALEUR") + cle
                      : QStringLiteral("INSERT INTO IMMOBILISATIONS (ETABLISSEMENT_ID, TYPE, RACINE, VALEUR)"
                                       " VALUES (:ETABLISSEMENT_ID, :TYPE, :RACINE, :VALEUR)"),
            valeurs);
}

// ---- Computation ----------------------------------------------------------------------------------------

QList<TdmAssistTableauImmo::TCompteImmo> TdmAssistTableauImmo::OuvrirComptes() {
    // A fixed-asset account is listed once per root of the installation's table that begins its number.
    QSqlQuery requete = Requete(QStringLiteral(
        "SELECT CRP.NUMERO, CRP.LIBELLE, DA.AMORTISSEMENT, DA.DEPRECIATION, CCG.COMPTE_CG_ID"
        " FROM COMPTES_CG CCG"
        " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
        " AND CRP.NUMERO LIKE '2%'"
        " JOIN DEPRECIATIONS_AMORTISSEMENTS DA"
        " ON LEFT(CRP.NUMERO, CHAR_LENGTH(DA.VALEUR_INITIALE)) = DA.VALEUR_INITIALE"
        " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID ORDER BY CRP.NUMERO, CCG.COMPTE_CG_ID"));
    QList<TCompteImmo> comptes;
    while (TdmModeleModule::Suivant(requete))
        comptes << TCompteImmo{DroiteSansBlancs(requete.value(0).toString()),
                               DroiteSansBlancs(requete.value(1).toString()),
                               requete.value(2).toString().trimmed(), requete.value(3).toString().trimmed(),
                               requete.value(4).toInt()};
    return comptes;
}

void TdmAssistTableauImmo::LireMouvements() {
    // Every general account of class 2 by itself (amortisation and depreciation roots included).
    m_sommes.clear();
    // Selected by the account's own number, not by its reference number, since the helpers that
    // read m_sommes match roots against that own number.
    QSqlQuery requete =
        Requete(QStringLiteral("SELECT CCG.COMPTE_CG_ID, CCG.NUMERO, N.DEBIT, N.CREDIT, BE.DEBIT, BE.CREDIT"
                               " FROM COMPTES_CG CCG") +
                JointuresSommes +
                QStringLiteral(" WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CCG.NUMERO LIKE '2%'"));
    while (TdmModeleModule::Suivant(requete)) {
        TSommesGenerales sommes;
        sommes.Numero = requete.value(1).toString().trimmed();
        sommes.DebitBE = Colonne(requete, 4);
        sommes.CreditBE = Colonne(requete, 5);
        // Every entry less the opening ones, as in OuvrirSoldesCompte: total debits of 900 with
        // 250 at opening leave 650 for the year.
        sommes.DebitOP = Colonne(requete, 2) - sommes.DebitBE;
        sommes.CreditOP = Colonne(requete, 3) - sommes.CreditBE;
        m_sommes.insert(requete.value(0).toInt(), sommes);
    }
}

void TdmAssistTableauImmo::LireTransferts() {
    // Each line of a fixed-asset account with, over the other lines of its entry: whether one credits a
    // 237 or 238 account while it is a debit (an advance brought into the asset), and whether one debits
    // a class 2 account while it is not (an advance given to an asset). A line counts once whatever the
    // number of such lines in its entry.
    m_transferts.clear();
    // L also runs over the line L0 itself, which cannot raise the second flag: it would need a
    // debit both zero and not zero. Grouping by line folds the joined rows into one: a debit of
    // 500 on 2313 against two credits of 238, 300 and 200, makes two rows but adds 500 once to
    // Hausses.
    QSqlQuery requete = Requete(
        QStringLiteral("SELECT L0.COMPTE_CG_ID, MAX(L0.DEBIT), MAX(L0.CREDIT),"
                       " MAX(COALESCE(L0.DEBIT, 0) <> 0 AND COALESCE(L.CREDIT, 0) <> 0"
                       " AND (C.NUMERO LIKE '237%' OR C.NUMERO LIKE '238%')),"
                       " MAX(COALESCE(L0.DEBIT, 0) = 0 AND COALESCE(L.DEBIT, 0) <> 0 AND C.NUMERO LIKE '2%')"
                       " FROM COMPTES_CG C0"
                       " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = C0.COMPTE_REFERENCE_ID"
                       " AND (CRP.NUMERO LIKE '205%' OR CRP.NUMERO LIKE '21%' OR CRP.NUMERO LIKE '23%'"
                       " OR CRP.NUMERO LIKE '26%' OR CRP.NUMERO LIKE '27%')"
                       " JOIN LIGNES_ECRITURES L0 ON L0.COMPTE_CG_ID = C0.COMPTE_CG_ID"
                       " JOIN LIGNES_ECRITURES L ON L.ECRITURE_ID = L0.ECRITURE_ID"
                       " JOIN COMPTES_CG C ON C.COMPTE_CG_ID = L.COMPTE_CG_ID"
                       " WHERE C0.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " GROUP BY L0.LIGNE_ECRITURE_ID, L0.COMPTE_CG_ID"));
    while (TdmModeleModule::Suivant(requete)) {
        const bool hausse = requete.value(3).toInt() != 0;
        const bool baisse = requete.value(4).toInt() != 0;
        if (!hausse && !baisse)
            continue;
        // The subscript creates the account's entry at its first transfer; accounts without any
        // have no entry, and CalculerLigne then reads zero amounts.
        TTransferts& transferts = m_transferts[requete.value(0).toInt()];
        if (hausse)
            transferts.Hausses += Colonne(requete, 1);
        if (baisse)
            transferts.Baisses += Colonne(requete, 2);
    }
}

QHash<QString, TMontantsBudget> TdmAssistTableauImmo::LireMontantsBudget(const QList<TCompteImmo>& comptes) {
    // The expenses and receipts of the budget account of each reference number. Only the numbers the
    // establishment's budget holds can have any: the others are 0 without asking.
    QSet<QString> numeros;
    for (const TCompteImmo& compte : comptes)
        if (!Groupe(compte.Numero).isEmpty())
            numeros.insert(compte.Numero);
    if (numeros.isEmpty())
        return {};
    // This query does not go through Requete, so it binds the establishment itself.
    const auto requete = OuvrirRequeteBudget(
        QStringLiteral("SELECT DISTINCT CR.NUMERO FROM COMPTES C"
                       " JOIN COMPTES_REFERENCES CR ON CR.COMPTE_REFERENCE_ID = C.COMPTE_REFERENCE_ID"
                       " WHERE C.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CR.NUMERO LIKE '2%'"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
    QStringList budgetes;
    while (TdmModeleModule::Suivant(*requete)) {
        const QString numero = DroiteSansBlancs(requete->value(0).toString());
        if (numeros.contains(numero))
            budgetes << numero;
    }
    if (budgetes.isEmpty())
        return {};
    TLectureMontantsBudget lecture;
    lecture.Cle = TCleMontantsBudget::Numero;
    lecture.Numeros = budgetes;
    // One reading is asked for, so its result is at index 0. A number missing from it reads as
    // default amounts in CalculerLigne.
    return MontantsBudgetParCle({lecture}).value(0);
}

// Turns the accounts, sorted by reference number, into one row per number. The first account of a
// number brings the budget, opening, amortisation and depreciation amounts; the following ones add
// only their transfers.
void TdmAssistTableauImmo::Calculer(const QList<TCompteImmo>& comptes) {
    m_cles.clear();
    m_premier.clear();
    m_second.clear();
    m_totauxFamilles.clear();
    // The ledger sums, transfers and budget must be read before the loop, as CalculerLigne works
    // from them alone and runs no query.
    LireMouvements();
    LireTransferts();
    const QHash<QString, TMontantsBudget> budget = LireMontantsBudget(comptes);

    // The previous number: the reference number of the last row taken as a new one. The rows of a
    // reference number that follow it share its budget amounts, opening debit and depreciation.
    QString precedent;
    for (const TCompteImmo& compte : comptes) {
        TObjTableau ligne;
        if (!CalculerLigne(compte, precedent, budget, ligne))
            continue;
        const auto existante = m_cles.find(ligne.GroupBreak);
        if (existante != m_cles.end()) {
            // Another general account of the same reference number adds its own transfers.
            existante->MontantNet += ligne.MontantNet;
            // Amortisation and depreciation were already deducted once for the number. A row with
            // net 1000, amortisation 300 and depreciation 100 has a residual value of 600; a
            // second account with transfers of 200 makes it net 1200 and residual 800.
            existante->Residuelle += ligne.MontantNet;
            continue;
        }
        const bool premierTableau = ligne.GroupBreak.startsWith(QLatin1String("P1"));
        // An empty row of the first table is dropped before "precedent" moves, so the next account
        // of the same number still counts as new and takes the budget and opening amounts. The
        // other groups keep their empty rows until the final loop, because a later account may
        // fill them.
        if (premierTableau && ligne.MontantNet.estNul() && ligne.AmortNet.estNul() &&
            ligne.DepreNet.estNul() && ligne.ANeutralise.estNul() && ligne.AReel.estNul())
            continue;
        precedent = ligne.CompteRef;
        // Families 23, 26 and 27 show no amortisation in their residual value, even when AmortNet
        // was filled from a root: net 1000 and depreciation 100 give 900.
        const bool sansAmortissement = ligne.CompteRef.startsWith(QLatin1String("23")) ||
                                       ligne.CompteRef.startsWith(QLatin1String("26")) ||
                                       ligne.CompteRef.startsWith(QLatin1String("27"));
        ligne.Residuelle = sansAmortissement ? ligne.MontantNet - ligne.DepreNet
                                             : ligne.MontantNet - ligne.AmortNet - ligne.DepreNet;
        m_cles.insert(ligne.GroupBreak, ligne);
    }
    // A row of the second table prints when it shows some amount once every general account of its
    // reference number has added its own.
    for (const TObjTableau& ligne : std::as_const(m_cles)) {
        if (ligne.GroupBreak.startsWith(QLatin1String("P1")))
            m_premier << &ligne;
        else if (!ligne.MontantNet.estNul() || !ligne.DepreNet.estNul() || !ligne.Residuelle.estNul())
            m_second << &ligne;
    }
}

// Fills the row from one account without touching the module's state. Calculer uses the whole row
// when the number is new, and only its net amount when the number already has a row.
bool TdmAssistTableauImmo::CalculerLigne(const TCompteImmo& compte, const QString& precedent,
                                         const QHash<QString, TMontantsBudget>& budget,
                                         TObjTableau& ligne) const {
    ligne.CompteRef = compte.Numero;
    ligne.CompteLib = compte.Libelle;
    const QString groupe = Groupe(ligne.CompteRef);
    if (groupe.isEmpty())
        return false;
    const bool nouveau = ligne.CompteRef != precedent;
    if (nouveau) {
        // Liquidated charges less refunds, receipts less their cancellations.
        const TMontantsBudget montants = budget.value(ligne.CompteRef);
        // For example, liquidations 1000, refunds 100, opening debit 500, receipts 50 and
        // cancellations 10 give 1000 - 100 + 500 - 40 = 1360.
        ligne.MontantNet = montants.Liquidations - montants.Reversements + DebitOuverture(ligne.CompteRef) -
                           (montants.Recettes - montants.Annulations);
    }
    // Compared for equality: a number such as 2751 takes the transfer branch. Number 275 follows
    // the year's debits less credits instead of its transfers.
    if (ligne.CompteRef == QLatin1String("275")) {
        ligne.MontantNet += Mouvements275();
    } else {
        const TTransferts transferts = m_transferts.value(compte.CompteCgId);
        ligne.MontantNet += transferts.Hausses;
        if (EstTransfert(ligne.CompteRef))
            ligne.MontantNet -= transferts.Baisses;
    }

    // The distributed share comes first, even at zero: with an "A" amount of 250 for 2181, the
    // balance of the amortisation root is not read. With neither share nor root, the amount stays
    // zero.
    if (const TImmob* item = ChercherRepartition(QStringLiteral("A"), ligne.CompteRef))
        ligne.AmortNet = item->VALEUR;
    else if (!compte.NumeroAmort.isEmpty())
        ligne.AmortNet = SoldeCrediteurRacine(compte.NumeroAmort);

    // Outside the first table, a later account of the same number skips the search, since its row
    // is merged for the net amount alone.
    if (groupe == QLatin1String("P1") || nouveau) {
        if (const TImmob* item = ChercherRepartition(QStringLiteral("D"), ligne.CompteRef)) {
            ligne.DepreNet = item->VALEUR;
        } else if (!compte.NumeroDepre.isEmpty()) {
            ligne.DepreNet = SoldeCrediteurRacine(compte.NumeroDepre);
            // Noted only when the amount is a root's whole balance, so that CalculerTotaux can
            // count that balance once; a distributed share leaves it empty.
            ligne.RacineDepre = compte.NumeroDepre;
        }
    }

    if (const TImmob* item = ChercherRepartition(QStringLiteral("AN"), ligne.CompteRef))
        ligne.ANeutralise = item->VALEUR;
    // An amortisation of 300 with 120 neutralised leaves 180. Nothing bounds the result, which is
    // negative when more is neutralised than amortised.
    ligne.AReel = ligne.AmortNet - ligne.ANeutralise;
    ligne.GroupBreak = groupe + ligne.CompteRef;
    ligne.Residuelle = ligne.MontantNet;
    return true;
}

// Requires the rows of Calculer and a freshly reset m_total, as it only adds to it; the family
// totals were cleared by Calculer.
void TdmAssistTableauImmo::CalculerTotaux() {
    for (const TObjTableau* ligne : std::as_const(m_premier)) {
        m_total.MontantNet += MontantAffiche(ligne->MontantNet);
        m_total.AmortNet += MontantAffiche(ligne->AmortNet);
        m_total.DepreNet += MontantAffiche(ligne->DepreNet);
        m_total.ANeutralise += MontantAffiche(ligne->ANeutralise);
        m_total.AReel += MontantAffiche(ligne->AReel);
        m_total.Residuelle += MontantAffiche(ligne->Residuelle);
    }
    // A family's depreciation: each depreciation root once, since every line of a root carries the
    // root's whole balance.
    QHash<QString, QSet<QString>> racinesVues;
    for (const TObjTableau* ligne : std::as_const(m_second)) {
        // Group code and first two digits: "P22313" gives "P223", the key TotalFamille expects for
        // a filled table.
        const QString famille = ligne->GroupBreak.left(4);
        TTotalFamille& total = m_totauxFamilles[famille];
        total.Net += MontantAffiche(ligne->MontantNet);
        // A row without a root is counted under its own number, so distributed shares are added
        // row by row.
        const QString racine = ligne->RacineDepre.isEmpty() ? ligne->CompteRef : ligne->RacineDepre;
        if (!ligne->DepreNet.estNul() && !racinesVues[famille].contains(racine)) {
            racinesVues[famille].insert(racine);
            total.Depre += MontantAffiche(ligne->DepreNet);
        }
        // Taken from the family's totals, not from the rows' residual values. Rows of net 1000 and
        // 500 sharing a root of 400 show 600 and 100, yet the family gives 1500 - 400 = 1100, the
        // root being deducted once.
        total.Residuelle = total.Net - total.Depre;
    }
}

void TdmAssistTableauImmo::RemplirVide() {
    // The blank form: no account is read; the first table prints blank lines only.
    m_premier.clear();
    m_second.clear();
    m_totauxFamilles.clear();
    m_familles.clear();
    const struct {
        const char* numero;
        const char* libelle;
        const char* cle;
    } familles[] = {{"23", "Immobilisations en cours", "P2"},
                    {"26", "Participations et créances ...", "P3"},
                    {"27", "Autres immobilisations fin ...", "P4"}};
    for (const auto& f : familles) {
        TObjTableau famille;
        famille.CompteRef = QString::fromLatin1(f.numero);
        famille.CompteLib = QString::fromUtf8(f.libelle);
        famille.GroupBreak = QString::fromLatin1(f.cle);
        m_familles << famille;
    }
    // Addresses are taken in a second loop, once m_familles is complete: appending to the list may
    // move its elements and would leave earlier pointers dangling.
    for (const TObjTableau& famille : std::as_const(m_familles))
        m_second << &famille;
}

// Adds the accounts whose own number begins with the root: "2181" takes 2181 itself as well as
// 21812. No match gives zero.
Montant TdmAssistTableauImmo::DebitOuverture(const QString& racine) const {
    Montant debit;
    for (const TSommesGenerales& sommes : m_sommes)
        if (sommes.Numero.startsWith(racine))
            debit += sommes.DebitBE;
    return debit;
}

// Unlike OuvrirSoldesCompte, which wants an exact reference number, this takes every account whose
// own number begins with the root. Opening debits are left out here too.
Montant TdmAssistTableauImmo::SoldeCrediteurRacine(const QString& racine) const {
    Montant solde;
    for (const TSommesGenerales& sommes : m_sommes)
        if (sommes.Numero.startsWith(racine))
            solde += sommes.CreditOP + sommes.CreditBE - sommes.DebitOP;
    return solde;
}

// The opening debit is not included, as CalculerLigne already adds it through DebitOuverture: year
// debits of 700 and credits of 200 give 500.
Montant TdmAssistTableauImmo::Mouvements275() const {
    Montant mouvements;
    for (const TSommesGenerales& sommes : m_sommes)
        if (sommes.Numero.startsWith(QLatin1String("275")))
            mouvements += sommes.DebitOP - sommes.CreditOP;
    return mouvements;
}

// Returns the first item of the type whose root begins the number, so "2181" serves 21812 too, or
// nullptr, on which the caller turns to the ledger. The pointer leads into Repartition and lasts
// until that list changes.
const TImmob* TdmAssistTableauImmo::ChercherRepartition(const QString& type, const QString& compteRef) const {
    for (const TImmob& item : Repartition) {
        const QString racine = item.RACINE.trimmed();
        // An empty root has to be excluded, since every string starts with an empty one and the
        // item would apply to all accounts.
        if (item.TYPE == type && !racine.isEmpty() && compteRef.startsWith(racine))
            return &item;
    }
    return nullptr;
}
