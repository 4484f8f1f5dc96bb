/*
 * Lays out the printed development of charges and fills the footer labels whose amounts are not
 * sums of a row field. ConstruireRapport gathers titles, field names and footer cells into one
 * model and hands it over with three callbacks. During printing each callback reaches a method
 * that writes formatted amounts into labels found by name, so a label renamed in the model must be
 * renamed in that method too. The amounts come from m_sommes, MontantTotal and m_totaux, which
 * must hold the extracted figures before the footers are generated.
 */
#include "RapportDeveloppement.h"
#include "UUtils.h"
#include "UdmAssistCharges.h"

namespace {

using C = TCelluleMontant;

} // namespace

void TdmAssistCharges::ConstruireRapport() {
    TModeleRapportDeveloppement modele;
    modele.NomDocument = QStringLiteral("VZ-Piece 3");
    modele.Titre = QStringLiteral("DEVELOPPEMENT DES CHARGES");
    modele.NumeroPiece = QStringLiteral("3");
    modele.TitreNumeros = QStringLiteral("Numéro des comptes");
    modele.TitreIntitules = QStringLiteral("Intitulés des comptes");
    modele.TitreMontants = QStringLiteral("Montant des charges");
    modele.TitreSituation = QStringLiteral("Situation / prévisions");
    // Five titles, in the order of the five cells that annee and extourne return below; moving one
    // means moving the others.
    modele.TitresColonnes = {QStringLiteral("Montant brut des mandats"), QStringLiteral("Reversements"),
                             QStringLiteral("Montant net des charges"), QStringLiteral("Crédits ouverts"),
                             QStringLiteral("Crédits budgétaires non employés")};
    modele.ChampCode = QStringLiteral("CDCHAP");
    modele.TitrePremiereSection = QStringLiteral("Première section : fonctionnement");
    modele.TitreDeuxiemeSection = QStringLiteral("Deuxième section : opérations en capital");
    modele.LibelleExtourne = QStringLiteral("Opérations sur crédits d'extourne");
    modele.CodeSansEntete = QStringLiteral("ZD");
    // Three fields for five columns: opened and unused credits are filled on total rows, not on
    // account lines.
    modele.ChampsAnnee = {QStringLiteral("CDMDT"), QStringLiteral("CDRV"), QStringLiteral("CDNET")};
    modele.ChampExtourne = QStringLiteral("CDLIQEXT");
    modele.ChampsNuls = {QStringLiteral("CDMDT"), QStringLiteral("CDLIQEXT"), QStringLiteral("CDRV"),
                         QStringLiteral("CDNET")};

    // The suffix completes the cell names: "Service" gives "ppDBCalcMdtService". The last two
    // cells name no field, so their text has to be set by the footer's callback.
    const auto annee = [](const QString& suffixe, const QString& credits, const QString& nonEmployes) {
        return TCellulesMontants{C::Somme(QStringLiteral("ppDBCalcMdt") + suffixe, QStringLiteral("CDMDT")),
                                 C::Somme(QStringLiteral("ppDBCalcRv") + suffixe, QStringLiteral("CDRV")),
                                 C::Somme(QStringLiteral("ppDBCalcNet") + suffixe, QStringLiteral("CDNET")),
                                 C::Libre(credits), C::Libre(nonEmployes)};
    };
    // Gross and net both read CDLIQEXT, because CDNET is CDMDT - CDRV and covers the year's
    // operations only.
    const auto extourne = [](const QString& suffixe, const QString& nonEmployes) {
        return TCellulesMontants{
            C::Somme(QStringLiteral("ppDBCalcLiqExt") + suffixe, QStringLiteral("CDLIQEXT")),
            C::Libre(QStringLiteral("pplVideRv") + suffixe),
            C::Somme(QStringLiteral("ppDBCalcNetExt") + suffixe, QStringLiteral("CDLIQEXT")),
            C::Somme(QStringLiteral("ppDBCalcMdExt") + suffixe, QStringLiteral("CDMDEXT")),
            C::Libre(nonEmployes)};
    };
    modele.PiedService =
        annee(QStringLiteral("Service"), QStringLiteral("pplCredOuvert"), QStringLiteral("pplCredBud"));
    modele.PiedServiceExt = extourne(QStringLiteral("Service"), QStringLiteral("pplCredExt"));
    modele.TitrePiedSection = QStringLiteral("Totaux de la première section");
    modele.PiedSection = annee(QStringLiteral("Section"), QStringLiteral("pplCredOuvertSect"),
                               QStringLiteral("pplCredBudSect"));
    modele.PiedSectionExt = extourne(QStringLiteral("Section"), QStringLiteral("pplCredExtSect"));
    modele.TitreSommaire = QStringLiteral("Totaux généraux des charges");
    modele.Sommaire =
        annee(QStringLiteral("General"), QStringLiteral("pplFINCredOuvert"), QStringLiteral("pplFINCredBud"));
    modele.SommaireExt = extourne(QStringLiteral("General"), QStringLiteral("pplFINCredExt"));

    // The callbacks capture this, so the module must outlive the report's use of them.
    modele.RemplirPiedService = [this](const TEtatImpression& etat) {
        ppGroupFooterBandCHAPITRE_IDBeforeGenerate(etat.valeur(QStringLiteral("CHAPITRE_ID")).toInt());
    };
    modele.RemplirPiedSection = [this] { ppGroupFooterBandCODE_SERVICEBeforeGenerate(); };
    modele.RemplirSommaire = [this] { ppSummaryBandBeforePrint(); };
    ConstruireRapportDeveloppement(*this, std::move(modele));
}

// Second argument of MontantTotal: 1 gives the unused credits, 2 the unused extourne credits.
void TdmAssistCharges::ppGroupFooterBandCHAPITRE_IDBeforeGenerate(int serviceId) {
    EtiquetteRapport(QStringLiteral("pplCredOuvert")).texte =
        FormaterMontant(m_sommes.qrSelCreditsOuverts.value(serviceId));
    EtiquetteRapport(QStringLiteral("pplCredBud")).texte = FormaterMontant(MontantTotal(serviceId, 1));
    EtiquetteRapport(QStringLiteral("pplCredExt")).texte = FormaterMontant(MontantTotal(serviceId, 2));
}

// Id -1 asks for the section instead of one service, and 0 gives its opened credits.
void TdmAssistCharges::ppGroupFooterBandCODE_SERVICEBeforeGenerate() {
    EtiquetteRapport(QStringLiteral("pplCredOuvertSect")).texte = FormaterMontant(MontantTotal(-1, 0));
    EtiquetteRapport(QStringLiteral("pplCredBudSect")).texte = FormaterMontant(MontantTotal(-1, 1));
    EtiquetteRapport(QStringLiteral("pplCredExtSect")).texte = FormaterMontant(MontantTotal(-1, 2));
}

// General receives amounts only when a section closes, so the last section must be closed first.
// With credits of 1000, mandates of 700 and refunds of 50, CDNEMP shows 1000 - 700 + 50 = 350.
void TdmAssistCharges::ppSummaryBandBeforePrint() {
    EtiquetteRapport(QStringLiteral("pplFINCredOuvert")).texte = FormaterMontant(m_totaux.General.CDBUD);
    EtiquetteRapport(QStringLiteral("pplFINCredBud")).texte = FormaterMontant(m_totaux.General.CDNEMP);
    EtiquetteRapport(QStringLiteral("pplFINCredExt")).texte = FormaterMontant(m_totaux.General.CDNEMPEXT);
}
