/*
 * Runs and prints accounting controls 6, 16, 21 and 22: inactive values, assets against their
 * amortisation, stock variations and prior-year accounts. The constructor builds each control's
 * report section once, then registers with the module a pair of callbacks, one to run the control
 * and one to print it. A run empties and refills member lists and returns a result code, and
 * control 6 also sets a case number. Printing reads that outcome back through Module().Resultat
 * and takes its rows from the same lists, so a control must have run before its section is
 * printed. Outcomes that a printing method does not expect hide the whole region.
 */
#include "UdmAssistControles6a22.h"

#include "ChampsRequete.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistControlesRequetes.h"
#include "UdmAssistControlesTableaux.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

#include <algorithm>
#include <array>

using CalculsSql::MontantColonne;

namespace {

const QString AucuneAnomalie = QStringLiteral("AUCUNE ANOMALIE CONSTATEE");
const QString Anomalie = QStringLiteral("ANOMALIE");

// The amount cells of controls 21 and 22 leave a zero out.
QString SansZero(const QString& texte) {
    // The test is on the text, so it blanks a zero written exactly as "0.00" and leaves "0.01" or
    // "-0.00" as they are.
    return texte == QLatin1String("0.00") ? QString() : texte;
}

// Control 6's amount columns, in order: their fields and how a row and the totals give them.
struct TColonneC20 {
    // Serves three times: as the table's field name, as the key EditerControle6 looks up for a
    // cell, and as the end of the total label's name.
    const char* Nom;
    // Holds accented letters, hence fromUtf8 when the column is built, where the plain ASCII name
    // takes fromLatin1.
    const char* Titre;
    ::Montant TDonneesReportC20::*Champ;
};
// The order counts. The headings "Débit" and "Crédit" cover table columns 1 to 3 and 4 to 6 by
// position, and the printed totals are matched to these entries by index. A column added or moved
// here calls for the same change in the headings of ConstruireSectionC20.
const std::array<TColonneC20, 8> ColonnesC20 = {{
    {"BEDEBIT_C20", "Bilans Entrée", &TDonneesReportC20::DebitOuverture},
    {"OPDEBIT_C20", "Op. Exercice", &TDonneesReportC20::DebitExercice},
    {"TOTDEBIT_C20", "Total Exercice", &TDonneesReportC20::DebitTotal},
    {"BECREDIT_C20", "Bilans Entrée", &TDonneesReportC20::CreditOuverture},
    {"OPCREDIT_C20", "Op. Exercice", &TDonneesReportC20::CreditExercice},
    {"TOTCREDIT_C20", "Total Exercice", &TDonneesReportC20::CreditTotal},
    {"SLDDEBIT_C20", "Solde débiteur", &TDonneesReportC20::SoldeDebiteur},
    {"SLDCREDIT_C20", "Solde créditeur", &TDonneesReportC20::SoldeCrediteur},
}};
// One account column and eight amount columns make 25 + 8 x 28 = 249 mm, to be kept in mind when
// adding a column or widening one.
const Longueur LargeurCompte = mm(25);
const Longueur LargeurMontant = mm(28);

// Control 16: the first row's texts.
const QString ImmobilisationsC17 = QStringLiteral("20 - 21");
// Kept apart from the root text because AjouterLigneC17 recognises the first row by
// ImmobilisationsC17 alone and adds this ending afterwards.
const QString SaufC17 = QStringLiteral(" (sauf 211 et 217)");
const QString AmortissementsC17 = QStringLiteral("28 - 29");

} // namespace

// m_etranger is settled before the body runs, since ConstruireSectionC17 chooses its layout by it
// and Controle16 and EditerControle16 follow the same choice later. The registered callbacks
// capture this, so the object must live as long as the module may call them.
TControles6a22::TControles6a22(TdmAssistControles& module)
    : TGroupeControles(module), m_etranger(CodeMetropole == QLatin1Char('E')) {
    ConstruireSectionC20();
    ConstruireSectionC17();
    ConstruireSectionC21();
    ConstruireSectionC22();
    module.DefinirControle(
        6, [this](int& cas) { return Controle6(cas); }, [this](int n) { EditerControle6(n); });
    module.DefinirControle(
        16, [this](int& cas) { return Controle16(cas); }, [this](int n) { EditerControle16(n); });
    module.DefinirControle(
        21, [this](int& cas) { return Controle21(cas); }, [this](int n) { EditerControle21(n); });
    module.DefinirControle(
        22, [this](int& cas) { return Controle22(cas); }, [this](int n) { EditerControle22(n); });
}

// Defined where TTableauSection is a complete type, which a std::unique_ptr needs in order to
// delete the tables made here.
TControles6a22::~TControles6a22() = default;

// ---- Control 6: inactive values --------------------------------------------------------------------------

quint8 TControles6a22::Controle6(int& cas) {
    // Case 1 stands when the query gives no account; the first account turns it into 2.
    // EditerControle6 chooses its text by this number and not by the result, which is the same in
    // both cases.
    cas = 1;
    // The rows and totals are members, so they are emptied first; otherwise a second run would
    // list the accounts twice and double the totals.
    m_comptesC20.clear();
    m_totauxC20 = {};
    for (const TCompteFonction& compte : SelectComptesFonction({QStringLiteral("VALIN")})) {
        cas = 2;
        TDonneesReportC20 ligne;
        ligne.NumeroCompte = compte.Numero;
        ligne.DebitTotal = compte.Debit;
        ligne.CreditTotal = compte.Credit;
        // The first argument picks the side: 0 for the debit balance, 1 for the credit balance.
        ligne.SoldeDebiteur = TdmTavoModIB::CalculerSolde(0, compte.Debit, compte.Credit);
        ligne.SoldeCrediteur = TdmTavoModIB::CalculerSolde(1, compte.Debit, compte.Credit);
        ligne.DebitOuverture = compte.DebitOuverture;
        ligne.CreditOuverture = compte.CreditOuverture;
        ligne.DebitExercice = compte.DebitExercice();
        ligne.CreditExercice = compte.CreditExercice();
        // Adds the row to the totals column by column through the member pointers, so a column
        // added to ColonnesC20 is totalled without further code. The balance totals are therefore
        // sums of the accounts' balances, not balances worked out again from the total debit and
        // credit.
        for (const TColonneC20& colonne : ColonnesC20)
            m_totauxC20.*colonne.Champ += ligne.*colonne.Champ;
        m_comptesC20.append(ligne);
    }
    // The control informs: whatever it lists is no anomaly.
    return ResultatSansAnomalie;
}

// Stacks the status line under the region's title, then the table, and widens the table's footer
// for the totals. It runs once, from the constructor; EditerControle6 then only fills in texts and
// rows.
void TControles6a22::ConstruireSectionC20() {
    TRegion& region = Module().Region(6);
    TMemo& titre = Module().TitreRegion(6);
    m_etatC20 = TexteSection(region, QStringLiteral("ppRTEtatC20"), MargeSection, titre.haut + titre.hauteur,
                             0, true);
    m_etatC20->sous = &titre;

    // The account column comes first, which shifts the amounts by one: entry i of ColonnesC20 is
    // table column i + 1.
    QList<TColonneSection> colonnes{
        {QStringLiteral("NUMERO_COMPTE_C20"), QStringLiteral("Compte"), LargeurCompte}};
    for (const TColonneC20& c : ColonnesC20)
        colonnes.append({QString::fromLatin1(c.Nom), QString::fromUtf8(c.Titre), LargeurMontant, true});
    m_tableauC20 = std::make_unique<TTableauSection>(
        region, m_etatC20, QStringLiteral("ppSousRapportC20"), colonnes,
        QList<TSurTitreSection>{{QStringLiteral("Débit"), 1, 3}, {QStringLiteral("Crédit"), 4, 3}});

    // The line of the totals below the accounts, then the reminder.
    TBande& pied = m_tableauC20->Pied();
    // The footer's height before it grows is the top of the totals line. It has to be read before
    // the footer is enlarged by one line below, or the totals would start beneath the space made
    // for them.
    const Longueur hautTotal = pied.hauteur;
    TexteSection(pied, QStringLiteral("ppLTotalC20"), MargeSection, hautTotal, LargeurCompte, true)->texte =
        QStringLiteral("Total");
    // The labels are appended in the order of ColonnesC20, and EditerControle6 relies on it to
    // pair label i with total i. The + 1 skips the account column, so the first total stands under
    // table column 1.
    for (qsizetype i = 0; i < qsizetype(ColonnesC20.size()); ++i)
        m_totauxImprimesC20 << TexteSection(
            pied, QStringLiteral("ppLTotal") + QString::fromLatin1(ColonnesC20.at(size_t(i)).Nom),
            m_tableauC20->Gauche(int(i) + 1), hautTotal, LargeurMontant, true, Qt::AlignRight);
    pied.hauteur = hautTotal + LigneSection;
    TBande& sommaire = m_tableauC20->Sommaire();
    auto* rappel = sommaire.ajouter<TMemo>(QStringLiteral("ppRTCommentaireC20"), MargeSection, mm(1),
                                           m_tableauC20->Largeur(), LigneSection);
    rappel->police = PoliceSection();
    rappel->etirer = true;
    rappel->texte = QStringLiteral("Vérifiez si vous avez passé les dernières écritures de prise en charge : "
                                   "écritures de vente du dernier mois de fonctionnement et/ou écritures de "
                                   "destruction.");
    sommaire.hauteur = LigneSection + mm(2);
}

// Works from the case number stored for the control. With no account the table is masked and the
// totals are left alone, as they would not be seen; a case other than 1 or 2 hides the region.
void TControles6a22::EditerControle6(int numero) {
    switch (Module().Resultat(numero).Cas) {
    case 1:
        m_etatC20->texte = QStringLiteral("PAS D'ANOMALIE : Aucune écriture");
        m_tableauC20->Masquer();
        break;
    case 2:
        m_etatC20->texte = QStringLiteral("DES ECRITURES DE VALEURS INACTIVES ONT ETE DETECTEES.");
        // The table asks for each cell by row index and field name. Rows are read from
        // m_comptesC20 itself, so the list must stay unchanged while the table may still call
        // back. An unknown field gives an empty text.
        m_tableauC20->Afficher(int(m_comptesC20.size()), [this](int ligne, const QString& champ) {
            const TDonneesReportC20& compte = m_comptesC20.at(ligne);
            if (champ == QLatin1String("NUMERO_COMPTE_C20"))
                return compte.NumeroCompte;
            for (const TColonneC20& colonne : ColonnesC20)
                if (champ == QLatin1String(colonne.Nom))
                    return FormaterMontant(compte.*colonne.Champ);
            return QString();
        });
        for (qsizetype i = 0; i < m_totauxImprimesC20.size(); ++i)
            m_totauxImprimesC20.at(i)->texte = FormaterMontant(m_totauxC20.*ColonnesC20.at(size_t(i)).Champ);
        break;
    default:
        Module().MasquerRegion(numero);
        break;
    }
}

// ---- Control 16: fixed assets, amortisation and depreciation --------------------------------------------

void TControles6a22::AjouterLigneC17(const QString& compteI, const Montant& soldeI, const QString& compteA,
                                     const Montant& soldeA, bool anomalie) {
    // Builds one printed row. For an asset of 1000 and an amortisation of 400 the residual value
    // is 600; with an amortisation of 1200, or with either balance negative, the cell stays empty.
    // Equal balances pass the test and print a zero in the mask's format.
    TLigneC17 ligne;
    ligne.CompteI = compteI == ImmobilisationsC17 ? compteI + SaufC17 : compteI;
    ligne.SoldeI = soldeI;
    ligne.CompteA = compteA;
    ligne.SoldeA = soldeA;
    // The residual value means something only for positive balances, the amortisation not above the asset.
    if (soldeA <= soldeI && !soldeI.estNegatif() && !soldeA.estNegatif())
        ligne.Difference = TdmModeleModule::FormaterMontantMasque(soldeI - soldeA);
    // The caller decides on the anomaly, because the summary row and the pairs of roots are not
    // judged by the same rule.
    if (anomalie)
        ligne.Resultat = Anomalie;
    m_lignesC17.append(ligne);
}

quint8 TControles6a22::Controle16(int& cas) {
    // Cleared ahead of the early return, so that neither a note nor rows of an earlier run
    // survive.
    m_noteC17 = false;
    m_lignesC17.clear();
    if (m_etranger) {
        // The case number is set on this path alone; otherwise the caller's value is left as it
        // was, and EditerControle16 goes by the result.
        cas = 0;
        return ResultatSansObjet;
    }
    // The fixed assets and their amortisation by their authorisations, then each pair of roots of the
    // depreciation table by the accounts' numbers: debit balances of the assets, credit balances of
    // their amortisation and depreciation.
    TParametresSql parametres = CalculsSql::ParametresEtablissement();
    parametres.insert(QStringLiteral(":IMMOB"), QStringLiteral("IMMOB"));
    parametres.insert(QStringLiteral(":AMDPI"), QStringLiteral("AMDPI"));
    // Template of a balance, %1 minus %2, over the accounts whose number begins with the root in
    // column %3 of DEPRECIATIONS: a root 281 takes in 2813 as well as 281 itself. The '%' of the
    // LIKE survives arg() because no digit follows it.
    const QString soldePrefixe = QStringLiteral(
        "(SELECT CAST(SUM(IFNULL(LEC.%1, 0) - IFNULL(LEC.%2, 0)) AS DECIMAL(19,5))"
        " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
        " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CCG.NUMERO LIKE CONCAT(DEP.%3, '%'))");
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    // The first SELECT has sums and no GROUP BY, so it gives exactly one row even without entries,
    // and the printed table has at least that one. Its RANG of 0 puts it ahead of the pairs
    // through ORDER BY 1, provided the ranks in DEPRECIATIONS are above 0. Each CASE leaves the
    // other authorisation's lines NULL, which SUM ignores.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT 0 AS RANG, '' AS VALEUR_INITIALE, '' AS DEPRECIATION,"
            " CAST(SUM(CASE WHEN AUC.AUTORISATION_ID = :IMMOB"
            " THEN IFNULL(LEC.DEBIT, 0) - IFNULL(LEC.CREDIT, 0) END) AS DECIMAL(19,5)),"
            " CAST(SUM(CASE WHEN AUC.AUTORISATION_ID = :AMDPI"
            " THEN IFNULL(LEC.CREDIT, 0) - IFNULL(LEC.DEBIT, 0) END) AS DECIMAL(19,5))"
            " FROM COMPTES_CG CCG JOIN AUTORISE_COMPTE AUC ON AUC.COMPTE_REFERENCE_ID = "
            "CCG.COMPTE_REFERENCE_ID"
            " AND AUC.AUTORISATION_ID IN (:IMMOB, :AMDPI)"
            " JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
            " UNION ALL SELECT DEP.RANG, DEP.VALEUR_INITIALE, DEP.DEPRECIATION, %1, %2 FROM DEPRECIATIONS DEP"
            " ORDER BY 1")
            .arg(soldePrefixe.arg(QStringLiteral("DEBIT"), QStringLiteral("CREDIT"),
                                  QStringLiteral("VALEUR_INITIALE")),
                 soldePrefixe.arg(QStringLiteral("CREDIT"), QStringLiteral("DEBIT"),
                                  QStringLiteral("DEPRECIATION"))),
        parametres);
    quint8 resultat = ResultatSansAnomalie;
    while (TdmModeleModule::Suivant(requete)) {
        const Montant valeur = MontantColonne(requete, 3);
        const Montant depreciation = MontantColonne(requete, 4);
        bool anomalie = false;
        // Rank 0 marks the summary row, whose texts come from the constants since the query leaves
        // them empty.
        if (requete.value(0).toInt() == 0) {
            // The summary row fails only when the amortisation exceeds the assets; a negative
            // balance alone is accepted. This row also decides by itself whether the note is
            // printed.
            anomalie = depreciation > valeur;
            m_noteC17 = anomalie;
            AjouterLigneC17(ImmobilisationsC17, valeur, AmortissementsC17, depreciation, anomalie);
        } else {
            // A pair is stricter. Assets of -50 with a depreciation of -80 are an anomaly here,
            // though the summary row would let the same figures pass.
            anomalie = valeur.estNegatif() || depreciation.estNegatif() || depreciation > valeur;
            AjouterLigneC17(DroiteSansBlancs(requete.value(1).toString()), valeur,
                            DroiteSansBlancs(requete.value(2).toString()), depreciation, anomalie);
        }
        // One faulty row is enough and later rows never lower the result again. This control does
        // not return the blocking result.
        if (anomalie)
            resultat = ResultatNonBloquant;
    }
    return resultat;
}

// Builds one of two layouts. Abroad there is just the "SANS OBJET" line, and the heading, table,
// status and note are not created; that is why EditerControle16 must return before using them.
void TControles6a22::ConstruireSectionC17() {
    TRegion& region = Module().Region(16);
    TMemo& titre = Module().TitreRegion(16);
    if (m_etranger) {
        m_etatC21E = TexteSection(region, QStringLiteral("ppRTEtatC21E"), MargeSection,
                                  titre.haut + titre.hauteur, 0, true);
        m_etatC21E->sous = &titre;
        m_etatC21E->texte = QStringLiteral("SANS OBJET");
        return;
    }
    m_enteteC17 =
        TexteSection(region, QStringLiteral("ppLEnteteC17"), MargeSection, titre.haut + titre.hauteur);
    m_enteteC17->sous = &titre;
    m_enteteC17->texte = QStringLiteral("Cohérence des valeurs nettes comptables des immobilisations");
    m_tableauC17 = std::make_unique<TTableauSection>(
        region, m_enteteC17, QStringLiteral("ppSousRapportC17"),
        QList<TColonneSection>{
            {QStringLiteral("COMPTEI_C17"), QStringLiteral("Compte"), mm(45)},
            {QStringLiteral("SOLDEI_C17"), QStringLiteral("Solde débiteur"), mm(32), true},
            {QStringLiteral("COMPTEA_C17"), QStringLiteral("Compte"), mm(25)},
            {QStringLiteral("SOLDEA_C17"), QStringLiteral("Solde créditeur"), mm(32), true},
            {QStringLiteral("DIFFERENCE_C17"), QStringLiteral("Valeur résiduelle"), mm(32), true},
            {QStringLiteral("RESULTAT_C17"), QStringLiteral("Résultat"), mm(30)}},
        QList<TSurTitreSection>{{QStringLiteral("Immobilisations"), 0, 2},
                                {QStringLiteral("Amortissements"), 2, 2}});
    // The status and the note go into the table's summary band, so they follow the last row. Its
    // height is a 1 mm margin, two text lines and 1 mm below.
    TBande& sommaire = m_tableauC17->Sommaire();
    m_etatC17 = TexteSection(sommaire, QStringLiteral("ppLEtatC17"), MargeSection, mm(1), 0, true);
    m_noteImprimeeC17 =
        TexteSection(sommaire, QStringLiteral("ppLNoteC17"), MargeSection, mm(1) + LigneSection);
    m_noteImprimeeC17->texte = QStringLiteral(
        "Anomalies : amortissement et dépréciation supérieurs à la valeur initiale des biens immobilisés");
    m_noteImprimeeC17->sous = m_etatC17;
    sommaire.hauteur = 2 * LigneSection + mm(2);
}

void TControles6a22::EditerControle16(int numero) {
    // This test comes first because the table and labels used further down exist only in the other
    // layout.
    if (m_etranger) {
        // Abroad the control is not applicable; the edition whose network code is 0 prints nothing of it.
        if (CodeReseau == 0)
            Module().MasquerRegion(numero);
        return;
    }
    const quint8 resultat = Module().Resultat(numero).Resultat;
    if (resultat != ResultatSansAnomalie && resultat != ResultatNonBloquant) {
        Module().MasquerRegion(numero);
        return;
    }
    // The amounts go through the masked format, while the residual value and the result were
    // already made into texts by AjouterLigneC17 and are returned as they stand, empty when they
    // do not apply.
    m_tableauC17->Afficher(int(m_lignesC17.size()), [this](int index, const QString& champ) {
        const TLigneC17& ligne = m_lignesC17.at(index);
        if (champ == QLatin1String("COMPTEI_C17"))
            return ligne.CompteI;
        if (champ == QLatin1String("SOLDEI_C17"))
            return TdmModeleModule::FormaterMontantMasque(ligne.SoldeI);
        if (champ == QLatin1String("COMPTEA_C17"))
            return ligne.CompteA;
        if (champ == QLatin1String("SOLDEA_C17"))
            return TdmModeleModule::FormaterMontantMasque(ligne.SoldeA);
        if (champ == QLatin1String("DIFFERENCE_C17"))
            return ligne.Difference;
        if (champ == QLatin1String("RESULTAT_C17"))
            return ligne.Resultat;
        return QString();
    });
    // Even without an anomaly the rows are printed and the text asks for them to be checked.
    m_etatC17->texte = resultat == ResultatNonBloquant ? QStringLiteral("ANOMALIE(S) NON BLOQUANTE(S)")
                                                       : QStringLiteral("PAS D'ANOMALIE : A vérifier");
    // The note follows the summary row. When only a pair of roots fails, the status reports
    // anomalies and the note stays hidden.
    m_noteImprimeeC17->visible = m_noteC17;
}

// ---- Control 21: stock variations ------------------------------------------------------------------------

quint8 TControles6a22::Controle21(int&) {
    // Emptied before the early return below, so a control that cannot be carried out keeps no rows
    // from a previous run.
    m_lignesC21.clear();
    // Classes 6 and 7 balanced by hand: the variation accounts no longer show the year's movements.
    if (EtablissementCourant->Ordanel.SoldeManuel())
        return ResultatNonBloquant;

    // The stock table's pairs of the establishment (its variation account of class 6, then of class 7,
    // and the accounts of each stock reference account), with the year's sums of both accounts in the
    // same round trip: the variation account without the class 6/7 closing entries, the stock account with
    // them.
    TParametresSql parametres = CalculsSql::ParametresEtablissement();
    parametres.insert(QStringLiteral(":CLASSE_6"), QStringLiteral("6%"));
    parametres.insert(QStringLiteral(":CLASSE_7"), QStringLiteral("7%"));
    // Template of one year's sum: %1 is the amount column, %2 the alias of the account, %3 the
    // origins to leave out. The origins are put in as quoted literals because one bound parameter
    // cannot stand for a list. The IS NULL test is needed: NULL NOT IN (...) is not true in SQL,
    // and entries without an origin would drop out.
    const QString somme = QStringLiteral(
        "(SELECT CAST(SUM(LEC.%1) AS DECIMAL(19,5)) FROM LIGNES_ECRITURES LEC JOIN ECRITURES ECR"
        " ON ECR.ECRITURE_ID = LEC.ECRITURE_ID AND (ECR.ORIGINE IS NULL OR ECR.ORIGINE NOT IN (%3))"
        " WHERE LEC.COMPTE_CG_ID = %2.COMPTE_CG_ID)");
    const QString variation = QStringLiteral("'BE', 'VZ'");
    const QString stock = QStringLiteral("'BE'");
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    // Gives one row per variation account and stock account, so the variation's sums in columns 2
    // and 3 come back on each row of its group. The ORDER BY keeps a group's rows together, which
    // the loop below depends on.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT SEC.NUMERO_CPT_REF, SEC.NUMERO_CPT_REF_PLAN, %1, %2, %3, %4"
                       " FROM STOCKS_ENCOURS SEC"
                       " JOIN COMPTES_REFERENCES_PLAN CRP ON CRP.NUMERO = SEC.NUMERO_CPT_REF_PLAN"
                       " JOIN COMPTES_CG CCG ON CCG.COMPTE_REFERENCE_ID = CRP.COMPTE_REFERENCE_ID"
                       " AND CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " JOIN COMPTES_CG CCG2 ON CCG2.NUMERO = SEC.NUMERO_CPT_REF"
                       " AND CCG2.ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " WHERE SEC.NUMERO_CPT_REF LIKE :CLASSE_6 OR SEC.NUMERO_CPT_REF LIKE :CLASSE_7"
                       " ORDER BY SEC.NUMERO_CPT_REF, SEC.NUMERO_CPT_REF_PLAN")
            .arg(somme.arg(QStringLiteral("DEBIT"), QStringLiteral("CCG2"), variation),
                 somme.arg(QStringLiteral("CREDIT"), QStringLiteral("CCG2"), variation),
                 somme.arg(QStringLiteral("DEBIT"), QStringLiteral("CCG"), stock),
                 somme.arg(QStringLiteral("CREDIT"), QStringLiteral("CCG"), stock)),
        parametres);

    // Each variation account with the stock accounts of its references: the variation's movements must
    // be the stocks' the other way round.
    struct TGroupeStocks {
        // VD and VC are the debit and credit of the variation account; SD and SC add up those of
        // its stock accounts. An empty Variation means that no group is open.
        QString Variation;
        QString Stock;
        Montant VD, VC, SD, SC;
    };
    TGroupeStocks groupe;
    // Closes the open group and keeps a row only if the two sides do not mirror each other. A
    // variation debited by 300 wants its stocks credited by 300 net: a net credit of 250 gives a
    // row with a difference of 50. It is called before the first group too, where the empty
    // Variation makes it do nothing but reset.
    const auto fermer = [this, &groupe] {
        const TGroupeStocks& g = groupe;
        if (!g.Variation.isEmpty() && g.SC - g.SD != g.VD - g.VC) {
            TLigneC21 ligne;
            ligne.NumeroCompte67 = g.Variation;
            ligne.SoldeCredit67 = TdmTavoModIB::CalculerSolde(1, g.VD, g.VC);
            ligne.SoldeDebit67 = TdmTavoModIB::CalculerSolde(0, g.VD, g.VC);
            // A group may hold several stock accounts, so the row shows just the first two
            // characters of the last one read.
            ligne.NumeroCompte3 = g.Stock.left(2);
            ligne.SoldeCredit3 = TdmTavoModIB::CalculerSolde(1, g.SD, g.SC);
            ligne.SoldeDebit3 = TdmTavoModIB::CalculerSolde(0, g.SD, g.SC);
            const Montant mouvementVariation = (g.VD - g.VC).valeurAbsolue();
            const Montant mouvementStock = (g.SD - g.SC).valeurAbsolue();
            // Both sides moving the same way cannot offset each other, so the distance is the sum:
            // stocks debited by 300 against a variation also debited by 300 give 600. If one side
            // is zero, neither comparison holds and the difference is the other side's amount.
            const bool memeSens = (g.VC < g.VD && g.SC < g.SD) || (g.VC > g.VD && g.SC > g.SD);
            ligne.Difference = memeSens ? mouvementVariation + mouvementStock
                                        : (mouvementVariation - mouvementStock).valeurAbsolue();
            m_lignesC21.append(ligne);
        }
        // Resets the sums so the next group's stocks start afresh; g refers to this same object
        // and must not be read after this.
        groupe = {};
    };
    while (TdmModeleModule::Suivant(requete)) {
        const QString numeroVariation = requete.value(0).toString();
        // The variation's amounts are taken once, on the group's first row. Adding them per row
        // would count them three times for an account with three stock accounts.
        if (numeroVariation != groupe.Variation) {
            fermer();
            groupe.Variation = numeroVariation;
            groupe.VD = MontantColonne(requete, 2);
            groupe.VC = MontantColonne(requete, 3);
        }
        groupe.Stock = requete.value(1).toString();
        groupe.SD += MontantColonne(requete, 4);
        groupe.SC += MontantColonne(requete, 5);
    }
    // The loop closes a group only when the next one starts, so the last one has to be closed here
    // or its difference would be lost. With no rows at all this adds nothing.
    fermer();
    return m_lignesC21.isEmpty() ? ResultatSansAnomalie : ResultatBloquant;
}

// Prepares two status labels, one for an anomaly or an impossible control, one for a clean result;
// EditerControle21 shows one of them at a time. The column names given here are the keys its
// callback compares, so both must change together.
void TControles6a22::ConstruireSectionC21() {
    TRegion& region = Module().Region(21);
    TMemo& titre = Module().TitreRegion(21);
    m_etatC21 =
        TexteSection(region, QStringLiteral("ppLEtatC21"), MargeSection, titre.haut + titre.hauteur, 0, true);
    m_etatC21->sous = &titre;
    m_pasDAnomalieC21 =
        TexteSection(region, QStringLiteral("ppRTEtatC21"), MargeSection, m_etatC21->haut + LigneSection);
    m_pasDAnomalieC21->sous = m_etatC21;
    const QString debiteur = QStringLiteral("Solde Op.\nex. débiteur");
    const QString crediteur = QStringLiteral("Solde Op.\nex. créditeur");
    m_tableauC21 = std::make_unique<TTableauSection>(
        region, m_pasDAnomalieC21, QStringLiteral("ppSousRapportC21"),
        QList<TColonneSection>{{QStringLiteral("NUMEROCOMPTE3"), QStringLiteral("Comptes"), mm(25)},
                               {QStringLiteral("SOLDEDEBIT3"), debiteur, mm(30), true},
                               {QStringLiteral("SOLDECREDIT3"), crediteur, mm(30), true},
                               {QStringLiteral("NUMEROCOMPTE67"), QStringLiteral("Comptes"), mm(25)},
                               {QStringLiteral("SOLDEDEBIT67"), debiteur, mm(30), true},
                               {QStringLiteral("SOLDECREDIT67"), crediteur, mm(30), true},
                               {QStringLiteral("DIFFERENCE"), QStringLiteral("Différence"), mm(30), true}},
        QList<TSurTitreSection>{{QStringLiteral("Comptes de stock"), 0, 3},
                                {QStringLiteral("Comptes de variation de stock"), 3, 3}});
}

// The non-blocking result has a meaning of its own here: Controle21 returns it when classes 6 and
// 7 were balanced by hand, so it prints "impossible" and no rows.
void TControles6a22::EditerControle21(int numero) {
    const quint8 resultat = Module().Resultat(numero).Resultat;
    switch (resultat) {
    case ResultatBloquant:
        m_etatC21->texte = QStringLiteral("ANOMALIE BLOQUANTE");
        m_tableauC21->Afficher(int(m_lignesC21.size()), [this](int index, const QString& champ) {
            const TLigneC21& ligne = m_lignesC21.at(index);
            if (champ == QLatin1String("NUMEROCOMPTE3"))
                return ligne.NumeroCompte3;
            if (champ == QLatin1String("NUMEROCOMPTE67"))
                return ligne.NumeroCompte67;
            // Pairs the field names with this row's amounts, which are looked up in turn; a field
            // not among them ends in an empty text.
            const std::pair<const char*, Montant> montants[] = {{"SOLDEDEBIT3", ligne.SoldeDebit3},
                                                                {"SOLDECREDIT3", ligne.SoldeCredit3},
                                                                {"SOLDEDEBIT67", ligne.SoldeDebit67},
                                                                {"SOLDECREDIT67", ligne.SoldeCredit67},
                                                                {"DIFFERENCE", ligne.Difference}};
            for (const auto& [nom, montant] : montants)
                if (champ == QLatin1String(nom))
                    return SansZero(montant.versTexte(2));
            return QString();
        });
        break;
    case ResultatNonBloquant:
        m_etatC21->texte =
            QStringLiteral("CONTROLE IMPOSSIBLE : Solde des classes 6 et 7 effectué manuellement");
        m_tableauC21->Masquer();
        break;
    case ResultatSansAnomalie:
        m_tableauC21->Masquer();
        break;
    // Returns at once, since setting the labels' visibility below has no purpose in a hidden
    // region.
    default:
        Module().MasquerRegion(numero);
        return;
    }
    // Shown for the blocking anomaly and for the impossible control alike; the other label is its
    // exact opposite.
    m_etatC21->visible = resultat != ResultatSansAnomalie;
    m_pasDAnomalieC21->visible = resultat == ResultatSansAnomalie;
    m_pasDAnomalieC21->texte = AucuneAnomalie;
}

// ---- Control 22: prior-year accounts --------------------------------------------------------------------

quint8 TControles6a22::Controle22(int&) {
    m_comptesC22.clear();
    // An account's debit of the year and credit of the opening entries make one row.
    for (const TCompteFonction& compte : SelectComptesFonction({QStringLiteral("RCEXA")})) {
        // Only two of the row's four amounts are filled in; the opening debit and the year's
        // credit keep their defaults. An account whose only amounts are on those sides is not
        // listed.
        TDonneesReportC22 ligne;
        ligne.NumeroCompte = compte.Numero;
        ligne.LibelleCompte = compte.Libelle.trimmed();
        ligne.OperationsDebit = compte.DebitExercice();
        ligne.BilanEntreeCredit = compte.CreditOuverture;
        if (!ligne.OperationsDebit.estNul() || !ligne.BilanEntreeCredit.estNul())
            m_comptesC22.append(ligne);
    }
    // Sorts by number as text, so "1181" comes before "119". Numbers that differ only in case
    // count as equal and keep the order in which they were read.
    std::stable_sort(m_comptesC22.begin(), m_comptesC22.end(),
                     [](const TDonneesReportC22& a, const TDonneesReportC22& b) {
                         return a.NumeroCompte.compare(b.NumeroCompte, Qt::CaseInsensitive) < 0;
                     });
    // Any listed account is reported, but without blocking.
    return m_comptesC22.isEmpty() ? ResultatSansAnomalie : ResultatNonBloquant;
}

// Laid out like control 21, with two alternative status labels above the table. The field names
// end in C4, and EditerControle22 must compare these same spellings. The widths add up to 25 + 100
// + 4 x 30 = 245 mm.
void TControles6a22::ConstruireSectionC22() {
    TRegion& region = Module().Region(22);
    TMemo& titre = Module().TitreRegion(22);
    m_etatC22 =
        TexteSection(region, QStringLiteral("ppLEtatC22"), MargeSection, titre.haut + titre.hauteur, 0, true);
    m_etatC22->sous = &titre;
    m_pasDAnomalieC22 =
        TexteSection(region, QStringLiteral("ppRTEtatC22"), MargeSection, m_etatC22->haut + LigneSection);
    m_pasDAnomalieC22->sous = m_etatC22;
    m_tableauC22 = std::make_unique<TTableauSection>(
        region, m_pasDAnomalieC22, QStringLiteral("ppSousRapportC22"),
        QList<TColonneSection>{
            {QStringLiteral("NUMERO_COMPTE_C4"), QStringLiteral("Compte"), mm(25)},
            {QStringLiteral("LIBELLE_COMPTE_C4"), QStringLiteral("Libellé"), mm(100)},
            {QStringLiteral("BILAN_ENTREE_DEBIT_C4"), QStringLiteral("Débit"), mm(30), true},
            {QStringLiteral("BILAN_ENTREE_CREDIT_C4"), QStringLiteral("Crédit"), mm(30), true},
            {QStringLiteral("OPERATIONS_DEBIT_C4"), QStringLiteral("Débit"), mm(30), true},
            {QStringLiteral("OPERATIONS_CREDIT_C4"), QStringLiteral("Crédit"), mm(30), true}},
        QList<TSurTitreSection>{{QStringLiteral("Bilan d'entrée"), 2, 2},
                                {QStringLiteral("Opérations de l'exercice"), 4, 2}});
}

void TControles6a22::EditerControle22(int numero) {
    const quint8 resultat = Module().Resultat(numero).Resultat;
    switch (resultat) {
    case ResultatNonBloquant:
        m_etatC22->texte = QStringLiteral("ANOMALIE NON BLOQUANTE");
        m_tableauC22->Afficher(int(m_comptesC22.size()), [this](int index, const QString& champ) {
            const TDonneesReportC22& compte = m_comptesC22.at(index);
            if (champ == QLatin1String("NUMERO_COMPTE_C4"))
                return compte.NumeroCompte;
            if (champ == QLatin1String("LIBELLE_COMPTE_C4"))
                return compte.LibelleCompte;
            // The four amounts share one path: formatted, then blanked by SansZero if the text is
            // "0.00", so that a row shows the amounts that matter.
            const std::pair<const char*, Montant> montants[] = {
                {"BILAN_ENTREE_DEBIT_C4", compte.BilanEntreeDebit},
                {"BILAN_ENTREE_CREDIT_C4", compte.BilanEntreeCredit},
                {"OPERATIONS_DEBIT_C4", compte.OperationsDebit},
                {"OPERATIONS_CREDIT_C4", compte.OperationsCredit}};
            for (const auto& [nom, montant] : montants)
                if (champ == QLatin1String(nom))
                    return SansZero(FormaterMontant(montant));
            return QString();
        });
        break;
    case ResultatSansAnomalie:
        m_tableauC22->Masquer();
        break;
    default:
        Module().MasquerRegion(numero);
        return;
    }
    // Reached for the two expected results only, so exactly one of the labels is visible.
    m_etatC22->visible = resultat == ResultatNonBloquant;
    m_pasDAnomalieC22->visible = resultat == ResultatSansAnomalie;
    m_pasDAnomalieC22->texte = AucuneAnomalie;
}
