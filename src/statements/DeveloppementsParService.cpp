/*
 * Reads the services of an establishment and lays out a landscape report that lists them by
 * section and block, with amount columns described by a TModeleParService. TConstructeur places
 * the elements once in the module's report, and the handlers it installs then choose texts and
 * visible regions during printing. Year and extourne amounts occupy the same places, and the last
 * character of CODE_SERVICE decides which set shows. A TModeBlocs shared by the handlers records
 * which blocks have printed, so that the totals show the matching regions. The report must be
 * built before ImprimerParService previews it.
 */
#include "DeveloppementsParService.h"

#include "ChampsRequete.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmMain.h"
#include "UdmTavoModIB.h"
#include "UdmTavoModIBSql.h"

#include <memory>

// These letters are the ones the block header looks for at the start of CODE_SERVICE to choose the
// section title.
QString SectionService(const QString& type) {
    return ServiceDeFonctionnement(type) ? QStringLiteral("G") : QStringLiteral("Z");
}

// Loads the establishment's services in one query and keys them by SERVICE_ID, so that callers can
// look a service up without another read. The result is empty when the establishment has none, and
// a QHash keeps no order: use Ordre to sort.
QHash<int, TServiceDev> LireServicesDev(const TdmTavoModIB& module) {
    // The columns are read by position below, so a change in the SELECT list must be carried over
    // to the value() indexes.
    const auto requete = module.OuvrirRequeteBudget(
        QStringLiteral("SELECT S.SERVICE_ID, SR.TYPE_SERVICE, SR.CODE, SR.LIBELLE, SR.ORDRE, S.UTILISATION,"
                       " CAST(S.CREDITS AS DECIMAL(19,5))"
                       " FROM SERVICES_REFERENCES SR"
                       " JOIN SERVICES S ON S.SERVICE_REFERENCE_ID = SR.SERVICE_REFERENCE_ID"
                       " WHERE SR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        CalculsSql::ParametresEtablissement());
    QHash<int, TServiceDev> services;
    while (TdmModeleModule::Suivant(*requete)) {
        TServiceDev s;
        s.Id = requete->value(0).toInt();
        s.Type = requete->value(1).toString().trimmed();
        s.Code = requete->value(2).toString().trimmed();
        s.Libelle = requete->value(3).toString().trimmed();
        s.Ordre = requete->value(4).toInt();
        const QString utilisation = requete->value(5).toString();
        // A null or empty column becomes a space, because at(0) on an empty string is out of
        // range.
        s.Utilisation = utilisation.isEmpty() ? QLatin1Char(' ') : utilisation.at(0);
        s.Credits = CalculsSql::MontantColonne(*requete, 6);
        services.insert(s.Id, s);
    }
    return services;
}

namespace {

constexpr int LogEdition = 735; // "Erreur lors de l'édition du report ! "

// Columns from the left margin: the service's code, its label, then the amounts.
const Longueur LargeurCode = mm(18);
const Longueur XLibelle = mm(19);
const Longueur XMontants = mm(100);
const Longueur LargeurMontants = mm(180);
// 100 mm before the amounts plus 180 mm shared by them give a table 280 mm wide, however many
// columns the model has.
const Longueur LargeurTableau = XMontants + LargeurMontants;
// Heights of the three title rows, 18 mm in all. A title's Rangee and Rangees index this array, so
// their sum must not exceed 3.
const Longueur HauteursRangees[] = {mm(6), mm(5), mm(7)};
const Longueur EcartTitre = mm(2);
const Longueur HauteurLigne = mm(5);

const QString PremiereSection = QStringLiteral("PREMIERE SECTION : FONCTIONNEMENT");
const QString DeuxiemeSection = QStringLiteral("DEUXIEME SECTION : OPERATIONS EN CAPITAL");
const QString OperationsAnnee = QStringLiteral("Opérations de l'année");

// The block is told by the end of the key and the section by its start: a key such as G1 is the
// extourne block of the first section.
bool Extourne(const TEtatImpression& etat) {
    return etat.valeur(QStringLiteral("CODE_SERVICE")).toString().endsWith(QLatin1Char('1'));
}

// Which blocks have printed since the report began: "0" the year's, "1" the extourne, "2" both.
class TModeBlocs {
public:
    // The empty mode means that no block has printed, and both Annee and Extourne are then false.
    void Effacer() { m_mode.clear(); }
    void Noter(bool extourne) {
        // The mode that the other kind of block would have left. Starting empty, a year block
        // gives "0"; an extourne block then finds "0" as the other and gives "2", which no later
        // block changes. Two year blocks in a row stay at "0".
        const QString autre = extourne ? QStringLiteral("0") : QStringLiteral("1");
        if (m_mode == autre || m_mode == QLatin1String("2"))
            m_mode = QStringLiteral("2");
        else
            m_mode = extourne ? QStringLiteral("1") : QStringLiteral("0");
    }
    bool Annee() const { return m_mode == QLatin1String("0") || m_mode == QLatin1String("2"); }
    bool Extourne() const { return m_mode == QLatin1String("1") || m_mode == QLatin1String("2"); }

private:
    QString m_mode;
};

// Builds the report and is then discarded. The handlers must therefore capture what they use by
// value, or refer to objects of the module, and never to the builder's own members.
class TConstructeur {
public:
    // The amount columns share 180 mm equally: six columns get 30 mm each. The model must have at
    // least one column, since its count is the divisor.
    TConstructeur(TdmTavoModIB& module, const TModeleParService& modele)
        : m_module(module), m_modele(modele), m_rapport(module.pprDocument),
          m_largeurMontant(LargeurMontants / static_cast<Longueur>(modele.Colonnes.size())) {}

    void Construire() {
        m_rapport.nomDocument = m_modele.NomDocument;
        m_rapport.format.orientation = QPageLayout::Landscape;
        Entete();
        // The section group is declared before the block group it contains; its reference is kept
        // because the section totals add up over it.
        TGroupe& sections = m_rapport.ajouterGroupe(QStringLiteral("RUPTURE"), QStringLiteral("RUPTURE"));
        TGroupe& blocs =
            m_rapport.ajouterGroupe(QStringLiteral("CODE_SERVICE"), QStringLiteral("CODE_SERVICE"));
        Blocs(blocs);
        Detail();
        PiedSection(sections);
        Sommaire();
    }

private:
    // Column numbers start at -2 so that titles can cover the text columns as well: -2 is the code
    // at 0 mm, -1 the label at 19 mm, and 0 onwards the amounts from 100 mm. With 30 mm columns,
    // column 2 starts at 160 mm.
    Longueur X(int colonne) const {
        if (colonne == -2)
            return 0;
        if (colonne == -1)
            return XLibelle;
        return XMontants + colonne * m_largeurMontant;
    }
    // Taken as a difference of positions because the columns are not equally wide: from -2 over
    // two columns it gives 100 - 0 = 100 mm, and from -1 over one it gives 100 - 19 = 81 mm.
    Longueur Largeur(int colonne, int colonnes) const { return X(colonne + colonnes) - X(colonne); }

    void Entete() {
        TdmTavoModIB& m = m_module;
        m.ppmTitre->texte = m_modele.Titre;
        m.ppmTitre->police = Police(12, true);
        // The page number and the edition date take the places of the piece number, which is not shown.
        m.pplLibPiece->visible = false;
        m.pplNumPiece->visible = false;
        // The remaining labels are moved up level with others of the module's header by copying
        // their top positions.
        m.pplCollectivite->haut = m.pplAcademie->haut;
        m.pplLibDateEdition->haut = m.pplLibExercice->haut;
        m.pplDateEdition->haut = m.pplLibExercice->haut;
        m.pplLibNumPage->haut = m.pplAdresse1->haut;
        m.pplNumPage->haut = m.pplAdresse1->haut;

        Longueur hauteur = 0;
        for (Longueur h : HauteursRangees)
            hauteur += h;
        TBande& entete = m_rapport.entete();
        auto* colonnes =
            entete.ajouter<TRegion>(QStringLiteral("ppRegTitresColonnes"), 0, 0, LargeurTableau, hauteur);
        colonnes->sous = m.ppmTitre;
        int n = 0;
        for (const TCaseTitre& c : m_modele.Titres) {
            // A title's top is the sum of the rows above it, and its height the sum of the rows it
            // covers. For Rangee 1 and Rangees 2, the top is 6 mm and the height 5 + 7 = 12 mm.
            Longueur haut = 0;
            for (int r = 0; r < c.Rangee; ++r)
                haut += HauteursRangees[r];
            Longueur h = 0;
            for (int r = c.Rangee; r < c.Rangee + c.Rangees; ++r)
                h += HauteursRangees[r];
            const QString nom = QStringLiteral("TitreColonnes%1").arg(++n);
            const Longueur gauche = X(c.Colonne);
            const Longueur largeur = Largeur(c.Colonne, c.Colonnes);
            colonnes->ajouter<TForme>(QStringLiteral("pps") + nom, gauche, haut, largeur, h);
            // The text is centred for a single line of 3.5 mm: in a 12 mm box it starts (12 - 3.5)
            // / 2 = 4.25 mm below the top. It is inset by 0.5 mm on both sides to keep clear of
            // the frame.
            auto* memo = colonnes->ajouter<TMemo>(QStringLiteral("ppm") + nom, gauche + mm(0.5),
                                                  haut + (h - mm(3.5)) / 2, largeur - mm(1), h, c.Texte);
            memo->police = Police(7, true);
            memo->alignement = Qt::AlignHCenter;
        }
        // The module's own preparation runs first, then the column titles are put 2 mm below the
        // bottom of the title as it stands at that moment. The mode is emptied here because the
        // same report can be printed again, and blocks of an earlier run must not bring up totals.
        m_rapport.avantImpression = [&m, colonnes, mode = m_mode] {
            m.pprDocumentBeforePrint();
            colonnes->haut = m.ppmTitre->haut + m.ppmTitre->hauteur + EcartTitre;
            mode->Effacer();
        };
        // Set during printing and not while building, since the page number is known only then.
        entete.avantImpression = [&m](const TEtatImpression& etat) {
            m.pplLibEtab->texte = EtablissementCourant->TypeStructure == 3
                                      ? QStringLiteral("Budget Annexe :")
                                      : QStringLiteral("Etablissement :");
            m.pplNumPage->texte = QString::number(etat.numeroPage());
        };
    }

    // The header of a block: its section's title and the block's.
    void Blocs(TGroupe& blocs) {
        blocs.garderEnsemble = true;
        TBande& entete = blocs.entete();
        entete.hauteur = mm(11);
        TEtiquette* section = Etiquette(entete, QStringLiteral("pplbTitreSection"), 0, mm(1.5), {},
                                        LargeurTableau, Police(10, true));
        TEtiquette* bloc = Etiquette(entete, QStringLiteral("pplbTitreBloc"), XLibelle, mm(6), {},
                                     LargeurTableau - XLibelle, Police(8, false, true));
        // The extourne label is copied into the handler because the model is held by reference and
        // may be gone when the report prints.
        entete.avantImpression = [section, bloc, mode = m_mode,
                                  libelleExtourne = m_modele.LibelleExtourne](const TEtatImpression& etat) {
            const QString cle = etat.valeur(QStringLiteral("CODE_SERVICE")).toString();
            // A key that starts with neither letter leaves the section title as the previous block
            // set it.
            if (cle.startsWith(QLatin1Char('G')))
                section->texte = PremiereSection;
            else if (cle.startsWith(QLatin1Char('Z')))
                section->texte = DeuxiemeSection;
            const bool extourne = Extourne(etat);
            bloc->texte = extourne ? libelleExtourne : OperationsAnnee;
            // Noted as the block's header prints, ahead of the footer and the summary that read
            // the mode.
            mode->Noter(extourne);
        };
    }

    void Detail() {
        TBande& detail = m_rapport.detail();
        detail.hauteur = HauteurLigne;
        auto* code = detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBCodeService"), 0, mm(0.8), LargeurCode,
                                                  m_modele.ChampCode);
        code->police = Police(8);
        auto* libelle =
            detail.ajouter<TTexteDonnee>(QStringLiteral("ppDBLibelleService"), XLibelle, mm(0.8),
                                         XMontants - XLibelle - mm(1), QStringLiteral("CDLIBCHAP"));
        libelle->police = Police(8);
        // The two regions lie on top of each other at the same position; the handler below shows
        // at most one of them for a line.
        auto* annee =
            detail.ajouter<TRegion>(QStringLiteral("ppRegDetail"), 0, 0, LargeurTableau, HauteurLigne);
        auto* extourne =
            detail.ajouter<TRegion>(QStringLiteral("ppRegDetailExt"), 0, 0, LargeurTableau, HauteurLigne);
        for (std::size_t i = 0; i < m_modele.Colonnes.size(); ++i) {
            const TColonneParService& c = m_modele.Colonnes[i];
            const int colonne = static_cast<int>(i);
            Montant(*annee, QStringLiteral("ppDBMontant%1").arg(i + 1), colonne, c.ChampAnnee, Police(8));
            // A column without an extourne field gets no cell in the extourne region, so it stays
            // blank on those lines.
            if (!c.ChampExtourne.isEmpty())
                Montant(*extourne, QStringLiteral("ppDBMontantExt%1").arg(i + 1), colonne, c.ChampExtourne,
                        Police(8));
        }
        // A place-holder prints an empty line.
        detail.avantImpression = [annee, extourne](const TEtatImpression& etat) {
            // A CHAPITRE_ID of -1 marks the place-holder, for which both regions are hidden. A
            // null identifier reads as 0 and counts as a service.
            const bool service = etat.valeur(QStringLiteral("CHAPITRE_ID")).toInt() != -1;
            const bool partieExtourne = Extourne(etat);
            annee->visible = service && !partieExtourne;
            extourne->visible = service && partieExtourne;
        };
    }

    void Montant(TConteneurElements& region, const QString& nom, int colonne, const QString& champ,
                 const TPolice& police) {
        // The cell is 1 mm narrower than its column, which keeps right-aligned amounts apart from
        // the next column.
        auto* donnee =
            region.ajouter<TTexteDonnee>(nom, X(colonne), mm(0.8), m_largeurMontant - mm(1), champ);
        donnee->montant = true;
        donnee->police = police;
        donnee->alignement = Qt::AlignRight;
    }

    // A totals region: the block's title, then "Total" and the sum of each column over the group (the
    // whole report without one).
    TRegion* Totaux(TBande& bande, const QString& nom, Longueur haut, bool extourne, const TGroupe* groupe) {
        // The region is 10 mm high, and the footer and the summary count on this height when they
        // stack two of them.
        auto* region = bande.ajouter<TRegion>(nom, 0, haut, LargeurTableau, mm(10));
        Etiquette(*region, nom + QStringLiteral("Titre"), XLibelle, mm(0.5),
                  extourne ? m_modele.LibelleExtourne : OperationsAnnee, LargeurTableau - XLibelle,
                  Police(8, false, true));
        Etiquette(*region, nom + QStringLiteral("Total"), XLibelle, mm(5), QStringLiteral("Total"),
                  XMontants - XLibelle, Police(8, true));
        region->ajouter<TTrait>(nom + QStringLiteral("Trait"), XMontants, mm(4.6), LargeurMontants, 0);
        for (std::size_t i = 0; i < m_modele.Colonnes.size(); ++i) {
            const TColonneParService& c = m_modele.Colonnes[i];
            const QString champ = extourne ? c.ChampExtourne : c.ChampAnnee;
            const QString cellule = nom + QStringLiteral("Montant%1").arg(i + 1);
            const Longueur x = X(static_cast<int>(i));
            // A column with nothing to sum still gets an element under the same cell name, but an
            // empty one, so the numbering of the cells follows the columns.
            if (champ.isEmpty()) {
                Etiquette(*region, cellule, x, mm(5), {}, m_largeurMontant - mm(1), Police(8, true),
                          Qt::AlignRight);
                continue;
            }
            auto* somme = region->ajouter<TVariable>(cellule, x, mm(5), m_largeurMontant - mm(1),
                                                     TVariable::Calcul::Somme, champ);
            somme->montant = true;
            // The sum restarts with the group when there is one and otherwise runs over the whole
            // report. The group is kept as a pointer, so it must live as long as the report.
            somme->remise = groupe ? TVariable::Remise::Groupe : TVariable::Remise::Rapport;
            somme->groupe = groupe;
            somme->police = Police(8, true);
            somme->alignement = Qt::AlignRight;
        }
        return region;
    }

    // The first section's totals; none for the capital operations, none for an annex budget.
    void PiedSection(TGroupe& sections) {
        TBande& pied = sections.pied();
        // Room for the title down to 8 mm and two totals regions of 10 mm, at 8 and 18 mm: 28 mm
        // in all.
        pied.hauteur = mm(28);
        auto* titre =
            pied.ajouter<TRegion>(QStringLiteral("ppRegBasG0Titre"), 0, mm(2), LargeurTableau, mm(6));
        titre->ajouter<TTrait>(QStringLiteral("ppLigneTotauxSection"), 0, 0, LargeurTableau, 0);
        Etiquette(*titre, QStringLiteral("pplTotauxSection"), 0, mm(1.2),
                  QStringLiteral("TOTAUX DE LA PREMIERE SECTION"), LargeurTableau, Police(9, true));
        TRegion* annee = Totaux(pied, QStringLiteral("ppRegBasG0"), mm(8), false, &sections);
        TRegion* extourne = Totaux(pied, QStringLiteral("ppRegBasG0Ext"), mm(18), true, &sections);
        extourne->sous = annee;
        // The whole footer is hidden for keys starting with Z and for structure type 3. Inside it,
        // a totals region shows if a block of its kind has printed since the report began, the
        // mode not being reset between sections.
        pied.avantImpression = [mode = m_mode, &pied, annee, extourne](const TEtatImpression& etat) {
            pied.visible =
                !etat.valeur(QStringLiteral("CODE_SERVICE")).toString().startsWith(QLatin1Char('Z')) &&
                EtablissementCourant->TypeStructure != 3;
            annee->visible = mode->Annee();
            extourne->visible = mode->Extourne();
        };
    }

    void Sommaire() {
        TBande& sommaire = m_rapport.sommaire();
        // The title takes the first 10 mm and the two totals regions 10 mm each, at 10 and 20 mm.
        sommaire.hauteur = mm(30);
        auto* titre =
            sommaire.ajouter<TRegion>(QStringLiteral("ppRegSommTitre"), 0, mm(3), LargeurTableau, mm(7));
        titre->ajouter<TTrait>(QStringLiteral("ppLigneSommaire"), 0, 0, LargeurTableau, 0);
        Etiquette(*titre, QStringLiteral("pplTotauxGeneraux"), 0, mm(1.5), m_modele.TitreSommaire,
                  LargeurTableau, Police(10, true));
        // Without a group the sums cover both sections. The summary has no condition on the
        // section or the structure type, so it prints where the section footer is hidden.
        TRegion* annee = Totaux(sommaire, QStringLiteral("ppRegSommaire"), mm(10), false, nullptr);
        TRegion* extourne = Totaux(sommaire, QStringLiteral("ppRegSommaireExt"), mm(20), true, nullptr);
        extourne->sous = annee;
        sommaire.avantImpression = [mode = m_mode, annee, extourne](const TEtatImpression&) {
            annee->visible = mode->Annee();
            extourne->visible = mode->Extourne();
        };
    }

    TdmTavoModIB& m_module;
    const TModeleParService& m_modele;
    // The report belongs to the module, so what is built into it remains after the builder is
    // destroyed.
    TRapport& m_rapport;
    const Longueur m_largeurMontant;
    // Shared by the handlers, which outlive the builder.
    std::shared_ptr<TModeBlocs> m_mode = std::make_shared<TModeBlocs>();
};

} // namespace

void ConstruireRapportParService(TdmTavoModIB& module, const TModeleParService& modele) {
    // The builder is a temporary that ends with this statement; the report and its handlers remain
    // in the module, which must stay alive until printing is over.
    TConstructeur(module, modele).Construire();
}

// Expects a report already built in the module. `lieu` names the calling place in the log if the
// preview fails.
void ImprimerParService(TdmAssistChargesProduitsExe& module, qsizetype lignes, const QString& lieu) {
    try {
        // The row count is given to the pipeline before it is bound and previewed. It is narrowed
        // to int, so it must fit in one.
        module.ppJITPipeline.RecordCount = static_cast<int>(lignes);
        module.LierPipeline();
        module.Previsualiser();
    } catch (const std::exception& erreur) {
        dmMain->GetLog(LogEdition, CalculsSql::TexteErreur(erreur), lieu);
        // Logged here, then rethrown unchanged, so the caller still learns that nothing was
        // printed and can handle the original exception type.
        throw;
    }
}
