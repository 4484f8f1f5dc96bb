/*
 * Sets up a report's own bands and its groups, lists them in print order and turns them into
 * pages. Lookups by name walk the list that bandes() rebuilds at each call, so a group added later
 * is found at once. imprimer lays the report out once and gives the same page model to the printer
 * or to the preview; the outcome from either goes to rendreCompte. A combined report is a report
 * whose detail band receives one sub-report per section.
 */
#include "Rapport.h"

#include "ApercuRapport.h"
#include "GenerateurPages.h"
#include "Imprimante.h"

TBande::TBande(TTypeBande type, QString nom) : m_type(type), m_nom(std::move(nom)) {}

// nom is copied into m_nom, not moved, because both band names are still built from it: group "0"
// gets ppGroupHeaderBand0 and ppGroupFooterBand0.
TGroupe::TGroupe(QString nom, QString champGroupe)
    : champ(std::move(champGroupe)), m_nom(nom),
      m_entete(TTypeBande::EnteteGroupe, QStringLiteral("ppGroupHeaderBand") + nom),
      m_pied(TTypeBande::PiedGroupe, QStringLiteral("ppGroupFooterBand") + nom) {}

QString TGroupe::valeurCle(const TSourceDonnees& source, int enregistrement) const {
    if (cle)
        return cle(source, enregistrement);
    return source.valeur(enregistrement, champ).toString();
}

TRapport::TRapport(QString nom)
    : m_nom(std::move(nom)), m_titre(TTypeBande::Titre, QStringLiteral("ppTitleBand")),
      m_entete(TTypeBande::EntetePage, QStringLiteral("ppBandeEnteteY")),
      m_detail(TTypeBande::Detail, QStringLiteral("ppBandeDetailY")),
      m_piedPage(TTypeBande::PiedPage, QStringLiteral("ppBandePiedY")),
      m_sommaire(TTypeBande::Sommaire, QStringLiteral("ppSummaryBand")) {}

TRapport::~TRapport() = default;

TGroupe& TRapport::ajouterGroupe(QString nom, QString champ) {
    // The reference returned stays valid when more groups are added: the vector may move its
    // pointers, but not the groups they hold.
    m_groupes.push_back(std::make_unique<TGroupe>(std::move(nom), std::move(champ)));
    return *m_groupes.back();
}

std::vector<TBande*> TRapport::bandes() {
    std::vector<TBande*> toutes{&m_entete, &m_titre};
    for (const auto& groupe : m_groupes)
        toutes.push_back(&groupe->entete());
    toutes.push_back(&m_detail);
    // Footers close from the innermost group outwards: with groups A then B, the order is header
    // A, header B, detail, footer B, footer A.
    for (auto groupe = m_groupes.rbegin(); groupe != m_groupes.rend(); ++groupe)
        toutes.push_back(&(*groupe)->pied());
    toutes.push_back(&m_sommaire);
    toutes.push_back(&m_piedPage);
    return toutes;
}

TBande* TRapport::bande(const QString& nom) {
    for (TBande* candidate : bandes()) {
        if (candidate->nom() == nom)
            return candidate;
    }
    return nullptr;
}

TElement* TRapport::element(const QString& nom) {
    for (TBande* candidate : bandes()) {
        if (TElement* trouve = candidate->chercher(nom))
            return trouve;
    }
    return nullptr;
}

TDocumentRapport TRapport::generer(const IMetriquesTexte& metriques) {
    return TGenerateurPages(metriques).generer(*this);
}

void TRapport::imprimer(QWidget* parent) {
    // Declared before the preview, so it is destroyed after it and outlives any use the preview
    // makes of it.
    const TDocumentRapport document = generer();
    if (peripherique == TPeripherique::Imprimante) {
        rendreCompte(IImprimante::courante().imprimer(document, parent));
        return;
    }
    TfrmApercuRapport apercu(document, parent);
    apercu.setWindowTitle(legendeApercu);
    apercu.surImpression = [this](const TResultatImpression& resultat) { rendreCompte(resultat); };
    apercu.afficher(apercuMaximise);
}

void TRapport::rendreCompte(const TResultatImpression& resultat) {
    // An outcome that is neither printed nor failed calls no handler, and neither does one whose
    // handler is not set.
    if (resultat.etat == TResultatImpression::TEtat::Imprime && impressionTerminee)
        impressionTerminee();
    else if (resultat.etat == TResultatImpression::TEtat::Echec && echecImpression)
        echecImpression(resultat.cause);
}

TRapportCombine::TRapportCombine(QString nom) : TRapport(std::move(nom)) {
    nomDocument = QStringLiteral("VZ-Edition complete");
}

void TRapportCombine::ajouterSection(TRapport& section) {
    // Counted before the name is built, so the first section is ppSousRapport1. Only the report's
    // address is passed on.
    ++m_sections;
    auto* sousRapport =
        detail().ajouter<TSousRapport>(QStringLiteral("ppSousRapport") + QString::number(m_sections), 0, 0, 0,
                                       0, TSousRapport::Mode::Section);
    sousRapport->definirRapport(&section);
}

void TRapportCombine::retirerSections() {
    detail().vider();
    // The next section added is named ppSousRapport1 again, which is free once the band is
    // emptied.
    m_sections = 0;
}
