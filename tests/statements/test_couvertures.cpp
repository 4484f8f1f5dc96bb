/*
 * Checks the covers of pieces 9 and 9BIS and the service hand-over forms from three sides: the
 * text printed page by page, the EDITEE flag left in the database, and what is told and logged
 * when the server refuses. The text tests prepare a data module with Initialiser(false), or the
 * argument-less Initialiser of the hand-over, generate the document and read it by element name
 * and page through Texte. The marking tests install a preview callback and a recording printer,
 * call Initialiser(true), then read the flag with Editee. Failures come from temporary triggers
 * that last as long as a local object. The tests share the fixture's database access and the
 * global UtilisateurCourant, which points to a user owned by the fixture.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmFeuilletSignatures.h"
#include "UdmPVRemiseService.h"
#include "UdmRapportChefEtablis.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// GoogleTest finds this overload by argument-dependent lookup, so it stands in the global
// namespace beside QString and not in the anonymous one below. It is inline because another test
// source defines the same function; the two definitions must stay identical.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

using TEtat = TResultatImpression::TEtat;

// No-break space. The forms leave their handwriting gaps with this character, so an expected text
// typed with ordinary spaces would not compare equal.
const QChar Blanc(0x00A0);

// What element `nom` prints on `page`, its lines one after the other ("masqué" when it prints nothing).
QString Texte(const QList<LigneLue>& lignes, const QString& nom, int page = 1) {
    // One entry is kept for each line of the page that shows the element, in document order, so a
    // text spread over several lines comes back joined by line feeds.
    QStringList textes;
    for (const LigneLue& ligne : lignes)
        if (ligne.Page == page && ligne.Montre(nom))
            textes << ligne.Texte(nom);
    // The test is on the list, not on the joined text: an element shown with an empty text gives
    // "", while one that is not shown gives "masqué". The expectations rely on that difference.
    return textes.isEmpty() ? u"masqué"_s : textes.join(u'\n');
}

// Reads the EDITEE flag, "O" or "N", of one piece of one establishment. The piece is given by its
// NUMERO in PIECES_TAVO, such as "9BIS", which is neither the label printed on the page ("9 bis")
// nor the print job's name ("VZ-Piece 9bis"). The query filters on nothing else, so it counts on
// the establishment having a single ORDANEL.
QString Editee(FixtureComptable& f, const QString& etab, const QString& piece) {
    return f
        .Valeur(u"SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN ORDANELS O ON O.ORDANEL_ID = EP.ORDANEL_ID"
                u" JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = :P"
                u" WHERE O.ETABLISSEMENT_ID = :E"_s,
                {{u"E"_s, etab}, {u"P"_s, piece}})
        .toString();
}

// Fixture for the covers, also the base of the hand-over tests. It owns the user on whose behalf a
// test prints, while the code under test reaches that user through the global pointer.
class Couvertures : public TestAvecBase {
protected:
    // GoogleTest calls this before it destroys the fixture, so the global pointer is cleared
    // before the user it points to is freed.
    void TearDown() override { UtilisateurCourant = nullptr; }

    // Makes a new user current and replaces the one of the previous case. The rights are loaded
    // before the user is published in the global, since the marking depends on them.
    void Utilisateur(int id) {
        utilisateur = std::make_unique<TUser>(id, u"ESSAI"_s, QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
    }

    FixtureComptable f;
    // Owner of the object behind UtilisateurCourant; it has to live as long as that pointer is
    // set.
    std::unique_ptr<TUser> utilisateur;
};

// The two covers of an ordinary establishment and of the annex budget, read on the page: the common
// header (the annex budget's names its support), the title of the year, the presenters and the footnote
// of the head's cover only. Both covers name the agency's accounting agent, not the one recorded on the
// establishment.
TEST_F(Couvertures, PresentateursEtEntete) {
    // Gives the annex budget an accountant whose name appears in no expected text. A cover that
    // took the name from the establishment's own row would fail the two 0690004D cases, which
    // still expect M. Bernard Lefèvre.
    f.Executer(
        u"UPDATE ETABLISSEMENTS SET COMPTABLE = 'Mme Sophie Martin' WHERE ETABLISSEMENT_ID = '0690004D'"_s);
    // For ligne2 and support, "masqué" is the value Texte returns for an element that is not
    // shown: the accountant's cover has no second presenter, and an ordinary establishment has no
    // support.
    struct Cas {
        const char* etab;
        bool chef;
        const char* document;
        const char* piece;
        const char* ligne1;
        const char* ligne2;
        const char* libelleEtab;
        const char* support;
    };
    const Cas cas[] = {
        {"0690001A", true, "VZ-Piece 9", "9", "Mme Hélène Garnier, Ordonnateur",
         "et M. Bernard Lefèvre, Agent comptable (1)", "Etablissement : ", "masqué"},
        {"0690001A", false, "VZ-Piece 9bis", "9 bis", "M. Bernard Lefèvre, Agent comptable", "masqué",
         "Etablissement : ", "masqué"},
        {"0690004D", true, "VZ-Piece 9", "9", "Mme Hélène Garnier, Ordonnateur",
         "et M. Bernard Lefèvre, Agent comptable (1)", "Budget annexe : ", "0690001A"},
        {"0690004D", false, "VZ-Piece 9bis", "9 bis", "M. Bernard Lefèvre, Agent comptable", "masqué",
         "Budget annexe : ", "0690001A"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.etab) + " " + c.piece);
        f.Entrer(QString::fromLatin1(c.etab));
        EnregistreurMessages messages;
        TdmRapportChefEtablis couverture;
        // The choice of cover is made before Initialiser, which prepares the document, its job
        // name and its texts accordingly.
        couverture.ChefEtablissement = c.chef;
        // With false the cover is prepared without a preview, and the document is generated by the
        // test itself a few lines below.
        ASSERT_TRUE(couverture.Initialiser(false));
        EXPECT_FALSE(dmMain->EnTransaction());
        EXPECT_EQ(couverture.pprDocument.nomDocument, QString::fromLatin1(c.document));
        const TDocumentRapport document = couverture.pprDocument.generer();
        // Texte reads page 1 by default, so the checks that follow cover the whole document only
        // if it has a single page.
        ASSERT_EQ(document.nombrePages(), 1);
        const QList<LigneLue> lignes = LignesDocument(document);
        EXPECT_EQ(Texte(lignes, u"ppmTitre"_s), u"RAPPORT SUR LE ORDANEL DE L'EXERCICE 2016"_s);
        // Expected texts that may hold accents are decoded as UTF-8, the encoding of these
        // literals; fromLatin1 is kept for plain ASCII codes and names, as it would garble
        // "Hélène".
        EXPECT_EQ(Texte(lignes, u"pplNumPiece"_s), QString::fromUtf8(c.piece));
        EXPECT_EQ(Texte(lignes, u"pplNumPage"_s), u"1"_s);
        EXPECT_EQ(Texte(lignes, u"pplNumEtab"_s), QString::fromLatin1(c.etab));
        EXPECT_EQ(Texte(lignes, u"pplLibEtab"_s), QString::fromUtf8(c.libelleEtab));
        EXPECT_EQ(Texte(lignes, u"pplNumEtabSupport"_s), QString::fromUtf8(c.support));
        EXPECT_EQ(Texte(lignes, u"pplPresentePar"_s), u"PRESENTE PAR  :"_s);
        EXPECT_EQ(Texte(lignes, u"ppmLigne1"_s), QString::fromUtf8(c.ligne1));
        EXPECT_EQ(Texte(lignes, u"ppmLigne2"_s), QString::fromUtf8(c.ligne2));
        const QString renvoi = Texte(lignes, u"ppmRenvoi"_s);
        // Comparing with c.chef checks both ways: the head's cover must begin and end with these
        // words, and the accountant's must do neither.
        EXPECT_EQ(renvoi.startsWith(u"(1) Si le rapport sur le ordanel est commun à l'ordonnateur"_s), c.chef)
            << renvoi.toStdString();
        EXPECT_EQ(renvoi.endsWith(u"est consigné sur la pièce 9bis."_s), c.chef) << renvoi.toStdString();
        EXPECT_EQ(Texte(lignes, u"pplPiecesJointes"_s), u"Nombre de pièces jointes en annexe"_s);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Each cover is marked printed, on its own piece only, after a complete print to a printer by a user with
// full rights on its action; a preview closed, a print to a file or a reader marks nothing.
TEST_F(Couvertures, MarquageSelonLeNiveauEtLImprimante) {
    const QString etab = u"0690004D"_s;
    struct Cas {
        const char* nom;
        int utilisateur; // 1 ADMIN, full rights; 2 LECTEUR, read-only
        bool imprimer;
        TEtat issue;
        bool marque;
    };
    // The last row meets the three conditions for marking: the print button is clicked, the
    // outcome is Imprime and the user has full rights. Each earlier row takes away just one of
    // them, so a failing row names the condition that is no longer respected.
    const Cas cas[] = {
        {"aperçu refermé", 1, false, TEtat::Imprime, false},
        {"imprimé dans un fichier", 1, true, TEtat::Fichier, false},
        {"lecteur", 2, true, TEtat::Imprime, false},
        {"droits complets", 1, true, TEtat::Imprime, true},
    };
    TInstallationImprimante imprimante;
    // The four cases run once for each cover, eight prints in all.
    for (const bool chef : {true, false}) {
        const QString piece = chef ? u"9"_s : u"9BIS"_s;
        const QString autre = chef ? u"9BIS"_s : u"9"_s;
        for (const Cas& c : cas) {
            SCOPED_TRACE(piece.toStdString() + " " + c.nom);
            // Clears the flags of all pieces, so that an "O" left by an earlier case cannot pass
            // for a marking made by this one.
            f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
            f.Entrer(etab);
            Utilisateur(c.utilisateur);
            imprimante.imprimante().reponse = {c.issue, {}};
            // The recording printer is shared by all the runs; without this the count of one job
            // below would include those of earlier cases.
            imprimante.imprimante().travaux.clear();
            EnregistreurMessages messages;
            EnregistreurJournal journal;
            TdmRapportChefEtablis couverture;
            couverture.ChefEtablissement = chef;
            const bool imprimer = c.imprimer;
            // The callback has to be in place before Initialiser(true) opens the preview. It does
            // nothing when the case does not print, and *vu tells afterwards that the preview was
            // really reached.
            const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
                if (imprimer)
                    Cliquer(apercu, u"btImprimer"_s);
            });
            // True means that the edition went through, not that the piece was marked: it is also
            // expected for the closed preview, the file and the reader.
            EXPECT_TRUE(couverture.Initialiser(true));
            EXPECT_TRUE(*vu);
            EXPECT_EQ(Editee(f, etab, piece), c.marque ? u"O"_s : u"N"_s);
            // The two covers share one class, so the flag of the other piece is read as well, to
            // catch a marking on the wrong one.
            EXPECT_EQ(Editee(f, etab, autre), u"N"_s);
            // Without a click there is no job to look at. A print to a file is recorded as a job
            // like the others, though it marks nothing.
            if (c.imprimer) {
                ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
                EXPECT_EQ(imprimante.imprimante().travaux.first().nomDocument,
                          chef ? u"VZ-Piece 9"_s : u"VZ-Piece 9bis"_s);
            }
            EXPECT_FALSE(dmMain->EnTransaction());
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_TRUE(journal.lignes().isEmpty());
        }
    }
}

// A marking that the server refuses is told, logged, rolled back, and the cover reports the failure: the
// piece stays unprinted and no transaction is left behind.
TEST_F(Couvertures, UnMarquageRefuseEstAnnule) {
    const QString etab = u"0690004D"_s;
    // Must come before the trigger is created: the trigger fires on any updated row of
    // EDITES_PIECES, so this reset would be refused too.
    f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
    f.Entrer(etab);
    Utilisateur(1);
    // The trigger makes the server reject the marking itself, after the preview and the print have
    // gone through. It is tied to this local object, so that it is dropped again when the test
    // ends, even on a fatal assertion.
    const ModificationTemporaire refus(
        u"CREATE TRIGGER essai_refus_marquage BEFORE UPDATE ON EDITES_PIECES FOR EACH ROW"
        u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Marquage refuse par le serveur'"_s,
        u"DROP TRIGGER IF EXISTS essai_refus_marquage"_s);
    TInstallationImprimante imprimante;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    // ChefEtablissement is left at its default, which is the head's cover; hence the flag of piece
    // 9 is the one read below.
    TdmRapportChefEtablis couverture;
    const auto vu = PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, u"btImprimer"_s); });
    // The pages have been sent by then, yet the result is false because the marking is part of the
    // operation.
    EXPECT_FALSE(couverture.Initialiser(true));
    EXPECT_TRUE(*vu);
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(Editee(f, etab, u"9"_s), u"N"_s);
    // Fatal on purpose, since the next line reads the first message.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().texte.contains(u"Marquage refuse par le serveur"_s));
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Emplacement, u"TdmRapportChef.Initialiser"_s);
    EXPECT_TRUE(ligne.Texte.startsWith(
        u"VZAL : Erreur lors de la mise à jour du flag d'édition du rapport du chef d'établissement."_s))
        << ligne.Texte.toStdString();
}

// Every preparation for the complete edition reports a failure as a failure (with its own log line),
// leaves no transaction behind, and succeeds again once the server answers: here the journal refuses to
// open the transaction.
TEST_F(Couvertures, UnePreparationEnEchecEstSignalee) {
    f.Entrer(u"0690001A"_s);
    struct Cas {
        const char* nom;
        // Wraps the differing Initialiser signatures in one call without arguments. The lambdas
        // hold references to the data modules below, which therefore have to outlive the table.
        std::function<bool()> preparer;
        const char* emplacement;
        const char* texte;
    };
    // Declared outside the loop so that the same object goes through the failed preparation and
    // then the successful one; this also shows that a failure does not leave it unusable.
    TdmRapportChefEtablis chef;
    TdmRapportChefEtablis comptable;
    comptable.ChefEtablissement = false;
    TdmFeuilletSignatures signatures;
    TdmPVRemiseService remise;
    const Cas cas[] = {
        {"piece 9", [&] { return chef.Initialiser(false); }, "TdmRapportChef.Initialiser",
         "VZAL : Erreur lors de l'impression du rapport du chef d'établissement."},
        {"piece 9BIS", [&] { return comptable.Initialiser(false); }, "TdmRapportChef.Initialiser",
         "VZAL : Erreur lors de l'impression du rapport du chef d'établissement."},
        {"piece 24",
         [&] {
             // The arguments are the same for the refused and the successful call, so only the
             // server's answer differs between the two.
             return signatures.Initialiser(false, M("1500"), QDate(2017, 3, 2), QDate(2012, 9, 1), u"M. X"_s);
         },
         "TdmFeuilletSignatures.Initialiser",
         "VZAL : Erreur lors de l'impression du feuillet des signatures."},
        {"pieces 21-22", [&] { return remise.Initialiser(); }, "TdmPVRemiseService.Initialiser",
         "VZAL : Une erreur est survenue lors de l'impression du PV de remise de service."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        {
            // The inner block bounds the life of the trigger: it is dropped at the closing brace,
            // before the second preparation. JOURNAL_TRANSACTIONS is written when a transaction
            // opens, so the refusal strikes at the very start of each preparation.
            const ModificationTemporaire refus(
                u"CREATE TRIGGER essai_refus_journal BEFORE INSERT ON JOURNAL_TRANSACTIONS FOR EACH ROW"
                u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Journal indisponible'"_s,
                u"DROP TRIGGER IF EXISTS essai_refus_journal"_s);
            EnregistreurMessages messages;
            EnregistreurJournal journal;
            EXPECT_FALSE(c.preparer());
            EXPECT_FALSE(dmMain->EnTransaction());
            ASSERT_FALSE(messages.messages().isEmpty());
            EXPECT_TRUE(messages.messages().first().texte.contains(u"Journal indisponible"_s));
            bool trouve = false;
            // The line is searched for by place and beginning of text instead of being required to
            // be the only one, so other lines logged for the same failure are accepted.
            for (const LigneJournal& ligne : journal.lignes())
                trouve = trouve || (ligne.Emplacement == QString::fromLatin1(c.emplacement) &&
                                    ligne.Texte.startsWith(QString::fromUtf8(c.texte)));
            EXPECT_TRUE(trouve);
        }
        // A new recorder, empty at first, so that the messages of the refused attempt do not count
        // against the successful one.
        EnregistreurMessages messages;
        EXPECT_TRUE(c.preparer());
        EXPECT_FALSE(dmMain->EnTransaction());
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// ---- The service hand-over forms

class RemiseService : public Couvertures {};

// The minutes' two parts and the attestation: the identity of the establishment in each header (an annex
// budget says so), the fixed texts with their blanks, the identity block and titles of the first part on
// its first page only, its page label the absolute page number (here after a one-page cover, as in the
// complete edition), the second part's page label the fixed "3".
TEST_F(RemiseService, IdentiteTextesEtPages) {
    struct Cas {
        const char* etab;
        const char* libelle;
        const char* patronyme;
        const char* ville;
        const char* paraphe;
    };
    // The annex budget differs in label, name and PARAPHE but shares the town, so its rows also
    // show that these three come from the establishment that was entered and not from its support.
    const Cas cas[] = {
        {"0690001A", "Etablissement : ", "Lycée polyvalent des Tilleuls", "Villeurbanne",
         "PARAPHE : REG84 Région Auvergne-Rhône-Alpes"},
        {"0690004D", "Budget annexe : ", "Centre de formation des Tilleuls", "Villeurbanne",
         "PARAPHE : DEP069 Département du Rhône"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.etab);
        f.Entrer(QString::fromLatin1(c.etab));
        EnregistreurMessages messages;
        TdmRapportChefEtablis couverture;
        // This cover is here only to put one page before the forms, which makes the absolute page
        // numbers differ from the numbers within the forms.
        ASSERT_TRUE(couverture.Initialiser(false));
        TdmPVRemiseService remise;
        ASSERT_TRUE(remise.Initialiser());
        // Prepared again as a second edition would: the same forms.
        ASSERT_TRUE(remise.Initialiser());
        EXPECT_FALSE(dmMain->EnTransaction());
        TRapportCombine edition;
        edition.ajouterSection(couverture.pprDocument);
        edition.ajouterSection(remise.ppRptRemiseService);
        const TDocumentRapport document = edition.generer();
        // The reports belong to couverture and remise, not to the combined edition, so they are
        // taken out again once the pages are generated. The document already built is still read
        // below.
        edition.retirerSections();
        // One page of cover, two for the first part of the minutes, one for the second part and
        // one for the attestation. The page numbers passed to Texte below depend on this layout.
        ASSERT_EQ(document.nombrePages(), 5);
        const QList<LigneLue> l = LignesDocument(document);
        const QString etab = QString::fromLatin1(c.etab);
        const QString libelle = QString::fromUtf8(c.libelle);
        const QString paraphe = QString::fromUtf8(c.paraphe);
        // Built from the application's working date and its short format, so the expectation
        // follows whatever date the test session runs under.
        const QString edite = DateTravail.toString(FormatDateCourt);

        // First part, first page (page 2 of the edition).
        EXPECT_EQ(Texte(l, u"pplAcademieF1"_s, 2), u"Académie de Lyon"_s);
        EXPECT_EQ(Texte(l, u"pplExerciceF1"_s, 2), u"EXERCICE 2016"_s);
        EXPECT_EQ(Texte(l, u"pplMinistereF1"_s, 2), u"MINISTERE : Ministère de l'Education nationale"_s);
        EXPECT_EQ(Texte(l, u"pplLibEtabF1"_s, 2), libelle);
        EXPECT_EQ(Texte(l, u"pplNumEtabF1"_s, 2), etab);
        EXPECT_EQ(Texte(l, u"pplPatronymeF1"_s, 2), QString::fromUtf8(c.patronyme));
        EXPECT_EQ(Texte(l, u"pplVilleF1"_s, 2), QString::fromUtf8(c.ville));
        EXPECT_EQ(Texte(l, u"pplParapheF1"_s, 2), paraphe);
        EXPECT_EQ(Texte(l, u"pplNumPieceF1"_s, 2), u"23"_s);
        EXPECT_EQ(Texte(l, u"pplDateEditionF1"_s, 2), edite);
        EXPECT_EQ(Texte(l, u"pplNumPageF1"_s, 2), u"2"_s);
        EXPECT_EQ(Texte(l, u"pplTitreF1"_s, 2), u"PROCES-VERBAL DE REMISE DE SERVICE"_s);
        EXPECT_EQ(Texte(l, u"pplConstatantF1"_s, 2), u"CONSTATANT"_s);
        EXPECT_EQ(Texte(l, u"ppmSortant"_s, 2), u"1°) La situation des services confiés à : M\n\ngrade :"_s +
                                                    QString(60, Blanc) + u"sortant\n"_s);
        EXPECT_TRUE(Texte(l, u"ppmSituation"_s, 2)
                        .contains(u"\n1 - SITUATION DES SERVICES\n\n"_s + QString(8, Blanc) + u"Le"_s +
                                  QString(30, Blanc) + u"à"_s + QString(30, Blanc) +
                                  u"\nnous soussignés (1)\n"_s));
        // The designed paragraph and exactly one empty line after it, however often it was prepared.
        const QString inventaire = Texte(l, u"ppmInventaire"_s, 2);
        EXPECT_TRUE(inventaire.startsWith(u"Après nous être fait remettre les livres, états, documents"_s));
        // Also catches an accumulation: if the second preparation added another line feed, the
        // text would end with ":\n\n" and no longer match.
        EXPECT_TRUE(inventaire.endsWith(u"les disponibilités de l'établissement :\n"_s))
            << inventaire.toStdString();

        // First part, second page: the table of the availabilities, without the identity block.
        for (const char* nom : {"pplAcademieF1", "pplPatronymeF1", "pplVilleF1", "pplDateEditionF1",
                                "pplTitreF1", "pplConstatantF1", "ppmSortant"})
            EXPECT_EQ(Texte(l, QString::fromLatin1(nom), 3), u"masqué"_s) << nom;
        // The number and the PARAPHE are repeated on this page, unlike the elements checked just
        // above.
        EXPECT_EQ(Texte(l, u"pplNumEtabF1"_s, 3), etab);
        EXPECT_EQ(Texte(l, u"pplParapheF1"_s, 3), paraphe);
        EXPECT_EQ(Texte(l, u"pplNumPageF1"_s, 3), u"3"_s);
        // Each item with the dotted line facing it, in the column of its kind.
        const auto enFace = [&l](const QString& poste) {
            // Finds the line of page 3 whose ppmPostes reads as the given item; the other two
            // columns are taken from that same line, which checks their alignment and not just
            // their presence.
            const LigneLue ligne = LigneOu(l, u"ppmPostes"_s, poste, 3);
            // The bar separates the two columns: "|.................." puts the dotted line under
            // ppmMontants, "..................|" under ppmSousPostes, and a lone "|" means that
            // both are empty.
            return ligne.Texte(u"ppmSousPostes"_s) + u'|' + ligne.Texte(u"ppmMontants"_s);
        };
        const QString pointilles = u".................."_s;
        EXPECT_EQ(enFace(u"- Caisse"_s), u"|"_s + pointilles);
        EXPECT_EQ(enFace(QString(8, Blanc) + u"- Billets de banque"_s), pointilles + u"|"_s);
        // A heading, with nothing to fill in on either side.
        EXPECT_EQ(enFace(u"Pour mémoire"_s), u"|"_s);
        EXPECT_EQ(enFace(QString(8, Blanc) + u"- Chèques à payer au Trésor"_s), pointilles + u"|"_s);
        EXPECT_EQ(enFace(u"- Montant des valeurs inactives"_s), u"|"_s + pointilles);
        EXPECT_TRUE(Texte(l, u"ppmSousPostes"_s, 3).endsWith(u"TOTAL\n"_s + pointilles));

        // Second part: a header of its own with the fixed page label.
        EXPECT_EQ(Texte(l, u"pplLibEtabF2"_s, 4), libelle);
        EXPECT_EQ(Texte(l, u"pplNumEtabF2"_s, 4), etab);
        EXPECT_EQ(Texte(l, u"pplParapheF2"_s, 4), paraphe);
        EXPECT_EQ(Texte(l, u"pplNumPieceF2"_s, 4), u"23"_s);
        // Equal to the label of the previous page only because the cover has one page. After a
        // two-page cover the table's page would read "4", and this one still "3".
        EXPECT_EQ(Texte(l, u"pplNumPageF2"_s, 4), u"3"_s);
        EXPECT_TRUE(
            Texte(l, u"ppmObservations"_s, 4)
                .contains(u"\n3 - OBSERVATIONS\n- Les écritures de dépenses sont arrêtées au mandat n°"_s));
        EXPECT_EQ(Texte(l, u"ppmRemiseA"_s, 4), u"\n2 - REMISE DE SERVICE A"_s);
        EXPECT_EQ(Texte(l, u"ppmComptableSortant"_s, 4),
                  u"Le Comptable sortant (3),\n\n\nLe Représentant du Trésorier Payeur Général,"_s);
        EXPECT_EQ(Texte(l, u"ppmNotesF2"_s, 4),
                  u"(1) Nom de l'Ordonnateur\n(2) Rayer la mention inutile\n(3) Ou son représentant"_s);

        // The attestation.
        EXPECT_EQ(Texte(l, u"pplAcademieAtt"_s, 5), u"Académie de Lyon"_s);
        EXPECT_EQ(Texte(l, u"pplLibEtabAtt"_s, 5), libelle);
        EXPECT_EQ(Texte(l, u"pplNumEtabAtt"_s, 5), etab);
        EXPECT_EQ(Texte(l, u"pplPatronymeAtt"_s, 5), QString::fromUtf8(c.patronyme));
        EXPECT_EQ(Texte(l, u"pplParapheAtt"_s, 5), paraphe);
        // The attestation carries a piece number of its own, while both parts of the minutes carry
        // 23.
        EXPECT_EQ(Texte(l, u"pplNumPieceAtt"_s, 5), u"24"_s);
        EXPECT_EQ(Texte(l, u"pplDateEditionAtt"_s, 5), edite);
        EXPECT_EQ(Texte(l, u"pplTitreAtt"_s, 5), u"ATTESTATION ADMINISTRATIVE"_s);
        EXPECT_TRUE(
            Texte(l, u"ppmChef"_s, 5).contains(u"\nestime que M"_s + QString(60, Blanc) + u"(2)\n"_s));
        EXPECT_EQ(Texte(l, u"ppmSignatureAtt"_s, 5), u"Le Chef d'établissement, (5)"_s);
        // The recorder was created before the cover and the forms were prepared, so this covers
        // both preparations of the forms and the generation as well.
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

} // namespace
