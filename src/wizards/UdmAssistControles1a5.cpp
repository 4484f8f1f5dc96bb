/*
 * Runs controls 1 to 5, which compare totals that should agree: the balance with the general
 * journal, the accounts with their cards, and the opening entries with their counterpart accounts.
 * The constructor builds the printed sections and registers a check and a print callback for each
 * control. A check stores its totals in members, sets a case number and returns a result. Printing
 * then picks its layout from the case kept by the module and takes its amounts from those members,
 * so it must follow a check of the same run. Controls 1 and 2 share their calculation and layout,
 * and differ only in the kind of values selected.
 */
#include "UdmAssistControles1a5.h"

#include "ChampsRequete.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

#include <algorithm>

using CalculsSql::MontantColonne;

namespace {

const QString SaisieAnormale = QStringLiteral("ANOMALIE BLOQUANTE : SAISIE ANORMALE DES BILANS D'ENTREE");
const QString Difference = QStringLiteral("Différence");

// Control 3: the block of an account, and the summary.
const Longueur HauteurBlocC9 = pouces(0.6771);
const Longueur HauteurSommaireC9 = pouces(0.3958);
const Longueur PasBlocC9 = pouces(0.16);

} // namespace

// Sections come first, registration last, so that no callback can be called before the elements it
// fills exist. The callbacks capture this, so the object must live as long as the module may call
// them.
TControles1a5::TControles1a5(TdmAssistControles& module) : TGroupeControles(module) {
    m_sectionC1 =
        TSectionCadres::Construire(module, 1, QStringLiteral("ppRegionC1_Ok"),
                                   QStringLiteral("ppRegionC1_Ano"), QStringLiteral("ppRTEtatC1"), 1);
    m_sectionC2 =
        TSectionCadres::Construire(module, 2, QStringLiteral("ppRegionC2_Ok"),
                                   QStringLiteral("ppRegionC2_Ano"), QStringLiteral("ppRTEtatC2"), 2);
    ConstruireSectionC9();
    // Element names do not follow the control numbers: control 3 uses C9, control 4 uses C3 and
    // control 5 uses C4. Search by the registered number, not by the name.
    m_sectionC4 =
        TSectionCadres::Construire(module, 4, QStringLiteral("ppShapeC3_OK"), QStringLiteral("ppShapeC3_Ano"),
                                   QStringLiteral("ppRTEtatC3"), 3);
    m_sectionC5 =
        TSectionCadres::Construire(module, 5, QStringLiteral("ppShapeC4_OK"), QStringLiteral("ppShapeC4_Ano"),
                                   QStringLiteral("ppRTEtatC4"), 4);

    module.DefinirControle(
        1, [this](int& cas) { return Controle1(cas); }, [this](int n) { EditerControle1(n); });
    module.DefinirControle(
        2, [this](int& cas) { return Controle2(cas); }, [this](int n) { EditerControle2(n); });
    module.DefinirControle(
        3, [this](int& cas) { return Controle3(cas); }, [this](int n) { EditerControle3(n); });
    module.DefinirControle(
        4, [this](int& cas) { return Controle4(cas); }, [this](int n) { EditerControle4(n); });
    module.DefinirControle(
        5, [this](int& cas) { return Controle5(cas); }, [this](int n) { EditerControle5(n); });
}

// ---- Controls 1 and 2: the balance and the general journal ------------------------------------------------

void TControles1a5::SommerBalanceJournal(const QString& valeurs, TTotauxBalanceJournal& t) {
    // One pass over the establishment's lines gives the balance and the lines of the entries not yet in a
    // printed journal; a printed journal's total is both its debit total and its credit total.
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    // Both subqueries are aggregates without grouping, so each gives exactly one row and their
    // cross product is one row too, even for an establishment without entries. The CASE has no
    // ELSE: lines already in a printed journal give null, which SUM ignores.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral("SELECT B.DEBIT, B.CREDIT, B.DEBIT_ATTENTE, B.CREDIT_ATTENTE, J.TOTAL FROM"
                       " (SELECT CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)) AS DEBIT, CAST(SUM(LEC.CREDIT) AS "
                       "DECIMAL(19,5)) AS CREDIT,"
                       " CAST(SUM(CASE WHEN ECR.JOURNAL_GENERAL_ID IS NULL THEN LEC.DEBIT END) AS "
                       "DECIMAL(19,5)) AS DEBIT_ATTENTE,"
                       " CAST(SUM(CASE WHEN ECR.JOURNAL_GENERAL_ID IS NULL THEN LEC.CREDIT END) AS "
                       "DECIMAL(19,5)) AS CREDIT_ATTENTE"
                       " FROM ECRITURES ECR JOIN LIGNES_ECRITURES LEC ON LEC.ECRITURE_ID = ECR.ECRITURE_ID"
                       " WHERE ECR.ETABLISSEMENT_ID = :ETABLISSEMENT AND ECR.VALEURS = :VALEURS) B,"
                       " (SELECT CAST(SUM(TOTAL) AS DECIMAL(19,5)) AS TOTAL FROM JOURNAUX_GENERAUX"
                       " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT AND VALEURS = :VALEURS) J"),
        {{QStringLiteral(":ETABLISSEMENT"), EtablissementCourant->Id},
         {QStringLiteral(":VALEURS"), valeurs}});
    // Cleared before the read, so that totals of an earlier run do not survive if no row comes
    // back.
    t = {};
    if (!TdmModeleModule::Suivant(requete))
        return;
    // The same amount goes to both sides, so an unbalanced journal can only come from entries
    // still waiting to be printed. With journals of 1000 and waiting lines of 100 debit and 90
    // credit, D2 is 1100 and C2 is 1090.
    const Montant journaux = MontantColonne(requete, 4);
    t.D1 = MontantColonne(requete, 0);
    t.C1 = MontantColonne(requete, 1);
    t.D2 = MontantColonne(requete, 2) + journaux;
    t.C2 = MontantColonne(requete, 3) + journaux;
}

// D1 and C1 are the balance, D2 and C2 the journal. The tests run from the strictest to the
// loosest, and each relies on the earlier ones having failed, so their order matters. The result
// is blocking exactly when the balance itself is unbalanced, in cases 3 and 5; a fault in the
// journal alone does not block.
quint8 TControles1a5::ControleBalanceJournal(const QString& valeurs, TTotauxBalanceJournal& t, int& cas) {
    SommerBalanceJournal(valeurs, t);
    const bool balanceEquilibree = t.D1 == t.C1;
    const bool journalEquilibre = t.D2 == t.C2;
    // The three equalities chain together, so all four totals are the same amount.
    if (balanceEquilibree && t.C1 == t.D2 && journalEquilibre) {
        cas = 1;
        return ResultatSansAnomalie;
    }
    // Each side is balanced but the amounts differ, for example 500 and 500 in the balance against
    // 480 and 480 in the journal.
    if (balanceEquilibree && journalEquilibre) {
        cas = 2;
        return ResultatNonBloquant;
    }
    // The balance must be the unbalanced one here, since the previous test would have caught two
    // balanced sides.
    if (journalEquilibre) {
        cas = 3;
        return ResultatBloquant;
    }
    // The journal is known to be unbalanced at this point; the balance is sound, so the result
    // does not block.
    if (balanceEquilibree) {
        cas = 4;
        return ResultatNonBloquant;
    }
    cas = 5;
    return ResultatBloquant;
}

// The code "G" selects the entries that EditerControle1 prints as "générales"; "I" plays the same
// part for control 2 and "inactives". Each control keeps its own totals, so one can run without
// disturbing the other's printing.
quint8 TControles1a5::Controle1(int& cas) {
    return ControleBalanceJournal(QStringLiteral("G"), m_c1, cas);
}

quint8 TControles1a5::Controle2(int& cas) {
    return ControleBalanceJournal(QStringLiteral("I"), m_c2, cas);
}

// Each case prints only the totals that are distinct in it, so the rows depend on the equalities
// that ControleBalanceJournal has established.
void TControles1a5::EditerBalanceJournal(int numero, const TTotauxBalanceJournal& t, const QString& valeurs) {
    const TSectionCadres& section = numero == 1 ? m_sectionC1 : m_sectionC2;
    const QString journal = QStringLiteral("Total Journal des valeurs ") + valeurs;
    switch (Module().Resultat(numero).Cas) {
    case 1:
        // One amount is enough, as the four totals are equal.
        section.Afficher(Module(), false,
                         {{QStringLiteral("Total balance et Journal des valeurs ") + valeurs, t.D1}},
                         TextePasDAnomalie);
        break;
    case 2:
        // Debit stands for both sides, since each is balanced. The difference is absolute because
        // either total may be the larger: 500 against 480 prints 20.
        section.Afficher(
            Module(), true,
            {{QStringLiteral("Total Balance"), t.D1},
             {journal, t.D2},
             {Difference, (t.D1 - t.D2).valeurAbsolue()}},
            QStringLiteral("ANOMALIE NON BLOQUANTE : DISCORDANCE ENTRE LA BALANCE ET LE JOURNAL GENERAL"));
        break;
    case 3:
        // The journal is balanced in this case, so its debit total speaks for both sides; only the
        // balance needs two rows.
        section.Afficher(Module(), true,
                         {{QStringLiteral("Total Balance débit"), t.D1},
                          {QStringLiteral("Total Balance crédit"), t.C1},
                          {journal, t.D2}},
                         QStringLiteral("ANOMALIE BLOQUANTE : BALANCE DESEQUILIBREE"));
        break;
    case 4:
        // The reverse of case 3: one row for the balance and two for the journal.
        section.Afficher(Module(), true,
                         {{QStringLiteral("Total Balance"), t.D1},
                          {journal + QStringLiteral(" débit"), t.D2},
                          {journal + QStringLiteral(" crédit"), t.C2}},
                         QStringLiteral("ANOMALIE NON BLOQUANTE : JOURNAL GENERAL DESEQUILIBRE"));
        break;
    case 5:
        section.Afficher(Module(), true,
                         {{QStringLiteral("Total Balance débit"), t.D1},
                          {QStringLiteral("Total Balance crédit"), t.C1},
                          {journal + QStringLiteral(" débit"), t.D2},
                          {journal + QStringLiteral(" crédit"), t.C2}},
                         QStringLiteral("ANOMALIE BLOQUANTE : BALANCE ET JOURNAL GENERAL DESEQUILIBRES"));
        break;
    default:
        // A case number outside 1 to 5 hides the region rather than printing totals that no check
        // has classified.
        Module().MasquerRegion(numero);
        break;
    }
}

void TControles1a5::EditerControle1(int numero) {
    EditerBalanceJournal(numero, m_c1, QStringLiteral("générales"));
}

void TControles1a5::EditerControle2(int numero) {
    EditerBalanceJournal(numero, m_c2, QStringLiteral("inactives"));
}

// ---- Control 3: the balance and the account cards
// ------------------------------------------------------------

quint8 TControles1a5::Controle3(int& cas) {
    // The list outlives the check because printing reads it later, so it is emptied before each
    // run. The case stays at 1 until a first account differs.
    m_comptesC9.clear();
    cas = 1;
    const TParametresSql parametres{{QStringLiteral(":ETABLISSEMENT"), EtablissementCourant->Id}};
    // The last card of each account of the establishment (the card of highest number).
    QHash<int, std::pair<Montant, Montant>> dernieresFiches;
    QSqlQuery fiches(TdmModeleModule::ConnexionPrincipale());
    // The order of the card numbers is essential: insert replaces the value already held for an
    // account, so the card read last wins. Cards 1, 2 and 3 leave only the totals of card 3, which
    // are taken as cumulative.
    TdmModeleModule::Executer(
        fiches,
        QStringLiteral(
            "SELECT FDC.COMPTE_CG_ID, FDC.TOTAL_DEBITEUR, FDC.TOTAL_CREDITEUR"
            " FROM COMPTES_CG CCG JOIN FICHES_DE_COMPTE FDC ON FDC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT ORDER BY FDC.COMPTE_CG_ID, FDC.NUMERO_FICHE"),
        parametres);
    while (TdmModeleModule::Suivant(fiches))
        dernieresFiches.insert(fiches.value(0).toInt(),
                               {MontantColonne(fiches, 1), MontantColonne(fiches, 2)});

    // Per account with lines: the balance, and the lines not yet carried on a card.
    QSqlQuery comptes(TdmModeleModule::ConnexionPrincipale());
    // Starts from the lines, so an account that has cards but no lines is not compared. Columns 4
    // and 5 add up only the lines that have no card yet.
    TdmModeleModule::Executer(
        comptes,
        QStringLiteral(
            "SELECT CCG.COMPTE_CG_ID, CCG.NUMERO, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)),"
            " CAST(SUM(CASE WHEN LEC.FICHE_DE_COMPTE_ID IS NULL THEN LEC.DEBIT END) AS DECIMAL(19,5)),"
            " CAST(SUM(CASE WHEN LEC.FICHE_DE_COMPTE_ID IS NULL THEN LEC.CREDIT END) AS DECIMAL(19,5))"
            " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT GROUP BY CCG.COMPTE_CG_ID"),
        parametres);
    while (TdmModeleModule::Suivant(comptes)) {
        // An account without any card gets a pair of zero amounts. All its lines are then
        // uncarried, and the two sides agree by themselves.
        const auto fiche = dernieresFiches.value(comptes.value(0).toInt());
        TDonneesReportC9 ligne;
        ligne.NumeroCompte = DroiteSansBlancs(comptes.value(1).toString());
        ligne.DebitCompte = MontantColonne(comptes, 2);
        ligne.CreditCompte = MontantColonne(comptes, 3);
        // The last card plus the lines waiting for one must give back the account's total: a card
        // of 800 and waiting lines of 200 match a debit of 1000, and the account is skipped.
        ligne.DebitFiche = fiche.first + MontantColonne(comptes, 4);
        ligne.CreditFiche = fiche.second + MontantColonne(comptes, 5);
        if (ligne.DebitCompte == ligne.DebitFiche && ligne.CreditCompte == ligne.CreditFiche)
            continue;
        // Both differences are kept even if one is nil; the printed block uses the debit one to
        // choose its side.
        ligne.DifferenceDebit = (ligne.DebitCompte - ligne.DebitFiche).valeurAbsolue();
        ligne.DifferenceCredit = (ligne.CreditCompte - ligne.CreditFiche).valeurAbsolue();
        m_comptesC9 << ligne;
        cas = 2;
    }
    // In the order of the numbers as texts: "401" before "41".
    std::sort(
        m_comptesC9.begin(), m_comptesC9.end(),
        [](const TDonneesReportC9& a, const TDonneesReportC9& b) { return a.NumeroCompte < b.NumeroCompte; });
    // A discrepancy with the cards never blocks, however many accounts differ.
    return m_comptesC9.isEmpty() ? ResultatSansAnomalie : ResultatNonBloquant;
}

void TControles1a5::ConstruireSectionC9() {
    TRegion& region = Module().Region(3);
    TMemo& titre = Module().TitreRegion(3);
    // The text and the sub-report below start at the same height under the title, so only one of
    // them may be visible; EditerControle3 switches between them.
    m_etatC9Ok = TexteSection(region, QStringLiteral("ppRTEtatC9_Ok"), MargeSection,
                              titre.haut + titre.hauteur, 0, true);
    m_etatC9Ok->texte = TextePasDAnomalie;
    m_etatC9Ok->sous = &titre;

    // The accounts that differ, one block each, printed right after the section.
    m_sousRapportC9 =
        region.ajouter<TSousRapport>(QStringLiteral("ppSousRapportC9"), 0, titre.haut + titre.hauteur,
                                     mm(284), 0, TSousRapport::Mode::EnLigne);
    m_sousRapportC9->sous = &titre;
    TRapport& rapport = m_sousRapportC9->creerRapport();
    TBande& bloc = rapport.detail();
    bloc.hauteur = HauteurBlocC9;
    auto* regionAno =
        bloc.ajouter<TRegion>(QStringLiteral("ppRegionC9_Ano"), MargeSection, 0, LargeurCadre, HauteurBlocC9);
    auto* compte = TexteSection(*regionAno, QStringLiteral("pplCompteC9"), 0, 0, 0, true);
    compte->texte = QStringLiteral("Compte : ");
    // This field is fed by the data source that EditerControle3 installs, whereas the captions and
    // amounts under it are written by the handler before each block is printed.
    auto* numero = regionAno->ajouter<TTexteDonnee>(QStringLiteral("ppDBNumCompteC9"), mm(18), 0, mm(40),
                                                    QStringLiteral("NUMERO_COMPTE_C9"));
    numero->police = PoliceSection(true);
    for (size_t i = 0; i < m_blocC9.size(); ++i) {
        // The row index is raised by one to leave the first line to the account number.
        const Longueur haut = PasBlocC9 * static_cast<Longueur>(i + 1);
        const QString suffixe = QStringLiteral("C9_") + QString::number(i + 1);
        m_blocC9.at(i).Libelle = TexteSection(*regionAno, QStringLiteral("pplLib") + suffixe,
                                              GaucheLibelleCadre, haut, LargeurLibelleCadre);
        TexteSection(*regionAno, QStringLiteral("pplDeuxPoints") + suffixe, GaucheDeuxPointsCadre, haut)
            ->texte = QStringLiteral(" : ");
        m_blocC9.at(i).Montant =
            TexteSection(*regionAno, QStringLiteral("pplMnt") + suffixe, GaucheMontantCadre, haut,
                         LargeurMontantCadre, false, Qt::AlignRight);
    }
    // The debit block when the debit differs, otherwise the credit block.
    bloc.avantImpression = [this](const TEtatImpression& etat) {
        // The handler runs at printing time and reads the list as it is then; the test guards
        // against a record outside the list.
        const int index = etat.enregistrement();
        if (index < 0 || index >= m_comptesC9.size())
            return;
        const TDonneesReportC9& ligne = m_comptesC9.at(index);
        // A listed account has at least one difference that is not nil, so when the debit one is
        // nil the credit one has something to show.
        const bool debit = !ligne.DifferenceDebit.estNul();
        const std::array<std::pair<QString, Montant>, 3> rangees =
            debit ? std::array<std::pair<QString, Montant>, 3>{{{QStringLiteral("Total débit de la balance"),
                                                                 ligne.DebitCompte},
                                                                {QStringLiteral("Fiche de compte débit"),
                                                                 ligne.DebitFiche},
                                                                {Difference, ligne.DifferenceDebit}}}
                  : std::array<std::pair<QString, Montant>, 3>{
                        {{QStringLiteral("Total crédit de la balance"), ligne.CreditCompte},
                         {QStringLiteral("Fiche de compte crédit"), ligne.CreditFiche},
                         {Difference, ligne.DifferenceCredit}}};
        // The same three pairs of labels are rewritten for each account, which is why this has to
        // happen before each block and not once.
        for (size_t i = 0; i < rangees.size(); ++i) {
            m_blocC9.at(i).Libelle->texte = rangees.at(i).first;
            m_blocC9.at(i).Montant->texte = FormaterMontant(rangees.at(i).second);
        }
    };
    // The state text belongs to the sub-report's summary, so it comes after the last account and
    // is hidden along with the sub-report.
    TBande& sommaire = rapport.sommaire();
    sommaire.hauteur = HauteurSommaireC9;
    TexteSection(sommaire, QStringLiteral("ppRTEtatC9_Ano"), MargeSection, mm(2), 0, true)->texte =
        QStringLiteral("ANOMALIE(S) NON BLOQUANTE(S)");
}

void TControles1a5::EditerControle3(int numero) {
    switch (Module().Resultat(numero).Cas) {
    case 1:
        // Both flags are set in each case, because the elements keep the visibility of the
        // previous printing.
        m_etatC9Ok->visible = true;
        m_sousRapportC9->visible = false;
        break;
    case 2:
        m_etatC9Ok->visible = false;
        m_sousRapportC9->visible = true;
        // The number of rows is fixed when the source is created, while the values are read from
        // the member list on demand. After a new check, this must run again to match the new list.
        m_sousRapportC9->rapport()->definirSource(std::make_shared<TSourceCode>(
            static_cast<int>(m_comptesC9.size()), [this](int index, const QString& champ) -> QVariant {
                if (index < 0 || index >= m_comptesC9.size())
                    return QString();
                const TDonneesReportC9& ligne = m_comptesC9.at(index);
                if (champ == QLatin1String("NUMERO_COMPTE_C9"))
                    return ligne.NumeroCompte;
                const std::pair<const char*, Montant> montants[] = {
                    {"DEBIT_COMPTE_C9", ligne.DebitCompte},
                    {"DEBIT_FICHE_C9", ligne.DebitFiche},
                    {"CREDIT_COMPTE_C9", ligne.CreditCompte},
                    {"CREDIT_FICHE_C9", ligne.CreditFiche},
                    {"DIFFERENCE_DEB_C9", ligne.DifferenceDebit},
                    {"DIFFERENCE_CRED_C9", ligne.DifferenceCredit}};
                // A field name that is not in the table falls through to an empty string.
                for (const auto& [nom, montant] : montants)
                    if (champ == QLatin1String(nom))
                        return FormaterMontant(montant);
                return QString();
            }));
        break;
    default:
        Module().MasquerRegion(numero);
        break;
    }
}

// ---- Controls 4 and 5: the opening entries
// --------------------------------------------------------------------

quint8 TControles1a5::Controle4(int& cas) {
    // Compares two sets of movements: A is the BLOUV account, whatever the origin, and B the
    // entries of origin BE on the other accounts. EditerControle4 prints A as account 890.
    TdmAssistControles& m = Module();
    const TFiltreOrigine ouverture = TFiltreOrigine::Seulement(QStringLiteral("BE"));
    m.SommerMouvements(m_aD, m_aC, TSelectionMouvements::Fonction, QStringLiteral("BLOUV"),
                       TFiltreOrigine::Toutes());
    // Takes all the accounts for the BE origin; those that must not count are summed separately
    // and subtracted below.
    m.SommerMouvements(m_bD, m_bC, TSelectionMouvements::Aucune, QStringList(), ouverture);
    Montant horsD;
    Montant horsC;
    m.SommerMouvements(horsD, horsC, TSelectionMouvements::Fonction,
                       {QStringLiteral("VALIN"), QStringLiteral("BLCLO"), QStringLiteral("BLOUV")},
                       ouverture);
    // Removes the VALIN, BLCLO and BLOUV accounts from B. Leaving BLOUV in would put the account
    // on both sides of the comparison.
    m_bD -= horsD;
    m_bC -= horsC;
    // The chain makes all four totals equal: A and B are each balanced, and for the same amount.
    if (m_aD == m_aC && m_aC == m_bD && m_bD == m_bC) {
        cas = 1;
        return ResultatSansAnomalie;
    }
    // Case 2 is the mirror image: with 1000 debit and 900 credit in A, B has 900 debit and 1000
    // credit. The entries and the account agree with each other but neither is balanced. Whatever
    // breaks this symmetry is case 3, and both block.
    cas = m_aD == m_bC && m_aC == m_bD && m_aD != m_aC ? 2 : 3;
    return ResultatBloquant;
}

void TControles1a5::EditerControle4(int numero) {
    switch (Module().Resultat(numero).Cas) {
    case 1:
        // All four totals are equal here, so one amount represents the entries and account 890
        // alike.
        m_sectionC4.Afficher(Module(), false,
                             {{QStringLiteral("Total Bilans d'entrée et compte 890"), m_aD.valeurAbsolue()}},
                             TextePasDAnomalie);
        break;
    case 2:
        // Each row stands for two equal totals, one from A and one from B. As B's debit equals A's
        // credit, the difference is also the imbalance of A: 1000 and 900 give 100.
        m_sectionC4.Afficher(
            Module(), true,
            {{QStringLiteral("Total Crédit bilans d'entrée et débit du 890"), m_aD.valeurAbsolue()},
             {QStringLiteral("Total Débit bilans d'entrée et crédit du 890"), m_aC.valeurAbsolue()},
             {Difference, (m_aD - m_bD).valeurAbsolue()}},
            QStringLiteral("ANOMALIE BLOQUANTE : SAISIE INCOMPLETE DES BILANS D'ENTREE"));
        break;
    case 3:
        // No equality can be relied on in this case, so the four totals are printed separately.
        m_sectionC4.Afficher(Module(), true,
                             {{QStringLiteral("Total Débit des bilans d'entrée"), m_bD.valeurAbsolue()},
                              {QStringLiteral("Total Crédit des bilans d'entrée"), m_bC.valeurAbsolue()},
                              {QStringLiteral("Total Débit du compte 890"), m_aD.valeurAbsolue()},
                              {QStringLiteral("Total Crédit du compte 890"), m_aC.valeurAbsolue()}},
                             SaisieAnormale);
        break;
    default:
        Module().MasquerRegion(numero);
        break;
    }
}

quint8 TControles1a5::Controle5(int& cas) {
    TdmAssistControles& m = Module();
    const TFiltreOrigine ouverture = TFiltreOrigine::Seulement(QStringLiteral("BE"));
    // The P totals are the opening movements of the PCHAR accounts, and the V totals those of the
    // VALIN accounts.
    m.SommerMouvements(m_pD, m_pC, TSelectionMouvements::Fonction, QStringLiteral("PCHAR"), ouverture);
    // The taking-over account may also be an inactive-value account: it counts on its own side only.
    m.SommerMouvements(m_vD, m_vC, TSelectionMouvements::Fonction, QStringLiteral("VALIN"), ouverture,
                       {TConditionMouvements::HorsFonction, QStringLiteral("PCHAR")});
    // The comparison is crossed, since the two groups are each other's counterpart: a debit of 300
    // on the PCHAR accounts needs a credit of 300 on the VALIN ones, and the reverse. With no
    // opening movement at all, everything is zero and the control passes.
    if (m_vC == m_pD && m_vD == m_pC) {
        cas = 1;
        return ResultatSansAnomalie;
    }
    cas = 2;
    return ResultatBloquant;
}

void TControles1a5::EditerControle5(int numero) {
    switch (Module().Resultat(numero).Cas) {
    case 1:
        // The rows go in equal pairs: the first two show the same amount, and so do the last two.
        m_sectionC5.Afficher(Module(), false,
                             {{QStringLiteral("Total Débit du compte de prise en charge"), m_pD},
                              {QStringLiteral("Total Crédit des bilans d'entrée"), m_vC},
                              {QStringLiteral("Total Crédit du compte de prise en charge"), m_pC},
                              {QStringLiteral("Total Débit des bilans d'entrée"), m_vD}},
                             TextePasDAnomalie);
        break;
    case 2:
        m_sectionC5.Afficher(Module(), true,
                             {{QStringLiteral("Total débit des bilans d'entrée"), m_vD},
                              {QStringLiteral("Total crédit des bilans d'entrée"), m_vC},
                              {QStringLiteral("Total Crédit du compte de prise en charge"), m_pC}},
                             SaisieAnormale);
        break;
    default:
        // Only cases 1 and 2 exist for this control; any other value hides its region.
        Module().MasquerRegion(numero);
        break;
    }
}
