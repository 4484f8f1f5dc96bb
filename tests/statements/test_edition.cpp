/*
 * Checks the complete year-end edition from the readiness rules of single documents up to the list
 * window and the options dialog. The fixture builds its own establishment in the database; tests
 * change rows, enter the establishment again so that the change is taken in, then build a
 * TdmEdition. RemplirGrille fills its list, Basculer and SelectionnerTout change the selection,
 * and TEditionComplete turns that selection into a report through Preparer, or through Executer
 * with preview and print. Current establishment and user are globals, so switching them matters to
 * whatever is built next. Printer, preview and messages are captured, which lets tests run
 * unattended.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "CEdit.h"
#include "DetailEditComplete.h"
#include "DraltStringGrid.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmEdition.h"
#include "UdmEditionComplete.h"
#include "VisuEditComplete.h"
#include "support/CadreMdi.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMap>

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

// Lets gtest show a QString as quoted text in a failed comparison. It stays outside the anonymous
// namespace because gtest finds PrintTo by argument-dependent lookup, which searches the namespace
// of QString.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;

// An establishment of the test's own, its own agency, with its year-end account; users 1 (full rights)
// and 2 (read-only) reach it.
class Edition : public TestAvecBase {
public:
    // Also called by hand from ObservationsDePreparation, so it has to work several times within
    // one test. It is public, like the helpers and fields, because the case lambdas reach them
    // through an Edition&.
    void SetUp() override {
        TestAvecBase::SetUp();
        etab = FixtureComptable::NouvelEtablissement();
        f.Etablissement(etab, etab);
        // The schedule is blocked without a SIRET, so one is stored here; the case for the missing
        // number clears it in memory.
        f.Executer(u"UPDATE ETABLISSEMENTS SET SIRET = '19690001200011' WHERE ETABLISSEMENT_ID = :E"_s,
                   {{u"E"_s, etab}});
        ordanel = f.CreerOrdanel(etab);
        // The loop variable serves as both user id and profile id: user 1 gets profile 1 and user
        // 2 gets profile 2.
        for (const int id : {1, 2})
            f.Inserer(u"ACCEDE"_s,
                      {{u"UTILISATEUR_ID"_s, id}, {u"ETABLISSEMENT_ID"_s, etab}, {u"PROFIL_ID"_s, id}});
        f.Entrer(etab);
        Utilisateur(1);
    }
    // The global points at an object owned by the fixture, so it is reset before the unique_ptr
    // destroys that user.
    void TearDown() override { UtilisateurCourant = nullptr; }

    // Replaces the current user. The fixture keeps ownership and the global merely borrows the
    // pointer, so a TUser obtained before this call must not be used after it.
    void Utilisateur(int id) {
        utilisateur = std::make_unique<TUser>(id, u"ESSAI"_s, QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
    }
    // The text is spliced into the SET clause as it stands, so it must be valid SQL with its
    // strings already quoted. The update goes straight to the table, hence the second Entrer for
    // the establishment already in use.
    void Ordanel(const QString& colonnes) {
        f.Executer(u"UPDATE ORDANELS SET "_s + colonnes + u" WHERE ORDANEL_ID = :O"_s, {{u"O"_s, ordanel}});
        f.Entrer(etab);
    }
    // Fills the four fields that document 24 asks for; leaving one out is enough to block it, as
    // the case without CAUTIONNEMENT shows.
    void Signatures() {
        Ordanel(u"CAUTIONNEMENT = 1500, DELIBERATION_CA = '2017-03-02', NOM_PRESIDENT_CA = 'M. Blanc',"
                u" DATE_NOMINATION_COMPTABLE = '2012-09-01'"_s);
    }
    // The printed marks of the documents, by number ("1" the schedule): "2:N 9:O ...".
    QString Marques(const QStringList& numeros) {
        // The result follows the order of the argument, not that of the table, so it can be
        // compared with a fixed string: {"1", "2"} on unprinted documents gives "1:N 2:N".
        // COALESCE is there because the schedule has no number of its own.
        QStringList marques;
        for (const QString& numero : numeros)
            marques << numero + u':' +
                           f.Valeur(u"SELECT E.EDITEE FROM EDITES_PIECES E JOIN PIECES_TAVO P"
                                    u" ON P.PIECE_TAVO_ID = E.PIECE_TAVO_ID WHERE E.ORDANEL_ID = :O"
                                    u" AND COALESCE(P.NUMERO, '1') = :N"_s,
                                    {{u"O"_s, ordanel}, {u"N"_s, numero}})
                               .toString();
        return marques.join(u' ');
    }
    // Selects exactly these documents (by number, "1" the schedule) through the list's rules.
    static void Choisir(TdmEdition& edition, const QStringList& numeros) {
        // Starting from an empty selection matters because Basculer toggles: a document already
        // selected would otherwise be switched off.
        edition.SelectionnerTout(false);
        for (int i = 0; i < edition.Liste().size(); ++i) {
            const TEditComplete& piece = edition.Liste().at(i);
            const QString numero = piece.Numero.isEmpty() ? u"1"_s : piece.Numero;
            // The state is read again at each turn because one toggle can move another row. Asked
            // for "21" and "22", the first toggle selects both, and a second one would deselect
            // them. For the same reason, asking for "21" alone leaves "22" selected too.
            if (numeros.contains(numero) && !piece.Selectionne()) {
                EXPECT_TRUE(edition.Basculer(i)) << numero.toStdString();
            }
        }
    }
    // Takes the number as stored, so the schedule is found with an empty string and not with "1".
    // The reference points into the list: it shows later selection changes, but must not be used
    // once RemplirGrille has rebuilt the list.
    static const TEditComplete& Piece(TdmEdition& edition, const QString& numero) {
        for (const TEditComplete& piece : edition.Liste())
            if (piece.Numero == numero)
                return piece;
        // Static so that the returned reference outlives the call. Its Id reads 0, which is how a
        // test recognises a document absent from the list.
        static const TEditComplete aucune;
        return aucune;
    }

    FixtureComptable f;
    QString etab;
    // Key of the year-end account created by the latest SetUp; the helpers that write its columns
    // or read the printed marks filter on it.
    int ordanel = 0;
    std::unique_ptr<TUser> utilisateur;
};

// Each document ready and not ready, with its observation and whether it blocks.
TEST_F(Edition, ObservationsDePreparation) {
    // One document in one state. A null preparer leaves the fixture as SetUp made it, and an empty
    // numero stands for the schedule.
    struct Cas {
        const char* nom;
        const char* numero;
        std::function<void(Edition&)> preparer;
        const char* observation;
        bool bloquant;
    };
    const Cas cas[] = {
        {"bordereau sans SIRET", "", [](Edition&) { EtablissementCourant->Siret.clear(); },
         "Vous devez renseigner le numéro SIRET dans les paramètres établissement.", true},
        {"bordereau", "", nullptr, "", false},
        {"balance sans solde 6-7", "2", nullptr, "Vous devez effectuer le solde des classes 6 et 7.", true},
        {"bilan sans solde 6-7", "7", nullptr, "Vous devez effectuer le solde des classes 6 et 7.", true},
        {"bilan soldé", "7", [](Edition& e) { e.Ordanel(u"SOLDE6_7 = 'O'"_s); }, "", false},
        {"analyse sans années antérieures", "14", [](Edition& e) { e.Ordanel(u"SOLDE6_7 = 'O'"_s); },
         "Saisie des informations des années antérieures non effectuée ou incomplète. Edition vide ou "
         "contenant "
         "les saisies incomplètes possible.",
         false},
        {"analyse complète", "14",
         [](Edition& e) {
             e.Ordanel(u"SOLDE6_7 = 'O'"_s);
             // Four rows, one for each year from 2012 to 2015, are enough to clear the observation
             // on earlier years.
             for (int annee = 2012; annee <= 2015; ++annee)
                 e.f.Inserer(u"ELEMENTS_FINANCIERS"_s, {{u"ANNEE"_s, annee},
                                                        {u"ETABLISSEMENT_ID"_s, e.etab},
                                                        {u"CODE"_s, u"FDR"_s},
                                                        {u"VALEUR"_s, u"10"_s}});
         },
         "", false},
        {"analyse, une année manque", "14",
         [](Edition& e) {
             e.Ordanel(u"SOLDE6_7 = 'O'"_s);
             // 2013 is left out. Three years out of four give the same observation as none at all,
             // and it still does not block.
             for (const int annee : {2015, 2014, 2012})
                 e.f.Inserer(u"ELEMENTS_FINANCIERS"_s, {{u"ANNEE"_s, annee},
                                                        {u"ETABLISSEMENT_ID"_s, e.etab},
                                                        {u"CODE"_s, u"FDR"_s},
                                                        {u"VALEUR"_s, u"10"_s}});
         },
         "Saisie des informations des années antérieures non effectuée ou incomplète. Edition vide ou "
         "contenant "
         "les saisies incomplètes possible.",
         false},
        {"immobilisations non saisies", "10", nullptr, "Saisie non effectuée. Edition vide possible.", false},
        {"immobilisations saisies", "10",
         [](Edition& e) {
             e.f.Inserer(u"IMMOBILISATIONS"_s, {{u"ETABLISSEMENT_ID"_s, e.etab},
                                                {u"TYPE"_s, u"A"_s},
                                                {u"RACINE"_s, u"2154"_s},
                                                {u"VALEUR"_s, u"100"_s}});
         },
         "", false},
        {"signatures, tout manque", "24", nullptr,
         "Vous devez saisir la date de délibération,  le montant du cautionnement si son montant est nul,  "
         "le "
         "nom du président du CA. Vous devez renseigner la date de nomination de l'agent comptable.",
         true},
        {"signatures, le cautionnement manque", "24",
         [](Edition& e) {
             // Three of the four fields are given, so the observation shrinks to the missing
             // amount instead of listing them all, and the document stays blocked.
             e.Ordanel(u"DELIBERATION_CA = '2017-03-02', NOM_PRESIDENT_CA = 'M. Blanc',"
                       u" DATE_NOMINATION_COMPTABLE = '2012-09-01'"_s);
         },
         "Vous devez saisir le montant du cautionnement si son montant est nul", true},
        {"signatures complètes", "24", [](Edition& e) { e.Signatures(); }, "", false},
        {"agence sans PV de caisse", "15", nullptr, "Vous devez saisir le PV de caisse.", true},
        {"établissement rattaché", "15",
         [](Edition& e) {
             // With another establishment as its agency, this one is no longer asked for the cash
             // count that blocked the case before.
             e.f.Executer(u"UPDATE ETABLISSEMENTS SET AGENCE_ID = '0690001A' WHERE ETABLISSEMENT_ID = :E"_s,
                          {{u"E"_s, e.etab}});
             e.f.Entrer(e.etab);
         },
         "", false},
        {"logements sans déclaration", "20", nullptr, "", false},
        {"document sans contrôle", "13", nullptr, "", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // gtest runs SetUp once per test, not once per case. Calling it here gives each case a new
        // establishment, so that rows inserted or columns set by an earlier case cannot change the
        // result.
        SetUp();
        if (c.preparer)
            c.preparer(*this);
        TdmEdition edition;
        // Starts at the opposite of the expected value, and the observation at "?", so a check
        // that leaves its output parameters untouched fails. A case expecting true begins with
        // false.
        bool bloquant = !c.bloquant;
        QString observation = u"?"_s;
        edition.ControlerPiece(QString::fromLatin1(c.numero), bloquant, observation);
        EXPECT_EQ(observation, QString::fromUtf8(c.observation));
        EXPECT_EQ(bloquant, c.bloquant);
    }
}

// The stock documents on the demo year: the agency's 322 is not justified (blocking); the college's stock
// variation does not balance and nothing entered makes it (informative).
TEST_F(Edition, ObservationsDesStocksDeLaDemo) {
    // Documents 11 and 12 are each checked on both establishments, so each has one case with an
    // observation and one without.
    const struct {
        const char* etab;
        const char* numero;
        const char* observation;
        bool bloquant;
    } cas[] = {
        {"0690001A", "11", "Vous devez saisir les justifications d'inventaire", true},
        {"0690003C", "11", "", false},
        {"0690001A", "12", "", false},
        {"0690003C", "12", "Inégalités constatées. Vous pouvez saisir manuellement les variations de stock.",
         false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.etab) + " " + c.numero);
        f.Entrer(QString::fromLatin1(c.etab));
        // The college keeps its budget accounting in its imported database.
        if (EtablissementCourant->ComptaBud == u'N') {
            // An assertion rather than an expectation: without this connection the checks on the
            // stock would have no budget data to read, so the test stops here.
            ASSERT_TRUE(f.Session().ConnecterBaseLurv());
        }
        TdmEdition edition;
        bool bloquant = !c.bloquant;
        QString observation;
        edition.ControlerPiece(QString::fromLatin1(c.numero), bloquant, observation);
        EXPECT_EQ(observation, QString::fromUtf8(c.observation));
        EXPECT_EQ(bloquant, c.bloquant);
    }
}

// The list: every document offered in its order, a blocked one not selectable (empty, or "Non" for the
// inventory), a printed ready one offered deselected, a document the edition cannot print yet listed as
// not available; then the selection rules.
TEST_F(Edition, ListeEtReglesDeSelection) {
    // Id 15 is document "13"; ids and printed numbers differ, as with id 10 for "9". The mark is
    // set before the list is filled, because it decides whether the document is offered selected.
    f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'O' WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = 15"_s,
               {{u"O"_s, ordanel}});
    TdmEdition edition;
    edition.RemplirGrille(false);
    QStringList numeros;
    for (const TEditComplete& piece : edition.Liste())
        numeros << (piece.Numero.isEmpty() ? u"1"_s : piece.Numero);
    // 24 documents: 1 to 22, plus 9BIS and 24. There is no 23 in the list.
    EXPECT_EQ(numeros.join(u' '), u"1 2 3 4 5 6 7 8 9 9BIS 10 11 12 13 14 15 16 17 18 19 20 21 22 24"_s);
    // This reference and the one to the provisions are read again after the selection changes
    // below, which works because the list is not rebuilt in between.
    const TEditComplete& balance = Piece(edition, u"2"_s);
    EXPECT_EQ(balance.Selection, QString());
    EXPECT_FALSE(balance.Selectionnable);
    const TEditComplete& provisions = Piece(edition, u"13"_s);
    EXPECT_EQ(provisions.Selection, u"Non"_s);
    EXPECT_EQ(provisions.DejaEdite, u"Oui"_s);
    EXPECT_TRUE(provisions.Selectionnable);
    EXPECT_EQ(Piece(edition, u"9"_s).Selection, u"Oui"_s);
    // The edition prints every document of the installation.
    for (const TEditComplete& piece : edition.Liste())
        EXPECT_TRUE(DocumentEditable(piece.Numero)) << piece.Numero.toStdString();
    EXPECT_FALSE(edition.Basculer(1)); // "2" is blocked
    EXPECT_TRUE(edition.EditionPossible());

    // Ids 10 and 11 ("9" and "9BIS"): deselecting the first while neither was printed locks the second.
    const int i9 = 8;
    // The index is fixed, so these two assertions stop the test if the order of the list changes,
    // before the toggles act on the wrong rows.
    ASSERT_EQ(edition.Liste().at(i9).Id, 10);
    ASSERT_EQ(edition.Liste().at(i9 + 1).Id, 11);
    EXPECT_TRUE(edition.Basculer(i9));
    EXPECT_EQ(edition.Liste().at(i9).Selection, u"Non"_s);
    EXPECT_EQ(edition.Liste().at(i9 + 1).Selection, u"Non"_s);
    EXPECT_FALSE(edition.Liste().at(i9 + 1).Selectionnable);
    EXPECT_TRUE(edition.Basculer(i9));
    // Selecting "9" again unlocks "9BIS" but does not select it: it went from "Oui" to "Non" with
    // the first toggle and has to be toggled by itself.
    EXPECT_EQ(edition.Liste().at(i9 + 1).Selection, u"Non"_s);
    EXPECT_TRUE(edition.Liste().at(i9 + 1).Selectionnable);

    // "21" and "22" go together, from either.
    int i21 = -1;
    for (int i = 0; i < edition.Liste().size(); ++i)
        if (edition.Liste().at(i).Numero == u"21"_s)
            i21 = i;
    // Guards the uses of i21 and i21 + 1 below: a document not found would leave -1 as an index.
    ASSERT_GE(i21, 0);
    EXPECT_TRUE(edition.Basculer(i21));
    EXPECT_EQ(edition.Liste().at(i21 + 1).Selection, u"Non"_s);
    EXPECT_TRUE(edition.Basculer(i21 + 1));
    EXPECT_EQ(edition.Liste().at(i21).Selection, u"Oui"_s);

    edition.SelectionnerTout(false);
    EXPECT_FALSE(edition.EditionPossible());
    // A blocked row keeps its empty selection whether everything is deselected or selected,
    // whereas a selectable one moves between "Non" and "Oui".
    EXPECT_EQ(balance.Selection, QString());
    edition.SelectionnerTout(true);
    EXPECT_EQ(provisions.Selection, u"Oui"_s);
    EXPECT_EQ(balance.Selection, QString());

    // An annex budget lists neither the cash count nor the deposit accounts.
    f.Executer(u"UPDATE ETABLISSEMENTS SET TYPE_STRUCTURE = 3 WHERE ETABLISSEMENT_ID = :E"_s,
               {{u"E"_s, etab}});
    f.Entrer(etab);
    // Rebuilds the list in the same object, so the references taken above end here. Two documents
    // fewer than the 24 of the first list leaves 22.
    edition.RemplirGrille(false);
    EXPECT_EQ(Piece(edition, u"15"_s).Id, 0);
    EXPECT_EQ(Piece(edition, u"16"_s).Id, 0);
    EXPECT_EQ(edition.Liste().size(), 22);
}

// A selection printed as one report: the sections in the fixed order whatever the list's, the schedule's
// cover first, page numbers running on; the general-values balance without lines adds no section, is
// deselected and stays unmarked; after a print at full rights the others are marked, deselected and
// shown printed; after a preview alone, or a print below full rights, nothing is marked.
TEST_F(Edition, RapportCombineEtMarques) {
    Ordanel(u"SOLDE6_7 = 'O'"_s);
    Signatures();
    // "22" is left out on purpose, since selecting "21" brings it along; the list of numbers whose
    // marks are read does include it.
    const QStringList choisis{u"1"_s,  u"2"_s,  u"9"_s,  u"9BIS"_s, u"10"_s,
                              u"13"_s, u"16"_s, u"20"_s, u"21"_s,   u"24"_s};
    const QStringList numeros{u"1"_s,  u"2"_s,  u"9"_s,  u"9BIS"_s, u"10"_s, u"13"_s,
                              u"16"_s, u"20"_s, u"21"_s, u"22"_s,   u"24"_s};
    const QString aucune = u"1:N 2:N 9:N 9BIS:N 10:N 13:N 16:N 20:N 21:N 22:N 24:N"_s;

    {
        EnregistreurMessages messages;
        TdmEdition edition;
        edition.RemplirGrille(false);
        Choisir(edition, choisis);
        EXPECT_EQ(Piece(edition, u"22"_s).Selection, u"Oui"_s);
        // The filled fixed-asset table asked without any fixed-asset account adds no section either.
        TEditionComplete complete(edition, {1, true});
        complete.Preparer();
        // Eleven documents are selected, counting "22". "2" and "10" have nothing to print and
        // drop out, and the nine left make eight sections, so sections and documents do not match
        // one to one.
        EXPECT_EQ(complete.NombreSections(), 8);
        EXPECT_EQ(
            messages.textes().join(u'|'),
            u"Pas de balance disponible : aucun compte n'a travaillé.|Tableau des immobilisations : aucun "
            u"compte n'a travaillé. Demandez un document vide."_s);
        // Preparer itself deselects a document that produced no section, which keeps it from being
        // marked as printed afterwards.
        EXPECT_EQ(Piece(edition, u"2"_s).Selection, u"Non"_s);
        EXPECT_EQ(Piece(edition, u"10"_s).Selection, u"Non"_s);
        EXPECT_EQ(complete.Rapport().nomDocument, u"VZ-Edition complete"_s);
        const TDocumentRapport document = complete.Rapport().generer();
        const QList<LigneLue> l = LignesDocument(document);
        // The piece number of each page, and its page number where it shows one.
        QStringList pieces;
        QString precedente;
        for (int page = 1; page <= document.nombrePages(); ++page) {
            QString piece;
            QString numeroPage;
            for (const LigneLue& ligne : l) {
                if (ligne.Page != page)
                    continue;
                // The piece number may sit in one of several fields depending on the layout; the
                // first one found on the page is kept.
                for (const QString& nom :
                     {u"pplNumPiece"_s, u"pplNumPieceF1"_s, u"pplNumPieceF2"_s, u"pplNumPieceF3"_s})
                    if (ligne.Montre(nom) && piece.isEmpty())
                        piece = ligne.Texte(nom);
                // Tested after the number fields, so a cover is recorded as a cover even if the
                // page also shows a piece number.
                if (ligne.Montre(u"pplBGPresentePar"_s))
                    piece = u"1 (couverture)"_s;
                else if (ligne.Montre(u"pplPresentePar"_s))
                    piece = u"couverture"_s;
            }
            // A piece is added when it differs from the last one seen, so a document of several
            // pages appears once in the sequence.
            if (!piece.isEmpty() && piece != precedente)
                pieces << piece;
            // A page without a piece number leaves the previous one in place; a document that
            // resumes after such a page is not listed twice.
            if (!piece.isEmpty())
                precedente = piece;
            EXPECT_EQ(document.pages.at(page - 1).numero, page);
        }
        EXPECT_EQ(pieces.join(u", "_s).toStdString(), "1 (couverture), 1, couverture, 13, 16, 20, 23, 24");
        EXPECT_EQ(document.pages.first().format.orientation, QPageLayout::Landscape);
    }

    struct Cas {
        const char* nom;
        int utilisateur;
        bool imprimer;
        const char* marques;
    };
    // In the last case "2" stays N because it has no section, while "10" is marked: these runs ask
    // for the table with other options than the block above, and there it does produce a section.
    const Cas cas[] = {
        {"aperçu seul", 1, false, "1:N 2:N 9:N 9BIS:N 10:N 13:N 16:N 20:N 21:N 22:N 24:N"},
        {"lecteur", 2, true, "1:N 2:N 9:N 9BIS:N 10:N 13:N 16:N 20:N 21:N 22:N 24:N"},
        {"droits complets", 1, true, "1:O 2:N 9:O 9BIS:O 10:O 13:O 16:O 20:O 21:O 22:O 24:O"},
    };
    TInstallationImprimante imprimante;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each case starts from unprinted documents, whatever the case before it marked.
        f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N' WHERE ORDANEL_ID = :O"_s, {{u"O"_s, ordanel}});
        Utilisateur(c.utilisateur);
        imprimante.imprimante().reponse = {TEtat::Imprime, {}};
        // The recording printer outlives the loop, so its jobs are emptied for the count of one
        // below to concern the current case.
        imprimante.imprimante().travaux.clear();
        EnregistreurMessages messages;
        TdmEdition edition;
        edition.RemplirGrille(false);
        Choisir(edition, choisis);
        const bool imprimer = c.imprimer;
        // Has to be in place before Executer opens the preview. The flag it returns is checked
        // afterwards, so that a preview that never appeared cannot pass for one closed without
        // printing.
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, u"btImprimer"_s);
        });
        TEditionComplete(edition, {0, false}).Executer();
        EXPECT_TRUE(*vu);
        EXPECT_EQ(Marques(numeros), QString::fromLatin1(c.marques));
        // Printing and marking are separate: the reader's print sets Imprime and yet leaves the
        // marks at N.
        EXPECT_EQ(edition.Imprime, c.imprimer);
        if (c.imprimer) {
            ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
            EXPECT_EQ(imprimante.imprimante().travaux.first().nomDocument, u"VZ-Edition complete"_s);
        }
        const bool marque = QString::fromLatin1(c.marques) != aucune;
        EXPECT_EQ(Piece(edition, u"13"_s).Selection, marque ? u"Non"_s : u"Oui"_s);
        EXPECT_EQ(Piece(edition, u"13"_s).DejaEdite, marque ? u"Oui"_s : QString());
        EXPECT_FALSE(dmMain->EnTransaction());
    }
}

// The balances and developments prepared write their files for a user with full rights; a preview alone
// removes those of the documents never printed and keeps the others.
TEST_F(Edition, UnApercuSeulRetireLesFichiersDesPiecesJamaisImprimees) {
    const QString demo = u"0690001A"_s;
    f.Executer(u"UPDATE ORDANELS SET SOLDE6_7 = 'O' WHERE ETABLISSEMENT_ID = :E"_s, {{u"E"_s, demo}});
    // Id 5 is document "4", the one treated as already printed; the others go back to N, so "2"
    // and "3" count as never printed.
    f.Executer(u"UPDATE EDITES_PIECES E JOIN ORDANELS O ON O.ORDANEL_ID = E.ORDANEL_ID SET E.EDITEE ="
               u" IF(E.PIECE_TAVO_ID = 5, 'O', 'N') WHERE O.ETABLISSEMENT_ID = :E"_s,
               {{u"E"_s, demo}});
    f.Entrer(demo);
    const QString dossier = CheminDossierEtab(demo);
    // Clears files left by earlier runs, since the lists below are compared with the whole content
    // of the folder.
    QDir(dossier).removeRecursively();
    EnregistreurMessages messages;
    TdmEdition edition;
    edition.RemplirGrille(false);
    Choisir(edition, {u"2"_s, u"3"_s, u"4"_s});
    TEditionComplete complete(edition, {0, false});
    complete.Preparer();
    EXPECT_EQ(complete.NombreSections(), 3);
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files, QDir::Name).join(u' '),
              u"FVZAC1.DBF FVZAC2.DBF FVZAC21.DBF FVZAC3.DBF FVZAC31.DBF"_s);
    // Called directly with no print in between, which stands for a preview closed without
    // printing. FVZAC1.DBF and FVZAC2.DBF, written for "2" and "3", go away, and the three files
    // of "4" remain.
    complete.Suivre();
    // "4" was printed before: its file stays.
    EXPECT_EQ(QDir(dossier).entryList(QDir::Files, QDir::Name).join(u' '),
              u"FVZAC21.DBF FVZAC3.DBF FVZAC31.DBF"_s);
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// Inside the edition every page shows its number in the combined report, the developments' pages too
// (the demo agency's, ready: every account developed): they follow the provisions statement.
TEST_F(Edition, LesDeveloppementsNumerotentLeursPagesALaSuite) {
    f.Entrer(u"0690001A"_s);
    EnregistreurMessages messages;
    TdmEdition edition;
    edition.RemplirGrille(false);
    Choisir(edition, {u"13"_s, u"18"_s, u"19"_s});
    TEditionComplete complete(edition, {0, false});
    complete.Preparer();
    ASSERT_EQ(complete.NombreSections(), 3);
    const TDocumentRapport document = complete.Rapport().generer();
    // Each page's piece number and the page number it shows.
    QMap<int, QString> numeros;
    QMap<int, QString> pieces;
    for (const LigneLue& ligne : LignesDocument(document)) {
        if (ligne.Montre(u"pplNumPage"_s))
            numeros[ligne.Page] = ligne.Texte(u"pplNumPage"_s);
        if (ligne.Montre(u"pplNumPiece"_s))
            pieces[ligne.Page] = ligne.Texte(u"pplNumPiece"_s);
    }
    QStringList suite;
    for (int page = 1; page <= document.nombrePages(); ++page) {
        // The map gives an empty string for a page that shows no number, so a missing number fails
        // here just as a wrong one does.
        EXPECT_EQ(numeros.value(page), QString::number(page)) << "pièce " << pieces.value(page).toStdString();
        // The empty test comes first because last() may not be called on an empty list.
        if (suite.isEmpty() || suite.last() != pieces.value(page))
            suite << pieces.value(page);
    }
    EXPECT_EQ(suite.join(u", "_s).toStdString(), "13, 18, 19");
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// The list window: one row per document under the titles, the selection toggled on the current row (a
// blocked one stays as it is), "Editer" offered while some row reads "Oui".
TEST_F(Edition, FenetreDeLaListe) {
    CadreMdi cadre;
    EnregistreurMessages messages;
    OuvrirVisuEditComplete(u"Edition Complète"_s, fmReadWrite);
    auto* fenetre = ChercherVisu<TfrmVisuEditComplete>();
    ASSERT_NE(fenetre, nullptr);
    TDraltStringGrid& grille = *fenetre->sgControleSelection;
    // One row of titles and the 24 documents.
    EXPECT_EQ(grille.RowCount(), 25);
    EXPECT_EQ(grille.Cells(0, 0), u" Id"_s);
    // Cells takes the column, then the row. Row 1 is the schedule and row 2 the blocked balance;
    // column 1 holds the selection, 2 the title and 4 the observation.
    EXPECT_EQ(grille.Cells(2, 1), u"Bordereau général des pièces"_s);
    EXPECT_EQ(grille.Cells(1, 1), u"Oui"_s);
    EXPECT_EQ(grille.Cells(1, 2), QString());
    EXPECT_EQ(grille.Cells(4, 2), u"Vous devez effectuer le solde des classes 6 et 7."_s);
    EXPECT_TRUE(fenetre->ActionImprimer->isEnabled());
    grille.FocusCell(1, 1);
    fenetre->ActionSelectionner->trigger();
    EXPECT_EQ(grille.Cells(1, 1), u"Non"_s);
    grille.FocusCell(1, 2);
    fenetre->ActionSelectionner->trigger();
    EXPECT_EQ(grille.Cells(1, 2), QString());
    // With no row left at "Oui" the print action goes off, and selecting everything brings it
    // back.
    fenetre->ActionDeSelectionnerTout->trigger();
    EXPECT_FALSE(fenetre->ActionImprimer->isEnabled());
    fenetre->ActionSelectionnerTout->trigger();
    EXPECT_TRUE(fenetre->ActionImprimer->isEnabled());
    EXPECT_EQ(grille.Cells(1, 1), u"Oui"_s);
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// The dialog asks the schedule's copy when the schedule is selected, and the kind of fixed-asset table when
// the table is selected and fixed assets exist (the empty table otherwise); OK waits for each choice asked.
TEST_F(Edition, ChoixDuDialogue) {
    // The list is not filled: the dialog receives as two flags whether the table and the schedule
    // are selected.
    TdmEdition edition;
    struct Cas {
        const char* nom;
        bool immobilisations;
        bool bordereau;
        bool saisies;
        bool okAvant;
        bool destinataire;
        bool choix;
    };
    // The establishment is shared by these cases, since SetUp is not called again. The case that
    // inserts a fixed asset must stay last, or the ones expecting none would find it.
    const Cas cas[] = {
        {"ni l'un ni l'autre", false, false, false, true, false, false},
        {"bordereau", false, true, false, false, true, false},
        {"tableau sans immobilisations", true, false, false, true, false, false},
        {"tableau et bordereau", true, true, false, false, true, false},
        {"tableau avec immobilisations", true, false, true, false, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (c.saisies)
            f.Inserer(u"IMMOBILISATIONS"_s, {{u"ETABLISSEMENT_ID"_s, etab},
                                             {u"TYPE"_s, u"A"_s},
                                             {u"RACINE"_s, u"2154"_s},
                                             {u"VALEUR"_s, u"100"_s}});
        TfrmDetailEditComplete dialogue(&edition, c.immobilisations, c.bordereau);
        dialogue.AppliquerFormAcces();
        EXPECT_EQ(dialogue.edEtablissement->text(), etab + u" - Établissement "_s + etab);
        EXPECT_EQ(dialogue.btOk->isEnabled(), c.okAvant);
        EXPECT_EQ(dialogue.gbDestinataire->isEnabled(), c.destinataire);
        EXPECT_EQ(dialogue.gbChoix->isEnabled(), c.choix);
        // Without fixed assets the dialog presets button 0 and asks nothing; -1 is what
        // QButtonGroup returns when no button is checked, either because the table is not selected
        // or because the choice is still open.
        EXPECT_EQ(dialogue.RgChoix->checkedId(), c.immobilisations && !c.saisies ? 0 : -1);
        if (c.destinataire)
            dialogue.rgDestinataire->button(1)->click();
        if (c.choix)
            dialogue.RgChoix->button(1)->click();
        // Once each choice asked has been answered, OK is available; where nothing was asked, it
        // was available from the start.
        EXPECT_TRUE(dialogue.btOk->isEnabled());
    }
}

} // namespace
