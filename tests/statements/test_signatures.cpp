/*
 * Drives the signatures dialog, which stores the deliberation date and the chairman's name and
 * prints piece 24. Tests prepare rows in the database, enter an establishment, set the current
 * user and then open the dialog. Since the opening call blocks while the dialog is shown, the
 * clicks and checks are handed over beforehand as a lambda, and the returned flag tells whether it
 * ran. The stored values, the messages, the journal and the transaction state are checked
 * afterwards. One test calls the sheet's module directly, to see its return value.
 */
#include "../report/support/ImprimanteEnregistreuse.h"
#include "CEdit.h"
#include "DetailSignatures.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "support/DocumentLu.h"

#include <ApercuRapport.h>

#include <QDateEdit>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// Lets GoogleTest print a QString as readable text. It is found by argument-dependent lookup, so
// it has to stand in the global namespace, where QString lives, and not in the anonymous one
// below.
inline void PrintTo(const QString& texte, std::ostream* sortie) {
    *sortie << '"' << texte.toStdString() << '"';
}

namespace {

// The expected warnings are compared whole, so a change of wording in the application has to be
// repeated here.
const QString MessageCautionnement =
    u"Vous devez renseigner le cautionnement dans les paramètres car son montant est nul !"_s;
const QString MessageNomination =
    u"Vous devez renseigner la date de nomination comptable dans les paramètres"_s;
const QString MessageDate =
    u"La date de délibération du conseil d'administration doit appartenir à l'exercice ou à "
    u"l'exercice suivant du ordanel."_s;
const QString MessagePresident = u"Vous devez renseigner le nom du président du CA."_s;

// Shares the accounting fixture and the current user between the tests. The user object belongs to
// the test, while the application reaches it through the global pointer UtilisateurCourant.
class Signatures : public TestAvecBase {
protected:
    // The global pointer is cleared before the fixture destroys the user it points to.
    void TearDown() override { UtilisateurCourant = nullptr; }

    // Loads the rights before making the user current. The tests use 1 for a user with full rights
    // and 2 for a reader.
    void Utilisateur(int id) {
        utilisateur = std::make_unique<TUser>(id, u"ESSAI"_s, QString());
        utilisateur->ChargerDroits();
        UtilisateurCourant = utilisateur.get();
    }
    // The stored deliberation date and chairman of the establishment's year-end account.
    QString Deliberation(const QString& etab) {
        // CONCAT gives NULL as soon as one argument is NULL, hence the COALESCE on each column.
        // The result reads "2017-03-02 M. Alain Rocher", or "NULL NULL" when nothing is stored.
        return f
            .Valeur(
                u"SELECT CONCAT(COALESCE(DELIBERATION_CA, 'NULL'), ' ', COALESCE(NOM_PRESIDENT_CA, 'NULL'))"
                u" FROM ORDANELS WHERE ETABLISSEMENT_ID = :E"_s,
                {{u"E"_s, etab}})
            .toString();
    }
    // Reads the printed flag of piece 24 for this establishment: "O" once marked, "N" otherwise.
    QString Editee(const QString& etab) {
        return f
            .Valeur(u"SELECT EP.EDITEE FROM EDITES_PIECES EP JOIN ORDANELS O ON O.ORDANEL_ID = EP.ORDANEL_ID"
                    u" JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID = EP.PIECE_TAVO_ID AND P.NUMERO = '24'"
                    u" WHERE O.ETABLISSEMENT_ID = :E"_s,
                    {{u"E"_s, etab}})
            .toString();
    }
    // Fills both fields as a user would. setText does not emit textEdited, so the signal is
    // emitted by hand; without it the dialog would not learn that the name was typed.
    static void Saisir(TfrmDetailSignatures& dialogue, const QDate& date, const QString& nom) {
        dialogue.DateDeliberation->setDate(date);
        dialogue.EdNomPresident->setText(nom);
        emit dialogue.EdNomPresident->textEdited(nom);
    }

    FixtureComptable f;
    std::unique_ptr<TUser> utilisateur;
};

// The deposit and the nomination date come from the settings: without either the user is told (both
// warnings when both lack) and the dialog does not open. The demo's college 0690003C has neither.
TEST_F(Signatures, SansCautionnementNiNominationLeDialogueNeSOuvrePas) {
    struct Cas {
        const char* nom;
        const char* cautionnement; // nullptr: NULL
        const char* nomination;
        QStringList avertissements;
    };
    const Cas cas[] = {
        {"la démo", "0", nullptr, {MessageCautionnement, MessageNomination}},
        {"cautionnement absent", nullptr, "2012-09-01", {MessageCautionnement}},
        {"nomination absente", "1500.50", nullptr, {MessageNomination}},
        {"paramètres renseignés", "1500.50", "2012-09-01", {}},
    };
    const QString etab = u"0690003C"_s;
    Utilisateur(1);
    bool premier = true;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The first case runs on the demo's data as it stands, and its entries in the table only
        // describe that data. The later cases write their values before f.Entrer, so the
        // establishment is entered with them.
        if (!premier)
            f.Executer(
                u"UPDATE ORDANELS SET CAUTIONNEMENT = :C, DATE_NOMINATION_COMPTABLE = :N"
                u" WHERE ETABLISSEMENT_ID = :E"_s,
                {{u"C"_s, c.cautionnement ? QVariant(QString::fromLatin1(c.cautionnement)) : QVariant()},
                 {u"N"_s, c.nomination
                              ? QVariant(QDate::fromString(QString::fromLatin1(c.nomination), Qt::ISODate))
                              : QVariant()},
                 {u"E"_s, etab}});
        premier = false;
        f.Entrer(etab);
        // Created anew for each case, so the texts compared below are those of this case alone.
        EnregistreurMessages messages;
        // Must be set up before the opening call, which does not return until the dialog closes.
        const auto vu = PendantLaModale<TfrmDetailSignatures>([](TfrmDetailSignatures& d) { d.reject(); });
        OuvrirDetailSignatures(u"Signatures"_s, fmReadWrite);
        // When no dialog opened, events may still be waiting; handling them here keeps them out of
        // the next case.
        QApplication::processEvents();
        EXPECT_EQ(*vu, c.avertissements.isEmpty());
        // Comparing the lists also fixes the order: the deposit warning comes before the
        // nomination one.
        EXPECT_EQ(messages.textes(), c.avertissements);
        EXPECT_FALSE(dmMain->EnTransaction());
    }
}

// The deliberation belongs to the fiscal year or the next one, and the chairman is named: otherwise the
// user is told, nothing is stored, the dialog stays open and "Editer" stays off.
TEST_F(Signatures, DateDeDeliberationEtPresident) {
    struct Cas {
        QDate date;
        const char* nom;
        QString message; // empty: stored
    };
    // The fiscal year is 2016, so dates in 2016 and 2017 pass, while the last day of 2015 and an
    // early day of 2018 are refused. In the last case the date is valid and the name is only
    // spaces, which counts as missing.
    const Cas cas[] = {
        {QDate(2016, 6, 30), "M. Paul Durand", {}},
        {QDate(2017, 3, 2), "M. Paul Durand", {}},
        {QDate(2015, 12, 31), "M. Paul Durand", MessageDate},
        {QDate(2018, 1, 2), "M. Paul Durand", MessageDate},
        {QDate(2017, 3, 2), "   ", MessagePresident},
    };
    const QString etab = u"0690002B"_s;
    Utilisateur(1);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " " + c.nom);
        // An accepted case leaves its values in the row; clearing them lets each case start with
        // nothing stored, as the first checks in the lambda expect.
        f.Executer(
            u"UPDATE ORDANELS SET DELIBERATION_CA = NULL, NOM_PRESIDENT_CA = NULL WHERE ETABLISSEMENT_ID = :E"_s,
            {{u"E"_s, etab}});
        f.Entrer(etab);
        EnregistreurMessages messages;
        // Captured by reference below: it lives until the end of the iteration, and the lambda
        // runs within OuvrirDetailSignatures.
        const Cas cas_ = c;
        const auto vu = PendantLaModale<TfrmDetailSignatures>([&cas_](TfrmDetailSignatures& d) {
            // Nothing stored yet: the working date, no name, nothing to print.
            EXPECT_EQ(d.DateDeliberation->date(), DateTravail);
            EXPECT_TRUE(d.EdNomPresident->text().isEmpty());
            EXPECT_FALSE(d.btEditer->isEnabled());
            Saisir(d, cas_.date, QString::fromLatin1(cas_.nom));
            d.BtAppliquer->click();
            EXPECT_TRUE(d.isVisible());
            // "Editer" goes on exactly when the save was accepted.
            EXPECT_EQ(d.btEditer->isEnabled(), cas_.message.isEmpty());
            // Closing by reject does not undo an accepted save: the stored values are read after
            // it.
            d.reject();
        });
        OuvrirDetailSignatures(u"Signatures"_s, fmReadWrite);
        EXPECT_TRUE(*vu);
        EXPECT_EQ(messages.textes(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // A refused save must leave both columns NULL, not just the faulty one.
        EXPECT_EQ(Deliberation(etab), c.message.isEmpty()
                                          ? c.date.toString(Qt::ISODate) + u' ' + QString::fromLatin1(c.nom)
                                          : u"NULL NULL"_s);
        EXPECT_FALSE(dmMain->EnTransaction());
    }
}

// The demo's annex budget has its deliberation stored: "Editer" prints at once. A change of the name or of
// the date turns it off until "Enregistrer" stores the change; then "Editer" prints the sheet of what is
// stored, dated at the town on the deliberation day, with the deposit and the nomination date of the
// settings and the accounting agent recorded on the establishment itself; printed to a printer at full
// rights, piece 24 is marked printed.
TEST_F(Signatures, EnregistreePuisImprimee) {
    const QString etab = u"0690004D"_s;
    f.Executer(u"UPDATE ETABLISSEMENTS SET COMPTABLE = 'Mme Sophie Martin' WHERE ETABLISSEMENT_ID = :E"_s,
               {{u"E"_s, etab}});
    // Clears the flag on all pieces, so the "O" read at the end can only come from this printing.
    f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
    f.Executer(u"UPDATE ORDANELS SET CAUTIONNEMENT = 7622.45 WHERE ETABLISSEMENT_ID = :E"_s,
               {{u"E"_s, etab}});
    f.Entrer(etab);
    Utilisateur(1);
    // Receives the print jobs of the test, which are then counted and checked by document name.
    TInstallationImprimante imprimante;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    // Filled inside the lambda and read after the dialog has returned.
    QList<LigneLue> lignes;
    const auto vu = PendantLaModale<TfrmDetailSignatures>([&lignes](TfrmDetailSignatures& d) {
        EXPECT_EQ(d.DateDeliberation->date(), QDate(2017, 3, 2));
        EXPECT_EQ(d.EdNomPresident->text(), u"M. Alain Rocher"_s);
        EXPECT_TRUE(d.btEditer->isEnabled());
        d.EdNomPresident->setText(u"Mme Anne Vidal"_s);
        // The text was set by code, so the signal a keystroke would send is emitted here.
        emit d.EdNomPresident->textEdited(d.EdNomPresident->text());
        EXPECT_FALSE(d.btEditer->isEnabled());
        d.BtAppliquer->click();
        EXPECT_TRUE(d.btEditer->isEnabled());
        // No signal by hand here: setDate emits the date change itself, and that is enough to turn
        // "Editer" off.
        d.DateDeliberation->setDate(QDate(2017, 2, 16));
        EXPECT_FALSE(d.btEditer->isEnabled());
        d.BtAppliquer->click();
        // An ASSERT, because click() does nothing on a disabled button and the preview would never
        // come.
        ASSERT_TRUE(d.btEditer->isEnabled());
        // The preview opens from within the dialog, so its own action has to be ready before
        // "Editer" is clicked.
        const auto apercu = PendantLApercu([](TfrmApercuRapport& a) { Cliquer(a, u"btImprimer"_s); });
        d.btEditer->click();
        EXPECT_TRUE(*apercu);
        // Generates the document again from the dialog's module, while the dialog is still there
        // to give access to it.
        lignes = LignesDocument(d.Module()->pprDocument.generer());
    });
    OuvrirDetailSignatures(u"Signatures"_s, fmReadWrite);
    // Without this run, lignes would be empty and the checks below would mean nothing.
    ASSERT_TRUE(*vu);
    EXPECT_EQ(Deliberation(etab), u"2017-02-16 Mme Anne Vidal"_s);
    EXPECT_EQ(Editee(etab), u"O"_s);
    ASSERT_EQ(imprimante.imprimante().travaux.size(), 1);
    EXPECT_EQ(imprimante.imprimante().travaux.first().nomDocument, u"VZ-Piece 24"_s);
    // Joins what is shown under a name on all lines of the document. A name shown twice would give
    // "SIGNATURES SIGNATURES", so the equalities below also prove that it appears once; a name not
    // shown gives an empty text.
    const auto texte = [&lignes](const char* nom) {
        QStringList textes;
        for (const LigneLue& ligne : lignes)
            if (ligne.Montre(QString::fromLatin1(nom)))
                textes << ligne.Texte(QString::fromLatin1(nom));
        return textes.join(u' ');
    };
    EXPECT_EQ(texte("ppmTitre"), u"SIGNATURES"_s);
    EXPECT_EQ(texte("pplNumPiece"), u"24"_s);
    EXPECT_EQ(texte("pplNumPage"), u"1"_s);
    // The three places carry the date saved last, 2017-02-16, and not the one first stored.
    for (const char* lieu : {"pplLieuDateAgent", "pplLieuDateOrdonnateur", "pplLieuDatePresident"})
        EXPECT_EQ(texte(lieu), u"A Villeurbanne, le 16/02/2017"_s) << lieu;
    EXPECT_EQ(texte("pplNomAgent"), u"Mme Sophie Martin"_s);
    EXPECT_EQ(texte("pplCautionnement"), u"7 622.45"_s);
    EXPECT_EQ(texte("pplDateNomination"), u"01/09/2012"_s);
    EXPECT_EQ(texte("pplNomOrdonnateur"), u"Mme Hélène Garnier"_s);
    EXPECT_EQ(texte("ppmApprobation"), u"Arrêté sans réserve (2) l'ensemble du ordanel par le conseil "
                                       u"d'administration dans sa séance du 16/02/2017."_s);
    EXPECT_EQ(texte("pplNomPresident"), u"Mme Anne Vidal"_s);
    // Of these two long paragraphs, only the beginning of one and the end of the other are
    // checked.
    EXPECT_TRUE(texte("ppmAffirmation").startsWith(u"L'agent comptable soussigné, affirme véritable"_s));
    EXPECT_TRUE(texte("ppmCertification").endsWith(u"inscrits au présent ordanel. (1)"_s));
    EXPECT_EQ(texte("ppmMention"),
              u"La signature de cette pièce vaut pour l'ensemble des pièces du présent "
              u"document sauf dans le cas d'inscriptions manuscrites et pour la pièce 16."_s);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(journal.lignes().isEmpty());
    EXPECT_FALSE(dmMain->EnTransaction());
}

// A reader sees the stored values and may print, but the sheet is not marked; nothing can be stored.
TEST_F(Signatures, UnLecteurImprimeSansMarquer) {
    const QString etab = u"0690004D"_s;
    f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
    // Writes the values explicitly, so the last check of the test compares with a known state.
    f.Executer(u"UPDATE ORDANELS SET DELIBERATION_CA = '2017-03-02', NOM_PRESIDENT_CA = 'M. Alain Rocher'"
               u" WHERE ETABLISSEMENT_ID = :E"_s,
               {{u"E"_s, etab}});
    f.Entrer(etab);
    // The reader's rights go with fmReadOnly in the opening call below.
    Utilisateur(2);
    TInstallationImprimante imprimante;
    EnregistreurMessages messages;
    const auto vu = PendantLaModale<TfrmDetailSignatures>([](TfrmDetailSignatures& d) {
        // Meaningful because the dialog itself is on screen: a child of a hidden window would not
        // be visible either.
        EXPECT_FALSE(d.BtAppliquer->isVisible());
        EXPECT_FALSE(d.PanelDetail->isEnabled());
        ASSERT_TRUE(d.btEditer->isEnabled());
        const auto apercu = PendantLApercu([](TfrmApercuRapport& a) { Cliquer(a, u"btImprimer"_s); });
        d.btEditer->click();
        EXPECT_TRUE(*apercu);
    });
    OuvrirDetailSignatures(u"Signatures"_s, fmReadOnly);
    ASSERT_TRUE(*vu);
    EXPECT_EQ(imprimante.imprimante().travaux.size(), 1);
    // The sheet did go to the printer, as the job counted above shows, yet its flag has not moved.
    EXPECT_EQ(Editee(etab), u"N"_s);
    EXPECT_EQ(Deliberation(etab), u"2017-03-02 M. Alain Rocher"_s);
}

// A marking that the server refuses is told and logged, rolled back with nothing left open, and reported
// as a failure; the sheet stays unprinted.
TEST_F(Signatures, UnMarquageRefuseEstAnnule) {
    const QString etab = u"0690004D"_s;
    // Has to come before the trigger below, which refuses every update of a row of this table.
    f.Executer(u"UPDATE EDITES_PIECES SET EDITEE = 'N'"_s);
    f.Entrer(etab);
    Utilisateur(1);
    // The first statement makes the server refuse the marking; the second takes the trigger away
    // again.
    const ModificationTemporaire refus(
        u"CREATE TRIGGER essai_refus_marquage BEFORE UPDATE ON EDITES_PIECES FOR EACH ROW"
        u" SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Marquage refuse par le serveur'"_s,
        u"DROP TRIGGER IF EXISTS essai_refus_marquage"_s);
    TInstallationImprimante imprimante;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    TdmFeuilletSignatures feuillet;
    const auto vu = PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, u"btImprimer"_s); });
    // Called without the dialog, with the values passed in, so that the returned failure can be
    // checked.
    EXPECT_FALSE(feuillet.Initialiser(true, M("7622.45"), QDate(2017, 3, 2), QDate(2012, 9, 1), u"M. X"_s));
    // The preview was shown and its print button clicked, so the failure comes from the marking
    // and not from a preview that never opened.
    EXPECT_TRUE(*vu);
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(Editee(etab), u"N"_s);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().first().texte.contains(u"Marquage refuse par le serveur"_s));
    // The journal must hold a single line, as the user gets a single message.
    const LigneJournal ligne = journal.unique();
    EXPECT_EQ(ligne.Emplacement, u"TdmFeuilletSignatures.Initialiser"_s);
    EXPECT_TRUE(ligne.Texte.startsWith(
        u"VZAL : Erreur lors de la mise à jour du flag d'édition du feuillet des signatures."_s))
        << ligne.Texte.toStdString();
}

// Without a year-end account the dialog opens on the working date with no name, and saving stores nothing.
TEST_F(Signatures, SansOrdanelRienNEstEnregistre) {
    // Only the establishment is created, with no row in ORDANELS for the save to update.
    const QString etab = FixtureComptable::NouvelEtablissement();
    f.Etablissement(etab, u"0690001A"_s);
    f.Entrer(etab);
    Utilisateur(1);
    EnregistreurMessages messages;
    const auto vu = PendantLaModale<TfrmDetailSignatures>([](TfrmDetailSignatures& d) {
        EXPECT_EQ(d.DateDeliberation->date(), DateTravail);
        EXPECT_TRUE(d.EdNomPresident->text().isEmpty());
        // The date lies in the fiscal year and the name is filled in, so neither of the two input
        // checks explains why nothing is stored.
        Saisir(d, QDate(2016, 12, 1), u"M. Sans Ordanel"_s);
        d.BtAppliquer->click();
        d.reject();
    });
    OuvrirDetailSignatures(u"Signatures"_s, fmReadWrite);
    EXPECT_TRUE(*vu);
    EXPECT_TRUE(messages.messages().isEmpty());
    // Searches the whole table by name rather than by establishment, so a value written to another
    // row would be found too.
    EXPECT_EQ(f.Valeur(u"SELECT COUNT(*) FROM ORDANELS WHERE NOM_PRESIDENT_CA = 'M. Sans Ordanel'"_s).toInt(),
              0);
}

// A save the journal refuses (another user changed the year-end account meanwhile) is told, stores nothing,
// leaves no transaction open and keeps the dialog with what was typed, "Editer" off.
TEST_F(Signatures, UnEnregistrementRefuseGardeLaSaisie) {
    const QString etab = u"0690002B"_s;
    Utilisateur(1);
    f.Executer(
        u"UPDATE ORDANELS SET DELIBERATION_CA = NULL, NOM_PRESIDENT_CA = NULL WHERE ETABLISSEMENT_ID = :E"_s,
        {{u"E"_s, etab}});
    f.Entrer(etab);
    // Set after the preparation, so that the refusal meets the save made from the dialog.
    f.Executer(u"UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = 1"_s);
    EnregistreurMessages messages;
    const auto vu = PendantLaModale<TfrmDetailSignatures>([](TfrmDetailSignatures& d) {
        Saisir(d, QDate(2016, 6, 30), u"M. Paul Durand"_s);
        d.BtAppliquer->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.btEditer->isEnabled());
        // What was typed stays in the field, so the user can try again without entering it a
        // second time.
        EXPECT_EQ(d.EdNomPresident->text(), u"M. Paul Durand"_s);
        d.reject();
    });
    OuvrirDetailSignatures(u"Signatures"_s, fmReadWrite);
    // Put back before the checks, so the forced conflict does not outlast the dialog even when one
    // of them fails.
    f.Executer(u"UPDATE JOURNAL_ESSAIS SET FORCER_CONCURRENCE = NULL"_s);
    EXPECT_TRUE(*vu);
    // The expected text is taken from the exception itself, so it follows any change of its
    // wording.
    EXPECT_EQ(messages.textes(), QStringList{EConcurrence().Message()});
    EXPECT_EQ(Deliberation(etab), u"NULL NULL"_s);
    EXPECT_FALSE(dmMain->EnTransaction());
}

} // namespace
