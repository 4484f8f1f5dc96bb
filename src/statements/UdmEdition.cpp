/*
 * Loads the list of documents offered for the combined edition, decides which can be selected, and
 * stores the printed marks once the report has been printed. RemplirGrille reads the rows and
 * passes each number to ControlerPiece, whose blocking flag becomes the row's Selectionnable.
 * Basculer and SelectionnerTout then change only m_liste in memory, and MajFlagEditePiece later
 * reads that same selection to write the marks. The rules tying two documents look at neighbouring
 * rows, so they depend on the order of the query. RemplirGrille and MajFlagEditePiece both drive
 * the transaction of dmMain, so a caller must not leave unsaved work in it.
 */
#include "UdmEdition.h"

#include "AnnulationSurEchec.h"
#include "ChampsRequete.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UdmCalculVariation.h"
#include "UdmEditionComplete.h"
#include "UdmFeuilletSignatures.h"
#include "UdmMain.h"
#include "UdmTavoModIBSql.h"

#include <QSqlQuery>

namespace {

constexpr int LogGrille = 411; // "Erreur lors du rafraîchissement de la grille."

// The ids of the pair of documents tied by the selection rule (the installation's rows).
constexpr int IdLie1 = 10;
constexpr int IdLie2 = 11;
constexpr int AnneeLibelleVariation = 2012;
constexpr int IdVariation = 14;

const QString Oui = QStringLiteral("Oui");
const QString Non = QStringLiteral("Non");
const QString Indisponible = QStringLiteral("Cet écran n'est pas encore disponible dans cette version.");

} // namespace

TdmEdition::TdmEdition(QObject* owner) : TdmTavoModIB(owner) {
    // The combined report's failures are told under its name.
    pprDocument.nomDocument = QStringLiteral("VZ-Edition complete");
}

TdmEdition::~TdmEdition() = default;

void TdmEdition::RemplirGrille(bool conserver) {
    try {
        // A transaction is opened when there is none, so that the rollback has one to end. Work
        // pending in a transaction already open is discarded, and the reading then starts in a
        // fresh one, even when the list is kept.
        if (!dmMain->EnTransaction())
            dmMain->StartTrans(true);
        dmMain->RollbackTrans();
        dmMain->StartTrans(true);
        if (!conserver) {
            m_liste.clear();
            QSqlQuery requete(TdmModeleModule::ConnexionPrincipale());
            // The inner join leaves out a document that has no EDITES_PIECES row for the current
            // ORDANEL_ID. EDITION_GLOBALE serves twice: zero excludes the document, and other
            // values give its rank in the list.
            QString sql = QStringLiteral(
                "SELECT P.PIECE_TAVO_ID, P.NUMERO, P.LIBELLE, E.EDITEE FROM PIECES_TAVO P"
                " JOIN EDITES_PIECES E ON E.PIECE_TAVO_ID = P.PIECE_TAVO_ID AND E.ORDANEL_ID = :ORDANEL_ID"
                " WHERE P.EDITION_GLOBALE <> 0");
            // The NULL test is needed because NUMERO NOT IN (...) is unknown, not true, for a NULL
            // number in SQL, and the unnumbered document would vanish along with 15 and 16.
            if (EtablissementCourant->TypeStructure == 3)
                sql += QStringLiteral(" AND (P.NUMERO NOT IN ('15', '16') OR P.NUMERO IS NULL)");
            sql += QStringLiteral(" ORDER BY P.EDITION_GLOBALE, P.PIECE_TAVO_ID");
            TdmModeleModule::Executer(requete, sql,
                                      {{QStringLiteral(":ORDANEL_ID"), EtablissementCourant->Ordanel.Id()}});
            // The rows are all read before the first check runs, so the queries of ControlerPiece
            // do not run in the middle of this one.
            while (TdmModeleModule::Suivant(requete)) {
                TEditComplete piece;
                piece.Id = requete.value(0).toInt();
                piece.Numero = requete.value(1).toString().trimmed();
                piece.Libelle = DroiteSansBlancs(requete.value(2).toString());
                if (piece.Id == IdVariation && AnneeExercice == AnneeLibelleVariation)
                    piece.Libelle = QStringLiteral("Variation détaillée des stocks et en-cours");
                // Only the stored value "O" counts as printed; a NULL or another letter gives an
                // empty text, which the later tests treat as not printed.
                piece.DejaEdite = requete.value(3).toString() == QLatin1String("O") ? Oui : QString();
                m_liste.append(piece);
            }
            for (TEditComplete& piece : m_liste) {
                bool bloquant = false;
                ControlerPiece(piece.Numero, bloquant, piece.Observation);
                // A document the edition has no module for (a number this version does not know) is offered
                // by nothing.
                if (!DocumentEditable(piece.Numero)) {
                    bloquant = true;
                    piece.Observation = Indisponible;
                }
                // A blocked row gets "Non" for 11 and an empty text otherwise, and neither counts
                // as selected. A row with a mere observation stays selectable. One already printed
                // starts at "Non" but can be toggled for a reprint, while one not yet printed
                // starts at "Oui".
                if (bloquant) {
                    piece.Selection = piece.Numero == QLatin1String("11") ? Non : QString();
                    piece.Selectionnable = false;
                } else {
                    piece.Selection = piece.DejaEdite == Oui ? Non : Oui;
                    piece.Selectionnable = true;
                }
            }
        }
        dmMain->CommitTrans();
    } catch (const std::exception& erreur) {
        dmMain->GetLog(LogGrille, CalculsSql::TexteErreur(erreur),
                       QStringLiteral("UdmEdition.RemplirGrille"));
        AnnulerTransactionOuverte();
        throw;
    }
}

bool TdmEdition::ExisteImmobilisations() {
    return TdmModeleModule::ExisteDonnees(
        QStringLiteral("SELECT 1 FROM IMMOBILISATIONS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                       " AND VALEUR IS NOT NULL LIMIT 1"),
        {{QStringLiteral(":ETABLISSEMENT_ID"), EtablissementCourant->Id}});
}

// Both outputs are reset first, so values from a previous call do not leak in. A number without a
// branch, such as 3 or 18, comes out ready. An observation with bloquant left false is only a
// warning. The branch for 11 also writes to the database, so the caller must commit.
void TdmEdition::ControlerPiece(const QString& numero, bool& bloquant, QString& observation) {
    bloquant = false;
    observation.clear();
    const TEtablissement& etab = *EtablissementCourant;
    if (numero.isEmpty()) {
        if (etab.Siret.trimmed().isEmpty()) {
            observation = MsgSiret;
            bloquant = true;
        }
    } else if (numero == QLatin1String("2") || numero == QLatin1String("7") ||
               numero == QLatin1String("14")) {
        if (!etab.Ordanel.Solde67()) {
            observation = MsgSolde67;
            bloquant = true;
        } else if (numero == QLatin1String("14")) {
            // Looks for figures in the four years before the current one: for 2020 it tests 2019,
            // 2018, 2017 and 2016. The first year without a row sets the observation and ends the
            // search; the document stays selectable.
            for (int annee = AnneeExercice - 1; annee >= AnneeExercice - 4; --annee) {
                if (!TdmModeleModule::ExisteDonnees(
                        QStringLiteral(
                            "SELECT 1 FROM ELEMENTS_FINANCIERS WHERE ETABLISSEMENT_ID = :ETABLISSEMENT_ID"
                            " AND ANNEE = :ANNEE LIMIT 1"),
                        {{QStringLiteral(":ETABLISSEMENT_ID"), etab.Id},
                         {QStringLiteral(":ANNEE"), annee}})) {
                    observation = MsgAnneesAnterieures;
                    break;
                }
            }
        }
    } else if (numero == QLatin1String("10")) {
        if (!ExisteImmobilisations())
            observation = MsgSaisieNonEffectuee;
    } else if (numero == QLatin1String("11")) {
        // The Parts' rule: the inventories of stock accounts back to a zero balance go at each check.
        PurgerInventaires(0);
        // Both tests follow the purge, so they see only the inventories that remain. They give the
        // same text, but only the first blocks. With conforming inventories, a balance of 500
        // against a total of 450 warns, while 450 against 450 says nothing.
        if (!InventairesConformes()) {
            observation = QStringLiteral("Vous devez saisir les justifications d'inventaire");
            bloquant = true;
        } else if (SoldeClasse3() > TotalInventaires()) {
            observation = QStringLiteral("Vous devez saisir les justifications d'inventaire");
        }
    } else if (numero == QLatin1String("12")) {
        TdmCalculVariation calcul;
        std::unique_ptr<TTableVariations> table;
        TListeReportC6 liste;
        // The warning needs three things: the computed variations fail, a table was nevertheless
        // built, and the variations entered by hand fail too. The test on table must come before
        // it is dereferenced.
        if (!calcul.CalculerVariations(table, liste) && table && !calcul.ControlerVariationsSaisies(*table))
            observation = MsgInegalitesStocks;
    } else if (numero == QLatin1String("15") || numero == QLatin1String("16")) {
        // When the agency's id differs from the establishment's own, 15 and 16 are left ready
        // without a check. Otherwise 15 can block, while 16 can only receive an observation, since
        // bloquant is not passed on.
        if (etab.AgenceId != etab.Id)
            return;
        if (numero == QLatin1String("15")) {
            if (!PVCaisseConforme()) {
                observation = MsgPVCaisse;
                bloquant = true;
            }
        } else {
            EtatDeveloppementCCPTresor(QStringLiteral("Trésor"), observation);
        }
    } else if (numero == QLatin1String("17")) {
        QList<TConcordance> lignes;
        if (!ConstruireConcordance(etab.Id, lignes)) {
            observation = MsgConcordanceIncoherente;
            bloquant = true;
        }
    } else if (numero == QLatin1String("20")) {
        if (!LogementsComplets()) {
            observation = MsgEtatConso;
            bloquant = true;
        }
    } else if (numero == QLatin1String("24")) {
        TdmFeuilletSignatures signatures;
        const TSignaturesOrdanel valeurs = signatures.OuvrirOrdanel();
        if (!valeurs.DeliberationCA.isValid()) {
            observation = MsgVousDevezSaisir + MsgDateDeliberation;
            bloquant = true;
        }
        // Builds one sentence from the missing entries: the first brings the introduction, the
        // next ones a comma. With the deliberation date and the president missing, the text is
        // MsgVousDevezSaisir, MsgDateDeliberation, a comma, then MsgPresidentCA.
        const auto ajouter = [&observation, &bloquant](const QString& texte) {
            observation += observation.isEmpty() ? MsgVousDevezSaisir : QStringLiteral(", ");
            observation += texte;
            bloquant = true;
        };
        if (!valeurs.Cautionnement || valeurs.Cautionnement->estNul())
            ajouter(MsgCautionnement);
        if (valeurs.NomPresidentCA.trimmed().isEmpty())
            ajouter(MsgPresidentCA);
        // The nomination date has a message of its own, so it is joined as a new sentence after a
        // full stop instead of going through ajouter.
        if (!valeurs.DateNominationComptable.isValid()) {
            if (!observation.isEmpty())
                observation += QStringLiteral(". ");
            observation += MsgDateNomination;
            bloquant = true;
        }
    }
}

bool TdmEdition::Basculer(int index) {
    if (index < 0 || index >= m_liste.size() || !m_liste[index].Selectionnable)
        return false;
    TEditComplete& piece = m_liste[index];
    piece.Selection = piece.Selectionne() ? Non : Oui;
    // Deselecting the first of the tied pair before either was printed locks the second.
    if (piece.Id == IdLie1 && index + 1 < m_liste.size() && m_liste[index + 1].Id == IdLie2) {
        TEditComplete& suivante = m_liste[index + 1];
        // piece.Selection already holds the new value here. With neither printed, switching id 10
        // to "Non" locks id 11 at "Non"; switching 10 back to "Oui" makes 11 selectable again but
        // leaves it at "Non" until the user picks it.
        if (piece.DejaEdite != Oui && piece.Selection == Non && suivante.DejaEdite != Oui) {
            suivante.Selectionnable = false;
            suivante.Selection = Non;
        } else {
            suivante.Selectionnable = true;
        }
    }
    // The two parts of the hand-over minutes go together.
    const auto partenaire = [this, &piece](int autre) {
        // The value is copied, not toggled, so both rows end up equal even if they differed
        // before.
        if (autre >= 0 && autre < m_liste.size())
            m_liste[autre].Selection = piece.Selection;
    };
    if (piece.Numero == QLatin1String("21") && index + 1 < m_liste.size() &&
        m_liste[index + 1].Numero == QLatin1String("22"))
        partenaire(index + 1);
    else if (piece.Numero == QLatin1String("22") && index > 0 &&
             m_liste[index - 1].Numero == QLatin1String("21"))
        partenaire(index - 1);
    return true;
}

void TdmEdition::SelectionnerTout(bool selectionner) {
    for (TEditComplete& piece : m_liste) {
        if (piece.Selectionnable)
            piece.Selection = selectionner ? Oui : Non;
    }
}

bool TdmEdition::EditionPossible() const {
    return std::any_of(m_liste.cbegin(), m_liste.cend(),
                       [](const TEditComplete& p) { return p.Selectionne(); });
}

void TdmEdition::MajFlagEditePiece() {
    try {
        ReinitialiserTransaction(true);
        if (UtilisateurCourant &&
            UtilisateurCourant->NiveauAcces(QStringLiteral("ActionEditionComplete")) == fmReadWrite) {
            // Row positions are only collected during the writes. The list changes after the
            // commit, so an exception on the way leaves the selection on screen in step with the
            // database.
            QList<int> marques;
            for (int i = 0; i < m_liste.size(); ++i) {
                const TEditComplete& piece = m_liste[i];
                if (!piece.Selectionne())
                    continue;
                if (piece.Numero == QLatin1String("18"))
                    MajEditeDeveloppements(0, true);
                else if (piece.Numero == QLatin1String("19"))
                    MajEditeDeveloppementsCompte(-1, true, true);
                MarquerPieceEditee(true, EtablissementCourant->Ordanel.Id(), piece.Id);
                marques.append(i);
            }
            dmMain->CommitTrans();
            // The list shows the marks once they are stored.
            for (int i : marques) {
                m_liste[i].Selection = Non;
                m_liste[i].DejaEdite = Oui;
            }
        } else {
            // Without a user or without full rights no mark is written, but the transaction opened
            // above must still be ended.
            dmMain->CommitTrans();
        }
    } catch (std::exception& erreur) {
        dmMain->RollbackTrans();
        dmMain->GererErreur(erreur, -1, QStringLiteral("TdmEdition.MajFlagEditePiece"), LogGrille);
    }
}
