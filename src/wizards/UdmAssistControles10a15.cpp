/*
 * Checks services over their credits, contributions between services, the sense of account
 * balances, manual payment orders, the mirrored accounts of main and annex establishments, and the
 * agreement of both accountings on result and self-financing capacity. Construction builds the
 * report elements and registers a check and a section for each control. A check resets its working
 * figures, queries the database and returns a result, in most controls with a case number. The
 * section later combines that stored outcome with the figures left in the members, without
 * querying again, so a check must run before its section and the figures must stay untouched in
 * between.
 */
#include "UdmAssistControles10a15.h"

#include "ChampsRequete.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistControlesRequetes.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

#include <algorithm>
#include <array>

using CalculsSql::MontantColonne;

namespace {

const QString ExtournesComprises =
    QStringLiteral("Les éventuelles opérations d'extourne sont prises en compte dans les calculs.");

// A state text right under its section's title.
TEtiquette* EtatSousTitre(TdmAssistControles& module, int numero, const QString& nom) {
    // The offset is computed from the title's initial height, one line. The title memo may stretch
    // when its text is longer, so `sous` also ties the state text to the title instead of relying
    // on the offset alone.
    TMemo& titre = module.TitreRegion(numero);
    TEtiquette* etat = TexteSection(module.Region(numero), nom, MargeSection,
                                    titre.haut + titre.hauteur + EcartTitreSection, 0, true);
    etat->sous = &titre;
    return etat;
}

// The non-zero amounts all have the same sign.
bool MemeSigne(const QList<Montant>& montants) {
    // Zero amounts set neither flag: 50, 0, 20 pass, 50, -10 do not, and an empty or all-zero list
    // passes.
    bool positif = false;
    bool negatif = false;
    for (const Montant& m : montants) {
        positif = positif || m > Montant();
        negatif = negatif || m < Montant();
    }
    return !(positif && negatif);
}

} // namespace

// The elements of the six sections.
struct TControles10a15::TSections {
    // The suffix in a name is not the control's number: C14 belongs to control 10 and C8 to
    // control 12. Follow the trailing comments when looking for the elements of a control.
    TEtiquette* EtatC14 = nullptr; // control 10
    TSectionCadres C19;            // control 11
    TEtiquette* EtatC8 = nullptr;  // control 12
    std::unique_ptr<TTableauEtat> TableauC8;
    TEtiquette* EtatC10 = nullptr; // control 13
    std::unique_ptr<TTableauEtat> TableauC10;
    TEtiquette* EtatC11 = nullptr; // control 14
    std::unique_ptr<TTableauEtat> TableauC11;
    // Control 15: the figures alone, the grid of both accountings, or the impossible control.
    TRegion* C13A = nullptr;
    TEtiquette* ResultatA = nullptr;
    TEtiquette* CafA = nullptr;
    TRegion* C13B = nullptr;
    std::array<std::array<TEtiquette*, 3>, 2> GrilleB{};
    TEtiquette* EtatC13 = nullptr;
};

// The sections are built before the controls are registered, so a registered section finds its
// elements in place. The callables capture `this`, so the unit must live for as long as the module
// may call them; the base class forbids copying, which keeps that pointer tied to one object.
TControles10a15::TControles10a15(TdmAssistControles& module) : TGroupeControles(module) {
    ConstruireSections();
    module.DefinirControle(
        10, [this](int& cas) { return Controle10(cas); }, [this](int n) { EditerControle10(n); });
    module.DefinirControle(
        11, [this](int& cas) { return Controle11(cas); }, [this](int n) { EditerControle11(n); });
    module.DefinirControle(
        12, [this](int& cas) { return Controle12(cas); }, [this](int n) { EditerControle12(n); });
    module.DefinirControle(
        13, [this](int& cas) { return Controle13(cas); }, [this](int n) { EditerControle13(n); });
    module.DefinirControle(
        14, [this](int& cas) { return Controle14(cas); }, [this](int n) { EditerControle14(n); });
    module.DefinirControle(
        15, [this](int& cas) { return Controle15(cas); }, [this](int n) { EditerControle15(n); });
}

// Defined here, after TSections is complete, because destroying the owned sections needs the full
// type.
TControles10a15::~TControles10a15() = default;

// Called once, from the constructor. It reads the title memos to place the elements below them, so
// the module must already have built its regions.
void TControles10a15::ConstruireSections() {
    TdmAssistControles& m = Module();
    m_sections = std::make_unique<TSections>();
    TSections& s = *m_sections;

    s.EtatC14 = EtatSousTitre(m, 10, QStringLiteral("ppRTEtatC14"));

    s.C19 = TSectionCadres::Construire(m, 11, QStringLiteral("ppShapeC19_Ok"),
                                       QStringLiteral("ppShapeC19_Ano"), QStringLiteral("ppRTEtatC19"), 19);

    s.EtatC8 = EtatSousTitre(m, 12, QStringLiteral("ppRTEtatC8"));
    // The first string of each column is the key that EditerControle12 receives as `champ`. A key
    // it does not recognise gives an empty string, so the two lists must change together; the
    // tables of controls 13 and 14 work the same way.
    s.TableauC8 = std::make_unique<TTableauEtat>(
        m.Region(12), s.EtatC8, QStringLiteral("ppSousRapportC8"),
        QList<TColonneSection>{{QStringLiteral("NUMERO_COMPTE_C8"), QStringLiteral("COMPTE"), mm(30)},
                               {QStringLiteral("ETAT_SOLDE_C8"), QStringLiteral("ETAT DU SOLDE"), mm(70)},
                               {QStringLiteral("SOLDE_C8"), QStringLiteral("SOLDE"), mm(40), true},
                               {QStringLiteral("BLOQUANT_C8"), QStringLiteral("BLOQUANT"), mm(25)}},
        QStringLiteral("ppRTEtatC8_Ano"));

    s.EtatC10 = EtatSousTitre(m, 13, QStringLiteral("ppRTEtatC10"));
    s.TableauC10 = std::make_unique<TTableauEtat>(
        m.Region(13), s.EtatC10, QStringLiteral("ppSousRapportC10"),
        QList<TColonneSection>{
            {QStringLiteral("NUMERO_COMPTE_C10"), QStringLiteral("COMPTE"), mm(30)},
            {QStringLiteral("TYPE_BALANCE_C10"), QStringLiteral("BALANCE"), mm(25)},
            {QStringLiteral("BALANCE_C10"), QString(), mm(28), true},
            {QStringLiteral("OPAI_C10"), QStringLiteral("ORDRES DE PAIEMENTS"), mm(45), true},
            {QStringLiteral("DIFFERENCE_C10"), QStringLiteral("DIFFERENCE"), mm(35), true}},
        QStringLiteral("ppRTEtatC10_Ano"));

    s.EtatC11 = EtatSousTitre(m, 14, QStringLiteral("ppRTEtatC11"));
    s.TableauC11 = std::make_unique<TTableauEtat>(
        m.Region(14), s.EtatC11, QStringLiteral("ppSousRapportC11"),
        QList<TColonneSection>{
            {QStringLiteral("COMPTES_C11"), QStringLiteral("Comptes"), mm(25)},
            {QStringLiteral("ETABLISSEMENT_C11"), QString(), mm(85)},
            {QStringLiteral("DEBIT_C11"), QStringLiteral("Débit"), mm(40), true},
            {QStringLiteral("CREDIT_C11"), QStringLiteral("Crédit"), mm(40), true},
            {QStringLiteral("DIFFERENCE_C11"), QStringLiteral("Différence"), mm(40), true}},
        QStringLiteral("ppRTEtatC11_Ano"), QStringLiteral("Opérations de l'exercice"));

    // Control 15.
    TRegion& region = m.Region(15);
    TMemo& titre = m.TitreRegion(15);
    const Longueur haut = titre.haut + titre.hauteur + EcartTitreSection;
    const Longueur pas = mm(5);
    // The three layouts of control 15 share the same starting height and are chained through
    // `sous`: C13A under the title, C13B under C13A, EtatC13 under C13B. EditerControle15 shows at
    // most one of them at a time.
    s.C13A = region.ajouter<TRegion>(QStringLiteral("ppSR_C13A"), 0, haut, region.largeur, 0);
    s.C13A->sous = &titre;
    const auto ligneA = [&s, pas](int rang, const QString& libelle, const QString& nom) {
        const Longueur y = pas * rang;
        TexteSection(*s.C13A, QStringLiteral("pplLib") + nom + QStringLiteral("C13A"), MargeSection, y)
            ->texte = libelle;
        TexteSection(*s.C13A, QStringLiteral("pplDeuxPoints") + nom + QStringLiteral("C13A"), mm(50), y)
            ->texte = QStringLiteral(" : ");
        return TexteSection(*s.C13A, QStringLiteral("pplMnt") + nom + QStringLiteral("C13A"), mm(55), y,
                            mm(45), false, Qt::AlignRight);
    };
    s.ResultatA = ligneA(0, QStringLiteral("Résultat"), QStringLiteral("Resultat"));
    s.CafA = ligneA(1, QStringLiteral("CAF / IAF"), QStringLiteral("Caf"));
    TexteSection(*s.C13A, QStringLiteral("pplExtournesC13A"), MargeSection, pas * 2 + mm(2))->texte =
        ExtournesComprises;
    TexteSection(*s.C13A, QStringLiteral("ppRTEtatC13A"), MargeSection, pas * 3 + mm(3), 0, true)->texte =
        TextePasDAnomalie;

    s.C13B = region.ajouter<TRegion>(QStringLiteral("ppSR_C13B"), 0, haut, region.largeur, 0);
    s.C13B->sous = s.C13A;
    const Longueur largeurLibelle = mm(40);
    const Longueur largeurColonne = mm(50);
    const QString colonnes[] = {QStringLiteral("Comptabilité générale"),
                                QStringLiteral("Comptabilité budgétaire"), QStringLiteral("Différence")};
    const QString suffixes[] = {QStringLiteral("Generale"), QStringLiteral("Budgetaire"),
                                QStringLiteral("Difference")};
    // Past the margin, the columns start at 40, 90 and 140 mm, and the rule below them is 190 mm
    // long, so it spans the label and the three columns.
    for (int c = 0; c < 3; ++c)
        TexteSection(*s.C13B, QStringLiteral("pplTitre") + suffixes[c] + QStringLiteral("C13B"),
                     MargeSection + largeurLibelle + largeurColonne * c, 0, largeurColonne, true,
                     Qt::AlignCenter)
            ->texte = colonnes[c];
    s.C13B->ajouter<TTrait>(QStringLiteral("ppTraitC13B"), MargeSection, pas,
                            largeurLibelle + 3 * largeurColonne, mm(1), TTrait::Position::Haut);
    const QString lignes[] = {QStringLiteral("Résultat"), QStringLiteral("CAF / IAF")};
    const QString noms[] = {QStringLiteral("Resultat"), QStringLiteral("Caf")};
    for (int l = 0; l < 2; ++l) {
        // One step is left for the headings and 1 mm for the rule, so the two lines are at 6 and
        // 11 mm. The amounts are 5 mm narrower than their column, which keeps right-aligned
        // figures clear of the next one.
        const Longueur y = pas * (l + 1) + mm(1);
        TexteSection(*s.C13B, QStringLiteral("pplLib") + noms[l] + QStringLiteral("C13B"), MargeSection, y)
            ->texte = lignes[l];
        for (int c = 0; c < 3; ++c)
            s.GrilleB.at(static_cast<size_t>(l)).at(static_cast<size_t>(c)) = TexteSection(
                *s.C13B, QStringLiteral("pplMnt") + noms[l] + suffixes[c] + QStringLiteral("C13B"),
                MargeSection + largeurLibelle + largeurColonne * c, y, largeurColonne - mm(5), false,
                Qt::AlignRight);
    }
    TexteSection(*s.C13B, QStringLiteral("pplExtournesC13B"), MargeSection, pas * 3 + mm(3))->texte =
        ExtournesComprises;
    TexteSection(*s.C13B, QStringLiteral("ppRTEtatC13B"), MargeSection, pas * 4 + mm(4), 0, true)->texte =
        TexteAnomalieBloquante;

    // The text for a manual balance does not depend on any figure, so it is set once here;
    // EditerControle15 only has to show it.
    s.EtatC13 = TexteSection(region, QStringLiteral("ppEtat_C13"), MargeSection, haut, 0, true);
    s.EtatC13->sous = s.C13B;
    s.EtatC13->texte = TexteSoldeManuel;
}

// ---- Control 10: services over their credits
// ---------------------------------------------------------------

quint8 TControles10a15::Controle10(int& cas) {
    // The comparison inside SUM counts 1 for a service whose movements exceed its credits and 0
    // otherwise. With 12 expense services of which 3 are over, the row is 12 and 3, which gives
    // case 2 and a non-blocking result. With no service the sum is NULL, which toInt reads as 0.
    const auto requete = Module().OuvrirRequeteBudget(
        QStringLiteral("SELECT COUNT(*), SUM(SER.MOUVEMENTS > SER.CREDITS) FROM SERVICES SER"
                       " JOIN SERVICES_REFERENCES SRE ON SRE.SERVICE_REFERENCE_ID = SER.SERVICE_REFERENCE_ID"
                       " WHERE SER.UTILISATION = 'D' AND SRE.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
        CalculsSql::ParametresEtablissement());
    m_services = {};
    if (TdmModeleModule::Suivant(*requete))
        m_services = {requete->value(0).toInt(), requete->value(1).toInt()};
    // Without any expense service the case stays 0 and the section is left out.
    if (m_services.Depenses == 0)
        return ResultatSansAnomalie;
    if (m_services.EnDepassement > 0) {
        cas = 2;
        return ResultatNonBloquant;
    }
    cas = 1;
    return ResultatSansAnomalie;
}

// The section needs only the case, not the two counts. Case 0, left by the check when there is no
// expense service, falls into the default branch and hides the region.
void TControles10a15::EditerControle10(int numero) {
    switch (Module().Resultat(numero).Cas) {
    case 1:
        m_sections->EtatC14->texte = TextePasDAnomalie;
        break;
    case 2:
        m_sections->EtatC14->texte =
            QStringLiteral("ANOMALIE NON BLOQUANTE : Service(s) en dépassement de crédits");
        break;
    default:
        Module().MasquerRegion(numero);
        break;
    }
}

// ---- Control 11: contributions between services
// ------------------------------------------------------------

quint8 TControles10a15::Controle11(int& cas) {
    // Reset before the early returns, because the section builds its two lines from these figures
    // whatever the case.
    m_contributions = {};
    if (CodeMetropole == QLatin1Char('E')) {
        cas = 0;
        return ResultatSansObjet;
    }
    // The sums are taken in opposite senses, debit minus credit for 6588 and credit minus debit
    // for 7588, so that matching contributions give equal amounts. The percent signs of the LIKE
    // patterns are not followed by a digit, so `arg` leaves them alone and replaces only `%1`.
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CAST(SUM(CASE WHEN UPPER(CCG.NUMERO) LIKE '6588%'"
            " THEN IFNULL(LEC.DEBIT, 0) - IFNULL(LEC.CREDIT, 0) END) AS DECIMAL(19,5)),"
            " CAST(SUM(CASE WHEN UPPER(CCG.NUMERO) LIKE '7588%'"
            " THEN IFNULL(LEC.CREDIT, 0) - IFNULL(LEC.DEBIT, 0) END) AS DECIMAL(19,5)),"
            " COUNT(*) FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID AND %1"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " AND (UPPER(CCG.NUMERO) LIKE '6588%' OR UPPER(CCG.NUMERO) LIKE '7588%')")
            .arg(EntreeAnnee),
        CalculsSql::ParametresEtablissement());
    // An aggregate without GROUP BY returns one row even when nothing matches, so the presence of
    // a row proves nothing. The count separates no entry at all, case 1, from entries whose sums
    // happen to cancel out, which go on to the comparison.
    const bool lignes = TdmModeleModule::Suivant(requete) && requete.value(2).toInt() > 0;
    if (!lignes) {
        cas = 1;
        return ResultatSansAnomalie;
    }
    m_contributions = {MontantColonne(requete, 0), MontantColonne(requete, 1)};
    // With 300 net debit on 6588 and 280 net credit on 7588 the amounts differ: case 20,
    // non-blocking. With 300 on both sides it is case 21, and the section prints the same two
    // lines with the no-anomaly text.
    if (m_contributions.N7588 != m_contributions.N6588) {
        cas = 20;
        return ResultatNonBloquant;
    }
    cas = 21;
    return ResultatSansAnomalie;
}

void TControles10a15::EditerControle11(int numero) {
    TdmAssistControles& m = Module();
    const TSectionCadres& section = m_sections->C19;
    const QList<std::pair<QString, Montant>> lignes{
        {QStringLiteral("Débit des opérations de l'exercice des comptes 6588"), m_contributions.N6588},
        {QStringLiteral("Crédit des opérations de l'exercice des comptes 7588"), m_contributions.N7588}};
    // Case 0 prints a text here, whereas in control 10 it hides the section. Cases 20 and 21
    // differ only in the closing text.
    switch (m.Resultat(numero).Cas) {
    case 0:
        section.AfficherEtat(m, QStringLiteral("SANS OBJET"));
        break;
    case 1:
        section.AfficherEtat(m, QStringLiteral("PAS D'ANOMALIE : Aucune écriture"));
        break;
    case 20:
        section.Afficher(m, true, lignes, QStringLiteral("ANOMALIE NON BLOQUANTE"));
        break;
    case 21:
        section.Afficher(m, true, lignes, TextePasDAnomalie);
        break;
    default:
        m.MasquerRegion(numero);
        break;
    }
}

// ---- Control 12: sense of balances
// -------------------------------------------------------------------------

QList<TDonneesReportC8> TControles10a15::ChargerSoldesSens() {
    // Per account with lines and per sense authorisation: the sums of every line, and those of the opening
    // entries unless the account is an opening-balance account ('BLOUV'), whose opening lines count with
    // the year's; the reference account's 'SBLQ' and 'NRGRP'.
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    // Qt takes this setting into account only when it is made before the query is executed.
    requete.setForwardOnly(true);
    // `arg` replaces both occurrences of `%1`, so the authorisation join and the subquery of
    // totals select the same accounts. An account missing from that subquery would be dropped by
    // the inner join.
    const QString sens = QStringLiteral("('SNDEB', 'CNDEB', 'SNCRD', 'CNCRD')");
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.COMPTE_CG_ID, CCG.NUMERO, CRP.NUMERO, CCG.SUBDIVISION, CCG.COMPTE_REFERENCE_ID,"
            " AUC.AUTORISATION_ID, T.DEBIT, T.CREDIT,"
            " CASE WHEN FOB.FONCTION_ID IS NULL THEN BE.DEBIT END, CASE WHEN FOB.FONCTION_ID IS NULL THEN "
            "BE.CREDIT END,"
            " EXISTS (SELECT 1 FROM AUTORISE_COMPTE ABL WHERE ABL.COMPTE_REFERENCE_ID = "
            "CCG.COMPTE_REFERENCE_ID"
            " AND ABL.AUTORISATION_ID = 'SBLQ'),"
            " EXISTS (SELECT 1 FROM AUTORISE_COMPTE ANR WHERE ANR.COMPTE_REFERENCE_ID = "
            "CCG.COMPTE_REFERENCE_ID"
            " AND ANR.AUTORISATION_ID = 'NRGRP')"
            " FROM COMPTES_CG CCG"
            " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " JOIN AUTORISE_COMPTE AUC ON AUC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " AND AUC.AUTORISATION_ID IN %1"
            " JOIN (SELECT LEC.COMPTE_CG_ID, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)) DEBIT,"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)) CREDIT FROM COMPTES_CG CSN"
            " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CSN.COMPTE_CG_ID"
            " WHERE CSN.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CSN.COMPTE_REFERENCE_ID IN"
            " (SELECT COMPTE_REFERENCE_ID FROM AUTORISE_COMPTE WHERE AUTORISATION_ID IN %1)"
            " GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " LEFT JOIN (SELECT LEC.COMPTE_CG_ID, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)) DEBIT,"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)) CREDIT"
            " FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
            " WHERE ECR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND ECR.ORIGINE = 'BE'"
            " GROUP BY LEC.COMPTE_CG_ID) BE ON BE.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " LEFT JOIN FONCTION_COMPTE FOB ON FOB.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " AND FOB.FONCTION_ID = 'BLOUV'"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID ORDER BY CCG.NUMERO, CCG.COMPTE_CG_ID")
            .arg(sens),
        CalculsSql::ParametresEtablissement());
    // The authorisation is kept beside the line because an account with two sense authorisations
    // comes back in two rows, which the loop after the reading folds into one line.
    struct TLigneLue {
        TDonneesReportC8 Ligne;
        QString Autorisation;
    };
    QList<TLigneLue> lues;
    while (TdmModeleModule::Suivant(requete)) {
        TDonneesReportC8 l;
        l.CompteCgId = requete.value(0).toInt();
        l.NumeroCompte = DroiteSansBlancs(requete.value(1).toString());
        l.NumeroReference = DroiteSansBlancs(requete.value(2).toString());
        l.Subdivision = requete.value(3).toString().trimmed() == QLatin1String("O");
        l.CompteReferenceId = requete.value(4).toInt();
        l.DebitBE = MontantColonne(requete, 8);
        l.CreditBE = MontantColonne(requete, 9);
        // The totals include the opening entries, so these are taken out to leave the operations
        // of the year: a debit of 1000 with 300 of opening gives DebitOP 700 and DebitBE 300. For
        // a 'BLOUV' account the query gives no opening amounts, and the 1000 stay in DebitOP.
        l.DebitOP = MontantColonne(requete, 6) - l.DebitBE;
        l.CreditOP = MontantColonne(requete, 7) - l.CreditBE;
        l.Bloquant = requete.value(10).toInt() != 0;
        l.NonRegroupable = requete.value(11).toInt() != 0;
        lues.append({l, requete.value(5).toString()});
    }
    const TRacinesException racines;
    QList<TDonneesReportC8> lignes;
    // An authorisation excepted for the account's number is ignored. If an account has two rows
    // and the first is excepted, the second is examined on its own and becomes Autorisation1; if
    // only the second is excepted, the line keeps Autorisation1 alone; if both are, the account
    // yields no line.
    for (qsizetype i = 0; i < lues.size(); ++i) {
        const TLigneLue& lue = lues.at(i);
        if (racines.Exception(lue.Autorisation, lue.Ligne.NumeroCompte))
            continue;
        TDonneesReportC8 ligne = lue.Ligne;
        ligne.Autorisation1 = lue.Autorisation;
        // Looking only at the next row works because the query sorts by number and then by account
        // id, which puts the rows of one account side by side.
        if (i + 1 < lues.size() && lues.at(i + 1).Ligne.CompteCgId == ligne.CompteCgId) {
            const QString seconde = lues.at(i + 1).Autorisation;
            if (!racines.Exception(seconde, ligne.NumeroCompte))
                ligne.Autorisation2 = seconde;
            // Skips the second row, already dealt with, so that the account is not added twice.
            ++i;
        }
        lignes.append(ligne);
    }
    return lignes;
}

// Merges, in place, consecutive sub-accounts of one reference account into a single line under the
// reference number. It relies on the list being sorted by account number, and must run before
// Controle12 judges the balances, since the verdict applies to the merged line.
void TControles10a15::RegrouperSousComptes(QList<TDonneesReportC8>& lignes) {
    qsizetype i = 0;
    while (i < lignes.size()) {
        // This reference is used until the removal below. In between the list is read through `at`
        // and not resized, so the reference stays valid.
        TDonneesReportC8& ligne = lignes[i];
        // 'NRGRP' keeps an account apart, except in the network that does not know it.
        if ((CodeReseau != 0 && ligne.NonRegroupable) || !ligne.Subdivision) {
            ++i;
            continue;
        }
        // `fin` ends one past the group, whose members are matched by reference number alone. A
        // group of one has nothing to add, but its line still takes the reference number.
        qsizetype fin = i + 1;
        while (fin < lignes.size() && lignes.at(fin).NumeroReference == ligne.NumeroReference)
            ++fin;
        // The closing and opening balances are tested separately. Closing balances of 50 and 20
        // agree, but with openings of 30 and -10 the group is left as it is.
        QList<Montant> soldes;
        QList<Montant> ouvertures;
        for (qsizetype j = i; j < fin; ++j) {
            const TDonneesReportC8& l = lignes.at(j);
            soldes << TdmTavoModIB::CalculerSolde(3, l.DebitOP + l.DebitBE, l.CreditOP + l.CreditBE);
            ouvertures << TdmTavoModIB::CalculerSolde(3, l.DebitBE, l.CreditBE);
        }
        // Sub-accounts whose balances lean different ways stay apart.
        if (!MemeSigne(soldes) || !MemeSigne(ouvertures)) {
            // Jumps past the whole group; moving on by one would try again to merge what remains
            // of it.
            i = fin;
            continue;
        }
        // The first line becomes the group's line: it receives the sums of the others but keeps
        // its own authorisations and blocking flag.
        ligne.NumeroCompte = ligne.NumeroReference;
        for (qsizetype j = i + 1; j < fin; ++j) {
            const TDonneesReportC8& l = lignes.at(j);
            ligne.DebitOP += l.DebitOP;
            ligne.DebitBE += l.DebitBE;
            ligne.CreditOP += l.CreditOP;
            ligne.CreditBE += l.CreditBE;
        }
        // Removes the lines just added in; leaving them would count their amounts twice. The next
        // line to examine then sits at i + 1.
        lignes.remove(i + 1, fin - i - 1);
        ++i;
    }
}

// Keeps in m_sens only the lines in anomaly, ready for the section. The result is blocking as soon
// as one of them is marked blocking, and otherwise non-blocking; m_sensBloquant also chooses the
// closing text of the table.
quint8 TControles10a15::Controle12(int& cas) {
    m_sens = ChargerSoldesSens();
    RegrouperSousComptes(m_sens);
    m_sensBloquant = false;
    const auto une = [](const TDonneesReportC8& l, const char* a, const char* b) {
        return l.Autorisation1 == QLatin1String(a) || l.Autorisation1 == QLatin1String(b) ||
               l.Autorisation2 == QLatin1String(a) || l.Autorisation2 == QLatin1String(b);
    };
    for (TDonneesReportC8& l : m_sens) {
        const Montant d = l.DebitOP + l.DebitBE;
        const Montant c = l.CreditOP + l.CreditBE;
        l.Solde = TdmTavoModIB::CalculerSolde(2, c, d);
        // 'SNDEB' and 'CNDEB' reject a debit balance, 'SNCRD' and 'CNCRD' a credit one. With debit
        // 100 and credit 40, a line holding 'SNDEB' is in anomaly and one holding only 'SNCRD' is
        // not. A line holding one of each kind fails on any balance other than zero, and equal
        // sums never fail.
        l.Anomalie = (une(l, "SNDEB", "CNDEB") && c < d) || (une(l, "SNCRD", "CNCRD") && c > d);
        if (l.Anomalie) {
            // The sums differ on every line that gets here, so the sign of d - c is enough to
            // choose the text: 100 - 40 is a debit balance, 40 - 100 a credit one.
            l.EtatSolde = d - c >= Montant() ? QStringLiteral("Solde anormalement DEBITEUR")
                                             : QStringLiteral("Solde anormalement CREDITEUR");
            m_sensBloquant = m_sensBloquant || l.Bloquant;
        }
    }
    // Done after the loop, once each flag is set. The order of the remaining lines, by account
    // number, does not change.
    m_sens.removeIf([](const TDonneesReportC8& l) { return !l.Anomalie; });
    if (m_sens.isEmpty()) {
        cas = 1;
        return ResultatSansAnomalie;
    }
    cas = 2;
    return m_sensBloquant ? ResultatBloquant : ResultatNonBloquant;
}

// Each case sets both the state text and the table, because the elements outlive a preview and may
// still show the outcome of an earlier run.
void TControles10a15::EditerControle12(int numero) {
    TSections& s = *m_sections;
    switch (Module().Resultat(numero).Cas) {
    case 1:
        s.EtatC8->visible = true;
        s.EtatC8->texte = TextePasDAnomalie;
        s.TableauC8->Masquer();
        break;
    case 2:
        s.EtatC8->visible = false;
        s.TableauC8->Afficher(
            static_cast<int>(m_sens.size()),
            [this](int ligne, const QString& champ) -> QString {
                const TDonneesReportC8& l = m_sens.at(ligne);
                if (champ == QLatin1String("NUMERO_COMPTE_C8"))
                    return l.NumeroCompte;
                if (champ == QLatin1String("ETAT_SOLDE_C8"))
                    return l.EtatSolde;
                if (champ == QLatin1String("SOLDE_C8"))
                    return FormaterMontant(l.Solde);
                if (champ == QLatin1String("BLOQUANT_C8"))
                    return l.Bloquant ? QStringLiteral("Oui") : QStringLiteral("Non");
                return QString();
            },
            m_sensBloquant ? QStringLiteral("ANOMALIE(S) BLOQUANTE(S)")
                           : QStringLiteral("ANOMALIE(S) NON BLOQUANTE(S)"));
        break;
    default:
        Module().MasquerRegion(numero);
        break;
    }
}

// ---- Control 13: manual payment orders
// ---------------------------------------------------------------------

quint8 TControles10a15::Controle13(int& cas) {
    // Case 1 holds until an account disagrees, and the list is emptied first so that a second run
    // does not repeat its rows. An account that agrees leaves no row; any row makes the result
    // non-blocking, never blocking.
    cas = 1;
    m_ordresPaiement.clear();
    for (const TCompteOrdresPaiement& compte : SelectComptesOrdresPaiement()) {
        // The reversed charges that the budget passed through the account are no payment orders.
        const Montant balance = compte.Debit - compte.OperationsMX;
        if (compte.PaiementsManuels == balance)
            continue;
        cas = 2;
        // A debit of 1000 with 200 of such operations leaves a balance of 800; manual payments of
        // 750 then give a row with a difference of 50. The absolute value means the column does
        // not tell which side is larger.
        m_ordresPaiement.append({compte.Numero, QStringLiteral("Débit"), balance, compte.PaiementsManuels,
                                 (compte.PaiementsManuels - balance).valeurAbsolue()});
    }
    return m_ordresPaiement.isEmpty() ? ResultatSansAnomalie : ResultatNonBloquant;
}

// Unlike control 12, the state text stays visible above the table when there are discrepancies,
// since it carries the message and the table gets no closing text.
void TControles10a15::EditerControle13(int numero) {
    TSections& s = *m_sections;
    switch (Module().Resultat(numero).Cas) {
    case 1:
        s.EtatC10->texte = TextePasDAnomalie;
        s.TableauC10->Masquer();
        break;
    case 2:
        s.EtatC10->texte = QStringLiteral(
            "A VERIFIER - NON BLOQUANT : DISCORDANCE ENTRE LES ORDRES DE PAIEMENTS ET LA BALANCE");
        s.TableauC10->Afficher(
            static_cast<int>(m_ordresPaiement.size()),
            [this](int ligne, const QString& champ) -> QString {
                const TDonneesReportC10& l = m_ordresPaiement.at(ligne);
                if (champ == QLatin1String("NUMERO_COMPTE_C10"))
                    return l.NumeroCompte;
                if (champ == QLatin1String("TYPE_BALANCE_C10"))
                    return l.TypeBalance;
                if (champ == QLatin1String("BALANCE_C10"))
                    return FormaterMontant(l.Balance);
                if (champ == QLatin1String("OPAI_C10"))
                    return FormaterMontant(l.OrdresPaiement);
                if (champ == QLatin1String("DIFFERENCE_C10"))
                    return FormaterMontant(l.Difference);
                return QString();
            },
            QString());
        break;
    default:
        Module().MasquerRegion(numero);
        break;
    }
}

// ---- Control 14: accounts 181 and 185
// ----------------------------------------------------------------------

quint8 TControles10a15::Controle14(int&) {
    // This check leaves the case alone, and its section switches on the result instead. Each
    // mismatch adds two consecutive rows to m_liaisons, the main establishment and then the annex
    // budget.
    m_liaisons.clear();
    // The pairs of the session establishment: as the main establishment (types 1 and 2) or as the annex
    // budget (type 3). Another type names no side of a pair: nothing to compare.
    QString cle;
    // `cle` is the column that must equal the session establishment. It goes into the text of both
    // queries because a column name cannot be a bound parameter.
    switch (EtablissementCourant->TypeStructure) {
    case 1:
    case 2:
        cle = QStringLiteral("ETABLISSEMENT_ID");
        break;
    case 3:
        cle = QStringLiteral("SACD_ID");
        break;
    default:
        return ResultatSansObjet;
    }
    // Each pair with the main side's liaison and treasury accounts (their numbers and sums, in the main
    // establishment's books) and the two names.
    QSqlQuery paires(TdmModeleModule::ConnexionPrincipale());
    // A scalar subquery with two places, the summed column and the alias of the account: DEBIT and
    // CLI give the debits of the liaison account. Used four times, for two amounts on two
    // accounts.
    const QString sommes = QStringLiteral("(SELECT CAST(SUM(LEC.%1) AS DECIMAL(19,5)) FROM LIGNES_ECRITURES "
                                          "LEC WHERE LEC.COMPTE_CG_ID = %2.COMPTE_CG_ID)");
    // The first `arg` call fills `%1` and `%2`, the lowest markers, and the second fills `%3` to
    // `%5`. The accounts are joined through the pair's main establishment, not the session's, so
    // the main side remains the main side even when the session is an annex budget.
    TdmModeleModule::Executer(
        paires,
        QStringLiteral(
            "SELECT SSP.SACD_ID, SSP.COMPTE_LIAISON_ID, SSP.COMPTE_CG_ID, EPR.PATRONYME, EAN.PATRONYME,"
            " CLI.NUMERO, %1, %2, CTR.NUMERO, %3, %4 FROM SACD_SANS_PJ SSP"
            " JOIN ETABLISSEMENTS EAN ON EAN.ETABLISSEMENT_ID = SSP.SACD_ID AND EAN.COMPTA_GENE <> 'N'"
            " LEFT JOIN ETABLISSEMENTS EPR ON EPR.ETABLISSEMENT_ID = SSP.ETABLISSEMENT_ID"
            " LEFT JOIN COMPTES_CG CLI ON CLI.COMPTE_CG_ID = SSP.COMPTE_LIAISON_ID"
            " AND CLI.ETABLISSEMENT_ID = SSP.ETABLISSEMENT_ID"
            " LEFT JOIN COMPTES_CG CTR ON CTR.COMPTE_CG_ID = SSP.COMPTE_CG_ID"
            " AND CTR.ETABLISSEMENT_ID = SSP.ETABLISSEMENT_ID"
            " WHERE SSP.%5 = :ETABLISSEMENT_ID ORDER BY SSP.COMPTE_LIAISON_ID")
            .arg(sommes.arg(QStringLiteral("DEBIT"), QStringLiteral("CLI")),
                 sommes.arg(QStringLiteral("CREDIT"), QStringLiteral("CLI")))
            .arg(sommes.arg(QStringLiteral("DEBIT"), QStringLiteral("CTR")),
                 sommes.arg(QStringLiteral("CREDIT"), QStringLiteral("CTR")), cle),
        CalculsSql::ParametresEtablissement());
    struct TCote {
        int Compte = 0; // the main side's account (0: none)
        QString Numero;
        Montant Debit;
        Montant Credit;
    };
    // Both accounts of a pair have the same shape, so that `comparer` can work on either one
    // through a pointer to member.
    struct TPaire {
        QString Sacd;
        QString Principal; // names
        QString Annexe;
        TCote Liaison;
        TCote Tresorerie;
    };
    QList<TPaire> liste;
    // A pair without a liaison or treasury account has NULL there, which toInt turns into the 0
    // that TCote uses for none.
    while (TdmModeleModule::Suivant(paires))
        liste.append({paires.value(0).toString(),
                      paires.value(3).toString(),
                      paires.value(4).toString(),
                      {paires.value(1).toInt(), DroiteSansBlancs(paires.value(5).toString()),
                       MontantColonne(paires, 6), MontantColonne(paires, 7)},
                      {paires.value(2).toInt(), DroiteSansBlancs(paires.value(8).toString()),
                       MontantColonne(paires, 9), MontantColonne(paires, 10)}});
    // Returned before the second query: without a pair there is no annex budget to read.
    if (liste.isEmpty())
        return ResultatSansObjet;

    // The annex budgets' side: their first liaison account ('LIAET') and first treasury account ('TRSRV')
    // with lines, by number.
    QSqlQuery annexes(TdmModeleModule::ConnexionPrincipale());
    TdmModeleModule::Executer(
        annexes,
        QStringLiteral(
            "SELECT CCG.ETABLISSEMENT_ID, FOC.FONCTION_ID, CCG.NUMERO, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)) FROM COMPTES_CG CCG"
            " JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " AND FOC.FONCTION_ID IN ('LIAET', 'TRSRV')"
            " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID IN (SELECT SACD_ID FROM SACD_SANS_PJ WHERE %1 = :ETABLISSEMENT_ID)"
            " GROUP BY CCG.ETABLISSEMENT_ID, FOC.FONCTION_ID, CCG.COMPTE_CG_ID ORDER BY CCG.NUMERO")
            .arg(cle),
        CalculsSql::ParametresEtablissement());
    // The key joins establishment and function with a bar, for instance the annex's identifier,
    // the bar and LIAET; the lookup in `comparer` must build it the same way.
    QHash<QString, TCote> premiers; // establishment + function
    while (TdmModeleModule::Suivant(annexes)) {
        const QString code = annexes.value(0).toString() + QLatin1Char('|') + annexes.value(1).toString();
        // The rows come in account number order, so the first one seen for a key is the one
        // wanted. Inserting without this test would overwrite it and keep the last.
        if (!premiers.contains(code))
            premiers.insert(code, {0, DroiteSansBlancs(annexes.value(2).toString()),
                                   MontantColonne(annexes, 3), MontantColonne(annexes, 4)});
    }

    // Shared by both comparisons, which only ever raise it to blocking: a mismatch on the liaison
    // accounts survives a treasury comparison that agrees.
    quint8 resultat = ResultatSansAnomalie;
    // The pairs in the order of the main side's account (a pair without one first); on the annex budget's
    // side, `parDefaut` stands for an account it does not have.
    const auto comparer = [&](TCote TPaire::*cote, const QString& fonction, const QString& parDefaut) {
        // The stable sort keeps pairs with the same account in their previous order, so the
        // printed rows do not change from one run to the next for the same data.
        std::stable_sort(liste.begin(), liste.end(), [cote](const TPaire& a, const TPaire& b) {
            return (a.*cote).Compte < (b.*cote).Compte;
        });
        if ((liste.constFirst().*cote).Compte == 0)
            return;
        for (const TPaire& paire : liste) {
            // An annex budget with no such account in `premiers` gets zero sums, so its pair
            // agrees only if the main side's sums are zero as well.
            const TCote& principal = paire.*cote;
            const TCote annexe =
                premiers.value(paire.Sacd + QLatin1Char('|') + fonction, {0, parDefaut, {}, {}});
            // The two sides must mirror each other, debit against credit both ways. With 500 debit
            // and 200 credit on the main side, and 200 debit and 450 credit on the annex, the
            // second equality holds but the first does not, so the pair is reported.
            if (annexe.Credit == principal.Debit && principal.Credit == annexe.Debit)
                continue;
            resultat = ResultatBloquant;
            // Each row's difference is its own debit minus the other side's credit, sign kept. In
            // a pair with 500 and 200 against 200 and 450, the main row shows 50 and the annex row
            // 0.
            m_liaisons.append({paire.Principal, principal.Numero, principal.Debit, principal.Credit,
                               principal.Debit - annexe.Credit});
            m_liaisons.append(
                {paire.Annexe, annexe.Numero, annexe.Debit, annexe.Credit, annexe.Debit - principal.Credit});
        }
    };
    if (liste.constFirst().Liaison.Compte == 0 && liste.constFirst().Tresorerie.Compte == 0)
        return ResultatSansObjet;
    // The order of these two calls is the order of the printed rows: all liaison mismatches, then
    // the treasury ones.
    comparer(&TPaire::Liaison, QStringLiteral("LIAET"), QStringLiteral("181"));
    comparer(&TPaire::Tresorerie, QStringLiteral("TRSRV"), QStringLiteral("185"));
    return resultat;
}

// Reads the result, not the case, because Controle14 does not set a case. The state text and the
// table replace each other, so each branch sets both.
void TControles10a15::EditerControle14(int numero) {
    TSections& s = *m_sections;
    switch (Module().Resultat(numero).Resultat) {
    case ResultatSansObjet:
        s.EtatC11->visible = true;
        s.EtatC11->texte = QStringLiteral("SANS OBJET : Pas de budget Annexe associé");
        s.TableauC11->Masquer();
        break;
    case ResultatSansAnomalie:
        s.EtatC11->visible = true;
        s.EtatC11->texte = QStringLiteral("AUCUNE ANOMALIE CONSTATEE");
        s.TableauC11->Masquer();
        break;
    case ResultatBloquant:
        s.EtatC11->visible = false;
        s.TableauC11->Afficher(
            static_cast<int>(m_liaisons.size()),
            [this](int ligne, const QString& champ) -> QString {
                const TLigneC11& l = m_liaisons.at(ligne);
                if (champ == QLatin1String("ETABLISSEMENT_C11"))
                    return l.Etablissement;
                if (champ == QLatin1String("COMPTES_C11"))
                    return l.Comptes;
                if (champ == QLatin1String("DEBIT_C11"))
                    return TdmModeleModule::FormaterMontantMasque(l.Debit);
                if (champ == QLatin1String("CREDIT_C11"))
                    return TdmModeleModule::FormaterMontantMasque(l.Credit);
                if (champ == QLatin1String("DIFFERENCE_C11"))
                    return TdmModeleModule::FormaterMontantMasque(l.Difference);
                return QString();
            },
            TexteAnomalieBloquante);
        break;
    default:
        Module().MasquerRegion(numero);
        break;
    }
}

// ---- Control 15: result and self-financing capacity
// --------------------------------------------------------

quint8 TControles10a15::Controle15(int& cas) {
    // Cleared before the early return, so that a manual balance leaves no figures from an earlier
    // run.
    m_resultatCaf = {};
    if (EtablissementCourant->Ordanel.SoldeManuel()) {
        cas = 1;
        return ResultatNonBloquant;
    }
    cas = 2;
    // Each call returns the capacity and receives the matching result field as an argument to
    // fill, so both figures of one accounting come from the same calculation.
    TResultatCaf& r = m_resultatCaf;
    r.CafGenerale = Module().CalculerCAF(r.ResultatGeneral);
    r.CafBudgetaire = Module().CalculerCAFBudgetaire(r.ResultatBudgetaire);
    // Both figures must agree. Results of 100 and 100 with capacities of 250 and 240 are still
    // blocking, and the grid then shows differences of 0 and 10.
    return r.ResultatGeneral != r.ResultatBudgetaire || r.CafGenerale != r.CafBudgetaire
               ? ResultatBloquant
               : ResultatSansAnomalie;
}

void TControles10a15::EditerControle15(int numero) {
    TSections& s = *m_sections;
    const TListesControles& resultat = Module().Resultat(numero);
    const TResultatCaf& r = m_resultatCaf;
    // All three layouts are hidden first and one is shown again below, so none remains from an
    // earlier preview. A combination of case and result that matches no branch hides the whole
    // region.
    s.C13A->visible = false;
    s.C13B->visible = false;
    s.EtatC13->visible = false;
    if (resultat.Cas == 1) {
        s.EtatC13->visible = true;
    } else if (resultat.Cas == 2 && resultat.Resultat == ResultatSansAnomalie) {
        s.C13A->visible = true;
        s.ResultatA->texte = TdmModeleModule::FormaterMontantMasque(r.ResultatGeneral);
        s.CafA->texte = TdmModeleModule::FormaterMontantMasque(r.CafGenerale);
    } else if (resultat.Cas == 2 && resultat.Resultat == ResultatBloquant) {
        s.C13B->visible = true;
        // Same layout as GrilleB, two lines of three columns, so that one pair of indices serves
        // both. The differences are absolute: 250 and 240 give 10 whichever accounting is higher.
        const Montant lignes[2][3] = {
            {r.ResultatGeneral, r.ResultatBudgetaire,
             (r.ResultatBudgetaire - r.ResultatGeneral).valeurAbsolue()},
            {r.CafGenerale, r.CafBudgetaire, (r.CafBudgetaire - r.CafGenerale).valeurAbsolue()}};
        for (size_t l = 0; l < 2; ++l)
            for (size_t c = 0; c < 3; ++c)
                s.GrilleB.at(l).at(c)->texte = TdmModeleModule::FormaterMontantMasque(lignes[l][c]);
    } else {
        Module().MasquerRegion(numero);
    }
}
