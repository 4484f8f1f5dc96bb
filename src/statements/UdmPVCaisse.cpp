/*
 * Lets a user count an establishment's cash and keep its list of active values, then prints both
 * as piece 15. For entry, LireComptage loads the denominations and ListeValeursActives and records
 * what was read; Enregistrer then starts its transaction from that reading and writes only a count
 * equal to the cash balance. For printing, Initialiser reads everything afresh from the database
 * into members, and the two reports, built once by the constructor, fetch their fields from those
 * members while they are laid out. The cash report carries the portfolio report as a sub-report,
 * held by a second module that this one owns.
 */
#include "UdmPVCaisse.h"

#include "AnnulationTransaction.h"
#include "ChampsRequete.h"
#include "CurseurSablier.h"
#include "LignesEnMemoire.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

#include <exception>

using namespace CalculsSql;

namespace {

// These two codes are compared with NUMERAIRES.EXPRESSION, so a session works with the
// denominations of one currency only.
const QString Euros = QStringLiteral("EUR");
const QString Francs = QStringLiteral("TOM");
// The function codes select accounts in the movement queries. The query on values reads three of
// them at once and sorts its rows by comparing the trimmed FONCTION_ID with these strings.
const QString FonctionCaisse = QStringLiteral("CAISS");
const QString ValeursPortefeuille = QStringLiteral("TVALP");
const QString ValeursCaisse = QStringLiteral("TVALC");
const QString ChargesAPayer = QStringLiteral("PCHAR");

// Columns of the cash page, from the band's left edge.
const Longueur XQuantite = mm(4);
const Longueur LargeurQuantite = mm(24);
const Longueur XDe = mm(31);
const Longueur XValeur = mm(37);
const Longueur LargeurValeur = mm(24);
const Longueur XDevise = mm(64);
const Longueur LargeurDevise = mm(30);
const Longueur XMontant = mm(96);
const Longueur LargeurMontant = mm(36);
const Longueur XEtablissement = mm(146);
const Longueur LargeurEtablissement = mm(96);
const Longueur XSolde = mm(242);
// The balance column ends at 242 + 42 = 284 mm, the width also given to the portfolio sub-report.
// Widening a column means moving those to its right.
const Longueur LargeurSolde = mm(42);
const Longueur HauteurLigne = mm(5.5);

// Columns of the portfolio page.
const Longueur XLibelleValeur = mm(20);
const Longueur LargeurLibelleValeur = mm(100);
const Longueur XNumeroValeur = mm(124);
const Longueur XTiret = mm(150);
const Longueur XMontantValeur = mm(156);

QString AnneeTexte() {
    return QString::number(AnneeExercice);
}

} // namespace

// ---- TValeurActive
// -----------------------------------------------------------------------------------------

TValeurActive::TValeurActive(int identifiant, QString libelle, const ::Montant& montant, unsigned char etat)
    : m_identifiant(identifiant), m_libelle(std::move(libelle)), m_montant(montant) {
    // The state is set directly, without going through Modifier, so a value loaded from the
    // database starts as Stockee and is not written back by a save that follows no edit.
    SetModified(etat);
}

// Setting the same label again leaves the state alone, so a value opened and confirmed without a
// change causes no UPDATE.
void TValeurActive::SetLibelle(const QString& libelle) {
    if (libelle == m_libelle)
        return;
    m_libelle = libelle;
    Modifier();
}

// Follows the same rule as the label: only a different amount marks the value for writing.
void TValeurActive::SetMontant(const ::Montant& montant) {
    if (montant == m_montant)
        return;
    m_montant = montant;
    Modifier();
}

// Turning a new value into Modifiee would make Enregistrer run an UPDATE on an identifier that has
// no row, and the value would be lost without an error from the statement.
void TValeurActive::Modifier() {
    // A value not stored yet stays new: the save inserts it as it now stands.
    if (Modified() != EtatLigne::Nouvelle)
        SetModified(EtatLigne::Modifiee);
}

// ---- TdmPVCaisse
// -------------------------------------------------------------------------------------------

TdmPVCaisse::TdmPVCaisse(QObject* owner)
    : TdmTavoModIB(owner), m_portefeuille(std::make_unique<TdmTavoModIB>()) {
    // The order matters: ConstruireRapportValeurs copies the document name that ConstruireRapport
    // has just set. Both need m_portefeuille, which the initialiser list has already created.
    ConstruireRapport();
    ConstruireRapportValeurs();
}

TdmPVCaisse::~TdmPVCaisse() = default;

// The agency is the establishment whose AgenceId is its own identifier; an attached establishment
// carries another one's.
bool TdmPVCaisse::EstAgence() {
    return EtablissementCourant->Id == EtablissementCourant->AgenceId;
}

// Returns the denominations of the session's currency, highest value first, with the
// establishment's count where one is stored. The establishment is tested in the join and not in
// the WHERE clause: there it would drop the denominations not yet counted, and the user could not
// enter a first count for them.
QList<TNumeraire> TdmPVCaisse::SelectNumeraires() {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT NUM.NUMERAIRE_ID, NUM.BILLET_PIECE, NUM.VALEUR_UNITAIRE, PVC.NOMBRE, EXE.LIBELLE"
            " FROM NUMERAIRES NUM"
            " LEFT JOIN PVCAISSE PVC ON PVC.NUMERAIRE_ID = NUM.NUMERAIRE_ID"
            " AND PVC.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " LEFT JOIN EXPRESSIONS_EURO EXE ON EXE.EXPRESSION_EURO_ID = NUM.EXPRESSION"
            " WHERE NUM.EXPRESSION = :EXPRESSION ORDER BY NUM.VALEUR_UNITAIRE DESC"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id},
         {QStringLiteral(":EXPRESSION"), CodeMetropole == QLatin1Char('T') ? Francs : Euros}});
    QList<TNumeraire> numeraires;
    while (TdmModeleModule::Suivant(requete)) {
        TNumeraire numeraire;
        numeraire.Id = requete.value(0).toInt();
        numeraire.BilletPiece = CaractereChamp(requete, "BILLET_PIECE");
        numeraire.ValeurUnitaire = MontantColonne(requete, 2);
        // A missing count stays without a value instead of becoming 0, because the rest of the
        // class tells "no count stored" from "counted, none held".
        if (!requete.isNull(3))
            numeraire.Nombre = requete.value(3).toInt();
        numeraire.Libelle = requete.value(4).toString().trimmed();
        numeraires << numeraire;
    }
    return numeraires;
}

// Appends to ListeValeursActives without emptying it, so the caller clears the list first or the
// values appear twice.
void TdmPVCaisse::ChargerValeursActives() {
    // What other users committed counts.
    dmMain->StartTrans(true);
    // Nothing is written between the two calls, so the rollback discards no work; it closes the
    // transaction before the select.
    dmMain->RollbackTrans();
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete,
                              QStringLiteral("SELECT VALEUR_ACTIVE_ID, LIBELLE, MONTANT FROM VALEURS_ACTIVES"
                                             " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                                             " ORDER BY VALEUR_ACTIVE_ID"),
                              ParametresEtablissement());
    while (TdmModeleModule::Suivant(requete))
        ListeValeursActives << TValeurActive(requete.value(0).toInt(),
                                             DroiteSansBlancs(requete.value(1).toString()),
                                             MontantColonne(requete, 2), EtatLigne::Stockee);
}

// Must run before Enregistrer, which checks its writes against m_lecture. The result gives the
// denominations, while the active values are left in ListeValeursActives for editing.
QList<TNumeraire> TdmPVCaisse::LireComptage() {
    // Opened ahead of the selects, so that the rows noted below belong to this reading.
    m_lecture.Ouvrir();
    const QList<TNumeraire> numeraires = SelectNumeraires();
    for (const TNumeraire& numeraire : numeraires) {
        // Tests whether a count exists, not whether it is positive: a stored 0 has a row in
        // PVCAISSE and is noted, while a denomination never counted has no row to note.
        if (numeraire.Nombre)
            m_lecture.Noter(QStringLiteral("PVCAISSE"), {EtablissementCourant->Id, numeraire.Id});
    }
    // Two users who each store the establishment's first count meet on the establishment.
    m_lecture.NoterGroupe(QStringLiteral("pvcaisse"), {EtablissementCourant->Id});
    // Edits not yet saved are dropped here, since the list is rebuilt from the stored rows.
    ListeValeursActives.clear();
    ChargerValeursActives();
    for (const TValeurActive& valeur : std::as_const(ListeValeursActives))
        m_lecture.Noter(QStringLiteral("VALEURS_ACTIVES"), {valeur.Identifiant()});
    return numeraires;
}

// The first column is the value's index in ListeValeursActives, not its rank on screen. With three
// values of which the second is deleted, the rows carry 0 and 2, so a caller can still reach the
// right element.
QList<QStringList> TdmPVCaisse::LignesValeursActives() const {
    QList<QStringList> lignes;
    for (qsizetype i = 0; i < ListeValeursActives.size(); ++i) {
        const TValeurActive& valeur = ListeValeursActives.at(i);
        if (valeur.Modified() != EtatLigne::Supprimee)
            lignes << QStringList{QString::number(i), valeur.Libelle(), FormaterMontant(valeur.Montant())};
    }
    return lignes;
}

// Saves the counts and the active values together, or nothing. An unbalanced count is a normal
// result, Desequilibre, whereas a failure reaches the caller as an exception after the rollback.
TdmPVCaisse::TEnregistrement TdmPVCaisse::Enregistrer(const QList<TComptage>& comptages, ::Montant& solde) {
    dmMain->StartTrans(m_lecture);
    try {
        // The balance is read inside the transaction that writes the count. It is handed back
        // through the parameter in the unbalanced case too, so the caller has the figure the total
        // was compared with.
        solde = SoldeCaisse(true, EtablissementCourant->Id);
        ::Montant total;
        // Three notes of 50 and four coins of 0.50 give 150 + 2 = 152. The comparison below is
        // exact, so a balance of 152.01 refuses the count. Active values take no part in this
        // total, and an empty list passes only when the balance is zero.
        for (const TComptage& comptage : comptages)
            total += comptage.ValeurUnitaire * comptage.Nombre;
        // A count is stored only when it balances.
        if (total != solde) {
            // This return does not pass through the catch block, so the transaction has to be
            // ended here.
            dmMain->RollbackTrans();
            return TEnregistrement::Desequilibre;
        }
        // Stocke must tell whether PVCAISSE already has the row: it alone chooses between UPDATE
        // and INSERT. A count of 0 is written like the others, and no count row is deleted.
        for (const TComptage& comptage : comptages) {
            if (comptage.Stocke)
                MajNumeraire(comptage.NumeraireId, comptage.Nombre);
            else
                AjouterNumeraire(comptage.NumeraireId, comptage.Nombre);
        }
        // The active values are written only once the cash has balanced, so an unbalanced count
        // also holds back their changes.
        for (const TValeurActive& valeur : std::as_const(ListeValeursActives)) {
            switch (valeur.Modified()) {
            case EtatLigne::Nouvelle:
                AjouterValeurActive(valeur);
                break;
            case EtatLigne::Supprimee:
                SupprimerValeurActive(valeur.Identifiant());
                break;
            case EtatLigne::Modifiee:
                MajValeurActive(valeur);
                break;
            // A value still in the state Stockee was not touched and needs no statement.
            default:
                break;
            }
        }
        // The commit leaves the values of ListeValeursActives in their current states. The list
        // has to be read again with LireComptage before another save, or the same inserts and
        // updates would be repeated.
        dmMain->CommitTrans();
        return TEnregistrement::Enregistre;
    } catch (...) {
        // Rolls back first, then lets the original exception go on, so that no count remains
        // without its active values.
        AnnulerTransactionOuverte();
        throw;
    }
}

// Runs inside the transaction of Enregistrer. The row carries both the agency and the
// establishment, but reads and updates find it by establishment and denomination.
void TdmPVCaisse::AjouterNumeraire(int numeraireId, int nombre) {
    TdmModeleModule::ExecuterSQL(
        QStringLiteral("INSERT INTO PVCAISSE (NUMERAIRE_ID, AGENCE_ID, NOMBRE, ETABLISSEMENT_ID)"
                       " VALUES (:NUMERAIRE_ID, :AGENCE_ID, :NOMBRE, :ETABLISSEMENT_ID)"),
        {{QStringLiteral(":NUMERAIRE_ID"), numeraireId},
         {QStringLiteral(":AGENCE_ID"), EtablissementCourant->AgenceId},
         {QStringLiteral(":NOMBRE"), nombre},
         {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
}

// Both keys are needed: the denominations are shared, so the same NUMERAIRE_ID can have a row for
// several establishments.
void TdmPVCaisse::MajNumeraire(int numeraireId, int nombre) {
    TdmModeleModule::ExecuterSQL(QStringLiteral("UPDATE PVCAISSE SET NOMBRE = :NOMBRE"
                                                " WHERE NUMERAIRE_ID = :NUMERAIRE_ID"
                                                " AND ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
                                 {{QStringLiteral(":NOMBRE"), nombre},
                                  {QStringLiteral(":NUMERAIRE_ID"), numeraireId},
                                  {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
}

// The identifier is drawn at the moment of the insert and is not copied back into the value, which
// is passed as constant. The caller learns it only by reading the list again.
void TdmPVCaisse::AjouterValeurActive(const TValeurActive& valeur) {
    TdmModeleModule::ExecuterSQL(
        QStringLiteral("INSERT INTO VALEURS_ACTIVES"
                       " (VALEUR_ACTIVE_ID, AGENCE_ID, LIBELLE, MONTANT, ETABLISSEMENT_ID)"
                       " VALUES (:VALEUR_ACTIVE_ID, :AGENCE_ID, :LIBELLE, :MONTANT, :ETABLISSEMENT_ID)"),
        {{QStringLiteral(":VALEUR_ACTIVE_ID"), dmMain->NouvelIdentifiant()},
         {QStringLiteral(":AGENCE_ID"), EtablissementCourant->AgenceId},
         {QStringLiteral(":LIBELLE"), valeur.Libelle()},
         {QStringLiteral(":MONTANT"), valeur.Montant().versSql()},
         {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
}

// The identifier alone designates the row; the agency and the establishment set at the insert are
// left as they are.
void TdmPVCaisse::MajValeurActive(const TValeurActive& valeur) {
    TdmModeleModule::ExecuterSQL(
        QStringLiteral("UPDATE VALEURS_ACTIVES SET LIBELLE = :LIBELLE, MONTANT = :MONTANT"
                       " WHERE VALEUR_ACTIVE_ID = :VALEUR_ACTIVE_ID"),
        {{QStringLiteral(":LIBELLE"), valeur.Libelle()},
         {QStringLiteral(":MONTANT"), valeur.Montant().versSql()},
         {QStringLiteral(":VALEUR_ACTIVE_ID"), valeur.Identifiant()}});
}

void TdmPVCaisse::SupprimerValeurActive(int identifiant) {
    TdmModeleModule::ExecuterSQL(
        QStringLiteral("DELETE FROM VALEURS_ACTIVES WHERE VALEUR_ACTIVE_ID = :VALEUR_ACTIVE_ID"),
        {{QStringLiteral(":VALEUR_ACTIVE_ID"), identifiant}});
}

// ---- The document
// ------------------------------------------------------------------------------------------

bool TdmPVCaisse::Initialiser(bool apercu) {
    // With apercu false the method only prepares the two reports and returns true; with true it
    // also shows the document and may mark the piece as printed. It returns false when the
    // agency's count does not conform.
    TCurseurSablier sablier;
    // The lists are emptied before the conformity check, so a refusal leaves no rows from an
    // earlier run. The readers below append, which also requires an empty start.
    m_valeursInactives.clear();
    m_valeurs.clear();
    m_caisses.clear();
    // What other users committed counts.
    dmMain->StartTrans(true);
    dmMain->RollbackTrans();
    m_agence = EstAgence();
    // An attached establishment has no count of its own: its cash is counted at the agency.
    if (m_agence && !PVCaisseConforme())
        return false;
    // The following steps depend on one another: SelectNumeraires comes before LireCaisses, which
    // limits its list to the number of cash lines, and PreparerTitres needs m_agence and m_francs.
    m_francs = CodeMetropole == QLatin1Char('T');
    m_numeraires = SelectNumeraires();
    // Active values are read before inactive ones into the same list, which keeps the rows of each
    // GENRE together for the report's group.
    LireValeursActives(m_valeurs);
    LireValeursInactives(m_valeurs);
    LireCaisses();
    PreparerTitres();
    // The number of rows is fixed when the source is created, while the fields are fetched from
    // m_numeraires during layout. A change in the list's size therefore needs a new source, as
    // Initialiser makes on each successful run.
    pprDocument.definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(m_numeraires.size()),
        [this](int index, const QString& champ) { return ppBDENumerairesGetFieldValue(index, champ); }));
    m_portefeuille->pprDocument.definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(m_valeurs.size()),
        [this](int index, const QString& champ) { return ppJITValeursGetFieldValue(index, champ); }));
    if (!apercu)
        return true;
    // The normal cursor comes back before the preview opens; otherwise the hourglass would last
    // until the method returns.
    sablier.Retablir();
    pprDocument.imprimer();
    if (ImprimeAPleinsDroits(QStringLiteral("ActionPvCaisse"))) {
        // The marking has a short transaction of its own, opened after the preview has ended, so
        // none opened here stays pending while the user looks at the document.
        dmMain->StartTrans(true);
        try {
            MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(), IdPieceTavo(QStringLiteral("15")));
            dmMain->CommitTrans();
        } catch (...) {
            AnnulerTransactionOuverte();
            throw;
        }
    }
    return true;
}

// Reads the table and not ListeValeursActives, so edits that were not saved do not appear in
// print. It also sets m_totalActives, which the foot of the group prints.
void TdmPVCaisse::LireValeursActives(QList<TLigneValeur>& lignes) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete,
                              QStringLiteral("SELECT LIBELLE, MONTANT FROM VALEURS_ACTIVES"
                                             " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                                             " ORDER BY VALEUR_ACTIVE_ID"),
                              ParametresEtablissement());
    m_totalActives = ::Montant();
    // The size on entry is compared with the size after the loop, so the check for "no value"
    // holds even if the list already contains rows.
    const qsizetype avant = lignes.size();
    while (TdmModeleModule::Suivant(requete)) {
        const ::Montant montant = MontantColonne(requete, 1);
        m_totalActives += montant;
        lignes << TLigneValeur{QLatin1Char('A'), DroiteSansBlancs(requete.value(0).toString()), {}, montant};
    }
    // The heading and its total print without any value.
    if (lignes.size() == avant)
        lignes << TLigneValeur{QLatin1Char('A'), {}, {}, {}};
}

// Fills three results from one query: the inactive rows, their total, and the balance of the
// charges payable accounts, which is printed apart in the foot of the group.
void TdmPVCaisse::LireValeursInactives(QList<TLigneValeur>& lignes) {
    // The accounts of the portfolio, of the cash, and of the charges payable on them, in one round trip.
    TParametresSql parametres;
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT FOC.FONCTION_ID, CCG.COMPTE_CG_ID, CCG.NUMERO, CCG.LIBELLE,"
                       " CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)), CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5))") +
            SourceMouvements(TSelectionMouvements::Fonction, {EtablissementCourant->Id},
                             {ValeursPortefeuille, ValeursCaisse, ChargesAPayer}, TFiltreOrigine::Toutes(),
                             {}, parametres) +
            QStringLiteral(" GROUP BY FOC.FONCTION_ID, CCG.COMPTE_CG_ID ORDER BY CCG.NUMERO"),
        parametres);
    // The query sorts by account number across all functions. Two lists are needed to print the
    // portfolio accounts first and the cash accounts after them, each set still in number order.
    QList<TValeurInactive> portefeuille;
    QList<TValeurInactive> caisse;
    m_solde863 = ::Montant();
    while (TdmModeleModule::Suivant(requete)) {
        const QString fonction = requete.value(0).toString().trimmed();
        const ::Montant debit = MontantColonne(requete, 4);
        const ::Montant credit = MontantColonne(requete, 5);
        // These accounts add to m_solde863 and go no further: they give no printed row and stay
        // out of m_totalInactives.
        if (fonction == ChargesAPayer) {
            m_solde863 += CalculerSolde(1, debit, credit);
            continue;
        }
        (fonction == ValeursPortefeuille ? portefeuille : caisse) << TValeurInactive{
            requete.value(1).toInt(), DroiteSansBlancs(requete.value(2).toString()),
            DroiteSansBlancs(requete.value(3).toString()), CalculerSolde(3, debit, credit)};
    }
    m_valeursInactives = portefeuille + caisse;
    m_totalInactives = ::Montant();
    for (const TValeurInactive& valeur : std::as_const(m_valeursInactives)) {
        m_totalInactives += valeur.Montant;
        lignes << TLigneValeur{QLatin1Char('I'), valeur.Libelle, valeur.Numero, valeur.Montant};
    }
    // The test is on the accounts and not on lignes, which already holds the active rows.
    if (m_valeursInactives.isEmpty())
        lignes << TLigneValeur{QLatin1Char('I'), {}, {}, {}};
}

// Builds the establishments and cash balances printed to the right of the cash lines. They have no
// link with the denomination on the same line; the two lists merely share the space.
void TdmPVCaisse::LireCaisses() {
    // Beside the cash lines: the agency first, then the establishments whose cash it keeps (annex budgets
    // hold none), as many as there are lines; an attached establishment names only itself.
    const TEtablissement& session = *EtablissementCourant;
    QList<const TEtablissement*> etablissements{&session};
    if (m_agence && ListeEtablissements) {
        for (int i = 0; i < ListeEtablissements->Count(); ++i) {
            const TEtablissement* e = ListeEtablissements->Items(i);
            // The session's establishment is skipped because it already heads the list.
            if (e->Id != session.Id && e->AgenceId == session.Id && e->TypeStructure != 3)
                etablissements << e;
        }
    }
    // With 15 denominations and 18 establishments, the first 15 are kept, as each needs a detail
    // line to print beside. Cutting the list here also keeps the others out of the query.
    if (etablissements.size() > m_numeraires.size())
        etablissements.resize(m_numeraires.size());
    QStringList identifiants;
    for (const TEtablissement* e : std::as_const(etablissements))
        identifiants << e->Id;
    // Their cash balances in one round trip.
    TParametresSql parametres;
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CCG.ETABLISSEMENT_ID, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
                       " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5))") +
            SourceMouvements(TSelectionMouvements::Fonction, identifiants, {FonctionCaisse},
                             TFiltreOrigine::Toutes(), {}, parametres) +
            QStringLiteral(" GROUP BY CCG.ETABLISSEMENT_ID"),
        parametres);
    // Keys are trimmed so that they match the identifiers held in memory. The balance is debit
    // less credit: 1200 and 950 give 250.
    QHash<QString, ::Montant> soldes;
    while (TdmModeleModule::Suivant(requete))
        soldes.insert(requete.value(0).toString().trimmed(),
                      MontantColonne(requete, 1) - MontantColonne(requete, 2));
    // Goes through the establishments and not the query's rows, which keeps the agency first and
    // retains an establishment without movements, shown with a default amount.
    for (const TEtablissement* e : std::as_const(etablissements))
        m_caisses << TCaisseEtablissement{e->Id + QStringLiteral(" - ") + e->Patronyme, soldes.value(e->Id)};
}

// The texts are set on each preparation and not when the reports are built, since they depend on
// the current year and on the kind of establishment. The mark (1) is only in the cash title,
// because its footnote is in the foot of the cash page.
void TdmPVCaisse::PreparerTitres() {
    pplNumPiece->texte = QStringLiteral("15");
    ppmTitre->texte =
        QStringLiteral("PROCES-VERBAL DE CAISSE ET DE PORTEFEUILLE A LA DATE DU (1) 31 DECEMBRE ") +
        AnneeTexte();
    m_portefeuille->pplNumPiece->texte = QStringLiteral("15");
    m_portefeuille->ppmTitre->texte =
        QStringLiteral("PROCES-VERBAL DE CAISSE ET DE PORTEFEUILLE A LA DATE DU 31 DECEMBRE ") + AnneeTexte();
    m_renvoi->texte =
        QStringLiteral("(1) Procès-verbal établi le 31 décembre ") + AnneeTexte() +
        QStringLiteral(", ou à la date de remise des services en cas de mutation de comptable.");
    // The two labels stand at the same place in the page foot, so exactly one of them may be
    // visible.
    m_caisseAgence->visible = !m_agence;
    m_libelle531->visible = m_agence;
    // The height is set in both cases because the report object is reused: a value left from a
    // previous run would otherwise remain.
    pprDocument.piedPage().hauteur = m_francs ? pouces(2) : pouces(1.3021);
}

// Serves the cash report's fields by name. An index out of range, an unknown name or an absent
// count gives an empty text, so the layout never reads past the list.
QVariant TdmPVCaisse::ppBDENumerairesGetFieldValue(int index, const QString& champ) const {
    if (index < 0 || index >= m_numeraires.size())
        return QString();
    const TNumeraire& numeraire = m_numeraires.at(index);
    if (champ == QLatin1String("BILLET_PIECE"))
        return QString(numeraire.BilletPiece);
    // Given in its SQL form and not formatted, as the field that shows it is declared with montant
    // = true.
    if (champ == QLatin1String("VALEUR_UNITAIRE"))
        return numeraire.ValeurUnitaire.versSql();
    if (champ == QLatin1String("NOMBRE") && m_agence && numeraire.Nombre)
        return *numeraire.Nombre;
    return QString();
}

QVariant TdmPVCaisse::ppJITValeursGetFieldValue(int index, const QString& champ) const {
    if (index < 0 || index >= m_valeurs.size())
        return QString();
    const TLigneValeur& ligne = m_valeurs.at(index);
    if (champ == QLatin1String("GENRE"))
        return QString(ligne.Genre);
    if (champ == QLatin1String("LIBELLE"))
        return ligne.Libelle;
    if (champ == QLatin1String("NUMERO"))
        return ligne.Numero;
    // The line standing for a kind without values has no amount and prints blank instead of a
    // zero. Unlike the unit value of the cash page, the amount is formatted here, since its field
    // does not set montant.
    if (champ == QLatin1String("MONTANT"))
        return ligne.Montant ? FormaterMontant(*ligne.Montant) : QString();
    return QString();
}

// ---- Layout of the cash
// ------------------------------------------------------------------------------------

void TdmPVCaisse::ConstruireRapport() {
    // Runs once, from the constructor. The labels kept in members are empty or provisional here;
    // PreparerTitres and the handlers called before printing fill them for each layout.
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 15");
    rapport.legendeApercu = QStringLiteral("PV de caisse et de portefeuille");
    ppmTitre->police = Police(12, true);
    TBande& entete = rapport.entete();
    auto* numeraire = Etiquette(entete, QStringLiteral("pplNumeraire"), XQuantite, ppmTitre->haut + mm(9),
                                QStringLiteral("NUMERAIRE"), 0, Police(11, true));
    numeraire->sous = ppmTitre;
    entete.avantImpression = [this](const TEtatImpression& etat) { ppBandeEnteteYBeforePrint(etat); };
    // Each layout starts the running total and the establishments beside the lines again.
    rapport.debutPage = [this](const TEtatImpression& etat) {
        // The reset is limited to the report's first page, so the total and the list of
        // establishments continue over the following pages. Without it, a second layout of the
        // same document would add its lines to the first one's total.
        if (etat.numeroPageRapport() == 1) {
            m_totalNumeraire = ::Montant();
            m_caisseSuivante = 0;
        }
    };

    TGroupe& groupe =
        rapport.ajouterGroupe(QStringLiteral("ppGroupNumeraire"), QStringLiteral("BILLET_PIECE"));
    TBande& enteteGroupe = groupe.entete();
    enteteGroupe.hauteur = mm(7);
    auto* titreGroupe = Etiquette(enteteGroupe, QStringLiteral("pplBilletPiece"), XQuantite, mm(1.5), {}, 0,
                                  Police(10, true));
    // Only "B" gives the heading for notes; another code is headed as coins.
    enteteGroupe.avantImpression = [titreGroupe](const TEtatImpression& etat) {
        titreGroupe->texte = etat.valeur(QStringLiteral("BILLET_PIECE")).toString() == QLatin1String("B")
                                 ? QStringLiteral("BILLETS : ")
                                 : QStringLiteral("PIECES : ");
    };

    TBande& detail = rapport.detail();
    detail.hauteur = HauteurLigne;
    const TPolice police = Police(10);
    // A printed line reads as quantity, "de", unit value and currency, then the amount. Only the
    // unit value is bound to a field; the handler of the band writes the other variable texts.
    m_quantite = Etiquette(detail, QStringLiteral("ppDBNombre"), XQuantite, mm(0.8), {}, LargeurQuantite,
                           police, Qt::AlignRight);
    Etiquette(detail, QStringLiteral("pplDe"), XDe, mm(0.8), QStringLiteral("de"), 0, police);
    auto* valeur = detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBValeurUnitaire"), XValeur, mm(0.8),
                                                LargeurValeur, QStringLiteral("VALEUR_UNITAIRE"));
    valeur->montant = true;
    valeur->police = police;
    valeur->alignement = Qt::AlignRight;
    m_devise = Etiquette(detail, QStringLiteral("pplDevise"), XDevise, mm(0.8), {}, LargeurDevise, police);
    m_montantLigne = Etiquette(detail, QStringLiteral("pplMontantLigne"), XMontant, mm(0.8), {},
                               LargeurMontant, police, Qt::AlignRight);
    m_etablissement = Etiquette(detail, QStringLiteral("pplEtablissement"), XEtablissement, mm(0.8), {},
                                LargeurEtablissement, police);
    m_soldeEtablissement = Etiquette(detail, QStringLiteral("pplSolde531"), XSolde, mm(0.8), {}, LargeurSolde,
                                     police, Qt::AlignRight);
    detail.avantImpression = [this](const TEtatImpression& etat) { ppBandeDetailYBeforePrint(etat); };

    // The total at the foot of the cash page, with the footnote of the title.
    TBande& pied = rapport.piedPage();
    pied.pasSurDernierePage = false;
    pied.hauteur = pouces(1.3021);
    // The rule runs from the left edge to 96 + 36 = 132 mm, the end of the amount column.
    pied.ajouter<TTrait>(QStringLiteral("ppLigneTotal"), 0, mm(1), XMontant + LargeurMontant, 0);
    Etiquette(pied, QStringLiteral("pplTotal"), XDevise, mm(2.5), QStringLiteral("TOTAL"), 0,
              Police(10, true));
    m_totalPied = Etiquette(pied, QStringLiteral("pplTotalNumeraire"), XMontant, mm(2.5), {}, LargeurMontant,
                            Police(10, true), Qt::AlignRight);
    m_libelle531 = Etiquette(pied, QStringLiteral("pplSoldeComptes531"), XEtablissement, mm(2.5),
                             QStringLiteral("Solde des comptes 531"), 0, Police(10, true));
    m_caisseAgence = pied.ajouter<TMemo>(
        QStringLiteral("ppmCaisseAgence"), XEtablissement, mm(2.5), LargeurEtablissement, mm(10),
        QStringLiteral("Numéraire détaillé dans la caisse\nde l'agence comptable"));
    m_caisseAgence->police = Police(10, true);
    m_renvoi = pied.ajouter<TMemo>(QStringLiteral("ppmRenvoi"), XQuantite, mm(16), mm(270), mm(5));
    m_renvoi->police = Police(8, false, true);
    // The text is set when the foot is printed, after the detail lines of the page have been
    // added, so it shows the total reached by then.
    pied.avantImpression = [this](const TEtatImpression&) {
        m_totalPied->texte = FormaterMontant(m_totalNumeraire);
    };

    // The portfolio follows on pages of its own.
    auto* portefeuille = rapport.sommaire().ajouter<TSousRapport>(QStringLiteral("ppSubReportValeurs"), 0, 0,
                                                                  mm(284), 0, TSousRapport::Mode::Section);
    // The sub-report refers to a document inside m_portefeuille, so that module must live as long
    // as this report.
    portefeuille->definirRapport(&m_portefeuille->pprDocument);
}

void TdmPVCaisse::ppBandeEnteteYBeforePrint(const TEtatImpression& etat) {
    pplNumPage->texte = QString::number(etat.numeroPage());
}

// Called before each detail line and changes state: it adds to m_totalNumeraire and moves
// m_caisseSuivante forward. It therefore relies on one call per line, in order, after the reset at
// the top of the first page.
void TdmPVCaisse::ppBandeDetailYBeforePrint(const TEtatImpression& etat) {
    const int index = etat.enregistrement();
    if (index < 0 || index >= m_numeraires.size())
        return;
    const TNumeraire& numeraire = m_numeraires.at(index);
    // A blank quantity counts as none; an attached establishment shows no quantity at all.
    const int nombre = m_agence ? numeraire.Nombre.value_or(0) : 0;
    m_quantite->texte = nombre > 0 ? QString::number(nombre) : QString();
    QString devise = m_francs ? QStringLiteral("Franc") : numeraire.Libelle;
    // The first character can be replaced only if there is one; a denomination may have no label,
    // as its expression comes from an outer join.
    if (!devise.isEmpty())
        devise[0] = devise.at(0).toUpper();
    // The plural follows the unit value, not the quantity. A label "euro" becomes "Euros" for a
    // note of 20, but stays "Euro" for a coin of 1 or 0.50, however many are held.
    if (numeraire.ValeurUnitaire > ::Montant::depuisEntier(1))
        devise += QLatin1Char('s');
    m_devise->texte = devise;
    m_montantLigne->texte = FormaterMontant(numeraire.ValeurUnitaire * nombre);
    // Adds the amount as read back from the printed text and not the product itself, so that the
    // total agrees with the figures shown above it.
    m_totalNumeraire += TexteEnMontant(m_montantLigne->texte);
    if (m_caisseSuivante < m_caisses.size()) {
        const TCaisseEtablissement& caisse = m_caisses.at(m_caisseSuivante++);
        m_etablissement->texte = caisse.Libelle;
        m_soldeEtablissement->texte = QStringLiteral("Solde 531 = ") + FormaterMontant(caisse.Solde);
    } else {
        // The labels are the same objects from line to line, so without clearing them the last
        // establishment would be repeated on the remaining lines.
        m_etablissement->texte.clear();
        m_soldeEtablissement->texte.clear();
    }
}

// ---- Layout of the portfolio
// -------------------------------------------------------------------------------

void TdmPVCaisse::ConstruireRapportValeurs() {
    TRapport& rapport = m_portefeuille->pprDocument;
    // Taken from the cash report, which must already have been built.
    rapport.nomDocument = pprDocument.nomDocument;
    m_portefeuille->ppmTitre->police = Police(12, true);
    TdmTavoModIB* portefeuille = m_portefeuille.get();
    rapport.entete().avantImpression = [portefeuille](const TEtatImpression& etat) {
        portefeuille->pplNumPage->texte = QString::number(etat.numeroPage());
    };

    TGroupe& genre = rapport.ajouterGroupe(QStringLiteral("ppGroupValeurs"), QStringLiteral("GENRE"));
    // Asks for the heading, the values and the total of a kind to be kept together on a page.
    genre.garderEnsemble = true;
    TBande& entete = genre.entete();
    entete.hauteur = mm(12);
    auto* titre = Etiquette(entete, QStringLiteral("pplTitreValeurs"), XLibelleValeur - mm(10), mm(4), {}, 0,
                            Police(11, true));
    // The captured label belongs to the report's band, so the handler can use it for as long as
    // the report exists. Any kind other than "A" takes the heading of the inactive values.
    entete.avantImpression = [titre](const TEtatImpression& etat) {
        titre->texte = etat.valeur(QStringLiteral("GENRE")).toString() == QLatin1String("A")
                           ? QStringLiteral("VALEURS ACTIVES DETENUES PAR L'AGENT COMPTABLE")
                           : QStringLiteral("VALEURS INACTIVES DETENUES PAR L'AGENT COMPTABLE");
    };

    TBande& detail = rapport.detail();
    detail.hauteur = HauteurLigne;
    const TPolice police = Police(10);
    auto* libelle = detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBLibelleValeur"), XLibelleValeur, mm(0.8),
                                                 LargeurLibelleValeur, QStringLiteral("LIBELLE"));
    libelle->police = police;
    // The width is 150 - 124 - 2 = 24 mm, which leaves a gap of 2 mm before the dash.
    auto* numero = detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBNumeroValeur"), XNumeroValeur, mm(0.8),
                                                XTiret - XNumeroValeur - mm(2), QStringLiteral("NUMERO"));
    numero->police = police;
    auto* tiret =
        Etiquette(detail, QStringLiteral("pplTiret"), XTiret, mm(0.8), QStringLiteral("-"), 0, police);
    auto* montant = detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBMontantValeur"), XMontantValeur, mm(0.8),
                                                 LargeurMontant, QStringLiteral("MONTANT"));
    montant->police = police;
    montant->alignement = Qt::AlignRight;
    // The empty line of a kind without any value has no dash.
    detail.avantImpression = [tiret](const TEtatImpression& etat) {
        tiret->visible = !etat.valeur(QStringLiteral("LIBELLE")).toString().isEmpty();
    };

    TBande& pied = genre.pied();
    pied.hauteur = mm(16);
    // The rule starts under the labels and is 156 + 36 - 20 = 172 mm long, so it ends with the
    // amount column.
    pied.ajouter<TTrait>(QStringLiteral("ppLigneTotalValeurs"), XLibelleValeur, mm(1),
                         XMontantValeur + LargeurMontant - XLibelleValeur, 0);
    Etiquette(pied, QStringLiteral("pplTotalValeurs"), XLibelleValeur, mm(2.5), QStringLiteral("TOTAL"), 0,
              Police(10, true));
    auto* total = Etiquette(pied, QStringLiteral("pplMontantTotalValeurs"), XMontantValeur, mm(2.5), {},
                            LargeurMontant, Police(10, true), Qt::AlignRight);
    auto* compte863 =
        Etiquette(pied, QStringLiteral("pplSolde863"), XLibelleValeur, mm(9), {}, 0, Police(10, false, true));
    // Both totals were computed while the rows were read, so laying the report out again needs no
    // reset here, unlike the running total of the cash page.
    pied.avantImpression = [this, total, compte863](const TEtatImpression& etat) {
        const bool actives = etat.valeur(QStringLiteral("GENRE")).toString() == QLatin1String("A");
        total->texte = FormaterMontant(actives ? m_totalActives : m_totalInactives);
        // The balance of the 863 accounts concerns the inactive values only, so the line is hidden
        // under the active ones.
        compte863->visible = !actives;
        compte863->texte = QStringLiteral("Solde créditeur des comptes 863 = ") + FormaterMontant(m_solde863);
    };
}
