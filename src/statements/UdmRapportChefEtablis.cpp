/*
 * Prints the cover of the report on the Ordanel, as piece 9 or 9 bis according to
 * ChefEtablissement. The layout is built once in the constructor; Initialiser then fills the texts
 * for the chosen cover, and on request previews it and marks the piece. The whole run sits in one
 * transaction, which ends either in a commit and true or in a rollback and false.
 */
#include "UdmRapportChefEtablis.h"

#include "AnnulationTransaction.h"
#include "CurseurSablier.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

#include <exception>

namespace {

const QString Localisation = QStringLiteral("TdmRapportChef.Initialiser");
constexpr int LogImpression = 723; // "Erreur lors de l'impression du rapport du chef d'établissement."
constexpr int LogMarquage = 724;   // "Erreur lors de la mise à jour du flag d'édition du rapport ..."

// The footer stands at its designed place on the sheet, below the presenters, not at the page's foot.
const Longueur HautPied = mm(140);
const Longueur XPresentateurs = mm(70);
const Longueur LargeurPresentateurs = mm(200);

// The accounting agent of the agency, the first establishment of the list.
QString ComptableAgence() {
    // Without a list or an agency the name is empty, and the cover keeps only the words that
    // follow it.
    const TEtablissement* agence = ListeEtablissements ? ListeEtablissements->Agence() : nullptr;
    return agence ? agence->Comptable : QString();
}

} // namespace

TdmRapportChefEtablis::TdmRapportChefEtablis(QObject* owner) : TdmTavoModIB(owner) {
    // Must come before any call of Initialiser: the preparation writes through the memo pointers
    // that are set here.
    ConstruireRapport();
}

TdmRapportChefEtablis::~TdmRapportChefEtablis() = default;

bool TdmRapportChefEtablis::Initialiser(bool apercu) {
    TCurseurSablier sablier;
    try {
        dmMain->StartTrans(true);
        PreparerCouverture();
        if (apercu) {
            // The wait cursor is put back before the preview, which hands control to the user.
            sablier.Retablir();
            pprDocument.imprimer();
            // The two covers answer to separate actions, so a user's rights on one say nothing
            // about the other.
            const QString action = ChefEtablissement ? QStringLiteral("ActionRapportChef")
                                                     : QStringLiteral("ActionRapportComptable");
            // Tested after the print, since the answer depends on how it went; when it is false
            // the run still commits and returns true, with no mark.
            if (ImprimeAPleinsDroits(action)) {
                // Caught apart from the outer handler so that a failed marking is logged under its
                // own number.
                try {
                    MarquerCouverture();
                } catch (std::exception& erreur) {
                    // Nothing is left to commit once the marking is rolled back.
                    dmMain->GererErreur(erreur, -1, Localisation, LogMarquage);
                    AnnulerTransaction(Localisation, LogImpression);
                    return false;
                }
            }
        }
        // Also reached without a preview: the transaction is then closed before the caller prints
        // the prepared report.
        dmMain->CommitTrans();
        return true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, Localisation, LogImpression);
        AnnulerTransaction(Localisation, LogImpression);
        return false;
    }
}

void TdmRapportChefEtablis::PreparerCouverture() {
    // An establishment must be current before this runs.
    const TEtablissement& etablissement = *EtablissementCourant;
    ppmTitre->texte =
        QStringLiteral("RAPPORT SUR LE ORDANEL DE L'EXERCICE ") + QString::number(AnneeExercice);
    if (ChefEtablissement) {
        pprDocument.nomDocument = QStringLiteral("VZ-Piece 9");
        pplNumPiece->texte = QStringLiteral("9");
        ppmLigne1->texte = etablissement.ChefEtablissement + QStringLiteral(", Ordonnateur");
        ppmLigne2->texte =
            QStringLiteral("et ") + ComptableAgence() + QStringLiteral(", Agent comptable (1)");
    } else {
        pprDocument.nomDocument = QStringLiteral("VZ-Piece 9bis");
        pplNumPiece->texte = QStringLiteral("9 bis");
        // The accounting agent stands alone on this cover, so the name takes the first line.
        ppmLigne1->texte = ComptableAgence() + QStringLiteral(", Agent comptable");
    }
    // Set in both cases, not only hidden, so that the same object can prepare one cover after the
    // other. The footnote goes with the second line because its call "(1)" stands there.
    ppmLigne2->visible = ChefEtablissement;
    ppmRenvoi->visible = ChefEtablissement;
}

void TdmRapportChefEtablis::MarquerCouverture() {
    // The year-end account of the establishment as stored, whatever the session holds.
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    TdmModeleModule::Executer(
        requete, QStringLiteral("SELECT ORDANEL_ID FROM ORDANELS WHERE ETABLISSEMENT_ID = :ETAB"),
        {{QStringLiteral(":ETAB"), EtablissementCourant->Id}});
    const int ordanel = CalculsSql::PremierEntier(requete);
    // The piece is looked up by "9BIS", whereas the cover prints "9 bis"; the two spellings are
    // not interchangeable.
    MarquerPieceEditee(true, ordanel,
                       IdPieceTavo(ChefEtablissement ? QStringLiteral("9") : QStringLiteral("9BIS")));
}

// ---- Layout of the document -----------------------------------------------------------------------------

void TdmRapportChefEtablis::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.legendeApercu = QStringLiteral("Rapport sur le ordanel");
    ppmTitre->police = Police(14, true);
    // The number is written as each header prints, because it is not known when the layout is
    // built.
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPageAbsolu());
    };

    TBande& detail = rapport.detail();
    detail.hauteur = mm(60);
    Etiquette(detail, QStringLiteral("pplPresentePar"), mm(20), mm(20), QStringLiteral("PRESENTE PAR  :"), 0,
              Police(12, true));
    ppmLigne1 = detail.ajouter<TMemo>(QStringLiteral("ppmLigne1"), XPresentateurs, mm(20),
                                      LargeurPresentateurs, mm(6));
    ppmLigne1->police = Police(12);
    ppmLigne1->etirer = true;
    ppmLigne2 = detail.ajouter<TMemo>(QStringLiteral("ppmLigne2"), XPresentateurs, mm(30),
                                      LargeurPresentateurs, mm(6));
    ppmLigne2->police = Police(12);
    ppmLigne2->etirer = true;
    // Ties the second presenter to the first, whose memo may stretch beyond the 10 mm that
    // separate their designed positions.
    ppmLigne2->sous = ppmLigne1;

    TBande& pied = rapport.sommaire();
    pied.positionImpression = HautPied;
    pied.hauteur = mm(30);
    ppmRenvoi = pied.ajouter<TMemo>(
        QStringLiteral("ppmRenvoi"), mm(10), 0, mm(264), mm(10),
        QStringLiteral(
            "(1) Si le rapport sur le ordanel est commun à l'ordonnateur et à l'agent comptable, "
            "seule la pièce 9 est à produire. Lorsque le rapport du comptable est disjoint de celui "
            "de l'ordonnateur, la pièce 9 est à compléter par l'ordonnateur et le rapport de l'agent "
            "comptable est consigné sur la pièce 9bis."));
    ppmRenvoi->police = Police(9, false, true);
    // The text may grow past its 10 mm; the next label starts at 20 mm in the band.
    ppmRenvoi->etirer = true;
    Etiquette(pied, QStringLiteral("pplPiecesJointes"), mm(10), mm(20),
              QStringLiteral("Nombre de pièces jointes en annexe"), 0, Police(10));
    // An empty box beside the label, for the number of attachments; no code here fills it.
    pied.ajouter<TForme>(QStringLiteral("ppsCasePiecesJointes"), mm(75), mm(19.5), mm(12), mm(5));
}
