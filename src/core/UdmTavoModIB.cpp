/*
 * Builds and fills the common header of a printed document, and holds the shared queries on
 * pieces, the Ordanel's flags, connections and transactions. The constructor creates the header
 * labels and keeps their designed tops; pprDocumentBeforePrint restores those tops, fills the
 * labels and closes the gaps left by absent lines. Imprime follows the print: cleared at its
 * start, set at its completion, then read by ImprimeAPleinsDroits. The methods that write marks
 * and flags open no transaction of their own, so the caller decides what is committed together.
 */
#include "UdmTavoModIB.h"

#include "Dbf.h"
#include "ServerLog.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

using namespace CalculsSql;

const QString MsgSiret =
    QStringLiteral("Vous devez renseigner le numéro SIRET dans les paramètres établissement.");
const QString MsgSolde67 = QStringLiteral("Vous devez effectuer le solde des classes 6 et 7.");
const QString MsgSaisieNonEffectuee = QStringLiteral("Saisie non effectuée. Edition vide possible.");
const QString MsgInegalitesStocks =
    QStringLiteral("Inégalités constatées. Vous pouvez saisir manuellement les variations de stock.");
const QString MsgAnneesAnterieures = QStringLiteral(
    "Saisie des informations des années antérieures non effectuée ou incomplète. Edition vide ou "
    "contenant les saisies incomplètes possible.");
const QString MsgPVCaisse = QStringLiteral("Vous devez saisir le PV de caisse.");
const QString MsgDeveloppementNonEffectue =
    QStringLiteral("Développement non effectué. Saisie facultative. Edition possible.");
const QString MsgConcordanceIncoherente = QStringLiteral("Etat de concordance non cohérent");
const QString MsgEtatConso = QStringLiteral("Vous devez saisir l'état des consommations.");
// The beginning of a sentence: the fragments below that start with a blank are shaped to follow
// it, as in "Vous devez saisir la date de délibération". Their leading blank has to stay.
const QString MsgVousDevezSaisir = QStringLiteral("Vous devez saisir");
const QString MsgDateDeliberation = QStringLiteral(" la date de délibération");
const QString MsgCautionnement = QStringLiteral(" le montant du cautionnement si son montant est nul");
const QString MsgPresidentCA = QStringLiteral(" le nom du président du CA");
const QString MsgDateNomination =
    QStringLiteral("Vous devez renseigner la date de nomination de l'agent comptable.");

namespace {

// The text form of the flags written by the updates below; PieceEditee tests for the same letter O
// when it reads one back.
QString OuiNon(bool valeur) {
    return valeur ? QStringLiteral("O") : QStringLiteral("N");
}

} // namespace

TdmTavoModIB::TdmTavoModIB(QObject* owner) : TCDataModule(owner) {
    pprDocument.format.papier = QPageSize::A4;
    pprDocument.format.orientation = QPageLayout::Landscape;
    pprDocument.peripherique = TPeripherique::Ecran;
    pprDocument.apercuMaximise = true;
    pprDocument.formatMontant = &TdmTavoModIB::ppDBMontantFormat;
    // The three callbacks capture this, so the document must not print once the module is gone.
    pprDocument.avantImpression = [this] { pprDocumentBeforePrint(); };
    pprDocument.impressionTerminee = [this] { pprDocumentPrintingComplete(); };
    pprDocument.echecImpression = [this](const QString& cause) { pprDocumentPrintingFailed(cause); };

    TBande& entete = pprDocument.entete();
    entete.hauteur = mm(53.446);
    entete.hauteurDynamique = true;
    // Creates one header label. Positions and width are given in millimetres and converted here; a
    // label declared without a width passes 0, and alignment is to the left unless stated.
    const auto etiquette = [&entete](const char* nom, double gauche, double haut, const QString& texte = {},
                                     double largeur = 0, Qt::Alignment alignement = Qt::AlignLeft) {
        auto* element =
            entete.ajouter<TEtiquette>(QString::fromLatin1(nom), mm(gauche), mm(haut), texte, mm(largeur));
        element->alignement = alignement;
        return element;
    };
    pplLibMinistere =
        etiquette("pplLibMinistere", 102.659, 1.588, QStringLiteral("Ministère : "), 21.961, Qt::AlignRight);
    pplMinistere = etiquette("pplMinistere", 126.208, 1.588);
    pplLibAcademie = etiquette("pplLibAcademie", 1.588, 7.938, QStringLiteral("Académie :"));
    pplAcademie = etiquette("pplAcademie", 19.315, 7.938, {}, 71.173);
    pplLibExercice = etiquette("pplLibExercice", 1.588, 12.965, QStringLiteral("Exercice :"));
    pplExercice = etiquette("pplExercice", 17.198, 12.965, {}, 73.025);
    pplLibEtab =
        etiquette("pplLibEtab", 96.309, 7.938, QStringLiteral("Etablissement : "), 28.310, Qt::AlignRight);
    pplNumEtab = etiquette("pplNumEtab", 126.207, 7.938, {}, 79.111);
    pplPatronymeEtab = etiquette("pplPatronymeEtab", 126.207, 12.965, {}, 79.111);
    pplAdresse1 = etiquette("pplAdresse1", 126.207, 17.992, {}, 79.111);
    pplAdresse2 = etiquette("pplAdresse2", 126.207, 23.019, {}, 79.111);
    pplVilleEtab = etiquette("pplVilleEtab", 126.207, 28.046, {}, 79.111);
    pplLibEtabSupport = etiquette("pplLibEtabSupport", 85.725, 33.073,
                                  QStringLiteral("Etablissement support : "), 38.894, Qt::AlignRight);
    pplNumEtabSupport = etiquette("pplNumEtabSupport", 126.207, 33.073, {}, 23.813);
    pplPatronymeEtabSupport = etiquette("pplPatronymeEtabSupport", 151.342, 33.073, {}, 79.111);
    pplVilleEtabSupport = etiquette("pplVilleEtabSupport", 126.207, 38.100, {}, 79.111);
    // A hidden label that prints nothing: only its top is used, as the place of the title when the
    // support lines are shown without a second address line.
    ppPositionTitre = etiquette("ppPositionTitre", 126.207, 42.863);
    ppPositionTitre->visible = false;
    pplCollectivite = etiquette("pplCollectivite", 207.698, 7.938, {}, 73.554);
    pplLibPiece = etiquette("pplLibPiece", 207.698, 12.965, QStringLiteral("Pièce n° "));
    pplNumPiece = etiquette("pplNumPiece", 220.928, 12.965);
    pplLibDateEdition = etiquette("pplLibDateEdition", 207.698, 17.992, QStringLiteral("Edité le : "));
    pplDateEdition = etiquette("pplDateEdition", 221.192, 17.992);
    pplLibNumPage = etiquette("pplLibNumPage", 207.434, 23.019, QStringLiteral("Page : "));
    pplNumPage = etiquette("pplNumPage", 217.488, 23.019);
    ppmTitre = entete.ajouter<TMemo>(QStringLiteral("ppmTitre"), 0, mm(46.831), mm(282.046), mm(6.615));
    ppmTitre->alignement = Qt::AlignHCenter;
    ppmTitre->etirer = true;

    // Detail and footer get no height here, which leaves the header as the only band with a height
    // of its own.
    pprDocument.detail().hauteur = 0;
    pprDocument.piedPage().hauteur = 0;
    pprDocument.piedPage().pasSurDernierePage = true;

    // Taken from the labels after conversion, so that later restorations and differences use
    // exactly the same units. This must stay after the labels are created and before a print moves
    // them.
    TopNumEtabSupport = pplNumEtabSupport->haut;
    TopVilleEtab = pplVilleEtab->haut;
    TopVilleEtabSupport = pplVilleEtabSupport->haut;
    TopPositionTitre = ppPositionTitre->haut;
    m_topTitre = ppmTitre->haut;
}

// ---- The document ----------------------------------------------------------------------------------------

void TdmTavoModIB::pprDocumentBeforePrint() {
    DecalageEntete = 0;
    // Cleared at each start, so that an earlier successful print does not count for one that
    // fails.
    Imprime = false;
    // Dereferenced without a test: an establishment must be open before printing starts.
    const TEtablissement& etab = *EtablissementCourant;
    // Each filling starts from the designed layout: the module may serve another establishment since.
    pplVilleEtab->haut = TopVilleEtab;
    for (TEtiquette* support : {pplLibEtabSupport, pplNumEtabSupport, pplPatronymeEtabSupport})
        support->haut = TopNumEtabSupport;
    pplVilleEtabSupport->haut = TopVilleEtabSupport;
    ppmTitre->haut = m_topTitre;

    // A second address line made only of blanks counts as absent, and the lines below it move up.
    const bool sansAdresse2 = etab.Adresse2.trimmed().isEmpty();
    pplMinistere->texte = etab.LibMinistere;
    pplAcademie->texte = etab.LibAcademie;
    pplExercice->texte = QString::number(AnneeExercice);
    pplNumEtab->texte = etab.Id;
    pplPatronymeEtab->texte = etab.Patronyme;
    pplAdresse1->texte = etab.Adresse1;
    pplAdresse2->texte = etab.Adresse2;
    pplVilleEtab->texte = etab.CodePostal + QLatin1Char(' ') + etab.Ville.toUpper();
    // The town takes the place of the missing line. From the designed tops, 28.046 - 23.019 gives
    // a shift of 5.027 mm. pplAdresse2 itself does not move, so it remains a fixed reference.
    if (sansAdresse2) {
        DecalageEntete = TopVilleEtab - pplAdresse2->haut;
        pplVilleEtab->haut = pplAdresse2->haut;
    }
    // The first name available wins: the region, then the department, then the establishment's own
    // Collectivite text, which gets no prefix.
    if (!etab.LibRegion.isEmpty())
        pplCollectivite->texte = QStringLiteral("Région : ") + etab.LibRegion;
    else if (!etab.LibDepartement.isEmpty())
        pplCollectivite->texte = QStringLiteral("Département : ") + etab.LibDepartement;
    else
        pplCollectivite->texte = etab.Collectivite;
    pplDateEdition->texte = DateTravail.toString(FormatDateCourt);
    pplNumPage->texte.clear();

    // Both conditions are needed for the support lines. An establishment of type 3 without a
    // BudgetPrincipal still gets the "Budget annexe" label at the end, but no support lines.
    const bool support = etab.TypeStructure == 3 && !etab.BudgetPrincipal.isEmpty();
    if (support) {
        pplNumEtabSupport->texte = etab.BudgetPrincipal;
        pplPatronymeEtabSupport->texte = etab.PatronymeBudgetPrincipal;
        pplVilleEtabSupport->texte = etab.VilleBudgetPrincipal;
    }
    // When support is false the labels may still hold the texts of an establishment printed
    // earlier; hiding them keeps those texts off the page.
    for (TEtiquette* ligne :
         {pplLibEtabSupport, pplNumEtabSupport, pplPatronymeEtabSupport, pplVilleEtabSupport})
        ligne->visible = support;
    // The support block follows the town one line up: its first row goes from 33.073 to 28.046 mm
    // and its town from 38.100 to 33.073 mm. The saved tops are used because pplVilleEtab has
    // already moved.
    if (sansAdresse2) {
        for (TEtiquette* ligne : {pplLibEtabSupport, pplNumEtabSupport, pplPatronymeEtabSupport})
            ligne->haut = TopVilleEtab;
        pplVilleEtabSupport->haut = TopNumEtabSupport;
    }
    if (support) {
        // With the support lines shown, the shift computed for a missing address line is dropped.
        // Only the title moves, from 46.831 to 42.863 mm, and it keeps its designed place when the
        // second address line exists.
        DecalageEntete = 0;
        if (sansAdresse2)
            ppmTitre->haut = TopPositionTitre;
    } else {
        // The unused support row adds 33.073 - 28.046 = 5.027 mm to the shift. With a second
        // address line the total is 5.027 mm and the title goes to 38.100 mm; without one the
        // total is 10.054 mm and the title goes to 33.073 mm. DecalageEntete is read on the
        // right-hand side, so the address step has to come first.
        DecalageEntete = TopNumEtabSupport - TopVilleEtab + DecalageEntete;
        ppmTitre->haut = sansAdresse2 ? TopNumEtabSupport : TopVilleEtabSupport;
    }
    pplLibEtab->texte =
        etab.TypeStructure == 3 ? QStringLiteral("Budget annexe : ") : QStringLiteral("Etablissement : ");
}

// Sets what pprDocumentBeforePrint cleared. A print that ends in pprDocumentPrintingFailed does
// not come through here, so Imprime stays false.
void TdmTavoModIB::pprDocumentPrintingComplete() {
    Imprime = true;
}

// The log entry depends on a server log being there; the message to the user does not.
void TdmTavoModIB::pprDocumentPrintingFailed(const QString& cause) {
    const QString texte =
        QStringLiteral("Le document « %1 » n'a pas été imprimé : %2.").arg(pprDocument.nomDocument, cause);
    if (ServerLogGlobal)
        ServerLogGlobal->AddMsgError(QStringLiteral("VZAL : ") + texte,
                                     QStringLiteral("TdmTavoModIB.pprDocumentPrintingFailed"));
    AfficherMessage(texte, mtError, mbOK);
}

// A NULL amount prints as an empty text, while a stored zero goes through FormaterMontant like
// another amount.
QString TdmTavoModIB::ppDBMontantFormat(const QVariant& valeur) {
    if (valeur.isNull())
        return {};
    return FormaterMontant(Montant::depuisSql(valeur));
}

// The piece labels are hidden whatever the mode, so code that prints a piece number must show them
// again after this call. Mode 1 also hides the ministry, the collectivity, the edition date and
// the page; another mode shows them again. pprDocumentBeforePrint leaves these labels' visibility
// alone, so the choice holds from one print to the next.
void TdmTavoModIB::ConfigurerEntete(int mode) {
    pplLibPiece->visible = false;
    pplNumPiece->visible = false;
    for (TEtiquette* etiquette : {pplLibMinistere, pplMinistere, pplCollectivite, pplLibDateEdition,
                                  pplDateEdition, pplLibNumPage, pplNumPage})
        etiquette->visible = mode != 1;
}

TdmTavoModIB::~TdmTavoModIB() = default;

// ---- Pieces and the Ordanel's flags ------------------------------------------------------------------

int TdmTavoModIB::IdPieceTavo(const QString& numero) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete, QStringLiteral("SELECT PIECE_TAVO_ID FROM PIECES_TAVO WHERE (NUMERO = :NUMERO)"),
        {{QStringLiteral(":NUMERO"), numero}});
    return PremierEntier(requete);
}

// Changes the mark of an existing EDITES_PIECES row and inserts none.
void TdmTavoModIB::MarquerPieceEditee(bool editee, int ordanelId, int pieceId) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = :EDITEE"
                       " WHERE ORDANEL_ID = :ORDANEL_ID AND PIECE_TAVO_ID = :PIECE_TAVO_ID"),
        {{QStringLiteral(":EDITEE"), OuiNon(editee)},
         {QStringLiteral(":ORDANEL_ID"), ordanelId},
         {QStringLiteral(":PIECE_TAVO_ID"), pieceId}});
    // No affected row is not yet an error: the mark may already have had this value, or the
    // Ordanel may have no row for the piece. An ordanelId of 0 matches no Ordanel, so the check is
    // skipped for it.
    if (requete.numRowsAffected() > 0 || ordanelId == 0)
        return;
    // A piece the table does not know is a mistake of the caller, which would otherwise go unseen.
    QSqlQuery piece;
    AffecterConnexion(piece, true);
    TdmModeleModule::Executer(
        piece, QStringLiteral("SELECT 1 FROM PIECES_TAVO WHERE PIECE_TAVO_ID = :PIECE_TAVO_ID"),
        {{QStringLiteral(":PIECE_TAVO_ID"), pieceId}});
    // Only logged, not raised, so the caller's transaction goes on.
    if (!TdmModeleModule::Suivant(piece))
        JournaliserErreur(
            QStringLiteral("VZAL : Pièce inconnue lors de la mise à jour du flag d'édition : %1")
                .arg(pieceId),
            QStringLiteral("TdmTavoModIB.MarquerPieceEditee"));
}

// A piece with no EDITES_PIECES row for this Ordanel reads as not printed, just like one marked N.
// The join lets callers give the piece number without calling IdPieceTavo first.
bool TdmTavoModIB::PieceEditee(int ordanelId, const QString& numero) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT EP.EDITEE FROM EDITES_PIECES EP"
                       " JOIN PIECES_TAVO PVZ ON PVZ.PIECE_TAVO_ID = EP.PIECE_TAVO_ID"
                       " AND PVZ.NUMERO = :NUMERO"
                       " WHERE EP.ORDANEL_ID = :ORDANEL_ID"),
        {{QStringLiteral(":NUMERO"), numero}, {QStringLiteral(":ORDANEL_ID"), ordanelId}});
    return TdmModeleModule::Suivant(requete) && requete.value(0).toString().trimmed() == QLatin1String("O");
}

// One mode sets two flags, always together: NonSolde writes N and N, Manuel writes O and O, and
// another mode writes O for SOLDE6_7 and N for SOLDE_MANUEL. The manual flag is thus never O on an
// Ordanel marked as not balanced.
void TdmTavoModIB::MajSolde67(int ordanelId, TModeSolde67 mode) {
    const bool solde = mode != TModeSolde67::NonSolde;
    const bool manuel = mode == TModeSolde67::Manuel;
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("UPDATE ORDANELS SET SOLDE6_7 = :SOLDE6_7, SOLDE_MANUEL = :SOLDE_MANUEL"
                       " WHERE ORDANEL_ID = :ORDANEL_ID"),
        {{QStringLiteral(":SOLDE6_7"), OuiNon(solde)},
         {QStringLiteral(":SOLDE_MANUEL"), OuiNon(manuel)},
         {QStringLiteral(":ORDANEL_ID"), ordanelId}});
}

// The number of affected rows is not tested here or in MajRemonteeFaite: the server also reports
// none when the flag already had the value, so zero would prove nothing.
void TdmTavoModIB::MajControle(int ordanelId, bool controle) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete, QStringLiteral("UPDATE ORDANELS SET CONTROLE = :CONTROLE WHERE ORDANEL_ID = :ORDANEL_ID"),
        {{QStringLiteral(":CONTROLE"), OuiNon(controle)}, {QStringLiteral(":ORDANEL_ID"), ordanelId}});
}

void TdmTavoModIB::MajRemonteeFaite(int ordanelId, bool remonteeFaite) {
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("UPDATE ORDANELS SET REMONTEE_FAITE = :REMONTEE_FAITE WHERE ORDANEL_ID = :ORDANEL_ID"),
        {{QStringLiteral(":REMONTEE_FAITE"), OuiNon(remonteeFaite)},
         {QStringLiteral(":ORDANEL_ID"), ordanelId}});
}

// ---- Connections and transactions ----------------------------------------------------------------------

void TdmTavoModIB::AffecterConnexion(QSqlQuery& requete, bool forcer) const {
    // Ends a result still open on the query before it is given a connection, since callers may
    // pass one already used.
    requete.finish();
    if (forcer || !EtablissementCourant || EtablissementCourant->ComptaBud != QLatin1Char('N'))
        dmMain->AttacherConnexion(requete);
    else
        dmMain->AttacherConnexionLurv(requete);
}

// Returns the query already executed but not yet advanced, so the caller moves to the first row
// itself. The caller owns it, and a failure in Executer releases it while the exception passes
// through.
std::unique_ptr<QSqlQuery> TdmTavoModIB::OuvrirRequeteBudget(const QString& sql,
                                                             const TParametresSql& parametres) const {
    auto requete = std::make_unique<QSqlQuery>();
    AffecterConnexion(*requete, false);
    TdmModeleModule::Executer(*requete, sql, parametres);
    return requete;
}

// True only after a completed print and for a user with read and write access to the action. The
// order of the tests matters: the user pointer is checked before it is used.
bool TdmTavoModIB::ImprimeAPleinsDroits(const QString& action) const {
    return Imprime && UtilisateurCourant && UtilisateurCourant->NiveauAcces(action) == fmReadWrite;
}

// Rolls back whatever is pending, so uncommitted work is lost. If no transaction is open, one is
// started first so that the rollback has something to end, which leaves a fresh view of the data.
// With nouvelle the method returns inside a new transaction that the caller has to end.
void TdmTavoModIB::ReinitialiserTransaction(bool nouvelle) {
    if (!dmMain->EnTransaction())
        dmMain->StartTrans(true);
    dmMain->RollbackTrans();
    if (nouvelle)
        dmMain->StartTrans(true);
}

// Takes the decimals before the width, while AjouterNumerique wants the width first: decimales 2
// and largeur 15 become (nom, 15, 2). Both are integers, so a swap would compile without notice.
void TdmTavoModIB::CreerChampNumDBF(TStructureDbf& structure, const QString& nom, int decimales,
                                    int largeur) {
    try {
        structure.AjouterNumerique(nom, largeur, decimales);
    } catch (const std::exception& erreur) {
        JournaliserErreur(QStringLiteral("VZAL : Erreur lors de la création d'un nouveau champ."),
                          TexteErreur(erreur) + QStringLiteral(" TdmTavoModIB.CreerChampNumDBF"));
        // Rethrown after logging, so the caller does not go on with a structure that lacks the
        // field.
        throw;
    }
}
