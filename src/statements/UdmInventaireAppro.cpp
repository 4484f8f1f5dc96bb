/*
 * Loads, saves and prints the INVENTAIRES lines that justify the balances of an establishment's
 * stock accounts. For editing, LireLignes must come first: it opens the journal reading and
 * remembers the account, and EnregistrerLignes then writes under that reading and checks the
 * stored total before committing. For printing, the rows go into m_lignes, which the report reads
 * by index, while the band callbacks build the subtotal, the carried amount and the balance total
 * in members that are reset before a print. The report itself is built once, in the constructor,
 * so its callbacks look at whatever those members hold at print time.
 */
#include "UdmInventaireAppro.h"

#include "AnnulationSurEchec.h"
#include "CurseurSablier.h"
#include "Exceptions.h"
#include "GestionMessages.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

#include <exception>
#include <memory>

using CalculsSql::MontantColonne;

namespace {

const QString Titre = QStringLiteral("INVENTAIRE DES APPROVISIONNEMENTS STOCKES");
const QString Localisation = QStringLiteral("TdmInventaireAPPRO.Imprimer");
constexpr int PieceInventaire = 13; // PIECE_TAVO_ID of piece "11"
constexpr int MessageSolde = 745;   // "Le total des justifications ne doit pas être supérieur au solde..."

// The stock accounts of the establishment (the reference accounts authorised 'STOCK' that some of its
// general accounts belong to) with the debit and credit sums of all those accounts' lines, NULL without
// any line. Each account's sums are read on the covering account index.
const QString ComptesStock = QStringLiteral(
    "(SELECT CCG.COMPTE_REFERENCE_ID,"
    " CAST(SUM((SELECT SUM(L.DEBIT) FROM LIGNES_ECRITURES L WHERE L.COMPTE_CG_ID = CCG.COMPTE_CG_ID))"
    " AS DECIMAL(19,5)) AS DEBIT,"
    " CAST(SUM((SELECT SUM(L.CREDIT) FROM LIGNES_ECRITURES L WHERE L.COMPTE_CG_ID = CCG.COMPTE_CG_ID))"
    " AS DECIMAL(19,5)) AS CREDIT"
    " FROM COMPTES_CG CCG"
    " JOIN AUTORISE_COMPTE AUC ON AUC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
    " AND AUC.AUTORISATION_ID = 'STOCK'"
    " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID GROUP BY CCG.COMPTE_REFERENCE_ID)");

// Columns of the piece, from the band's left edge.
const Longueur LargeurTableau = mm(284);
// Each column starts 1 mm after the end of the one before (2 mm before the observations), and the
// last one ends at 283 mm inside the 284 mm table. Widening a column therefore means moving all
// those to its right: the number takes 1 to 18 mm, so the designation starts at 19.
const Longueur XNumero = mm(1);
const Longueur LargeurNumero = mm(17);
const Longueur XDesignation = mm(19);
const Longueur LargeurDesignation = mm(58);
const Longueur XUnite = mm(78);
const Longueur LargeurUnite = mm(30);
const Longueur XQuantite = mm(109);
const Longueur LargeurQuantite = mm(24);
const Longueur XUnitaire = mm(134);
const Longueur LargeurUnitaire = mm(26);
const Longueur XValeur = mm(161);
const Longueur LargeurValeur = mm(32);
const Longueur XObservations = mm(195);
const Longueur LargeurObservations = mm(52);
const Longueur XSolde = mm(248);
const Longueur LargeurSolde = mm(35);

// Height of the frame around the column heads; the "Report" line of the following pages is placed
// below it, at this height plus 2.5 mm.
const Longueur HauteurTitres = mm(15);
const Longueur HauteurLigne = mm(4.5);

// An amount of a line, blank when zero.
QString TexteMasque(const Montant& montant) {
    return montant.estNul() ? QString() : TdmModeleModule::FormaterMontantMasque(montant);
}

// A unit price keeps three decimals, unlike the other amounts of the line, and gives an empty text
// when it is zero.
QString TexteUnitaire(const Montant& montant) {
    return montant.estNul() ? QString() : FormaterMontant(montant, 3);
}

// Starts from the establishment's parameters, which the queries here share, and adds the caller's
// own: a query on one account passes only :REF and still has :ETABLISSEMENT_ID bound.
TParametresSql Parametres(std::initializer_list<std::pair<QString, QVariant>> autres = {}) {
    TParametresSql parametres = CalculsSql::ParametresEtablissement();
    for (const auto& [nom, valeur] : autres)
        parametres.insert(nom, valeur);
    return parametres;
}

// What other users committed counts for the read that follows.
void LectureFraiche() {
    // Nothing is written between the two calls, so the rollback discards no work of its own. This
    // is meant for reads made outside a transaction; ControlerSoldeStocke, which runs inside one,
    // does without it.
    dmMain->StartTrans(true);
    dmMain->RollbackTrans();
}

// A read of the main connection after a fresh read, positioned before its first row.
void Lire(const TdmTavoModIB& module, QSqlQuery& requete, const QString& sql,
          const TParametresSql& parametres) {
    LectureFraiche();
    module.AffecterConnexion(requete, true);
    // Has to be set before the query is executed. The rows can then only be walked once, from
    // first to last, which is how the loops on Suivant use them.
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete, sql, parametres);
}

// Removes trailing white space only: "AB  " becomes "AB", while leading spaces stay. A NULL column
// gives an empty text.
QString TexteRogne(const QVariant& valeur) {
    QString texte = valeur.toString();
    while (!texte.isEmpty() && texte.back().isSpace())
        texte.chop(1);
    return texte;
}

} // namespace

// The layout is built a single time here; later prints reuse it with the rows loaded just before.
TdmInventaireAPPRO::TdmInventaireAPPRO(QObject* owner) : TdmTavoModIB(owner) {
    ConstruireRapport();
}

TdmInventaireAPPRO::~TdmInventaireAPPRO() = default;

// ---- The stock accounts and their lines -----------------------------------------------------------------

QList<TCompteStock> TdmInventaireAPPRO::ChargerGrille() {
    // Gives one entry per stock account whose debit and credit differ. An account without any
    // ledger line has both sums NULL and is left out; one with a single side counts the other as
    // zero, so a debit of 100 with a NULL credit is kept. The inventory lines are summed per
    // account before the LEFT JOIN, so an account not yet justified still appears, with a count of
    // 0.
    QSqlQuery requete;
    Lire(*this, requete,
         QStringLiteral("SELECT CRP.COMPTE_REFERENCE_ID, CRP.NUMERO, CAST(CRP.LIBELLE AS CHAR(130)),"
                        " COALESCE(INV.NB_INV, 0), CS.DEBIT, CS.CREDIT, INV.MONTANT_INV FROM ") +
             ComptesStock +
             QStringLiteral(
                 " CS JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CS.COMPTE_REFERENCE_ID"
                 " LEFT JOIN (SELECT COMPTE_REFERENCE_CG_ID, COUNT(*) AS NB_INV,"
                 " CAST(SUM(VALEUR_GLOBALE) AS DECIMAL(19,5)) AS MONTANT_INV FROM INVENTAIRES"
                 " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID GROUP BY COMPTE_REFERENCE_CG_ID) INV"
                 " ON INV.COMPTE_REFERENCE_CG_ID = CS.COMPTE_REFERENCE_ID"
                 " WHERE (CS.DEBIT IS NOT NULL OR CS.CREDIT IS NOT NULL)"
                 " AND COALESCE(CS.DEBIT, 0) <> COALESCE(CS.CREDIT, 0)"
                 " ORDER BY CRP.NUMERO"),
         Parametres());
    QList<TCompteStock> comptes;
    while (TdmModeleModule::Suivant(requete)) {
        TCompteStock compte;
        compte.CompteReferenceId = requete.value(0).toInt();
        compte.Numero = TexteRogne(requete.value(1));
        compte.Libelle = TexteRogne(requete.value(2));
        compte.NbInventaires = requete.value(3).toInt();
        compte.Debit = MontantColonne(requete, 4);
        compte.Credit = MontantColonne(requete, 5);
        // For an account without inventory lines the joined sum is NULL; the field is then left in
        // its initial state instead of receiving an amount.
        if (!requete.value(6).isNull())
            compte.MontantInventaire = MontantColonne(requete, 6);
        comptes << compte;
    }
    return comptes;
}

// More than a test: it also stores the account's two sums in m_soldeDebit and m_soldeCredit, and
// when they are equal it removes the account's inventory before returning false. With a debit of
// 500 and a credit of 500 nothing remains to justify, so the lines go; with 500 and 300 they stay
// and the result is true.
bool TdmInventaireAPPRO::CompteASolde(int referenceId) {
    QSqlQuery requete;
    Lire(*this, requete,
         QStringLiteral("SELECT CS.DEBIT, CS.CREDIT FROM ") + ComptesStock +
             QStringLiteral(" CS WHERE CS.COMPTE_REFERENCE_ID = :REF"),
         Parametres({{QStringLiteral(":REF"), referenceId}}));
    // Both sums are cleared first, so an account the query does not return ends as zero against
    // zero, and not with the sums of the account asked about before.
    m_soldeDebit = Montant();
    m_soldeCredit = Montant();
    if (TdmModeleModule::Suivant(requete)) {
        m_soldeDebit = MontantColonne(requete, 0);
        m_soldeCredit = MontantColonne(requete, 1);
    }
    if (m_soldeDebit != m_soldeCredit)
        return true;
    SupprimerInventaire(referenceId);
    return false;
}

// Looks the line up by its identifier alone, whatever its account or establishment.
bool TdmInventaireAPPRO::ExisteInventaire(int inventaireId) {
    return TdmModeleModule::ExisteDonnees(
        QStringLiteral("SELECT 1 FROM INVENTAIRES WHERE INVENTAIRE_ID = :ID"),
        {{QStringLiteral(":ID"), inventaireId}});
}

// Only reads the lines; LireLignes adds the journal reading that a later save needs. The
// identifier closes the sort so that lines with the same designation keep a stable order.
QList<TLignesJustif> TdmInventaireAPPRO::ChargerLignes(int referenceId) {
    QSqlQuery requete;
    Lire(*this, requete,
         QStringLiteral(
             "SELECT INV.INVENTAIRE_ID, CRP.NUMERO, CAST(CRP.LIBELLE AS CHAR(130)), INV.DESIGNATION,"
             " INV.OBSERVATIONS, INV.TYPE_JUSTIF, INV.UNITE, INV.NOMBRE, INV.VALEUR_UNITAIRE,"
             " INV.VALEUR_GLOBALE FROM INVENTAIRES INV"
             " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = INV.COMPTE_REFERENCE_CG_ID"
             " WHERE INV.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND INV.COMPTE_REFERENCE_CG_ID = :REF"
             " ORDER BY INV.DESIGNATION, INV.INVENTAIRE_ID"),
         Parametres({{QStringLiteral(":REF"), referenceId}}));
    QList<TLignesJustif> lignes;
    while (TdmModeleModule::Suivant(requete)) {
        TLignesJustif ligne;
        ligne.Id = requete.value(0).toInt();
        ligne.CompteReferenceId = referenceId;
        ligne.Numero = TexteRogne(requete.value(1));
        ligne.Libelle = TexteRogne(requete.value(2));
        ligne.Designation = TexteRogne(requete.value(3));
        ligne.Observations = TexteRogne(requete.value(4));
        const QString type = requete.value(5).toString().trimmed();
        // Only the first character of the stored type is kept, and a blank or NULL type is read as
        // 'G'.
        ligne.Type = type.isEmpty() ? QLatin1Char('G') : type.front();
        ligne.Unite = TexteRogne(requete.value(6));
        ligne.Quantite = MontantColonne(requete, 7);
        ligne.ValeurUnitaire = MontantColonne(requete, 8);
        // A loaded line carries its stored value both ways.
        ligne.ValeurGlobale = MontantColonne(requete, 9);
        ligne.ValeurTotale = ligne.ValeurGlobale;
        // EcrireLignes skips a line in this state, so a change made to a loaded line is stored
        // only if its state is moved to Modifiee.
        ligne.Etat = TEtatLigneJustif::Enregistree;
        lignes << ligne;
    }
    return lignes;
}

// Opens the reading before loading the rows, so that its starting point is not later than the data
// it covers. The account is remembered in m_compteLu because the balance check during the save
// works on that account, not on the ones named in the lines.
QList<TLignesJustif> TdmInventaireAPPRO::LireLignes(int referenceId) {
    m_lecture.Ouvrir();
    m_compteLu = referenceId;
    QList<TLignesJustif> lignes = ChargerLignes(referenceId);
    for (const TLignesJustif& ligne : std::as_const(lignes))
        m_lecture.Noter(QStringLiteral("INVENTAIRES"), {ligne.Id});
    // The group is keyed by establishment and account, not by line, so it is noted even when the
    // account is empty and the loop above has noted nothing.
    m_lecture.NoterGroupe(QStringLiteral("inventaire"), {EtablissementCourant->Id, referenceId});
    return lignes;
}

// Writes the dialog's lines in one transaction opened on the reading made by LireLignes. Any
// failure rolls everything back and is raised again, with the caller's list unchanged:
// EcrireLignes takes it as const, and identifiers and states are set only after the commit.
void TdmInventaireAPPRO::EnregistrerLignes(QList<TLignesJustif>& lignes) {
    // The identifiers of the new lines, applied once everything is committed.
    QHash<qsizetype, int> nouveaux;
    dmMain->StartTrans(m_lecture);
    try {
        nouveaux = EcrireLignes(lignes);
        // Placed after the writes, so that the stored total includes the lines just saved, and
        // before the commit, so that an excess raised here undoes them.
        ControlerSoldeStocke();
        dmMain->CommitTrans();
    } catch (...) {
        AnnulerTransactionOuverte();
        throw;
    }
    // Committed: the dialog's lines are what the database holds.
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        // Had this been done before the commit, a failed save would leave new lines marked as
        // stored, and a second attempt would skip them.
        TLignesJustif& ligne = lignes[i];
        if (nouveaux.contains(i))
            ligne.Id = nouveaux.value(i);
        // A deleted line keeps its state, so it is never taken for a stored one.
        if (ligne.Etat != TEtatLigneJustif::Supprimee)
            ligne.Etat = TEtatLigneJustif::Enregistree;
    }
}

// Runs in the transaction its caller has opened. The identifiers given to new lines are returned
// by position in the list, so the caller must not reorder or shorten the list before applying
// them.
QHash<qsizetype, int> TdmInventaireAPPRO::EcrireLignes(const QList<TLignesJustif>& lignes) {
    QHash<qsizetype, int> nouveaux;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const TLignesJustif& ligne = lignes.at(i);
        // Values common to the insert and the update, so that both store the same columns; each
        // branch adds its own keys. The global value goes through Valeur(), not directly through
        // one of the line's two value fields.
        const TParametresSql valeurs{{QStringLiteral(":DESIGNATION"), ligne.Designation},
                                     {QStringLiteral(":UNITE"), ligne.Unite},
                                     {QStringLiteral(":NOMBRE"), ligne.Quantite.versSql()},
                                     {QStringLiteral(":VALEUR_UNITAIRE"), ligne.ValeurUnitaire.versSql()},
                                     {QStringLiteral(":VALEUR_GLOBALE"), ligne.Valeur().versSql()},
                                     {QStringLiteral(":OBSERVATIONS"), ligne.Observations},
                                     {QStringLiteral(":TYPE_JUSTIF"), QString(ligne.Type)}};
        switch (ligne.Etat) {
        case TEtatLigneJustif::Nouvelle: {
            // The identifier is obtained before the insert, so it is known without reading the row
            // back; the caller gives it to the line after the commit.
            const int id = dmMain->NouvelIdentifiant();
            TParametresSql parametres = valeurs;
            parametres.insert(QStringLiteral(":ID"), id);
            parametres.insert(QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id);
            parametres.insert(QStringLiteral(":REF"), ligne.CompteReferenceId);
            TdmModeleModule::ExecuterSQL(
                QStringLiteral(
                    "INSERT INTO INVENTAIRES (INVENTAIRE_ID, ETABLISSEMENT_ID, COMPTE_REFERENCE_CG_ID,"
                    " DESIGNATION, UNITE, NOMBRE, VALEUR_UNITAIRE, VALEUR_GLOBALE, OBSERVATIONS,"
                    " TYPE_JUSTIF) VALUES (:ID, :ETABLISSEMENT_ID, :REF, :DESIGNATION, :UNITE,"
                    " :NOMBRE, :VALEUR_UNITAIRE, :VALEUR_GLOBALE, :OBSERVATIONS, :TYPE_JUSTIF)"),
                parametres);
            nouveaux.insert(i, id);
            break;
        }
        case TEtatLigneJustif::Supprimee:
            // Without a positive identifier there is no stored row to delete, as for a line added
            // and then removed between two saves.
            if (ligne.Id > 0)
                TdmModeleModule::ExecuterSQL(
                    QStringLiteral("DELETE FROM INVENTAIRES WHERE INVENTAIRE_ID = :ID"),
                    {{QStringLiteral(":ID"), ligne.Id}});
            break;
        // The update covers the descriptive columns and the amounts only: the line's account and
        // establishment stay as they were inserted.
        case TEtatLigneJustif::Modifiee: {
            TParametresSql parametres = valeurs;
            parametres.insert(QStringLiteral(":ID"), ligne.Id);
            TdmModeleModule::ExecuterSQL(
                QStringLiteral("UPDATE INVENTAIRES SET DESIGNATION = :DESIGNATION, UNITE = :UNITE,"
                               " NOMBRE = :NOMBRE, VALEUR_UNITAIRE = :VALEUR_UNITAIRE,"
                               " VALEUR_GLOBALE = :VALEUR_GLOBALE, OBSERVATIONS = :OBSERVATIONS,"
                               " TYPE_JUSTIF = :TYPE_JUSTIF WHERE INVENTAIRE_ID = :ID"),
                parametres);
            break;
        }
        case TEtatLigneJustif::Enregistree:
            break;
        }
    }
    return nouveaux;
}

// Compares the account's stored lines with its ledger balance inside the open transaction of
// EnregistrerLignes, and refuses an excess by throwing, which makes the caller roll back.
void TdmInventaireAPPRO::ControlerSoldeStocke() {
    // The dialog checked its own lines against the balance it read; lines saved since by another path
    // count here, on what is stored.
    QSqlQuery requete;
    // The query is prepared by hand instead of through Lire, whose fresh read starts and rolls
    // back a transaction: here one is already open and holds the lines just written.
    AffecterConnexion(requete, true);
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CS.DEBIT, CS.CREDIT, (SELECT CAST(SUM(INV.VALEUR_GLOBALE) AS DECIMAL(19,5))"
                       " FROM INVENTAIRES INV WHERE INV.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " AND INV.COMPTE_REFERENCE_CG_ID = :REF) FROM ") +
            ComptesStock + QStringLiteral(" CS WHERE CS.COMPTE_REFERENCE_ID = :REF"),
        Parametres({{QStringLiteral(":REF"), m_compteLu}}));
    // No line left justifies nothing, whatever the balance.
    if (!TdmModeleModule::Suivant(requete) || requete.value(2).isNull())
        return;
    // The balance is the debit minus the credit, with its sign, and equality is accepted: for a
    // debit of 1000 and a credit of 400, a stored total of 600 passes and 600.01 is refused.
    if (MontantColonne(requete, 2) > MontantColonne(requete, 0) - MontantColonne(requete, 1))
        throw Exception(GetTexteMessage(MessageSolde));
}

// ---- The piece ----------------------------------------------------------------------------------------

bool TdmInventaireAPPRO::Imprimer(bool sansApercu) {
    // With `sansApercu` the piece is only loaded and made ready for the caller to print, and is
    // not marked. Otherwise it is printed here and then marked if ImprimeAPleinsDroits allows it.
    // Errors are handed to GererErreur and become a false result, so standard exceptions do not
    // reach the caller.
    TCurseurSablier sablier;
    try {
        ChargerLignesRapport();
        pplNumPiece->texte = QStringLiteral("11");
        // The row count is fixed when the source is created, so the lines must be loaded first;
        // the values are fetched from m_lignes while printing. Without lines the report gets no
        // source, and the callbacks test m_lignes themselves.
        if (m_lignes.isEmpty())
            pprDocument.definirSource(nullptr);
        else
            pprDocument.definirSource(std::make_shared<TSourceCode>(
                static_cast<int>(m_lignes.size()),
                [this](int index, const QString& champ) { return ValeurChamp(index, champ); }));
        if (sansApercu)
            return true;
        // The normal cursor comes back before the document is shown or printed, so the wait cursor
        // covers only the loading.
        sablier.Retablir();
        pprDocument.imprimer();
        if (ImprimeAPleinsDroits(QStringLiteral("ActionInvAppro")))
            Marquer();
        return true;
    } catch (std::exception& erreur) {
        GererErreur(erreur, -1, Localisation, -1);
        return false;
    }
}

// Marks the piece in a transaction of its own, after the print. A failure here goes up to
// Imprimer, which reports it and returns false although the document has already been through the
// print.
void TdmInventaireAPPRO::Marquer() {
    dmMain->StartTrans(true);
    try {
        MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(), PieceInventaire);
        dmMain->CommitTrans();
    } catch (...) {
        // A commit that did not get the journal's lock leaves the transaction open.
        AnnulerTransactionOuverte();
        throw;
    }
}

// Loads the lines of the stock accounts whose debit and credit differ; the inner join drops lines
// of any other account. The sort starts with the account because the report breaks its groups on
// it: scattered lines of one account would give several subtotals. Each row repeats its account's
// debit and credit sums, which lets the group footer find the balance on the row at hand.
void TdmInventaireAPPRO::ChargerLignesRapport() {
    QSqlQuery requete;
    Lire(*this, requete,
         QStringLiteral(
             "SELECT INV.COMPTE_REFERENCE_CG_ID, CRP.NUMERO, INV.DESIGNATION, INV.UNITE, INV.NOMBRE,"
             " INV.VALEUR_UNITAIRE, INV.VALEUR_GLOBALE, INV.OBSERVATIONS, CS.DEBIT, CS.CREDIT"
             " FROM INVENTAIRES INV JOIN ") +
             ComptesStock +
             QStringLiteral(
                 " CS ON CS.COMPTE_REFERENCE_ID = INV.COMPTE_REFERENCE_CG_ID"
                 " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = INV.COMPTE_REFERENCE_CG_ID"
                 " WHERE INV.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                 " AND COALESCE(CS.DEBIT, 0) <> COALESCE(CS.CREDIT, 0)"
                 " ORDER BY INV.COMPTE_REFERENCE_CG_ID, INV.DESIGNATION, INV.INVENTAIRE_ID"),
         Parametres());
    m_lignes.clear();
    while (TdmModeleModule::Suivant(requete)) {
        TLigneInventaire ligne;
        ligne.CompteReferenceId = requete.value(0).toInt();
        ligne.Numero = TexteRogne(requete.value(1));
        ligne.Designation = TexteRogne(requete.value(2));
        ligne.Unite = TexteRogne(requete.value(3));
        ligne.Nombre = MontantColonne(requete, 4);
        ligne.ValeurUnitaire = MontantColonne(requete, 5);
        ligne.ValeurGlobale = MontantColonne(requete, 6);
        ligne.Observations = TexteRogne(requete.value(7));
        ligne.SommeDebit = MontantColonne(requete, 8);
        ligne.SommeCredit = MontantColonne(requete, 9);
        m_lignes << ligne;
    }
}

// Gives the report one cell by field name; an index out of range or an unknown name yields an
// invalid value, not an error. Amounts come out already formatted as text.
QVariant TdmInventaireAPPRO::ValeurChamp(int index, const QString& champ) const {
    if (index < 0 || index >= m_lignes.size())
        return {};
    const TLigneInventaire& ligne = m_lignes.at(index);
    // This field is the account's internal identifier, used as the key of the account groups; the
    // number shown to the reader is the separate field "NUMERO".
    if (champ == QLatin1String("NumeroCompte"))
        return ligne.CompteReferenceId;
    if (champ == QLatin1String("NUMERO"))
        return ligne.Numero;
    if (champ == QLatin1String("DESIGNATION"))
        return ligne.Designation;
    if (champ == QLatin1String("UNITE"))
        return ligne.Unite;
    if (champ == QLatin1String("NOMBRE"))
        return TexteMasque(ligne.Nombre);
    if (champ == QLatin1String("VALEUR_UNITAIRE"))
        return TexteUnitaire(ligne.ValeurUnitaire);
    if (champ == QLatin1String("VALEUR_GLOBALE"))
        return TexteMasque(ligne.ValeurGlobale);
    if (champ == QLatin1String("OBSERVATIONS"))
        return ligne.Observations;
    return {};
}

// Reads the amount back from its displayed text so that the totals agree with the figures on
// paper. If the display keeps two decimals, two lines of 10.004 show 10.00 each and add up to
// 20.00, where the exact sum 20.008 would show 20.01. A blank text counts as zero.
Montant TdmInventaireAPPRO::ValeurAffichee(int index) const {
    const QString texte = ValeurChamp(index, QStringLiteral("VALEUR_GLOBALE")).toString();
    return texte.isEmpty() ? Montant() : TexteEnMontant(texte);
}

// Resets the running totals at the start of a print, so that printing the same report again does
// not add to the previous run. The -1 matches no account, which makes the first line show its
// number.
void TdmInventaireAPPRO::pprDocumentBeforePrint() {
    TdmTavoModIB::pprDocumentBeforePrint();
    m_aReporter = Montant();
    m_sousTotal = Montant();
    m_totalSoldes = Montant();
    m_comptePrecedent = -1;
    ppmTitre->texte = m_lignes.isEmpty() ? Titre + QStringLiteral("  -  ETAT NEANT") : Titre;
}

// ---- Layout of the piece ------------------------------------------------------------------------------

void TdmInventaireAPPRO::ConstruireRapport() {
    // Must run once per object, since the Construire methods add groups and elements to the
    // report. The callbacks capture `this` and read the members when they are called, so nothing
    // about the lines is fixed here.
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 11");
    rapport.legendeApercu = QStringLiteral("Inventaire des approvisionnements stockés");
    rapport.avantImpression = [this] { pprDocumentBeforePrint(); };
    ppmTitre->police = Police(12, true);
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPage());
    };
    // A new page starts: its first line shows its account's number again.
    rapport.debutPage = [this](const TEtatImpression&) { m_comptePrecedent = -1; };
    ConstruireEnteteTableau();
    ConstruireLignes();
    ConstruireFin();
}

// Builds the table heads as the header of a group, together with the "Report" line that shows the
// amount carried over.
void TdmInventaireAPPRO::ConstruireEnteteTableau() {
    // The column heads on every page, with the amount carried from the previous one.
    TGroupe& tableau = pprDocument.ajouterGroupe(QStringLiteral("ppGroupTableau"), QStringLiteral("TABLEAU"));
    // A constant key never breaks, so this group spans all the lines, and its repeated header
    // serves as the head of the table on each page.
    tableau.cle = [](const TSourceDonnees&, int) { return QString(); };
    tableau.repeterEntete = true;
    TBande& entete = tableau.entete();
    // The "Report" line lies below the frame and is hidden on the first page, so the band takes
    // its height from its content.
    entete.hauteurDynamique = true;
    entete.ajouter<TForme>(QStringLiteral("ppsCadreTitres"), 0, mm(1), LargeurTableau, HauteurTitres);
    const struct {
        const char* nom;
        Longueur gauche;
        Longueur largeur;
        const char* texte;
    } titres[] = {
        {"pplTitreNumero", XNumero, LargeurNumero, "Numéro\ndes\nComptes"},
        {"pplTitreDesignation", XDesignation, LargeurDesignation, "Désignation\ndes approvisionnements"},
        {"pplTitreUnite", XUnite, LargeurUnite, "Unité"},
        {"pplTitreQuantite", XQuantite, LargeurQuantite, "Quantité"},
        {"pplTitreUnitaire", XUnitaire, LargeurUnitaire, "PU TTC\nDernier appro"},
        {"pplTitreValeur", XValeur, LargeurValeur, "Total des\napprovisionnements"},
        {"pplTitreObservations", XObservations, LargeurObservations, "Observations"},
        {"pplTitreSolde", XSolde, LargeurSolde, "Total du solde\ndu compte de la\nbalance"},
    };
    // The element names are plain ASCII, but the titles hold accents and must be decoded as UTF-8.
    for (const auto& t : titres) {
        auto* titre = entete.ajouter<TMemo>(QString::fromLatin1(t.nom), t.gauche, mm(2.2), t.largeur,
                                            HauteurTitres - mm(2), QString::fromUtf8(t.texte));
        titre->police = Police(8, true);
        titre->alignement = Qt::AlignHCenter;
        // Every column but the first gets a vertical rule half a millimetre to its left, in the
        // gap between columns: the designation starts at 19 mm, so its rule is at 18.5.
        if (t.gauche != XNumero)
            entete.ajouter<TTrait>(QString::fromLatin1(t.nom) + QStringLiteral("Trait"), t.gauche - mm(0.5),
                                   mm(1), 0, HauteurTitres, TTrait::Position::Gauche);
    }
    TEtiquette* report = Etiquette(entete, QStringLiteral("pplReport"), XDesignation, HauteurTitres + mm(2.5),
                                   QStringLiteral("Report"), LargeurDesignation, Police(8, true));
    TEtiquette* montantReport =
        Etiquette(entete, QStringLiteral("pplMontantReport"), XValeur, HauteurTitres + mm(2.5), QString(),
                  LargeurValeur, Police(8, true), Qt::AlignRight);
    entete.avantImpression = [this, report, montantReport](const TEtatImpression& etat) {
        // Pages after the first open with what the previous one carried, while lines remain.
        const bool visible = etat.numeroPageRapport() > 1 && !etat.donneesTerminees();
        report->visible = visible;
        montantReport->visible = visible;
        // The amount is cumulative, not that of the previous page alone: after 150 on page 1 and
        // 30 on page 2, page 3 opens with 180.
        montantReport->texte = TdmModeleModule::FormaterMontantMasque(m_aReporter);
    };
}

void TdmInventaireAPPRO::ConstruireLignes() {
    // The lines of one account, kept together on a page, opened by a thin rule and closed by the
    // account's subtotal beside its balance.
    TGroupe& compte =
        pprDocument.ajouterGroupe(QStringLiteral("ppGroupCompte"), QStringLiteral("NumeroCompte"));
    compte.garderEnsemble = true;
    TBande& separation = compte.entete();
    separation.hauteur = mm(1.5);
    separation.ajouter<TTrait>(QStringLiteral("ppLigneSeparation"), 0, mm(0.7), LargeurTableau, 0);
    separation.avantImpression = [this, &separation](const TEtatImpression& etat) {
        // The reset is in the header's callback, ahead of the account's first line, and does not
        // depend on whether the rule is shown.
        m_sousTotal = Montant();
        // Left out at the top of the first page; the following pages open with the "Report" line.
        separation.visible =
            !m_lignes.isEmpty() && (etat.lignesDansPage() > 0 || etat.numeroPageRapport() > 1);
    };

    TBande& detail = pprDocument.detail();
    detail.hauteur = HauteurLigne;
    // The account's number on its first line, and on the first line of each page: known once the line's
    // page is chosen, which a variable is.
    auto* numero = detail.ajouter<TVariable>(QStringLiteral("ppvNumero"), XNumero, mm(0.8), LargeurNumero,
                                             TVariable::Calcul::Personnalise);
    numero->police = Police(8);
    // Compares the line's account with that of the line printed before it: accounts 7, 7, 9 give a
    // number, a blank and a number. As a new page sets m_comptePrecedent to -1, a group that
    // continues there shows its number again.
    numero->surCalcul = [this](const QVariant&, const TEtatImpression& etat) -> QVariant {
        const int index = etat.enregistrement();
        if (index < 0 || index >= m_lignes.size() ||
            m_lignes.at(index).CompteReferenceId == m_comptePrecedent)
            return QString();
        return m_lignes.at(index).Numero;
    };
    const struct {
        const char* nom;
        Longueur gauche;
        Longueur largeur;
        const char* champ;
        Qt::Alignment alignement;
    } champs[] = {{"ppDBDesignation", XDesignation, LargeurDesignation, "DESIGNATION", Qt::AlignLeft},
                  {"ppDBUnite", XUnite, LargeurUnite, "UNITE", Qt::AlignLeft},
                  {"ppDBQuantite", XQuantite, LargeurQuantite, "NOMBRE", Qt::AlignRight},
                  {"ppDBUnitaire", XUnitaire, LargeurUnitaire, "VALEUR_UNITAIRE", Qt::AlignRight},
                  {"ppDBValeur", XValeur, LargeurValeur, "VALEUR_GLOBALE", Qt::AlignRight},
                  {"ppDBObservations", XObservations, LargeurObservations, "OBSERVATIONS", Qt::AlignLeft}};
    for (const auto& c : champs) {
        auto* donnee = detail.ajouter<TTexteDonnee>(QString::fromLatin1(c.nom), c.gauche, mm(0.8), c.largeur,
                                                    QString::fromLatin1(c.champ));
        donnee->police = Police(8);
        donnee->alignement = c.alignement;
    }
    detail.avantImpression = [this, &detail](const TEtatImpression&) {
        detail.visible = !m_lignes.isEmpty();
    };
    // This must follow the printing of the line. Were m_comptePrecedent set earlier, the number's
    // calculation would find the line's own account and leave it blank; adding the amounts here
    // also keeps lines not yet printed out of the carried total.
    detail.apresImpression = [this](const TEtatImpression& etat) {
        const int index = etat.enregistrement();
        if (index < 0 || index >= m_lignes.size())
            return;
        m_comptePrecedent = m_lignes.at(index).CompteReferenceId;
        // The totals add the amounts as the lines show them.
        const Montant valeur = ValeurAffichee(index);
        m_sousTotal += valeur;
        m_aReporter += valeur;
    };

    TBande& sousTotal = compte.pied();
    sousTotal.hauteur = mm(6);
    sousTotal.ajouter<TTrait>(QStringLiteral("ppLigneSousTotal"), XDesignation, mm(0.5),
                              LargeurTableau - XDesignation, 0);
    Etiquette(sousTotal, QStringLiteral("pplSousTotal"), XDesignation, mm(1.3),
              QStringLiteral("Sous-total approvisionnement"), LargeurDesignation, Police(8, true));
    TEtiquette* montant = Etiquette(sousTotal, QStringLiteral("pplMontantSousTotal"), XValeur, mm(1.3),
                                    QString(), LargeurValeur, Police(8, true), Qt::AlignRight);
    TEtiquette* solde = Etiquette(sousTotal, QStringLiteral("pplSoldeCompte"), XSolde, mm(1.3), QString(),
                                  LargeurSolde, Police(8, true), Qt::AlignRight);
    // Prints the account's subtotal beside its ledger balance. Any row of the account will do for
    // the balance, since they all carry the same two sums.
    sousTotal.avantImpression = [this, &sousTotal, montant, solde](const TEtatImpression& etat) {
        const int index = etat.enregistrement();
        sousTotal.visible = index >= 0 && index < m_lignes.size();
        if (!sousTotal.visible)
            return;
        const TLigneInventaire& ligne = m_lignes.at(index);
        // Shown without its sign: a debit of 400 against a credit of 1000 appears as 600.
        const Montant balance = (ligne.SommeDebit - ligne.SommeCredit).valeurAbsolue();
        montant->texte = FormaterMontant(m_sousTotal);
        solde->texte = FormaterMontant(balance);
        // Added in the account's footer and not per line, so an account with three lines counts
        // its balance once. The displayed text is read back, as for the lines, so that the final
        // total matches the column above it.
        m_totalSoldes += TexteEnMontant(solde->texte);
    };
}

void TdmInventaireAPPRO::ConstruireFin() {
    TBande& pied = pprDocument.piedPage();
    pied.hauteur = mm(7);
    auto* trait = pied.ajouter<TTrait>(QStringLiteral("ppLigneAReporter"), XDesignation, mm(0.5),
                                       LargeurTableau - XDesignation, 0);
    TEtiquette* libelle = Etiquette(pied, QStringLiteral("pplAReporter"), XDesignation, mm(1.5),
                                    QStringLiteral("A Reporter"), LargeurDesignation, Police(8, true));
    TEtiquette* montant = Etiquette(pied, QStringLiteral("pplMontantAReporter"), XValeur, mm(1.5), QString(),
                                    LargeurValeur, Police(8, true), Qt::AlignRight);
    // Uses the same running sum as the "Report" line of the next page, so the two amounts agree
    // across the page break.
    pied.avantImpression = [this, trait, libelle, montant](const TEtatImpression& etat) {
        // Not on the page on which the lines end.
        const bool visible = !m_lignes.isEmpty() && !etat.donneesTerminees();
        for (TElement* element : {static_cast<TElement*>(trait), static_cast<TElement*>(libelle),
                                  static_cast<TElement*>(montant)})
            element->visible = visible;
        montant->texte = TdmModeleModule::FormaterMontantMasque(m_aReporter);
    };

    // The closing band: once the last line is printed, m_aReporter has accumulated all the line
    // amounts and serves as the grand total, beside the sum of the balances of the accounts
    // printed.
    TBande& fin = pprDocument.sommaire();
    fin.hauteur = mm(14);
    fin.ajouter<TTrait>(QStringLiteral("ppLigneTotal"), 0, mm(1), LargeurTableau, 0);
    Etiquette(fin, QStringLiteral("pplTotalGeneral"), XDesignation, mm(2.5), QStringLiteral("Total Général"),
              LargeurDesignation, Police(9, true));
    TEtiquette* total = Etiquette(fin, QStringLiteral("pplMontantTotalGeneral"), XValeur, mm(2.5), QString(),
                                  LargeurValeur, Police(9, true), Qt::AlignRight);
    TEtiquette* libelleStocks =
        Etiquette(fin, QStringLiteral("pplTotalComptesStock"), XObservations, mm(2.5),
                  QStringLiteral("Total comptes de stock"), LargeurObservations, Police(9, true));
    TEtiquette* totalStocks = Etiquette(fin, QStringLiteral("pplMontantTotalComptesStock"), XSolde, mm(2.5),
                                        QString(), LargeurSolde, Police(9, true), Qt::AlignRight);
    fin.avantImpression = [this, total, libelleStocks, totalStocks](const TEtatImpression&) {
        // Without any line the totals hold no value.
        const bool lignes = !m_lignes.isEmpty();
        // The carried amount is only read here. The balance total and its label are hidden when
        // there are no lines, while the grand total is left blank.
        total->texte = lignes ? TdmModeleModule::FormaterMontantMasque(m_aReporter) : QString();
        libelleStocks->visible = lignes;
        totalStocks->visible = lignes;
        totalStocks->texte = FormaterMontant(m_totalSoldes);
    };
}
