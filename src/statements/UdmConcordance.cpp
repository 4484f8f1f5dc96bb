/*
 * Builds the pairs of linked accounts and presents them either as grid rows or as a printed
 * document. RemplirGrille and EditerConcordance both start with Construire, which refills m_lignes
 * and m_coherent. The grid copies the pairs to text and releases them, whereas the document reads
 * them by index as it prints, so there they must stay in m_lignes until printing ends. The layout
 * is built once by the constructor; each edition then changes just the title, the detail height
 * and the source.
 */
#include "UdmConcordance.h"

#include "AnnulationSurEchec.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <exception>
#include <memory>

using CalculsSql::TexteErreur;

namespace {

constexpr int LogGrille = 411; // "Erreur lors du rafraîchissement de la grille."

const QString Titre =
    QStringLiteral("ETAT DE CONCORDANCE DES COMPTES DES BUDGETS ANNEXES / BUDGET PRINCIPAL");

// Columns of the document, from the band's left edge: the annex budget's block, then the main budget's.
const Longueur LargeurTableau = mm(284);
// The main budget's columns are the annex columns shifted by this half width. Each block must fit
// in it: the credit column ends at 111 + 30 = 141 mm, just short of 142.
const Longueur MilieuTableau = mm(142);
const Longueur XCompte = mm(2);
const Longueur LargeurCompte = mm(24);
const Longueur XLibelle = mm(27);
const Longueur LargeurLibelle = mm(52);
const Longueur XDebit = mm(80);
const Longueur XCredit = mm(111);
const Longueur LargeurMontant = mm(30);

const Longueur HauteurEnteteTableau = mm(13);
// Also sets the height of the name and label memos, which start 1.5 mm down: 6.35 - 1.5 = 4.85 mm
// before any stretching.
const Longueur HauteurLigne = pouces(0.25);
const Longueur HauteurNeant = pouces(0.9);
const Longueur HauteurSommaire = mm(3);

// The debit or credit excess of a balance; the document shows "000.00" where there is none.
QString SoldeDocument(bool debiteur, const Montant& debit, const Montant& credit) {
    // The comparison is strict, so equal sums show "000.00" in both columns. With a debit of 120
    // and a credit of 100, the debit column shows the excess of 20 and the credit column "000.00".
    const bool excedent = debiteur ? debit > credit : debit < credit;
    return excedent ? FormaterMontant((debit - credit).valeurAbsolue()) : QStringLiteral("000.00");
}

// The grid goes through CalculerSolde instead of SoldeDocument, with mode 0 for its debit column
// and 1 for its credit column, so the "000.00" rule of the document is not applied here.
QString SoldeGrille(int mode, const Montant& debit, const Montant& credit) {
    return FormaterMontant(TdmTavoModIB::CalculerSolde(mode, debit, credit));
}

} // namespace

TdmConcordance::TdmConcordance(QObject* owner) : TdmTavoModIB(owner) {
    // Adds groups, elements and callbacks to the report, so it belongs here, once per object, and
    // not in each edition.
    ConstruireRapport();
}

TdmConcordance::~TdmConcordance() = default;

// Shared first step of both entry points. If the build throws, m_coherent keeps its earlier value,
// so it may be read only after a normal return.
void TdmConcordance::Construire(const QString& etablissement) {
    m_lignes.clear();
    // What other users committed counts.
    dmMain->StartTrans(true);
    // Nothing was written since the start, so nothing is undone. Ending the transaction here,
    // before the pairs are read, is what lets the read start from a fresh state.
    dmMain->RollbackTrans();
    m_coherent = ConstruireConcordance(etablissement, m_lignes);
}

bool TdmConcordance::RemplirGrille(const QString& etablissement, QList<QStringList>& grille) {
    grille.clear();
    try {
        Construire(etablissement);
        for (const TConcordance& ligne : std::as_const(m_lignes)) {
            // The order of the six texts is the order of the grid's columns: account and name,
            // debit, credit for the annex budget, then the same for the main budget.
            grille << QStringList{ligne.CompteJumeau() + QStringLiteral(" - ") + ligne.PatronymeJumeau(),
                                  SoldeGrille(0, ligne.DebitJumeau(), ligne.CreditJumeau()),
                                  SoldeGrille(1, ligne.DebitJumeau(), ligne.CreditJumeau()),
                                  ligne.CompteSupport() + QStringLiteral(" - ") + ligne.LibelleSupport(),
                                  SoldeGrille(0, ligne.DebitSupport(), ligne.CreditSupport()),
                                  SoldeGrille(1, ligne.DebitSupport(), ligne.CreditSupport())};
        }
        const bool coherent = m_coherent;
        // The grid now holds its own texts, so the pairs are no longer needed.
        LibererLignes();
        return coherent;
    } catch (const std::exception& erreur) {
        // The pairs are dropped on failure too, but the caller's grid may keep the rows added
        // before the exception.
        LibererLignes();
        dmMain->GetLog(LogGrille, TexteErreur(erreur), QStringLiteral("remplirGrille"));
        throw;
    }
}

bool TdmConcordance::EditerConcordance(bool apercu, const QString& etablissement) {
    try {
        Construire(etablissement);
        // The pairs are not released on this path, so a caller can still go through Lignes() to
        // see which ones disagree.
        if (!m_coherent)
            return false;
        pplNumPiece->texte = QStringLiteral("17");
        const bool neant = m_lignes.isEmpty();
        ppmTitre->texte = neant ? Titre + QStringLiteral("\nETAT NEANT") : Titre;
        // The height is set in both cases because the same report object serves successive
        // editions; an empty one would otherwise leave its tall band to the next.
        pprDocument.detail().hauteur = neant ? HauteurNeant : HauteurLigne;
        if (neant) {
            // Removes any source left by an earlier edition, whose row count would no longer match
            // the empty list.
            pprDocument.definirSource(nullptr);
        } else {
            // The row count is fixed now, while the values are fetched from m_lignes at print
            // time. Releasing the pairs before printing would leave that many rows with empty
            // fields.
            pprDocument.definirSource(std::make_shared<TSourceCode>(
                static_cast<int>(m_lignes.size()), [this](int index, const QString& champ) {
                    return ppJitConcordanceGetFieldValue(index, champ);
                }));
        }
        if (!apercu)
            return true;
        pprDocument.imprimer();
        // Asked after imprimer() has returned, since the answer depends on how that printing went.
        // The database transaction is opened just for the mark, not held while the preview is on
        // screen.
        if (ImprimeAPleinsDroits(QStringLiteral("ActionEtatConcordance"))) {
            dmMain->StartTrans(true);
            try {
                MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(),
                                   IdPieceTavo(QStringLiteral("17")));
                dmMain->CommitTrans();
            } catch (...) {
                // Closes the transaction whatever was thrown by the marking or the commit; the
                // exception then goes on to the outer handler, which logs it if it derives from
                // std::exception.
                AnnulerTransactionOuverte();
                throw;
            }
        }
        return true;
    } catch (const std::exception& erreur) {
        // Uses the same message number as the grid; the last argument tells the two operations
        // apart in the log.
        dmMain->GetLog(LogGrille, TexteErreur(erreur), QStringLiteral("EditerConcordance"));
        throw;
    }
}

// An index out of range and an unknown field both give an empty string, so a misspelt field name
// shows up as a blank cell and not as an error.
QVariant TdmConcordance::ppJitConcordanceGetFieldValue(int index, const QString& champ) const {
    if (index < 0 || index >= m_lignes.size())
        return QString();
    const TConcordance& ligne = m_lignes.at(index);
    const QString nom = champ.toUpper();
    if (nom == QLatin1String("COMPTE_SUPPORT"))
        return ligne.CompteSupport();
    if (nom == QLatin1String("COMPTE_SUPPORT_LIBELLE"))
        return ligne.LibelleSupport();
    if (nom == QLatin1String("SOLDE_D_SUPPORT"))
        return SoldeDocument(true, ligne.DebitSupport(), ligne.CreditSupport());
    if (nom == QLatin1String("SOLDE_C_SUPPORT"))
        return SoldeDocument(false, ligne.DebitSupport(), ligne.CreditSupport());
    // Not printed: it is the value on which the report's group breaks, so the pairs of one annex
    // budget must follow one another in m_lignes.
    if (nom == QLatin1String("ETAB_JUM"))
        return ligne.EtabJumeau();
    if (nom == QLatin1String("PATRONYME_ETJUM"))
        return ligne.PatronymeJumeau();
    if (nom == QLatin1String("COMPTE_ETJUM"))
        return ligne.CompteJumeau();
    if (nom == QLatin1String("SOLDE_D_ETJUM"))
        return SoldeDocument(true, ligne.DebitJumeau(), ligne.CreditJumeau());
    if (nom == QLatin1String("SOLDE_C_ETJUM"))
        return SoldeDocument(false, ligne.DebitJumeau(), ligne.CreditJumeau());
    return QString();
}

// ---- Layout of the document -----------------------------------------------------------------------------

void TdmConcordance::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 17");
    rapport.legendeApercu = QStringLiteral("Etat de concordance");
    ppmTitre->police.taille = 12;
    ppmTitre->police.gras = true;
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        ppBandeEnteteYBeforePrint(etat);
    };

    // One group per annex budget, kept on one page, under the column heads.
    TGroupe& annexe = rapport.ajouterGroupe(QStringLiteral("ppGroupEtab"), QStringLiteral("ETAB_JUM"));
    annexe.garderEnsemble = true;
    annexe.repeterEntete = true;
    TBande& entete = annexe.entete();
    entete.hauteur = HauteurEnteteTableau;
    entete.ajouter<TForme>(QStringLiteral("ppsCadreEntete"), 0, mm(1), LargeurTableau, mm(11));
    entete.ajouter<TTrait>(QStringLiteral("ppLigneMilieu"), MilieuTableau, mm(1), 0, mm(11),
                           TTrait::Position::Gauche);
    // Separates the two block titles above from the column titles, which start at 7.2 mm.
    entete.ajouter<TTrait>(QStringLiteral("ppLigneTitres"), 0, mm(6), LargeurTableau, 0);
    const auto titre = [&entete](const QString& nom, Longueur gauche, Longueur haut, Longueur largeur,
                                 const QString& texte, Qt::Alignment alignement) {
        auto* etiquette = entete.ajouter<TEtiquette>(nom, gauche, haut, texte, largeur);
        etiquette->police.taille = 9;
        etiquette->police.gras = true;
        etiquette->alignement = alignement;
    };
    titre(QStringLiteral("pplTitreAnnexe"), 0, mm(2), MilieuTableau,
          QStringLiteral("Compte(s) budget(s) annexe(s)"), Qt::AlignHCenter);
    titre(QStringLiteral("pplTitrePrincipal"), MilieuTableau, mm(2), MilieuTableau,
          QStringLiteral("Compte(s) budget principal"), Qt::AlignHCenter);
    // Each entry is used twice, once per block: "Debit" is placed at 80 mm for the annex budget
    // and at 142 + 80 = 222 mm for the main one.
    const struct {
        const char* suffixe;
        Longueur gauche;
        Longueur largeur;
        const char* texte;
        Qt::Alignment alignement;
    } colonnes[] = {{"Compte", XCompte, LargeurCompte, "Compte(s)", Qt::AlignLeft},
                    {"Libelle", XLibelle, LargeurLibelle, "Libellé", Qt::AlignLeft},
                    {"Debit", XDebit, LargeurMontant, "Solde débiteur", Qt::AlignRight},
                    {"Credit", XCredit, LargeurMontant, "Solde créditeur", Qt::AlignRight}};
    for (const auto& c : colonnes) {
        titre(QStringLiteral("pplAnnexe") + QLatin1String(c.suffixe), c.gauche, mm(7.2), c.largeur,
              QString::fromUtf8(c.texte), c.alignement);
        titre(QStringLiteral("pplPrincipal") + QLatin1String(c.suffixe), MilieuTableau + c.gauche, mm(7.2),
              c.largeur, QString::fromUtf8(c.texte), c.alignement);
    }

    TBande& detail = rapport.detail();
    detail.hauteur = HauteurLigne;
    const auto champ = [&detail](const QString& nom, Longueur gauche, Longueur largeur,
                                 const QString& nomChamp, Qt::Alignment alignement = Qt::AlignLeft) {
        auto* donnee = detail.ajouter<TTexteDonnee>(nom, gauche, mm(1.5), largeur, nomChamp);
        donnee->police.taille = 9;
        donnee->alignement = alignement;
    };
    champ(QStringLiteral("ppDBCompteEtJum"), XCompte, LargeurCompte, QStringLiteral("COMPTE_ETJUM"));
    champ(QStringLiteral("ppDBSoldeDEtJum"), XDebit, LargeurMontant, QStringLiteral("SOLDE_D_ETJUM"),
          Qt::AlignRight);
    champ(QStringLiteral("ppDBSoldeCEtJum"), XCredit, LargeurMontant, QStringLiteral("SOLDE_C_ETJUM"),
          Qt::AlignRight);
    champ(QStringLiteral("ppDBCompteSupport"), MilieuTableau + XCompte, LargeurCompte,
          QStringLiteral("COMPTE_SUPPORT"));
    champ(QStringLiteral("ppDBSoldeDSupport"), MilieuTableau + XDebit, LargeurMontant,
          QStringLiteral("SOLDE_D_SUPPORT"), Qt::AlignRight);
    champ(QStringLiteral("ppDBSoldeCSupport"), MilieuTableau + XCredit, LargeurMontant,
          QStringLiteral("SOLDE_C_SUPPORT"), Qt::AlignRight);
    // A long name or label goes on a second line rather than over the amounts.
    const auto libelle = [&detail](const QString& nom, Longueur gauche) {
        // A memo is created without a field name, unlike the other cells, so the detail band's
        // callback has to give it its text for each row.
        auto* memo = detail.ajouter<TMemo>(nom, gauche, mm(1.5), LargeurLibelle, HauteurLigne - mm(1.5));
        memo->police.taille = 8;
        memo->etirer = true;
        return memo;
    };
    TMemo* patronyme = libelle(QStringLiteral("ppDBPatronymeEtJum"), XLibelle);
    TMemo* libelleSupport = libelle(QStringLiteral("ppDBLibelleSupport"), MilieuTableau + XLibelle);
    // Goes through the same function as the bound fields, so the memos follow the same rules,
    // including empty texts when there is no valid record.
    detail.avantImpression = [this, patronyme, libelleSupport](const TEtatImpression& etat) {
        patronyme->texte =
            ppJitConcordanceGetFieldValue(etat.enregistrement(), QStringLiteral("PATRONYME_ETJUM"))
                .toString();
        libelleSupport->texte =
            ppJitConcordanceGetFieldValue(etat.enregistrement(), QStringLiteral("COMPTE_SUPPORT_LIBELLE"))
                .toString();
    };
    // Same position as ppLigneMilieu in the group header, so that the two rules line up down the
    // page.
    detail.ajouter<TTrait>(QStringLiteral("ppLigneMilieuDetail"), MilieuTableau, 0, 0, HauteurLigne,
                           TTrait::Position::Gauche);

    TBande& sommaire = rapport.sommaire();
    sommaire.hauteur = HauteurSommaire;
    // Draws the closing edge of the table, once, after the last group.
    sommaire.ajouter<TTrait>(QStringLiteral("ppLigneFin"), 0, mm(1), LargeurTableau, 0);
}

void TdmConcordance::ppBandeEnteteYBeforePrint(const TEtatImpression& etat) {
    pplNumPage->texte = QString::number(etat.numeroPage());
}
