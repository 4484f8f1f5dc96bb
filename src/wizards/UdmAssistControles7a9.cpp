/*
 * Runs accounting controls 7, 8 and 9 and fills their printed sections: allocation of last year's
 * result, variation of the working capital, and classes 6 and 7 against the budget orders. The
 * constructor builds the three sections, then registers with the module a pair of functions per
 * control, one that computes and one that prints. The computing function leaves its figures in a
 * member (m_resultat, m_fdr, m_classes) and returns a severity. The printing function reads that
 * member together with the case or result held by the module, so it must run after the
 * computation. Section names are numbered differently from the controls: C5 is control 7, C7 is
 * control 8, C6 is control 9.
 */
#include "UdmAssistControles7a9.h"

#include "ChampsRequete.h"
#include "Exceptions.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistControlesRequetes.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

#include <array>
#include <optional>

using CalculsSql::MontantColonne;

namespace {

// These two words are printed as they stand in the BALANCE column of control 9's table, to tell
// which side of the account a discrepancy concerns.
const QString Debit = QStringLiteral("Débit");
const QString Credit = QStringLiteral("Crédit");

} // namespace

// The budget orders of the establishment by budget account number: admitted mandates, refunds (refund
// orders and reversed mandates), receipts, and the four kinds of receipt cancellations, each kind summed
// apart (each counts by its absolute value).
struct TControles7a9::TOrdresBudget {
    // Keyed, like the other tables here, by CleNumeroBudget of the budget account number; amounts
    // are net of what was re-imputed.
    QHash<QString, Montant> Mandats;
    // Two sources add up under one key here: refund orders and reversed mandates.
    QHash<QString, Montant> Reversements;
    // Five branches of the orders query feed this table, so one key may receive several partial
    // sums.
    QHash<QString, Montant> Recettes;
    // The index is the digit that the query gives as kind: 0 for ANNULS_RECETTES_SAISIES, 1 for
    // RECTIFS_MEMOIRE, 2 for RECETTES_EXTOURNES, 3 for AVOIRS_EXT. The array size must follow the
    // kinds in LireOrdresBudget.
    std::array<QHash<QString, Montant>, 4> Annulations;

    // Adds the absolute value of each kind's sum, so kinds of opposite sign do not offset each
    // other: sums of -30 and 50 give 80, not 20. Within one kind the amounts have already been
    // netted, sign included.
    Montant TotalAnnulations(const QString& cle) const {
        Montant total;
        // value() returns a default Montant for an absent key and inserts nothing, which lets the
        // method stay const.
        for (const auto& genre : Annulations)
            total += genre.value(cle).valeurAbsolue();
        return total;
    }
};

// Control 8's section: the abnormal balances and their table, or the table of the working capital.
struct TControles7a9::TSectionC7 {
    // Heading region of the abnormal balances. The raw pointers of this structure are handles on
    // elements created in the report's region, and the structure does not release them; it owns
    // its table alone.
    TRegion* SoldesAnormaux = nullptr;
    std::unique_ptr<TTableauEtat> Comptes;
    // Shown exactly when SoldesAnormaux is hidden; EditerControle8 sets both from the same flag.
    TRegion* Tableau = nullptr;
    TEtiquette* FdrN1 = nullptr;
    TEtiquette* FdrN = nullptr;
    TEtiquette* Variation = nullptr;
    TEtiquette* VariationBudgetaire = nullptr;
    TEtiquette* OperationsNonBudgetaires = nullptr;
    // Visible only when the control is blocking through a gap between the two variations.
    TEtiquette* Difference = nullptr;
    TEtiquette* Verdict = nullptr;
};

// Control 9's section: the totals in a frame, or the table of the discrepancies.
struct TControles7a9::TSectionC6 {
    // Must be built before Ecarts, whose table is anchored to the status label held here.
    TSectionCadres Cadres;
    std::unique_ptr<TTableauEtat> Ecarts;
};

// The registered lambdas capture this, so the object must stay at its address for as long as the
// module can call them. The sections are built before the registrations, because the printing
// functions dereference them without testing for null.
TControles7a9::TControles7a9(TdmAssistControles& module) : TGroupeControles(module) {
    m_sectionC5 =
        TSectionCadres::Construire(module, 7, QStringLiteral("ppShapeC5_OK"), QStringLiteral("ppShapeC5_Ano"),
                                   QStringLiteral("ppRTEtatC5"), 5);
    // Called in the order of the control numbers, 8 then 9, although the section names run C7 then
    // C6.
    ConstruireSectionC7();
    ConstruireSectionC6();

    module.DefinirControle(
        7, [this](int& cas) { return Controle7(cas); }, [this](int n) { EditerControle7(n); });
    module.DefinirControle(
        8, [this](int& cas) { return Controle8(cas); }, [this](int n) { EditerControle8(n); });
    module.DefinirControle(
        9, [this](int& cas) { return Controle9(cas); }, [this](int n) { EditerControle9(n); });
}

// Defined here rather than in the header because destroying the section structures needs their
// full definitions, which exist only in this source file.
TControles7a9::~TControles7a9() = default;

// ---- Control 7: allocation of last year's result
// -----------------------------------------------------------

quint8 TControles7a9::Controle7(int& cas) {
    // Clears the figures of an earlier run, so that the early return below cannot leave old
    // amounts behind.
    m_resultat = {};
    if (CodeReseau == 0) {
        cas = 0;
        return ResultatSansObjet;
    }
    // The result accounts ('EXCED', 'DEFIC') and the allocation accounts ('AFRES') in one pass; an account
    // of two of the functions counts for each.
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    // The three sums use opposite signs so that a correct allocation gives three equal numbers. A
    // surplus of 100 opens as a credit (100), is cleared by a debit during the year (100) and is
    // credited to the allocation accounts (100); a deficit gives -100 three times. IFNULL matters
    // because a null on one side would make the whole difference null, and SUM would then skip the
    // line. The EntreeAnnee condition replaces both occurrences of %1.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT CAST(SUM(CASE WHEN FOC.FONCTION_ID <> 'AFRES' AND ECR.ORIGINE = 'BE'"
                       " THEN IFNULL(LEC.CREDIT, 0) - IFNULL(LEC.DEBIT, 0) END) AS DECIMAL(19,5)),"
                       " CAST(SUM(CASE WHEN FOC.FONCTION_ID <> 'AFRES' AND %1"
                       " THEN IFNULL(LEC.DEBIT, 0) - IFNULL(LEC.CREDIT, 0) END) AS DECIMAL(19,5)),"
                       " CAST(SUM(CASE WHEN FOC.FONCTION_ID = 'AFRES' AND %1"
                       " THEN IFNULL(LEC.CREDIT, 0) - IFNULL(LEC.DEBIT, 0) END) AS DECIMAL(19,5))"
                       " FROM COMPTES_CG CCG JOIN FONCTION_COMPTE FOC ON FOC.COMPTE_REFERENCE_ID = "
                       "CCG.COMPTE_REFERENCE_ID"
                       " AND FOC.FONCTION_ID IN ('EXCED', 'DEFIC', 'AFRES')"
                       " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
                       " JOIN ECRITURES ECR ON ECR.ECRITURE_ID = LEC.ECRITURE_ID"
                       " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID")
            .arg(EntreeAnnee),
        CalculsSql::ParametresEtablissement());
    // An aggregate without GROUP BY yields a single row even when no entry matches. The
    // initialisation is positional, so the order of the selected columns must stay that of the
    // structure's fields.
    if (TdmModeleModule::Suivant(requete))
        m_resultat = {MontantColonne(requete, 0), MontantColonne(requete, 1), MontantColonne(requete, 2)};
    const TResultatAnterieur& r = m_resultat;
    // Equality of all three is required. An establishment with nothing to allocate, hence three
    // zero amounts, passes here too.
    if (r.Mouvements == r.Ouverture && r.Mouvements == r.Affectations) {
        cas = 1;
        return ResultatSansAnomalie;
    }
    // Reached when the year's movements on the result accounts differ, for example 100 opened, 0
    // moved and 100 allocated. With manual balancing this is accepted, provided that the
    // allocations match the opening amount.
    if (r.Ouverture == r.Affectations && EtablissementCourant->Ordanel.SoldeManuel()) {
        cas = 3;
        return ResultatSansAnomalie;
    }
    // Whatever remains blocks: allocations that differ from the opening amount, or unmatched
    // movements without manual balancing.
    cas = 4;
    return ResultatBloquant;
}

// Chooses the layout from the case that Controle7 stored, so case numbers must be kept in step
// between the two methods. The amounts come from m_resultat and are not recomputed.
void TControles7a9::EditerControle7(int numero) {
    TdmAssistControles& m = Module();
    const TResultatAnterieur& r = m_resultat;
    switch (m.Resultat(numero).Cas) {
    case 0:
        m_sectionC5.AfficherEtat(m, QStringLiteral("SANS OBJET"));
        break;
    // One amount is enough, since case 1 means that the three are equal.
    case 1:
        m_sectionC5.Afficher(m, false, {{QStringLiteral("Montant du résultat affecté"), r.Ouverture}},
                             TextePasDAnomalie);
        break;
    case 3:
        m_sectionC5.AfficherEtat(m, TexteSoldeManuel);
        break;
    // The three amounts are printed side by side so that the reader can see which one departs from
    // the others.
    case 4:
        m_sectionC5.Afficher(m, true,
                             {{QStringLiteral("Montant du résultat à affecter"), r.Ouverture},
                              {QStringLiteral("Montant du résultat affecté"), r.Mouvements},
                              {QStringLiteral("Total des affectations"), r.Affectations}},
                             QStringLiteral("ANOMALIE BLOQUANTE : AFFECTATION DU RESULTAT INCORRECTE"));
        break;
    // A case that Controle7 does not produce hides the region instead of printing stale content.
    default:
        m.MasquerRegion(numero);
        break;
    }
}

// ---- Control 8: working-capital variation
// ------------------------------------------------------------------

quint8 TControles7a9::Controle8(int&) {
    TdmAssistControles& m = Module();
    // Empties the list of abnormal balances as well; it is appended to below, and its emptiness
    // decides both the result and the layout.
    m_fdr = {};
    // The accounts with exactly one sense authorisation and some working-capital authorisation, each with
    // its sense read from its sense authorisation itself, and its sums over every entry (an account
    // without lines is left out).
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    // A comparison counts as 0 or 1 in this SQL, so the SUMs in HAVING count authorisations. A
    // reference account holding both SNDEB and SNCRD totals 2 and is left out, which is why MAX
    // can return the one sense code without ambiguity. The column positions are read by number in
    // the loop below.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.NUMERO, CCG.LIBELLE, CRP.NUMERO, SEL.SENS, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5))"
            " FROM (SELECT COMPTE_REFERENCE_ID,"
            " MAX(CASE WHEN AUTORISATION_ID IN ('SNDEB', 'SNCRD') THEN AUTORISATION_ID END) SENS"
            " FROM AUTORISE_COMPTE"
            " WHERE AUTORISATION_ID IN ('SNDEB', 'SNCRD', 'FDRC1', 'FDRC2', 'FDRNB')"
            " GROUP BY COMPTE_REFERENCE_ID"
            " HAVING SUM(AUTORISATION_ID IN ('SNDEB', 'SNCRD')) = 1"
            " AND SUM(AUTORISATION_ID IN ('FDRC1', 'FDRC2', 'FDRNB')) >= 1) SEL"
            " JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = SEL.COMPTE_REFERENCE_ID"
            " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
            " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " GROUP BY CCG.COMPTE_CG_ID ORDER BY CCG.COMPTE_CG_ID"),
        CalculsSql::ParametresEtablissement());
    const TRacinesException racines;
    // Loaded on first need and then kept for the rest of the loop, so the budget operations are
    // read at most once per run, and not at all if no retained account belongs to the four
    // classes.
    std::optional<TOperationsBudgetaires> operations;
    while (TdmModeleModule::Suivant(requete)) {
        const QString numero = DroiteSansBlancs(requete.value(0).toString());
        const QString autorisation = requete.value(3).toString();
        // Some account roots are exempt for a given sense; the test takes the pair, so an
        // exemption for one sense need not hold for the other.
        if (racines.Exception(autorisation, numero))
            continue;
        const Montant debit = MontantColonne(requete, 4);
        const Montant credit = MontantColonne(requete, 5);
        // What the budget reversed on an account of classes 1, 2, 6 or 7 counts on the side it must keep.
        Montant reverse;
        if (numero.startsWith(u'6') || numero.startsWith(u'7') || numero.startsWith(u'1') ||
            numero.startsWith(u'2')) {
            // Must precede the lookup below, which dereferences the optional.
            if (!operations)
                operations = MontantsOpBudRXMX();
            // The lookup uses the number from the reference plan, third column of the query, not
            // the establishment's own account number used for the class test.
            const QString reference = CleNumeroBudget(requete.value(2).toString());
            // An SNDEB account takes its amount from RX and adds it to the credit; an SNCRD
            // account takes it from MX and adds it to the debit. A number without budget
            // operations gives a default amount.
            reverse =
                (autorisation == QLatin1String("SNDEB") ? operations->RX : operations->MX).value(reference);
        }
        // For SNDEB with a credit of 100 and a reversal of 20, a debit of 130 is abnormal because
        // 120 < 130, while a debit of 120 is accepted: the comparison is strict, so a nil balance
        // passes. SNCRD mirrors this. Any other code raises an exception rather than letting the
        // account through unchecked.
        bool anormal = false;
        if (autorisation == QLatin1String("SNDEB")) // sense 'C': the balance must not be a debit
            anormal = credit + reverse < debit;
        else if (autorisation == QLatin1String("SNCRD")) // sense 'D': it must not be a credit
            anormal = debit + reverse < credit;
        else
            throw Exception(
                QStringLiteral("Sens incohérent : %1 pour le compte %2 dans la variation du fonds "
                               "de roulement")
                    .arg(autorisation, numero));
        // The amounts kept are the bare sums of the lines, without the reversal used in the test,
        // in agreement with the printed headings "hors extourne".
        if (anormal)
            m_fdr.SoldesAnormaux.append(
                {numero + QStringLiteral(" - ") + requete.value(1).toString(), debit, credit});
    }
    // One abnormal balance is enough to stop: the working capital is computed from these accounts,
    // so its variation is not evaluated and its figures stay at their reset values.
    if (!m_fdr.SoldesAnormaux.isEmpty())
        return ResultatBloquant;

    m_fdr.FdrN1 = m.CalculerFDR(QStringLiteral("N1"));
    m_fdr.FdrN = m.CalculerFDR(QStringLiteral("N"));
    // Current year less prior year, so a positive figure is an increase; EditerControle8 relies on
    // this sign for its wording.
    m_fdr.Variation = m_fdr.FdrN - m_fdr.FdrN1;
    Montant resultat;
    // Self-financing capacity, plus receipts net of cancellations, less expenditure net of
    // refunds. With 50, receipts of 30 less 5 and expenditure of 40 less 10, the result is 50 + 25
    // - 30 = 45.
    m_fdr.VariationBudgetaire = m.CalculerCAFBudgetaire(resultat) +
                                (m.ExecutionRecettes(QStringLiteral("FDRBR"), {}) -
                                 m.ExecutionAnnulations(QStringLiteral("FDRBR"), {})) -
                                (m.ExecutionLiquidations(QStringLiteral("FDRBD"), {}) -
                                 m.ExecutionReversements(QStringLiteral("FDRBD"), {}));
    Montant debit;
    Montant credit;
    // Fills debit and credit with the movements of the FDRNB accounts. Opening entries are
    // excluded because they carry over earlier balances and are not operations of the year.
    m.SommerMouvements(debit, credit, TSelectionMouvements::Autorisation, QStringLiteral("FDRNB"),
                       TFiltreOrigine::Hors(QStringLiteral("BE")));
    // Credit less debit, so that a net credit raises the working capital: a credit of 12 against a
    // debit of 20 gives -8.
    m_fdr.OperationsNonBudgetaires = credit - debit;
    // No tolerance is applied: any gap that is not nil blocks.
    return m_fdr.Ecart().estNul() ? ResultatSansAnomalie : ResultatBloquant;
}

// Builds both alternatives of the section once, the abnormal balances and the working capital.
// Printing later changes only texts, visibility and table rows, so the positions set here must
// suit either layout.
void TControles7a9::ConstruireSectionC7() {
    TdmAssistControles& m = Module();
    TRegion& region = m.Region(8);
    TMemo& titre = m.TitreRegion(8);
    m_sectionC7 = std::make_unique<TSectionC7>();
    TSectionC7& s = *m_sectionC7;

    const Longueur hautBloc = titre.haut + titre.hauteur + EcartTitreSection;
    s.SoldesAnormaux = region.ajouter<TRegion>(QStringLiteral("ppRegionC7_SoldesAnormaux"), 0, hautBloc,
                                               region.largeur, mm(6));
    // The sous link names the element that this one follows vertically, so it stays below the
    // title whatever the title's final height.
    s.SoldesAnormaux->sous = &titre;
    TexteSection(*s.SoldesAnormaux, QStringLiteral("pplSoldesAnormauxC7"), MargeSection, 0)->texte =
        QStringLiteral("Les soldes des comptes entrant dans le calcul du Fonds de roulement  sont anormaux.");
    // The column identifiers are the keys that EditerControle8 compares when it supplies the
    // cells; renaming one here without the other would leave its cells empty.
    s.Comptes = std::make_unique<TTableauEtat>(
        region, s.SoldesAnormaux, QStringLiteral("ppSR_C7"),
        QList<TColonneSection>{
            {QStringLiteral("COMPTELIB_C7"), QStringLiteral("Compte"), mm(110)},
            {QStringLiteral("DEBIT_C7"), QStringLiteral("Débit hors extourne"), mm(45), true},
            {QStringLiteral("CREDIT_C7"), QStringLiteral("Crédit hors extourne"), mm(45), true}},
        QStringLiteral("ppRTEtatC7_Ano"));

    // The working capital: three columns, the budget's variation and the non-budget operations, then the
    // difference and the verdict, which takes the difference's place when it is hidden.
    // Designed below the abnormal balances, it takes their place when they are hidden.
    s.Tableau =
        region.ajouter<TRegion>(QStringLiteral("ppRegionC7_Tableau"), 0,
                                s.SoldesAnormaux->haut + s.SoldesAnormaux->hauteur, region.largeur, 0);
    s.Tableau->sous = s.SoldesAnormaux;
    TRegion& t = *s.Tableau;
    TexteSection(t, QStringLiteral("pplVariationComptableC7"), MargeSection, 0, 0, true)->texte =
        QStringLiteral("Variation du fonds de roulement comptable :");
    // Columns start 10, 80 and 150 mm to the right of the margin, since each index adds 70 mm.
    const Longueur largeurColonne = mm(70);
    const QString titres[] = {QStringLiteral("Fonds de Roulement Exercice antérieur"),
                              QStringLiteral("Fonds de Roulement Exercice en cours"),
                              QStringLiteral("Variation du Fonds de Roulement")};
    // Addresses of the structure's own pointers, so that the loop can store each label it creates.
    // The titles, values and names are parallel arrays and must keep the same order.
    TEtiquette** valeurs[] = {&s.FdrN1, &s.FdrN, &s.Variation};
    const QString noms[] = {QStringLiteral("FdrN1"), QStringLiteral("FdrN"), QStringLiteral("VariationFdr")};
    for (int i = 0; i < 3; ++i) {
        const Longueur gauche = MargeSection + mm(10) + largeurColonne * i;
        TexteSection(t, QStringLiteral("pplTitre") + noms[i] + QStringLiteral("C7"), gauche, mm(6),
                     largeurColonne, false, Qt::AlignCenter)
            ->texte = titres[i];
        *valeurs[i] = TexteSection(t, QStringLiteral("ppl") + noms[i] + QStringLiteral("C7"), gauche, mm(11),
                                   largeurColonne, true, Qt::AlignCenter);
    }
    s.VariationBudgetaire = TexteSection(t, QStringLiteral("pplVariationBudgetaireC7"), MargeSection, mm(18));
    s.OperationsNonBudgetaires =
        TexteSection(t, QStringLiteral("pplOperationsNonBudgetairesC7"), MargeSection, mm(23));
    s.Difference = TexteSection(t, QStringLiteral("pplDifferenceC7"), MargeSection, mm(30));
    // With its top at 30 mm, a height of 6 mm ends the line at 36 mm, exactly where the verdict is
    // placed.
    s.Difference->hauteur = mm(6);
    s.Verdict = TexteSection(t, QStringLiteral("pplEtatC7"), MargeSection, mm(36), 0, true);
    s.Verdict->sous = s.Difference;
}

// Works from the result code, not from a case number, because Controle8 ignores its case argument.
void TControles7a9::EditerControle8(int numero) {
    TdmAssistControles& m = Module();
    TSectionC7& s = *m_sectionC7;
    const quint8 resultat = m.Resultat(numero).Resultat;
    // Other results, such as a control that does not apply, have no layout here.
    if (resultat != ResultatSansAnomalie && resultat != ResultatBloquant) {
        m.MasquerRegion(numero);
        return;
    }
    const bool soldesAnormaux = !m_fdr.SoldesAnormaux.isEmpty();
    // Both flags are set on each call, so a second printing can switch from one layout to the
    // other.
    s.SoldesAnormaux->visible = soldesAnormaux;
    s.Tableau->visible = !soldesAnormaux;
    if (soldesAnormaux) {
        // The table asks for its cells by row index and column identifier, and the callback reads
        // m_fdr at that moment, so the list must not change while the table is being filled. An
        // unknown identifier gives an empty cell.
        s.Comptes->Afficher(
            static_cast<int>(m_fdr.SoldesAnormaux.size()),
            [this](int ligne, const QString& champ) -> QString {
                const TLigneC7& compte = m_fdr.SoldesAnormaux.at(ligne);
                if (champ == QLatin1String("COMPTELIB_C7"))
                    return compte.CompteLib;
                if (champ == QLatin1String("DEBIT_C7"))
                    return TdmModeleModule::FormaterMontantMasque(compte.Debit);
                if (champ == QLatin1String("CREDIT_C7"))
                    return TdmModeleModule::FormaterMontantMasque(compte.Credit);
                return QString();
            },
            TexteAnomalieBloquante);
        // Leaves before the working-capital labels are written, as their figures were not computed
        // in this case.
        return;
    }
    // Needed as well as hiding the heading region: the table is a separate element that an earlier
    // printing may have filled.
    s.Comptes->Masquer();
    const auto montant = [](const Montant& valeur) { return TdmModeleModule::FormaterMontantMasque(valeur); };
    s.FdrN1->texte = montant(m_fdr.FdrN1);
    s.FdrN->texte = montant(m_fdr.FdrN);
    s.Variation->texte = montant(m_fdr.Variation);
    s.VariationBudgetaire->texte = QStringLiteral("Variation du Fonds de roulement budgétaire : %S")
                                       .replace(QLatin1String("%S"), montant(m_fdr.VariationBudgetaire));
    s.OperationsNonBudgetaires->texte =
        QStringLiteral("Opérations non budgétaires : %S")
            .replace(QLatin1String("%S"), montant(m_fdr.OperationsNonBudgetaires));
    // When hidden, the verdict moves up into its place through its sous link.
    s.Difference->visible = resultat == ResultatBloquant;
    // With no abnormal balance listed, a blocking result can come only from the gap tested at the
    // end of Controle8.
    if (resultat == ResultatBloquant) {
        // The size of the gap is printed without its direction: -12 appears as 12.
        s.Difference->texte =
            QStringLiteral("Le Fonds de Roulement Budgétaire et le Fonds de Roulement Comptable "
                           "présentent une différence anormale de : %S")
                .replace(QLatin1String("%S"), montant(m_fdr.Ecart().valeurAbsolue()));
        s.Verdict->texte = TexteAnomalieBloquante;
    } else {
        s.Verdict->texte = TextePasDAnomalie;
        // The direction comes from the accounting variation, not the budget one; a nil variation
        // adds no wording.
        if (m_fdr.Variation > Montant())
            s.Verdict->texte += QStringLiteral(" : Augmentation du Fonds de Roulement");
        else if (m_fdr.Variation < Montant())
            s.Verdict->texte += QStringLiteral(" : Diminution du Fonds de Roulement");
    }
}

// ---- Control 9: classes 6 and 7 against the budget orders
// ---------------------------------------------------

TControles7a9::TOrdresBudget TControles7a9::LireOrdresBudget() const {
    // Each source of orders reaches the number of its budget account through its imputation and the
    // establishment's budget account; an order counts once issued (on a slip) and not rejected.
    const auto compte = [](const char* alias) {
        // Defines the aliases IMP, CPT and CRE used elsewhere in the query: each branch selects
        // and groups by CRE.NUMERO, so each must include this fragment once. The join on CPT also
        // restricts the orders to the current establishment.
        return QStringLiteral(
                   " JOIN IMPUTATIONS IMP ON IMP.IMPUTATION_ID = %1.IMPUTATION_ID"
                   " JOIN COMPTES CPT ON CPT.COMPTE_ID = IMP.COMPTE_ID AND CPT.ETABLISSEMENT_ID = "
                   ":ETABLISSEMENT_ID"
                   " JOIN COMPTES_REFERENCES CRE ON CRE.COMPTE_REFERENCE_ID = CPT.COMPTE_REFERENCE_ID")
            .arg(QLatin1String(alias));
    };
    // Both occurrences of %1 take the same alias.
    const auto emis = [](const char* alias) {
        return QStringLiteral(" AND %1.BORDEREAU_ID IS NOT NULL AND %1.REJET_ID IS NULL")
            .arg(QLatin1String(alias));
    };
    // The alias ORC is filled in at once inside the appended condition, so the one placeholder
    // left is the source table's alias, supplied by each branch.
    const QString recu =
        QStringLiteral(" JOIN ORDRES_RECETTES ORC ON ORC.ORDRE_RECETTES_ID = %1.ORDRE_RECETTES_ID") +
        emis("ORC");
    // Same construction as for receipts, with cancellation orders: %1 still awaits the source
    // alias.
    const QString annule =
        QStringLiteral(
            " JOIN ORDRES_ANNUL_RECETTES OAR ON OAR.ORDRE_ANNUL_RECETTE_ID = %1.ORDRE_ANNUL_RECETTE_ID") +
        emis("OAR");
    // Already complete and tied to the alias RCI, so it fits only branches that read
    // RECETTES_IMPUTATIONS under that name.
    const QString saisie =
        QStringLiteral(" JOIN RECETTES_SAISIES RES ON RES.RECETTE_SAISIE_ID = RCI.RECETTE_SAISIE_ID") +
        recu.arg(QStringLiteral("RES"));
    // Kind, budget account number, amount, amount re-imputed; every imputation line counts, two equal lines
    // included.
    const auto branche = [](const char* genre, const QString& montants, const QString& source) {
        // The three values are replaced in one call, so percent signs inside the SQL fragments are
        // not taken for placeholders. Each branch gives at most one row per account number.
        return QStringLiteral("SELECT '%1', CRE.NUMERO, %2 FROM %3 GROUP BY CRE.NUMERO")
            .arg(QLatin1String(genre), montants, source);
    };
    // Two columns, the amount and the part moved elsewhere; the reading loop subtracts the second
    // from the first.
    const QString avecReimpute = QStringLiteral("CAST(SUM(%1.MONTANT) AS DECIMAL(19,5)),"
                                                " CAST(SUM(%1.MONTANT_REIMPUTE) AS DECIMAL(19,5))");
    // The constant 0 stands in for the re-imputed amount, since the branches of a UNION must have
    // the same number of columns.
    const QString montant = QStringLiteral("CAST(SUM(%1.MONTANT) AS DECIMAL(19,5)), 0");
    // Several branches share a kind and are added together when read. For mandates, the LEFT JOIN
    // keeps lines without re-imputation; a line with one counts only if it is not rejected and is
    // certified or validated. Entered receipts are split into two branches, without re-imputation
    // and with one that is not rejected, so no line falls into both. Invoices take their account
    // from the receipt imputation, limited to lines without re-imputation and with DEPASSEMENT at
    // 'N'.
    const QStringList branches{
        branche(
            "M", avecReimpute.arg(QStringLiteral("LQI")),
            QStringLiteral("LIQUIDATIONS_IMPUTATIONS LQI"
                           " JOIN LIQUIDATIONS LQD ON LQD.LIQUIDATION_ID = LQI.LIQUIDATION_ID"
                           " AND LQD.MANDAT_ID IS NOT NULL AND LQD.REJET_ID IS NULL"
                           " LEFT JOIN REIMPUTATIONS RIP ON RIP.REIMPUTATION_ID = LQI.REIMPUTATION_ID") +
                compte("LQI") +
                QStringLiteral(
                    " WHERE LQI.REIMPUTATION_ID IS NULL OR (RIP.REJET_ID IS NULL"
                    " AND (RIP.CERTIFICAT_REIMPUTATION_ID IS NOT NULL OR RIP.DATE_VALIDATION IS NOT NULL))")),
        branche("R", montant.arg(QStringLiteral("REV")),
                QStringLiteral("REVERSEMENTS REV JOIN ORDRES_REVERSEMENT ORV"
                               " ON ORV.ORDRE_REVERSEMENT_ID = REV.ORDRE_REVERSEMENT_ID") +
                    emis("ORV") + compte("REV")),
        branche(
            "R", montant.arg(QStringLiteral("MEX")),
            QStringLiteral("MANDATS_EXTOURNES MEX JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = MEX.RECEPTION_ID"
                           " AND RCP.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
                compte("MEX")),
        branche("E", avecReimpute.arg(QStringLiteral("RCI")),
                QStringLiteral("RECETTES_IMPUTATIONS RCI") + saisie + compte("RCI") +
                    QStringLiteral(" WHERE RCI.REIMPUTATION_ID IS NULL")),
        branche("E", montant.arg(QStringLiteral("MEM")),
                QStringLiteral("MEMOIRES MEM") + recu.arg(QStringLiteral("MEM")) + compte("MEM")),
        branche("E", montant.arg(QStringLiteral("RCM")),
                QStringLiteral("RECTIFS_MEMOIRE RCM") + recu.arg(QStringLiteral("RCM")) +
                    QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID") + compte("MEM")),
        branche("E", avecReimpute.arg(QStringLiteral("RCI")),
                QStringLiteral("RECETTES_IMPUTATIONS RCI JOIN REIMPUTATIONS RIP"
                               " ON RIP.REIMPUTATION_ID = RCI.REIMPUTATION_ID AND RIP.REJET_ID IS NULL") +
                    saisie + compte("RCI")),
        branche("E", montant.arg(QStringLiteral("FACT")),
                QStringLiteral("FACTURES_EXT FACT") + recu.arg(QStringLiteral("FACT")) +
                    QStringLiteral(" JOIN RECETTES_IMPUTATIONS RI ON RI.FACTURE_EXT_ID = FACT.FACTURE_EXT_ID"
                                   " AND RI.REIMPUTATION_ID IS NULL AND RI.DEPASSEMENT = 'N'") +
                    compte("RI")),
        branche("0", montant.arg(QStringLiteral("ARS")),
                QStringLiteral("ANNULS_RECETTES_SAISIES ARS") + annule.arg(QStringLiteral("ARS")) +
                    compte("ARS")),
        branche("1", montant.arg(QStringLiteral("RCM")),
                QStringLiteral("RECTIFS_MEMOIRE RCM") + annule.arg(QStringLiteral("RCM")) +
                    QStringLiteral(" JOIN MEMOIRES MEM ON MEM.MEMOIRE_ID = RCM.MEMOIRE_ID") + compte("MEM")),
        branche(
            "2", montant.arg(QStringLiteral("REX")),
            QStringLiteral("RECETTES_EXTOURNES REX JOIN RECEPTIONS RCP ON RCP.RECEPTION_ID = REX.RECEPTION_ID"
                           " AND RCP.ETABLISSEMENT_ID = :ETABLISSEMENT_ID") +
                compte("REX")),
        branche("3", montant.arg(QStringLiteral("AE")),
                QStringLiteral("AVOIRS_EXT AE") + annule.arg(QStringLiteral("AE")) +
                    QStringLiteral(
                        " JOIN RECETTES_IMPUTATIONS RI ON RI.RECETTE_IMPUTATION_ID = AE.RECETTE_IMPUTATION_ID"
                        " JOIN FACTURES_EXT FACT ON FACT.FACTURE_EXT_ID = RI.FACTURE_EXT_ID") +
                    compte("RI") + QStringLiteral(" JOIN SERVICES SER ON SER.SERVICE_ID = IMP.SERVICE_ID")),
    };
    // UNION ALL is essential: a plain UNION would merge identical rows. If refunds and reversed
    // mandates both gave 100 for the same account, only one 100 would remain instead of 200.
    const auto requete = Module().OuvrirRequeteBudget(branches.join(QStringLiteral(" UNION ALL ")),
                                                      CalculsSql::ParametresEtablissement());
    TOrdresBudget ordres;
    while (TdmModeleModule::Suivant(*requete)) {
        const QString genre = requete->value(0).toString();
        const QString cle = CleNumeroBudget(requete->value(1).toString());
        // An amount of 100 with 30 re-imputed counts for 70.
        const Montant net = MontantColonne(*requete, 2) - MontantColonne(*requete, 3);
        // Addition, not assignment, because several branches share a kind and different numbers
        // may reduce to the same key. Kinds other than M, R and E are digits used as an index. A
        // new letter would need its own test before the last branch, since toInt() turns a letter
        // into 0.
        if (genre == QLatin1String("M"))
            ordres.Mandats[cle] += net;
        else if (genre == QLatin1String("R"))
            ordres.Reversements[cle] += net;
        else if (genre == QLatin1String("E"))
            ordres.Recettes[cle] += net;
        else
            ordres.Annulations.at(static_cast<size_t>(genre.toInt()))[cle] += net;
    }
    return ordres;
}

quint8 TControles7a9::Controle9(int& cas) {
    // Resets the four totals and the list of discrepancies, which the loop only ever adds to.
    m_classes = {};
    TClasses67& c = m_classes;
    // Every account of classes 6 and 7, with or without lines, with its sums over the year's entries: all
    // its lines less those of the opening entries, read from the establishment's few opening entries.
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    // Has to be set before execution; the rows are read once in order, so the driver need not keep
    // them for going back.
    requete.setForwardOnly(true);
    // The left joins keep accounts that have no entry, so that budget orders recorded against such
    // an account still show up as a discrepancy. T holds the sums of all lines, BE those of the
    // opening entries.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.NUMERO, CCG.CLASSE, T.DEBIT, T.CREDIT, BE.DEBIT, BE.CREDIT FROM COMPTES_CG CCG"
            " LEFT JOIN (SELECT LEC.COMPTE_CG_ID, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)) DEBIT,"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)) CREDIT"
            " FROM COMPTES_CG C67 JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = C67.COMPTE_CG_ID"
            " WHERE C67.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND C67.CLASSE IN ('6', '7')"
            " GROUP BY LEC.COMPTE_CG_ID) T ON T.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " LEFT JOIN (SELECT LEC.COMPTE_CG_ID, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)) DEBIT,"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)) CREDIT"
            " FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
            " WHERE ECR.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND ECR.ORIGINE = 'BE'"
            " GROUP BY LEC.COMPTE_CG_ID) BE ON BE.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CCG.CLASSE IN ('6', '7')"
            " ORDER BY CCG.CLASSE, CCG.NUMERO, CCG.LIBELLE"),
        CalculsSql::ParametresEtablissement());
    // Read once before the loop; each account is then compared by key without a further query.
    const TOrdresBudget ordres = LireOrdresBudget();
    bool anomalie = false;
    while (TdmModeleModule::Suivant(requete)) {
        const QString numero = DroiteSansBlancs(requete.value(0).toString());
        // The same function builds the keys on the budget side, which is what makes the two
        // numberings comparable.
        const QString cle = CleNumeroBudget(numero);
        // Total less opening: 500 in all with 120 from the opening entries leaves 380 for the
        // year.
        const Montant debit = MontantColonne(requete, 2) - MontantColonne(requete, 4);
        const Montant credit = MontantColonne(requete, 3) - MontantColonne(requete, 5);
        // Records one row of the table. The difference is absolute, so the reader finds its
        // direction by comparing the two amounts.
        const auto ecart = [&](const QString& cote, const Montant& balance, const QString& ordre,
                               const Montant& budget) {
            c.Ecarts.append({numero, cote, balance, ordre, budget, (budget - balance).valeurAbsolue()});
        };
        // Trimmed in case the class comes padded with blanks. The query returns classes 6 and 7
        // only, so the other branch is class 7.
        if (requete.value(1).toString().trimmed() == QLatin1String("6")) {
            // Totals accumulate for matching accounts too, because the frame without anomaly
            // prints them.
            c.T6D += debit;
            c.T6C += credit;
            // An account without orders gets a default amount, so its movements alone make a
            // discrepancy.
            const Montant mandats = ordres.Mandats.value(cle);
            const Montant reversements = ordres.Reversements.value(cle);
            // Class 6 is an expense: mandates answer to the debit, refunds to the credit. A debit
            // of 300 against mandates of 250 lists a difference of 50, and the credit side may add
            // a second row for the same account.
            anomalie = anomalie || mandats != debit || reversements != credit;
            if (debit != mandats)
                ecart(Debit, debit, QStringLiteral("Mandats admis"), mandats);
            if (credit != reversements)
                ecart(Credit, credit, QStringLiteral("Ordres de reversement"), reversements);
        } else {
            c.T7D += debit;
            c.T7C += credit;
            // The sides are swapped for class 7: receipts answer to the credit, cancellations to
            // the debit.
            const Montant recettes = ordres.Recettes.value(cle);
            const Montant annulations = ordres.TotalAnnulations(cle);
            // Both sides are tested here, independently of how many rows are listed below.
            anomalie = anomalie || recettes != credit || annulations != debit;
            // An account that differs on both sides lists its credit alone.
            if (credit != recettes)
                ecart(Credit, credit, QStringLiteral("Ordres de recettes"), recettes);
            else if (debit != annulations)
                ecart(Debit, debit, QStringLiteral("Ordres d'annulations de recettes"), annulations);
        }
    }
    if (!anomalie) {
        cas = 1;
        return ResultatSansAnomalie;
    }
    // Manual balancing lowers the severity but does not remove the discrepancies, which stay in
    // m_classes.
    if (EtablissementCourant->Ordanel.SoldeManuel()) {
        cas = 2;
        return ResultatNonBloquant;
    }
    cas = 3;
    return ResultatBloquant;
}

// Creates the frames first, then the table of discrepancies, which is placed under the status
// label that the frames provide.
void TControles7a9::ConstruireSectionC6() {
    TdmAssistControles& m = Module();
    m_sectionC6 = std::make_unique<TSectionC6>();
    TSectionC6& s = *m_sectionC6;
    s.Cadres = TSectionCadres::Construire(m, 9, QStringLiteral("ppRegionC6_Ok"),
                                          QStringLiteral("ppRegionC6_Ano"), QStringLiteral("ppRTEtatC6"), 6);
    // Identifiers must match those tested in EditerControle9. The two amount columns have no title
    // of their own, as each follows the column that names its side or its kind of order.
    s.Ecarts = std::make_unique<TTableauEtat>(
        m.Region(9), s.Cadres.Etat, QStringLiteral("ppSousRapportC6"),
        QList<TColonneSection>{
            {QStringLiteral("NUMERO_COMPTE_C6"), QStringLiteral("COMPTE"), mm(30)},
            {QStringLiteral("TYPE_BALANCE_C6"), QStringLiteral("BALANCE"), mm(25)},
            {QStringLiteral("BALANCE_C6"), QString(), mm(28), true},
            {QStringLiteral("TYPE_LURV_C6"), QStringLiteral("COMPTABILITE\nBUDGETAIRE"), mm(55)},
            {QStringLiteral("LURV_C6"), QString(), mm(35), true},
            {QStringLiteral("DIFFERENCE_C6"), QStringLiteral("DIFFERENCE"), mm(35), true}},
        QStringLiteral("ppRTEtatC6_Ano"));
}

// Follows the case chosen by Controle9. Each handled case sets the state of both the frames and
// the table, so nothing from an earlier printing remains.
void TControles7a9::EditerControle9(int numero) {
    TdmAssistControles& m = Module();
    TSectionC6& s = *m_sectionC6;
    switch (m.Resultat(numero).Cas) {
    case 1:
        s.Ecarts->Masquer();
        // One amount serves for both sides of each equality, since case 1 means that no account
        // differs.
        s.Cadres.Afficher(
            m, false,
            {{QStringLiteral("Débit cl.6 = Mandats admis"), m_classes.T6D},
             {QStringLiteral("Crédit cl.6 = Ordres de reversements émis"), m_classes.T6C},
             {QStringLiteral("Crédit cl.7 = Ordres de recettes émis"), m_classes.T7C},
             {QStringLiteral("Débit cl.7 = Ordres d'annulations de recettes émis"), m_classes.T7D}},
            TextePasDAnomalie);
        break;
    case 2:
        // The discrepancies found are not printed when balancing is manual; only the status text
        // appears.
        s.Ecarts->Masquer();
        s.Cadres.AfficherEtat(m, TexteSoldeManuel);
        break;
    case 3:
        // The status text goes above the table, so the table is given no message of its own.
        s.Cadres.AfficherEtat(
            m,
            QStringLiteral(
                "ANOMALIE BLOQUANTE : DISCORDANCE ENTRE LA C.BUDGETAIRE ET C.GENERALE POUR LA 1° SECTION"));
        // One row per recorded discrepancy, in the order of the query: class, then account number.
        // An account of class 6 may fill two rows.
        s.Ecarts->Afficher(
            static_cast<int>(m_classes.Ecarts.size()),
            [this](int ligne, const QString& champ) -> QString {
                const TDonneesReportC6& e = m_classes.Ecarts.at(ligne);
                if (champ == QLatin1String("NUMERO_COMPTE_C6"))
                    return e.NumeroCompte;
                if (champ == QLatin1String("TYPE_BALANCE_C6"))
                    return e.TypeBalance;
                if (champ == QLatin1String("BALANCE_C6"))
                    return FormaterMontant(e.Balance);
                if (champ == QLatin1String("TYPE_LURV_C6"))
                    return e.TypeLurv;
                if (champ == QLatin1String("LURV_C6"))
                    return FormaterMontant(e.Lurv);
                if (champ == QLatin1String("DIFFERENCE_C6"))
                    return FormaterMontant(e.Difference);
                return QString();
            },
            QString());
        break;
    // Also covers a control that has no usable case: the region disappears entirely.
    default:
        m.MasquerRegion(numero);
        break;
    }
}
