/*
 * Runs TdmParamEtab against real test databases: the settings of an establishment are loaded,
 * changed and saved, then read back. A fresh establishment is prepared in the 2016 and 2017
 * databases and made the session's, since loading takes no argument and depends on that session.
 * Tests start from the stored values, alter some and hand them to Enregistrer with a SIRET. They
 * then compare the tables, the session's establishment, the log and the message boxes with what is
 * expected. The failure tests roll back before reading, so that they see only what was kept.
 */
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "Exceptions.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmParamEtab.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Given as the base argument to reach the following year's database; a call of Valeur without it
// reads kelm2016.
const QString Annee2017 = QStringLiteral("kelm2017");

// An establishment of the test's own with its Ordanel: every document marked printed, the upload done,
// five lodgings, and the values below; it also exists in the next year's database.
class ParamEtab : public TestAvecBase {
protected:
    // A failed assertion inside Preparer returns from Preparer only, but googletest then skips the
    // test body, so no test starts on data that could not be loaded.
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        Preparer();
    }

    // A new establishment of the same kind, made the session's.
    void Preparer() {
        // A new identifier at each call lets a table-driven test call this once per case without
        // meeting the rows, marks or dates left by the case before.
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
        f->Executer(
            QStringLiteral("UPDATE ETABLISSEMENTS SET SIRET = '19690003400014' WHERE ETABLISSEMENT_ID = :E"),
            {{QStringLiteral("E"), etab}});
        ordanel = f->CreerOrdanel(etab);
        // These values must stay equal to those of Initiales() and to the SIRET the tests pass. If
        // one differed, saving "unchanged" values would count as a change and reset a piece or
        // REMONTEE_FAITE.
        f->Executer(
            QStringLiteral("UPDATE ORDANELS SET DATE_INVENTAIRE = '2016-12-31', DATE_DEV_CPT_TITRES = "
                           "'2016-12-31', DATE_NOMINATION_COMPTABLE = '2011-09-01', CAUTIONNEMENT = 1500.50,"
                           " LOGEMENTS_OCCUPES = 5, REMONTEE_FAITE = 'O' WHERE ORDANEL_ID = :O"),
            {{QStringLiteral("O"), ordanel}});
        // Every piece starts at 'O', so an 'N' found after a save was put there by that save.
        f->Executer(QStringLiteral("UPDATE EDITES_PIECES SET EDITEE = 'O' WHERE ORDANEL_ID = :O"),
                    {{QStringLiteral("O"), ordanel}});
        // Rows numbered 1 to 5, in agreement with LOGEMENTS_OCCUPES = 5 above.
        for (int numero = 1; numero <= 5; ++numero)
            f->Inserer(QStringLiteral("LOGEMENTS"),
                       {{QStringLiteral("LOGEMENT_ID"), FixtureComptable::NouvelId()},
                        {QStringLiteral("ORDANEL_ID"), ordanel},
                        {QStringLiteral("NUMERO"), numero}});
        // No nomination date is given for the next year, so a valid date read there later can only
        // have been copied by the save.
        f->Inserer(QStringLiteral("ETABLISSEMENTS"),
                   {{QStringLiteral("ETABLISSEMENT_ID"), etab}, {QStringLiteral("AGENCE_ID"), etab}},
                   Annee2017);
        // The session has to be on the new establishment before the module loads, because
        // ChargerDonnees is not told which one to read.
        f->Entrer(etab);
        ASSERT_TRUE(module.ChargerDonnees());
    }

    // The values are positional: inventory, securities development, guarantee, occupied lodgings,
    // nomination. The UPDATE in Preparer lists them in another order, with the nomination before
    // the guarantee.
    TParametresOrdanel Initiales() const {
        return {QDate(2016, 12, 31), QDate(2016, 12, 31), M("1500.50"), 5, QDate(2011, 9, 1)};
    }
    // Both :O and :E are supplied whatever the query, so a caller may filter on the Ordanel or on
    // the establishment without passing anything.
    QVariant Valeur(const QString& sql, const QString& base = QStringLiteral("kelm2016")) {
        return f->Valeur(sql, {{QStringLiteral("O"), ordanel}, {QStringLiteral("E"), etab}}, base);
    }
    // The numbers of the pieces no longer marked printed.
    QStringList PiecesNonEditees() {
        QStringList pieces;
        // The marks are read through an administrator connection and straight from the tables, so
        // the result does not depend on what the module holds in memory.
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("lecture")));
        requete.prepare(
            QStringLiteral("SELECT P.NUMERO FROM EDITES_PIECES E JOIN PIECES_TAVO P ON P.PIECE_TAVO_ID ="
                           " E.PIECE_TAVO_ID WHERE E.ORDANEL_ID = :O AND E.EDITEE = 'N' ORDER BY 1"));
        requete.bindValue(QStringLiteral(":O"), ordanel);
        EXPECT_TRUE(requete.exec());
        while (requete.next())
            pieces << requete.value(0).toString();
        return pieces;
    }
    QString RemonteeFaite() {
        return Valeur(QStringLiteral("SELECT REMONTEE_FAITE FROM ORDANELS WHERE ORDANEL_ID = :O")).toString();
    }
    // Returns the numbers rather than a count, so that a test can tell which lodgings were
    // deleted.
    QList<int> Logements() {
        QList<int> numeros;
        QSqlQuery requete(TestDatabase::administrateur(QStringLiteral("lecture")));
        requete.prepare(QStringLiteral("SELECT NUMERO FROM LOGEMENTS WHERE ORDANEL_ID = :O ORDER BY NUMERO"));
        requete.bindValue(QStringLiteral(":O"), ordanel);
        EXPECT_TRUE(requete.exec());
        while (requete.next())
            numeros << requete.value(0).toInt();
        return numeros;
    }
    // A NULL column gives an invalid QDate, which is how the tests recognise that nothing was
    // copied.
    QDate NominationAnneeSuivante() {
        return Valeur(QStringLiteral(
                          "SELECT DATE_NOMINATION_COMPTABLE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :E"),
                      Annee2017)
            .toDate();
    }
    // The connection settings of the test installation, with these settings added.
    void Parametres(const QByteArray& lignes) {
        QFile fichier(f->Installation().Fichier(QStringLiteral("connexion.ini")));
        // The file is read once, before the first rewrite, and kept. Each later call starts again
        // from that text, so settings do not pile up: the BaseAnneeSuivante line of one case is
        // gone when the next case writes UtilisateurAnneeSuivante.
        if (connexion.isEmpty()) {
            ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
            connexion = fichier.readAll();
            fichier.close();
        }
        // The line break keeps the first added setting off the last line of the original text,
        // should that line not end with one.
        f->Installation().EcrireFichier(QStringLiteral("connexion.ini"), connexion + "\n" + lignes);
    }

    std::unique_ptr<FixtureComptable> f;
    QString etab;
    int ordanel = 0;
    QByteArray connexion;
    // Built with the fixture object, before SetUp has run, which is why the loading is left to
    // Preparer.
    TdmParamEtab module;
};

// Each case changes at most one value, so the piece found at 'N' is tied to that value. The
// guarantee moves by one cent, from 1500.50 to 1500.51, and that is enough to reset piece 24. The
// SIRET and the nomination date reset no piece but put REMONTEE_FAITE back to 'N'. The first case
// changes nothing and checks that a plain save leaves every mark alone.
TEST_F(ParamEtab, ChaqueValeurModifieeRemetAZeroLEditionDeSaPiece) {
    struct Cas {
        const char* nom;
        std::function<void(TParametresOrdanel&, QString&)> modifier;
        QStringList pieces;
        const char* remonteeFaite;
    };
    const Cas cas[] = {
        {"rien", [](TParametresOrdanel&, QString&) {}, {}, "O"},
        {"inventaire",
         [](TParametresOrdanel& v, QString&) { v.DateInventaire = QDate(2016, 11, 30); },
         {QStringLiteral("11")},
         "O"},
        {"developpement",
         [](TParametresOrdanel& v, QString&) { v.DateDevCpteTitre = QDate(2016, 10, 31); },
         {QStringLiteral("19")},
         "O"},
        {"cautionnement",
         [](TParametresOrdanel& v, QString&) { v.Cautionnement = M("1500.51"); },
         {QStringLiteral("24")},
         "O"},
        {"logements",
         [](TParametresOrdanel& v, QString&) { v.LogementsOccupes = 6; },
         {QStringLiteral("20")},
         "O"},
        {"siret", [](TParametresOrdanel&, QString& s) { s = QStringLiteral("19690003400022"); }, {}, "N"},
        {"nomination",
         [](TParametresOrdanel& v, QString&) { v.DateNominationComptable = QDate(2012, 9, 1); },
         {},
         "N"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Without a new establishment, piece 11, reset by the inventory case, would still be at
        // 'N' in the next one and be counted against it.
        Preparer();
        TParametresOrdanel valeurs = Initiales();
        // Same SIRET as the one stored by Preparer, so it counts as changed only in the case that
        // replaces it.
        QString siret = QStringLiteral("19690003400014");
        c.modifier(valeurs, siret);
        module.Enregistrer(valeurs, siret);
        EXPECT_EQ(PiecesNonEditees(), c.pieces);
        EXPECT_EQ(RemonteeFaite(), QString::fromLatin1(c.remonteeFaite));
    }
}

TEST_F(ParamEtab, LesValeursEnregistreesSeRelisent) {
    const TParametresOrdanel valeurs{QDate(2016, 11, 30), QDate(2016, 10, 31), M("2000.25"), 7,
                                     QDate(2014, 3, 17)};
    module.Enregistrer(valeurs, QStringLiteral("19690003400022"));

    // A second module has none of the first one's state, so the values it shows must come from the
    // database.
    TdmParamEtab relu;
    ASSERT_TRUE(relu.ChargerDonnees());
    const TParametresOrdanel lues = relu.ValeursEcran();
    EXPECT_EQ(lues.DateInventaire, valeurs.DateInventaire);
    EXPECT_EQ(lues.DateDevCpteTitre, valeurs.DateDevCpteTitre);
    EXPECT_EQ(lues.Cautionnement, valeurs.Cautionnement);
    EXPECT_EQ(lues.LogementsOccupes, valeurs.LogementsOccupes);
    EXPECT_EQ(lues.DateNominationComptable, valeurs.DateNominationComptable);
    EXPECT_EQ(
        Valeur(QStringLiteral("SELECT SIRET FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :E")).toString(),
        QStringLiteral("19690003400022"));
    // The save also refreshes the establishment held by the session, without the user having to
    // enter it again.
    EXPECT_EQ(EtablissementCourant->Siret, QStringLiteral("19690003400022"));
    EXPECT_EQ(EtablissementCourant->Ordanel.DateInventaire(), QDate(2016, 11, 30));
}

// With all five columns NULL, the two dates fall back to 31 December 2016, the amount to zero and
// the lodgings to 0. The nomination date has two fallbacks: the establishment's own date, then 1
// January 2016.
TEST_F(ParamEtab, LesValeursAbsentesPrennentLeursValeursParDefaut) {
    f->Executer(
        QStringLiteral("UPDATE ORDANELS SET DATE_INVENTAIRE = NULL, DATE_DEV_CPT_TITRES = NULL,"
                       " DATE_NOMINATION_COMPTABLE = NULL, CAUTIONNEMENT = NULL, LOGEMENTS_OCCUPES = NULL"
                       " WHERE ORDANEL_ID = :O"),
        {{QStringLiteral("O"), ordanel}});
    ASSERT_TRUE(module.ChargerDonnees());
    TParametresOrdanel v = module.ValeursEcran();
    EXPECT_EQ(v.DateInventaire, QDate(2016, 12, 31));
    EXPECT_EQ(v.DateDevCpteTitre, QDate(2016, 12, 31));
    EXPECT_EQ(v.Cautionnement, Montant());
    EXPECT_EQ(v.LogementsOccupes, 0);
    EXPECT_EQ(v.DateNominationComptable, QDate(2016, 1, 1)); // the establishment has none either

    f->Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET DATE_NOMINATION_COMPTABLE = '2009-02-03'"
                               " WHERE ETABLISSEMENT_ID = :E"),
                {{QStringLiteral("E"), etab}});
    // The data is not loaded again here, yet the new date is expected: the establishment's date is
    // looked up when the values are asked for, not kept from ChargerDonnees.
    v = module.ValeursEcran();
    EXPECT_EQ(v.DateNominationComptable, QDate(2009, 2, 3));
}

// Going from 5 to 3 deletes lodgings 4 and 5, the highest numbers. Going up to 8 afterwards stores
// the count but creates no row, so 1, 2 and 3 remain. Piece 20 is reset by the change of count.
TEST_F(ParamEtab, BaisserLeNombreDeLogementsSupprimeLesDerniers) {
    TParametresOrdanel valeurs = Initiales();
    valeurs.LogementsOccupes = 3;
    module.Enregistrer(valeurs, QStringLiteral("19690003400014"));
    EXPECT_EQ(Logements(), (QList<int>{1, 2, 3}));

    valeurs.LogementsOccupes = 8;
    module.Enregistrer(valeurs, QStringLiteral("19690003400014"));
    EXPECT_EQ(Logements(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(PiecesNonEditees(), QStringList{QStringLiteral("20")});
}

// The establishment has no Ordanel: the save says so and writes nothing, not even the SIRET, and leaves
// the session and the next year's database alone.
TEST_F(ParamEtab, SansOrdanelLEnregistrementEchoueSansRienEcrire) {
    // The rows that carry the ORDANEL_ID go before the Ordanel itself, so none is left pointing at
    // a deleted one.
    f->Executer(QStringLiteral("DELETE FROM EDITES_PIECES WHERE ORDANEL_ID = :O"),
                {{QStringLiteral("O"), ordanel}});
    f->Executer(QStringLiteral("DELETE FROM LOGEMENTS WHERE ORDANEL_ID = :O"),
                {{QStringLiteral("O"), ordanel}});
    f->Executer(QStringLiteral("DELETE FROM ORDANELS WHERE ORDANEL_ID = :O"),
                {{QStringLiteral("O"), ordanel}});
    EXPECT_FALSE(module.ChargerDonnees());
    EnregistreurMessages messages;
    TParametresOrdanel valeurs = Initiales();
    // The date and the SIRET both differ from the stored ones, so finding them unchanged
    // afterwards shows that nothing was written or copied.
    valeurs.DateNominationComptable = QDate(2013, 4, 5);
    try {
        module.Enregistrer(valeurs, QStringLiteral("19690003400022"));
        ADD_FAILURE() << "saved without an Ordanel";
    } catch (const Exception& erreur) {
        EXPECT_EQ(erreur.Message(),
                  QStringLiteral("L'établissement %1 n'a pas d'ordanel : les paramètres n'ont pas "
                                 "été enregistrés.")
                      .arg(etab));
    }
    dmMain->RollbackTrans();
    EXPECT_EQ(
        Valeur(QStringLiteral("SELECT SIRET FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :E")).toString(),
        QStringLiteral("19690003400014"));
    EXPECT_EQ(EtablissementCourant->Siret, QStringLiteral("19690003400014"));
    EXPECT_FALSE(NominationAnneeSuivante().isValid());
    // The failure is reported by the exception alone, with no message box besides.
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Another run holds the journal's lock, so this year's commit fails: the next year's database must not
// receive a date that this year did not keep, and the session keeps its values.
TEST_F(ParamEtab, UnEchecDeLaValidationNeRecopieRienDansLAnneeSuivante) {
    // A MySQL named lock belongs to the connection that took it, so this one must be separate from
    // the application's and stay open during the save. The timeout of 0 makes the request return
    // at once instead of waiting.
    QSqlQuery autreRun(TestDatabase::administrateur(QStringLiteral("verrou")));
    ASSERT_TRUE(autreRun.exec(QStringLiteral("SELECT GET_LOCK('kelm_journal', 0)")) && autreRun.next());
    TParametresOrdanel valeurs = Initiales();
    // This change would reset piece 11 and the next one would be copied to 2017; the checks below
    // look for both effects and must find neither.
    valeurs.DateInventaire = QDate(2016, 11, 30);
    valeurs.DateNominationComptable = QDate(2015, 6, 22);
    EXPECT_THROW(module.Enregistrer(valeurs, QStringLiteral("19690003400022")), Exception);
    dmMain->RollbackTrans();
    // Only the connection that holds the lock can release it, so this comes before the connection
    // is closed.
    autreRun.exec(QStringLiteral("SELECT RELEASE_LOCK('kelm_journal')"));
    TestDatabase::fermer(QStringLiteral("verrou"));

    EXPECT_FALSE(NominationAnneeSuivante().isValid());
    EXPECT_EQ(EtablissementCourant->Siret, QStringLiteral("19690003400014"));
    EXPECT_EQ(EtablissementCourant->Ordanel.DateInventaire(), QDate(2016, 12, 31));
    EXPECT_TRUE(PiecesNonEditees().isEmpty());
}

// What becomes of the nomination date in the next year's database, by what the installation says of that
// database. This year's values are saved whatever happens there.
TEST_F(ParamEtab, LaDateDeNominationEstRecopieeDansLAnneeSuivanteQuandElleExiste) {
    // Only the start of the warning is compared, since the reason that follows the colon varies
    // with the failure.
    const QString echec =
        QStringLiteral("Les paramètres sont enregistrés, mais la date de nomination de l'agent "
                       "comptable n'a pas pu être reportée dans l'exercice 2017 : ");
    struct Cas {
        const char* nom;
        QByteArray parametres;
        QDate anneeSuivante;
        QString journal;     // the only line logged, or none
        QString emplacement; // how the line's location ends
    };
    // A next year's database that does not exist is a normal situation: nothing is copied, logged
    // or shown. A refused account is an error, logged and shown as a warning, and the logged text
    // and location differ according to which of the two accounts was refused.
    const Cas cas[] = {
        {"base presente", "", QDate(2015, 6, 22), {}, {}},
        {"base absente", "BaseAnneeSuivante=kelm2099\n", QDate(), {}, {}},
        {"compte de l'annee suivante refuse", "UtilisateurAnneeSuivante=INCONNU2017\n", QDate(),
         QStringLiteral("VZAL : Erreur lors de la mise à jour de la date nomination vers l'année N+1"),
         QStringLiteral("TdmParamEtab.DoMajDateNomenEtab")},
        {"compte administratif refuse", "UtilisateurAdministration=Personne\n", QDate(),
         QStringLiteral("VZAL : Erreur lors du transfert de la date nomination vers l'année N+1"),
         QStringLiteral("TdmParamEtab.TransfertToEtabNplus1")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Preparer();
        Parametres(c.parametres);
        // Both recorders are created anew for each case, so unique() and the checks for emptiness
        // concern this save only.
        EnregistreurJournal journal;
        EnregistreurMessages messages;
        TParametresOrdanel valeurs = Initiales();
        valeurs.DateNominationComptable = QDate(2015, 6, 22);
        module.Enregistrer(valeurs, QStringLiteral("19690003400014"));

        // Checked before the cases part ways, as this year's date must be kept even when the copy
        // fails.
        EXPECT_EQ(
            Valeur(QStringLiteral("SELECT DATE_NOMINATION_COMPTABLE FROM ORDANELS WHERE ORDANEL_ID = :O"))
                .toDate(),
            QDate(2015, 6, 22));
        // Where no copy is expected, the NULL column and QDate() are both null dates, which
        // compare equal.
        EXPECT_EQ(NominationAnneeSuivante(), c.anneeSuivante);
        if (c.journal.isEmpty()) {
            EXPECT_TRUE(journal.lignes().isEmpty());
            EXPECT_TRUE(messages.messages().isEmpty());
            continue;
        }
        const LigneJournal ligne = journal.unique();
        EXPECT_EQ(ligne.Niveau, TServerLog::NiveauErreur);
        EXPECT_EQ(ligne.Texte, c.journal);
        EXPECT_TRUE(ligne.Emplacement.endsWith(c.emplacement)) << ligne.Emplacement.toStdString();
        const MessageAffiche message = messages.unique();
        EXPECT_EQ(message.type, mtWarning);
        EXPECT_TRUE(message.texte.startsWith(echec)) << message.texte.toStdString();
    }
}

} // namespace
