/*
 * Follows a message from the raw server text to the answer a user gives. NettoyerErreurServeur
 * strips the markers around a refusal, and AfficherMessage gives the prepared text either to an
 * installed EnregistreurMessages, which answers without a window, or to a modal TAideEscForm.
 * Other tests build the form directly to check its buttons, layout and result. The application
 * display name and the help handler are global, so the tests that depend on them set them first.
 */
#include "AideEscForm.h"
#include "EnregistreurMessages.h"
#include "MessageKelm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A refusal cut just before the row number, so that a case can add its own ending.
const QString Refus =
    QStringLiteral("#HY000Incorrect integer value: '$*$Le compte est lettré.$*$' for column 'F' at row ");

// The opening marker goes wherever it stands, and the closing marker goes together with the digits
// after it: in the second case 123 is removed while " (suite)" stays. The match is case sensitive,
// and a refusal with no row number is still cleaned.
TEST(NettoyerErreurServeur, NeGardeQueLaPhraseDuRefus) {
    const std::pair<QString, QString> cas[] = {
        {Refus + QStringLiteral("1"), QStringLiteral("Le compte est lettré.")},
        {QStringLiteral("Erreur : ") + Refus + QStringLiteral("123 (suite)"),
         QStringLiteral("Erreur : Le compte est lettré. (suite)")},
        // Only the first marker: only it goes.
        {QStringLiteral("#HY000Incorrect integer value: '$*$Refus sans fin"),
         QStringLiteral("Refus sans fin")},
        // No first marker: unchanged, even with the second one.
        {QStringLiteral("Texte$*$' for column 'F' at row 4"),
         QStringLiteral("Texte$*$' for column 'F' at row 4")},
        {QStringLiteral("#hy000incorrect integer value: '$*$x$*$' for column 'F' at row 1"),
         QStringLiteral("#hy000incorrect integer value: '$*$x$*$' for column 'F' at row 1")},
        {Refus, QStringLiteral("Le compte est lettré.")},
        {QString(), QString()},
    };
    for (const auto& [texte, attendu] : cas)
        EXPECT_EQ(NettoyerErreurServeur(texte), attendu) << texte.toStdString();
}

TEST(AfficherMessage, PrepareLeTexteAvantDeLeMontrer) {
    EnregistreurMessages messages;
    // One answer is queued for two calls: the first takes mrYes, the second finds the queue empty
    // and its answer is not checked.
    messages.repondre({mrYes});
    EXPECT_EQ(AfficherMessage(QStringLiteral("Voulez-vous continuer ? Oui ?"), mtConfirmation, mbYes | mbNo),
              mrYes);
    AfficherMessage(Refus + QStringLiteral("7"), mtError, mbOK, 921);
    ASSERT_EQ(messages.messages().size(), 2);
    // The ordinary space before each question mark becomes a no-break space, so the mark cannot
    // wrap alone onto the next line.
    EXPECT_EQ(messages.messages()[0].texte, QStringLiteral("Voulez-vous continuer\u00A0? Oui\u00A0?"));
    EXPECT_EQ(messages.messages()[0].titre, QStringLiteral("Confirmation"));
    EXPECT_EQ(messages.messages()[1].texte, QStringLiteral("Le compte est lettré."));
    EXPECT_EQ(messages.messages()[1].aide, 921);
}

// mtCustom has no title of its own and takes the application display name, which must be set
// before TitreMessage is called.
TEST(AfficherMessage, TitresParType) {
    QApplication::setApplicationDisplayName(QStringLiteral("Ordanel"));
    const std::pair<TMsgDlgType, const char*> cas[] = {{mtWarning, "Avertissement"},
                                                       {mtError, "Erreur"},
                                                       {mtInformation, "Information"},
                                                       {mtConfirmation, "Confirmation"},
                                                       {mtCustom, "Ordanel"}};
    for (const auto& [type, titre] : cas)
        EXPECT_EQ(TitreMessage(type), QString::fromLatin1(titre)) << type;
}

// The answer that Esc gives, per button set; sets with neither Cancel, No nor OK keep Esc inert.
struct CasEchap {
    TMsgDlgButtons boutons;
    TModalResult resultat;
};

class EchapDuDialogue : public ::testing::TestWithParam<CasEchap> {};

// The form and ResultatEchap are held to the same expectation, so the two cannot drift apart. With
// mrNone the key must leave the form open.
TEST_P(EchapDuDialogue, RepondSelonLesBoutons) {
    TAideEscForm dialogue(QStringLiteral("Texte"), mtWarning, GetParam().boutons, 0);
    dialogue.show();
    QTest::keyClick(&dialogue, Qt::Key_Escape);
    EXPECT_EQ(dialogue.result(), GetParam().resultat);
    EXPECT_EQ(dialogue.isVisible(), GetParam().resultat == mrNone);
    EXPECT_EQ(ResultatEchap(GetParam().boutons), GetParam().resultat);
}

// The sets pin the order of preference: Cancel wins over No and over OK. Yes alone gives mrNone
// although it is the sole button, whereas OK alone gives mrOk.
INSTANTIATE_TEST_SUITE_P(
    Ensembles, EchapDuDialogue,
    ::testing::Values(CasEchap{mbYes | mbNo, mrNo}, CasEchap{mbYes | mbNo | mbCancel, mrCancel},
                      CasEchap{mbOK, mrOk}, CasEchap{mbOK | mbCancel, mrCancel},
                      CasEchap{mbYes | mbCancel, mrCancel}, CasEchap{mbCancel | mbRetry, mrCancel},
                      CasEchap{mbAbort | mbRetry | mbIgnore, mrNone}, CasEchap{mbYes, mrNone}));

TEST(DialogueMessage, BoutonsDansLOrdreAvecLeursLibellesEtResultats) {
    struct CasBouton {
        TMsgDlgBtn bouton;
        const char* libelle;
        TModalResult resultat;
    };
    const CasBouton cas[] = {{mbYes, "&Oui", mrYes},
                             {mbNo, "&Non", mrNo},
                             {mbOK, "OK", mrOk},
                             {mbCancel, "Annuler", mrCancel},
                             {mbAbort, "&Abandonner", mrAbort},
                             {mbRetry, "&Réessayer", mrRetry},
                             {mbIgnore, "&Ignorer", mrIgnore},
                             {mbAll, "&Tous", mrAll},
                             {mbNoToAll, "Non &pour tout", mrNoToAll},
                             {mbYesToAll, "O&ui pour tout", mrYesToAll}};
    TMsgDlgButtons tous;
    for (const CasBouton& c : cas)
        tous |= c.bouton;
    // The help button stands last, and only when the application has a help to show.
    EXPECT_EQ(TAideEscForm(QStringLiteral("Texte"), mtWarning, tous | mbHelp, 0).Boutons().size(), 10);
    // An empty handler is enough for the help button to exist. Its presence is decided when the
    // form is built: the handler is removed before the count below, which still finds eleven
    // buttons.
    InstallerAideMessages([](int) {});
    TAideEscForm ensemble(QStringLiteral("Texte"), mtWarning, tous | mbHelp, 0);
    InstallerAideMessages(nullptr);
    ASSERT_EQ(ensemble.Boutons().size(), 11);
    EXPECT_EQ(ensemble.Boutons().last()->text(), QStringLiteral("&Aide"));
    for (qsizetype i = 0; i < 10; ++i) {
        EXPECT_EQ(ensemble.Boutons()[i]->text(), QString::fromUtf8(cas[i].libelle));
        EXPECT_EQ(ensemble.Boutons()[i]->width(), 80);
        if (i > 0) {
            EXPECT_EQ(ensemble.Boutons()[i]->x() - ensemble.Boutons()[i - 1]->x(), 90);
        }
    }
    for (const CasBouton& c : cas) {
        TAideEscForm dialogue(QStringLiteral("Texte"), mtWarning, c.bouton, 0);
        dialogue.show();
        dialogue.Boutons().first()->click();
        EXPECT_EQ(dialogue.result(), c.resultat) << c.libelle;
        EXPECT_FALSE(dialogue.isVisible()) << c.libelle;
    }
}

TEST(DialogueMessage, LeBoutonAideMontreLAideDuContexteSansFermer) {
    int montre = 0;
    InstallerAideMessages([&montre](int contexte) { montre = contexte; });
    TAideEscForm dialogue(QStringLiteral("Texte"), mtInformation, mbOK | mbHelp, 921);
    dialogue.show();
    ASSERT_EQ(dialogue.Boutons().size(), 2);
    dialogue.Boutons().last()->click();
    // The handler holds a reference to the local montre and must not outlive it.
    InstallerAideMessages(nullptr);
    EXPECT_EQ(montre, 921);
    EXPECT_TRUE(dialogue.isVisible());
}

TEST(DialogueMessage, UnMotEtTroisBoutonsCentresDansLaLargeurMinimale) {
    TAideEscForm dialogue(QStringLiteral("Continuer"), mtConfirmation, mbYes | mbNo | mbCancel, 0);
    EXPECT_EQ(dialogue.width(), 300);
    QList<int> gauches;
    for (const QPushButton* bouton : dialogue.Boutons())
        gauches << bouton->x();
    // Three buttons of 80, two gaps of 10 and a margin of 10 at each end take 280 of the 300
    // pixels. Half of the 20 left plus the margin puts the first button at 20.
    EXPECT_EQ(gauches, (QList<int>{20, 110, 200}));
    ASSERT_NE(dialogue.Image(), nullptr);
    EXPECT_EQ(dialogue.Image()->geometry(), QRect(8, 8, 32, 32));
    EXPECT_EQ(dialogue.Libelle()->x(), 48);
    EXPECT_EQ(dialogue.Libelle()->width(), 300 - 48 - 8);
    // QRect::bottom() is the last row inside the rectangle, hence the added 1 before the gap of
    // 16. The lower of text and icon decides: the icon ends at row 39, so the buttons start at 56
    // or below.
    const int hautBoutons =
        std::max(dialogue.Libelle()->geometry().bottom(), dialogue.Image()->geometry().bottom()) + 1 + 16;
    EXPECT_EQ(dialogue.Boutons().first()->y(), hautBoutons);
    EXPECT_EQ(dialogue.height(), hautBoutons + dialogue.Boutons().first()->height() + 16);
    EXPECT_TRUE(dialogue.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(DialogueMessage, UnLongTexteSEnrouleDansSixCentsPixels) {
    const QString phrase =
        QStringLiteral("Votre comptabilité a évolué alors qu'il existe des écritures de solde automatique. ");
    TAideEscForm dialogue(phrase.repeated(6), mtWarning, mbOK, 0);
    EXPECT_EQ(dialogue.width(), 600);
    EXPECT_EQ(dialogue.Libelle()->width(), 600 - 48 - 8);
    EXPECT_GT(dialogue.Libelle()->height(), 3 * dialogue.Libelle()->fontMetrics().height());
    // A single button counts for 100, its 80 plus 10 on each side, so it stands at 250 + 10 = 260.
    EXPECT_EQ(dialogue.Boutons().first()->x(), (600 - 100) / 2 + 10);
    EXPECT_GT(dialogue.Boutons().first()->y(), dialogue.Libelle()->geometry().bottom());
}

TEST(DialogueMessage, TypePersonnaliseSansIconeEtTexteBrut) {
    QApplication::setApplicationDisplayName(QStringLiteral("Ordanel"));
    TAideEscForm dialogue(QStringLiteral("Solde <b>nul</b>\nsur deux lignes"), mtCustom, mbOK, 0);
    EXPECT_EQ(dialogue.windowTitle(), QStringLiteral("Ordanel"));
    // Without an icon the text takes over its place: it starts at the margin of 8 and has 284 of
    // the 300 pixels.
    EXPECT_EQ(dialogue.Image(), nullptr);
    EXPECT_EQ(dialogue.Libelle()->x(), 8);
    EXPECT_EQ(dialogue.Libelle()->width(), 300 - 16);
    EXPECT_EQ(dialogue.Libelle()->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialogue.Libelle()->text(), QStringLiteral("Solde <b>nul</b>\nsur deux lignes"));
}

// With no recorder installed, AfficherMessage shows the real dialog modally and answers its button.
TEST(DialogueMessage, LeVraiDialogueRepondParSonBouton) {
    QString texteMontre;
    // AfficherMessage blocks until the form closes, so the click is queued beforehand; the zero
    // timer fires once the modal event loop runs. Boutons()[1] is No, the second of the pair.
    QTimer::singleShot(0, [&texteMontre] {
        auto* dialogue = qobject_cast<TAideEscForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogue, nullptr);
        texteMontre = dialogue->Libelle()->text();
        dialogue->Boutons()[1]->click();
    });
    EXPECT_EQ(AfficherMessage(QStringLiteral("Quitter le Ordanel ?"), mtConfirmation, mbYes | mbNo), mrNo);
    EXPECT_EQ(texteMontre, QStringLiteral("Quitter le Ordanel\u00A0?"));
}

// Closing the window is not the same as Esc: with OK alone Esc gives mrOk, but closing gives
// mrCancel.
TEST(DialogueMessage, FermerLaFenetreRepondAnnuler) {
    TAideEscForm dialogue(QStringLiteral("Texte"), mtWarning, mbOK, 0);
    dialogue.show();
    dialogue.close();
    EXPECT_EQ(dialogue.result(), mrCancel);
}

TEST(EnregistreurMessages, RepondCeQueLEchapDonneraitQuandRienNEstPrevu) {
    EnregistreurMessages messages;
    // The single prepared answer serves the first call. The next two fall back on the Esc rule:
    // Cancel with Retry gives mrCancel, Yes with No gives mrNo.
    messages.repondre({mrRetry});
    EXPECT_EQ(AfficherMessage(QStringLiteral("a"), mtWarning, mbCancel | mbRetry), mrRetry);
    EXPECT_EQ(AfficherMessage(QStringLiteral("b"), mtWarning, mbCancel | mbRetry), mrCancel);
    EXPECT_EQ(AfficherMessage(QStringLiteral("c"), mtWarning, mbYes | mbNo), mrNo);
    EXPECT_EQ(messages.textes(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(messages.messages()[2].reponse, mrNo);
}

} // namespace
