/*
 * Lays out and fills a landscape-wide report that justifies the balance of accounts, one group per
 * account: a block with its debit, credit and balance, a table of operations, then totals and next
 * year's opening balance. ConstruireRapport builds the bands once; the callbacks it installs then
 * fill the labels while the document prints, reading the current line of m_lignes. The header,
 * detail and footer callbacks share m_sommeDebit and m_sommeCredit: a new account's header sets
 * them to zero, its lines add to them and its footer prints them. m_compteEntete holds the last
 * account headed and tells a new account from a continuation page.
 */
#include "UdmEtatDevSoldeCompte.h"

#include "UGlobals.h"
#include "UUtils.h"

using namespace UdmEtatDevSoldeCompte;

namespace {

// The table, from the band's left edge: the year of origin, the operation, its debit and its credit.
const Longueur XExercice = 0;
// The edges give widths of 26 mm for the year, 174 mm for the operation and 42 mm for the debit.
// The credit runs from 242 to 284 mm, also 42 mm, which is why LargeurMontant serves both amount
// columns; moving one edge must keep these two equal.
const Longueur XOperation = mm(26);
const Longueur XDebit = mm(200);
const Longueur XCredit = mm(242);
const Longueur XFin = mm(284);
const Longueur LargeurExercice = XOperation - XExercice;
const Longueur LargeurOperation = XDebit - XOperation;
const Longueur LargeurMontant = XCredit - XDebit;
const Longueur Marge = mm(1.5);

// The account block: its labels, then the amounts.
const Longueur XLibelles = mm(70);
// The labels start at 70 mm and are at most 40 mm wide where an amount follows, so they end by 110
// mm and leave 5 mm before the amounts.
const Longueur XValeurs = mm(115);
const Longueur LargeurValeur = mm(40);

// About 37 mm, which must hold the lowest label of the account block, placed at 29.5 mm. The table
// head and the attached statement take their tops from this height, so changing it moves them as
// well.
const Longueur HauteurCompte = pouces(1.4583);
const Longueur HauteurEnteteTableau = mm(12);
const Longueur HauteurEtatJoint = pouces(0.5);
const Longueur HauteurLigne = mm(5.5);
const Longueur HauteurTotal = mm(6.5);

const QString Note = QStringLiteral(
    "Les soldes des comptes 165, 275, de la classe 4, de la classe 5 (sauf 531 et 5151) sont à "
    "détailler");

// An amount of the debit or credit column.
TEtiquette* CelluleMontant(TConteneurElements& conteneur, const QString& nom, Longueur colonne, Longueur haut,
                           const TPolice& police) {
    // The margin is taken off on both sides: a 42 mm column gives a 39 mm cell starting 1.5 mm
    // after the rule, so right-aligned figures do not touch the next rule.
    return Etiquette(conteneur, nom, colonne + Marge, haut, {}, LargeurMontant - 2 * Marge, police,
                     Qt::AlignRight);
}

// The rules that separate the columns of one row of the table, and close it on both sides.
void Colonnes(TConteneurElements& conteneur, const QString& prefixe, Longueur hauteur) {
    // The counter makes the names distinct, from prefix 1 at the left edge to prefix 5 at the
    // right one. The rules have no width and stand on the left of their position.
    int n = 0;
    for (const Longueur x : {XExercice, XOperation, XDebit, XCredit, XFin})
        conteneur.ajouter<TTrait>(prefixe + QString::number(++n), x, 0, 0, hauteur, TTrait::Position::Gauche);
}

// An amount in the debit column when positive, in the credit column (as its absolute value) when
// negative, and a formatted zero in both when zero.
void Ventiler(const Montant& solde, TEtiquette* debit, TEtiquette* credit) {
    // A balance of -120 leaves the debit blank and puts 120 in the credit; 120 does the reverse.
    // Zero is neither negative nor above zero, so both tests fall through and both columns are
    // written.
    debit->texte = solde.estNegatif() ? QString() : FormaterMontant(solde);
    credit->texte = solde > Montant() ? QString() : FormaterMontant(solde.valeurAbsolue());
}

// Blank for zero, unlike Ventiler: used where an empty cell means that there is no amount on that
// side.
QString MontantOuVide(const Montant& montant) {
    return montant.estNul() ? QString() : FormaterMontant(montant);
}

} // namespace

// Builds the bands in a fixed order: ConstruireTotaux takes the footer of the first group, which
// exists only after ConstruireEnteteCompte has added it. The page foot is installed last, across
// the full width of the table.
void TdmEtatDevSoldeCompte::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 18");
    rapport.legendeApercu = QStringLiteral("Etat de développement solde du compte");
    // Runs before each printing, since the same layout can be printed again. Without clearing
    // m_compteEntete, a second run starting on the account that ended the first would take its
    // header for a continuation, hide the account block and keep adding to the old sums.
    rapport.avantImpression = [this] {
        pprDocumentBeforePrint();
        m_compteEntete.clear();
        m_piedPage.Reinitialiser();
    };
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        ppBandeEnteteYBeforeGenerate(etat);
    };
    ConstruireEnteteCompte();
    ConstruireDetail();
    ConstruireTotaux();
    m_piedPage.Installer(pprDocument, 0, XFin);
}

// Builds the group header as three stacked regions: the account block, the table head and the
// attached statement. Labels created with an empty text are kept in members, because
// ppGroupHeaderBand1BeforeGenerate writes them for the account being printed.
void TdmEtatDevSoldeCompte::ConstruireEnteteCompte() {
    // One group per account, on a page of its own; its header prints again at the top of the account's
    // next pages, without the account's block.
    TGroupe& compte =
        pprDocument.ajouterGroupe(QStringLiteral("ppGroupCompte"), QStringLiteral("CPT_NUMERO"));
    compte.nouvellePage = true;
    compte.repeterEntete = true;
    TBande& entete = compte.entete();
    // The regions are shown or hidden from one account and page to the next, so the band cannot
    // keep one fixed height.
    entete.hauteurDynamique = true;

    m_regionCompte = entete.ajouter<TRegion>(QStringLiteral("ppRegionCompte"), 0, 0, XFin, HauteurCompte);
    // The title starts at 10 mm and is 58 mm wide: right-aligned, it ends at 68 mm, 2 mm before
    // the account number.
    Etiquette(*m_regionCompte, QStringLiteral("pplDeveloppement"), XLibelles - mm(60), mm(3),
              QStringLiteral("DEVELOPPEMENT DU SOLDE DU COMPTE"), mm(58), Police(11, true), Qt::AlignRight);
    m_numeroCompte = Etiquette(*m_regionCompte, QStringLiteral("ppDBNumeroCompte"), XLibelles, mm(3), {},
                               mm(24), Police(11, true));
    // The number takes 24 mm from 70 mm, so the name starts at 95 mm and has the remaining 189 mm
    // up to the right edge.
    m_libelleCompte = Etiquette(*m_regionCompte, QStringLiteral("ppDBLibelleCompte"), XLibelles + mm(25),
                                mm(3), {}, XFin - XLibelles - mm(25), Police(11, true));
    Etiquette(*m_regionCompte, QStringLiteral("pplDebit"), XLibelles, mm(11), QStringLiteral("DEBIT   :"),
              mm(40), Police(10), Qt::AlignLeft);
    m_debitCompte = Etiquette(*m_regionCompte, QStringLiteral("ppDBDebitCompte"), XValeurs, mm(11), {},
                              LargeurValeur, Police(10), Qt::AlignRight);
    Etiquette(*m_regionCompte, QStringLiteral("pplCredit"), XLibelles, mm(16.5), QStringLiteral("CREDIT   :"),
              mm(40), Police(10), Qt::AlignLeft);
    m_creditCompte = Etiquette(*m_regionCompte, QStringLiteral("ppDBCreditCompte"), XValeurs, mm(16.5), {},
                               LargeurValeur, Police(10), Qt::AlignRight);
    // The rule stands between the credit at 16.5 mm and the balance at 23.5 mm, under the amounts
    // alone, as in a written subtraction.
    m_regionCompte->ajouter<TTrait>(QStringLiteral("ppLigneSolde"), XValeurs, mm(22), LargeurValeur, 0);
    m_libelleSolde = Etiquette(*m_regionCompte, QStringLiteral("pplSolde"), XLibelles, mm(23.5), {}, mm(38),
                               Police(10, true));
    // The colon is a label apart from the wording so that it can be hidden when the balance is
    // zero and the wording is blank. It sits at 111 mm, after the 38 mm of the wording.
    m_deuxPointsSolde = Etiquette(*m_regionCompte, QStringLiteral("pplDeuxPointsSolde"), XValeurs - mm(4),
                                  mm(23.5), QStringLiteral(":"), mm(3), Police(10, true), Qt::AlignLeft);
    m_montantSolde = Etiquette(*m_regionCompte, QStringLiteral("ppDBSolde"), XValeurs, mm(23.5), {},
                               LargeurValeur, Police(10, true), Qt::AlignRight);
    Etiquette(*m_regionCompte, QStringLiteral("pplMontantRepris"), XLibelles, mm(29.5),
              QStringLiteral("(montant repris de la pièce 2 du ordanel)"), mm(120), Police(9, false, true),
              Qt::AlignLeft);

    // The head of the lines table.
    m_regionTableau = entete.ajouter<TRegion>(QStringLiteral("ppRegionTableau"), 0, HauteurCompte, XFin,
                                              HauteurEnteteTableau);
    // Links this region to the account block above it, which is hidden on continuation pages; the
    // top given at creation fits the case where that block is shown.
    m_regionTableau->sous = m_regionCompte;
    m_regionTableau->ajouter<TForme>(QStringLiteral("ppsCadreTableau"), 0, 0, XFin, HauteurEnteteTableau);
    Colonnes(*m_regionTableau, QStringLiteral("ppLigneEntete"), HauteurEnteteTableau);
    // Adds one centred line of a column heading. A heading of two lines is two labels, at 2 and
    // 6.5 mm; a single one stands at 4 mm, near the middle of the 12 mm head.
    const auto titre = [this](const char* nom, Longueur gauche, Longueur largeur, Longueur haut,
                              const QString& texte) {
        Etiquette(*m_regionTableau, QString::fromLatin1(nom), gauche, haut, texte, largeur, Police(9, true),
                  Qt::AlignHCenter);
    };
    titre("pplExercice1", XExercice, LargeurExercice, mm(2), QStringLiteral("Exercice "));
    titre("pplExercice2", XExercice, LargeurExercice, mm(6.5), QStringLiteral("d'origine"));
    titre("pplDetail1", XOperation, LargeurOperation, mm(2),
          QStringLiteral("Détail des opérations formant le solde du compte."));
    titre("pplDetail2", XOperation, LargeurOperation, mm(6.5),
          QStringLiteral("Indication de la date éventuelle de recouvrement ou paiement"));
    titre("pplLibDebit", XDebit, LargeurMontant, mm(4), QStringLiteral("Débit"));
    titre("pplLibCredit", XCredit, LargeurMontant, mm(4), QStringLiteral("Crédit"));

    // The detailed statement already computed and attached to the account, on its first page.
    m_regionEtatJoint = entete.ajouter<TRegion>(QStringLiteral("ppRegionEtatJoint"), 0,
                                                HauteurCompte + HauteurEnteteTableau, XFin, HauteurEtatJoint);
    m_regionEtatJoint->sous = m_regionTableau;
    Colonnes(*m_regionEtatJoint, QStringLiteral("ppLigneEtatJoint"), HauteurEtatJoint);
    m_regionEtatJoint->ajouter<TTrait>(QStringLiteral("ppLigneBasEtatJoint"), 0, HauteurEtatJoint, XFin, 0);
    m_exerciceEtatJoint = Etiquette(*m_regionEtatJoint, QStringLiteral("ppDBExerciceEtatJoint"), XExercice,
                                    mm(1.5), {}, LargeurExercice, Police(9), Qt::AlignHCenter);
    // A memo and not a label, since its text has a second line when operations follow the attached
    // statement. Its 10 mm from 1.5 mm end at 11.5 mm, inside the region's 12.7 mm.
    m_libelleEtatJoint = m_regionEtatJoint->ajouter<TMemo>(QStringLiteral("ppmEtatJoint"), XOperation + Marge,
                                                           mm(1.5), LargeurOperation - 2 * Marge, mm(10));
    m_libelleEtatJoint->police = Police(9, true);
    m_debitEtatJoint =
        CelluleMontant(*m_regionEtatJoint, QStringLiteral("ppDBDebitEtatJoint"), XDebit, mm(1.5), Police(9));
    m_creditEtatJoint = CelluleMontant(*m_regionEtatJoint, QStringLiteral("ppDBCreditEtatJoint"), XCredit,
                                       mm(1.5), Police(9));

    // The header is filled just before it prints, on repeated headers too. m_piedPage is told
    // after the header and after the detail lines alike, and through ApresTotaux after the footer.
    entete.avantImpression = [this](const TEtatImpression& etat) { ppGroupHeaderBand1BeforeGenerate(etat); };
    entete.apresImpression = [this](const TEtatImpression&) { m_piedPage.ApresLigne(); };
}

// Builds the line of the table. The texts are bound to field names answered by
// ppJitDevCptGetFieldValue, while the band's callback reads the same line directly to decide
// whether it prints and to add up its amounts.
void TdmEtatDevSoldeCompte::ConstruireDetail() {
    TBande& detail = pprDocument.detail();
    detail.hauteur = HauteurLigne;
    Colonnes(detail, QStringLiteral("ppLigneDetail"), HauteurLigne);
    // Returns the text it creates so that the two amount columns can also set montant on it; the
    // year and the wording are left as plain text.
    const auto donnee = [&detail](const char* nom, Longueur gauche, Longueur largeur, const char* champ,
                                  Qt::Alignment alignement) {
        auto* texte = detail.ajouter<TTexteDonnee>(QString::fromLatin1(nom), gauche, mm(1), largeur,
                                                   QString::fromLatin1(champ));
        texte->police = Police(9);
        texte->alignement = alignement;
        return texte;
    };
    donnee("ppDBExercice", XExercice, LargeurExercice, "OP_ANNEE_EXERCICE", Qt::AlignHCenter);
    donnee("ppDBOperation", XOperation + Marge, LargeurOperation - 2 * Marge, "OP_LIBELLE", Qt::AlignLeft);
    donnee("ppDBDebit", XDebit + Marge, LargeurMontant - 2 * Marge, "OP_DEBIT", Qt::AlignRight)->montant =
        true;
    donnee("ppDBCredit", XCredit + Marge, LargeurMontant - 2 * Marge, "OP_CREDIT", Qt::AlignRight)->montant =
        true;
    // Hides the band for a line that carries an account without operation, and returns before the
    // sums. The sums are changed here as a side effect of printing, so running this twice for one
    // line would count it twice.
    detail.avantImpression = [this, &detail](const TEtatImpression& etat) {
        const TEditionDevCpt* ligne = LigneCourante(etat);
        detail.visible = ligne && !ligne->SansOperation();
        if (!detail.visible)
            return;
        // The totals add the amounts as the lines show them.
        m_sommeDebit += TexteEnMontant(MontantOuVide(ligne->DebitOperation));
        // Each amount goes through its printed text and back. Adding the raw amounts instead could
        // give a total that disagrees with the column above it wherever formatting rounds.
        m_sommeCredit += TexteEnMontant(MontantOuVide(ligne->CreditOperation));
    };
    detail.apresImpression = [this](const TEtatImpression&) { m_piedPage.ApresLigne(); };
}

// Builds the group footer: the frame with the totals and the balance of the operations, then the
// opening balance, then the note. It needs the account group to exist already, as it takes the
// first one without a test.
void TdmEtatDevSoldeCompte::ConstruireTotaux() {
    TBande& pied = pprDocument.groupes().front()->pied();
    pied.hauteurDynamique = true;

    m_regionTotaux = pied.ajouter<TRegion>(QStringLiteral("ppRegionTotaux"), 0, 0, XFin, 2 * HauteurTotal);
    m_regionTotaux->ajouter<TForme>(QStringLiteral("ppsCadreTotaux"), 0, 0, XFin, 2 * HauteurTotal);
    m_regionTotaux->ajouter<TTrait>(QStringLiteral("ppLigneTotaux"), 0, HauteurTotal, XFin, 0);
    // The position is part of the name, which keeps the two rules' names distinct. They cross both
    // rows, 13 mm in all.
    for (const Longueur x : {XDebit, XCredit})
        m_regionTotaux->ajouter<TTrait>(QStringLiteral("ppLigneColonneTotaux") + QString::number(x), x, 0, 0,
                                        2 * HauteurTotal, TTrait::Position::Gauche);
    Etiquette(*m_regionTotaux, QStringLiteral("pplTotalOperations"), XOperation, mm(1.2),
              QStringLiteral("Total des opérations détaillées "), LargeurOperation - Marge, Police(9, true),
              Qt::AlignRight);
    m_totalDebit =
        CelluleMontant(*m_regionTotaux, QStringLiteral("ppDBTotalDebit"), XDebit, mm(1.2), Police(9, true));
    m_totalCredit =
        CelluleMontant(*m_regionTotaux, QStringLiteral("ppDBTotalCredit"), XCredit, mm(1.2), Police(9, true));
    Etiquette(*m_regionTotaux, QStringLiteral("pplSoldeOperations"), XOperation, HauteurTotal + mm(1.2),
              QStringLiteral("Solde des opérations détaillées "), LargeurOperation - Marge, Police(9, true),
              Qt::AlignRight);
    m_soldeDebit = CelluleMontant(*m_regionTotaux, QStringLiteral("ppDBSoldeDebit"), XDebit,
                                  HauteurTotal + mm(1.2), Police(9, true));
    m_soldeCredit = CelluleMontant(*m_regionTotaux, QStringLiteral("ppDBSoldeCredit"), XCredit,
                                   HauteurTotal + mm(1.2), Police(9, true));

    // The opening balance the account will show next year: the account's balance.
    auto* bilanEntree = pied.ajouter<TRegion>(QStringLiteral("ppRegionBilanEntree"), 0,
                                              2 * HauteurTotal + mm(4), XFin, HauteurTotal);
    // The totals can be hidden, so this region is tied to them. With the totals shown it starts at
    // 17 mm, 4 mm below their frame.
    bilanEntree->sous = m_regionTotaux;
    bilanEntree->ajouter<TForme>(QStringLiteral("ppsCadreBilanEntree"), XDebit, 0, XFin - XDebit,
                                 HauteurTotal);
    bilanEntree->ajouter<TTrait>(QStringLiteral("ppLigneBilanEntree"), XCredit, 0, 0, HauteurTotal,
                                 TTrait::Position::Gauche);
    m_libelleBilanEntree = Etiquette(*bilanEntree, QStringLiteral("pplBilanEntree"), XOperation, mm(1.2), {},
                                     LargeurOperation - Marge, Police(9, true), Qt::AlignRight);
    m_bilanEntreeDebit = CelluleMontant(*bilanEntree, QStringLiteral("ppDBBilanEntreeDebit"), XDebit, mm(1.2),
                                        Police(9, true));
    m_bilanEntreeCredit = CelluleMontant(*bilanEntree, QStringLiteral("ppDBBilanEntreeCredit"), XCredit,
                                         mm(1.2), Police(9, true));

    // Placed at 27.5 mm, 4 mm below the opening balance, which runs from 17 to 23.5 mm. The
    // footer's callback decides for each account whether it shows.
    m_note = Etiquette(pied, QStringLiteral("pplNote"), 0, 3 * HauteurTotal + mm(8), Note, XFin,
                       Police(8, false, true), Qt::AlignLeft);
    m_note->sous = bilanEntree;

    pied.avantImpression = [this](const TEtatImpression& etat) { ppGroupFooterBand1BeforePrint(etat); };
    pied.apresImpression = [this](const TEtatImpression&) { m_piedPage.ApresTotaux(); };
}

// ---- Filling it -----------------------------------------------------------------------------------------

QVariant TdmEtatDevSoldeCompte::ppJitDevCptGetFieldValue(int index, const QString& champ) const {
    // Answers a field of one line for the bound texts. Every line repeats its account's number,
    // name and totals beside its own operation. An index out of range gives an empty text.
    if (index < 0 || index >= m_lignes.size())
        return QString();
    const TEditionDevCpt& ligne = m_lignes.at(index);
    // Field names are compared in capitals, so the case in which they are asked for does not
    // matter; an unknown name gives an empty text.
    const QString nom = champ.toUpper();
    if (nom == QLatin1String("CPT_NUMERO"))
        return ligne.Numero;
    if (nom == QLatin1String("CPT_LIBELLE"))
        return ligne.Libelle;
    // The account's amounts are returned as formatted text, whereas those of the operations go out
    // as SQL values, for the columns whose montant flag is set.
    if (nom == QLatin1String("CPT_DEBIT"))
        return FormaterMontant(ligne.Debit);
    if (nom == QLatin1String("CPT_CREDIT"))
        return FormaterMontant(ligne.Credit);
    if (nom == QLatin1String("OP_ANNEE_EXERCICE"))
        return ligne.AnneeOperation;
    if (nom == QLatin1String("OP_LIBELLE"))
        return ligne.LibelleOperation;
    // An amount of an operation: nothing for zero.
    if (nom == QLatin1String("OP_DEBIT"))
        return ligne.DebitOperation.estNul() ? QVariant() : QVariant(ligne.DebitOperation.versSql());
    if (nom == QLatin1String("OP_CREDIT"))
        return ligne.CreditOperation.estNul() ? QVariant() : QVariant(ligne.CreditOperation.versSql());
    return QString();
}

// Returns null when the report stands on no valid record, so callers must test the result. The
// pointer aims into m_lignes and holds as long as that list is not changed.
const TEditionDevCpt* TdmEtatDevSoldeCompte::LigneCourante(const TEtatImpression& etat) const {
    const int index = etat.enregistrement();
    return index >= 0 && index < m_lignes.size() ? &m_lignes.at(index) : nullptr;
}

// With PageDebut at 5, the first page prints 5 and the second 6. Both 0 and 1 add nothing to the
// report's own page number.
void TdmEtatDevSoldeCompte::ppBandeEnteteYBeforeGenerate(const TEtatImpression& etat) {
    // A start page other than 0 numbers the document from it; inside the complete edition (start page 1)
    // the pages run on from the sections before.
    pplNumPage->texte = QString::number(etat.numeroPage() + (PageDebut != 0 ? PageDebut - 1 : 0));
}

void TdmEtatDevSoldeCompte::ppGroupHeaderBand1BeforeGenerate(const TEtatImpression& etat) {
    const TEditionDevCpt* ligne = LigneCourante(etat);
    if (!ligne)
        return;
    // A header for the same number as the last one is a repeat on a further page: the account
    // block stays hidden and the sums carry on. A new number starts both sums again from zero,
    // before the account's first line is added.
    const bool suite = ligne->Numero == m_compteEntete;
    m_compteEntete = ligne->Numero;
    if (!suite) {
        m_sommeDebit = Montant();
        m_sommeCredit = Montant();
    }
    m_regionCompte->visible = !suite;
    m_numeroCompte->texte = ligne->Numero;
    m_libelleCompte->texte = ligne->Libelle;
    m_debitCompte->texte = FormaterMontant(ligne->Debit);
    m_creditCompte->texte = FormaterMontant(ligne->Credit);
    // A debit of 500 and a credit of 620 give -120: the wording is SOLDE CREDITEUR and the amount
    // prints as 120, since the sign is told by the words. At zero the wording and the colon vanish
    // but the amount remains.
    const Montant solde = ligne->Debit - ligne->Credit;
    m_libelleSolde->texte = solde > Montant()   ? QStringLiteral("SOLDE DEBITEUR")
                            : solde < Montant() ? QStringLiteral("SOLDE CREDITEUR")
                                                : QString();
    m_deuxPointsSolde->visible = !solde.estNul();
    m_montantSolde->texte = FormaterMontant(solde.valeurAbsolue());

    // An account justified by its attached statement alone has no lines table.
    const bool etatJoint = ligne->AvecEtatJoint();
    // Both conditions are needed: an account with neither statement nor operation keeps its table
    // head. The footer hides the totals on the same test, so head and totals appear or vanish
    // together and the two must change together.
    m_regionTableau->visible = !(etatJoint && ligne->SansOperation());
    m_regionEtatJoint->visible = etatJoint && !suite;
    m_exerciceEtatJoint->texte = QString::number(AnneeExercice);
    m_libelleEtatJoint->texte = QStringLiteral("ETAT DETAILLE JOINT DEJA CALCULE");
    if (!ligne->SansOperation())
        m_libelleEtatJoint->texte += QStringLiteral("\nCOMPLEMENT A DETAILLER");
    m_debitEtatJoint->texte = MontantOuVide(ligne->EtatJointDebit);
    m_creditEtatJoint->texte = MontantOuVide(ligne->EtatJointCredit);
}

// Prints what the account's lines have added up, so it relies on the header having reset the sums
// and on the detail band having run for each line.
void TdmEtatDevSoldeCompte::ppGroupFooterBand1BeforePrint(const TEtatImpression& etat) {
    const TEditionDevCpt* ligne = LigneCourante(etat);
    if (!ligne)
        return;
    m_regionTotaux->visible = !(ligne->AvecEtatJoint() && ligne->SansOperation());
    m_totalDebit->texte = FormaterMontant(m_sommeDebit);
    m_totalCredit->texte = FormaterMontant(m_sommeCredit);
    Ventiler(m_sommeDebit - m_sommeCredit, m_soldeDebit, m_soldeCredit);
    // An id absent from m_comptesExAnt gives an empty text, in which case the account's own number
    // is named.
    const QString anterieur = m_comptesExAnt.value(ligne->CompteReferenceId);
    m_libelleBilanEntree->texte =
        QStringLiteral("Bilan d'entrée du compte ") + (anterieur.isEmpty() ? ligne->Numero : anterieur);
    // Taken from the account's own debit and credit, not from the listed operations, so it can
    // differ from the balance of the operations printed above it.
    Ventiler(ligne->Debit - ligne->Credit, m_bilanEntreeDebit, m_bilanEntreeCredit);
    m_note->visible =
        ligne->Numero.left(4) == QLatin1String("4434") || ligne->Numero.left(4) == QLatin1String("4438");
}
