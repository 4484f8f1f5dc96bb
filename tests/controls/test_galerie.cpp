/*
 * Puts the controls of the kit together on one form, shows it, and checks that each is visible and
 * yields a non-empty picture. Controls are created with typical settings and sample values, so
 * that drawing goes through formatting, columns and captions and not just blank widgets. A
 * separate test does the same for the folder picker, whose window exists only while Execute runs.
 */
#include "CButton.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "CForm.h"
#include "CLabel.h"
#include "CPanel.h"
#include "DraltStringGrid.h"
#include "ExpandButton.h"
#include "FoldrDlg.h"
#include "NombreCurrency.h"
#include "NumberEdit.h"
#include "UBoutonsKelm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QTest>
#include <QTimer>

namespace {

// Every control of the kit on one form, shown offscreen: each can be shown and drawn.
TEST(Galerie, EveryControlCanBeShown) {
    // With a help to show, as in the application: help buttons show then.
    InstallerAideMessages([](int) {});
    // Parent of all the controls, which are therefore freed with it at the end of the test.
    TCForm form;
    form.setWindowTitle(QStringLiteral("Galerie"));
    auto* grille = new QGridLayout(&form);
    QList<QWidget*> controles;
    // Fills the layout four to a row: the fifth control has index 4 and goes to row 1, column 0.
    // The list size serves as that index, so the control is added to the list last.
    auto ajouter = [&](QWidget* controle) {
        grille->addWidget(controle, static_cast<int>(controles.size()) / 4,
                          static_cast<int>(controles.size()) % 4);
        controles << controle;
    };

    auto* panneau = new TCPanel(&form);
    panneau->setCaption(QStringLiteral("Panneau"));
    ajouter(panneau);
    ajouter(new TCLabel(QStringLiteral("Total "), &form));
    auto* montant = new TCEdit(&form);
    montant->setTypeEdit(teCurrency);
    montant->setMaxLength(14);
    montant->SetValue(Montant::depuisEntier(1234567));
    ajouter(montant);
    auto* nombre = new TNumberEdit(&form);
    nombre->setDecimalCount(2);
    nombre->setValue(12.5);
    ajouter(nombre);
    auto* total = new TNombreCurrency(&form);
    total->SetValue(Montant::depuisEntier(-98765));
    ajouter(total);
    auto* combo = new TCComboBox(&form);
    combo->AjouterLigne({QStringLiteral("1"), QString(), QStringLiteral("Collège du Parc")});
    ajouter(combo);
    auto* tableau = new TDraltStringGrid(&form);
    // Removes the two default blank columns before adding the sample ones.
    tableau->Columns().Clear();
    tableau->Columns().AjouterColonne(QStringLiteral("Pièce"), QString(), true, 60, ctString, Qt::AlignLeft);
    tableau->Columns().AjouterColonne(QStringLiteral("Montant"), QString(), false, 90, ctFloat,
                                      Qt::AlignRight);
    tableau->setCells(0, 1, QStringLiteral("7"));
    ajouter(tableau);
    auto* selection = new TExpandPanel(&form);
    selection->setFrame(true);
    ajouter(selection);
    auto* editer = new TCButton(&form);
    editer->setTypeButton(tbNormal);
    editer->setText(QStringLiteral("Editer"));
    ajouter(editer);
    for (TTypeButton type : {tbOk, tbAnnuler, tbFermer, tbAide, tbPrecedent, tbSuivant}) {
        auto* bouton = new TCButton(&form);
        bouton->setTypeButton(type);
        ajouter(bouton);
    }
    // The casts give the list one common element type; pointers to different button classes would
    // not form a list by themselves.
    for (TBitBtn* bouton :
         {static_cast<TBitBtn*>(new TBoutonAide(&form)), static_cast<TBitBtn*>(new TBoutonAnnuler(&form)),
          static_cast<TBitBtn*>(new TBoutonAppliquer(&form)), static_cast<TBitBtn*>(new TBoutonFermer(&form)),
          static_cast<TBitBtn*>(new TBoutonOK(&form)), static_cast<TBitBtn*>(new TBoutonPrecedent(&form)),
          static_cast<TBitBtn*>(new TBoutonSuivant(&form)),
          static_cast<TBitBtn*>(new TBoutonTerminer(&form))})
        ajouter(bouton);

    form.show();
    // Visibility and pictures are checked once the window is really on screen, after the layout
    // has placed the controls.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // as_const keeps the loop from detaching the Qt list. The class name printed with a failure
    // tells which control it was.
    for (QWidget* controle : std::as_const(controles)) {
        EXPECT_TRUE(controle->isVisible()) << controle->metaObject()->className();
        EXPECT_FALSE(controle->grab().isNull()) << controle->metaObject()->className();
    }
    // The help handler is installed apart from the form and would outlive it, so it is emptied for
    // the tests that follow.
    InstallerAideMessages({});
}

TEST(Galerie, FolderPickerCanBeShown) {
    TFolderDialog dialogue;
    dialogue.setText(QStringLiteral("Sélectionnez le dossier de transfert"));
    bool visible = false;
    // Queued before Execute and run inside its modal loop. The picture must be taken before
    // close(), which ends the loop and counts as cancelling, hence the false result expected
    // below.
    QTimer::singleShot(0, [&] {
        QWidget* fenetre = QApplication::activeModalWidget();
        ASSERT_NE(fenetre, nullptr);
        visible = fenetre->isVisible() && !fenetre->grab().isNull();
        fenetre->close();
    });
    EXPECT_FALSE(dialogue.Execute());
    EXPECT_TRUE(visible);
}

} // namespace
