/*
 * Checks the establishment settings dialog from display to storage, on an establishment and
 * year-end row created for each test. The dialog loads its values when it is constructed, so rows
 * are prepared or removed around that moment and fields are edited afterwards. Clicking OK either
 * lists the refused values, or writes to ORDANELS and ETABLISSEMENTS and reloads the matching list
 * window. Message and log recorders capture what the user and the journal receive, and Valeur
 * reads the stored result back.
 */
#include "../statements/support/CadreMdi.h"
#include "CEdit.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FenetrePrincipale.h"
#include "FixtureComptable.h"
#include "ModeleVisu.h"
#include "ParamEtab.h"
#include "TestDatabase.h"
#include "UGlobals.h"
#include "UdmParamEtab.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>

#include <functional>

// A list window that reloads like the complete-edition list: only its class name matters to the settings.
namespace essai {
// Q_OBJECT gives each of these classes its own run-time class name, and the moc file included at
// the end of the source supplies the code for it.
class TfrmVisuEditComplete : public TfrmModeleVisu {
    Q_OBJECT
public:
    int rechargements = 0;

protected:
    void RefreshData() override { ++rechargements; }
};
// Deriving from the class above makes it count reloads the same way. It also means that a lookup
// by inheritance instead of by name would reload this window too, and the test would see it.
class TfrmVisuAutre : public TfrmVisuEditComplete {
    Q_OBJECT
};
} // namespace essai

namespace {

const QString SiretValide = QStringLiteral("19690003400014");

// An establishment of the test's own with its year-end account, entered in the session.
class EcranParamEtab : public TestAvecBase {
protected:
    // The establishment row comes first, then the year-end row attached to it, and the session
    // enters it once both are complete. The three dates all differ, so a field bound to the wrong
    // column shows up in the display test.
    void SetUp() override {
        TestAvecBase::SetUp();
        f = std::make_unique<FixtureComptable>();
        etab = FixtureComptable::NouvelEtablissement();
        f->Etablissement(etab, etab);
        f->Executer(QStringLiteral("UPDATE ETABLISSEMENTS SET SIRET = :S WHERE ETABLISSEMENT_ID = :E"),
                    {{QStringLiteral("S"), SiretValide}, {QStringLiteral("E"), etab}});
        ordanel = f->CreerOrdanel(etab);
        f->Executer(
            QStringLiteral("UPDATE ORDANELS SET DATE_INVENTAIRE = '2016-12-31', DATE_DEV_CPT_TITRES = "
                           "'2016-11-30', DATE_NOMINATION_COMPTABLE = '2011-09-01', CAUTIONNEMENT = 1500.5,"
                           " LOGEMENTS_OCCUPES = 5 WHERE ORDANEL_ID = :O"),
            {{QStringLiteral("O"), ordanel}});
        f->Entrer(etab);
    }

    // Both keys are bound at each call, so a query may name :O or :E as it needs.
    QVariant Valeur(const QString& sql) {
        return f->Valeur(sql, {{QStringLiteral("O"), ordanel}, {QStringLiteral("E"), etab}});
    }

    std::unique_ptr<FixtureComptable> f;
    QString etab;
    int ordanel = 0;
};

// No call follows the constructor, so it alone fills the fields. The amount 1500.5 appears with
// grouped thousands and two decimals.
TEST_F(EcranParamEtab, LEcranMontreLesValeursEnregistrees) {
    TfrmParamEtab form;
    EXPECT_EQ(form.CedEtablissement->text(), etab + QStringLiteral(" - Établissement ") + etab);
    EXPECT_EQ(form.dtpJustifInventaire->date(), QDate(2016, 12, 31));
    EXPECT_EQ(form.dtpDevCpteTitre->date(), QDate(2016, 11, 30));
    EXPECT_EQ(form.dtpNominAgentCpta->date(), QDate(2011, 9, 1));
    EXPECT_EQ(form.dtpNominAgentCpta->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(form.CedCautionnement->text(), QStringLiteral("1 500.50"));
    EXPECT_EQ(form.CedLogement->text(), QStringLiteral("5"));
    // The field shows the number in groups of 3, 3, 3 and 5 digits, while ChiffresSiret returns
    // the 14 digits without the spaces, as the column stores them.
    EXPECT_EQ(form.edSiret->displayText(), QStringLiteral("196 900 034 00014"));
    EXPECT_EQ(form.ChiffresSiret(), SiretValide);
}

// A click in an empty SIRET field puts the caret at its start, where the first digit goes; in a filled
// one the caret stays where the user clicked.
TEST_F(EcranParamEtab, UnClicDansLeSiretVidePlaceLeCurseurAuDebut) {
    TfrmParamEtab form;
    // Both clicks use the same point. The first, in the filled field, lands beyond position 0, so
    // the 0 after the second click comes from the field being empty and not from where the mouse
    // was.
    const QPoint milieu = form.edSiret->rect().center();
    QTest::mouseClick(form.edSiret, Qt::LeftButton, {}, milieu);
    EXPECT_GT(form.edSiret->cursorPosition(), 0);
    form.edSiret->clear();
    QTest::mouseClick(form.edSiret, Qt::LeftButton, {}, milieu);
    EXPECT_EQ(form.edSiret->cursorPosition(), 0);
    EXPECT_FALSE(form.edSiret->hasSelectedText());
}

// Luhn doubles every second digit from the right, subtracts 9 from results above 9, and wants a
// total divisible by 10. 19690003400014 gives 40 and passes; ending in 5 it gives 41 and fails.
// The total is not enough on its own: the 13-digit case also gives 40 and the 15-digit one gives
// 10, yet both are refused for their length.
TEST(ControlerSiret, QuatorzeChiffresEtLaCleDeLuhn) {
    struct Cas {
        const char* siret;
        bool valide;
    };
    const Cas cas[] = {
        {"19690003400014", true},   {"73282932000074", true},
        {"19690003400015", false},  // wrong check digit
        {"00000000000000", false},  // Luhn total 0
        {"1969000340005", false},   // Luhn-valid, 13 digits
        {"000000000000018", false}, // Luhn-valid, 15 digits
        {"1969000340001A", false},  {"", false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TfrmParamEtab::ControlerSiret(QString::fromLatin1(c.siret)), c.valide) << c.siret;
}

// Each value the screen refuses, with the messages the user reads in their order; OK then keeps the
// dialog open and saves nothing.
TEST_F(EcranParamEtab, ChaqueSaisieIncorrecteEstRefuseeAvecSonMessage) {
    const QString inventaire = QStringLiteral("La date de justification de l'inventaire ne doit pas être "
                                              "postérieure au 31/12 de l'année du ordanel.");
    // The final space belongs to the message, as the texts are compared exactly.
    const QString developpement =
        QStringLiteral("La date de développement des comptes de valeurs inactives ne doit "
                       "pas être postérieure au 31/12 de l'année du ordanel. ");
    const QString nomination =
        QStringLiteral("La date de nomination de l'agent comptable n'a pas été saisie ou est incorrecte");
    const QString siretObligatoire = QStringLiteral("Le numéro de SIRET est obligatoire");
    const QString siretIncorrect = QStringLiteral("Numéro SIRET incorrect");
    const QString logements = QStringLiteral("Le nombre de logements n'a pas été saisi ou est incorrect");
    using Saisie = std::function<void(TfrmParamEtab&)>;
    // A case is a change made to a dialog already filled with valid values, so only what it
    // touches can be refused.
    struct Cas {
        const char* nom;
        Saisie saisir;
        QStringList messages;
    };
    // The returned lambda keeps the pointer and not a copy of the text. That holds because the
    // arguments are string literals, which live as long as the program.
    const auto siret = [](const char* texte) {
        return [texte](TfrmParamEtab& e) { e.edSiret->setText(QString::fromLatin1(texte)); };
    };
    const Cas cas[] = {
        {"inventaire au 1er janvier suivant",
         [](TfrmParamEtab& e) { e.dtpJustifInventaire->setDate(QDate(2017, 1, 1)); },
         {inventaire}},
        {"inventaire et developpement suivants: seul l'inventaire est dit",
         [](TfrmParamEtab& e) {
             // Both dates are past 31 December 2016, but only the first is reported: the
             // development date is not mentioned while the inventory date is wrong.
             e.dtpJustifInventaire->setDate(QDate(2017, 1, 1));
             e.dtpDevCpteTitre->setDate(QDate(2017, 3, 1));
         },
         {inventaire}},
        {"developpement suivant",
         [](TfrmParamEtab& e) { e.dtpDevCpteTitre->setDate(QDate(2017, 1, 1)); },
         {developpement}},
        {"nomination au 1er janvier 1900",
         [](TfrmParamEtab& e) { e.dtpNominAgentCpta->setDate(QDate(1900, 1, 1)); },
         {nomination}},
        {"siret vide", siret(""), {siretObligatoire}},
        {"siret a la mauvaise cle", siret("19690003400015"), {siretIncorrect}},
        {"siret de 13 chiffres", siret("1969000340005"), {siretIncorrect}},
        {"siret de zeros", siret("00000000000000"), {siretIncorrect}},
        {"logements vides", [](TfrmParamEtab& e) { e.CedLogement->clear(); }, {logements}},
        {"plusieurs erreurs, chacune dite",
         [](TfrmParamEtab& e) {
             // These three errors are independent, so one click reports them all, in the order of
             // the checks: development date, nomination date, SIRET.
             e.dtpDevCpteTitre->setDate(QDate(2018, 1, 1));
             e.dtpNominAgentCpta->setDate(QDate(1899, 12, 31));
             e.edSiret->clear();
         },
         {developpement, nomination, siretObligatoire}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new dialog for each case reloads the stored values, so a wrong entry cannot spill into
        // the next case.
        TfrmParamEtab form;
        c.saisir(form);
        EnregistreurMessages messages;
        form.btOk->click();
        EXPECT_EQ(messages.textes(), c.messages);
        for (const MessageAffiche& m : messages.messages())
            EXPECT_EQ(m.type, mtWarning);
        EXPECT_EQ(form.ModalResult(), mrNone);
    }
    // Read once after the loop, since a single refused case that had saved would show here.
    EXPECT_EQ(
        Valeur(QStringLiteral("SELECT SIRET FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :E")).toString(),
        SiretValide);
    EXPECT_EQ(Valeur(QStringLiteral("SELECT DATE_INVENTAIRE FROM ORDANELS WHERE ORDANEL_ID = :O")).toDate(),
              QDate(2016, 12, 31));
}

TEST_F(EcranParamEtab, OKEnregistreLesValeursSaisies) {
    TfrmParamEtab form;
    form.dtpJustifInventaire->setDate(QDate(2016, 10, 15));
    // The amount is built from text and later compared as an amount, which keeps the cents exact.
    form.CedCautionnement->SetValue(M("2750.25"));
    form.CedLogement->setText(QStringLiteral("3"));
    form.edSiret->setText(QStringLiteral("73282932000074"));
    EnregistreurMessages messages;
    form.btOk->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.textes().join(u'|').toStdString();
    EXPECT_EQ(form.ModalResult(), mrOk);
    // The values come from two tables: date, deposit and housing from the year-end row, SIRET from
    // the establishment. One click must have written both.
    EXPECT_EQ(Valeur(QStringLiteral("SELECT DATE_INVENTAIRE FROM ORDANELS WHERE ORDANEL_ID = :O")).toDate(),
              QDate(2016, 10, 15));
    EXPECT_EQ(Montant::depuisSql(
                  Valeur(QStringLiteral("SELECT CAUTIONNEMENT FROM ORDANELS WHERE ORDANEL_ID = :O"))),
              M("2750.25"));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT LOGEMENTS_OCCUPES FROM ORDANELS WHERE ORDANEL_ID = :O")).toInt(),
              3);
    EXPECT_EQ(
        Valeur(QStringLiteral("SELECT SIRET FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :E")).toString(),
        QStringLiteral("73282932000074"));
}

// The write fails (the year-end account was removed meanwhile): the user reads why, the failure is
// logged, and the dialog stays open with what was typed.
TEST_F(EcranParamEtab, UnEchecDEnregistrementLaisseLaFicheOuverte) {
    // The dialog is built while the row still exists, because it reads it at construction. The row
    // is deleted afterwards, the pieces that refer to it first.
    TfrmParamEtab form;
    f->Executer(QStringLiteral("DELETE FROM EDITES_PIECES WHERE ORDANEL_ID = :O"),
                {{QStringLiteral("O"), ordanel}});
    f->Executer(QStringLiteral("DELETE FROM ORDANELS WHERE ORDANEL_ID = :O"),
                {{QStringLiteral("O"), ordanel}});
    // This number passes the Luhn check, so validation succeeds and the failure can only come from
    // the write.
    form.edSiret->setText(QStringLiteral("73282932000074"));
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    form.btOk->click();
    EXPECT_EQ(
        messages.unique().texte,
        QStringLiteral("L'établissement %1 n'a pas d'ordanel : les paramètres n'ont pas été enregistrés.")
            .arg(etab));
    const LigneJournal ligne = journal.unique();
    // The journal entry is the sentence shown to the user, preceded by a general heading, with the
    // failing method as its location.
    EXPECT_EQ(ligne.Texte,
              QStringLiteral("VZAL : Une erreur est survenue lors de la validation des données. : "
                             "L'établissement %1 n'a pas d'ordanel : les paramètres n'ont pas été "
                             "enregistrés.")
                  .arg(etab));
    EXPECT_EQ(ligne.Emplacement, QStringLiteral("TfrmParamEtab.modifier"));
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_EQ(form.ChiffresSiret(), QStringLiteral("73282932000074"));
    // The establishment row still exists and could have taken the new SIRET. That it keeps the old
    // one, with no transaction left open, shows that the save is all or nothing.
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(
        Valeur(QStringLiteral("SELECT SIRET FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = :E")).toString(),
        SiretValide);
}

TEST_F(EcranParamEtab, EnVisualisationLaFicheMontreLesValeursEtSeFermeSeulement) {
    TfrmParamEtab form;
    form.setFormAcces(fmVisualisation);
    form.AppliquerFormAcces();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Visualisation "));
    // isHidden is used because the dialog is not shown here: isVisible would be false for every
    // button, whereas isHidden tells those explicitly hidden apart.
    EXPECT_TRUE(form.btOk->isHidden());
    EXPECT_TRUE(form.btAnnuler->isHidden());
    EXPECT_FALSE(form.btFermer->isHidden());
    EXPECT_EQ(form.PanelDetail->Css(), TCPanel::tpNormalDisabled);
    EXPECT_EQ(form.CedLogement->text(), QStringLiteral("5"));
}

// Saving changes printed states that the complete-edition list shows: an open one reloads, other list
// windows do not.
TEST_F(EcranParamEtab, LaListeDeLEditionCompleteOuverteEstRechargee) {
    CadreMdi cadre;
    auto* edition = new essai::TfrmVisuEditComplete;
    auto* autre = new essai::TfrmVisuAutre;
    // The MDI area takes ownership of the windows added to it, so they are not deleted here. Both
    // get the same mode, which leaves the class name as the difference that counts.
    for (TfrmModeleVisu* visu :
         {static_cast<TfrmModeleVisu*>(edition), static_cast<TfrmModeleVisu*>(autre)}) {
        cadre.ZoneMdi()->addSubWindow(visu);
        visu->setFormMode(fmReadOnly);
    }
    TfrmParamEtab form;
    form.CedLogement->setText(QStringLiteral("4"));
    EnregistreurMessages messages;
    form.btOk->click();
    // Stops here if the save was refused, since the reload counts would then mean nothing.
    ASSERT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(edition->rechargements, 1);
    EXPECT_EQ(autre->rechargements, 0);
}

} // namespace

#include "test_param_etab.moc"
