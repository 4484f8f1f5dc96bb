/*
 * Produces the year-end statement that explains the gap between two sets of books for a deposit
 * account, and stores the operations behind it. The constructor lays out the report once, with
 * callbacks that read the object's fields only while printing. Imprimer then fills those fields in
 * a fixed order: the accounts and balances, the operations, the lines and totals made from them,
 * and lastly the labels and data source. The dialog takes a separate path, reading through
 * LireOperations and saving through EnregistrerOperations, which share the reading kept in
 * m_lecture. Both paths depend on CompteDepotId, so OuvrirCompteDepot has to run before operations
 * are read or written.
 */
#include "UdmDevCCPTresorEtFarpi.h"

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

// One function code serves both the reference account's label and the balance calculation, so the
// number printed and the totals beside it come from the same function.
const QString FonctionDepot = QStringLiteral("DEPTR");

// The types of each section, in the document's order, with their headings and their sign in the net.
struct TTypeOperation {
    // Matches the TYPE_OPERATION column and is also the key of m_totaux.
    const char* code;
    const char* section;
    // Holds accented text, so it must be decoded as UTF-8; the codes and sections are plain ASCII
    // and go through Latin-1.
    const char* titre;
    // Multiplies the type's total in PreparerLignes, which lets the net amounts be plain
    // additions.
    int signe;
};
// The order here is the printing order. The query sorts types alphabetically (DA, DD, EA, ED), and
// PreparerLignes regroups them by walking this table. Rows of one section must stay adjacent,
// because the report groups on SECTION and then on TYPE_OPERATION.
const TTypeOperation TypesOperations[] = {
    {"EA", "II", "1 - Recettes (à ajouter)", 1},
    {"DD", "II", "2 - Dépenses (à déduire)", -1},
    {"ED", "III", "1 - Recettes (à déduire)", -1},
    {"DA", "III", "2 - Dépenses (à ajouter)", 1},
};

// Returns a pointer into the static table, so the caller neither owns nor frees it; an unknown
// code gives nullptr, which the caller has to test.
const TTypeOperation* TypeOperation(const QString& code) {
    for (const TTypeOperation& type : TypesOperations)
        if (code == QLatin1String(type.code))
            return &type;
    return nullptr;
}

// Columns of sections II and III, from the band's left edge.
const Longueur XDateExterieur = mm(4);
const Longueur XDateComptable = mm(40);
const Longueur LargeurDate = mm(34);
const Longueur XNature = mm(80);
const Longueur LargeurNature = mm(128);
const Longueur XMontant = mm(214);
const Longueur LargeurMontant = mm(40);
const Longueur LargeurTableau = mm(258);

// An amount the document leaves blank when it is nil.
QString MontantOuBlanc(const Montant& montant) {
    return montant.estNul() ? QString() : FormaterMontant(montant);
}

// A missing date prints as blank, which is also how the empty line of a type without operations
// gets its blank date cells.
QString Date(const QDate& date) {
    return date.isValid() ? date.toString(FormatDateCourt) : QString();
}

} // namespace

// Only the first letter of the name is kept ("Trésor" gives "T"). It filters the reads and is
// written into each inserted row, so a different first letter would select a different set of
// operations.
TdmDevCCPTresorEtFarpi::TdmDevCCPTresorEtFarpi(QObject* owner, const QString& genre)
    : TdmTavoModIB(owner), Genre(genre.left(1)) {
    // Safe to build before any data is read: the layout only creates the elements and installs
    // callbacks, and the texts are set later by pprDocumentPreviewFormCreate.
    ConstruireRapport();
}

TdmDevCCPTresorEtFarpi::~TdmDevCCPTresorEtFarpi() = default;

// ---- The account
// -------------------------------------------------------------------------------------------

void TdmDevCCPTresorEtFarpi::OuvrirCompteReference() {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(requete,
                              QStringLiteral("SELECT CRP.NUMERO, CRP.LIBELLE FROM COMPTES_REFERENCES_PLAN CRP"
                                             " JOIN FONCTION_COMPTE FOC"
                                             " ON FOC.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID"
                                             " WHERE FOC.FONCTION_ID = :FONCTION_ID ORDER BY CRP.NUMERO"),
                              {{QStringLiteral(":FONCTION_ID"), FonctionDepot}});
    // Several accounts may carry the function; only the first by number is kept for the heading,
    // while CalculerSoldeCompte adds up the whole selection. With no row, both fields are emptied
    // so that nothing from an earlier read is left.
    const bool trouve = TdmModeleModule::Suivant(requete);
    NumeroCompte = trouve ? requete.value(0).toString().trimmed() : QString();
    LibelleCompte = trouve ? DroiteSansBlancs(requete.value(1).toString()) : QString();
}

// The inner join on the deposit account gives no row for an establishment without one, while the
// left join on the keeper still returns an account that has no keeper, with an empty Teneur.
int TdmDevCCPTresorEtFarpi::OuvrirCompteDepot(const QString& etablissement) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CD.COMPTE_DEPOT_ID, CD.RIB, CD.BIC, CD.IBAN, TC.LIBELLE"
            " FROM ETABLISSEMENTS E JOIN COMPTES_DEPOTS CD ON CD.COMPTE_DEPOT_ID = E.COMPTE_DEPOT_ID"
            " LEFT JOIN TENEURS_COMPTES TC ON TC.TENEUR_ID = CD.TENEUR_ID"
            " WHERE E.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), etablissement}});
    const bool trouve = TdmModeleModule::Suivant(requete);
    // Every field is reset when no row is found. The 0 matters beyond the return value, since
    // ChargerOperations filters on this identifier and new operations are inserted with it.
    CompteDepotId = trouve ? requete.value(0).toInt() : 0;
    Rib = trouve ? DroiteSansBlancs(requete.value(1).toString()) : QString();
    Bic = trouve ? DroiteSansBlancs(requete.value(2).toString()) : QString();
    Iban = trouve ? DroiteSansBlancs(requete.value(3).toString()) : QString();
    Teneur = trouve ? DroiteSansBlancs(requete.value(4).toString()) : QString();
    return CompteDepotId;
}

::Montant TdmDevCCPTresorEtFarpi::CalculerSoldeCompte(const QString& fonction) {
    // Totals restart from zero, since the object can be asked for several prints in its lifetime.
    TotalDebit = ::Montant();
    TotalCredit = ::Montant();
    ::Montant debiteurs;
    for (const TMouvementsCompte& compte : SelectMouvements(
             TSelectionMouvements::Fonction, EtablissementCourant->Id, fonction, TFiltreOrigine::Toutes())) {
        // Debit balances are accumulated account by account, so a credit balance elsewhere does
        // not cancel them. With accounts of 100 debit / 30 credit and 20 debit / 150 credit, this
        // sum is -70 although the overall totals are 120 and 180.
        debiteurs -= CalculerSolde(0, compte.Debit, compte.Credit);
        TotalDebit += compte.Debit;
        TotalCredit += compte.Credit;
    }
    // This flag and the sign of Solde answer different questions and can disagree: in the example
    // above SoldeDebiteur is true while Solde is 180 - 120 = 60. Imprimer uses the flag to decide
    // whether operations are loaded; the credit warning uses Solde.
    SoldeDebiteur = debiteurs.estNegatif();
    Solde = TotalCredit - TotalDebit;
    return debiteurs;
}

QString TdmDevCCPTresorEtFarpi::IdentificationCompte() const {
    return DroiteSansBlancs(AvecSEPA ? QStringLiteral(" IBAN :   ") + FormaterIBAN(Iban)
                                     : QStringLiteral("n° ") + Rib);
}

// ---- The operations
// ----------------------------------------------------------------------------------------

QList<TOperationDev> TdmDevCCPTresorEtFarpi::LireOperations() {
    // The reading is opened before the rows are fetched, then each identifier is noted in it. Keep
    // this order, as EnregistrerOperations hands the same reading to the transaction for its
    // concurrency check.
    m_lecture.Ouvrir();
    QList<TOperationDev> operations = ChargerOperations();
    for (const TOperationDev& operation : operations)
        m_lecture.Noter(QStringLiteral("DEVELOPPEMENTS_CCP_TRESOR_FARPI"), {operation.Identifiant});
    return operations;
}

// Reads without touching m_lecture, so a print can load the operations without replacing the
// reading that a pending save will be checked against. CompteDepotId must have been set by
// OuvrirCompteDepot first.
QList<TOperationDev> TdmDevCCPTresorEtFarpi::ChargerOperations() {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT DEV_CCP_TRESOR_FARPI_ID, NATURE, MONTANT, DATE_SERVICE_EXTERIEUR, DATE_COMPTABLE,"
            " TYPE_OPERATION FROM DEVELOPPEMENTS_CCP_TRESOR_FARPI"
            " WHERE CCP_TRESOR = :CCP_TRESOR AND COMPTE_DEPOT_ID = :COMPTE_DEPOT_ID"
            " ORDER BY TYPE_OPERATION, DEV_CCP_TRESOR_FARPI_ID"),
        {{QStringLiteral(":CCP_TRESOR"), Genre}, {QStringLiteral(":COMPTE_DEPOT_ID"), CompteDepotId}});
    QList<TOperationDev> operations;
    while (TdmModeleModule::Suivant(requete)) {
        TOperationDev operation;
        operation.Identifiant = requete.value(0).toInt();
        operation.Nature = DroiteSansBlancs(requete.value(1).toString());
        operation.Montant = MontantColonne(requete, 2);
        operation.DateServiceExterieur = requete.value(3).toDate();
        operation.DateComptable = requete.value(4).toDate();
        operation.TypeOperation = requete.value(5).toString().trimmed();
        // Marks the row as identical to its stored version; EcrireOperations leaves such rows
        // alone unless the dialog changes their state.
        operation.SetModified(EtatLigne::Stockee);
        operations << operation;
    }
    return operations;
}

void TdmDevCCPTresorEtFarpi::EnregistrerOperations(QList<TOperationDev>& operations) {
    // Stands outside the try block: if the transaction is refused here, nothing has been written
    // and the exception goes straight to the caller.
    dmMain->StartTrans(m_lecture);
    try {
        EcrireOperations(operations);
        // The commit is inside the try block so that a failing commit is also rolled back before
        // the exception is passed on.
        dmMain->CommitTrans();
    } catch (...) {
        AnnulerTransactionOuverte();
        throw;
    }
}

void TdmDevCCPTresorEtFarpi::EcrireOperations(QList<TOperationDev>& operations) {
    // The index advances only at the end of the body, for rows that stay. With three rows of which
    // the second is deleted, removal at i = 1 brings the third row to index 1, and the loop
    // handles it next instead of skipping it.
    for (qsizetype i = 0; i < operations.size();) {
        TOperationDev& operation = operations[i];
        // Only the four values a user can change on a stored row are shared here. The type, kind,
        // account and agency are added for an insertion alone, so changing the type of an existing
        // operation would not reach the database through the update.
        const TParametresSql valeurs{
            {QStringLiteral(":NATURE"), operation.Nature},
            {QStringLiteral(":MONTANT"), operation.Montant.versSql()},
            {QStringLiteral(":DATE_SERVICE_EXTERIEUR"), operation.DateServiceExterieur},
            {QStringLiteral(":DATE_COMPTABLE"), operation.DateComptable}};
        switch (operation.Modified()) {
        case EtatLigne::Nouvelle: {
            TParametresSql parametres = valeurs;
            // The identifier is obtained first because the insertion needs it, but it is copied
            // into the operation only after the statement succeeds; a row whose insertion fails
            // keeps its unstored identifier.
            const int identifiant = dmMain->NouvelIdentifiant();
            parametres.insert(QStringLiteral(":DEV_CCP_TRESOR_FARPI_ID"), identifiant);
            parametres.insert(QStringLiteral(":AGENCE_ID"), EtablissementCourant->AgenceId);
            parametres.insert(QStringLiteral(":CCP_TRESOR"), Genre);
            parametres.insert(QStringLiteral(":TYPE_OPERATION"), operation.TypeOperation);
            parametres.insert(QStringLiteral(":COMPTE_DEPOT_ID"), CompteDepotId);
            TdmModeleModule::ExecuterSQL(
                QStringLiteral(
                    "INSERT INTO DEVELOPPEMENTS_CCP_TRESOR_FARPI (DEV_CCP_TRESOR_FARPI_ID, AGENCE_ID,"
                    " CCP_TRESOR, NATURE, MONTANT, DATE_SERVICE_EXTERIEUR, DATE_COMPTABLE,"
                    " TYPE_OPERATION, COMPTE_DEPOT_ID) VALUES (:DEV_CCP_TRESOR_FARPI_ID, :AGENCE_ID,"
                    " :CCP_TRESOR, :NATURE, :MONTANT, :DATE_SERVICE_EXTERIEUR, :DATE_COMPTABLE,"
                    " :TYPE_OPERATION, :COMPTE_DEPOT_ID)"),
                parametres);
            operation.Identifiant = identifiant;
            // The state changes before the commit, so a later failure leaves the list ahead of the
            // rolled-back database. That is why the caller must fall back on its own copy.
            operation.SetModified(EtatLigne::Stockee);
            break;
        }
        case EtatLigne::Modifiee: {
            TParametresSql parametres = valeurs;
            parametres.insert(QStringLiteral(":DEV_CCP_TRESOR_FARPI_ID"), operation.Identifiant);
            TdmModeleModule::ExecuterSQL(
                QStringLiteral(
                    "UPDATE DEVELOPPEMENTS_CCP_TRESOR_FARPI SET NATURE = :NATURE, MONTANT = :MONTANT,"
                    " DATE_SERVICE_EXTERIEUR = :DATE_SERVICE_EXTERIEUR, DATE_COMPTABLE = :DATE_COMPTABLE"
                    " WHERE DEV_CCP_TRESOR_FARPI_ID = :DEV_CCP_TRESOR_FARPI_ID"),
                parametres);
            operation.SetModified(EtatLigne::Stockee);
            break;
        }
        case EtatLigne::Supprimee:
            // An operation deleted before it was ever stored has nothing to delete.
            if (operation.Identifiant > 0)
                TdmModeleModule::ExecuterSQL(QStringLiteral("DELETE FROM DEVELOPPEMENTS_CCP_TRESOR_FARPI"
                                                            " WHERE DEV_CCP_TRESOR_FARPI_ID = :ID"),
                                             {{QStringLiteral(":ID"), operation.Identifiant}});
            // The reference `operation` is no longer valid after this removal. The `continue`
            // applies to the loop, not the switch, and skips the increment below.
            operations.removeAt(i);
            continue;
        default:
            break;
        }
        ++i;
    }
}

// ---- The document
// ------------------------------------------------------------------------------------------

void TdmDevCCPTresorEtFarpi::Imprimer(bool apercu) {
    TCurseurSablier sablier;
    // What other users committed counts; the dialog's own transaction ends with its print.
    ReinitialiserTransaction(false);
    // These three reads fill the fields the rest depends on: CompteDepotId is needed to load the
    // operations, and SoldeDebiteur decides whether they are loaded at all.
    OuvrirCompteReference();
    OuvrirCompteDepot(EtablissementCourant->Id);
    CalculerSoldeCompte(FonctionDepot);
    // Without a debit balance the sections print empty.
    PreparerLignes(SoldeDebiteur ? ChargerOperations() : QList<TOperationDev>());
    // Has to follow PreparerLignes, because the data source takes its line count from m_lignes at
    // this moment.
    pprDocumentPreviewFormCreate();
    if (!apercu)
        return;
    sablier.Retablir();
    pprDocument.imprimer();
    // Closing the preview without printing ends here, as does having no current user or one
    // without full write access; in these cases the piece is not marked.
    if (!Imprime || !UtilisateurCourant ||
        UtilisateurCourant->NiveauAcces(QStringLiteral("ActionCompteTresor")) != fmReadWrite)
        return;
    // The mark gets a fresh transaction, separate from the one used for reading, so only the mark
    // is committed or rolled back and a failure here does not undo the print.
    ReinitialiserTransaction(true);
    try {
        MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(), IdPieceTavo(QStringLiteral("16")));
        dmMain->CommitTrans();
    } catch (...) {
        AnnulerTransactionOuverte();
        throw;
    }
}

// Turns the operations into printable lines and signed totals. Both containers are rebuilt
// together, so the totals match the lines of the same call; the label and footer callbacks read
// them afterwards.
void TdmDevCCPTresorEtFarpi::PreparerLignes(const QList<TOperationDev>& operations) {
    m_lignes.clear();
    m_totaux.clear();
    for (const TTypeOperation& type : TypesOperations) {
        const QString code = QString::fromLatin1(type.code);
        const QString section = QString::fromLatin1(type.section);
        ::Montant total;
        bool vide = true;
        // The whole list is scanned once per type, which keeps the order by identifier within each
        // type. An operation whose code is absent from the table produces no line and enters no
        // total.
        for (const TOperationDev& operation : operations) {
            if (operation.TypeOperation != code)
                continue;
            vide = false;
            m_lignes << TLigneDev{section,
                                  code,
                                  operation.Nature,
                                  operation.Montant,
                                  operation.DateServiceExterieur,
                                  operation.DateComptable};
            // The amount is formatted and parsed back before being added, so the total is the sum
            // of the figures as printed rather than of the stored values, and a reader adding up
            // the column finds the same result.
            total += TexteEnMontant(MontantOuBlanc(operation.Montant));
        }
        // Every group prints, with an empty line when it has no operation.
        if (vide)
            m_lignes << TLigneDev{section, code, {}, {}, {}, {}};
        // The sign is applied once, here: DD operations of 30 and 20 give a total of 50, stored as
        // -50. The type's footer prints that signed value, and the net amounts must not negate it
        // again.
        m_totaux.insert(code, total * type.signe);
    }
}

::Montant TdmDevCCPTresorEtFarpi::TotalType(const QString& type) const {
    // A type not in the map, or a call made before any preparation, yields a default amount
    // instead of failing.
    return m_totaux.value(type);
}

::Montant TdmDevCCPTresorEtFarpi::MontantNetII() const {
    // The expenses are already negative, hence the addition: receipts of 200 and expenses of 50
    // give 200 + (-50) = 150. The same figure closes section II and is carried over at the head of
    // section III.
    return TotalType(QStringLiteral("EA")) + TotalType(QStringLiteral("DD"));
}

::Montant TdmDevCCPTresorEtFarpi::MontantNet() const {
    // Starts from the absolute balance, since a debit balance is held as a negative Solde. With
    // Solde = -1000, a section II net of 150, ED operations of 30 and DA operations of 10, the
    // result is 1000 + 150 - 30 + 10 = 1130.
    return Solde.valeurAbsolue() + MontantNetII() + TotalType(QStringLiteral("ED")) +
           TotalType(QStringLiteral("DA"));
}

// Answers the report's requests for data by field name. The account's fields are tested before the
// index because the signature block asks for the town, the date and the accountant's name, which
// belong to no particular line.
QVariant TdmDevCCPTresorEtFarpi::ppJITEtatDevGetFieldValue(int index, const QString& champ) const {
    // The account's fields, whatever the line.
    if (champ == QLatin1String("DEBIT"))
        return FormaterMontant(TotalDebit);
    if (champ == QLatin1String("CREDIT"))
        return FormaterMontant(TotalCredit);
    if (champ == QLatin1String("SOLDE"))
        return FormaterMontant(Solde.valeurAbsolue());
    if (champ == QLatin1String("COMPTABLE") || champ == QLatin1String("NOM_COMPTABLE"))
        return EtablissementCourant->Comptable;
    if (champ == QLatin1String("NUMERO_COMPTE"))
        return NumeroCompte;
    if (champ == QLatin1String("RIB_TRESOR"))
        return IdentificationCompte();
    if (champ == QLatin1String("LIBELLE_TRESOR"))
        return Teneur;
    if (champ == QLatin1String("VILLE"))
        return EtablissementCourant->Ville;
    if (champ == QLatin1String("DATE"))
        return DateTravail.toString(QStringLiteral("dd/MM/yyyy"));
    // Line fields need a valid index; outside the range they come back empty, as does a name that
    // matches nothing.
    if (index < 0 || index >= m_lignes.size())
        return QString();
    const TLigneDev& ligne = m_lignes.at(index);
    if (champ == QLatin1String("SECTION"))
        return ligne.Section;
    if (champ == QLatin1String("TYPE_OPERATION"))
        return ligne.Type;
    if (champ == QLatin1String("NATURE"))
        return ligne.Nature;
    // A missing amount (the filler line) and a nil amount both print blank.
    if (champ == QLatin1String("MONTANT"))
        return ligne.Montant ? MontantOuBlanc(*ligne.Montant) : QString();
    if (champ == QLatin1String("DATE_SERVICE_EXTERIEUR"))
        return Date(ligne.DateServiceExterieur);
    if (champ == QLatin1String("DATE_COMPTABLE"))
        return Date(ligne.DateComptable);
    return QString();
}

// The titles, the account's texts and the data: what the preview's creation and the print's start fill.
void TdmDevCCPTresorEtFarpi::pprDocumentPreviewFormCreate() {
    pprDocument.legendeApercu = QStringLiteral("Aperçu/Impression de l'état ");
    pplNumPiece->texte = QStringLiteral("16");
    ppmTitre->texte = QStringLiteral("ETAT DE DEVELOPPEMENT ET D'ACCORD DU SOLDE AU 31 DECEMBRE ") +
                      QString::number(AnneeExercice);
    m_comptable->texte = EtablissementCourant->Comptable;
    m_numeroCompte->texte = NumeroCompte + QStringLiteral(" - ") + LibelleCompte;
    m_ribTresor->texte = IdentificationCompte();
    m_libelleTresor->texte = Teneur;
    m_debit->texte = FormaterMontant(TotalDebit);
    m_credit->texte = FormaterMontant(TotalCredit);
    m_anormalementCrediteur->visible = Solde > ::Montant();
    m_solde->texte = FormaterMontant(Solde.valeurAbsolue());
    // The source holds a fixed number of lines but fetches their values through this object while
    // printing, so m_lignes must not change and the object must stay alive until the print is
    // over.
    pprDocument.definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(m_lignes.size()),
        [this](int index, const QString& champ) { return ppJITEtatDevGetFieldValue(index, champ); }));
}

// ---- Layout
// ------------------------------------------------------------------------------------------------

void TdmDevCCPTresorEtFarpi::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 16");
    ppmTitre->police = Police(12, true);
    // The page number is known only while printing, so it is set each time the page header is
    // about to be printed.
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPage());
    };
    ConstruireEntete();
    ConstruireSections();
    ConstruireSommaire();
}

void TdmDevCCPTresorEtFarpi::ConstruireEntete() {
    // The account, under the title on every page.
    TBande& entete = pprDocument.entete();
    auto* compte = entete.ajouter<TRegion>(QStringLiteral("ppRegionCompte"), 0,
                                           ppmTitre->haut + ppmTitre->hauteur, LargeurTableau, mm(34));
    // Attached below the inherited title, whose position and height also give the region its
    // starting point.
    compte->sous = ppmTitre;
    const TPolice gras = Police(10, true);
    const TPolice normal = Police(10);
    Etiquette(*compte, QStringLiteral("pplDetailOperations"), 0, mm(1),
              QStringLiteral("DETAIL DES OPERATIONS FORMANT LE SOLDE DU COMPTE"), LargeurTableau,
              Police(11, true), Qt::AlignHCenter);
    Etiquette(*compte, QStringLiteral("pplCompteDepots"), 0, mm(6),
              QStringLiteral("COMPTE DE DEPOTS DE FONDS AU TRESOR"), LargeurTableau, Police(11, true),
              Qt::AlignHCenter);
    Etiquette(*compte, QStringLiteral("pplLibComptable"), XDateExterieur, mm(13),
              QStringLiteral("AGENT COMPTABLE"), 0, gras);
    // Labels kept in members are created empty here and receive their text at each print; the
    // fixed captions around them need no pointer.
    m_comptable = Etiquette(*compte, QStringLiteral("pplComptable"), mm(42), mm(13), {}, mm(90), normal);
    Etiquette(*compte, QStringLiteral("pplLibNumeroCompte"), mm(140), mm(13), QStringLiteral("Compte n° "), 0,
              gras);
    m_numeroCompte =
        Etiquette(*compte, QStringLiteral("pplNumeroCompte"), mm(160), mm(13), {}, mm(95), normal);
    Etiquette(*compte, QStringLiteral("pplLibCompteDepot"), XDateExterieur, mm(19),
              QStringLiteral(" Compte de dépôts de fonds"), 0, gras);
    m_ribTresor = Etiquette(*compte, QStringLiteral("pplRibTresor"), mm(52), mm(19), {}, mm(110), normal);
    Etiquette(*compte, QStringLiteral("pplLibTenuPar"), XDateExterieur, mm(25),
              QStringLiteral(" Tenu par le comptable du Trésor :"), 0, gras);
    m_libelleTresor =
        Etiquette(*compte, QStringLiteral("pplLibelleTresor"), mm(66), mm(25), {}, mm(110), normal);
    Etiquette(*compte, QStringLiteral("pplLibDebit"), mm(190), mm(19), QStringLiteral("Débit"), 0, gras);
    m_debit = Etiquette(*compte, QStringLiteral("pplDebit"), XMontant, mm(19), {}, LargeurMontant, normal,
                        Qt::AlignRight);
    Etiquette(*compte, QStringLiteral("pplLibCredit"), mm(190), mm(25), QStringLiteral("Crédit"), 0, gras);
    m_credit = Etiquette(*compte, QStringLiteral("pplCredit"), XMontant, mm(25), {}, LargeurMontant, normal,
                         Qt::AlignRight);
    m_anormalementCrediteur = Etiquette(*compte, QStringLiteral("pplAnormalementCrediteur"), mm(190), mm(30),
                                        QStringLiteral("Anormalement créditeur"), 0, Police(10, true, true));

    // Section I, on the first page.
    TBande& titre = pprDocument.titre();
    titre.hauteur = mm(10);
    titre.ajouter<TForme>(QStringLiteral("ppsCadreSectionI"), 0, mm(1), LargeurTableau, mm(8));
    Etiquette(titre, QStringLiteral("pplSectionI"), XDateExterieur, mm(2.5),
              QStringLiteral("I - Solde débiteur d'après les écritures du comptable"), 0, gras);
    m_solde = Etiquette(titre, QStringLiteral("pplSolde"), XMontant, mm(2.5), {}, LargeurMontant, gras,
                        Qt::AlignRight);
}

void TdmDevCCPTresorEtFarpi::ConstruireSections() {
    const TPolice gras = Police(10, true);
    const TPolice normal = Police(10);
    const TPolice titres = Police(9, true);

    // Sections II and III: the title, the columns' heads; III on a new page, after the net carried over.
    TGroupe& section = pprDocument.ajouterGroupe(QStringLiteral("ppGroupSection"), QStringLiteral("SECTION"));
    // SECTION is added before TYPE_OPERATION so that each section encloses its two types, and its
    // footer can print a net covering both.
    TBande& entete = section.entete();
    entete.hauteur = mm(30);
    auto* report =
        Etiquette(entete, QStringLiteral("pplReport"), XNature, mm(2), QStringLiteral("REPORT"), 0, gras);
    auto* montantReport = Etiquette(entete, QStringLiteral("pplMontantReport"), XMontant, mm(2), {},
                                    LargeurMontant, gras, Qt::AlignRight);
    auto* titre = entete.ajouter<TMemo>(QStringLiteral("ppmTitreSection"), XDateExterieur, mm(9),
                                        LargeurTableau - mm(8), mm(5));
    titre->police = gras;
    // The section title is longer than one line, so the memo may grow; the column heads are
    // attached under it to follow its height.
    titre->etirer = true;
    titre->sous = report;
    auto* colonnes =
        entete.ajouter<TRegion>(QStringLiteral("ppRegionColonnes"), 0, mm(16), LargeurTableau, mm(12));
    colonnes->sous = titre;
    colonnes->ajouter<TForme>(QStringLiteral("ppsCadreColonnes"), 0, 0, LargeurTableau, mm(12));
    Etiquette(*colonnes, QStringLiteral("pplDatePassation"), XDateExterieur, mm(0.8),
              QStringLiteral("Date de passation des écritures"), XNature - XDateExterieur - mm(4), titres,
              Qt::AlignHCenter);
    auto* exterieur =
        colonnes->ajouter<TMemo>(QStringLiteral("ppmParComptableTresor"), XDateExterieur, mm(4.6),
                                 LargeurDate, mm(7), QStringLiteral("par le comptable\ndu Trésor"));
    exterieur->police = Police(8, true);
    exterieur->alignement = Qt::AlignHCenter;
    auto* agent = colonnes->ajouter<TMemo>(QStringLiteral("ppmParAgentComptable"), XDateComptable, mm(4.6),
                                           LargeurDate, mm(7), QStringLiteral("par l'agent\ncomptable"));
    agent->police = Police(8, true);
    agent->alignement = Qt::AlignHCenter;
    Etiquette(*colonnes, QStringLiteral("pplNatureOperations"), XNature, mm(4),
              QStringLiteral("Nature des opérations"), LargeurNature, titres, Qt::AlignHCenter);
    Etiquette(*colonnes, QStringLiteral("pplMontantColonne"), XMontant, mm(4), QStringLiteral("Montant"),
              LargeurMontant, titres, Qt::AlignHCenter);
    const struct {
        const char* nom;
        Longueur gauche;
        Longueur haut;
    } separations[] = {{"ppLigneDates", XDateComptable - mm(2), mm(4.4)},
                       {"ppLigneNature", XNature - mm(2), 0},
                       {"ppLigneMontant", XMontant, 0}};
    // The first separator starts at 4.4 mm, below the heading shared by both dates, and is 12 -
    // 4.4 = 7.6 mm high; the other two start at the top and cross the full 12 mm.
    for (const auto& s : separations)
        colonnes->ajouter<TTrait>(QString::fromLatin1(s.nom), s.gauche, s.haut, 0, mm(12) - s.haut,
                                  TTrait::Position::Gauche);
    // Underlines the heading shared by the two date columns: it starts at 4 - 4 = 0 and is 80 - 4
    // + 2 = 78 mm wide, which ends exactly on the separator before the nature.
    colonnes->ajouter<TTrait>(QStringLiteral("ppLigneDatePassation"), XDateExterieur - mm(4), mm(4.4),
                              XNature - XDateExterieur + mm(2), 0);
    // One band serves both sections, so each property is set for both cases on every call; setting
    // them only for section III would leave its state behind on the next print. The element
    // pointers are captured by value because the callback outlives this method.
    entete.avantImpression = [this, &entete, report, montantReport, titre](const TEtatImpression& etat) {
        const bool troisieme = etat.valeur(QStringLiteral("SECTION")).toString() == QLatin1String("III");
        entete.nouvellePage = troisieme;
        report->visible = troisieme;
        montantReport->visible = troisieme;
        montantReport->texte = FormaterMontant(MontantNetII());
        titre->texte =
            troisieme
                ? QStringLiteral("III - Opérations imputées au compte de dépôts de fonds par l'agent "
                                 "comptable désigné d'autre part pendant l'année écoulée et comprises "
                                 "dans les écritures du comptable du Trésor au cours de l'année suivante")
                : QStringLiteral("II - Opérations imputées au compte de dépôts de fonds par le comptable "
                                 "du Trésor désigné ci-dessus pendant l'année écoulée et comprises dans "
                                 "les écritures de l'agent comptable au cours de l'année suivante");
    };
    TBande& pied = section.pied();
    pied.hauteur = mm(16);
    pied.ajouter<TTrait>(QStringLiteral("ppLigneNet"), XNature, mm(1), XMontant + LargeurMontant - XNature,
                         0);
    auto* libelleNet = Etiquette(pied, QStringLiteral("pplLibNet"), XNature, mm(2.5), {}, 0, gras);
    auto* net = Etiquette(pied, QStringLiteral("pplNet"), XMontant, mm(2.5), {}, LargeurMontant, gras,
                          Qt::AlignRight);
    auto* cloture =
        Etiquette(pied, QStringLiteral("pplTotalEgal"), XDateExterieur, mm(9),
                  QStringLiteral("Total égal au solde créditeur du compte courant d'après les écritures "
                                 "du comptable du Trésor."),
                  0, Police(10, false, true));
    // Section II closes on its own net, to be carried over, and section III on the final net with
    // the closing sentence. A nil net leaves the amount blank.
    pied.avantImpression = [this, libelleNet, net, cloture](const TEtatImpression& etat) {
        const bool troisieme = etat.valeur(QStringLiteral("SECTION")).toString() == QLatin1String("III");
        libelleNet->texte =
            troisieme ? QStringLiteral("MONTANT NET") : QStringLiteral("Montant net (à reporter)");
        net->texte = MontantOuBlanc(troisieme ? MontantNet() : MontantNetII());
        cloture->visible = troisieme;
    };

    // Each type with its total, signed as it counts in the net.
    TGroupe& type =
        pprDocument.ajouterGroupe(QStringLiteral("ppGroupType"), QStringLiteral("TYPE_OPERATION"));
    // Asks the report to keep a type's heading, lines and total on one page.
    type.garderEnsemble = true;
    TBande& enteteType = type.entete();
    enteteType.hauteur = mm(6.5);
    auto* titreType = Etiquette(enteteType, QStringLiteral("pplTitreType"), XNature, mm(1.5), {}, 0, gras);
    enteteType.avantImpression = [titreType](const TEtatImpression& etat) {
        // A code unknown to the table gives an empty heading rather than a null access.
        const TTypeOperation* t = TypeOperation(etat.valeur(QStringLiteral("TYPE_OPERATION")).toString());
        titreType->texte = t ? QString::fromUtf8(t->titre) : QString();
    };
    TBande& piedType = type.pied();
    piedType.hauteur = mm(7);
    piedType.ajouter<TTrait>(QStringLiteral("ppLigneTotal"), XMontant, mm(1), LargeurMontant, 0);
    Etiquette(piedType, QStringLiteral("pplLibTotal"), XNature + mm(80), mm(2), QStringLiteral("Total"), 0,
              gras);
    auto* total = Etiquette(piedType, QStringLiteral("pplTotalType"), XMontant, mm(2), {}, LargeurMontant,
                            gras, Qt::AlignRight);
    piedType.avantImpression = [this, total](const TEtatImpression& etat) {
        total->texte = MontantOuBlanc(TotalType(etat.valeur(QStringLiteral("TYPE_OPERATION")).toString()));
    };

    TBande& detail = pprDocument.detail();
    detail.hauteur = mm(5.5);
    // Capturing by reference is fine here because the helper is called only within this method,
    // unlike the printing callbacks. Each field name must match one tested in
    // ppJITEtatDevGetFieldValue; a misspelt one would print blank without any error.
    const auto champ = [&detail, &normal](const char* nom, Longueur gauche, Longueur largeur,
                                          const char* nomChamp, Qt::Alignment alignement) {
        auto* donnee = detail.ajouter<TTexteDonnee>(QString::fromLatin1(nom), gauche, mm(0.8), largeur,
                                                    QString::fromLatin1(nomChamp));
        donnee->police = normal;
        donnee->alignement = alignement;
    };
    champ("ppDBDateServiceExterieur", XDateExterieur, LargeurDate, "DATE_SERVICE_EXTERIEUR",
          Qt::AlignHCenter);
    champ("ppDBDateComptable", XDateComptable, LargeurDate, "DATE_COMPTABLE", Qt::AlignHCenter);
    // Inset by 2 mm on each side, so the text is 128 - 4 = 124 mm wide and stays clear of the
    // separators.
    champ("ppDBNature", XNature + mm(2), LargeurNature - mm(4), "NATURE", Qt::AlignLeft);
    champ("ppDBMontant", XMontant, LargeurMontant, "MONTANT", Qt::AlignRight);
}

void TdmDevCCPTresorEtFarpi::ConstruireSommaire() {
    TBande& sommaire = pprDocument.sommaire();
    sommaire.hauteur = mm(46);
    Etiquette(sommaire, QStringLiteral("pplLe"), mm(20), mm(6), QStringLiteral("Le (1)"), 0, Police(10));
    // The names in angle brackets are fields of the data source, resolved through
    // ppJITEtatDevGetFieldValue, so renaming one there means changing this text too.
    auto* signature = sommaire.ajouter<TTexteRiche>(
        QStringLiteral("pprtSignature"), mm(170), mm(6), mm(100), mm(15),
        QStringLiteral("A <VILLE>, le <DATE>\nL'Agent comptable,\n<NOM_COMPTABLE>"));
    signature->police = Police(10);
    auto* remplacement =
        Etiquette(sommaire, QStringLiteral("pplRemplacement"), XDateExterieur, mm(32),
                  QStringLiteral(
                      "Cette pièce peut être remplacée par l'état de concordance fourni par la direction des "
                      "finances publiques concernée  et contresigné par l'agent comptable."),
                  0, Police(8.5, false, true));
    // Explains the "(1)" printed beside "Le" above, and is attached under the replacement notice
    // so that the two notes stay one below the other.
    Etiquette(sommaire, QStringLiteral("pplDesignation"), XDateExterieur, mm(38),
              QStringLiteral(
                  "(1) Désignation du comptable du trésor chargé de la tenue du compte de dépôts de fonds."),
              0, Police(8.5, false, true))
        ->sous = remplacement;
}
