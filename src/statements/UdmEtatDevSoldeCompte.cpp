/*
 * Keeps the list of accounts whose balance must be justified, reads and saves the development of
 * the current one, and flattens accounts and operations into the rows the report prints.
 * ChargerComptes fills Comptes from the inherited check, and the other methods work on that list
 * or on one passed to them. LireDeveloppement has to run before EnregistrerDeveloppement, whose
 * transaction is opened on the reading left in m_lecture. ImprimerPiece18 rebuilds m_lignes and
 * binds the report to them, then lets MarquerImpression record a print at full rights. A save does
 * the reverse and sets the development and the piece back to unprinted.
 */
#include "UdmEtatDevSoldeCompte.h"

#include "AnnulationTransaction.h"
#include "ChampsRequete.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

#include <algorithm>
#include <exception>

using namespace UdmEtatDevSoldeCompte;

namespace {

constexpr int LogGrille = 411; // "Erreur lors du rafraîchissement de la grille."

// The identifiers (values above 0) of a list, as the marks of an SQL list and their values.
struct TListeSql {
    // Goes between the parentheses of an IN clause. Callers test it for emptiness first, because
    // an IN with nothing in it is not valid SQL.
    QString Marques;
    TParametresSql Parametres;
};

// Identifiers of 0 or less stand for "no row" and are dropped: {12, 0, 7} keeps 12 and 7. The
// prefix is the caller's choice for naming the marks, and Parametres receives the values that go
// with them.
TListeSql ListeIdentifiants(const QString& prefixe, const QList<int>& valeurs) {
    QList<int> identifiants;
    for (const int valeur : valeurs)
        if (valeur > 0)
            identifiants << valeur;
    TListeSql liste;
    liste.Marques = CalculsSql::ListeSql(prefixe, identifiants, liste.Parametres);
    return liste;
}

// An operation without a number (-1) is stored as a typed NULL, and ChargerOperations turns that
// NULL back into -1. A number 0 is a real value and is written as 0.
QVariant NumeroSql(int numero) {
    return numero == -1 ? QVariant(QMetaType::fromType<int>()) : QVariant(numero);
}

} // namespace

// The report's elements are laid out once, here. Each call of ImprimerPiece18 then only replaces
// the data source.
TdmEtatDevSoldeCompte::TdmEtatDevSoldeCompte(QObject* owner) : TdmTavoModIB(owner) {
    ConstruireRapport();
}

TdmEtatDevSoldeCompte::~TdmEtatDevSoldeCompte() = default;

// ---- The accounts to justify ----------------------------------------------------------------------------

bool TdmEtatDevSoldeCompte::ChargerComptes(TPage page) {
    try {
        m_page = page;
        int nombre = 0;
        // The document page asks for the coherent developments only, so the count can exceed the
        // size of the list. A result of 2 is taken as nothing to justify: count and list are both
        // emptied, whatever the check left in them.
        const int resultat = ControlerDeveloppementsSoldes(page == Document, Comptes, nombre, 0);
        NombreAJustifier = resultat == 2 ? 0 : nombre;
        if (resultat == 2)
            Comptes.clear();
        // An index kept from a longer list could point past the end of the new one. When the list
        // is empty 0 is out of range too, so CompteCourant must not be called after an answer of
        // false.
        IndexCourant = 0;
        return !Comptes.isEmpty();
    } catch (const std::exception& erreur) {
        dmMain->GetLog(LogGrille, CalculsSql::TexteErreur(erreur), QStringLiteral("remplirGrille"));
        throw;
    }
}

QStringList TdmEtatDevSoldeCompte::LigneGrille(TPage page, int index) const {
    const TCompteDev& compte = Comptes.at(index);
    // The first argument of CalculerSolde picks the side: 0 gives the debit balance, 1 the credit
    // balance.
    return {compte.Numero, compte.Libelle, FormaterMontant(CalculerSolde(0, compte.Debit, compte.Credit)),
            FormaterMontant(CalculerSolde(1, compte.Debit, compte.Credit)), TexteEtat(page, index)};
}

QString TdmEtatDevSoldeCompte::TexteEtat(TPage page, int index) const {
    const TCompteDev& compte = Comptes.at(index);
    const bool oui = page == Saisie ? !compte.Coherent : compte.Edite;
    return oui ? QStringLiteral("OUI") : QString();
}

// The answer 0 also means "first account", so a caller that must know whether the number exists
// has to compare Numero itself.
int TdmEtatDevSoldeCompte::IndexCompte(const QString& numero) const {
    for (qsizetype i = 0; i < Comptes.size(); ++i) {
        if (Comptes.at(i).Numero == numero)
            return int(i);
    }
    return 0;
}

// ---- One development ----------------------------------------------------------------------------------

QList<TOperationDev> TdmEtatDevSoldeCompte::ChargerOperations(int developpementId) {
    // For an identifier of 0 no query is run, and value() gives an empty list.
    return ChargerOperations(QList<int>{developpementId}).value(developpementId);
}

// A development without operations has no key in the result, so callers read it with value(). The
// join leaves out lines whose development row no longer exists. Rows are appended as they arrive,
// which keeps the query's order inside each list.
QHash<int, QList<TOperationDev>> TdmEtatDevSoldeCompte::ChargerOperations(const QList<int>& developpements) {
    QHash<int, QList<TOperationDev>> operations;
    const TListeSql liste = ListeIdentifiants(QStringLiteral("D"), developpements);
    if (liste.Marques.isEmpty())
        return operations;
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT LDE.DEVELOPPEMENT_ID, LDE.LIGNE_DEVELOPPEMENT_ID, LDE.ANNEE_EXERCICE, LDE.NUMERO,"
            " LDE.LIBELLE, LDE.DEBIT, LDE.CREDIT FROM LIGNES_DEVELOPPEMENTS LDE"
            " JOIN DEVELOPPEMENTS DEV ON DEV.DEVELOPPEMENT_ID = LDE.DEVELOPPEMENT_ID"
            " WHERE LDE.DEVELOPPEMENT_ID IN (%1)"
            " ORDER BY LDE.DEVELOPPEMENT_ID, LDE.ANNEE_EXERCICE, LDE.NUMERO, LDE.LIGNE_DEVELOPPEMENT_ID")
            .arg(liste.Marques),
        liste.Parametres);
    while (TdmModeleModule::Suivant(requete)) {
        TOperationDev operation;
        operation.Identifiant = requete.value(1).toInt();
        operation.AnneeExercice = requete.value(2).toInt();
        operation.Numero = requete.value(3).isNull() ? -1 : requete.value(3).toInt();
        operation.Libelle = DroiteSansBlancs(requete.value(4).toString());
        operation.Debit = Montant::depuisSql(requete.value(5));
        operation.Credit = Montant::depuisSql(requete.value(6));
        // Marks the line as already stored. With the structure's default, elNouvelle, the next
        // save would take it for a line to insert.
        operation.Etat = elEnregistree;
        operations[requete.value(0).toInt()] << operation;
    }
    return operations;
}

QList<TOperationDev> TdmEtatDevSoldeCompte::LireDeveloppement() {
    // The reading is opened before the first query, so that the rows noted below all belong to it.
    m_lecture.Ouvrir();
    // A reference, not a copy: the identifier and the joint-statement amounts read below go
    // straight into Comptes.
    TCompteDev& compte = CompteCourant();
    // A grouped account's development belongs to its reference account, any other to the account.
    const QString sql =
        compte.Regroupe
            ? QStringLiteral(
                  "SELECT DEVELOPPEMENT_ID, ETAT_JOINT_DEBIT, ETAT_JOINT_CREDIT FROM DEVELOPPEMENTS"
                  " WHERE COMPTE_CG_ID IS NULL AND COMPTE_REFERENCE_ID = :COMPTE"
                  " AND ETABLISSEMENT_ID = :ETABLISSEMENT_ID ORDER BY DEVELOPPEMENT_ID LIMIT 1")
            : QStringLiteral(
                  "SELECT DEVELOPPEMENT_ID, ETAT_JOINT_DEBIT, ETAT_JOINT_CREDIT FROM DEVELOPPEMENTS"
                  " WHERE COMPTE_CG_ID = :COMPTE ORDER BY DEVELOPPEMENT_ID LIMIT 1");
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete, sql,
        {{QStringLiteral(":COMPTE"), compte.Regroupe ? compte.CompteReferenceId : compte.CompteCgId},
         {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
    // Cleared before the fetch, so that an account whose development was deleted meanwhile does
    // not keep the old identifier. With 0, the next save inserts a development instead of updating
    // a missing row.
    compte.DeveloppementId = 0;
    compte.EtatJointDebit = Montant();
    compte.EtatJointCredit = Montant();
    if (TdmModeleModule::Suivant(requete)) {
        compte.DeveloppementId = requete.value(0).toInt();
        compte.EtatJointDebit = Montant::depuisSql(requete.value(1));
        compte.EtatJointCredit = Montant::depuisSql(requete.value(2));
        m_lecture.Noter(QStringLiteral("DEVELOPPEMENTS"), {compte.DeveloppementId});
    }
    // Two users who each create the account's first development meet on the account.
    m_lecture.NoterGroupe(QStringLiteral("developpement"), {EtablissementCourant->Id, compte.Numero});
    // Each operation is noted along with its development, so the save is also checked against a
    // change made to a single line.
    const QList<TOperationDev> lignes = ChargerOperations(compte.DeveloppementId);
    for (const TOperationDev& ligne : lignes)
        m_lecture.Noter(QStringLiteral("LIGNES_DEVELOPPEMENTS"), {ligne.Identifiant});
    return lignes;
}

int TdmEtatDevSoldeCompte::EnregistrerDeveloppement(QList<TOperationDev>& lignes,
                                                    const Montant& etatJointDebit,
                                                    const Montant& etatJointCredit) {
    // Started outside the try: if the start itself fails, the rollback below is not reached.
    dmMain->StartTrans(m_lecture);
    try {
        const int developpement = EcrireDeveloppement(lignes, etatJointDebit, etatJointCredit);
        dmMain->CommitTrans();
        // The account still holds its old DeveloppementId at this point. If the caller does not
        // store this value, a second save of a new development finds an identifier below 1 and
        // inserts another one.
        return developpement;
    } catch (...) {
        AnnulerTransactionOuverte();
        throw;
    }
}

int TdmEtatDevSoldeCompte::EcrireDeveloppement(QList<TOperationDev>& lignes, const Montant& etatJointDebit,
                                               const Montant& etatJointCredit) {
    const TCompteDev& compte = CompteCourant();
    // A grouped account's development belongs to its reference account, any other to the account.
    const QVariant compteCg =
        compte.Regroupe ? QVariant(QMetaType::fromType<int>()) : QVariant(compte.CompteCgId);
    // Exactly one of the two account columns is filled, the other being a typed NULL.
    // LireDeveloppement depends on it: its query for a grouped account looks for COMPTE_CG_ID IS
    // NULL.
    const QVariant reference =
        compte.Regroupe ? QVariant(compte.CompteReferenceId) : QVariant(QMetaType::fromType<int>());
    // Holds the values common to the insertion and the update. The establishment is added for the
    // insertion only, since the update does not change it.
    TParametresSql parametres{{QStringLiteral(":COMPTE_CG_ID"), compteCg},
                              {QStringLiteral(":COMPTE_REFERENCE_ID"), reference},
                              {QStringLiteral(":ETAT_JOINT_DEBIT"), etatJointDebit.versSql()},
                              {QStringLiteral(":ETAT_JOINT_CREDIT"), etatJointCredit.versSql()}};
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    int developpement = compte.DeveloppementId;
    // The development row is written before its operations, because each inserted line needs its
    // identifier, which for a new development is drawn here.
    if (developpement < 1) {
        developpement = dmMain->NouvelIdentifiant();
        parametres.insert(QStringLiteral(":DEVELOPPEMENT_ID"), developpement);
        parametres.insert(QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id);
        TdmModeleModule::Executer(
            requete,
            QStringLiteral("INSERT INTO DEVELOPPEMENTS (DEVELOPPEMENT_ID, COMPTE_CG_ID, COMPTE_REFERENCE_ID,"
                           " EDITE, ETAT_JOINT_DEBIT, ETAT_JOINT_CREDIT, ETABLISSEMENT_ID)"
                           " VALUES (:DEVELOPPEMENT_ID, :COMPTE_CG_ID, :COMPTE_REFERENCE_ID, 'N',"
                           " :ETAT_JOINT_DEBIT, :ETAT_JOINT_CREDIT, :ETABLISSEMENT_ID)"),
            parametres);
    } else {
        parametres.insert(QStringLiteral(":DEVELOPPEMENT_ID"), developpement);
        TdmModeleModule::Executer(
            requete,
            QStringLiteral("UPDATE DEVELOPPEMENTS SET EDITE = 'N', ETAT_JOINT_DEBIT = :ETAT_JOINT_DEBIT,"
                           " ETAT_JOINT_CREDIT = :ETAT_JOINT_CREDIT, COMPTE_CG_ID = :COMPTE_CG_ID,"
                           " COMPTE_REFERENCE_ID = :COMPTE_REFERENCE_ID"
                           " WHERE DEVELOPPEMENT_ID = :DEVELOPPEMENT_ID"),
            parametres);
    }
    // The piece printed no longer shows this development.
    MarquerPieceEditee(false, EtablissementCourant->Ordanel.Id(), IdPieceTavo(QStringLiteral("18")));

    // Shared by the insertion and the update of a line, so a column added to the operations has to
    // be added here and in both statements.
    const auto valeurs = [](const TOperationDev& ligne) {
        return TParametresSql{{QStringLiteral(":ANNEE_EXERCICE"), ligne.AnneeExercice},
                              {QStringLiteral(":NUMERO"), NumeroSql(ligne.Numero)},
                              {QStringLiteral(":LIBELLE"), ligne.Libelle},
                              {QStringLiteral(":DEBIT"), ligne.Debit.versSql()},
                              {QStringLiteral(":CREDIT"), ligne.Credit.versSql()}};
    };
    // EnregistrerLignes receives one action for each kind of write: the insertion answers the new
    // identifier, the update uses the line's own, and the deletion is given an identifier alone.
    // All three reuse the same query object, one statement at a time.
    EnregistrerLignes(
        lignes,
        [&](const TOperationDev& ligne) {
            const int id = dmMain->NouvelIdentifiant();
            TParametresSql ligneSql = valeurs(ligne);
            ligneSql.insert(QStringLiteral(":ID"), id);
            ligneSql.insert(QStringLiteral(":DEVELOPPEMENT_ID"), developpement);
            TdmModeleModule::Executer(
                requete,
                QStringLiteral(
                    "INSERT INTO LIGNES_DEVELOPPEMENTS (LIGNE_DEVELOPPEMENT_ID, DEVELOPPEMENT_ID,"
                    " ANNEE_EXERCICE, NUMERO, LIBELLE, DEBIT, CREDIT) VALUES (:ID, :DEVELOPPEMENT_ID,"
                    " :ANNEE_EXERCICE, :NUMERO, :LIBELLE, :DEBIT, :CREDIT)"),
                ligneSql);
            return id;
        },
        [&](const TOperationDev& ligne) {
            TParametresSql ligneSql = valeurs(ligne);
            ligneSql.insert(QStringLiteral(":ID"), ligne.Identifiant);
            TdmModeleModule::Executer(
                requete,
                QStringLiteral("UPDATE LIGNES_DEVELOPPEMENTS SET ANNEE_EXERCICE = :ANNEE_EXERCICE,"
                               " NUMERO = :NUMERO, LIBELLE = :LIBELLE, DEBIT = :DEBIT, CREDIT = :CREDIT"
                               " WHERE LIGNE_DEVELOPPEMENT_ID = :ID"),
                ligneSql);
        },
        [&](int id) {
            TdmModeleModule::Executer(
                requete,
                QStringLiteral("DELETE FROM LIGNES_DEVELOPPEMENTS WHERE LIGNE_DEVELOPPEMENT_ID = :ID"),
                {{QStringLiteral(":ID"), id}});
        });
    return developpement;
}

QString TdmEtatDevSoldeCompte::NumeroCompteExAnt(int compteReferenceId) {
    // A reference account without a previous year's account is absent from the result, and value()
    // then gives an empty text.
    return NumerosComptesExAnt({compteReferenceId}).value(compteReferenceId);
}

QHash<int, QString> TdmEtatDevSoldeCompte::NumerosComptesExAnt(const QList<int>& references) {
    QHash<int, QString> numeros;
    const TListeSql liste = ListeIdentifiants(QStringLiteral("R"), references);
    if (liste.Marques.isEmpty())
        return numeros;
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    // The table is joined to itself: COMPTE_EX_ANT of the account asked for leads to the row that
    // carries the older number. An account with 0 or NULL there yields no row.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CRP.COMPTE_REFERENCE_ID, ANT.NUMERO FROM COMPTES_REFERENCES_PLAN CRP"
                       " JOIN COMPTES_REFERENCES_PLAN ANT ON ANT.COMPTE_REFERENCE_ID = CRP.COMPTE_EX_ANT"
                       " WHERE CRP.COMPTE_REFERENCE_ID IN (%1) AND CRP.COMPTE_EX_ANT <> 0")
            .arg(liste.Marques),
        liste.Parametres);
    while (TdmModeleModule::Suivant(requete))
        numeros.insert(requete.value(0).toInt(), DroiteSansBlancs(requete.value(1).toString()));
    return numeros;
}

// ---- The document ----------------------------------------------------------------------------------------

void TdmEtatDevSoldeCompte::ImprimerPiece18(bool tous, bool sansImpression, int index,
                                            const QList<TCompteDev>& comptes) {
    try {
        pplNumPiece->texte = QStringLiteral("18");
        m_lignes.clear();
        // The range is half open. With 10 accounts, index 3 gives [3, 4), a single account; index
        // 10 gives [10, 10), so no row is built and nothing is read past the end.
        const qsizetype premier = tous ? 0 : index;
        const qsizetype fin = tous ? comptes.size() : std::min<qsizetype>(index + 1, comptes.size());
        // The operations and the previous year's accounts of the whole range, each in one query.
        QList<int> developpements;
        QList<int> references;
        for (qsizetype i = premier; i < fin; ++i) {
            developpements << comptes.at(i).DeveloppementId;
            references << comptes.at(i).CompteReferenceId;
        }
        const QHash<int, QList<TOperationDev>> lignes = ChargerOperations(developpements);
        m_comptesExAnt = NumerosComptesExAnt(references);
        for (qsizetype i = premier; i < fin; ++i) {
            const TCompteDev& compte = comptes.at(i);
            // The account's part is filled once and copied for each operation. Three accounts with
            // 3, 0 and 2 operations give 3 + 1 + 2 = 6 rows.
            TEditionDevCpt ligneCompte;
            ligneCompte.CompteReferenceId = compte.CompteReferenceId;
            ligneCompte.Numero = compte.Numero;
            ligneCompte.Libelle = compte.Libelle;
            ligneCompte.Debit = compte.Debit;
            ligneCompte.Credit = compte.Credit;
            ligneCompte.EtatJointDebit = compte.EtatJointDebit;
            ligneCompte.EtatJointCredit = compte.EtatJointCredit;
            const QList<TOperationDev> operations = lignes.value(compte.DeveloppementId);
            if (operations.isEmpty())
                m_lignes << ligneCompte;
            for (const TOperationDev& operation : operations) {
                TEditionDevCpt ligne = ligneCompte;
                ligne.AnneeOperation = operation.AnneeExercice;
                // An operation without a number keeps -1 here, so SansOperation, which looks for
                // 0, does not mistake it for the empty row of an account without operations.
                ligne.NumeroOperation = operation.Numero;
                ligne.LibelleOperation = operation.Libelle;
                ligne.DebitOperation = operation.Debit;
                ligne.CreditOperation = operation.Credit;
                m_lignes << ligne;
            }
        }
        // The row count is fixed now, while the values are read from m_lignes during generation.
        // The rows must therefore stay unchanged until the report has been generated, and a
        // rebuilt list needs a new source.
        pprDocument.definirSource(
            std::make_shared<TSourceCode>(int(m_lignes.size()), [this](int ligne, const QString& champ) {
                return ppJitDevCptGetFieldValue(ligne, champ);
            }));
        // The report is bound to its rows by now, so the caller can include it elsewhere. Leaving
        // here also skips the marking.
        if (sansImpression)
            return;
        pprDocument.imprimer();
        // Asked after the preview has returned, since only then is it known whether the user
        // printed and where.
        if (ImprimeAPleinsDroits(QStringLiteral("ActionSoldeCompte")))
            MarquerImpression(tous, index, comptes);
    } catch (...) {
        // Also covers MarquerImpression, which opens its transaction without a handler of its own.
        AnnulerTransactionOuverte();
        throw;
    }
}

void TdmEtatDevSoldeCompte::MarquerImpression(bool tous, int index, const QList<TCompteDev>& comptes) {
    ReinitialiserTransaction(false);
    dmMain->StartTrans(true);
    // The same bounds as in ImprimerPiece18, so the developments marked are those of the accounts
    // just laid out.
    const qsizetype premier = tous ? 0 : index;
    const qsizetype fin = tous ? comptes.size() : std::min<qsizetype>(index + 1, comptes.size());
    for (qsizetype i = premier; i < fin; ++i) {
        // An account without development has nothing to mark (0 would mark every development).
        if (comptes.at(i).DeveloppementId > 0)
            MajEditeDeveloppements(comptes.at(i).DeveloppementId, true);
    }
    // The count is taken after the loop, inside the same transaction, so that it includes the
    // marks just made. With 5 accounts to justify and 4 printed developments the piece is set to
    // unprinted; printing the fifth gives 5 == 5 and marks it printed.
    MarquerPieceEditee(NbDeveloppements() == NombreAJustifier, EtablissementCourant->Ordanel.Id(),
                       IdPieceTavo(QStringLiteral("18")));
    dmMain->CommitTrans();
}

void TdmEtatDevSoldeCompte::PreparerEditionComplete() {
    // The check keeps only the coherent developments, refreshing the session's view and committing
    // what it deleted; the document is then laid out as one section of the complete edition.
    int nombre = 0;
    // This replaces the list held in Comptes, so the rows below come from a fresh check and not
    // from what a window loaded earlier.
    const int resultat = ControlerDeveloppementsSoldes(true, Comptes, nombre, 0);
    NombreAJustifier = resultat == 2 ? 0 : nombre;
    if (resultat == 2)
        Comptes.clear();
    PageDebut = 1;
    // With every account requested the index 0 plays no part. An empty list still gives the report
    // a source, with no rows.
    ImprimerPiece18(true, true, 0, Comptes);
}
