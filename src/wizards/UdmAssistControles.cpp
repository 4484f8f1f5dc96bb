/*
 * Runs the 22 prior controls of an establishment, reduces their outcomes to one verdict, prints
 * the list of results and records the verdict. The constructor lays out the report, then lets the
 * units of controls fill the table of definitions and their regions. A run copies that table into
 * a working list, calls the checks in number order and stores one outcome per control; printing
 * reads those outcomes to fill or hide each section. Control numbers start at 1 but the containers
 * start at 0, hence the `numero - 1` lookups.
 */
#include "UdmAssistControles.h"

#include "Exceptions.h"
#include "TypeDefs.h"
#include "UGlobals.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>

namespace {

const QString TitreGeneral = QStringLiteral("CONTROLES PREALABLES AU ORDANEL ");
const Longueur LargeurRegion = mm(284);
const Longueur HautTitre = mm(2);
const Longueur LargeurTitre = mm(280);
const Longueur HauteurLigneTitre = mm(5);

} // namespace

TdmAssistControles::TdmAssistControles(QObject* owner) : TdmTavoModIB(owner) {
    // The array is value-initialised to false, so it is filled with true here: a region counts as
    // shown until MasquerRegion clears its flag.
    m_regionsAffichees.fill(true);
    // The regions and title memos must exist before the units are created, because a unit places
    // its elements in them while it is being built.
    ConstruireRapport();
    CreerGroupes();
}

TdmAssistControles::~TdmAssistControles() = default;

// ---- The table and the run ----------------------------------------------------------------------------

void TdmAssistControles::DefinirControle(int numero, TVerificationControle verification,
                                         TEditionControle edition) {
    // Control 1 goes to index 0 and control 22 to index 21; `at` throws std::out_of_range for 0 or
    // 23. A second definition of the same number replaces the first, and a table already built
    // keeps its own copies until the next run.
    TDefinition& definition = m_definitions.at(static_cast<size_t>(numero - 1));
    definition.Verification = std::move(verification);
    definition.Edition = std::move(edition);
}

// An unset std::function tests false, which is how a control without a check is found. A control
// with a check but no report section is not listed.
QList<int> TdmAssistControles::ControlesManquants() const {
    QList<int> manquants;
    for (int numero = 1; numero <= NombreControles; ++numero)
        if (!m_definitions.at(static_cast<size_t>(numero - 1)).Verification)
            manquants << numero;
    return manquants;
}

// Clears first so that item n - 1 is control n on a second run too; appending to the old rows
// would leave the former definitions in use.
void TdmAssistControles::ChargerControles() {
    m_controles.clear();
    for (int numero = 1; numero <= NombreControles; ++numero) {
        const TDefinition& definition = m_definitions.at(static_cast<size_t>(numero - 1));
        m_controles.append({numero, TitreControle(numero), definition.Verification, definition.Edition});
    }
}

// The callback is optional, but events are processed even without one: the checks run on the
// calling thread, so nothing would be repainted before the run ended. A full run reports positions
// 0 to 22.
void TdmAssistControles::AvancerProgression(int position) {
    if (m_progression)
        m_progression(position, NombreControles);
    // The wizard repaints its progress bar; its buttons are disabled meanwhile.
    QCoreApplication::processEvents();
}

// Returns a reference to the stored list, which the next run clears and refills. If control 8
// throws, the list holds the seven outcomes before it.
const QList<TListesControles>& TdmAssistControles::ExecuterControles() {
    ChargerControles();
    m_resultats.clear();
    AvancerProgression(0);
    for (int numero = 1; numero <= NombreControles; ++numero) {
        // Cas starts at 0 and is passed by reference, so a check that does not set it leaves 0 for
        // its report section. A control without a check keeps this initial outcome.
        TListesControles resultat{numero, ResultatSansAnomalie, 0, false};
        if (m_controles.at(numero - 1).Verification) {
            resultat.Resultat = ExecuterControle(numero, resultat.Cas);
            resultat.Verifie = true;
        }
        m_resultats.append(resultat);
        AvancerProgression(numero);
    }
    return m_resultats;
}

// Does not store the outcome: the caller receives the result and the case, and m_resultats stays
// as the last run left it. The control must have a check, because calling an empty std::function
// throws std::bad_function_call; ExecuterControles tests for that beforehand.
quint8 TdmAssistControles::ExecuterControle(int numero, int& cas) {
    if (m_controles.isEmpty())
        ChargerControles();
    m_controleCourant = numero;
    return m_controles.at(numero - 1).Verification(cas);
}

quint8 TdmAssistControles::ResultatGlobal() const {
    return ResultatGlobal(m_resultats);
}

// The loop can stop at a blocking result because nothing outranks it, but a non-blocking one must
// wait for the rest. Results 0, 1, 3 give 1; results 0, 1, 2 give 2; an empty list gives 0.
quint8 TdmAssistControles::ResultatGlobal(const QList<TListesControles>& resultats) {
    bool nonBloquant = false;
    for (const TListesControles& resultat : resultats) {
        if (resultat.Resultat == ResultatBloquant)
            return ResultatBloquant;
        nonBloquant = nonBloquant || resultat.Resultat == ResultatNonBloquant;
    }
    return nonBloquant ? ResultatNonBloquant : ResultatSansAnomalie;
}

// ---- The pre-check and the stamp ------------------------------------------------------------------------

bool TdmAssistControles::ControlerAvantControles() {
    const TOrdanel& ordanel = EtablissementCourant->Ordanel;
    if (ordanel.Solde67() && ordanel.SoldeManuel())
        return true;
    // A validated result entry of the class 6/7 closing: the controls can no longer be run.
    return !ExisteDonnees(
        QStringLiteral("SELECT 1 FROM ECRITURES ECR"
                       " JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
                       " JOIN COMPTES_CG CCG ON CCG.COMPTE_CG_ID = LEC.COMPTE_CG_ID"
                       " JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
                       " AND FOC.FONCTION_ID IN ('DEFIC', 'EXCED')"
                       " WHERE ECR.ETABLISSEMENT_ID = :ETABLISSEMENT AND ECR.ORIGINE = 'VZ'"
                       " AND ECR.DATE_VALIDATION IS NOT NULL LIMIT 1"),
        {{QStringLiteral(":ETABLISSEMENT"), EtablissementCourant->Id}});
}

TdmAssistControles::TDerniersNumeros TdmAssistControles::DerniersNumeros() {
    TDerniersNumeros n;
    n.EcritureGenerale = MaxValeur(TMaxValeur::NumeroEcritureGenerale);
    n.EcritureInactive = MaxValeur(TMaxValeur::NumeroEcritureInactive);
    n.Mandat = selectMaxNumMandats();
    n.OrdreReversement = selectMaxNumOrdresReversements();
    n.OrdreRecette = selectMaxNumOrdresRecettes();
    n.OrdreAnnulRecette = selectMaxNumOrdresAnnulRecettes();
    n.Rejet = selectMaxNumRejets();
    n.CertifReimp = MaxValeur(TMaxValeur::NumeroCertificatReimputation);
    n.DBM = MaxValeur(TMaxValeur::NumeroDBM);
    n.DO = MaxValeur(TMaxValeur::NumeroDO);
    return n;
}

// Failures are thrown, so the only value returned is true. The table is checked before any write,
// and the session object is touched last, once the row is known to exist.
bool TdmAssistControles::EnregistrerControle(quint8 verdict) {
    const QList<int> manquants = ControlesManquants();
    if (!manquants.isEmpty()) {
        QStringList numeros;
        for (int numero : manquants)
            numeros << QString::number(numero);
        throw Exception(QStringLiteral("Les contrôles %1 ne sont pas disponibles : le résultat des "
                                       "contrôles préalables ne peut pas être enregistré.")
                            .arg(numeros.join(QStringLiteral(", "))));
    }
    // Read once, so that the database row and the session object receive the same ten numbers.
    const TDerniersNumeros n = DerniersNumeros();
    const QString etablissement = EtablissementCourant->Id;
    const TParametresSql cle{{QStringLiteral(":ETABLISSEMENT"), etablissement}};
    TParametresSql valeurs = cle;
    // Only a blocking verdict gives 'N'. Verdict 1, anomalies that do not block, is recorded as
    // 'O' just like 0, and SetControle below applies the same test.
    valeurs.insert(QStringLiteral(":CONTROLE"),
                   verdict == ResultatBloquant ? QStringLiteral("N") : QStringLiteral("O"));
    valeurs.insert(QStringLiteral(":NUMERO_ECRITURE_G"), n.EcritureGenerale);
    valeurs.insert(QStringLiteral(":NUMERO_ECRITURE_I"), n.EcritureInactive);
    valeurs.insert(QStringLiteral(":MANDATS"), n.Mandat);
    valeurs.insert(QStringLiteral(":ORDRE_REVERSEMENT"), n.OrdreReversement);
    valeurs.insert(QStringLiteral(":ORDRE_RECETTE"), n.OrdreRecette);
    valeurs.insert(QStringLiteral(":ORDRE_ANNUL_RECETTE"), n.OrdreAnnulRecette);
    valeurs.insert(QStringLiteral(":CERTIF_REIMP"), n.CertifReimp);
    valeurs.insert(QStringLiteral(":REJET"), n.Rejet);
    valeurs.insert(QStringLiteral(":DBM"), n.DBM);
    valeurs.insert(QStringLiteral(":DO"), n.DO);
    QSqlQuery qrMiseAJour(ConnexionPrincipale());
    Executer(
        qrMiseAJour,
        QStringLiteral("UPDATE ORDANELS SET CONTROLE = :CONTROLE,"
                       " DERNIER_NUMERO_ECRITURE_GEN = :NUMERO_ECRITURE_G,"
                       " DERNIER_NUMERO_ECRITURE_INA = :NUMERO_ECRITURE_I, DERNIER_NUMERO_MANDAT = :MANDATS,"
                       " DERNIER_NUMERO_ORDRE_REVERSEMEN = :ORDRE_REVERSEMENT,"
                       " DERNIER_NUMERO_ORDRE_RECETTE = :ORDRE_RECETTE,"
                       " DERNIER_NUMERO_ORDRE_ANNUL_RECE = :ORDRE_ANNUL_RECETTE,"
                       " DERNIER_NUMERO_CERTIF_REIMP = :CERTIF_REIMP, DERNIER_REJET = :REJET,"
                       " DERNIER_NUMERO_DBM = :DBM, DERNIER_NUMERO_DO = :DO"
                       " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT"),
        valeurs);
    // The server counts the rows it changed: a stamp identical to the one recorded changes none.
    if (qrMiseAJour.numRowsAffected() != 1 &&
        ValeurTexte(QStringLiteral("SELECT COUNT(*) FROM ORDANELS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT"),
                    cle) != QLatin1String("1"))
        throw Exception(QStringLiteral("Le Ordanel de l'établissement %1 est introuvable : le résultat des "
                                       "contrôles préalables n'a pas été enregistré.")
                            .arg(etablissement));

    TOrdanel& ordanel = EtablissementCourant->Ordanel;
    ordanel.SetControle(verdict != ResultatBloquant);
    ordanel.SetDernierNumeroEcritureGen(n.EcritureGenerale);
    ordanel.SetDernierNumeroEcritureIna(n.EcritureInactive);
    ordanel.SetDernierNumeroMandat(n.Mandat);
    ordanel.SetDernierNumeroOrdreReversement(n.OrdreReversement);
    ordanel.SetDernierNumeroOrdreRecette(n.OrdreRecette);
    ordanel.SetDernierNumeroOrdreAnnulRecette(n.OrdreAnnulRecette);
    ordanel.SetDernierNumeroCertifReimp(n.CertifReimp);
    ordanel.SetDernierRejet(n.Rejet);
    ordanel.SetDernierNumeroDBM(n.DBM);
    ordanel.SetDernierNumeroDO(n.DO);
    return true;
}

// ---- The results list -----------------------------------------------------------------------------------

void TdmAssistControles::ConstruireRapport() {
    // Runs once, from the constructor. The print handlers capture `this` and read the titles and
    // visibility flags when the report prints, so later changes to the flags show without
    // rebuilding the layout.
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Controles prealables");
    rapport.legendeApercu = QStringLiteral("Aperçu avant impression des documents de contrôles préalables.");
    rapport.format.orientation = QPageLayout::Landscape;
    ppmTitre->police.taille = 12;
    ppmTitre->police.gras = true;
    // The list has no footer.
    rapport.piedPage().visible = false;

    rapport.avantImpression = [this] {
        pprDocumentBeforePrint();
        ppmTitre->texte = TitreGeneral + QLatin1Char('\n');
        for (int numero = 1; numero <= NombreControles; ++numero)
            TitreRegion(numero).texte = TitreImprime(numero) + QLatin1Char('\n');
    };
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPage());
    };

    // One record per control: the detail shows that control's region alone, so that the sections follow
    // one another in control order, each whole on a page when it fits, and the sub-reports of a section
    // print right after it.
    TBande& detail = rapport.detail();
    detail.hauteur = 0;
    detail.scindable = true;
    for (int numero = 1; numero <= NombreControles; ++numero) {
        auto* region = detail.ajouter<TRegion>(NomRegion(numero), 0, 0, LargeurRegion, 0);
        auto* titre =
            region->ajouter<TMemo>(NomTitreRegion(numero), 0, HautTitre, LargeurTitre, HauteurLigneTitre);
        titre->police.gras = true;
        titre->etirer = true;
        m_regions.at(static_cast<size_t>(numero - 1)) = region;
        m_titres.at(static_cast<size_t>(numero - 1)) = titre;
    }
    // The source supplies 22 records and answers any field name with the control number: record 0
    // gives 1, record 21 gives 22.
    rapport.definirSource(std::make_shared<TSourceCode>(
        NombreControles, [](int enregistrement, const QString&) { return enregistrement + 1; }));
    // For record 4 only index 4, control 5, can be visible, and only while its flag is set. The
    // other regions are hidden again for each record.
    detail.avantImpression = [this](const TEtatImpression& etat) {
        const int courant = etat.enregistrement();
        for (int i = 0; i < NombreControles; ++i)
            m_regions.at(static_cast<size_t>(i))->visible =
                i == courant && m_regionsAffichees.at(static_cast<size_t>(i));
    };
}

// Needs the table and an outcome for this control; PreparerEdition ensures both by stopping at the
// end of m_resultats.
void TdmAssistControles::EditerControle(int numero) {
    m_controleCourant = numero;
    const TControles& controle = m_controles.at(numero - 1);
    // A control that did not run has no section.
    if (controle.Edition && m_resultats.at(numero - 1).Verifie)
        controle.Edition(numero);
    else
        MasquerRegion(numero);
}

void TdmAssistControles::PreparerEdition() {
    // MasquerRegion only clears flags, so without this reset a section hidden in one preview would
    // stay hidden in the next, even if a new run gave it something to show.
    m_regionsAffichees.fill(true);
    for (int numero = 1; numero <= NombreControles && numero <= m_resultats.size(); ++numero)
        EditerControle(numero);
    ConfigurerEntete(0);
}

void TdmAssistControles::Editer() {
    PreparerEdition();
    pprDocument.imprimer();
}

// Only exact matches change: showing +3 does not hide -3, so each group needs its own call. A tag
// that no element carries changes nothing.
void TdmAssistControles::AfficherGroupe(int tag, bool visible) {
    for (const auto& [element, etiquette] : m_tags)
        if (etiquette == tag)
            element->visible = visible;
}
