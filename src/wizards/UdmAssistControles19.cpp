/*
 * Runs control 19 on the treasury and related accounts and prints its section of the report. The
 * constructor lays out the section and registers two callbacks with the module, one that checks
 * and one that prints. The check picks a branch by structure type, fills the account lists and
 * flags held as members, then reduces the flags to a result. Printing reads that result back from
 * the module and the rows from the members, so a check has to come first. An empty list hides its
 * table, and the state text is printed either under the title or in the summary of the expense or
 * class 5 table.
 */
#include "UdmAssistControles19.h"

#include "ChampsRequete.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmAssistControlesTableaux.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

#include <utility>

using CalculsSql::MontantColonne;

namespace {

const QString VerifierSoldes = QStringLiteral("Vérifier les soldes obtenus sur les documents correspondants");

// The document that supports a treasury balance, by the first root of the account's number that matches.
const std::pair<const char*, const char*> Justificatifs[] = {
    {"500", "Justificatif des placements fournis par le gestionnaire de fonds"},
    {"5112", "Bordereau des chèques bancaires remis à l'encaissement non crédités sur le compte DFT"},
    {"5113", "Bordereau des chèques vacances remis à l'encaissement non crédités sur le compte DFT"},
    {"5114", "Bordereau des tickets restaurants remis non crédités sur le compte DFT"},
    {"5115", "Cartes bancaires comptabilisées par le GIE carte bancaire et non créditées sur le compte DFT"},
    {"5116", "Prélèvements effectués non crédités sur le compte DFT"},
    {"5117", "Total des chèques ou des prélèvements rejetés"},
    {"5118", "Bordereau des autres valeurs à l'encaissement non créditées sur le compte DFT"},
    {"5151", "Nouveau solde du dernier avis d'opérations du trésor Principal"},
    {"531", "Solde de caisse du registre de trésorerie"},
    {"54", "Justificatif des avances"},
    {"585", "Justificatif des virements"},
};

// A row of an account whose balance (debit minus credit) is `solde`.
TDonneesReportC12 Ligne(const QString& numero, const QString& libelle, const Montant& solde) {
    // The sign moves into the flag: a balance of -12.50 becomes 12.50 with Crediteur true. A zero
    // balance stays on the debit side.
    TDonneesReportC12 ligne;
    ligne.NumeroCompte = DroiteSansBlancs(numero);
    ligne.LibelleCompte = libelle.trimmed();
    ligne.Solde = solde.valeurAbsolue();
    ligne.Crediteur = solde.estNegatif();
    return ligne;
}

// The suffix keeps the field names of the three tables apart. The reader built in EditerControle19
// must be given the same suffix, since it recognises a column by its full name.
QList<TColonneSection> Colonnes(const QString& suffixe, const QString& debit, const QString& credit) {
    return {{QStringLiteral("NUMERO_C12") + suffixe, QStringLiteral("Compte"), mm(25)},
            {QStringLiteral("LIBELLE_C12") + suffixe, QStringLiteral("Libellé"), mm(150)},
            {QStringLiteral("DEBIT_C12") + suffixe, debit, mm(40), true},
            {QStringLiteral("CREDIT_C12") + suffixe, credit, mm(40), true}};
}

} // namespace

// The section is built before the callbacks are registered, because EditerControle19 writes
// through the pointers that ConstruireSection sets. Both callbacks capture this, so the object
// must still exist whenever the module calls them.
TControle19::TControle19(TdmAssistControles& module) : TGroupeControles(module) {
    ConstruireSection();
    module.DefinirControle(
        19, [this](int& cas) { return Controle19(cas); }, [this](int n) { EditerControle19(n); });
}

// Defined here and not in the header, where TTableauSection is only declared: unique_ptr needs the
// complete type to delete its tables.
TControle19::~TControle19() = default;

QString TControle19::SelectLibelleCompteC12(const QString& numero) {
    // No root is the beginning of another, so the order of the table does not affect the answer.
    // "51151" matches "5115" and gets the bank card text; "5159" matches nothing.
    for (const auto& [racine, texte] : Justificatifs)
        if (numero.startsWith(QLatin1String(racine)))
            return QString::fromUtf8(texte);
    // An account without a known document gets an empty label in the treasury table, not its own
    // name.
    return QString();
}

// The case number is left untouched, as EditerControle19 works from the result and the members
// alone. Everything is reset first so that a second run does not add to the rows or flags of the
// previous one.
quint8 TControle19::Controle19(int&) {
    m_tresorerie.clear();
    m_pmecr.clear();
    m_classe5.clear();
    m_soldeVirco = Montant();
    m_virementsSoldes = true;
    m_creditBloquant = false;
    m_debitPmecr = false;
    m_classe5NonSoldee = false;
    m_marque = false;
    const int type = EtablissementCourant->TypeStructure;
    // Another structure type has nothing checked.
    if (type == 1 || type == 2)
        ControlerEtablissement();
    else if (type == 3)
        ControlerBudgetAnnexe();
    // One flag is enough to block. The flags that belong to the branch not taken keep their
    // neutral reset values, so the same test serves all structure types.
    if (!m_virementsSoldes || m_creditBloquant || m_debitPmecr || m_classe5NonSoldee)
        return ResultatBloquant;
    // A treasury row of any balance, even zero, asks for a verification. An annex budget never
    // fills this list, so it ends either blocking or without anomaly.
    return m_tresorerie.isEmpty() ? ResultatSansAnomalie : ResultatAVerifier;
}

void TControle19::ControlerEtablissement() {
    // Starts at false, unlike the reset value, because the loop below can only turn it to true.
    m_virementsSoldes = false;
    // The treasury accounts, the accounts of expenses to settle and the transfer accounts that have
    // lines, with their codes and balances, in the order of their numbers.
    TParametresSql parametres = CalculsSql::ParametresEtablissement();
    parametres.insert(QStringLiteral(":TRESO"), QStringLiteral("TRESO"));
    parametres.insert(QStringLiteral(":PMECR"), QStringLiteral("PMECR"));
    parametres.insert(QStringLiteral(":VIRCO"), QStringLiteral("VIRCO"));
    parametres.insert(QStringLiteral(":SBLQ"), QStringLiteral("SBLQ"));
    // The %1 is replaced by the name of a bound parameter, not by the code itself. Each use gives
    // a column that tells whether the account's reference account has that function.
    const QString fonction = QStringLiteral("EXISTS (SELECT 1 FROM FONCTION_COMPTE FOC WHERE"
                                            " FOC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
                                            " AND FOC.FONCTION_ID = %1)");
    const QString autorisation = QStringLiteral("EXISTS (SELECT 1 FROM AUTORISE_COMPTE AUC WHERE"
                                                " AUC.COMPTE_REFERENCE_ID = CCG.COMPTE_REFERENCE_ID"
                                                " AND AUC.AUTORISATION_ID = %1)");
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    // Columns 4 to 7 answer, in this order, TRESO, PMECR, VIRCO and SBLQ; the loop reads them by
    // position, so the arguments and the indexes must change together. The inner join leaves out
    // accounts without lines.
    TdmModeleModule::Executer(
        requete,
        QStringLiteral(
            "SELECT CCG.NUMERO, CCG.LIBELLE, CAST(SUM(LEC.DEBIT) AS DECIMAL(19,5)),"
            " CAST(SUM(LEC.CREDIT) AS DECIMAL(19,5)), %1, %2, %3, %4"
            " FROM COMPTES_CG CCG JOIN LIGNES_ECRITURES LEC ON LEC.COMPTE_CG_ID = CCG.COMPTE_CG_ID"
            " WHERE CCG.ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CCG.COMPTE_REFERENCE_ID IN"
            " (SELECT COMPTE_REFERENCE_ID FROM FONCTION_COMPTE WHERE FONCTION_ID IN (:TRESO, :PMECR)"
            " UNION SELECT COMPTE_REFERENCE_ID FROM AUTORISE_COMPTE WHERE AUTORISATION_ID = :VIRCO)"
            " GROUP BY CCG.COMPTE_CG_ID ORDER BY CCG.NUMERO")
            .arg(fonction.arg(QStringLiteral(":TRESO")), fonction.arg(QStringLiteral(":PMECR")),
                 autorisation.arg(QStringLiteral(":VIRCO")), autorisation.arg(QStringLiteral(":SBLQ"))),
        parametres);
    bool virements = false;
    while (TdmModeleModule::Suivant(requete)) {
        // Positive means a debit balance, negative a credit one; the tests below rely on this
        // sign.
        const Montant solde = MontantColonne(requete, 2) - MontantColonne(requete, 3);
        const QString numero = requete.value(0).toString();
        const QString libelle = requete.value(1).toString();
        // The three function tests are independent, not exclusive: an account that carries several
        // codes is handled under each of them.
        if (requete.value(4).toInt() != 0) {
            TDonneesReportC12 ligne = Ligne(numero, libelle, solde);
            // A treasury account in credit blocks when its plan says so; otherwise it is marked.
            if (ligne.Crediteur && requete.value(7).toInt() != 0) {
                m_creditBloquant = true;
            } else if (ligne.Crediteur) {
                // Marks the row and also asks for the explanatory note, which EditerControle19
                // prints only when a mark exists.
                m_marque = true;
                ligne.Marque = u'*';
            }
            m_tresorerie.append(ligne);
        }
        // Only a strict debit balance is abnormal here: 50 is listed and blocks, while 0 or -50
        // leaves no trace.
        if (requete.value(5).toInt() != 0 && solde > Montant()) {
            m_pmecr.append(Ligne(numero, libelle, solde));
            m_debitPmecr = true;
        }
        if (requete.value(6).toInt() != 0) {
            virements = true;
            m_virementsSoldes = m_virementsSoldes || solde.estNul();
            m_soldeVirco = solde;
        }
    }
    // With no transfer account there is nothing to settle, so the false set at the start must not
    // block.
    if (!virements)
        m_virementsSoldes = true;
}

void TControle19::ControlerBudgetAnnexe() {
    // Takes the accounts whose number begins with 5, whatever the origin of their entries.
    const QList<TMouvementsCompte> comptes =
        Module().SelectMouvements(TSelectionMouvements::PrefixeNumero, EtablissementCourant->Id,
                                  QStringLiteral("5"), TFiltreOrigine::Toutes());
    for (const TMouvementsCompte& compte : comptes) {
        const Montant solde = compte.Debit - compte.Credit;
        // A settled account is normal and is not listed, unlike in the treasury table, where zero
        // balances appear.
        if (solde.estNul())
            continue;
        m_classe5.append(Ligne(compte.Numero, compte.Libelle, solde));
        m_classe5NonSoldee = true;
    }
}

// Creates each element once, with its fixed captions; amounts, state texts and visibility are left
// to EditerControle19. The tables are built against the 581 row, which must therefore exist before
// them.
void TControle19::ConstruireSection() {
    TRegion& region = Module().Region(19);
    TMemo& titre = Module().TitreRegion(19);
    m_etat =
        TexteSection(region, QStringLiteral("ppLEtatC12"), MargeSection, titre.haut + titre.hauteur, 0, true);
    m_etat->sous = &titre;
    m_ligne581 = region.ajouter<TRegion>(QStringLiteral("ppRegionCompte581C12"), MargeSection,
                                         m_etat->haut + LigneSection, mm(180), LigneSection);
    m_ligne581->sous = m_etat;
    m_libelle581 = TexteSection(*m_ligne581, QStringLiteral("ppLCompte581C12"), 0, 0, mm(60));
    TexteSection(*m_ligne581, QStringLiteral("ppLDeuxPoints581C12"), mm(60), 0)->texte =
        QStringLiteral(" : ");
    m_montant581 =
        TexteSection(*m_ligne581, QStringLiteral("ppLMnt581C12"), mm(66), 0, mm(40), false, Qt::AlignRight);

    // A credit is the abnormal side for treasury accounts; the next table, for expenses to settle,
    // reverses the two captions.
    m_tableau = std::make_unique<TTableauSection>(
        region, m_ligne581, QStringLiteral("ppSousRapportC12"),
        Colonnes(QString(), QStringLiteral("Solde débiteur"), QStringLiteral("Solde créditeur anormal")),
        QList<TSurTitreSection>(), VerifierSoldes);
    auto* note = TexteSection(m_tableau->Sommaire(), QStringLiteral("ppLNoteC12"), MargeSection, mm(1));
    note->texte = QStringLiteral("(*) Les anomalies constatées aux comptes 5151 et 585 ne sont pas "
                                 "bloquantes pour l'édition du ordanel.");
    m_tableau->Sommaire().hauteur = LigneSection + mm(1);

    m_tableauBis = std::make_unique<TTableauSection>(
        region, m_ligne581, QStringLiteral("ppSousRapportC12_Bis"),
        Colonnes(QStringLiteral("_BIS"), QStringLiteral("Solde débiteur anormal"),
                 QStringLiteral("Solde créditeur")),
        QList<TSurTitreSection>(), VerifierSoldes);
    // The state text has a copy in this summary and another in the class 5 one, so that it is
    // printed after the rows and disappears with its table.
    m_etatBis = TexteSection(m_tableauBis->Sommaire(), QStringLiteral("ppLEtatC12_Bis"), MargeSection, mm(1),
                             0, true);
    m_tableauBis->Sommaire().hauteur = LigneSection + mm(1);

    m_tableauTer =
        std::make_unique<TTableauSection>(region, m_ligne581, QStringLiteral("ppSousRapportC12_Ter"),
                                          Colonnes(QStringLiteral("_TER"), QStringLiteral("Solde débiteur"),
                                                   QStringLiteral("Solde créditeur")));
    auto* regies =
        TexteSection(m_tableauTer->Sommaire(), QStringLiteral("ppLRegiesC12_Ter"), MargeSection, mm(1));
    regies->texte =
        QStringLiteral("Le solde des comptes de régie d'avance et de régie de recette peuvent avoir "
                       "un solde temporairement débiteur");
    m_etatTer = TexteSection(m_tableauTer->Sommaire(), QStringLiteral("ppLEtatC12_Ter"), MargeSection,
                             mm(1) + LigneSection, 0, true);
    // Two lines are needed: the remark starts at 1 mm and the state text one line lower, hence
    // twice the line height plus that 1 mm.
    m_tableauTer->Sommaire().hauteur = 2 * LigneSection + mm(1);
}

void TControle19::EditerControle19(int numero) {
    // Uses the result kept by the module, while the details come from the members of the last
    // check; both must belong to the same run.
    const quint8 resultat = Module().Resultat(numero).Resultat;
    QString etat;
    switch (resultat) {
    case ResultatBloquant:
        etat = QStringLiteral("ANOMALIE BLOQUANTE");
        break;
    case ResultatAVerifier:
        etat = QStringLiteral("PAS D'ANOMALIE : A vérifier");
        break;
    case ResultatSansAnomalie:
        etat = QStringLiteral("AUCUNE ANOMALIE CONSTATEE");
        break;
    default:
        // Any other result hides the whole region and leaves its texts as they were.
        Module().MasquerRegion(numero);
        return;
    }
    // The transfers not settled: the balance of the last transfer account read, on its side.
    m_ligne581->visible = resultat == ResultatBloquant && !m_virementsSoldes;
    // The row is visible only when no transfer account read was settled, so the balance shown is
    // never zero and always has a side.
    m_libelle581->texte = m_soldeVirco.estNegatif() ? QStringLiteral("Compte 581 créditeur")
                                                    : QStringLiteral("Compte 581 débiteur");
    m_montant581->texte = FormaterMontant(m_soldeVirco.valeurAbsolue());

    // The list is captured by reference, which holds because the lists passed are members of this
    // object; the suffix is copied.
    const auto lecteur = [](const QList<TDonneesReportC12>& lignes, const QString& suffixe, bool tresorerie) {
        return [&lignes, suffixe, tresorerie](int index, const QString& champ) {
            const TDonneesReportC12& ligne = lignes.at(index);
            if (champ == QStringLiteral("NUMERO_C12") + suffixe)
                return tresorerie ? QString(ligne.NumeroCompte + QLatin1Char(' ') + ligne.Marque)
                                  : ligne.NumeroCompte;
            if (champ == QStringLiteral("LIBELLE_C12") + suffixe)
                return tresorerie ? SelectLibelleCompteC12(ligne.NumeroCompte) : ligne.LibelleCompte;
            // The amount goes in one column only. For a debit row, the debit column compares false
            // with false and prints it; the credit column compares true with false and stays
            // empty.
            const bool colonneCredit = champ == QStringLiteral("CREDIT_C12") + suffixe;
            return colonneCredit == ligne.Crediteur ? FormaterMontant(ligne.Solde) : QString();
        };
    };
    const auto afficher = [](const TTableauSection& tableau, const QList<TDonneesReportC12>& lignes,
                             const TTableauSection::TLecteur& lire) {
        // An empty list hides the table instead of printing its headings over no rows.
        if (lignes.isEmpty())
            tableau.Masquer();
        else
            tableau.Afficher(int(lignes.size()), lire);
    };
    afficher(*m_tableau, m_tresorerie, lecteur(m_tresorerie, QString(), true));
    // The note is all the treasury table's summary holds.
    m_tableau->Sommaire().visible = m_marque;
    afficher(*m_tableauBis, m_pmecr, lecteur(m_pmecr, QStringLiteral("_BIS"), false));
    afficher(*m_tableauTer, m_classe5, lecteur(m_classe5, QStringLiteral("_TER"), false));

    // The state text closes the last table that has rows of its own.
    m_etat->visible = m_pmecr.isEmpty() && m_classe5.isEmpty();
    m_etat->texte = etat;
    m_etatBis->texte = etat;
    m_etatTer->texte = etat;
}
