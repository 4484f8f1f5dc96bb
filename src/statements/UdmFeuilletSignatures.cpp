/*
 * Prints the signatures sheet and keeps the board's deliberation up to date in the database. The
 * constructor builds the layout once and stores pointers to the labels whose text varies;
 * Initialiser fills them, prints and marks the document as edited inside one transaction.
 * OuvrirOrdanel comes before MajDeliberation, which relies on the row it found and on the reading
 * it opened. Initialiser takes its values as parameters instead, so what it prints is what the
 * caller passes, whether saved or not.
 */
#include "UdmFeuilletSignatures.h"

#include "AnnulationTransaction.h"
#include "ChampsRequete.h"
#include "CurseurSablier.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"

#include <QSqlQuery>

#include <exception>
#include <tuple>
#include <utility>

namespace {

// Given with each error of Initialiser, and with its rollbacks, as the place where it happened.
const QString Localisation = QStringLiteral("TdmFeuilletSignatures.Initialiser");
constexpr int LogImpression = 785; // "Erreur lors de l'impression du feuillet des signatures."
constexpr int LogMarquage = 786;   // "Erreur lors de la mise à jour du flag d'édition du feuillet ..."

// Three blocks side by side: the agent's, the authorising officer's and the board's.
const Longueur LargeurBloc = mm(88);
// Three blocks and two gaps make 3 * 88 + 2 * 10 = 284 mm; the blocks start at 0, 98 and 196 mm.
const Longueur EcartBlocs = mm(10);
const Longueur HautLieu = mm(52);

// An invalid date gives an empty string, so a missing date leaves a blank after the words before
// it and raises no error.
QString DateCourte(const QDate& date) {
    return date.toString(FormatDateCourt);
}

} // namespace

// The report must exist before the first Initialiser, since RemplirTextes writes through the label
// pointers set here.
TdmFeuilletSignatures::TdmFeuilletSignatures(QObject* owner) : TdmTavoModIB(owner) {
    ConstruireRapport();
}

TdmFeuilletSignatures::~TdmFeuilletSignatures() = default;

// Reads the stored values to propose for the sheet. The result has Trouve set when the row exists;
// otherwise it comes back with its default values, and m_trouve keeps the answer for
// MajDeliberation.
TSignaturesOrdanel TdmFeuilletSignatures::OuvrirOrdanel() {
    // The reading is opened and the row noted in it before the SELECT. MajDeliberation later
    // starts its transaction from this same object, so a call here must come first.
    m_lecture.Ouvrir();
    m_lecture.Noter(QStringLiteral("ORDANELS"), {EtablissementCourant->Ordanel.Id()});
    QSqlQuery requete;
    AffecterConnexion(requete, true);
    // Has Qt fetch decimal numbers as text rather than as double, so the deposit keeps its exact
    // cents. It must precede the execution: the policy has no effect on a query already active.
    requete.setNumericalPrecisionPolicy(QSql::HighPrecision);
    TdmModeleModule::Executer(requete,
                              QStringLiteral("SELECT CAUTIONNEMENT, DELIBERATION_CA, NOM_PRESIDENT_CA,"
                                             " DATE_NOMINATION_COMPTABLE FROM ORDANELS"
                                             " WHERE ORDANEL_ID = :ORDANEL_ID"),
                              {{QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()}});
    TSignaturesOrdanel signatures;
    m_trouve = TdmModeleModule::Suivant(requete);
    if (!m_trouve)
        return signatures;
    signatures.Trouve = true;
    // A NULL deposit leaves the amount at its default instead of going through the conversion. The
    // other columns need no test: a NULL gives an invalid date or an empty name.
    if (!requete.value(0).isNull())
        signatures.Cautionnement = Montant::depuisSql(requete.value(0));
    signatures.DeliberationCA = requete.value(1).toDate();
    signatures.NomPresidentCA = requete.value(2).toString();
    signatures.DateNominationComptable = requete.value(3).toDate();
    return signatures;
}

// Saves the deliberation date and the president's name; the deposit and the nomination date are
// read from the same row but not written back. Does nothing when OuvrirOrdanel found no row. A
// failure is rolled back and passed on to the caller, unlike in Initialiser, which reports it and
// returns false.
void TdmFeuilletSignatures::MajDeliberation(const QString& nomPresident, const QDate& dateDeliberation) {
    if (!m_trouve)
        return;
    dmMain->StartTrans(m_lecture);
    try {
        QSqlQuery requete;
        AffecterConnexion(requete, true);
        TdmModeleModule::Executer(requete,
                                  QStringLiteral("UPDATE ORDANELS SET DELIBERATION_CA = :DELIBERATION_CA,"
                                                 " NOM_PRESIDENT_CA = :NOM_PRESIDENT_CA"
                                                 " WHERE ORDANEL_ID = :ORDANEL_ID"),
                                  {{QStringLiteral(":DELIBERATION_CA"), dateDeliberation},
                                   {QStringLiteral(":NOM_PRESIDENT_CA"), nomPresident},
                                   {QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()}});
        dmMain->CommitTrans();
    } catch (const std::exception&) {
        // The rollback comes before the rethrow so that the caller does not receive the error with
        // the transaction still open. The bare throw keeps the exception's own type.
        AnnulerTransactionOuverte();
        throw;
    }
}

// Returns true once the transaction is committed, false after an error already reported and rolled
// back. Without apercu, the texts are filled but nothing is printed or marked.
bool TdmFeuilletSignatures::Initialiser(bool apercu, const Montant& cautionnement,
                                        const QDate& dateDeliberation, const QDate& dateNomination,
                                        const QString& nomPresident) {
    TCurseurSablier sablier;
    try {
        // Started inside the try, so a failure to open the transaction is reported like a printing
        // failure.
        dmMain->StartTrans(true);
        ppmTitre->texte = QStringLiteral("SIGNATURES");
        pplNumPiece->texte = QStringLiteral("24");
        RemplirTextes(cautionnement, dateDeliberation, dateNomination, nomPresident);
        if (apercu) {
            // The wait cursor is given up before the report is shown, not at the end of the
            // method, since the user works in the preview meanwhile.
            sablier.Retablir();
            pprDocument.imprimer();
            // Marking comes after the printing call has returned, so an exception while printing
            // leaves the document unmarked. It also depends on the rights tied to this action:
            // without them the sheet is printed and the flag stays as it was.
            if (ImprimeAPleinsDroits(QStringLiteral("ActionSignatures"))) {
                try {
                    // Has its own try so that a failure here is logged as a marking error; in the
                    // outer handler it would pass for a printing error.
                    MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(),
                                       IdPieceTavo(QStringLiteral("24")));
                } catch (std::exception& erreur) {
                    // Nothing is left to commit once the marking is rolled back.
                    dmMain->GererErreur(erreur, -1, Localisation, LogMarquage);
                    AnnulerTransaction(Localisation, LogImpression);
                    return false;
                }
            }
        }
        // Reached in each successful case, including when nothing was marked: the transaction
        // opened above has to be closed anyway.
        dmMain->CommitTrans();
        return true;
    } catch (std::exception& erreur) {
        dmMain->GererErreur(erreur, -1, Localisation, LogImpression);
        AnnulerTransaction(Localisation, LogImpression);
        return false;
    }
}

// Rewrites all the variable texts, so nothing remains from an earlier call. The names of the
// accountant and of the head come from the current establishment, which must be set; the amount,
// the dates and the president's name come from the parameters.
void TdmFeuilletSignatures::RemplirTextes(const Montant& cautionnement, const QDate& dateDeliberation,
                                          const QDate& dateNomination, const QString& nomPresident) {
    const TEtablissement& etablissement = *EtablissementCourant;
    // The three signatures are dated on the day of the board's deliberation.
    const QString lieuDate =
        QStringLiteral("A ") + etablissement.Ville + QStringLiteral(", le ") + DateCourte(dateDeliberation);
    // Holds one label per block, three in all, added while the layout was built.
    for (TEtiquette* lieu : m_lieuxDates)
        lieu->texte = lieuDate;
    m_nomAgent->texte = etablissement.Comptable;
    m_cautionnement->texte = FormaterMontant(cautionnement);
    m_dateNomination->texte = DateCourte(dateNomination);
    m_nomOrdonnateur->texte = etablissement.ChefEtablissement;
    // The whole sentence is set here because it contains the date; the memo is created empty,
    // whereas the texts of the other two blocks are fixed in the layout.
    m_approbation->texte =
        QStringLiteral("Arrêté sans réserve (2) l'ensemble du ordanel par le conseil d'administration dans "
                       "sa séance du ") +
        DateCourte(dateDeliberation) + QLatin1Char('.');
    m_nomPresident->texte = nomPresident;
}

// ---- Layout of the document -----------------------------------------------------------------------------

void TdmFeuilletSignatures::ConstruireRapport() {
    // Heights in the detail band are offsets from its top: texts at 4 mm, place and date at 52,
    // quality at 60, name at 82, deposit at 92 and the closing mention at 110. The space between
    // quality and name is left for the signature.
    TRapport& rapport = pprDocument;
    rapport.nomDocument = QStringLiteral("VZ-Piece 24");
    rapport.legendeApercu = QStringLiteral("Feuillet des signatures");
    ppmTitre->police = Police(14, true);
    rapport.entete().avantImpression = [this](const TEtatImpression& etat) {
        pplNumPage->texte = QString::number(etat.numeroPage());
    };

    TBande& detail = rapport.detail();
    // The lowest element, the mention, ends at 116 mm, so the band's 120 mm contain it. Moving
    // HautLieu down shifts everything below it and needs a taller band.
    detail.hauteur = mm(120);
    const TPolice texte = Police(10);
    const TPolice nom = Police(10, true);
    // One block: its text, then the place and date, the signatory's quality and name below it.
    const auto bloc = [&](int rang, const QString& memoNom, const QString& suffixe, const QString& corps,
                          const QString& qualite) {
        // Rank 2, the president's block, gives (88 + 10) * 2 = 196 mm and ends at 284, the right
        // edge of the mention.
        const Longueur x = (LargeurBloc + EcartBlocs) * rang;
        auto* memo = detail.ajouter<TMemo>(memoNom, x, mm(4), LargeurBloc, mm(40), corps);
        memo->police = texte;
        // Appends without clearing the list: building the layout a second time would leave labels
        // of both passes in it.
        m_lieuxDates.push_back(
            Etiquette(detail, QStringLiteral("pplLieuDate") + suffixe, x, HautLieu, {}, LargeurBloc, texte));
        Etiquette(detail, QStringLiteral("pplTitre") + suffixe, x, HautLieu + mm(8), qualite, LargeurBloc,
                  texte);
        // Gives back the two elements a caller may need to fill later, the body and the name. The
        // agent and the authorising officer keep the second one, their body being final.
        return std::pair{memo, Etiquette(detail, QStringLiteral("pplNom") + suffixe, x, HautLieu + mm(30), {},
                                         LargeurBloc, nom)};
    };
    m_nomAgent =
        bloc(0, QStringLiteral("ppmAffirmation"), QStringLiteral("Agent"),
             QStringLiteral(
                 "L'agent comptable soussigné, affirme véritable, sous les peines de droit, le présent "
                 "ordanel. Il affirme, en outre, et sous les mêmes peines, que les opérations portées "
                 "dans ce compte sont, sans exception, toutes celles qui ont été faites pour le service "
                 "de l'établissement et qu'il n'en existe aucune autre à sa connaissance. (1)"),
             QStringLiteral("L'Agent comptable,"))
            .second;
    m_nomOrdonnateur =
        bloc(1, QStringLiteral("ppmCertification"), QStringLiteral("Ordonnateur"),
             QStringLiteral(
                 "L'ordonnateur soussigné, certifie l'exactitude du montant des titres de dépenses et du "
                 "montant des titres de recettes inscrits au présent ordanel. (1)"),
             QStringLiteral("L'Ordonnateur,"))
            .second;
    // The president's block is the one whose body also changes with each printing, so both
    // elements of the pair are kept.
    std::tie(m_approbation, m_nomPresident) =
        bloc(2, QStringLiteral("ppmApprobation"), QStringLiteral("President"), {},
             QStringLiteral("Le Président du conseil d'administration,"));

    // The agent's deposit and nomination, under the agent's name.
    const Longueur hautCaution = HautLieu + mm(40);
    Etiquette(detail, QStringLiteral("pplLibCautionnement"), 0, hautCaution,
              QStringLiteral("Montant du cautionnement :"), 0, texte);
    // Right-aligned between 48 and 78 mm, which leaves the caption on its left and stays within
    // the agent's 88 mm.
    m_cautionnement = Etiquette(detail, QStringLiteral("pplCautionnement"), mm(48), hautCaution, {}, mm(30),
                                nom, Qt::AlignRight);
    Etiquette(detail, QStringLiteral("pplLibDateNomination"), 0, hautCaution + mm(6),
              QStringLiteral("Date de nomination dans le poste comptable : "), 0, texte);
    // Runs from 73 to 95 mm: its caption is longer, so the date goes past the agent's block into
    // the gap, and stops short of the second block at 98 mm.
    m_dateNomination =
        Etiquette(detail, QStringLiteral("pplDateNomination"), mm(73), hautCaution + mm(6), {}, mm(22), nom);

    // Spans the three blocks and their gaps so that the centred sentence applies visibly to all
    // the signatures.
    auto* mention = detail.ajouter<TMemo>(
        QStringLiteral("ppmMention"), 0, hautCaution + mm(18), LargeurBloc * 3 + EcartBlocs * 2, mm(6),
        QStringLiteral(
            "La signature de cette pièce vaut pour l'ensemble des pièces du présent document sauf dans "
            "le cas d'inscriptions manuscrites et pour la pièce 16."));
    mention->police = Police(10, true, true);
    mention->alignement = Qt::AlignHCenter;

    // The notes have a band of their own after the detail, with offsets counted from its top
    // again.
    TBande& notes = rapport.sommaire();
    notes.hauteur = mm(14);
    const TPolice petite = Police(8);
    Etiquette(notes, QStringLiteral("pplRenvoi1"), 0, mm(2), QStringLiteral("(1)"), 0, petite);
    Etiquette(notes, QStringLiteral("pplRenvoi2"), 0, mm(7), QStringLiteral("(2)"), 0, petite);
    // Same height as its "(2)" mark and 7 mm to the right of it. The number answers the "(2)" in
    // the approval sentence written by RemplirTextes, so the two must change together.
    Etiquette(
        notes, QStringLiteral("pplTexteRenvoi2"), mm(7), mm(7),
        QStringLiteral("En cas de réserves émises par le conseil d'administration rayer la mention sans "
                       "réserves et joindre le procès verbal de la délibération du CA."),
        0, petite);
}
