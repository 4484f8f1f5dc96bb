/*
 * Runs the settings and euro menu actions against a started main window, with the clock, the
 * database rows and the message answers fixed beforehand. A timer queued before the action is
 * triggered inspects the modal dialog from inside that dialog's own event loop, since the trigger
 * does not return until the dialog closes. The tests then compare the dialog with the global user,
 * establishment and working date, or with the window's status bar and menu.
 */
#include "ApplicationOrdanel.h"
#include "BitBtn.h"
#include "EnregistreurMessages.h"
#include "Horloge.h"
#include "InstallationEssai.h"
#include "MainForm.h"
#include "MontantEuro.h"
#include "ParamAppli.h"
#include "ParamEtab.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "support/DemarrageEssai.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QTimer>

#include <functional>

namespace {

// The program started on the demo year on 9 January 2017, ADMIN logged in and a college entered.
class ActionsParametres : public TestAvecBase {
protected:
    void SetUp() override {
        TestAvecBase::SetUp();
        // EDITES_PIECES rows carry an ORDANEL_ID, so they go before the ORDANELS rows they point
        // to.
        TestDatabase::executerSql(QStringLiteral(
            "DELETE FROM EDITES_PIECES; DELETE FROM ORDANELS; UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
        THorloge::Fixer(QDateTime(QDate(2017, 1, 9), QTime(8, 0)));
        // Queued before the start because the questions come up while the college is being
        // entered; the recorder is emptied afterwards so that a later check for no messages sees
        // only what the test itself caused.
        m_messages.repondre({mrNo, mrYes}); // the first entry's questions
        DemarrerEnAdmin(m_central, m_fenetre, QStringLiteral("0690002B"));
        m_messages.vider();
    }
    void TearDown() override {
        // The window goes before the data module it was started with; the member order below gives
        // the same sequence on plain destruction.
        m_fenetre.reset();
        m_central.reset();
        TApplicationOrdanel::InstallerGestionnaire({});
        TestDatabase::executerSql(QStringLiteral("UPDATE ETABLISSEMENTS SET NB_UTIL_TAVO = 0"));
    }

    // Triggers the action and hands the modal dialog it opens to `regarder`, which closes it.
    template <class Dialogue>
    bool Ouvrir(const char* action, const std::function<void(Dialogue&)>& regarder) {
        bool ouvert = false;
        // A zero-delay timer runs only once an event loop turns, here the one the modal dialog
        // starts inside trigger(). Queued after trigger(), it would come too late to see the
        // dialog.
        QTimer::singleShot(0, [&] {
            auto* dialogue = qobject_cast<Dialogue*>(QApplication::activeModalWidget());
            ouvert = dialogue != nullptr;
            if (!dialogue)
                return;
            regarder(*dialogue);
            // A dialog that the callback left open is rejected here, otherwise trigger() would
            // keep waiting and the test would hang.
            if (dialogue->isVisible())
                dialogue->reject();
        });
        m_fenetre->Action(QString::fromLatin1(action))->trigger();
        return ouvert;
    }

    InstallationEssai m_installation;
    EnregistreurMessages m_messages;
    std::unique_ptr<TdmMain> m_central;
    std::unique_ptr<TMainForm> m_fenetre;
};

// The establishment settings open in the mode the user's level gives.
TEST_F(ActionsParametres, LesParametresEtablissementSuiventLeNiveauDeLUtilisateur) {
    struct Cas {
        int niveau; // NIVEAU_ACCES of the profile's line
        QString titre;
        bool ecriture;
    };
    // Level 1 gives the editable form with btOk shown and btFermer hidden; level 0 gives the
    // "Visualisation" title and the two buttons swapped.
    const Cas cas[] = {
        {1, QStringLiteral("Paramètres pour le ordanel"), true},
        {0, QStringLiteral("Visualisation Paramètres pour le ordanel"), false},
    };
    for (const Cas& c : cas) {
        TestDatabase::executerSql(
            QStringLiteral("UPDATE DONNE_ACCES SET NIVEAU_ACCES = %1 WHERE PROFIL_ID = %2 AND "
                           "LIGNE_MENU_ID = (SELECT LIGNE_MENU_ID FROM LIGNES_MENUS WHERE "
                           "NAME = 'ActionParamEtablissement')")
                .arg(c.niveau)
                .arg(UtilisateurCourant->ProfilId()));
        // The level was changed directly in the table, so the user's rights are reloaded before
        // the action opens the dialog.
        UtilisateurCourant->ChargerDroits();
        const bool ouvert = Ouvrir<TfrmParamEtab>("ActionParamEtablissement", [&](TfrmParamEtab& parametres) {
            EXPECT_EQ(parametres.windowTitle(), c.titre);
            EXPECT_EQ(parametres.btOk->isVisible(), c.ecriture);
            EXPECT_EQ(parametres.btFermer->isVisible(), !c.ecriture);
            EXPECT_EQ(parametres.ChiffresSiret(), EtablissementCourant->Siret);
        });
        EXPECT_TRUE(ouvert) << c.niveau;
        EXPECT_TRUE(m_messages.messages().isEmpty()) << m_messages.textes().join(u'|').toStdString();
    }
}

// A working date changed in the application settings shows in the status bar.
TEST_F(ActionsParametres, LaDateDeSaisieChoisieSAfficheDansLaBarreDEtat) {
    const bool ouvert = Ouvrir<TfrmParamAppli>("ActionParamApplicationTAVO", [](TfrmParamAppli& parametres) {
        EXPECT_EQ(parametres.windowTitle(), QStringLiteral("Paramètres de l'application"));
        EXPECT_EQ(HelpContext(&parametres), 911);
        // Differs from the fixed clock's 9 January 2017, so the values checked below cannot simply
        // be today's date.
        parametres.dtpDateSaisie->setDate(QDate(2016, 12, 30));
        parametres.btOk->click();
    });
    EXPECT_TRUE(ouvert);
    EXPECT_EQ(DateTravail, QDate(2016, 12, 30));
    EXPECT_EQ(m_fenetre->TextePanneau(1), QStringLiteral("30/12/2016"));
}

// The euro conversion is never active: its menu entry stays hidden and the converter opens nothing.
TEST_F(ActionsParametres, LaConversionEnEurosNEstJamaisActive) {
    ASSERT_NE(EuroGlobal, nullptr);
    EXPECT_FALSE(EuroGlobal->Actif());
    EXPECT_FALSE(m_fenetre->mmEuro->isVisible());
    // Refreshing the menus recomputes their state, so the entry is checked again to show that a
    // refresh does not bring it back.
    m_fenetre->Action(QStringLiteral("ActionActualiserMenus"))->trigger();
    EXPECT_FALSE(m_fenetre->mmEuro->isVisible());
    bool ouvert = false;
    QTimer::singleShot(0, [&] { ouvert = QApplication::activeModalWidget() != nullptr; });
    m_fenetre->Action(QStringLiteral("ActionConvertisseur"))->trigger();
    // With no dialog there is no nested event loop, so the timer needs this call to fire; without
    // it `ouvert` would stay false whatever happened.
    QApplication::processEvents();
    EXPECT_FALSE(ouvert);
}

} // namespace
