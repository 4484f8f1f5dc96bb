/*
 * Describes the printed piece to the shared report builder and fills the cells that the builder
 * cannot sum by itself. ConstruireRapport sets titles, column fields and cell names in a model and
 * attaches three callbacks, one each for the service footer, the first section's footer and the
 * summary. When a callback runs, it finds its labels by name and writes formatted amounts taken
 * from the extracted rows and totals, so the extraction must have run before printing. The names
 * in the model and those in the callbacks have to stay identical.
 */
#include "RapportDeveloppement.h"
#include "UUtils.h"
#include "UdmAssistProduits.h"

namespace {

using C = TCelluleMontant;

} // namespace

void TdmAssistProduits::ConstruireRapport() {
    TModeleRapportDeveloppement modele;
    modele.NomDocument = QStringLiteral("VZ-Piece 4");
    modele.Titre = QStringLiteral("DEVELOPPEMENT DES PRODUITS");
    modele.NumeroPiece = QStringLiteral("4");
    modele.TitreNumeros = QStringLiteral("Numéros des comptes");
    modele.TitreIntitules = QStringLiteral("Intitulés des comptes");
    modele.TitreMontants = QStringLiteral("Montant des produits");
    modele.TitreSituation = QStringLiteral("Situation/prévisions");
    modele.TitresColonnes = {
        QStringLiteral("Montant brut des ordres de recettes"),
        QStringLiteral("Annulations des ordres de recettes"), QStringLiteral("Montant net des produits"),
        QStringLiteral("Prévisions de produits"), QStringLiteral("Réalisation plus ou moins values")};
    modele.ChampCode = QStringLiteral("CDNCHAP");
    modele.TitrePremiereSection = QStringLiteral("PREMIERE SECTION : FONCTIONNEMENT");
    modele.TitreDeuxiemeSection = QStringLiteral("DEUXIEME SECTION : OPERATIONS EN CAPITAL");
    modele.LibelleExtourne = QStringLiteral("Opérations sur produits d'extourne");
    modele.CodeSansEntete = QStringLiteral("ZR");
    modele.ChampsAnnee = {QStringLiteral("CDORC"), QStringLiteral("CDARC"), QStringLiteral("CDNET")};
    modele.ChampExtourne = QStringLiteral("CDORCEXT");
    modele.ChampsNuls = {QStringLiteral("CDORC"), QStringLiteral("CDORCEXT"), QStringLiteral("CDARC"),
                         QStringLiteral("CDREXT"), QStringLiteral("CDNET")};

    // The first three cells are sums over a field of the detail rows; the last two are free labels
    // whose text a callback sets. The suffix keeps names distinct between bands: "Service" gives
    // ppDBCalcOrcService, "General" gives ppDBCalcOrcGeneral.
    const auto sommesAnnee = [](const QString& suffixe, const QString& previsions, const QString& ecart) {
        return TCellulesMontants{C::Somme(QStringLiteral("ppDBCalcOrc") + suffixe, QStringLiteral("CDORC")),
                                 C::Somme(QStringLiteral("ppDBCalcArc") + suffixe, QStringLiteral("CDARC")),
                                 C::Somme(QStringLiteral("ppDBCalcNet") + suffixe, QStringLiteral("CDNET")),
                                 C::Libre(previsions), C::Libre(ecart)};
    };
    // Net sums the same field as gross, CDORCEXT, since nothing is cancelled on extourne. The
    // cancellations cell is a free label that keeps the column in place and gets no text from the
    // callbacks.
    const auto sommesExtourne = [](const QString& suffixe, const QString& ecart) {
        return TCellulesMontants{
            C::Somme(QStringLiteral("ppDBCalcOrcExt") + suffixe, QStringLiteral("CDORCEXT")),
            C::Libre(QStringLiteral("pplVideArc") + suffixe),
            C::Somme(QStringLiteral("ppDBCalcNetExt") + suffixe, QStringLiteral("CDORCEXT")),
            C::Somme(QStringLiteral("ppDBCalcRExt") + suffixe, QStringLiteral("CDREXT")), C::Libre(ecart)};
    };
    modele.PiedService = sommesAnnee(QStringLiteral("Service"), QStringLiteral("pplPrevProd"),
                                     QStringLiteral("pplPlusMoinsValues"));
    modele.PiedServiceExt =
        sommesExtourne(QStringLiteral("Service"), QStringLiteral("pplPlusMoinsValuesExt"));
    // The first section's totals come whole from its total row.
    modele.TitrePiedSection = QStringLiteral("TOTAUX DE LA PREMIERE SECTION");
    // These labels are filled by AfficherTotauxSection; renaming one here means renaming it there
    // too.
    modele.PiedSection = {C::Libre(QStringLiteral("pplSectOrc")), C::Libre(QStringLiteral("pplSectArc")),
                          C::Libre(QStringLiteral("pplSectNet")), C::Libre(QStringLiteral("pplSectBud")),
                          C::Libre(QStringLiteral("pplSectMVal"))};
    modele.PiedSectionExt = {
        C::Libre(QStringLiteral("pplSectOrcExt")), C::Libre(QStringLiteral("pplSectVideExt")),
        C::Libre(QStringLiteral("pplSectNetExt")), C::Libre(QStringLiteral("pplSectRExt")),
        C::Libre(QStringLiteral("pplSectMValExt"))};
    modele.TitreSommaire = QStringLiteral("TOTAUX GENERAUX DES PRODUITS");
    modele.Sommaire = sommesAnnee(QStringLiteral("General"), QStringLiteral("pplFINPrevProd"),
                                  QStringLiteral("pplFINPlusMoinsVal"));
    modele.SommaireExt = sommesExtourne(QStringLiteral("General"), QStringLiteral("pplFINPlusMoinsValExt"));

    // The service is read from the print state when the footer is produced, so each footer shows
    // its own service. The callbacks capture this object, which must outlive the report.
    modele.RemplirPiedService = [this](const TEtatImpression& etat) {
        ppGroupFooterBandCHAPITRE_IDBeforeGenerate(etat.valeur(QStringLiteral("CHAPITRE_ID")).toInt());
    };
    modele.RemplirPiedSection = [this] { AfficherTotauxSection(); };
    modele.RemplirSommaire = [this] { ppSummaryBandBeforePrint(); };
    // The model is handed over by move and must be complete by now; a setting added after this
    // call would have no effect.
    ConstruireRapportDeveloppement(*this, std::move(modele));
}

// Forecasts come from the map by service, not from the total row; a service missing from the map
// shows a default amount. Codes 3 and 5 ask MontantTotal for signed differences, so one cell
// serves both a plus-value and a minus-value: 900 realised against 1000 forecast shows -100.
void TdmAssistProduits::ppGroupFooterBandCHAPITRE_IDBeforeGenerate(int serviceId) {
    EtiquetteRapport(QStringLiteral("pplPrevProd")).texte = FormaterMontant(m_previsions.value(serviceId));
    EtiquetteRapport(QStringLiteral("pplPlusMoinsValues")).texte =
        FormaterMontant(MontantTotal(serviceId, 3));
    EtiquetteRapport(QStringLiteral("pplPlusMoinsValuesExt")).texte =
        FormaterMontant(MontantTotal(serviceId, 5));
}

void TdmAssistProduits::AfficherTotauxSection() {
    // The first section's total is an ordinary row of LignesDev, recognised by the code "T1S" in
    // CDNCHAP.
    const auto section = std::find_if(LignesDev.cbegin(), LignesDev.cend(), [](const auto& ligne) {
        return ligne.Ligne.CDNCHAP == QLatin1String("T1S");
    });
    // Without such a row, a default one is used, so the labels are still rewritten and keep
    // nothing from an earlier print.
    const TDevProduits t = section == LignesDev.cend() ? TDevProduits() : section->Ligne;
    // CDORCEXT feeds both the gross and the net cell on extourne. pplSectVideExt is left out
    // because that column has no amount on extourne.
    const std::pair<const char*, Montant> cellules[] = {
        {"pplSectOrc", t.CDORC},       {"pplSectArc", t.CDARC},   {"pplSectNet", t.CDNET},
        {"pplSectBud", t.CDBUD},       {"pplSectMVal", t.CDMVAL}, {"pplSectOrcExt", t.CDORCEXT},
        {"pplSectNetExt", t.CDORCEXT}, {"pplSectRExt", t.CDREXT}, {"pplSectMValExt", t.CDMVALEXT}};
    for (const auto& [nom, montant] : cellules)
        EtiquetteRapport(QString::fromLatin1(nom)).texte = FormaterMontant(montant);
}

// The summary's other amounts are sums made by the report itself; these three free labels take
// theirs from the general totals, where the differences keep their sign.
void TdmAssistProduits::ppSummaryBandBeforePrint() {
    EtiquetteRapport(QStringLiteral("pplFINPrevProd")).texte = FormaterMontant(m_totaux.General.CDBUD);
    EtiquetteRapport(QStringLiteral("pplFINPlusMoinsVal")).texte = FormaterMontant(m_totaux.General.CDMVAL);
    EtiquetteRapport(QStringLiteral("pplFINPlusMoinsValExt")).texte =
        FormaterMontant(m_totaux.General.CDMVALEXT);
}
