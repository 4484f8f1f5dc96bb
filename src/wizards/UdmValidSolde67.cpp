/*
 * Decides whether the prepared closing entries of classes 6 and 7 may still be validated, then
 * copies them into the ledger. ControlerValidation comes first, because ValiderEcritures repeats
 * none of its tests. The proposals are found through the Ordanel's identifier, and each one
 * becomes a ledger entry with its own lines. The Ordanel is marked last, once all the entries are
 * in place.
 */
#include "UdmValidSolde67.h"

#include "MessageKelm.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmAssistSolde67.h"
#include "UdmMain.h"

#include <QSqlQuery>

TdmValidSolde67::TdmValidSolde67(QObject* owner) : TdmTavoModIB(owner) {}

TdmValidSolde67::~TdmValidSolde67() = default;

// The tests run in order and the first refusal ends them, so the user sees one reason at a time.
// The balance query comes last, when proposals are known to exist.
bool TdmValidSolde67::ControlerValidation() {
    const TOrdanel& ordanel = EtablissementCourant->Ordanel;
    // qrControleRG0: the proposals, then the last session validation.
    if (ordanel.Solde67() ||
        !ExisteDonnees(
            QStringLiteral("SELECT 1 FROM ECRITURES_SOLDES WHERE ORDANEL_ID = :ORDANEL_ID LIMIT 1"),
            {{QStringLiteral(":ORDANEL_ID"), ordanel.Id()}})) {
        // The same message serves both cases: the Ordanel is already closed, or it has no proposal
        // to validate.
        dmMain->GetMessage(713);
        return false;
    }
    if (!ControlerSolde67NonEffectue())
        return false;
    // The new entries will be dated DateTravail and numbered after the existing ones, so a later
    // validation date would put numbers and dates out of step. The comparison is strict: an entry
    // validated on the working date itself does not block, nor does one whose DATE_VALIDATION is
    // NULL.
    if (ExisteDonnees(QStringLiteral("SELECT 1 FROM ECRITURES WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                                     " AND DATE_VALIDATION > :DATE_TRAVAIL LIMIT 1"),
                      {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id},
                       {QStringLiteral(":DATE_TRAVAIL"), DateTravail}})) {
        dmMain->GetMessage(774);
        return false;
    }
    // The ledger may have moved since the preparation: proposals that no longer balance the accounts
    // would leave classes 6 and 7 unbalanced while the Ordanel says they are.
    if (!PropositionsSoldentClasses67()) {
        AfficherMessage(
            QStringLiteral("Les propositions d'écritures de solde ne soldent plus les comptes des "
                           "classes 6 et 7 : la comptabilité a évolué depuis leur préparation.\n"
                           "Vous devez refaire la préparation du solde des classes 6 et 7."),
            mtWarning, mbOK);
        return false;
    }
    return true;
}

// Looks for one account whose ledger lines and proposed lines do not add up to zero. A ledger
// debit of 500 counts as -500 and a proposed credit of 500 as +500, giving 0; if another debit of
// 20 is posted afterwards, the sum is -20 and the answer is false. With neither lines nor
// proposals it is true, so it does not prove that proposals exist.
bool TdmValidSolde67::PropositionsSoldentClasses67() {
    // UNION ALL matters: a plain UNION would merge identical lines, and two debits of 100 on one
    // account would count once. IFNULL matters too, since a NULL side would make the whole
    // difference NULL and SUM would skip that line.
    return !ExisteDonnees(
        QStringLiteral(
            "SELECT 1 FROM ("
            "SELECT LEC.COMPTE_CG_ID, IFNULL(LEC.CREDIT, 0) - IFNULL(LEC.DEBIT, 0) AS SOLDE"
            " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CCG.CLASSE IN ('6', '7')"
            " UNION ALL"
            " SELECT LES.COMPTE_CG_ID, IFNULL(LES.CREDIT, 0) - IFNULL(LES.DEBIT, 0)"
            " FROM ECRITURES_SOLDES ES"
            " JOIN LIGNES_ECRITURES_SOLDES LES ON LES.ECRITURE_SOLDE_ID = ES.ECRITURE_SOLDE_ID"
            " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = LES.COMPTE_CG_ID AND CCG.CLASSE IN ('6', '7')"
            " WHERE ES.ORDANEL_ID = :ORDANEL_ID"
            ") X GROUP BY X.COMPTE_CG_ID HAVING SUM(X.SOLDE) <> 0 LIMIT 1"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id},
         {QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()}});
}

// Needs a successful ControlerValidation and the caller's open transaction: a failure halfway
// leaves entries already inserted, which only a rollback removes.
void TdmValidSolde67::ValiderEcritures() {
    const TOrdanel& ordanel = EtablissementCourant->Ordanel;
    QSqlQuery qrSelectEcritures(ConnexionPrincipale());
    Executer(qrSelectEcritures,
             QStringLiteral("SELECT ECRITURE_SOLDE_ID FROM ECRITURES_SOLDES WHERE ORDANEL_ID = :ORDANEL_ID"
                            " ORDER BY NUMERO"),
             {{QStringLiteral(":ORDANEL_ID"), ordanel.Id()}});
    // The identifiers are all read before the first insert. Their NUMERO order fixes the ledger
    // numbers: with 120 as the highest entry, three proposals become 121, 122 and 123.
    QList<int> propositions;
    while (Suivant(qrSelectEcritures))
        propositions << qrSelectEcritures.value(0).toInt();

    QSqlQuery qrMiseAJour(ConnexionPrincipale());
    for (int proposition : propositions) {
        // Read just before its insert: successive entries take successive numbers.
        const int numero = MaxValeur(TMaxValeur::NumeroEcriture) + 1;
        // Taken before the insert because the entry's lines must carry the same identifier in the
        // second statement.
        const int ecriture = dmMain->NouvelIdentifiant();
        // The journal is bound as a NULL of integer type, so these entries belong to no general
        // journal. Entry date and validation date are both the working date, which makes the entry
        // validated from the start.
        Executer(qrMiseAJour,
                 QStringLiteral(
                     "INSERT INTO ECRITURES (ECRITURE_ID, ETABLISSEMENT_ID, JOURNAL_GENERAL_ID, VALEURS,"
                     " BILAN_ENTREE, NUMERO_BROUILLARD, DATE_SAISIE, NUMERO_ECRITURE, DATE_VALIDATION,"
                     " ORIGINE) VALUES (:ECRITURE_ID, :ETABLISSEMENT_ID, :JOURNAL_GENERAL_ID, 'G', 'N',"
                     " 0, :DATE_SAISIE, :NUMERO_ECRITURE, :DATE_VALIDATION, 'VZ')"),
                 {{QStringLiteral(":ECRITURE_ID"), ecriture},
                  {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id},
                  {QStringLiteral(":JOURNAL_GENERAL_ID"), QVariant(QMetaType::fromType<int>())},
                  {QStringLiteral(":DATE_SAISIE"), DateTravail},
                  {QStringLiteral(":NUMERO_ECRITURE"), numero},
                  {QStringLiteral(":DATE_VALIDATION"), DateTravail}});
        // The entry's lines, each under a new identifier of the server's generator (TdmMain's), in one
        // statement: the reference right-trimmed, a NULL side kept.
        Executer(
            qrMiseAJour,
            QStringLiteral(
                "INSERT INTO LIGNES_ECRITURES (LIGNE_ECRITURE_ID, ECRITURE_ID, COMPTE_CG_ID,"
                " FICHE_DE_COMPTE_ID, NUMERO_LIGNE, REFERENCE, DEBIT, CREDIT)"
                " SELECT GEN_ID(), :ECRITURE_ID, COMPTE_CG_ID, NULL, NUMERO_LIGNE, RTRIM(REFERENCE),"
                " DEBIT, CREDIT FROM LIGNES_ECRITURES_SOLDES WHERE ECRITURE_SOLDE_ID = :ECRITURE_SOLDE_ID"
                " ORDER BY NUMERO_LIGNE"),
            {{QStringLiteral(":ECRITURE_ID"), ecriture},
             {QStringLiteral(":ECRITURE_SOLDE_ID"), proposition}});
    }
    // Comes after the loop, so that the Ordanel is not marked while entries are still to be
    // copied. An empty list would reach this line too, which is why the existence of proposals has
    // to be checked beforehand.
    MajSolde67(ordanel.Id(), TModeSolde67::Validation);
}
