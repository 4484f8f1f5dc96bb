/*
 * Checks that the balances of certain accounts, and of the securities accounts, are justified by
 * saved developments, and cleans up those that no longer apply. For balances the order is fixed:
 * load the accounts, merge subdivisions of one reference account, then match each entry with its
 * development, because the match depends on whether the entry was merged. The list of TCompteDev
 * carries the state from step to step and shrinks on the way. Despite their names, the checks
 * write: they clear printed flags and delete developments. Clearing a flag also unmarks the
 * matching document of the return.
 */
#include "UdmTavoModIB.h"

#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

using namespace CalculsSql;

namespace {

// The EDITE columns hold 'O' or 'N'; LireDeveloppements turns 'O' back into true.
QString OuiNon(bool valeur) {
    return valeur ? QStringLiteral("O") : QStringLiteral("N");
}

// A saved balance development, with the sums of its lines.
struct TDeveloppement {
    int Id = 0;
    int CompteCgId = 0;        // 0 for a grouped development
    int CompteReferenceId = 0; // the reference account of a grouped development, 0 otherwise
    int ReferenceDuCompte = 0; // the reference account of the account of an account development
    bool Edite = false;
    // Amounts justified by an attached statement; DeveloppementConforme takes them off the account
    // before comparing it with the lines.
    Montant EtatJointDebit;
    Montant EtatJointCredit;
    Montant DebitLignes;
    Montant CreditLignes;
};

// The accounts to justify: 'ZJUST' accounts always, 'SJUST' accounts unless they carry 'ZJUST' too,
// never 'NTAVO' accounts; only accounts with lines. Every line of an account counts in its totals, those
// of the opening entries ('BE') in its opening totals too. The totals are summed by account on the lines
// alone (a derived table the server sums account by account on the covering index of the lines), the
// opening ones from the establishment's opening entries, few: no line has to reach its entry.
const QString ComptesAJustifier = QStringLiteral(
    "SELECT CCG.COMPTE_CG_ID, CCG.COMPTE_REFERENCE_ID, CCG.NUMERO, CRP.NUMERO, CCG.LIBELLE, CRP.LIBELLE,"
    " CCG.SUBDIVISION,"
    " CASE WHEN EXISTS (SELECT 1 FROM AUTORISE_COMPTE AUZ WHERE AUZ.COMPTE_REFERENCE_ID = "
    "CCG.COMPTE_REFERENCE_ID"
    " AND AUZ.AUTORISATION_ID = 'ZJUST') THEN 'ZJUST' ELSE 'SJUST' END,"
    " CAST(T.DEBIT AS DECIMAL(19,5)), CAST(T.CREDIT AS DECIMAL(19,5)),"
    " CAST(IFNULL(B.DEBIT, 0) AS DECIMAL(19,5)), CAST(IFNULL(B.CREDIT, 0) AS DECIMAL(19,5))"
    " FROM COMPTES_CG CCG"
    " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
    " JOIN (SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS DEBIT, SUM(LEC.CREDIT) AS CREDIT"
    " FROM LIGNES_ECRITURES LEC GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    " LEFT JOIN (SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS DEBIT, SUM(LEC.CREDIT) AS CREDIT"
    " FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
    " WHERE ECR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND ECR.ORIGINE = 'BE'"
    " GROUP BY LEC.COMPTE_CG_ID) B ON B.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
    " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
    " AND EXISTS (SELECT 1 FROM AUTORISE_COMPTE AUC WHERE AUC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
    " AND AUC.AUTORISATION_ID IN ('ZJUST', 'SJUST'))"
    " AND NOT EXISTS (SELECT 1 FROM AUTORISE_COMPTE AUN WHERE AUN.COMPTE_REFERENCE_ID = "
    "CCG.COMPTE_REFERENCE_ID"
    " AND AUN.AUTORISATION_ID = 'NTAVO')"
    " ORDER BY CCG.NUMERO, CCG.SUBDIVISION");

// Reads in one query all the developments the check may need. A grouped development comes back
// once for each account of its reference, with the same id and sums each time, so taking the first
// match is enough.
QList<TDeveloppement> LireDeveloppements(const TdmTavoModIB& module) {
    const QString colonnes =
        QStringLiteral("SELECT DEV.DEVELOPPEMENT_ID, DEV.COMPTE_CG_ID, DEV.COMPTE_REFERENCE_ID, "
                       "CCG.COMPTE_REFERENCE_ID, DEV.EDITE,"
                       " DEV.ETAT_JOINT_DEBIT, DEV.ETAT_JOINT_CREDIT,"
                       " (SELECT CAST(SUM(LDE.DEBIT) AS DECIMAL(19,5)) FROM LIGNES_DEVELOPPEMENTS LDE"
                       " WHERE LDE.DEVELOPPEMENT_ID = DEV.DEVELOPPEMENT_ID),"
                       " (SELECT CAST(SUM(LDE.CREDIT) AS DECIMAL(19,5)) FROM LIGNES_DEVELOPPEMENTS LDE"
                       " WHERE LDE.DEVELOPPEMENT_ID = DEV.DEVELOPPEMENT_ID)"
                       " FROM DEVELOPPEMENTS DEV");
    // The developments of the establishment's accounts, then the grouped developments of the
    // establishment, one row per account of their reference account.
    const QString sql =
        colonnes +
        QStringLiteral(" JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = DEV.COMPTE_CG_ID"
                       " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " UNION ALL ") +
        colonnes +
        QStringLiteral(" JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = DEV.COMPTE_REFERENCE_ID"
                       " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " WHERE DEV.COMPTE_CG_ID IS NULL AND DEV.ETABLISSEMENT_ID = :ETABLISSEMENT_ID");
    // Both halves of the union use the same establishment parameter, so one set of parameters
    // serves the whole query.
    QSqlQuery requete;
    module.AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, sql, ParametresEtablissement());
    QList<TDeveloppement> developpements;
    while (TdmModeleModule::Suivant(requete)) {
        TDeveloppement dev;
        dev.Id = requete.value(0).toInt();
        // A NULL account marks a grouped development. The key that does not apply is forced to 0,
        // even if the row holds a reference account as well.
        const bool groupe = requete.value(1).isNull();
        dev.CompteCgId = groupe ? 0 : requete.value(1).toInt();
        dev.CompteReferenceId = groupe ? requete.value(2).toInt() : 0;
        // Filled for both kinds. It lets the check find the account developments that lie under a
        // reference account once its accounts are merged.
        dev.ReferenceDuCompte = requete.value(3).toInt();
        dev.Edite = requete.value(4).toString() == QLatin1String("O");
        dev.EtatJointDebit = MontantColonne(requete, 5);
        dev.EtatJointCredit = MontantColonne(requete, 6);
        dev.DebitLignes = MontantColonne(requete, 7);
        dev.CreditLignes = MontantColonne(requete, 8);
        developpements << dev;
    }
    return developpements;
}

// Returns a copy of the first match, which stays usable whatever happens to the lists afterwards.
std::optional<TDeveloppement> Trouver(const QList<TDeveloppement>& developpements,
                                      const std::function<bool(const TDeveloppement&)>& critere) {
    const auto it = std::find_if(developpements.cbegin(), developpements.cend(), critere);
    return it == developpements.cend() ? std::nullopt : std::optional<TDeveloppement>(*it);
}

// The deletions of the check go in a transaction: the caller's, or one of its own.
void AssurerTransaction() {
    // Called just before a write, so a check that changes nothing opens no transaction. A
    // transaction already open is joined, not nested.
    if (!dmMain->EnTransaction())
        dmMain->StartTrans(true);
}

// Valid for a merged entry too: its accounts all lean the same way, so the sum is nil only if each
// of them is nil.
bool SoldeNul(const TCompteDev& compte) {
    return compte.Debit == compte.Credit;
}

} // namespace

// Replaces the content of the list and returns false when there is nothing to justify. Entries
// come in account number order, which RegrouperCompte needs because it compares neighbours only.
// The fields about the development are filled later, by VerifierDeveloppementsSoldes.
bool TdmTavoModIB::ChargerComptesAJustifier(QList<TCompteDev>& liste) {
    liste.clear();
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, ComptesAJustifier, ParametresEtablissement());
    while (TdmModeleModule::Suivant(requete)) {
        TCompteDev compte;
        compte.CompteCgId = requete.value(0).toInt();
        compte.CompteReferenceId = requete.value(1).toInt();
        compte.Numero = requete.value(2).toString().trimmed();
        compte.NumeroReference = requete.value(3).toString();
        compte.Libelle = requete.value(4).toString();
        compte.LibelleReference = requete.value(5).toString();
        compte.Subdivision = requete.value(6).toString() == QLatin1String("O");
        compte.Autorisation = requete.value(7).toString();
        compte.Debit = MontantColonne(requete, 8);
        compte.Credit = MontantColonne(requete, 9);
        compte.DebitBE = MontantColonne(requete, 10);
        compte.CreditBE = MontantColonne(requete, 11);
        liste << compte;
    }
    return !liste.isEmpty();
}

void TdmTavoModIB::RegrouperComptes(QList<TCompteDev>& liste) {
    // Some editions let the reference plan forbid the grouping of an account.
    QSet<int> nonRegroupables;
    // With a CodeReseau of 0 the set stays empty and no account is barred from grouping.
    if (CodeReseau != 0) {
        QSqlQuery requete;
        AffecterConnexion(requete, true);
        TdmModeleModule::Executer(requete, QStringLiteral("SELECT COMPTE_REFERENCE_ID FROM AUTORISE_COMPTE"
                                                          " WHERE AUTORISATION_ID = 'NRGRP'"));
        while (TdmModeleModule::Suivant(requete))
            nonRegroupables.insert(requete.value(0).toInt());
    }
    // The size is read again on each turn because RegrouperCompte may remove entries. It always
    // returns a position beyond the one it was given, so the loop ends.
    qsizetype index = 0;
    while (index < liste.size())
        index = RegrouperCompte(liste, index, nonRegroupables);
}

// Tries to merge the run of entries that starts at index and share its reference account, and
// returns the position to continue from. The list is changed only if the whole run can be merged.
qsizetype TdmTavoModIB::RegrouperCompte(QList<TCompteDev>& liste, qsizetype index,
                                        const QSet<int>& nonRegroupables) {
    // This reference into the list stays valid until the removal at the end, as nothing is
    // inserted or removed before it.
    TCompteDev& premier = liste[index];
    if (!premier.Subdivision || nonRegroupables.contains(premier.CompteReferenceId))
        return index + 1;
    // After the loop fin is one past the last entry of the run. It equals index + 1 when the
    // account stands alone.
    qsizetype fin = index + 1;
    while (fin < liste.size() && liste.at(fin).CompteReferenceId == premier.CompteReferenceId)
        ++fin;
    // The accounts are grouped only when their balances, and their opening balances, all go the same way.
    std::optional<bool> sensSolde;
    std::optional<bool> sensOuverture;
    // The first balance that is not nil sets the direction and nil ones agree with either. With
    // +100, 0 and -40, the first sets debit, the second passes and the third is refused.
    const auto memeSens = [](std::optional<bool>& sens, const Montant& solde) {
        if (solde.estNul())
            return true;
        const bool debiteur = !solde.estNegatif();
        if (!sens)
            sens = debiteur;
        return *sens == debiteur;
    };
    for (qsizetype i = index; i < fin; ++i) {
        const TCompteDev& compte = liste.at(i);
        // On a refusal the whole run is skipped. Going on from index + 1 instead could merge just
        // the tail: with -40, +100 and +20, the last two would wrongly pass for the full reference
        // account. Closing and opening directions are followed separately, so a debit opening with
        // a credit closing is no obstacle.
        if (!memeSens(sensSolde, compte.Debit - compte.Credit) ||
            !memeSens(sensOuverture, compte.DebitBE - compte.CreditBE))
            return fin;
    }
    // The first entry becomes the merged one and takes the number and label of the reference
    // account. This also happens to a subdivision that is alone in its run, which is then matched
    // with a grouped development. CompteCgId keeps the first account's value and no longer
    // identifies the entry.
    premier.Numero = premier.NumeroReference.trimmed();
    premier.Libelle = premier.LibelleReference;
    premier.Regroupe = true;
    // Starts after the first entry, whose amounts are already in the totals: debits of 100, 50 and
    // 30 end as 180 on it.
    for (qsizetype i = index + 1; i < fin; ++i) {
        const TCompteDev& compte = liste.at(i);
        premier.Debit += compte.Debit;
        premier.Credit += compte.Credit;
        premier.DebitBE += compte.DebitBE;
        premier.CreditBE += compte.CreditBE;
    }
    // Removes the entries just added up, none for a run of one. The entry kept is at index, so the
    // next one to look at is at index + 1.
    liste.remove(index + 1, fin - index - 1);
    return index + 1;
}

// Only the net amounts have to agree. For a debit of 500 with 120 in the attached statement and a
// credit of 100 with none, 380 - 100 = 280 is expected; lines of 300 to debit and 20 to credit
// give 280 and conform.
bool TdmTavoModIB::DeveloppementConforme(const TCompteDev& compte) {
    return (compte.Debit - compte.EtatJointDebit) - (compte.Credit - compte.EtatJointCredit) ==
           compte.DebitLignes - compte.CreditLignes;
}

// Fills each entry from its development, removes entries with nothing to justify and returns true
// when all those left are coherent. The list must already have been through RegrouperComptes. A
// transactionAppelant of 0 means the method handles the transaction itself; with any other value
// the commit is left to the caller, even for a transaction opened here.
bool TdmTavoModIB::VerifierDeveloppementsSoldes(QList<TCompteDev>& liste, int transactionAppelant) {
    if (transactionAppelant == 0)
        ReinitialiserTransaction(false);
    // A snapshot read once. Deletions made in the loop do not alter it, so a later entry can still
    // find a development that is already gone; deleting it again affects no row.
    const QList<TDeveloppement> developpements = LireDeveloppements(*this);
    if (developpements.isEmpty()) {
        // Nothing is justified: an 'SJUST' account without balance has nothing to justify this year.
        liste.removeIf([](const TCompteDev& compte) {
            return compte.Autorisation == QLatin1String("SJUST") && SoldeNul(compte);
        });
        // True here means that no account is left to justify. Nothing has been written, so there
        // is nothing to commit.
        return liste.isEmpty();
    }
    qsizetype index = 0;
    while (index < liste.size()) {
        TCompteDev& compte = liste[index];
        // A merged entry is looked up by reference account and the others by account. The zeros
        // set while reading keep one kind from answering for the other.
        const auto developpement = Trouver(developpements, [&compte](const TDeveloppement& dev) {
            return compte.Regroupe ? dev.CompteReferenceId == compte.CompteReferenceId
                                   : dev.CompteCgId == compte.CompteCgId;
        });
        if (developpement) {
            compte.DeveloppementId = developpement->Id;
            compte.EtatJointDebit = developpement->EtatJointDebit;
            compte.DebitLignes = developpement->DebitLignes;
            compte.EtatJointCredit = developpement->EtatJointCredit;
            compte.CreditLignes = developpement->CreditLignes;
            compte.Edite = developpement->Edite;
            // Must follow the copies above, since the comparison works on the fields of the entry.
            // Without a development, Coherent keeps the value it was loaded with.
            compte.Coherent = DeveloppementConforme(compte);
            if (!compte.Coherent) {
                // A development that no longer matches its account must not pass as printed. The
                // flag is cleared in the database and in the entry, so that the list shown agrees
                // with what was saved.
                AssurerTransaction();
                MajEditeDeveloppements(compte.DeveloppementId, false);
                compte.Edite = false;
            }
        }
        if (compte.Subdivision) {
            // A development saved for the other shape (account by account, or grouped) no longer applies.
            if (compte.Regroupe) {
                // Here the entry is merged, so developments saved for its individual accounts are
                // obsolete. They are recognised by a CompteCgId other than 0 under the same
                // reference.
                const int reference = compte.CompteReferenceId;
                if (Trouver(developpements, [reference](const TDeveloppement& dev) {
                        return dev.CompteCgId != 0 && dev.ReferenceDuCompte == reference;
                    })) {
                    AssurerTransaction();
                    // The deletion covers all the accounts of the reference at once and leaves the
                    // grouped development found above in place.
                    SupprimerDeveloppementsReference(reference);
                }
            } else if (const auto groupe = Trouver(developpements, [&compte](const TDeveloppement& dev) {
                           return dev.CompteCgId == 0 && dev.CompteReferenceId == compte.CompteReferenceId;
                       })) {
                // The reverse case: the accounts are now justified one by one, so the grouped
                // development of their reference goes.
                AssurerTransaction();
                SupprimerDeveloppement(0, groupe->Id);
            }
        }
        // An 'SJUST' entry that has come to nil needs no justification, so its development is
        // deleted even if coherent. A nil 'ZJUST' entry stays in the list and still needs a
        // coherent development.
        if (compte.Autorisation == QLatin1String("SJUST") && SoldeNul(compte)) {
            if (developpement) {
                AssurerTransaction();
                SupprimerDeveloppement(0, developpement->Id);
            }
            // The next entry moves into this position, so index must not advance. The reference
            // compte is no longer valid after the removal.
            liste.removeAt(index);
            continue;
        }
        ++index;
    }
    // A transaction is open here only if a write needed one. Ending it is left to the caller when
    // transactionAppelant is not 0.
    if (transactionAppelant == 0 && dmMain->EnTransaction())
        dmMain->CommitTrans();
    // An empty list gives true: all the entries were settled and removed.
    return std::all_of(liste.cbegin(), liste.cend(),
                       [](const TCompteDev& compte) { return compte.Coherent; });
}

// Returns 2 when no account has to be justified, 0 when all are coherent and 1 otherwise. In the
// first case nombre keeps the caller's value and saved developments are not touched.
int TdmTavoModIB::ControlerDeveloppementsSoldes(bool filtrer, QList<TCompteDev>& liste, int& nombre,
                                                int transactionAppelant) {
    if (!ChargerComptesAJustifier(liste))
        return 2;
    RegrouperComptes(liste);
    const bool justifies = VerifierDeveloppementsSoldes(liste, transactionAppelant);
    // Counted before the filter, so nombre covers the coherent accounts too, while a filtered list
    // holds just those still to be dealt with.
    nombre = int(liste.size());
    if (filtrer)
        liste.removeIf([](const TCompteDev& compte) { return !compte.Coherent; });
    return justifies ? 0 : 1;
}

// Returns -2 when there is no securities account, -1 when a development is missing or wrong, 0
// when the sole change was to delete useless ones, and 1 when all was already in order. It opens
// no transaction itself; a transaction of the caller covers its writes.
int TdmTavoModIB::ControlerDeveloppementsTitres(const QString& etablissement) {
    int resultat = 1;
    bool comptes = false;
    for (const QString& fonction : {QStringLiteral("TVALP"), QStringLiteral("TVALC")}) {
        const auto mouvements = SelectMouvements(TSelectionMouvements::Fonction, etablissement, fonction,
                                                 TFiltreOrigine::Toutes());
        comptes = comptes || !mouvements.isEmpty();
        for (const TMouvementsCompte& compte : mouvements) {
            // Credit minus debit: an account that holds securities is negative here. With 1000 to
            // debit and 400 to credit it gives -600 and a development is required; 1000 on both
            // sides gives 0 and none is.
            const Montant solde = compte.Credit - compte.Debit;
            const int developpement = IdDeveloppementTitre(compte.CompteCgId);
            if (!solde.estNegatif()) {
                // The account holds no titles any more: its development goes.
                if (developpement != -1) {
                    SupprimerDeveloppement(1, developpement);
                    // A deletion lowers the result from 1 to 0 but never hides a -1 set by an
                    // earlier account.
                    if (resultat == 1)
                        resultat = 0;
                }
            } else if (developpement == -1) {
                resultat = -1;
            } else if (!DeveloppementTitreConforme(compte.CompteCgId, compte.Debit, compte.Credit)) {
                // The development is kept so that it can be corrected, but it loses its printed
                // flag.
                MajEditeDeveloppementsCompte(compte.CompteCgId, true, false);
                resultat = -1;
            }
        }
    }
    return comptes ? resultat : -2;
}

// Compares the account's balance with the value of the securities listed for it. An account
// without lines has no total to offer, which is why the caller tests the absence of a development
// first.
bool TdmTavoModIB::DeveloppementTitreConforme(int compteId, const Montant& debit, const Montant& credit) {
    return CalculerSolde(0, debit, credit) == TotalDeveloppementTitre(compteId);
}

// Number times unit value, summed over the lines: 10 at 15.25 and 4 at 20 give 232.50.
Montant TdmTavoModIB::TotalDeveloppementTitre(int compteId) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CAST(SUM(LDT.NOMBRE * LDT.VALEUR_UNITAIRE) AS DECIMAL(19,5))"
                       " FROM LIGNES_DEVELOPPEMENTS_TITRES LDT"
                       " JOIN DEVELOPPEMENTS_TITRES DTI"
                       " ON DTI.DEVELOPPEMENT_TITRE_ID = LDT.DEVELOPPEMENT_TITRE_ID"
                       " WHERE DTI.COMPTE_CG_ID = :COMPTE_CG_ID"),
        {{QStringLiteral(":COMPTE_CG_ID"), compteId}});
    return PremierMontant(requete);
}

// A developmentId of 0 addresses the developments recorded under the session's establishment
// instead of a single one, so a missing id must not be passed on as 0.
void TdmTavoModIB::MajEditeDeveloppements(int developpementId, bool edite) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    if (developpementId != 0)
        TdmModeleModule::Executer(
            requete, QStringLiteral("UPDATE DEVELOPPEMENTS SET EDITE = :EDITE WHERE DEVELOPPEMENT_ID = :ID"),
            {{QStringLiteral(":EDITE"), OuiNon(edite)}, {QStringLiteral(":ID"), developpementId}});
    else
        TdmModeleModule::Executer(
            requete,
            QStringLiteral(
                "UPDATE DEVELOPPEMENTS SET EDITE = :EDITE WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
            {{QStringLiteral(":EDITE"), OuiNon(edite)},
             {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()}});
    // Once a development is no longer printed, document 18 cannot count as printed either. Setting
    // the flag to true does not mark the document.
    if (!edite)
        MarquerPieceEditee(false, EtablissementCourant->Ordanel.Id(), IdPieceTavo(QStringLiteral("18")));
}

// Same update, reached through the account and for either kind of development. "All" is -1 here,
// not 0 as in MajEditeDeveloppements.
void TdmTavoModIB::MajEditeDeveloppementsCompte(int compteId, bool titres, bool edite) {
    const QString table = titres ? QStringLiteral("DEVELOPPEMENTS_TITRES") : QStringLiteral("DEVELOPPEMENTS");
    TParametresSql parametres{{QStringLiteral(":EDITE"), OuiNon(edite)}};
    // A table name cannot be a bound parameter, so it is inserted in the text; it comes from the
    // two constants above. The values are still bound.
    QString sql = QStringLiteral("UPDATE %1 SET EDITE = :EDITE WHERE ").arg(table);
    if (compteId != -1) {
        sql += QStringLiteral("COMPTE_CG_ID = :COMPTE_CG_ID");
        parametres.insert(QStringLiteral(":COMPTE_CG_ID"), compteId);
    } else {
        // Every development of the establishment, the grouped ones (kept by reference account) included.
        sql += QStringLiteral("COMPTE_CG_ID IN (SELECT COMPTE_CG_ID FROM COMPTES_CG WHERE ETABLISSEMENT_ID = "
                              ":ETABLISSEMENT_ID)");
        // This condition is added for the balance developments alone; those of securities are
        // found by account.
        if (!titres)
            sql += QStringLiteral(" OR (COMPTE_CG_ID IS NULL AND ETABLISSEMENT_ID = :ETABLISSEMENT_ID)");
        // Added in this branch only, so that the parameters match the placeholders of the text
        // that was built.
        parametres.insert(QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession());
    }
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete, sql, parametres);
    // Each kind has its own document: 19 for securities, 18 for balances.
    if (!edite)
        MarquerPieceEditee(false, EtablissementCourant->Ordanel.Id(),
                           IdPieceTavo(titres ? QStringLiteral("19") : QStringLiteral("18")));
}

// Counts printed developments only, those of accounts plus the grouped ones. The second join gives
// a row per account, so DISTINCT is needed: a grouped development over 3 accounts yields 3 rows
// and counts once. Requiring a NULL reference in the first half keeps a development from being
// counted in both.
int TdmTavoModIB::NbDeveloppements() {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT (SELECT COUNT(DISTINCT DEV.DEVELOPPEMENT_ID) FROM DEVELOPPEMENTS DEV"
                       " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = DEV.COMPTE_CG_ID"
                       " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " WHERE DEV.EDITE = 'O' AND DEV.COMPTE_REFERENCE_ID IS NULL)"
                       " + (SELECT COUNT(DISTINCT DEV.DEVELOPPEMENT_ID) FROM DEVELOPPEMENTS DEV"
                       " JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = DEV.COMPTE_REFERENCE_ID"
                       " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " WHERE DEV.EDITE = 'O' AND DEV.ETABLISSEMENT_ID = :ETABLISSEMENT_ID)"),
        ParametresEtablissement());
    return PremierEntier(requete);
}

// Returns -1 when the account has no development, the value ControlerDeveloppementsTitres tests
// for.
int TdmTavoModIB::IdDeveloppementTitre(int compteId) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT DEVELOPPEMENT_TITRE_ID FROM DEVELOPPEMENTS_TITRES WHERE COMPTE_CG_ID = :COMPTE_CG_ID"),
        {{QStringLiteral(":COMPTE_CG_ID"), compteId}});
    return TdmModeleModule::Suivant(requete) ? requete.value(0).toInt() : -1;
}

// Looks for a single unprinted row and stops there. With no securities development at all the
// answer is false, so false does not prove that one was printed.
bool TdmTavoModIB::ExisteDeveloppementTitreNonEdite() {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete,
                              QStringLiteral("SELECT 1 FROM DEVELOPPEMENTS_TITRES DTI"
                                             " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = DTI.COMPTE_CG_ID"
                                             " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                                             " WHERE DTI.EDITE = 'N' LIMIT 1"),
                              ParametresEtablissement());
    return TdmModeleModule::Suivant(requete);
}

// A genre of 1 means securities; any other value means balances. An id that no longer exists
// deletes nothing, so a repeated call does no harm.
void TdmTavoModIB::SupprimerDeveloppement(int genre, int id) {
    const bool titres = genre == 1;
    const QString lignes =
        titres ? QStringLiteral("LIGNES_DEVELOPPEMENTS_TITRES") : QStringLiteral("LIGNES_DEVELOPPEMENTS");
    const QString table = titres ? QStringLiteral("DEVELOPPEMENTS_TITRES") : QStringLiteral("DEVELOPPEMENTS");
    const QString cle =
        titres ? QStringLiteral("DEVELOPPEMENT_TITRE_ID") : QStringLiteral("DEVELOPPEMENT_ID");
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    // The lines go before the row they hang on, so no line is ever left pointing to a deleted
    // development.
    TdmModeleModule::Executer(requete, QStringLiteral("DELETE FROM %1 WHERE %2 = :ID").arg(lignes, cle),
                              {{QStringLiteral(":ID"), id}});
    TdmModeleModule::Executer(requete, QStringLiteral("DELETE FROM %1 WHERE %2 = :ID").arg(table, cle),
                              {{QStringLiteral(":ID"), id}});
}

// Deletes the developments saved account by account under a reference account. Grouped ones have a
// NULL account, which IN never matches, so they survive.
void TdmTavoModIB::SupprimerDeveloppementsReference(int referenceId) {
    const QString comptes =
        QStringLiteral("SELECT COMPTE_CG_ID FROM COMPTES_CG"
                       " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND COMPTE_REFERENCE_ID = :REF");
    const TParametresSql parametres{{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementSession()},
                                    {QStringLiteral(":REF"), referenceId}};
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    // This must run first: it finds the lines through the rows of DEVELOPPEMENTS. In the opposite
    // order the subquery would return nothing and the lines would stay behind.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("DELETE FROM LIGNES_DEVELOPPEMENTS WHERE DEVELOPPEMENT_ID IN"
                       " (SELECT DEVELOPPEMENT_ID FROM DEVELOPPEMENTS WHERE COMPTE_CG_ID IN (%1))")
            .arg(comptes),
        parametres);
    TdmModeleModule::Executer(
        requete, QStringLiteral("DELETE FROM DEVELOPPEMENTS WHERE COMPTE_CG_ID IN (%1)").arg(comptes),
        parametres);
}
