/*
 * Lays out and prints the piece numbered 12, and reads and stores the variations entered for it.
 * The constructor builds the layout once; Initialiser then replaces m_lignes, fills the title,
 * dates and data source, and on request previews and marks the piece. While printing, the report
 * asks ppJITStockGetFieldValue for the fields of a row, and the band callbacks share m_totaux,
 * m_lignesSection and m_comptesImprimes to build a section's totals. Entered variations take
 * another path: LireVariations comes before EnregistrerVariations, whose transaction is opened
 * with the reading kept in m_lecture.
 */
#include "UdmVarStockEnCours.h"

#include "AnnulationTransaction.h"
#include "CurseurSablier.h"
#include "GestionMessages.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QSqlQuery>

#include <exception>
#include <memory>

using namespace UdmCalculVariation;

namespace {

const QString Localisation = QStringLiteral("TdmVarStockEnCours.Initialiser");
constexpr int LogImpression = 738; // "Erreur lors de l'impression du rapport des variations des stocks..."
constexpr int LogMarquage = 739;   // "Erreur lors de la mise à jour du flag d'édition du rapport..."
constexpr int LignesEntreTraits = 20;

// Same order as the addresses in ppJITStockGetFieldValue, the columns of XMontant and the entries
// of m_totaux: one index links all four, so a field moved here must move there too.
const char* const ChampsMontants[] = {"STOCKS_1", "SERV_GEN", "SERV_SPE", "STOCKS_31"};

// Columns of the piece, from the band's left edge.
const Longueur LargeurTableau = mm(284);
const Longueur XNumero = mm(2);
const Longueur LargeurNumero = mm(24);
const Longueur XNature = mm(28);
const Longueur LargeurNature = mm(92);
// The four amount columns end at 122 + 3 x 40.5 + 37 = 280.5 mm, inside the table's 284 mm; the
// 3.5 mm left between two amounts hold the vertical rules.
const Longueur XMontants = mm(122);
const Longueur LargeurColonne = mm(40.5);
const Longueur LargeurMontant = mm(37);
const Longueur HauteurTitres = mm(13);
const Longueur HauteurLigne = mm(5);

// The table's rows by class 3 number (the last of a number wins).
QHash<QString, TLigneVariation> SaisiesParNumero(const TTableVariations& table) {
    QHash<QString, TLigneVariation> saisies;
    for (const TLigneVariation& ligne : table.Lignes())
        saisies.insert(ligne.Numero, ligne);
    return saisies;
}

Longueur XMontant(int colonne) {
    return XMontants + LargeurColonne * colonne;
}

} // namespace

TdmVarStockEnCours::TdmVarStockEnCours(QObject* owner) : TdmTavoModIB(owner) {
    ConstruireRapport();
}

TdmVarStockEnCours::~TdmVarStockEnCours() = default;

// Errors are reported here and not passed on, so a caller learns of a failure only from the
// result: true after the commit, false after a rollback.
bool TdmVarStockEnCours::Initialiser(bool apercu, const TListeReportC6& liste) {
    TCurseurSablier sablier;
    try {
        // Abroad the piece is filled in by hand, whatever the computation found.
        m_lignes = (CodeMetropole == QLatin1Char('E') ? LignesVierges() : liste).values();
        dmMain->StartTrans(true);
        Preparer();
        if (apercu) {
            sablier.Retablir();
            pprDocument.imprimer();
            if (ImprimeAPleinsDroits(QStringLiteral("ActionVarStocks"))) {
                try {
                    Marquer();
                } catch (std::exception& erreur) {
                    // Rolled back and reported: there is nothing left to commit.
                    GererErreur(erreur, -1, Localisation, LogMarquage);
                    AnnulerTransaction(Localisation, LogMarquage);
                    // Returning here bypasses the outer catch, so the failure is reported once,
                    // under LogMarquage, and rolled back once.
                    return false;
                }
            }
        }
        dmMain->CommitTrans();
        return true;
    } catch (std::exception& erreur) {
        GererErreur(erreur, -1, Localisation, LogImpression);
        AnnulerTransaction(Localisation, LogImpression);
        return false;
    }
}

// The keys run from "261" to "268" for the materials and from "271" to "273" for the products:
// they are distinct, so no row replaces another, and in text order the materials come first. With
// more than 9 rows text order would no longer be numeric order, since "2610" sorts before "262".
TListeReportC6 TdmVarStockEnCours::LignesVierges() {
    TListeReportC6 liste;
    const auto vierges = [&liste](const QString& section, const QString& nature, int nombre) {
        for (int n = 1; n <= nombre; ++n) {
            TDonneesReportC6 ligne;
            // The value 2 does two things in ppJITStockGetFieldValue: it leaves the number, label
            // and amounts empty, and as PAGE_DONNEES it separates these rows from those with 1.
            // The number and label set below therefore do not print.
            ligne.Ordre = 2;
            ligne.Numero = QString::number(n);
            ligne.Nature = nature;
            ligne.Libelle = QStringLiteral(" ");
            liste.insert(QStringLiteral("2") + section + ligne.Numero, ligne);
        }
    };
    vierges(QStringLiteral("6"), NatureMatieres, 8);
    vierges(QStringLiteral("7"), NatureProduits, 3);
    return liste;
}

void TdmVarStockEnCours::Preparer() {
    pplNumPiece->texte = QStringLiteral("12");
    ppmTitre->texte = QStringLiteral("VARIATION DETAILLEE DES STOCKS ET EN-COURS");
    const QString annee = QString::number(AnneeExercice);
    pprDocument.element<TEtiquette>(QStringLiteral("pplDateStocks1"))->texte =
        QStringLiteral("01-01-") + annee;
    pprDocument.element<TEtiquette>(QStringLiteral("pplDateStocks31"))->texte =
        QStringLiteral("31-12-") + annee;
    // The source keeps the row count of this moment but reads m_lignes through `this` when a field
    // is asked for, so the rows must be in place before Preparer and the count is renewed only by
    // calling it again.
    pprDocument.definirSource(std::make_shared<TSourceCode>(
        static_cast<int>(m_lignes.size()),
        [this](int index, const QString& champ) { return ppJITStockGetFieldValue(index, champ); }));
}

// Runs inside the transaction of Initialiser, so the mark is committed or rolled back with it; an
// exception goes up to the inner catch there.
void TdmVarStockEnCours::Marquer() {
    // The Ordanel of the session's establishment, read here.
    QSqlQuery ordanel;
    AffecterConnexion(ordanel, true);
    TdmModeleModule::Executer(
        ordanel, QStringLiteral("SELECT ORDANEL_ID FROM ORDANELS WHERE ETABLISSEMENT_ID = :E LIMIT 1"),
        {{QStringLiteral(":E"), EtablissementCourant->Id}});
    const int id = TdmModeleModule::Suivant(ordanel) ? ordanel.value(0).toInt() : 0;
    MarquerPieceEditee(true, id, IdPieceTavo(QStringLiteral("12")));
}

// A table row whose number has no stored variation keeps what it holds. A stored variation without
// a table row is still noted, because the save deletes it with the others.
void TdmVarStockEnCours::LireVariations(TTableVariations& table) {
    m_lecture.Ouvrir();
    // Every stored variation of the establishment is shown or replaced by the save.
    const QHash<QString, QPair<Montant, Montant>> saisies = TdmCalculVariation::VariationsSaisies();
    for (auto it = saisies.cbegin(); it != saisies.cend(); ++it)
        m_lecture.Noter(QStringLiteral("VARIATIONS_STOCKS_ENCOURS"), {EtablissementCourant->Id, it.key()});
    for (int ligne = 0; ligne < table.rowCount(); ++ligne) {
        const auto saisie = saisies.constFind(table.Ligne(ligne).Numero);
        if (saisie != saisies.cend())
            table.EcrireVariations(ligne, saisie->first, saisie->second);
    }
}

void TdmVarStockEnCours::EnregistrerVariations(const TTableVariations& table, TListeReportC6& liste) {
    // The establishment's stored variations are replaced as a whole, or stay as they were.
    dmMain->StartTrans(m_lecture);
    // StartTrans stands before the try, so when it refuses the save, the rollback below is not
    // run.
    try {
        TdmModeleModule::ExecuterSQL(
            QStringLiteral(
                "DELETE FROM VARIATIONS_STOCKS_ENCOURS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"),
            {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
        const QHash<QString, TLigneVariation> saisies = SaisiesParNumero(table);
        // Only numbers found both in the list and in the table are stored: with 311 and 312 in the
        // list and 312 and 313 in the table, 312 alone is inserted.
        for (const TDonneesReportC6& rangee : liste) {
            const auto saisie = saisies.constFind(rangee.Numero);
            if (saisie == saisies.cend())
                continue;
            TdmModeleModule::ExecuterSQL(
                QStringLiteral("INSERT INTO VARIATIONS_STOCKS_ENCOURS (ETABLISSEMENT_ID, NUMERO,"
                               " VARIATION_SERV_GENE, VARIATION_SERV_SPE)"
                               " VALUES (:ETABLISSEMENT_ID, :NUMERO, :GENERALE, :SPECIALE)"),
                {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id},
                 {QStringLiteral(":NUMERO"), saisie->Numero},
                 {QStringLiteral(":GENERALE"), saisie->EG63M.versSql()},
                 {QStringLiteral(":SPECIALE"), saisie->ES63M.versSql()}});
        }
        dmMain->CommitTrans();
    } catch (...) {
        AnnulerTransactionOuverte();
        throw;
    }
    // Comes after the commit and outside the try, so a failed save never reaches the report rows.
    ReporterVariations(table, liste);
}

// Joins on the account number and overwrites the two variations in place. Rows without a match
// keep the amounts they had, and Stock1 and Stock31 are left as they are.
void TdmVarStockEnCours::ReporterVariations(const TTableVariations& table, TListeReportC6& liste) {
    const QHash<QString, TLigneVariation> saisies = SaisiesParNumero(table);
    for (TDonneesReportC6& ligne : liste) {
        const auto saisie = saisies.constFind(ligne.Numero);
        if (saisie == saisies.cend())
            continue;
        ligne.ServGen = saisie->EG63M;
        ligne.ServSpe = saisie->ES63M;
    }
}

// NATURE and PAGE_DONNEES are answered before the test for blank rows because the two groups break
// on them: they need a real value even where the row itself shows nothing.
QVariant TdmVarStockEnCours::ppJITStockGetFieldValue(int index, const QString& champ) const {
    if (index < 0 || index >= m_lignes.size())
        return {};
    const TDonneesReportC6& ligne = m_lignes.at(index);
    if (champ == QLatin1String("NATURE"))
        return ligne.Nature;
    if (champ == QLatin1String("PAGE_DONNEES"))
        return ligne.Ordre;
    // Blank rows show nothing of their own.
    if (ligne.Ordre != 1)
        return QString();
    if (champ == QLatin1String("NUMERO_COMPTE"))
        return ligne.Numero;
    if (champ == QLatin1String("DETAIL_NATURE"))
        return ligne.Libelle;
    // The amounts leave here as formatted text, which the detail band turns back into amounts for
    // its totals.
    const Montant* montants[] = {&ligne.Stock1, &ligne.ServGen, &ligne.ServSpe, &ligne.Stock31};
    for (int i = 0; i < 4; ++i)
        if (champ == QLatin1String(ChampsMontants[i]))
            return FormaterMontant(*montants[i]);
    return {};
}

// ---- Layout of the piece ------------------------------------------------------------------------------

void TdmVarStockEnCours::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 12");
    rapport.legendeApercu = QStringLiteral("Variation détaillée des stocks et en-cours");
    ppmTitre->police = Police(12, true);
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPage());
    };
    ConstruireEnteteColonnes();
    ConstruireSections();
}

void TdmVarStockEnCours::ConstruireEnteteColonnes() {
    // The computed rows and the blank rows each start a page, under the column heads.
    TGroupe& page = pprDocument.ajouterGroupe(QStringLiteral("ppGroupPage"), QStringLiteral("PAGE_DONNEES"));
    // PAGE_DONNEES is the row's Ordre, so the break falls where it changes from 1 to 2.
    page.nouvellePage = true;
    page.repeterEntete = true;
    TBande& entete = page.entete();
    entete.hauteur = HauteurTitres + mm(2);
    entete.ajouter<TForme>(QStringLiteral("ppsCadreTitres"), 0, mm(1), LargeurTableau, HauteurTitres);
    // Adds one bold heading with a vertical rule 1 mm to its left. The first heading gets no rule,
    // since the frame's own side stands there.
    const auto titre = [&entete](const char* nom, Longueur gauche, Longueur largeur, const QString& texte) {
        auto* memo = entete.ajouter<TMemo>(QString::fromLatin1(nom), gauche, mm(2.5), largeur,
                                           HauteurTitres - mm(3), texte);
        memo->police = Police(9, true);
        memo->alignement = Qt::AlignHCenter;
        if (gauche > XNumero)
            entete.ajouter<TTrait>(QString::fromLatin1(nom) + QStringLiteral("Trait"), gauche - mm(1), mm(1),
                                   0, HauteurTitres, TTrait::Position::Gauche);
        return memo;
    };
    titre("pplNumeroComptes", XNumero, LargeurNumero, QStringLiteral("Numéro des comptes"));
    titre("pplNatureStocks", XNature, LargeurNature, QStringLiteral("Nature des stocks et des en cours"));
    titre("pplStocksAu1", XMontant(0), LargeurMontant, QStringLiteral("Stocks au "));
    titre("pplVariationGenerale", XMontant(1), LargeurMontant, QStringLiteral("Variation service général"));
    titre("pplVariationSpeciale", XMontant(2), LargeurMontant, QStringLiteral("Variation services spéciaux"));
    titre("pplStocksAu31", XMontant(3), LargeurMontant, QStringLiteral("Stocks au "));
    // The dates under "Stocks au ".
    for (const auto& [nom, colonne] : {std::pair{"pplDateStocks1", 0}, std::pair{"pplDateStocks31", 3}})
        Etiquette(entete, QString::fromLatin1(nom), XMontant(colonne), mm(7.5), QString(), LargeurMontant,
                  Police(9, true), Qt::AlignHCenter);
}

// A section runs in a cycle: its header clears the running state, each numbered row adds to it
// after printing, and the foot shows the result. m_totaux and m_comptesImprimes are cleared
// nowhere else, so without the header's callback the products would start from the materials'
// totals.
void TdmVarStockEnCours::ConstruireSections() {
    // One section per nature, kept on one page: its label, its rows, its legends and totals.
    TGroupe& nature = pprDocument.ajouterGroupe(QStringLiteral("ppGroupNature"), QStringLiteral("NATURE"));
    nature.garderEnsemble = true;
    TBande& entete = nature.entete();
    entete.hauteur = mm(8);
    auto* libelle = entete.ajouter<TTexteDonnee>(QStringLiteral("ppDBNature"), XNumero, mm(2),
                                                 XMontants - XNumero, QStringLiteral("NATURE"));
    libelle->police = Police(9.5, true);
    entete.avantImpression = [this](const TEtatImpression&) {
        for (Montant& total : m_totaux)
            total = Montant();
        m_lignesSection = 0;
        m_comptesImprimes = false;
    };

    TBande& detail = pprDocument.detail();
    detail.hauteur = HauteurLigne;
    const auto champ = [&detail](const QString& nom, Longueur gauche, Longueur largeur,
                                 const QString& nomChamp, Qt::Alignment alignement) {
        auto* donnee = detail.ajouter<TTexteDonnee>(nom, gauche, mm(1), largeur, nomChamp);
        donnee->police = Police(9);
        donnee->alignement = alignement;
        return donnee;
    };
    champ(QStringLiteral("ppDBNumCompte"), XNumero, LargeurNumero, QStringLiteral("NUMERO_COMPTE"),
          Qt::AlignLeft);
    champ(QStringLiteral("ppDBDetailNature"), XNature, LargeurNature, QStringLiteral("DETAIL_NATURE"),
          Qt::AlignLeft);
    // Captured by value in the callback below, because this local list is gone by the time the
    // report prints.
    QList<TTexteDonnee*> montants;
    for (int i = 0; i < 4; ++i)
        montants << champ(QStringLiteral("ppDB") + QString::fromLatin1(ChampsMontants[i]), XMontant(i),
                          LargeurMontant, QString::fromLatin1(ChampsMontants[i]), Qt::AlignRight);
    auto* ligneBas = detail.ajouter<TTrait>(QStringLiteral("ppLigneBas"), 0, HauteurLigne, LargeurTableau, 0);
    detail.avantImpression = [this, montants, ligneBas](const TEtatImpression& etat) {
        // The amounts of a row without number (an empty section, a blank row) are not printed.
        const bool numero = !etat.valeur(QStringLiteral("NUMERO_COMPTE")).toString().isEmpty();
        for (TTexteDonnee* montant : montants)
            montant->visible = numero;
        // m_lignesSection counts the numbered rows already printed, so the current row is that
        // plus 1: with 19 behind it, (19 + 1) % 20 is 0 and the rule shows under the twentieth.
        // The count itself moves only in apresImpression.
        ligneBas->visible = numero && (m_lignesSection + 1) % LignesEntreTraits == 0;
    };
    detail.apresImpression = [this](const TEtatImpression& etat) {
        // The same test as before printing, so a row whose amounts were hidden neither enters the
        // totals nor moves the rule count.
        if (etat.valeur(QStringLiteral("NUMERO_COMPTE")).toString().isEmpty())
            return;
        // The totals add the amounts as the row prints them.
        for (int i = 0; i < 4; ++i)
            m_totaux[i] += TexteEnMontant(etat.valeur(QString::fromLatin1(ChampsMontants[i])).toString());
        m_lignesSection = (m_lignesSection + 1) % LignesEntreTraits;
        m_comptesImprimes = true;
    };

    TBande& pied = nature.pied();
    pied.hauteur = mm(13);
    pied.ajouter<TTrait>(QStringLiteral("ppLigneTotaux"), 0, mm(1), LargeurTableau, 0);
    // Created without text, like the next label: the wording depends on the section's nature,
    // which is known only when the foot prints.
    TEtiquette* augmentation = Etiquette(pied, QStringLiteral("pplAugmentation"), XNumero, mm(2.5), QString(),
                                         XMontants - XNumero - mm(2), Police(8, false, true));
    TEtiquette* diminution = Etiquette(pied, QStringLiteral("pplDiminution"), XNumero, mm(7), QString(),
                                       XMontants - XNumero - mm(2), Police(8, false, true));
    const char* const noms[] = {"pplTotStocks", "pplTotServGen", "pplTotServSpe", "pplTotStocks31"};
    QList<TEtiquette*> totaux;
    for (int i = 0; i < 4; ++i)
        totaux << Etiquette(pied, QString::fromLatin1(noms[i]), XMontant(i), mm(2.5), QString(),
                            LargeurMontant, Police(9, true), Qt::AlignRight);
    pied.avantImpression = [this, augmentation, diminution, totaux](const TEtatImpression& etat) {
        // Any nature other than NatureMatieres gets the 713x wording.
        const bool matieres = etat.valeur(QStringLiteral("NATURE")).toString() == NatureMatieres;
        augmentation->texte = matieres ? QStringLiteral("Augmentation = ordre de reversement compte 603x")
                                       : QStringLiteral("Augmentation = ordre de recette compte 713x");
        diminution->texte =
            matieres ? QStringLiteral("Diminution en stock = mandat compte 603x")
                     : QStringLiteral("Diminution = annulation des ordres de recettes compte 713x");
        // "0" until a row with an account number printed.
        for (int i = 0; i < 4; ++i)
            totaux[i]->texte = m_comptesImprimes ? FormaterMontant(m_totaux[i]) : QStringLiteral("0");
    };
}
