/*
 * Runs the balance sheet from loading to printing inside one transaction and answers the report's
 * requests for fields. Initialiser loads the layout, reads the accounts' sums, derives amounts,
 * then lines and totals, and fills the working-capital page before binding the pipeline. The rows
 * in m_structure are the shared state: the steps complete them in turn and
 * ppJITCatBilanGetFieldValue reads them by index.
 */
#include "UdmBilan.h"

#include "AnnulationTransaction.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"

#include <exception>

using namespace UdmBilan;

namespace {

const QString Localisation = QStringLiteral("TdmBilan.Initialiser");
constexpr int LogImpression = 751; // "Erreur lors de l'impression du rapport de bilan."
constexpr int LogMarquage = 752;   // "Erreur lors de la mise à jour du flag d'édition du rapport de bilan."
constexpr int LogFondsRoulement = 723; // the working-capital page could not be filled

} // namespace

// The layout is built once per object; Initialiser then just refills it.
TdmBilan::TdmBilan(QObject* owner) : TdmTavoModIB(owner) {
    ConstruireRapport();
}

TdmBilan::~TdmBilan() = default;

void TdmBilan::Initialiser(bool apercu) {
    try {
        dmMain->StartTrans(true);
        pplNumPiece->texte = QStringLiteral("7");
        // Cleared first so that a failed load cannot leave the rows of an earlier run.
        m_structure.clear();
        m_fdr = {};
        // Must precede CalculerMontants, which walks the roots loaded here and writes their list
        // into the layout rows.
        ChargerStructure();
        bool avecCodes = false;
        const TSommesExercices sommes = OuvrirComptes(avecCodes);
        CalculerMontants(sommes.N, sommes.N1);
        // Needs the amounts by category, since it formats them into cells and adds up the totals
        // from those.
        CalculerLignes();
        try {
            CalculerFondsDeRoulement(sommes, avecCodes);
            RemplirFondsDeRoulement();
        } catch (std::exception& erreur) {
            // Without its working-capital page the document is not shown: printed as it stands it could
            // be marked printed with figures missing.
            dmMain->GererErreur(erreur, -1, Localisation, LogFondsRoulement);
            AnnulerTransaction(Localisation, LogImpression);
            return;
        }
        LierPipeline();
        if (apercu) {
            pprDocument.imprimer();
            // A preview closed without a full-rights printing leaves the piece unmarked.
            if (ImprimeAPleinsDroits(QStringLiteral("ActionBilan"))) {
                try {
                    MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(),
                                       IdPieceTavo(QStringLiteral("7")));
                } catch (std::exception& erreur) {
                    dmMain->GererErreur(erreur, -1, Localisation, LogMarquage);
                    dmMain->RollbackTrans();
                }
            }
        }
        dmMain->CommitTrans();
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, Localisation, LogImpression);
        AnnulerTransaction(Localisation, LogImpression);
    }
}

QVariant TdmBilan::ppJITCatBilanGetFieldValue(int index, const QString& champ) const {
    // A row out of range gives an invalid value, whereas an unknown field gives an empty string.
    if (index < 0 || index >= m_structure.size())
        return {};
    const TDonneesReport& ligne = m_structure.at(index);
    if (champ == QLatin1String("NUM_PAGE"))
        return ligne.NumPage;
    if (champ == QLatin1String("ID_SYNTHESE"))
        return ligne.IdSynthese;
    if (champ == QLatin1String("LIB_CAT"))
        return ligne.LibCat();
    if (champ == QLatin1String("ID_CAT"))
        return ligne.IdCat;
    if (champ == QLatin1String("ID_S_CAT"))
        return ligne.IdSCat;
    // The dash is added only to a real label, so a category without sub-category does not print a
    // lone "- ".
    if (champ == QLatin1String("LIB_S_CAT"))
        return ligne.LibSCat.isEmpty() ? QString() : QStringLiteral("- ") + ligne.LibSCat;
    if (champ == QLatin1String("LIB_SYNTHESE"))
        return ligne.LibSynthese;
    if (champ == QLatin1String("COL1"))
        return ligne.Col1;
    return QString();
}
