/*
 * Lays out the balance as a report in two successive parts, all the debit pages and then all the
 * credit pages, from a single list of rows. LierRapport offers each row twice and Champ answers
 * for both halves, its PARTIE field telling them apart. ConstruireRapport runs once and places the
 * debit and credit regions one over the other; the handlers it installs show the right one as each
 * band prints. Page numbering depends on two page marks, reset before each layout and set when the
 * credit part begins. The footers read their amounts from TotauxClasses, not from the printed
 * rows.
 */
#include "UdmAssistBalanceValGen.h"

#include "SourceDonnees.h"
#include "UGlobals.h"
#include "UUtils.h"

#include <memory>

namespace {

// A row of the report is shown twice: on a debit page (its opening and year debits and their total)
// and, once every debit page is printed, on the credit page that faces it (the credits, their total and
// the exit balance). Columns from the left margin.
const Longueur LargeurTableau = mm(284);
// A full page of 23 lines takes 23 x 4.8 = 110.4 mm.
const Longueur HauteurLigne = mm(4.8);
// A heading is two boxes high, 12 mm, so that a group title fits above its column titles.
const Longueur HauteurCase = mm(6);
// Sets the page length and also decides which line draws the closing rule, so both change
// together.
constexpr int LignesParPage = 23;

// Debit pages: number, label, three amounts, the number again.
const Longueur DebitLibelle = mm(26);
const Longueur DebitMontants = mm(126);
const Longueur LargeurMontantDebit = mm(42);
// 126 + 3 x 42 = 252 mm, which leaves 32 mm of the 284 for the number repeated on the right.
const Longueur DebitNumeroDroite = DebitMontants + 3 * LargeurMontantDebit;
// Credit pages: number, five amounts, the number again.
const Longueur CreditMontants = mm(30);
const Longueur LargeurMontantCredit = mm(42);
// 30 + 5 x 42 = 240 mm, which leaves 44 mm for the repeated number.
const Longueur CreditNumeroDroite = CreditMontants + 5 * LargeurMontantCredit;

// These names must match those tested in Champ, which answers an unknown one with an invalid
// value, and must follow the order of the column titles in ConstruireRapport.
const char* const MontantsDebit[] = {"DEBIT_ENTREE", "DEBIT_EXERCICE", "DEBIT_TOTAL"};
const char* const MontantsCredit[] = {"CREDIT_ENTREE", "CREDIT_EXERCICE", "CREDIT_TOTAL", "DEBIT_SORTIE",
                                      "CREDIT_SORTIE"};

// Every band handler relies on this test to choose between its two regions.
bool PartieCredit(const TEtatImpression& etat) {
    return etat.valeur(QStringLiteral("PARTIE")).toString() == QLatin1String("C");
}

// A titled box of the column headings, its text centred.
TMemo* Case(TRegion& region, const QString& nom, Longueur gauche, Longueur haut, Longueur largeur,
            Longueur hauteur, const QString& texte) {
    // Frame and text are separate elements; the text is returned so that the caller can change or
    // hide it while the frame stays.
    region.ajouter<TForme>(QStringLiteral("pps") + nom, gauche, haut, largeur, hauteur);
    auto* memo = region.ajouter<TMemo>(QStringLiteral("ppm") + nom, gauche + mm(0.5), haut + mm(0.9),
                                       largeur - mm(1), hauteur - mm(1), texte);
    memo->police = Police(7.5, true);
    memo->alignement = Qt::AlignHCenter;
    return memo;
}

// The column rules of a line of the table, at the left of each column and at the right edge.
void Regles(TRegion& region, const QString& prefixe, const QList<Longueur>& bords, Longueur hauteur) {
    // The list holds the left edge of each column plus the right edge of the table, so n columns
    // need n + 1 entries.
    for (qsizetype i = 0; i < bords.size(); ++i)
        region.ajouter<TTrait>(prefixe + QString::number(i), bords.at(i), 0, 0, hauteur,
                               TTrait::Position::Gauche);
}

TTexteDonnee* Donnee(TRegion& region, const QString& nom, Longueur gauche, Longueur largeur,
                     const QString& champ, const TPolice& police, Qt::Alignment alignement = Qt::AlignLeft) {
    // Returned so that the caller can mark the amount columns as such.
    auto* donnee = region.ajouter<TTexteDonnee>(nom, gauche, mm(0.7), largeur, champ);
    donnee->police = police;
    donnee->alignement = alignement;
    return donnee;
}

QString Texte(const Montant& montant) {
    return FormaterMontant(montant);
}

} // namespace

// Maps a record number to a row and a part. With 40 rows, records 0 to 39 are the debit part and
// 40 to 79 the credit part, so record 45 is row 5 seen from the credit side.
QVariant TdmAssistBalanceValGen::Champ(int enregistrement, const QString& champ) const {
    // At least 1, so that the remainder below never divides by zero; an empty balance then has
    // record 0 for the debit part and record 1 for the credit part. LierRapport must use the same
    // figure.
    const int n = static_cast<int>(std::max<qsizetype>(Comptes.size(), 1));
    const bool credit = enregistrement >= n;
    // Answered before the test for an empty list, since the blank records also belong to a part.
    if (champ == QLatin1String("PARTIE"))
        return credit ? QStringLiteral("C") : QStringLiteral("D");
    const int index = enregistrement % n;
    // Without any row each part prints its blank class 8.
    if (Comptes.isEmpty()) {
        if (champ == QLatin1String("VIDE"))
            return true;
        if (champ == QLatin1String("CLASSE"))
            return 8;
        // The other fields of a blank record have no value; the line itself is hidden by the
        // detail handler.
        return {};
    }
    const TObjBalance& l = Comptes.at(index);
    if (champ == QLatin1String("VIDE"))
        return false;
    if (champ == QLatin1String("CLASSE"))
        return l.Classe;
    if (champ == QLatin1String("LIBCLASSE"))
        return l.LibelleClasse;
    if (champ == QLatin1String("NUMERO"))
        return l.Numero;
    if (champ == QLatin1String("LIBELLE"))
        return l.Libelle;
    // Keeps the amount as a Montant inside the variant, leaving its formatting to the report.
    const auto montant = [](const Montant& m) { return QVariant::fromValue(m); };
    if (champ == QLatin1String("DEBIT_ENTREE"))
        return montant(l.DebitEntree);
    if (champ == QLatin1String("DEBIT_EXERCICE"))
        return montant(l.DebitExercice);
    // The totals of a row are not stored in it: they are worked out on each request.
    if (champ == QLatin1String("DEBIT_TOTAL"))
        return montant(l.DebitEntree + l.DebitExercice);
    if (champ == QLatin1String("CREDIT_ENTREE"))
        return montant(l.CreditEntree);
    if (champ == QLatin1String("CREDIT_EXERCICE"))
        return montant(l.CreditExercice);
    if (champ == QLatin1String("CREDIT_TOTAL"))
        return montant(l.CreditEntree + l.CreditExercice);
    if (champ == QLatin1String("DEBIT_SORTIE"))
        return montant(l.DebitSortie);
    if (champ == QLatin1String("CREDIT_SORTIE"))
        return montant(l.CreditSortie);
    return {};
}

// Needs Comptes in its final state: the record count is fixed here while the values are read from
// the list at printing. Changing the number of rows afterwards calls for a new binding.
void TdmAssistBalanceValGen::LierRapport() {
    const int n = static_cast<int>(std::max<qsizetype>(Comptes.size(), 1));
    pprDocument.definirSource(std::make_shared<TSourceCode>(
        2 * n, [this](int enregistrement, const QString& champ) { return Champ(enregistrement, champ); }));
}

// False during the whole debit part, as the mark stays at -1 until the credit part begins.
bool TdmAssistBalanceValGen::PageCredits(int pageRapport) const {
    return PremierePageCredits >= 1 && pageRapport >= PremierePageCredits;
}

// The handlers outlive this call, so they capture the model by copy, never by reference to the
// parameter.
void TdmAssistBalanceValGen::ConstruireRapport(const TModeleBalance& modele) {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = modele.NomDocument;
    rapport.format.orientation = QPageLayout::Landscape;
    pplNumPiece->texte = modele.NumeroPiece;
    ppmTitre->police = Police(12, true);

    // The debit part ends where the credit part's first class begins: numbered from there.
    rapport.avantImpression = [this] {
        // The inherited preparation is called explicitly because this handler takes its place. The
        // marks are reset each time since the group handler sets them only while PageRupture is
        // negative: a second layout would otherwise keep the pages of the first.
        pprDocumentBeforePrint();
        PageRupture = -1;
        PremierePageCredits = -1;
    };
    rapport.entete().avantImpression = [this, modele](const TEtatImpression& etat) {
        const int page = etat.numeroPageRapport();
        const bool credits = PageCredits(page);
        ppmTitre->texte = credits ? modele.TitreCredits : QStringLiteral("BALANCE DEFINITIVE");
        // The debit pages carry only their title; these labels are shown on the credit pages.
        for (TEtiquette* etiquette :
             {pplCollectivite, pplLibDateEdition, pplDateEdition, pplLibPiece, pplNumPiece})
            etiquette->visible = credits;
        // A negative PremierNumeroPage hides the number, but only for a model that lets the user
        // choose it.
        const bool numero = credits && (!modele.PremierNumero || PremierNumeroPage >= 0);
        pplLibNumPage->visible = numero;
        pplNumPage->visible = numero;
        // The chosen number is that of the first credit page itself, hence the 1 taken off; 0
        // means no choice and no shift.
        const int decalage = modele.PremierNumero && PremierNumeroPage > 0 ? PremierNumeroPage - 1 : 0;
        // If the debit part ends on page 4, the first credit page is 5 and prints 5 + 0 - 4 = 1.
        // With a chosen number of 12 the shift is 11 and it prints 5 + 11 - 4 = 12.
        pplNumPage->texte =
            PageRupture < 0 ? QStringLiteral("1") : QString::number(page + decalage - PageRupture);
    };

    // Added before the class group, so that it encloses it: every class is gone through in debit,
    // then every class again in credit.
    TGroupe& parties = rapport.ajouterGroupe(QStringLiteral("PARTIE"), QStringLiteral("PARTIE"));
    parties.nouvellePage = true;
    parties.entete().avantImpression = [this](const TEtatImpression& etat) {
        // Only the first credit record sets the marks. The page number read here is still that of
        // the last debit page, hence the 1 added for the first credit page.
        if (PartieCredit(etat) && PageRupture < 0) {
            PageRupture = etat.numeroPageRapport();
            PremierePageCredits = PageRupture + 1;
        }
    };

    // Each class starts a page, and so does the recapitulation, which is simply class 9. The
    // header comes back on every page of a long class.
    TGroupe& classes = rapport.ajouterGroupe(QStringLiteral("CLASSE"), QStringLiteral("CLASSE"));
    classes.nouvellePage = true;
    classes.repeterEntete = true;

    // ---- The class's header: its title and the column headings of the part.
    TBande& entete = classes.entete();
    // Left blank here: the header handler writes the title once the class is known.
    TEtiquette* chapitre =
        Etiquette(entete, QStringLiteral("pplChapitre"), 0, mm(1), {}, LargeurTableau, Police(10, true));
    const Longueur hautCases = mm(8);
    // Takes the same place as the credit headings below; only one of the two is visible at a time.
    auto* casesDebit = entete.ajouter<TRegion>(QStringLiteral("ppRegTitresDebit"), 0, hautCases,
                                               LargeurTableau, 2 * HauteurCase);
    // Gathers the four number headings, two for each part, so that the handler can reword them
    // together for the recapitulation.
    QList<TMemo*> titresNumeros;
    titresNumeros << Case(*casesDebit, QStringLiteral("NumerosDebit"), 0, 0, DebitLibelle, 2 * HauteurCase,
                          QStringLiteral("NUMEROS DES COMPTES"));
    TMemo* titreIntitules =
        Case(*casesDebit, QStringLiteral("Intitules"), DebitLibelle, 0, DebitMontants - DebitLibelle,
             2 * HauteurCase, QStringLiteral("INTITULES DES COMPTES"));
    // Spans the three debit columns on the upper half; their own titles go on the lower half.
    Case(*casesDebit, QStringLiteral("Debits"), DebitMontants, 0, 3 * LargeurMontantDebit, HauteurCase,
         QStringLiteral("DEBITS"));
    const QString titresDebit[] = {QStringLiteral("BILAN D'ENTREE"), QStringLiteral("OPERATIONS EXERCICE"),
                                   QStringLiteral("TOTAL")};
    for (int i = 0; i < 3; ++i)
        Case(*casesDebit, QStringLiteral("Debit%1").arg(i + 1), DebitMontants + i * LargeurMontantDebit,
             HauteurCase, LargeurMontantDebit, HauteurCase, titresDebit[i]);
    titresNumeros << Case(*casesDebit, QStringLiteral("NumerosDebitDroite"), DebitNumeroDroite, 0,
                          LargeurTableau - DebitNumeroDroite, 2 * HauteurCase,
                          QStringLiteral("NUMEROS DES COMPTES"));

    auto* casesCredit = entete.ajouter<TRegion>(QStringLiteral("ppRegTitresCredit"), 0, hautCases,
                                                LargeurTableau, 2 * HauteurCase);
    titresNumeros << Case(*casesCredit, QStringLiteral("NumerosCredit"), 0, 0, CreditMontants,
                          2 * HauteurCase, QStringLiteral("NUMEROS DES COMPTES"));
    Case(*casesCredit, QStringLiteral("Credits"), CreditMontants, 0, 3 * LargeurMontantCredit, HauteurCase,
         QStringLiteral("CREDITS"));
    // Starts at 30 + 3 x 42 = 156 mm, after the three credit columns, and covers the two exit
    // columns.
    Case(*casesCredit, QStringLiteral("Sortie"), CreditMontants + 3 * LargeurMontantCredit, 0,
         2 * LargeurMontantCredit, HauteurCase, modele.TitreSortie);
    // Same order as MontantsCredit: a title moved here without its field would head the wrong
    // amounts.
    const QString titresCredit[] = {QStringLiteral("BILAN D'ENTREE"), modele.TitreOperationsCredits,
                                    QStringLiteral("TOTAL"), modele.TitreSortieDebit,
                                    modele.TitreSortieCredit};
    for (int i = 0; i < 5; ++i)
        Case(*casesCredit, QStringLiteral("Credit%1").arg(i + 1), CreditMontants + i * LargeurMontantCredit,
             HauteurCase, LargeurMontantCredit, HauteurCase, titresCredit[i]);
    titresNumeros << Case(*casesCredit, QStringLiteral("NumerosCreditDroite"), CreditNumeroDroite, 0,
                          LargeurTableau - CreditNumeroDroite, 2 * HauteurCase,
                          QStringLiteral("NUMEROS DES COMPTES"));

    // Copies the pointers, since the local variables are gone when the report prints.
    entete.avantImpression = [=](const TEtatImpression& etat) {
        const bool credit = PartieCredit(etat);
        const int classe = etat.valeur(QStringLiteral("CLASSE")).toInt();
        const bool recapitulation = classe == 9;
        chapitre->texte = recapitulation ? QStringLiteral("RECAPITULATION")
                                         : QStringLiteral("CLASSE %1 - ").arg(classe) +
                                               etat.valeur(QStringLiteral("LIBCLASSE")).toString();
        casesDebit->visible = !credit;
        casesCredit->visible = credit;
        const QString numeros =
            recapitulation ? QStringLiteral("NUMEROS DES CLASSES") : QStringLiteral("NUMEROS DES COMPTES");
        for (TMemo* titre : titresNumeros)
            titre->texte = numeros;
        // Hides the text only; the box stays, and the lines below it still print their "TOTAUX
        // CLASSE" labels.
        titreIntitules->visible = !recapitulation;
    };

    // ---- The lines.
    TBande& detail = rapport.detail();
    detail.lignesParPage = LignesParPage;
    const TPolice police = Police(8);
    // Debit and credit lines lie one over the other at the top of the band, so a line takes the
    // same height in both parts.
    auto* ligneDebit =
        detail.ajouter<TRegion>(QStringLiteral("ppRegDetailDebit"), 0, 0, LargeurTableau, HauteurLigne);
    Donnee(*ligneDebit, QStringLiteral("ppDBNumero"), mm(1), DebitLibelle - mm(2), QStringLiteral("NUMERO"),
           police);
    Donnee(*ligneDebit, QStringLiteral("ppDBLibelle"), DebitLibelle + mm(1),
           DebitMontants - DebitLibelle - mm(2), QStringLiteral("LIBELLE"), police);
    // The width is 1.5 mm short of the column, which keeps the right-aligned figures off the next
    // rule.
    for (int i = 0; i < 3; ++i)
        Donnee(*ligneDebit, QStringLiteral("ppDBDebit%1").arg(i + 1), DebitMontants + i * LargeurMontantDebit,
               LargeurMontantDebit - mm(1.5), QString::fromLatin1(MontantsDebit[i]), police, Qt::AlignRight)
            ->montant = true;
    Donnee(*ligneDebit, QStringLiteral("ppDBNumeroDroite"), DebitNumeroDroite + mm(1),
           LargeurTableau - DebitNumeroDroite - mm(2), QStringLiteral("NUMERO"), police);
    // Rules at 0, 26, 126, 168, 210, 252 and 284 mm: six columns, seven edges.
    Regles(*ligneDebit, QStringLiteral("ppTraitDebit"),
           {0, DebitLibelle, DebitMontants, DebitMontants + LargeurMontantDebit,
            DebitMontants + 2 * LargeurMontantDebit, DebitNumeroDroite, LargeurTableau},
           HauteurLigne);

    auto* ligneCredit =
        detail.ajouter<TRegion>(QStringLiteral("ppRegDetailCredit"), 0, 0, LargeurTableau, HauteurLigne);
    Donnee(*ligneCredit, QStringLiteral("ppDBNumeroCredit"), mm(1), CreditMontants - mm(2),
           QStringLiteral("NUMERO"), police);
    for (int i = 0; i < 5; ++i)
        Donnee(*ligneCredit, QStringLiteral("ppDBCredit%1").arg(i + 1),
               CreditMontants + i * LargeurMontantCredit, LargeurMontantCredit - mm(1.5),
               QString::fromLatin1(MontantsCredit[i]), police, Qt::AlignRight)
            ->montant = true;
    Donnee(*ligneCredit, QStringLiteral("ppDBNumeroCreditDroite"), CreditNumeroDroite + mm(1),
           LargeurTableau - CreditNumeroDroite - mm(2), QStringLiteral("NUMERO"), police);
    QList<Longueur> bordsCredit = {0};
    // Goes up to 5 inclusive to add the right edge of the fifth amount: the rules fall at 0, 30,
    // 72, 114, 156, 198, 240 and 284 mm.
    for (int i = 0; i <= 5; ++i)
        bordsCredit << CreditMontants + i * LargeurMontantCredit;
    bordsCredit << LargeurTableau;
    Regles(*ligneCredit, QStringLiteral("ppTraitCredit"), bordsCredit, HauteurLigne);
    // The 23rd line of a page closes the table.
    auto* cloture = detail.ajouter<TTrait>(QStringLiteral("ppTraitCloture"), 0, 0, LargeurTableau,
                                           HauteurLigne, TTrait::Position::Bas);
    // The band is captured by reference, as it is the report's own band whose visibility must
    // change, not a copy.
    detail.avantImpression = [=, &detail](const TEtatImpression& etat) {
        const bool credit = PartieCredit(etat);
        // An empty balance keeps its header and footer but shows no line.
        detail.visible = !etat.valeur(QStringLiteral("VIDE")).toBool();
        ligneDebit->visible = !credit;
        ligneCredit->visible = credit;
        // The count is that of the lines already on the page: at 22 the current line is the 23rd,
        // and 22 % 23 = 22 shows the rule.
        cloture->visible = etat.lignesDansPage() % LignesParPage == LignesParPage - 1;
    };

    // ---- The class's totals.
    TBande& pied = classes.pied();
    auto* traitPied = pied.ajouter<TTrait>(QStringLiteral("ppTraitPied"), 0, 0, LargeurTableau, 0);
    const TPolice gras = Police(8, true);
    auto* piedDebit = pied.ajouter<TRegion>(QStringLiteral("ppRegPiedDebit"), 0, 0, LargeurTableau, mm(6));
    TEtiquette* numeroDebit =
        Etiquette(*piedDebit, QStringLiteral("pplTotNumero"), mm(1), mm(1.2), {}, DebitLibelle - mm(2), gras);
    TEtiquette* titreDebit = Etiquette(*piedDebit, QStringLiteral("pplTotLibelle"), DebitLibelle + mm(1),
                                       mm(1.2), {}, DebitMontants - DebitLibelle - mm(2), gras);
    // Keeps the labels in column order, so that the handler can fill them by index.
    QList<TEtiquette*> totauxDebit;
    for (int i = 0; i < 3; ++i)
        totauxDebit << Etiquette(*piedDebit, QStringLiteral("pplTotDebit%1").arg(i + 1),
                                 DebitMontants + i * LargeurMontantDebit, mm(1.2), {},
                                 LargeurMontantDebit - mm(1.5), gras, Qt::AlignRight);
    TEtiquette* numeroDebitDroite =
        Etiquette(*piedDebit, QStringLiteral("pplTotNumeroDroite"), DebitNumeroDroite + mm(1), mm(1.2), {},
                  LargeurTableau - DebitNumeroDroite - mm(2), gras);
    auto* piedCredit = pied.ajouter<TRegion>(QStringLiteral("ppRegPiedCredit"), 0, 0, LargeurTableau, mm(6));
    TEtiquette* numeroCredit = Etiquette(*piedCredit, QStringLiteral("pplTotNumeroCredit"), mm(1), mm(1.2),
                                         {}, CreditMontants - mm(1.5), Police(7.5, true));
    QList<TEtiquette*> totauxCredit;
    for (int i = 0; i < 5; ++i)
        totauxCredit << Etiquette(*piedCredit, QStringLiteral("pplTotCredit%1").arg(i + 1),
                                  CreditMontants + i * LargeurMontantCredit, mm(1.2), {},
                                  LargeurMontantCredit - mm(1.5), gras, Qt::AlignRight);
    TEtiquette* numeroCreditDroite =
        Etiquette(*piedCredit, QStringLiteral("pplTotNumeroCreditDroite"), CreditNumeroDroite + mm(1),
                  mm(1.2), {}, LargeurTableau - CreditNumeroDroite - mm(2), Police(7.5, true));
    // Lies at the bottom of the 6 mm regions and closes the footer in both parts.
    pied.ajouter<TTrait>(QStringLiteral("ppTraitPiedBas"), 0, mm(6), LargeurTableau, 0);

    pied.avantImpression = [=, this](const TEtatImpression& etat) {
        const bool credit = PartieCredit(etat);
        const int classe = etat.valeur(QStringLiteral("CLASSE")).toInt();
        const bool recapitulation = classe == 9;
        // Class 9 leads to slot 8, the general totals. The clamp keeps the index inside the array
        // for any other value. These totals cover the whole balance, even when the rows printed
        // begin at a later class.
        const TObjTotaux& t = TotauxClasses[std::clamp(classe, 1, NbClasses) - 1];
        piedDebit->visible = !credit;
        piedCredit->visible = credit;
        // The 23rd line drew the rule already.
        traitPied->visible = etat.lignesDansPage() != LignesParPage;
        QString titre;
        QString numero;
        if (recapitulation) {
            titre = QStringLiteral("TOTAUX GENERAUX");
            // The same mark as on the closing record of the DBF file; the class footers leave the
            // number blank.
            numero = QStringLiteral("TCLASSE");
        } else if (modele.TotauxSansClasse) {
            titre = QStringLiteral("TOTAUX");
        } else {
            titre = QStringLiteral("TOTAUX CLASSE %1").arg(classe);
        }
        numeroDebit->texte = numero;
        numeroDebitDroite->texte = numero;
        titreDebit->texte = titre;
        // The credit pages have no label column, so the title of a class takes the place of the
        // number there; the recapitulation shows its mark instead.
        numeroCredit->texte = recapitulation ? numero : titre;
        numeroCreditDroite->texte = numero;
        // Entry, year and their sum, in the order of the debit columns.
        const Montant debits[] = {t.DebitEntree, t.DebitExercice, t.DebitEntree + t.DebitExercice};
        for (int i = 0; i < 3; ++i)
            totauxDebit.at(i)->texte = Texte(debits[i]);
        // Three credit amounts, then the exit balance in debit and in credit, as in the headings.
        const Montant credits[] = {t.CreditEntree, t.CreditExercice, t.CreditEntree + t.CreditExercice,
                                   t.DebitSortie, t.CreditSortie};
        for (int i = 0; i < 5; ++i)
            totauxCredit.at(i)->texte = Texte(credits[i]);
    };
}
