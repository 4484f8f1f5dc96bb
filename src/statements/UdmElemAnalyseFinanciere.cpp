/*
 * Computes the current year's financial-analysis figures, sets them beside those of the four years
 * before, prints the five columns as one table and keeps the values in ELEMENTS_FINANCIERS.
 * Initialiser drives a print: year N is computed first, the earlier columns are filled from the
 * caller's values or from the table, and after printing the piece is marked and year N stored in
 * one transaction. The entry values take another path, read by OuvrirElements and written by
 * EnregistrerElements against the reading held in m_lecture. Both paths find a figure by its
 * position in Codes.
 */
#include "UdmElemAnalyseFinanciere.h"

#include "AnnulationTransaction.h"
#include "CurseurSablier.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QSqlQuery>

#include <exception>

using namespace UdmElemAnalyseFinanciere;

namespace {

// Names the place of the failure in the error reports and rollbacks of Initialiser; the log number
// beside it tells which step failed.
const QString Localisation = QStringLiteral("TdmElemAnalyseFinanciere.Initialiser");
constexpr int LogAnneeN = 723;     // "Erreur lors de l'impression du rapport du chef d'établissement."
constexpr int LogImpression = 785; // "Erreur lors de l'impression du feuillet des signatures."
constexpr int LogMarquage = 786;   // "Erreur lors de la mise à jour du flag d'édition du feuillet ..."

// `montant` / `base` × 360 in whole days, rounded half away from zero; "0" without a base.
QString Jours(const Montant& montant, const Montant& base) {
    // Guards the division below: a year without a stored SOLDE60-65 has a zero base.
    if (base.estNul())
        return QStringLiteral("0");
    // Both amounts are in ten-thousandths, so the scale cancels out. For 1 over a base of 16,
    // 10,000 × 360 = 3,600,000 divided by 160,000 gives 22, remainder 80,000; twice the remainder
    // reaches the denominator, so the result is 23.
    const std::int64_t numerateur = montant.dixMilliemes() * 360;
    const std::int64_t denominateur = base.dixMilliemes();
    // Integer division truncates toward zero and the remainder takes the numerator's sign, hence
    // the absolute values in the test below.
    std::int64_t quotient = numerateur / denominateur;
    // The direction of the correction comes from the signs of the operands, because a quotient of
    // 0 has lost its own: -1 over a base of 720 gives quotient 0 with a remainder of exactly half,
    // and must become -1.
    const std::int64_t reste = numerateur % denominateur;
    // |reste| * 2 >= |denominateur|: away from zero.
    if ((reste < 0 ? -reste : reste) * 2 >= (denominateur < 0 ? -denominateur : denominateur))
        quotient += (numerateur < 0) == (denominateur < 0) ? 1 : -1;
    return QString::number(quotient);
}

// A row of the session establishment exists for (year, code).
bool ElementExiste(int annee, const QString& code) {
    // The answer chooses between UPDATE and INSERT in EnregistrerElement, so both saving methods
    // ask it right before each write.
    return TdmModeleModule::ExisteDonnees(
        QStringLiteral("SELECT 1 FROM ELEMENTS_FINANCIERS"
                       " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID AND CODE = :CODE AND ANNEE = :ANNEE"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id},
         {QStringLiteral(":CODE"), code},
         {QStringLiteral(":ANNEE"), annee}});
}

} // namespace

// The position of a code is the argument of TValeursAnnee::Valeur: LireElements gets it from
// indexOf, the saving loops count it up to NbCodes. A code added or moved here must change in the
// array of Valeur too, or figures are stored under the wrong code.
const QStringList UdmElemAnalyseFinanciere::Codes = {QStringLiteral("FDR"), QStringLiteral("BFDR"),
                                                     QStringLiteral("SOLDE60-65"), QStringLiteral("TXCHAR"),
                                                     QStringLiteral("TXNREC")};

// `code` must lie between 0 and NbCodes - 1, as nothing checks it here; LireElements drops the -1
// of an unknown code before calling.
Montant& TValeursAnnee::Valeur(int code) {
    Montant* valeurs[] = {&Fdr, &Bfdr, &Solde6065, &TxChar, &TxNRec};
    return *valeurs[code];
}

// The cast only reuses the selection above, which writes nothing, and the result goes back as a
// const reference.
const Montant& TValeursAnnee::Valeur(int code) const {
    return const_cast<TValeursAnnee*>(this)->Valeur(code);
}

// Treasury is not stored but derived, and both figures in days share the base Solde6065. With Fdr
// 500, Bfdr 200 and Solde6065 3,600, the working capital makes 50 days, the treasury is 300 and
// makes 30 days.
TColonne TColonne::De(int annee, const TValeursAnnee& valeurs) {
    const Montant tresorerie = valeurs.Fdr - valeurs.Bfdr;
    // The values follow the declaration order of TColonne's fields; all are strings, so the
    // compiler would not notice two of them swapped.
    return {QStringLiteral("Année %1").arg(annee), FormaterMontant(valeurs.Fdr),
            Jours(valeurs.Fdr, valeurs.Solde6065), FormaterMontant(valeurs.Bfdr),
            FormaterMontant(tresorerie),           Jours(tresorerie, valeurs.Solde6065),
            FormaterMontant(valeurs.TxChar),       FormaterMontant(valeurs.TxNRec)};
}

// The layout is built once; each call of Initialiser then changes only the texts.
TdmElemAnalyseFinanciere::TdmElemAnalyseFinanciere(QObject* owner) : TdmTavoModIB(owner) {
    ConstruireRapport();
}

TdmElemAnalyseFinanciere::~TdmElemAnalyseFinanciere() = default;

bool TdmElemAnalyseFinanciere::Initialiser(bool apercu, const TAnneesAnterieures* saisies) {
    TCurseurSablier sablier;
    try {
        dmMain->StartTrans(true);
        ppmTitre->texte = QStringLiteral("ELEMENTS D'ANALYSE FINANCIERE");
        pplNumPiece->texte = QStringLiteral("14");
        // The inner try gives a failed computation its own log number and leaves before anything
        // is printed.
        try {
            CalculerAnneeN();
        } catch (std::exception& erreur) {
            // Without its year N the document is not shown: printed, it would be marked and stored.
            dmMain->GererErreur(erreur, -1, Localisation, LogAnneeN);
            AnnulerTransaction(Localisation, LogImpression);
            return false;
        }
        // Comes after the computation but does not depend on it: these columns use positions 0 to
        // 3, year N position 4.
        RemplirAnneesAnterieures(saisies);
        // The commit ends the transaction even though this path wrote nothing of its own; the
        // columns stay in m_colonnes for the caller's print.
        if (!apercu) {
            dmMain->CommitTrans();
            return true;
        }
        // The normal cursor is back while the user works in the preview; a second hourglass covers
        // the marking and storing that follow.
        sablier.Retablir();
        pprDocument.imprimer();
        TCurseurSablier marquage;
        // Asked after imprimer, since the answer depends on how the document was just printed.
        const bool marquer = ImprimeAPleinsDroits(QStringLiteral("ActionEltAnalFin"));
        if (marquer) {
            try {
                MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(),
                                   IdPieceTavo(QStringLiteral("14")));
                // Shares the transaction of the marking, so the piece is never committed as edited
                // without its year-N values, nor the reverse.
                EnregistrerAnneeN();
            } catch (std::exception& erreur) {
                dmMain->GererErreur(erreur, -1, Localisation, LogMarquage);
                AnnulerTransaction(Localisation, LogImpression);
                return false;
            }
        }
        // Also reached when nothing was marked, to close the transaction opened at the start.
        dmMain->CommitTrans();
        // The next year reads what this year keeps: only once it is committed.
        if (marquer)
            TransfertToTesmoNPlus1(QStringLiteral("AF"));
        return true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, Localisation, LogImpression);
        AnnulerTransaction(Localisation, LogImpression);
        return false;
    }
}

void TdmElemAnalyseFinanciere::CalculerAnneeN() {
    const QString variante = QStringLiteral("N");
    // Clears the previous computation, so that a Solde6065 skipped below is 0 and not an old
    // value.
    m_anneeN = {};
    m_anneeN.Fdr = CalculerFDR(variante);
    if (!m_anneeN.Fdr.estNul()) {
        // Required by the call but not read afterwards: the printed days come from Jours through
        // TColonne::De.
        Montant jours;
        m_anneeN.Solde6065 = CalculerJFDR(variante, jours, m_anneeN.Fdr);
    }
    m_anneeN.Bfdr = CalculerBFDR(variante);
    // Needs Solde6065, so it must stay after CalculerJFDR; with a zero Fdr it receives 0.
    m_anneeN.TxChar = CalculerRatioTMCP(m_anneeN.Solde6065);
    m_anneeN.TxNRec = CalculerRatioClients(variante);
    m_colonnes[4] = TColonne::De(AnneeExercice, m_anneeN);
}

void TdmElemAnalyseFinanciere::RemplirAnneesAnterieures(const TAnneesAnterieures* saisies) {
    bool trouve = false;
    // When `saisies` is given the database is not read. `trouve` is not used here, as years
    // without rows simply print their zeros.
    const TAnneesAnterieures valeurs = saisies ? *saisies : LireElements(trouve);
    // Turns the order round: values run from N-1 back to N-4, columns from N-4 forward. With N =
    // 2024, k = 1 puts 2023 in column 3 and k = 4 puts 2020 in column 0.
    for (int k = 1; k <= 4; ++k)
        m_colonnes[4 - k] = TColonne::De(AnneeExercice - k, valeurs[k - 1]);
}

TAnneesAnterieures TdmElemAnalyseFinanciere::LireElements(bool& trouve) {
    // The braces set every figure to zero, which is what a missing row leaves.
    TAnneesAnterieures valeurs{};
    trouve = false;
    QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
    requete.setForwardOnly(true);
    TdmModeleModule::Executer(requete,
                              QStringLiteral("SELECT ANNEE, CODE, VALEUR FROM ELEMENTS_FINANCIERS"
                                             " WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                                             " AND ANNEE BETWEEN :PREMIERE AND :DERNIERE"),
                              {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id},
                               {QStringLiteral(":PREMIERE"), AnneeExercice - 4},
                               {QStringLiteral(":DERNIERE"), AnneeExercice - 1}});
    while (TdmModeleModule::Suivant(requete)) {
        // indexOf wants an exact match, so blanks around a stored code would make it unknown.
        const auto code = static_cast<int>(Codes.indexOf(requete.value(1).toString().trimmed()));
        if (code < 0)
            continue;
        // Set only for a recognised code: rows with other codes do not count as found.
        trouve = true;
        // Year N-1 gives index 0 and N-4 index 3; the BETWEEN of the query keeps the index within
        // the array.
        valeurs[AnneeExercice - requete.value(0).toInt() - 1].Valeur(code) =
            Montant::depuisSql(requete.value(2));
    }
    return valeurs;
}

TAnneesAnterieures TdmElemAnalyseFinanciere::OuvrirElements(bool& trouve) {
    // Opened before the values are read, and shared with EnregistrerElements, which therefore
    // needs this method called first.
    m_lecture.Ouvrir();
    // What other users committed counts.
    dmMain->StartTrans(true);
    dmMain->RollbackTrans();
    const TAnneesAnterieures valeurs = LireElements(trouve);
    // Every value shown is saved, a missing row inserted: another user's row written meanwhile, even one
    // that did not exist when read, refuses the save.
    for (int k = 1; k <= 4; ++k)
        for (const QString& code : Codes)
            m_lecture.Noter(QStringLiteral("ELEMENTS_FINANCIERS"),
                            {EtablissementCourant->Id, AnneeExercice - k, code});
    return valeurs;
}

// Writes m_anneeN as CalculerAnneeN last left it, so a successful Initialiser must come first. A
// second print updates the rows of the first.
void TdmElemAnalyseFinanciere::EnregistrerAnneeN() {
    for (int code = 0; code < NbCodes; ++code) {
        const QString& nom = Codes.at(code);
        EnregistrerElement(AnneeExercice, nom, ElementExiste(AnneeExercice, nom), m_anneeN.Valeur(code));
    }
}

void TdmElemAnalyseFinanciere::EnregistrerElements(const TAnneesAnterieures& valeurs) {
    // Stands outside the try: an exception raised here goes straight to the caller without the
    // rollback below.
    dmMain->StartTrans(m_lecture);
    try {
        for (int k = 1; k <= 4; ++k) {
            for (int code = 0; code < NbCodes; ++code) {
                const QString& nom = Codes.at(code);
                const int annee = AnneeExercice - k;
                // Four years of five codes, zeros included, so after a save each of the twenty
                // rows exists.
                EnregistrerElement(annee, nom, ElementExiste(annee, nom), valeurs[k - 1].Valeur(code));
            }
        }
        dmMain->CommitTrans();
    } catch (...) {
        AnnulerTransactionOuverte();
        throw;
    }
}

void TdmElemAnalyseFinanciere::EnregistrerElement(int annee, const QString& code, bool existe,
                                                  const Montant& valeur) {
    // Both statements use the same four names, so one set of parameters serves either.
    const TParametresSql parametres{{QStringLiteral(":ANNEE"), annee},
                                    {QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id},
                                    {QStringLiteral(":CODE"), code},
                                    {QStringLiteral(":VALEUR"), valeur.versSql()}};
    // `existe` must reflect the table at this moment: an UPDATE without a matching row changes
    // nothing.
    TdmModeleModule::ExecuterSQL(
        existe ? QStringLiteral(
                     "UPDATE ELEMENTS_FINANCIERS SET VALEUR = :VALEUR"
                     " WHERE ANNEE = :ANNEE AND CODE = :CODE AND ETABLISSEMENT_ID = :ETABLISSEMENT_ID")
               : QStringLiteral("INSERT INTO ELEMENTS_FINANCIERS (ANNEE, ETABLISSEMENT_ID, CODE, VALEUR)"
                                " VALUES (:ANNEE, :ETABLISSEMENT_ID, :CODE, :VALEUR)"),
        parametres);
}

// ---- Layout of the document -----------------------------------------------------------------------------

void TdmElemAnalyseFinanciere::ConstruireRapport() {
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 14");
    rapport.legendeApercu = QStringLiteral("Eléments d'analyse financière");
    ppmTitre->police.taille = 12;
    ppmTitre->police.gras = true;
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        ppBandeEnteteYBeforePrint(etat);
    };

    // One table: the indicators down the left, the years N-4 to N across.
    const Longueur gaucheTableau = mm(20);
    // The label column and five year columns make 80 + 5 × 34 = 250 mm, starting 20 mm from the
    // left.
    const Longueur largeurLibelle = mm(80);
    const Longueur largeurAnnee = mm(34);
    const Longueur hauteurLigne = mm(9);
    // The first entry is null because row 0 holds the year titles and has no label. The other
    // entries must keep the order of `textes` in the callback at the end.
    static const char* const Libelles[] = {nullptr,
                                           "Fonds de roulement",
                                           "Jours FdR",
                                           "Besoin en Fonds de Roulement",
                                           "Trésorerie",
                                           "Jours de Trésorerie",
                                           "Taux moyen de charges à payer (%)",
                                           "Taux de non recouvrement (%)"};
    TBande& detail = rapport.detail();
    // Eight rows of 9 mm make 72 mm; the frame starts at 6 mm, which leaves 2 mm under it.
    detail.hauteur = mm(8) + hauteurLigne * 8;
    const Longueur largeurTableau = largeurLibelle + largeurAnnee * 5;
    detail.ajouter<TForme>(QStringLiteral("ppsCadre"), gaucheTableau, mm(6), largeurTableau,
                           hauteurLigne * 8);
    for (int ligne = 0; ligne < 8; ++ligne) {
        const Longueur haut = mm(6) + hauteurLigne * ligne;
        if (ligne > 0)
            detail.ajouter<TTrait>(QStringLiteral("ppLigne%1").arg(ligne), gaucheTableau, haut,
                                   largeurTableau, 0);
        if (Libelles[ligne]) {
            auto* libelle = detail.ajouter<TEtiquette>(
                QStringLiteral("pplLibelle%1").arg(ligne), gaucheTableau + mm(2), haut + mm(2.5),
                QString::fromUtf8(Libelles[ligne]), largeurLibelle - mm(4));
            libelle->police.taille = 10;
            libelle->police.gras = true;
        }
        for (int colonne = 0; colonne < 5; ++colonne) {
            const Longueur gauche = gaucheTableau + largeurLibelle + largeurAnnee * colonne;
            // The vertical rules run the full height of the table, so they are drawn once, with
            // the first row.
            if (ligne == 0)
                detail.ajouter<TTrait>(QStringLiteral("ppColonne%1").arg(colonne), gauche, mm(6), 0,
                                       hauteurLigne * 8, TTrait::Position::Gauche);
            auto* cellule =
                detail.ajouter<TEtiquette>(QStringLiteral("pplCellule%1_%2").arg(ligne).arg(colonne),
                                           gauche + mm(1), haut + mm(2.5), QString(), largeurAnnee - mm(3));
            cellule->police.taille = 10;
            cellule->police.gras = ligne == 0;
            cellule->alignement = ligne == 0 ? Qt::AlignHCenter : Qt::AlignRight;
            // Kept so that the callback below can fill the cell, created here without text.
            m_cellules[static_cast<std::size_t>(ligne)][static_cast<std::size_t>(colonne)] = cellule;
        }
    }
    detail.avantImpression = [this](const TEtatImpression&) {
        // Runs at print time, after Initialiser has filled m_colonnes; this lets one layout serve
        // several computations.
        for (std::size_t colonne = 0; colonne < 5; ++colonne) {
            const TColonne& c = m_colonnes[colonne];
            const QString textes[] = {c.Annee,           c.Fdr,    c.JoursFdr, c.Bfdr, c.Tresorerie,
                                      c.JoursTresorerie, c.TxChar, c.TxNRec};
            for (std::size_t ligne = 0; ligne < 8; ++ligne)
                m_cellules[ligne][colonne]->texte = textes[ligne];
        }
    };
}

void TdmElemAnalyseFinanciere::ppBandeEnteteYBeforePrint(const TEtatImpression& etat) {
    pplNumPage->texte = QString::number(etat.numeroPage());
}
