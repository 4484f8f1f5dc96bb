#include "AssistCharges.h"
#include "AssistProduits.h"
#include "CEdit.h"
#include "EnregistreurJournal.h"
#include "EnregistreurMessages.h"
#include "FixtureComptable.h"
#include "TestDatabase.h"
#include "TypeDefs.h"
#include "UGlobals.h"
#include "UUtils.h"
#include "UdmMain.h"
#include "support/DeveloppementsEssai.h"
#include "support/DocumentLu.h"
#include "support/DossierContraint.h"
#include "support/ModalesOuvertes.h"
#include "support/OutilsExternes.h"

#include "../report/support/ImprimanteEnregistreuse.h"

#include <ApercuRapport.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AssistDeveloppements : public TestAvecBase {
protected:
    void TearDown() override { UtilisateurCourant = nullptr; }

    // The folder page of a new wizard of charges, with `dossier` typed or chosen; whether Suivant left it.
    bool PageDossier(TfrmAssistCharges& assistant, const QString& dossier) {
        assistant.btNextClick();
        EXPECT_EQ(assistant.pcReception->currentIndex(), 1);
        assistant.edDossierTransfert->setText(dossier);
        assistant.btNextClick();
        return assistant.pcReception->currentIndex() == 2;
    }

    FixtureComptable f;
    EnregistreurMessages messages;
    EnregistreurJournal journal;
    QTemporaryDir racine;
};

// Return in the folder field opens no picker: "Parcourir" is no default button.
TEST_F(AssistDeveloppements, EntreeDansLeDossierSansSelecteur) {
    TfrmAssistCharges assistant;
    assistant.btNextClick();
    ASSERT_EQ(assistant.pcReception->currentIndex(), 1);
    assistant.show();
    assistant.edDossierTransfert->setFocus();
    assistant.edDossierTransfert->setText(racine.path());
    EXPECT_EQ(
        ModalesOuvertes(assistant, [&] { QTest::keyClick(assistant.edDossierTransfert, Qt::Key_Return); }),
        0);
}

// The transfer folder: optional; an absolute path of at most 110 characters on a readable file system;
// created on request, the question asked once; one that cannot be created, or written to, refused with
// a message. The module receives the folder with its trailing '/'.
TEST_F(AssistDeveloppements, PageDuDossierDeTransfert) {
    QFile fichier(racine.filePath(QStringLiteral("fichier")));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    const QString existant = racine.path();
    // A folder of 110 characters, chosen with "Parcourir" (the edit only takes 100 typed ones).
    QString long110 = existant + QStringLiteral("/");
    long110 += QString(110 - long110.size(), u'x');
    ASSERT_TRUE(QDir().mkpath(long110));
    // The message box puts a no-break space before the question mark.
    const QString question =
        QStringLiteral("Dossier de transfert introuvable : %1/\nVoulez-vous le créer\u00a0?");

    const struct {
        const char* cas;
        QString dossier;
        QList<TModalResult> reponses;
        bool accepte;
        QString chemin;          // the module's transfer folder afterwards, when accepted
        QStringList messagesVus; // the texts shown
    } cas[] = {
        {"vide", {}, {}, true, {}, {}},
        {"existant", existant, {}, true, existant + u'/', {}},
        {"110 caractères", long110, {}, true, long110 + u'/', {}},
        {"111 caractères",
         long110 + u'y',
         {},
         false,
         {},
         {QStringLiteral("La taille du dossier de transfert ne doit pas dépasser 110 caractères !")}},
        {"relatif",
         QStringLiteral("exports/ordanel"),
         {},
         false,
         {},
         {QStringLiteral("Veuillez sélectionner un lecteur valide.")}},
        {"lecteur",
         QStringLiteral("A:\\EXPORT"),
         {},
         false,
         {},
         {QStringLiteral("Veuillez sélectionner un lecteur valide.")}},
        {"à créer, refusé",
         existant + QStringLiteral("/non"),
         {mrNo},
         false,
         {},
         {question.arg(existant + QStringLiteral("/non"))}},
        {"à créer",
         existant + QStringLiteral("/a/b"),
         {mrYes},
         true,
         existant + QStringLiteral("/a/b/"),
         {question.arg(existant + QStringLiteral("/a/b"))}},
        {"impossible à créer",
         existant + QStringLiteral("/fichier/sous"),
         {mrYes},
         false,
         {},
         {question.arg(existant + QStringLiteral("/fichier/sous")),
          QStringLiteral("Le dossier de transfert ne peut pas être créé : ") + existant +
              QStringLiteral("/fichier/sous/")}},
    };
    for (const auto& c : cas) {
        messages.vider();
        TfrmAssistCharges assistant;
        for (TModalResult reponse : c.reponses)
            messages.repondre({reponse});
        EXPECT_EQ(PageDossier(assistant, c.dossier), c.accepte) << c.cas;
        EXPECT_EQ(messages.textes(), c.messagesVus) << c.cas;
        if (c.accepte) {
            EXPECT_EQ(assistant.Module().CheminTransfert, c.chemin) << c.cas;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(existant + QStringLiteral("/non")));
    EXPECT_TRUE(QFileInfo(existant + QStringLiteral("/a/b")).isDir());
    ASSERT_EQ(journal.lignes().size(), 1);
    EXPECT_EQ(journal.unique().Texte,
              QStringLiteral("VZAL : Erreur lors de la création du dossier de transfert. "));

    // A folder the user cannot write to.
    TDossierContraint protege;
    if (!protege.PasserEnLectureSeule())
        GTEST_SKIP() << "dossier impossible à protéger en écriture";
    messages.vider();
    TfrmAssistCharges assistant;
    EXPECT_FALSE(PageDossier(assistant, protege.Chemin()));
    EXPECT_EQ(messages.textes(), QStringList{QStringLiteral("Le dossier de transfert n'est pas accessible en "
                                                            "écriture : ") +
                                             protege.Chemin() + u'/'});
}

// Terminer prints the piece in a transaction of its own: printed by ADMIN it is marked and its files and
// export written; the preview closed without printing leaves the result "not done".
TEST_F(AssistDeveloppements, TerminerImprimeMarqueEtEcrit) {
    TInstallationImprimante imprimante;
    TBudgetEssai budget(f);
    ConstruireProduits(budget);
    const int ordanel = f.CreerOrdanel(budget.Etablissement());
    f.Entrer(budget.Etablissement());
    TUser admin(1, QStringLiteral("ADMIN"), QString());
    admin.ChargerDroits();
    UtilisateurCourant = &admin;
    const auto editee = [&] {
        return f
            .Valeur(QStringLiteral(
                        "SELECT EDITEE FROM EDITES_PIECES WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = 5"),
                    {{QStringLiteral("O"), ordanel}})
            .toString();
    };
    for (const bool imprimer : {false, true}) {
        QTemporaryDir dossier;
        TfrmAssistProduits assistant;
        assistant.btNextClick();
        assistant.edDossierTransfert->setText(dossier.path());
        assistant.btNextClick();
        ASSERT_EQ(assistant.pcReception->currentIndex(), 2);
        const auto vu = PendantLApercu([imprimer](TfrmApercuRapport& apercu) {
            if (imprimer)
                Cliquer(apercu, QStringLiteral("btImprimer"));
        });
        assistant.btEndClick();
        EXPECT_TRUE(*vu);
        EXPECT_EQ(assistant.pcReception->currentIndex(), 3);
        EXPECT_EQ(assistant.lbFin->text(), imprimer ? QStringLiteral("L'édition est terminée.")
                                                    : QStringLiteral("L'édition n'a pas été effectuée."));
        EXPECT_EQ(editee(), imprimer ? QStringLiteral("O") : QStringLiteral("N"));
        EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files).size(), imprimer ? 1 : 0);
        EXPECT_FALSE(dmMain->EnTransaction());
    }
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'|').toStdString();
}

// The export cannot be written (a full disk, or a folder that became read-only): the piece's marking is
// rolled back, nothing half-written replaces the previous export, the failure is logged and the result
// says the edition was not done.
TEST_F(AssistDeveloppements, UnFichierImpossibleAEcrireAnnuleLeMarquage) {
    TInstallationImprimante imprimante;
    TBudgetEssai budget(f);
    ConstruireCharges(budget);
    const int ordanel = f.CreerOrdanel(budget.Etablissement());
    f.Entrer(budget.Etablissement());
    TUser admin(1, QStringLiteral("ADMIN"), QString());
    admin.ChargerDroits();
    UtilisateurCourant = &admin;

    TDossierContraint dossier(16);
    const QString nomExport =
        QStringLiteral("VZ_Charges") + budget.Etablissement().right(3) + QStringLiteral(".DBF");
    const QByteArray ancien("export de l'an dernier");
    EcrireOctets(dossier.Fichier(nomExport), ancien);
    TfrmAssistCharges assistant;
    ASSERT_TRUE(PageDossier(assistant, dossier.Chemin()));
    if (dossier.DisquePleinPossible()) {
        QFile plein(dossier.Fichier(QStringLiteral("plein")));
        ASSERT_TRUE(plein.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        while (plein.write(QByteArray(1024, 'x')) == 1024) {
        }
    } else if (!dossier.PasserEnLectureSeule()) {
        GTEST_SKIP() << "ni disque plein ni dossier protégé possibles";
    }
    const QStringList avant = ContenuDossier(dossier.Chemin());

    const auto vu =
        PendantLApercu([](TfrmApercuRapport& apercu) { Cliquer(apercu, QStringLiteral("btImprimer")); });
    assistant.btEndClick();
    EXPECT_TRUE(*vu);
    EXPECT_EQ(assistant.lbFin->text(), QStringLiteral("L'édition n'a pas été effectuée."));
    EXPECT_EQ(f.Valeur(QStringLiteral(
                           "SELECT EDITEE FROM EDITES_PIECES WHERE ORDANEL_ID = :O AND PIECE_TAVO_ID = 4"),
                       {{QStringLiteral("O"), ordanel}})
                  .toString(),
              QStringLiteral("N"));
    EXPECT_FALSE(dmMain->EnTransaction());
    EXPECT_EQ(ContenuDossier(dossier.Chemin()), avant);
    EXPECT_EQ(LireOctets(dossier.Fichier(nomExport)), ancien);
    const auto lignes = journal.lignes();
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_TRUE(lignes.first().Texte.startsWith(
        QStringLiteral("VZAL : Erreur lors de la création du fichier dBase ! :  Fichier ") + nomExport))
        << lignes.first().Texte.toStdString();
    EXPECT_EQ(lignes.first().Emplacement, QStringLiteral("TdmAssistCharges.RemplirFRDCHxxx_DBF"));
    EXPECT_TRUE(messages.textes().isEmpty()) << messages.textes().join(u'|').toStdString();
}

} // namespace
