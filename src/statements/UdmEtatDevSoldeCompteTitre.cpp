/*
 * Lists accounts in debit, reads and saves the tickets (nature, number, unit value) that detail
 * their balance, and prints them as piece 19. ChargerGrille reads the accounts into m_comptes,
 * derives m_liste from them and fills the grid; an entry's id is an account in entry mode and a
 * reference account in document mode. LireTickets records in m_lecture what it read, and
 * EnregistrerDeveloppement opens its transaction on that record, so reading comes before saving.
 * Saving tickets clears the printed marks, which a later full-rights printing sets again.
 */
#include "UdmEtatDevSoldeCompteTitre.h"

#include "AnnulationTransaction.h"
#include "ChampsRequete.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>
#include <QStandardItemModel>

#include <algorithm>

using namespace UdmEtatDevSoldeCompteTitre;

namespace {

// The first two are the modes of the list, the first being the fallback for any other text. The
// third is for printing alone, where it restricts piece 19 to one reference account.
const QString ModeSaisie = QStringLiteral("saisie");
const QString ModeDocument = QStringLiteral("document");
const QString ModeUnique = QStringLiteral("single");

// The columns of the list: identifier, "Compte", "Libellé", "Solde", the credit (hidden), the state.
enum TColonne { cId, cNumero, cLibelle, cSolde, cCredit, cEtat, NombreColonnes };

} // namespace

// The model has this object as its Qt parent and is deleted with it. Its columns are set here
// once; later loads replace the rows alone.
TdmEtatDevSoldeCompteTitre::TdmEtatDevSoldeCompteTitre(QObject* owner)
    : TdmTavoModIB(owner), m_modele(new QStandardItemModel(0, NombreColonnes, this)) {
    ConstruireRapport();
}

TdmEtatDevSoldeCompteTitre::~TdmEtatDevSoldeCompteTitre() = default;

// ---- The list -------------------------------------------------------------------------------------------

void TdmEtatDevSoldeCompteTitre::LireComptes(const QString& etablissement) {
    // The accounts of the two functions with lines, their sums (by account on the lines alone: the
    // server sums each account on the covering index of the lines), their development and its tickets.
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.COMPTE_CG_ID, CCG.NUMERO, CCG.LIBELLE, CCG.COMPTE_REFERENCE_ID, CRP.NUMERO, "
            "CRP.LIBELLE,"
            " CAST(T.DEBIT AS DECIMAL(19,5)), CAST(T.CREDIT AS DECIMAL(19,5)),"
            " DTI.DEVELOPPEMENT_TITRE_ID, DTI.EDITE,"
            " (SELECT CAST(SUM(LDT.NOMBRE * LDT.VALEUR_UNITAIRE) AS DECIMAL(19,5))"
            " FROM LIGNES_DEVELOPPEMENTS_TITRES LDT WHERE LDT.DEVELOPPEMENT_TITRE_ID = "
            "DTI.DEVELOPPEMENT_TITRE_ID)"
            " FROM COMPTES_CG CCG"
            " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " JOIN (SELECT LEC.COMPTE_CG_ID, SUM(LEC.DEBIT) AS DEBIT, SUM(LEC.CREDIT) AS CREDIT"
            " FROM LIGNES_ECRITURES LEC GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " LEFT JOIN DEVELOPPEMENTS_TITRES DTI ON DTI.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " AND EXISTS (SELECT 1 FROM FONCTION_COMPTE FOC WHERE FOC.COMPTE_REFERENCE_ID = "
            "CCG.COMPTE_REFERENCE_ID"
            " AND FOC.FONCTION_ID IN ('TVALP', 'TVALC'))"
            " ORDER BY CCG.NUMERO"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
    // Emptied after the query has been sent, just before the rows are read, so each load replaces
    // the former accounts instead of adding to them.
    m_comptes.clear();
    while (TdmModeleModule::Suivant(requete)) {
        TCompteTitres compte;
        compte.CompteCgId = requete.value(0).toInt();
        compte.Numero = DroiteSansBlancs(requete.value(1).toString());
        compte.Libelle = DroiteSansBlancs(requete.value(2).toString());
        compte.CompteReferenceId = requete.value(3).toInt();
        compte.NumeroReference = DroiteSansBlancs(requete.value(4).toString());
        compte.LibelleReference = DroiteSansBlancs(requete.value(5).toString());
        compte.Debit = Montant::depuisSql(requete.value(6));
        compte.Credit = Montant::depuisSql(requete.value(7));
        // The outer join gives nulls for an account without development; its id then keeps its
        // initial value, which ConstruireListe compares with -1. Any mark other than O counts as
        // not printed.
        if (!requete.value(8).isNull()) {
            compte.DeveloppementId = requete.value(8).toInt();
            compte.Edite = requete.value(9).toString() == QLatin1String("O");
        }
        // The sum is null both without development and for a development without tickets. The
        // total is then left unset, and readers take it as zero.
        if (!requete.value(10).isNull())
            compte.TotalTickets = Montant::depuisSql(requete.value(10));
        m_comptes << compte;
    }
}

// Rebuilds m_liste and the two sets of references from m_comptes. In entry mode it takes each
// account whose debit exceeds its credit and leaves the sets empty. In document mode it groups the
// accounts by reference, and may write to the database to withdraw the printed mark of references
// whose tickets no longer match.
void TdmEtatDevSoldeCompteTitre::ConstruireListe() {
    m_liste.clear();
    m_referencesDeveloppees.clear();
    m_referencesNonEditees.clear();
    if (m_mode != ModeDocument) {
        for (const TCompteTitres& compte : std::as_const(m_comptes)) {
            if (compte.Debit - compte.Credit > Montant())
                m_liste << TLigneListe{compte.CompteCgId, compte.Numero, compte.Libelle,
                                       compte.Debit,      compte.Credit, compte.TotalTickets};
        }
        return;
    }
    // A reference account is listed when its developed accounts are in debit and its tickets cover
    // exactly the debit balances of all its accounts, developed or not.
    QList<const TCompteTitres*> references;
    // Keeps the first developed account of each reference as its representative. A single
    // unprinted account is enough to make the whole reference unprinted. The pointers aim into
    // m_comptes, which must not change before the end of the method.
    for (const TCompteTitres& compte : std::as_const(m_comptes)) {
        if (compte.DeveloppementId == -1)
            continue;
        m_referencesDeveloppees.insert(compte.CompteReferenceId);
        if (!compte.Edite)
            m_referencesNonEditees.insert(compte.CompteReferenceId);
        if (std::none_of(references.cbegin(), references.cend(), [&compte](const TCompteTitres* r) {
                return r->CompteReferenceId == compte.CompteReferenceId;
            }))
            references << &compte;
    }
    // The accounts come ordered by their own number, which need not be the order of the reference
    // numbers that the document lists.
    std::sort(references.begin(), references.end(), [](const TCompteTitres* a, const TCompteTitres* b) {
        return a->NumeroReference < b->NumeroReference;
    });
    QList<int> aDesimprimer;
    for (const TCompteTitres* reference : std::as_const(references)) {
        // The total starts as a set zero, not as an unset value, because it is dereferenced below
        // both to add to it and to compare it.
        TLigneListe ligne{reference->CompteReferenceId,
                          reference->NumeroReference,
                          reference->LibelleReference,
                          {},
                          {},
                          Montant()};
        Montant soldes;
        for (const TCompteTitres& compte : std::as_const(m_comptes)) {
            if (compte.CompteReferenceId != ligne.Id)
                continue;
            // Added before the test on the development, so accounts without one count too. With
            // two accounts of one reference in debit by 300 and 200, and tickets of 300 on the
            // first alone, the balances make 500 against 300 and the reference is refused.
            soldes += compte.SoldeDebiteur();
            if (compte.DeveloppementId == -1)
                continue;
            ligne.Debit += compte.Debit;
            ligne.Credit += compte.Credit;
            *ligne.TotalTickets += compte.TotalTickets.value_or(Montant());
        }
        // Here the developed accounts alone count. A reference that is not in debit is left out
        // without touching its printed mark, unlike one whose tickets do not match.
        if (ligne.Debit - ligne.Credit <= Montant())
            continue;
        if (soldes != *ligne.TotalTickets) {
            aDesimprimer << ligne.Id;
            continue;
        }
        m_liste << ligne;
    }
    if (aDesimprimer.isEmpty())
        return;
    // Opens a transaction just when none is running; otherwise the updates join the caller's, and
    // committing or cancelling is left to the caller.
    const bool transaction = !dmMain->EnTransaction();
    try {
        if (transaction)
            dmMain->StartTrans(true);
        // Done after the loop over the references so that a list without mismatch writes nothing.
        // The set is changed along with the table, which keeps EstEdite in step without a new
        // read.
        for (const int reference : std::as_const(aDesimprimer)) {
            MajEdite(reference, false);
            m_referencesNonEditees.insert(reference);
        }
        if (transaction)
            dmMain->CommitTrans();
    } catch (...) {
        // Cancels what was opened here and nothing else, then passes the error on, so the caller's
        // own transaction is not closed under it.
        if (transaction)
            AnnulerTransactionOuverte();
        throw;
    }
}

QStandardItemModel* TdmEtatDevSoldeCompteTitre::ChargerGrille(const QString& etablissement,
                                                              const QString& mode) {
    // Case does not matter, and any text other than document gives entry mode. The mode must be
    // set before the list is built, and it also decides how TexteEtat reads a line.
    m_mode = mode.toLower() == ModeDocument ? ModeDocument : ModeSaisie;
    LireComptes(etablissement);
    ConstruireListe();
    // Removes the rows but keeps the columns and the model itself, so a view already attached to
    // it stays valid.
    m_modele->setRowCount(0);
    for (const TLigneListe& ligne : std::as_const(m_liste)) {
        QList<QStandardItem*> cellules;
        // The texts must follow the order of TColonne, as the alignments below and readers of the
        // model find the cells by those indexes.
        for (const QString& texte : {QString::number(ligne.Id), ligne.Numero, ligne.Libelle,
                                     TexteSolde(ligne), FormaterMontant(ligne.Credit), TexteEtat(ligne)}) {
            auto* cellule = new QStandardItem(texte);
            cellule->setEditable(false);
            cellules << cellule;
        }
        cellules.at(cSolde)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cellules.at(cEtat)->setTextAlignment(Qt::AlignCenter);
        m_modele->appendRow(cellules);
    }
    return m_modele;
}

// Null when the id is not listed. The pointer aims into m_liste and is lost at the next
// ChargerGrille, which rebuilds the list.
const TLigneListe* TdmEtatDevSoldeCompteTitre::Ligne(int id) const {
    const auto it =
        std::find_if(m_liste.cbegin(), m_liste.cend(), [id](const TLigneListe& l) { return l.Id == id; });
    return it == m_liste.cend() ? nullptr : &*it;
}

QString TdmEtatDevSoldeCompteTitre::TexteSolde(const TLigneListe& ligne) {
    return FormaterMontant(CalculerSolde(0, ligne.Debit, ligne.Credit));
}

// The same column answers two questions. In document mode Oui means that the reference is printed;
// in entry mode it means that the tickets do not match the balance. With a computed balance of 500
// and tickets of 300 it shows Oui, and at 500 it goes blank; an unset total counts as zero.
QString TdmEtatDevSoldeCompteTitre::TexteEtat(const TLigneListe& ligne) const {
    const bool oui = m_mode == ModeDocument ? EstEdite(ligne.Id)
                                            : ligne.TotalTickets.value_or(Montant()) !=
                                                  CalculerSolde(2, ligne.Debit, ligne.Credit);
    return oui ? QStringLiteral("Oui") : QString();
}

// Printed means absent from the unprinted set, with at least one reference developed. The id's own
// development is not tested, so this is meant for references taken from the list.
bool TdmEtatDevSoldeCompteTitre::EstEdite(int compteReferenceId) const {
    return m_mode == ModeDocument && !m_referencesDeveloppees.isEmpty() &&
           !m_referencesNonEditees.contains(compteReferenceId);
}

// ---- One account's tickets ------------------------------------------------------------------------------

QList<TOperationDevTitre> TdmEtatDevSoldeCompteTitre::ChargerTickets() {
    // Here IdCourant is an account, not a reference account. An account without development has no
    // row and gives an empty list.
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT LDT.LIGNE_DEVELOPPEMENT_TITRE_ID, LDT.NATURE, LDT.NOMBRE, LDT.VALEUR_UNITAIRE"
                       " FROM LIGNES_DEVELOPPEMENTS_TITRES LDT JOIN DEVELOPPEMENTS_TITRES DTI"
                       " ON DTI.DEVELOPPEMENT_TITRE_ID = LDT.DEVELOPPEMENT_TITRE_ID"
                       " WHERE DTI.COMPTE_CG_ID = :COMPTE_CG_ID ORDER BY LDT.LIGNE_DEVELOPPEMENT_TITRE_ID"),
        {{QStringLiteral(":COMPTE_CG_ID"), IdCourant}});
    QList<TOperationDevTitre> tickets;
    while (TdmModeleModule::Suivant(requete)) {
        TOperationDevTitre ticket;
        ticket.Identifiant = requete.value(0).toInt();
        ticket.Nature = DroiteSansBlancs(requete.value(1).toString());
        ticket.Nombre = requete.value(2).toInt();
        ticket.ValeurUnitaire = Montant::depuisSql(requete.value(3));
        // The amount is not stored but worked out at each read: 3 tickets at 50 give 150.
        // ChargerEdition does the same for the document.
        ticket.Montant_ = ticket.ValeurUnitaire * ticket.Nombre;
        ticket.Etat = elEnregistree;
        tickets << ticket;
    }
    return tickets;
}

// Reads the tickets while noting in m_lecture the rows they came from: the development if there is
// one, the account as a group, then each ticket. The record must be opened before the first read,
// and it is the one EnregistrerDeveloppement hands to StartTrans.
QList<TOperationDevTitre> TdmEtatDevSoldeCompteTitre::LireTickets() {
    m_lecture.Ouvrir();
    const int developpement = IdDeveloppementTitre(IdCourant);
    if (developpement != -1)
        m_lecture.Noter(QStringLiteral("DEVELOPPEMENTS_TITRES"), {developpement});
    // Two users who each create the account's first development meet on the account.
    m_lecture.NoterGroupe(QStringLiteral("developpement_titres"), {IdCourant});
    const QList<TOperationDevTitre> tickets = ChargerTickets();
    for (const TOperationDevTitre& ticket : tickets)
        m_lecture.Noter(QStringLiteral("LIGNES_DEVELOPPEMENTS_TITRES"), {ticket.Identifiant});
    return tickets;
}

// Saves the development and its tickets in one transaction, so a failure on any ticket also undoes
// the development row and the cleared marks. LireTickets must have run for the same IdCourant.
void TdmEtatDevSoldeCompteTitre::EnregistrerDeveloppement(QList<TOperationDevTitre>& lignes) {
    dmMain->StartTrans(m_lecture);
    try {
        EcrireDeveloppement(lignes);
        dmMain->CommitTrans();
    } catch (...) {
        AnnulerTransactionOuverte();
        throw;
    }
}

void TdmEtatDevSoldeCompteTitre::EcrireDeveloppement(QList<TOperationDevTitre>& lignes) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    // Looked up again inside the transaction, not kept from the reading. The development is
    // written before the tickets because new tickets carry its id.
    int developpement = IdDeveloppementTitre(IdCourant);
    if (developpement == -1) {
        developpement = dmMain->NouvelIdentifiant();
        TdmModeleModule::Executer(
            requete,
            QStringLiteral("INSERT INTO DEVELOPPEMENTS_TITRES (DEVELOPPEMENT_TITRE_ID,"
                           " COMPTE_CG_ID, EDITE) VALUES (:ID, :COMPTE_CG_ID, 'N')"),
            {{QStringLiteral(":ID"), developpement}, {QStringLiteral(":COMPTE_CG_ID"), IdCourant}});
    } else {
        // An existing development loses its printed mark even if no ticket turns out to have
        // changed; a new one is inserted with the mark already at N.
        TdmModeleModule::Executer(
            requete,
            QStringLiteral("UPDATE DEVELOPPEMENTS_TITRES SET EDITE = 'N' WHERE DEVELOPPEMENT_TITRE_ID = :ID"),
            {{QStringLiteral(":ID"), developpement}});
    }
    // The piece printed no longer shows these tickets.
    MarquerPieceEditee(false, EtablissementCourant->Ordanel.Id(), IdPieceTavo(QStringLiteral("19")));
    // The three values that an insert and an update share; each adds its own identifiers to them,
    // so a new ticket column has to be added here and in both statements.
    const auto valeurs = [](const TOperationDevTitre& ligne) {
        return TParametresSql{{QStringLiteral(":NATURE"), ligne.Nature},
                              {QStringLiteral(":NOMBRE"), ligne.Nombre},
                              {QStringLiteral(":VALEUR_UNITAIRE"), ligne.ValeurUnitaire.versSql()}};
    };
    // EnregistrerLignes receives one function to insert, one to update and one to delete, and the
    // statements stay here. The insert returns the id it drew, as the caller's line does not have
    // it yet.
    EnregistrerLignes(
        lignes,
        [&](const TOperationDevTitre& ligne) {
            const int id = dmMain->NouvelIdentifiant();
            TParametresSql parametres = valeurs(ligne);
            parametres.insert(QStringLiteral(":ID"), id);
            parametres.insert(QStringLiteral(":DEVELOPPEMENT_TITRE_ID"), developpement);
            TdmModeleModule::Executer(
                requete,
                QStringLiteral("INSERT INTO LIGNES_DEVELOPPEMENTS_TITRES (LIGNE_DEVELOPPEMENT_TITRE_ID,"
                               " DEVELOPPEMENT_TITRE_ID, NATURE, NOMBRE, VALEUR_UNITAIRE)"
                               " VALUES (:ID, :DEVELOPPEMENT_TITRE_ID, :NATURE, :NOMBRE, :VALEUR_UNITAIRE)"),
                parametres);
            return id;
        },
        [&](const TOperationDevTitre& ligne) {
            TParametresSql parametres = valeurs(ligne);
            parametres.insert(QStringLiteral(":ID"), ligne.Identifiant);
            TdmModeleModule::Executer(
                requete,
                QStringLiteral(
                    "UPDATE LIGNES_DEVELOPPEMENTS_TITRES SET NATURE = :NATURE, NOMBRE = :NOMBRE,"
                    " VALEUR_UNITAIRE = :VALEUR_UNITAIRE WHERE LIGNE_DEVELOPPEMENT_TITRE_ID = :ID"),
                parametres);
        },
        [&](int id) {
            TdmModeleModule::Executer(
                requete,
                QStringLiteral(
                    "DELETE FROM LIGNES_DEVELOPPEMENTS_TITRES WHERE LIGNE_DEVELOPPEMENT_TITRE_ID = :ID"),
                {{QStringLiteral(":ID"), id}});
        });
}

// The date stored for the current ordanel, or the first of January of AnneeExercice when there is
// no row or the date is null, so the title has a date in both cases.
QDate TdmEtatDevSoldeCompteTitre::DateDeveloppement() {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete, QStringLiteral("SELECT DATE_DEV_CPT_TITRES FROM ORDANELS WHERE ORDANEL_ID = :ID"),
        {{QStringLiteral(":ID"), EtablissementCourant->Ordanel.Id()}});
    if (TdmModeleModule::Suivant(requete) && !requete.value(0).isNull())
        return requete.value(0).toDate();
    return QDate(AnneeExercice, 1, 1);
}

// Sets the mark on the developments of all the accounts of one reference in the current
// establishment. Clearing it also clears the piece's mark, but setting it does not set the
// piece's: MarquerImpression decides that once every reference is marked. It opens no transaction,
// so callers must have one running.
void TdmEtatDevSoldeCompteTitre::MajEdite(int compteReferenceId, bool edite) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("UPDATE DEVELOPPEMENTS_TITRES SET EDITE = :EDITE WHERE COMPTE_CG_ID IN"
                       " (SELECT COMPTE_CG_ID FROM COMPTES_CG WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " AND COMPTE_REFERENCE_ID = :COMPTE_REFERENCE_ID)"),
        {{QStringLiteral(":EDITE"), edite ? QStringLiteral("O") : QStringLiteral("N")},
         {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id},
         {QStringLiteral(":COMPTE_REFERENCE_ID"), compteReferenceId}});
    if (!edite)
        MarquerPieceEditee(false, EtablissementCourant->Ordanel.Id(), IdPieceTavo(QStringLiteral("19")));
}

// ---- The document ---------------------------------------------------------------------------------------

void TdmEtatDevSoldeCompteTitre::ChargerEdition(const QList<int>& references) {
    TParametresSql parametres{{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}};
    // An empty list means no restriction, not an empty result: every developed account that meets
    // the other conditions is then read.
    const QString restriction =
        references.isEmpty() ? QString()
                             : QStringLiteral(" AND CCG.COMPTE_REFERENCE_ID IN (%1)")
                                   .arg(CalculsSql::ListeSql(QStringLiteral("R"), references, parametres));
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    // The tickets are reached by inner joins, so a development without tickets adds no line. The
    // order by account, then by ticket id, keeps one account's tickets together in the order of
    // their ids.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CRP.NUMERO, LDT.NATURE, LDT.NOMBRE, LDT.VALEUR_UNITAIRE FROM COMPTES_CG CCG"
            " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " JOIN DEVELOPPEMENTS_TITRES DTI ON DTI.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " JOIN LIGNES_DEVELOPPEMENTS_TITRES LDT ON LDT.DEVELOPPEMENT_TITRE_ID = "
            "DTI.DEVELOPPEMENT_TITRE_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " AND EXISTS (SELECT 1 FROM FONCTION_COMPTE FOC WHERE FOC.COMPTE_REFERENCE_ID ="
            " CCG.COMPTE_REFERENCE_ID AND FOC.FONCTION_ID IN ('TVALP', 'TVALC'))"
            " AND EXISTS (SELECT 1 FROM LIGNES_ECRITURES LEC WHERE LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID)") +
            restriction +
            QStringLiteral(" ORDER BY CCG.NUMERO, CCG.LIBELLE, LDT.LIGNE_DEVELOPPEMENT_TITRE_ID"),
        parametres);
    m_edition.clear();
    while (TdmModeleModule::Suivant(requete)) {
        TLigneEdition ligne;
        ligne.NumeroReference = DroiteSansBlancs(requete.value(0).toString());
        ligne.Nature = DroiteSansBlancs(requete.value(1).toString());
        ligne.Nombre = requete.value(2).toInt();
        ligne.ValeurUnitaire = Montant::depuisSql(requete.value(3));
        ligne.Montant_ = ligne.ValeurUnitaire * ligne.Nombre;
        m_edition << ligne;
    }
    // The source reads m_edition by index while the document prints, but its number of lines is
    // fixed here. Any change to m_edition therefore calls for a new source, which is why both are
    // set in this method.
    pprDocument.definirSource(
        std::make_shared<TSourceCode>(int(m_edition.size()), [this](int index, const QString& champ) {
            return ppJitEditionGetFieldValue(index, champ);
        }));
}

// Prepares piece 19 and, unless sansImpression is set, prints it and marks it. A mode of single
// takes the reference account in IdCourant; any other text, empty included, takes the references
// of m_liste, which must have been loaded in document mode for its ids to be references. The
// comparison is exact, case included.
void TdmEtatDevSoldeCompteTitre::ImprimerPiece19(const QString& mode, bool sansImpression) {
    try {
        const bool unique = mode == ModeUnique;
        pplNumPiece->texte = QStringLiteral("19");
        ppmTitre->texte = QStringLiteral("DEVELOPPEMENT DU SOLDE DU COMPTE");
        // The control has a transaction of its own, committed before the lines are read, so the
        // document is loaded from what the control left.
        ReinitialiserTransaction(true);
        ControlerDeveloppementsTitres(EtablissementCourant->Id);
        dmMain->CommitTrans();
        QList<int> references;
        if (unique) {
            references << IdCourant;
        } else {
            for (const TLigneListe& ligne : std::as_const(m_liste))
                references << ligne.Id;
        }
        ChargerEdition(references);
        m_dateEtat->texte = QStringLiteral(" AU ") + DateDeveloppement().toString(FormatDateCourt);
        // Stops once the document is filled, before both printing and marking, so a document
        // merely prepared does not pass for printed.
        if (sansImpression)
            return;
        pprDocument.imprimer();
        // The marks follow the printing and depend on this test: a printing that fails it leaves
        // the developments as they were.
        if (ImprimeAPleinsDroits(QStringLiteral("ActionSoldeTitres")))
            MarquerImpression(unique);
    } catch (...) {
        // An error can come while the control's transaction or the one of MarquerImpression is
        // open; neither has a handler of its own, so both are cancelled here.
        AnnulerTransactionOuverte();
        throw;
    }
}

// Marks the references just printed and, if nothing else is pending, the piece, in one
// transaction. The question about unprinted developments comes after the updates so that it takes
// them into account: with references A and B, printing A alone leaves the piece unmarked until B
// is printed too.
void TdmEtatDevSoldeCompteTitre::MarquerImpression(bool unique) {
    dmMain->StartTrans(true);
    if (unique) {
        MajEdite(IdCourant, true);
    } else {
        for (const TLigneListe& ligne : std::as_const(m_liste))
            MajEdite(ligne.Id, true);
    }
    // The piece is printed once no development of the establishment is left unprinted; never unmarked here.
    if (!ExisteDeveloppementTitreNonEdite())
        MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(), IdPieceTavo(QStringLiteral("19")));
    dmMain->CommitTrans();
}

// Loads the list in document mode first, because ImprimerPiece19 takes its references from it. The
// empty mode selects the whole list, and the flag leaves the document filled but neither printed
// nor marked.
void TdmEtatDevSoldeCompteTitre::PreparerEditionComplete() {
    ChargerGrille(EtablissementCourant->Id, ModeDocument);
    ImprimerPiece19(QString(), true);
}
